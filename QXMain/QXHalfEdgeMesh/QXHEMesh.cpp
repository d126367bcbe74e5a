/*
 * Maintains a triangle mesh as half-edges, with everything allocated on the mesh itself, which is
 * the heap. Each facet has a loop of three half-edges; each is either linked to a neighbour's
 * half-edge or open and paired with a border half-edge, which has no facet and is not in the
 * mesh's list. AddFacet builds such a loop and links it to its neighbours, RemoveFacet undoes
 * that, and CollapseEdge combines removal, moving origins and linking. A vertex's refCount is the
 * number of half-edges starting at it, borders included, and decides when the vertex leaves the
 * mesh. Walks around a vertex are capped and throw InvalidTopologyException on broken structure.
 */
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"

#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugger.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"

#include <cmath>

namespace {

constexpr const char* kMeshFile = "QXMain\\QXHalfEdgeMesh\\QXHEMesh";
constexpr const char* kNullWalk = "FindFirstEdgeCCWInternal called on null pointer; bad topology or null check needed.";
constexpr const char* kJump = "Vertex jump detected in edge loop traversal; bad topology.";
constexpr const char* kTooMany = "Too many iterations in FindFirstEdgeCCWInternal.  Bad topology likely.";
constexpr const char* kNoConnection =
    "QXHEMesh:: ApproximateSharedVerticesInNeighborhood: Unable to find a connecting edge between vertices that "
    "should be connected.";
constexpr const char* kLinked = "LinkNewHalfEdge: Trying to link a halfedge to an already-linked pair; manifoldness broken.";

// Packed once at start-up, so that lookups in the attribute maps work on integers.
const uint32_t kPosTag = QXHEAttributeBase::MakeTag("pos");
const uint32_t kNmlTag = QXHEAttributeBase::MakeTag("nml");
const uint32_t kVcTag = QXHEAttributeBase::MakeTag("vc");
const uint32_t kUvTag = QXHEAttributeBase::MakeTag("uv");
const uint32_t kFacetTag = QXHEAttributeBase::MakeTag("tag");

// True for a half-edge that can still take a neighbour. Null gives false, which Link relies on
// when a collapse has no outer neighbour to join.
bool IsOpenWithBorder(const QXHEHalfEdge* e) {
  return e != nullptr && e->state == QXHEHalfEdge::OPEN && e->pair != nullptr && e->pair->state == QXHEHalfEdge::BORDER;
}

}  // namespace

QXHEVertex::QXHEVertex(QXHEMesh* owner) : mesh(owner), attributes(owner) {}

// Only the attributes are copied, onto the new owner's heap. The source's edge and refCount
// describe its place in its own mesh and are left behind.
QXHEVertex::QXHEVertex(const QXHEVertex& source, QXHEMesh* owner) : mesh(owner), attributes(owner) {
  attributes.CloneFrom(source.attributes);
}

// A vertex without a position yields a default point and no error.
NiPoint3 QXHEVertex::GetPosition() const {
  const auto* position = static_cast<const QXHEAttribute<NiPoint3>*>(attributes.Get(kPosTag));
  return position != nullptr ? position->value : NiPoint3();
}

void QXHEVertex::SetPosition(const NiPoint3& position) {
  attributes.Set(kPosTag, QXHEAttribute<NiPoint3>::Create(mesh, position));
}

QXHEFacet::QXHEFacet(QXHEMesh* owner) : mesh(owner), attributes(owner) {}

// The heap base is built first, so the three lists can already allocate from this. heapSize is
// widened before it is doubled: with a 64-bit size_t, 3,000,000,000 becomes 6,000,000,000 and does
// not wrap at 32 bits.
QXHEMesh::QXHEMesh(uint32_t heapSize)
    // The size asked for is the least: a mesh larger than its callers
    // planned for (a whole cell's grid and the objects on it) grows its heap,
    // up to kHeapGrowth times that size.
    : ZeroOverheadHeap(static_cast<size_t>(heapSize) * 2, "QXHEMesh internal heap",
                       static_cast<size_t>(heapSize) * 2 * kHeapGrowth),
      m_heapSize(heapSize),
      m_halfEdges(this),
      m_facets(this),
      m_vertices(this) {}

