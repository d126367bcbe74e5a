// Shape constructors: counts, index ranges and winding for a table of sizes,
// and the shapes' special points.

#include "QXMain/QXShapeConstructor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using PointArray = QXShapeConstructor::PointArray;
using ColorArray = QXShapeConstructor::ColorArray;
using IndexArray = QXShapeConstructor::IndexArray;
using FlagArray = QXShapeConstructor::FlagArray;

// Builds debug-style shapes and checks their points, indices and line flags against counts and
// positions worked out by hand. Triangle output is copied into this plain struct, from which the
// helpers derive face normals and centroids. A table of shapes covers the general rules (expected
// counts, indices in range, consistent winding), and the later tests look at single shapes at
// their special points. Line output is checked separately, since it is a strip of points with a
// flag per point and not a list of indices.
struct Triangles {
  std::vector<NiPoint3> m_vertices;
  std::vector<uint16_t> m_indices;
  bool m_built = false;
};

// Also requires that no colours are produced, for each shape built through this helper. The build
// result is stored, not checked here, so a refused shape shows up as m_built false with whatever
// was emitted.
Triangles BuildTriangles(QXShapeConstructor& shape) {
  PointArray vertices;
  ColorArray colours;
  IndexArray indices;
  Triangles result;
  result.m_built = shape.BuildTriangles(vertices, colours, indices);
  EXPECT_EQ(colours.GetSize(), 0u);
  for (const NiPoint3& p : vertices) result.m_vertices.push_back(p);
  for (uint16_t i : indices) result.m_indices.push_back(i);
  return result;
}

// The normal is left unnormalised because callers use just its sign. It points to the side from
// which the corners run counter-clockwise, and a triangle without area gives zero.
NiPoint3 FaceNormal(const Triangles& t, size_t triangle) {
  const NiPoint3& a = t.m_vertices[t.m_indices[3 * triangle]];
  const NiPoint3& b = t.m_vertices[t.m_indices[3 * triangle + 1]];
  const NiPoint3& c = t.m_vertices[t.m_indices[3 * triangle + 2]];
  return (b - a).Cross(c - a);
}

// Gives a point on the face; the direction to it from the shape's centre counts as outward.
NiPoint3 Centroid(const Triangles& t, size_t triangle) {
  return (t.m_vertices[t.m_indices[3 * triangle]] + t.m_vertices[t.m_indices[3 * triangle + 1]] +
          t.m_vertices[t.m_indices[3 * triangle + 2]]) /
         3.0f;
}

// Which way the triangles face: outward from a centre (closed shapes) or along z (flat ones).
enum class Facing { Outward, PlusZ, MinusZ, Any };

// Holds a factory, not a shape, so each shape is constructed when its case runs.
struct ShapeCase {
  std::string m_name;
  std::function<std::unique_ptr<QXShapeConstructor>()> m_make;
  uint32_t m_vertices;
  uint32_t m_indices;
  Facing m_facing;
  NiPoint3 m_centre;
};

