/*
 * Keeps the published target provider in one atomic pointer, which Set replaces and Get reads; Get
 * returns null until an instance is set, so callers have to test it.
 */
#include "QXAnimation/QXIDirectAtModifierSingleton.h"

#include <atomic>

namespace {

std::atomic<QXIDirectAtModifierSingleton*>& PublishedQXIDirectAtModifierSingleton() {
  static std::atomic<QXIDirectAtModifierSingleton*> instance{nullptr};
  return instance;
}

}  // namespace

QXIDirectAtModifierSingleton* QXIDirectAtModifierSingleton::Get() { return PublishedQXIDirectAtModifierSingleton().load(); }

void QXIDirectAtModifierSingleton::Set(QXIDirectAtModifierSingleton* instance) { PublishedQXIDirectAtModifierSingleton().store(instance); }
