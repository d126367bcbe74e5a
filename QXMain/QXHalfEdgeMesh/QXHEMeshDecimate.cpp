/*
 * Thins out a mesh by collapsing its cheapest edges one at a time. ComputeVertexCost prices the
 * half-edges leaving a vertex, appends the best one to m_choices and stores its index on the
 * vertex; the queue orders the vertices by that price. Decimate fills the queue, then pops a
 * vertex, collapses its choice into the far end and prices the surviving vertex and its neighbours
 * again. It stops at the target count, at the cost limit or when the queue runs empty. The queue
 * and the choices live for one Decimate call.
 */
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDecimate.h"

#include "QXCore/QXAssert.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugger.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"
#include "QXMain/QXHalfEdgeMesh/QXHEProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr const char* kDecimateFile = "QXMain\\QXHalfEdgeMesh\\QXHEMeshDecimate";
constexpr const char* kQueueLost =
    "QXHEMeshDecimate::PQ::Update: Unable to remove item from priority queue.  Something is very wrong.";
// The queue's first range; its tree nodes hold 8-byte pointers, so a large
// mesh's queue needs more, and the heap grows as it does (to 64 times).
constexpr size_t kQueueHeapSize = 8u << 20;
constexpr size_t kQueueHeapMaximum = kQueueHeapSize * 64;
const uint32_t kChoiceTag = QXHEAttributeBase::MakeTag("optc");

// The tie-break draws: one generator per thread, seeded from the clock on its first draw.
QXRandomNumberGenerator& TieBreakGenerator() {
  thread_local QXRandomNumberGenerator generator;
  return generator;
}

}  // namespace

// The queue is itself the heap its three maps allocate from. As a base class it is built before
// them and destroyed after them, which their allocators rely on.
QXHEMeshDecimate::PQ::PQ()
    : ZeroOverheadHeap(kQueueHeapSize, "VertexPriorityQueue heap", kQueueHeapMaximum),
      m_byCost(std::less<Key>(), decltype(m_byCost)::allocator_type(this)),
      m_keys(std::less<QXHEVertex*>(), decltype(m_keys)::allocator_type(this)),
      m_ties(std::less<float>(), decltype(m_ties)::allocator_type(this)) {}

// The sequence number makes each key unique and puts equal costs in queueing order, while m_ties
// counts the entries per cost. Costs 2, 1, 1 give the order 1, 1, 2 and the tie counts 1:2 and
// 2:1.
void QXHEMeshDecimate::PQ::Insert(QXHEVertex* vertex, float cost) {
  const Key key(cost, m_sequence++);
  auto found = m_keys.find(vertex);
  if (found != m_keys.end()) {
    // Queued already: the vertex keeps one entry, at its new cost.
    EraseOrdered(found->second);
    found->second = key;
  } else {
    m_keys.emplace(vertex, key);
  }
  m_byCost.emplace(key, vertex);
  ++m_ties[cost];
}

// Leaves m_keys to the caller. A tie count that reaches 0 is erased, so that the first entry of
// m_ties belongs to the lowest cost still queued.
bool QXHEMeshDecimate::PQ::EraseOrdered(const Key& key) {
  if (m_byCost.erase(key) == 0) return false;
  const auto ties = m_ties.find(key.first);
  if (ties != m_ties.end() && --ties->second == 0) m_ties.erase(ties);
  return true;
}

void QXHEMeshDecimate::PQ::Update(QXHEVertex* vertex, float cost) {
  const auto found = m_keys.find(vertex);
  if (found == m_keys.end()) {
    ReportWarning(WarningCategory::Default, "%s", kQueueLost);
    Insert(vertex, cost);
    return;
  }
  // An unchanged cost keeps its place among its ties and spends no new node on a heap that gives
  // nothing back.
  if (found->second.first == cost) return;
  if (!EraseOrdered(found->second)) ReportWarning(WarningCategory::Default, "%s", kQueueLost);
  // The vertex's entry is reused: nothing on this heap is ever given back.
  found->second = Key(cost, m_sequence++);
  m_byCost.emplace(found->second, vertex);
  ++m_ties[cost];
}

