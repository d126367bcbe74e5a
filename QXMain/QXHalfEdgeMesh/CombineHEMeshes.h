#pragma once
// CombineHEMeshes: the mesh debugger's test of the toolkit's mesh-with-mesh
// combination: the outer surface of two closed meshes, cut along where they
// cross, into a result mesh.

#include "Platform/Gamebryo/NiPoint3.h"

class QXHEMesh;

// Adds to result the pieces of a outside b and of b outside a. tolerance is
// the distance (world units, above 0) within which points are equal;
// referencePointA and referencePointB are the inside tests' modes for the
// uncut facets of a and of b (null: rays along each corner's reverse facet
// normal; a point: rays towards it). result must be neither a nor b.
void CombineHEMeshes(QXHEMesh& result, const QXHEMesh& a, const QXHEMesh& b, float tolerance,
                     const NiPoint3* referencePointA, const NiPoint3* referencePointB);
