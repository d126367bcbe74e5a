// The line and tri-shape builders and the geometry constructor: limits,
// offsets, emitted geometry, placement and warnings.

#include "QXMain/QXGeometryConstructor.h"

#include <gtest/gtest.h>

#include "GeometryTestSupport.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/QXNiLinesConstructor.h"
#include "QXMain/QXNiTriShapeConstructor.h"
#include "QXMain/QXShapeConstructor.h"

namespace {

using GeometryTest::GeometryFixture;

// The fixture's base supplies m_reports and m_warnings, on which the tests below count messages.
class QXGeometryConstructorTest : public GeometryFixture {};

// The cast gives null when the child is of the other kind, so a wrong order of children shows up
// as a null pointer and not as misread data.
NiTriShape* ShapeAt(NiNode* node, uint32_t index) { return NiDynamicCast<NiTriShape>(node->GetAt(index)); }
NiLines* LinesAt(NiNode* node, uint32_t index) { return NiDynamicCast<NiLines>(node->GetAt(index)); }

// GetModelData returns the base type; the triangle list and its length are reached through
// NiTriShapeData.
const NiTriShapeData* DataOf(NiTriShape* shape) { return NiDynamicCast<NiTriShapeData>(shape->GetModelData()); }

TEST_F(QXGeometryConstructorTest, BuildWithNothingCollectedReturnsNullAndAttachesNothing) {
  // Declared ahead of the builders, so that it is destroyed after them: they work on this node
  // until the end of the test.
  NiNodePtr parent = new NiNode;
  QXNiLinesConstructor lines(parent);
  QXNiTriShapeConstructor triangles(parent);
  EXPECT_EQ(lines.Build(), nullptr);
  EXPECT_EQ(triangles.Build(), nullptr);
  EXPECT_EQ(parent->GetChildCount(), 0u);
}

TEST_F(QXGeometryConstructorTest, ALineAddedAt65534PointsStartsANewLineSet) {
  NiNodePtr parent = new NiNode;
  QXNiLinesConstructor lines(parent);
  const NiColorA colour(1, 0, 0, 1);
  // 32,767 lines of two points each fill the set to exactly 65,534.
  for (uint32_t i = 0; i < 65534 / 2; ++i) lines.AddLine(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), colour);
  EXPECT_EQ(lines.GetVertexCount(), 65534u);
  EXPECT_EQ(parent->GetChildCount(), 0u);
  // Two more points would make 65,536, past what a 16-bit count can hold. AddLine therefore emits
  // the full set itself before it stores the new line, which is why the parent has a child without
  // a call to Build.
  lines.AddLine(NiPoint3(5, 0, 0), NiPoint3(6, 0, 0), colour);
  ASSERT_EQ(parent->GetChildCount(), 1u);
  NiLines* first = LinesAt(parent, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetVertexCount(), 65534);
  // A flag of 1 joins a point to the next one and 0 ends the run, so separate lines give the
  // pattern 1, 0.
  EXPECT_EQ(first->GetFlags()[0], 1);
  EXPECT_EQ(first->GetFlags()[1], 0);
  // The emitted lines were given the shader and the parent prepared.
  EXPECT_NE(AssignedFlags(first), nullptr);
  EXPECT_TRUE(WasPrepared(parent));
  // Just the line that did not fit is staged now; the count restarted with the flush.
  EXPECT_EQ(lines.GetVertexCount(), 2u);
  NiLines* second = lines.Build();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetVertexCount(), 2);
  EXPECT_EQ(second->GetModelData()->GetVertices()[0], NiPoint3(5, 0, 0));
  // Build hands back its lines without assigned flags, unlike the set that AddLine emitted on its
  // own. Whoever calls Build directly has to see to the shader.
  EXPECT_EQ(AssignedFlags(second), nullptr);
}

