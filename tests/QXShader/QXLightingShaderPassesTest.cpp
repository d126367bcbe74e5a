// The lighting property's render passes: the LOD fade test, the pass types
// and techniques of the lit pass, refraction, depth and extra passes, when
// lists are rebuilt, the shadow-map caster passes and their per-frame
// lists, the local map and the technique lists for precaching.

#include "LightingTestSupport.h"

#include <map>

#include "LightTestSupport.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXMembraneRecord.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXUtilityShader.h"

using namespace LightingTest;

namespace {

constexpr uint32_t kLit = QXLightingShaderProperty::kFirstTechnique;
constexpr uint32_t kUtility = QXUtilityShader::kFirstTechnique;
using Fade = QXLightingShaderProperty::FadeResult;

class LightingPassesTest : public LightingFixture {
 protected:
  void SetUp() override {
    LightingFixture::SetUp();
    QXLight::InitStatics();
    QXLight::SetFadeValues(0.0f, 0.0f);
    m_node = ShadowSceneNode::CreateMain();
    m_lighting = new QXLightingShader;
    m_utility = new QXUtilityShader;
    QXShaderManager::SetShader(QXShaderManager::kLightingShader, m_lighting);
    QXShaderManager::SetShader(QXShaderManager::kUtilityShader, m_utility);
    QXShaderManager::SetViewFlags(0);
  }
  void TearDown() override {
    QXShaderManager::SetShader(QXShaderManager::kLightingShader, nullptr);
    QXShaderManager::SetShader(QXShaderManager::kUtilityShader, nullptr);
    QXShaderManager::SetCurrentCamera(nullptr);
    m_lighting = nullptr;
    m_utility = nullptr;
    ShadowSceneNode::DestroyMain();
    QXLight::ShutdownStatics();
    LightingFixture::TearDown();
  }
  // A shape with a lighting property of material alpha and flags.
  static NiPointer<NiTriShape> Shape(std::initializer_list<uint32_t> flags = {}, float alpha = 1.0f) {
    QXLightingShaderMaterial material;
    material.m_fMaterialAlpha = alpha;
    NiPointer<NiTriShape> shape = ShaderTest::MakeShape("shape");
    shape->SetShaderProperty(PropertyWith(material, flags));
    return shape;
  }
  static QXLightingShaderProperty* PropertyOf(NiGeometry* geometry) {
    return static_cast<QXLightingShaderProperty*>(geometry->GetShaderProperty());
  }
  static QXRenderPass* Passes(NiGeometry* geometry, int32_t mode = 0, QXShaderAccumulator* accumulator = nullptr) {
    QXRenderPass** list = PropertyOf(geometry)->GetRenderPasses(geometry, mode, accumulator);
    return list != nullptr ? *list : nullptr;
  }
  // A fade node of its own at fade, its shader LOD level lod.
  static NiPointer<QXFadeNode> FadeNodeAt(float fade, float lod = 0.0f) {
    NiPointer<QXFadeNode> node = new QXFadeNode;
    QXFadeNode::SetShaderLODOverride(lod);
    float distance = 0.0f;
    node->ComputeFade(QXFadeNode::CameraRecord{}, distance);
    QXFadeNode::SetShaderLODOverride(-1.0f);
    node->SetCurrentFade(fade);
    return node;
  }
  ShadowSceneNode* m_node = nullptr;
  NiPointer<QXLightingShader> m_lighting;
  NiPointer<QXUtilityShader> m_utility;
};

}  // namespace

TEST_F(LightingPassesTest, TheFadeTestPassesFadesOrFailsAndAsksForARebuildOnCrossingTheEnd) {
  struct Case {
    float value, previous;
    bool pass;
    float fade;
    bool rebuild;
  };
  const Case cases[] = {
      {0.05f, 0.05f, true, 1.0f, false},  {0.095f, 0.05f, true, 0.5f, false}, {0.095f, 0.2f, true, 0.5f, true},
      {0.1f, 0.1f, true, 0.0f, false},    {0.2f, 0.05f, false, 0.0f, true},   {0.2f, 0.3f, false, 0.0f, false},
  };
  for (const Case& c : cases) {
    const Fade result = QXLightingShaderProperty::FadeTest(c.value, c.previous, 0.09f, 0.1f);
    EXPECT_EQ(result.m_bPass, c.pass) << c.value << " " << c.previous;
    EXPECT_NEAR(result.m_fFade, c.fade, 1e-4f) << c.value;
    EXPECT_EQ(result.m_bRebuild, c.rebuild) << c.value << " " << c.previous;
  }
}

