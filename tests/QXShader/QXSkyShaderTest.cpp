// The sky shader and its property: shader indices and macros of the
// technique IDs, the name tables, the technique of each sky object type, the
// pass rebuilt when the camera goes under water, the model-stream block
// with its cloud layer numbering, the clone, the texture walk and the debug
// strings.

#include "LightingTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QXMain/ModelStreamTestSupport.h"
#include "QXShader/Shaders/QXSkyShader.h"
#include "QXShader/Shaders/QXSkyShaderProperty.h"
#include "QXShader/Shaders/QXWaterShader.h"

using namespace LightingTest;
using ModelStreamTest::Bytes;

namespace {

// Each test gets a new sky shader in the manager's kSkyShader slot. The sky colours, the cloud
// layer counter and the under-water flag are static and outlive a test, so SetUp and TearDown put
// them in a known state; without that, results would depend on the order the tests run in.
class SkyShaderTest : public LightingFixture {
 protected:
  void SetUp() override {
    LightingFixture::SetUp();
    const float colours[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The values 1 to 12 go in before the shader is constructed, so that a test can see
    // construction overwrite them. Set afterwards, they would hide what the constructor does.
    QXSkyShader::SetSkyColors(colours);
    m_shader = new QXSkyShader;
    QXShaderManager::SetShader(QXShaderManager::kSkyShader, m_shader);
    // Cloud layers are handed out from a static counter as properties are loaded. Starting it from
    // nothing here is what lets a test expect the first loaded layer to be number 0.
    QXSkyShaderProperty::ResetCloudLayerCounter();
  }
  void TearDown() override {
    // The camera flag is static: left on, it would make a later test's cloud layers choose their
    // under-water technique. The manager's slot is emptied too, while m_shader keeps its own
    // reference until the fixture object is destroyed.
    QXWaterShader::SetCameraUnderwater(false);
    QXShaderManager::SetShader(QXShaderManager::kSkyShader, nullptr);
    LightingFixture::TearDown();
  }
  // Sets the type and nothing else. The property has no textures, so a test that needs a cloud
  // layer to blend has to give it both textures and a blend value itself.
  static NiPointer<QXSkyShaderProperty> Sky(uint32_t type) {
    NiPointer<QXSkyShaderProperty> property = new QXSkyShaderProperty;
    property->SetObjectType(type);
    return property;
  }
  // The texture is one pixel held in memory, so no file of that name has to exist. The name still
  // matters: it is what the debug strings print for the texture.
  static NiTexturePtr Texture(const char* name) {
    return NiSourceTexture::CreateFromPixelData(new NiPixelData(1, 1, NiPixelData::kRGBA32), name,
                                                NiTexture::GetDefaultFormatPrefs());
  }
  NiPointer<QXSkyShader> m_shader;
};

std::vector<std::string> Macros(uint32_t index) {
  D3DXMACRO list[QXSkyShader::kMaxMacros];
  // The count leaves out the terminator, and the entry at list[count] is read below to check its
  // null name. A list may therefore hold at most kMaxMacros - 1 real macros.
  const uint32_t count = QXSkyShader::GetMacros(index, list);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) names.push_back(list[i].Name);
  EXPECT_EQ(list[count].Name, nullptr);
  return names;
}

}  // namespace

TEST_F(SkyShaderTest, EachTechniqueHasItsShaderIndexAndMacrosAndOthersFallBackToZero) {
  const struct {
    uint32_t m_id;
    uint32_t m_index;
    std::vector<std::string> m_macros;
  } cases[] = {
      {0x2, 0, {"OCCLUSION"}},
      {0x4A801873, 1, {"TEX", "DITHER"}},
      {0x4A80005F, 2, {"TEX", "MOONMASK"}},
      {0x4A800060, 3, {"HORIZFADE"}},
      {0x4A800062, 4, {"TEX", "CLOUDS"}},
      {0x4A800063, 5, {"TEX", "CLOUDS", "HORIZFADE"}},
      {0x4A800064, 6, {"TEX", "CLOUDS", "TEXLERP"}},
      {0x4A800065, 7, {"TEX", "CLOUDS", "HORIZFADE", "TEXLERP"}},
      {0x4A800066, 8, {"TEX", "CLOUDS", "TEXFADE"}},
      {0x4A800067, 9, {"TEX", "CLOUDS", "HORIZFADE", "TEXFADE"}},
      {0x4A800061, 10, {"TEX"}},
      {0x4A80005E, 11, {"DITHER"}},
  };
  // The capture opens before the loop, so the empty check after it covers all the known IDs. The
  // unknown ID is tried only after that check, because it files a report of its own. Its answer,
  // 0, is also the index of technique 0x2, so the report is what tells the two apart.
  AssertionCapture reports;
  for (const auto& c : cases) {
    EXPECT_EQ(QXSkyShader::GetShaderIndex(c.m_id), c.m_index) << std::hex << c.m_id;
    EXPECT_EQ(Macros(c.m_index), c.m_macros) << c.m_index;
  }
  EXPECT_TRUE(reports.Reports().empty());
  EXPECT_EQ(QXSkyShader::GetShaderIndex(0x4A80005D), 0u);  // QXSM_SKYBASEPRE
  EXPECT_EQ(reports.Count("QXSkyShader: bad technique ID"), 1);
  EXPECT_EQ(QXSkyShader::GetDepthBiasFactor(2), 0.1f);
  EXPECT_EQ(QXSkyShader::GetDepthBiasFactor(7), 0.2f);
  EXPECT_EQ(QXSkyShader::GetDepthBiasFactor(11), 0.0f);
}

