#pragma once
// The boolean operations on two half-edge meshes: the facets of one mesh that
// cross the other are cut along the crossing segments, and the pieces on the
// outer side (the side the other mesh's crossed facets face) are
// re-triangulated into a third mesh; the uncut facets are copied unless the
// other mesh encloses them. Result vertices are shared by position, so the
// pieces of both operands join up.
//
// Two points are equal when each coordinate differs by at most eps (world
// units, above 0). Facets are wound counter-clockwise seen from outside; the
// result keeps each source facet's winding. Failures (coplanar contact, cuts
// touching a facet only inside, loops that do not close) are logged and the
// facet or loop concerned adds nothing.

#include "Platform/Gamebryo/NiPoint3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class QXHEMesh;
class QXHEMeshIntersections;
struct QXHEFacet;
struct QXHEHalfEdge;
struct QXHEVertex;

// A straight piece of a facet's cut pattern: a piece of one of its sides or
// a crossing with the other mesh.
struct QXHEBooleanSegment {
  NiPoint3 p0;
  NiPoint3 p1;
  // A side's piece: the unit vector in the facet plane across the side,
  // pointing into the facet. A crossing: the other facet's unit normal,
  // pointing to the side that remains.
  NiPoint3 direction;
  uint8_t onEdge0 = 0;  // p0 lies on one of the facet's sides
  uint8_t onEdge1 = 0;
  const QXHEHalfEdge* edge0 = nullptr;  // the side p0 lies on, or null
  const QXHEHalfEdge* edge1 = nullptr;
  uint8_t oriented = 0;  // the direction of travel is settled
  uint8_t internal = 0;  // a crossing, not a side's piece
  uint8_t used = 0;      // already part of a loop
};

using QXHEBooleanSegmentList = std::vector<QXHEBooleanSegment>;

// Cuts every facet of mesh that the intersections cross (sorting them by
// mesh) and adds its pieces on the outer side to result; its sides are also
// split where a neighbour's crossings end on them. Returns the facets added.
uint32_t SplitIntersectingFacets(const QXHEMesh& mesh, QXHEMesh& result, QXHEMeshIntersections& intersections,
                                 float eps);

// Adds to result, with copies of their corners, the facets of mesh without
// the "isct" mark whose corners are not all inside other. A facet beside a
// cut neighbour is split where the neighbour's cut meets their shared side.
// Returns the facets added.
uint32_t AddOutsideFacets(const QXHEMesh& mesh, const QXHEMesh& other, QXHEMesh& result,
                          const QXHEMeshIntersections& intersections, float eps, const NiPoint3* referencePoint);

// A new mesh (a's heap size) holding the part of a's surface outside b, cut
// along b. A tolerance of 0 or less is reported and leaves the mesh empty.
QXHEMesh* ClipToOutside(const QXHEMesh& a, const QXHEMesh& b, float eps, const NiPoint3* referencePoint);
// Adds to result the outer surface of a and b together. A tolerance of 0 or
// less is reported and adds nothing.
void Union(QXHEMesh& result, const QXHEMesh& a, const QXHEMesh& b, float eps, const NiPoint3* referencePointA,
           const NiPoint3* referencePointB);

// Whether vertex lies inside the closed mesh other (one of the
// intersections' meshes): its ray crosses other's facets an odd number of
// times. The ray runs towards referencePoint when given, otherwise against
// the normal of the facet of the vertex's edge.
bool IsPointInside(const QXHEVertex& vertex, const QXHEMesh& other, const QXHEMeshIntersections& intersections,
                   float eps, const NiPoint3* referencePoint);

namespace QXHEMeshBooleanCommon {

// Appends the pieces of the facet's sides between the sides' corners and
// the ends of the crossings already in segments; drops pieces of no length.
void AddFacetBoundarySegments(QXHEBooleanSegmentList& segments, const QXHEFacet& facet, float eps);
// Appends s unless a segment with the same ends exists; a crossing lying on
// a side is replaced by that side's piece.
void AddSegmentUnique(QXHEBooleanSegmentList& segments, const QXHEBooleanSegment& s, float eps);
// Moves the next closed loop of unused segments into loop (which must be
// empty). False when none closes.
bool BuildLoop(QXHEBooleanSegmentList& segments, QXHEBooleanSegmentList& loop, float eps);
// Ear-clips the closed loop, which lies in facet, into result with the
// facet's winding and its "tag"; refusedText is logged for each facet that
// result refuses. Returns the facets made (0 on failure, which is reported).
uint32_t TriangulateLoop(QXHEMesh& result, QXHEBooleanSegmentList& loop, const QXHEFacet& facet, float eps,
                         const char* refusedText);

}  // namespace QXHEMeshBooleanCommon
