// The kit camera: its frame, world frustum planes and projections.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "Platform/Gamebryo/NiStream.h"

namespace {

// A camera at eye looking along +Y with +Z up and +X right (rotation columns
// direction, up, right).
NiCameraPtr MakeCamera(const NiPoint3& eye, const NiFrustum& frustum) {
  NiCameraPtr camera = new NiCamera;
  // The three points are the rows of the matrix. Read downwards they give the columns (0, 1, 0),
  // (0, 0, 1) and (1, 0, 0): direction, up and right.
  camera->SetRotate(NiMatrix3(NiPoint3(0, 0, 1), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)));
  camera->SetTranslate(eye);
  camera->SetViewFrustum(frustum);
  // The update turns the local rotation and translation into the world frame, which the tests and
  // the frustum planes read, so it has to follow the setters.
  camera->Update(0.0f);
  return camera;
}

TEST(NiCamera, WorldFrameComesFromTheRotationColumns) {
  NiCameraPtr camera = MakeCamera(NiPoint3(1, 2, 3), NiFrustum(-1, 1, 1, -1, 1, 100));
  EXPECT_EQ(camera->GetWorldLocation(), NiPoint3(1, 2, 3));
  EXPECT_EQ(camera->GetWorldDirection(), NiPoint3(0, 1, 0));
  EXPECT_EQ(camera->GetWorldUpVector(), NiPoint3(0, 0, 1));
  EXPECT_EQ(camera->GetWorldRightVector(), NiPoint3(1, 0, 0));
  EXPECT_EQ(camera->GetWorldBound().GetRadius(), 0.0f);
}

TEST(NiFrustumPlanes, PerspectivePlanesKeepPointsInsideThePyramidOnTheirPositiveSide) {
  NiCameraPtr camera = MakeCamera(NiPoint3(0, 0, 0), NiFrustum(-1, 1, 1, -1, 1, 100));
  NiFrustumPlanes planes(*camera);
  // 63 has the lowest six bits set, one for each plane, so a new set starts with all of them
  // active.
  EXPECT_EQ(planes.GetActivePlaneState(), 63u);
  // The pyramid is as wide to each side as it is deep, so at depth 10 it ends at 10: 9 is inside
  // and 11 outside. Depth 0.5 lies before the near plane at 1, and 101 lies past the far plane at
  // 100.
  struct Case {
    NiPoint3 point;
    bool inside;
  } cases[] = {
      {{0, 10, 0}, true},   {{9, 10, 0}, true},   {{11, 10, 0}, false}, {{-11, 10, 0}, false},
      {{0, 10, 11}, false}, {{0, 10, -11}, false}, {{0, 0.5f, 0}, false}, {{0, 101, 0}, false},
      {{0, -10, 0}, false},
  };
  for (const Case& c : cases) {
    bool inside = true;
    for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) {
      // One negative distance is enough to put a point outside, as the planes face inwards.
      if (planes.GetPlane(i).Distance(c.point) < 0.0f) inside = false;
    }
    EXPECT_EQ(inside, c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
  }
}

TEST(NiFrustumPlanes, OrthographicPlanesBoundABox) {
  NiCameraPtr camera = MakeCamera(NiPoint3(0, 0, 0), NiFrustum(-2, 2, 3, -3, 1, 50, true));
  NiFrustumPlanes planes(*camera);
  // The sides do not spread with depth, so a distance is a plain difference: 2 - 1 = 1 to the
  // right, 3 - 2 = 1 to the top, -4 + 3 = -1 below the bottom and 50 - 40 = 10 to the far plane.
  EXPECT_FLOAT_EQ(planes.GetPlane(NiFrustumPlanes::LEFT_PLANE).Distance(NiPoint3(-2, 5, 0)), 0.0f);
  EXPECT_FLOAT_EQ(planes.GetPlane(NiFrustumPlanes::RIGHT_PLANE).Distance(NiPoint3(1, 5, 0)), 1.0f);
  EXPECT_FLOAT_EQ(planes.GetPlane(NiFrustumPlanes::TOP_PLANE).Distance(NiPoint3(0, 5, 2)), 1.0f);
  EXPECT_FLOAT_EQ(planes.GetPlane(NiFrustumPlanes::BOTTOM_PLANE).Distance(NiPoint3(0, 5, -4)), -1.0f);
  EXPECT_FLOAT_EQ(planes.GetPlane(NiFrustumPlanes::FAR_PLANE).Distance(NiPoint3(0, 40, 0)), 10.0f);
}

TEST(NiFrustumPlanes, BoundWithinClearsThePlanesABoundLiesWhollyInside) {
  NiCameraPtr camera = MakeCamera(NiPoint3(0, 0, 0), NiFrustum(-1, 1, 1, -1, 1, 100));
  NiFrustumPlanes planes(*camera);
  EXPECT_TRUE(planes.BoundWithin(NiBound(NiPoint3(0, 50, 0), 1.0f)));
  EXPECT_EQ(planes.GetActivePlaneState(), 0u);
  // BoundWithin clears bits in the set itself, so all planes are switched on again before each new
  // bound.
  planes.EnableAllPlanes();
  // The sphere reaches from 98.5 to 100.5 across the far plane at 100. It still counts as within,
  // but that plane's bit stays set because what lies inside the bound may yet cross it.
  EXPECT_TRUE(planes.BoundWithin(NiBound(NiPoint3(0, 99.5f, 0), 1.0f)));  // straddles the far plane
  EXPECT_EQ(planes.GetActivePlaneState(), 1u << NiFrustumPlanes::FAR_PLANE);
  planes.EnableAllPlanes();
  EXPECT_FALSE(planes.BoundWithin(NiBound(NiPoint3(0, -10, 0), 1.0f)));
}

