// Editor primitives: the point test, the bound corners and releasing their 3D.

#include "QRNShared/misc/VLTPrimitive.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<VLTPrimitive> BoxOfBounds(float x, float y, float z) {
  return VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(x, y, z), VLTPrimitive::Colour{});
}

}  // namespace

TEST(VLTPrimitive, PointTestIncludesTheLimits) {
  auto box = BoxOfBounds(1, 2, 3);
  ASSERT_NE(box, nullptr);
  const struct {
    NiPoint3 point;
    bool inside;
  } cases[] = {
      {{1, -2, 3}, true}, {{0, 0, 0}, true}, {{1.0001f, 0, 0}, false}, {{0, 0, -3.5f}, false}, {{0, 2.1f, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(box->IsPointInside(c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
  }
  // A plane has no depth, a sphere tests its radius.
  auto plane = VLTPrimitive::Create(VLTPrimitive::kPlane, NiPoint3(1, 5, 2), VLTPrimitive::Colour{});
  EXPECT_TRUE(plane->IsPointInside(NiPoint3(1, 0, -2)));
  EXPECT_FALSE(plane->IsPointInside(NiPoint3(0, 0.5f, 0)));
  auto sphere = VLTPrimitive::Create(VLTPrimitive::kSphere, NiPoint3(2, 0, 0), VLTPrimitive::Colour{});
  EXPECT_TRUE(sphere->IsPointInside(NiPoint3(0, 0, 2)));
  EXPECT_FALSE(sphere->IsPointInside(NiPoint3(1.5f, 1.5f, 0)));
  EXPECT_EQ(VLTPrimitive::Create(9, NiPoint3(1, 1, 1), VLTPrimitive::Colour{}), nullptr);
}

TEST(VLTPrimitive, BoundCornersAreTheNegatedAndTheCopiedBounds) {
  auto box = BoxOfBounds(1, 2, 3);
  NiPoint3 low;
  NiPoint3 high;
  EXPECT_EQ(&box->GetBoundMin(low), &low);
  EXPECT_EQ(&box->GetBoundMax(high), &high);
  EXPECT_EQ(low, NiPoint3(-1, -2, -3));
  EXPECT_EQ(high, NiPoint3(1, 2, 3));
  auto copy = VLTPrimitive::CreateCopy(*box);
  EXPECT_EQ(copy->GetShapeType(), uint32_t(VLTPrimitive::kBox));
  EXPECT_EQ(copy->GetBounds(), NiPoint3(1, 2, 3));
}

TEST(VLTPrimitive, ReleasingThe3DDropsOneCountOfEachObjectOnce) {
  NiPointer<NiNode> node = new NiNode;
  NiPointer<NiNode> geometry = new NiNode;
  NiPointer<NiNode> second = new NiNode;
  auto box = BoxOfBounds(1, 1, 1);
  box->Set3D(geometry, second, node);
  EXPECT_EQ(node->GetRefCount(), 2u);
  box->Release3D();
  EXPECT_EQ(node->GetRefCount(), 1u);
  EXPECT_EQ(geometry->GetRefCount(), 1u);
  EXPECT_EQ(second->GetRefCount(), 1u);
  EXPECT_EQ(box->GetNode(), nullptr);
  box->Release3D();  // a second time does nothing
  EXPECT_EQ(node->GetRefCount(), 1u);
  box->Set3D(geometry, nullptr, nullptr);
  box.reset();  // the destructor releases what is left
  EXPECT_EQ(geometry->GetRefCount(), 1u);
}
