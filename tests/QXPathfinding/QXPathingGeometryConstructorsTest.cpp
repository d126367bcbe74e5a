// The path ribbon: a vertex pair at the first node and one a segment along
// the curve, the path's width (times the geometry scale) to each side, two
// triangles joining each pair to the next; 16-bit indices bound it.

#include "QXPathfinding/QXPathingGeometryConstructors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NavmeshTestSupport.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/QXPathingDebugPath.h"
#include "QXPathfinding/QXPathingDebugSettings.h"

namespace {

struct Ribbon {
  QXShapeConstructor::PointArray vertices;
  QXShapeConstructor::ColorArray colours;
  QXShapeConstructor::IndexArray indices;
};

Ribbon Build(const std::vector<NiPoint3>& points, const std::vector<NiPoint3>& tangents, float width, uint16_t n) {
  QXPathingDebugPath path;
  for (const NiPoint3& point : points) {
    QXPathingLocation location;
    location.m_position = point;
    path.nodes.Add(location);
  }
  for (const NiPoint3& tangent : tangents) path.tangents.Add(tangent);
  path.width = width;
  Ribbon out;
  QXPathRibbonConstructor ribbon(path, n);
  EXPECT_TRUE(ribbon.BuildTriangles(out.vertices, out.colours, out.indices));
  return out;
}

TEST(QXPathRibbonConstructor, ARibbonFollowsTheCurveWithThePathsWidthToEachSide) {
  PathingReportCapture capture;
  Setting& scale = QXPathingDebugSettings::PathGeometryScale();
  const float kept = scale.GetFloat();
  scale.SetFloat(2.0f);
  const Ribbon line = Build({{100, 50, 0}, {400, 50, 0}}, {{300, 0, 0}, {300, 0, 0}}, 4.0f, 10);
  scale.SetFloat(kept);
  ASSERT_EQ(line.vertices.GetSize(), 22u);
  ASSERT_EQ(line.indices.GetSize(), 60u);
  // Relative to the first node; left of +X first, then right.
  EXPECT_EQ(line.vertices[0], NiPoint3(0, 8, 0));
  EXPECT_EQ(line.vertices[1], NiPoint3(0, -8, 0));
  EXPECT_NEAR(line.vertices[21].x, 300.0f, 1e-3f);
  EXPECT_NEAR(line.vertices[21].y, -8.0f, 1e-3f);
  const uint16_t firstSix[] = {0, 3, 2, 0, 1, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(line.indices[i], firstSix[i]);
  EXPECT_EQ(line.indices[59], 21);
  EXPECT_TRUE(capture.m_reports.empty());

  // Running straight up, both vertices of a pair are the curve point.
  const Ribbon up = Build({{0, 0, 0}, {0, 0, 100}}, {{0, 0, 100}, {0, 0, 100}}, 4.0f, 10);
  for (uint32_t v = 2; v < up.vertices.GetSize(); v += 2) EXPECT_EQ(up.vertices[v], up.vertices[v + 1]) << v;
}

TEST(QXPathRibbonConstructor, ShortPathsAreReportedAndLongOnesEndAtTheLastWholeSpan) {
  PathingReportCapture capture;
  const Ribbon one = Build({{5, 5, 5}}, {{1, 0, 0}}, 4.0f, 10);
  EXPECT_EQ(one.vertices.GetSize(), 2u);
  EXPECT_TRUE(one.indices.IsEmpty());
  const Ribbon none = Build({}, {}, 4.0f, 10);
  EXPECT_TRUE(none.vertices.IsEmpty());
  EXPECT_EQ(capture.m_reports, std::vector<std::string>(2, "Path has less than 2 nodes?"));
  capture.m_reports.clear();

  // 20 vertices a span: 3276 spans fit below 65,536 vertices.
  std::vector<NiPoint3> points, tangents;
  for (int i = 0; i < 3400; ++i) {
    points.emplace_back(10.0f * float(i), 0.0f, 0.0f);
    tangents.emplace_back(10.0f, 0.0f, 0.0f);
  }
  const Ribbon longest = Build(points, tangents, 4.0f, 10);
  EXPECT_EQ(longest.vertices.GetSize(), 2u + 20u * 3276u);
  EXPECT_EQ(longest.indices.GetSize(), 60u * 3276u);
  EXPECT_EQ(capture.m_reports, std::vector<std::string>{"Path ribbon has too many vertices"});
}

}  // namespace
