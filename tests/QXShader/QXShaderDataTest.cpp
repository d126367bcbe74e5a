// Shader data records building properties, materials and alpha properties
// for code-made geometry; the shader texture set's stored slot count; the
// fade-node culler's inside and outside marks.

#include "LightingTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXMain/ModelStreamTestSupport.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXFadeNodeCuller.h"
#include "QXShader/QXLightingShaderPropertyFloatController.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderMaterialMultiLayerParallax.h"
#include "QXShader/Shaders/QXGrassShaderProperty.h"
#include "QXShader/Shaders/QXShaderData.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "QXShader/Shaders/QXSkyShaderProperty.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QXSystem/TemporaryWorkingFolder.h"

using namespace LightingTest;

namespace {

class ShaderDataTest : public LightingFixture {
 protected:
  // A shape given data's property (what = 1) and alpha property (what = 4).
  static NiPointer<NiTriShape> Apply(QXShaderData& data, uint32_t what = 5) {
    // Each call makes a fresh shape, so nothing carries over from one record to the next. The
    // shape holds the properties it was given, so a raw property or material pointer taken from it
    // should not be used after the returned smart pointer lets go.
    NiPointer<NiTriShape> shape = ShaderTest::MakeShape("Made");
    data.ApplyToObject(shape, what);
    return shape;
  }
  // Gives null when the shape has no shader property or one of another class. Some tests use the
  // result directly, which relies on the record having the lighting kind and on bit 0 being in
  // what.
  static QXLightingShaderProperty* Lighting(NiTriShape* shape) {
    return NiDynamicCast<QXLightingShaderProperty>(shape->GetShaderProperty());
  }
};

}  // namespace

TEST_F(ShaderDataTest, ADefaultLightingRecordGivesDepthTestAndWriteVertexColoursAndUnitScaleWithoutAlpha) {
  QXShaderData data;
  NiPointer<NiTriShape> shape = Apply(data);
  QXLightingShaderProperty* property = Lighting(shape);
  ASSERT_NE(property, nullptr);
  // These are bit positions, not masks, and they go past 31. Flags 32 and 37 are the ones that the
  // full lighting test below turns off by clearing m_ucZBufferWrite and kVertexColors.
  for (uint32_t flag : {22u, 31u, 32u, 37u}) EXPECT_TRUE(property->GetFlag(flag)) << flag;
  for (uint32_t flag : {0u, 1u, 3u, 7u, 15u, 56u}) EXPECT_FALSE(property->GetFlag(flag)) << flag;
  QXLightingShaderMaterial* material = property->GetLightingMaterial();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetFeature(), 0);
  EXPECT_FLOAT_EQ(material->m_fTexCoordScaleU, 1.0f);
  EXPECT_FLOAT_EQ(material->m_fCurrentScaleV, 1.0f);
  EXPECT_FLOAT_EQ(material->m_fSpecularPower, 10.0f);
  EXPECT_EQ(material->m_uiClampMode, 3u);
  // Apply asked for the alpha property too, as its default of 5 is 1 | 4. None appears because a
  // default record has neither blending nor testing on.
  EXPECT_EQ(shape->GetProperty(NiProperty::ALPHA), nullptr);
  // The material is the property's own: another record's values do not reach it.
  QXShaderData other;
  other.m_fSpecularPower = 3.0f;
  NiPointer<NiTriShape> second = Apply(other);
  EXPECT_FLOAT_EQ(material->m_fSpecularPower, 10.0f);
  // Both shapes are still alive here, so two different addresses mean two separate materials, not
  // one that was freed and made again.
  EXPECT_NE(Lighting(second)->GetLightingMaterial(), material);
}

TEST_F(ShaderDataTest, KindsWithoutAPropertyClassAttachNothing) {
  // Numbers on both sides of the known kinds are tried. CreateProperty answers with null, and
  // ApplyToObject has to cope with that and leave the shape as it was.
  for (int32_t kind : {5, -1}) {
    QXShaderData data;
    data.m_iPropertyKind = kind;
    EXPECT_EQ(data.CreateProperty(), nullptr) << kind;
    NiPointer<NiTriShape> shape = Apply(data, 1);
    EXPECT_EQ(shape->GetShaderProperty(), nullptr) << kind;
  }
  // Bit 0 on a node (not a geometry) makes nothing either.
  QXShaderData data;
  // The record has its default lighting kind, which does yield a property for a shape, so the
  // refusal here comes from the type of the object alone.
  NiPointer<NiNode> node = new NiNode;
  data.ApplyToObject(node, 1);
  EXPECT_EQ(node->GetPropertyCount(), 0u);
}

