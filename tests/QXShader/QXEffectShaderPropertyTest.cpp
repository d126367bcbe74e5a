// The effect shader property and material: the default property and its
// pass, technique bits from flags, material and alpha property, the
// model-stream block and its clamp word, the material key, copy and
// comparison, the geometry checks, the precache list and the effect
// shader's names, program keys and vertex declarations.

#include "LightingTestSupport.h"

#include <cstring>
#include <memory>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "QXCore/QXCRC32.h"
#include "QXMain/ModelStreamTestSupport.h"
#include "QXShader/Shaders/QXEffectShader.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

using namespace LightingTest;
using ModelStreamTest::Bytes;

namespace {

// Exercises the effect shader property through its public calls, with a fresh shader registered
// for each test so that passes can be compared with it by address. With and Alpha build the
// inputs: a property holding its own copy of a material, and a blend state packed into flag bits.
// Most tests feed these to ComputeTechnique, which turns them into technique bits, and to
// GetRenderPasses, which turns them into a pass list. Change supplies one set of altered material
// values that the stream, key and clone tests share.
class EffectPropertyTest : public LightingFixture {
 protected:
  void SetUp() override {
    LightingFixture::SetUp();
    m_shader = new QXEffectShader;
    // The manager and the fixture then refer to the same object, which is what lets the tests
    // compare a pass's m_pShader and GetShader() with m_shader.
    QXShaderManager::SetShader(QXShaderManager::kEffectShader, m_shader);
  }
  // A property with a unique copy of material and the flags set.
  static NiPointer<QXEffectShaderProperty> With(const QXEffectShaderMaterial& material,
                                                std::initializer_list<uint32_t> flags = {}) {
    NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
    // The true asks for the private copy. Tests can then alter the property's material, or reuse
    // one local material for many cases, without one case changing the next.
    property->SetMaterial(&material, true);
    for (uint32_t flag : flags) property->SetFlag(flag, true);
    return property;
  }
  static NiPointer<NiAlphaProperty> Alpha(uint32_t source, uint32_t destination, bool blend = true) {
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
    // Bit 0 turns blending on, the source mode starts at bit 1 and the destination mode at bit 5,
    // so the source has four bits before it would run into the destination. Modes 6 and 7 give 1 |
    // 12 | 224 = 237; with blend false the result is 236.
    alpha->SetFlags(static_cast<uint16_t>((blend ? 1 : 0) | (source << 1) | (destination << 5)));
    return alpha;
  }
  NiPointer<QXEffectShader> m_shader;
};

// The stream, key and debug text tests repeat these numbers as literals, so a new value here must
// be carried over to them. The fields left alone matter too: offset V, scale U and the two middle
// colour components are expected there at their defaults of 0, 1, 1 and 1.
void Change(QXEffectShaderMaterial& material) {
  material.m_fTexCoordOffsetU = 0.125f;
  material.m_fTexCoordScaleV = 4.0f;
  material.m_fFalloffStartAngle = 0.9f;
  material.m_fFalloffStopAngle = 0.3f;
  material.m_fFalloffStartOpacity = 1.0f;
  material.m_fFalloffStopOpacity = 0.25f;
  material.m_afBaseColor[0] = 0.5f;
  material.m_afBaseColor[3] = 0.75f;
  material.m_fBaseColorScale = 2.0f;
  material.m_fSoftFalloffDepth = 40.0f;
  material.m_kBaseTextureName = "textures\\effects\\glow.dds";
  material.m_kGrayscaleTextureName = "textures\\effects\\palette.dds";
  material.m_ucTextureClampMode = 1;
  material.m_ucLightingInfluence = 128;
}

}  // namespace