TEST_F(LightingPassesTest, AnOpaqueModelGetsOneLitPassRebuiltOnlyWhenTheKeyOrLightDataChanges) {
  NiPointer<NiTriShape> shape = Shape();
  QXLightingShaderProperty* property = PropertyOf(shape);
  QXRenderPass* pass = Passes(shape);
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->m_pShader, static_cast<QXShader*>(m_lighting));
  EXPECT_EQ(pass->m_uiTechniqueID, kLit);
  EXPECT_EQ(pass->m_ucPassType, 14);
  EXPECT_EQ(pass->m_pNext, nullptr);
  EXPECT_EQ(property->GetLastRenderPassState(), 0);
  // Unchanged: the list is handed back as it is.
  pass->m_ucPassType = 99;
  EXPECT_EQ(Passes(shape)->m_ucPassType, 99);
  // The light data changed: rebuilt over the same node.
  property->GetLightData()->SetChanged(true);
  EXPECT_EQ(Passes(shape), pass);
  EXPECT_EQ(pass->m_ucPassType, 14);
  // Another render mode or view flags make another key.
  pass->m_ucPassType = 99;
  QXShaderManager::SetViewFlags(0x4);
  EXPECT_EQ(Passes(shape, 1)->m_ucPassType, 14);
  EXPECT_EQ(property->GetLastRenderPassState(), (1 | 0x4 << 8) << 8);
  // Shadows in the view flags change nothing while no deferred mask exists.
  QXShaderManager::SetViewFlags(0x10);
  EXPECT_EQ(Passes(shape)->m_uiTechniqueID, kLit);
}

TEST_F(LightingPassesTest, AlphaAndFadesChooseThePassTypeAndZeroAlphaEmptiesTheList) {
  struct Case {
    float alpha, fade;
    std::initializer_list<uint32_t> flags;
    uint8_t type;
  };
  const Case cases[] = {
      {0.5f, 1.0f, {}, 1},   {0.5f, 0.9f, {}, 8},       {0.5f, 0.9f, {19}, 9},     {1.0f, 1.0f, {26}, 2},
      {0.5f, 1.0f, {27}, 3}, {1.0f, 1.0f, {33}, 6},     {1.0f, 1.0f, {34}, 7},     {1.0f, 1.0f, {61}, 10},
  };
  for (const Case& c : cases) {
    NiPointer<NiTriShape> shape = Shape(c.flags, c.alpha);
    NiPointer<QXFadeNode> node = FadeNodeAt(c.fade);
    PropertyOf(shape)->SetFadeNode(node);
    QXRenderPass* pass = Passes(shape);
    ASSERT_NE(pass, nullptr) << c.alpha;
    EXPECT_EQ(pass->m_ucPassType, c.type) << c.alpha << " " << c.fade;
    EXPECT_FLOAT_EQ(PropertyOf(shape)->GetAlpha(), c.alpha * c.fade);
    // A fading blended model asks for its depth in an extra pass (type 13).
    const bool extra = c.type == 8;
    ASSERT_EQ(pass->m_pNext != nullptr, extra) << int(c.type);
    if (extra) {
      EXPECT_EQ(pass->m_pNext->m_ucPassType, 13);
      EXPECT_EQ(pass->m_pNext->m_uiTechniqueID, (0x1Au | 0x4000u) + kUtility);
    }
  }
  NiPointer<NiTriShape> invisible = Shape({}, 0.0f);
  QXRenderPass** list = PropertyOf(invisible)->GetRenderPasses(invisible, 0, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, nullptr);
}

