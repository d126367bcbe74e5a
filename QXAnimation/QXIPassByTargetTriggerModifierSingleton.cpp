/*
 * Holds the published pass-by target source in an atomic pointer that starts as null.
 */
#include "QXAnimation/QXIPassByTargetTriggerModifierSingleton.h"

#include <atomic>

namespace {

// The local static is created on the first call, so Set and Get work whatever order other static
// objects start in.
std::atomic<QXIPassByTargetTriggerModifierSingleton*>& PublishedQXIPassByTargetTriggerModifierSingleton() {
  static std::atomic<QXIPassByTargetTriggerModifierSingleton*> instance{nullptr};
  return instance;
}

}  // namespace

QXIPassByTargetTriggerModifierSingleton* QXIPassByTargetTriggerModifierSingleton::Get() { return PublishedQXIPassByTargetTriggerModifierSingleton().load(); }

void QXIPassByTargetTriggerModifierSingleton::Set(QXIPassByTargetTriggerModifierSingleton* instance) { PublishedQXIPassByTargetTriggerModifierSingleton().store(instance); }
