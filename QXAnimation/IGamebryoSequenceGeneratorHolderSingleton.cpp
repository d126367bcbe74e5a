/*
 * Stores the published holder in one atomic pointer that Set replaces and Get reads, without
 * owning it.
 */
#include "QXAnimation/IGamebryoSequenceGeneratorHolderSingleton.h"

#include <atomic>

namespace {

// A function-local static, so it is ready even for calls made during static initialisation.
std::atomic<IGamebryoSequenceGeneratorHolderSingleton*>& PublishedHolder() {
  static std::atomic<IGamebryoSequenceGeneratorHolderSingleton*> holder{nullptr};
  return holder;
}

}  // namespace

IGamebryoSequenceGeneratorHolderSingleton* IGamebryoSequenceGeneratorHolderSingleton::Get() {
  return PublishedHolder().load();
}

void IGamebryoSequenceGeneratorHolderSingleton::Set(IGamebryoSequenceGeneratorHolderSingleton* holder) {
  PublishedHolder().store(holder);
}
