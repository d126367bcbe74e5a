// The grass shader and its property without a device: techniques from the
// property's flags, the shader's index table, macro sets and name tables,
// the property's pass list and depth pass, its clone, its model-stream block
// and the alpha fade.

#include "LightingTestSupport.h"

#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/ModelStreamTestSupport.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXGrassShader.h"
#include "QXShader/Shaders/QXGrassShaderProperty.h"

using namespace LightingTest;

namespace {

// Fixture without a device. It puts a fresh grass shader into the manager's table, where the
// properties look up the shader for their passes, so the tests can compare a pass's shader with
// m_shader.
class GrassTest : public LightingFixture {
 protected:
  void SetUp() override {
    LightingFixture::SetUp();
    m_shader = new QXGrassShader;
    QXShaderManager::SetShader(QXShaderManager::kGrassShader, m_shader);
  }
  void TearDown() override {
    // The table entry is cleared first, then the fixture's own reference, so the manager is not
    // left with a shader from a finished test.
    QXShaderManager::SetShader(QXShaderManager::kGrassShader, nullptr);
    m_shader = nullptr;
    LightingFixture::TearDown();
  }
  NiPointer<QXGrassShader> m_shader;
};

}  // namespace

// Flag 42 selects vertex lighting, 44 slope and 45 billboard. The first two rows differ only in
// billboard and give the same technique; the row with all three gives vertex-lit slope.
TEST_F(GrassTest, TheFlagsChooseTheTechniqueAndVertexLightingIgnoresBillboard) {
  AssertionCapture reports;
  const struct {
    bool m_vertexLit, m_slope, m_billboard;
    uint32_t m_technique, m_index;
  } cases[] = {
      {true, false, true, 0x4A800031u, 0},  {true, false, false, 0x4A800031u, 0}, {false, false, false, 0x4A800030u, 1},
      {false, true, false, 0x4A800032u, 2}, {true, true, true, 0x4A800033u, 3},   {false, false, true, 0x4A800040u, 5},
      {false, true, true, 0x4A800041u, 6}};
  for (const auto& c : cases) {
    // A new property for each row, so no flag or pass list is carried over from the row before.
    NiPointer<QXGrassShaderProperty> property = new QXGrassShaderProperty;
    property->SetFlag(42, c.m_vertexLit);
    property->SetFlag(44, c.m_slope);
    property->SetFlag(45, c.m_billboard);
    NiPointer<NiTriShape> shape = ShaderTest::MakeShape("grass");
    QXRenderPass** list = property->GetRenderPasses(shape, 0, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(*list, nullptr);
    EXPECT_EQ((*list)->m_uiTechniqueID, c.m_technique) << c.m_vertexLit << c.m_slope << c.m_billboard;
    EXPECT_EQ((*list)->m_pShader, static_cast<QXShader*>(m_shader));
    EXPECT_EQ((*list)->m_ucPassType, 0);
    EXPECT_EQ((*list)->m_ucLightCount, 0);
    // Grass needs a single pass, without lights in its list, whatever the flags are.
    EXPECT_EQ((*list)->m_pNext, nullptr);
    // The index picks the program pair. Slope alone, for example, gives technique 0x4A800032 and
    // index 2.
    EXPECT_EQ(QXGrassShader::GetShaderIndex(c.m_technique), c.m_index);
  }
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(GrassTest, TheShaderIndexTableTakesTheNoAlphaTwinsAndRefusesOtherIDs) {
  AssertionCapture reports;
  // Each short ID is the full ID less 0x4A80002D: 0x4A800031 gives 0x4 and 0x4A800041 gives 0x14,
  // with the same index as its full twin. The depth technique is listed by its full ID.
  const uint32_t twins[][2] = {{0x4u, 0}, {0x3u, 1}, {0x5u, 2}, {0x6u, 3}, {0x13u, 5}, {0x14u, 6}, {0x4A80005Cu, 8}};
  for (const auto& twin : twins) EXPECT_EQ(QXGrassShader::GetShaderIndex(twin[0]), twin[1]) << twin[0];
  EXPECT_TRUE(reports.Reports().empty());
  // The shadow and point-light grass names are never accepted.
  for (uint32_t other : {0x4A800058u, 0x4A800044u, 0x4A800034u, 0x7u}) {
    // A refused ID also answers 0, which is the valid index of vertex-lit grass. The return value
    // alone cannot tell the two apart, so the reports are counted below.
    EXPECT_EQ(QXGrassShader::GetShaderIndex(other), 0u) << other;
  }
  EXPECT_EQ(reports.Count("QXGrassShader: bad technique ID"), 4);
}

TEST_F(GrassTest, EachShaderIndexHasItsMacroSetAndTheDepthPassCompilesRenderDepth) {
  // The position in this list is the shader index. Sets 4 and 7, vertex-lit with billboard, are
  // defined although none of the technique IDs tested here leads to them.
  const std::vector<std::vector<std::string>> sets = {{"VERTLIT"},
                                                      {},
                                                      {"SLOPE"},
                                                      {"VERTLIT", "SLOPE"},
                                                      {"VERTLIT", "SLOPE", "BILLBOARD"},
                                                      {"BILLBOARD"},
                                                      {"SLOPE", "BILLBOARD"},
                                                      {"VERTLIT", "SLOPE", "BILLBOARD", "RENDER_DEPTH"},
                                                      {"RENDER_DEPTH"}};
  for (uint32_t index = 0; index < sets.size(); ++index) {
    // The array must hold the longest set, four macros, and the closing null entry.
    D3DXMACRO list[QXGrassShader::kMaxMacros];
    const uint32_t count = QXGrassShader::GetShaderMacros(index, list);
    ASSERT_EQ(count, sets[index].size()) << index;
    for (uint32_t i = 0; i < count; ++i) {
      EXPECT_EQ(std::string(list[i].Name), sets[index][i]) << index;
      // The names only switch code on, so their definitions are empty strings rather than null.
      EXPECT_STREQ(list[i].Definition, "") << index;
    }
    // D3DX reads a macro list up to an entry with a null name; without it the compiler would run
    // past the end.
    EXPECT_EQ(list[count].Name, nullptr);
  }
  EXPECT_EQ(QXGrassShader::GetShaderIndex(QXGrassShader::kDepthTechnique), 8u);
}

TEST_F(GrassTest, TheNameTablesAnswerTheirConstantsAndTheFallbackTexts) {
  const char* const vertex[] = {"WorldViewProj", "DirLightDirection", "DirLightColor", "AmbientColor", "ScaleMask",
                                "WindVector",    "AlphaParam",        "AdditionalParam", "FogParam",   "FogNearColor",
                                "FogFarColor",   "EyeVector",         "InstanceData"};
  // Sizes count registers of four floats: the matrix takes 4, a plain vector 1, and the instance
  // array 228. The order must match the names above, since staging finds a constant by its index.
  const uint32_t sizes[] = {4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 228};
  for (uint32_t i = 0; i < 13; ++i) {
    EXPECT_STREQ(QXGrassShader::GetVertexConstantName(i), vertex[i]);
    EXPECT_EQ(QXGrassShader::GetVertexConstantSize(i), sizes[i]) << i;
  }
  // One past the end gives a readable placeholder and size 0 instead of null, so a constant added
  // without its name shows up in the text.
  EXPECT_STREQ(QXGrassShader::GetVertexConstantName(13),
               "Add-your-constant-to-QXGrassShaderVertexConstants::GetString()");
  EXPECT_EQ(QXGrassShader::GetVertexConstantSize(13), 0u);
  EXPECT_STREQ(QXGrassShader::GetPixelConstantName(0), "AlphaTestRef");
  EXPECT_STREQ(QXGrassShader::GetPixelConstantName(1), "Add-your-constant-to-QXGrassShaderPixelConstants::GetString()");
  EXPECT_EQ(QXGrassShader::GetPixelConstantSize(1, 0), 0u);
  EXPECT_STREQ(QXGrassShader::GetSamplerName(0), "BaseSampler");
  EXPECT_STREQ(QXGrassShader::GetSamplerName(1), "Add-your-constant-to-QXGrassShaderSamplers::GetString()");
  EXPECT_EQ(m_shader->GetShaderType(), 1);
}

TEST_F(GrassTest, ThePassListIsBuiltOncePerRenderStateAndNotForShadowModesOrAnotherSoloNode) {
  NiPointer<QXGrassShaderProperty> property = new QXGrassShaderProperty;
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("grass");
  QXRenderPass** first = property->GetRenderPasses(shape, 0, nullptr);
  ASSERT_NE(first, nullptr);
  // The pass is remembered as well as the list: the list's address may stay the same after a
  // rebuild, so only the pass pointer can show that nothing was rebuilt.
  QXRenderPass* pass = *first;
  ASSERT_NE(pass, nullptr);
  // State 1 marks the list as built for the current render state; a later request compares with it
  // before doing any work.
  EXPECT_EQ(property->GetLastRenderPassState(), 1);
  // Asked again in the same state: the same pass, not rebuilt.
  EXPECT_EQ(property->GetRenderPasses(shape, 0, nullptr), first);
  EXPECT_EQ(*first, pass);
  EXPECT_EQ(pass->m_uiTechniqueID, QXGrassShaderProperty::kFragmentLit);
  // A flag change resets the state: the list is rebuilt with the new technique.
  property->SetFlag(44, true);
  // From here on the old pass pointer is not used, as the rebuild replaces what the list held.
  QXRenderPass** rebuilt = property->GetRenderPasses(shape, 0, nullptr);
  ASSERT_NE(*rebuilt, nullptr);
  EXPECT_EQ((*rebuilt)->m_uiTechniqueID, QXGrassShaderProperty::kFragmentLitSlope);
  // These modes return a null list, not a list with a null first entry, so a caller has to test
  // the result before reading through it.
  for (int32_t mode = 12; mode <= 17; ++mode) EXPECT_EQ(property->GetRenderPasses(shape, mode, nullptr), nullptr) << mode;
  // The shape does not hang below this node, so while the node is the solo one the shape gives no
  // passes.
  NiPointer<QXFadeNode> other = new QXFadeNode;
  QXShaderManager::SetSoloFadeNode(other);
  EXPECT_EQ(property->GetRenderPasses(shape, 0, nullptr), nullptr);
  // Cleared before the node goes out of scope, and so that later tests are not filtered by it.
  QXShaderManager::SetSoloFadeNode(nullptr);
  EXPECT_EQ(property->GetShaderTableIndex(), 2);
}

TEST_F(GrassTest, TheDepthPassIsMadeOnceWithTheUnnamedTechnique) {
  NiPointer<QXGrassShaderProperty> property = new QXGrassShaderProperty;
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("grass");
  // The depth pass is kept apart from the normal list and can be asked for without GetRenderPasses
  // having run.
  QXRenderPass* extra = property->GetExtraPass(shape);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->m_uiTechniqueID, 0x4A80005Cu);
  EXPECT_EQ(extra->m_pShader, static_cast<QXShader*>(m_shader));
  EXPECT_EQ(extra->m_pShaderProperty, static_cast<QXShaderProperty*>(property));
  EXPECT_EQ(extra->m_ucLightCount, 0);
  // The same pointer comes back: the pass is cached in the property, so callers share it.
  EXPECT_EQ(property->GetExtraPass(shape), extra);
  // The technique has no entry in the name table, so the lookup answers with its placeholder; the
  // ID works all the same.
  EXPECT_STREQ(QXShaderManager::GetTechniqueName(0x4A80005Cu), "???");
}

TEST_F(GrassTest, ThePropertyKeepsItsOwnMaterialAndLightDataAndItsClonesTakeClampAndWind) {
  NiPointer<QXGrassShaderProperty> property = new QXGrassShaderProperty;
  NiPointer<QXLightingShaderProperty> lighting = new QXLightingShaderProperty;
  ASSERT_NE(property->GetLightingMaterial(), nullptr);
  EXPECT_NE(property->GetMaterial(), lighting->GetMaterial());  // a unique copy, not the shared default
  ASSERT_NE(property->GetLightData(), nullptr);
  // The setter hands back the value it was given.
  EXPECT_EQ(property->SetSourceClampValue(3), 3u);
  EXPECT_EQ(property->GetSourceClampValue(), 3u);
  property->SetWindSpeedFactor(2.5f);
  property->SetFlag(43, true);
  NiCloningProcess process;
  NiObjectPtr cloned = property->CreateClone(process);
  auto* clone = NiDynamicCast<QXGrassShaderProperty>(static_cast<NiObject*>(cloned));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetSourceClampValue(), 3u);
  EXPECT_EQ(clone->GetWindSpeedFactor(), 2.5f);
  EXPECT_TRUE(clone->GetFlag(43));
  EXPECT_TRUE(property->IsEqual(property));
  // The clone has the same clamp value, wind factor and flag and still compares unequal, so
  // IsEqual is no test for matching values.
  EXPECT_FALSE(property->IsEqual(clone));
  NiViewerStringsArray strings;
  property->GetViewerStrings(&strings);
  // The strings are read from the end, because the base classes add their own lines first and
  // their number is not fixed here.
  ASSERT_GE(strings.size(), 2u);
  EXPECT_EQ(strings[strings.size() - 2], "--- QXGrassShaderProperty ---");
  EXPECT_EQ(strings.back(), "texture = BaseSampler");
}

