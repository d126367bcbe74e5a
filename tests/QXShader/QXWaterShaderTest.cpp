// The water shader and its property: technique names and macros of the
// program keys, the fixed IDs, the name tables, the passes a property builds
// from its flags and the process-wide water switches, the model-stream block,
// the clone, the texture walk, the technique list of the model test and the
// specular pass's lights.

#include "LightingTestSupport.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QXMain/ModelStreamTestSupport.h"
#include "QXShader/QXLight.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXUtilityShader.h"
#include "QXShader/Shaders/QXWaterShader.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"

using namespace LightingTest;
using ModelStreamTest::Bytes;

namespace {

// Technique IDs are this base plus a program key. The key holds feature flags in its low nine bits
// and a mode from bit 9 up.
constexpr uint32_t kFirst = QXWaterShader::kFirstTechnique;

// Registers a water and a utility shader for each test. The utility shader is needed because some
// water switches replace the water passes with a utility pass, and the passes are checked for the
// shader they point to.
class WaterShaderTest : public LightingFixture {
 protected:
  void SetUp() override {
    LightingFixture::SetUp();
    m_shader = new QXWaterShader;
    QXShaderManager::SetShader(QXShaderManager::kWaterShader, m_shader);
    m_utility = new QXUtilityShader;
    QXShaderManager::SetShader(QXShaderManager::kUtilityShader, m_utility);
  }
  // The switches, debug view and view flags are process-wide, so each goes back to its default
  // here; otherwise one test's setting would change the passes of the next. The shaders are
  // unregistered while the fixture's own pointers still hold them, and the base fixture is torn
  // down last.
  void TearDown() override {
    QXWaterShader::SetWaterDisplay(true);
    QXWaterShader::SetUtilityWater(false);
    QXWaterShader::SetLODWater(false);
    QXWaterShader::SetCameraUnderwater(false);
    QXWaterShader::SetInterior(false);
    QXShaderManager::SetDebugViewMode(0);
    QXShaderManager::SetViewFlags(0);
    QXShaderManager::SetShader(QXShaderManager::kWaterShader, nullptr);
    QXShaderManager::SetShader(QXShaderManager::kUtilityShader, nullptr);
    LightingFixture::TearDown();
  }
  // Takes flag indices, not masks: {0, 6, 14} yields the flag word 0x4041.
  static NiPointer<QXWaterShaderProperty> Water(std::initializer_list<uint32_t> flags) {
    NiPointer<QXWaterShaderProperty> property = new QXWaterShaderProperty;
    for (uint32_t flag : flags) property->SetWaterFlag(flag, true);
    return property;
  }
  // Flattens a pass list into its technique IDs in list order. Both a null list and a list with a
  // null head give an empty vector.
  static std::vector<uint32_t> Techniques(QXRenderPass** list) {
    std::vector<uint32_t> techniques;
    for (QXRenderPass* pass = list != nullptr ? *list : nullptr; pass != nullptr; pass = pass->m_pNext)
      techniques.push_back(pass->m_uiTechniqueID);
    return techniques;
  }
  static std::string Name(uint32_t key) {
    char buffer[128];
    QXWaterShader::GetTechniqueName(key, buffer, sizeof(buffer));
    return buffer;
  }
  // As for the utility shader, the entry after the counted ones must have a null name. Feature
  // macros have empty values, so they read as "FOG="; the specular light count is one with a
  // value.
  static std::vector<std::string> Macros(uint32_t key) {
    D3DXMACRO list[QXWaterShader::kMaxMacros];
    const uint32_t count = QXWaterShader::GetMacros(key, list);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i) names.push_back(std::string(list[i].Name) + "=" + list[i].Definition);
    EXPECT_EQ(list[count].Name, nullptr);
    return names;
  }
  NiPointer<QXWaterShader> m_shader;
  NiPointer<QXUtilityShader> m_utility;
};

}  // namespace

