// The half-edge mesh on its heap: attribute maps, adding and removing facets
// in both modes, fan walks, collapse, interpolation and the teardown, with
// the half-edge invariants checked after every step.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "QXCore/Memory/ZeroOverheadHeap.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEAttributeMap.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"
#include "QXMain/QXHalfEdgeMesh/QXHEProfile.h"
#include "QXMain/QXHalfEdgeMesh/QXHESpatialIndex.h"
#include "QXHEMeshTestSupport.h"

namespace {

using namespace HEMeshTest;


// A grid of n x n vertices one unit apart, facing +z, each quad split along
// its rising diagonal.
std::vector<QXHEVertex*> AddGrid(QXHEMesh& mesh, int n) {
  // Vertex (i, j) is returned at j * n + i. In a 3 x 3 grid the centre is v[4] and the vertex
  // below it v[1].
  std::vector<QXHEVertex*> v;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) v.push_back(mesh.AddVertex({static_cast<float>(i), static_cast<float>(j), 0}));
  }
  for (int j = 0; j + 1 < n; ++j) {
    for (int i = 0; i + 1 < n; ++i) {
      QXHEVertex* a = v[j * n + i];
      QXHEVertex* b = v[j * n + i + 1];
      QXHEVertex* c = v[(j + 1) * n + i + 1];
      QXHEVertex* d = v[(j + 1) * n + i];
      // In this order every add shares an edge with what is there.
      QXHEVertex* first[3] = {a, j == 0 ? c : b, j == 0 ? d : c};
      // In the bottom row a c d goes first, as it shares its left edge a-d with the quad before,
      // while a b c would touch that quad at a alone. In higher rows a b c goes first, on the edge
      // a-b of the quad below. The second facet then joins along a-c.
      QXHEVertex* second[3] = {a, j == 0 ? b : c, j == 0 ? c : d};
      // The non-fatal form is needed because this helper returns a value, and a fatal assertion
      // may only stand in a void function.
      EXPECT_NE(mesh.AddFacet(first[0], first[1], first[2], true), nullptr);
      EXPECT_NE(mesh.AddFacet(second[0], second[1], second[2], true), nullptr);
    }
  }
  return v;
}

TEST(QXHEAttributeMapTest, TagsPackTheirCharactersFromTheLowestByteUp) {
  const struct {
    const char* name;
    uint32_t tag;
  } cases[] = {{"uv", 0x7675u}, {"pos", 0x736F70u}, {"", 0u}, {"tagx", 0x78676174u}};
  // For "uv" the u (0x75) fills the lowest byte and the v (0x76) the next, giving 0x7675.
  for (const auto& c : cases) EXPECT_EQ(QXHEAttributeBase::MakeTag(c.name), c.tag) << c.name;
  // These two differ only in the fourth character, so all four bytes of the tag count.
  EXPECT_NE(QXHEAttributeBase::MakeTag("tag"), QXHEAttributeBase::MakeTag("tagx"));
}

