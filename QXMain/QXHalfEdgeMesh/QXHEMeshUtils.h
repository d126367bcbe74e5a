#pragma once
// QXHEMeshUtils: questions about the topology and geometry of a half-edge
// mesh's vertices and facets, and points on lines.

#include "Platform/Gamebryo/NiPoint3.h"

struct QXHEFacet;
struct QXHEVertex;

class QXHEMesh;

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
  // without a facet, or when the cross product is 0.000001 long or less).
  static NiPoint3 FacetNormal(const QXHEFacet* facet);
  // The same for the triangle a, b, c, with its area when asked.
  static NiPoint3 TriangleNormal(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, float* area);

  // The parameter of p's projection on the line through a (0) and b (1),
  // unclamped; 0 for a line of zero length.
  static float ProjectParameter(const NiPoint3& a, const NiPoint3& b, const NiPoint3& p);
  // a + t (b - a) for that parameter t.
  static NiPoint3 ClosestPointOnLine(const NiPoint3& a, const NiPoint3& b, const NiPoint3& p);
  // The parameter lies in [0, 1] and the projection equals p within eps in
  // each coordinate.
  static bool PointOnSegment(const NiPoint3& a, const NiPoint3& b, const NiPoint3& p, float eps);
  // The box of the positions of the mesh's vertices (FLT_MAX to -FLT_MAX
  // for an empty mesh).
  static void ComputeBounds(const QXHEMesh& mesh, NiPoint3& min, NiPoint3& max);
};

// Whether a and b are equal within tolerance in each coordinate.
bool ArePointsEqual(const NiPoint3& a, const NiPoint3& b, float tolerance);

namespace QXHEMeshBooleanCommon {
// Reports a facet whose corners carry different numbers of attributes.
void Debug_AssertVertsHaveSameAttributes(const QXHEFacet* facet);
}  // namespace QXHEMeshBooleanCommon