TEST_F(WaterShaderTest, TechniqueNamesAndMacrosFollowTheKeyBitsInTheirOwnOrders) {
  // Mode 6 with every low bit but vertex alpha and cube: the name order differs from the bit order.
  EXPECT_EQ(Name(0x0C7F), "QXWaterVcNTexIntDispReflRefrDpthSpecular");
  // The shader manager, given the full technique ID, must reach the same name as the shader does
  // from the bare key.
  EXPECT_STREQ(QXShaderManager::GetTechniqueName(kFirst + 0x0C7F), "QXWaterVcNTexIntDispReflRefrDpthSpecular");
  // 0x0C7F is mode 6 (0x0C00 >> 9) with low bits 0 to 6. In modes like this the mode number itself
  // becomes the light count, here 6.
  EXPECT_EQ(Macros(0x0C7F), (std::vector<std::string>{"WATER=", "FOG=", "VC=", "NORMAL_TEXCOORD=", "REFLECTIONS=",
                                                      "REFRACTIONS=", "DEPTH=", "WADING=", "INTERIOR=", "SPECULAR=",
                                                      "NUM_SPECULAR_LIGHTS=6"}));
  // The mode is the key shifted right by nine: 0x1008 is mode 8, underwater; 0x1283 mode 9, LOD;
  // 0x1400 mode 10, stencil; 0x1601 mode 11, simple. What remains are feature bits, such as 0x83
  // for vertex colours, texture-coordinate normals and vertex alpha. WATER and FOG lead every row.
  const struct {
    uint32_t m_key;
    const char* m_name;
    std::vector<std::string> m_macros;
  } cases[] = {
      {0x0106, "QXWaterNTexCube", {"WATER=", "FOG=", "NORMAL_TEXCOORD=", "REFLECTIONS=", "CUBEMAP="}},
      {0x1008, "QXWaterRefrUnderwater", {"WATER=", "FOG=", "REFRACTIONS=", "UNDERWATER="}},
      {0x1283, "QXWaterVcNTexVaLOD", {"WATER=", "FOG=", "VC=", "NORMAL_TEXCOORD=", "VERTEX_ALPHA_DEPTH=", "LOD="}},
      {0x1400, "QXWaterStencil", {"WATER=", "FOG=", "STENCIL="}},
      {0x1601, "QXWaterVcSimple", {"WATER=", "FOG=", "VC=", "SIMPLE="}},
      {0x1E00, "QXWater", {"WATER=", "FOG="}},  // modes 12-15 add nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Name(c.m_key), c.m_name) << c.m_key;
    EXPECT_EQ(Macros(c.m_key), c.m_macros) << c.m_key;
  }
}

TEST_F(WaterShaderTest, TheFourFixedIDsMapToTheirKeysAndAKeyPastTheRangeIsReported) {
  // The four fixed IDs stand for modes 11 and 10, each without and with the vertex-colour bit. The
  // last pair is an ordinary ID at the top of the range, where the key is just the distance from
  // the base.
  const std::pair<uint32_t, uint32_t> fixed[] = {
      {0x4A80006E, 0x1600}, {0x4A80006F, 0x1601}, {0x4A800070, 0x1400}, {0x4A800071, 0x1401}, {kFirst + 0x17FF, 0x17FF}};
  AssertionCapture reports;
  for (const auto& [id, key] : fixed) EXPECT_EQ(QXWaterShader::GetKey(id), key) << id;
  // Checked before the bad ID is tried, so it shows that none of the five valid ones is reported.
  EXPECT_TRUE(reports.Reports().empty());
  // 0x1800 would be mode 12, the first past the range. The key is still returned; the report is
  // the only sign of the error.
  EXPECT_EQ(QXWaterShader::GetKey(kFirst + 0x1800), 0x1800u);
  EXPECT_EQ(reports.Count("Bad technique id."), 1);
}