TEST_F(QXGeometryConstructorTest, ShapesThatCrossTheVertexLimitStartANewTriShape) {
  NiNodePtr parent = new NiNode;
  {
    QXGeometryConstructor constructor(parent);
    // 24,576 vertices each: the third sphere would pass 65,535.
    for (int i = 0; i < 3; ++i) {
      // Level 5 gives 8 * 4^5 = 8,192 triangles with three vertices each, none shared: 24,576.
      QXSphereConstructor sphere(1.0f, 5);
      constructor.AddShape(sphere, NiPoint3(10.0f * i, 0, 0), NiColorA(1, 1, 1, 1), NiMatrix3::IDENTITY);
    }
    // Two spheres take 49,152 vertices and a third would bring 73,728, so the first two were
    // emitted when the third was added. The third is still staged until FinishGeometry.
    EXPECT_EQ(parent->GetChildCount(), 1u);
    constructor.FinishGeometry(false);
  }
  ASSERT_EQ(parent->GetChildCount(), 2u);
  EXPECT_EQ(ShapeAt(parent, 0)->GetVertexCount(), 2 * 24576);
  EXPECT_EQ(ShapeAt(parent, 1)->GetVertexCount(), 24576);
  // The second shape's indices start again from 0.
  const NiTriShapeData* data = DataOf(ShapeAt(parent, 1));
  // Without the restart this index would be 49,152, far beyond the 24,576 vertices of its own
  // shape.
  EXPECT_EQ(data->GetTriList()[0], 0);
  EXPECT_EQ(data->GetTriangleCount(), 8192);
}

TEST_F(QXGeometryConstructorTest, TrianglesThatCrossTheIndexLimitStartANewTriShape) {
  NiNodePtr parent = new NiNode;
  QXNiTriShapeConstructor triangles(parent);
  // A shape of 3 vertices and 30,000 indices: the vertex limit is never near.
  QXShapeConstructor::PointArray positions;
  QXShapeConstructor::ColorArray colours;
  QXShapeConstructor::IndexArray indices;
  for (int i = 0; i < 3; ++i) {
    positions.Add(NiPoint3(static_cast<float>(i), 0, 0));
    colours.Add(NiColorA(0, 1, 0, 1));
  }
  // The remainder keeps each index within the three vertices, and 30,000 divides by 3, so the list
  // holds 10,000 whole triangles.
  for (int i = 0; i < 30000; ++i) indices.Add(static_cast<uint16_t>(i % 3));
  // Six shapes make 180,000 indices and still fit, with just 18 vertices.
  for (int i = 0; i < 6; ++i) triangles.AddShape(positions, colours, indices);
  EXPECT_EQ(parent->GetChildCount(), 0u);
  // The seventh would make 210,000. The test places the limit between these two totals without
  // fixing its exact value.
  triangles.AddShape(positions, colours, indices);
  ASSERT_EQ(parent->GetChildCount(), 1u);
  EXPECT_EQ(DataOf(ShapeAt(parent, 0))->GetTriListLength(), 180000u);
  // The shape that triggered the flush is kept whole in the new batch and is not divided between
  // the two.
  EXPECT_EQ(triangles.GetIndexCount(), 30000u);
}

// Shapes without indices (a cylinder of no segments gives one) collect
// vertices only: the flush before the next shape drops them instead of
// leaving the count up, so the next shape stays inside the staging buffers.
TEST_F(QXGeometryConstructorTest, VerticesWithoutIndicesAreDroppedAtTheNextFlush) {
  NiNodePtr parent = new NiNode;
  QXNiTriShapeConstructor triangles(parent);
  QXShapeConstructor::PointArray points;
  QXShapeConstructor::ColorArray colours;
  // 33,000 vertices fit once, but twice makes 66,000, which is past 65,535.
  for (uint32_t i = 0; i < 33000; ++i) {
    points.Add(NiPoint3(static_cast<float>(i), 0, 0));
    colours.Add(NiColorA(1, 1, 1, 1));
  }
  const QXShapeConstructor::IndexArray none;
  triangles.AddShape(points, colours, none);
  EXPECT_EQ(triangles.GetVertexCount(), 33000u);
  triangles.AddShape(points, colours, none);  // does not fit beside the first: flushed first
  // A count of 66,000 here would mean that the first batch had been left in place.
  EXPECT_EQ(triangles.GetVertexCount(), 33000u);
  EXPECT_EQ(parent->GetChildCount(), 0u);
  // With no indices there is nothing to draw, so Build returns null, yet it still resets the
  // count.
  EXPECT_EQ(triangles.Build(), nullptr);
  EXPECT_EQ(triangles.GetVertexCount(), 0u);
  triangles.AddTriangle(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiColorA(1, 0, 0, 1));
  NiTriShape* shape = triangles.Build();
  ASSERT_NE(shape, nullptr);
  // Exactly three vertices show that nothing of the dropped batches reached the new shape.
  EXPECT_EQ(DataOf(shape)->GetVertexCount(), 3);
}