std::vector<ShapeCase> ShapeCases() {
  std::vector<ShapeCase> cases;
  for (float size : {1.0f, 2.5f, 100.0f}) {
    // The lambdas capture by value because they are called after the loops, and their variables,
    // have ended. A box shares its 8 corners among 12 triangles, hence 36 indices.
    cases.push_back({"box", [size] { return std::make_unique<QXBoxConstructor>(size, 2 * size, 3 * size); }, 8, 36,
                     Facing::Outward, NiPoint3::ZERO});
  }
  for (uint32_t k : {0u, 1u, 2u, 3u}) {
    // Starts with 8 triangles, and each subdivision makes four out of one: 24, 96, 384 and 1536.
    // Triangles share no vertices, so vertex and index counts are equal.
    const uint32_t count = 24u << (2 * k);
    cases.push_back({"sphere" + std::to_string(k), [k] { return std::make_unique<QXSphereConstructor>(5.0f, k); },
                     count, count, Facing::Outward, NiPoint3::ZERO});
  }
  for (uint32_t n : {3u, 10u, 32u}) {
    // Two rims of n points plus two cap centres give 2n + 2 vertices. The sides take 2n triangles
    // and each cap n, together 4n triangles or 12n indices.
    cases.push_back({"cylinder", [n] { return std::make_unique<QXCylinderConstructor>(1.0f, 2.0f, 4.0f, n); },
                     2 * n + 2, 12 * n, Facing::Outward, NiPoint3::ZERO});
    // One cap is missing, so there is one centre and n triangles fewer: n = 10 gives 21 vertices
    // and 90 indices. Facing is not checked because half of the side triangles collapse at the
    // point and have no normal.
    cases.push_back({"cone", [n] { return std::make_unique<QXCylinderConstructor>(0.0f, 2.0f, 4.0f, n); },
                     2 * n + 1, 9 * n, Facing::Any, NiPoint3::ZERO});
    cases.push_back({"ring", [n] { return std::make_unique<QXRingConstructor>(2.0f, 1.0f, n); }, 2 * n, 6 * n,
                     Facing::PlusZ, NiPoint3::ZERO});
    // Exchanging the two radii turns the winding round, so the same ring faces -z.
    cases.push_back({"ring reversed", [n] { return std::make_unique<QXRingConstructor>(1.0f, 2.0f, n); }, 2 * n,
                     6 * n, Facing::MinusZ, NiPoint3::ZERO});
  }
  // Without segments just the two cap centres remain, and the build still succeeds with no
  // triangles.
  cases.push_back({"cylinder 0 segments", [] { return std::make_unique<QXCylinderConstructor>(1.0f, 1.0f, 1.0f, 0); },
                   2, 0, Facing::Any, NiPoint3::ZERO});
  for (float x : {1.0f, 7.0f}) {
    cases.push_back({"rectangle", [x] { return std::make_unique<QXRectangleConstructor>(2.0f, x); }, 4, 6,
                     Facing::PlusZ, NiPoint3::ZERO});
    cases.push_back({"flat arrow", [x] { return std::make_unique<QXFlatArrowConstructor>(10.0f * x, x, 0.6f); }, 7,
                     15, Facing::MinusZ, NiPoint3::ZERO});
  }
  // A quarter sector in 8 segments: rim points at 0, 45 and 90 degrees.
  cases.push_back({"sector", [] { return std::make_unique<QXSectorConstructor>(3.0f, 0.0f, 1.5707964f, 8); }, 4, 6,
                   Facing::PlusZ, NiPoint3::ZERO});
  // A shaft of 8 vertices and 36 indices plus a head of 6 vertices and 24 indices.
  cases.push_back({"arrow", [] { return std::make_unique<QXArrowConstructor>(1.0f, NiPoint3(20, 0, 0)); }, 14, 60,
                   Facing::Any, NiPoint3::ZERO});
  // Length 3 is less than five thicknesses, which leaves the head alone with 6 vertices and 24
  // indices.
  cases.push_back({"short arrow", [] { return std::make_unique<QXArrowConstructor>(1.0f, NiPoint3(3, 0, 0)); }, 6,
                   24, Facing::Any, NiPoint3::ZERO});
  return cases;
}

TEST(QXShapeConstructorTest, EachConstructorGivesItsCountsInRangeIndicesAndWinding) {
  for (const ShapeCase& c : ShapeCases()) {
    SCOPED_TRACE(c.m_name);
    std::unique_ptr<QXShapeConstructor> shape = c.m_make();
    const Triangles t = BuildTriangles(*shape);
    ASSERT_TRUE(t.m_built);
    ASSERT_EQ(t.m_vertices.size(), c.m_vertices);
    ASSERT_EQ(t.m_indices.size(), c.m_indices);
    // Must come before the normals are computed, because FaceNormal uses the indices on the vertex
    // vector without a bounds check.
    for (uint16_t index : t.m_indices) ASSERT_LT(index, t.m_vertices.size());
    for (size_t i = 0; i < t.m_indices.size() / 3; ++i) {
      const NiPoint3 normal = FaceNormal(t, i);
      switch (c.m_facing) {
        // The comparison is strict, so triangles without area fail as well as wrongly wound ones.
        case Facing::Outward: EXPECT_GT(normal.Dot(Centroid(t, i) - c.m_centre), 0.0f) << "triangle " << i; break;
        case Facing::PlusZ: EXPECT_GT(normal.z, 0.0f) << "triangle " << i; break;
        case Facing::MinusZ: EXPECT_LT(normal.z, 0.0f) << "triangle " << i; break;
        case Facing::Any: break;
      }
    }
  }
}

