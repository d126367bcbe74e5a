/*
 * Casts rays for line-of-sight tests against a physics world and builds the strip caches that
 * narrow each cast. SetWorld has to come before CreateBroadphaseCaches, which works on the broad
 * phase stored there. The public cast methods differ in the collector they bring, and all go
 * through Cast, which looks up a cache and goes on without one when none fits. The rest walks the
 * references of cells and takes their collision out or puts it back, with IsTransparent deciding
 * in both directions.
 */
#include "QRNShared/LOS/VLTLOSGenHavok.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "Platform/Havok/hkpBroadPhase.h"
#include "Platform/Havok/hkpBroadPhaseAabbCache.h"
#include "Platform/Havok/hkpClosestRayHitCollector.h"
#include "Platform/Havok/hkpWorldRayCaster.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxFirstRayHitCollector.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"

namespace {

constexpr uint32_t kReferenceFlagNotTransparentDoor = 0x100;

// Builds the caches of one strip direction: for each start i and length j,
// the box from start i to i + j along the axis, the full far corner across.
void BuildStrips(std::vector<std::vector<std::unique_ptr<hkpBroadPhaseAabbCache>>>& strips, uint32_t count, int axis,
                 const int32_t origin[3], const int32_t farCorner[3], const phxWorld& world,
                 const hkpBroadPhase& broadPhase, int32_t cacheSize) {
  // Slot [i][j - 1] holds the strip that starts at i and is j long, so count strips need count *
  // (count + 1) / 2 caches: 4 strips give 4 + 3 + 2 + 1 = 10. FindBroadphaseCache indexes by this
  // layout.
  strips.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    strips[i].reserve(count - i);
    for (uint32_t j = 1; j <= count - i; ++j) {
      // Both corners start as the full area, then the coordinate on the strip's axis is replaced.
      // As the strip count is rounded up, the last strip can end beyond the far corner.
      NiPoint3 low{float(origin[0]), float(origin[1]), float(origin[2])};
      NiPoint3 high{float(farCorner[0]), float(farCorner[1]), float(farCorner[2])};
      float* lowAxis = axis == 0 ? &low.x : &low.y;
      float* highAxis = axis == 0 ? &high.x : &high.y;
      *lowAxis = float(origin[axis] + int32_t(VLTLOSGenHavok::kStripSize * i));
      *highAxis = float(origin[axis] + int32_t(VLTLOSGenHavok::kStripSize * (i + j)));
      hkAabb box;
      box.m_min = world.ToWorldPosition(low);
      box.m_max = world.ToWorldPosition(high);
      auto cache = std::make_unique<hkpBroadPhaseAabbCache>(cacheSize);
      broadPhase.calcAabbCache(box, cache.get());
      QX_ASSERT(strips[i].size() < count - i, "Offset should be less than the number of caches");
      strips[i].push_back(std::move(cache));
    }
  }
}

// Repeats the transparency test in both passes: the state of a reference at the time of the call
// decides, not a list kept from the removal. Null and non-transparent references are passed over.
class TransparentCollisionVisitor : public QRNObjectCELL::IReferenceFunctor {
 public:
  explicit TransparentCollisionVisitor(bool remove) : m_remove(remove) {}
  uint32_t Visit(QRNObjectREFR* reference) override {
    if (reference == nullptr || !VLTLOSGenHavok::IsTransparent(*reference)) return 1;
    if (m_remove) {
      reference->RemoveCollision();
    } else {
      reference->AddCollision();
    }
    return 1;
  }

 private:
  bool m_remove;
};

}  // namespace

VLTLOSGenHavok::VLTLOSGenHavok() = default;

VLTLOSGenHavok::~VLTLOSGenHavok() { DestroyCaches(); }

// A null world, or one without a physics-kit world, leaves broad phase and filter null, and Cast
// then does nothing. Existing caches are not touched here; ClearWorld is the call that also frees
// them.
void VLTLOSGenHavok::SetWorld(phxWorld* world) {
  m_world = world;
  hkpWorld* kit = world != nullptr ? world->GetHavokWorld() : nullptr;
  m_broadPhase = kit != nullptr ? kit->getBroadPhase() : nullptr;
  m_filter = kit != nullptr ? kit->getCollisionFilter() : nullptr;
}

void VLTLOSGenHavok::ClearWorld() {
  m_world = nullptr;
  m_broadPhase = nullptr;
  m_filter = nullptr;
  DestroyCaches();
}

