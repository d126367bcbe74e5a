/*
 * Guards the generator call in DrawAudioRandom with a file-local spin lock, held until the
 * function returns.
 */
#include "QXAudio/QXAudioRandom.h"

#include "QXCore/QXRandomNumberGenerator.h"
#include "QXCore/QXSpinLock.h"

namespace {

constinit QXSpinLock g_randomLock;

}  // namespace

uint32_t DrawAudioRandom(uint32_t bound) {
  QXSpinLockGuard guard(&g_randomLock);
  return GetSharedRandomNumberGenerator().GetRandom(bound);
}
