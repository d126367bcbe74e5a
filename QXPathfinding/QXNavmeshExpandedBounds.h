#pragma once
// QXNavmeshExpandedBounds: the working form of a navmesh's bounds: a box and
// an optional coarse hull (triangles over vertices) with full-precision
// coordinates, on the calling thread's scrap heap (it stays on that thread).
// Without vertices the bounds are the box alone.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"

class QXPathingStreamRead;
class QXPathingStreamWrite;

class QXNavmeshExpandedBounds {
 public:
  // Vertical slack of the containment test (units).
  static constexpr float kContainSlack = 180.0f;

  QXNavmeshExpandedBounds();
  QXNavmeshExpandedBounds(const QXNavmeshExpandedBounds&) = delete;
  QXNavmeshExpandedBounds& operator=(const QXNavmeshExpandedBounds&) = delete;

  void SetBox(const NiPoint3& minimum, const NiPoint3& maximum);
  // Inside the box (180 units of slack up and down) and, with a hull, over one of its triangles.
  bool Contains(const NiPoint3& point) const;
  // The offset from the point to the bounds; zero inside.
  NiPoint3 GetOffsetTo(const NiPoint3& point) const;

  bool Save(QXPathingStreamWrite& stream) const;
  // False, with a PATHFINDING warning, for a count above 65,535 or more than
  // the bytes left hold, or a triangle naming a vertex the bounds lack.
  bool Load(QXPathingStreamRead& stream);

  uint16_t GetTriangleCount() const { return uint16_t(m_triangles.GetSize() / 3); }
  uint16_t GetVertexCount() const { return uint16_t(m_vertices.GetSize()); }
  // The three vertices of a hull triangle (indices checked when set or loaded).
  void GetTriangle(uint32_t triangle, NiPoint3& a, NiPoint3& b, NiPoint3& c) const;

  NiPoint3 m_min;
  NiPoint3 m_max;
  // Three vertex indices per triangle.
  QXTArray<uint16_t, QXScrapArrayAllocator> m_triangles;
  QXTArray<NiPoint3, QXScrapArrayAllocator> m_vertices;
};
