#pragma once
// What the searching path builders share: the start or goal resolved onto
// the navmesh, the triangle path a search fills, and the path along it to
// the last triangle's centre. Free functions; the builder's thread.

#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXFastNavmeshEdgeHandle.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"
#include "QXPathfinding/QXNavmeshVisitedTriangle.h"

class QXPathingLocation;
class QXPathingRequest;
class QXPathingSolution;

// The triangle path and its crossed edges, reserved for 32 each.
struct BuilderTrianglePath {
  BuilderTrianglePath();
  QXTArray<QXFastNavmeshTriLocation> triangles;
  QXTArray<QXFastNavmeshEdgeHandle> edges;
};

// Resolves location with the default triangle filter; true when it then has
// a navmesh and a triangle (out filled).
bool ResolveOnNavmesh(QXPathingLocation& location, QXFastNavmeshTriLocation& out);

// Adds the locations (start position, start navmesh) and (end point, end
// navmesh), sets the range (0, 1) and smooths a path from the start to end
// along the triangle path; corridor prices its lines by the path's
// triangles (a corridor set of the request's preferred factor). Whether a
// path was made.
bool BuildAlongTrianglePath(const QXPathingRequest& request, QXPathingSolution& solution,
                            const QXPathingLocation& start, const NiPoint3& end, const BuilderTrianglePath& path,
                            bool corridor);
// The same to the centre of the path's last triangle.
bool BuildToLastTriangle(const QXPathingRequest& request, QXPathingSolution& solution, const QXPathingLocation& start,
                         const BuilderTrianglePath& path, bool corridor);
// Adds the triangles a search visited, each at its centre, to the
// solution's searched-triangle list.
void AddSearchedTriangles(const QXTArray<QXNavmeshVisitedTriangle>& visited, QXPathingSolution& solution);