TEST_F(EffectPropertyTest, ANewDefaultPropertyDepthTestsAndWritesAndDrawsOneOpaqueTechniqueZeroPass) {
  NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
  EXPECT_TRUE(property->GetFlag(31));
  EXPECT_TRUE(property->GetFlag(32));
  // Flags are bit numbers that run on across two words. Flag 31 is the top bit of word 0, masked
  // out here, and flag 32 is bit 0 of word 1, which is why the next line expects exactly 0x1.
  EXPECT_EQ(property->GetFlagWord(0) & ~0x80000000u, 0u);
  EXPECT_EQ(property->GetFlagWord(1), 0x1u);
  // A new property shares the one default material, so whoever wants to change a value has to give
  // the property a copy first.
  EXPECT_EQ(property->GetMaterial(), QXEffectShaderMaterial::GetDefault());
  EXPECT_EQ(property->GetExternalEmittance(), nullptr);
  EXPECT_EQ(property->GetShaderTableIndex(), 1);
  EXPECT_EQ(property->GetMaterialType(), 1);
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("plain");
  shape->SetShaderProperty(property);
  EXPECT_EQ(property->ComputeTechnique(shape, nullptr), 0u);
  // The result is the address of a list head, and there are two ways to have no pass: a null
  // address when the mode draws nothing, as for modes 12, 15 and 17 below, and a valid address
  // whose head is null, as for the decal in the pass type test.
  QXRenderPass** list = property->GetRenderPasses(shape, 0, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(*list, nullptr);
  EXPECT_EQ((*list)->m_pNext, nullptr);
  // The pass carries an identifier that is not the bare technique value: the bits are 0 here,
  // while the pass holds 0x4000002C.
  EXPECT_EQ((*list)->m_uiTechniqueID, 0x4000002Cu);
  EXPECT_EQ((*list)->m_ucPassType, 0);
  EXPECT_EQ((*list)->m_ucLOD, 3);
  EXPECT_EQ((*list)->m_pShader, m_shader);
  // Asked again with nothing changed, the same list.
  QXRenderPass* first = *list;
  EXPECT_EQ(*property->GetRenderPasses(shape, 0, nullptr), first);
  // Shadow-map and mask modes draw nothing of it.
  for (int32_t mode : {12, 15, 17}) EXPECT_EQ(property->GetRenderPasses(shape, mode, nullptr), nullptr) << mode;
}

TEST_F(EffectPropertyTest, TechniqueBitsFollowFlagsMaterialAndAlphaProperty) {
  QXEffectShaderMaterial textured;
  textured.m_kBaseTextureName = "textures\\glow.dds";
  QXEffectShaderMaterial plain;
  struct Case {
    // An initializer_list does not own its numbers. The arrays behind it live as long as cases
    // because the rows are initialised in place; a Case copied somewhere that outlives the table
    // would refer to dead storage.
    std::initializer_list<uint32_t> m_flags;
    const QXEffectShaderMaterial* m_material;
    uint32_t m_source, m_destination;
    uint32_t m_bits;
  };
  // Source 6 with destination 7 adds no bit, as the row for flags 4 and 5 shows with its 0, so the
  // other rows with that pair show the effect of the flag or material alone. A base texture name
  // is enough for 0x82; no texture object is assigned.
  const Case cases[] = {
      {{37}, &plain, 6, 7, 0x1},
      {{}, &textured, 6, 7, 0x82},
      {{1}, &plain, 6, 7, 0x8},
      {{6}, &plain, 6, 7, 0x210},
      {{}, &plain, 4, 7, 0x800000},  // MULTBLEND_DECAL
      {{}, &plain, 6, 0, 0x800},     // ADDBLEND
      {{}, &plain, 4, 2, 0x1000},    // MULTBLEND
      {{49}, &plain, 6, 7, 0x8000},
      {{23}, &plain, 6, 7, 0x40012},
      {{30}, &plain, 6, 7, 0x80000},
      {{4, 5}, &plain, 6, 7, 0},  // no greyscale name
      {{45}, &plain, 6, 7, 0x2000000},
  };
  // One shape serves all the rows because the alpha property is passed to ComputeTechnique as an
  // argument and is never attached to the shape.
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("shape");
  for (const Case& c : cases) {
    NiPointer<QXEffectShaderProperty> property = With(*c.m_material, c.m_flags);
    NiPointer<NiAlphaProperty> alpha = Alpha(c.m_source, c.m_destination);
    EXPECT_EQ(property->ComputeTechnique(shape, alpha), c.m_bits) << c.m_bits;
  }
  QXEffectShaderMaterial grayscale;
  // Flags 4 and 5 gave 0 in the table above. With a greyscale name in the material, the same flags
  // give 0x100000 and 0x200000.
  grayscale.m_kGrayscaleTextureName = "textures\\palette.dds";
  EXPECT_EQ(With(grayscale, {4})->ComputeTechnique(shape, nullptr), 0x100000u);
  EXPECT_EQ(With(grayscale, {5})->ComputeTechnique(shape, nullptr), 0x200000u);
  NiPointer<QXEffectShaderProperty> lit = With(plain, {30});
  // Even a null emittance counts as having been set. The call adds 0x20000 to the 0x80000 that
  // comes from flag 30, which makes 0xA0000.
  lit->SetExternalEmittance(nullptr);  // flag 62
  EXPECT_EQ(lit->ComputeTechnique(shape, nullptr), 0xA0000u);
  std::vector<uint32_t> list;
  lit->CollectTechniqueBits(shape, nullptr, list);
  // The combined value comes first, then each of its bits alone from high to low. The vectors are
  // compared element by element, so the order is part of the check.
  EXPECT_EQ(list, (std::vector<uint32_t>{0xA0000u, 0x80000u, 0x20000u}));
  // A particle system is drawn as particles, and blended.
  NiPointer<NiParticleSystem> particles = new NiParticleSystem;
  NiPointer<QXEffectShaderProperty> property = With(plain);
  EXPECT_EQ(property->ComputeTechnique(particles, nullptr), 0x2000u);
  QXRenderPass** passes = property->GetRenderPasses(particles, 0, nullptr);
  ASSERT_NE(passes, nullptr);
  ASSERT_NE(*passes, nullptr);
  EXPECT_EQ((*passes)->m_ucPassType, 1);
}

TEST_F(EffectPropertyTest, PassTypesFollowDecalSkyAndBlendingAndARefractingDynamicDecalHasNoPass) {
  QXEffectShaderMaterial plain;
  struct Case {
    std::initializer_list<uint32_t> m_flags;
    bool m_blend;
    uint8_t m_type;
  };
  // Flags 26 and 45 take precedence over the type 1 that blending alone gives, and flag 6 yields
  // type 1 even without blending.
  const Case cases[] = {{{26}, true, 3}, {{27}, false, 2}, {{45}, true, 17}, {{}, true, 1}, {{6}, false, 1}, {{}, false, 0}};
  for (const Case& c : cases) {
    NiPointer<NiTriShape> shape = ShaderTest::MakeShape("shape");
    // GetRenderPasses takes no alpha property, so the blend state has to hang on the shape. Each
    // case makes a new shape, which keeps the state of the previous one out of it.
    shape->AttachProperty(Alpha(6, 7, c.m_blend));
    NiPointer<QXEffectShaderProperty> property = With(plain, c.m_flags);
    QXRenderPass** list = property->GetRenderPasses(shape, 0, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(*list, nullptr);
    // The cast makes the failure message print a number; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ((*list)->m_ucPassType, c.m_type) << int(c.m_type);
  }
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("decal");
  // Flag 27 without flag 2 gave a pass of type 2 in the table. Adding flag 2 leaves the list
  // address valid but its head null.
  NiPointer<QXEffectShaderProperty> property = With(plain, {2, 27});
  QXRenderPass** list = property->GetRenderPasses(shape, 0, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, nullptr);
  // Half the material alpha blends the pass.
  NiPointer<QXEffectShaderProperty> faded = With(plain);
  // No alpha property is attached to this shape, so the blended pass type below can only come from
  // the material alpha.
  faded->SetMaterialAlpha(0.5f);
  list = faded->GetRenderPasses(shape, 0, nullptr);
  ASSERT_NE(*list, nullptr);
  EXPECT_EQ((*list)->m_ucPassType, 1);
  EXPECT_FLOAT_EQ(faded->GetAlpha(), 0.5f);
}

TEST_F(EffectPropertyTest, MaterialAlphaBelowZeroBecomesZero) {
  QXEffectShaderMaterial plain;
  NiPointer<QXEffectShaderProperty> property = With(plain);
  property->SetMaterialAlpha(-0.5f);
  EXPECT_EQ(property->GetMaterialAlpha(), 0.0f);
  property->SetMaterialAlpha(0.25f);
  // The material alpha has no field of its own: it is the fourth component of the base colour.
  // 0.25 is exact in binary, so a plain comparison will do.
  EXPECT_EQ(property->GetEffectMaterial()->m_afBaseColor[3], 0.25f);
}

TEST_F(EffectPropertyTest, TheBlockRoundTripsByteForByteAndItsClampWordGivesModeAndInfluence) {
  QXEffectShaderMaterial material;
  Change(material);
  NiPointer<QXEffectShaderProperty> property = With(material, {6, 30, 37});
  const std::vector<uint8_t> file = ModelStreamTest::Save(property);
  // Flags, offset and scale, base name (string index 0), clamp word, falloff,
  // base colour, scale, soft depth, greyscale name (index 1).
  Bytes tail;
  // Both offsets come before both scales: U offset 0.125, V offset 0, U scale 1, V scale 4. The 0
  // and the 1 are defaults that Change leaves alone.
  tail.U32(property->GetFlagWord(0)).U32(property->GetFlagWord(1)).F32(0.125f).F32(0.0f).F32(1.0f).F32(4.0f);
  // 1 + 256 * 128 is 0x8001: clamp mode 1 in byte 0 and influence 128 in byte 1.
  tail.I32(0).U32(1 + 256 * 128).F32(0.9f).F32(0.3f).F32(1.0f).F32(0.25f);
  tail.F32(0.5f).F32(1.0f).F32(1.0f).F32(0.75f).F32(2.0f).F32(40.0f).I32(1);
  const std::vector<uint8_t> expected = tail.Data();
  const std::vector<uint8_t> block = ModelStreamTest::LastBlock(file, expected.size());
  EXPECT_EQ(block, expected);

  NiObjectPtr loaded = ModelStreamTest::Load(file);
  // The cast yields a plain pointer into the object that loaded keeps alive, so loaded must stay
  // in scope for as long as copy is used.
  auto* copy = NiDynamicCast<QXEffectShaderProperty>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->GetEffectMaterial(), nullptr);
  EXPECT_TRUE(copy->GetEffectMaterial()->IsEqual(&material));
  EXPECT_EQ(copy->GetFlagWord(0), property->GetFlagWord(0));
  EXPECT_EQ(ModelStreamTest::LastBlock(ModelStreamTest::Save(copy), expected.size()), expected);

  // The clamp word: byte 0 the mode, byte 1 the influence (0 keeps 255).
  const struct {
    // The upper two bytes are ignored: 0xFFFF0000 reads as mode 0 with an influence byte of 0,
    // which leaves the influence at 255.
    uint32_t m_word;
    uint8_t m_clamp, m_influence;
  } words[] = {{0x00000102u, 2, 1}, {0x00000003u, 3, 255}, {0xFFFF0000u, 0, 255}};
  // The fields in tail add up to 76 bytes, and 8 more bytes follow the block in the file. The
  // clamp word sits 28 bytes into the tail, after two flag words (8), four floats (16) and the
  // base name index (4). A field added before it moves this offset.
  const size_t clampAt = file.size() - 8 - expected.size() + 28;
  for (const auto& w : words) {
    std::vector<uint8_t> changed = file;
    // The position in the byte vector need not be aligned for a 32-bit write, hence memcpy. Each
    // round patches a new copy of the file, so the words do not mix.
    std::memcpy(changed.data() + clampAt, &w.m_word, 4);
    NiObjectPtr object = ModelStreamTest::Load(changed);
    auto* read = NiDynamicCast<QXEffectShaderProperty>(static_cast<NiObject*>(object));
    ASSERT_NE(read, nullptr) << w.m_word;
    EXPECT_EQ(read->GetEffectMaterial()->m_ucTextureClampMode, w.m_clamp) << w.m_word;
    EXPECT_EQ(read->GetEffectMaterial()->m_ucLightingInfluence, w.m_influence) << w.m_word;
  }
}

TEST_F(EffectPropertyTest, TheMaterialKeyRunsOverTheFiftySixByteRecordWithoutTheTextures) {
  QXEffectShaderMaterial material;
  Change(material);
  Bytes record;
  // The record has its own order, different from the stream's: the four falloff values, soft
  // depth, the four colour components, then the colour scale. These ten floats take 40 bytes.
  record.F32(0.9f).F32(0.3f).F32(1.0f).F32(0.25f).F32(40.0f).F32(0.5f).F32(1.0f).F32(1.0f).F32(0.75f).F32(2.0f);
  uint32_t base = 0, grayscale = 0;
  CalculateCRC32ForString(base, "textures\\effects\\glow.dds", CRC32StringMode::AsIs);
  CalculateCRC32ForString(grayscale, "textures\\effects\\palette.dds", CRC32StringMode::AsIs);
  // The names enter as checksums of their strings, which brings the record to 48 bytes. Clamp
  // mode, influence and two zero bytes make 52; the zeros are keyed like the rest, so any other
  // filler would change the result.
  record.U32(base).U32(grayscale).U8(1).U8(128).U8(0).U8(0);
  // The qualified name calls the base class version instead of the override under test. The seed 7
  // goes in only here, and the result fills the last four of the 56 bytes.
  record.U32(material.QXShaderMaterial::ComputeCRC32(7));
  ASSERT_EQ(record.Data().size(), 56u);
  uint32_t expected = 0;
  CalculateCRC32(expected, record.Data().data(), 56);
  EXPECT_EQ(material.ComputeCRC32(7), expected);
  // Textures are neither keyed nor compared; every other value is.
  QXEffectShaderMaterial other;
  other.CopyFrom(&material);
  EXPECT_TRUE(other.IsEqual(&material));
  other.m_spBaseTexture = QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap");
  EXPECT_TRUE(other.IsEqual(&material));
  EXPECT_EQ(other.ComputeCRC32(7), material.ComputeCRC32(7));
  other.m_ucLightingInfluence = 127;
  EXPECT_FALSE(other.IsEqual(&material));
  EXPECT_NE(other.ComputeCRC32(7), material.ComputeCRC32(7));
  // Copying again undoes the influence change, so the next inequality can only be due to the
  // greyscale name.
  other.CopyFrom(&material);
  other.m_kGrayscaleTextureName = "textures\\effects\\other.dds";
  EXPECT_FALSE(other.IsEqual(&material));
  char text[512] = "";
  material.GetDebugText(text, sizeof(text));
  // The expected text ends in a space and has no entry for the lighting influence, although that
  // value is part of the key.
  EXPECT_STREQ(text,
               "Falloff 0.900 0.300 1.000 0.250 SoftDepth 40.000 BaseCol 0.500 1.000 1.000 0.750 BaseColScale 2.000 "
               "Tex textures\\effects\\glow.dds GrayscaleTex textures\\effects\\palette.dds Clamp 1 ");
  QXEffectShaderMaterial defaults;
  EXPECT_EQ(defaults.m_ucTextureClampMode, 3);
  // This is the same 255 that a stream leaves in place when its influence byte is 0.
  EXPECT_EQ(defaults.m_ucLightingInfluence, 255);
  EXPECT_EQ(defaults.m_fSoftFalloffDepth, 100.0f);
}

TEST_F(EffectPropertyTest, PreparationSetsTheVertexColourFlagAndReplacesMissingTexturesWithAWarning) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("root");
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("shape");
  NiTriShapeData* data = static_cast<NiTriShapeData*>(shape->GetModelData());
  const NiColorA colours[3] = {NiColorA(1, 0, 0, 1), NiColorA(1, 0, 0, 1), NiColorA(1, 0, 0, 1)};
  // The count of 3 has to match the length of colours. The existing positions are passed back in,
  // so the colours are what this call adds.
  data->SetData(3, data->GetVertices(), nullptr, colours, nullptr, 0);
  // The warning below is built from both names, as root :shape, so the shape has to be under its
  // named parent before SetupGeometry runs.
  root->AttachChild(shape);
  QXEffectShaderMaterial material;
  material.m_kBaseTextureName = "textures\\missing.dds";
  NiPointer<QXEffectShaderProperty> property = With(material);
  EXPECT_FALSE(property->GetFlag(37));
  // A missing texture is not a failure: the call still returns true, logs one warning and puts the
  // default texture in place.
  EXPECT_TRUE(property->SetupGeometry(shape));
  EXPECT_TRUE(property->GetFlag(37));
  EXPECT_EQ(m_warnings->Count("TEXTURES: root :shape is missing base texture textures\\missing.dds"), 1);
  EXPECT_EQ(property->GetBaseTexture(), QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap"));
}

TEST_F(EffectPropertyTest, ACloneCopiesTheMaterialAndGetsLightDataOfItsOwn) {
  QXEffectShaderMaterial material;
  Change(material);
  NiPointer<QXEffectShaderProperty> property = With(material, {62});
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("shape");
  property->SetupGeometry(shape);
  // The original must have light data before it is cloned, otherwise the later check that the two
  // pointers differ would say nothing about the clone.
  ASSERT_NE(property->GetLightData(), nullptr);
  NiCloningProcess process;
  NiPointer<NiObject> cloned = property->CreateClone(process);
  auto* clone = NiDynamicCast<QXEffectShaderProperty>(static_cast<NiObject*>(cloned));
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone->GetLightData(), nullptr);
  EXPECT_NE(clone->GetLightData(), property->GetLightData());
  EXPECT_TRUE(clone->GetEffectMaterial()->IsEqual(property->GetEffectMaterial()));
  EXPECT_TRUE(clone->GetFlag(62));
}

