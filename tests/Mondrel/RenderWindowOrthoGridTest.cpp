// The orthographic view's grid: the lines a fit lays over a frustum (first
// column and row on the snap grid, thinning of wide views, never past the
// 128 vertices), the node placed at the camera and facing its view, and the
// first build without a camera.

#include <gtest/gtest.h>

#include <vector>

#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/RenderWindow/OrthoGrid/VLTRenderOrthoGrid.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Platform/Gamebryo/NiFrustum.h"

namespace {

struct GridCase {
  float left, right, top, bottom;
  float spacing;
  int verticalLines, horizontalLines;
  float firstX, lastX, firstY, lastY;
};

}  // namespace

TEST(RenderOrthoGrid, AFitStartsOnTheSnapGridBelowTheEdgesAndThinsWideViews) {
  const GridCase cases[] = {
      // An 800 x 600 window at zoom 1: every 4th line.
      {-3264.0f, 3264.0f, 2448.0f, -2448.0f, 256.0f, 26, 20, -3264.0f, 3136.0f, -2496.0f, 2368.0f},
      // Narrow enough for every line.
      {-500.0f, 500.0f, 400.0f, -400.0f, 64.0f, 16, 14, -512.0f, 448.0f, -448.0f, 384.0f},
      // A left edge at or above 0 starts at 0.
      {10.0f, 200.0f, 100.0f, 0.0f, 64.0f, 4, 2, 0.0f, 192.0f, 0.0f, 64.0f},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.left);
    NiFrustum frustum(c.left, c.right, c.top, c.bottom, 10.0f, 1000.0f, true);
    NiPoint3 vertices[VLTRenderOrthoGrid::kVertexCount];
    float spacing = 0.0f;
    const uint16_t written = VLTRenderOrthoGrid::ComputeLines(frustum, 64.0f, 0, vertices, spacing);
    EXPECT_FLOAT_EQ(spacing, c.spacing);
    ASSERT_EQ(written, 2 * (c.verticalLines + c.horizontalLines));
    // Vertical lines from the top edge down to the first row, 10 units ahead.
    EXPECT_FLOAT_EQ(vertices[0].x, c.firstX);
    EXPECT_FLOAT_EQ(vertices[0].y, 10.0f);
    EXPECT_FLOAT_EQ(vertices[0].z, c.top);
    EXPECT_FLOAT_EQ(vertices[1].z, c.firstY);
    EXPECT_FLOAT_EQ(vertices[2 * c.verticalLines - 2].x, c.lastX);
    // Horizontal lines from the first column to the right edge.
    const int h = 2 * c.verticalLines;
    EXPECT_FLOAT_EQ(vertices[h].x, c.firstX);
    EXPECT_FLOAT_EQ(vertices[h + 1].x, c.right);
    EXPECT_FLOAT_EQ(vertices[h].z, c.firstY);
    EXPECT_FLOAT_EQ(vertices[written - 1].z, c.lastY);
  }
}

TEST(RenderOrthoGrid, EachOrientationPutsTheLinesInItsPlaneAndAFitNeverPassesTheLastVertex) {
  NiFrustum frustum(-500.0f, 500.0f, 400.0f, -400.0f, 10.0f, 1000.0f, true);
  NiPoint3 vertices[VLTRenderOrthoGrid::kVertexCount];
  float spacing = 0.0f;
  VLTRenderOrthoGrid::ComputeLines(frustum, 64.0f, VLTRenderOrthoGrid::kOrientationYZ, vertices, spacing);
  EXPECT_FLOAT_EQ(vertices[0].x, 10.0f);
  EXPECT_FLOAT_EQ(vertices[0].y, -512.0f);
  VLTRenderOrthoGrid::ComputeLines(frustum, 64.0f, VLTRenderOrthoGrid::kOrientationXY, vertices, spacing);
  EXPECT_FLOAT_EQ(vertices[0].z, -10.0f);
  EXPECT_FLOAT_EQ(vertices[0].y, 400.0f);
  // Equal line counts on both axes let the wider one reach 33 lines (130
  // vertices): the fit stops at the 128th.
  NiFrustum wide(-2052.0f, 2016.0f, 2016.0f, -2016.0f, 10.0f, 1000.0f, true);
  EXPECT_EQ(VLTRenderOrthoGrid::ComputeLines(wide, 64.0f, 0, vertices, spacing), 128);
  // A zero snap spacing draws nothing.
  EXPECT_EQ(VLTRenderOrthoGrid::ComputeLines(wide, 0.0f, 0, vertices, spacing), 0);
}

TEST(RenderOrthoGrid, TheFirstBuildMakes64HiddenSegmentsAndAFitFacesTheCamerasView) {
  VLTRenderWindowEditModuleManager::Get().Reset();
  EditorPreferences::Get().movement.iSnapGrid.SetInt(64);
  VLTRenderOrthoGrid grid;
  EXPECT_EQ(grid.GetNode(), nullptr);
  EXPECT_FLOAT_EQ(grid.GetSpacing(), 64.0f);
  grid.FitToCamera(nullptr);
  ASSERT_NE(grid.GetLines(), nullptr);
  const NiLinesData* data = static_cast<const NiLinesData*>(grid.GetLines()->GetModelData());
  ASSERT_EQ(data->GetVertexCount(), 128);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(data->GetFlags()[i], i % 2 == 0 ? 1 : 0) << i;
  EXPECT_FALSE(grid.IsShown());
  // A second call without a camera changes nothing.
  NiNode* node = grid.GetNode();
  grid.FitToCamera(nullptr);
  EXPECT_EQ(grid.GetNode(), node);
  EXPECT_EQ(grid.GetWrittenVertexCount(), 0);

  // The top view: the lines lie 10 units below the camera, across X and Y.
  VLTRenderWindowCamera camera(nullptr, nullptr, nullptr);
  camera.SetView(VLTRenderWindowCamera::kTopView);
  camera.LookAt(NiPoint3(100.0f, 200.0f, 0.0f), 1000.0f);
  NiCamera* scene = camera.GetSceneCamera();
  scene->SetViewFrustum(NiFrustum(-500.0f, 500.0f, 400.0f, -400.0f, 10.0f, 5000.0f, true));
  scene->Update(0.0f);
  grid.FitToCamera(scene);
  EXPECT_EQ(grid.GetWrittenVertexCount(), 2 * (16 + 14));
  grid.GetNode()->Update(0.0f);
  const NiPoint3 world = grid.GetNode()->GetWorldRotate() * data->GetVertices()[0] + grid.GetNode()->GetWorldTranslate();
  EXPECT_NEAR(world.z, 1000.0f - 10.0f, 0.01f);
  EXPECT_NEAR(world.x, 100.0f - 512.0f, 0.01f);
  EXPECT_NEAR(world.y, 200.0f + 400.0f, 0.01f);
  // Unwritten vertices collapse to the node's origin.
  EXPECT_FLOAT_EQ(data->GetVertices()[127].x, 0.0f);
  EXPECT_FLOAT_EQ(data->GetVertices()[127].y, 0.0f);
  grid.SetShown(true);
  EXPECT_TRUE(grid.IsShown());
}

TEST(RenderOrthoGrid, TheDestructorTakesTheNodeFromItsParent) {
  NiPointer<NiNode> parent = new NiNode();
  {
    VLTRenderOrthoGrid grid;
    grid.FitToCamera(nullptr);
    grid.SetParent(parent);
    ASSERT_EQ(grid.GetNode()->GetParent(), static_cast<NiNode*>(parent));
  }
  for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) EXPECT_EQ(parent->GetAt(i), nullptr);
}
