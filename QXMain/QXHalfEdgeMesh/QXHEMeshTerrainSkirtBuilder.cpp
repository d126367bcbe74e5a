/*
 * Hangs a strip of triangles from one border loop by walking its open half-edges and putting two
 * facets under each. BuildSkirt drives the walk: FindFirstOpenEdge gives the start, NextBorderEdge
 * the successor, and CreateSkirtVertex and AddSkirtQuad extend the mesh. The walk runs on the mesh
 * being changed, so an edge's successor is fetched before that edge gets its quad.
 */
#include "QXMain/QXHalfEdgeMesh/QXHEMeshTerrainSkirtBuilder.h"

#include "QXCore/QXAssert.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"

namespace {
constexpr const char* kSkirtFile = "QXMain\\QXHalfEdgeMesh\\QXHEMeshTerrainSkirtBuilder";
}  // namespace

QXHEHalfEdge* QXHEMeshTerrainSkirtBuilder::FindFirstOpenEdge(const QXHEMesh& mesh) {
  for (QXHEHalfEdge* e : mesh.GetHalfEdges()) {
    if (e->state == QXHEHalfEdge::OPEN) return e;
  }
  return nullptr;
}

// Turns around the vertex where e ends, beginning from e->next, and keeps the last open half-edge
// met. The step bound ends the turn on a fan that never closes.
QXHEHalfEdge* QXHEMeshTerrainSkirtBuilder::NextBorderEdge(QXHEHalfEdge* e) {
  QX_ASSERT_FILE(kSkirtFile, e != nullptr && e->state == QXHEHalfEdge::OPEN,
                 "QXHEMeshTerrainSkirtBuilder::NextBorderEdge: not an open half-edge");
  if (e == nullptr || e->state != QXHEHalfEdge::OPEN) return nullptr;
  QXHEHalfEdge* first = QXHEMesh::FindFirstEdgeCCW(e->next);
  QXHEHalfEdge* open = nullptr;
  uint32_t steps = 0;
  for (QXHEHalfEdge* h = first; h != nullptr && steps <= QXHEMesh::kMaxFanSteps;
       h = QXHEMesh::NextEdgeAroundVertex(h, first), ++steps) {
    if (h->state == QXHEHalfEdge::OPEN) open = h;
  }
  QX_ASSERT_FILE(kSkirtFile, open != nullptr, "QXHEMeshTerrainSkirtBuilder::NextBorderEdge: the border ends");
  return open;
}

QXHEVertex* QXHEMeshTerrainSkirtBuilder::CreateSkirtVertex(QXHEMesh& mesh, const QXHEVertex* vertex, float depth) {
  QXHEVertex* below = mesh.CopyVertex(*vertex);
  const NiPoint3 p = vertex->GetPosition();
  below->SetPosition({p.x, p.y, p.z - depth});
  return below;
}

// The first facet runs from top1 to top0, against the border edge, as a neighbour across that edge
// must. The two facets share the diagonal between top1 and bottom0.
void QXHEMeshTerrainSkirtBuilder::AddSkirtQuad(QXHEMesh& mesh, const QXHEFacet* borderFacet, QXHEVertex* top1,
                                               QXHEVertex* top0, QXHEVertex* bottom0, QXHEVertex* bottom1) {
  const uint32_t tag = QXHEAttributeBase::MakeTag("tag");
  const bool tagged = borderFacet != nullptr && borderFacet->attributes.Has(tag);
  const int value = tagged ? borderFacet->attributes.GetInt("tag") : 0;
  for (QXHEFacet* added : {mesh.AddFacet(top1, top0, bottom0, true), mesh.AddFacet(top1, bottom0, bottom1, true)}) {
    if (added != nullptr && tagged) mesh.SetFacetTag(added, value);
  }
}

// The start edge p stays open until the end, since the loop stops on meeting it again. On a
// three-edge border the loop covers q and r, then the last call covers p and reuses firstBelow:
// three lower vertices, six facets.
void QXHEMeshTerrainSkirtBuilder::BuildSkirt(QXHEMesh& mesh, float depthFactor) {
  const float depth = depthFactor * 1000.0f;
  QXHEHalfEdge* p = FindFirstOpenEdge(mesh);
  // With no open half-edge, the null call is there to get the case reported.
  QXHEHalfEdge* q = p != nullptr ? NextBorderEdge(p) : NextBorderEdge(nullptr);
  QXHEHalfEdge* r = q != nullptr ? NextBorderEdge(q) : nullptr;
  if (p == nullptr || q == nullptr || r == nullptr) return;
  QXHEVertex* first = q->origin;
  QXHEVertex* firstBelow = CreateSkirtVertex(mesh, first, depth);
  QXHEVertex* below = firstBelow;
  QXHEVertex* belowNext = firstBelow;
  QXHEVertex* lastTop = first;
  // A border longer than the mesh has half-edges does not close: broken topology.
  const uint32_t limit = mesh.GetHalfEdgeCount();
  for (uint32_t step = 0;; ++step) {
    lastTop = q->Destination();
    belowNext = CreateSkirtVertex(mesh, lastTop, depth);
    AddSkirtQuad(mesh, q->facet, lastTop, q->origin, below, belowNext);
    if (r == p) break;
    if (step > limit) throw InvalidTopologyException{"QXHEMeshTerrainSkirtBuilder: the border does not close."};
    q = r;
    r = NextBorderEdge(r);
    if (r == nullptr) return;
    below = belowNext;
  }
  AddSkirtQuad(mesh, p->facet, first, lastTop, belowNext, firstBelow);
}