TEST_F(ShaderDataTest, WaterSkyAndGrassRecordsFillTheirOwnProperties) {
  // Slot 0 is the one that both the sky and the grass property read for their base texture, so one
  // set serves both records.
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  set->SetTexturePath(0, "textures\\sky\\cloud.dds");
  // Kind 3 with the defaults: a sky property of object type 0 and no base texture path.
  QXShaderData skyDefault;
  skyDefault.m_iPropertyKind = QXShaderData::kSky;
  NiPointer<NiTriShape> shape = Apply(skyDefault, 1);
  auto* sky = NiDynamicCast<QXSkyShaderProperty>(shape->GetShaderProperty());
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->GetObjectType(), 0u);
  EXPECT_STREQ(sky->GetBaseTexturePath(), "");
  // A sky record's type and texture.
  QXShaderData skyData;
  skyData.m_iPropertyKind = QXShaderData::kSky;
  skyData.m_iSkyObjectType = 8;
  skyData.m_pTextureSet = set;
  // Assigning to shape lets go of the previous shape and with it the sky property fetched from it,
  // so sky has to be fetched again before use.
  shape = Apply(skyData, 1);
  sky = NiDynamicCast<QXSkyShaderProperty>(shape->GetShaderProperty());
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->GetObjectType(), 8u);
  EXPECT_STREQ(sky->GetBaseTexturePath(), "textures\\sky\\cloud.dds");
  // Water: the five bytes set flags 6, 7, 2, 8 and 9 and nothing else.
  QXShaderData waterData;
  waterData.m_iPropertyKind = QXShaderData::kWater;
  waterData.m_ucWaterReflections = 1;
  waterData.m_ucWaterDepth = 1;
  waterData.m_ucWaterVertexAlphaDepth = 1;
  shape = Apply(waterData, 1);
  auto* water = NiDynamicCast<QXWaterShaderProperty>(shape->GetShaderProperty());
  ASSERT_NE(water, nullptr);
  // Three of the five bytes are on, giving flags 6, 2 and 9. Flags 7 and 8 belong to the two bytes
  // left at their defaults and have to stay clear, like the rest of the sixteen.
  for (uint32_t bit = 0; bit < 16; ++bit) EXPECT_EQ(water->GetWaterFlag(bit), bit == 6 || bit == 2 || bit == 9) << bit;
  // Grass: a lighting material with the set, and the set's first path as its base texture.
  QXShaderData grassData;
  grassData.m_iPropertyKind = QXShaderData::kGrass;
  grassData.m_pTextureSet = set;
  grassData.m_fSpecularPower = 3.0f;
  shape = Apply(grassData, 1);
  auto* grass = NiDynamicCast<QXGrassShaderProperty>(shape->GetShaderProperty());
  ASSERT_NE(grass, nullptr);
  EXPECT_STREQ(grass->GetBaseTexturePath().c_str(), "textures\\sky\\cloud.dds");
  ASSERT_NE(grass->GetLightingMaterial(), nullptr);
  // The same set object is expected, not a copy, so the material shares it with the record.
  EXPECT_EQ(grass->GetLightingMaterial()->GetTextureSet(), set);
  EXPECT_FLOAT_EQ(grass->GetLightingMaterial()->m_fSpecularPower, 3.0f);
}