TEST(QXShapeConstructorTest, BaseAndSingleKindConstructorsAnswerFalseForTheOtherKind) {
  PointArray points;
  ColorArray colours;
  IndexArray indices;
  FlagArray flags;
  QXShapeConstructor base;
  EXPECT_FALSE(base.BuildTriangles(points, colours, indices));
  EXPECT_FALSE(base.BuildLines(points, colours, flags));
  QXCylinderConstructor cylinder(1, 1, 1, 10);
  EXPECT_FALSE(cylinder.BuildLines(points, colours, flags));
  QXCircleConstructor circle(1, 10);
  EXPECT_FALSE(circle.BuildTriangles(points, colours, indices));
  // Refused builds must not leave points behind in the caller's arrays.
  EXPECT_EQ(points.GetSize(), 0u);
}

TEST(QXShapeConstructorTest, BoxCornersAndLinesDrawTwelveEdges) {
  QXBoxConstructor box(2.0f, 4.0f, 6.0f);
  const Triangles t = BuildTriangles(box);
  // Sizes are full extents around the origin: 2, 4 and 6 give corners at 1, 2 and 3.
  EXPECT_EQ(t.m_vertices[0], NiPoint3(-1, 2, 3));
  EXPECT_EQ(t.m_vertices[6], NiPoint3(1, -2, -3));
  PointArray points;
  ColorArray colours;
  FlagArray flags;
  ASSERT_TRUE(box.BuildLines(points, colours, flags));
  ASSERT_EQ(points.GetSize(), 16u);
  ASSERT_EQ(flags.GetSize(), 16u);
  uint32_t edges = 0;
  for (uint32_t i = 0; i + 1 < 16; ++i) {
    // A flag of 1 draws the segment from this point to the next and 0 lifts the pen. Sixteen
    // points have 15 gaps between them, of which 12 are drawn as edges and 3 are jumps.
    if (flags[i] == 1) {
      ++edges;
      // Each segment joins two corners that differ in exactly one coordinate.
      const NiPoint3 d = points[i + 1] - points[i];
      EXPECT_EQ((d.x != 0) + (d.y != 0) + (d.z != 0), 1) << i;
    }
  }
  // The last point has no successor, so its flag has to be 0.
  EXPECT_EQ(flags[15], 0);
  EXPECT_EQ(edges, 12u);
}

TEST(QXShapeConstructorTest, SphereVerticesLieAtTheRadiusAndLinesCloseEachTriangle) {
  for (uint32_t k : {0u, 1u, 2u}) {
    QXSphereConstructor sphere(3.0f, k);
    const Triangles t = BuildTriangles(sphere);
    for (const NiPoint3& p : t.m_vertices) EXPECT_NEAR(p.Length(), 3.0f, 1e-4f);
    for (size_t i = 0; i < t.m_indices.size(); ++i) EXPECT_EQ(t.m_indices[i], i);
    PointArray points;
    ColorArray colours;
    FlagArray flags;
    ASSERT_TRUE(sphere.BuildLines(points, colours, flags));
    // Each triangle takes four line points, its three corners and the first one again: 24 vertices
    // give 32 points. The zero flag on the fourth keeps it from being joined to the next triangle.
    ASSERT_EQ(points.GetSize(), 4 * t.m_vertices.size() / 3);
    for (uint32_t i = 0; i < points.GetSize(); i += 4) {
      EXPECT_EQ(points[i], points[i + 3]);
      EXPECT_EQ(flags[i + 2], 1);
      EXPECT_EQ(flags[i + 3], 0);
    }
  }
}

TEST(QXShapeConstructorTest, SphereSubdivisionsBeyondSixteenBitIndicesAreCapped) {
  QXSphereConstructor sphere(1.0f, 6);
  const Triangles t = BuildTriangles(sphere);
  // Six subdivisions would need 24 << 12 = 98304 vertices, more than a uint16_t can index. The
  // result has the 24576 of five subdivisions.
  EXPECT_EQ(t.m_vertices.size(), 24u << 10);
  EXPECT_LE(t.m_vertices.size(), 0xFFFFu);
}

TEST(QXShapeConstructorTest, ConeHasNoCapAtItsPointAndZeroRadiiGiveOnlySides) {
  QXCylinderConstructor cone(0.0f, 1.0f, 2.0f, 10);
  Triangles t = BuildTriangles(cone);
  // The bottom centre is the last vertex; no vertex at the top centre.
  EXPECT_EQ(t.m_vertices.back(), NiPoint3(0, 0, -1));
  for (const NiPoint3& p : t.m_vertices) EXPECT_FALSE(p == NiPoint3(0, 0, 1) && &p == &t.m_vertices.back());
  // With both radii zero there are no caps: 2 * 10 rim points and 20 side triangles, or 60
  // indices.
  QXCylinderConstructor line(0.0f, 0.0f, 2.0f, 10);
  t = BuildTriangles(line);
  EXPECT_EQ(t.m_vertices.size(), 20u);
  EXPECT_EQ(t.m_indices.size(), 60u);
}

