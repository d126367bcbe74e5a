#pragma once
// NavGenVertex: a vertex of the generation working mesh. It knows its
// neighbouring vertices, the vertices it shares a boundary (or non-manifold)
// edge with, and the triangles that use it; simplification keeps its last
// collapse evaluation here. Records come from the memory manager and belong
// to the working mesh (NavGenMesh). Generation thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXSimpleList.h"

class NavGenTriangle;

class NavGenVertex {
 public:
  static constexpr uint16_t NGV_WELDED = 0x0001;
  static constexpr uint16_t NGV_CUT = 0x0002;
  static constexpr uint16_t NGV_COLLAPSE_DONE = 0x0008;
  static constexpr uint16_t NGV_WIDE_WELD = 0x0010;
  static constexpr uint16_t NGV_NO_WELD = 0x0020;
  // A boundaryCount that marks a vertex simplification never moves.
  static constexpr uint16_t kLockedBoundaryCount = 1024;

  uint32_t id = 0;
  NiPoint3 position;
  QXSimpleList<NavGenVertex*> neighbours;
  QXSimpleList<NavGenVertex*> boundaryNeighbours;
  QXSimpleList<NavGenTriangle*> triangles;
  float collapseCost = 0.0f;
  float collapseLength = 0.0f;
  NavGenVertex* collapseTarget = nullptr;
  uint32_t steepCount = 0;
  uint16_t flags = 0;
  uint16_t boundaryCount = 0;

  // While one lives, TouchesLockedTriangle keeps each vertex's answer: for
  // loops that change no triangle and no triangle list (the collapse's
  // evaluations of many vertices around the same ones).
  class LockedAnswers {
   public:
    LockedAnswers();
    ~LockedAnswers();
    LockedAnswers(const LockedAnswers&) = delete;
    LockedAnswers& operator=(const LockedAnswers&) = delete;

   private:
    uint32_t m_previous;
  };

  // Stores id and position, empties the lists, joins the front of the
  // mesh's vertex list and raises the mesh's next vertex id past id.
  void Init(const NiPoint3& where, uint32_t newId);
  // Leaves the mesh's vertex list and empties the lists; the caller frees the record.
  void Unlink();

  void AddNeighbour(NavGenVertex* other);
  // Drops other as a (boundary) neighbour when no triangle of this vertex contains it.
  void RemoveNeighbourIfUnshared(NavGenVertex* other);
  // Links both vertices as boundary neighbours; a third one locks the vertex.
  void AddBoundaryEdge(NavGenVertex* other);
  void RemoveBoundaryEdge(NavGenVertex* other);
  // The boundary edge to oldNeighbour is split at newVertex.
  void ReplaceBoundaryEdge(NavGenVertex* oldNeighbour, NavGenVertex* newVertex);
  bool TouchesLockedTriangle() const;
  // Whether the triangle remembered by address and id is still one of this vertex's.
  bool HoldsTriangle(const NavGenTriangle* triangle, uint32_t triangleId) const;
  // Whether one of this vertex's triangles also uses other.
  bool SharesTriangleWith(const NavGenVertex* other) const;

  // Collapse support (between NavGenMesh::ClassifyBoundaries and the next change).
  // Links a boundary vertex with its two boundary neighbours and locks it at a corner sharper than the threshold.
  void ClassifyCorner();
  // Whether every triangle without target passes the move; meanArea their mean new area, -1 when not.
  bool CanCollapseOnto(const NavGenVertex* target, float& meanArea) const;
  // Whether the edge info of (this, target) in edgeTriangle equals that of the other boundary edge.
  bool EdgeInfoMatches(const NavGenTriangle* edgeTriangle, const NavGenVertex* target) const;
  // Curvature times length; the largest float when the collapse is forbidden. Counts steep edge triangles.
  float ComputeCollapseCost(const NavGenVertex* target);
  // 0 isolated, 2 evaluated, 3 may not move; fills the collapse fields.
  int ChooseCollapseTarget();
  void MarkCollapseDone() { flags = NGV_COLLAPSE_DONE; }

  // A record from the memory manager, constructed; null when there is no memory.
  static NavGenVertex* Allocate();
  // Destroys the record and gives it back.
  static void Free(NavGenVertex* vertex);

 private:
  // The LockedAnswers round the answer was kept in (0: none).
  mutable uint32_t m_lockedRound = 0;
  mutable bool m_touchesLocked = false;
};