// Taking the facets out one by one also unlists their half-edges and vertices, so what is left in
// the lists afterwards shows a broken count. The catch matters because an exception leaving a
// destructor would end the program.
QXHEMesh::~QXHEMesh() {
  QX_ASSERT_FILE(kMeshFile, m_debugger == nullptr, "Mesh destructing with debugger still attached");
  try {
    while (QXHEFacet* facet = m_facets.Front()) RemoveFacet(facet, true);
    QX_ASSERT_FILE(kMeshFile, m_halfEdges.Count() == 0, "Half-edges remain after all facets were removed");
    if (m_vertices.Count() != 0) {
      ReportWarning(WarningCategory::Default,
                    "QXHEMesh has had all facets removed but some verts still have nonzero refcounts.");
      for (QXHEVertex* vertex : m_vertices.Items()) {
        vertex->refCount = 0;
        vertex->attributes.Clear();
      }
    }
  } catch (const InvalidTopologyException&) {
    // Broken topology cannot be taken apart piece by piece; the heap goes whole.
  }
  // Done on both paths while the heap still exists: the lists store their items on it, and the
  // base destructor runs after this body.
  m_halfEdges.Release();
  m_facets.Release();
  m_vertices.Release();
}

// The vertex is on the heap but not yet in m_vertices; AddFacet lists it when a facet first uses
// it.
QXHEVertex* QXHEMesh::CreateVertex() { return QXHEMeshScrapAllocatorBase::New<QXHEVertex>(this, this); }

QXHEVertex* QXHEMesh::CopyVertex(const QXHEVertex& source) {
  return QXHEMeshScrapAllocatorBase::New<QXHEVertex>(this, source, this);
}

QXHEVertex* QXHEMesh::AddVertex(const NiPoint3& position) {
  QXHEVertex* vertex = CreateVertex();
  vertex->SetPosition(position);
  return vertex;
}

// The new half-edge is not put in m_halfEdges; AddFacet does that for the inner ones. In a lone
// triangle each corner has a count of 2, one from an inner half-edge and one from a border.
QXHEHalfEdge* QXHEMesh::NewHalfEdge(QXHEVertex* origin, uint32_t state) {
  QXHEHalfEdge* e = QXHEMeshScrapAllocatorBase::New<QXHEHalfEdge>(this);
  e->origin = origin;
  e->state = state;
  ++origin->refCount;
  return e;
}

// Clears the links so that no walk can pass through it. The origin's count drops, but the vertex
// stays listed even at 0, so callers follow up with RemoveVertexIfUnused.
void QXHEMesh::DiscardHalfEdge(QXHEHalfEdge* e) {
  if (e->origin != nullptr) --e->origin->refCount;
  e->origin = nullptr;
  e->next = nullptr;
  e->pair = nullptr;
  e->facet = nullptr;
  e->state = QXHEHalfEdge::NONE;
}

// Steps from a half-edge to the one before it in its triangle, then across to that one's pair,
// which starts at the same vertex. An open fan ends at its border half-edge; a closed fan ends
// just before e would come round again. In a lone triangle v, b, c, starting at v to b, the
// previous half-edge is c to v and its border pair, v to c, is returned.
QXHEHalfEdge* QXHEMesh::FindFirstEdgeCCW(QXHEHalfEdge* e) {
  if (e == nullptr) throw InvalidTopologyException{kNullWalk};
  QXHEHalfEdge* current = e;
  uint32_t steps = 0;
  for (;;) {
    if (current->state == QXHEHalfEdge::BORDER) return current;
    QXHEHalfEdge* previous = current->next != nullptr ? current->next->next : nullptr;
    QXHEHalfEdge* step = previous != nullptr ? previous->pair : nullptr;
    if (step == nullptr || step == e) return current;
    if (step->origin != e->origin) throw InvalidTopologyException{kJump};
    if (++steps > kMaxFanSteps) throw InvalidTopologyException{kTooMany};
    current = step;
  }
}

