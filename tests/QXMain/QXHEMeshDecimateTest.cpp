// Decimation by edge collapse: the costs, the queue, and whole runs on flat
// and bent grids with and without a constraint.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QXHEMeshTestSupport.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDecimate.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshImport.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"

namespace {

using namespace HEMeshTest;

// Adds nothing to its base; it gives these tests a suite name of their own.
class QXHEMeshDecimateTest : public QXHEMeshTest {};

// n x n vertices one unit apart facing +z, height(i, j) above the plane.
template <class Height>
std::vector<QXHEVertex*> AddGrid(QXHEMesh& mesh, int n, Height height) {
  // Filled row by row, so point (i, j) is v[j * n + i]. The tests rely on this: in a 5 x 5 grid
  // v[12] is the centre (2, 2) and v[13] is its right neighbour (3, 2).
  std::vector<QXHEVertex*> v;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) v.push_back(mesh.AddVertex({static_cast<float>(i), static_cast<float>(j), height(i, j)}));
  }
  // n points make n - 1 cells per side, so a grid of one point gets no facets.
  for (int j = 0; j + 1 < n; ++j) {
    for (int i = 0; i + 1 < n; ++i) {
      QXHEVertex* a = v[j * n + i];
      QXHEVertex* c = v[(j + 1) * n + i + 1];
      // Both halves of a cell run counterclockwise seen from +z. They pass the diagonal a to c in
      // opposite directions, as twins must.
      mesh.AddFacet(a, v[j * n + i + 1], c, false);
      mesh.AddFacet(a, c, v[(j + 1) * n + i], false);
    }
  }
  return v;
}

std::vector<QXHEVertex*> AddFlatGrid(QXHEMesh& mesh, int n) {
  return AddGrid(mesh, n, [](int, int) { return 0.0f; });
}

