// The local map camera: the orthographic view its default state frames
// over the bounds, the camera root above it, and a camera without states.

#include "QRNShared/misc/LocalMapCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/misc/LocalMapRenderer.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHeight = 40000.0f;  // fMapLocalHeight:MapMenu

// The sample framing: a 4096 x 2048 box over z -500..500 centred at (2048, 1024).
void Frame(LocalMapCamera& camera) {
  const float upper[3] = {4096.0f, 2048.0f, 500.0f};
  const float lower[3] = {0.0f, 0.0f, -500.0f};
  camera.SetDefaultPosition(2048.0f, 1024.0f, 0.0f);
  camera.SetBounds(upper, lower);
}

}  // namespace

TEST(LocalMapCamera, TheDefaultStateFramesTheBoundsByZoomWidthAngleAndOffset) {
  struct Case {
    const char* name;
    float zoom, zoomInput, width, height, angle;
    float moveX, moveY;
    float halfWidth, halfHeight, rootX, rootY;
  } const cases[] = {
      // Zoom 0 and no width: the whole x range, aspect 1.
      {"whole", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 2048, 2048, 2048, 1024},
      {"half zoom", 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 1024, 1024, 2048, 1024},
      // The zoom is held in 0..1.
      {"zoom above 1", 0.8f, 0.5f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 2048, 1024},
      {"zoom below 0", 0.2f, -0.5f, 0.0f, 0.0f, 0.0f, 0, 0, 2048, 2048, 2048, 1024},
      // A width value narrows the view at zoom 1 and sets the aspect.
      {"width at zoom 1", 1.0f, 0.0f, 600.0f, 300.0f, 0.0f, 0, 0, 600, 300, 2048, 1024},
      {"width at zoom 0", 0.0f, 0.0f, 600.0f, 300.0f, 0.0f, 0, 0, 2048, 1024, 2048, 1024},
      // Turned a quarter: the turned x range is the box's y range.
      {"north angle", 0.0f, 0.0f, 0.0f, 0.0f, kPi / 2, 0, 0, 1024, 1024, 2048, 1024},
      // The offset is limited to the box less the view's half extent.
      {"offset kept", 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 300, 0, 1024, 1024, 2348, 1024},
      {"offset limited", 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 5000, 5000, 1024, 1024, 3072, 1024},
      // The input is scaled by the view over the width value (2.5, here).
      {"scaled input", 0.5f, 0.0f, 512.0f, 0.0f, 0.0f, 100, 0, 1280, 1280, 2298, 1024},
      // Turned a quarter, the input's x moves the view along -y.
      {"turned input", 0.75f, 0.0f, 0.0f, 0.0f, kPi / 2, 200, 0, 256, 256, 2048, 824},
  };
  for (const Case& c : cases) {
    LocalMapCamera camera;
    Frame(camera);
    camera.SetNorthAngle(c.angle);
    camera.SetDefaultZoom(c.zoom);
    camera.GetDefaultState()->m_width = c.width;
    camera.GetDefaultState()->m_height = c.height;
    camera.SetZoomInput(c.zoomInput);
    camera.SetTranslationInput(NiPoint3(c.moveX, c.moveY, 0.0f));
    camera.Update();
    const NiFrustum& frustum = camera.GetCamera()->GetViewFrustum();
    EXPECT_NEAR(frustum.m_fRight, c.halfWidth, 0.01f) << c.name;
    EXPECT_NEAR(frustum.m_fLeft, -c.halfWidth, 0.01f) << c.name;
    EXPECT_NEAR(frustum.m_fTop, c.halfHeight, 0.01f) << c.name;
    EXPECT_NEAR(frustum.m_fBottom, -c.halfHeight, 0.01f) << c.name;
    EXPECT_EQ(frustum.m_fNear, 100.0f) << c.name;
    EXPECT_EQ(frustum.m_fFar, 1000.0f + kHeight + 100.0f) << c.name;
    EXPECT_TRUE(frustum.m_bOrtho) << c.name;
    const NiPoint3& root = camera.GetCameraRootNode()->GetTranslate();
    EXPECT_NEAR(root.x, c.rootX, 0.05f) << c.name;
    EXPECT_NEAR(root.y, c.rootY, 0.05f) << c.name;
    EXPECT_EQ(root.z, 500.0f + kHeight + 100.0f) << c.name;
    // The inputs are spent.
    EXPECT_EQ(camera.GetZoomInput(), 0.0f) << c.name;
    EXPECT_EQ(camera.GetTranslationInput().x, 0.0f) << c.name;
  }
}