// Turns the opposite way from FindFirstEdgeCCW: the pair ends at the vertex, so its next starts
// there. Null ends the walk, either at an open half-edge or on returning to start, so start must
// be the half-edge the loop began with.
QXHEHalfEdge* QXHEMesh::NextEdgeAroundVertex(QXHEHalfEdge* e, const QXHEHalfEdge* start) {
  if (e == nullptr || e->state == QXHEHalfEdge::OPEN || e->pair == nullptr) return nullptr;
  QXHEHalfEdge* next = e->pair->next;
  return next == start ? nullptr : next;
}

// The border half-edge of an open fan is counted: a corner of a lone triangle gives 2, while a
// closed fan of six triangles gives 6. A vertex without an edge makes FindFirstEdgeCCW throw.
uint32_t QXHEMesh::CountFan(const QXHEVertex* vertex) {
  QXHEHalfEdge* first = FindFirstEdgeCCW(vertex->edge);
  uint32_t count = 0;
  for (QXHEHalfEdge* e = first; e != nullptr; e = NextEdgeAroundVertex(e, first)) {
    if (++count > kMaxFanSteps + 1) throw InvalidTopologyException{kTooMany};
  }
  return count;
}

QXHEHalfEdge* QXHEMesh::FindBoundaryEdge(QXHEVertex* a, QXHEVertex* b) {
  // During AddFacet a new corner already has a refCount from the fresh half-edges but still no
  // edge, so both must be tested.
  if (a == nullptr || b == nullptr || a->refCount == 0 || b->refCount == 0 || a->edge == nullptr ||
      b->edge == nullptr) {
    return nullptr;
  }
  QXHEHalfEdge* first = FindFirstEdgeCCW(a->edge);
  uint32_t steps = 0;
  for (QXHEHalfEdge* h = first; h != nullptr; h = NextEdgeAroundVertex(h, first)) {
    if (h->Destination() == b) {
      // A border half-edge stands for the inner one on its other side, so the result is that inner
      // half-edge and may run from b to a. An edge that already has facets on both sides gives
      // null.
      if (h->state == QXHEHalfEdge::BORDER) h = h->pair;
      return IsOpenWithBorder(h) ? h : nullptr;
    }
    if (++steps > kMaxFanSteps) throw InvalidTopologyException{kTooMany};
  }
  return nullptr;
}

// Compares the two fans pair by pair and counts equal destinations, stopping at 3. An edge between
// two triangles with far corners c and d gives 2; the edge of a lone triangle gives 1. Invalid
// arguments and an exhausted step budget also return 3, which CanCollapseEdge reads as a refusal.
uint32_t QXHEMesh::ApproximateSharedVerticesInNeighborhood(QXHEVertex* v0, QXHEVertex* v1) {
  QX_ASSERT_FILE(kMeshFile, v0 != nullptr && v1 != nullptr && v0 != v1, "Two distinct vertices are needed");
  if (v0 == nullptr || v1 == nullptr || v0 == v1) return 3;
  uint32_t matches = 0;
  uint32_t inner = 0;
  QXHEHalfEdge* first0 = FindFirstEdgeCCW(v0->edge);
  QXHEHalfEdge* first1 = FindFirstEdgeCCW(v1->edge);
  for (QXHEHalfEdge* r = first0; r != nullptr; r = NextEdgeAroundVertex(r, first0)) {
    QX_ASSERT_FILE(kMeshFile, r->origin == v0, "Fan half-edge does not start at its vertex");
    for (QXHEHalfEdge* s = first1; s != nullptr; s = NextEdgeAroundVertex(s, first1)) {
      QX_ASSERT_FILE(kMeshFile, s->origin == v1, "Fan half-edge does not start at its vertex");
      if (s->Destination() == r->Destination() && ++matches >= 3) return 3;
      if (++inner > kMaxNeighborhoodSteps) return 3;
    }
  }
  // Two joined vertices share at least the far corner of a facet on their edge, so no match at all
  // means the structure is broken.
  if (matches != 0) return matches;
  if (QXHEMeshUtils::IsBowtieVertex(v0)) LogMessage("v0 is bowtie");
  if (QXHEMeshUtils::IsBowtieVertex(v1)) LogMessage("v1 is bowtie");
  throw InvalidTopologyException{kNoConnection};
}

