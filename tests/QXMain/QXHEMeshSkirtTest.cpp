// Terrain skirts under the open border of a half-edge mesh.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "QXHEMeshTestSupport.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshTerrainSkirtBuilder.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"

namespace {

using namespace HEMeshTest;

// An empty subclass again, giving the skirt tests a suite name of their own on the shared fixture.
class QXHEMeshSkirtTest : public QXHEMeshTest {};

// The lowest z of the mesh.
float Bottom(const QXHEMesh& mesh) {
  // The bounds cover the whole mesh. Skirts hang downward, so after BuildSkirt the lowest z is
  // that of their bottom ring.
  NiPoint3 low, high;
  QXHEMeshUtils::ComputeBounds(mesh, low, high);
  return low.z;
}

TEST_F(QXHEMeshSkirtTest, ATriangleGetsThreeLinkedQuadsCarryingItsTag) {
  QXHEMesh mesh(kHeap);
  QXHEVertex* a = mesh.AddVertex({0, 0, 10});
  QXHEVertex* b = mesh.AddVertex({100, 0, 10});
  QXHEVertex* c = mesh.AddVertex({0, 100, 10});
  // Only one corner gets texture coordinates, so that the count at the end can tell copying from
  // filling in: that corner and the skirt vertex below it make two.
  a->attributes.Set(QXHEAttributeBase::MakeTag("uv"), QXHEAttribute<NiPoint2>::Create(&mesh, {0.5f, 0.5f}));
  QXHEFacet* top = mesh.AddFacet(a, b, c, true);
  // The tag has to be set before the skirt is built, because the new facets take it from the facet
  // they hang on.
  mesh.SetFacetTag(top, 7);
  QXHEMeshTerrainSkirtBuilder::BuildSkirt(mesh, 2.0f);
  ExpectValid(mesh);
  // Three border edges give two facets each, so 1 + 6 = 7. The quads share their side vertices, so
  // only three vertices are new.
  EXPECT_EQ(mesh.GetFacetCount(), 7u);
  EXPECT_EQ(mesh.GetVertexCount(), 6u);
  // The walk goes once around the triangle and ends when next comes back to the start.
  for (const QXHEHalfEdge* e = top->edge, *end = e; e != nullptr; e = e->next == end ? nullptr : e->next) {
    EXPECT_EQ(e->state, QXHEHalfEdge::LINKED);
  }
  uint32_t open = 0;
  for (const QXHEHalfEdge* e : mesh.GetHalfEdges()) {
    if (e->state != QXHEHalfEdge::OPEN) continue;
    ++open;
    // The depth is 1000 times the factor, measured from the top vertex: 10 - 2000 = -1990.
    EXPECT_EQ(e->origin->GetPosition().z, -1990.0f);  // only the bottom ring stays open
  }
  EXPECT_EQ(open, 3u);
  for (const QXHEFacet* facet : mesh.GetFacets()) EXPECT_EQ(facet->attributes.GetInt("tag"), 7);
  // A skirt vertex copies its top vertex's attributes.
  uint32_t withUv = 0;
  for (const QXHEVertex* v : mesh.GetVertices()) withUv += v->attributes.Has(QXHEAttributeBase::MakeTag("uv")) ? 1 : 0;
  EXPECT_EQ(withUv, 2u);
  EXPECT_TRUE(m_capture->m_assertions.empty());
}

TEST_F(QXHEMeshSkirtTest, OnlyTheRingOfTheFirstOpenEdgeGetsASkirt) {
  // 4 x 4 vertices with the middle quad cut out: an outer border of 12 edges and a hole of 4.
  QXHEMesh mesh(kHeap);
  std::vector<QXHEVertex*> v;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) v.push_back(mesh.AddVertex({static_cast<float>(i), static_cast<float>(j), 0}));
  }
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1) continue;
      QXHEVertex* a = v[j * 4 + i];
      QXHEVertex* c = v[(j + 1) * 4 + i + 1];
      // Plain mode accepts these facets in any order. The first one lies at a corner of the grid,
      // so the first open edge belongs to the outer border and not to the hole.
      mesh.AddFacet(a, v[j * 4 + i + 1], c, false);
      mesh.AddFacet(a, c, v[(j + 1) * 4 + i], false);
    }
  }
  ASSERT_EQ(mesh.GetFacetCount(), 16u);
  QXHEMeshTerrainSkirtBuilder::BuildSkirt(mesh, 1.0f);
  ExpectValid(mesh);
  // Eight quads give the 16 facets, and the 12 outer edges add two each.
  EXPECT_EQ(mesh.GetFacetCount(), 16u + 24u);
  uint32_t openAtTop = 0;
  for (const QXHEHalfEdge* e : mesh.GetHalfEdges()) {
    openAtTop += e->state == QXHEHalfEdge::OPEN && e->origin->GetPosition().z == 0.0f ? 1 : 0;
  }
  EXPECT_EQ(openAtTop, 4u);  // the hole
  EXPECT_EQ(Bottom(mesh), -1000.0f);
}

TEST(QXHEMeshSkirtThreadsTest, TwoThreadsBuildSkirtsOfTheirOwnDepths) {
  float bottoms[2] = {};
  // Each call owns its mesh and writes only its own slot, so the threads share nothing through the
  // test itself. Two different factors would expose a depth kept in common by the builder.
  auto build = [&bottoms](int slot, float factor) {
    QXHEMesh mesh(kHeap);
    QXHEVertex* a = mesh.AddVertex({0, 0, 0});
    QXHEVertex* b = mesh.AddVertex({1, 0, 0});
    QXHEVertex* c = mesh.AddVertex({0, 1, 0});
    mesh.AddFacet(a, b, c, true);
    QXHEMeshTerrainSkirtBuilder::BuildSkirt(mesh, factor);
    bottoms[slot] = Bottom(mesh);
  };
  std::thread first(build, 0, 2.0f);
  std::thread second(build, 1, 4.0f);
  // Both joins must come before the results are read, and before the array that the lambda holds
  // by reference goes out of scope.
  first.join();
  second.join();
  EXPECT_EQ(bottoms[0], -2000.0f);
  EXPECT_EQ(bottoms[1], -4000.0f);
}

}  // namespace
