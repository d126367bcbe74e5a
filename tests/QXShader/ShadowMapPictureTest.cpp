// Shadow maps rendered on the device: the sun's two bands of one map, the
// maps going back to the pool and borrowed again, and records dropping
// their maps when a light renders fewer.

#include "ReadBackTestSupport.h"

#include <cstring>

#include "QXShader/MTRenderingSystem.h"
#include "QXShader/QXRenderTargetStack.h"
#include "QXShader/QXShadowDirectionalLight.h"

using namespace ReadBackTest;

namespace {

// Renders the shadow maps of a directional light on the device and follows a map from the texture
// pool into the light's per-split records and back. A frame runs in a fixed order:
// UpdateShadowCameras for the view, AccumulateShadowMaps, then RenderShadowMaps, which borrows the
// map, with the task index set back to 0 before it. The splits rendered together share one map, so
// the pool's lent count rises by one and not by the number of splits. The tests compare that count
// with a value read beforehand, so earlier loans do not disturb them.
class ShadowMapPictureTest : public ReadBackFixture {
 protected:
  // The view at the origin looking along +x, 90 degrees across.
  static NiPointer<NiCamera> View(const NiPoint3& position = NiPoint3(0, 0, 0)) {
    NiPointer<NiCamera> camera = new NiCamera;
    // A half-width of 1 at unit distance gives 45 degrees to each side; near is 10 and far 2000.
    camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 10.0f, 2000.0f, false));
    camera->SetTranslate(position);
    camera->Update(0.0f);
    return camera;
  }
  // The sun's light, tilted so that no axis of the light basis is degenerate.
  QXShadowDirectionalLight* Sun() {
    QXShadowDirectionalLight* sun = m_node->GetSunShadowLight();
    NiLight* light = sun->GetLight();
    light->SetRotate(QXShadowDirectionalLight::ComputeLightBasis(NiPoint3(0.3f, 0.2f, -0.93f) * (1.0f / 0.9886f)));
    light->Update(0.0f);
    return sun;
  }
  // Half-float texels of a render target's texture (R16F), row by row.
  std::vector<uint16_t> ReadHalves(QXRenderTargetGroup* target, uint32_t* width, uint32_t* height) {
    std::vector<uint16_t> texels;
    NiRenderTargetGroup* group = target->GetCurrentBuffer();
    *width = target->GetTexture()->GetWidth();
    *height = target->GetTexture()->GetHeight();
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData copies into a system-memory surface of the same size and format, so the
    // copy is made to match the target.
    EXPECT_EQ(m_device->CreateOffscreenPlainSurface(*width, *height, D3DFMT_R16F, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    // EXPECT does not stop the function, so a failed creation leaves here with no texels; width
    // and height are already set.
    if (copy == nullptr) return texels;
    EXPECT_EQ(m_device->GetRenderTargetData(group->GetColourSurface(), copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    texels.resize(size_t(*width) * *height);
    // Pitch may be larger than the texels of a row, which take 2048 bytes at a width of 1024, so
    // the rows are copied one at a time.
    for (uint32_t y = 0; y < *height; ++y)
      std::memcpy(&texels[size_t(y) * *width], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, *width * 2);
    copy->UnlockRect();
    copy->Release();
    return texels;
  }
  // Where a world point lands in a record's texture space (row vector x matrix).
  static NiPoint3 ToTexture(const ShadowMapData& record, const NiPoint3& p) {
    const auto& m = record.m_afTextureProjection;
    float v[4];
    // The point's w is 1, so row 3, the translation, is added as it stands; column 3 gives the w
    // to divide by.
    for (int c = 0; c < 4; ++c) v[c] = p.x * m[0][c] + p.y * m[1][c] + p.z * m[2][c] + m[3][c];
    return {v[0] / v[3], v[1] / v[3], v[2] / v[3]};
  }
};

// Sign 0, exponent field 15 and mantissa 0: 2^(15 - 15) x 1.0 = 1.0.
constexpr uint16_t kHalfOne = 0x3C00;

}  // namespace

TEST_F(ShadowMapPictureTest, TheSunsEmptyMapReadsBackClearedToOneAndEachSplitProjectsIntoItsBand) {
  QXShadowDirectionalLight* sun = Sun();
  NiPointer<NiCamera> view = View();
  ASSERT_TRUE(sun->UpdateShadowCameras(view));
  uint32_t taskIndex = 0;
  sun->AccumulateShadowMaps(taskIndex);
  EXPECT_EQ(taskIndex, 2u);
  EXPECT_EQ(sun->GetShadowMapData(0).m_spAccumulator->GetShadowAccumArgument(0), 1u);
  EXPECT_EQ(sun->GetShadowMapData(1).m_spAccumulator->GetShadowAccumArgument(0), 2u);
  EXPECT_EQ(sun->GetShadowMapData(1).m_spAccumulator->GetShadowAccumArgument(1), 2u);
  taskIndex = 0;
  // Read after accumulating and before rendering, so the rise by one below belongs to
  // RenderShadowMaps.
  const uint32_t lent = QXShaderManager::GetTextureManager()->GetLentCount();
  sun->RenderShadowMaps(taskIndex);
  EXPECT_EQ(taskIndex, 2u);
  EXPECT_EQ(QXRenderTargetStack::GetCount(), 0u);  // split 0 began the group, split 1 ended it
  EXPECT_EQ(m_renderer->GetFrameState(), 0u);
  EXPECT_EQ(QXShaderManager::GetTextureManager()->GetLentCount(), lent + 1);
  QXRenderTargetGroup* map = sun->GetShadowMapData(0).m_spShadowMap;
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(sun->GetShadowMapData(1).m_spShadowMap, map);
  uint32_t width = 0, height = 0;
  std::vector<uint16_t> texels = ReadHalves(map, &width, &height);
  EXPECT_EQ(width, 1024u);
  EXPECT_EQ(height, 2048u);
  // An ASSERT, because the loop below reads up to index 2047 x 1024 + 5 = 2096133, which is out of
  // bounds in an empty result.
  ASSERT_EQ(texels.size(), size_t(width) * height);
  // Rows 1023 and 1024 lie on either side of the seam between the bands, 0 and 2047 at the outer
  // edges.
  for (uint32_t y : {0u, 700u, 1023u, 1024u, 2047u}) {
    EXPECT_EQ(texels[size_t(y) * width + 5], kHalfOne) << y;
  }
  // The middle of each split's frustum lands in its own half of the texture.
  for (uint32_t i = 0; i < 2; ++i) {
    const ShadowMapData& record = sun->GetShadowMapData(i);
    const NiFrustum& f = record.m_spCamera->GetViewFrustum();
    // The means of opposite planes give the centre even when the frustum is not symmetric about
    // the camera's axis.
    NiPoint3 middle = record.m_spCamera->GetWorldLocation() +
                      record.m_spCamera->GetWorldDirection() * (0.5f * (f.m_fNear + f.m_fFar)) +
                      record.m_spCamera->GetWorldUpVector() * (0.5f * (f.m_fTop + f.m_fBottom)) +
                      record.m_spCamera->GetWorldRightVector() * (0.5f * (f.m_fLeft + f.m_fRight));
    NiPoint3 t = ToTexture(record, middle);
    EXPECT_GE(t.x, 0.0f) << i;
    EXPECT_LE(t.x, 1.0f) << i;
    // Split i owns v from 0.5 x i to 0.5 x (i + 1): 0 to 0.5 for split 0, 0.5 to 1 for split 1.
    EXPECT_GE(t.y, 0.5f * i) << i;
    EXPECT_LE(t.y, 0.5f * (i + 1)) << i;
    // A parallel projection spreads depth evenly, so halfway between near and far gives 0.5; a
    // perspective one would put it nearer to 1.
    EXPECT_NEAR(t.z, 0.5f, 1e-3f) << i;
  }
  EXPECT_EQ(m_reports.Count("Shadowmap allocation failed."), 0);
  EXPECT_EQ(m_reports.Count("Attempting to render a shadow light with no culling process"), 0);
}

TEST_F(ShadowMapPictureTest, ReleasedMapsGoBackToThePoolAndTheNextRenderBorrowsAgain) {
  QXShadowDirectionalLight* sun = Sun();
  NiPointer<NiCamera> view = View();
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  const uint32_t lent = pool->GetLentCount();
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_TRUE(sun->UpdateShadowCameras(view));
    uint32_t taskIndex = 0;
    sun->AccumulateShadowMaps(taskIndex);
    taskIndex = 0;
    sun->RenderShadowMaps(taskIndex);
    EXPECT_NE(sun->GetShadowMapData(0).m_spShadowMap, nullptr) << frame;
    EXPECT_EQ(pool->GetLentCount(), lent + 1) << frame;
    sun->ReleaseShadowMaps();
    // Both records held the same map, yet the count drops by one: the map is returned once.
    EXPECT_EQ(pool->GetLentCount(), lent) << frame;
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(sun->GetShadowMapData(i).m_spShadowMap, nullptr) << i;
      EXPECT_EQ(sun->GetShadowMapData(i).m_fTexelSize, 1.0f) << i;
    }
  }
}