bool QXHEMesh::IsAttached(QXHEVertex* v, QXHEVertex* other0, QXHEVertex* other1) {
  return FindBoundaryEdge(v, other0) != nullptr || FindBoundaryEdge(v, other1) != nullptr;
}

// The first facet is always accepted. Later ones must share an open edge with the mesh, and each
// corner already in use must lie on such an edge, or the facet would touch the mesh at a bare
// point. With triangle A, B, C present, C, B, D passes if D is unused, but fails if D is in use
// elsewhere without an open edge to B or C.
bool QXHEMesh::CanAddFacet(QXHEVertex* a, QXHEVertex* b, QXHEVertex* c) const {
  const bool attached[3] = {IsAttached(a, b, c), IsAttached(b, c, a), IsAttached(c, a, b)};
  if (m_facets.Count() != 0 && !attached[0] && !attached[1] && !attached[2]) return false;
  QXHEVertex* vertices[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    if (vertices[i]->refCount != 0 && !attached[i]) return false;
  }
  return true;
}

bool QXHEMesh::FindPartnersByScan(QXHEHalfEdge* const edges[3], QXHEHalfEdge* partners[3]) const {
  for (int i = 0; i < 3; ++i) {
    // A neighbour runs the shared edge the other way, so for a half-edge from a to b the scan
    // looks for one from b to a.
    const QXHEVertex* from = edges[i]->next->origin;
    const QXHEVertex* to = edges[i]->origin;
    partners[i] = nullptr;
    for (QXHEHalfEdge* h : m_halfEdges.Items()) {
      if (h->origin == from && h->next != nullptr && h->next->origin == to) partners[i] = h;
    }
    // A match that is already linked would give the edge a third facet, so the whole facet is
    // refused. No match is fine and leaves the side open.
    if (partners[i] != nullptr && (!IsOpenWithBorder(partners[i]) || !IsOpenWithBorder(edges[i]))) return false;
  }
  return true;
}

// Each of the two gives up its border and takes the other as its pair. A vertex at either end goes
// from 4 half-edges, two per triangle, to 3. Unlike Link, this throws when either side cannot be
// linked.
void QXHEMesh::LinkNewHalfEdge(QXHEHalfEdge* e, QXHEHalfEdge* partner) {
  if (!IsOpenWithBorder(e) || !IsOpenWithBorder(partner)) throw InvalidTopologyException{kLinked};
  DiscardHalfEdge(e->pair);
  DiscardHalfEdge(partner->pair);
  e->pair = partner;
  partner->pair = e;
  e->state = partner->state = QXHEHalfEdge::LINKED;
}