// The flags word packs blending in bit 0, the source function from bit 1, the destination function
// from bit 5, testing in bit 9 and the test function from bit 10. With the defaults that is (6 <<
// 1) + (7 << 5) + (4 << 10) = 0xC + 0xE0 + 0x1000 = 0x10EC. Blending adds 1, testing adds 0x200,
// and the last two bytes add 0x4000 and 0x8000, which makes 0xD2ED with everything on. Blending
// together with refraction attaches nothing.
TEST_F(ShaderDataTest, TheAlphaPropertyFollowsBlendingTestingAndRefraction) {
  struct Case {
    uint8_t blending, testing, refraction, flag14, flag15;
    bool attached;
    uint16_t flags;
  };
  // The record's defaults (source 6, destination 7, function 4) give 0x10EC; testing adds bit 9.
  const Case cases[] = {
      {0, 1, 0, 0, 0, true, 0x12EC},
      {1, 0, 0, 0, 0, true, 0x10ED},
      {1, 1, 0, 1, 1, true, 0xD2ED},
      {1, 0, 1, 0, 0, false, 0},
      {0, 0, 0, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    QXShaderData data;
    data.m_ucAlphaBlending = c.blending;
    data.m_ucAlphaTesting = c.testing;
    data.m_ucRefraction = c.refraction;
    data.m_aucFlags[QXShaderData::kAlphaFlag14] = c.flag14;
    data.m_ucAlphaFlag15 = c.flag15;
    data.m_ucAlphaTestReference = 128;
    NiPointer<NiTriShape> shape = Apply(data, 4);
    // Only bit 2 of what is set (value 4), so the shader property must not appear: the two parts
    // are applied independently.
    EXPECT_EQ(shape->GetShaderProperty(), nullptr);
    auto* alpha = static_cast<NiAlphaProperty*>(shape->GetProperty(NiProperty::ALPHA));
    ASSERT_EQ(alpha != nullptr, c.attached) << int(c.blending) << int(c.testing) << int(c.refraction);
    // Past the assertion, null can only mean a case that expects no property, so there are no
    // flags to compare.
    if (alpha == nullptr) continue;
    EXPECT_EQ(alpha->GetFlags(), c.flags);
    // The reference value is stored whether or not testing is on; the second case has testing off
    // and still expects 128.
    EXPECT_EQ(alpha->GetTestRef(), 128);
  }
  // Other blend and test functions land in their bit fields.
  QXShaderData data;
  // The values differ from the defaults so that a field left at its default would show. The result
  // is 1 + 2 + 0x120 + 0x200 + 0x1800 = 0x1B23. Destination 9 needs all four bits from 5 to 8,
  // right up against the testing bit.
  data.m_ucAlphaBlending = 1;
  data.m_iSourceBlendFunction = 1;
  data.m_iDestinationBlendFunction = 9;
  data.m_ucAlphaTesting = 1;
  data.m_iAlphaTestFunction = 6;
  NiPointer<NiTriShape> shape = Apply(data, 4);
  auto* alpha = static_cast<NiAlphaProperty*>(shape->GetProperty(NiProperty::ALPHA));
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->GetFlags(), 0x1 | (1 << 1) | (9 << 5) | (1 << 9) | (6 << 10));
}

TEST_F(ShaderDataTest, RefractionPowerIsClampedToZeroToOne) {
  // One value above the range, one below and one inside: 1.7 is stored as 1, -0.2 as 0, and 0.4
  // passes through unchanged.
  for (const auto& [given, stored] : {std::pair{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}}) {
    QXShaderData data;
    data.m_fRefractionPower = given;
    NiPointer<NiTriShape> shape = Apply(data, 1);
    EXPECT_FLOAT_EQ(Lighting(shape)->GetLightingMaterial()->m_fRefractionPower, stored) << given;
  }
}

