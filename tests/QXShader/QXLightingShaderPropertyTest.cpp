// The lighting shader property and its materials: model-stream blocks of
// every material class, links to texture sets, the geometry checks and their
// warnings, material hashes and equality, merging, cloning and the land code's
// texture sets.

#include "LightingTestSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "QXMain/ModelStreamTestSupport.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QXMain/QXStream.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterialEnvmap.h"
#include "QXShader/Shaders/QXLightingShaderMaterialEye.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFace.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFaceTint.h"
#include "QXShader/Shaders/QXLightingShaderMaterialHair.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLandscape.h"
#include "QXShader/Shaders/QXLightingShaderMaterialMultiLayerParallax.h"
#include "QXShader/Shaders/QXLightingShaderMaterialParallaxOcc.h"
#include "QXShader/Shaders/QXLightingShaderMaterialSnow.h"

using namespace LightingTest;
using ModelStreamTest::Bytes;

namespace {

// A stream whose block sizes a test can read.
class InspectingStream : public QXStream {
 public:
  // The stream fills m_objectSizes while loading, one entry per block in file order. An index past
  // the end gives 0, so a load that failed shows up as a size of 0 and does not read outside the
  // table.
  uint32_t GetBlockSize(uint32_t index) const { return index < m_objectSizes.size() ? m_objectSizes[index] : 0; }
};

// Loads the whole file just to learn the size of block 0 from the stream, so the bytes must still
// be loadable. Callers that corrupt or shorten a file have to ask for sizes and offsets first.
uint32_t FirstBlockSize(const std::vector<uint8_t>& file) {
  InspectingStream stream;
  EXPECT_TRUE(stream.LoadFromBuffer(reinterpret_cast<const char*>(file.data()), static_cast<uint32_t>(file.size())));
  return stream.GetBlockSize(0);
}

// The offset of the first block (the property's when it is the only block or the first).
size_t FirstBlockOffset(const std::vector<uint8_t>& file, uint32_t trailingBlocks) {
  // Counts back from the end of the file: the last 8 bytes are the footer, a root count and one
  // root link of 4 bytes each, which holds for files saved from a single root. trailingBlocks is
  // the number of bytes taken by later blocks, not how many blocks there are. With 0 the first
  // block must also be the last.
  return file.size() - 8 - FirstBlockSize(file) - trailingBlocks;
}

// A material of feature's class with every value changed from its default.
std::unique_ptr<QXLightingShaderMaterial> Changed(uint32_t feature) {
  // The factory gives null for a feature without a class and the result is used at once, so pass
  // just the features that have one. The caller owns the material through the unique_ptr.
  std::unique_ptr<QXLightingShaderMaterial> material(QXLightingShaderMaterial::CreateOnScrapHeap(feature));
  material->m_uiClampMode = 1;
  material->m_fMaterialAlpha = 0.5f;
  material->m_fRefractionPower = 0.25f;
  material->m_fSpecularPower = 30.0f;
  material->m_afSpecularColor[0] = 0.1f;
  material->m_afSpecularColor[1] = 0.2f;
  material->m_afSpecularColor[2] = 0.3f;
  material->m_fSpecularColorScale = 2.0f;
  material->m_fSubSurfaceRolloff = 0.4f;
  material->m_fRimLightPower = 3.0f;
  material->m_fTexCoordOffsetU = 0.125f;
  material->m_fTexCoordOffsetV = 0.25f;
  material->m_fTexCoordScaleU = 2.0f;
  material->m_fTexCoordScaleV = 4.0f;
  // Each cast asks whether the material has that class's fields, so a plain material falls through
  // them all. The eye gets one component in each centre; the remaining components keep their
  // defaults, and ClassPart reads whatever the material holds.
  if (auto* eye = dynamic_cast<QXLightingShaderMaterialEye*>(material.get())) {
    eye->m_afLeftEyeCenter[0] = 1.0f;
    eye->m_afRightEyeCenter[2] = -1.0f;
  }
  if (auto* envmap = dynamic_cast<QXLightingShaderMaterialEnvmap*>(material.get())) envmap->m_fEnvironmentScale = 0.75f;
  if (auto* occ = dynamic_cast<QXLightingShaderMaterialParallaxOcc*>(material.get())) {
    occ->m_fMaxPasses = 8.0f;
    occ->m_fScale = 0.05f;
  }
  if (auto* tint = dynamic_cast<QXLightingShaderMaterialFaceTint*>(material.get())) tint->m_afTintColor[1] = 0.5f;
  if (auto* hair = dynamic_cast<QXLightingShaderMaterialHair*>(material.get())) hair->m_afTintColor[2] = 0.5f;
  if (auto* snow = dynamic_cast<QXLightingShaderMaterialSnow*>(material.get())) snow->m_afSparkleParams[3] = 9.0f;
  if (auto* layers = dynamic_cast<QXLightingShaderMaterialMultiLayerParallax*>(material.get())) {
    layers->m_fLayerThickness = 5.0f;
    layers->m_fRefractionScale = 0.5f;
    layers->m_fInnerLayerUScale = 3.0f;
    layers->m_fInnerLayerVScale = 6.0f;
    layers->m_fEnvironmentScale = 0.75f;
  }
  return material;
}

// The class part of a material block, built from the layout table.
Bytes ClassPart(const QXLightingShaderMaterial& material) {
  Bytes bytes;
  // The chain stops at the first class that matches, so one class part is written at most. An eye
  // writes seven floats (scale, then left and right centre), 28 bytes; a plain material matches
  // nothing and adds no bytes. The order of the floats is the order in the file, so it must change
  // together with the block format.
  if (auto* eye = dynamic_cast<const QXLightingShaderMaterialEye*>(&material)) {
    bytes.F32(eye->m_fEnvironmentScale);
    for (float v : eye->m_afLeftEyeCenter) bytes.F32(v);
    for (float v : eye->m_afRightEyeCenter) bytes.F32(v);
  } else if (auto* envmap = dynamic_cast<const QXLightingShaderMaterialEnvmap*>(&material)) {
    bytes.F32(envmap->m_fEnvironmentScale);
  } else if (auto* occ = dynamic_cast<const QXLightingShaderMaterialParallaxOcc*>(&material)) {
    bytes.F32(occ->m_fMaxPasses).F32(occ->m_fScale);
  } else if (auto* tint = dynamic_cast<const QXLightingShaderMaterialFaceTint*>(&material)) {
    for (float v : tint->m_afTintColor) bytes.F32(v);
  } else if (auto* hair = dynamic_cast<const QXLightingShaderMaterialHair*>(&material)) {
    for (float v : hair->m_afTintColor) bytes.F32(v);
  } else if (auto* snow = dynamic_cast<const QXLightingShaderMaterialSnow*>(&material)) {
    for (float v : snow->m_afSparkleParams) bytes.F32(v);
  } else if (auto* layers = dynamic_cast<const QXLightingShaderMaterialMultiLayerParallax*>(&material)) {
    bytes.F32(layers->m_fLayerThickness).F32(layers->m_fRefractionScale).F32(layers->m_fInnerLayerUScale);
    bytes.F32(layers->m_fInnerLayerVScale).F32(layers->m_fEnvironmentScale);
  }
  return bytes;
}

// A texture that needs no device.
NiPointer<NiTexture> SomeTexture(const char* name) {
  NiPointer<NiPixelData> pixels = new NiPixelData(4, 4, NiPixelData::kRGBA32, 1, 1);
  return NiSourceTexture::CreateFromPixelData(pixels, name, NiTexture::FormatPrefs());
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }

class LightingPropertyTest : public LightingFixture {};

}  // namespace