// With connectedOnly the facet must attach to the mesh and neighbours are found by walking the
// corners' fans; otherwise the full half-edge list is scanned. A refusal returns null. Once
// OnAddFacet has been called, each return is preceded by OnStepEnd, so the debugger's steps stay
// paired.
QXHEFacet* QXHEMesh::AddFacet(QXHEVertex* a, QXHEVertex* b, QXHEVertex* c, bool connectedOnly) {
  if (a == nullptr || b == nullptr || c == nullptr) {
    QX_REPORT("QXHEMesh::AddFacet: null vertex");
    return nullptr;
  }
  if (connectedOnly && !CanAddFacet(a, b, c)) return nullptr;
  if (m_debugger != nullptr) m_debugger->OnAddFacet(a, b, c, connectedOnly);
  QXHEVertex* corners[3] = {a, b, c};
  for (QXHEVertex* v : corners) {
    QX_ASSERT_FILE(kMeshFile, v->mesh == this, "QXHEMesh::AddFacet: Cannot add a vertex allocated on another mesh's heap.");
  }
  QX_ASSERT_FILE(kMeshFile, a != b && b != c && c != a, "QXHEMesh::AddFacet: The three vertices must differ.");
  // A vertex of another heap would dangle once that mesh goes: refused like a repeated one.
  if (a == b || b == c || c == a || a->mesh != this || b->mesh != this || c->mesh != this) {
    if (m_debugger != nullptr) m_debugger->OnFailure();
    if (m_debugger != nullptr) m_debugger->OnStepEnd();
    return nullptr;
  }
  for (QXHEVertex* v : corners) {
    // A count of 0 usually means a vertex new to the mesh; the search in the list is made only
    // then.
    if (v->refCount == 0 && !m_vertices.Contains(v)) m_vertices.Append(v);
  }
  QXHEFacet* facet = QXHEMeshScrapAllocatorBase::New<QXHEFacet>(this, this);
  QXHEHalfEdge* edges[3];
  for (int i = 0; i < 3; ++i) {
    edges[i] = NewHalfEdge(corners[i], QXHEHalfEdge::OPEN);
    edges[i]->facet = facet;
  }
  for (int i = 0; i < 3; ++i) {
    edges[i]->next = edges[(i + 1) % 3];
    // The border of a to b runs from b to a, so it starts at the next corner. This needs a second
    // loop because next refers to half-edges that must all exist first.
    QXHEHalfEdge* border = NewHalfEdge(corners[(i + 1) % 3], QXHEHalfEdge::BORDER);
    border->pair = edges[i];
    edges[i]->pair = border;
  }
  facet->edge = edges[0];

  QXHEHalfEdge* partners[3] = {};
  bool manifold = true;
  if (connectedOnly) {
    // The corners' edge fields still point at older facets or are null, so the search cannot meet
    // the half-edges just made. The scan is protected in the same way, as these are not listed
    // yet.
    for (int i = 0; i < 3; ++i) partners[i] = FindBoundaryEdge(corners[i], corners[(i + 1) % 3]);
  } else {
    manifold = FindPartnersByScan(edges, partners);
  }
  if (!manifold) {
    if (m_debugger != nullptr) m_debugger->OnFailure();
    // Nothing has been linked or listed, so dropping the six half-edges restores the counts. A
    // corner that no other facet uses is unlisted again and loses its attributes, its position
    // included.
    for (QXHEHalfEdge* e : edges) {
      DiscardHalfEdge(e->pair);
      DiscardHalfEdge(e);
    }
    facet->attributes.Clear();
    for (QXHEVertex* v : corners) RemoveVertexIfUnused(v);
    if (m_debugger != nullptr) m_debugger->OnStepEnd();
    return nullptr;
  }
  for (int i = 0; i < 3; ++i) {
    if (partners[i] != nullptr) LinkNewHalfEdge(edges[i], partners[i]);
  }
  for (int i = 0; i < 3; ++i) {
    m_halfEdges.Append(edges[i]);
    if (corners[i]->edge == nullptr) corners[i]->edge = edges[i];
  }
  m_facets.Append(facet);
  if (m_debugger != nullptr) m_debugger->OnStepEnd();
  return facet;
}

// Chooses another inner half-edge to stand for the vertex before h goes, or null if h is the last
// one. It must run while h's facet is intact, because the walk follows its next and pair links.
void QXHEMesh::UpdateVertexEdge(QXHEHalfEdge* h) {
  QXHEVertex* v = h->origin;
  QXHEHalfEdge* first = FindFirstEdgeCCW(h);
  uint32_t steps = 0;
  for (QXHEHalfEdge* e = first; e != nullptr; e = NextEdgeAroundVertex(e, first)) {
    if (e != h && e->state != QXHEHalfEdge::BORDER) {
      QX_ASSERT_FILE(kMeshFile, e->origin == v, "Fan half-edge does not start at its vertex");
      v->edge = e;
      return;
    }
    if (++steps > kMaxFanSteps) throw InvalidTopologyException{kTooMany};
  }
  v->edge = nullptr;
}

// Anything still counted is left alone. The vertex's memory stays on the heap, but its attributes
// are gone.
void QXHEMesh::RemoveVertexIfUnused(QXHEVertex* vertex) {
  if (vertex == nullptr || vertex->refCount != 0) return;
  m_vertices.Remove(vertex);
  vertex->edge = nullptr;
  vertex->attributes.Clear();
}

