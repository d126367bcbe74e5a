// Boundary classification and vertex collapses: which vertices may move
// (only along the boundary, never when locked), what a collapse costs
// (curvature times length), which neighbour a vertex collapses onto, and the
// collapse itself.

#include <cfloat>
#include <cmath>
#include <vector>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"

namespace {

constexpr float kStartCost = 5000000.0f;
constexpr float kIsolatedCost = -0.01f;
constexpr float kFreeCollapseLength = 1024.0f;

void Lock(NavGenVertex* vertex) { vertex->boundaryCount = NavGenVertex::kLockedBoundaryCount; }

// A plus-one may pass 1024; ClassifyCorner brings it back.
void Count(NavGenVertex* vertex) {
  if (vertex->boundaryCount != 0xFFFF) ++vertex->boundaryCount;
}

bool IsCutter(const NavGenTriangle* triangle) { return (triangle->flags & NavGenTriangle::NGT_CUTTER) != 0; }

// A few indices on the stack, more on the heap.
struct EdgeIndices {
  static constexpr uint32_t kInline = 8;
  uint32_t inlineItems[kInline];
  std::vector<uint32_t> more;
  uint32_t count = 0;
  void Add(uint32_t index) {
    if (count < kInline) {
      inlineItems[count] = index;
    } else {
      more.push_back(index);
    }
    ++count;
  }
  uint32_t operator[](uint32_t i) const { return i < kInline ? inlineItems[i] : more[i - kInline]; }
};

// A vertex's triangles in list order, walked once for all its candidate
// targets: which of them hold the target looked at, whether their
// preferred marks differ, and, kept as they are first asked for, whether
// each is steep and the normal change between two.
class VertexTriangles {
 public:
  explicit VertexTriangles(const NavGenVertex& vertex) {
    for (NavGenTriangle* triangle : vertex.triangles) {
      if (m_count == kInline) {
        m_more.assign(m_inline, m_inline + kInline);
        m_items = m_more.data();
      }
      if (m_count >= kInline) {
        m_more.push_back(triangle);
        m_items = m_more.data();
      } else {
        m_inline[m_count] = triangle;
      }
      ++m_count;
    }
    if (m_count > kInline) {
      m_holdsMore.resize(m_count);
      m_holds = m_holdsMore.data();
    }
    for (uint32_t i = 0; i < m_count && i < kInline; ++i) {
      m_steep[i] = kUnknown;
      m_corners[i][0] = m_items[i]->vertexA;
      m_corners[i][1] = m_items[i]->vertexB;
      m_corners[i][2] = m_items[i]->vertexC;
    }
    for (uint32_t i = 1; i < m_count; ++i) {
      if (m_items[i]->preferred != m_items[0]->preferred) m_mixedPreferred = true;
    }
    m_edgeInfoAlwaysMatches = vertex.boundaryNeighbours.GetCount() != 2;
  }
  uint32_t Count() const { return m_count; }
  NavGenTriangle* At(uint32_t i) const { return m_items[i]; }
  bool Holds(uint32_t i) const { return m_holds[i] != 0; }
  // Whether the triangles' preferred marks are not all the same.
  bool MixedPreferred() const { return m_mixedPreferred; }
  // Whether EdgeInfoMatches answers true whatever the edge (the vertex has
  // not two boundary neighbours).
  bool EdgeInfoAlwaysMatches() const { return m_edgeInfoAlwaysMatches; }
  void MarkHolders(const NavGenVertex* target) {
    if (target == nullptr || m_count > kInline) {
      for (uint32_t i = 0; i < m_count; ++i) m_holds[i] = m_items[i]->HasVertex(target) ? 1 : 0;
      return;
    }
    // Without branches: which corner holds the target is anyone's guess.
    for (uint32_t i = 0; i < m_count; ++i) {
      const NavGenVertex* const* corners = m_corners[i];
      m_holds[i] = uint8_t((corners[0] == target) | (corners[1] == target) | (corners[2] == target));
    }
  }
  bool IsSteep(uint32_t i, float maxSlope) {
    if (i >= kInline) return NavGenTriangle::IsSlopeAtLeast(m_items[i]->normal, maxSlope);
    if (m_steep[i] == kUnknown) m_steep[i] = NavGenTriangle::IsSlopeAtLeast(m_items[i]->normal, maxSlope) ? 1 : 0;
    return m_steep[i] != 0;
  }
  // Half of one minus the cosine between the normals of triangles i and e
  // (a cosine within 1e-6 of 1 counts as 1).
  float NormalChange(uint32_t i, uint32_t e) {
    if (m_count > kInline) return Change(m_items[i]->normal, m_items[e]->normal);
    return ChangeRow(e)[i];
  }
  // NormalChange(i, e) for every i, when there are at most kInline triangles
  // (worked out for all pairs at the first call; the dot product is the
  // same both ways round).
  const float* ChangeRow(uint32_t e) {
    if (!m_changesReady) {
      for (uint32_t a = 0; a < m_count; ++a) {
        for (uint32_t b = 0; b <= a; ++b) {
          const float change = Change(m_items[a]->normal, m_items[b]->normal);
          m_changes[a][b] = change;
          m_changes[b][a] = change;
        }
      }
      m_changesReady = true;
    }
    return m_changes[e];
  }
  bool KeepsChanges() const { return m_count <= kInline; }