TEST_F(LightingPassesTest, ADecalOnTheSharedFadeNodeFadesByItsDistancePastItsBound) {
  NiPointer<NiTriShape> shape = Shape({26});
  ASSERT_EQ(PropertyOf(shape)->GetFadeNode(), QXFadeNode::GetDefault());
  const NiBound& bound = shape->GetWorldBound();
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetTranslate(bound.GetCenter() - NiPoint3(1650.0f + bound.GetRadius(), 0.0f, 0.0f));
  camera->Update(0.0f);
  QXShaderManager::SetCurrentCamera(camera);
  ASSERT_NE(Passes(shape), nullptr);
  EXPECT_NEAR(PropertyOf(shape)->GetAlpha(), 0.5f, 1e-3f);
  EXPECT_EQ(Passes(shape)->m_ucPassType, 3);  // blended decal
  // Beyond the decal end it is faded out (the blended pass stays, drawing nothing).
  camera->SetTranslate(bound.GetCenter() - NiPoint3(5000.0f, 0.0f, 0.0f));
  camera->Update(0.0f);
  ASSERT_NE(Passes(shape), nullptr);
  EXPECT_EQ(PropertyOf(shape)->GetAlpha(), 0.0f);
  // Nearer than the fade start it is whole.
  camera->SetTranslate(bound.GetCenter() - NiPoint3(100.0f, 0.0f, 0.0f));
  camera->Update(0.0f);
  EXPECT_EQ(Passes(shape)->m_ucPassType, 2);
  EXPECT_EQ(PropertyOf(shape)->GetAlpha(), 1.0f);
}

TEST_F(LightingPassesTest, RefractionDrawsOneUtilityPassUntilItsFadeFails) {
  NiPointer<NiTriShape> shape = Shape({15, 16, 37});
  QXRenderPass* pass = Passes(shape);
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->m_pShader, static_cast<QXShader*>(m_utility));
  EXPECT_EQ(pass->m_uiTechniqueID, 26u + 1u + 3072u + kUtility);
  EXPECT_EQ(pass->m_ucPassType, 4);
  EXPECT_EQ(pass->m_ucLightCount, 0);
  NiPointer<QXFadeNode> far = FadeNodeAt(1.0f, 0.05f);
  PropertyOf(shape)->SetFadeNode(far);
  EXPECT_EQ(PropertyOf(shape)->GetRenderPasses(shape, 0, nullptr), nullptr);
  // A faded-out specular leaves the technique; the fade is kept for the shader.
  NiPointer<NiTriShape> shiny = Shape({0});
  NiPointer<QXFadeNode> middle = FadeNodeAt(1.0f, 0.095f);
  PropertyOf(shiny)->SetFadeNode(middle);
  EXPECT_EQ(Passes(shiny)->m_uiTechniqueID, kLit + 0x400u);
  EXPECT_NEAR(PropertyOf(shiny)->m_fSpecularLODFade, 0.5f, 1e-4f);
  NiPointer<QXFadeNode> beyond = FadeNodeAt(1.0f, 0.2f);
  PropertyOf(shiny)->SetFadeNode(beyond);
  EXPECT_EQ(Passes(shiny)->m_uiTechniqueID, kLit);
}

TEST_F(LightingPassesTest, ADepthPrePassComesBeforeTheLitPassInTheSecondAccumulation) {
  NiPointer<NiTriShape> shape = Shape({37, 40});
  NiPointer<QXShaderAccumulator> accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
  accumulator->m_bExtraPassAltGroup = true;
  QXRenderPass* pass = Passes(shape, 0, accumulator);
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->m_pShader, static_cast<QXShader*>(m_utility));
  EXPECT_EQ(pass->m_uiTechniqueID, (3u | 0x18u | 0x20u) + 0x202Bu);
  EXPECT_EQ(pass->m_ucPassType, 5);
  ASSERT_NE(pass->m_pNext, nullptr);
  EXPECT_EQ(pass->m_pNext->m_pShader, static_cast<QXShader*>(m_lighting));
}