TEST_F(QXGeometryConstructorTest, ShapeIndicesAreOffsetByTheVerticesAlreadyCollected) {
  NiNodePtr parent = new NiNode;
  QXNiTriShapeConstructor triangles(parent);
  // This triangle takes vertices 0 to 2, so the rectangle that follows begins at 3.
  triangles.AddTriangle(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiColorA(1, 0, 0, 1));
  QXRectangleConstructor rectangle(2, 2);
  QXShapeConstructor::PointArray positions;
  QXShapeConstructor::ColorArray colours;
  QXShapeConstructor::IndexArray indices;
  ASSERT_TRUE(rectangle.BuildTriangles(positions, colours, indices));
  // AddShape refuses arrays of different sizes, so the colours are brought to one per position
  // before the call.
  colours.SetSize(positions.GetSize());
  for (NiColorA& c : colours) c = NiColorA(0, 0, 1, 1);
  triangles.AddShape(positions, colours, indices);
  NiTriShape* shape = triangles.Build();
  ASSERT_NE(shape, nullptr);
  const NiTriShapeData* data = DataOf(shape);
  ASSERT_EQ(data->GetTriListLength(), 9u);
  // The rectangle's own indices are 0, 2, 1, 0, 3, 2; adding 3 to each gives the last six values.
  const uint16_t expected[9] = {0, 1, 2, 3, 5, 4, 3, 6, 5};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(data->GetTriList()[i], expected[i]) << i;
  EXPECT_EQ(data->GetColors()[0], NiColorA(1, 0, 0, 1));
  EXPECT_EQ(data->GetColors()[3], NiColorA(0, 0, 1, 1));
  EXPECT_EQ(shape->GetParent(), parent);
}

TEST_F(QXGeometryConstructorTest, MismatchedArraysAreReportedAndAddNothing) {
  NiNodePtr parent = new NiNode;
  QXNiTriShapeConstructor triangles(parent);
  QXNiLinesConstructor lines(parent);
  QXShapeConstructor::PointArray positions;
  QXShapeConstructor::ColorArray colours;
  QXShapeConstructor::IndexArray indices;
  QXShapeConstructor::FlagArray flags;
  positions.Add(NiPoint3(0, 0, 0));
  positions.Add(NiPoint3(1, 0, 0));
  colours.Add(NiColorA(1, 1, 1, 1));
  // Two flags match the two positions, so the colours are the one mismatch in the first two calls.
  flags.Add(1);
  flags.Add(0);
  indices.Add(0);
  triangles.AddShape(positions, colours, indices);
  lines.AddPolyline(positions, colours, flags);
  // Each builder reports the same text once, hence two.
  EXPECT_EQ(m_reports->Count("Vertex and Color arrays have mismatched sizes"), 2);
  // Now the colours match and the third flag is the odd one out, which brings the line builder to
  // its second check.
  colours.Add(NiColorA(1, 1, 1, 1));
  flags.Add(0);
  lines.AddPolyline(positions, colours, flags);
  EXPECT_EQ(m_reports->Count("Vertex and Bool arrays have mismatched sizes"), 1);
  // An index past the shape's vertices is refused.
  indices.Add(7);
  // This completes a triple 0, 7, 1, so that the range of the 7 is what is wrong with the list and
  // not its length.
  indices.Add(1);
  triangles.AddShape(positions, colours, indices);
  // Zero, not two: a refused shape leaves none of its vertices behind.
  EXPECT_EQ(triangles.GetVertexCount(), 0u);
  EXPECT_EQ(lines.GetVertexCount(), 0u);
}

TEST_F(QXGeometryConstructorTest, BuildersWithoutAParentReportItAndDropTheGeometry) {
  QXNiTriShapeConstructor triangles(nullptr);
  QXNiLinesConstructor lines(nullptr);
  triangles.AddTriangle(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiColorA(1, 0, 0, 1));
  lines.AddLine(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiColorA(1, 0, 0, 1));
  EXPECT_EQ(triangles.Build(), nullptr);
  EXPECT_EQ(lines.Build(), nullptr);
  EXPECT_EQ(m_reports->Count("QXNiTriShapeConstructor has a NULL parent node"), 1);
  EXPECT_EQ(m_reports->Count("QXNiLinesConstructor has a NULL parent node"), 1);
  // The staged triangle is cleared although Build failed, so a later Build would not find it
  // again.
  EXPECT_EQ(triangles.GetVertexCount(), 0u);
}