// An open side disappears together with its border. Across a linked side the neighbour becomes
// open and this facet's half-edge stays on as its border, keeping its origin and count. Removing
// A, B, C next to C, B, D takes A from 2 to 0 and out of the mesh, and B and C from 3 to 2.
// Collapses pass notify as false so that the debugger sees a single step.
void QXHEMesh::RemoveFacet(QXHEFacet* facet, bool notify) {
  if (notify && m_debugger != nullptr) m_debugger->OnRemoveFacet(facet);
  QX_ASSERT_FILE(kMeshFile, facet != nullptr && facet->edge != nullptr, "QXHEMesh::RemoveFacet: no facet");
  if (facet == nullptr || facet->edge == nullptr) return;
  // Half-edges and corners are saved first, since the loops below clear next and origin.
  QXHEHalfEdge* edges[3] = {facet->edge, facet->edge->next, facet->edge->next->next};
  QXHEVertex* corners[3] = {edges[0]->origin, edges[1]->origin, edges[2]->origin};
  // A separate pass, finished before any half-edge is changed, because UpdateVertexEdge walks
  // through all of them.
  for (QXHEHalfEdge* h : edges) {
    if (h->origin->edge == h) UpdateVertexEdge(h);
  }
  for (QXHEHalfEdge* h : edges) {
    const bool listed = m_halfEdges.Remove(h);
    QX_ASSERT_FILE(kMeshFile, listed, "QXHEMesh::RemoveFacet: half-edge missing from the mesh's list");
    if (h->state == QXHEHalfEdge::OPEN) {
      QX_ASSERT_FILE(kMeshFile, h->pair != nullptr && h->pair->state == QXHEHalfEdge::BORDER,
                     "Open half-edge without a border pair");
      if (h->pair != nullptr) DiscardHalfEdge(h->pair);
      DiscardHalfEdge(h);
    } else {
      QX_ASSERT_FILE(kMeshFile, h->state == QXHEHalfEdge::LINKED && h->pair != nullptr &&
                                h->pair->state == QXHEHalfEdge::LINKED,
                     "Linked half-edge whose pair is not linked");
      if (h->pair != nullptr) h->pair->state = QXHEHalfEdge::OPEN;
      h->state = QXHEHalfEdge::BORDER;
      h->next = nullptr;
      h->facet = nullptr;
    }
  }
  const bool listed = m_facets.Remove(facet);
  QX_ASSERT_FILE(kMeshFile, listed, "QXHEMesh::RemoveFacet: facet missing from the mesh's list");
  facet->attributes.Clear();
  facet->edge = nullptr;
  for (QXHEVertex* v : corners) RemoveVertexIfUnused(v);
  if (notify && m_debugger != nullptr) m_debugger->OnStepEnd();
}

// The topology tests run even if the constraint refuses, so this may throw in that case too. On
// each side of the edge, the facets across the other two sides would be joined by the collapse, so
// they must not already be adjacent.
bool QXHEMesh::CanCollapseEdge(QXHEHalfEdge* e, QXHECollapseConstraint* constraint) {
  const bool allowed = constraint == nullptr || constraint->IsCollapseAllowed(e);
  const uint32_t shared = ApproximateSharedVerticesInNeighborhood(e->origin, e->Destination());
  if (e->state != QXHEHalfEdge::BORDER &&
      QXHEMeshUtils::AreFacetsAdjacent(e->next->pair->facet, e->next->next->pair->facet)) {
    return false;
  }
  QXHEHalfEdge* p = e->pair;
  if (p->state != QXHEHalfEdge::BORDER &&
      QXHEMeshUtils::AreFacetsAdjacent(p->next->pair->facet, p->next->next->pair->facet)) {
    return false;
  }
  // An inner edge normally has 2 shared neighbours and an outer one 1; a third would leave facets
  // doubled on one edge after the merge.
  return allowed && shared < 3;
}