TEST_F(WaterShaderTest, TheNameTablesAnswerTheirNamesAndTheFallbackPastTheEnd) {
  EXPECT_STREQ(QXWaterShader::GetVertexConstantName(0), "ModelViewProj");
  EXPECT_STREQ(QXWaterShader::GetVertexConstantName(9), "VSFogFarColor");
  EXPECT_STREQ(QXWaterShader::GetVertexConstantName(10), "Add-your-constant-to-QXWaterShaderVertexConstants::GetString()");
  EXPECT_STREQ(QXWaterShader::GetPixelConstantName(18), "LightPos");
  EXPECT_STREQ(QXWaterShader::GetPixelConstantName(23), "VPOSOffset");
  EXPECT_STREQ(QXWaterShader::GetPixelConstantName(24), "Add-your-constant-to-QXWaterShaderPixelConstants::GetString()");
  EXPECT_STREQ(QXWaterShader::GetSamplerName(4), "CubeMapSampler");
  EXPECT_STREQ(QXWaterShader::GetSamplerName(8), "Add-your-constant-to-QXWaterShaderSamplers::GetString()");
  EXPECT_EQ(QXWaterShader::GetPixelConstantSize(0, 0), 4u);
  EXPECT_EQ(QXWaterShader::GetPixelConstantSize(19, 0), 8u);
  EXPECT_EQ(QXWaterShader::GetVertexConstantSize(1), 3u);
  EXPECT_EQ(m_shader->GetShaderType(), 3);
  // The current shader is the instance made in SetUp.
  EXPECT_EQ(QXWaterShader::GetShader(), m_shader);
  EXPECT_EQ(QXWaterShader::GetProgramTables().m_iVersion, 25);
  EXPECT_STREQ(QXWaterShader::GetProgramTables().m_pcShaderName, "Water");
}

TEST_F(WaterShaderTest, TheMainPassKeyFollowsTheFlagsAndFullWaterGetsAStencilPass) {
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("water");
  // The flags map to key bits as follows: 6 adds 0x4 (reflections), 8 adds 0x1 (vertex colours), 9
  // adds 0x81 (vertex alpha and colours), 0 adds 0x40 (displacement), and the interior switch adds
  // 0x20. Texture-coordinate normals, 0x2, are present in each row but the LOD ones. {6, 7, 2}
  // indoors thus gives 0x2 + 0x4 + 0x8 + 0x10 + 0x20 = 0x3E. With flag 1 the base is 0x1200, and
  // the cube map counts only together with reflections.
  const struct {
    std::vector<uint32_t> m_flags;
    bool m_interior;
    std::vector<uint32_t> m_techniques;
    uint8_t m_passType;
  } cases[] = {
      {{}, false, {kFirst + 0x2, 0x4A800070}, 0},
      // Reflections and the cube-map flag with the LOD flag clear: "Cube".
      {{6, 14}, false, {kFirst + 0x106, 0x4A800070}, 0},
      {{6, 7, 2}, true, {kFirst + 0x3E, 0x4A800070}, 0},
      {{8}, false, {kFirst + 0x3, 0x4A800070}, 0},
      {{9}, false, {kFirst + 0x83, 0x4A800070}, 0},
      // Displacement water files into its own group and has no stencil pass; LOD water keeps only reflections.
      {{0}, false, {kFirst + 0x42}, 12},
      {{1, 6, 7, 14}, false, {kFirst + 0x1304}, 0},
      {{1, 14}, false, {kFirst + 0x1200}, 0},
  };
  for (const auto& c : cases) {
    // The switch is read while the passes are being built, so it has to be set before they are
    // requested.
    QXWaterShader::SetInterior(c.m_interior);
    // A new property for each case starts with no list, so nothing kept from the previous row can
    // satisfy the checks.
    NiPointer<QXWaterShaderProperty> property = new QXWaterShaderProperty;
    for (uint32_t flag : c.m_flags) property->SetWaterFlag(flag, true);
    QXRenderPass** list = property->GetRenderPasses(shape, 0, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Techniques(list), c.m_techniques) << c.m_flags.size();
    EXPECT_EQ((*list)->m_ucPassType, c.m_passType);
    // The pass holds a plain pointer, so the smart pointer is converted explicitly for the
    // comparison.
    EXPECT_EQ((*list)->m_pShader, m_shader.operator QXWaterShader*());
  }
  EXPECT_STREQ(QXShaderManager::GetTechniqueName(kFirst + 0x106), "QXWaterNTexCube");
}