// An index beyond the names gives a placeholder sentence instead of null, so callers can print the
// result without a check. Adding a constant to one of the tables moves the index at which the
// placeholder starts, and the expectation here must move with it.
TEST_F(SkyShaderTest, TheShaderNamesItsConstantsAndSetsTheSkyColoursWhenMade) {
  EXPECT_STREQ(QXSkyShader::GetVertexConstantName(2), "BlendColor");
  EXPECT_STREQ(QXSkyShader::GetVertexConstantName(6), "Add-your-constant-to-QXSkyShaderVertexConstants::GetString()");
  EXPECT_STREQ(QXSkyShader::GetPixelConstantName(0), "PParams");
  EXPECT_STREQ(QXSkyShader::GetPixelConstantName(1), "Add-your-constant-to-QXSkyShaderPixelConstants::GetString()");
  EXPECT_STREQ(QXSkyShader::GetSamplerName(2), "NoiseGradSampler");
  EXPECT_STREQ(QXSkyShader::GetSamplerName(3), "Add-your-constant-to-QXSkyShaderSamplers::GetString()");
  EXPECT_EQ(QXSkyShader::GetVertexConstantSize(2), 3u);
  EXPECT_EQ(m_shader->GetShaderType(), 2);
  EXPECT_EQ(QXSkyShader::GetProgramTables().m_iVersion, 15);
  EXPECT_STREQ(QXSkyShader::GetProgramTables().m_pcShaderName, "Sky");
  // Three opaque black colours of four floats. The fixture had stored 1 to 12, so finding these
  // shows that the constructor wrote all twelve values.
  const float expected[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_TRUE(std::equal(expected, expected + 12, QXSkyShader::GetSkyColors()));
  QXSkyShader::SetCloudOffset(3, 0.25f, 0.5f);
  EXPECT_EQ(QXSkyShader::GetCloudOffset(3)[1], 0.5f);
  // kCloudLayerCount is one past the last layer. The write is dropped and the read answers 0.0,
  // not the 1.0 just passed in.
  QXSkyShader::SetCloudOffset(QXSkyShader::kCloudLayerCount, 1.0f, 1.0f);
  EXPECT_EQ(QXSkyShader::GetCloudOffset(QXSkyShader::kCloudLayerCount)[0], 0.0f);
  // Offsets are static and the fixture does not reset them, so layer 3 is put back by hand.
  QXSkyShader::SetCloudOffset(3, 0.0f, 0.0f);
}

TEST_F(SkyShaderTest, TheObjectTypeChoosesTheTechniqueAndADefaultPropertyDrawsATexture) {
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("sky");
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "QXSM_SKY_TEXTURE"}, {1, "QXSM_SKY_SUNGLARE"},     {2, "QXSM_SKY"},
      {3, "QXSM_SKY_CLOUDS"},  {4, "QXSM_SKY"},              {5, "QXSM_SKY_STARS"},
      {6, "QXSM_SKY_TEXTURE"}, {7, "QXSM_SKY_MOON_STARS_MASK"}, {8, "QXSM_SKY_TEXTURE"},
      {99, "QXSM_SKY_TEXTURE"}};
  for (const auto& [type, name] : cases) {
    // A new property for each type means that its pass is built from nothing and cannot be left
    // over from the type before. Type 99 shows that an unknown type falls back to the plain
    // texture technique.
    NiPointer<QXSkyShaderProperty> property = Sky(type);
    QXRenderPass** list = property->GetRenderPasses(shape, 0, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(*list, nullptr);
    EXPECT_STREQ(QXShaderManager::GetTechniqueName((*list)->m_uiTechniqueID), name) << type;
    EXPECT_EQ((*list)->m_ucPassType, type == 3 ? 16 : 0) << type;
    EXPECT_EQ((*list)->m_pShader, m_shader.operator QXSkyShader*());
  }
  NiPointer<QXSkyShaderProperty> fresh = new QXSkyShaderProperty;
  EXPECT_EQ(fresh->GetObjectType(), 8u);
  EXPECT_STREQ(QXShaderManager::GetTechniqueName(fresh->ComputeTechnique(false)), "QXSM_SKY_TEXTURE");
  // Shadow maps get none, but the pass is kept.
  EXPECT_EQ(fresh->GetRenderPasses(shape, 13, nullptr), nullptr);
  // A null answer does not mean an empty list. This property had no earlier GetRenderPasses call,
  // so the refused call itself built the pass and left it in the list.
  EXPECT_NE(*fresh->GetRenderPassList(), nullptr);
  // A cloud layer with a blend value and textures of its own lerps; under water each is one higher.
  NiPointer<QXSkyShaderProperty> clouds = Sky(3);
  clouds->SetBaseTexture(Texture("a.dds"));
  clouds->SetBlendTexture(Texture("b.dds"));
  clouds->SetBlendValue(0.5f);
  EXPECT_EQ(clouds->ComputeTechnique(false), QXSkyShader::kCloudsLerp);
  // The under-water technique is found by adding one to the dry one, so the IDs of each pair must
  // stay next to each other.
  EXPECT_EQ(clouds->ComputeTechnique(true), QXSkyShader::kCloudsLerp + 1);
  // Both textures are still set here: a blend value of zero is enough to go back to the plain
  // cloud technique.
  clouds->SetBlendValue(0.0f);
  EXPECT_EQ(clouds->ComputeTechnique(true), QXSkyShader::kClouds + 1);
}