TEST_F(EffectPropertyTest, AFadeOnASubtreeBecomesTheAlphaOfEveryShaderPropertyBelowIt) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> inner = new NiNode;
  NiPointer<QXEffectShaderProperty> first = new QXEffectShaderProperty, second = new QXEffectShaderProperty;
  // The third shape gets no shader property, so the walk over the subtree also has to cope with
  // geometry that has none.
  NiPointer<NiTriShape> a = ShaderTest::MakeShape("a"), b = ShaderTest::MakeShape("b"), bare = ShaderTest::MakeShape("c");
  a->SetShaderProperty(first);
  b->SetShaderProperty(second);
  root->AttachChild(a);
  root->AttachChild(inner);
  inner->AttachChild(b);
  inner->AttachChild(bare);
  QXShaderProperty::SetFadeOnSubtree(root, 0.4f);
  EXPECT_FLOAT_EQ(first->GetAlpha(), 0.4f);
  EXPECT_FLOAT_EQ(second->GetAlpha(), 0.4f);
  // This starts at the inner node, so only the second property changes; the first hangs directly
  // under the root and keeps 0.4.
  QXShaderProperty::SetFadeOnSubtree(inner, 1.0f);
  EXPECT_FLOAT_EQ(first->GetAlpha(), 0.4f);
  EXPECT_FLOAT_EQ(second->GetAlpha(), 1.0f);
}