TEST_F(ShaderDataTest, EnvironmentMappingGivesWayToMultiLayerParallaxUnlessAnEarlierFeatureIsOn) {
  QXShaderData data;
  // Both features are asked for, but a property has a single material and so a single feature.
  // Multi-layer parallax wins: flag 7 is cleared, flag 56 is set and the material is of the
  // layered class.
  data.m_ucEnvironmentMapping = 1;
  data.m_ucMultiLayerParallax = 1;
  data.m_fLayerThickness = 7.0f;
  data.m_fRefractionScale = 0.5f;
  data.m_fInnerLayerUScale = 2.0f;
  data.m_fInnerLayerVScale = 3.0f;
  // The environment scale is still used although environment mapping itself gives way: the layered
  // material has its own field for it.
  data.m_fEnvironmentScale = 0.25f;
  NiPointer<NiTriShape> shape = Apply(data, 1);
  QXLightingShaderProperty* property = Lighting(shape);
  EXPECT_FALSE(property->GetFlag(7));
  EXPECT_TRUE(property->GetFlag(56));
  auto* layers = dynamic_cast<QXLightingShaderMaterialMultiLayerParallax*>(property->GetLightingMaterial());
  ASSERT_NE(layers, nullptr);
  EXPECT_FLOAT_EQ(layers->m_fLayerThickness, 7.0f);
  EXPECT_FLOAT_EQ(layers->m_fRefractionScale, 0.5f);
  EXPECT_FLOAT_EQ(layers->m_fInnerLayerUScale, 2.0f);
  EXPECT_FLOAT_EQ(layers->m_fInnerLayerVScale, 3.0f);
  EXPECT_FLOAT_EQ(layers->m_fEnvironmentScale, 0.25f);
  // Each earlier feature wins over multi-layer parallax.
  struct Earlier {
    // A feature is switched on either by a named byte of the record or by an entry of m_aucFlags.
    // A null m_byte selects the array entry m_flagByte; otherwise m_flagByte is not looked at.
    uint8_t QXShaderData::*m_byte;
    uint32_t m_flagByte;
    int32_t m_feature;
  };
  // The last number is the feature that the material must report. One row is tried at a time, so
  // the table shows that each beats multi-layer parallax, not which would win between two of them.
  const Earlier earlier[] = {{&QXShaderData::m_ucEyeEnvironmentMapping, 0, 16},
                             {nullptr, QXShaderData::kGlowMap, 2},
                             {&QXShaderData::m_ucParallax, 0, 3},
                             {&QXShaderData::m_ucParallaxOcclusion, 0, 7},
                             {nullptr, QXShaderData::kFaceGen, 4},
                             {nullptr, QXShaderData::kHair, 6}};
  for (const Earlier& e : earlier) {
    QXShaderData both;
    both.m_ucEnvironmentMapping = 1;
    both.m_ucMultiLayerParallax = 1;
    if (e.m_byte != nullptr) {
      both.*e.m_byte = 1;
    } else {
      both.m_aucFlags[e.m_flagByte] = 1;
    }
    NiPointer<NiTriShape> made = Apply(both, 1);
    EXPECT_EQ(Lighting(made)->GetLightingMaterial()->GetFeature(), e.m_feature);
  }
  // Environment mapping alone keeps flag 7 and its material.
  QXShaderData alone;
  alone.m_ucEnvironmentMapping = 1;
  NiPointer<NiTriShape> made = Apply(alone, 1);
  EXPECT_TRUE(Lighting(made)->GetFlag(7));
  EXPECT_EQ(Lighting(made)->GetLightingMaterial()->GetFeature(), 1);
}