TEST_F(QXGeometryConstructorTest, AddBoxMovesTheCornersAndColoursEveryVertex) {
  NiNodePtr parent = new NiNode;
  {
    QXGeometryConstructor constructor(parent);
    // The first argument is the full size and the second the centre: half of 2 on each side of (1,
    // 2, 3) spans 0 to 2, 1 to 3 and 2 to 4.
    constructor.AddBox(NiPoint3(2, 2, 2), NiPoint3(1, 2, 3), NiColorA(0.5f, 0.25f, 0, 1), NiMatrix3::IDENTITY);
    constructor.FinishGeometry(true);
  }
  ASSERT_EQ(parent->GetChildCount(), 1u);
  NiTriShape* shape = ShapeAt(parent, 0);
  ASSERT_NE(shape, nullptr);
  const NiTriShapeData* data = DataOf(shape);
  ASSERT_EQ(data->GetVertexCount(), 8);
  // Six sides of two triangles share the eight corners.
  EXPECT_EQ(data->GetTriangleCount(), 12);
  EXPECT_EQ(data->GetVertices()[0], NiPoint3(0, 3, 4));
  EXPECT_EQ(data->GetVertices()[6], NiPoint3(2, 1, 2));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(data->GetColors()[i], NiColorA(0.5f, 0.25f, 0, 1));
  EXPECT_NE(AssignedFlags(shape), nullptr);
  EXPECT_TRUE(WasPrepared(parent));
}

TEST_F(QXGeometryConstructorTest, RotationIsAppliedBeforeTheTranslation) {
  NiNodePtr parent = new NiNode;
  QXGeometryConstructor constructor(parent);
  // A quarter turn about z: (x, y, z) -> (-y, x, z).
  const NiMatrix3 turn(NiPoint3(0, -1, 0), NiPoint3(1, 0, 0), NiPoint3(0, 0, 1));
  // The third argument is the offset: the tip's z of 0.5 is unchanged by the turn and becomes 5.5
  // with the 5 added.
  constructor.AddArrow(1.0f, NiPoint3(10, 0, 0), NiPoint3(0, 0, 5), NiColorA(1, 1, 1, 1), turn);
  constructor.FinishGeometry(false);
  const NiTriShapeData* data = DataOf(ShapeAt(parent, 0));
  ASSERT_EQ(data->GetVertexCount(), 14);
  // The tip (10, 0, 0.5) ends at (0, 10, 5.5).
  EXPECT_NEAR(data->GetVertices()[8].x, 0.0f, 1e-5f);
  EXPECT_NEAR(data->GetVertices()[8].y, 10.0f, 1e-5f);
  EXPECT_NEAR(data->GetVertices()[8].z, 5.5f, 1e-5f);
}

TEST_F(QXGeometryConstructorTest, AShapeOfTheWrongKindIsWarnedAboutAndAddsNothing) {
  NiNodePtr parent = new NiNode;
  QXGeometryConstructor constructor(parent);
  QXCylinderConstructor cylinder(1, 1, 1, 10);
  // A cylinder builds triangles and a circle builds lines, so each is passed to the call meant for
  // the other.
  constructor.AddWireShape(cylinder, NiPoint3::ZERO, NiColorA(1, 1, 1, 1), NiMatrix3::IDENTITY);
  QXCircleConstructor circle(1, 10);
  constructor.AddShape(circle, NiPoint3::ZERO, NiColorA(1, 1, 1, 1), NiMatrix3::IDENTITY);
  // Finishing with nothing collected must not attach empty geometry.
  constructor.FinishGeometry(true);
  EXPECT_EQ(parent->GetChildCount(), 0u);
  EXPECT_EQ(m_warnings->Count("QXGeometryConstructor::AddWireShape was called with a shape constructor that does "
                              "not construct lines"),
            1);
  EXPECT_EQ(m_warnings->Count("QXGeometryConstructor::AddShape was called with a shape constructor that does not "
                              "construct triangles"),
            1);
}