TEST_F(LightingPropertyTest, EveryMaterialClassRoundTripsItsBlockByteForByte) {
  // These are feature numbers the factory answers with the same number. The ones it maps to
  // another class, such as 8 to 19, are left to the factory test.
  const uint32_t features[] = {0, 1, 2, 3, 4, 5, 6, 7, 19, 18, 14, 11, 16};
  for (uint32_t feature : features) {
    std::unique_ptr<QXLightingShaderMaterial> material = Changed(feature);
    // The material has no texture set at this point, which is why the link in the first save is
    // expected to be -1 and the file holds a single block.
    NiPointer<QXLightingShaderProperty> property = PropertyWith(*material, {0, 37, 40});
    const float emit[3] = {0.5f, 0.25f, 1.0f};
    property->SetEmitColor(emit);
    property->m_fEmissiveMultiple = 1.5f;
    const std::vector<uint8_t> file = ModelStreamTest::Save(property);

    // Items 3 to 9: flags, offset, scale, null texture-set link, emit colour,
    // emissive multiple, the material block.
    Bytes tail;
    // The words are read back from the property because it has flags set besides the ones passed
    // here, such as 22 for its own emit colour. The fixed part adds up to 84 bytes: flags 8,
    // offset and scale 16, link 4, emission 16, material 40. The class part follows, so an eye's
    // tail is 84 + 28 = 112 bytes.
    tail.U32(property->GetFlagWord(0)).U32(property->GetFlagWord(1));
    tail.F32(0.125f).F32(0.25f).F32(2.0f).F32(4.0f).I32(-1);
    tail.F32(0.5f).F32(0.25f).F32(1.0f).F32(1.5f);
    tail.U32(1).F32(0.5f).F32(0.25f).F32(30.0f).F32(0.1f).F32(0.2f).F32(0.3f).F32(2.0f).F32(0.4f).F32(3.0f);
    std::vector<uint8_t> expected = tail.Data();
    Append(expected, ClassPart(*material).Data());
    // Just the end of the block is compared, as many bytes as expected holds. What stands before
    // the flags is not covered here, apart from the feature number checked next.
    EXPECT_EQ(ModelStreamTest::LastBlock(file, expected.size()), expected) << feature;
    // Item 1: the feature number first in the block.
    uint32_t stored = 0;
    std::memcpy(&stored, file.data() + FirstBlockOffset(file, 0), 4);
    EXPECT_EQ(stored, static_cast<uint32_t>(material->GetFeature())) << feature;

    NiObjectPtr loaded = ModelStreamTest::Load(file);
    // copy is a plain pointer into the object that loaded keeps alive, so loaded must stay in
    // scope for the checks below.
    auto* copy = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(loaded));
    ASSERT_NE(copy, nullptr) << feature;
    ASSERT_NE(copy->GetLightingMaterial(), nullptr);
    EXPECT_EQ(copy->GetLightingMaterial()->GetFeature(), material->GetFeature());
    EXPECT_EQ(copy->GetFlagWord(0), property->GetFlagWord(0));
    EXPECT_EQ(copy->GetFlagWord(1), property->GetFlagWord(1));
    EXPECT_FLOAT_EQ(copy->GetEmitColor()[1], 0.25f);
    EXPECT_FLOAT_EQ(copy->m_fEmissiveMultiple, 1.5f);
    EXPECT_FLOAT_EQ(copy->GetLightingMaterial()->m_fTexCoordScaleV, 4.0f);
    // Loaded, linked and given an empty texture set (linked as block 1); saved again, the same values.
    EXPECT_NE(copy->GetLightingMaterial()->GetTextureSet(), nullptr);
    std::vector<uint8_t> again = ModelStreamTest::Save(copy);
    // The second save has the texture set's block behind the property's, so the property's bytes
    // no longer end the file and are searched for instead. They differ from the first save in the
    // link alone, which stands at byte 24 of the tail: two flag words (8) plus four floats of
    // offset and scale (16).
    std::vector<uint8_t> linked = expected;
    const int32_t link = 1;
    std::memcpy(linked.data() + 24, &link, 4);
    EXPECT_NE(std::search(again.begin(), again.end(), linked.begin(), linked.end()), again.end()) << feature;
  }
}

