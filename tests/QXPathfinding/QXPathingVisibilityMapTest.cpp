// The visibility map: numbering across navmeshes, the reset, the first
// not-visible triangle and the display.

#include "QXPathfinding/QXPathingVisibilityMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "NavmeshTestSupport.h"
#include "QXMain/QXGeometryConstructor.h"
#include "VisibilityTestSupport.h"

namespace {

// Navmesh 0x100 with 10 triangles and 0x200 with 5 (a strip of 4 and one
// loose triangle).
struct TwoNavmeshMap {
  QXTSmartPointer<QXNavmesh> first;
  QXTSmartPointer<QXNavmesh> second;
  QXPathingVisibilityMap::Pointer map;
  explicit TwoNavmeshMap(float radius = 0.0f) {
    // The raw pointers keep the TestNavmesh type for the build calls; the smart pointers assigned
    // below then hold the navmeshes.
    auto* a = new TestNavmesh(0x100);
    a->BuildQuadStrip(5);
    auto* b = new TestNavmesh(0x200);
    b->BuildQuadStrip(2, 100.0f, 0.0f);
    QXNavmeshTriangle loose;
    loose.vertices[0] = 0; loose.vertices[1] = 2; loose.vertices[2] = 3;
    b->AddTriangle(loose);
    first = a;
    second = b;
    QXPathingVisibilityMap::NavmeshArray navmeshes;
    navmeshes.Add(first);
    navmeshes.Add(second);
    QXPathingVisibilityMap::Create(map, NiPoint3(100.0f, 50.0f, 10.0f), radius);
    // A fatal ASSERT cannot be used in a constructor because it returns from the function, so a
    // failure here is recorded and the test goes on.
    EXPECT_TRUE(map->AddNavmeshes(navmeshes));
  }
};

}  // namespace

// A triangle's number is its index plus the triangle counts of the navmeshes added before its own,
// so the second navmesh's numbers start at 10.
TEST(QXPathingVisibilityMap, TrianglesAreNumberedEndToEndAcrossTheNavmeshes) {
  TwoNavmeshMap world;
  QXPathingVisibilityMap& map = *world.map;
  ASSERT_EQ(map.GetTriangleTotal(), 15u);
  // 127 is the mark of a triangle that has not been computed yet.
  for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(map.GetMarks()[i], 127) << i;
  // The marks form one array, and a navmesh's marks are a pointer into it, not a copy.
  EXPECT_EQ(map.GetNavmeshMarks(0x200), map.GetMarks() + 10);
  EXPECT_EQ(map.GetNavmeshMarks(0x300), nullptr);
  EXPECT_TRUE(map.HasNavmesh(0x100));

  struct Case {
    uint32_t number;
    bool found;
    QXNavmesh* navmesh;
    uint16_t triangle;
  };
  // Number 12 is 12 - 10 = 2 in the second navmesh; 9 and 14 are the last of each navmesh, and 15
  // is the first number past the end.
  const Case cases[] = {{12, true, world.second.Get(), 2}, {9, true, world.first.Get(), 9},
                        {0, true, world.first.Get(), 0},   {14, true, world.second.Get(), 4},
                        {15, false, nullptr, 0},           {1000, false, nullptr, 0}};
  for (const Case& c : cases) {
    QXTSmartPointer<QXNavmesh> navmesh;
    // Starts at a value that no case expects, so a lookup that succeeds without writing the
    // triangle is noticed.
    uint16_t triangle = 0xFFFF;
    EXPECT_EQ(map.GetNavmeshAndTriangle(c.number, navmesh, triangle), c.found) << c.number;
    if (!c.found) continue;
    EXPECT_EQ(navmesh.Get(), c.navmesh) << c.number;
    EXPECT_EQ(triangle, c.triangle) << c.number;
  }
}

TEST(QXPathingVisibilityMap, TheResetAndTheFirstNotVisibleTriangle) {
  TwoNavmeshMap world;
  QXPathingVisibilityMap& map = *world.map;
  QXTSmartPointer<QXNavmesh> navmesh;
  uint16_t triangle = 0;
  // Uncomputed triangles do not count as not visible, so a fresh map has none to give.
  EXPECT_FALSE(map.GetFirstNotVisibleTriangle(navmesh, triangle));
  int8_t* marks = map.GetMarks();
  // A positive mark means visible, zero or a negative one not visible. The search therefore passes
  // 3 and stops at 11, which is triangle 11 - 10 = 1 of the second navmesh, before it gets to 13.
  marks[3] = 2;
  marks[11] = 0;
  marks[13] = -2;
  ASSERT_TRUE(map.GetFirstNotVisibleTriangle(navmesh, triangle));
  EXPECT_EQ(navmesh.Get(), world.second.Get());
  EXPECT_EQ(triangle, 1);

  // Sets zero and negative marks back to uncomputed and keeps the positive ones, so what has once
  // been seen stays seen.
  map.ResetNotVisibleMarks();
  EXPECT_EQ(marks[3], 2);
  EXPECT_EQ(marks[11], 127);
  EXPECT_EQ(marks[13], 127);
  EXPECT_FALSE(map.GetFirstNotVisibleTriangle(navmesh, triangle));

  QXPathingVisibilityMap::Pointer empty;
  QXPathingVisibilityMap::Create(empty, NiPoint3(0, 0, 0), 0.0f);
  EXPECT_FALSE(empty->GetFirstNotVisibleTriangle(navmesh, triangle));
  EXPECT_FALSE(empty->GetNavmeshAndTriangle(0, navmesh, triangle));
}