TEST_F(WaterShaderTest, UnderWaterTheMainPassIsTheRefractionWhateverTheFlagsAndTheListIsRebuiltOnceEachWay) {
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("water");
  NiPointer<QXWaterShaderProperty> property = Water({6, 7, 2, 8});
  QXRenderPass** list = property->GetRenderPasses(shape, 0, nullptr);
  // The returned address is that of the property's list head, which can stay the same over a
  // rebuild. The first pass is remembered as well, since it shows whether the contents were kept.
  const QXRenderPass* first = *list;
  EXPECT_EQ(property->GetRenderPasses(shape, 0, nullptr), list);
  EXPECT_EQ(*list, first);  // the same state keeps the list
  QXWaterShader::SetCameraUnderwater(true);
  list = property->GetRenderPasses(shape, 0, nullptr);
  // 0x1008 is mode 8 with only the refraction bit; reflections, depth and vertex colours from the
  // flags are all dropped. The stencil pass stays.
  EXPECT_EQ(Techniques(list), (std::vector<uint32_t>{kFirst + 0x1008, 0x4A800070}));
  // Flag 5 records which side of the surface the list was built for, and is cleared again when the
  // camera comes up.
  EXPECT_TRUE(property->GetWaterFlag(5));
  const QXRenderPass* under = *list;
  property->GetRenderPasses(shape, 0, nullptr);
  EXPECT_EQ(*list, under);
  QXWaterShader::SetCameraUnderwater(false);
  // Back above water the flags count again: 0x1 + 0x2 + 0x4 + 0x8 + 0x10 = 0x1F.
  EXPECT_EQ(Techniques(property->GetRenderPasses(shape, 0, nullptr)), (std::vector<uint32_t>{kFirst + 0x1F, 0x4A800070}));
  EXPECT_FALSE(property->GetWaterFlag(5));
  // Another render mode or view flags make the list again.
  QXShaderManager::SetViewFlags(0x10);
  const QXRenderPass* before = *list;
  property->GetRenderPasses(shape, 0, nullptr);
  // The state word packs the view flags from bit 16 and the render mode from bit 8, so view flags
  // 0x10 give 0x100000 and mode 3 then gives 0x100300. A change in either part makes the stored
  // state differ.
  EXPECT_EQ(property->GetLastRenderPassState(), 0x10 << 16);
  property->GetRenderPasses(shape, 3, nullptr);
  EXPECT_EQ(property->GetLastRenderPassState(), (0x10 << 16) | (3 << 8));
  (void)before;
}