TEST_F(LightingPassesTest, TwentyLightsGiveSixteenInThePassAndTheTechniqueCountsAtMostSevenAndFour) {
  NiPointer<NiTriShape> shape = Shape();
  std::vector<NiPointer<NiPointLight>> kits;
  std::vector<QXLightPtr> lights;
  for (int i = 0; i < 20; ++i) {
    kits.push_back(LightTest::PointLight(100.0f));
    lights.push_back(LightTest::Record(kits.back()));
    lights.back()->AddGeometry(shape);
  }
  ASSERT_EQ(PropertyOf(shape)->GetLightData()->GetLightCount(), 20u);
  QXRenderPass* pass = Passes(shape);
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->m_ucLightCount, 16);
  EXPECT_EQ(pass->m_uiTechniqueID - kLit, 7u << 4);
  EXPECT_EQ(PropertyOf(shape)->GetTechnique(shape, 19, 9), (7u << 4) | (4u << 7));
  for (const QXLightPtr& light : lights) light->ClearGeometry();
}

TEST_F(LightingPassesTest, DebugViewsShowTheLightCountsOfTheLightDataAsTheirPassesFade) {
  NiPointer<NiTriShape> shape = Shape();
  std::vector<NiPointer<NiPointLight>> kits;
  std::vector<QXLightPtr> lights;
  for (int i = 0; i < 3; ++i) {
    kits.push_back(LightTest::PointLight(100.0f));
    lights.push_back(LightTest::Record(kits.back()));
    lights.back()->AddGeometry(shape);
  }
  // Three lights, none of them a shadow light: 3 of 7, 3 of 7, 0 of 4; view 5 shows nothing.
  const struct {
    int32_t view;
    uint8_t fade;
  } cases[] = {{1, 3 * 255 / 7}, {2, 3 * 255 / 7}, {3, 0}, {5, 0}};
  for (const auto& c : cases) {
    QXRenderPass** list = PropertyOf(shape)->GetDebugViewPass(shape, c.view);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(*list, nullptr);
    EXPECT_EQ((*list)->m_ucFade, c.fade) << c.view;
  }
  for (const QXLightPtr& light : lights) light->ClearGeometry();
}

// A bare texture for renderer data of the test's own.
class FormatKindTexture : public NiSourceTexture {};

// Renderer data answering a fixed pixel-format kind.
class FormatKindTextureData : public NiTexture::RendererData {
 public:
  explicit FormatKindTextureData(uint32_t kind) : m_kind(kind) {}
  uint32_t GetWidth() const override { return 4; }
  uint32_t GetHeight() const override { return 4; }
  uint32_t GetMipmapLevels() const override { return 3; }
  uint32_t GetFormatKind() const override { return m_kind; }

 private:
  uint32_t m_kind;
};

TEST_F(LightingPassesTest, DebugViewSevenRanksTheBaseTexturesFormat) {
  NiPointer<NiTriShape> shape = Shape();
  NiPointer<NiPointLight> kit = LightTest::PointLight(100.0f);
  QXLightPtr light = LightTest::Record(kit);
  light->AddGeometry(shape);
  // Kind k ranks {0, 1, 2, 4, 0, 3, 5, 6}[k] of 7; no base texture ranks 0.
  const struct {
    int32_t kind;  // -1: no texture
    uint8_t fade;
  } cases[] = {{-1, 0}, {0, 0}, {1, 255 / 7}, {3, 4 * 255 / 7}, {4, 0}, {5, 3 * 255 / 7}, {6, 5 * 255 / 7}};
  for (const auto& c : cases) {
    NiPointer<NiTexture> texture;
    if (c.kind >= 0) {
      texture = new FormatKindTexture;
      texture->SetRendererData(new FormatKindTextureData(static_cast<uint32_t>(c.kind)));
    }
    PropertyOf(shape)->GetLightingMaterial()->m_spDiffuseTexture = texture;
    QXRenderPass** list = PropertyOf(shape)->GetDebugViewPass(shape, 7);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(*list, nullptr);
    EXPECT_EQ((*list)->m_ucFade, c.fade) << c.kind;
  }
  light->ClearGeometry();
}