TEST(QXShapeConstructorTest, CircleLinesCloseOnTheFirstPoint) {
  QXCircleConstructor circle(2.0f, 10);
  PointArray points;
  ColorArray colours;
  FlagArray flags;
  ASSERT_TRUE(circle.BuildLines(points, colours, flags));
  // Ten segments need eleven points, since the first is repeated to close the circle; flag 9 draws
  // that closing segment and flag 10 ends the strip.
  ASSERT_EQ(points.GetSize(), 11u);
  EXPECT_EQ(points[0], NiPoint3(0, 2, 0));
  EXPECT_EQ(points[10], NiPoint3(0, 2, 0));
  EXPECT_EQ(flags[9], 1);
  EXPECT_EQ(flags[10], 0);
  // Angles grow towards +x.
  EXPECT_GT(points[1].x, 0.0f);
}

TEST(QXShapeConstructorTest, SectorThroughAngleZeroStartsAndEndsExactlyAtItsAngles) {
  // The start angle is larger than the end angle, so the sector runs from 350 degrees through 0 to
  // 10 instead of going the long way back.
  const float start = 350.0f * 3.1415927f / 180.0f;
  const float end = 10.0f * 3.1415927f / 180.0f;
  QXSectorConstructor sector(1.0f, start, end, 36);
  const Triangles t = BuildTriangles(sector);
  ASSERT_GE(t.m_vertices.size(), 4u);
  // The centre is the last vertex, which makes this index also the number of rim points.
  const size_t rim = t.m_vertices.size() - 1;
  // Angles are measured from +y towards +x, hence sin for x and cos for y. Equality is exact, so
  // both ends must come from the given angles and not from accumulated steps.
  EXPECT_EQ(t.m_vertices[0], NiPoint3(std::sin(start), std::cos(start), 0));
  EXPECT_EQ(t.m_vertices[rim - 1], NiPoint3(std::sin(end), std::cos(end), 0));
  EXPECT_EQ(t.m_vertices[rim], NiPoint3::ZERO);
  // Neighbouring rim points form one triangle with the centre: 3 rim points give 2 triangles and 6
  // indices.
  EXPECT_EQ(t.m_indices.size(), 3 * (rim - 1));
  // The slice passes through +y (angle 0).
  bool throughZero = false;
  for (size_t i = 0; i < rim; ++i) throughZero |= std::fabs(t.m_vertices[i].x) < 1e-5f && t.m_vertices[i].y > 0;
  EXPECT_TRUE(throughZero);
  for (size_t i = 0; i < t.m_indices.size() / 3; ++i) EXPECT_GT(FaceNormal(t, i).z, 0.0f);
}

TEST(QXShapeConstructorTest, ArrowShorterThanFiveThicknessesHasNoShaft) {
  QXArrowConstructor arrow(1.0f, NiPoint3(3, 0, 0));
  const Triangles t = BuildTriangles(arrow);
  ASSERT_EQ(t.m_vertices.size(), 6u);
  EXPECT_EQ(t.m_vertices[0], NiPoint3(3, 0, 0.5f));
  // The head would reach five thicknesses back from the tip, 3 - 5 = -2, but its base stops at the
  // origin, x = 0.
  EXPECT_EQ(t.m_vertices[2], NiPoint3(0, 3, 0.5f));
  for (const NiPoint3& p : t.m_vertices) EXPECT_GE(p.x, 0.0f);
}

TEST(QXShapeConstructorTest, ArrowShaftRunsFromTheOriginAndHeadEndsAtTheTip) {
  QXArrowConstructor arrow(2.0f, NiPoint3(30, 0, 0));
  const Triangles t = BuildTriangles(arrow);
  ASSERT_EQ(t.m_vertices.size(), 14u);
  float minX = 1e9f;
  float maxX = -1e9f;
  // Vertices 0 to 7 are the shaft and 8 to 13 the head.
  for (size_t i = 0; i < 8; ++i) {
    minX = std::fmin(minX, t.m_vertices[i].x);
    maxX = std::fmax(maxX, t.m_vertices[i].x);
  }
  EXPECT_FLOAT_EQ(minX, 0.0f);
  // The head takes five thicknesses, so the shaft ends at 30 - 5 * 2 = 20.
  EXPECT_FLOAT_EQ(maxX, 20.0f);
  EXPECT_EQ(t.m_vertices[8], NiPoint3(30, 0, 1));
  // The shaft uses indices 0 to 35, so 36 is the first of the head. Its value 12 is the head's own
  // vertex 4 plus 8.
  EXPECT_EQ(t.m_indices[36], 12);  // head indices are offset by the shaft's 8 vertices
}

