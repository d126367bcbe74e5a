// The staged part of QXShadowLight: a record's culling handed to the
// rendering task thread and its map drawn once that stage is done.

#include "QXShader/QXShadowLight.h"

#include "Platform/D3D9/D3D9.h"

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXCore/QXAssert.h"
#include "QXShader/MTRenderingSystem.h"
#include "QXShader/QXRenderTargetStack.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/QXTextureManager.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

constexpr const char* kSourceName = "QXShader\\QXShadowLight";
// Colour, depth and stencil.
constexpr uint32_t kClearAll = 7;

using Matrix = float[4][4];

// Row-vector order: a point goes through a first, then b. The sum is built in a local matrix and
// copied at the end, so out may be a or b. ComputeTextureProjection relies on this when it
// multiplies the projection by the bias in place.
void Multiply(const Matrix& a, const Matrix& b, Matrix& out) {
  Matrix product = {};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      for (int k = 0; k < 4; ++k) product[r][c] += a[r][k] * b[k][c];
    }
  }
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out[r][c] = product[r][c];
  }
}

// Direct3D's left-handed off-centre projections; a perspective frustum's
// edges are at unit distance.
void BuildProjection(const NiFrustum& f, Matrix& out) {
  // Each extent below is a divisor, so the frustum must have a width, height and depth other than
  // zero.
  const float width = f.m_fRight - f.m_fLeft;
  const float height = f.m_fTop - f.m_fBottom;
  const float depth = f.m_fFar - f.m_fNear;
  Matrix m = {};
  m[0][0] = 2.0f / width;
  m[1][1] = 2.0f / height;
  if (f.m_bOrtho) {
    // Depth maps near to 0 and far to 1. With near 10 and far 110, z = 10 gives 10/100 - 10/100 =
    // 0 and z = 110 gives 110/100 - 10/100 = 1.
    m[2][2] = 1.0f / depth;
    m[3][0] = -(f.m_fLeft + f.m_fRight) / width;
    m[3][1] = -(f.m_fTop + f.m_fBottom) / height;
    m[3][2] = -f.m_fNear / depth;
    m[3][3] = 1.0f;
  } else {
    // The offsets sit in the z row because w becomes z here, and the divide by w turns them into
    // constants. With left -0.5 and right 1, a point at x = 1, z = 1 gives 1.333 - 0.333 = 1, the
    // right edge.
    m[2][0] = -(f.m_fLeft + f.m_fRight) / width;
    m[2][1] = -(f.m_fTop + f.m_fBottom) / height;
    m[2][2] = f.m_fFar / depth;
    m[2][3] = 1.0f;
    m[3][2] = -f.m_fNear * f.m_fFar / depth;
  }
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out[r][c] = m[r][c];
  }
}

}  // namespace

// Packs one record's culling into a task for the stage that taskIndex selects, then moves
// taskIndex on. RenderShadowMap advances its own index by one per record as well, so both passes
// must start at the same index and visit the records in the same order, or a record would wait for
// another one's stage.
void QXShadowLight::SubmitShadowMapTask(ShadowMapData& record, uint32_t& taskIndex, QXCullingProcess* collector) {
  // The accumulator starts the frame afresh; the record's process files into it.
  if (record.m_spAccumulator != nullptr) {
    record.m_spAccumulator->ResetStatistics();
  }
  if (record.m_spCullingProcess != nullptr) {
    record.m_spCullingProcess->SetAccumulator(record.m_spAccumulator);
  }
  // The task: the light's own object list when it has one, else the scene.
  MTRenderingTask task;
  task.Initialize();
  task.m_spCamera = record.m_spCamera;
  task.m_spAccumulator = record.m_spAccumulator;
  task.m_ucCullMode = IsPortalStrict() ? 4 : 3;
  QXTArray<NiAVObjectPtr>& extra = GetExtraRenderList();
  // Records are told apart by address. Later records reuse the list copied for record 0. The copy
  // is needed because RenderShadowMap empties the extra list.
  if (&record == &GetShadowMapData(0)) {
    // The first record of the frame: the light's earlier tasks are all done.
    m_kTaskObjects.clear();
    m_kTaskObjectHold.SetSize(0);
    for (uint32_t i = 0; i < extra.GetSize(); ++i) {
      m_kTaskObjects.push_back(extra[i]);
      m_kTaskObjectHold.Add(extra[i]);
    }
  }
  if (!m_kTaskObjects.empty()) {
    // The task gets the list's address, not its contents. The list is therefore a member instead
    // of a local, and must not change until the light's tasks are done.
    task.m_pkObjectList = &m_kTaskObjects;
  } else if (record.m_spAccumulator != nullptr) {
    task.m_spSceneRoot = record.m_spAccumulator->m_pShadowSceneNode;
  }
  if (QXCullingProcess* process = record.m_spCullingProcess) {
    task.m_uiCullValue = process->GetTaskFlag();
    if (process->GetUseCustomPlanes()) {
      task.m_bCustomPlanes = true;
      task.m_kCustomPlanes = process->GetCustomPlanes();
    }
  }
  // Geometry that is already collected replaces the walk through the scene, so the root set above
  // is taken out again. An object list chosen above stays in the task.
  if (collector != nullptr) {
    task.m_pkCullingProcess = collector;
    task.m_bCollectedGeometry = true;
    task.m_spSceneRoot = nullptr;
  }
  // Slot taskIndex + 18; the task thread may run up to it.
  const uint32_t stage = taskIndex + kFirstShadowStage;
  MTRenderingSystem& system = MTRenderingSystem::Get();
  // The task goes in before the stage is raised, so the task thread can't be let through to a
  // stage whose task is still missing.
  system.AddTask(stage, task);
  system.SetStage(0, stage);
  ++taskIndex;
}