 private:
  static constexpr uint32_t kInline = 32;
  static constexpr int8_t kUnknown = -1;
  static float Change(const NiPoint3& normal, const NiPoint3& edgeNormal) {
    float d = normal.Dot(edgeNormal);
    if (d > 0.999999f) d = 1.0f;
    return (1.0f - d) * 0.5f;
  }
  NavGenTriangle* m_inline[kInline];
  uint8_t m_holdsInline[kInline];
  int8_t m_steep[kInline];
  const NavGenVertex* m_corners[kInline][3];
  float m_changes[kInline][kInline];
  bool m_changesReady = false;
  std::vector<NavGenTriangle*> m_more;
  std::vector<uint8_t> m_holdsMore;
  NavGenTriangle** m_items = m_inline;
  uint8_t* m_holds = m_holdsInline;
  uint32_t m_count = 0;
  bool m_mixedPreferred = false;
  bool m_edgeInfoAlwaysMatches = true;
};

// A candidate target with its collapse cost and its steep edge triangles.
struct CandidateCost {
  NavGenVertex* candidate;
  float cost;
  uint32_t steep;
};

// A vertex's candidates, a few on the stack, more on the heap.
struct CandidateCosts {
  static constexpr uint32_t kInline = 16;
  CandidateCost inlineItems[kInline];
  std::vector<CandidateCost> more;
  uint32_t count = 0;
  void Add(const CandidateCost& entry) {
    if (count < kInline) {
      inlineItems[count] = entry;
    } else {
      more.push_back(entry);
    }
    ++count;
  }
  CandidateCost& operator[](uint32_t i) { return i < kInline ? inlineItems[i] : more[i - kInline]; }
  // Cheapest first, equal costs keeping their order; a cost that is no
  // number goes last.
  void SortByCost() {
    auto before = [](float a, float b) { return std::isnan(b) ? !std::isnan(a) : a < b; };
    for (uint32_t i = 1; i < count; ++i) {
      const CandidateCost moving = (*this)[i];
      uint32_t at = i;
      while (at > 0 && before(moving.cost, (*this)[at - 1].cost)) {
        (*this)[at] = (*this)[at - 1];
        --at;
      }
      (*this)[at] = moving;
    }
  }
};

// CanCollapseOnto over the vertex's triangles marked for target.
bool CanCollapseOver(const NavGenVertex& vertex, const VertexTriangles& own, const NavGenVertex* target,
                     float& meanArea) {
  float total = 0.0f;
  uint32_t tested = 0;
  meanArea = -1.0f;
  for (uint32_t i = 0; i < own.Count(); ++i) {
    if (own.Holds(i)) continue;
    float area = 0.0f;
    if (!own.At(i)->TestVertexMove(&vertex, target, area)) return false;
    total += area;
    ++tested;
  }
  if (tested == 0) return false;
  meanArea = total / float(tested);
  return true;
}

// ComputeCollapseCost over the vertex's triangles marked for target; the
// steep edge triangles are counted into steep.
float CollapseCostOver(const NavGenVertex& vertex, VertexTriangles& own, const NavGenVertex* target,
                       uint32_t& steep) {
  const float length = (vertex.position - target->position).Length();
  const float maxSlope = NavGenParams::Get().MaxSlopeRadians;
  // The triangles along the edge to the target: two, more only where the edge is not manifold.
  EdgeIndices edges;
  bool forbidden = own.MixedPreferred();
  for (uint32_t i = 0; i < own.Count(); ++i) {
    if (!own.Holds(i)) continue;
    NavGenTriangle* triangle = own.At(i);
    edges.Add(i);
    if (!own.EdgeInfoAlwaysMatches() && !vertex.EdgeInfoMatches(triangle, target)) forbidden = true;
    if (own.IsSteep(i, maxSlope)) ++steep;
  }
  // The largest of each triangle's smallest normal change against the edge's triangles.
  float curvature = 0.0f;
  if (own.KeepsChanges() && edges.count == 2) {
    // An edge inside the mesh: its two triangles.
    const float* first = own.ChangeRow(edges[0]);
    const float* second = own.ChangeRow(edges[1]);
    const uint32_t count = own.Count();
    for (uint32_t i = 0; i < count; ++i) {
      float smallest = 1.0f;
      if (first[i] < smallest) smallest = first[i];
      if (second[i] < smallest) smallest = second[i];
      if (smallest > curvature) curvature = smallest;
    }
  } else if (own.KeepsChanges() && edges.count <= EdgeIndices::kInline) {
    const float* rows[EdgeIndices::kInline];
    for (uint32_t e = 0; e < edges.count; ++e) rows[e] = own.ChangeRow(edges[e]);
    for (uint32_t i = 0; i < own.Count(); ++i) {
      float smallest = 1.0f;
      for (uint32_t e = 0; e < edges.count; ++e) {
        const float change = rows[e][i];
        if (change < smallest) smallest = change;
      }
      if (smallest > curvature) curvature = smallest;
    }
  } else {
    for (uint32_t i = 0; i < own.Count(); ++i) {
      float smallest = 1.0f;
      for (uint32_t e = 0; e < edges.count; ++e) {
        const float change = own.NormalChange(i, edges[e]);
        if (change < smallest) smallest = change;
      }
      if (smallest > curvature) curvature = smallest;
    }
  }
  if (forbidden || curvature > MaxCollapseCurvature) return FLT_MAX;
  return curvature * length;
}

// Vertices in the order first added, each once; a few on the stack.
class VertexSet {
 public:
  void AddUnique(NavGenVertex* vertex) {
    for (uint32_t i = 0; i < m_count; ++i) {
      if (At(i) == vertex) return;
    }
    if (m_count < kInline) {
      m_inline[m_count] = vertex;
    } else {
      m_more.push_back(vertex);
    }
    ++m_count;
  }
  uint32_t Count() const { return m_count; }
  NavGenVertex* At(uint32_t i) const { return i < kInline ? m_inline[i] : m_more[i - kInline]; }

