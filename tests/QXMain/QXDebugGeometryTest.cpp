// Debug geometry builders: counts, points, colours, both-sided triangles and
// the shader and no-colours flags.

#include "QXMain/QXDebugGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "GeometryTestSupport.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiTriShape.h"

namespace {

using GeometryTest::GeometryFixture;

class QXDebugGeometryTest : public GeometryFixture {};

// The cast yields null for model data of another class, and callers dereference the result
// unchecked.
const NiTriShapeData* DataOf(NiTriShape* shape) { return NiDynamicCast<NiTriShapeData>(shape->GetModelData()); }

// Every triangle of the list appears with the opposite winding too.
bool IsTwoSided(const NiTriShapeData* data) {
  std::set<std::tuple<int, int, int>> seen;
  // Rotates a triangle so that its smallest index comes first, which keeps the winding: (2, 0, 1)
  // and (1, 2, 0) both become (0, 1, 2), while the reversed (0, 2, 1) stays different.
  auto canonical = [](int a, int b, int c) {
    if (b < a && b < c) return std::make_tuple(b, c, a);
    if (c < a && c < b) return std::make_tuple(c, a, b);
    return std::make_tuple(a, b, c);
  };
  const uint16_t* list = data->GetTriList();
  for (uint32_t i = 0; i < data->GetTriListLength(); i += 3) seen.insert(canonical(list[i], list[i + 1], list[i + 2]));
  for (uint32_t i = 0; i < data->GetTriListLength(); i += 3) {
    // Swapping the last two indices reverses the winding, so this looks up the back face of each
    // triangle.
    if (!seen.count(canonical(list[i], list[i + 2], list[i + 1]))) return false;
  }
  return true;
}

TEST_F(QXDebugGeometryTest, SolidBuildersGiveTheirCountsAndBothSidesWhereAsked) {
  const NiColorA colour(1, 0.5f, 0, 1);
  NiPoint3 corners[8];
  // The corners all lie on one line. That is enough here, because the checks read counts, indices
  // and colours, never the box's shape.
  for (int i = 0; i < 8; ++i) corners[i] = NiPoint3(static_cast<float>(i), 0, 0);
  struct Case {
    const char* m_name;
    // Holds a reference, so each geometry lives until the table goes out of scope.
    NiPointer<NiTriShape> m_shape;
    uint16_t m_vertices;
    uint16_t m_triangles;
    bool m_twoSided;
  };
  const NiColorA c2(0, 1, 0, 1);
  // Two-sided shapes count each triangle twice: a box has 6 faces * 2 triangles * 2 sides = 24, a
  // quad 2 * 2 = 4. The octahedron has its 8 faces once.
  Case cases[] = {
      {"octahedron", CreateOctahedronGeometry(2.0f, colour, false), 6, 8, false},
      {"triangle", CreateTriangleGeometry(0, 0, 0, 1, 0, 0, 0, 1, 0, colour, false), 3, 2, true},
      {"axis quad", CreateAxisQuadGeometry(1, 2, 3, colour, false), 4, 4, true},
      {"box", CreateBoxGeometry(1, 2, 3, colour, false), 8, 24, true},
      {"box from corners", CreateBoxGeometryFromCorners(corners, colour, false), 8, 24, true},
      {"quad", CreateQuadGeometry(NiPoint3(0, 0, 0), colour, NiPoint3(1, 0, 0), c2, NiPoint3(1, 1, 0), colour,
                                  NiPoint3(0, 1, 0), c2, false),
       4, 4, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    ASSERT_NE(c.m_shape, nullptr);
    const NiTriShapeData* data = DataOf(c.m_shape);
    EXPECT_EQ(data->GetVertexCount(), c.m_vertices);
    EXPECT_EQ(data->GetTriangleCount(), c.m_triangles);
    EXPECT_EQ(IsTwoSided(data), c.m_twoSided);
    ASSERT_NE(data->GetColors(), nullptr);
    EXPECT_EQ(data->GetColors()[0], colour);
    // Null means that no shader was assigned, as the false argument asks. An assignment without
    // flags would give an empty set instead, as in the arrow test.
    EXPECT_EQ(AssignedFlags(c.m_shape), nullptr);
  }
  // The quad takes a colour for each corner. The index 5 is its place in the table, so it has to
  // follow any reordering.
  EXPECT_EQ(DataOf(cases[5].m_shape)->GetColors()[1], c2);
}

TEST_F(QXDebugGeometryTest, OctahedronFacesPointOutward) {
  NiPointer<NiTriShape> shape = CreateOctahedronGeometry(1.0f, NiColorA(), false);
  const NiTriShapeData* data = DataOf(shape);
  // The size is not the distance from centre to corner: for size 1 the first corner lies at the
  // square root of 2.
  EXPECT_EQ(data->GetVertices()[0], NiPoint3(0, 0, 1.4142135f));
  const uint16_t* list = data->GetTriList();
  for (int t = 0; t < 8; ++t) {
    const NiPoint3& a = data->GetVertices()[list[3 * t]];
    const NiPoint3& b = data->GetVertices()[list[3 * t + 1]];
    const NiPoint3& c = data->GetVertices()[list[3 * t + 2]];
    // The cross product is the face normal by winding order, and a + b + c points from the origin
    // to the face. For corners (1,0,0), (0,1,0), (0,0,1) the normal is (1,1,1) and the product 3;
    // the reversed winding would give -3.
    EXPECT_GT((b - a).Cross(c - a).Dot(a + b + c), 0.0f) << t;
  }
}

TEST_F(QXDebugGeometryTest, AxisQuadLiesInThePlaneOfItsType) {
  // Type 1 is flat in x and type 2 in y. The values 0 and 3 both give the plane z = 0.
  for (int type : {0, 1, 2, 3}) {
    NiPointer<NiTriShape> shape = CreateAxisQuadGeometry(1, 2, type, NiColorA(), false);
    const NiPoint3* v = DataOf(shape)->GetVertices();
    for (int i = 0; i < 4; ++i) {
      const float flat = type == 1 ? v[i].x : (type == 2 ? v[i].y : v[i].z);
      EXPECT_EQ(flat, 0.0f) << type;
    }
    // The two sizes go unhalved to the third corner, in axis order with the flat axis skipped: 1
    // and 2 land on y and z for type 1, on x and z for type 2.
    EXPECT_EQ(v[2], type == 1 ? NiPoint3(0, 1, 2) : (type == 2 ? NiPoint3(1, 0, 2) : NiPoint3(1, 2, 0)));
  }
}

TEST_F(QXDebugGeometryTest, ArrowAlongZHasItsBarbsInTheXzAndYzPlanes) {
  NiPointer<NiLines> arrow =
      CreateArrowGeometry(NiPoint3(0, 0, 0), NiColorA(1, 0, 0, 1), NiPoint3(0, 0, 10), NiColorA(0, 1, 0, 1), true);
  ASSERT_EQ(arrow->GetVertexCount(), 8);
  const NiPoint3* p = arrow->GetModelData()->GetVertices();
  auto near = [](const NiPoint3& a, const NiPoint3& b) { return (a - b).Length() < 1e-5f; };
  // Barbs start a tenth of the arrow's length behind the tip and equally far to the side: for
  // length 10 that is 1 back and 1 out, giving (1, 0, 9).
  EXPECT_TRUE(near(p[2], NiPoint3(1, 0, 9)));
  EXPECT_TRUE(near(p[4], NiPoint3(-1, 0, 9)));
  EXPECT_TRUE(near(p[5], NiPoint3(0, 1, 9)));
  EXPECT_TRUE(near(p[7], NiPoint3(0, -1, 9)));
  EXPECT_EQ(p[1], NiPoint3(0, 0, 10));
  EXPECT_EQ(p[6], NiPoint3(0, 0, 10));
  // Flag i joins point i to point i + 1. The zeros at 4 and 7 end two strips, points 0 to 4 with
  // the shaft and the first pair of barbs, and 5 to 7 with the second pair through the tip.
  const uint8_t expected[8] = {1, 1, 1, 1, 0, 1, 1, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(arrow->GetFlags()[i], expected[i]);
  EXPECT_EQ(arrow->GetModelData()->GetColors()[0], NiColorA(1, 0, 0, 1));
  EXPECT_EQ(arrow->GetModelData()->GetColors()[7], NiColorA(0, 1, 0, 1));
  ASSERT_NE(AssignedFlags(arrow), nullptr);
  // Assigned with an empty flag set, which differs from the null of an arrow without a shader.
  EXPECT_TRUE(AssignedFlags(arrow)->empty());
  EXPECT_TRUE(WasPrepared(arrow));
}

TEST_F(QXDebugGeometryTest, ArrowWithEqualXAndYTakesXAsDominant) {
  // With x dominant the barbs lie in the planes of d with y and with z.
  NiPointer<NiLines> arrow =
      CreateArrowGeometry(NiPoint3(0, 0, 0), NiColorA(), NiPoint3(10, 10, 1), NiColorA(), false);
  const NiPoint3* p = arrow->GetModelData()->GetVertices();
  NiPoint3 d(10, 10, 1);
  d.Unitize();
  // This is the normal of the plane through d and the y axis. It is not of unit length, since d is
  // not perpendicular to y, so the check below divides by its length to get a true distance.
  const NiPoint3 planeY = d.Cross(NiPoint3::UNIT_Y);
  // The first V lies in the plane of d and y: perpendicular to d x y.
  EXPECT_NEAR((p[2] - p[1]).Dot(planeY) / planeY.Length(), 0.0f, 1e-4f);
  // One tenth back and one tenth sideways are at right angles, hence the square root of 2. The
  // arrow is about 14.18 long, so a barb measures about 2.0.
  EXPECT_NEAR((p[2] - p[1]).Length(), 0.1f * NiPoint3(10, 10, 1).Length() * std::sqrt(2.0f), 1e-3f);
}

TEST_F(QXDebugGeometryTest, RingsOfFourSegmentsAreThreeUnjoinedSquares) {
  NiPointer<NiLines> rings = CreateRingsGeometry(NiPoint3(1, 2, 3), NiColorA(1, 0, 0, 1), NiColorA(0, 1, 0, 1),
                                                 NiColorA(0, 0, 1, 1), 2.0f, 4, false);
  ASSERT_NE(rings, nullptr);
  // Each ring has 4 + 1 points, the last repeating the first to close it. Its flag is 0, otherwise
  // a line would run on to the next ring.
  ASSERT_EQ(rings->GetVertexCount(), 15);
  const NiPoint3* p = rings->GetModelData()->GetVertices();
  const uint8_t* flags = rings->GetFlags();
  for (int ring = 0; ring < 3; ++ring) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(flags[5 * ring + k], 1);
    EXPECT_EQ(flags[5 * ring + 4], 0);
    EXPECT_NEAR((p[5 * ring + 4] - p[5 * ring]).Length(), 0.0f, 1e-5f);
    EXPECT_EQ(rings->GetModelData()->GetColors()[5 * ring], ring == 0   ? NiColorA(1, 0, 0, 1)
                                                            : ring == 1 ? NiColorA(0, 1, 0, 1)
                                                                        : NiColorA(0, 0, 1, 1));
  }
  // Angle 0 gives centre plus radius along the ring's first axis, (1 + 2, 2, 3). The later points
  // go through sine and cosine and are compared with a tolerance.
  EXPECT_EQ(p[0], NiPoint3(3, 2, 3));
  EXPECT_NEAR((p[1] - NiPoint3(1, 4, 3)).Length(), 0.0f, 1e-5f);   // ring 0: (cos, sin, 0)
  EXPECT_NEAR((p[6] - NiPoint3(1, 2, 5)).Length(), 0.0f, 1e-5f);   // ring 1: (cos, 0, sin)
  EXPECT_NEAR((p[11] - NiPoint3(1, 2, 5)).Length(), 0.0f, 1e-5f);  // ring 2: (0, cos, sin)
  EXPECT_EQ(p[10], NiPoint3(1, 4, 3));
}

TEST_F(QXDebugGeometryTest, RingsWithNoSegmentsOrTooManyAreNull) {
  EXPECT_EQ(CreateRingsGeometry(NiPoint3::ZERO, NiColorA(), NiColorA(), NiColorA(), 1.0f, 0, true), nullptr);
  // The rings need 3 * (segments + 1) points in a 16-bit count. 21844 segments give 65535, the
  // largest value that fits; 21845 would need 65538.
  EXPECT_EQ(CreateRingsGeometry(NiPoint3::ZERO, NiColorA(), NiColorA(), NiColorA(), 1.0f, 21845, true), nullptr);
  NiPointer<NiLines> largest =
      CreateRingsGeometry(NiPoint3::ZERO, NiColorA(), NiColorA(), NiColorA(), 1.0f, 21844, false);
  ASSERT_NE(largest, nullptr);
  EXPECT_EQ(largest->GetVertexCount(), 65535);
  // The refused calls asked for a shader, so this shows that they give up before assigning one.
  EXPECT_TRUE(GeometryTest::Record().m_assigned.empty());
}

TEST_F(QXDebugGeometryTest, WireBoxDrawsTwelveAxisAlignedEdges) {
  NiPointer<NiLines> box = CreateWireBoxGeometry(2, 4, 6, NiColorA(1, 1, 1, 1), false);
  ASSERT_EQ(box->GetVertexCount(), 16);
  const NiPoint3* p = box->GetModelData()->GetVertices();
  // The arguments are full sizes: 2, 4 and 6 put the corners at plus or minus 1, 2 and 3.
  EXPECT_EQ(p[0], NiPoint3(-1, 2, 3));
  EXPECT_EQ(p[15], NiPoint3(1, -2, -3));
  int edges = 0;
  // Stops at 15 because the body reads p[i + 1]. Of these 15 steps 12 are drawn, so 3 only move on
  // to the start of another strip.
  for (int i = 0; i < 15; ++i) {
    if (box->GetFlags()[i]) {
      ++edges;
      const NiPoint3 d = p[i + 1] - p[i];
      // An edge along an axis changes exactly one coordinate. Exact comparison works because the
      // corners share the same half sizes.
      EXPECT_EQ((d.x != 0) + (d.y != 0) + (d.z != 0), 1);
    }
  }
  EXPECT_EQ(edges, 12);
}

TEST_F(QXDebugGeometryTest, NoColoursFlagLeavesTheColourArrayOut) {
  // The last argument leaves the colours out and the one before it asks for the shader. Box and
  // line differ only in the latter, which shows that the two do not affect each other.
  NiPointer<NiTriShape> box = CreateBoxGeometry(1, 1, 1, NiColorA(1, 1, 1, 1), true, true);
  NiPointer<NiLines> line =
      CreateLineGeometry(NiPoint3::ZERO, NiColorA(1, 0, 0, 1), NiPoint3(1, 0, 0), NiColorA(0, 1, 0, 1), false, true);
  EXPECT_EQ(box->GetModelData()->GetColors(), nullptr);
  EXPECT_EQ(line->GetModelData()->GetColors(), nullptr);
  EXPECT_NE(AssignedFlags(box), nullptr);
  EXPECT_EQ(AssignedFlags(line), nullptr);
  EXPECT_EQ(line->GetFlags()[0], 1);
  EXPECT_EQ(line->GetFlags()[1], 0);
}

}  // namespace
