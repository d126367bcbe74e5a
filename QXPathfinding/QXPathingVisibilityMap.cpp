/*
 * Keeps one signed byte per triangle for a group of navmeshes, all in one array. AddNavmeshes
 * gives each navmesh a consecutive range of that array and records where it begins; the lookups
 * turn a navmesh into its range, or a number back into navmesh and triangle. Marks of 1 and more
 * mean visible, and a special value means not computed. Navmesh list, first indices and marks
 * describe the same numbering and have to change together.
 */
#include "QXPathfinding/QXPathingVisibilityMap.h"

#include <cstring>
#include <new>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXMain/QXGeometryConstructor.h"
#include "QXPathfinding/QXNavmesh.h"

void QXPathingVisibilityMap::Create(Pointer& out, const NiPoint3& centre, float radius) {
  // The object is built in place in a block from the memory manager, and the output is null if no
  // block was to be had.
  MemoryContextTracker scope(kMemoryContext, true, __FILE__, __LINE__);
  void* block = MemoryManager::GetSingleton().Allocate(sizeof(QXPathingVisibilityMap), 0, false);
  out = block != nullptr ? ::new (block) QXPathingVisibilityMap(centre, radius) : nullptr;
}

QXPathingVisibilityMap::QXPathingVisibilityMap(const NiPoint3& centre, float radius)
    : m_centre(centre), m_radius(radius) {}

QXPathingVisibilityMap::~QXPathingVisibilityMap() {
  m_marks.Clear(true);
  m_navmeshes.Clear(true);
  m_firstIndices.Clear();
}

bool QXPathingVisibilityMap::AddNavmeshes(const NavmeshArray& navmeshes) {
  MemoryContextTracker scope(kMemoryContext, true, __FILE__, __LINE__);
  m_firstIndices.Clear();
  m_navmeshes.Clear(false);
  m_triangleTotal = 0;
  for (uint32_t i = 0; i < navmeshes.GetSize(); ++i) {
    QXNavmesh* navmesh = navmeshes[i].Get();
    if (navmesh == nullptr) continue;
    // The first index is the running total: navmeshes of 10, 4 and 6 triangles begin at 0, 10 and
    // 14, the total is 20, and triangle 2 of the second has number 12. Null entries take no
    // numbers.
    m_firstIndices.Insert(navmesh->GetNavmeshID(), m_triangleTotal);
    m_triangleTotal += navmesh->GetTriangleCount();
    m_navmeshes.Add(navmeshes[i]);
  }
  m_marks.Clear(true);
  if (!m_marks.SetSize(m_triangleTotal)) {
    // Without room for the marks the map goes back to empty, so no index can point into a missing
    // array.
    m_firstIndices.Clear();
    m_navmeshes.Clear(false);
    m_triangleTotal = 0;
    return false;
  }
  // Filling by bytes works because a mark is a single byte.
  if (m_triangleTotal != 0) std::memset(m_marks.GetData(), kNotComputed, m_triangleTotal);
  return true;
}

void QXPathingVisibilityMap::ResetNotVisibleMarks() {
  int8_t* marks = m_marks.GetData();
  for (uint32_t i = 0; i < m_triangleTotal; ++i) {
    if (marks[i] < 1) marks[i] = kNotComputed;
  }
}

bool QXPathingVisibilityMap::GetFirstIndex(uint32_t navmeshID, uint32_t& index) const {
  return m_firstIndices.Lookup(navmeshID, index);
}

// The pointer leads to the mark of the navmesh's triangle 0 and is good until AddNavmeshes
// rebuilds the array.
int8_t* QXPathingVisibilityMap::GetNavmeshMarks(uint32_t navmeshID) const {
  uint32_t first = 0;
  return GetFirstIndex(navmeshID, first) ? m_marks.GetData() + first : nullptr;
}