 private:
  static constexpr uint32_t kInline = 32;
  NavGenVertex* m_inline[kInline];
  std::vector<NavGenVertex*> m_more;
  uint32_t m_count = 0;
};

// Takes the vertex out of every other vertex's lists, so that nothing points at it.
void ForgetVertex(NavGenVertex* vertex) {
  VertexSet others;
  for (NavGenVertex* other : vertex->neighbours) others.AddUnique(other);
  for (NavGenVertex* other : vertex->boundaryNeighbours) others.AddUnique(other);
  for (uint32_t i = 0; i < others.Count(); ++i) {
    NavGenVertex* other = others.At(i);
    other->neighbours.Remove(vertex);
    other->boundaryNeighbours.Remove(vertex);
    if (other->collapseTarget == vertex) other->collapseTarget = nullptr;
  }
  vertex->neighbours.RemoveAll();
  vertex->boundaryNeighbours.RemoveAll();
}

// Only a vertex without triangles is freed (one without neighbours may
// still hold a triangle naming it thrice).
void FreeVertex(NavGenVertex* vertex) {
  while (!vertex->triangles.IsEmpty()) NavGenTriangle::Remove(*vertex->triangles.begin());
  ForgetVertex(vertex);
  vertex->Unlink();
  NavGenVertex::Free(vertex);
}

// The triangles holding both go, their edge info moving to the ones that take their place.
void RemoveTrianglesWith(NavGenVertex* vertex, NavGenVertex* target) {
  for (bool found = true; found;) {
    found = false;
    for (NavGenTriangle* triangle : vertex->triangles) {
      if (!triangle->HasVertex(target) || IsCutter(triangle)) continue;
      triangle->TransferEdgeInfo(vertex, target);
      NavGenTriangle::Remove(triangle);
      found = true;
      break;
    }
  }
}

void MoveBoundaryLinks(NavGenVertex* vertex, NavGenVertex* target) {
  if (vertex->boundaryCount == 0) return;
  vertex->RemoveBoundaryEdge(target);
  const bool targetWasInterior = target->boundaryCount == 0;
  QXTArray<NavGenVertex*> links;
  for (NavGenVertex* other : vertex->boundaryNeighbours) links.Add(other);
  for (NavGenVertex* other : links) {
    vertex->RemoveBoundaryEdge(other);
    target->AddBoundaryEdge(other);
    if (targetWasInterior) Count(target);
  }
}

// Cutters belong to their creator's array: they take the target too (maybe
// twice) and are never freed here.
void ReplaceInTriangles(NavGenVertex* vertex, NavGenVertex* target) {
  while (!vertex->triangles.IsEmpty()) {
    NavGenTriangle* triangle = *vertex->triangles.begin();
    triangle->ReplaceVertex(vertex, target);
    if (IsCutter(triangle)) continue;
    for (bool found = true; found;) {
      found = false;
      for (NavGenTriangle* other : triangle->vertexA->triangles) {
        if (other == triangle || IsCutter(other) || !other->HasVertex(triangle->vertexB) ||
            !other->HasVertex(triangle->vertexC)) {
          continue;
        }
        NavGenTriangle::Remove(other);
        found = true;
        break;
      }
    }
  }
}

}  // namespace

