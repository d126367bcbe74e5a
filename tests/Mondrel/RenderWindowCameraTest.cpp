// The render window's camera rig and the numbers around it: the views'
// placement, the orthographic frustum, the zoom step, rotation about a pivot,
// the viewport's frustum, the position text and the cells' centres.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/RenderWindow/NiWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"

namespace {

// In each row the offset is minus 256 times the unit forward vector, which is what makes the
// camera face the point. For the free camera, 256 * 0.92388 = 236.51 south and 256 * 0.38268 =
// 97.97 up. A new row has to keep that relation.
struct LookAtCase {
  int32_t view;
  float x, y, z;  // camera minus point, for d = 256
  float forwardX, forwardY, forwardZ;
};

// The tolerance is absolute and serves both positions in world units and unit directions. It
// absorbs the two-decimal rounding of the expected offsets.
void ExpectPoint(const NiPoint3& actual, float x, float y, float z) {
  EXPECT_NEAR(actual.x, x, 0.01f);
  EXPECT_NEAR(actual.y, y, 0.01f);
  EXPECT_NEAR(actual.z, z, 0.01f);
}

}  // namespace

TEST(RenderWindowCamera, LookAtPlacesTheCameraForEachViewAndTheSceneCameraLooksAlongTheRigsForward) {
  const LookAtCase cases[] = {
      {VLTRenderWindowCamera::kFrontView, 0.0f, -256.0f, 0.0f, 0.0f, 1.0f, 0.0f},
      {VLTRenderWindowCamera::kLeftView, -256.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
      {VLTRenderWindowCamera::kTopView, 0.0f, 0.0f, 256.0f, 0.0f, 0.0f, -1.0f},
      // The free camera: 97.97 units above and 236.51 south, looking 22.5 degrees down.
      {VLTRenderWindowCamera::kFreeCamera, 0.0f, -236.51f, 97.97f, 0.0f, 0.92388f, -0.38268f},
  };
  // One rig serves all the views, so a LookAt that added to the previous position instead of
  // replacing it would fail from the second row on.
  VLTRenderWindowCamera camera(nullptr, nullptr, nullptr);
  const NiPoint3 point(100.0f, 200.0f, 300.0f);
  for (const LookAtCase& c : cases) {
    SCOPED_TRACE(c.view);
    // LookAt takes no view argument, so the view has to be set first for the placement to follow
    // it.
    camera.SetView(c.view);
    camera.LookAt(point, 256.0f);
    ExpectPoint(camera.GetPosition(), point.x + c.x, point.y + c.y, point.z + c.z);
    ExpectPoint(camera.GetSceneCamera()->GetWorldDirection(), c.forwardX, c.forwardY, c.forwardZ);
  }
  camera.SetView(VLTRenderWindowCamera::kFrontView);
  EXPECT_STREQ(camera.GetViewName(false), "Front view");
  EXPECT_STREQ(camera.GetViewName(true), "North view");
  // Nothing in this test sets a projection, so this also pins perspective as the rig's starting
  // state.
  EXPECT_STREQ(camera.GetProjectionName(), "perspective");
}

// The shorter window side gets a half extent of 2448 * zoom and the longer one is stretched by the
// aspect: 800 x 600 gives 2448 * 800 / 600 = 3264 across. A smaller zoom value shows less of the
// world.
TEST(RenderWindowCamera, TheOrthographicSidesFollowTheWindowsAspectAndZoom) {
  struct Case {
    float width, height, zoom, left, right, top, bottom;
  } cases[] = {
      {800.0f, 600.0f, 1.0f, -3264.0f, 3264.0f, 2448.0f, -2448.0f},
      {600.0f, 800.0f, 1.0f, -2448.0f, 2448.0f, 3264.0f, -3264.0f},
      {500.0f, 500.0f, 0.5f, -1224.0f, 1224.0f, 1224.0f, -1224.0f},
  };
  for (const Case& c : cases) {
    // The frustum starts with empty sides and the orthographic flag off, so the call must fill in
    // both. Near and far get distinctive values because they must come through unchanged.
    NiFrustum frustum(0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 5000.0f, false);
    VLTRenderWindowCamera::ComputeOrthoSides(c.width, c.height, c.zoom, frustum);
    EXPECT_FLOAT_EQ(frustum.m_fLeft, c.left);
    EXPECT_FLOAT_EQ(frustum.m_fRight, c.right);
    EXPECT_FLOAT_EQ(frustum.m_fTop, c.top);
    EXPECT_FLOAT_EQ(frustum.m_fBottom, c.bottom);
    EXPECT_TRUE(frustum.m_bOrtho);
    EXPECT_FLOAT_EQ(frustum.m_fNear, 10.0f);
    EXPECT_FLOAT_EQ(frustum.m_fFar, 5000.0f);
  }
}

TEST(RenderWindowCamera, OrthographicViewsKeepThePerspectiveDepthRangeAndSwitchBack) {
  VLTRenderWindowCamera camera(nullptr, nullptr, nullptr);
  // This has to run before the switch: it gives the scene camera the depth range that the
  // orthographic frustum is then expected to keep.
  ASSERT_TRUE(NiWindow::ApplyCameraFrustum(camera.GetSceneCamera(), 800.0f, 600.0f, 100000.0f));
  camera.SetProjection(VLTRenderWindowCamera::kOrthographic);
  const NiFrustum& ortho = camera.GetSceneCamera()->GetViewFrustum();
  EXPECT_TRUE(ortho.m_bOrtho);
  EXPECT_FLOAT_EQ(ortho.m_fNear, 10.0f);
  EXPECT_FLOAT_EQ(ortho.m_fFar, 100000.0f);
  EXPECT_STREQ(camera.GetProjectionName(), "orthographic");
  camera.SetProjection(VLTRenderWindowCamera::kPerspective);
  // The frustum is fetched again after the switch, so these checks do not depend on the earlier
  // reference.
  EXPECT_FALSE(camera.GetSceneCamera()->GetViewFrustum().m_bOrtho);
  EXPECT_FLOAT_EQ(camera.GetSceneCamera()->GetViewFrustum().m_fTop, 0.375f);
}

TEST(RenderWindowCamera, AWheelNotchOf120MovesThePerspectiveCamera48UnitsForward) {
  // The preference is shared state, so the test sets the value it relies on. The step is 120 * 0.4
  // = 48 units, which takes the camera from y = -100 to y = -52.
  EditorPreferences::Get().movement.fCameraZoom.SetFloat(0.4f);
  VLTRenderWindowCamera camera(nullptr, nullptr, nullptr);
  camera.SetView(VLTRenderWindowCamera::kFrontView);
  camera.LookAt(NiPoint3(0.0f, 0.0f, 0.0f), 100.0f);
  camera.Zoom(120.0f);
  ExpectPoint(camera.GetPosition(), 0.0f, -52.0f, 0.0f);
}

TEST(RenderWindowCamera, RotationTurnsAboutThePivotAndASingularRotationMovesTheCameraToThePivot) {
  VLTRenderWindowCamera camera(nullptr, nullptr, nullptr);
  camera.SetView(VLTRenderWindowCamera::kFrontView);
  camera.LookAt(NiPoint3(0.0f, 0.0f, 0.0f), 100.0f);  // at (0, -100, 0) looking north
  // A yaw of pi / 2 (157.08 hundredths) about the origin: the camera swings
  // round to the east side and still looks at the pivot.
  camera.RotateAbout(NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 157.0796f);
  ExpectPoint(camera.GetPosition(), 100.0f, 0.0f, 0.0f);
  ExpectPoint(camera.GetSceneCamera()->GetWorldDirection(), -1.0f, 0.0f, 0.0f);
  // A zero rotation matrix has no inverse: the camera ends at the pivot.
  NiMatrix3 zero;
  // All nine entries are written, so the test does not rely on what a default-constructed matrix
  // holds.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) zero.SetEntry(r, c, 0.0f);
  camera.GetNode()->SetRotate(zero);
  // The camera is still at (100, 0, 0) from the first rotation, well away from this pivot, so the
  // result shows that the whole old offset is dropped.
  camera.RotateAbout(NiPoint3(5.0f, 6.0f, 7.0f), 10.0f, 0.0f, 10.0f);
  ExpectPoint(camera.GetPosition(), 5.0f, 6.0f, 7.0f);
}

TEST(RenderWindowCamera, TheViewportFrustumIsTheWindowsAspectAndRaisesALowFarToNearRatio) {
  NiPointer<NiCamera> camera = new NiCamera;
  // Far 100000 over near 10 needs a ratio of 10000, so a limit of 1000 is too low and has to be
  // raised by the call.
  camera->SetMaxFarNearRatio(1000.0f);
  ASSERT_TRUE(NiWindow::ApplyCameraFrustum(camera, 800.0f, 600.0f, 100000.0f));
  const NiFrustum& frustum = camera->GetViewFrustum();
  // The sides are slopes per unit of depth: the half width is 0.5 and the half height is 0.5 * 600
  // / 800 = 0.375.
  EXPECT_FLOAT_EQ(frustum.m_fTop, 0.375f);
  EXPECT_FLOAT_EQ(frustum.m_fBottom, -0.375f);
  EXPECT_FLOAT_EQ(frustum.m_fLeft, -0.5f);
  EXPECT_FLOAT_EQ(frustum.m_fRight, 0.5f);
  EXPECT_FLOAT_EQ(frustum.m_fNear, 10.0f);
  EXPECT_FLOAT_EQ(frustum.m_fFar, 100000.0f);
  EXPECT_FALSE(frustum.m_bOrtho);
  EXPECT_FLOAT_EQ(camera->GetMaxFarNearRatio(), 10000.0f);
  // A ratio that already reaches far stays.
  camera->SetMaxFarNearRatio(20000.0f);
  ASSERT_TRUE(NiWindow::ApplyCameraFrustum(camera, 800.0f, 600.0f, 100000.0f));
  EXPECT_FLOAT_EQ(camera->GetMaxFarNearRatio(), 20000.0f);
  // A null camera is reported through the return value, which callers can test.
  EXPECT_FALSE(NiWindow::ApplyCameraFrustum(nullptr, 800.0f, 600.0f, 100000.0f));
}

// Cells are 4096 units wide, and a negative coordinate belongs to the cell below zero: -4097 gives
// -2, -1.5 gives -1 and 5000 gives 1. The coordinates are rounded, so -1.5 prints as -2. An
// interior name takes the place of the grid pair.
TEST(RenderWindowCamera, ThePositionTextShowsTheInteriorOrTheGridCellTowardZero) {
  struct Case {
    float x, y;
    const char* interior;
    const char* text;
  } cases[] = {
      {-4097.0f, 5000.0f, nullptr, "-4097, 5000, 12 (-2, 1)"},
      {-1.5f, 0.0f, nullptr, "-2, 0, 12 (-1, 0)"},
      {10.0f, 20.0f, "Hall", "10, 20, 12 (Hall)"},
  };
  for (const Case& c : cases) {
    char text[128];
    VLTRenderWindow::FormatPositionText(c.x, c.y, 12.0f, c.interior, text, sizeof(text));
    EXPECT_STREQ(text, c.text);
  }
  // Exterior cell (-1, 2) centres at (-2048, 10240, 0) before the land height.
  const NiPoint3 centre = VLTRenderWindow::GetCellCentre(-1, 2);
  // The centre is the cell index times 4096 plus half a cell: -1 * 4096 + 2048 = -2048 and 2 *
  // 4096 + 2048 = 10240.
  ExpectPoint(centre, -2048.0f, 10240.0f, 0.0f);
}
