/*
 * Stores the published limb IK instance in an atomic pointer; the atomic covers the pointer only,
 * so the publisher must keep the object alive while callers use it.
 */
#include "QXAnimation/QXILimbIKModifierSingleton.h"

#include <atomic>

namespace {

std::atomic<QXILimbIKModifierSingleton*>& PublishedQXILimbIKModifierSingleton() {
  static std::atomic<QXILimbIKModifierSingleton*> instance{nullptr};
  return instance;
}

}  // namespace

QXILimbIKModifierSingleton* QXILimbIKModifierSingleton::Get() { return PublishedQXILimbIKModifierSingleton().load(); }

void QXILimbIKModifierSingleton::Set(QXILimbIKModifierSingleton* instance) { PublishedQXILimbIKModifierSingleton().store(instance); }