TEST_F(ShaderDataTest, TheLightingRecordFillsThePropertyAndItsMaterial) {
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  set->SetTexturePath(0, "textures\\made_d.dds");
  NiPointer<QXLightingShaderPropertyFloatController> controller = new QXLightingShaderPropertyFloatController;
  // The values are chosen away from the defaults that the first test pins, such as a scale of 1
  // and a clamp mode of 3, so a field that isn't copied shows up.
  QXShaderData data;
  data.m_ucSpecular = 1;
  data.m_afSpecularColor[1] = 0.5f;
  data.m_fSpecularColorScale = 2.0f;
  data.m_afEmitColor[0] = 0.25f;
  data.m_fEmissiveMultiple = 3.0f;
  data.m_fAlpha = 0.5f;
  data.m_fRimLightPower = 4.0f;
  data.m_fSubSurfaceLightRolloff = 0.3f;
  data.m_ucZBufferWrite = 0;
  data.m_aucFlags[QXShaderData::kVertexColors] = 0;
  data.m_aucFlags[QXShaderData::kDecal] = 1;
  data.m_afTexCoordOffset[0] = 0.5f;
  data.m_afTexCoordScale[1] = 2.0f;
  data.m_pTextureSet = set;
  data.m_iTextureClampMode = 1;
  // The cast turns the smart pointer into a raw one, from which the base-class pointer for the
  // list is built. The local controller pointer keeps its own reference, so the object can still
  // be inspected after the record has been applied.
  data.m_akLightingControllers[2].push_back(NiPointer<NiTimeController>(static_cast<QXLightingShaderPropertyFloatController*>(controller)));
  NiPointer<NiTriShape> shape = Apply(data, 1);
  QXLightingShaderProperty* property = Lighting(shape);
  ASSERT_NE(property, nullptr);
  EXPECT_TRUE(property->GetFlag(0));
  // The single decal byte goes with two flags here, 26 and 27; both are expected on.
  EXPECT_TRUE(property->GetFlag(26));
  EXPECT_TRUE(property->GetFlag(27));
  EXPECT_FALSE(property->GetFlag(32));
  EXPECT_FALSE(property->GetFlag(37));
  // The emissive colour and its multiple are kept on the property itself, while the specular,
  // alpha, rim light and texture values below go to the material.
  EXPECT_FLOAT_EQ(property->GetEmitColor()[0], 0.25f);
  EXPECT_FLOAT_EQ(property->m_fEmissiveMultiple, 3.0f);
  QXLightingShaderMaterial* material = property->GetLightingMaterial();
  EXPECT_FLOAT_EQ(material->m_afSpecularColor[1], 0.5f);
  EXPECT_FLOAT_EQ(material->m_fSpecularColorScale, 2.0f);
  EXPECT_FLOAT_EQ(material->m_fMaterialAlpha, 0.5f);
  EXPECT_FLOAT_EQ(material->m_fRimLightPower, 4.0f);
  EXPECT_FLOAT_EQ(material->m_fSubSurfaceRolloff, 0.3f);
  EXPECT_EQ(material->GetTextureSet(), static_cast<QXShaderTextureSet*>(set));
  EXPECT_EQ(material->m_uiClampMode, 1u);
  // Offset and scale are each held twice, as a set value and as a current one, and the record has
  // to fill both. Filling only the first would leave the current scale at 1 instead of 2.
  EXPECT_FLOAT_EQ(material->m_fTexCoordOffsetU, 0.5f);
  EXPECT_FLOAT_EQ(material->m_fCurrentOffsetU, 0.5f);
  EXPECT_FLOAT_EQ(material->m_fTexCoordScaleV, 2.0f);
  EXPECT_FLOAT_EQ(material->m_fCurrentScaleV, 2.0f);
  // The controller drives the property and lives in its chain.
  EXPECT_EQ(controller->GetTarget(), property);
  EXPECT_EQ(property->GetControllers(), static_cast<QXLightingShaderPropertyFloatController*>(controller));
}