TEST_F(LightingPropertyTest, AFileThatClearsOwnEmitLoadsWithoutAnEmitColourAndDrawsNone) {
  QXLightingShaderMaterial material;
  NiPointer<QXLightingShaderProperty> property = PropertyWith(material, {});
  // SetExternalEmitColor keeps the caller's pointer and copies nothing, so the array has to
  // outlive the property; static sees to that. Taking an external colour also clears flag 22,
  // which marks a colour the property owns.
  static const float external[3] = {0.5f, 0.5f, 0.5f};
  property->SetExternalEmitColor(external);
  ASSERT_FALSE(property->GetFlag(22));
  NiObjectPtr loaded = ModelStreamTest::Load(ModelStreamTest::Save(property));
  auto* copy = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->GetFlag(22));
  EXPECT_EQ(copy->GetEmitColor(), nullptr);
  // Given an external colour later, the property takes it as it stands.
  copy->SetExternalEmitColor(external);
  // Both sides are pointers, so this compares addresses: the property must hold this very array,
  // not a copy with equal values.
  EXPECT_EQ(copy->GetEmitColor(), external);
}

TEST_F(LightingPropertyTest, ExternalEmittanceOnASubtreeReachesOnlyTheLightingPropertiesThatAskForIt) {
  QXLightingShaderMaterial material;
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiTriShape> asking = ShaderTest::MakeShape("asking");
  NiPointer<NiTriShape> other = ShaderTest::MakeShape("other");
  // Flag 29 is how a property asks for external emittance. The two shapes differ in this flag
  // alone, so it decides the outcome.
  asking->SetShaderProperty(PropertyWith(material, {29}));
  other->SetShaderProperty(PropertyWith(material, {}));
  root->AttachChild(asking);
  root->AttachChild(other);
  static const float colour[3] = {0.25f, 0.5f, 0.75f};
  QXShaderManager::SetExternalEmittanceOnSubtree(root, colour);
  auto* taken = static_cast<QXLightingShaderProperty*>(asking->GetShaderProperty());
  auto* kept = static_cast<QXLightingShaderProperty*>(other->GetShaderProperty());
  // Again an address comparison. The asking property now points at colour and has lost flag 22,
  // while the other keeps a colour of its own and the flag.
  EXPECT_EQ(taken->GetEmitColor(), colour);
  EXPECT_FALSE(taken->GetFlag(22));
  EXPECT_NE(kept->GetEmitColor(), colour);
  EXPECT_TRUE(kept->GetFlag(22));
}

