// Editor primitives: the point test, the bound corners and releasing their 3D.

#include "QRNShared/misc/VLTPrimitive.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundOBB.h"
#include "QXMain/QXMultiBoundShape.h"

namespace {

// The bounds are half sizes: (1, 2, 3) makes a box from (-1, -2, -3) to (1, 2, 3).
std::unique_ptr<VLTPrimitive> BoxOfBounds(float x, float y, float z) {
  return VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(x, y, z), VLTPrimitive::Colour{});
}

}  // namespace

TEST(VLTPrimitive, PointTestIncludesTheLimits) {
  auto box = BoxOfBounds(1, 2, 3);
  ASSERT_NE(box, nullptr);
  // The first point is a corner, with each coordinate exactly on its limit. Each outside point
  // passes the limit on one axis only, so a missing check on x, y or z fails its own row.
  const struct {
    NiPoint3 point;
    bool inside;
  } cases[] = {
      {{1, -2, 3}, true}, {{0, 0, 0}, true}, {{1.0001f, 0, 0}, false}, {{0, 0, -3.5f}, false}, {{0, 2.1f, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(box->IsPointInside(c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
  }
  // A new plane is two units thick until it is resized; a sphere's surface is outside.
  auto plane = VLTPrimitive::Create(VLTPrimitive::kPlane, NiPoint3(1, 5, 2), VLTPrimitive::Colour{});
  EXPECT_TRUE(plane->IsPointInside(NiPoint3(1, 0, -2)));
  EXPECT_TRUE(plane->IsPointInside(NiPoint3(0, 1.0f, 0)));
  EXPECT_FALSE(plane->IsPointInside(NiPoint3(0, 1.5f, 0)));
  // Resizing flattens the plane whatever y is given: the 5 becomes 0, so y = 0.5 is now outside
  // while y = 0 still counts as inside.
  plane->SetBounds(NiPoint3(1, 5, 2));
  EXPECT_FALSE(plane->IsPointInside(NiPoint3(0, 0.5f, 0)));
  EXPECT_TRUE(plane->IsPointInside(NiPoint3(1, 0, 2)));
  // The radius comes from x alone. The point (1.5, 1.5, 0) lies within 2 on each axis but about
  // 2.12 from the centre, so a mere box test would wrongly accept it.
  auto sphere = VLTPrimitive::Create(VLTPrimitive::kSphere, NiPoint3(2, 0, 0), VLTPrimitive::Colour{});
  EXPECT_FALSE(sphere->IsPointInside(NiPoint3(0, 0, 2)));
  EXPECT_TRUE(sphere->IsPointInside(NiPoint3(0, 0, 1.99f)));
  EXPECT_FALSE(sphere->IsPointInside(NiPoint3(1.5f, 1.5f, 0)));
  // An unknown shape type gives null and no default shape.
  EXPECT_EQ(VLTPrimitive::Create(9, NiPoint3(1, 1, 1), VLTPrimitive::Colour{}), nullptr);
}

TEST(VLTPrimitive, BoundCornersAreTheNegatedAndTheCopiedBounds) {
  auto box = BoxOfBounds(1, 2, 3);
  NiPoint3 low;
  NiPoint3 high;
  // The getters fill the caller's point and return a reference to that same point, which the
  // address comparison proves.
  EXPECT_EQ(&box->GetBoundMin(low), &low);
  EXPECT_EQ(&box->GetBoundMax(high), &high);
  EXPECT_EQ(low, NiPoint3(-1, -2, -3));
  EXPECT_EQ(high, NiPoint3(1, 2, 3));
  auto copy = VLTPrimitive::CreateCopy(*box);
  EXPECT_EQ(copy->GetShapeType(), uint32_t(VLTPrimitive::kBox));
  EXPECT_EQ(copy->GetBounds(), NiPoint3(1, 2, 3));
}

// The local pointers keep one count on each object throughout, so a count of 1 means that the
// primitive has let go, and a second drop would show as a wrong count.
TEST(VLTPrimitive, ReleasingThe3DDropsOneCountOfEachObjectOnce) {
  NiPointer<NiNode> node = new NiNode;
  NiPointer<NiNode> geometry = new NiNode;
  NiPointer<NiNode> second = new NiNode;
  auto box = BoxOfBounds(1, 1, 1);
  box->Set3D(geometry, second, node);
  // One count is the local pointer's, the other the primitive's.
  EXPECT_EQ(node->GetRefCount(), 2u);
  box->Release3D();
  EXPECT_EQ(node->GetRefCount(), 1u);
  EXPECT_EQ(geometry->GetRefCount(), 1u);
  EXPECT_EQ(second->GetRefCount(), 1u);
  EXPECT_EQ(box->GetNode(), nullptr);
  box->Release3D();  // a second time does nothing
  EXPECT_EQ(node->GetRefCount(), 1u);
  // Null is accepted for the second geometry and the node, so the destructor has to cope with a
  // partly filled set.
  box->Set3D(geometry, nullptr, nullptr);
  box.reset();  // the destructor releases what is left
  EXPECT_EQ(geometry->GetRefCount(), 1u);
}

TEST(VLTPrimitive, CreateTakesEachShapesOwnBounds) {
  const VLTPrimitive::Colour colour{0.25f, 0.5f, 0.75f, 0.5f};
  const struct {
    uint32_t m_type;
    NiPoint3 m_floats;
    bool m_made;
    // Signs are dropped in all shapes. The sphere takes x for all three axes, so 9 and 9 are
    // ignored; the plane gets 1 for y; the line keeps its x and has 8 where 3 was passed.
    NiPoint3 m_bounds;
  } cases[] = {
      {VLTPrimitive::kBox, {-3, 2, 0}, true, {3, 2, 0}},
      {VLTPrimitive::kSphere, {-4, 9, 9}, true, {4, 4, 4}},
      {VLTPrimitive::kPlane, {5, 7, -6}, true, {5, 1, 6}},
      {VLTPrimitive::kLine, {-10, 3, 3}, true, {10, 8, 8}},
      {5, {1, 1, 1}, false, {}},
      {0, {1, 1, 1}, false, {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_type);
    auto primitive = VLTPrimitive::Create(test.m_type, test.m_floats, colour);
    ASSERT_EQ(primitive != nullptr, test.m_made);
    // For the rejected types null is the whole result, and there is nothing further to look at.
    if (primitive == nullptr) continue;
    EXPECT_EQ(primitive->GetShapeType(), test.m_type);
    EXPECT_EQ(primitive->GetBounds(), test.m_bounds);
    auto copy = VLTPrimitive::CreateCopy(*primitive);
    EXPECT_EQ(copy->GetBounds(), test.m_bounds);
    EXPECT_EQ(copy->GetColour().b, 0.75f);
    // No geometry until it is asked for.
    EXPECT_EQ(primitive->GetNode(), nullptr);
  }
}

// The object must be a geometry: the result of IsGeometry is used without a test.
NiGeometryData* Data(NiAVObject* object) { return object->IsGeometry()->GetModelData(); }

TEST(VLTPrimitive, BodyAndOutlineFollowColourAndSize) {
  // A box of zero depth: the outline stays 0.02 deep; alpha 0 hides it.
  auto box = VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(2, 3, 0), {1, 0, 0, 0});
  NiNode* node = box->Build3D();
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetName().c_str(), "Box");
  // The two children are the body and the outline, the latter being the second geometry.
  EXPECT_EQ(node->GetArrayCount(), 2u);
  EXPECT_TRUE(box->GetSecondGeometry()->GetAppCulled());
  float depth = 0.0f;
  NiGeometryData* outline = Data(box->GetSecondGeometry());
  // Finds the largest z above the centre. The bounds are half sizes, so 0.01 here is the 0.02 of
  // full depth.
  for (uint16_t i = 0; i < outline->GetVertexCount(); ++i) depth = std::max(depth, outline->GetVertices()[i].z);
  EXPECT_FLOAT_EQ(depth, 0.01f);
  EXPECT_EQ(outline->GetColors()[0].r, 0.0f);
  auto* alpha = static_cast<NiAlphaProperty*>(box->GetGeometry()->GetProperty(NiProperty::ALPHA));
  ASSERT_NE(alpha, nullptr);
  EXPECT_STREQ(alpha->GetName().c_str(), "primitive: alpha");
  EXPECT_TRUE(alpha->GetAlphaBlending());
  // An alpha above zero shows the outline again, and the colour is written into the vertices that
  // the body already has.
  box->SetColour({0, 1, 0, 0.5f});
  EXPECT_FALSE(box->GetSecondGeometry()->GetAppCulled());
  EXPECT_EQ(Data(box->GetGeometry())->GetColors()[7].g, 1.0f);
  // Resizing moves the corners in place.
  NiAVObject* body = box->GetGeometry();
  box->SetBounds(NiPoint3(-4, 1, 1));
  EXPECT_EQ(box->GetGeometry(), body);
  // The negative x has lost its sign, so this corner sits at +4.
  EXPECT_EQ(Data(body)->GetVertices()[1], NiPoint3(4, 1, 1));
  // A second call returns the node that is already there and does not build another.
  EXPECT_EQ(box->Build3D(), node);

  // A sphere's body is one strip of 112 vertices from pole to pole.
  auto sphere = VLTPrimitive::Create(VLTPrimitive::kSphere, NiPoint3(3, 0, 0), {1, 1, 1, 0.5f});
  ASSERT_NE(sphere->Build3D(), nullptr);
  EXPECT_STREQ(sphere->GetNode()->GetName().c_str(), "Sphere");
  auto* strip = static_cast<NiTriStripsData*>(Data(sphere->GetGeometry()));
  ASSERT_EQ(strip->GetVertexCount(), 112u);
  EXPECT_EQ(strip->GetStripCount(), 1u);
  EXPECT_EQ(strip->GetStripLengths()[0], 112u);
  // The poles lie on the y axis: the strip starts at -3 and its last vertex ends at +3.
  EXPECT_EQ(strip->GetVertices()[0], NiPoint3(0, -3, 0));
  EXPECT_NEAR(strip->GetVertices()[111].y, 3.0f, 1e-5f);
  for (uint16_t i = 0; i < 112; ++i) EXPECT_NEAR(strip->GetVertices()[i].Length(), 3.0f, 1e-4f) << i;
  // The strip data was fetched before the resize and is read again after it, so resizing has to
  // keep the same data object. The new radius is 5 because the sign of x is dropped.
  sphere->SetBounds(NiPoint3(-5, 0, 0));
  EXPECT_NEAR(strip->GetVertices()[50].Length(), 5.0f, 1e-4f);
  EXPECT_EQ(sphere->GetBounds(), NiPoint3(5, 5, 5));

  auto plane = VLTPrimitive::Create(VLTPrimitive::kPlane, NiPoint3(2, 0, 3), {1, 1, 1, 1});
  ASSERT_NE(plane->Build3D(), nullptr);
  EXPECT_STREQ(plane->GetNode()->GetName().c_str(), "Plane");
  // A new plane has y = 1 even though 0 was passed; after SetBounds the same corner drops to y =
  // 0.
  EXPECT_EQ(Data(plane->GetGeometry())->GetVertices()[0], NiPoint3(-2, 1, 3));
  plane->SetBounds(NiPoint3(2, 5, 3));
  EXPECT_EQ(Data(plane->GetGeometry())->GetVertices()[0], NiPoint3(-2, 0, 3));
}

TEST(VLTPrimitive, ABoxTurnedPastAHundredthOfARadianBoundsAsAnOrientedBox) {
  auto box = VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(1, 2, 3), {});
  // Small turns on all three axes together still give an axis-aligned box, as each stays under
  // 0.01. A single axis at 0.02 is enough for an oriented one, in either direction.
  const struct {
    NiPoint3 m_angles;
    bool m_oriented;
  } cases[] = {{{0.005f, 0.005f, 0.005f}, false}, {{0, 0.02f, 0}, true}, {{-0.02f, 0, 0}, true}};
  for (const auto& test : cases) {
    NiMatrix3 rotation;
    rotation.FromEulerAnglesXYZ(test.m_angles.x, test.m_angles.y, test.m_angles.z);
    NiPointer<QXMultiBoundShape> shape = box->CreateMultiBoundShape(test.m_angles, rotation);
    ASSERT_NE(shape, nullptr);
    // NiIsKindOf also accepts derived classes, while the comparison in the next check asks for the
    // exact class; the two must always disagree.
    EXPECT_EQ(NiIsKindOf(&QXMultiBoundOBB::ms_RTTI, static_cast<QXMultiBoundShape*>(shape)), test.m_oriented);
    EXPECT_EQ(shape->GetRTTI() == &QXMultiBoundAABB::ms_RTTI, !test.m_oriented);
  }
  auto plane = VLTPrimitive::Create(VLTPrimitive::kPlane, NiPoint3(1, 0, 1), {});
  // A plane gets no bound shape, not even when it is not turned at all.
  EXPECT_EQ(plane->CreateMultiBoundShape(NiPoint3(0, 0, 0), NiMatrix3::IDENTITY), nullptr);
}
