#pragma once
// The steps of the boolean operations on two closed half-edge meshes: the
// facets of one mesh that cross the other are cut along the crossings and
// their pieces on the outer side kept; the uncut facets are kept unless the
// other mesh encloses them. The results go into a third mesh, whose vertices
// are shared by position, so pieces of both operands join up.
//
// Two points are equal when each coordinate differs by at most tolerance
// (world units, above 0). Facets are wound counter-clockwise seen from
// outside; the result keeps each source facet's winding.

#include "Platform/Gamebryo/NiPoint3.h"

#include <cstdint>

class QXHEMesh;
class QXHEMeshIntersections;
struct QXHEVertex;

// Cuts every facet of mesh that the intersections cross along its crossing
// segments and adds the pieces on the outer side of the other mesh (the side
// its crossed facets face) to result. New vertices interpolate the facet's
// corner attributes. Sorts intersections by mesh. Returns the facets added.
// Failures (coplanar contact, pieces that do not close, a cut that touches
// the facet only inside) are logged and the facet adds nothing.
uint32_t SplitIntersectingFacets(const QXHEMesh& mesh, QXHEMesh& result, QXHEMeshIntersections& intersections,
                                 float tolerance);

// Adds to result, with copies of their corners, the facets of mesh that the
// intersections do not cross and whose corners are not all inside other.
// referencePoint is the test's mode: null shoots each corner's ray along the
// reverse normal of its edge's facet, a point shoots it towards that point.
// A facet the result refuses logs "Failed to add outside facet.". Returns
// the facets added.
uint32_t AddOutsideFacets(const QXHEMesh& mesh, const QXHEMesh& other, QXHEMesh& result,
                          const QXHEMeshIntersections& intersections, float tolerance,
                          const NiPoint3* referencePoint);

// A new mesh (a's heap size) holding the part of a's surface outside b, cut
// along b. A tolerance of 0 or less is reported and leaves the mesh empty.
QXHEMesh* ClipToOutside(const QXHEMesh& a, const QXHEMesh& b, float tolerance, const NiPoint3* referencePoint);
// Adds to result the outer surface of a and b together: each cut along the
// other, the pieces outside kept. A tolerance of 0 or less is reported and
// adds nothing.
void Union(QXHEMesh& result, const QXHEMesh& a, const QXHEMesh& b, float tolerance, const NiPoint3* referencePointA,
           const NiPoint3* referencePointB);

// Whether vertex lies inside the closed mesh other: its ray (as in
// AddOutsideFacets) crosses other's facets an odd number of times.
bool IsPointInside(const QXHEVertex& vertex, const QXHEMesh& other, float tolerance, const NiPoint3* referencePoint);
