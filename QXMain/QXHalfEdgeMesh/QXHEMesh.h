#pragma once
// QXHEMesh: a triangle mesh held as half-edges. This is the part of the
// half-edge toolkit that the mesh debugger watches: vertices with attributes
// (the position under the tag "pos"), facets added from three vertices with
// their half-edges, twins and boundary kinds, and the pointer to an attached
// QXHEMeshDebugger that every add reports to.

#include "Platform/Gamebryo/NiPoint3.h"

#include <cstdint>
#include <list>
#include <vector>

class QXHEMeshDebugger;
struct QXHEFacet;
struct QXHEVertex;

// A tagged vertex attribute.
struct QXHEAttribute {
  static constexpr uint32_t kPositionTag = 0x00736F70;  // "pos"
  uint32_t tag = 0;
  NiPoint3 value;
};

struct QXHEHalfEdge {
  enum Kind : int32_t { kInterior = 1, kBoundary = 2 };
  QXHEHalfEdge* twin = nullptr;  // null on the boundary
  QXHEHalfEdge* next = nullptr;
  QXHEVertex* vertex = nullptr;  // start vertex
  QXHEFacet* facet = nullptr;
  int32_t kind = kBoundary;
};

struct QXHEVertex {
  std::vector<QXHEAttribute> attributes;
  QXHEHalfEdge* edge = nullptr;  // a half-edge starting here
  uint32_t edgeCount = 0;        // half-edges starting here

  // The attribute of tag, or null.
  const QXHEAttribute* GetAttribute(uint32_t tag) const;
  // The "pos" attribute's point (the origin without one).
  NiPoint3 GetPosition() const;
};

struct QXHEFacet {
  QXHEHalfEdge* edge = nullptr;
};

class QXHEMesh {
 public:
  QXHEMesh() = default;
  ~QXHEMesh() = default;
  QXHEMesh(const QXHEMesh&) = delete;
  QXHEMesh& operator=(const QXHEMesh&) = delete;

  // A new vertex at position. The mesh owns it.
  QXHEVertex* AddVertex(const NiPoint3& position);
  // Adds the triangle a, b, c (in that order). With check, a facet that would
  // reuse a directed edge already in the mesh is refused (null) and reported
  // to the debugger as a failure.
  QXHEFacet* AddFacet(QXHEVertex* a, QXHEVertex* b, QXHEVertex* c, bool check);

  const std::list<QXHEHalfEdge>& GetHalfEdges() const { return m_halfEdges; }
  const std::list<QXHEFacet>& GetFacets() const { return m_facets; }
  const std::list<QXHEVertex>& GetVertices() const { return m_vertices; }

  QXHEMeshDebugger* GetDebugger() const { return m_debugger; }
  void SetDebugger(QXHEMeshDebugger* debugger) { m_debugger = debugger; }

  // The valence test: true when walking the half-edges around the vertex does
  // not meet its stored edge count, or it has no starting edge.
  static bool IsIrregularVertex(const QXHEVertex& vertex);

  // The positions of the facet's three corners in winding order (its
  // half-edge's vertex, the next one's and the one after). False, with
  // corners untouched, for a facet without a full ring of half-edges.
  static bool GetFacetCorners(const QXHEFacet& facet, NiPoint3 corners[3]);
  // The first vertex of the list whose position equals position within
  // tolerance in each coordinate, or null.
  QXHEVertex* FindVertexAt(const NiPoint3& position, float tolerance);

 private:
  QXHEHalfEdge* FindHalfEdge(const QXHEVertex* from, const QXHEVertex* to);

  std::list<QXHEVertex> m_vertices;
  std::list<QXHEHalfEdge> m_halfEdges;
  std::list<QXHEFacet> m_facets;
  QXHEMeshDebugger* m_debugger = nullptr;
};

// The unit normal of the facet of half-edge e ((c - a) x (b - a) of its
// corners, the zero vector without a facet or for a degenerate one).
NiPoint3 GetHalfEdgeFaceNormal(const QXHEHalfEdge* e);
