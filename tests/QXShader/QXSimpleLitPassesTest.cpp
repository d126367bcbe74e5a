// The batch renderer's fast path for simple lit passes: the frame it draws
// against the ordinary walk's, and the registers, samplers and states it
// writes per pass.

#include "ReadBackTestSupport.h"

#include <set>

#include "Platform/Gamebryo/NiNode.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXLight.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXSimpleLitPasses.h"

using namespace ReadBackTest;

namespace {

// Direct3D texture address modes.
constexpr DWORD kWrap = 1, kMirror = 2;

class SimpleLitPassesTest : public ReadBackFixture {
 protected:
  void SetUp() override {
    ReadBackFixture::SetUp();
    if (m_device == nullptr) return;
    // A dim even ambient and a coloured sun shining down and along +x: faces differ.
    float colours[18];
    for (float& c : colours) c = 0.2f;
    const float tint[3] = {0, 0, 0};
    QXShaderManager::SetDirectionalAmbient(colours, tint, 1.0f);
    m_sun = new NiDirectionalLight;
    m_sun->SetDiffuseColor(NiColor(0.7f, 0.5f, 0.3f));
    NiMatrix3 rotation;
    const float c = std::sqrt(0.5f);
    rotation.SetEntry(0, 0, c);
    rotation.SetEntry(2, 0, -c);
    rotation.SetEntry(0, 2, c);
    rotation.SetEntry(2, 2, c);
    m_sun->SetRotate(rotation);
    m_sun->Update(0.0f);
    m_node->SetSunLight(m_sun);
    m_camera = new NiCamera;
    m_camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 2000.0f, false));
    m_camera->Update(0.0f);
    // Three boxes ahead of the camera (it looks along +x), two sharing a
    // material; the nearest shows the side face the sun does not reach.
    m_boxes.push_back(Box("A", NiPoint3(60, -30, 0), 12.0f, "white"));
    m_boxes.push_back(Box("B", NiPoint3(120, 0, 10), 12.0f, "white"));
    m_boxes.push_back(Box("C", NiPoint3(90, 30, -10), 12.0f, "white"));
    Property(1)->SetMaterialDirect(Property(0)->GetMaterial());
    const float emit[3] = {0.0f, 0.0f, 0.3f};
    Property(2)->SetEmitColor(emit);
    // Prepared as loaded models are: the materials get the default normal map.
    for (auto& box : m_boxes) {
      box->Update(0.0f);
      QXShaderManager::PrepareObject(box, 0, 0);
    }
    QXSimpleLitPasses::SetFastPathEnabled(true);
  }
  void TearDown() override {
    QXSimpleLitPasses::SetFastPathEnabled(true);
    QXShaderManager::SetBrightLight(false);
    FreePasses();
    m_boxes.clear();
    m_camera = nullptr;
    ReadBackFixture::TearDown();
  }
  QXLightingShaderProperty* Property(size_t index) const {
    return NiDynamicCast<QXLightingShaderProperty>(m_boxes[index]->GetShaderProperty());
  }
  QXLight* Sun() const { return m_node->GetSunLight(); }
  // One pass per box under technique, linked in box order.
  QXRenderPass* MakePasses(uint32_t technique) {
    FreePasses();
    QXLight* lights[1] = {Sun()};
    for (size_t i = 0; i < m_boxes.size(); ++i)
      m_passes.push_back(
          QXRenderPass::Allocate(QXLightingShader::GetShader(), Property(i), m_boxes[i], technique, 1, lights));
    for (size_t i = 0; i + 1 < m_passes.size(); ++i) m_passes[i]->m_pBatchNext = m_passes[i + 1];
    return m_passes.front();
  }
  void FreePasses() {
    for (QXRenderPass* pass : m_passes) {
      pass->m_pBatchNext = nullptr;
      QXRenderPass::Free(pass);
    }
    m_passes.clear();
  }
  // Targets the camera at a cleared 64 x 64 target.
  QXRenderTargetGroup* Begin() {
    m_renderer->SetCameraData(m_camera);
    QXShaderManager::SetCurrentCamera(m_camera);
    QXRenderTargetGroup* target = BorrowTarget();
    EXPECT_NE(target, nullptr);
    if (target == nullptr) return nullptr;
    m_device->SetRenderTarget(0, target->GetCurrentBuffer()->GetColourSurface());
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF102030u, 1.0f, 0);
    return target;
  }
  std::vector<uint32_t> End(QXRenderTargetGroup* target) {
    QXBatchRenderer::EndCurrentTechnique();
    std::vector<uint32_t> pixels = ReadBack(target->GetCurrentBuffer()->GetColourSurface());
    QXShaderManager::GetTextureManager()->ReturnRenderTarget(target);
    return pixels;
  }
  // The frame of the boxes' passes of technique filed under it in a batch renderer.
  std::vector<uint32_t> Frame(uint32_t technique) {
    QXRenderTargetGroup* target = Begin();
    if (target == nullptr) return {};
    MakePasses(technique);
    QXBatchRenderer batch(QXBatchRenderer::kCreateMain);
    for (QXRenderPass* pass : m_passes) pass->m_pBatchNext = nullptr;
    for (QXRenderPass* pass : m_passes) batch.RegisterPass(pass, technique);
    batch.RenderPasses(0, 0, 0);
    return End(target);
  }
  std::vector<float> PixelConstants(uint32_t count) {
    std::vector<float> values(count * 4);
    m_device->GetPixelShaderConstantF(0, values.data(), count);
    return values;
  }
  DWORD Sampler(D3DSAMPLERSTATETYPE type) {
    DWORD value = 0;
    m_device->GetSamplerState(0, type, &value);
    return value;
  }

  NiPointer<NiDirectionalLight> m_sun;
  NiPointer<NiCamera> m_camera;
  std::vector<NiPointer<NiTriShape>> m_boxes;
  std::vector<QXRenderPass*> m_passes;
};

}  // namespace