TEST_F(LightingPropertyTest, ATextureSetIsLinkedSavedWithNineSlotsAndItsMissingTexturesWarn) {
  QXLightingShaderMaterial material;
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  set->SetTexturePath(0, "textures\\missing_d.dds");
  set->SetTexturePath(7, "textures\\missing_s.dds");
  material.SetTextureSet(set);
  NiPointer<QXLightingShaderProperty> property = PropertyWith(material);
  const std::vector<uint8_t> file = ModelStreamTest::Save(property);
  // The texture set's block: count 9, then nine string indices (two strings, seven null).
  Bytes setBlock;
  // Ten words, 40 bytes: the count 9, slot 0 as string 0, slots 1 to 6 null (0xFFFFFFFF), slot 7
  // as string 1, slot 8 null. The indices follow the order in which the two paths enter the file's
  // string table. The set is written after the property that links it, so its block is the last
  // one.
  setBlock.U32(9).U32(0);
  for (int i = 1; i < 7; ++i) setBlock.U32(0xFFFFFFFFu);
  setBlock.U32(1).U32(0xFFFFFFFFu);
  EXPECT_EQ(ModelStreamTest::LastBlock(file, setBlock.Data().size()), setBlock.Data());
  NiObjectPtr loaded = ModelStreamTest::Load(file);
  auto* copy = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  QXShaderTextureSet* linked = copy->GetLightingMaterial()->GetTextureSet();
  ASSERT_NE(linked, nullptr);
  EXPECT_STREQ(linked->GetTexturePath(0), "textures\\missing_d.dds");
  EXPECT_STREQ(linked->GetTexturePath(7), "textures\\missing_s.dds");
  EXPECT_EQ(linked->GetTexturePath(1), nullptr);
  EXPECT_EQ(m_warnings->Count("Texture Set missing texture textures\\missing_d.dds."), 1);
  EXPECT_EQ(m_warnings->Count("Texture Set missing texture textures\\missing_s.dds."), 1);
}

TEST_F(LightingPropertyTest, ABlockWhoseFeatureHasNoMaterialClassIsRefusedNamingTheBlock) {
  QXLightingShaderMaterial material;
  NiPointer<QXLightingShaderProperty> property = PropertyWith(material);
  std::vector<uint8_t> file = ModelStreamTest::Save(property);
  // The offset is taken while the file is still good, because finding it means loading it. The
  // loop then overwrites the same four bytes on each pass, so the buffer needs no restoring
  // between features.
  const size_t offset = FirstBlockOffset(file, 0);
  for (uint32_t feature : {12u, 13u, 15u, 17u, 20u}) {
    std::memcpy(file.data() + offset, &feature, 4);
    // A new capture for each feature keeps the count at exactly one report per refused load.
    AssertionCapture reports;
    QXStream stream;
    EXPECT_FALSE(stream.LoadFromBuffer(reinterpret_cast<const char*>(file.data()), static_cast<uint32_t>(file.size())));
    EXPECT_NE(std::string(stream.GetLastErrorMessage()).find("QXLightingShaderProperty: material feature"),
              std::string::npos)
        << stream.GetLastErrorMessage();
    EXPECT_EQ(reports.Count("Missing feature in QXLightingShaderMaterialBase::CreateOnScrapHeap"), 1);
  }
}