// Waits for one record's culling, then draws its map and stores the matrix for sampling it. A
// missing map, camera, accumulator or process skips the steps that need it, but taskIndex still
// advances, so the following records keep their stages.
void QXShadowLight::RenderShadowMap(ShadowMapData& record, uint32_t& taskIndex) {
  // The record's culling is done.
  MTRenderingSystem::Get().WaitForStage(1, taskIndex + kFirstShadowStage);
  // Emptied after the wait, ready for the next frame's objects. The tasks work from the copy that
  // SubmitShadowMapTask made.
  GetExtraRenderList().SetSize(0);
  ++taskIndex;
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  // The map is borrowed at the first render.
  if (record.m_spShadowMap == nullptr) {
    QXTextureManager* manager = QXShaderManager::GetTextureManager();
    if (manager != nullptr && renderer != nullptr) {
      record.m_spShadowMap = manager->BorrowRenderTarget(renderer, QXTextureManager::kShadowMapLow, 0, 0, 0);
    }
    QX_ASSERT_FILE(kSourceName, record.m_spShadowMap != nullptr, "Shadowmap allocation failed.");
  }
  // The group is cleared to white: the farthest depth.
  if (record.m_bBeginsGroup && record.m_spShadowMap != nullptr && renderer != nullptr) {
    // The background colour belongs to the renderer and not to this map, so the old value is put
    // back once the clear is done.
    const uint32_t background = renderer->GetBackgroundColor();
    renderer->SetBackgroundColor(0xFFFFFFFFu);
    QXRenderTargetStack::BeginRenderTargetGroup(kClearAll, record.m_spShadowMap->GetCurrentBuffer());
    renderer->SetBackgroundColor(background);
  }
  // The accumulated passes.
  QX_ASSERT_FILE(kSourceName, record.m_spCullingProcess != nullptr,
                 "Attempting to render a shadow light with no culling process");
  if (record.m_spCullingProcess != nullptr && record.m_spCamera != nullptr && record.m_spAccumulator != nullptr) {
    record.m_spCullingProcess->SetAccumulator(record.m_spAccumulator);
    // The record draws into its own texels of the map (its viewport counts
    // rows from the bottom); the whole map is the viewport again afterwards.
    IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
    NiTexture* texture = record.m_spShadowMap != nullptr ? record.m_spShadowMap->GetTexture() : nullptr;
    const NiRect<int32_t>& port = record.m_kViewport;
    // The viewport is changed if the rectangle has an area and lies inside the texture. Otherwise
    // the device keeps the one it has.
    const bool ported = device != nullptr && texture != nullptr && port.m_right > port.m_left &&
                        port.m_top > port.m_bottom && uint32_t(port.m_top) <= texture->GetHeight() &&
                        uint32_t(port.m_right) <= texture->GetWidth() && port.m_left >= 0 && port.m_bottom >= 0;
    if (ported) {
      // Direct3D counts rows from the top, hence height minus top. In a map 1024 high, a record
      // with top 1024 and bottom 512 starts at row 0, and one with top 512 and bottom 0 starts at
      // row 512. Both are 512 rows high.
      const D3DVIEWPORT9 viewport = {DWORD(port.m_left), DWORD(texture->GetHeight() - uint32_t(port.m_top)),
                                     DWORD(port.m_right - port.m_left), DWORD(port.m_top - port.m_bottom), 0.0f,
                                     1.0f};
      device->SetViewport(&viewport);
    }
    QXShaderUtil::RenderAccumulator(record.m_spCamera, record.m_spAccumulator, 0);
    if (ported) {
      const D3DVIEWPORT9 whole = {0, 0, DWORD(texture->GetWidth()), DWORD(texture->GetHeight()), 0.0f, 1.0f};
      device->SetViewport(&whole);
    }
    // Detached after drawing. SubmitShadowMapTask or the parabolic light's accumulation attaches
    // it again for the next culling.
    record.m_spCullingProcess->SetAccumulator(nullptr);
  }
  // Texture projection.
  if (record.m_spShadowMap != nullptr && record.m_spShadowMap->GetTexture() != nullptr) {
    NiTexture* texture = record.m_spShadowMap->GetTexture();
    ComputeTextureProjection(record, texture->GetWidth(), texture->GetHeight());
  }
  // Record 0 of a dual parabolic light has this flag off, which leaves the group open until record
  // 1 has drawn the other half.
  if (record.m_bEndsGroup && record.m_spShadowMap != nullptr && renderer != nullptr) {
    QXRenderTargetStack::EndRenderTargetGroup();
  }
}

