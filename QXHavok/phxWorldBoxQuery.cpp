/*
 * Holds one scratch block for the length of a query and passes rays to the world. Begin sizes the
 * block, takes it and writes the box into its header; the corner getters copy that header back
 * out, and End returns the block to its source. Begin sets m_world last and End clears it with the
 * rest, so it tells whether a query runs. CastRay hands its points straight to the world without
 * clipping them to the box.
 */
#include "QXHavok/phxWorldBoxQuery.h"

#include <cstring>
#include <new>

#include "Platform/Havok/hkMemoryRouter.h"
#include "QXHavok/phxWorld.h"

namespace {

// The block's header: the box, then one 16-byte slot per collision object.
struct QueryHeader {
  float minimum[4];
  float maximum[4];
  uint32_t objectCount;
  uint32_t reserved[3];
};
constexpr uint32_t kSlotBytes = 16;

}  // namespace

uint32_t phxWorldBoxQuery::GetScratchSize(const phxWorld& world) {
  // The sum is done in 64 bits so a large object count cannot wrap. The header is 48 bytes, so 10
  // objects want 48 + 160 = 208 bytes, which rounds up to 256.
  const uint64_t wanted = sizeof(QueryHeader) + uint64_t(world.GetObjectCount()) * kSlotBytes;
  const uint64_t rounded = (wanted + kScratchGranule - 1) / kScratchGranule * kScratchGranule;
  // The cap is itself rounded down to the granule, 4294967168, so the result stays a multiple of
  // 128.
  return rounded > UINT32_MAX ? UINT32_MAX / kScratchGranule * kScratchGranule : uint32_t(rounded);
}

bool phxWorldBoxQuery::Begin(phxWorld* world, const NiPoint3& minimum, const NiPoint3& maximum) {
  // Ending first returns the old block before m_scratch is overwritten, and leaves no query
  // running when world is null.
  End();
  if (world == nullptr) return false;
  m_scratchSize = GetScratchSize(*world);
  hkMemoryRouter* router = hkMemoryRouter::getInstancePtr();
  // A null m_allocator also records that the block came from operator new, which End needs to pick
  // the matching release.
  m_allocator = router != nullptr ? (router->temp() != nullptr ? router->temp() : &router->heap()) : nullptr;
  m_scratch = m_allocator != nullptr ? m_allocator->blockAlloc(m_scratchSize)
                                     : ::operator new(m_scratchSize, std::align_val_t(16));
  QueryHeader header{};
  const float low[4] = {minimum.x, minimum.y, minimum.z, 0.0f};
  const float high[4] = {maximum.x, maximum.y, maximum.z, 0.0f};
  std::memcpy(header.minimum, low, sizeof(low));
  std::memcpy(header.maximum, high, sizeof(high));
  header.objectCount = world->GetObjectCount();
  // Clearing must come before the header is copied in, or it would wipe the box; the slots stay
  // zero.
  std::memset(m_scratch, 0, m_scratchSize);
  std::memcpy(m_scratch, &header, sizeof(header));
  m_world = world;
  return true;
}

bool phxWorldBoxQuery::CastRay(const NiPoint3& from, const NiPoint3& to, uint32_t filterInfo, float& fraction) {
  // Set before the world test, so a call outside a query still leaves 1.0 behind.
  fraction = 1.0f;
  uint32_t layer = 0;
  return m_world != nullptr && m_world->CastClosestRay(from, to, filterInfo, fraction, layer);
}

void phxWorldBoxQuery::End() {
  if (m_scratch != nullptr) {
    if (m_allocator != nullptr) {
      // blockFree needs the size the block was taken with, so m_scratchSize is reset only
      // afterwards.
      m_allocator->blockFree(m_scratch, m_scratchSize);
    } else {
      ::operator delete(m_scratch, std::align_val_t(16));
    }
  }
  m_scratch = nullptr;
  m_allocator = nullptr;
  m_scratchSize = 0;
  m_world = nullptr;
}

NiPoint3 phxWorldBoxQuery::GetMinimum() const {
  if (m_scratch == nullptr) return NiPoint3(0, 0, 0);
  QueryHeader header;
  std::memcpy(&header, m_scratch, sizeof(header));
  return NiPoint3(header.minimum[0], header.minimum[1], header.minimum[2]);
}

NiPoint3 phxWorldBoxQuery::GetMaximum() const {
  if (m_scratch == nullptr) return NiPoint3(0, 0, 0);
  QueryHeader header;
  std::memcpy(&header, m_scratch, sizeof(header));
  return NiPoint3(header.maximum[0], header.maximum[1], header.maximum[2]);
}
