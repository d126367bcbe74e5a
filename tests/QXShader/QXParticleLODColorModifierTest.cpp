// The particle LOD modifier (emission and size scaled by the fade node's
// shader LOD level) and the simple colour modifier (three colours and an
// alpha fade over a particle's life, driving mesh particles' material alpha).

#include "LightingTestSupport.h"

#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiMeshPSysData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/ModelStreamTestSupport.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXPSysLODModifier.h"
#include "QXShader/QXPSysSimpleColorModifier.h"
#include "tools/SampleData/SampleBox.h"

namespace {

// Runs the two particle modifiers on small hand-built systems and compares the results with
// computed values, saved bytes and reloaded copies. Each modifier is tried first through its plain
// compute function, then through Update, which writes the result into the particle system or the
// particle data. Floats and Contains work as a pair: one packs expected values, the other looks
// for them in a saved stream, so the stored order of fields is pinned without knowing where the
// block starts. MessageRecorder takes the place of the installed assertion handler for the one
// step that is expected to report.
class ParticleModifierTest : public LightingTest::LightingFixture {};

// Copies each float's in-memory bytes with nothing between them, so a match also proves that the
// fields are stored next to each other and in this order.
std::vector<uint8_t> Floats(std::initializer_list<float> values) {
  std::vector<uint8_t> bytes;
  for (float value : values) {
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
  }
  return bytes;
}

// An empty needle is found in any non-empty haystack, so a caller has to pass at least one value
// for the check to mean something.
bool Contains(const std::vector<uint8_t>& haystack, const std::vector<uint8_t>& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

void ExpectColor(const NiColorA& actual, const NiColorA& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

class MessageRecorder : public IAssertionHandler {
 public:
  int ReportAssertion(const char*, int, const char* message) override {
    // A null message is kept as an empty string, because a std::string must not be built from a
    // null pointer.
    m_kMessages.push_back(message ? message : "");
    return 0;
  }
  std::vector<std::string> m_kMessages;
};

}  // namespace

TEST_F(ParticleModifierTest, TheLODModifierStoresThreeTimesItsLevelsAndLoadsAtOrderOne) {
  NiPointer<NiParticleSystem> system = new NiParticleSystem;
  NiPointer<QXPSysLODModifier> lod = new QXPSysLODModifier;
  lod->SetDistances(1.0f, 2.0f);
  lod->SetEndScales(0.5f, 0.25f);
  lod->SetOrder(7);
  system->AddModifier(lod);
  std::vector<uint8_t> bytes = ModelStreamTest::Save(system);
  // The distances 1 and 2 are stored as 3 and 6, while the two end scales go out unchanged.
  // Loading has to divide by three again for the copy to give back 1 and 2.
  EXPECT_TRUE(Contains(bytes, Floats({3.0f, 6.0f, 0.5f, 0.25f})));
  NiObjectPtr loaded = ModelStreamTest::Load(bytes);
  auto* copy = NiDynamicCast<NiParticleSystem>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  auto* loadedLod = NiDynamicCast<QXPSysLODModifier>(copy->GetModifierAt(0));
  ASSERT_NE(loadedLod, nullptr);
  EXPECT_EQ(loadedLod->GetBeginDistance(), 1.0f);
  EXPECT_EQ(loadedLod->GetEndDistance(), 2.0f);
  EXPECT_EQ(loadedLod->GetOrder(), 1u);  // whatever order the file gave
  // Saved at the order loading gives it, the file reads back to the same bytes.
  lod->SetOrder(1);
  bytes = ModelStreamTest::Save(system);
  EXPECT_TRUE(loadedLod->IsEqual(lod));
  EXPECT_EQ(ModelStreamTest::Save(copy), bytes);
}

TEST_F(ParticleModifierTest, TheLODModifierScalesByTheFadeNodesLevelUnlessItIgnoresFading) {
  NiPointer<QXPSysLODModifier> lod = new QXPSysLODModifier;
  lod->SetDistances(1.0f, 2.0f);
  lod->SetEndScales(0.5f, 0.25f);
  // The scales stay at 1 up to the begin distance, run linearly to the end scales and hold there.
  // Level 1.5 is halfway from 1 to 2, so emission is 1 + 0.5 * (0.5 - 1) = 0.75 and size is 1 +
  // 0.5 * (0.25 - 1) = 0.625.
  const struct {
    float level, emit, size;
  } cases[] = {{0.5f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.5f, 0.75f, 0.625f}, {2.0f, 0.5f, 0.25f}, {3.0f, 0.5f, 0.25f}};
  for (const auto& c : cases) {
    float emit = 0.0f, size = 0.0f;
    lod->ComputeScales(c.level, emit, size);
    EXPECT_FLOAT_EQ(emit, c.emit) << c.level;
    EXPECT_FLOAT_EQ(size, c.size) << c.level;
  }
  NiPointer<NiParticleSystem> system = new NiParticleSystem;
  QXLightingShaderMaterial material;
  NiPointer<QXLightingShaderProperty> property = PropertyWith(material);
  NiPointer<QXFadeNode> fade = new QXFadeNode;
  fade->SetShaderLODLevel(1.5f);
  // The modifier finds its level through a chain: the system it was added to, that system's shader
  // property, then the property's fade node. All three links must be in place before Update.
  property->SetFadeNode(fade);
  system->SetShaderProperty(property);
  system->AddModifier(lod);
  EXPECT_TRUE(lod->Update(0.0f, nullptr));
  EXPECT_FLOAT_EQ(system->GetLODEmitScale(), 0.75f);
  EXPECT_FLOAT_EQ(system->GetLODSizeScale(), 0.625f);
  // Each update moves the current emission scale into the previous one before it stores the new
  // value: 1.0 here, and 0.75 after the second update below.
  EXPECT_FLOAT_EQ(system->GetPreviousLODEmitScale(), 1.0f);
  // The level is still 1.5, so the return of both scales to 1 comes from this switch alone.
  fade->SetIgnoreFade(true);
  lod->Update(0.0f, nullptr);
  EXPECT_FLOAT_EQ(system->GetLODEmitScale(), 1.0f);
  EXPECT_FLOAT_EQ(system->GetPreviousLODEmitScale(), 0.75f);
  EXPECT_FLOAT_EQ(system->GetLODSizeScale(), 1.0f);
}

TEST_F(ParticleModifierTest, TheColourModifierBlendsItsThreeColoursAndFadesAlphaOverALife) {
  NiPointer<QXPSysSimpleColorModifier> color = new QXPSysSimpleColorModifier;
  color->SetColor(0, NiColorA(1.0f, 0.0f, 0.0f, 0.0f));
  color->SetColor(1, NiColorA(0.0f, 1.0f, 0.0f, 1.0f));
  color->SetColor(2, NiColorA(0.0f, 0.0f, 1.0f, 0.2f));
  // All fractions 0: colour 2 throughout.
  for (float t : {0.0f, 0.5f, 1.0f}) ExpectColor(color->ComputeColor(t), NiColorA(0.0f, 1.0f, 0.0f, 1.0f));
  QXPSysSimpleColorModifier::Fractions f;
  // The four colour fractions cut the life into stretches: colour 1 up to 0.2, a blend to colour 2
  // until 0.4, colour 2 until 0.6, a blend to colour 3 until 0.8, then colour 3.
  f.m_fColor1End = 0.2f;
  f.m_fColor2Start = 0.4f;
  f.m_fColor2End = 0.6f;
  f.m_fColor3Start = 0.8f;
  f.m_fFadeIn = 0.95f;
  f.m_fFadeOut = 0.8f;
  color->SetFractions(f);
  const NiColorA third = color->ComputeColor(1.0f / 3.0f);
  EXPECT_NEAR(third.r, 1.0f / 3.0f, 1e-5f);  // two thirds of the way from colour 1 to colour 2
  EXPECT_NEAR(third.g, 2.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(third.a, 1.0f / 3.0f / 0.95f, 1e-5f);  // fading in
  // At 90 % the fade out (taking precedence over the fade in) is halfway.
  const NiColorA late = color->ComputeColor(0.9f);
  // The fade out runs from 0.8 to 1, so 0.9 is halfway between colour 2's alpha 1.0 and colour 3's
  // 0.2. The fade in, still running until 0.95, would have given about 0.947.
  EXPECT_NEAR(late.a, 0.6f, 1e-5f);
  ExpectColor(NiColorA(late.r, late.g, late.b, 0.0f), NiColorA(0.0f, 0.0f, 1.0f, 0.0f));

  // The update writes the colour array; data without one is left alone.
  NiPointer<NiParticlesData> data = new NiParticlesData(2, false, false);
  const uint16_t index = data->AddParticle();
  // Age over life span gives 0.9, the same point in life as the colour computed above, so the same
  // alpha of 0.6 is expected.
  data->GetParticleInfo()[index].m_fAge = 0.9f;
  data->GetParticleInfo()[index].m_fLifeSpan = 1.0f;
  EXPECT_TRUE(color->Update(0.0f, data));
  EXPECT_EQ(data->GetParticleColors(), nullptr);
  data->SetHasParticleColors(true);
  color->Update(0.0f, data);
  EXPECT_NEAR(data->GetParticleColors()[index].a, 0.6f, 1e-5f);

  NiViewerStringsArray strings;
  color->GetViewerStrings(&strings);
  EXPECT_NE(std::find(strings.begin(), strings.end(), std::string("Fade Out Pct = 80")), strings.end());
  NiPointer<NiParticleSystem> system = new NiParticleSystem;
  system->AddModifier(color);
  const std::vector<uint8_t> bytes = ModelStreamTest::Save(system);
  // The stored order is fade in, fade out, the four colour fractions and then the colours, of
  // which only the first (1, 0, 0, 0) is part of the search.
  EXPECT_TRUE(Contains(bytes, Floats({0.95f, 0.8f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.0f, 0.0f, 0.0f})));
  NiObjectPtr loaded = ModelStreamTest::Load(bytes);
  auto* copy = NiDynamicCast<NiParticleSystem>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->GetModifierAt(0)->IsEqual(color));
  EXPECT_EQ(ModelStreamTest::Save(copy), bytes);
}

TEST_F(ParticleModifierTest, MeshParticlesGetMaterialsOfTheirOwnAndTheirParticlesAlpha) {
  NiPointer<NiParticleSystem> system = new NiParticleSystem;
  NiPointer<NiMeshPSysData> data = new NiMeshPSysData(2, false, false);
  data->SetHasParticleColors(true);
  system->SetModelData(data);
  QXLightingShaderMaterial material;
  NiPointer<QXLightingShaderProperty> shared = PropertyWith(material);
  for (int i = 0; i < 2; ++i) {
    const uint16_t index = data->AddParticle();
    data->GetParticleInfo()[index].m_fLifeSpan = 1.0f;
    data->GetParticleInfo()[index].m_fAge = i == 0 ? 0.0f : 0.9f;
    NiPointer<NiTriShape> shape = new NiTriShape;
    shape->SetModelData(SampleData::BuildBoxData(1.0f));
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
    property->SetMaterial(shared->GetMaterial());  // both meshes share one material
    shape->SetShaderProperty(property);
    shape->Update(0.0f);
    data->SetParticleMesh(index, shape);
  }
  NiPointer<QXPSysSimpleColorModifier> color = new QXPSysSimpleColorModifier;
  color->SetColor(1, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
  color->SetColor(2, NiColorA(1.0f, 1.0f, 1.0f, 0.2f));
  QXPSysSimpleColorModifier::Fractions f;
  f.m_fFadeOut = 0.8f;
  color->SetFractions(f);
  system->AddModifier(color);
  // The mesh set-up waits for the first Update, when the system's meshes can be reached, and is
  // done once.
  EXPECT_TRUE(color->IsMeshSetupPending());
  color->Update(0.0f, data);
  EXPECT_FALSE(color->IsMeshSetupPending());
  auto propertyOf = [&](uint16_t i) {
    return static_cast<QXShaderProperty*>(static_cast<NiGeometry*>(data->GetParticleMesh(i))->GetShaderProperty());
  };
  // Separate materials let the two meshes differ in alpha: age 0 keeps 1.0, while age 0.9 is
  // halfway through the fade out from 1.0 to 0.2 and gets 0.6.
  EXPECT_NE(propertyOf(0)->GetMaterial(), propertyOf(1)->GetMaterial());
  EXPECT_FLOAT_EQ(propertyOf(0)->GetMaterialAlpha(), 1.0f);
  EXPECT_NEAR(propertyOf(1)->GetMaterialAlpha(), 0.6f, 1e-5f);

  // A system that lost its model data reports it at the set-up.
  NiPointer<QXPSysSimpleColorModifier> again = new QXPSysSimpleColorModifier;
  system->AddModifier(again);
  // The data is taken away after the modifier was added but before its first Update. The data
  // passed to Update is still valid, so the report concerns the system's own model data.
  system->SetModelData(nullptr);
  MessageRecorder recorder;
  IAssertionHandler* previous = GetInstalledAssertionHandler();
  InstallAssertionHandler(&recorder);
  again->Update(0.0f, data);
  // The recorder lives on the stack, so the previous handler must be back in place before the test
  // returns.
  InstallAssertionHandler(previous);
  EXPECT_EQ(recorder.m_kMessages, std::vector<std::string>{"Particle systems should always have geometry data"});
}