TEST(NiPlane, BoundSideFollowsTheRadiusRule) {
  NiPlane plane(NiPoint3(0, 0, 1), 0.0f);
  // Touching the plane counts as being wholly on that side: the distance 1 equals the radius 1. At
  // 0.5 the sphere cuts the plane and has no side.
  EXPECT_EQ(plane.WhichSide(NiBound(NiPoint3(0, 0, 1), 1.0f)), NiPlane::POSITIVE_SIDE);
  EXPECT_EQ(plane.WhichSide(NiBound(NiPoint3(0, 0, -1), 1.0f)), NiPlane::NEGATIVE_SIDE);
  EXPECT_EQ(plane.WhichSide(NiBound(NiPoint3(0, 0, 0.5f), 1.0f)), NiPlane::NO_SIDE);
}

TEST(NiCamera, WorldPointsProjectIntoTheViewportAndPointsBehindFail) {
  NiCameraPtr camera = MakeCamera(NiPoint3(0, 0, 0), NiFrustum(-1, 1, 1, -1, 1, 100));
  float x = -1, y = -1;
  ASSERT_TRUE(camera->WorldPtToScreenPt(NiPoint3(0, 10, 0), x, y));
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_FLOAT_EQ(y, 0.5f);
  // The point lies on the right and bottom edges of the view, and edges still count as visible.
  // The result 1, 0 shows that y grows upwards from the bottom.
  ASSERT_TRUE(camera->WorldPtToScreenPt(NiPoint3(10, 10, -10), x, y));
  EXPECT_FLOAT_EQ(x, 1.0f);
  EXPECT_FLOAT_EQ(y, 0.0f);
  // The marker value shows that a failed projection leaves x as it was.
  x = y = 7;
  EXPECT_FALSE(camera->WorldPtToScreenPt(NiPoint3(0, -10, 0), x, y));
  EXPECT_EQ(x, 7);
}

TEST(NiCamera, WindowPointRayRunsThroughTheProjectedPoint) {
  NiCameraPtr camera = MakeCamera(NiPoint3(5, 0, 0), NiFrustum(-1, 1, 0.75f, -0.75f, 2, 100));
  NiPoint3 origin, direction;
  // Pixel 200, 150 is the middle of a 400 by 300 window, so the ray runs straight along the view
  // direction. It starts on the near plane, 2 in front of the eye.
  ASSERT_TRUE(camera->WindowPointToRay(200, 150, origin, direction, 400, 300));
  EXPECT_FLOAT_EQ(direction.y, 1.0f);
  EXPECT_FLOAT_EQ(origin.y, 2.0f);
  EXPECT_FLOAT_EQ(origin.x, 5.0f);
  ASSERT_TRUE(camera->WindowPointToRay(0, 0, origin, direction, 400, 300));
  // A point along the ray must project back to the pixel it came from. Window pixels count down
  // from the top, so pixel 0, 0 comes back as x 0 and y 1.
  NiPoint3 far = origin + direction * 10.0f;
  float x = 0, y = 0;
  ASSERT_TRUE(camera->WorldPtToScreenPt(far, x, y));
  EXPECT_NEAR(x, 0.0f, 1e-5f);
  EXPECT_NEAR(y, 1.0f, 1e-5f);
  // A window without width cannot be scaled to and is refused.
  EXPECT_FALSE(camera->WindowPointToRay(0, 0, origin, direction, 0, 300));
}

}  // namespace

namespace {

TEST(NiCamera, StreamsAndClonesItsFrustumAndViewport) {
  NiCameraPtr camera = new NiCamera;
  camera->SetViewFrustum(NiFrustum(-2, 2, 1, -1, 5, 500, true));
  camera->SetViewPort(NiRect<float>(0.0f, 0.5f, 1.0f, 0.5f));
  camera->SetLODAdjust(0.25f);
  NiStream out;
  out.InsertObject(camera);
  char* buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(out.SaveToBuffer(buffer, size));
  NiStream in;
  const bool loaded = in.LoadFromBuffer(buffer, size);
  // The buffer belongs to the caller and is freed before the ASSERT, which would otherwise leave
  // the test and leak it.
  NiFree(buffer);
  ASSERT_TRUE(loaded) << in.GetLastErrorMessage();
  EXPECT_TRUE(in.GetObjectAt(0)->IsEqual(camera));
  NiObjectPtr clone = camera->CloneWithDefaultProcess();
  EXPECT_TRUE(clone->IsEqual(camera));
  NiCameraPtr other = new NiCamera;
  // A fresh camera must differ, or the two equalities above would prove nothing.
  EXPECT_FALSE(other->IsEqual(camera));
}

}  // namespace