TEST(QXHEAttributeMapTest, SetReplacesRemoveOfAnAbsentTagDoesNothingAndClonesLiveOnTheirHeap) {
  // The heaps are declared before the maps that allocate on them, so the maps are destroyed while
  // their heaps still exist.
  ZeroOverheadHeap heap(1u << 16, "first");
  ZeroOverheadHeap other(1u << 16, "second");
  QXHEAttributeMap map(&heap);
  const uint32_t pos = QXHEAttributeBase::MakeTag("pos");
  map.Set(pos, QXHEAttribute<NiPoint3>::Create(&heap, {1, 2, 3}));
  // A second Set under the same tag replaces the first value, so a map holds one entry per tag.
  map.Set(pos, QXHEAttribute<NiPoint3>::Create(&heap, {4, 5, 6}));
  EXPECT_EQ(map.Count(), 1u);
  EXPECT_EQ(map.GetPoint3("pos"), NiPoint3(4, 5, 6));
  map.Remove(QXHEAttributeBase::MakeTag("nml"));
  EXPECT_EQ(map.Count(), 1u);
  EXPECT_FALSE(map.Has(QXHEAttributeBase::MakeTag("nml")));

  map.Set(QXHEAttributeBase::MakeTag("uv"), QXHEAttribute<NiPoint2>::Create(&heap, {0.5f, 0.25f}));
  map.Set(QXHEAttributeBase::MakeTag("vc"), QXHEColorAttribute::Create(&heap, {0.1f, 0.2f, 0.3f, 1.0f}));
  QXHEAttributeMap copy(&other);
  copy.CloneFrom(map);
  EXPECT_EQ(copy.Count(), 3u);
  // The clone must be a new object on the target map's heap. A copied pointer would tie the copy
  // to the life of the first heap.
  for (const auto& entry : map) {
    const QXHEAttributeBase* cloned = copy.Get(entry.first);
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, entry.second);
    EXPECT_TRUE(other.HeapContains(cloned));
    EXPECT_TRUE(heap.HeapContains(entry.second));
  }
  EXPECT_EQ(copy.GetPoint3("pos"), NiPoint3(4, 5, 6));
  EXPECT_EQ(copy.GetPoint2("uv"), NiPoint2(0.5f, 0.25f));
  EXPECT_FLOAT_EQ(copy.GetColor("vc").b, 0.3f);
  // Clearing the source leaves the copy whole, which again shows that the two share no attributes.
  map.Clear();
  EXPECT_EQ(map.Count(), 0u);
  EXPECT_EQ(copy.Count(), 3u);
}

TEST_F(QXHEMeshTest, AddingFacetsInBothModes) {
  for (const bool connected : {false, true}) {
    SCOPED_TRACE(connected ? "connected" : "plain");
    QXHEMesh mesh(kHeap);
    QXHEVertex* a = mesh.AddVertex({0, 0, 0});
    QXHEVertex* b = mesh.AddVertex({1, 0, 0});
    QXHEVertex* c = mesh.AddVertex({0, 1, 0});
    QXHEVertex* d = mesh.AddVertex({1, 1, 0});
    ASSERT_NE(mesh.AddFacet(a, b, c, connected), nullptr);  // the first facet of an empty mesh
    ExpectValid(mesh);
    // Floating free.
    QXHEVertex* far[3] = {mesh.AddVertex({5, 0, 0}), mesh.AddVertex({6, 0, 0}), mesh.AddVertex({5, 1, 0})};
    // A facet with no edge in common is refused in connected mode and accepted in plain mode.
    EXPECT_EQ(mesh.AddFacet(far[0], far[1], far[2], connected) != nullptr, !connected);
    ExpectValid(mesh);
    // Touching at the used vertex c only.
    QXHEVertex* e = mesh.AddVertex({-1, 2, 0});
    QXHEVertex* f = mesh.AddVertex({0, 3, 0});
    // One shared vertex is not enough for connected mode: it takes a shared edge.
    EXPECT_EQ(mesh.AddFacet(c, e, f, connected) != nullptr, !connected);
    ExpectValid(mesh);
    // A neighbour across b-c links; the shared edge is then LINKED on both sides.
    ASSERT_NE(mesh.AddFacet(c, b, d, connected), nullptr);
    ExpectValid(mesh);
    EXPECT_EQ(FindHalfEdge(mesh, b, c)->state, QXHEHalfEdge::LINKED);
    EXPECT_EQ(FindHalfEdge(mesh, b, c)->pair, FindHalfEdge(mesh, c, b));
    // This has to be checked before the next facet, which in connected mode leads to assertions
    // when the mesh is torn down.
    EXPECT_TRUE(m_capture->m_assertions.empty());
    // An edge running the same way as the open a -> b: plain mode leaves it
    // open, connected mode takes a -> b as its partner (and the two facets
    // then disagree on their winding, which taking them apart reports).
    QXHEVertex* g = mesh.AddVertex({0.5f, -1, 0});
    QXHEFacet* same = mesh.AddFacet(a, b, g, connected);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->edge->state, connected ? QXHEHalfEdge::LINKED : QXHEHalfEdge::OPEN);
    if (!connected) {
      ExpectValid(mesh);
      // b -> a would now have two candidates: the facet is not manifold.
      const uint32_t facets = mesh.GetFacetCount();
      const uint32_t vertices = mesh.GetVertexCount();
      QXHEVertex* h = mesh.AddVertex({0.5f, -2, 0});
      QXHEFacet* third = mesh.AddFacet(b, a, h, false);
      ASSERT_NE(third, nullptr);  // b -> a pairs with the last a -> b
      // Both a to b edges have partners by now, so another facet over the same edge is refused
      // with null and not with an assertion.
      EXPECT_EQ(mesh.AddFacet(b, a, mesh.AddVertex({0.5f, 2, 0}), false), nullptr);
      EXPECT_EQ(mesh.GetFacetCount(), facets + 1);
      // Only h has been gained. The vertex made for the refused facet is not counted.
      EXPECT_EQ(mesh.GetVertexCount(), vertices + 1);
      ExpectValid(mesh);
    }
  }
  EXPECT_TRUE(m_capture->m_warnings.empty());
  // The messages arise as each mesh is destroyed at the end of its pass, so they can be checked
  // only after the loop. The number of them is left open, but no other text may appear.
  for (const std::string& message : m_capture->m_assertions) EXPECT_EQ(message, "Fan half-edge does not start at its vertex");
}