bool QXPathingVisibilityMap::GetNavmeshAndTriangle(uint32_t number, QXTSmartPointer<QXNavmesh>& navmesh,
                                                   uint16_t& triangle) const {
  // A number past the total names no triangle (the last navmesh's range ends there).
  if (m_navmeshes.IsEmpty() || number >= m_triangleTotal) return false;
  uint32_t previousFirst = 0;
  for (uint32_t i = 0; i < m_navmeshes.GetSize(); ++i) {
    uint32_t first = 0;
    if (!GetFirstIndex(m_navmeshes[i]->GetNavmeshID(), first)) return false;
    // Ranges rise in list order, so the first one beginning past the number shows that the one
    // before holds it. With beginnings 0, 10 and 14, number 12 stops at 14 and gives triangle 2 of
    // the second navmesh.
    if (first > number) {
      if (i == 0) return false;
      navmesh = m_navmeshes[i - 1];
      triangle = uint16_t(number - previousFirst);
      return true;
    }
    previousFirst = first;
  }
  // No range begins past the number, so it is in the last one: 17 gives triangle 3 there.
  navmesh = m_navmeshes[m_navmeshes.GetSize() - 1];
  triangle = uint16_t(number - previousFirst);
  return true;
}

bool QXPathingVisibilityMap::GetFirstNotVisibleTriangle(QXTSmartPointer<QXNavmesh>& navmesh,
                                                        uint16_t& triangle) const {
  if (m_navmeshes.IsEmpty()) return false;
  const int8_t* marks = m_marks.GetData();
  for (uint32_t i = 0; i < m_triangleTotal; ++i) {
    if (marks[i] <= 0) return GetNavmeshAndTriangle(i, navmesh, triangle);
  }
  return false;
}

void QXPathingVisibilityMap::Display(QXGeometryConstructor& builder) const {
  const int8_t* marks = m_marks.GetData();
  // The limits start reversed, so the first computed mark sets both.
  int8_t largest = -127;
  int8_t smallest = 127;
  for (uint32_t i = 0; i < m_triangleTotal; ++i) {
    if (marks[i] == kNotComputed) continue;
    if (marks[i] > largest) largest = marks[i];
    if (marks[i] < smallest) smallest = marks[i];
  }
  // Drawn slightly above the ground, so the triangles do not coincide with the surface.
  const NiPoint3 raise(0.0f, 0.0f, 5.0f);
  for (uint32_t i = 0; i < m_triangleTotal; ++i) {
    const int8_t mark = marks[i];
    if (mark == kNotComputed) continue;
    QXTSmartPointer<QXNavmesh> navmesh;
    uint16_t triangle = 0;
    if (!GetNavmeshAndTriangle(i, navmesh, triangle)) continue;
    const QXNavmeshTriangle* record = navmesh->GetTriangle(triangle);
    NiPoint3 v0, v1, v2;
    if (record == nullptr || (record->flags & QXNavmeshTriangle::kDisabled) != 0 ||
        !navmesh->GetTriangleVertices(triangle, v0, v1, v2)) {
      continue;
    }
    // Both colours run from above 0.5 up to 1. With a smallest mark of -3, a mark of -3 gives red
    // 1.0 and -1 gives about 0.67. The divisor cannot be 0, as a negative mark makes the smallest
    // negative too.
    const float red = mark < 0 ? float(mark) / float(smallest) * 0.5f + 0.5f : 0.0f;
    const float green = mark >= 1 ? float(mark) / float(largest) * 0.5f + 0.5f : 0.0f;
    builder.AddTriangle(v0 + raise, v1 + raise, v2 + raise, NiColorA(red, green, 0.0f, 0.75f));
  }
  // A radius of 0 means no limit, so there is no border to draw.
  if (m_radius == 0.0f) return;
  const NiColorA yellow(1.0f, 1.0f, 0.0f, 0.5f);
  // The five circles stand at 0, 25, 50, 75 and 100 units above the centre.
  for (int i = 0; i < 5; ++i) {
    builder.AddWireCircle(m_radius, m_centre + NiPoint3(0.0f, 0.0f, 25.0f * float(i)), yellow, NiMatrix3::IDENTITY);
  }
  builder.AddCylinder(16.0f, 400.0f, m_centre, yellow, NiMatrix3::IDENTITY);
}