TEST_F(ShadowMapPictureTest, ShrinkingTheCountReturnsTheRemovedRecordsMapsAndACountOfZeroDoesNothing) {
  QXShadowDirectionalLightPtr light = new QXShadowDirectionalLight(3);
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  const uint32_t lent = pool->GetLentCount();
  for (uint32_t i = 0; i < 3; ++i) {
    // One loan for each record, so here the maps are separate, unlike the shared one a render
    // makes.
    light->GetShadowMapData(i).m_spShadowMap =
        pool->BorrowRenderTarget(m_renderer.get(), QXTextureManager::kShadowMapLow, 0, 0, 0);
    ASSERT_NE(light->GetShadowMapData(i).m_spShadowMap, nullptr);
  }
  QXRenderTargetGroup* first = light->GetShadowMapData(0).m_spShadowMap;
  EXPECT_EQ(pool->GetLentCount(), lent + 3);
  // Records 1 and 2 give back their two maps: lent + 3 becomes lent + 1.
  light->SetShadowMapCount(1);
  EXPECT_EQ(pool->GetLentCount(), lent + 1);
  EXPECT_EQ(light->GetShadowMapData(0).m_spShadowMap, first);
  light->SetShadowMapCount(0);
  EXPECT_EQ(pool->GetLentCount(), lent);
  // Starting from 4 and not 0 exposes a reset as well as a stray increment.
  uint32_t taskIndex = 4;
  light->AccumulateShadowMaps(taskIndex);
  light->RenderShadowMaps(taskIndex);
  EXPECT_EQ(taskIndex, 4u);
  EXPECT_EQ(pool->GetLentCount(), lent);
}

