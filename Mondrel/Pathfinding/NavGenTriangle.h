#pragma once
// NavGenTriangle: a triangle of the generation working mesh over three
// NavGenVertex records (winding A, B, C gives the normal). It answers the
// neighbour queries of the passes, replaces vertices while adjacency stays
// consistent and carries the edge info of the navmesh triangle it came from
// (edges 0 and 1 only; a rotation moves info off edge 2). Edges are named by
// NavGenEdgeCode bits, corners by the OR of their two edges. Records come
// from the memory manager. Generation thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXSimpleList.h"
#include "QXCore/QXTArray.h"

class NavGenVertex;

enum NavGenEdgeCode : uint32_t {
  NGE_AB = 2,
  NGE_BC = 4,
  NGE_CA = 8,
  NGC_A = 10,
  NGC_B = 6,
  NGC_C = 12,
};

// Two vertices of a non-manifold edge, in either order.
struct NavGenVertexPair {
  NavGenVertex* first = nullptr;
  NavGenVertex* second = nullptr;
  bool operator==(const NavGenVertexPair& other) const {
    return (first == other.first && second == other.second) || (first == other.second && second == other.first);
  }
};

class NavGenTriangle {
 public:
  static constexpr uint16_t NGT_REQUESTED_AGAIN = 0x0001;
  static constexpr uint16_t NGT_SPLIT = 0x0004;
  static constexpr uint16_t NGT_TJUNCTION_SPLIT = 0x0008;
  static constexpr uint16_t NGT_CUTTER = 0x0010;
  static constexpr uint16_t NGT_DEGENERATE = 0x0020;
  static constexpr uint16_t NGT_SLIVER_SPLIT = 0x0040;
  static constexpr uint16_t NGT_SMALL = 0x0080;
  static constexpr uint16_t NGT_VISITED = 0x0100;
  static constexpr uint16_t NGT_SLIVER = 0x0400;
  static constexpr uint16_t NGT_FLIPPED = 0x0800;
  static constexpr uint16_t NGT_STEEP = 0x1000;
  static constexpr uint16_t NGT_KEEP = 0x4000;
  static constexpr uint32_t kNoOrigin = 0xFFFFFFFFu;
  // The edge-info part of a navmesh triangle's flag word.
  static constexpr uint32_t kEdgeInfoBits = 0x0FFF0000u;
  static constexpr uint8_t kPreferredInherited = 0x1;

  // The code of edge e (0 to 2) and the edge index of a code (-1 for none).
  static constexpr uint32_t EdgeCode(int edge) { return 1u << (edge + 1); }
  static int EdgeIndex(uint32_t edgeCode);
  static constexpr uint32_t OppositeCorner(uint32_t edgeCode) { return 14u - edgeCode; }

  uint32_t id = 0;
  NavGenVertex* vertexA = nullptr;
  NavGenVertex* vertexB = nullptr;
  NavGenVertex* vertexC = nullptr;
  NavGenTriangle* flipPartner = nullptr;
  NiPoint3 normal;
  float area = 0.0f;
  float minAngle = 0.0f;
  float flipGain = 0.0f;
  uint32_t originId = kNoOrigin;
  uint16_t flags = 0;
  uint8_t edgeInfoMask = 0;
  uint32_t edgeInfo = 0;
  uint32_t flipEdge = 0;
  uint8_t preferred = 0;
  uint8_t locked = 0;
  QXTArray<uint32_t> extraIds;
  // The node of the mesh's triangle list holding this triangle (null when not listed).
  QXSimpleList<NavGenTriangle*>::Node* listNode = nullptr;

  bool HasVertex(const NavGenVertex* vertex) const {
    return vertex != nullptr && (vertexA == vertex || vertexB == vertex || vertexC == vertex);
  }
  // The ends of an edge; other codes leave the outputs untouched.
  void GetEdgeVertices(uint32_t edgeCode, NavGenVertex*& first, NavGenVertex*& second) const;
  NavGenVertex* GetCornerVertex(uint32_t cornerCode) const;
  // 0, 1 or 2 for the edge joining a and b (either direction), -1 for none.
  int FindEdgeIndex(const NavGenVertex* a, const NavGenVertex* b) const;
  bool SharesEdge(const NavGenTriangle& other) const;
  // Normal, area and the degenerate or small mark; returns the area.
  float ComputeNormalAndArea();

  // Sets the record up over a, b, c (child of parent when given) and links it to its vertices.
  void Init(NavGenVertex* a, NavGenVertex* b, NavGenVertex* c, NavGenTriangle* parent, uint16_t newFlags);
  // Puts newVertex in oldVertex's slot; false when the triangle loses its area.
  bool ReplaceVertex(NavGenVertex* oldVertex, NavGenVertex* newVertex);
  // Leaves its vertices and the mesh's list; the caller frees the record.
  void Unlink();