TEST_F(QXHEMeshTest, AVertexFromAnotherMeshOrARepeatedVertexIsReported) {
  QXHEMesh mesh(kHeap);
  QXHEMesh other(kHeap);
  QXHEVertex* a = mesh.AddVertex({0, 0, 0});
  QXHEVertex* b = mesh.AddVertex({1, 0, 0});
  // A repeated corner would give an edge from a vertex to itself, so the facet is refused before
  // anything is added.
  EXPECT_EQ(mesh.AddFacet(a, b, b, false), nullptr);
  EXPECT_EQ(mesh.GetFacetCount(), 0u);
  EXPECT_EQ(mesh.AddFacet(a, b, other.AddVertex({0, 1, 0}), false), nullptr);
  // Although a and b have been created, the count is zero: a vertex counts once a facet uses it.
  EXPECT_EQ(mesh.GetVertexCount(), 0u);
  EXPECT_EQ(m_capture->m_assertions,
            (std::vector<std::string>{"QXHEMesh::AddFacet: The three vertices must differ.",
                                      "QXHEMesh::AddFacet: Cannot add a vertex allocated on another mesh's heap."}));
}

TEST_F(QXHEMeshTest, AFanWalkStopsAfter2048Steps) {
  // These are the two sides of the limit: a closed fan of 2049 facets can still be walked, and one
  // more facet makes the walk throw.
  for (const int count : {2049, 2050}) {
    QXHEMesh mesh(16u << 20);
    QXHEVertex* centre = mesh.AddVertex({0, 0, 0});
    std::vector<QXHEVertex*> ring;
    for (int i = 0; i < count; ++i) {
      const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
      ring.push_back(mesh.AddVertex({std::cos(angle), std::sin(angle), 0}));
    }
    // The modulo joins the last facet to the first. That closes the fan, so the centre is an inner
    // vertex.
    for (int i = 0; i < count; ++i) ASSERT_NE(mesh.AddFacet(centre, ring[i], ring[(i + 1) % count], false), nullptr);
    if (count == 2049) {
      EXPECT_EQ(QXHEMesh::CountFan(centre), 2049u);
      EXPECT_FALSE(QXHEMeshUtils::IsBoundaryVertex(centre));
      continue;
    }
    // A try block is used because EXPECT_THROW could not compare the message.
    try {
      QXHEMesh::FindFirstEdgeCCW(centre->edge);
      ADD_FAILURE() << "no exception";
    } catch (const InvalidTopologyException& exception) {
      EXPECT_STREQ(exception.message, "Too many iterations in FindFirstEdgeCCWInternal.  Bad topology likely.");
    }
    // The walk's exception passes out of IsBowtieVertex too, so callers of such queries must
    // expect it on a bad mesh.
    EXPECT_THROW(QXHEMeshUtils::IsBowtieVertex(centre), InvalidTopologyException);
    // The mesh can no longer be taken apart facet by facet; its heap still goes.
  }
  try {
    // A null start throws the same type as a fan that is too long, so one handler covers both.
    QXHEMesh::FindFirstEdgeCCW(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const InvalidTopologyException& exception) {
    EXPECT_STREQ(exception.message,
                 "FindFirstEdgeCCWInternal called on null pointer; bad topology or null check needed.");
  }
}

TEST_F(QXHEMeshTest, RemovingFacets) {
  QXHEMesh mesh(kHeap);
  QXHEVertex* a = mesh.AddVertex({0, 0, 0});
  QXHEVertex* b = mesh.AddVertex({1, 0, 0});
  QXHEVertex* c = mesh.AddVertex({0, 1, 0});
  QXHEVertex* d = mesh.AddVertex({1, 1, 0});
  QXHEFacet* only = mesh.AddFacet(a, b, c, true);
  mesh.RemoveFacet(only, true);
  EXPECT_EQ(mesh.GetFacetCount(), 0u);
  // The fourth vertex has been created but never used, and the three others lost their only facet,
  // so none is counted.
  EXPECT_EQ(mesh.GetVertexCount(), 0u);
  EXPECT_EQ(mesh.GetHalfEdgeCount(), 0u);

  // The same vertex pointers go into facets again, although the mesh counted none of them a moment
  // ago.
  QXHEFacet* first = mesh.AddFacet(a, b, c, true);
  QXHEFacet* second = mesh.AddFacet(c, b, d, true);
  mesh.RemoveFacet(first, true);
  ExpectValid(mesh);
  // The expected vector needs the list's own allocator type to be comparable, hence the scrap
  // allocator on this mesh. Of the vertices only a leaves, since the remaining facet still uses b,
  // c and d.
  EXPECT_EQ(mesh.GetFacets(), (QXHERecordList<QXHEFacet>::Vector{{second}, QXHEMeshScrapAllocator<QXHEFacet*>(&mesh)}));
  EXPECT_EQ(mesh.GetVertexCount(), 3u);
  // The edge from c to b belongs to the remaining facet. Losing its neighbour turns it from LINKED
  // to OPEN, and it still has a partner, now a BORDER half-edge and not null.
  const QXHEHalfEdge* survivor = FindHalfEdge(mesh, c, b);
  ASSERT_NE(survivor, nullptr);
  EXPECT_EQ(survivor->state, QXHEHalfEdge::OPEN);
  EXPECT_EQ(survivor->pair->state, QXHEHalfEdge::BORDER);
  EXPECT_TRUE(QXHEMeshUtils::IsIsolatedFacet(second));
  EXPECT_TRUE(m_capture->m_assertions.empty());
}

class NoCollapse : public QXHECollapseConstraint {
 public:
  // Refuses any edge, so a collapse that fails with it shows that the constraint is consulted.
  bool IsCollapseAllowed(QXHEHalfEdge*) override { return false; }
};

TEST_F(QXHEMeshTest, CollapsingAnInteriorEdgeAndRefusedCollapses) {
  QXHEMesh mesh(kHeap);
  const std::vector<QXHEVertex*> v = AddGrid(mesh, 3);
  ExpectValid(mesh);
  QXHEVertex* centre = v[4];
  QXHEVertex* below = v[1];
  QXHEHalfEdge* e = FindHalfEdge(mesh, centre, below);
  ASSERT_NE(e, nullptr);
  NoCollapse never;
  // A refused collapse must leave the mesh as it was, which the facet count confirms.
  EXPECT_FALSE(mesh.CollapseEdge(e, &never));
  EXPECT_EQ(mesh.GetFacetCount(), 8u);
  EXPECT_FALSE(QXHEMeshUtils::IsBoundaryVertex(centre));
  EXPECT_TRUE(QXHEMeshUtils::IsBoundaryVertex(below));
  // The ends of the edge share v[0] and v[5], the far corners of its two facets. Two is what an
  // inner edge of a regular surface has.
  EXPECT_EQ(QXHEMesh::ApproximateSharedVerticesInNeighborhood(centre, below), 2u);
  // The half-edge runs from the centre to the vertex below, and its origin is the end that goes,
  // so the border vertex stays in place. The two facets beside the edge vanish with it: 8 - 2 = 6
  // facets and 9 - 1 = 8 vertices.
  ASSERT_TRUE(mesh.CollapseEdge(e, nullptr));
  ExpectValid(mesh);
  EXPECT_EQ(mesh.GetFacetCount(), 6u);
  EXPECT_EQ(mesh.GetVertexCount(), 8u);
  // Only the address of the removed vertex is compared; it is no longer read.
  for (const QXHEVertex* vertex : mesh.GetVertices()) EXPECT_NE(vertex, centre);
  for (const QXHEVertex* vertex : mesh.GetVertices()) EXPECT_FALSE(QXHEMeshUtils::IsBowtieVertex(vertex));

  // In a closed tetrahedron the facets beside any edge's facets touch: refused.
  QXHEMesh closed(kHeap);
  QXHEVertex* t[4] = {closed.AddVertex({0, 0, 0}), closed.AddVertex({1, 0, 0}), closed.AddVertex({0, 1, 0}),
                      closed.AddVertex({0, 0, 1})};
  // The facets are wound outward and added so that each later one shares an edge with those
  // before, as connected mode requires.
  closed.AddFacet(t[0], t[2], t[1], true);
  closed.AddFacet(t[0], t[1], t[3], true);
  closed.AddFacet(t[1], t[2], t[3], true);
  closed.AddFacet(t[2], t[0], t[3], true);
  ExpectValid(closed);
  // No constraint is passed, so the refusal comes from the mesh's own check of the topology. The
  // four facets remain.
  EXPECT_FALSE(closed.CollapseEdge(FindHalfEdge(closed, t[0], t[1]), nullptr));
  EXPECT_EQ(closed.GetFacetCount(), 4u);
  ExpectValid(closed);
}

TEST_F(QXHEMeshTest, ACorruptedCountWarnsOnceAndTheMeshStillGoes) {
  {
    // This undamaged mesh is the control: its teardown gives no warning. The braces matter in both
    // halves, because the destructor does the checking.
    QXHEMesh mesh(kHeap);
    AddGrid(mesh, 3);
  }
  EXPECT_TRUE(m_capture->m_warnings.empty());
  {
    QXHEMesh mesh(kHeap);
    const std::vector<QXHEVertex*> v = AddGrid(mesh, 3);
    // Two vertices are damaged by different amounts, yet the teardown sums them up in one warning.
    v[4]->refCount += 1;
    v[0]->refCount += 2;
  }
  ASSERT_EQ(m_capture->m_warnings.size(), 1u);
  EXPECT_NE(m_capture->m_warnings[0].find(
                "QXHEMesh has had all facets removed but some verts still have nonzero refcounts."),
            std::string::npos);
}

TEST_F(QXHEMeshTest, InterpolationWeighsCloserCornersMoreAndKeepsWhatTheVertexHas) {
  QXHEMesh mesh(kHeap);
  QXHEVertex* c[3] = {mesh.AddVertex({0, 0, 0}), mesh.AddVertex({1, 0, 0}), mesh.AddVertex({0, 1, 0})};
  const NiPoint2 uv[3] = {{0, 0}, {1, 0}, {0, 1}};
  for (int i = 0; i < 3; ++i) {
    c[i]->attributes.Set(QXHEAttributeBase::MakeTag("uv"), QXHEAttribute<NiPoint2>::Create(&mesh, uv[i]));
    c[i]->attributes.Set(QXHEAttributeBase::MakeTag("nml"), QXHEAttribute<NiPoint3>::Create(&mesh, {0, 0, 1}));
    c[i]->attributes.Set(QXHEAttributeBase::MakeTag("vc"),
                         QXHEColorAttribute::Create(&mesh, {static_cast<float>(i), 0, 0, 1}));
  }
  QXHEFacet* facet = mesh.AddFacet(c[0], c[1], c[2], false);
  QXHEVertex* onCorner = mesh.AddVertex({0, 0, 0});
  mesh.InterpolateAttributes(facet, onCorner);
  // The vertex lies on corner 0 but does not simply take its values: the other two corners still
  // weigh 0.25 each. The x coordinate is 1 at corner 1 only, so it comes to 0.25.
  EXPECT_FLOAT_EQ(onCorner->attributes.GetPoint2("uv").x, 0.25f);  // 0.5, 0.25, 0.25
  EXPECT_FLOAT_EQ(onCorner->attributes.GetPoint2("uv").y, 0.25f);
  // The corners have reds of 0, 1 and 2, so 0.5 * 0 + 0.25 * 1 + 0.25 * 2 = 0.75.
  EXPECT_FLOAT_EQ(onCorner->attributes.GetColor("vc").r, 0.75f);
  EXPECT_EQ(onCorner->attributes.GetPoint3("nml"), NiPoint3(0, 0, 1));

  QXHEVertex* hasUv = mesh.AddVertex({0.5f, 0.5f, 0});
  hasUv->attributes.Set(QXHEAttributeBase::MakeTag("uv"), QXHEAttribute<NiPoint2>::Create(&mesh, {7, 7}));
  // Interpolation fills in only the tags that the vertex lacks. A caller who wants fresh values
  // has to remove the old ones first.
  mesh.InterpolateAttributes(facet, hasUv);
  EXPECT_EQ(hasUv->attributes.GetPoint2("uv"), NiPoint2(7, 7));
  EXPECT_TRUE(hasUv->attributes.Has(QXHEAttributeBase::MakeTag("nml")));
  EXPECT_TRUE(hasUv->attributes.Has(QXHEAttributeBase::MakeTag("vc")));

  // Copies carry the same tags on their own storage; tags come off a whole mesh.
  QXHEMesh other(kHeap);
  // The copy gets attributes of its own, position included, so moving it leaves the source vertex
  // where it was.
  QXHEVertex* copy = other.CopyVertex(*c[1]);
  EXPECT_EQ(copy->attributes.Count(), c[1]->attributes.Count());
  copy->SetPosition({9, 9, 9});
  EXPECT_EQ(c[1]->GetPosition(), NiPoint3(1, 0, 0));
  mesh.SetFacetTag(facet, 5);
  mesh.SetFacetTag(facet, 6);
  EXPECT_EQ(facet->attributes.GetInt("tag"), 6);
  // No vertex or facet has this tag, and asking to remove it changes nothing.
  mesh.RemoveAttributeFromMesh("isct");
  // The four are pos, uv, nml and vc: AddVertex stores the position as an attribute too.
  EXPECT_EQ(c[0]->attributes.Count(), 4u);
  mesh.RemoveAttributeFromMesh("nml");
  mesh.RemoveAttributeFromMesh("tag");
  EXPECT_EQ(c[0]->attributes.Count(), 3u);
  // Removal from the mesh reaches the facets as well as the vertices. A single attribute is left
  // to remove here, since setting the tag twice replaced the value.
  EXPECT_EQ(facet->attributes.Count(), 0u);
}

TEST_F(QXHEMeshTest, AnExhaustedHeapThrowsInsteadOfWritingThroughNull) {
  // The mesh is declared outside the try block, so it can still be queried after the exception and
  // is then torn down as usual.
  QXHEMesh mesh(4096);
  try {
    // The loop has no end condition and stops only when an allocation throws. Each triangle has
    // its own three vertices, so the facets have to go in through plain mode.
    for (int i = 0;; ++i) {
      QXHEVertex* a = mesh.AddVertex({static_cast<float>(i), 0, 0});
      QXHEVertex* b = mesh.AddVertex({static_cast<float>(i) + 1, 0, 0});
      QXHEVertex* c = mesh.AddVertex({static_cast<float>(i), 1, 0});
      mesh.AddFacet(a, b, c, false);
    }
  } catch (const InvalidTopologyException& exception) {
    EXPECT_STREQ(exception.message, "QXHEMesh internal heap exhausted.");
  }
  // The facets added before the heap ran out are still there.
  EXPECT_GT(mesh.GetFacetCount(), 0u);
}

TEST_F(QXHEMeshTest, RecordsAreEightByteAligned) {
  QXHEMesh mesh(kHeap);
  // Several vertices are made so that the alignment is also tested for records that follow others
  // on the heap, and not just for the first.
  for (int i = 0; i < 4; ++i) {
    QXHEVertex* v = mesh.AddVertex({static_cast<float>(i), 0, 0});
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v) % 8, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v->attributes.Get(QXHEAttributeBase::MakeTag("pos"))) % 8, 0u);
  }
  EXPECT_EQ(mesh.GetHeapSize(), kHeap);
}

