#pragma once
// phxWorldBoxQuery: a run of ray casts prepared over one box of a physics
// world. Begin takes a scratch block of the size the world asks for (a
// header and a slot per collision object), rounded up to a multiple of 128
// bytes, from the calling thread's memory router (from the heap when the
// thread has none), and keeps the box (physics scale) in it; casts are the
// world's filtered closest-hit rays, the fraction starting from 1.0; End
// gives the block back. One run on one thread; the world must outlive it.

#include <cstddef>
#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"

class hkMemoryAllocator;
class phxWorld;

class phxWorldBoxQuery {
 public:
  static constexpr uint32_t kScratchGranule = 128;

  phxWorldBoxQuery() = default;
  ~phxWorldBoxQuery() { End(); }
  phxWorldBoxQuery(const phxWorldBoxQuery&) = delete;
  phxWorldBoxQuery& operator=(const phxWorldBoxQuery&) = delete;

  // The scratch bytes a query over world needs, a multiple of 128.
  static uint32_t GetScratchSize(const phxWorld& world);
  // Prepares the query over the box (corners in physics scale); false
  // without a world. A running query is ended first.
  bool Begin(phxWorld* world, const NiPoint3& minimum, const NiPoint3& maximum);
  // The nearest hit of a ray between two world points that the filter lets
  // filterInfo meet: true with its fraction of the way; false (fraction 1.0)
  // without a hit or outside a query.
  bool CastRay(const NiPoint3& from, const NiPoint3& to, uint32_t filterInfo, float& fraction);
  // Gives the scratch block back; nothing outside a query.
  void End();

  bool IsRunning() const { return m_world != nullptr; }
  uint32_t GetScratchBytes() const { return m_scratchSize; }
  // The prepared box, in physics scale.
  NiPoint3 GetMinimum() const;
  NiPoint3 GetMaximum() const;

 private:
  phxWorld* m_world = nullptr;
  hkMemoryAllocator* m_allocator = nullptr;
  void* m_scratch = nullptr;
  uint32_t m_scratchSize = 0;
};