TEST_F(LightingPassesTest, FeaturesResolveInTheirOrderAndLODGeometryNeverCarriesDeferredShadows) {
  struct Case {
    std::initializer_list<uint32_t> flags;
    uint32_t feature;
  };
  const Case cases[] = {{{7, 38}, 2}, {{7}, 1}, {{11, 7}, 3}, {{41, 23}, 14}, {{17, 61, 7}, 16},
                        {{61, 56}, 12}, {{34}, 13}, {{10}, 4}, {{}, 0}};
  for (const Case& c : cases) {
    NiPointer<NiTriShape> shape = Shape(c.flags);
    EXPECT_EQ(PropertyOf(shape)->GetFeatureFromFlags(), c.feature);
    QXRenderPass* pass = Passes(shape);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ((pass->m_uiTechniqueID - kLit) >> 21, c.feature);
    EXPECT_EQ((pass->m_uiTechniqueID - kLit) & 0x8000u, 0u);
  }
}

TEST_F(LightingPassesTest, UtilityAndExtraPassDescriptorsFollowTheFlags) {
  struct Case {
    std::initializer_list<uint32_t> flags;
    uint32_t utility;
    uint32_t extra;  // 0: no extra pass
  };
  const Case cases[] = {
      {{32}, 0x1A, 0x401A},
      {{32, 12, 40, 1, 37}, 0x27, 0x4027},
      {{32, 14}, 0x5A, 0x405A},
      {{32, 33, 17, 61}, 0x800029A, 0x800429A},
      {{32, 34}, 0x1A, 0x1000401A},
      {{}, 0x1A, 0},
      {{32, 15}, 0x1A, 0},
      {{32, 2}, 0x1A, 0},
  };
  for (const Case& c : cases) {
    NiPointer<NiTriShape> shape = Shape(c.flags);
    QXLightingShaderProperty* property = PropertyOf(shape);
    property->SetFlag(32, false);
    for (uint32_t flag : c.flags) property->SetFlag(flag, true);
    EXPECT_EQ(property->GetUtilityTechnique(), c.utility) << std::hex << c.utility;
    QXRenderPass* extra = property->GetExtraPass(shape);
    if (c.extra == 0) {
      EXPECT_EQ(extra, nullptr);
      continue;
    }
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->m_uiTechniqueID, c.extra + kUtility) << std::hex << c.extra;
    EXPECT_EQ(extra->m_pShader, static_cast<QXShader*>(m_utility));
    EXPECT_EQ(property->GetExtraPass(shape), extra);  // the single pass is refilled
  }
}

TEST_F(LightingPassesTest, CastersPassesByModeAndLastFramesPassesStayValidWhileTheNextIsBuilt) {
  NiPointer<NiTriShape> shape = Shape({9});
  QXLightingShaderProperty* property = PropertyOf(shape);
  // Mode 12 needs the scene's switch, a shadow word or the second accumulation.
  EXPECT_EQ(property->GetShadowMapPasses(shape, 12, nullptr), nullptr);
  QXRenderPass** list = property->GetShadowMapPasses(shape, 14, nullptr);
  ASSERT_NE(list, nullptr);
  QXRenderPass* first = *list;
  EXPECT_EQ(first->m_uiTechniqueID, (0x1Au | 0x18000u) + kUtility);
  // A second map of the same frame gets its own pass; the first stays in list B.
  QXRenderPass* second = *property->GetShadowMapPasses(shape, 13, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->m_uiTechniqueID, (0x1Au | 0x8000u) + kUtility);
  EXPECT_EQ(first->m_uiTechniqueID, (0x1Au | 0x18000u) + kUtility);
  EXPECT_EQ(property->GetPassList(property->GetListIndexB()), first);
  // The next frame re-uses last frame's passes, one per map.
  property->SetLastAccumulatedFrame(property->GetLastAccumulatedFrame() + 1);
  QXRenderPass* reused = *property->GetShadowMapPasses(shape, 15, nullptr);
  EXPECT_TRUE(reused == first || reused == second);
  EXPECT_EQ(reused->m_uiTechniqueID, (0x1Au | 0x28000u) + kUtility);
  // Blended or non-casting geometry casts nothing.
  NiPointer<NiTriShape> glass = Shape({9}, 0.5f);
  EXPECT_EQ(PropertyOf(glass)->GetShadowMapPasses(glass, 13, nullptr), nullptr);
  NiPointer<NiTriShape> plain = Shape();
  EXPECT_EQ(PropertyOf(plain)->GetShadowMapPasses(plain, 13, nullptr), nullptr);
  // A receiver without flag 8 has no mask passes.
  EXPECT_EQ(PropertyOf(plain)->GetShadowMapPasses(plain, 16, nullptr), nullptr);
}