TEST_F(SimpleLitPassesTest, TheFastPathDrawsTheOrdinaryWalksFramePixelForPixel) {
  const std::vector<uint32_t> ordinary = Frame(QXLightingShader::kFirstTechnique);
  ASSERT_EQ(ordinary.size(), 64u * 64u);
  // The boxes are there, lit differently per face.
  size_t drawn = 0;
  std::set<uint32_t> colours;
  for (uint32_t pixel : ordinary) {
    if ((pixel & 0xFFFFFF) != 0x102030u) ++drawn;
    colours.insert(pixel);
  }
  EXPECT_GT(drawn, 100u);
  EXPECT_GE(colours.size(), 4u);
  const std::vector<uint32_t> fast = Frame(QXSimpleLitPasses::kFirstTechnique);
  EXPECT_EQ(fast, ordinary);
  // With the switch off the same chain goes through the ordinary walk.
  QXSimpleLitPasses::SetFastPathEnabled(false);
  const std::vector<uint32_t> off = Frame(QXSimpleLitPasses::kFirstTechnique);
  EXPECT_EQ(off, ordinary);
  EXPECT_EQ(m_reports.Count("Bad technique id in lighting shader."), 0);
}

TEST_F(SimpleLitPassesTest, UnderTheBrightLightSwitchTheLightIsZeroAndTheEmissionOne) {
  QXRenderTargetGroup* target = Begin();
  ASSERT_NE(target, nullptr);
  MakePasses(QXSimpleLitPasses::kFirstTechnique);
  m_passes[0]->m_pBatchNext = nullptr;
  QXSimpleLitPasses::DrawSimpleLitPasses(m_passes[0], false);
  std::vector<float> lit = PixelConstants(7);
  EXPECT_GT(lit[16], 0.0f);  // c4: the sun's colour
  QXShaderManager::SetBrightLight(true);
  QXSimpleLitPasses::DrawSimpleLitPasses(m_passes[0], false);
  std::vector<float> bright = PixelConstants(7);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(bright[16 + i], 0.0f) << i;
    EXPECT_FLOAT_EQ(bright[24 + i], 1.0f) << i;
  }
  End(target);
}

TEST_F(SimpleLitPassesTest, APassWhoseMaterialIsCurrentLeavesTheSamplersAlone) {
  QXRenderTargetGroup* target = Begin();
  ASSERT_NE(target, nullptr);
  MakePasses(QXSimpleLitPasses::kFirstTechnique);
  for (QXRenderPass* pass : m_passes) pass->m_pBatchNext = nullptr;
  QXSimpleLitPasses::DrawSimpleLitPasses(m_passes[0], false);
  EXPECT_EQ(Sampler(D3DSAMP_ADDRESSU), kWrap);
  // Box B shares A's material: the samplers are not touched again.
  m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, kMirror);
  QXSimpleLitPasses::DrawSimpleLitPasses(m_passes[1], false);
  EXPECT_EQ(Sampler(D3DSAMP_ADDRESSU), kMirror);
  // Box C has its own.
  QXSimpleLitPasses::DrawSimpleLitPasses(m_passes[2], false);
  EXPECT_EQ(Sampler(D3DSAMP_ADDRESSU), kWrap);
  End(target);
}

