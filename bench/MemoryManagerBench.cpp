// The same mixed allocate/free workload through MemoryManager and through the
// C library's malloc, side by side, and temporaries through the thread's
// scrap heap against malloc.
//
//   build-release/bench/bench_MemoryManagerBench --benchmark_min_time=0.2

#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kSlots = 512;
constexpr int kSequence = 4096;

// Sizes spread evenly over the powers of two from 8 B up to maxSize, with a
// random part inside each power.
std::vector<size_t> MakeSizes(size_t maxSize, unsigned seed) {
  std::mt19937 random(seed);
  int powers = 0;
  while ((size_t(8) << powers) < maxSize) ++powers;
  std::vector<size_t> sizes(kSequence);
  for (size_t& size : sizes) {
    const size_t low = size_t(8) << (random() % (powers + 1));
    size = low + random() % low;
    if (size > maxSize) size = maxSize;
  }
  return sizes;
}

struct ManagerAllocator {
  static void* Allocate(size_t size) { return MemoryManager::GetSingleton().Allocate(size, 0, false); }
  static void Free(void* block) { MemoryManager::GetSingleton().Deallocate(block, false); }
};

struct MallocAllocator {
  static void* Allocate(size_t size) { return std::malloc(size); }
  static void Free(void* block) { std::free(block); }
};

// Each step frees the block in one slot and puts a new one there, so about
// kSlots blocks stay live and frees come in mixed order.
template <class Allocator>
void MixedWorkload(benchmark::State& state) {
  const std::vector<size_t> sizes = MakeSizes(static_cast<size_t>(state.range(0)), 7 + state.thread_index());
  std::vector<void*> slots(kSlots, nullptr);
  size_t step = 0;
  for (auto _ : state) {
    void*& slot = slots[(step * 7919) % kSlots];
    Allocator::Free(slot);
    slot = Allocator::Allocate(sizes[step % kSequence]);
    static_cast<char*>(slot)[0] = 1;
    ++step;
  }
  for (void* block : slots) Allocator::Free(block);
  state.SetItemsProcessed(state.iterations());
}

// Temporaries: a burst of blocks freed in reverse order.
template <class Allocate, class Free>
void Temporaries(benchmark::State& state, Allocate allocate, Free free) {
  const std::vector<size_t> sizes = MakeSizes(1024, 11);
  void* blocks[16];
  size_t step = 0;
  for (auto _ : state) {
    for (void*& block : blocks) {
      block = allocate(sizes[step++ % kSequence]);
      static_cast<char*>(block)[0] = 1;
    }
    for (int i = 15; i >= 0; --i) free(blocks[i]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 16);
}

void BM_MixedManager(benchmark::State& state) { MixedWorkload<ManagerAllocator>(state); }
void BM_MixedMalloc(benchmark::State& state) { MixedWorkload<MallocAllocator>(state); }

void BM_TemporariesScrapHeap(benchmark::State& state) {
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  Temporaries(state, [heap](size_t size) { return heap->Allocate(size, 0); },
              [heap](void* block) { heap->Deallocate(block); });
}
void BM_TemporariesMalloc(benchmark::State& state) {
  Temporaries(state, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}

// range(0): the largest block size. Wall-clock time, so that waiting for a
// lock counts.
BENCHMARK(BM_MixedManager)->Arg(1024)->Arg(65536)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_MixedMalloc)->Arg(1024)->Arg(65536)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_TemporariesScrapHeap);
BENCHMARK(BM_TemporariesMalloc);

}  // namespace