TEST_F(QXHEMeshDecimateTest, CollapseCosts) {
  // The centre of a 5 x 5 grid moved onto its right neighbour.
  const struct {
    const char* name;
    // Also picks the expected result below: an allowed case with height 0 must cost exactly 0.
    float centreHeight;
    // (3, 2, 0) is where the grid has this vertex already. At (3, 1, 0) the facet of the centre,
    // v[6] and v[7] would end up with corners (3, 1), (1, 1) and (2, 1), all on one line, so the
    // collapse is refused.
    NiPoint3 neighbour;
    bool allowed;
  } cases[] = {
      {"flat", 0.0f, {3, 2, 0}, true},
      {"a low tent", 0.1f, {3, 2, 0}, true},
      {"a steep tent folds a facet over", 1000.0f, {3, 2, 0}, false},
      {"a third facet flattened", 0.0f, {3, 1, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QXHEMesh mesh(kHeap);
    const std::vector<QXHEVertex*> v = AddFlatGrid(mesh, 5);
    v[12]->SetPosition({2, 2, c.centreHeight});
    v[13]->SetPosition(c.neighbour);
    QXHEMeshDecimate decimate;
    // The half-edge gives the direction: its origin v[12] is removed and its destination v[13]
    // stays.
    const float cost = decimate.ComputeCollapseCost(FindHalfEdge(mesh, v[12], v[13]));
    if (!c.allowed) {
      // FLT_MAX is the cost of a collapse that may not be done.
      EXPECT_EQ(cost, FLT_MAX);
    } else if (c.centreHeight == 0.0f) {
      EXPECT_EQ(cost, 0.0f);
      EXPECT_EQ(QXHEMeshDecimate::VertexCurvature(v[12]), 0.0f);
    } else {
      EXPECT_GT(cost, 0.0f);
      EXPECT_LT(cost, FLT_MAX);
      EXPECT_GT(QXHEMeshDecimate::VertexCurvature(v[12]), 0.0f);
    }
  }
  // A boundary vertex only goes onto another boundary vertex, and not across the inside.
  QXHEMesh mesh(kHeap);
  const std::vector<QXHEVertex*> v = AddFlatGrid(mesh, 3);
  QXHEMeshDecimate decimate;
  // In the 3 x 3 grid v[1] is the middle of the lower border and v[4] the only inner vertex.
  // Border onto inside is refused, and the next line shows that the reverse is allowed.
  EXPECT_FALSE(decimate.CanCollapse(FindHalfEdge(mesh, v[1], v[4])));
  EXPECT_TRUE(decimate.CanCollapse(FindHalfEdge(mesh, v[4], v[1])));
  // A fan of no area has curvature 0 rather than a quotient of zeros.
  QXHEMesh point(kHeap);
  QXHEVertex* p = point.AddVertex({1, 1, 1});
  point.AddFacet(p, point.AddVertex({1, 1, 1}), point.AddVertex({1, 1, 1}), false);
  EXPECT_EQ(QXHEMeshDecimate::VertexCurvature(p), 0.0f);
}

// Stricter than the built-in rule, which lets an inner vertex move onto the border: here neither
// end may lie on it.
class PinBorders : public QXHECollapseConstraint {
 public:
  bool IsCollapseAllowed(QXHEHalfEdge* e) override {
    return !QXHEMeshUtils::IsBoundaryVertex(e->origin) && !QXHEMeshUtils::IsBoundaryVertex(e->Destination());
  }
};

TEST_F(QXHEMeshDecimateTest, FlatGridsLoseTheirInnerVerticesAndStayFacingUp) {
  {
    QXHEMesh pinned(kHeap);
    AddFlatGrid(pinned, 3);
    // Declared before the decimater, which is handed only its address, and so destroyed after it.
    PinBorders constraint;
    QXHEMeshDecimate decimate;
    decimate.SetConstraint(&constraint);
    // The one inner vertex of a 3 x 3 grid has only border vertices around it, so the constraint
    // leaves no collapse.
    EXPECT_EQ(decimate.DecimateZeroCost(pinned), 0u);
    EXPECT_EQ(pinned.GetVertexCount(), 9u);
  }
  QXHEMesh mesh(4u << 20);
  AddFlatGrid(mesh, 9);
  QXHEMeshDecimate decimate;
  EXPECT_EQ(decimate.Decimate(mesh, 81, FLT_MAX), 0u);  // the target is not below the count
  const uint32_t collapses = decimate.DecimateZeroCost(mesh);
  // A 9 x 9 grid has 7 x 7 = 49 inner vertices. The test asks only for a lower bound; the next
  // line ties the exact number to the vertex count, one vertex per collapse.
  EXPECT_GT(collapses, 40u);
  EXPECT_EQ(mesh.GetVertexCount(), 81u - collapses);
  ExpectValid(mesh);
  // A facet turned over by a collapse would have a negative z here.
  for (const QXHEFacet* facet : mesh.GetFacets()) EXPECT_GT(QXHEMeshUtils::FacetNormal(facet).z, 0.99f);
  for (const QXHEVertex* vertex : mesh.GetVertices()) EXPECT_FALSE(vertex->attributes.Has(QXHEAttributeBase::MakeTag("optc")));
  // The corners keep the outline.
  NiPoint3 low, high;
  QXHEMeshUtils::ComputeBounds(mesh, low, high);
  // Compared exactly, since a collapse moves a vertex onto an existing one and computes no new
  // position.
  EXPECT_EQ(low, NiPoint3(0, 0, 0));
  EXPECT_EQ(high, NiPoint3(8, 8, 0));
  EXPECT_TRUE(m_capture->m_warnings.empty());
  EXPECT_TRUE(m_capture->m_assertions.empty());
}

// Allows only collapses of one vertex.
class OnlyFrom : public QXHECollapseConstraint {
 public:
  explicit OnlyFrom(const QXHEVertex* vertex) : m_vertex(vertex) {}
  // The origin is the vertex that a collapse removes, so the chosen vertex may still go onto any
  // neighbour that the decimater accepts.
  bool IsCollapseAllowed(QXHEHalfEdge* e) override { return e->origin == m_vertex; }
  // Only compared as an address, never followed.
  const QXHEVertex* m_vertex;
};

TEST_F(QXHEMeshDecimateTest, TheCostLimitHasAToleranceOfOneHundredThousandth) {
  // The raised centre of a 5 x 5 grid is the one vertex that may go.
  auto tent = [](int i, int j) { return (i == 2 && j == 2) ? 0.3f : 0.0f; };
  float cost = 0.0f;
  {
    // This mesh is only measured. The runs below build their own, because a successful run changes
    // its mesh.
    QXHEMesh probe(kHeap);
    const std::vector<QXHEVertex*> v = AddGrid(probe, 5, tent);
    OnlyFrom constraint(v[12]);
    QXHEMeshDecimate decimate;
    decimate.SetConstraint(&constraint);
    cost = decimate.ComputeVertexCost(v[12]);
  }
  // Makes sure the cost is well above the small amounts taken off it below, so the limit stays
  // positive. The upper check makes sure the vertex has an allowed collapse at all.
  ASSERT_GT(cost, 0.0001f);
  ASSERT_LT(cost, FLT_MAX);
  // A limit 0.000005 under the cost is within the tolerance of 0.00001, so the vertex goes and 24
  // remain. At 0.00002 under it is outside, and all 25 stay.
  for (const auto& [below, removed] : {std::pair<float, uint32_t>{0.000005f, 1u}, {0.00002f, 0u}}) {
    QXHEMesh mesh(kHeap);
    const std::vector<QXHEVertex*> v = AddGrid(mesh, 5, tent);
    OnlyFrom constraint(v[12]);
    QXHEMeshDecimate decimate;
    decimate.SetConstraint(&constraint);
    EXPECT_EQ(decimate.DecimateToCost(mesh, cost - below), removed) << below;
    EXPECT_EQ(mesh.GetVertexCount(), 25u - removed);
  }
}

TEST_F(QXHEMeshDecimateTest, TheQueueTakesTheFirstOfTwoTiesAndWarnsOfLostEntries) {
  QXHEMesh mesh(kHeap);
  QXHEVertex* a = mesh.CreateVertex();
  QXHEVertex* b = mesh.CreateVertex();
  QXHEVertex* c = mesh.CreateVertex();
  // Repeated with a new queue each time, so that an order of ties that came out right by chance
  // would show.
  for (int round = 0; round < 20; ++round) {
    QXHEMeshDecimate::PQ queue;
    queue.Insert(c, 2.0f);
    queue.Insert(a, 1.0f);
    queue.Insert(b, 1.0f);
    // a and b cost the same and a was queued first. c came before both but costs more.
    EXPECT_EQ(queue.PopMin(), a);
    // Drops c from 2 to 0.5, ahead of b at 1.
    queue.Update(c, 0.5f);
    EXPECT_EQ(queue.PopMin(), c);
    EXPECT_EQ(queue.PopMin(), b);
    EXPECT_EQ(queue.PopMin(), nullptr);
  }
  EXPECT_TRUE(m_capture->m_warnings.empty());
  QXHEMeshDecimate::PQ queue;
  // a was never put into this queue, so there is nothing to remove and one warning is due.
  queue.Remove(a);
  ASSERT_EQ(m_capture->m_warnings.size(), 1u);
  EXPECT_NE(m_capture->m_warnings[0].find(
                "QXHEMeshDecimate::PQ::Update: Unable to remove item from priority queue.  Something is very wrong."),
            std::string::npos);
}

TEST_F(QXHEMeshDecimateTest, AQueueOfManyTiesGivesEachVertexOnceCheapestFirst) {
  QXHEMesh mesh(kHeap);
  std::vector<QXHEVertex*> v;
  std::vector<float> cost;
  QXHEMeshDecimate::PQ queue;
  for (int i = 0; i < 60; ++i) {
    v.push_back(mesh.CreateVertex());
    cost.push_back(i < 50 ? 0.0f : 1.0f + static_cast<float>(i));  // a flat region of 50 ties
    queue.Insert(v[i], cost[i]);
  }
  const struct {
    int vertex;
    float cost;  // < 0: removed; otherwise updated, or queued again when inserting
    bool insert;
  } changes[] = {{20, 5.0f, false}, {55, 0.0f, false}, {30, -1.0f, false}, {40, 0.5f, true}};
  // Vertex 20 goes from 0 to 5, 55 from 56 to 0, 30 leaves, and 40 is inserted at 0.5 while still
  // queued at 0.
  for (const auto& c : changes) {
    if (c.cost < 0.0f) {
      queue.Remove(v[c.vertex]);
    } else if (c.insert) {
      queue.Insert(v[c.vertex], c.cost);
    } else {
      queue.Update(v[c.vertex], c.cost);
    }
    // Keeps the table in step with the queue for the order check below. The -1 stored for vertex
    // 30 is not read, as that vertex is not popped again.
    cost[c.vertex] = c.cost;
  }
  EXPECT_FALSE(queue.Contains(v[30]));
  std::vector<int> seen(60, 0);
  float last = 0.0f;
  // An empty queue gives null, which ends the loop.
  while (QXHEVertex* popped = queue.PopMin()) {
    const size_t i = static_cast<size_t>(std::find(v.begin(), v.end(), popped) - v.begin());
    ASSERT_LT(i, v.size());
    ++seen[i];
    // Costs may repeat but never fall from one pop to the next; last starts at 0, the lowest cost
    // queued.
    EXPECT_GE(cost[i], last);
    last = cost[i];
  }
  // Vertex 40 must be seen once although it was inserted twice, so a second insert replaces the
  // entry.
  for (int i = 0; i < 60; ++i) EXPECT_EQ(seen[i], i == 30 ? 0 : 1) << i;
  EXPECT_TRUE(m_capture->m_warnings.empty());
}

// A whole cell's bumpy grid of 257 x 257 points, imported through 32-bit
// indices: the mesh and the queue outgrow the sizes they start with (the
// import's 16 MiB, the queue's first range) and their heaps grow.
TEST_F(QXHEMeshDecimateTest, ABumpyGridOf257By257PointsImportsAndDecimatesToAFifth) {
  // 257 x 257 = 66049 points, more than the 65536 that 16-bit indices can tell apart.
  const int n = 257;
  std::vector<NiPoint3> positions;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      positions.emplace_back(float(i), float(j), 0.3f * std::sin(0.9f * float(i)) * std::cos(0.7f * float(j)));
    }
  }
  std::vector<uint32_t> indices;
  for (int j = 0; j + 1 < n; ++j) {
    for (int i = 0; i + 1 < n; ++i) {
      const uint32_t a = uint32_t(j * n + i);
      // The same two facets per cell as in AddGrid, with the row above n indices further on.
      indices.insert(indices.end(), {a, a + 1, a + n + 1, a, a + n + 1, a + n});
    }
  }
  // The mesh is the caller's to delete, so it goes straight into a unique_ptr.
  std::unique_ptr<QXHEMesh> mesh(QXHEMeshImport::CreateFromArrays(uint32_t(positions.size()), positions.data(), nullptr,
                                                                  nullptr, nullptr, uint32_t(indices.size()),
                                                                  indices.data(), 0, nullptr));
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->GetFacetCount(), 2u * 256u * 256u);
  const uint32_t vertices = mesh->GetVertexCount();
  // One vertex per point: the import neither merges nor drops any.
  ASSERT_EQ(vertices, uint32_t(n * n));
  QXHEMeshDecimate decimate;
  const uint32_t collapses = decimate.DecimateToRatio(*mesh, 0.2f);
  // The target is cut to a whole number: 0.2 x 66049 = 13209.8 gives 13209, so 52840 vertices go.
  EXPECT_EQ(mesh->GetVertexCount(), uint32_t(0.2f * float(vertices)));
  EXPECT_EQ(collapses, vertices - mesh->GetVertexCount());
  EXPECT_GT(mesh->GetReservedBytes(), size_t(2) * QXHEMeshImport::kMeshHeapSize);
  ExpectValid(*mesh);
  EXPECT_TRUE(m_capture->m_warnings.empty());
}

TEST(QXHEMeshDecimateThreadsTest, TwoThreadsDecimateAtOnce) {
  // Each thread writes a slot of its own and the results are read only after both joins, so no
  // lock is needed.
  uint32_t collapses[2] = {};
  auto run = [&collapses](int slot) {
    // Mesh and decimater are local to the thread, so the two runs share only what the library
    // itself shares.
    QXHEMesh mesh(4u << 20);
    AddGrid(mesh, 9, [](int i, int j) { return 0.05f * static_cast<float>((i * j) % 3); });
    QXHEMeshDecimate decimate;
    collapses[slot] = decimate.DecimateToRatio(mesh, 0.7f);
  };
  std::thread first(run, 0);
  std::thread second(run, 1);
  first.join();
  second.join();
  EXPECT_GT(collapses[0], 0u);
  EXPECT_GT(collapses[1], 0u);
}

}  // namespace