void NavGenMesh::ClearBoundaryInfo() {
  for (NavGenVertex* vertex : vertices) {
    vertex->boundaryNeighbours.RemoveAll();
    vertex->boundaryCount = 0;
  }
}

void NavGenMesh::ClassifyBoundaries() {
  ClearBoundaryInfo();
  for (NavGenTriangle* triangle : triangles) {
    NavGenStatus::Tick();
    triangle->MarkBoundaryVertices();
  }
  for (NavGenVertex* vertex : vertices) {
    NavGenStatus::Tick();
    vertex->ClassifyCorner();
  }
}

void NavGenTriangle::MarkBoundaryVertices() const {
  NavGenVertex* a = vertexA;
  NavGenVertex* b = vertexB;
  NavGenVertex* c = vertexC;
  const uint32_t codes[3] = {NGE_AB, NGE_BC, NGE_CA};
  uint32_t shared = 0;
  for (uint32_t code : codes) {
    const uint32_t count = CountNeighbours(code);
    if (count == 0) continue;
    shared |= code;
    if (count > 1) {
      NavGenVertex* first = nullptr;
      NavGenVertex* second = nullptr;
      GetEdgeVertices(code, first, second);
      Lock(first);
      Lock(second);
      first->AddBoundaryEdge(second);
    }
  }
  switch (shared) {
    case 0:
      Lock(a), Lock(b), Lock(c);
      a->AddBoundaryEdge(b), a->AddBoundaryEdge(c), b->AddBoundaryEdge(c);
      break;
    case NGE_AB:
      Count(a), Count(b), Lock(c);
      c->AddBoundaryEdge(b), c->AddBoundaryEdge(a);
      break;
    case NGE_BC:
      Lock(a), Count(b), Count(c);
      a->AddBoundaryEdge(b), a->AddBoundaryEdge(c);
      break;
    case NGE_CA:
      Count(a), Count(c), Lock(b);
      b->AddBoundaryEdge(a), b->AddBoundaryEdge(c);
      break;
    case NGE_AB | NGE_BC: Count(c), Count(a); break;
    case NGE_AB | NGE_CA: Count(b), Count(c); break;
    case NGE_BC | NGE_CA: Count(a), Count(b); break;
    default: break;
  }
}

