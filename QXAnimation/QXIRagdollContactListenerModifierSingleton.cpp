/*
 * Keeps the published instance in one atomic pointer, null until Set stores one, so Get's callers
 * must test for null.
 */
#include "QXAnimation/QXIRagdollContactListenerModifierSingleton.h"

#include <atomic>

namespace {

// Built on the first call, so Set may run even during static initialization.
std::atomic<QXIRagdollContactListenerModifierSingleton*>& PublishedQXIRagdollContactListenerModifierSingleton() {
  static std::atomic<QXIRagdollContactListenerModifierSingleton*> instance{nullptr};
  return instance;
}

}  // namespace

QXIRagdollContactListenerModifierSingleton* QXIRagdollContactListenerModifierSingleton::Get() { return PublishedQXIRagdollContactListenerModifierSingleton().load(); }

void QXIRagdollContactListenerModifierSingleton::Set(QXIRagdollContactListenerModifierSingleton* instance) { PublishedQXIRagdollContactListenerModifierSingleton().store(instance); }