TEST_F(ShadowMapPictureTest, ASharedMapGoesBackOnceWhenTheSplitsSharingItAreRemoved) {
  QXShadowDirectionalLightPtr light = new QXShadowDirectionalLight(3);
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  const uint32_t lent = pool->GetLentCount();
  NiPointer<NiCamera> view = View();
  NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
  sun->SetRotate(QXShadowDirectionalLight::ComputeLightBasis(NiPoint3(0.3f, 0.2f, -0.93f) * (1.0f / 0.9886f)));
  sun->Update(0.0f);
  light->SetLight(sun);
  ASSERT_TRUE(light->UpdateShadowCameras(view));
  uint32_t taskIndex = 0;
  light->AccumulateShadowMaps(taskIndex);
  taskIndex = 0;
  light->RenderShadowMaps(taskIndex);
  EXPECT_EQ(pool->GetLentCount(), lent + 1);
  // Records 1 and 2 refer to the map that record 0 still uses, so removing them must leave the
  // loan open.
  light->SetShadowMapCount(1);
  EXPECT_EQ(pool->GetLentCount(), lent + 1);
  EXPECT_NE(light->GetShadowMapData(0).m_spShadowMap, nullptr);
  // Dropping the pointer destroys the light, which gives back the map it still holds.
  light = nullptr;
  EXPECT_EQ(pool->GetLentCount(), lent);
  for (const std::string& message : m_reports.Messages()) EXPECT_EQ(message.find("doesn't look like"), std::string::npos);
}
