#pragma once
// NavMeshEditEdge: a pair of vertices consecutive in at least one triangle
// of a NavMesh form, as an edit object: its two vertex objects (the first
// given first) and the one or two triangle objects that have it as an edge.
// UI thread only.

#include "Mondrel/Pathfinding/NavMeshEditObject.h"

class NavMeshEditTriangle;
class NavMeshEditVertex;
struct QXNavmeshEdgeExtraInfo;

class NavMeshEditEdge : public NavMeshEditObject {
 public:
  static const NiRTTI ms_RTTI;

  NavMeshEditEdge(NavMesh* navMesh, NavMeshEditVertex* vertexA, NavMeshEditVertex* vertexB, bool notify);
  ~NavMeshEditEdge() override;

  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  void Reset() override;
  void Refresh() override;
  void AddToSet(NavMeshEditObjectSet& set) override;
  void OfferToSet(NavMeshEditObject* source, NavMeshEditObjectSet& set) override;
  void Unlink(const NavMeshEditObjectSet* set, bool refresh) override;
  void RemoveReference(NavMeshEditObject* object, bool refresh) override;
  void GetDebugText(char* buffer, uint32_t size) const override;
  virtual void AddTriangle(NavMeshEditTriangle* triangle, bool refresh);

  // Of the first triangle with that index: 1 or 2 when its edge slot 1 or 2
  // is this edge, else 0; -1 when no triangle has the index.
  int32_t GetEdgeIndexInTriangle(uint16_t triangleIndex) const;
  // The two vertices in the winding order of the k-th triangle.
  void GetOrderedVertices(uint32_t k, NavMeshEditVertex*& first, NavMeshEditVertex*& second) const;
  // The navmesh's extra info of the k-th triangle at this edge, or null.
  QXNavmeshEdgeExtraInfo* GetExtraInfo(uint32_t k) const;

  // For a border edge: the single other one-triangle edge at each end
  // vertex; false when either end has none or more than one.
  static bool FindNeighbourBorderEdges(const NavMeshEditEdge& edge, NavMeshEditEdge*& atFirst,
                                       NavMeshEditEdge*& atSecond);
  // The corner test of a border edge: bit 0 a corner (2.5 to 130 degrees
  // outside the navmesh, in XY) at its first vertex, bit 1 at its second.
  // edgeStartsAtEnd: the first vertex is the edge's end in its triangle's
  // winding. The corners come out as end and start corners of that winding.
  static uint32_t TestCorners(const NavMeshEditEdge& edge, bool edgeStartsAtEnd, bool& endCorner, bool& startCorner);

  QXTArray<NavMeshEditVertex*>& GetVertices() { return m_vertices; }
  const QXTArray<NavMeshEditVertex*>& GetVertices() const { return m_vertices; }
  QXTArray<NavMeshEditTriangle*>& GetTriangles() { return m_triangles; }
  const QXTArray<NavMeshEditTriangle*>& GetTriangles() const { return m_triangles; }
  NavMeshEditVertex* GetVertex(uint32_t i) const { return i < m_vertices.GetSize() ? m_vertices[i] : nullptr; }
  NavMeshEditTriangle* GetTriangle(uint32_t i) const { return i < m_triangles.GetSize() ? m_triangles[i] : nullptr; }

 private:
  QXTArray<NavMeshEditVertex*> m_vertices;
  QXTArray<NavMeshEditTriangle*> m_triangles;
};
