/*
 * Checks how coordinates are quantised to bytes, how a box or a triangle hull answers containment
 * and offset queries, how expanded bounds survive the compact form, and how loading treats damaged
 * data. The hull tests share SquareHull, whose four vertices and six indices fix the counts,
 * offsets and stream positions expected later. Captured assertions let a test count the reports
 * that bad input causes.
 */
#include "QXPathfinding/QXNavmeshBounds.h"

#include <gtest/gtest.h>

#include "NavmeshTestSupport.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/QXNavmeshExpandedBounds.h"

namespace {

// A square hull of two triangles over 0..100 at height 0, in a box to z 20.
void SquareHull(QXNavmeshExpandedBounds& bounds) {
  bounds.SetBox({0, 0, 0}, {100, 100, 20});
  for (const NiPoint3& p : {NiPoint3(0, 0, 0), NiPoint3(100, 0, 0), NiPoint3(100, 100, 0), NiPoint3(0, 100, 0)}) {
    bounds.m_vertices.Add(p);
  }
  // Both triangles share the diagonal from vertex 0 to vertex 2. The first three indices must stay
  // the lower-right half, as the containment test cuts the list down to them.
  for (uint16_t index : {0, 1, 2, 0, 2, 3}) bounds.m_triangles.Add(index);
}

TEST(QXNavmeshBounds, QuantisingKeepsCoordinatesWithinAStepAndZeroExtentsExact) {
  AssertionCapture capture;
  // An extent spans 250 steps, so 50 in 0..100 gives 50 / 100 * 250 = 125. Values below the range
  // and NaN give 0, values far above it 255, each with a report; equal limits give 0 without one.
  struct Case {
    float c, low, high;
    uint8_t byte;
    bool reported;
  } const cases[] = {
      {50, 0, 100, 125, false}, {100, 0, 100, 250, false}, {7, 7, 7, 0, false},
      {-5, 0, 100, 0, true},    {200, 0, 100, 255, true},  {std::nanf(""), 0, 100, 0, true},
  };
  for (const Case& c : cases) {
    capture.Clear();
    EXPECT_EQ(QXNavmeshBounds::Quantize(c.c, c.low, c.high), c.byte) << c.c;
    EXPECT_EQ(capture.Count("Invalid value in NavmeshBounds"), c.reported ? 1 : 0) << c.c;
  }
  EXPECT_EQ(QXNavmeshBounds::Dequantize(0, 7, 7), 7.0f);
  // One step here is 100 / 250 = 0.4, which sets the tolerance.
  EXPECT_NEAR(QXNavmeshBounds::Dequantize(125, 0, 100), 50.0f, 0.4f);
}

TEST(QXNavmeshBounds, ContainmentIsABoxWithSlackOrTheHullsTriangles) {
  QXNavmeshExpandedBounds box;
  box.SetBox({0, 0, 0}, {100, 100, 20});
  // The box top is 20 and the slack above it 180, so a height of 200 is still inside.
  EXPECT_TRUE(box.Contains({50, 50, 200}));
  EXPECT_FALSE(box.Contains({50, 50, 201}));
  EXPECT_EQ(box.GetOffsetTo({150, 50, 10}), NiPoint3(50, 0, 0));
  EXPECT_EQ(box.GetOffsetTo({50, 50, 10}), NiPoint3(0, 0, 0));

  QXNavmeshExpandedBounds hull;
  SquareHull(hull);
  EXPECT_TRUE(hull.Contains({50, 50, 0}));
  EXPECT_TRUE(hull.Contains({100, 50, 0}));  // on an edge
  hull.m_triangles.SetSize(3);  // only the lower-right half
  EXPECT_FALSE(hull.Contains({10, 90, 0}));
  EXPECT_EQ(hull.GetOffsetTo({60, 40, 5}), NiPoint3(0, 0, -5));
  // The remaining triangle's nearest point is (50, 50) on the diagonal, 40 along x and -40 along y
  // from the query point.
  const NiPoint3 offset = hull.GetOffsetTo({10, 90, 0});
  EXPECT_NEAR(offset.x, 40.0f, 1e-3f);
  EXPECT_NEAR(offset.y, -40.0f, 1e-3f);
}

TEST(QXNavmeshBounds, CompactFormRoundTripsAndTooLargeHullsKeepTheBoxAlone) {
  AssertionCapture capture;
  QXNavmeshExpandedBounds hull;
  SquareHull(hull);
  QXNavmeshBounds compact;
  compact.SetFromExpanded(hull);
  QXNavmeshBounds copy(compact);
  QXNavmeshExpandedBounds back;
  copy.Expand(back);
  ASSERT_EQ(back.GetVertexCount(), 4);
  ASSERT_EQ(back.GetTriangleCount(), 2);
  EXPECT_EQ(back.m_vertices[2], NiPoint3(100, 100, 0));
  EXPECT_EQ(back.m_triangles[5], 3);

  QXNavmeshExpandedBounds big;
  big.SetBox({0, 0, 0}, {1, 1, 1});
  for (int i = 0; i < 255; ++i) big.m_vertices.Add({0, 0, 0});
  // The compact bounds still hold the square hull here, so the zero counts also show that the old
  // hull is dropped.
  compact.SetFromExpanded(big);
  EXPECT_EQ(compact.GetVertexCount(), 0);
  EXPECT_EQ(compact.GetTriangleCount(), 0);
  EXPECT_EQ(compact.m_max, NiPoint3(1, 1, 1));
  EXPECT_EQ(capture.Count("Too many vertices in QXNavmeshBounds"), 1);
}

TEST(QXNavmeshBounds, ExpandedBoundsLoadRefusesCountsAndIndicesTheDataCannotBack) {
  QXNavmeshExpandedBounds hull;
  SquareHull(hull);
  MemoryStream stream;
  ASSERT_TRUE(hull.Save(stream));
  QXNavmeshExpandedBounds loaded;
  ASSERT_TRUE(loaded.Load(stream));
  EXPECT_EQ(loaded.GetTriangleCount(), 2);
  EXPECT_EQ(loaded.m_vertices[1], NiPoint3(100, 0, 0));
  // A triangle naming vertex 9 of 4, and a vertex count past the data.
  for (size_t offset : {size_t(24 + 4 + 2), size_t(24 + 4 + 12)}) {
    // The stream holds 24 bytes of box, a 4-byte count, six 2-byte indices and then the vertex
    // count at 40. Offset 30 is therefore the low byte of the second index.
    MemoryStream bad;
    hull.Save(bad);
    if (offset == 30) {
      bad.m_bytes[offset] = 9;
    } else {
      // The explicit length keeps the two zero bytes, at which a plain C string would end.
      bad.m_bytes.replace(offset, 4, std::string("\xFF\xFF\x00\x00", 4));
    }
    QXNavmeshExpandedBounds target;
    EXPECT_FALSE(target.Load(bad)) << offset;
    EXPECT_EQ(target.GetVertexCount(), 0) << offset;
  }
}

}  // namespace