// Does nothing when either side is null or already linked, so CollapseEdge can pass its neighbours
// without checks.
void QXHEMesh::Link(QXHEHalfEdge* e0, QXHEHalfEdge* e1) {
  if (!IsOpenWithBorder(e0) || !IsOpenWithBorder(e1)) return;
  DiscardHalfEdge(e0->pair);
  DiscardHalfEdge(e1->pair);
  e0->pair = e1;
  e1->pair = e0;
  e0->state = e1->state = QXHEHalfEdge::LINKED;
}

// Merges the origin of e into its destination and removes the facets on both sides. The
// destination keeps its position and attributes. A refusal returns false before anything is
// changed.
bool QXHEMesh::CollapseEdge(QXHEHalfEdge* e, QXHECollapseConstraint* constraint) {
  QX_ASSERT_FILE(kMeshFile, e != nullptr, "QXHEMesh::CollapseEdge: no half-edge");
  if (e == nullptr || !CanCollapseEdge(e, constraint)) return false;
  if (m_debugger != nullptr) m_debugger->OnCollapseEdge(e, constraint);
  QXHEVertex* gone = e->origin;
  QXHEVertex* kept = e->Destination();
  QXHEFacet* fA = e->facet;
  QXHEFacet* fB = e->pair->facet;
  // Temporary holds: without them RemoveFacet could bring either vertex to 0, unlist it and clear
  // its attributes in the middle of the collapse.
  ++gone->refCount;
  ++kept->refCount;
  // The outer neighbours to join once the two facets are gone.
  auto outer = [](QXHEHalfEdge* h) { return h->pair->state == QXHEHalfEdge::BORDER ? nullptr : h->pair; };
  QXHEHalfEdge* joinA[2] = {};
  QXHEHalfEdge* joinB[2] = {};
  // Collected before the removal, which clears the next links needed to reach these neighbours.
  if (fA != nullptr) {
    joinA[0] = outer(e->next);
    joinA[1] = outer(e->next->next);
  }
  if (fB != nullptr) {
    joinB[0] = outer(e->pair->next);
    joinB[1] = outer(e->pair->next->next);
  }
  if (fA != nullptr) RemoveFacet(fA, false);
  if (fB != nullptr) RemoveFacet(fB, false);
  if (gone->edge != nullptr) {
    // Found before any origin changes, since FindFirstEdgeCCW compares origins. The loop itself
    // follows only pair and next, so it can rewrite origins as it goes.
    QXHEHalfEdge* first = FindFirstEdgeCCW(gone->edge);
    uint32_t steps = 0;
    for (QXHEHalfEdge* h = first; h != nullptr; h = NextEdgeAroundVertex(h, first)) {
      if (h->origin == gone) {
        h->origin = kept;
        --gone->refCount;
        ++kept->refCount;
        // A border half-edge goes with its open pair, so it never stands for the vertex.
        if (h->state != QXHEHalfEdge::BORDER) kept->edge = h;
      }
      if (++steps > kMaxFanSteps) throw InvalidTopologyException{kTooMany};
    }
  }
  // Each removed facet leaves two open sides that now run between kept and its third corner;
  // linking them closes the gap. Coming after the loop above, the discarded borders lower the
  // count of kept and not of gone.
  Link(joinA[0], joinA[1]);
  Link(joinB[0], joinB[1]);
  gone->refCount = 0;
  RemoveVertexIfUnused(gone);
  // Ends the hold taken at the start; kept is unlisted as well if no facet is left around it.
  --kept->refCount;
  RemoveVertexIfUnused(kept);
  if (m_debugger != nullptr) m_debugger->OnStepEnd();
  return true;
}

void QXHEMesh::SetFacetTag(QXHEFacet* facet, int value) {
  facet->attributes.Set(kFacetTag, QXHEAttribute<int>::Create(this, value));
}

// Reaches only listed vertices, so one that has been created but is not yet in a facet keeps the
// attribute.
void QXHEMesh::RemoveAttributeFromMesh(const char* name) {
  const uint32_t tag = QXHEAttributeBase::MakeTag(name);
  for (QXHEFacet* facet : m_facets.Items()) facet->attributes.Remove(tag);
  for (QXHEVertex* vertex : m_vertices.Items()) vertex->attributes.Remove(tag);
}