TEST(QXPathingVisibilityMap, TheDisplayColoursComputedTrianglesByTheirMarks) {
  PathingReportCapture reports;
  TwoNavmeshMap world;
  QXPathingVisibilityMap& map = *world.map;
  int8_t* marks = map.GetMarks();
  marks[0] = -3;
  marks[1] = 1;
  marks[2] = 3;
  marks[3] = 2;
  // Triangle 3 has a visible mark but is disabled, so it must be missing from the drawing.
  world.first->GetTriangle(3)->flags |= QXNavmeshTriangle::kDisabled;
  NiNodePtr node = new NiNode;
  {
    QXGeometryConstructor builder(node);
    map.Display(builder);
    builder.FinishGeometry(false);
  }
  DrawnGeometry drawn(node);
  // Without a radius: the three computed, enabled triangles and nothing else.
  ASSERT_EQ(drawn.triangles.size(), 3u);
  EXPECT_TRUE(drawn.lines.empty());
  NiPoint3 v0, v1, v2;
  ASSERT_TRUE(world.first->GetTriangleVertices(0, v0, v1, v2));
  // Triangles are drawn 5 units above the navmesh.
  EXPECT_EQ(drawn.triangles[0].corners[0], v0 + NiPoint3(0, 0, 5));
  EXPECT_EQ(drawn.triangles[0].corners[2], v2 + NiPoint3(0, 0, 5));
  // Not visible is red. Visible is green, mark / 3 * 0.5 + 0.5: mark 1 gives about 0.667 and mark
  // 3 gives 1.
  const NiColorA expected[3] = {{1.0f, 0.0f, 0.0f, 0.75f}, {0.0f, 1.0f / 3.0f * 0.5f + 0.5f, 0.0f, 0.75f},
                                {0.0f, 1.0f, 0.0f, 0.75f}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(drawn.triangles[i].colour.r, expected[i].r) << i;
    EXPECT_NEAR(drawn.triangles[i].colour.g, expected[i].g, 1e-6f) << i;
    EXPECT_EQ(drawn.triangles[i].colour.b, 0.0f) << i;
    EXPECT_EQ(drawn.triangles[i].colour.a, 0.75f) << i;
  }
  EXPECT_TRUE(reports.m_reports.empty());
}

TEST(QXPathingVisibilityMap, WithARadiusTheDisplayAddsFiveCirclesAndACylinder) {
  TwoNavmeshMap world(300.0f);
  NiNodePtr node = new NiNode;
  {
    QXGeometryConstructor builder(node);
    world.map->Display(builder);
    builder.FinishGeometry(false);
  }
  // Read after FinishGeometry, once the builder's geometry is in the node.
  DrawnGeometry drawn(node);
  // Nothing computed: only the cylinder's triangles and the circles' segments.
  ASSERT_EQ(drawn.lines.size(), 50u);
  float lowest = 1e9f, highest = -1e9f;
  for (const DrawnLine& line : drawn.lines) {
    // The centre takes the line's own z, so the length is the horizontal distance from the axis,
    // which must be the radius.
    EXPECT_NEAR((line.start - NiPoint3(100.0f, 50.0f, line.start.z)).Length(), 300.0f, 0.01f);
    lowest = std::min(lowest, line.start.z);
    highest = std::max(highest, line.start.z);
    EXPECT_EQ(line.colour, NiColorA(1.0f, 1.0f, 0.0f, 0.5f));
  }
  // The fifty segments make ten for each of the five circles; the lowest circle lies at the
  // centre's height of 10 and the highest 100 above it.
  EXPECT_FLOAT_EQ(lowest, 10.0f);
  EXPECT_FLOAT_EQ(highest, 110.0f);
  ASSERT_FALSE(drawn.triangles.empty());
  for (const DrawnTriangle& triangle : drawn.triangles) {
    for (const NiPoint3& corner : triangle.corners) {
      // The cylinder is a thin marker at the centre: 16 units about the axis and at most 200 up or
      // down, whatever the map's radius. The extra 0.01 allows for rounding.
      EXPECT_LE((corner - NiPoint3(100.0f, 50.0f, corner.z)).Length(), 16.01f);
      EXPECT_LE(std::abs(corner.z - 10.0f), 200.01f);
    }
  }
}
