#pragma once
// QXPathingVisibilityMap: one signed mark per triangle of a set of navmeshes
// around a centre, saying whether a straight line on the navmesh joins the
// triangle to one of a set of sources. 127: not computed; 0 to 3: a line
// reaches a source (the triangle's neighbour count); -3 to 0: none does
// (minus that count). The navmeshes' triangles are numbered end to end in
// the order they were added. A counted record (count first, no virtual
// table) held through Pointer; filled on one thread and handed over by
// reference, so it has no lock.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXSystem/QXTSmartPointer.h"

class QXGeometryConstructor;
class QXNavmesh;

class QXPathingVisibilityMap {
 public:
  using Pointer = QXTSmartPointer<QXPathingVisibilityMap, QXTSmartPointerStructRefCount<QXPathingVisibilityMap>>;
  using NavmeshArray = QXTArray<QXTSmartPointer<QXNavmesh>>;
  static constexpr int8_t kNotComputed = 127;
  // The memory context of the map and its fill.
  static constexpr int kMemoryContext = 74;

  // A new map from the memory manager, held by out.
  static void Create(Pointer& out, const NiPoint3& centre, float radius);

  QXPathingVisibilityMap(const NiPoint3& centre, float radius);
  ~QXPathingVisibilityMap();
  QXPathingVisibilityMap(const QXPathingVisibilityMap&) = delete;
  QXPathingVisibilityMap& operator=(const QXPathingVisibilityMap&) = delete;

  // Replaces the navmeshes: each one's triangles follow the previous ones'
  // and every mark becomes 127. False (no navmeshes, no marks) when the
  // marks cannot be allocated.
  bool AddNavmeshes(const NavmeshArray& navmeshes);
  // Every mark below 1 becomes 127 again.
  void ResetNotVisibleMarks();
  // The navmesh's first mark, null when the map does not hold it.
  int8_t* GetNavmeshMarks(uint32_t navmeshID) const;
  bool GetFirstIndex(uint32_t navmeshID, uint32_t& index) const;
  bool HasNavmesh(uint32_t navmeshID) const { return m_firstIndices.ContainsKey(navmeshID); }
  // The navmesh and triangle of a global number; false without navmeshes,
  // for a number past the total, or when a navmesh is missing from the table.
  bool GetNavmeshAndTriangle(uint32_t number, QXTSmartPointer<QXNavmesh>& navmesh, uint16_t& triangle) const;
  // The first triangle marked 0 or below.
  bool GetFirstNotVisibleTriangle(QXTSmartPointer<QXNavmesh>& navmesh, uint16_t& triangle) const;
  // The computed triangles coloured by their marks (red not visible, green
  // visible, disabled triangles left out), raised 5 units; with a radius,
  // five circles of it and a cylinder at the centre.
  void Display(QXGeometryConstructor& builder) const;

  int8_t* GetMarks() const { return m_marks.GetData(); }
  uint32_t GetTriangleTotal() const { return m_triangleTotal; }
  const NavmeshArray& GetNavmeshes() const { return m_navmeshes; }
  const NiPoint3& GetCentre() const { return m_centre; }
  float GetRadius() const { return m_radius; }

  uint32_t m_refCount = 0;
  uint32_t m_visibleCount = 0;
  uint32_t m_notVisibleCount = 0;
  int8_t m_largestMark = 0;
  int8_t m_smallestMark = 0;

 private:
  QXTScatterTable<uint32_t, uint32_t> m_firstIndices;
  QXTArray<int8_t> m_marks;
  NavmeshArray m_navmeshes;
  uint32_t m_triangleTotal = 0;
  NiPoint3 m_centre;
  float m_radius;
};