TEST_F(SimpleLitPassesTest, AStencilDissolvePassAtHalfFadeTakesReferenceFifteenAndRestoresTheStencilTest) {
  QXRenderTargetGroup* target = Begin();
  ASSERT_NE(target, nullptr);
  NiPointer<QXFadeNode> fade = new QXFadeNode;
  fade->SetCurrentFade(0.5f);
  Property(0)->SetFadeNode(fade);
  MakePasses(QXSimpleLitPasses::kFirstTechnique);
  m_passes[0]->m_pBatchNext = nullptr;
  m_passes[0]->m_ucPassType = 9;
  NiDX9RenderState* state = m_renderer->GetRenderState();
  QXSimpleLitPasses::DrawSimpleLitPasses(m_passes[0], false);
  EXPECT_EQ(state->GetRenderState(D3DRS_STENCILREF), 15u);
  EXPECT_EQ(state->GetRenderState(D3DRS_STENCILFUNC), static_cast<uint32_t>(D3DCMP_GREATER));
  EXPECT_EQ(state->GetRenderState(D3DRS_STENCILENABLE), 0u);
  // With selector bit 7 the LOD transition counts instead.
  m_passes[0]->m_ucLOD = 0x83;
  QXSimpleLitPasses::DrawSimpleLitPasses(m_passes[0], false);
  EXPECT_EQ(state->GetRenderState(D3DRS_STENCILREF), 31u);
  End(target);
}

TEST_F(SimpleLitPassesTest, AStencilDissolveDrawsOnlyWhereTheStencilPatternIsBelowTheFadeOnBothPaths) {
  // One box filling the view; the stencil holds 31 in the left half and in
  // the top-right quarter, 0 elsewhere. At half fade only the bottom-right
  // quarter passes, whichever path draws the pass.
  m_boxes.assign(1, Box("Big", NiPoint3(30, 0, 0), 20.0f, "white"));
  m_boxes[0]->Update(0.0f);
  NiPointer<QXFadeNode> fade = new QXFadeNode;
  fade->SetCurrentFade(0.5f);
  Property(0)->SetFadeNode(fade);
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(m_device->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
            D3D_OK);
  IDirect3DSurface9* previous = nullptr;
  m_device->GetDepthStencilSurface(&previous);
  m_device->SetDepthStencilSurface(depth);
  NiDX9RenderState* state = m_renderer->GetRenderState();
  for (const bool fastPath : {true, false}) {
    SCOPED_TRACE(fastPath ? "fast path" : "ordinary walk");
    QXSimpleLitPasses::SetFastPathEnabled(fastPath);
    QXRenderTargetGroup* target = Begin();
    ASSERT_NE(target, nullptr);
    const D3DRECT blocked[2] = {{0, 0, 32, 64}, {32, 0, 64, 32}};
    ASSERT_EQ(m_device->Clear(2, blocked, D3DCLEAR_STENCIL, 0, 1.0f, 31), D3D_OK);
    MakePasses(QXSimpleLitPasses::kFirstTechnique);
    m_passes[0]->m_ucPassType = QXSimpleLitPasses::kStencilDissolvePass;
    QXSimpleLitPasses::DrawSimpleLitPasses(m_passes[0], false);
    EXPECT_EQ(state->GetRenderState(D3DRS_STENCILENABLE), 0u);
    const std::vector<uint32_t> pixels = End(target);
    ASSERT_EQ(pixels.size(), 64u * 64u);
    EXPECT_EQ(pixels[16 * 64 + 16], 0xFF102030u);
    EXPECT_EQ(pixels[48 * 64 + 16], 0xFF102030u);
    EXPECT_EQ(pixels[16 * 64 + 48], 0xFF102030u);
    EXPECT_NE(pixels[48 * 64 + 48], 0xFF102030u);
  }
  m_device->SetDepthStencilSurface(previous);
  if (previous != nullptr) previous->Release();
  depth->Release();
}

namespace {

// A fade node in the middle of a mesh LOD transition.
class TransitionFadeNode : public QXFadeNode {
 public:
  void SetTransition(float transition) { SetMeshLODStateAndTransition(1, transition); }
};

}  // namespace

