#pragma once
// NavMeshEditTriangle: a triangle of a NavMesh form as an edit object: its
// index, its three vertex objects in the triangle's order, its three edge
// objects (slot i joins vertex slots i and (i + 1) mod 3) and the island
// number of a flood fill (-1 when unset). UI thread only.

#include "Mondrel/Pathfinding/NavMeshEditObject.h"

class NavMeshEditEdge;
class NavMeshEditVertex;
struct QXNavmeshTriangle;

class NavMeshEditTriangle : public NavMeshEditObject {
 public:
  static const NiRTTI ms_RTTI;

  NavMeshEditTriangle(NavMesh* navMesh, uint16_t index, NavMeshEditVertex* const vertices[3],
                      NavMeshEditEdge* const edges[3], bool notify);

  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  void Reset() override;
  void Refresh() override;
  void AddToSet(NavMeshEditObjectSet& set) override;
  void OfferToSet(NavMeshEditObject* source, NavMeshEditObjectSet& set) override;
  void Unlink(const NavMeshEditObjectSet* set, bool refresh) override;
  void RemoveReference(NavMeshEditObject* object, bool refresh) override;
  void GetDebugText(char* buffer, uint32_t size) const override;

  // The triangle's record in the navmesh (null for an index out of range).
  QXNavmeshTriangle* GetNavMeshTriangle() const;
  int32_t GetVertexSlot(const NavMeshEditVertex* vertex) const;
  int32_t GetEdgeSlot(const NavMeshEditEdge* edge) const;
  // The first slot whose vertex pair is the edge's two vertices; -1 (with an
  // assertion when the edge is none of the three).
  int32_t FindEdgeIndex(const NavMeshEditEdge* edge) const;

  NavMeshEditVertex* GetVertex(uint32_t slot) const { return slot < 3 ? m_vertices[slot] : nullptr; }
  NavMeshEditEdge* GetEdge(uint32_t slot) const { return slot < 3 ? m_edges[slot] : nullptr; }
  uint16_t GetIndex() const { return m_index; }
  void SetIndex(uint16_t index) { m_index = index; }
  int32_t GetIsland() const { return m_island; }
  void SetIsland(int32_t island) { m_island = island; }

  // The neighbour piece of the debug texts for edge slot `edge` ("Edge" or
  // "Tri2" named by label); false when there is no neighbour.
  bool FormatNeighbour(uint32_t edge, char* buffer, uint32_t size, bool edgeText) const;

 private:
  NavMeshEditVertex* m_vertices[3] = {nullptr, nullptr, nullptr};
  NavMeshEditEdge* m_edges[3] = {nullptr, nullptr, nullptr};
  uint16_t m_index = 0xFFFF;
  int32_t m_island = -1;
};