TEST(LocalMapCamera, ItLooksStraightDownWithTheNorthAngleTurningItsUp) {
  LocalMapCamera camera;
  NiPointer<NiNode> root;
  ASSERT_TRUE(camera.GetCameraRoot(root));
  camera.Update();
  const NiCamera* view = camera.GetCamera();
  EXPECT_NEAR(view->GetWorldDirection().z, -1.0f, 1e-5f);
  EXPECT_NEAR(view->GetWorldUpVector().y, 1.0f, 1e-5f);
  EXPECT_NEAR(view->GetWorldRightVector().x, 1.0f, 1e-5f);
  camera.SetNorthAngle(kPi / 2);
  camera.Update();
  EXPECT_NEAR(view->GetWorldDirection().z, -1.0f, 1e-5f);
  EXPECT_NEAR(view->GetWorldUpVector().x, -1.0f, 1e-5f);
  EXPECT_NEAR(view->GetWorldRightVector().y, 1.0f, 1e-5f);
  // The height is added to the view point and the upper corner only.
  Frame(camera);
  EXPECT_EQ(camera.GetCenter()[2], kHeight);
  EXPECT_EQ(camera.GetUpperCorner()[2], 500.0f + kHeight);
  EXPECT_EQ(camera.GetLowerCorner()[2], -500.0f);
}

TEST(LocalMapCamera, WithoutAStateOnlyTheInputsAreClearedAndAMissingDefaultStateSetsNothing) {
  ReportCapture capture;
  LocalMapCamera camera;
  Frame(camera);
  camera.SetState(nullptr);
  const NiFrustum before = camera.GetCamera()->GetViewFrustum();
  camera.SetZoomInput(0.5f);
  camera.SetPairInput(1.0f, 2.0f);
  camera.Update();
  EXPECT_EQ(camera.GetZoomInput(), 0.0f);
  EXPECT_EQ(camera.GetPairInput()[1], 0.0f);
  EXPECT_EQ(camera.GetCamera()->GetViewFrustum().m_fRight, before.m_fRight);
  EXPECT_EQ(capture.Count("Null pointer"), 0);
  // The default state gone: each use is reported and does nothing.
  camera.ReleaseDefaultState();
  camera.SetDefaultPosition(1.0f, 2.0f, 3.0f);
  camera.SetDefaultZoom(0.25f);
  EXPECT_EQ(capture.Count("Null pointer"), 2);
  EXPECT_EQ(camera.GetCenter()[0], 0.0f);
}

TEST(LocalMapCamera, WithoutARendererThereIsNoMap) {
  LocalMapCamera camera;
  Frame(camera);
  EXPECT_EQ(camera.Render(256), nullptr);
  LocalMapRenderer renderer(&camera);
  EXPECT_EQ(renderer.CreateRenderTarget(256, 256), nullptr);
  EXPECT_FALSE(renderer.Render());
}

TEST(LocalMapCamera, TheMapDrawsTheGridCellsThatAreAttachedOrTheInteriorAlone) {
  HandlerTestScope handler;
  QRNWorldSpace* space = new QRNWorldSpace();
  space->SetFormID(0x3000, false);
  handler->AddForm(space);
  QRNObjectCELL* attached = handler->NewCell("Attached", 0, 0, space);
  QRNObjectCELL* notActivated = handler->NewCell("NotActivated", 1, 0, space);
  QRNObjectCELL* detached = handler->NewCell("Detached", 0, 1, space);
  QRNObjectCELL* hall = handler->NewInteriorCell("Hall");
  attached->SetLoadState(QRNObjectCELL::kLoadStateActive);
  notActivated->SetLoadState(QRNObjectCELL::kLoadStateAttached);
  detached->SetLoadState(QRNObjectCELL::kLoadStateDetached);
  hall->SetLoadState(QRNObjectCELL::kLoadStateActive);
  QRN::Create();
  QRN* world = QRN::GetSingletonOrNull();
  world->GetGrid()->SetCellAt(1, 1, attached);
  world->GetGrid()->SetCellAt(2, 1, notActivated);
  world->GetGrid()->SetCellAt(1, 2, detached);
  std::vector<QRNObjectCELL*> cells;
  LocalMapRenderer::CollectCells(cells);
  EXPECT_EQ(cells, std::vector<QRNObjectCELL*>{attached});
  world->SetCurrentInteriorCell(hall);
  cells.clear();
  LocalMapRenderer::CollectCells(cells);
  EXPECT_EQ(cells, std::vector<QRNObjectCELL*>{hall});
  world->SetCurrentInteriorCell(nullptr);
  for (uint32_t x : {1u, 2u}) world->GetGrid()->SetCellAt(x, 1, nullptr);
  world->GetGrid()->SetCellAt(1, 2, nullptr);
  QRN::Destroy();
  handler->ClearData();
}
