#pragma once
// NavGenMesh: the one working mesh of navmesh generation: its triangle and
// vertex lists (newest first), the id counters and the weld grid. It owns
// every listed record; callers that unlink a record free it. Generation
// thread only.

#include <cstdint>

#include "Mondrel/Pathfinding/NavGenVertexGrid.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXSimpleList.h"
#include "QXCore/QXTArray.h"

class NavGenTriangle;
class NavGenVertex;

// Settings of the running pass, set by its driver (tests set them directly).
// The largest angle, in degrees, between two triangles' normals that still allows a diagonal swap.
extern float MaxSwapNormalAngle;
// Slope mode: a swap or a collapse may not make a triangle steeper than the
// walkable slope (instead of limiting the change of its normal).
extern bool SwapSlopeMode;
// The largest curvature a collapse may have (the simplification sets it per run).
extern float MaxCollapseCurvature;

class NavGenMesh {
 public:
  static NavGenMesh& Get();

  QXSimpleList<NavGenTriangle*> triangles;
  QXSimpleList<NavGenVertex*> vertices;
  uint32_t triangleCounter = 0;
  uint32_t nextVertexId = 0;
  NavGenVertexGrid grid;

  // With snap, the nearest vertex within the weld distance (marked welded);
  // otherwise, or without one, a new vertex. Null when there is no memory.
  NavGenVertex* FindOrCreateVertex(const NiPoint3& position, uint32_t id, bool snap);
  // The listed triangle over the three vertices (marked requested again), or a new listed one.
  NavGenTriangle* FindOrCreateTriangle(NavGenVertex* a, NavGenVertex* b, NavGenVertex* c, NavGenTriangle* parent,
                                       uint16_t flags);
  // FindOrCreateTriangle over the vertices at three indices of table; null
  // when an index lies past the table (damaged data) or two corners are the
  // same or missing, as for a degenerate triangle.
  NavGenTriangle* FindOrCreateTriangleAt(const QXTArray<NavGenVertex*>& table, const uint32_t indices[3]);
  // A new triangle that stays out of the list (its creator owns it).
  NavGenTriangle* CreateLooseTriangle(NavGenVertex* a, NavGenVertex* b, NavGenVertex* c, uint16_t flags,
                                      NavGenTriangle* parent);
  NavGenTriangle* FirstUnvisitedTriangle() const;
  // Whether a triangle remembered by address and id is still listed (a
  // freed record's address may serve a new triangle, which has a new id).
  bool Lists(const NavGenTriangle* triangle, uint32_t id) const;
  // FindFlipPartner for every triangle.
  void ComputeFlipPartners();
  // The triangle with a partner and the smallest gain, or null.
  NavGenTriangle* FindBestFlip() const;
  // Boundary counts and links of every vertex from the triangles: the
  // cleared info, each triangle's marks, then each vertex's corner test.
  void ClassifyBoundaries();
  void ClearBoundaryInfo();
  // Frees every triangle and vertex and clears the weld grid (counters stay).
  void Clear();
  // The counters and the weld grid as the generator's set-up leaves them.
  void ResetCounters();
  // Takes the triangle off the list in constant time: the head's item is
  // removed, any other is cleared in place, and the cleared nodes go once
  // they outnumber the listed triangles (or none is left). The order stays.
  void UnlistTriangle(NavGenTriangle* triangle);

 private:
  // Puts the triangle first, keeping every listed triangle's node.
  void ListTriangle(NavGenTriangle* triangle);
  uint32_t m_listedTriangles = 0;
  uint32_t m_clearedNodes = 0;
};