// Builds the matrix that takes a world position to the record's place in the map. Plain
// orthographic lights get texture coordinates from 0 to 1, while perspective and parabolic ones
// get the unbiased projection. Without a camera the old matrix stays.
void QXShadowLight::ComputeTextureProjection(ShadowMapData& record, uint32_t width, uint32_t height) const {
  if (record.m_spCamera == nullptr) {
    return;
  }
  const NiCamera& camera = *record.m_spCamera;
  NiFrustum frustum = camera.GetViewFrustum();
  const bool widened = frustum.m_bOrtho && !IsParabolicLight();
  const NiRect<int32_t>& port = record.m_kViewport;
  // Stretches the frustum from the record's part of the map to the whole map, so that the record's
  // own volume lands on its own texels. The tests keep the divisors below from being zero.
  if (widened && port.m_right != port.m_left && port.m_top != port.m_bottom && height != 0) {
    const float w = float(width);
    const float h = float(height);
    frustum.m_fRight = frustum.m_fLeft + (frustum.m_fRight - frustum.m_fLeft) * w / float(port.m_right - port.m_left);
    // With a map 2048 high, a record in rows 1024 to 2048 and a frustum from -1 to 1, u is 2 *
    // 2048 / 1024 = 4. The bottom becomes -1 - 1024 * 4 / 2048 = -3 and the top 1, so the old
    // range fills the upper half.
    const float u = (frustum.m_fTop - frustum.m_fBottom) * h / float(port.m_top - port.m_bottom);
    frustum.m_fBottom = frustum.m_fBottom - float(port.m_bottom) * u / h;
    frustum.m_fTop = frustum.m_fBottom + u;
  }
  // View: right, up and direction as the columns, translation -axis . position.
  const NiPoint3 position = camera.GetWorldLocation();
  const NiPoint3 axes[3] = {camera.GetWorldRightVector(), camera.GetWorldUpVector(), camera.GetWorldDirection()};
  Matrix view = {};
  for (int c = 0; c < 3; ++c) {
    view[0][c] = axes[c].x;
    view[1][c] = axes[c].y;
    view[2][c] = axes[c].z;
    view[3][c] = -axes[c].Dot(position);
  }
  view[3][3] = 1.0f;
  Matrix projection;
  BuildProjection(frustum, projection);
  if (widened) {
    // Moves clip x and y from -1..1 to 0..1, as in -1 * 0.5 + 0.5 = 0 and 1 * 0.5 + 0.5 = 1. Depth
    // passes through unchanged.
    const Matrix bias = {{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 0, 1}};
    Multiply(projection, bias, projection);
  }
  Multiply(view, projection, record.m_afTextureProjection);
}