TEST_F(QXHEMeshTest, ProfilingKeepsEachThreadsEventApartAndLogsItsSeconds) {
  // Both threads hold "csidx" open at once; each ends its own.
  std::atomic<int> begun{0};
  auto time = [&] {
    QXHEProfile::BeginEvent("csidx");
    // The counter works as a barrier: neither thread ends its event before both have begun. Were
    // the events kept by name alone, the first end would take away the other thread's event and an
    // assertion would follow.
    ++begun;
    while (begun.load() < 2) std::this_thread::yield();
    EXPECT_GE(QXHEProfile::EndEvent("csidx", nullptr), 0.0f);
  };
  std::thread first(time);
  std::thread second(time);
  first.join();
  second.join();
  EXPECT_TRUE(m_capture->m_assertions.empty());
  // A null message still returns the seconds but logs nothing.
  EXPECT_TRUE(m_capture->m_lines.empty());  // no message, no line

  QXHEProfile::BeginEvent("csidx");
  // A second begin replaces the running event and does not nest. One end is therefore enough, and
  // the further end at the bottom finds nothing.
  QXHEProfile::BeginEvent("csidx");  // restarts
  const float seconds = QXHEProfile::EndEvent("csidx", "Created spacial index");
  EXPECT_GE(seconds, 0.0f);
  EXPECT_LT(seconds, 5.0f);
  ASSERT_EQ(m_capture->m_lines.size(), 1u);
  const std::string expected = std::to_string(GetCurrentThreadId()) + ": Created spacial index: ";
  // A reverse search limited to position 0 tests whether the line starts with the expected text.
  // The line opens with the id of the thread that ended the event.
  EXPECT_EQ(m_capture->m_lines[0].rfind(expected, 0), 0u) << m_capture->m_lines[0];
  EXPECT_NE(m_capture->m_lines[0].find(" seconds"), std::string::npos);

  QXHEProfile::EndEvent("csidx", nullptr);  // ended already
  EXPECT_EQ(m_capture->m_assertions, std::vector<std::string>{"QXHEProfile: Event not found."});
}

