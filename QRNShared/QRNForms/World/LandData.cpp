/*
 * Recycles landscape blocks through a singly linked free chain, with two counters that decide
 * whether a returned block is kept. Take and Return are a pair: the first raises the in-use count
 * and the second lowers it, so a block deleted directly would leave the count too high. Chain and
 * counters change together under one lock, while blocks are allocated and deleted outside it.
 */
#include "QRNShared/QRNForms/World/LandData.h"

#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QXCore/QXSpinLock.h"

namespace {

struct PoolState {
  QXSpinLock lock;
  LandData* freeChain = nullptr;
  uint32_t inUse = 0;
  uint32_t free = 0;

  // Only free blocks are destroyed: blocks still in use belong to their lands.
  ~PoolState() {
    while (freeChain != nullptr) {
      LandData* next = freeChain->nextFree;
      delete freeChain;
      freeChain = next;
    }
  }
};

// Constant initialisation makes the pool usable even from the static initialisers of other source
// files.
constinit PoolState g_pool;

class PoolLock {
 public:
  PoolLock() { g_pool.lock.Lock(); }
  ~PoolLock() { g_pool.lock.Unlock(); }
  PoolLock(const PoolLock&) = delete;
  PoolLock& operator=(const PoolLock&) = delete;
};

void ResetForReuse(LandData* block) {
  QRNLandTexture* fallback = QRNLandTexture::GetDefault();
  for (QRNLandTexture*& base : block->baseTextures) base = fallback;
  block->minimumHeight = FLT_MAX;
  // The bounds start inverted, so the first ordinary height compared with them replaces both.
  block->maximumHeight = -FLT_MAX;
  block->boundLines = nullptr;
  block->nextFree = nullptr;
}

}  // namespace

LandData* LandDataPool::Take() {
  LandData* block = nullptr;
  {
    PoolLock hold;
    ++g_pool.inUse;
    if (g_pool.freeChain != nullptr) {
      block = g_pool.freeChain;
      g_pool.freeChain = block->nextFree;
      --g_pool.free;
    }
  }
  // A kept block takes the default texture of now: the one of its return may be gone.
  if (block == nullptr) block = new LandData();
  ResetForReuse(block);
  block->seamFlags.reset();
  return block;
}

void LandDataPool::Return(LandData* block) {
  if (block == nullptr) return;
  bool keep = false;
  {
    PoolLock hold;
    // The block being returned is still counted as in use here: 30 in use and 6 free make 36 and
    // it is kept, 31 and 6 make 37 and it is destroyed. Lowering the count before this test would
    // shift the limit by one.
    keep = g_pool.inUse + g_pool.free <= kMaximumKeptBlocks;
    if (keep) {
      ResetForReuse(block);
      block->nextFree = g_pool.freeChain;
      g_pool.freeChain = block;
      ++g_pool.free;
    }
    // The test keeps the unsigned count from wrapping around at 0.
    if (g_pool.inUse > 0) --g_pool.inUse;
  }
  if (!keep) delete block;
}

uint32_t LandDataPool::GetInUseCount() {
  PoolLock hold;
  return g_pool.inUse;
}

uint32_t LandDataPool::GetFreeCount() {
  PoolLock hold;
  return g_pool.free;
}

void LandDataPool::DestroyFreeBlocks() {
  LandData* chain = nullptr;
  {
    PoolLock hold;
    // The whole chain is detached under the lock, so the slow deletes below hold up no other
    // thread.
    chain = g_pool.freeChain;
    g_pool.freeChain = nullptr;
    g_pool.free = 0;
  }
  while (chain != nullptr) {
    LandData* next = chain->nextFree;
    delete chain;
    chain = next;
  }
}