TEST_F(LightingPropertyTest, AMultiLayerParallaxBlockBeforeStudioVersion75HasNoEnvironmentScale) {
  std::unique_ptr<QXLightingShaderMaterial> material = Changed(11);
  NiPointer<QXLightingShaderProperty> property = PropertyWith(*material);
  std::vector<uint8_t> file = ModelStreamTest::Save(property);
  const uint32_t size = FirstBlockSize(file);
  // The engine version after the header line, version, endian, user version and count.
  const size_t version = std::strlen("Gamebryo File Format, Version 20.2.0.7\n") + 13;
  uint32_t stored = 0;
  std::memcpy(&stored, file.data() + version, 4);
  ASSERT_EQ(stored, 83u);
  const uint32_t older = 74;
  std::memcpy(file.data() + version, &older, 4);
  // Drop the block's last float and shorten its size entry.
  file.erase(file.end() - 12, file.end() - 8);
  // Looks for the block's size entry by value. The scan goes byte by byte because the header holds
  // text and a one-byte field, so the entry need not lie on a multiple of four. It starts past the
  // version field and changes the first match alone; the entry has to shrink by 4 to agree with
  // the float just removed.
  for (size_t at = 0; at + 4 <= version + 200; ++at) {
    uint32_t value = 0;
    std::memcpy(&value, file.data() + at, 4);
    if (value == size && at > version) {
      const uint32_t shorter = size - 4;
      std::memcpy(file.data() + at, &shorter, 4);
      break;
    }
  }
  NiObjectPtr loaded = ModelStreamTest::Load(file);
  auto* copy = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  auto* layers = dynamic_cast<QXLightingShaderMaterialMultiLayerParallax*>(copy->GetLightingMaterial());
  ASSERT_NE(layers, nullptr);
  // The inner V scale is now the last float in the block; reading 6 shows that the values before
  // the gap kept their places. The environment scale was 0.75 when saved, so the 0 below cannot
  // have come from the file.
  EXPECT_FLOAT_EQ(layers->m_fInnerLayerVScale, 6.0f);
  EXPECT_EQ(layers->m_fEnvironmentScale, 0.0f);
}

TEST_F(LightingPropertyTest, AnEyeMaterialWithoutEyeCentresWarnsOnLoad) {
  // The centres stay at their defaults here. The save must happen without complaint, as the single
  // warning is expected from the load.
  QXLightingShaderMaterialEye eye;
  NiPointer<QXLightingShaderProperty> property = PropertyWith(eye);
  NiObjectPtr loaded = ModelStreamTest::Load(ModelStreamTest::Save(property));
  EXPECT_EQ(m_warnings->Count("is flagged for eye reflection but does not have eye center positions set."), 1);
}

TEST_F(LightingPropertyTest, TheMaterialFactoryMakesTheClassOfEachFeature) {
  // The feature asked for, and the one the created material then reports. The two differ where
  // features share a class: 8 gives 19, 9 gives 18 and 10 gives 14.
  struct Case {
    uint32_t feature;
    int32_t answers;  // -1: none
  };
  const Case cases[] = {{0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},
                        {8, 19},  {19, 19}, {9, 18},  {18, 18}, {10, 14}, {14, 14}, {11, 11}, {16, 16},
                        {12, -1}, {13, -1}, {15, -1}, {17, -1}, {20, -1}};
  for (const Case& c : cases) {
    AssertionCapture reports;
    std::unique_ptr<QXLightingShaderMaterial> material(QXLightingShaderMaterial::CreateOnScrapHeap(c.feature));
    if (c.answers < 0) {
      EXPECT_EQ(material, nullptr) << c.feature;
      EXPECT_EQ(reports.Count("Missing feature in QXLightingShaderMaterialBase::CreateOnScrapHeap"), 1);
    } else {
      ASSERT_NE(material, nullptr) << c.feature;
      EXPECT_EQ(material->GetFeature(), c.answers);
      EXPECT_EQ(material->GetType(), 2);
      // Copies compare equal and hash alike.
      std::unique_ptr<QXShaderMaterial> copy(material->Create());
      copy->CopyFrom(material.get());
      EXPECT_TRUE(copy->IsEqual(material.get()));
      EXPECT_EQ(copy->ComputeCRC32(5), material->ComputeCRC32(5));
    }
  }
}

