#pragma once
// QXHEMesh: a triangle mesh with full adjacency held as half-edges, on a
// private bump heap of its own. Every facet half-edge has a pair: the facet
// half-edge of the neighbour (both LINKED) or, on the boundary, a BORDER
// half-edge without facet (the facet's one then OPEN). Vertices count the
// half-edges that leave them; positions and other data are attributes.
// Broken topology throws InvalidTopologyException; the mesh is then to be
// discarded.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/Memory/ZeroOverheadHeap.h"
#include "QXMain/QXHalfEdgeMesh/InvalidTopologyException.h"
#include "QXMain/QXHalfEdgeMesh/QXHEAttributeMap.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshScrapAllocator.h"
#include "QXMain/QXHalfEdgeMesh/QXHERecordList.h"

#include <cstdint>
#include <vector>

class QXHEMesh;
class QXHEMeshDebugger;
struct QXHEFacet;
struct QXHEHalfEdge;
struct QXHEVertex;

struct QXHEHalfEdge {
  enum State : uint32_t { NONE = 0, LINKED = 1, OPEN = 2, BORDER = 3 };
  QXHEHalfEdge* next = nullptr;  // null for BORDER
  QXHEHalfEdge* pair = nullptr;
  QXHEVertex* origin = nullptr;
  QXHEFacet* facet = nullptr;  // null for BORDER
  uint32_t state = NONE;
  uint32_t listIndex = kQXHENotListed;  // place in the mesh's half-edge list

  QXHEVertex* Destination() const { return pair != nullptr ? pair->origin : nullptr; }
};

struct QXHEVertex {
  // An empty vertex on mesh's heap.
  explicit QXHEVertex(QXHEMesh* owner);
  // A copy of source (of any mesh) with clones of its attributes on owner's heap.
  QXHEVertex(const QXHEVertex& source, QXHEMesh* owner);

  QXHEMesh* mesh;
  QXHEHalfEdge* edge = nullptr;  // one outgoing half-edge, null without facet
  int32_t refCount = 0;          // outgoing half-edges of any state, plus pins
  QXHEAttributeMap attributes;
  uint32_t listIndex = kQXHENotListed;

  // The "pos" attribute (the origin without one).
  NiPoint3 GetPosition() const;
  void SetPosition(const NiPoint3& position);
};

struct QXHEFacet {
  explicit QXHEFacet(QXHEMesh* owner);

  QXHEMesh* mesh;
  QXHEHalfEdge* edge = nullptr;  // the first half-edge; next and next.next follow
  QXHEAttributeMap attributes;
  uint32_t listIndex = kQXHENotListed;
};

// Lets the caller veto single collapses.
class QXHECollapseConstraint {
 public:
  virtual ~QXHECollapseConstraint() = default;
  virtual bool IsCollapseAllowed(QXHEHalfEdge* halfEdge) = 0;
};

class QXHEMesh : public ZeroOverheadHeap {
 public:
  static constexpr uint32_t kMaxFanSteps = 2048;
  static constexpr uint32_t kMaxNeighborhoodSteps = 128;

  // How many times its first size a mesh's heap may grow to in all.
  static constexpr uint32_t kHeapGrowth = 64;

  // heapSize bytes of records (the heap itself is twice that: the records
  // were sized for 4-byte pointers); the heap grows when the mesh needs more.
  explicit QXHEMesh(uint32_t heapSize);
  ~QXHEMesh() override;
  QXHEMesh(const QXHEMesh&) = delete;
  QXHEMesh& operator=(const QXHEMesh&) = delete;

  uint32_t GetHeapSize() const { return m_heapSize; }

  // New vertices on this mesh's heap: empty, a copy of source, or at position.
  QXHEVertex* CreateVertex();
  QXHEVertex* CopyVertex(const QXHEVertex& source);
  QXHEVertex* AddVertex(const NiPoint3& position);