TEST(QXHEMeshUtilsTest, PointsOnLinesAndSegments) {
  const NiPoint3 a(0, 0, 0);
  const NiPoint3 b(2, 0, 0);
  // The tolerance applies sideways only. A point 0.005 off the line is accepted, while one 0.005
  // beyond either end is not; the ends themselves count as on the segment.
  const float eps = 0.01f;
  const struct {
    NiPoint3 p;
    bool onSegment;
  } cases[] = {{a, true}, {b, true}, {{1, 0.005f, 0}, true}, {{2.005f, 0, 0}, false}, {{-0.005f, 0, 0}, false},
               {{1, 0.5f, 0}, false}};
  for (const auto& c : cases) EXPECT_EQ(QXHEMeshUtils::PointOnSegment(a, b, c.p, eps), c.onSegment) << c.p.x;
  // The parameter is the dot product over the squared length, 6 / 4 = 1.5. It is not clamped to
  // the range 0 to 1, so ClosestPointOnLine gives a point beyond b.
  EXPECT_FLOAT_EQ(QXHEMeshUtils::ProjectParameter(a, b, {3, 1, 0}), 1.5f);
  EXPECT_EQ(QXHEMeshUtils::ClosestPointOnLine(a, b, {3, 1, 0}), NiPoint3(3, 0, 0));  // beyond b, not b
  // The squared length is zero here, so the result has to be set to 0 and not come from a
  // division.
  EXPECT_EQ(QXHEMeshUtils::ProjectParameter(a, a, {3, 1, 0}), 0.0f);  // a line of zero length

  QXHEMesh mesh(kHeap);
  QXHEVertex* p = mesh.AddVertex({0, 0, 0});
  QXHEFacet* up = mesh.AddFacet(p, mesh.AddVertex({1, 0, 0}), mesh.AddVertex({0, 1, 0}), false);
  EXPECT_EQ(QXHEMeshUtils::FacetNormal(up), NiPoint3(0, 0, 1));
  QXHEFacet* flat = mesh.AddFacet(p, mesh.AddVertex({1e-4f, 0, 0}), mesh.AddVertex({0, 1e-4f, 0}), false);
  // A cross product this short gives an empty normal in place of a unit vector, so callers must be
  // ready for one. AddFacet takes the facet all the same.
  EXPECT_EQ(QXHEMeshUtils::FacetNormal(flat), NiPoint3());  // cross product 1e-8 long
}

}  // namespace