void NavGenVertex::ClassifyCorner() {
  if (boundaryCount == 0 || neighbours.IsEmpty()) return;
  if (boundaryCount > kLockedBoundaryCount) boundaryCount = kLockedBoundaryCount;
  QXTArray<NavGenVertex*> candidates;
  for (NavGenVertex* neighbour : neighbours) {
    if (neighbour->boundaryCount != 0) candidates.Add(neighbour);
  }
  NavGenVertex* low = nullptr;
  NavGenVertex* high = nullptr;
  if (candidates.GetSize() == 2) {
    low = candidates[0];
    high = candidates[1];
    AddBoundaryEdge(low);
    AddBoundaryEdge(high);
  } else {
    uint32_t found = 0;
    for (NavGenVertex* candidate : candidates) {
      uint32_t holding = 0;
      for (NavGenTriangle* triangle : triangles) {
        if (triangle->HasVertex(candidate)) ++holding;
      }
      if (holding != 1) continue;
      AddBoundaryEdge(candidate);
      if (found == 0) low = candidate;
      if (found == 1) high = candidate;
      ++found;
    }
    if (found >= 3) {
      boundaryCount = kLockedBoundaryCount;
      return;
    }
    if (found < 2) return;
  }
  if (boundaryCount == kLockedBoundaryCount) return;
  NiPoint3 d1 = low->position - position;
  NiPoint3 d2 = high->position - position;
  NiPoint3 e1(d1.x, d1.y, 0.0f);
  NiPoint3 e2(d2.x, d2.y, 0.0f);
  const float lengths = d1.Length() + d2.Length();
  const float flat = e1.Length() + e2.Length();
  const float ratio = lengths > 0.0f ? flat / lengths : 0.0f;
  d1.Unitize();
  d2.Unitize();
  e1.Unitize();
  e2.Unitize();
  // Mostly vertical edges are compared in 3D, the others in the plane.
  const float turn = ratio < 0.25f ? d1.Dot(d2) : e1.Dot(e2);
  if (NavGenParams::Get().CornerSimplifyThreshold > -turn) boundaryCount = kLockedBoundaryCount;
}

bool NavGenTriangle::TestVertexMove(const NavGenVertex* moving, const NavGenVertex* target, float& newArea) const {
  newArea = 0.0f;
  if (!HasVertex(moving) || target == nullptr) return false;
  const NiPoint3 a = vertexA == moving ? target->position : vertexA->position;
  const NiPoint3 b = vertexB == moving ? target->position : vertexB->position;
  const NiPoint3 c = vertexC == moving ? target->position : vertexC->position;
  const NavGenParams& params = NavGenParams::Get();
  if ((b - a).SqrLength() > params.LongestEdgeSquared || (c - b).SqrLength() > params.LongestEdgeSquared ||
      (a - c).SqrLength() > params.LongestEdgeSquared) {
    return false;
  }
  NiPoint3 n = (b - a).Cross(c - a);
  if (SwapSlopeMode) {
    // Only the unit normal's height is needed, unless it lies at the limit.
    const float length = n.Length();
    const bool flat = !(length > 1e-06f);
    newArea = flat ? 0.0f : length * 0.5f;
    int side = NavGenTriangle::SlopeSide(flat ? 0.0f : n.z / length, params.MaxSlopeRadians);
    if (side == 0) {
      n.Unitize();
      side = NavGenTriangle::Slope(n) >= params.MaxSlopeRadians ? 1 : -1;
    }
    if (side > 0) {
      newArea = 0.0f;
      return false;
    }
    return true;
  }
  newArea = n.Unitize() * 0.5f;
  return !(n.Dot(normal) < params.CosMaxNormalChange);
}

