#pragma once
// QXHEMeshUtils: questions about the topology and geometry of a half-edge
// mesh's vertices and facets.

#include "Platform/Gamebryo/NiPoint3.h"

struct QXHEFacet;
struct QXHEVertex;

class QXHEMeshUtils {
 public:
  // The fan found from the vertex's edge is not all its half-edges (throws
  // without edge).
  static bool IsBowtieVertex(const QXHEVertex* vertex);
  // The vertex lies on the mesh boundary.
  static bool IsBoundaryVertex(const QXHEVertex* vertex);
  // No neighbour at all: the facet's three half-edges are open.
  static bool IsIsolatedFacet(const QXHEFacet* facet);
  // One of f1's half-edges is the pair of one of f0's (false for null).
  static bool AreFacetsAdjacent(const QXHEFacet* f0, const QXHEFacet* f1);
  // The unit normal (b - a) x (c - a) of the facet's corners a, b, c (zero
  // without a facet or for a degenerate one).
  static NiPoint3 FacetNormal(const QXHEFacet* facet);
};