TEST_F(SkyShaderTest, GoingUnderWaterRebuildsACloudLayersPassOnce) {
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("clouds");
  NiPointer<QXSkyShaderProperty> clouds = Sky(3);
  QXRenderPass** list = clouds->GetRenderPasses(shape, 0, nullptr);
  ASSERT_NE(*list, nullptr);
  EXPECT_EQ((*list)->m_uiTechniqueID, QXSkyShader::kClouds);
  QXWaterShader::SetCameraUnderwater(true);
  clouds->GetRenderPasses(shape, 0, nullptr);
  // The list pointer from the first call is used again without being fetched anew. The list head
  // must stay at the same address while the pass it points to is replaced.
  ASSERT_NE(*list, nullptr);
  EXPECT_STREQ(QXShaderManager::GetTechniqueName((*list)->m_uiTechniqueID), "QXSM_SKY_CLOUDS_UNDERWATER");
  EXPECT_EQ((*list)->m_ucPassType, 16);
  const QXRenderPass* under = *list;
  clouds->GetRenderPasses(shape, 0, nullptr);
  // The same pass address after a further call shows that nothing is rebuilt while the camera
  // stays under water. The state of 1 is what the property remembers for that comparison.
  EXPECT_EQ(*list, under);
  EXPECT_EQ(clouds->GetLastRenderPassState(), 1);
  // A blend value turned on changes the technique at once (no texture is the default map here).
  clouds->SetBlendValue(0.5f);
  clouds->GetRenderPasses(shape, 0, nullptr);
  EXPECT_STREQ(QXShaderManager::GetTechniqueName((*list)->m_uiTechniqueID), "QXSM_SKY_CLOUDSLERP_UNDERWATER");
}