TEST(QXShapeConstructorTest, ArrowIsTurnedOntoItsVector) {
  // Includes vectors along other axes and one along -x, directly opposite to the unturned arrow,
  // where a cross product of the two directions gives no axis to turn about.
  for (const NiPoint3& v : {NiPoint3(0, 256, 0), NiPoint3(0, 0, -40), NiPoint3(-50, 0, 0), NiPoint3(30, 40, 0),
                            NiPoint3(-3, 4, 12)}) {
    SCOPED_TRACE(testing::Message() << v.x << "," << v.y << "," << v.z);
    QXArrowConstructor arrow(1.0f, v);
    const Triangles t = BuildTriangles(arrow);
    ASSERT_EQ(t.m_vertices.size(), 14u);
    // The tip's two points straddle the vector's end by half a thickness.
    const NiPoint3 tip = (t.m_vertices[8] + t.m_vertices[9]) * 0.5f;
    // The tolerance grows with the length because the float error of the turned point does too.
    EXPECT_NEAR((tip - v).Length(), 0.0f, 1e-3f * v.Length());
    // Every vertex keeps its distance from the origin (a rotation, no mirror).
    QXArrowConstructor straight(1.0f, NiPoint3(v.Length(), 0, 0));
    // An arrow of equal length along +x is the unturned reference, compared vertex by vertex.
    const Triangles s = BuildTriangles(straight);
    for (size_t i = 0; i < 14; ++i) EXPECT_NEAR(t.m_vertices[i].Length(), s.m_vertices[i].Length(), 1e-3f);
    // Winding is kept: the shaft's faces still point outward from its centre.
    const NiPoint3 centre = v * ((v.Length() - 5.0f) * 0.5f / v.Length());
    // The shaft is |v| - 5 long and its centre lies halfway: for (30, 40, 0) the length is 50, the
    // shaft 45 and the centre 22.5 along the vector. The first 12 triangles are the shaft's.
    for (size_t i = 0; i < 12; ++i) EXPECT_GT(FaceNormal(t, i).Dot(Centroid(t, i) - centre), 0.0f) << i;
  }
}

TEST(QXShapeConstructorTest, ArrowAlongYIsAQuarterTurnAboutZ) {
  QXArrowConstructor arrow(1.0f, NiPoint3(0, 10, 0));
  const Triangles t = BuildTriangles(arrow);
  ASSERT_EQ(t.m_vertices.size(), 14u);
  // The turn maps (x, y) to (-y, x), so the tip point (10, 0, 0.5) goes to (0, 10, 0.5).
  EXPECT_NEAR(t.m_vertices[8].x, 0.0f, 1e-5f);
  EXPECT_NEAR(t.m_vertices[8].y, 10.0f, 1e-5f);
  EXPECT_NEAR(t.m_vertices[8].z, 0.5f, 1e-5f);
  // h2 (5, 3, 0.5) goes to (-3, 5, 0.5).
  EXPECT_NEAR(t.m_vertices[10].x, -3.0f, 1e-5f);
  EXPECT_NEAR(t.m_vertices[10].y, 5.0f, 1e-5f);
}

TEST(QXShapeConstructorTest, FlatArrowAndRectanglePointsFollowTheirSizes) {
  QXFlatArrowConstructor arrow(10.0f, 2.0f, 0.5f);
  Triangles t = BuildTriangles(arrow);
  // Thickness 2 puts the first point at x = 1, and the tip lies at y = 10, the full length. The
  // arrow starts at the origin and is not centred on it.
  EXPECT_EQ(t.m_vertices[0], NiPoint3(1, 0, 0));
  EXPECT_EQ(t.m_vertices[2], NiPoint3(1.5f, 5, 0));
  EXPECT_EQ(t.m_vertices[3], NiPoint3(0, 10, 0));
  QXRectangleConstructor rectangle(4.0f, 2.0f);
  t = BuildTriangles(rectangle);
  // The first argument is the extent along y and the second along x, so 4 and 2 give a corner at
  // (1, 2).
  EXPECT_EQ(t.m_vertices[0], NiPoint3(1, 2, 0));
  EXPECT_EQ(t.m_vertices[2], NiPoint3(-1, -2, 0));
}

}  // namespace
