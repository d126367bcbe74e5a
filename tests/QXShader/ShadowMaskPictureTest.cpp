// Shadows drawn on the device: a caster between the sun and a receiving box
// leaves its depth in the sun's map, the receiver's deferred mask is dark
// behind the caster in the sun's channel, the receiver's lit pass reads that
// mask and lacks the sun there, a point shadow light writes its own channel
// only, a depth pre-pass fills depth without colour and an occlusion query
// counts the pixels of what it draws.

#include "ReadBackTestSupport.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "Platform/Gamebryo/NiPointLight.h"
#include "QXMain/QXOcclusionQuery.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShadowDirectionalLight.h"
#include "QXShader/QXShadowParabolicLight.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXShaderStaging.h"
#include "QXShader/Shaders/QXUtilityShader.h"

using namespace ReadBackTest;

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint16_t kHalfOne = 0x3C00;

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// Half float to float (normal numbers, zero and one are enough here).
float HalfToFloat(uint16_t half) {
  const uint32_t exponent = (half >> 10) & 0x1F, mantissa = half & 0x3FF;
  if (exponent == 0) return 0.0f;
  return std::ldexp(1.0f + float(mantissa) / 1024.0f, int(exponent) - 15) * ((half & 0x8000) ? -1.0f : 1.0f);
}