TEST_F(WaterShaderTest, SwitchesGiveNoPassTheUtilityPassOrTheLODPass) {
  AssertionCapture reports;
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("water");
  NiPointer<QXWaterShaderProperty> property = Water({6});
  // The second argument is the render mode. The null result is a missing list, not an empty one,
  // so callers must test the list pointer before reading its head.
  EXPECT_EQ(property->GetRenderPasses(shape, 14, nullptr), nullptr);  // shadow maps
  EXPECT_EQ(property->GetShadowMapPasses(shape, 14, nullptr), nullptr);
  QXWaterShader::SetWaterDisplay(false);
  EXPECT_EQ(property->GetRenderPasses(shape, 0, nullptr), nullptr);
  EXPECT_EQ(property->GetLocalMapPasses(shape, 18, nullptr), nullptr);
  QXWaterShader::SetWaterDisplay(true);
  // Utility water and the debug views: one debug-colour utility pass at fade 128.
  for (int32_t viewMode : {0, 3, 10}) {
    // At view mode 0 the utility switch alone must cause the replacement; at 3 and 10 it is off,
    // so the debug view must.
    QXWaterShader::SetUtilityWater(viewMode == 0);
    QXShaderManager::SetDebugViewMode(viewMode);
    QXRenderPass** list = property->GetRenderPasses(shape, 0, nullptr);
    // The replacement is kept in the second pass list, apart from the ordinary one. The head is
    // asserted before it is read below.
    ASSERT_EQ(list, property->GetSecondPassList());
    ASSERT_NE(*list, nullptr);
    // The descriptor is 0x4000A: 0x2 and 0x8 for texture and normals, 0x40000 for the debug
    // colour. Adding the utility offset of 43 gives the ID 0x40035.
    EXPECT_EQ((*list)->m_uiTechniqueID, (10u | 0x40000u) + 43u) << viewMode;
    EXPECT_EQ((*list)->m_pShader, m_utility.operator QXUtilityShader*());
    EXPECT_EQ((*list)->m_ucFade, 128);
  }
  QXShaderManager::SetDebugViewMode(0);
  NiPointer<QXWaterShaderProperty> coloured = Water({8});
  QXWaterShader::SetUtilityWater(true);
  // Flag 8 adds the vertex-colour bit to the descriptor, 11 in place of 10.
  EXPECT_EQ((*coloured->GetRenderPasses(shape, 0, nullptr))->m_uiTechniqueID, (11u | 0x40000u) + 43u);
  QXWaterShader::SetUtilityWater(false);
  // LOD water: key 0x1202 without vertex colours, reflections and the cube map added.
  QXWaterShader::SetLODWater(true);
  NiPointer<QXWaterShaderProperty> cube = Water({6, 14});
  // 0x1306 is 0x1200 + 0x2 + 0x4 + 0x100. The process-wide switch keeps the 0x2 bit, which the
  // property's own LOD flag leaves out: there the same flags give 0x1304.
  EXPECT_EQ(Techniques(cube->GetRenderPasses(shape, 0, nullptr)), (std::vector<uint32_t>{kFirst + 0x1306}));
  // LOD passes live in a third list, which is the one handed back while the switch is on.
  EXPECT_EQ(cube->GetRenderPasses(shape, 0, nullptr), cube->GetLODPassList());
  QXWaterShader::SetLODWater(false);
  // The local map: 0x4A801274, rebuilt when the technique changes.
  EXPECT_EQ(Techniques(cube->GetLocalMapPasses(shape, 18, nullptr)), (std::vector<uint32_t>{0x4A801274u}));
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(WaterShaderTest, TheBlockIsTheBaseBlockAndFourFlagBytesAndACloneSharesTheRecordsButNotThePlane) {
  // Indices 0, 6 and 14 make 0x1 + 0x40 + 0x4000 = 0x4041, the value looked for in the file, the
  // loaded copy and the clone.
  NiPointer<QXWaterShaderProperty> property = Water({0, 6, 14});
  property->SetStencilMask(4);
  property->SetWaterPlane(NiPlane(NiPoint3(0, 0, 1), 7.0f));
  NiPointer<WaterMaterialData> material = new WaterMaterialData;
  NiPointer<WaterReflectionData> reflection = new WaterReflectionData;
  property->SetMaterialData(material);
  property->SetReflectionData(reflection);
  const std::vector<uint8_t> file = ModelStreamTest::Save(property);
  Bytes tail;
  // The block is 28 bytes: two integers, four floats and the flag word. The stencil mask, plane
  // and shared records set above have no place in it.
  tail.U32(0).U32(0).F32(0.0f).F32(0.0f).F32(1.0f).F32(1.0f).U32(0x4041);
  const std::vector<uint8_t> expected = tail.Data();
  EXPECT_EQ(ModelStreamTest::LastBlock(file, expected.size()), expected);
  NiObjectPtr loaded = ModelStreamTest::Load(file);
  auto* copy = NiDynamicCast<QXWaterShaderProperty>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetWaterFlags(), 0x4041u);
  // Saving the loaded copy must give the same bytes again, which also covers the base values that
  // are not read back one by one.
  EXPECT_EQ(ModelStreamTest::LastBlock(ModelStreamTest::Save(copy), expected.size()), expected);

  // Cloning carries over more than the file does: the stencil mask and the record pointers come
  // along too.
  NiCloningProcess process;
  NiObjectPtr cloned = property->CreateClone(process);
  auto* clone = NiDynamicCast<QXWaterShaderProperty>(static_cast<NiObject*>(cloned));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetWaterFlags(), 0x4041u);
  EXPECT_EQ(clone->GetStencilMask(), 4u);
  EXPECT_EQ(clone->GetMaterialData(), material.operator WaterMaterialData*());
  EXPECT_EQ(clone->GetReflectionData(), reflection.operator WaterReflectionData*());
  // A deep copy of the record would leave this count at 2.
  EXPECT_EQ(material->GetRefCount(), 3u);  // this test, the property, the clone
  // The source plane has the constant 7, so 0 shows that the clone starts with its own default
  // plane.
  EXPECT_EQ(clone->GetWaterPlane().GetConstant(), 0.0f);
  EXPECT_EQ(clone->GetShaderTableIndex(), 17);
}