  // Other walkable (non-cutter) triangles across an edge.
  uint32_t CountNeighbours(uint32_t edgeCode) const;
  uint32_t GetNeighbours(uint32_t edgeCode, QXTArray<NavGenTriangle*>& out) const;
  // As GetNeighbours, with the shared edge's code in each neighbour's own numbering.
  uint32_t GetNeighboursWithEdges(uint32_t edgeCode, QXTArray<NavGenTriangle*>& out,
                                  QXTArray<uint32_t>& edgeCodes) const;
  // The neighbours over all three edges (all: every one; otherwise those of
  // manifold edges, non-manifold edges going to pairs); false when a
  // non-manifold edge is met a second time.
  bool CollectNeighbourEdges(QXTArray<NavGenTriangle*>& out, bool all, QXTArray<NavGenVertexPair>* pairs) const;
  NavGenTriangle* FindDuplicate() const;
  // Find-or-create of (edge's first, edge's second, vertex), a split child of this one.
  NavGenTriangle* CreateFanTriangle(NavGenVertex* vertex, uint32_t edgeCode);

  // Rotates the corners so that edge 2's neighbour edge can take info:
  // 1 (old edge 2 is now edge 1), -1 (now edge 0), 0 when edges 0 and 1 are both in use.
  int RotateForEdgeInfo();
  // This triangle goes because removed collapses onto target: its edge info
  // moves to the triangles whose edges take the place of its own.
  void TransferEdgeInfo(NavGenVertex* removed, NavGenVertex* target);
  // Partners that point at this triangle lose it and are listed in out.
  void ClearFlipReferences(QXTArray<NavGenTriangle*>& out) const;

  // Edge-info field access on edges 0 and 1 (edge 2 reads empty).
  uint32_t GetEdgeInfoValue(int edge) const;
  void SetEdgeInfoField(int edge, uint32_t value, bool left, bool right);

  // Geometric tests (distances in world units, SnapDistance from the generation settings).
  // 2 with the nearer end's corner code when the point is within the snap
  // distance of an end of the edge, else 1 with the edge code; -1 for a bad code.
  int SnapToEdgeEnd(uint32_t edgeCode, const NiPoint3& point, uint32_t& code) const;
  // 0 (no feature), 1 (near the edge in code) or 2 (near the corner in code);
  // edgeDistances receives the distances to AB, BC and CA.
  int ClassifyPoint(const NiPoint3& point, uint32_t& code, float edgeDistances[3]) const;
  // The longest edge above threshold (its code and length), or 0 and -1.
  uint32_t LongestEdgeOver(float threshold, float& length) const;
  void Centroid(NiPoint3& out) const;

  // Collapse support. Counts and links the vertices of this triangle's
  // boundary (and non-manifold) edges; a tip of two boundary edges locks.
  void MarkBoundaryVertices() const;
  // Whether the triangle stays acceptable when moving takes target's
  // place (edges, slope or normal change); newArea its area then (0 on a
  // long edge or too steep a slope).
  bool TestVertexMove(const NavGenVertex* moving, const NavGenVertex* target, float& newArea) const;

  // Diagonal swaps: the neighbour whose shared diagonal swap raises the pair's
  // smallest angle most (flipPartner, flipEdge, flipGain); excluded may not be chosen.
  // A locked triangle, or one without a candidate, keeps its fields.
  void FindFlipPartner(const NavGenTriangle* excluded);

  // Find-or-create of (a, b, c) as a split child of this one, appended to out when made.
  NavGenTriangle* CreatePiece(NavGenVertex* a, NavGenVertex* b, NavGenVertex* c, QXTArray<NavGenTriangle*>& out);
  // The angle of a normal (any length) from straight up, in radians.
  static float Slope(NiPoint3 normal);
  // Slope(normal) >= limit, answered without the arc cosine unless the
  // normal's height is within a hair of the limit's cosine.
  static bool IsSlopeAtLeast(const NiPoint3& normal, float limit);
  // For the height of a unit normal: 1 when its slope is surely at least
  // limit, -1 when surely below, 0 when only Slope can tell.
  static int SlopeSide(float unitHeight, float limit);
  // Unlinks the triangle and frees the record.
  static void Remove(NavGenTriangle* triangle);

  static NavGenTriangle* Allocate();
  static void Free(NavGenTriangle* triangle);

 private:
  void ForEachNeighbour(uint32_t edgeCode, bool (*visit)(NavGenTriangle*, NavGenVertex*, NavGenVertex*, void*),
                        void* context) const;
};
