#pragma once
// NiPick: finds the scene objects a ray meets. Made, configured, run and
// destroyed within one call of its user, on one thread: the records and the
// result buffer come from the calling thread's scrap heap and are reused by
// later runs of the same pick.

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"

class NiPick {
 public:
  enum PickType : uint32_t { FIND_ALL = 0, FIND_FIRST = 1 };
  enum SortType : uint32_t { SORT = 0, NO_SORT = 1 };
  enum IntersectType : uint32_t { BOUND_INTERSECT = 0, TRIANGLE_INTERSECT = 1 };
  enum CoordinateType : uint32_t { MODEL_COORDINATES = 0, WORLD_COORDINATES = 1 };

  // One hit: the object (a geometry, or a node for node-level hits), the
  // intersection point, the normal and the distance along the ray.
  class Record {
   public:
    explicit Record(NiAVObject* object) : m_spObject(object) {}
    NiAVObject* GetAVObject() const { return m_spObject; }
    void SetAVObject(NiAVObject* object) { m_spObject = object; }
    const NiPoint3& GetIntersection() const { return m_kIntersect; }
    void SetIntersection(const NiPoint3& point) { m_kIntersect = point; }
    const NiPoint3& GetNormal() const { return m_kNormal; }
    void SetNormal(const NiPoint3& normal) { m_kNormal = normal; }
    float GetDistance() const { return m_fDistance; }
    void SetDistance(float distance) { m_fDistance = distance; }

   private:
    NiAVObjectPtr m_spObject;
    NiPoint3 m_kIntersect;
    NiPoint3 m_kNormal;
    float m_fDistance = 0.0f;
  };

  // The hits: records 0 to GetValidCount() - 1. Records past the valid count
  // stay allocated and are reused by the next hits.
  class Results {
   public:
    Results(uint16_t initialSize, uint16_t growBy);
    ~Results();
    Results(const Results&) = delete;
    Results& operator=(const Results&) = delete;

    uint32_t GetValidCount() const { return m_uiValidCount; }
    void SetValidCount(uint32_t count) { m_uiValidCount = count; }
    uint16_t GetCapacity() const { return m_usCapacity; }
    uint16_t GetUsedSize() const { return m_usUsedSize; }
    Record* GetAt(uint32_t index) const { return index < m_usUsedSize ? m_ppRecords[index] : nullptr; }
    // A record for object (reused or new), counted as valid; null when memory ran out.
    Record* AddRecord(NiAVObject* object);
    // Orders the valid records by ascending distance (equal ones never exchanged with each other).
    void SortByDistance();
    // Keeps only the first record of smallest distance, at index 0.
    void KeepClosest();

   private:
    Record** m_ppRecords = nullptr;
    uint16_t m_usCapacity = 0;
    uint16_t m_usUsedSize = 0;
    uint16_t m_usCount = 0;
    uint16_t m_usGrowBy = 1;
    uint32_t m_uiValidCount = 0;
  };

  explicit NiPick(uint16_t initialSize = 0, uint16_t growBy = 8);
  ~NiPick() = default;
  NiPick(const NiPick&) = delete;
  NiPick& operator=(const NiPick&) = delete;

  void SetPickType(PickType type) { m_ePickType = type; }
  PickType GetPickType() const { return m_ePickType; }
  void SetSortType(SortType type) { m_eSortType = type; }
  SortType GetSortType() const { return m_eSortType; }
  void SetIntersectType(IntersectType type) { m_eIntersectType = type; }
  IntersectType GetIntersectType() const { return m_eIntersectType; }
  void SetCoordinateType(CoordinateType type) { m_eCoordinateType = type; }
  CoordinateType GetCoordinateType() const { return m_eCoordinateType; }
  void SetFrontOnly(bool frontOnly) { m_bFrontOnly = frontOnly; }
  bool GetFrontOnly() const { return m_bFrontOnly; }
  void SetObserveAppCullFlag(bool observe) { m_bObserveAppCullFlag = observe; }
  bool GetObserveAppCullFlag() const { return m_bObserveAppCullFlag; }
  void SetReturnNormal(bool returnNormal) { m_bReturnNormal = returnNormal; }
  bool GetReturnNormal() const { return m_bReturnNormal; }
  void SetUseVertexNormals(bool use) { m_bUseVertexNormals = use; }
  bool GetUseVertexNormals() const { return m_bUseVertexNormals; }
  void SetTarget(NiAVObject* root) { SetRoot(root); }
  void SetRoot(NiAVObject* root) {
    if (root != m_spRoot) m_spRoot = root;
  }
  NiAVObject* GetRoot() const { return m_spRoot; }
  Results& GetResults() { return m_kResults; }
  const Results& GetResults() const { return m_kResults; }

  // Picks from the root along the ray; true when anything was hit. Without
  // append the earlier hits are dropped (their records reused).
  bool PickObjects(const NiPoint3& origin, const NiPoint3& direction, bool append = false);

 private:
  PickType m_ePickType = FIND_ALL;
  SortType m_eSortType = SORT;
  IntersectType m_eIntersectType = TRIANGLE_INTERSECT;
  CoordinateType m_eCoordinateType = WORLD_COORDINATES;
  bool m_bFrontOnly = true;
  bool m_bObserveAppCullFlag = false;
  NiAVObjectPtr m_spRoot;
  Results m_kResults;
  bool m_bReturnNormal = false;
  bool m_bUseVertexNormals = false;
};