TEST_F(GrassTest, TheBlockIsTheShaderPropertyBlockAndReadsBackWhatItWrites) {
  NiPointer<QXGrassShaderProperty> property = new QXGrassShaderProperty;
  // Vertex lighting and billboard together, so the technique checked at the end also shows that
  // the flags survived loading.
  property->SetFlag(42, true);
  property->SetFlag(45, true);
  QXLightingShaderMaterial material;
  material.m_fTexCoordOffsetU = 0.25f;
  material.m_fTexCoordScaleV = 2.0f;
  property->SetMaterial(&material, true);
  const std::vector<uint8_t> file = ModelStreamTest::Save(property);
  ModelStreamTest::Bytes tail;
  // The block ends with 24 bytes: two flag words, then the texture offset (0.25, 0) and the scale
  // (1, 2). The 0 and the 1 are the material's defaults, written out even though the test never
  // sets them.
  tail.U32(property->GetFlagWord(0)).U32(property->GetFlagWord(1)).F32(0.25f).F32(0.0f).F32(1.0f).F32(2.0f);
  const std::vector<uint8_t> expected = tail.Data();
  EXPECT_EQ(ModelStreamTest::LastBlock(file, expected.size()), expected);
  NiObjectPtr loaded = ModelStreamTest::Load(file);
  auto* copy = NiDynamicCast<QXGrassShaderProperty>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetFlagWord(0), property->GetFlagWord(0));
  EXPECT_EQ(copy->GetFlagWord(1), property->GetFlagWord(1));
  ASSERT_NE(copy->GetMaterial(), nullptr);
  EXPECT_EQ(copy->GetMaterial()->m_fTexCoordOffsetU, 0.25f);
  EXPECT_EQ(copy->GetMaterial()->m_fTexCoordScaleV, 2.0f);
  // Saving the loaded copy must give the same bytes again, which would catch a value that is read
  // but changed on the way.
  EXPECT_EQ(ModelStreamTest::LastBlock(ModelStreamTest::Save(copy), expected.size()), expected);
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("grass");
  QXRenderPass** list = copy->GetRenderPasses(shape, 0, nullptr);
  ASSERT_NE(*list, nullptr);
  // Flags 42 and 45 give plain vertex lighting, as billboard is ignored there. The loaded property
  // finds its shader through the manager's table, since none is stored in the block.
  EXPECT_EQ((*list)->m_uiTechniqueID, QXGrassShaderProperty::kVertexLit);
}

// The setter takes start and end for the near and the far fade but keeps start and length. What
// GetAlphaParam returns therefore cannot be passed back to SetAlphaParam as it is.
TEST_F(GrassTest, TheAlphaParameterStoresStartsAndLengths) {
  QXGrassShader::SetAlphaParam(0.0f, 0.0f, 1.0e8f, 2.0e8f);
  float values[4];
  QXGrassShader::GetAlphaParam(values);
  EXPECT_EQ(values[0], 0.0f);
  EXPECT_EQ(values[1], 0.0f);
  EXPECT_EQ(values[2], 1.0e8f);
  // 2.0e8 - 1.0e8 = 1.0e8. Floats hold these values exactly, so plain equality is enough.
  EXPECT_EQ(values[3], 1.0e8f);
  QXGrassShader::SetAlphaParam(100.0f, 300.0f, 2000.0f, 2500.0f);
  QXGrassShader::GetAlphaParam(values);
  // The near fade runs from 100 to 300, a length of 200, and the far one from 2000 to 2500, a
  // length of 500.
  EXPECT_EQ(values[1], 200.0f);
  EXPECT_EQ(values[3], 500.0f);
}