// The effect record reuses the general fields: the emissive colour becomes the first three parts
// of the base colour and the alpha its fourth, while texture slots 0 and 1 become the base and
// grayscale texture names.
TEST_F(ShaderDataTest, TheEffectRecordFillsTheEffectMaterial) {
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  set->SetTexturePath(0, "textures\\glow.dds");
  set->SetTexturePath(1, "textures\\palette.dds");
  QXShaderData data;
  data.m_iPropertyKind = QXShaderData::kEffect;
  data.m_afEmitColor[0] = 0.1f;
  data.m_afEmitColor[1] = 0.2f;
  data.m_afEmitColor[2] = 0.3f;
  data.m_fAlpha = 0.4f;
  data.m_fBaseColorScale = 2.0f;
  data.m_fLightingInfluence = 0.5f;
  data.m_fSoftFalloffDepth = 50.0f;
  data.m_afFalloffValues[0] = 0.9f;
  data.m_afFalloffValues[3] = 0.2f;
  data.m_ucFalloff = 1;
  data.m_pTextureSet = set;
  data.m_iTextureClampMode = 0;
  NiPointer<NiTriShape> shape = Apply(data, 1);
  auto* property = NiDynamicCast<QXEffectShaderProperty>(shape->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  EXPECT_TRUE(property->GetFlag(6));
  QXEffectShaderMaterial* material = property->GetEffectMaterial();
  ASSERT_NE(material, nullptr);
  EXPECT_STREQ(material->m_kBaseTextureName.c_str(), "textures\\glow.dds");
  EXPECT_STREQ(material->m_kGrayscaleTextureName.c_str(), "textures\\palette.dds");
  EXPECT_EQ(material->m_ucTextureClampMode, 0);
  EXPECT_FLOAT_EQ(material->m_afBaseColor[1], 0.2f);
  EXPECT_FLOAT_EQ(material->m_afBaseColor[3], 0.4f);
  EXPECT_FLOAT_EQ(material->m_fBaseColorScale, 2.0f);
  // The influence is stored as a byte and cut off, not rounded: 0.5 * 255 is 127.5, which gives
  // 127.
  EXPECT_EQ(material->m_ucLightingInfluence, 127);
  EXPECT_FLOAT_EQ(material->m_fSoftFalloffDepth, 50.0f);
  EXPECT_FLOAT_EQ(material->m_fFalloffStartAngle, 0.9f);
  EXPECT_FLOAT_EQ(material->m_fFalloffStopOpacity, 0.2f);
  // The shared default effect material is untouched.
  const auto* shared = static_cast<const QXEffectShaderMaterial*>(QXEffectShaderMaterial::GetDefault());
  ASSERT_NE(shared, nullptr);
  // The record asked for a scale of 2, so a 1 here shows that the property was given a material of
  // its own before the values were written. Writing into the shared one would change other effects
  // that use it.
  EXPECT_FLOAT_EQ(shared->m_fBaseColorScale, 1.0f);
}

TEST_F(ShaderDataTest, ATextureSetStoredWithMoreThanNineSlotsKeepsNineAndWarnsNamingTheFile) {
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  set->SetTexturePath(0, "textures\\kept_d.dds");
  set->SetTexturePath(8, "textures\\kept_last.dds");
  std::vector<uint8_t> file = ModelStreamTest::Save(set);
  // The block: count 9 and nine string indices, just before the top-level list.
  const std::string name = "QXShaderTextureSet";
  const auto at = std::search(file.begin(), file.end(), name.begin(), name.end());
  ASSERT_NE(at, file.end());
  // After the type name come two bytes, the type index of the single block, and then the block's
  // size. This holds only for a stream with one block and this type name last in the table.
  const size_t sizeField = static_cast<size_t>(at - file.begin()) + name.size() + 2;
  uint32_t size = 0;
  std::memcpy(&size, file.data() + sizeField, 4);
  // Nine slots give 4 + 9 * 4 = 40 bytes. The assertion guards the edits below: if the layout
  // differed, they would overwrite unrelated bytes.
  ASSERT_EQ(size, 40u);
  // The file ends with 8 bytes, the number of top-level objects and one index, so the block starts
  // 8 + 40 bytes before the end.
  const size_t block = file.size() - 8 - size;
  // Two more slots naming the first string: count 11, block 48 bytes.
  const uint32_t count = 11, grown = 48, surplus[2] = {0, 0};
  // Count, size and data have to grow together: 4 + 11 * 4 = 48. With the old size of 40 the two
  // added indices would lie outside the block, and the load would be testing corruption instead of
  // surplus slots.
  std::memcpy(file.data() + block, &count, 4);
  std::memcpy(file.data() + sizeField, &grown, 4);
  file.insert(file.begin() + static_cast<long>(block + size), reinterpret_cast<const uint8_t*>(surplus),
              reinterpret_cast<const uint8_t*>(surplus) + 8);
  TemporaryWorkingFolder folder;
  // Loading goes through a real file because the warning has to name it; the check below expects
  // eleven.nif at its start.
  const std::filesystem::path path = folder.GetPath() / "eleven.nif";
  // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
  // before the load begins.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
  QXStream stream;
  ASSERT_TRUE(stream.LoadFromFile(path.string().c_str())) << stream.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<QXShaderTextureSet>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->GetTexturePath(0), "textures\\kept_d.dds");
  EXPECT_STREQ(loaded->GetTexturePath(8), "textures\\kept_last.dds");
  // A slot that was never given a path comes back as null. It also shows that the surplus entries,
  // which name the first string, did not spill into the kept slots.
  EXPECT_EQ(loaded->GetTexturePath(1), nullptr);
  EXPECT_EQ(m_warnings->Count("eleven.nif: a texture set stores 11 textures; only the first 9 are used."), 1);
  // Saved again, the set writes its nine slots.
  std::vector<uint8_t> again = ModelStreamTest::Save(loaded);
  uint32_t stored = 0;
  // The same 8 + 40 bytes from the end lead to the count, provided that the block has shrunk back
  // to its nine-slot size.
  std::memcpy(&stored, again.data() + again.size() - 8 - 40, 4);
  EXPECT_EQ(stored, 9u);
  // A count past the block's bytes is still a corrupt block.
  std::vector<uint8_t> bad = ModelStreamTest::Save(set);
  // 65536 indices would need 262144 bytes, while the block has 36 after its count. Dropping
  // surplus slots applies only when their bytes are really there; otherwise the load has to fail.
  const uint32_t huge = 0x10000;
  std::memcpy(bad.data() + bad.size() - 8 - 40, &huge, 4);
  QXStream refused;
  EXPECT_FALSE(refused.LoadFromBuffer(reinterpret_cast<const char*>(bad.data()), static_cast<uint32_t>(bad.size())));
}

