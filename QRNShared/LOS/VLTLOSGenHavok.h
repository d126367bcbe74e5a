#pragma once
// VLTLOSGenHavok: the line-of-sight generator's rays into its cell's physics
// world. For a run it keeps broad-phase caches of strips 256 units wide over
// the area (the quad grid's bounds grown by 512): column strips along x and
// row strips along y, one cache for each run of consecutive columns (rows),
// and hands each ray the cache of the narrowest strip holding both ends.
// It also takes the collision of references that must not block sight out
// of the world for the run.
//
// Points are game units. Casts run on any number of threads at once, each
// with its own collector; building and destroying caches, and the world
// changes, are the UI thread's, outside casts.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"

class QRNObjectCELL;
class QRNObjectREFR;
class hkpAllRayHitCollector;
class hkpBroadPhase;
class hkpBroadPhaseAabbCache;
class hkpClosestRayHitCollector;
class hkpCollisionFilter;
class hkpRayHitCollector;
class phxWorld;

class VLTLOSGenHavok {
 public:
  static constexpr uint32_t kStripSize = 256;
  static constexpr int32_t kCacheMargin = 512;
  static constexpr uint32_t kRayFilterInfo = 41;
  static constexpr int kMemoryContext = 45;

  VLTLOSGenHavok();
  ~VLTLOSGenHavok();
  VLTLOSGenHavok(const VLTLOSGenHavok&) = delete;
  VLTLOSGenHavok& operator=(const VLTLOSGenHavok&) = delete;

  // The world becomes the cell's physics world (null: none), with its
  // physics-kit world's broad phase and collision filter.
  void SetWorld(phxWorld* world);
  void ClearWorld();
  phxWorld* GetWorld() const { return m_world; }

  // Builds the strips over the box (integer game units) grown by 512.
  void CreateBroadphaseCaches(const int32_t minimum[3], const int32_t maximum[3]);
  // Frees every cache and zeroes the layout; safe without caches.
  void DestroyCaches();
  bool HasCaches() const { return m_hasCaches; }
  uint32_t GetColumnCount() const { return m_columns; }
  uint32_t GetRowCount() const { return m_rows; }
  uint32_t GetStripCellSize() const { return m_cellSize; }
  uint32_t GetCacheCount() const;
  const int32_t* GetOrigin() const { return m_origin; }

  // The cache for a ray between the points; null (reported) when an end
  // lies outside the cached area or there are no caches. The strip index is
  // given through isColumn, first and length when asked.
  const hkpBroadPhaseAabbCache* FindBroadphaseCache(const NiPoint3& start, const NiPoint3& end, bool* isColumn = nullptr,
                                                    uint32_t* first = nullptr, uint32_t* length = nullptr) const;

  // Whether the ray hits anything (ends at the first hit found).
  bool CastRay(const NiPoint3& start, const NiPoint3& end) const;
  // As CastRay; on a hit, point = start + fraction x (end - start).
  bool CastRayHitPoint(const NiPoint3& start, const NiPoint3& end, NiPoint3& point) const;
  // The same with the nearest hit.
  bool CastRayClosestHit(const NiPoint3& start, const NiPoint3& end, NiPoint3& point) const;
  // Every hit into the caller's collector, nearest first; their number.
  uint32_t CastRayAllHits(const NiPoint3& start, const NiPoint3& end, hkpAllRayHitCollector& collector) const;

  // Takes out (puts back) the collision of every transparent reference of the cells.
  void RemoveTransparentCollision(const QXTArray<QRNObjectCELL*>& cells);
  void RestoreTransparentCollision(const QXTArray<QRNObjectCELL*>& cells);
  // Has 3D and: a door without teleport data and without flag 0x100; or a
  // primitive, or a dynamic motion type of its 3D's rigid body.
  static bool IsTransparent(const QRNObjectREFR& reference);

 private:
  using Strip = std::vector<std::unique_ptr<hkpBroadPhaseAabbCache>>;
  // The cast of every operation; the hit fraction through collector.
  void Cast(const NiPoint3& start, const NiPoint3& end, hkpRayHitCollector& collector) const;
  // The cast into a nearest-hit collector; on a hit, the point at its fraction.
  bool CastForPoint(const NiPoint3& start, const NiPoint3& end, hkpClosestRayHitCollector& collector,
                    NiPoint3& point) const;
  bool IsInside(const NiPoint3& point) const;
  static void ApplyToTransparent(const QXTArray<QRNObjectCELL*>& cells, bool remove);

  phxWorld* m_world = nullptr;
  hkpBroadPhase* m_broadPhase = nullptr;
  const hkpCollisionFilter* m_filter = nullptr;
  std::vector<Strip> m_columnStrips;  // [start column][length - 1]
  std::vector<Strip> m_rowStrips;     // [start row][length - 1]
  bool m_hasCaches = false;
  uint32_t m_columns = 0;
  uint32_t m_rows = 0;
  int32_t m_origin[3] = {0, 0, 0};
  int32_t m_far[3] = {0, 0, 0};
  int32_t m_extent[3] = {0, 0, 0};
  uint32_t m_cellSize = 0;
};
