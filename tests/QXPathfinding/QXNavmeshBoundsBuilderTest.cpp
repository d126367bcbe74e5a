/*
 * Runs the bounds builder on small handmade navmeshes. Each test loads a mesh with
 * BuildFromNavmesh, applies FillNotches or RemoveInteriorVertices, and checks the vertex and
 * triangle counts or the exported bounds.
 */
#include "QXPathfinding/QXNavmeshBoundsBuilder.h"

#include <gtest/gtest.h>

#include "NavmeshTestSupport.h"
#include "QXPathfinding/QXNavmeshExpandedBounds.h"

namespace {

// A navmesh of the points and the triangles (three indices each).
QXTSmartPointer<QXNavmesh> Mesh(std::initializer_list<NiPoint3> points, std::initializer_list<uint16_t> corners) {
  auto* mesh = new TestNavmesh;
  for (const NiPoint3& p : points) mesh->AddVertex(p);
  // The number of corners has to be a multiple of three, or the loop would step past the end.
  for (auto it = corners.begin(); it != corners.end(); it += 3) {
    QXNavmeshTriangle t;
    t.vertices[0] = it[0];
    t.vertices[1] = it[1];
    t.vertices[2] = it[2];
    mesh->AddTriangle(t);
  }
  return QXTSmartPointer<QXNavmesh>(mesh);
}

TEST(QXNavmeshBoundsBuilder, BuildDropsUnusedVerticesAndASingleTriangleHasNoNotch) {
  QXNavmeshBoundsBuilder builder;
  builder.BuildFromNavmesh(Mesh({{0, 0, 0}, {5, 5, 5}, {10, 0, 0}, {0, 10, 0}}, {0, 2, 3}));
  EXPECT_EQ(builder.GetVertexCount(), 3u);
  builder.FillNotches({});
  EXPECT_EQ(builder.GetTriangleCount(), 1u);
  QXNavmeshExpandedBounds out;
  builder.Export(out);
  ASSERT_EQ(out.GetVertexCount(), 3);
  // The unused vertex 1 is dropped, so (10, 0, 0) moves from index 2 to 1 and the triangle's last
  // corner from 3 to 2.
  EXPECT_EQ(out.m_vertices[1], NiPoint3(10, 0, 0));
  EXPECT_EQ(out.m_triangles[2], 2);
}

TEST(QXNavmeshBoundsBuilder, NotchesFillUnlessAnotherNavmeshLiesUnderTheGap) {
  // A fan around p (index 0) open between a (1) and b (2).
  const auto notch = [] {
    return Mesh({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {5, -10, 0}, {-10, 5, 0}, {-10, -10, 0}},
                {0, 3, 1, 0, 2, 4, 0, 4, 5, 0, 5, 3});
  };
  struct Case {
    const char* name;
    // As 0 means no blocker, the blocked row uses 0.001 to lie practically level with the gap.
    float blockerHeight;  // 0: no blocker
    bool filled;
  } const cases[] = {{"open", 0, true}, {"blocked", 0.001f, false}, {"blocker far above", 200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXNavmeshBoundsBuilder builder;
    builder.BuildFromNavmesh(notch());
    QXNavmeshBoundsBuilder blocker;
    const float z = c.blockerHeight;
    blocker.BuildFromNavmesh(Mesh({{4, 4, z}, {8, 4, z}, {4, 8, z}}, {0, 1, 2}));
    // The null entry checks that FillNotches copes with gaps in the list.
    std::vector<QXNavmeshBoundsBuilder*> others{nullptr};
    if (c.blockerHeight != 0) others.push_back(&blocker);
    builder.FillNotches(others);
    // The fan starts with four triangles, so more than four means the notch was filled.
    EXPECT_EQ(builder.GetTriangleCount() > 4, c.filled);
  }
}

TEST(QXNavmeshBoundsBuilder, InteriorVerticesGoWhereTheAreaKeepsAndTheSurfaceStays) {
  // At height 0 the middle vertex lies in the square's plane and goes, leaving two triangles. At
  // 300 it is a peak, and removing it would change the surface.
  for (float centre : {0.0f, 300.0f}) {
    QXNavmeshBoundsBuilder builder;
    builder.BuildFromNavmesh(Mesh({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, centre}},
                                  {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0}));
    builder.RemoveInteriorVertices();
    EXPECT_EQ(builder.GetVertexCount(), centre == 0.0f ? 4u : 5u) << centre;
    EXPECT_EQ(builder.GetTriangleCount(), centre == 0.0f ? 2u : 4u) << centre;
  }
}

TEST(QXNavmeshBoundsBuilder, ACollapseThatWouldTurnATriangleOverIsRefused) {
  // A four-pointed star around its centre (index 8): collapsing into a tip
  // turns triangles clockwise, collapsing into an inner corner does not.
  QXNavmeshBoundsBuilder builder;
  builder.BuildFromNavmesh(Mesh({{10, 0, 0}, {1, 1, 0}, {0, 10, 0}, {-1, 1, 0}, {-10, 0, 0}, {-1, -1, 0},
                                 {0, -10, 0}, {1, -1, 0}, {0, 0, 0}},
                                {8, 0, 1, 8, 1, 2, 8, 2, 3, 8, 3, 4, 8, 4, 5, 8, 5, 6, 8, 6, 7, 8, 7, 0}));
  // Moving the centre to the tip (10, 0) would turn the triangle with (1, 1) and (0, 10) over: its
  // cross product becomes -80.
  builder.RemoveInteriorVertices();
  EXPECT_EQ(builder.GetVertexCount(), 8u);
  QXNavmeshExpandedBounds out;
  builder.Export(out);
  float area = 0.0f;
  for (uint32_t t = 0; t < out.GetTriangleCount(); ++t) {
    NiPoint3 a, b, c;
    out.GetTriangle(t, a, b, c);
    const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    EXPECT_GE(cross, 0.0f) << t;
    area += cross / 2.0f;
  }
  // Eight triangles of area 5 each, such as (0, 0), (10, 0), (1, 1); the total has to survive the
  // removal.
  EXPECT_FLOAT_EQ(area, 40.0f);
}

}  // namespace