TEST_F(WaterShaderTest, TheTextureWalkVisitsNormalMapsThenDisplacementAndReflectionTargetsAndStopsAtZero) {
  // Records textures in the order visited. Returning 0 ends the walk, and the walk then returns 0
  // itself; a stop count of -1 never equals the size, so by default it runs to the end.
  class Visitor : public QXShaderProperty::ForEachVisitor {
   public:
    int32_t Visit(NiTexture* texture) override {
      m_seen.push_back(texture);
      return static_cast<int32_t>(m_seen.size()) == m_stopAt ? 0 : 1;
    }
    std::vector<NiTexture*> m_seen;
    int32_t m_stopAt = -1;
  };
  NiPointer<QXWaterShaderProperty> property = Water({});
  Visitor none;
  // With no records set the visitor is not called at all, and the walk still counts as complete.
  EXPECT_EQ(property->ForEachTexture(none), 1);
  EXPECT_TRUE(none.m_seen.empty());
  NiTexturePtr textures[5];
  // Five separate textures are made so that comparing pointers also proves the order.
  for (NiTexturePtr& texture : textures)
    texture = NiSourceTexture::CreateFromPixelData(new NiPixelData(1, 1, NiPixelData::kRGBA32), "t.dds",
                                                   NiTexture::GetDefaultFormatPrefs());
  NiPointer<WaterNormalsData> normals = new WaterNormalsData;
  for (int i = 0; i < 3; ++i) normals->m_aspNormalMaps[i] = textures[i];
  NiPointer<WaterDisplacementData> displacement = new WaterDisplacementData;
  displacement->m_spRenderTarget = textures[3];
  NiPointer<WaterReflectionData> reflection = new WaterReflectionData;
  reflection->m_spRenderTarget = textures[4];
  property->SetNormalsData(normals);
  property->SetDisplacementData(displacement);
  property->SetReflectionData(reflection);
  Visitor all;
  EXPECT_EQ(property->ForEachTexture(all), 1);
  EXPECT_EQ(all.m_seen, (std::vector<NiTexture*>(textures, textures + 5)));
  Visitor stop;
  stop.m_stopAt = 2;
  // The second visit returns 0, so the third normal map and both render targets are skipped.
  EXPECT_EQ(property->ForEachTexture(stop), 0);
  EXPECT_EQ(stop.m_seen.size(), 2u);
}