bool NavGenVertex::CanCollapseOnto(const NavGenVertex* target, float& meanArea) const {
  VertexTriangles own(*this);
  own.MarkHolders(target);
  return CanCollapseOver(*this, own, target, meanArea);
}

bool NavGenVertex::EdgeInfoMatches(const NavGenTriangle* edgeTriangle, const NavGenVertex* target) const {
  if (boundaryNeighbours.GetCount() != 2) return true;
  NavGenVertex* other = nullptr;
  for (NavGenVertex* neighbour : boundaryNeighbours) {
    if (neighbour != target) {
      other = neighbour;
      break;
    }
  }
  const NavGenTriangle* holder = nullptr;
  for (NavGenTriangle* triangle : triangles) {
    if (triangle->HasVertex(other)) {
      holder = triangle;
      break;
    }
  }
  const uint32_t own = edgeTriangle->GetEdgeInfoValue(edgeTriangle->FindEdgeIndex(this, target));
  const uint32_t along = holder != nullptr ? holder->GetEdgeInfoValue(holder->FindEdgeIndex(this, other)) : 0;
  return own == along;
}

float NavGenVertex::ComputeCollapseCost(const NavGenVertex* target) {
  VertexTriangles own(*this);
  own.MarkHolders(target);
  uint32_t steep = 0;
  const float cost = CollapseCostOver(*this, own, target, steep);
  steepCount += steep;
  return cost;
}

int NavGenVertex::ChooseCollapseTarget() {
  collapseTarget = nullptr;
  collapseLength = FLT_MAX;
  steepCount = 0;
  if (neighbours.IsEmpty()) {
    collapseCost = kIsolatedCost;
    return 0;
  }
  collapseCost = kStartCost;
  if (boundaryCount >= kLockedBoundaryCount || TouchesLockedTriangle()) return 3;
  float bestMeanArea = -FLT_MAX;
  VertexTriangles own(*this);
  // Every candidate's cost first, then the candidates from the cheapest up
  // (equal costs in list order): the cheapest that may move wins, ties going
  // by the rules below in list order, so a dearer candidate is not asked
  // whether it may move unless it has steep edge triangles to count.
  CandidateCosts costs;
  for (NavGenVertex* candidate : neighbours) {
    if (boundaryCount != 0 && !boundaryNeighbours.Contains(candidate)) continue;
    if (candidate->TouchesLockedTriangle()) continue;
    own.MarkHolders(candidate);
    CandidateCost entry;
    entry.candidate = candidate;
    entry.steep = 0;
    entry.cost = CollapseCostOver(*this, own, candidate, entry.steep);
    costs.Add(entry);
  }
  costs.SortByCost();
  for (uint32_t k = 0; k < costs.count; ++k) {
    const CandidateCost& entry = costs[k];
    NavGenVertex* candidate = entry.candidate;
    const float cost = entry.cost;
    if (entry.steep == 0 && !(cost <= collapseCost)) continue;
    own.MarkHolders(candidate);
    float meanArea = 0.0f;
    if (!CanCollapseOver(*this, own, candidate, meanArea)) continue;
    steepCount += entry.steep;
    const float length = (position - candidate->position).Length();
    bool better = cost < collapseCost;
    if (!better && cost == collapseCost && collapseTarget != nullptr) {
      const NavGenVertex* current = collapseTarget;
      if (candidate->boundaryCount != current->boundaryCount) {
        better = candidate->boundaryCount > current->boundaryCount;
      } else if (length != collapseLength) {
        better = length < collapseLength;
      } else if (meanArea != bestMeanArea) {
        better = meanArea > bestMeanArea;
      } else if (candidate->neighbours.GetCount() != current->neighbours.GetCount()) {
        better = candidate->neighbours.GetCount() < current->neighbours.GetCount();
      } else {
        better = candidate->triangles.GetCount() > 1 &&
                 candidate->triangles.GetCount() < current->triangles.GetCount();
      }
    }
    if (!better) continue;
    collapseCost = cost;
    collapseLength = length;
    bestMeanArea = meanArea;
    collapseTarget = candidate;
  }
  // Free collapses come first, the shortest soonest.
  if (collapseCost == 0.0f && collapseLength < kFreeCollapseLength) collapseCost = collapseLength - kFreeCollapseLength;
  return 2;
}