void QXHEMeshDecimate::PQ::Remove(QXHEVertex* vertex) {
  const auto found = m_keys.find(vertex);
  const bool erased = found != m_keys.end() && EraseOrdered(found->second);
  if (found != m_keys.end()) m_keys.erase(found);
  if (!erased) ReportWarning(WarningCategory::Default, "%s", kQueueLost);
}

QXHEVertex* QXHEMeshDecimate::PQ::PopMin() {
  if (m_byCost.empty()) return nullptr;
  // The entries of the lowest cost come first, in queueing order.
  const uint32_t ties = m_ties.empty() ? 1 : m_ties.begin()->second;
  const uint32_t draw = TieBreakGenerator().GetRandom(ties - 1);
  // The nearer end of the ties is the shorter walk to the drawn one.
  auto chosen = m_byCost.begin();
  // With 10 ties a draw of 3 walks 3 steps from the front. A draw of 8 starts just past the last
  // tie, which the highest sequence number finds, and goes back 10 - 8 = 2 steps to the same index
  // 8.
  if (draw <= ties / 2) {
    std::advance(chosen, draw);
  } else {
    chosen = m_byCost.upper_bound(Key(chosen->first.first, UINT32_MAX));
    std::advance(chosen, -static_cast<long>(ties - draw));
  }
  QXHEVertex* vertex = chosen->second;
  const Key key = chosen->first;  // a copy: the entry goes
  EraseOrdered(key);
  m_keys.erase(vertex);
  return vertex;
}

uint32_t QXHEMeshDecimate::DecimateToRatio(QXHEMesh& mesh, float ratio) {
  // The ratio is the share of vertices to keep, and the product is cut down to a whole number: 0.5
  // of 101 vertices gives a target of 50. FLT_MAX leaves the cost without a limit.
  return Decimate(mesh, static_cast<uint32_t>(ratio * static_cast<float>(mesh.GetVertexCount())), FLT_MAX);
}

bool QXHEMeshDecimate::CanCollapse(QXHEHalfEdge* e) const {
  QXHEVertex* o = e->origin;
  QXHEVertex* t = e->Destination();
  if (QXHEMeshUtils::IsBowtieVertex(o) || QXHEMeshUtils::IsBowtieVertex(t)) return false;
  const bool boundaryO = QXHEMeshUtils::IsBoundaryVertex(o);
  const bool boundaryT = QXHEMeshUtils::IsBoundaryVertex(t);
  // Moving a boundary vertex to an interior one would pull the mesh's outline inwards; the
  // opposite direction is allowed.
  if (boundaryO && !boundaryT) return false;
  // An inner edge between two boundary vertices would pinch the surface together at one point.
  if (boundaryO && boundaryT && e->state == QXHEHalfEdge::LINKED) return false;
  if (e->facet != nullptr && QXHEMeshUtils::IsIsolatedFacet(e->facet)) return false;
  return e->origin->mesh->CanCollapseEdge(e, m_constraint);
}