TEST_F(WaterShaderTest, TheModelTestsTechniqueListHoldsEveryPlainKeyAndTheModeKeys) {
  std::set<uint32_t> keys;
  QXWaterShaderProperty::CollectAllTechniques(keys);
  // 511 sets all nine low bits and so is the last plain key. The others are samples of the modes:
  // 8 underwater, 9 LOD, 10 stencil, 11 simple, and 0xC42 for specular mode 6.
  for (uint32_t key : {0u, 511u, 0x1000u, 0x1008u, 0x1003u, 0x1200u, 0x1204u, 0x1304u, 0x1400u, 0x1601u, 0xC42u})
    EXPECT_EQ(keys.count(key), 1u) << key;
  // Underwater with only the reflection bit is not a listed combination.
  EXPECT_EQ(keys.count(0x1004u), 0u);
  // The 512 plain keys leave 80 for the modes. A change to the combinations has to change this
  // total too.
  EXPECT_EQ(keys.size(), 592u);
}

TEST_F(WaterShaderTest, TheDebugStringsPairTheTexturesWithTheirSamplers) {
  NiPointer<QXWaterShaderProperty> property = Water({});
  NiViewerStringsArray strings;
  property->GetViewerStrings(&strings);
  // Only the presence of these lines is checked, so further lines or another order do not matter.
  for (const char* line : {"--- QXWaterShaderProperty ---", "reflections = ReflectionSampler",
                           "displacement normal = DisplacementSampler", "depth = DepthSampler",
                           "normals03 = Normals03Sampler"})
    EXPECT_NE(std::find(strings.begin(), strings.end(), line), strings.end()) << line;
}

TEST_F(WaterShaderTest, ASpecularPassTakesAtMostSevenLightsSoItsModeIsAtMostSix) {
  AssertionCapture reports;
  ShadowSceneNode* node = ShadowSceneNode::CreateMain();
  NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
  node->SetSunLight(sun);
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("water");
  NiPointer<QXWaterShaderProperty> property = Water({8});
  std::vector<QXLightPtr> lights;
  // The property keeps its lights between rounds, so the second round adds seven point lights to
  // the first two.
  for (uint32_t count : {2u, 9u}) {
    while (lights.size() < count) {
      NiPointer<NiPointLight> point = new NiPointLight;
      lights.push_back(new QXLight);
      lights.back()->SetLight(point);
      property->GetLightData()->AddLight(lights.back());
    }
    // Neither the render mode nor the view flags change between rounds, so the light data has to
    // be marked as changed for the list to be rebuilt. Building it clears the mark, as checked at
    // the end of the loop.
    property->GetLightData()->SetChanged(true);
    const std::vector<uint32_t> techniques = Techniques(property->GetRenderPasses(shape, 0, nullptr));
    // The three passes are main, stencil and specular; the checks below index and follow links to
    // the third.
    ASSERT_EQ(techniques.size(), 3u);
    // Two point lights and the sun make 3 lights and mode 2. Nine and the sun make 10, cut to 7,
    // hence mode 6.
    const uint32_t mode = count == 2 ? 2 : 6;  // the sun and the point lights, less the sun
    // With the vertex-colour and normal bits, mode 2 gives the key 0x403 and mode 6 gives 0xC03.
    EXPECT_EQ(techniques[2], kFirst + ((mode << 9) | 0x3)) << count;
    QXRenderPass* specular = (*property->GetRenderPassList())->m_pNext->m_pNext;
    EXPECT_EQ(specular->m_ucLightCount, count == 2 ? 3 : 7);
    EXPECT_FALSE(property->GetLightData()->IsChanged());
  }
  // Under bright light or under water there is none.
  QXShaderManager::SetBrightLight(true);
  property->GetLightData()->SetChanged(true);
  EXPECT_EQ(Techniques(property->GetRenderPasses(shape, 0, nullptr)).size(), 2u);
  // TearDown does not reset bright light, so the test switches it off itself.
  QXShaderManager::SetBrightLight(false);
  property = nullptr;
  ShadowSceneNode::DestroyMain();
  EXPECT_TRUE(reports.Reports().empty());
}
