#pragma once
// QXNavmeshBoundsBuilder: derives the coarse hull of a navmesh's bounds: a
// copy of the navmesh's triangles that grows into its notches as far as the
// other navmeshes of the cell allow, then loses its interior vertices where
// that keeps the plan area. Called per navmesh of a cell in the order build
// (all), fill notches and remove interior vertices (each against the
// others), export, clear. Working state on the heap of the calling thread.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXSystem/QXTSmartPointer.h"

class QXNavmesh;
class QXNavmeshExpandedBounds;

class QXNavmeshBoundsBuilder {
 public:
  QXNavmeshBoundsBuilder() = default;
  ~QXNavmeshBoundsBuilder() { Clear(); }
  QXNavmeshBoundsBuilder(const QXNavmeshBoundsBuilder&) = delete;
  QXNavmeshBoundsBuilder& operator=(const QXNavmeshBoundsBuilder&) = delete;

  // One vertex per used navmesh vertex, one triangle per navmesh triangle.
  void BuildFromNavmesh(const QXTSmartPointer<QXNavmesh>& navmesh);
  // Adds triangles over notches until none can be added; others (entries may
  // be null) are the cell's other builders, whose triangles must stay clear.
  void FillNotches(const std::vector<QXNavmeshBoundsBuilder*>& others);
  // Collapses interior vertices into a neighbour where the plan area keeps.
  void RemoveInteriorVertices();
  // Writes the hull's vertices and triangles into out; its box stays as set.
  void Export(QXNavmeshExpandedBounds& out);
  void Clear();

  uint32_t GetVertexCount() const { return uint32_t(m_vertices.size()); }
  uint32_t GetTriangleCount() const { return uint32_t(m_triangles.size()); }

 private:
  struct Triangle;
  struct Vertex {
    NiPoint3 position;
    std::vector<Triangle*> triangles;
    uint16_t index = 0;
    uint32_t scratch = 0;
  };
  struct Triangle {
    Vertex* corners[3];
    bool Has(const Vertex* v) const { return corners[0] == v || corners[1] == v || corners[2] == v; }
  };

  std::vector<Vertex*> BoundaryNeighbours(Vertex* p, bool* isBoundary) const;
  bool IsBoundary(Vertex* p) const;
  bool MayAdd(Vertex* a, Vertex* p, Vertex* b, const std::vector<QXNavmeshBoundsBuilder*>& others) const;
  void Add(Vertex* a, Vertex* p, Vertex* b);
  float CollapseScore(Vertex* r, Vertex* v) const;
  void Collapse(Vertex* r, Vertex* v);
  void RemoveTriangle(Triangle* triangle);

  std::vector<Vertex*> m_vertices;
  std::vector<Triangle*> m_triangles;
};