namespace {

TEST(QXHESpatialIndexTest, TriangleBoxOverlap) {
  const NiPoint3 centre(0, 0, 0);
  // The third argument is half the size of the box, so it reaches from -1 to 1 on each axis.
  const NiPoint3 half(1, 1, 1);
  const struct {
    NiPoint3 t[3];
    bool overlaps;
  } cases[] = {
      {{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}}, true},   // inside
      {{{-5, -5, 0}, {5, -5, 0}, {0, 5, 0}}, true},                  // spans the box
      {{{2, 2, 2}, {3, 2, 2}, {2, 3, 2}}, false},                    // apart on every axis
      {{{1.5f, 0, -5}, {1.5f, 0, 5}, {5, 5, 0}}, false},             // beside the box on x
      {{{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, true},                     // touching a face
      {{{1.2f, 1.2f, -3}, {1.2f, 1.2f, 3}, {3, 0.5f, 0}}, false},    // past an edge: only a cross axis separates
      {{{-3, 0, 0}, {3, 0, 0}, {3, 0, 0}}, true},                    // a segment through it
  };
  // A triangle can overlap with all its corners outside, as the one spanning the box does.
  // Touching counts as overlap: a smallest x of exactly 1 gives true and 1.5 gives false. The last
  // case repeats a corner and so has no area, but must still be answered correctly.
  for (const auto& c : cases) EXPECT_EQ(QXHESpatialIndex::TriangleOverlapsBox(c.t, centre, half), c.overlaps) << c.t[0].x;
}

}  // namespace