class ShadowMaskPictureTest : public ReadBackFixture {
 protected:
  void SetUp() override {
    ReadBackFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // The camera at the origin looks along +x, +y up on screen; the sun shines mostly downwards.
    m_camera = new NiCamera;
    m_camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 10.0f, 2000.0f, false));
    m_camera->Update(0.0f);
    m_sun = m_node->GetSunShadowLight();
    NiLight* light = m_sun->GetLight();
    light->SetRotate(QXShadowDirectionalLight::ComputeLightBasis(Normalised(NiPoint3(0.3f, -0.93f, 0.2f))));
    light->Update(0.0f);
    // The receiver's top face lies at y = -40 from x = 20 to 220; the caster floats above it.
    m_receiver = Box("receiver", NiPoint3(120, -140, 0), 100.0f, "white");
    m_caster = Box("caster", NiPoint3(120, 0, 0), 20.0f, "white");
    Property(m_receiver)->SetFlag(8, true);
    Property(m_caster)->SetFlag(9, true);
    // Both sides drawn: the nearest face wins by depth.
    Property(m_receiver)->SetFlag(36, true);
    Property(m_caster)->SetFlag(36, true);
    m_root = new NiNode;
    m_root->AttachChild(m_receiver);
    m_root->AttachChild(m_caster);
    m_node->SetAt(5, m_root);
    m_node->Update(0.0f);
    QXShaderManager::PrepareObject(m_root, 0, 0);
    m_node->AssignShadowSlots(m_sun, 0, 2);
    m_sun->SetMaskIndex(0);
  }
  void TearDown() override {
    if (m_node != nullptr) m_node->ClearShadowSlots();
    if (m_sun != nullptr) m_sun->ReleaseShadowMaps();
    ReadBackFixture::TearDown();
  }
  static NiPoint3 Normalised(const NiPoint3& v) { return v * (1.0f / v.Length()); }
  static QXLightingShaderProperty* Property(NiGeometry* geometry) {
    return static_cast<QXLightingShaderProperty*>(geometry->GetShaderProperty());
  }
  // The sun's two maps rendered for the camera; the receiver's shadow word records the splits it lies in.
  void RenderSunMaps() {
    ASSERT_TRUE(m_sun->UpdateShadowCameras(m_camera));
    // The main cull's objects, as the scene's culling hands them to the sun.
    QXTArray<NiAVObject*> objects, none;
    objects.Add(m_root);
    uint32_t taskIndex = 0;
    m_sun->CullAndAccumulate(taskIndex, objects, none, none);
    taskIndex = 0;
    m_sun->RenderShadowMaps(taskIndex);
  }
  // Where a world point lands in a record's texture space (row vector x matrix).
  static NiPoint3 ToTexture(const ShadowMapData& record, const NiPoint3& p) {
    const auto& m = record.m_afTextureProjection;
    float v[4];
    for (int c = 0; c < 4; ++c) v[c] = p.x * m[0][c] + p.y * m[1][c] + p.z * m[2][c] + m[3][c];
    return {v[0] / v[3], v[1] / v[3], v[2] / v[3]};
  }
  float MapDepthAt(const ShadowMapData& record, const NiPoint3& world) {
    QXRenderTargetGroup* map = record.m_spShadowMap;
    if (map == nullptr) return -1.0f;
    const uint32_t width = map->GetTexture()->GetWidth(), height = map->GetTexture()->GetHeight();
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(m_device->CreateOffscreenPlainSurface(width, height, D3DFMT_R16F, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    if (copy == nullptr) return -1.0f;
    EXPECT_EQ(m_device->GetRenderTargetData(map->GetCurrentBuffer()->GetColourSurface(), copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const NiPoint3 t = ToTexture(record, world);
    const uint32_t x = std::min(width - 1, uint32_t(std::max(0.0f, t.x * float(width))));
    // The projection's v counts up the map.
    const uint32_t y = std::min(height - 1, uint32_t(std::max(0.0f, (1.0f - t.y) * float(height))));
    uint16_t half = 0;
    std::memcpy(&half, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 2, 2);
    copy->UnlockRect();
    copy->Release();
    return HalfToFloat(half);
  }
  // The scene drawn in a render mode over background (into a target the caller keeps, when given).
  std::vector<uint32_t> DrawMask(int32_t mode, uint32_t background, QXRenderTargetGroup* into = nullptr) {
    QXCullingProcess process(nullptr);
    process.SetCullingMode(QXCullingProcess::CULL_FRUSTUM_ONLY);
    return Draw(m_camera, process, background, {}, mode, into);
  }

  NiPointer<NiCamera> m_camera;
  QXShadowDirectionalLight* m_sun = nullptr;
  NiPointer<NiTriShape> m_receiver;
  NiPointer<NiTriShape> m_caster;
  NiPointer<NiNode> m_root;
};

// The caster's shadow on the receiver's top face, and a point beside it, on screen.
constexpr int kShadowX = 34, kShadowY = 42, kBesideX = 52, kBesideY = 42;

}  // namespace

TEST_F(ShadowMaskPictureTest, TheSunsMapHoldsTheCastersDepthInItsBandAndOneElsewhere) {
  RenderSunMaps();
  const ShadowMapData& record = m_sun->GetShadowMapData(0);
  ASSERT_NE(record.m_spShadowMap, nullptr);
  const NiPoint3 top(120, 20, 0);
  const float depth = MapDepthAt(record, top);
  const float expected = ToTexture(record, top).z;
  EXPECT_GT(depth, 0.0f);
  EXPECT_LT(depth, 1.0f);
  EXPECT_NEAR(depth, expected, 0.01f);
  // Split 0's band is the map's lower half (v counts up).
  EXPECT_LT(ToTexture(record, top).y, 0.5f);
  // The receiver does not cast: beside the caster the map keeps its clear value.
  EXPECT_EQ(MapDepthAt(record, NiPoint3(200, -40, 80)), HalfToFloat(kHalfOne));
  // The caster was accumulated with the first split's bits.
  EXPECT_NE(Property(m_receiver)->GetLightData()->GetShadowAccumFlags() & 1u, 0u);
}

TEST_F(ShadowMaskPictureTest, TheDeferredMaskIsDarkInTheSunsChannelBehindTheCasterAndLitBesideIt) {
  RenderSunMaps();
  AssertionCapture reports;
  const std::vector<uint32_t> pixels = DrawMask(16, kBlack);
  const uint32_t shadow = At(pixels, kShadowX, kShadowY), beside = At(pixels, kBesideX, kBesideY);
  EXPECT_EQ(Channel(shadow, 16), 0u) << std::hex << shadow;
  EXPECT_EQ(Channel(beside, 16), 255u) << std::hex << beside;
  // Only red is written.
  for (uint32_t pixel : {shadow, beside}) {
    EXPECT_EQ(Channel(pixel, 8), 0u) << std::hex << pixel;
    EXPECT_EQ(Channel(pixel, 0), 0u) << std::hex << pixel;
  }
  EXPECT_EQ(At(pixels, 32, 4), kBlack);  // above the receiver
  EXPECT_TRUE(reports.Messages().empty());
}

TEST_F(ShadowMaskPictureTest, APointShadowLightWithMaskIndexOneWritesGreenOnlyAndIndexFourWritesNothing) {
  NiPointer<NiPointLight> kit = new NiPointLight;
  kit->SetSpecularColor(NiColor(500.0f, 0.0f, 0.0f));
  kit->SetTranslate(NiPoint3(120, 100, 0));
  kit->Update(0.0f);
  NiPointer<QXShadowParabolicLight> point = new QXShadowParabolicLight(false);
  point->SetLight(kit);
  m_node->AssignShadowSlots(point, 2, 1);
  m_node->SetForcedSlotMask(1u << 2);
  for (uint32_t index : {1u, 4u}) {
    point->SetMaskIndex(index);
    Property(m_receiver)->SetShadowAccumFlags(0xFFFF);
    AssertionCapture reports;
    const std::vector<uint32_t> pixels = DrawMask(17, kGrey);
    for (int x : {kShadowX, kBesideX}) {
      const uint32_t pixel = At(pixels, x, kShadowY);
      EXPECT_EQ(Channel(pixel, 16), 0x80u) << index << " " << std::hex << pixel;
      EXPECT_EQ(Channel(pixel, 0), 0x80u) << index << " " << std::hex << pixel;
      if (index == 1) {
        EXPECT_NE(Channel(pixel, 8), 0x80u) << std::hex << pixel;
      } else {
        EXPECT_EQ(pixel, kGrey) << std::hex << pixel;
      }
    }
    if (index == 4) {
      EXPECT_GE(reports.Count("Shadow light pass : light has invalid mask index"), 1);
      EXPECT_EQ(Property(m_receiver)->GetPassList(3), nullptr);
    }
  }
  m_node->SetForcedSlotMask(0);
  m_node->AssignShadowSlots(nullptr, 2, 1);
}

TEST_F(ShadowMaskPictureTest, APointLightsMaskPassIsScissoredToItsScreenRectangle) {
  // A light of radius 30 just above the receiver's top face at depth 122:
  // its sphere covers columns 24 to 40 of row 42 and leaves column 52 alone.
  NiPointer<NiPointLight> kit = new NiPointLight;
  kit->SetSpecularColor(NiColor(30.0f, 0.0f, 0.0f));
  kit->SetTranslate(NiPoint3(122, -20, 0));
  kit->Update(0.0f);
  NiPointer<QXShadowParabolicLight> point = new QXShadowParabolicLight(false);
  point->SetLight(kit);
  point->SetMaskIndex(1);
  m_node->AssignShadowSlots(point, 2, 1);
  m_node->SetForcedSlotMask(1u << 2);
  Property(m_receiver)->SetShadowAccumFlags(0xFFFF);
  const std::vector<uint32_t> pixels = DrawMask(17, kGrey);
  EXPECT_NE(Channel(At(pixels, kShadowX, kShadowY), 8), 0x80u) << "inside the light's rectangle";
  EXPECT_EQ(At(pixels, kBesideX, kBesideY), kGrey) << "outside it";
  // The rectangle, left, right, bottom, top, holds the sphere's projection.
  const int32_t* rect = point->GetScissorRect();
  EXPECT_LE(rect[0], kShadowX);
  EXPECT_GT(rect[1], kShadowX);
  EXPECT_LT(rect[1], kBesideX);
  EXPECT_GT(rect[2], kShadowY);
  EXPECT_LT(rect[3], kShadowY);
  m_node->SetForcedSlotMask(0);
  m_node->AssignShadowSlots(nullptr, 2, 1);
}

TEST_F(ShadowMaskPictureTest, ADissolvingCopysMaskPassTakesTheLitCopysStencilTest) {
  // A pass of the LOD fade copy (type 9) at half fade: its mask pass keeps to
  // the pixels the lit copy draws, stencil greater than the reference
  // round(0.5 x 31) = 16.
  NiPointer<NiPointLight> kit = new NiPointLight;
  kit->SetSpecularColor(NiColor(500.0f, 0.0f, 0.0f));
  kit->SetTranslate(NiPoint3(120, 100, 0));
  kit->Update(0.0f);
  NiPointer<QXShadowParabolicLight> point = new QXShadowParabolicLight(false);
  point->SetLight(kit);
  point->SetMaskIndex(1);
  NiPointer<QXFadeNode> fade = new QXFadeNode;
  fade->SetCurrentFade(0.5f);
  Property(m_receiver)->SetFadeNode(fade);
  QXLight* lights[1] = {point};
  QXRenderPass pass;
  pass.m_pShaderProperty = Property(m_receiver);
  pass.m_pGeometry = m_receiver;
  pass.m_ucPassType = 9;
  pass.m_ucLightCount = 1;
  pass.m_ppLights = lights;
  QXShader* utility = QXShaderManager::GetShader(QXShaderManager::kUtilityShader);
  ASSERT_NE(utility, nullptr);
  pass.m_pShader = utility;
  NiDX9RenderState* state = m_renderer->GetRenderState();
  AssertionCapture reports;
  m_renderer->SetCameraData(m_camera);
  QXShaderManager::SetCurrentCamera(m_camera);
  ASSERT_TRUE(utility->SetupTechnique(QXUtilityShader::kShadowMaskParaboloid + 43u));
  utility->SetupGeometry(&pass);
  EXPECT_EQ(state->GetRenderState(D3DRS_STENCILENABLE), 1u);
  EXPECT_EQ(state->GetRenderState(D3DRS_STENCILFUNC), static_cast<uint32_t>(D3DCMP_GREATER));
  EXPECT_EQ(state->GetRenderState(D3DRS_STENCILREF), 16u);
  utility->RestoreGeometry(&pass);
  utility->RestoreTechnique(QXUtilityShader::kShadowMaskParaboloid + 43u);
  EXPECT_EQ(state->GetRenderState(D3DRS_STENCILENABLE), 0u);
  pass.m_ppLights = nullptr;
  pass.m_ucLightCount = 0;
  Property(m_receiver)->SetFadeNode(nullptr);
}

TEST_F(ShadowMaskPictureTest, APointLightsMaskIsDarkUnderTheCasterAndLitBesideItFromItsParaboloidMap) {
  // A point light 100 above the caster looks straight down.
  NiPointer<NiPointLight> kit = new NiPointLight;
  kit->SetSpecularColor(NiColor(500.0f, 0.0f, 0.0f));
  kit->SetTranslate(NiPoint3(120, 100, 0));
  NiMatrix3 down;
  down.SetEntry(0, 0, 0.0f);
  down.SetEntry(1, 0, -1.0f);
  down.SetEntry(2, 0, 0.0f);
  down.SetEntry(0, 1, 1.0f);
  down.SetEntry(1, 1, 0.0f);
  down.SetEntry(2, 1, 0.0f);
  down.SetEntry(0, 2, 0.0f);
  down.SetEntry(1, 2, 0.0f);
  down.SetEntry(2, 2, 1.0f);
  kit->SetRotate(down);
  kit->Update(0.0f);
  NiPointer<QXShadowParabolicLight> point = new QXShadowParabolicLight(false);
  point->SetLight(kit);
  point->SetDynamic(true);
  point->SetMaskIndex(1);
  m_node->AssignShadowSlots(point, 2, 1);
  m_node->SetForcedSlotMask(1u << 2);
  AssertionCapture reports;
  ASSERT_TRUE(point->UpdateShadowCameras(m_camera));
  uint32_t taskIndex = 0;
  point->AccumulateShadowMaps(taskIndex);
  taskIndex = 0;
  point->RenderShadowMaps(taskIndex);
  ASSERT_NE(point->GetShadowMapData(0).m_spShadowMap, nullptr);
  Property(m_receiver)->SetShadowAccumFlags(0xFFFF);
  const std::vector<uint32_t> pixels = DrawMask(17, kBlack);
  // The receiver's top face at x = 122 below the caster, and at (197, 58) outside its shadow.
  const uint32_t shadow = At(pixels, 32, 42), beside = At(pixels, 41, 38);
  EXPECT_EQ(Channel(shadow, 8), 0u) << std::hex << shadow;
  EXPECT_EQ(Channel(beside, 8), 255u) << std::hex << beside;
  EXPECT_EQ(Channel(beside, 16), 0u) << std::hex << beside;
  EXPECT_TRUE(reports.Messages().empty());
  m_node->SetForcedSlotMask(0);
  m_node->AssignShadowSlots(nullptr, 2, 1);
  point->ReleaseShadowMaps();
}

TEST_F(ShadowMaskPictureTest, ADepthPrePassFillsDepthAndLeavesColourUntouched) {
  NiPointer<QXShaderAccumulator> accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
  accumulator->m_bExtraPassAltGroup = true;
  QXRenderPass* pre = *Property(m_caster)->GetRenderPasses(m_caster, 0, accumulator);
  ASSERT_NE(pre, nullptr);
  ASSERT_EQ(pre->m_ucPassType, 5);
  // The receiver's lit pass, drawn after it, stays behind the caster's depth.
  QXRenderPass* lit = *Property(m_receiver)->GetRenderPasses(m_receiver, 0, nullptr);
  ASSERT_NE(lit, nullptr);
  m_renderer->SetCameraData(m_camera);
  QXShaderManager::SetCurrentCamera(m_camera);
  QXRenderTargetGroup* target = BorrowTarget();
  ASSERT_NE(target, nullptr);
  IDirect3DSurface9* surface = target->GetCurrentBuffer()->GetColourSurface();
  m_device->SetRenderTarget(0, surface);
  m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGrey, 1.0f, 0);
  QXBatchRenderer::DrawPass(pre, pre->m_uiTechniqueID, false, false);
  QXBatchRenderer::EndCurrentTechnique();
  const std::vector<uint32_t> before = ReadBack(surface);
  QXBatchRenderer::DrawPass(lit, lit->m_uiTechniqueID, false, false);
  QXBatchRenderer::EndCurrentTechnique();
  const std::vector<uint32_t> after = ReadBack(surface);
  QXShaderManager::GetTextureManager()->ReturnRenderTarget(target);
  EXPECT_EQ(At(before, 32, 36), kGrey);  // the caster's bottom, in front of the receiver
  EXPECT_EQ(At(before, 32, 50), kGrey);
  EXPECT_EQ(At(after, 32, 36), kGrey);
  EXPECT_EQ(At(after, 32, 50), 0xFFFFFFFFu);
}

TEST_F(ShadowMaskPictureTest, AnOcclusionQueryDrawsItsGeometryAndCountsThePixels) {
  NiPointer<QXShaderAccumulator> accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
  m_renderer->SetCameraData(m_camera);
  QXRenderTargetGroup* target = BorrowTarget();
  ASSERT_NE(target, nullptr);
  m_device->SetRenderTarget(0, target->GetCurrentBuffer()->GetColourSurface());
  m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
  // Queries are made while the render window has the focus.
  QXOcclusionQuery::SetRenderWindowFocused(true);
  for (uint32_t i = 0; i < 3; ++i) accumulator->IssueOcclusionQuery(m_caster, i, m_camera);
  EXPECT_TRUE(accumulator->GetQueryRecord(0).m_bBusy);
  // The results come when the device has drawn: poll for up to ten seconds.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    accumulator->CollectOcclusionQueries();
    if (accumulator->GetQueriesPending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (accumulator->GetQueriesPending() && std::chrono::steady_clock::now() < until);
  QXShaderManager::GetTextureManager()->ReturnRenderTarget(target);
  EXPECT_FALSE(accumulator->GetQueriesPending());
  // The caster covers about 11 x 11 pixels of the 64 x 64 target.
  EXPECT_GT(accumulator->GetOcclusionPixelCount(), 60);
  EXPECT_LT(accumulator->GetOcclusionPixelCount(), 300);
  EXPECT_LT(accumulator->GetVisibility(), 1.0f);
  accumulator->ReleaseOcclusionQueries();
  QXOcclusionQuery::SetRenderWindowFocused(false);
}

// The sun's query measure: the hidden part of a geometry's pixels, from one
// query with the depth test and one without.
TEST_F(ShadowMaskPictureTest, TheHiddenPartOfAGeometryIsMeasuredAgainstTheDepthAlreadyDrawn) {
  NiPointer<QXShaderAccumulator> accumulator = new QXShaderAccumulator(QXShaderAccumulator::kSunQueryPasses);
  m_renderer->SetCameraData(m_camera);
  QXRenderTargetGroup* target = BorrowTarget();
  ASSERT_NE(target, nullptr);
  m_device->SetRenderTarget(0, target->GetCurrentBuffer()->GetColourSurface());
  IDirect3DSurface9* deviceDepth = nullptr;
  m_device->GetDepthStencilSurface(&deviceDepth);
  m_device->SetDepthStencilSurface(QXShaderManager::GetTextureManager()->GetSharedDepthStencilBuffer()->GetSurface());
  QXOcclusionQuery::SetRenderWindowFocused(true);
  struct Case {
    float depth, hidden;
  };
  // Depth cleared to the far plane hides nothing; cleared to the near plane, everything.
  for (const Case& c : {Case{1.0f, 0.0f}, Case{0.0f, 1.0f}}) {
    SCOPED_TRACE(c.depth);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, c.depth, 0);
    accumulator->Reset();
    EXPECT_EQ(accumulator->GetResultValue(), 0.0f);  // nothing measured yet
    accumulator->RenderGeometry(m_caster, m_camera);
    EXPECT_EQ(accumulator->GetPassesRendered(), 1u);
    EXPECT_FLOAT_EQ(accumulator->GetResultValue(), c.hidden);
  }
  QXOcclusionQuery::SetRenderWindowFocused(false);
  m_device->SetDepthStencilSurface(deviceDepth);
  if (deviceDepth != nullptr) deviceDepth->Release();
  QXShaderManager::GetTextureManager()->ReturnRenderTarget(target);
  // Past its capacity nothing more is drawn.
  NiPointer<QXShaderAccumulator> one = new QXShaderAccumulator(1u);
  one->AddQueryPixels(3, 4);
  one->RenderGeometry(m_caster, m_camera);
  EXPECT_EQ(one->GetPassesRendered(), 1u);
  EXPECT_FLOAT_EQ(one->GetResultValue(), 0.25f);
}

TEST_F(ShadowMaskPictureTest, TheReceiversLitPixelInTheShadowLacksTheSunTermAndTheOneBesideItHasIt) {
  // An even ambient of 0.25 and a grey sun.
  float colours[18];
  for (float& c : colours) c = 0.25f;
  const float tint[3] = {0, 0, 0};
  QXShaderManager::SetDirectionalAmbient(colours, tint, 1.0f);
  m_sun->GetLight()->SetDiffuseColor(NiColor(0.5f, 0.5f, 0.5f));
  RenderSunMaps();
  // The receiver's top face in front of its far faces.
  m_bSharedDepth = true;
  // The frame's mask, lit (white) wherever no receiver draws.
  QXTextureManager* textures = QXShaderManager::GetTextureManager();
  QXRenderTargetGroup* mask = textures->BorrowRenderTarget(m_renderer.get(), QXTextureManager::kShadowDeferredMask, 0, 0, 0);
  ASSERT_NE(mask, nullptr);
  const std::vector<uint32_t> maskPixels = DrawMask(16, 0xFFFFFFFFu, mask);
  ASSERT_EQ(Channel(At(maskPixels, kShadowX, kShadowY), 16), 0u);
  m_node->SetDeferredShadowMask(mask);
  m_bDeferredShadows = true;
  const uint32_t viewFlags = QXShaderManager::GetViewFlags();
  QXShaderManager::SetViewFlags(viewFlags | 0x10);
  AssertionCapture reports;
  const std::vector<uint32_t> pixels = DrawMask(0, kBlack);
  QXShaderManager::SetViewFlags(viewFlags);
  m_node->SetDeferredShadowMask(nullptr);
  textures->ReturnRenderTarget(mask);
  EXPECT_TRUE(reports.Messages().empty());
  // The receiver's lit pass carries the sun's shadow from the deferred mask.
  QXRenderPass* lit = *Property(m_receiver)->GetRenderPassList();
  ASSERT_NE(lit, nullptr);
  EXPECT_EQ((lit->m_uiTechniqueID - 0x4800002Du) & 0xC000u, 0xC000u) << std::hex << lit->m_uiTechniqueID;
  // The top face's N.L towards the sun; a white texel shows the light factor.
  const float facing = 0.93f / NiPoint3(0.3f, -0.93f, 0.2f).Length();
  const float sun = 0.5f * QXShaderManager::GetImageSpaceData().m_afData[6] * facing;
  ASSERT_GT(sun, 0.1f);
  const uint32_t shadow = At(pixels, kShadowX, kShadowY), beside = At(pixels, kBesideX, kBesideY);
  for (int shift : {16, 8, 0}) {
    EXPECT_NEAR(double(Channel(shadow, shift)), 0.25 * 255.0, 2.0) << std::hex << shadow;
    EXPECT_NEAR(double(Channel(beside, shift)), std::min(1.0, 0.25 + double(sun)) * 255.0, 2.0) << std::hex << beside;
  }
}

TEST_F(ShadowMaskPictureTest, ADeferredTechniqueSelectsEachShadowedLightsChannelAndWantsAMask) {
  QXLightingShader* shader = QXLightingShader::GetShader();
  ASSERT_NE(shader, nullptr);
  NiPointer<NiPointLight> kit = new NiPointLight;
  kit->SetTranslate(NiPoint3(120, 100, 0));
  kit->Update(0.0f);
  NiPointer<QXShadowParabolicLight> point = new QXShadowParabolicLight(false);
  point->SetLight(kit);
  point->SetMaskIndex(2);
  QXLight* lights[2] = {m_sun, point};
  // One point light, shadowed, with the sun's shadow from the deferred mask.
  const uint32_t technique = QXLightingShaderProperty::kFirstTechnique + (0x1u << 4) + (0x1u << 7) + 0xC000u;
  QXRenderPass* pass = QXRenderPass::Allocate(shader, Property(m_receiver), m_receiver, technique, 2, lights);
  QXShaderManager::SetCurrentCamera(m_camera);
  m_renderer->SetCameraData(m_camera);
  QXRenderTargetGroup* mask = BorrowTarget();
  ASSERT_NE(mask, nullptr);
  ASSERT_TRUE(m_renderer->BeginUsingRenderTargetGroup(mask->GetCurrentBuffer(), 0));
  {
    // Without the frame's mask the technique is reported.
    AssertionCapture reports;
    ASSERT_TRUE(shader->SetupTechnique(technique));
    EXPECT_EQ(reports.Count("Renderer: attempting to render deferred shadow technique with no deferred shadowmask set."),
              1);
    shader->RestoreTechnique(technique);
  }
  m_node->SetDeferredShadowMask(mask);
  AssertionCapture reports;
  ASSERT_TRUE(shader->SetupTechnique(technique));
  shader->SetupMaterial(Property(m_receiver)->GetMaterial());
  float* staging = QXShader::GetPixelStaging();
  shader->SetupGeometry(pass);
  // The point light's mask channel, and the pixel place over the 64 x 64 target.
  const int32_t select = QXShaderStaging::PixelRegister(9), vpos = QXShaderStaging::PixelRegister(10);
  ASSERT_GE(select, 0);
  ASSERT_GE(vpos, 0);
  EXPECT_EQ(staging[select * 4], 2.0f);
  const float expected[4] = {1.0f / 64, 1.0f / 64, 0.5f / 64, 0.5f / 64};
  for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(staging[vpos * 4 + c], expected[c]) << c;
  shader->RestoreGeometry(pass);
  shader->RestoreTechnique(technique);
  EXPECT_TRUE(reports.Messages().empty());
  m_renderer->EndUsingRenderTargetGroup();
  m_node->SetDeferredShadowMask(nullptr);
  QXShaderManager::GetTextureManager()->ReturnRenderTarget(mask);
  QXRenderPass::Free(pass);
}