TEST_F(LightingPropertyTest, HashesRoundValuesAndEqualityLooksAtTheDiffusePathAloneIgnoringCase) {
  QXLightingShaderMaterial a, b, c;
  // The hash takes the power rounded to the nearest whole number: 1.2 and 0.9 both become 1, while
  // 1.6 becomes 2. Cutting off the fraction would turn 0.9 into 0 and part the first two.
  a.m_fSpecularPower = 1.2f;
  b.m_fSpecularPower = 0.9f;
  c.m_fSpecularPower = 1.6f;
  EXPECT_EQ(a.ComputeCRC32(0), b.ComputeCRC32(0));
  EXPECT_NE(a.ComputeCRC32(0), c.ComputeCRC32(0));
  EXPECT_NE(a.ComputeCRC32(0), a.ComputeCRC32(1));  // the seed reaches the base material's words

  NiPointer<QXShaderTextureSet> upper = QXShaderTextureSet::Create(), lower = QXShaderTextureSet::Create();
  upper->SetTexturePath(0, "Textures\\Crate.DDS");
  lower->SetTexturePath(0, "textures\\crate.dds");
  upper->SetTexturePath(1, "textures\\one_n.dds");
  lower->SetTexturePath(1, "textures\\other_n.dds");
  a.SetTextureSet(upper);
  // Gives b the same power as a, so that the texture paths are the remaining difference. The
  // result is that two materials can be equal and still have different hashes; code that looks
  // materials up by hash must not expect equal ones to meet.
  b.m_fSpecularPower = 1.2f;
  b.SetTextureSet(lower);
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_NE(a.ComputeCRC32(0), b.ComputeCRC32(0));  // the hash does read the normal path
  QXLightingShaderMaterial none;
  EXPECT_FALSE(a.IsEqual(&none));
  QXLightingShaderMaterialSnow snow;
  EXPECT_FALSE(none.IsEqual(&snow));  // another feature
}