TEST_F(EffectPropertyTest, SkyAlphaGivesEveryEffectPropertyOfTheSubtreeAUniqueMaterial) {
  NiPointer<NiNode> root = new NiNode;
  QXEffectShaderMaterial plain;
  NiPointer<QXEffectShaderProperty> first = new QXEffectShaderProperty, second = new QXEffectShaderProperty;
  NiPointer<NiTriShape> a = ShaderTest::MakeShape("a"), b = ShaderTest::MakeShape("b");
  a->SetShaderProperty(first);
  b->SetShaderProperty(second);
  root->AttachChild(a);
  root->AttachChild(b);
  // Both properties start out on the shared default material. Writing the alpha there would change
  // every user of it, so each gets a copy first; the last check confirms that the default still
  // has alpha 1. The return value counts the properties changed.
  EXPECT_EQ(QXEffectShaderProperty::SetAlphaOnSubtree(root, 0.25f), 2);
  EXPECT_NE(first->GetMaterial(), QXEffectShaderMaterial::GetDefault());
  EXPECT_NE(first->GetMaterial(), second->GetMaterial());
  EXPECT_EQ(first->GetMaterialAlpha(), 0.25f);
  EXPECT_EQ(static_cast<const QXEffectShaderMaterial*>(QXEffectShaderMaterial::GetDefault())->m_afBaseColor[3], 1.0f);
}