NavGenVertex* NavMeshGenerator::FindCheapestCollapse(float limit) {
  const float steepLimit = NavGenParams::Get().LongestEdge;
  auto targetCount = [](const NavGenVertex* vertex) {
    return vertex->collapseTarget != nullptr ? vertex->collapseTarget->boundaryCount : uint16_t(0);
  };
  NavGenVertex* best = nullptr;
  for (NavGenVertex* vertex : NavGenMesh::Get().vertices) {
    const float own = vertex->steepCount != 0 ? steepLimit : limit;
    if (vertex->collapseCost > own) continue;
    bool better = best == nullptr || vertex->collapseCost < best->collapseCost;
    if (!better && vertex->collapseCost == best->collapseCost) {
      if (vertex->collapseLength != best->collapseLength) {
        better = vertex->collapseLength < best->collapseLength;
      } else if (targetCount(vertex) != targetCount(best)) {
        better = targetCount(vertex) > targetCount(best);
      } else {
        better = vertex->steepCount > best->steepCount;
      }
    }
    if (!better) continue;
    best = vertex;
    if (best->collapseCost < 0.0f) return best;
  }
  return best;
}

uint32_t NavMeshGenerator::CollapseVertex(NavGenVertex* vertex, NavGenVertex* target) {
  if (vertex == nullptr || vertex == target) return 0;
  if (vertex->neighbours.IsEmpty()) {
    FreeVertex(vertex);
    return 1;
  }
  if (target == nullptr) return 0;
  NavGenStatus::Tick();
  RemoveTrianglesWith(vertex, target);
  MoveBoundaryLinks(vertex, target);
  ReplaceInTriangles(vertex, target);
  FreeVertex(vertex);
  target->ClassifyCorner();
  return 1;
}

void NavMeshGenerator::CollapseVertexOnto(NavGenVertex* vertex, NavGenVertex* target) {
  if (vertex == nullptr || target == nullptr) return;
  for (NavGenVertex* neighbour : vertex->neighbours) {
    NavGenCollapseRecord record;
    record.cost = neighbour->collapseCost;
    record.vertex = neighbour;
    CollapseRecords.Add(record);
  }
  RemoveTrianglesWith(vertex, target);
  MoveBoundaryLinks(vertex, target);
  ReplaceInTriangles(vertex, target);
  ForgetVertex(vertex);
  vertex->MarkCollapseDone();
  vertex->collapseCost = FLT_MAX;
  target->ClassifyCorner();
}

uint32_t NavMeshGenerator::WeldCloseVertices(float maxDistance) {
  NavGenMesh& mesh = NavGenMesh::Get();
  uint32_t count = 0;
  for (bool restart = true; restart;) {
    restart = false;
    for (NavGenVertex* vertex : mesh.vertices) {
      NavGenStatus::Tick();
      if (vertex->TouchesLockedTriangle()) continue;
      NavGenVertex* nearest = nullptr;
      float best = maxDistance;
      for (NavGenVertex* neighbour : vertex->neighbours) {
        const float distance = (neighbour->position - vertex->position).Length();
        if (distance < best) {
          best = distance;
          nearest = neighbour;
        }
      }
      if (nearest == nullptr) continue;
      CollapseVertex(vertex, nearest);
      ++count;
      restart = true;
      break;
    }
  }
  return count;
}