TEST_F(QXGeometryConstructorTest, WireShapesGoToOneLineSetAfterTheTriangles) {
  NiNodePtr parent = new NiNode;
  {
    QXGeometryConstructor constructor(parent);
    // The wire shapes are added first on purpose: the triangles still become child 0, so the order
    // of children comes from FinishGeometry and not from the order of the calls.
    constructor.AddWireBox(NiPoint3(1, 1, 1), NiPoint3::ZERO, NiColorA(1, 0, 0, 1), NiMatrix3::IDENTITY);
    constructor.AddWireCircle(2.0f, NiPoint3(0, 0, 1), NiColorA(0, 1, 0, 1), NiMatrix3::IDENTITY);
    constructor.AddWireSphere(1.0f, NiPoint3::ZERO, NiColorA(0, 0, 1, 1), NiMatrix3::IDENTITY, 0);
    constructor.AddCylinder(1.0f, 2.0f, NiPoint3::ZERO, NiColorA(1, 1, 1, 1), NiMatrix3::IDENTITY);
    // The overload with three sizes, the first of them 0, yields 21 vertices where the plain
    // cylinder yields 22.
    constructor.AddCylinder(0.0f, 1.0f, 2.0f, NiPoint3::ZERO, NiColorA(1, 1, 1, 1), NiMatrix3::IDENTITY);
    constructor.FinishGeometry(true);
  }
  ASSERT_EQ(parent->GetChildCount(), 2u);
  NiTriShape* shape = ShapeAt(parent, 0);
  NiLines* lines = LinesAt(parent, 1);
  ASSERT_NE(shape, nullptr);
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(shape->GetVertexCount(), 22 + 21);
  // Box, circle and sphere in the order they were added, all in one set.
  EXPECT_EQ(lines->GetVertexCount(), 16 + 11 + 32);
  // The box fills points 0 to 15, so 16 is the circle's first: (0, 2, 0) moved by (0, 0, 1).
  EXPECT_EQ(lines->GetModelData()->GetVertices()[16], NiPoint3(0, 2, 1));
  EXPECT_EQ(lines->GetModelData()->GetColors()[16], NiColorA(0, 1, 0, 1));
}

TEST_F(QXGeometryConstructorTest, AxesEndAtThreeTimesTheSizeWithTheirLetters) {
  NiNodePtr parent = new NiNode;
  {
    QXGeometryConstructor constructor(parent);
    constructor.AddAxes(NiPoint3::ZERO, 1.0f);
    constructor.FinishGeometry(false);
  }
  // No triangles were added, so the lines are child 0 here.
  NiLines* lines = LinesAt(parent, 0);
  ASSERT_NE(lines, nullptr);
  // Z: axis and 3 strokes; X: axis and 2; Y: axis and 3.
  ASSERT_EQ(lines->GetVertexCount(), 2 * 11);
  // At two points a line, Z fills 0 to 7, X 8 to 13 and Y 14 to 21; the first pair of each range
  // is the axis itself.
  const NiPoint3* p = lines->GetModelData()->GetVertices();
  const NiColorA* c = lines->GetModelData()->GetColors();
  EXPECT_EQ(p[1], NiPoint3(0, 0, 3));
  EXPECT_EQ(c[0], NiColorA(0, 0, 1, 1));
  EXPECT_EQ(p[9], NiPoint3(3, 0, 0));
  EXPECT_EQ(c[8], NiColorA(1, 0, 0, 1));
  EXPECT_EQ(p[15], NiPoint3(0, 3, 0));
  // Y's colour is expected with alpha 0, X's and Z's with alpha 1.
  EXPECT_EQ(c[14], NiColorA(0, 1, 0, 0));
  // The rounded factor matters: it gives 0.50001, and an exact sixth would miss the tight bounds
  // of EXPECT_FLOAT_EQ below.
  const float a = 0.16667f * 3.0f;
  // Z's top stroke reaches E.z + 3a; X's strokes lie between E.x + a and E.x + 2a.
  EXPECT_FLOAT_EQ(p[5].z, 3.0f + 3.0f * a);
  // X's two strokes are points 10 to 13, expected between about 3.5 and 4 with a small allowance
  // for rounding.
  for (int i = 10; i < 14; ++i) {
    EXPECT_GE(p[i].x, 3.0f + a - 1e-5f);
    EXPECT_LE(p[i].x, 3.0f + 2.0f * a + 1e-5f);
  }
  // Y's three strokes lie flat in the plane y = 3.50001, just past the end of the axis.
  for (int i = 16; i < 22; ++i) EXPECT_FLOAT_EQ(p[i].y, 3.0f + a);
}

}  // namespace