TEST_F(LightingPassesTest, LocalMapPassesDrawTheBaseTextureOrTheFogOfWar) {
  NiPointer<NiTriShape> shape = Shape();
  QXLightingShaderProperty* property = PropertyOf(shape);
  QXRenderPass** list = property->GetLocalMapPasses(shape, 18, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ((*list)->m_uiTechniqueID, (0x1Au | 0x4000000u) + kUtility);
  list = property->GetLocalMapPasses(shape, 19, nullptr);
  EXPECT_EQ((*list)->m_uiTechniqueID, (0x1Au | 0x20000000u) + kUtility);
  EXPECT_EQ((*list)->m_pNext, nullptr);
  NiPointer<NiTriShape> skinned = Shape({1});
  EXPECT_EQ(PropertyOf(skinned)->GetLocalMapPasses(skinned, 18, nullptr), nullptr);
}

TEST_F(LightingPassesTest, CollectedTechniquesCountEveryLightVariant) {
  std::map<uint32_t, uint32_t> lighting, utility;
  NiPointer<NiTriShape> shape = Shape();
  PropertyOf(shape)->CollectTechniques(&lighting, &utility, nullptr, shape, nullptr, nullptr);
  // 8 point counts x 5 shadow counts x 2, plain and with Shd and DfSh.
  EXPECT_EQ(lighting.size(), 160u);
  EXPECT_EQ(lighting[0], 1u);
  EXPECT_EQ(lighting[0x8000u | (7u << 4) | (4u << 7)], 1u);
  EXPECT_EQ(utility.size(), 1u);
  EXPECT_EQ(utility[0x1A], 1u);
  // Specular also without it; a second property adds to the counts.
  NiPointer<NiTriShape> shiny = Shape({0});
  PropertyOf(shiny)->CollectTechniques(&lighting, &utility, nullptr, shiny, nullptr, nullptr);
  EXPECT_EQ(lighting.size(), 320u);
  EXPECT_EQ(lighting[0], 2u);
  EXPECT_EQ(utility[0x1A], 2u);
  // Facegen adds its tint feature's variants.
  std::map<uint32_t, uint32_t> face;
  NiPointer<NiTriShape> head = Shape({10});
  PropertyOf(head)->CollectTechniques(&face, nullptr, nullptr, head, nullptr, nullptr);
  EXPECT_EQ(face.size(), 320u);
  EXPECT_EQ(face[5u << 21], 1u);
}

TEST_F(LightingPassesTest, AMembraneRecordAddsTheEffectOverlayOnceTheEffectShaderExists) {
  NiPointer<NiTriShape> shape = Shape({9});
  QXLightingShaderProperty* property = PropertyOf(shape);
  auto* membrane = new QXMembraneRecord;
  membrane->m_iSourceBlend = 0;
  membrane->m_aucSwitches[0] = 1;
  property->SetMembraneRecord(membrane);
  EXPECT_EQ(membrane->m_uiRefCount, 1u);
  // No effect shader yet: the lit pass alone.
  EXPECT_EQ(Passes(shape)->m_pNext, nullptr);
  NiPointer<QXShader> effect = new ShaderTest::RecordingShader;
  QXShaderManager::SetShader(QXShaderManager::kEffectShader, effect);
  property->GetLightData()->SetChanged(true);
  QXRenderPass* lit = Passes(shape);
  ASSERT_NE(lit->m_pNext, nullptr);
  const QXRenderPass* overlay = lit->m_pNext;
  EXPECT_EQ(overlay->m_pShader, static_cast<QXShader*>(effect));
  EXPECT_EQ(overlay->m_uiTechniqueID, 0x4000002Cu + (0x10082u | 0x30u | 0x800u | 0x100000u));
  EXPECT_EQ(overlay->m_ucPassType, 3);
  EXPECT_EQ(lit->m_ucPassType, 14);
  // A counted membrane turns the model's own passes into overlays, adds a
  // greyscale utility pass and stops its shadows.
  membrane->m_uiCounter = 1;
  property->GetLightData()->SetChanged(true);
  lit = Passes(shape);
  EXPECT_EQ(lit->m_ucPassType, 15);
  ASSERT_NE(lit->m_pNext, nullptr);
  ASSERT_NE(lit->m_pNext->m_pNext, nullptr);
  EXPECT_EQ(lit->m_pNext->m_pNext->m_uiTechniqueID, (0x204102u | 0x18u) + kUtility);
  EXPECT_EQ(lit->m_pNext->m_pNext->m_ucPassType, 13);
  EXPECT_EQ(property->GetShadowMapPasses(shape, 13, nullptr), nullptr);
  // The eye feature (flag 17) has no overlay.
  property->SetFlag(17, true);
  lit = Passes(shape);
  for (QXRenderPass* pass = lit; pass != nullptr; pass = pass->m_pNext)
    EXPECT_NE(pass->m_pShader, static_cast<QXShader*>(effect));
  // The property holds the only reference; a count already 0 is reported.
  property->SetMembraneRecord(nullptr);
  QXMembraneRecord spare;
  AssertionCapture reports;
  spare.Release();
  EXPECT_EQ(reports.Count("Bad refcount"), 1);
}

TEST_F(LightingPassesTest, DeferredShadowsNeedTheAccumulatorsSwitchAndTheFramesMask) {
  // The sun's two splits hold the first slots and the geometry was drawn into split 0.
  m_node->AssignShadowSlots(m_node->GetSunShadowLight(), 0, 2);
  QXShaderManager::SetViewFlags(0x10);
  NiPointer<QXRenderTargetGroup> mask = new QXRenderTargetGroup;
  NiPointer<QXShaderAccumulator> accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
  accumulator->m_pShadowSceneNode = m_node;
  struct Case {
    std::initializer_list<uint32_t> flags;
    float alpha;
    bool switchOn;
    bool maskSet;
    uint32_t shadowBits;
  };
  const Case cases[] = {
      {{39}, 1.0f, true, true, 0xC000},   // "assume shadowmask": sun shadow from the mask
      {{39}, 1.0f, false, true, 0},       // the accumulator does not ask for deferred shadows
      {{39}, 1.0f, true, false, 0},       // the frame holds no mask
      {{26}, 0.5f, true, true, 0xC000},   // a blended decal still reads it
      {{8}, 1.0f, true, true, 0xC000},    // a receiver
      {{9}, 1.0f, true, true, 0},         // neither a receiver nor with shadow-mask passes this frame
      {{39, 33}, 1.0f, true, true, 0x4000},  // LOD landscape keeps the sun bit but never DfSh
  };
  for (const Case& c : cases) {
    NiPointer<NiTriShape> shape = Shape(c.flags, c.alpha);
    PropertyOf(shape)->SetShadowAccumFlags(1);
    accumulator->m_bDeferredShadows = c.switchOn;
    m_node->SetDeferredShadowMask(c.maskSet ? static_cast<QXRenderTargetGroup*>(mask) : nullptr);
    QXRenderPass* pass = Passes(shape, 0, accumulator);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ((pass->m_uiTechniqueID - kLit) & 0xC000u, c.shadowBits) << *c.flags.begin() << " " << c.switchOn << c.maskSet;
    // The sun's shadow light leads the pass's lights while its shadow is drawn.
    if (c.shadowBits != 0) {
      EXPECT_EQ(pass->m_ppLights[0], m_node->GetSunShadowLight());
    }
  }
  m_node->SetDeferredShadowMask(nullptr);
  m_node->ClearShadowSlots();
}