TEST_F(LightingPropertyTest, GeometryChecksWarnAndClearTheFlagsTheyRefuse) {
  // The warnings name the shape as "Crate : Box", the fade node first and then the shape, so the
  // shape has to hang under the named node before it is checked.
  NiPointer<QXFadeNode> model = new QXFadeNode;
  model->SetName("Crate");
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("Box");
  model->AttachChild(shape);
  struct Case {
    std::vector<uint32_t> flags;
    const char* warning;  // null: no unique-features warning
    uint32_t feature;
  };
  // The warning lists names in a fixed order, not in the order the flags were set: {41, 23, 7}
  // still reports Envmap first. In the three clashes the last name listed decides the feature, so
  // 7 with 38 answers 2. Flag 41 alone counts as no feature and answers 0, and the pair 14 and 46
  // answers 19 without a clash.
  const Case cases[] = {
      {{7, 38}, "Crate : Box has multiple unique features. Only one can be enabled at a time and its undefined which "
                "will be used: Envmap, Glowmap, ",
       2},
      {{14, 46}, nullptr, 19},
      {{41}, nullptr, 0},
      {{41, 23, 7}, "will be used: Envmap, MultiIndex, ", 14},
      {{11, 28}, "Parallax, Parllax Occlusion, ", 7},
  };
  for (const Case& c : cases) {
    QXLightingShaderMaterial material;
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
    property->SetMaterial(&material, true);
    for (uint32_t flag : c.flags) property->SetFlag(flag, true);
    shape->SetShaderProperty(property);
    GeometryTest::WarningCapture warnings;
    EXPECT_TRUE(property->SetupGeometry(shape));
    EXPECT_EQ(warnings.Count("has multiple unique features"), c.warning ? 1 : 0) << c.flags[0];
    if (c.warning) {
      EXPECT_EQ(warnings.Count(c.warning), 1) << c.flags[0];
    }
    EXPECT_EQ(property->GetFeatureFromFlags(), c.feature) << c.flags[0];
    // The missing maps got defaults and said so.
    EXPECT_EQ(warnings.Count("Crate : Box is missing a diffuse map"), 1);
    EXPECT_EQ(property->GetLightingMaterial()->m_spDiffuseTexture,
              QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap"));
  }

  // Specular power 0 warns once and becomes 1; a black specular colour clears flag 0.
  QXLightingShaderMaterial dull;
  dull.m_fSpecularPower = 0.0f;
  NiPointer<QXLightingShaderProperty> specular = PropertyWith(dull, {0});
  shape->SetShaderProperty(specular);
  {
    GeometryTest::WarningCapture warnings;
    specular->ValidateGeometry(shape);
    EXPECT_EQ(warnings.Count("Crate : Box has a specular power of <= 0.0 which will cause HDR errors on ps3."), 1);
    EXPECT_FLOAT_EQ(specular->GetLightingMaterial()->m_fSpecularPower, 1.0f);
    EXPECT_TRUE(specular->GetFlag(0));
    // The first pass already raised the power in the property's material from 0 to 1, so the
    // second finds nothing to correct and the count stays at 1.
    specular->ValidateGeometry(shape);
    EXPECT_EQ(warnings.Count("specular power of <= 0.0"), 1);
  }
  QXLightingShaderMaterial black;
  black.m_afSpecularColor[0] = black.m_afSpecularColor[1] = black.m_afSpecularColor[2] = 0.0f;
  // The bare shape has neither vertex colours nor a skin, so flags 61 and 17 are both refused,
  // each with its own warning. Flag 0 goes because a black specular colour would add nothing.
  NiPointer<QXLightingShaderProperty> unlit = PropertyWith(black, {0, 61, 17});
  shape->SetShaderProperty(unlit);
  GeometryTest::WarningCapture warnings;
  unlit->ValidateGeometry(shape);
  EXPECT_FALSE(unlit->GetFlag(0));
  EXPECT_FALSE(unlit->GetFlag(61));
  EXPECT_FALSE(unlit->GetFlag(17));
  EXPECT_EQ(warnings.Count("Crate : Box marked for flutter animation, but has no vertex colors.  Animation will be disabled."), 1);
  EXPECT_EQ(warnings.Count("Crate : Box marked for eye reflection, but is not skinned."), 1);
}

TEST_F(LightingPropertyTest, MergingNeedsTheExactClassAndEqualEmission) {
  QXLightingShaderMaterial material;
  NiPointer<QXLightingShaderProperty> a = PropertyWith(material), b = PropertyWith(material);
  EXPECT_TRUE(a->CanMerge(b));
  // One difference is tried at a time. Setting the multiple back to 1, its default, matters:
  // otherwise the refusal after the colour change would prove nothing about the colour.
  b->m_fEmissiveMultiple = 2.0f;
  EXPECT_FALSE(a->CanMerge(b));
  b->m_fEmissiveMultiple = 1.0f;
  const float red[3] = {1.0f, 0.0f, 0.0f};
  b->SetEmitColor(red);
  EXPECT_FALSE(a->CanMerge(b));
  // Each property now holds its own red, and they merge, so own colours are compared by value and
  // not by address.
  a->SetEmitColor(red);
  EXPECT_TRUE(a->CanMerge(b));
  a->SetExternalEmitColor(nullptr);
  b->SetExternalEmitColor(nullptr);
  EXPECT_TRUE(a->CanMerge(b));  // both without a colour
  NiPointer<ShaderTest::TestProperty> other = new ShaderTest::TestProperty;
  EXPECT_FALSE(a->CanMerge(other));
}

TEST_F(LightingPropertyTest, ACloneSharesAnExternalEmitColourAndCopiesAnOwnOne) {
  QXLightingShaderMaterial material;
  NiPointer<QXLightingShaderProperty> own = PropertyWith(material);
  const float green[3] = {0.0f, 1.0f, 0.0f};
  own->SetEmitColor(green);
  NiCloningProcess process;
  // An own colour is duplicated: the clone has the same values at another address, so changing one
  // property later leaves the other alone.
  NiPointer<QXLightingShaderProperty> copy = static_cast<QXLightingShaderProperty*>(own->CreateClone(process));
  EXPECT_TRUE(copy->GetFlag(22));
  EXPECT_NE(copy->GetEmitColor(), own->GetEmitColor());
  EXPECT_EQ(copy->GetEmitColor()[1], 1.0f);

  // Declared before lit and shared, so the array outlives both properties that point at it.
  float external[3] = {0.0f, 0.0f, 1.0f};
  NiPointer<QXLightingShaderProperty> lit = PropertyWith(material);
  lit->SetExternalEmitColor(external);
  NiPointer<QXLightingShaderProperty> shared = static_cast<QXLightingShaderProperty*>(lit->CreateClone(process));
  EXPECT_FALSE(shared->GetFlag(22));
  EXPECT_EQ(shared->GetEmitColor(), external);
  AssertionCapture reports;
  // Writing green through the shared pointer would set external[1] to 1 and recolour everything
  // that uses the array. The call is reported and refused, and the 0 below shows the array
  // untouched.
  shared->SetEmitColor(green);
  EXPECT_EQ(reports.Count("Trying to change an external emittance source"), 1);
  EXPECT_EQ(external[1], 0.0f);
}

TEST_F(LightingPropertyTest, LandscapeSlotsFillPairsAndCountLayersUpToFive) {
  QXLightingShaderMaterialLandscape land;
  NiPointer<QXLightingShaderProperty> property = PropertyWith(land, {14});
  // The test reads and fills the material the property holds, not the local land it was made from.
  auto* material = static_cast<QXLightingShaderMaterialLandscape*>(property->GetMaterial());
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  // A slot past the five layers changes nothing.
  EXPECT_EQ(property->SetLandscapeTextureSet(6, set), 6);
  EXPECT_EQ(material->m_uiLayerCount, 0u);
  // Layers without textures (the set names files that are not there) leave the count.
  EXPECT_EQ(property->SetLandscapeTextureSet(3, nullptr), 3);
  EXPECT_EQ(material->m_uiLayerCount, 0u);
  // Two leading layers with textures, then the first released.
  material->m_aspDiffuseLayers[0] = SomeTexture("layer0.dds");
  material->m_aspDiffuseLayers[1] = SomeTexture("layer1.dds");
  EXPECT_EQ(property->SetLandscapeTextureSet(5, nullptr), 2);
  EXPECT_EQ(material->m_uiLayerCount, 2u);
  // Slot 1 is layer 0. The count runs from layer 0 and stops at the first one without a texture,
  // so emptying it takes the count from 2 straight to 0, not to 1.
  EXPECT_EQ(property->SetLandscapeTextureSet(1, nullptr), 1);
  EXPECT_EQ(material->m_uiLayerCount, 0u);
  // Texture lists stop at the caller's array.
  material->m_spDiffuseTexture = SomeTexture("d.dds");
  material->m_spNormalTexture = SomeTexture("n.dds");
  material->m_spNoiseTexture = SomeTexture("noise.dds");
  NiTexture* textures[2] = {nullptr, nullptr};
  AssertionCapture reports;
  // Three textures are set but the array has room for two: the call fills both places, returns 2
  // and reports the shortage. With kCallerTextures places the same material gives all three.
  EXPECT_EQ(material->GetTextures(textures, 2), 2u);
  EXPECT_GE(reports.Count("QXLightingShaderMaterialBase::GetTextures output array is not large enough."), 1);
  NiTexture* room[QXLightingShaderMaterial::kCallerTextures] = {};
  EXPECT_EQ(material->GetTextures(room, QXLightingShaderMaterial::kCallerTextures), 3u);
}

TEST_F(LightingPropertyTest, TextureSetsFillAMaterialOnceAndTheDebugPaletteKeepsEachColourOnce) {
  QXLightingShaderMaterial material;
  material.m_spDiffuseTexture = SomeTexture("d.dds");
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  set->SetTexturePath(0, "textures\\other.dds");
  // A diffuse texture already in place marks the material as filled, so the call returns without
  // taking the set or looking up its path. That is why no missing-texture warning appears,
  // although other.dds does not exist.
  material.OnLoadTextureSet(nullptr, set, false);
  EXPECT_EQ(material.GetTextureSet(), nullptr);
  EXPECT_EQ(m_warnings->Count("Texture Set missing texture"), 0);

  const float red[3] = {1.0f, 0.0f, 0.0f}, blue[3] = {0.0f, 0.0f, 1.0f};
  // The palette is static and outlives a single test, so the indices are compared with each other
  // and not with fixed numbers. Asking for red again after blue was added shows that the search
  // goes through the whole palette, not just its last entry.
  const uint16_t first = QXLightingShaderProperty::FindOrAddDebugColor(red);
  const uint16_t second = QXLightingShaderProperty::FindOrAddDebugColor(blue);
  EXPECT_NE(first, second);
  EXPECT_EQ(QXLightingShaderProperty::FindOrAddDebugColor(red), first);
  EXPECT_EQ(QXLightingShaderProperty::GetDebugColor(second)[2], 1.0f);
}