TEST_F(EffectPropertyTest, ThePrecacheListHoldsTheFixedTechniquesAndEveryMembraneCombination) {
  std::vector<uint32_t> list;
  QXEffectShaderProperty::AddPrecacheTechniques(list);
  // Seven fixed entries come first, then 1024 = 2^10 combinations of ten options on top of
  // 0x10082, then four more fixed ones.
  ASSERT_EQ(list.size(), 7u + 1024u + 4u);
  EXPECT_EQ(list[0], 0x9u);
  EXPECT_EQ(list[6], 0x2883u);
  EXPECT_EQ(list[7], 0x10082u);
  EXPECT_EQ(list[8], 0x10083u);
  // The offset within the block is the combination number. Offset 0 is the bare 0x10082, offset 1
  // adds 0x1, and offset 4 adds 0x30, a pair of bits that counts as one option. Offset 1023 has
  // all ten options on.
  EXPECT_EQ(list[7 + 4], 0x100B2u);  // NORMALS and BINORMAL_TANGENT
  EXPECT_EQ(list[7 + 1023], 0x17508FBu);
  EXPECT_EQ(list.back(), 0x2200A13u);
}

TEST_F(EffectPropertyTest, TheShaderNamesItsTechniquesMacrosAndConstants) {
  char name[260];
  // This is the 0x100000 of the next case with 0x200000 and 0x80 added; the name gains Tex before
  // Grayc and an a after it.
  QXEffectShader::GetTechniqueName(0x300080, name, sizeof(name));
  EXPECT_STREQ(name, "QXEffectTexGrayca");
  QXEffectShader::GetTechniqueName(0x100000, name, sizeof(name));
  EXPECT_STREQ(name, "QXEffectGrayc");
  QXEffectShader::GetTechniqueName(0x8001, name, sizeof(name));
  EXPECT_STREQ(name, "QXEffectVc血液");
  D3DXMACRO macros[QXEffectShader::kMaxMacros];
  // The mask has 27 bits set, but one of them yields no macro, which leaves 26. Entries after the
  // gap move down by one, so ADDBLEND, bit 11, lands at index 10. The entry with a null name at
  // index 26 ends the list, so the array needs room for one more than the count.
  EXPECT_EQ(QXEffectShader::GetMacros(0x7FFFFFF, macros), 26u);
  EXPECT_STREQ(macros[10].Name, "ADDBLEND");  // 0x400 has no macro
  EXPECT_STREQ(macros[25].Name, "MSN_SPU_SKINNED");
  EXPECT_EQ(macros[26].Name, nullptr);
  EXPECT_STREQ(QXEffectShader::GetVertexConstantName(11), "MatProj");
  // An index past the last name gives a fixed placeholder string and not null. The pixel constants
  // and samplers below are checked at the same kind of edge.
  EXPECT_STREQ(QXEffectShader::GetVertexConstantName(12), "Add-your-constant-to-QXXShaderVertexConstants::GetString()");
  EXPECT_STREQ(QXEffectShader::GetPixelConstantName(16), "LightingInfluence");
  EXPECT_STREQ(QXEffectShader::GetPixelConstantName(17), "Add-your-constant-to-QXXShaderPixelConstants::GetString()");
  EXPECT_STREQ(QXEffectShader::GetSamplerName(4), "GrayscaleSampler");
  EXPECT_STREQ(QXEffectShader::GetSamplerName(5), "Add-your-constant-to-QXXShaderSamplers::GetString()");
  EXPECT_EQ(QXEffectShader::GetPixelConstantSize(12, 0), 1u);
  EXPECT_EQ(QXEffectShader::GetPixelConstantSize(13, 0), 0u);
  EXPECT_EQ(m_shader->GetShaderType(), 7);
  EXPECT_EQ(QXEffectShader::GetShader(), m_shader);
}