void VLTLOSGenHavok::CreateBroadphaseCaches(const int32_t minimum[3], const int32_t maximum[3]) {
  MemoryContextTracker scope(kMemoryContext, true, __FILE__, __LINE__);
  // Old caches go before the world is checked, so a call without a world ends with no caches at
  // all.
  if (m_hasCaches) {
    QX_REPORT("Broadphase cache already exists in CreateBroadphaseCaches");
    DestroyCaches();
  }
  if (m_world == nullptr || m_broadPhase == nullptr) {
    QX_REPORT("No world is set in CreateBroadphaseCaches");
    return;
  }
  m_world->LockForRead();
  const int32_t cacheSize = m_broadPhase->getAabbCacheSize();
  m_world->UnlockRead();
  for (int axis = 0; axis < 3; ++axis) {
    // With minimum 0 and maximum 1000 an axis runs from -512 to 1512, an extent of 2024.
    m_origin[axis] = minimum[axis] - kCacheMargin;
    m_far[axis] = maximum[axis] + kCacheMargin;
    m_extent[axis] = m_far[axis] - m_origin[axis];
  }
  m_cellSize = kStripSize;
  // Rounds up so that a partial strip at the far edge still counts: an extent of 2024 gives 2279 /
  // 256 = 8 strips, which span 2048 units.
  m_columns = (uint32_t(m_extent[0]) + kStripSize - 1) / kStripSize;
  m_rows = (uint32_t(m_extent[1]) + kStripSize - 1) / kStripSize;
  // Held over both builds, because each strip queries the live broad phase.
  m_world->LockForRead();
  BuildStrips(m_columnStrips, m_columns, 0, m_origin, m_far, *m_world, *m_broadPhase, cacheSize);
  BuildStrips(m_rowStrips, m_rows, 1, m_origin, m_far, *m_world, *m_broadPhase, cacheSize);
  m_world->UnlockRead();
  m_hasCaches = true;
}

// Zeroing the bounds along with the flag makes IsInside false for every point until the next
// build.
void VLTLOSGenHavok::DestroyCaches() {
  MemoryContextTracker scope(kMemoryContext, true, __FILE__, __LINE__);
  m_columnStrips.clear();
  m_rowStrips.clear();
  m_hasCaches = false;
  m_columns = m_rows = 0;
  for (int axis = 0; axis < 3; ++axis) m_origin[axis] = m_far[axis] = m_extent[axis] = 0;
  m_cellSize = 0;
}

// 8 columns and 8 rows, for example, give 36 + 36 = 72.
uint32_t VLTLOSGenHavok::GetCacheCount() const {
  uint32_t count = 0;
  for (const Strip& strip : m_columnStrips) count += uint32_t(strip.size());
  for (const Strip& strip : m_rowStrips) count += uint32_t(strip.size());
  return count;
}

bool VLTLOSGenHavok::IsInside(const NiPoint3& point) const {
  const float p[3] = {point.x, point.y, point.z};
  for (int axis = 0; axis < 3; ++axis) {
    // The range is half open, so a point on the far bound is outside. Written as a negated test,
    // it also turns away NaN coordinates.
    if (!(float(m_origin[axis]) <= p[axis] && p[axis] < float(m_far[axis]))) return false;
  }
  return true;
}

const hkpBroadPhaseAabbCache* VLTLOSGenHavok::FindBroadphaseCache(const NiPoint3& start, const NiPoint3& end,
                                                                  bool* isColumn, uint32_t* first,
                                                                  uint32_t* length) const {
  if (!m_hasCaches) {
    QX_REPORT("FindBroadphaseCache is being called before the caches have been created");
    return nullptr;
  }
  // A ray reaching outside the cached area is cast without a cache.
  if (!IsInside(start) || !IsInside(end)) {
    QX_REPORT("Trying to find broadphase cache for point that is out of bounds");
    return nullptr;
  }
  // Points are cut to whole units and measured from the origin: with origin -512, x = 300 gives
  // 812 / 256 = column 3. Points inside never lie below the origin, so the unsigned difference
  // cannot wrap.
  uint32_t c0 = uint32_t(int32_t(start.x) - m_origin[0]) / kStripSize;
  uint32_t c1 = uint32_t(int32_t(end.x) - m_origin[0]) / kStripSize;
  uint32_t r0 = uint32_t(int32_t(start.y) - m_origin[1]) / kStripSize;
  uint32_t r1 = uint32_t(int32_t(end.y) - m_origin[1]) / kStripSize;
  // Sorted so that a ray and its reverse find the same strip.
  if (c1 < c0) std::swap(c0, c1);
  if (r1 < r0) std::swap(r0, r1);
  // Columns 2 to 3 and rows 1 to 6 give spans of 1 and 5, so the column set is used at [2][1], a
  // strip two columns wide. Equal spans go to the rows.
  const bool column = c1 - c0 < r1 - r0;
  const uint32_t from = column ? c0 : r0;
  const uint32_t span = column ? c1 - c0 : r1 - r0;
  const std::vector<Strip>& strips = column ? m_columnStrips : m_rowStrips;
  // Cutting toward zero turns -0.5 into 0, which with a far bound of 0 can give an index one past
  // the last strip. The outputs stay unwritten in that case.
  if (from >= strips.size() || span >= strips[from].size()) return nullptr;
  if (isColumn != nullptr) *isColumn = column;
  if (first != nullptr) *first = from;
  if (length != nullptr) *length = span + 1;
  return strips[from][span].get();
}