// Adds up how far the facets around the origin turn when it moves to the destination. A flat
// neighbourhood costs 0; a fold, a flattened facet or a refusal by CanCollapse gives
// kCannotCollapse.
float QXHEMeshDecimate::ComputeCollapseCost(QXHEHalfEdge* e) const {
  if (!CanCollapse(e)) return kCannotCollapse;
  const QXHEVertex* o = e->origin;
  const QXHEVertex* t = e->Destination();
  const NiPoint3 po = o->GetPosition();
  const NiPoint3 pt = t->GetPosition();
  const QXHEFacet* own[2] = {e->facet, e->pair->facet};
  float total = 0.0f;
  QXHEHalfEdge* first = QXHEMesh::FindFirstEdgeCCW(e);
  for (QXHEHalfEdge* q = first; q != nullptr; q = QXHEMesh::NextEdgeAroundVertex(q, first)) {
    if (q->state == QXHEHalfEdge::BORDER) continue;
    QX_ASSERT_FILE(kDecimateFile, q->origin == o,
                   "ComputeCollapseCost: Bad edge linkage, edges in neighborhood don't share origin.");
    const QXHEVertex* b = q->next->origin;
    const QXHEVertex* c = q->next->next->origin;
    if (QXHEMeshUtils::IsBoundaryVertex(t) && QXHEMeshUtils::IsBoundaryVertex(b) &&
        QXHEMeshUtils::IsBoundaryVertex(c)) {
      return kCannotCollapse;
    }
    const NiPoint3 pb = b->GetPosition();
    const NiPoint3 pc = c->GetPosition();
    float oldArea = 0.0f, newArea = 0.0f;
    const NiPoint3 oldNormal = QXHEMeshUtils::TriangleNormal(po, pb, pc, &oldArea);
    const NiPoint3 newNormal = QXHEMeshUtils::TriangleNormal(pt, pb, pc, &newArea);
    if (std::fabs(newArea) <= kZeroCost && q->facet != own[0] && q->facet != own[1]) {
      total = kCannotCollapse;  // a third facet would be flattened
      continue;
    }
    // The facets on either side of e already have the destination as a corner, so they vanish and
    // cost nothing. The test of total keeps an earlier refusal from being added to.
    if (pt != pb && pb != pc && pt != pc && total != kCannotCollapse) {
      // Rounding can take the product slightly past 1, where acos gives NaN, and NaN would slip
      // through the fold test below.
      const float d = std::clamp(newNormal.Dot(oldNormal), -1.0f, 1.0f);
      if (std::acos(d) >= kFoldAngle) return kCannotCollapse;
      // The turn is weighted by the mean of both areas: d = 0.9 with areas 2 and 4 adds 0.1 * 6 /
      // 2 = 0.3. A new area of 0 adds nothing.
      total += (1.0f - d) * (newArea + (newArea == 0.0f ? 0.0f : oldArea)) / 2.0f;
    }
  }
  return total;
}

float QXHEMeshDecimate::VertexCurvature(const QXHEVertex* vertex) {
  NiPoint3 weighted;
  float areas = 0.0f;
  QXHEHalfEdge* first = QXHEMesh::FindFirstEdgeCCW(vertex->edge);
  for (QXHEHalfEdge* q = first; q != nullptr; q = QXHEMesh::NextEdgeAroundVertex(q, first)) {
    if (q->state == QXHEHalfEdge::BORDER) continue;
    float area = 0.0f;
    const NiPoint3 normal = QXHEMeshUtils::TriangleNormal(vertex->GetPosition(), q->next->origin->GetPosition(),
                                                          q->next->next->origin->GetPosition(), &area);
    weighted += normal * area;
    areas += area;
  }
  // A fan of no area has no curvature to speak of (and no quotient).
  if (areas <= 0.0f) return 0.0f;
  // Normals that agree average to length 1 and give 0; two equal areas at a right angle average to
  // about 0.71 and give about 0.29.
  return 1.0f - (weighted / areas).Length();
}

float QXHEMeshDecimate::ComputeVertexCost(QXHEVertex* vertex) {
  if (QXHEMeshUtils::IsBowtieVertex(vertex)) return kCannotCollapse;
  const float curvature = VertexCurvature(vertex);
  QXHEHalfEdge* best = nullptr;
  float lowest = kCannotCollapse;
  QXHEHalfEdge* first = QXHEMesh::FindFirstEdgeCCW(vertex->edge);
  for (QXHEHalfEdge* s = first; s != nullptr; s = QXHEMesh::NextEdgeAroundVertex(s, first)) {
    const float cost = ComputeCollapseCost(s);
    // Must come before the multiplication: on a flat fan the curvature is 0 and would turn a
    // refusal into the lowest cost there is.
    if (cost == kCannotCollapse) continue;
    const float weighted = cost * curvature;
    if (best == nullptr || weighted < lowest) {
      best = s;
      lowest = weighted;
    }
  }
  int choice = -1;
  if (best != nullptr) {
    // Entries are appended and not removed during a run, so stored indices stay valid; -1 marks a
    // vertex without a possible collapse.
    choice = static_cast<int>(m_choices.size());
    m_choices.push_back(best);
  }
  vertex->attributes.Set(kChoiceTag, QXHEAttribute<int>::Create(vertex->mesh, choice));
  return lowest;
}