TEST_F(SkyShaderTest, TheBlockHoldsThePathAndTypeAndLoadedCloudLayersAreNumberedInLoadOrder) {
  NiPointer<QXSkyShaderProperty> property = Sky(3);
  property->SetBaseTexturePath("textures\\sky\\clouds.dds");
  const std::vector<uint8_t> file = ModelStreamTest::Save(property);
  Bytes tail;
  // Eight four-byte fields, so the last 32 bytes of the block are compared. The final one is the
  // object type, 3.
  tail.U32(0).U32(0).F32(0.0f).F32(0.0f).F32(1.0f).F32(1.0f).I32(0).U32(3);
  const std::vector<uint8_t> expected = tail.Data();
  EXPECT_EQ(ModelStreamTest::LastBlock(file, expected.size()), expected);
  std::vector<NiObjectPtr> loaded;
  // One file is loaded three times, so the layer numbers 0, 1 and 2 cannot come from the file;
  // they come from the counter, in load order.
  for (int i = 0; i < 3; ++i) loaded.push_back(ModelStreamTest::Load(file));
  for (uint16_t i = 0; i < 3; ++i) {
    auto* cloud = NiDynamicCast<QXSkyShaderProperty>(static_cast<NiObject*>(loaded[i]));
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->GetCloudLayer(), i);
    EXPECT_STREQ(cloud->GetBaseTexturePath(), "textures\\sky\\clouds.dds");
    EXPECT_EQ(cloud->GetBaseTexture(), nullptr);  // a cloud layer's textures come from the sky
  }
  // Other types take no layer.
  NiObjectPtr stars = ModelStreamTest::Load(ModelStreamTest::Save(Sky(5)));
  auto* loadedStars = NiDynamicCast<QXSkyShaderProperty>(static_cast<NiObject*>(stars));
  ASSERT_NE(loadedStars, nullptr);
  EXPECT_EQ(loadedStars->GetObjectType(), 5u);
  EXPECT_EQ(loadedStars->GetCloudLayer(), 0u);
  // Layer 0 is also what a property without a layer reports, so the line above proves little
  // alone. The counter still standing at 3 shows that the stars took no number.
  EXPECT_EQ(QXSkyShaderProperty::GetNextCloudLayer(), 3u);
}

TEST_F(SkyShaderTest, ACloneTakesTheTexturesBlendValueTypeAndCloudLayerAndTheWalkVisitsAllThreeTextures) {
  NiPointer<QXSkyShaderProperty> property = Sky(3);
  property->SetCloudLayer(5);
  NiTexturePtr base = Texture("base.dds"), blend = Texture("blend.dds");
  property->SetBaseTexture(base);
  property->SetBlendTexture(blend);
  property->SetBlendValue(0.25f);
  const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  // Green is 0.5 here and 1.0 by default, so the clone's green value tells whether the colour was
  // copied. The layer, 5, likewise differs from the 0 a new property would have.
  property->SetBlendColor(colour);
  NiCloningProcess process;
  NiObjectPtr cloned = property->CreateClone(process);
  auto* clone = NiDynamicCast<QXSkyShaderProperty>(static_cast<NiObject*>(cloned));
  ASSERT_NE(clone, nullptr);
  // The pointers are equal: a clone shares its textures with the original and makes no copies of
  // them.
  EXPECT_EQ(clone->GetBaseTexture(), static_cast<NiTexture*>(base));
  EXPECT_EQ(clone->GetBlendTexture(), static_cast<NiTexture*>(blend));
  EXPECT_EQ(clone->GetBlendValue(), 0.25f);
  EXPECT_EQ(clone->GetObjectType(), 3u);
  EXPECT_EQ(clone->GetCloudLayer(), 5u);  // a cloned cloud layer keeps its texture offset
  EXPECT_EQ(clone->GetBlendColor()[1], 1.0f);  // the colour stays the default
  EXPECT_EQ(clone->GetShaderTableIndex(), 10);
  class Visitor : public QXShaderProperty::ForEachVisitor {
   public:
    int32_t Visit(NiTexture* texture) override {
      m_seen.push_back(texture);
      return 1;
    }
    std::vector<NiTexture*> m_seen;
  } visitor;
  EXPECT_EQ(property->ForEachTexture(visitor), 1);
  // The third texture was never set, yet the walk still visits it as null, so a visitor has to
  // accept null. Returning 1 from Visit does not stop the walk.
  EXPECT_EQ(visitor.m_seen, (std::vector<NiTexture*>{base, blend, nullptr}));
  NiViewerStringsArray strings;
  // The strings are taken from the original, whose colour was set, not from the clone. Green
  // prints as 127 because 0.5 * 255 = 127.5 is cut, not rounded.
  property->GetViewerStrings(&strings);
  for (const char* line : {"--- QXSkyShaderProperty ---", "SkyObjectType = 3", "Blend Texture = blend.dds",
                           "Blend Value = 0.25", "base texture = base.dds", "Blend Color = 255 127 0 255"})
    EXPECT_NE(std::find(strings.begin(), strings.end(), line), strings.end()) << line;
}