void VLTLOSGenHavok::Cast(const NiPoint3& start, const NiPoint3& end, hkpRayHitCollector& collector) const {
  // The collector is left as it came, so with a fresh one CastRay reports a clear line.
  if (m_world == nullptr || m_broadPhase == nullptr) return;
  hkpWorldRayCastInput input;
  input.m_from = m_world->ToWorldPosition(start);
  input.m_to = m_world->ToWorldPosition(end);
  input.m_filterInfo = kRayFilterInfo;
  input.m_enableShapeCollectionFilter = false;
  // The lookup takes the points in game units, while the cast input above holds converted world
  // positions.
  const hkpBroadPhaseAabbCache* cache = FindBroadphaseCache(start, end);
  hkpWorldRayCaster caster;
  caster.castRay(*m_broadPhase, input, m_filter, cache, collector);
}

bool VLTLOSGenHavok::CastRay(const NiPoint3& start, const NiPoint3& end) const {
  phxFirstRayHitCollector collector;
  Cast(start, end, collector);
  // A hit that carries no entity does not count as blocking.
  return collector.hasHit() && collector.getHit().m_entity != nullptr;
}

bool VLTLOSGenHavok::CastRayHitPoint(const NiPoint3& start, const NiPoint3& end, NiPoint3& point) const {
  phxFirstRayHitCollector collector;
  return CastForPoint(start, end, collector, point);
}

bool VLTLOSGenHavok::CastRayClosestHit(const NiPoint3& start, const NiPoint3& end, NiPoint3& point) const {
  hkpClosestRayHitCollector collector;
  return CastForPoint(start, end, collector, point);
}

bool VLTLOSGenHavok::CastForPoint(const NiPoint3& start, const NiPoint3& end, hkpClosestRayHitCollector& collector,
                                  NiPoint3& point) const {
  Cast(start, end, collector);
  if (!collector.hasHit() || collector.getHit().m_entity == nullptr) return false;
  // The fraction is a share of the ray's length, so it applies to game units without conversion:
  // from x = 100 to 300, a fraction of 0.25 gives 150. On a miss the caller's point keeps its old
  // value.
  point = start + (end - start) * collector.getHit().m_fraction;
  return true;
}

uint32_t VLTLOSGenHavok::CastRayAllHits(const NiPoint3& start, const NiPoint3& end,
                                        hkpAllRayHitCollector& collector) const {
  Cast(start, end, collector);
  // Nothing here empties the collector first, and hits without an entity are counted too, unlike
  // in the single-hit casts.
  collector.sortByDistance();
  return uint32_t(collector.getHits().size());
}

bool VLTLOSGenHavok::IsTransparent(const QRNObjectREFR& reference) {
  NiAVObject* node = reference.Get3D();
  if (node == nullptr) return false;
  const QRNForm* base = reference.GetBaseObject();
  // The door test is final: a door with teleport data or the flag is not transparent even if it
  // has a primitive or a moving body.
  if (base != nullptr && base->GetFormType() == kFormTypeDOOR) {
    return reference.GetTeleportData() == nullptr && (reference.GetFlags() & kReferenceFlagNotTransparentDoor) == 0;
  }
  if (reference.GetExtraDataList().GetPrimitive() != nullptr) return true;
  const auto* collision = dynamic_cast<const phxCollisionObject*>(node->GetCollisionObject());
  // A missing collision object or body is treated as a fixed body.
  const phxRigidBody* body = collision != nullptr ? collision->GetRigidBody() : nullptr;
  const hkpMotionType motion = body != nullptr ? body->GetMotionType() : hkpMotionType::MOTION_FIXED;
  return phxRigidBody::IsDynamicMotionType(int32_t(motion));
}

void VLTLOSGenHavok::RemoveTransparentCollision(const QXTArray<QRNObjectCELL*>& cells) {
  ApplyToTransparent(cells, true);
}

void VLTLOSGenHavok::RestoreTransparentCollision(const QXTArray<QRNObjectCELL*>& cells) {
  ApplyToTransparent(cells, false);
}

void VLTLOSGenHavok::ApplyToTransparent(const QXTArray<QRNObjectCELL*>& cells, bool remove) {
  TransparentCollisionVisitor visitor(remove);
  for (uint32_t i = 0; i < cells.GetSize(); ++i) {
    if (cells[i] != nullptr) cells[i]->ForEachReference(visitor);
  }
}
