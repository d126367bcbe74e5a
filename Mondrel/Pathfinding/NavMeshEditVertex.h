#pragma once
// NavMeshEditVertex: a vertex of a NavMesh form as an edit object: its index,
// its flags (bit 0 in the navmesh's NNAM list, bit 1 in its PNAM list), and
// every triangle and edge object that uses it. UI thread only.

#include "Mondrel/Pathfinding/NavMeshEditObject.h"
#include "Platform/Gamebryo/NiPoint3.h"

class NavMeshEditEdge;
class NavMeshEditTriangle;

class NavMeshEditVertex : public NavMeshEditObject {
 public:
  static const NiRTTI ms_RTTI;
  static constexpr uint32_t kFlagNNAM = 0x1;
  static constexpr uint32_t kFlagPNAM = 0x2;

  // Flags from the default vertex flags word; notify: drawn at once.
  NavMeshEditVertex(NavMesh* navMesh, uint16_t index, bool notify);
  ~NavMeshEditVertex() override;

  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  void Reset() override;
  void Refresh() override;
  void AddToSet(NavMeshEditObjectSet& set) override;
  void OfferToSet(NavMeshEditObject* source, NavMeshEditObjectSet& set) override;
  void Unlink(const NavMeshEditObjectSet* set, bool refresh) override;
  void RemoveReference(NavMeshEditObject* object, bool refresh) override;
  void GetDebugText(char* buffer, uint32_t size) const override;
  // Append unless present; a new entry is redrawn when refresh is set.
  virtual void AddTriangle(NavMeshEditTriangle* triangle, bool refresh);
  virtual void AddEdge(NavMeshEditEdge* edge, bool refresh);

  // The position in the navmesh (the origin for an index out of range).
  NiPoint3 GetPosition() const;
  // Writes the position into the navmesh (nothing for an index out of range).
  void SetPosition(const NiPoint3& position);
  // The first edge of a's list also in b's, or null.
  static NavMeshEditEdge* FindCommonEdge(const NavMeshEditVertex* a, const NavMeshEditVertex* b);
  // The triangle of a's and b's common edge that has c too, or null.
  static NavMeshEditTriangle* FindTriangle(const NavMeshEditVertex* a, const NavMeshEditVertex* b,
                                           const NavMeshEditVertex* c);

  QXTArray<NavMeshEditTriangle*>& GetTriangles() { return m_triangles; }
  const QXTArray<NavMeshEditTriangle*>& GetTriangles() const { return m_triangles; }
  QXTArray<NavMeshEditEdge*>& GetEdges() { return m_edges; }
  const QXTArray<NavMeshEditEdge*>& GetEdges() const { return m_edges; }
  uint16_t GetIndex() const { return m_index; }
  void SetIndex(uint16_t index) { m_index = index; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }


 private:
  QXTArray<NavMeshEditTriangle*> m_triangles;
  QXTArray<NavMeshEditEdge*> m_edges;
  uint16_t m_index = 0xFFFF;
  uint32_t m_flags = 0;
};