TEST_F(EffectPropertyTest, ProgramKeysDropTheBitsEachProgramIgnores) {
  EXPECT_EQ(QXEffectShader::GetVertexKey(0x2A), 0x2Au);
  // The pixel key drops 0x8 here, 0x2A becoming 0x22, but keeps it on the next line, where 0x10000
  // is set as well. Whether a bit is dropped can depend on the other bits.
  EXPECT_EQ(QXEffectShader::GetPixelKey(0x2A), 0x22u);
  EXPECT_EQ(QXEffectShader::GetPixelKey(0x1002A), 0x1002Au);
  EXPECT_EQ(QXEffectShader::GetVertexKey(0x700080), 0x80u);
  EXPECT_EQ(QXEffectShader::GetPixelKey(0x2000040), 0u);
}

TEST_F(EffectPropertyTest, DeclarationsCountTheirEntriesFromTheLowSevenBits) {
  const struct {
    uint32_t m_index;
    // The counts are not a sum over the bits: 0x20 alone gives three entries and 0x40 alone gives
    // one, yet both together give two.
    size_t m_entries;
  } cases[] = {{0x60, 2}, {0x20, 3}, {0x40, 1}, {0x0, 1}, {0x1F, 7}, {0x7F, 8}};
  for (const auto& c : cases)
    EXPECT_EQ(QXEffectShader::GetDeclarationEntries(c.m_index).size(), c.m_entries) << c.m_index;
  const auto skinned = QXEffectShader::GetDeclarationEntries(0x9);
  // The checks below index up to entry 3, so a wrong size has to stop the test here.
  ASSERT_EQ(skinned.size(), 4u);
  EXPECT_EQ(skinned[1].m_ucParameter, 1);
  EXPECT_EQ(skinned[2].m_ucParameter, 2);
  EXPECT_EQ(skinned[2].m_ucType, 4);
  EXPECT_EQ(skinned[3].m_ucParameter, 4);
}