namespace {

// A fade node with a bound of radius 10 at centre.
NiPointer<QXFadeNode> FadeNodeAt(const NiPoint3& centre) {
  // The world bound is set by hand and no Update follows, so the culler tests exactly this sphere.
  NiPointer<QXFadeNode> node = new QXFadeNode;
  NiBound bound;
  bound.SetCenter(centre);
  bound.SetRadius(10.0f);
  node->SetWorldBound(bound);
  return node;
}

}  // namespace

TEST(FadeNodeCullerTest, AFadeNodeTouchingAPlaneFromInsideCountsAsOutside) {
  NiPointer<NiCamera> camera = new NiCamera;
  camera->Update(0.0f);
  QXFadeNodeCuller culler(camera);
  // One plane that matters: x >= 0 (normal +x, constant 0); the others pass everything.
  NiFrustumPlanes& planes = culler.GetFrustumPlanes();
  // The reference gives access to the culler's own planes, so these edits take effect directly.
  // Distance is the normal times the point minus the constant, here z + 1000000, which is far
  // above zero for each node used. That leaves plane 3, set next, as the only one able to reject.
  for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) planes.SetPlane(i, NiPlane(NiPoint3(0, 0, 1), -1.0e6f));
  planes.SetPlane(3, NiPlane(NiPoint3(1, 0, 0), 0.0f));
  struct Case {
    float x;
    bool outside;
  };
  // With a radius of 10 the limit is a distance of -10, and the limit itself counts as outside. At
  // -9.99 the sphere still reaches 0.01 past the plane and stays inside.
  for (const Case& c : {Case{-10.0f, true}, Case{-11.0f, true}, Case{-9.99f, false}, Case{20.0f, false}}) {
    NiPointer<QXFadeNode> node = FadeNodeAt(NiPoint3(c.x, 0, 0));
    // The outside flag starts as the opposite of what is expected, so the culler has to set it in
    // some cases and clear it in others; leaving it alone would fail.
    node->SetFlags(c.outside ? 0 : QXFadeNodeCuller::kOutsideFlag);
    culler.ProcessObject(node);
    EXPECT_NE(node->GetFlags() & QXFadeNodeCuller::kCheckedFlag, 0u) << c.x;
    EXPECT_EQ((node->GetFlags() & QXFadeNodeCuller::kOutsideFlag) != 0, c.outside) << c.x;
  }
  // Other objects are left alone, and the scene pass only takes the camera.
  NiPointer<NiNode> plain = new NiNode;
  culler.ProcessObject(plain);
  EXPECT_EQ(plain->GetFlags() & (QXFadeNodeCuller::kCheckedFlag | QXFadeNodeCuller::kOutsideFlag), 0u);
  NiPointer<QXFadeNode> scene = FadeNodeAt(NiPoint3(-50, 0, 0));
  NiPointer<NiCamera> other = new NiCamera;
  // The culler switches to the camera passed in, replacing the one it was constructed with. The
  // node at -50 is well beyond the plane tested above, but CullScene doesn't process it, so even
  // the checked flag stays clear.
  culler.CullScene(other, scene, nullptr);
  EXPECT_EQ(culler.GetCamera(), static_cast<NiCamera*>(other));
  EXPECT_EQ(scene->GetFlags() & QXFadeNodeCuller::kCheckedFlag, 0u);
  EXPECT_STREQ(culler.GetRTTI()->GetName(), "QXFadeNodeCuller");
}
