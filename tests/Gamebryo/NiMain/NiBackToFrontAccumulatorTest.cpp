// The back-to-front accumulator orders geometry farthest first.

#include <gtest/gtest.h>

#include "Gamebryo/CoreLibs/NiMain/NiBackToFrontAccumulator.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiTriShape.h"

namespace {

// The shape has no vertices. Its world bound is all the accumulator has to place it by, and equal
// radii leave the centre as the one difference.
NiPointer<NiTriShape> ShapeAt(float y, const char* name) {
  NiPointer<NiTriShape> shape = static_cast<NiTriShape*>(NiTriShape::CreateObject());
  shape->SetName(name);
  shape->SetWorldBound(NiBound(NiPoint3(0, y, 0), 1.0f));
  return shape;
}

TEST(NiBackToFrontAccumulator, OrdersRegisteredGeometryFarthestFirst) {
  NiCameraPtr camera = new NiCamera;
  // The expected order relies on this rotation turning the view along +Y, which makes the y values
  // 5, 20 and 50 the depths.
  camera->SetRotate(NiMatrix3(NiPoint3(0, 0, 1), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)));
  camera->Update(0.0f);
  NiPointer<NiBackToFrontAccumulator> accumulator = new NiBackToFrontAccumulator;
  NiPointer<NiTriShape> near = ShapeAt(5, "near"), far = ShapeAt(50, "far"), middle = ShapeAt(20, "middle");
  // The refused shape isn't kept for later: it is registered again below and the count is still 3.
  EXPECT_FALSE(accumulator->RegisterObject(near));  // not started
  accumulator->StartAccumulating(camera);
  EXPECT_TRUE(accumulator->RegisterObject(near));
  EXPECT_TRUE(accumulator->RegisterObject(far));
  EXPECT_TRUE(accumulator->RegisterObject(middle));
  // The items are read after this call, when the order is final.
  accumulator->FinishAccumulating();
  ASSERT_EQ(accumulator->GetItemCount(), 3u);
  EXPECT_EQ(accumulator->GetItem(0), far);
  EXPECT_EQ(accumulator->GetItem(1), middle);
  EXPECT_EQ(accumulator->GetItem(2), near);
  // Starting again drops the items of the previous round.
  accumulator->StartAccumulating(camera);
  EXPECT_EQ(accumulator->GetItemCount(), 0u);
}

}  // namespace
