// Test objects: counts, seams, texture coordinates, colours, normals and the
// shader step.

#include "QXMain/QXTestObjects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestSupport.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriStrips.h"

namespace {

using GeometryTest::GeometryFixture;

class QXTestObjectsTest : public GeometryFixture {};

TEST_F(QXTestObjectsTest, SphereOfTenSlicesAndStacksHasItsCapsAndBody) {
  const NiColorA colour(0.2f, 0.4f, 0.6f, 1);
  NiNodePtr sphere = QXTestObjects::CreateSphere(2.0f, 10, 10, &colour);
  EXPECT_TRUE(sphere->GetName().Equals("QXTestObjects Sphere"));
  ASSERT_EQ(sphere->GetChildCount(), 2u);
  auto* caps = NiDynamicCast<NiTriShape>(sphere->GetAt(0));
  auto* body = NiDynamicCast<NiTriStrips>(sphere->GetAt(1));
  ASSERT_NE(caps, nullptr);
  ASSERT_NE(body, nullptr);
  // Each cap is a pole and a ring of 10, closed by its indices without a repeated point: 2 * (1 +
  // 10) = 22 vertices and 2 * 10 triangles. The second pole therefore sits at index 11.
  EXPECT_EQ(caps->GetVertexCount(), 22);
  EXPECT_EQ(caps->GetTriangleCount(), 20);
  auto* strips = NiDynamicCast<NiTriStripsData>(body->GetModelData());
  // The caps take one stack each, which leaves 10 - 2 = 8 strips. A strip has 11 columns of two
  // vertices, since the seam column is repeated: 8 * 22 = 176 vertices and 8 * 20 = 160 triangles.
  EXPECT_EQ(strips->GetStripCount(), 8);
  EXPECT_EQ(body->GetVertexCount(), 176);
  EXPECT_EQ(body->GetTriangleCount(), 160);
  // The ring at the first polar step has texture v 0.1 in both.
  EXPECT_FLOAT_EQ(caps->GetModelData()->GetTextureSet(0)[1].y, 0.1f);
  EXPECT_FLOAT_EQ(body->GetModelData()->GetTextureSet(0)[0].y, 0.1f);
  EXPECT_EQ(caps->GetModelData()->GetVertices()[0], NiPoint3(0, 0, 2));
  EXPECT_EQ(caps->GetModelData()->GetVertices()[11], NiPoint3(0, 0, -2));
  for (uint16_t i = 0; i < body->GetVertexCount(); ++i) {
    EXPECT_NEAR(body->GetModelData()->GetVertices()[i].Length(), 2.0f, 1e-4f);
    // Smooth normals of a sphere point outward.
    EXPECT_GT(body->GetModelData()->GetNormals()[i].Dot(body->GetModelData()->GetVertices()[i]), 0.0f);
  }
  for (uint16_t i = 0; i < caps->GetVertexCount(); ++i) {
    EXPECT_GT(caps->GetModelData()->GetNormals()[i].Dot(caps->GetModelData()->GetVertices()[i]), 0.0f) << i;
  }
  EXPECT_EQ(caps->GetModelData()->GetColors()[5], colour);
  // The seam: the last column of a strip repeats the first column's position exactly.
  const NiPoint3* v = body->GetModelData()->GetVertices();
  // Column 10 starts at vertex 2 * 10. The compare is exact because a position recomputed from the
  // sine of a full turn would differ in the last bits and leave a crack.
  EXPECT_EQ(v[20], v[0]);
  EXPECT_EQ(v[21], v[1]);
  ASSERT_NE(AssignedFlags(caps), nullptr);
  EXPECT_EQ(*AssignedFlags(caps), (std::vector<uint32_t>{31, 32}));
  EXPECT_TRUE(WasPrepared(caps));
  EXPECT_EQ(AssignedFlags(body), nullptr);
}

TEST_F(QXTestObjectsTest, CylinderStripOfFourSlicesClosesItsSeamWithoutColours) {
  // The arguments are bottom radius, top radius, height, slices and stacks. Five columns of two
  // give 10 vertices, the even ones on the bottom ring and the odd ones on the top.
  NiPointer<NiTriStrips> strips = QXTestObjects::CreateCylinderStrips(1, 1, 2, 4, 1, nullptr);
  EXPECT_TRUE(strips->GetName().Equals("QXTestObjects Cylinder"));
  ASSERT_EQ(strips->GetVertexCount(), 10);
  EXPECT_EQ(strips->GetTriangleCount(), 8);
  const NiPoint3* v = strips->GetModelData()->GetVertices();
  EXPECT_EQ(v[8], v[0]);
  EXPECT_EQ(v[9], v[1]);
  EXPECT_EQ(v[0], NiPoint3(0, 1, 0));
  EXPECT_EQ(v[1], NiPoint3(0, 1, 2));
  EXPECT_EQ(strips->GetModelData()->GetColors(), nullptr);
  const NiPoint2* uv = strips->GetModelData()->GetTextureSet(0);
  // Texture v runs from 1 at the bottom to 0 at the top; u reaches 1 at the repeated column, which
  // is why that column needs vertices of its own.
  EXPECT_EQ(uv[0], NiPoint2(0, 1));
  EXPECT_EQ(uv[1], NiPoint2(0, 0));
  EXPECT_FLOAT_EQ(uv[8].x, 1.0f);
  EXPECT_EQ(AssignedFlags(strips), nullptr);
  // Normals point away from the axis.
  for (int i = 0; i < 10; ++i) {
    const NiPoint3 n = strips->GetModelData()->GetNormals()[i];
    EXPECT_GT(n.x * v[i].x + n.y * v[i].y, 0.0f) << i;
  }
}

TEST_F(QXTestObjectsTest, CylinderCountsFollowSlicesAndStacks) {
  struct Case {
    uint16_t m_slices;
    uint16_t m_stacks;
  };
  for (Case c : {Case{20, 10}, Case{3, 1}, Case{8, 4}}) {
    NiPointer<NiTriStrips> strips = QXTestObjects::CreateCylinderStrips(2, 1, 5, c.m_slices, c.m_stacks, nullptr);
    // Each stack is a strip of its own with slices + 1 columns, so 20 slices and 10 stacks give 10
    // * 42 = 420 vertices and 400 triangles.
    EXPECT_EQ(strips->GetVertexCount(), c.m_stacks * (2 * c.m_slices + 2));
    EXPECT_EQ(strips->GetTriangleCount(), 2 * c.m_slices * c.m_stacks);
    const NiPoint3* v = strips->GetModelData()->GetVertices();
    EXPECT_NEAR(v[strips->GetVertexCount() - 1].z, 5.0f, 1e-5f);
    // The last vertex lies on the top ring, radius 1 at height 5: sqrt(1 + 25).
    EXPECT_NEAR(v[strips->GetVertexCount() - 1].Length(), std::sqrt(26.0f), 1e-4f);
  }
}

TEST_F(QXTestObjectsTest, ClosedCylinderHasBodyAndTwoCapDiscs) {
  NiNodePtr cylinder = QXTestObjects::CreateCylinder(1, 2, 3, 20, 10, nullptr);
  EXPECT_FALSE(cylinder->GetName().Exists());
  ASSERT_EQ(cylinder->GetChildCount(), 3u);
  NiAVObject* bottom = cylinder->GetAt(1);
  NiAVObject* top = cylinder->GetAt(2);
  // The bottom disc is turned half a circle about x. The sine of the float pi is not quite 0, so
  // the entry is compared with the same expression.
  EXPECT_EQ(bottom->GetRotate().GetEntry(1, 1), -1.0f);
  EXPECT_EQ(bottom->GetRotate().GetEntry(1, 2), std::sin(3.1415927f));
  EXPECT_EQ(top->GetTranslate(), NiPoint3(0, 0, 3));
  // The top disc has the top radius and lies flat.
  auto* disc = NiDynamicCast<NiTriStrips>(top);
  const NiPoint3* v = disc->GetModelData()->GetVertices();
  // The disc is a strip between the rim and the centre: even vertices have the full radius, odd
  // ones collapse to radius 0. Its height comes from the node's translation, so its own z is 0.
  EXPECT_EQ(v[0], NiPoint3(0, 2, 0));
  EXPECT_EQ(v[1].z, 0.0f);
  EXPECT_NEAR(v[1].Length(), 0.0f, 1e-6f);
}

TEST_F(QXTestObjectsTest, CoordinateJackIsThreeColouredLines) {
  NiPointer<NiLines> jack = QXTestObjects::CreateCoordinateJack(5.0f);
  EXPECT_TRUE(jack->GetName().Equals("QXTestObjects Coordinate Jack"));
  ASSERT_EQ(jack->GetVertexCount(), 6);
  const NiPoint3* p = jack->GetModelData()->GetVertices();
  EXPECT_EQ(p[1], NiPoint3(5, 0, 0));
  EXPECT_EQ(p[3], NiPoint3(0, 5, 0));
  EXPECT_EQ(p[5], NiPoint3(0, 0, 5));
  EXPECT_EQ(jack->GetModelData()->GetColors()[3], NiColorA(0, 1, 0, 1));
  // A flag of 1 joins a vertex to the next one and 0 ends the line there, so the pairs 0-1, 2-3
  // and 4-5 stay separate axes.
  const uint8_t flags[6] = {1, 0, 1, 0, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(jack->GetFlags()[i], flags[i]);
  ASSERT_NE(AssignedFlags(jack), nullptr);
  EXPECT_EQ(*AssignedFlags(jack), (std::vector<uint32_t>{31, 32}));
}

TEST_F(QXTestObjectsTest, CubeHasItsCornersAtTheHalfSizeAndFacesOutward) {
  const NiColorA colour(1, 0, 0, 1);
  NiPointer<NiTriShape> cube = QXTestObjects::CreateCube(NiPoint3(0, 0, 0), 1.0f, &colour);
  ASSERT_EQ(cube->GetVertexCount(), 8);
  EXPECT_EQ(cube->GetTriangleCount(), 12);
  const NiPoint3* v = cube->GetModelData()->GetVertices();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(std::fabs(v[i].x), 1.0f);
    EXPECT_EQ(std::fabs(v[i].y), 1.0f);
    EXPECT_EQ(std::fabs(v[i].z), 1.0f);
    EXPECT_EQ(cube->GetModelData()->GetColors()[i], colour);
    EXPECT_GT(cube->GetModelData()->GetNormals()[i].Dot(v[i]), 0.0f);
  }
  const uint16_t* list = NiDynamicCast<NiTriShapeData>(cube->GetModelData())->GetTriList();
  for (int t = 0; t < 12; ++t) {
    const NiPoint3 a = v[list[3 * t]], b = v[list[3 * t + 1]], c = v[list[3 * t + 2]];
    // The cross product is the face normal given by the winding, and a + b + c points from the
    // origin towards the triangle's centre. The sign test relies on the cube being centred at the
    // origin.
    EXPECT_GT((b - a).Cross(c - a).Dot(a + b + c), 0.0f) << t;
  }
}

TEST_F(QXTestObjectsTest, SegmentBoxColoursEachEndAndTakesTheOtherColourWhenOneIsMissing) {
  const NiColorA red(1, 0, 0, 1);
  const NiColorA blue(0, 0, 1, 1);
  NiPointer<NiTriShape> box = QXTestObjects::CreateSegmentBox(NiPoint3(10, 0, 0), NiPoint3(0, 0, 0), 1, 2, 3, 4,
                                                              &red, &blue);
  const NiColorA* c = box->GetModelData()->GetColors();
  // The low corners lie at the second point and take the second colour, the high ones at the
  // first.
  EXPECT_EQ(c[0], blue);
  EXPECT_EQ(c[7], red);
  const NiPoint3* v = box->GetModelData()->GetVertices();
  // d = (10, 0, 0), side = (0, -1, 0): corner 0 = B - 2 side + 3 up.
  EXPECT_EQ(v[0], NiPoint3(0, 2, 3));
  // B + 1 side - 4 up: the four sizes are the extents along side, against it, up and down.
  EXPECT_EQ(v[3], NiPoint3(0, -1, -4));
  EXPECT_EQ(v[4], NiPoint3(10, 2, 3));
  NiPointer<NiTriShape> one = QXTestObjects::CreateSegmentBox(NiPoint3(1, 0, 0), NiPoint3(0, 0, 0), 1, 1, 1, 1,
                                                              nullptr, &blue);
  EXPECT_EQ(one->GetModelData()->GetColors()[6], blue);
  NiPointer<NiTriShape> none = QXTestObjects::CreateSegmentBox(NiPoint3(1, 0, 0), NiPoint3(0, 0, 0), 1, 1, 1, 1,
                                                               nullptr, nullptr);
  EXPECT_EQ(none->GetModelData()->GetColors(), nullptr);
}

TEST_F(QXTestObjectsTest, SegmentBoxOfAVerticalSegmentCollapsesToABand) {
  NiPointer<NiTriShape> box = QXTestObjects::CreateSegmentBox(NiPoint3(0, 0, 5), NiPoint3(0, 0, 0), 1, 1, 1, 1,
                                                              nullptr, nullptr);
  const NiPoint3* v = box->GetModelData()->GetVertices();
  for (int i = 0; i < 8; ++i) {
    // A vertical d has no horizontal part to take side from, so side is zero. The exact compare
    // with 0 also fails on a NaN, so a division by the zero length would show up here.
    EXPECT_EQ(v[i].x, 0.0f);
    EXPECT_EQ(v[i].y, 0.0f);
  }
}

TEST_F(QXTestObjectsTest, SphereBottomRingRunsTheOtherWayWithFallingU) {
  NiNodePtr sphere = QXTestObjects::CreateSphere(1.0f, 8, 4, nullptr);
  auto* caps = NiDynamicCast<NiTriShape>(sphere->GetAt(0));
  ASSERT_NE(caps, nullptr);
  EXPECT_EQ(caps->GetModelData()->GetColors(), nullptr);
  const NiPoint3* v = caps->GetModelData()->GetVertices();
  const NiPoint2* uv = caps->GetModelData()->GetTextureSet(0);
  const int bottom = 9;
  // Top ring: azimuth grows towards -x; bottom ring: its second point lies on +x.
  EXPECT_LT(v[2].x, 0.0f);
  EXPECT_GT(v[bottom + 2].x, 0.0f);
  EXPECT_NEAR(v[bottom + 1].x, 0.0f, 1e-6f);
  EXPECT_GT(v[bottom + 1].y, 0.0f);
  EXPECT_EQ(uv[0], NiPoint2(0.5f, 0.0f));
  EXPECT_EQ(uv[bottom], NiPoint2(0.5f, 1.0f));
  // u falls together with the azimuth: the second point is at 7/8 of the turn and has u 0.875, so
  // both rings give one direction the same u. The ring is at stack 3 of 4, hence v 0.75.
  EXPECT_FLOAT_EQ(uv[bottom + 1].x, 1.0f);
  EXPECT_FLOAT_EQ(uv[bottom + 2].x, 1.0f - 0.125f);
  EXPECT_FLOAT_EQ(uv[bottom + 1].y, 0.75f);
  EXPECT_FLOAT_EQ(uv[3].x, 0.25f);
}

}  // namespace