  // Adds the facet a, b, c (winding order). connectedOnly refuses a facet
  // that would float free or touch the mesh at a vertex only and links it
  // through the fans of its vertices; otherwise the whole half-edge list is
  // searched for partners and a non-manifold facet is refused. Null when
  // refused, the mesh unchanged.
  QXHEFacet* AddFacet(QXHEVertex* a, QXHEVertex* b, QXHEVertex* c, bool connectedOnly);
  void RemoveFacet(QXHEFacet* facet, bool notify);

  // The origin of halfEdge disappears into its destination.
  bool CanCollapseEdge(QXHEHalfEdge* halfEdge, QXHECollapseConstraint* constraint);
  bool CollapseEdge(QXHEHalfEdge* halfEdge, QXHECollapseConstraint* constraint);

  // Fan walks.
  static QXHEHalfEdge* FindFirstEdgeCCW(QXHEHalfEdge* halfEdge);
  static QXHEHalfEdge* NextEdgeAroundVertex(QXHEHalfEdge* halfEdge, const QXHEHalfEdge* start);
  static QXHEHalfEdge* FindBoundaryEdge(QXHEVertex* a, QXHEVertex* b);
  static uint32_t ApproximateSharedVerticesInNeighborhood(QXHEVertex* first, QXHEVertex* second);
  // The number of half-edges in the fan of vertex's edge (throws without edge).
  static uint32_t CountFan(const QXHEVertex* vertex);

  // Attribute operations on this mesh.
  void SetFacetTag(QXHEFacet* facet, int value);
  void RemoveAttributeFromMesh(const char* name);
  void InterpolateAttributes(const QXHEFacet* sourceFacet, QXHEVertex* vertex);

  // The lists in creation order.
  const QXHERecordList<QXHEHalfEdge>::Vector& GetHalfEdges() const { return m_halfEdges.Items(); }
  const QXHERecordList<QXHEFacet>::Vector& GetFacets() const { return m_facets.Items(); }
  const QXHERecordList<QXHEVertex>::Vector& GetVertices() const { return m_vertices.Items(); }
  uint32_t GetFacetCount() const { return m_facets.Count(); }
  uint32_t GetVertexCount() const { return m_vertices.Count(); }
  uint32_t GetHalfEdgeCount() const { return m_halfEdges.Count(); }

  QXHEMeshDebugger* GetDebugger() const { return m_debugger; }
  void SetDebugger(QXHEMeshDebugger* debugger) { m_debugger = debugger; }

  // The positions of the facet's corners in winding order; false without a
  // full ring of half-edges.
  static bool GetFacetCorners(const QXHEFacet& facet, NiPoint3 corners[3]);
  // The first listed vertex within tolerance of position in each coordinate.
  QXHEVertex* FindVertexAt(const NiPoint3& position, float tolerance) const;

 private:
  QXHEHalfEdge* NewHalfEdge(QXHEVertex* origin, uint32_t state);
  void DiscardHalfEdge(QXHEHalfEdge* halfEdge);
  bool CanAddFacet(QXHEVertex* a, QXHEVertex* b, QXHEVertex* c) const;
  // Partners for the new half-edges; false when the facet is non-manifold.
  bool FindPartnersByScan(QXHEHalfEdge* const edges[3], QXHEHalfEdge* partners[3]) const;
  static bool IsAttached(QXHEVertex* v, QXHEVertex* other0, QXHEVertex* other1);
  void LinkNewHalfEdge(QXHEHalfEdge* e, QXHEHalfEdge* partner);
  void Link(QXHEHalfEdge* e0, QXHEHalfEdge* e1);
  void UpdateVertexEdge(QXHEHalfEdge* halfEdge);
  void RemoveVertexIfUnused(QXHEVertex* vertex);

  uint32_t m_heapSize;
  QXHEMeshDebugger* m_debugger = nullptr;
  mutable QXHERecordList<QXHEHalfEdge> m_halfEdges;
  mutable QXHERecordList<QXHEFacet> m_facets;
  mutable QXHERecordList<QXHEVertex> m_vertices;
};