QXHEHalfEdge* QXHEMeshDecimate::GetChoice(const QXHEVertex* vertex) const {
  const auto* choice = static_cast<const QXHEAttribute<int>*>(vertex->attributes.Get(kChoiceTag));
  if (choice == nullptr || choice->value < 0 || static_cast<size_t>(choice->value) >= m_choices.size()) return nullptr;
  return m_choices[static_cast<size_t>(choice->value)];
}

void QXHEMeshDecimate::UpdateVertex(QXHEVertex* vertex) {
  const float cost = ComputeVertexCost(vertex);
  if (cost == kCannotCollapse) {
    if (m_queue->Contains(vertex)) m_queue->Remove(vertex);
    return;
  }
  QX_ASSERT_FILE(kDecimateFile, GetChoice(vertex) != nullptr, "QXHEMeshDecimate: a costed vertex has no choice");
  if (m_queue->Contains(vertex)) {
    m_queue->Update(vertex, cost);
  } else {
    m_queue->Insert(vertex, cost);
  }
}

uint32_t QXHEMeshDecimate::Decimate(QXHEMesh& mesh, uint32_t targetVertexCount, float maxCost) {
  if (targetVertexCount >= mesh.GetVertexCount()) return 0;
  m_mesh = &mesh;
  m_queue = std::make_unique<PQ>();
  m_choices.clear();

  QXHEProfile::BeginEvent("precomputecosts");
  const std::vector<QXHEVertex*> vertices(mesh.GetVertices().begin(), mesh.GetVertices().end());
  for (QXHEVertex* vertex : vertices) {
    const float cost = ComputeVertexCost(vertex);
    if (cost == kCannotCollapse) continue;
    QX_ASSERT_FILE(kDecimateFile, GetChoice(vertex) != nullptr, "QXHEMeshDecimate: a costed vertex has no choice");
    m_queue->Insert(vertex, cost);
  }
  QXHEProfile::EndEvent("precomputecosts", "Precomputed vertex costs");

  QXHEProfile::BeginEvent("decimateloop");
  const uint32_t count = mesh.GetVertexCount();
  uint32_t collapses = 0;
  // Allows at most count - targetVertexCount tries: 60 when going from 100 to 40. A refused
  // collapse uses up a try but is not counted in the result.
  for (uint32_t step = 0; step + targetVertexCount < count; ++step) {
    if (m_queue->IsEmpty() || maxCost + kZeroCost < m_queue->LowestCost()) break;
    QXHEVertex* v = m_queue->PopMin();
    QXHEHalfEdge* e = GetChoice(v);
    // Fetched before the collapse, because e and v may be gone afterwards.
    QXHEVertex* t = e != nullptr ? e->Destination() : nullptr;
    // A choice whose half-edge has since left the vertex is as invalid as a refused collapse.
    if (e == nullptr || e->origin != v || t == nullptr || !mesh.CollapseEdge(e, nullptr)) {
      ReportWarning(WarningCategory::Default,
                    "QXHEMeshDecimate::Decimate: Found an invalid collapse in queue.  Cost computation appears to "
                    "be wrong.");
      continue;
    }
    ++collapses;
    if (t->edge == nullptr) {
      if (mesh.GetDebugger() != nullptr) mesh.GetDebugger()->OnFailure();
      if (m_queue->Contains(t)) m_queue->Remove(t);
      continue;
    }
    // The collapse changed the facets around t, so the costs of t and its direct neighbours are
    // out of date.
    UpdateVertex(t);
    std::vector<QXHEVertex*> neighbours;
    QXHEHalfEdge* first = QXHEMesh::FindFirstEdgeCCW(t->edge);
    for (QXHEHalfEdge* h = first; h != nullptr; h = QXHEMesh::NextEdgeAroundVertex(h, first)) {
      neighbours.push_back(h->Destination());
    }
    for (QXHEVertex* neighbour : neighbours) UpdateVertex(neighbour);
  }
  QXHEProfile::EndEvent("decimateloop", "Decimated mesh");
  // The stored indices mean nothing once m_choices is cleared.
  mesh.RemoveAttributeFromMesh("optc");
  m_queue.reset();
  m_mesh = nullptr;
  m_choices.clear();
  return collapses;
}