TEST_F(SimpleLitPassesTest, APassOfALODTransitionDrawsAtTheTransitionsAlphaOnBothPaths) {
  // Unblended, the target keeps the pass's alpha: the LOD transition's 0.5
  // with selector bit 7, the property's 1 without.
  NiPointer<TransitionFadeNode> fade = new TransitionFadeNode;
  fade->SetTransition(0.5f);
  Property(0)->SetFadeNode(fade);
  for (const bool fastPath : {true, false}) {
    for (const uint8_t selector : {uint8_t(0x83), uint8_t(3)}) {
      SCOPED_TRACE(std::string(fastPath ? "fast path" : "ordinary walk") + (selector & 0x80 ? ", transition" : ""));
      QXSimpleLitPasses::SetFastPathEnabled(fastPath);
      QXRenderTargetGroup* target = Begin();
      ASSERT_NE(target, nullptr);
      MakePasses(QXSimpleLitPasses::kFirstTechnique);
      m_passes[0]->m_pBatchNext = nullptr;
      m_passes[0]->m_ucLOD = selector;
      QXSimpleLitPasses::DrawSimpleLitPasses(m_passes[0], false);
      const std::vector<uint32_t> pixels = End(target);
      ASSERT_EQ(pixels.size(), 64u * 64u);
      // Box A stands at (100, -30, 0): below the middle column's centre.
      const uint32_t pixel = pixels[42 * 64 + 32];
      ASSERT_NE(pixel, 0xFF102030u);
      EXPECT_NEAR(static_cast<int>(pixel >> 24), selector & 0x80 ? 128 : 255, 1);
    }
  }
}

TEST_F(SimpleLitPassesTest, DepthStatesAreTouchedOnlyForTheFlagsThatAreOff) {
  QXRenderTargetGroup* target = Begin();
  ASSERT_NE(target, nullptr);
  MakePasses(QXSimpleLitPasses::kFirstTechnique);
  m_passes[0]->m_pBatchNext = nullptr;
  NiDX9RenderState* state = m_renderer->GetRenderState();
  // Flags 31 and 32 set (the default): states as they were, even unusual ones.
  state->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  state->SetRenderState(D3DRS_ZENABLE, 0);
  QXSimpleLitPasses::DrawSimpleLitPasses(m_passes[0], false);
  EXPECT_EQ(state->GetRenderState(D3DRS_ZWRITEENABLE), 0u);
  EXPECT_EQ(state->GetRenderState(D3DRS_ZENABLE), 0u);
  // With both flags off they are switched off for the pass and on after it.
  state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  state->SetRenderState(D3DRS_ZENABLE, 1);
  Property(0)->SetFlag(31, false);
  Property(0)->SetFlag(32, false);
  QXSimpleLitPasses::DrawSimpleLitPasses(m_passes[0], false);
  EXPECT_EQ(state->GetRenderState(D3DRS_ZWRITEENABLE), 1u);
  EXPECT_EQ(state->GetRenderState(D3DRS_ZENABLE), 1u);
  End(target);
}

TEST_F(SimpleLitPassesTest, AlphaTestingGoesThroughTheRenderStateCache) {
  QXRenderTargetGroup* target = Begin();
  ASSERT_NE(target, nullptr);
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  alpha->SetFlags(static_cast<uint16_t>(0x200 | (6 << 10)));
  alpha->SetTestRef(200);
  m_boxes[0]->AttachProperty(alpha);
  Property(0)->SetAlpha(0.5f);
  MakePasses(QXSimpleLitPasses::kFirstTechnique);
  m_passes[0]->m_pBatchNext = nullptr;
  NiDX9RenderState* state = m_renderer->GetRenderState();
  QXSimpleLitPasses::DrawSimpleLitPasses(m_passes[0], true);
  EXPECT_EQ(state->GetRenderState(D3DRS_ALPHAFUNC), static_cast<uint32_t>(D3DCMP_GREATEREQUAL));
  EXPECT_EQ(state->GetRenderState(D3DRS_ALPHAREF), 100u);
  DWORD device = 0;
  m_device->GetRenderState(D3DRS_ALPHAREF, &device);
  EXPECT_EQ(device, 100u);
  // A held reference is left as it is.
  state->LockRenderState(D3DRS_ALPHAREF, 7);
  QXSimpleLitPasses::DrawSimpleLitPasses(m_passes[0], true);
  EXPECT_EQ(state->GetRenderState(D3DRS_ALPHAREF), 7u);
  state->ReleaseRenderState(D3DRS_ALPHAREF);
  End(target);
}