// Fills in normal, colour and texture coordinates that the vertex does not have yet; existing ones
// stay. The first corner decides which are made, and the other two must carry the same ones
// because the typed readers do not check.
void QXHEMesh::InterpolateAttributes(const QXHEFacet* sourceFacet, QXHEVertex* vertex) {
  const QXHEHalfEdge* e = sourceFacet->edge;
  const QXHEVertex* c[3] = {e->origin, e->next->origin, e->next->next->origin};
  const NiPoint3 q = vertex->GetPosition();
  float d[3];
  float total = 0.0f;
  for (int i = 0; i < 3; ++i) total += d[i] = (c[i]->GetPosition() - q).Length();
  // A closer corner weighs more; the weights sum to 1 (equal for a point facet).
  float w[3];
  float sum = 0.0f;
  // Distances of 0, 3 and 3 total 6 and give raw weights of 1, 0.5 and 0.5, which become 0.5, 0.25
  // and 0.25. So even a vertex lying on a corner takes in some of the other two.
  for (int i = 0; i < 3; ++i) sum += w[i] = total > 0.0f ? 1.0f - d[i] / total : 1.0f;
  for (float& weight : w) weight /= sum;

  const QXHEAttributeMap& first = c[0]->attributes;
  if (first.Has(kNmlTag) && !vertex->attributes.Has(kNmlTag)) {
    NiPoint3 normal;
    for (int i = 0; i < 3; ++i) normal += c[i]->attributes.GetPoint3("nml") * w[i];
    // Opposed normals can cancel out, and a length near 0 cannot be scaled to 1; a default normal
    // is stored in that case.
    if (normal.Length() > 0.000001f) {
      normal.Unitize();
    } else {
      normal = NiPoint3();
    }
    vertex->attributes.Set(kNmlTag, QXHEAttribute<NiPoint3>::Create(this, normal));
  }
  if (first.Has(kVcTag) && !vertex->attributes.Has(kVcTag)) {
    QXHEColor colour;
    for (int i = 0; i < 3; ++i) {
      const QXHEColor corner = c[i]->attributes.GetColor("vc");
      colour.r += corner.r * w[i];
      colour.g += corner.g * w[i];
      colour.b += corner.b * w[i];
      colour.a += corner.a * w[i];
    }
    vertex->attributes.Set(kVcTag, QXHEColorAttribute::Create(this, colour));
  }
  if (first.Has(kUvTag) && !vertex->attributes.Has(kUvTag)) {
    NiPoint2 uv(0.0f, 0.0f);
    for (int i = 0; i < 3; ++i) {
      const NiPoint2 corner = c[i]->attributes.GetPoint2("uv");
      uv.x += corner.x * w[i];
      uv.y += corner.y * w[i];
    }
    vertex->attributes.Set(kUvTag, QXHEAttribute<NiPoint2>::Create(this, uv));
  }
}

// A facet already removed has no edge, so this returns false and leaves corners untouched. The
// order is that of the half-edge loop, starting at the facet's edge.
bool QXHEMesh::GetFacetCorners(const QXHEFacet& facet, NiPoint3 corners[3]) {
  const QXHEHalfEdge* e = facet.edge;
  if (e == nullptr || e->next == nullptr || e->next->next == nullptr) return false;
  corners[0] = e->origin->GetPosition();
  corners[1] = e->next->origin->GetPosition();
  corners[2] = e->next->next->origin->GetPosition();
  return true;
}

// Returns the first match in list order, which need not be the nearest. Each call goes through the
// vertex list, so its cost grows with the mesh.
QXHEVertex* QXHEMesh::FindVertexAt(const NiPoint3& position, float tolerance) const {
  for (QXHEVertex* vertex : m_vertices.Items()) {
    if (ArePointsEqual(vertex->GetPosition(), position, tolerance)) return vertex;
  }
  return nullptr;
}
