// The shader particle geometry form (SPGD): creation defaults, typed access,
// the load fix-ups, copy and comparison, a plugin loaded and saved in both
// byte orders, and the precipitation shape with its emitter.

#include "QRNShared/QRNForms/World/VLTShaderParticleGeometryData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAdditionalGeometryData.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/VLTReferenceEffect.h"
#include "QXShader/Shaders/QXParticleShaderProperty.h"
#include "QXShader/Shaders/QXParticleShaderRainEmitter.h"
#include "QXShader/Shaders/QXParticleShaderSnowEmitter.h"

namespace {

using Geometry = VLTShaderParticleGeometryData;

// The twelve DATA words of a form (floats as their bits).
std::string DataWords(const FixtureBuilder& b, const std::vector<uint32_t>& words) {
  // The sub-layout is taken from the builder, so that the words follow the byte order of the
  // plugin being built. Floats go in as 32-bit words like the integers.
  Layout data = b.Sub();
  for (uint32_t word : words) data.U32(word);
  return data.Get();
}

// The parameter is true for a big-endian plugin and false for a little-endian one.
class ShaderParticleGeometryRoundTrip : public ::testing::TestWithParam<bool> {};

// What one build produced. Only m_shape holds a reference; the other three point into what the
// shape owns and are valid only while it lives. Each stays null when its part is missing, so the
// tests can assert on it.
struct BuiltShape {
  NiPointer<NiTriShape> m_shape;
  QXParticleShaderProperty* m_property = nullptr;
  QXParticleShaderCubeEmitter* m_emitter = nullptr;
  const float* m_extra = nullptr;  // four floats per vertex
};

// Builds the precipitation and picks the result apart. The form is not const because the build may
// write corrected values back into it.
BuiltShape Build(Geometry& form, float speed = 0.0f, float direction = 0.0f) {
  BuiltShape built;
  form.BuildPrecipitation(speed, direction, built.m_shape);
  if (built.m_shape == nullptr) return built;
  built.m_property = NiDynamicCast<QXParticleShaderProperty>(built.m_shape->GetShaderProperty());
  // Exactly one emitter is accepted. With none or several, m_emitter stays null and the tests that
  // assert on it fail.
  if (built.m_property != nullptr && built.m_property->GetEmitterCount() == 1) {
    built.m_emitter = static_cast<QXParticleShaderCubeEmitter*>(built.m_property->GetEmitter(0));
  }
  const NiAdditionalGeometryData* extra = built.m_shape->GetModelData()->GetAdditionalGeometryData();
  if (extra != nullptr && extra->GetStreamCount() == 1) {
    // The stream is raw bytes; read as floats, the record of vertex v starts at index v * 4.
    built.m_extra = reinterpret_cast<const float*>(extra->GetStream(0)->m_kData.data());
  }
  return built;
}

}  // namespace

TEST(ShaderParticleGeometry, TheFactoryMakesFormsWithTheCreationDefaults) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeSPGD);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 88u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 7u);
  // Create hands over a new form, which the unique_ptr deletes at the end of the test.
  std::unique_ptr<QRNForm> created(factory->Create());
  auto* form = dynamic_cast<Geometry*>(created.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->GetFormType(), kFormTypeSPGD);
  ASSERT_EQ(form->GetValueCount(), 12u);
  // The float slots are read as integers too, which works because 0.0f has all bits zero. The
  // density is also 0 here: it is raised to 1 by loading or building, not by creation.
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(form->GetUInt(i), i == Geometry::kBoxSize ? 4096u : 0u) << i;
  EXPECT_FALSE(form->IsSnow());
  EXPECT_EQ(form->GetNameControl(), 2631u);
}

TEST(ShaderParticleGeometry, TypedAccessRefusesTheOtherTypesIndexes) {
  // Set up before the form, so that reports from its creation would be caught as well.
  ReportCapture capture;
  Geometry form;
  form.SetFloat(Geometry::kParticleDensity, 2.5f);
  form.SetUInt(Geometry::kParticleType, 1);
  EXPECT_EQ(form.GetFloat(Geometry::kParticleDensity), 2.5f);
  EXPECT_TRUE(form.IsSnow());
  EXPECT_TRUE(capture.m_reports.empty());
  // The box size is an integer value and the gravity below a float, so both setters must refuse.
  // Index 12 is one past the last of the twelve values.
  form.SetFloat(Geometry::kBoxSize, 1.0f);
  form.SetUInt(Geometry::kGravityVelocity, 7);
  form.InitializeValue(12);
  EXPECT_EQ(capture.Count("VLTShaderParticleGeometryData : Unexpected data type - float", -1), 1);
  EXPECT_EQ(capture.Count("VLTShaderParticleGeometryData : Unexpected data type - uint", -1), 1);
  EXPECT_EQ(capture.Count("VLTShaderParticleGeometryData - Undefined data type found (id=12)", -1), 1);
  // A refused write leaves the old value: the box keeps its default and the 7 is not stored.
  EXPECT_EQ(form.GetUInt(Geometry::kBoxSize), 4096u);
  EXPECT_EQ(form.GetUInt(Geometry::kGravityVelocity), 0u);
  EXPECT_EQ(form.GetValueCount(), 12u);
}

TEST(ShaderParticleGeometry, CopiesTakeTheValuesAndTheTextureAndCompareEqual) {
  ReportCapture capture;
  Geometry first;
  Geometry second;
  // Two newly made forms are equal; from here each change to the second must show until it is
  // copied over.
  EXPECT_FALSE(first.IsDifferentForm(&second));
  second.SetFloat(Geometry::kParticleSizeX, 3.0f);
  EXPECT_TRUE(first.IsDifferentForm(&second));
  first.CopyForm(&second);
  EXPECT_FALSE(first.IsDifferentForm(&second));
  // The texture path takes part in the comparison as well as the twelve values, and CopyForm has
  // to carry both.
  second.SetPath("Effects\\Snow.dds");
  EXPECT_TRUE(first.IsDifferentForm(&second));
  first.CopyForm(&second);
  EXPECT_STREQ(first.GetPath(), "Effects\\Snow.dds");
  EXPECT_EQ(first.GetFloat(Geometry::kParticleSizeX), 3.0f);
  VLTReferenceEffect other;
  EXPECT_TRUE(first.IsDifferentForm(&other));  // another type: the form part finds other components
  EXPECT_TRUE(first.IsDifferentForm(nullptr));
}

TEST_P(ShaderParticleGeometryRoundTrip, FormsLoadWithTheFixUpsAndSaveByteForByte) {
  const bool big = GetParam();
  YesCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);  // the records keep their stamps
  const uint32_t one = FixtureBuilder::Bits(1.0f);
  // Builds the plugin in two versions from the same code: false gives the file to load, true the
  // bytes expected after saving. They differ only where loading corrects or drops something, so
  // the record with valid values must come back unchanged.
  auto build = [&](bool saved) {
    FixtureBuilder b(big);
    // 0x901 is whole; its DATA comes before ICON as the form writes it.
    const std::vector<uint32_t> rain = {FixtureBuilder::Bits(-600.0f), FixtureBuilder::Bits(45.0f),
                                        FixtureBuilder::Bits(2.0f), FixtureBuilder::Bits(60.0f), 0,
                                        FixtureBuilder::Bits(10.0f), FixtureBuilder::Bits(30.0f), 2, 4, 0, 2048,
                                        FixtureBuilder::Bits(1.5f)};
    std::string records = b.Record("SPGD", 0x901, b.Text("EDID", "Rain") + b.Sub().Chunk("DATA", DataWords(b, rain)).Get() +
                                                      b.Text("ICON", "Effects\\Rain.dds"));
    // 0x902 holds eight values: indices 8 to 11 take their defaults and the fix-ups.
    std::vector<uint32_t> shortData = {0, 0, 0, 0, 0, 0, 0, 0};
    // The fix-ups make columns and rows (indices 7 and 8) 1, the box (10) 4096 and the density
    // (11) 1.0. The columns were in the file as 0 and the rest were absent, yet both end the same
    // way.
    if (saved) shortData = {0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 4096, one};
    records += b.Record("SPGD", 0x902, b.Text("EDID", "Short") + b.Sub().Chunk("DATA", DataWords(b, shortData)).Get());
    // 0x903: a density of 0.5 becomes 1.0, a box of 0 becomes 4096; its OBND is not kept.
    const std::vector<uint32_t> dense = {0, 0, 0, 0, 0, 0, 0, 3, 3, 1, saved ? 4096u : 0u,
                                         saved ? one : FixtureBuilder::Bits(0.5f)};
    // Twelve zero bytes that stand only in the file to load; the expected file goes without the
    // chunk.
    const std::string bounds = saved ? "" : b.Sub().Chunk("OBND", std::string(12, '\0')).Get();
    records += b.Record("SPGD", 0x903, b.Text("EDID", "Snow") + bounds + b.Sub().Chunk("DATA", DataWords(b, dense)).Get());
    return b.File(b.Group(0, CodeOf("SPGD"), records));
  };
  data.WriteFile("Weather.qdp", build(false));
  // Chosen as the active plugin, so that the save further down writes this same file again.
  data.Select({}, "Weather.qdp");
  ASSERT_TRUE(data->LoadFiles(false));

  auto* rain = dynamic_cast<Geometry*>(QRNForm::LookupByID(0x901));
  auto* shortForm = dynamic_cast<Geometry*>(QRNForm::LookupByID(0x902));
  auto* snow = dynamic_cast<Geometry*>(QRNForm::LookupByID(0x903));
  ASSERT_NE(rain, nullptr);
  ASSERT_NE(shortForm, nullptr);
  ASSERT_NE(snow, nullptr);
  EXPECT_EQ(rain->GetFloat(Geometry::kGravityVelocity), -600.0f);
  EXPECT_EQ(rain->GetUInt(Geometry::kSubtextureCountY), 4u);
  EXPECT_EQ(rain->GetFloat(Geometry::kParticleDensity), 1.5f);
  EXPECT_STREQ(rain->GetPath(), "Effects\\Rain.dds");
  // Index 7 was present but 0, index 8 was missing; both have to end at 1.
  EXPECT_EQ(shortForm->GetUInt(Geometry::kSubtextureCountX), 1u);
  EXPECT_EQ(shortForm->GetUInt(Geometry::kSubtextureCountY), 1u);
  EXPECT_EQ(shortForm->GetUInt(Geometry::kBoxSize), 4096u);
  EXPECT_EQ(shortForm->GetFloat(Geometry::kParticleDensity), 1.0f);
  EXPECT_EQ(snow->GetFloat(Geometry::kParticleDensity), 1.0f);
  // The type at index 9 is 1, which stands for snow.
  EXPECT_TRUE(snow->IsSnow());

  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Weather.qdp");
  // Compared inside EXPECT_TRUE so that a failure prints the first difference and not two whole
  // binary files.
  EXPECT_TRUE(saved == build(true)) << FirstDifference(saved, build(true));
  EXPECT_EQ(saved.size(), build(true).size());
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ShaderParticleGeometryRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // gtest makes this text part of the test's name, where it allows no
                           // spaces or punctuation.
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(Precipitation, TheShapeHolds1000QuadsInsideBoxToTwiceTheBox) {
  ReportCapture capture;
  Geometry form;
  form.SetFloat(Geometry::kParticleSizeX, 4.0f);
  form.SetFloat(Geometry::kParticleSizeY, 16.0f);
  form.SetFloat(Geometry::kInitialRotationRange, 40.0f);
  form.SetFloat(Geometry::kCenterOffsetMin, 5.0f);
  form.SetFloat(Geometry::kCenterOffsetMax, 25.0f);
  form.SetFloat(Geometry::kGravityVelocity, 500.0f);
  form.SetFloat(Geometry::kRotationVelocity, 90.0f);
  form.SetUInt(Geometry::kSubtextureCountX, 2);
  form.SetUInt(Geometry::kSubtextureCountY, 4);
  // The direction is in radians. A quarter turn sends the whole wind speed of 100 along Y, as the
  // emitter's wind shows below.
  const BuiltShape built = Build(form, 100.0f, 3.14159265f / 2.0f);
  ASSERT_NE(built.m_shape, nullptr);
  auto* data = NiDynamicCast<NiTriShapeData>(built.m_shape->GetModelData());
  ASSERT_NE(data, nullptr);
  // 1000 particles of four vertices make 4000, and two triangles each make 6000 indices.
  EXPECT_EQ(data->GetVertexCount(), 4000u);
  EXPECT_EQ(data->GetTriListLength(), 6000u);
  EXPECT_EQ(data->GetTextureSets(), 1u);
  EXPECT_NE(built.m_shape->GetFlags() & 0x800u, 0u);
  const NiAdditionalGeometryData* extra = data->GetAdditionalGeometryData();
  ASSERT_NE(extra, nullptr);
  ASSERT_EQ(extra->GetStreamCount(), 1u);
  EXPECT_EQ(extra->GetStream(0)->m_uiStride, 16u);
  // Four floats are 16 bytes, and 4000 vertices of 16 bytes make 64000.
  EXPECT_EQ(extra->GetStream(0)->m_kData.size(), 64000u);
  const NiPoint3* vertices = data->GetVertices();
  const NiPoint2* uv = data->GetTextureSet(0);
  const uint16_t* triangles = data->GetTriList();
  for (uint32_t particle = 0; particle < 1000; ++particle) {
    const uint32_t v = particle * 4;
    SCOPED_TRACE(particle);
    for (float coordinate : {vertices[v].x, vertices[v].y, vertices[v].z}) {
      // Positions start at the box size and not at 0: with a box of 4096 each coordinate lies
      // between 4096 and 8192.
      ASSERT_GE(coordinate, 4096.0f);
      ASSERT_LE(coordinate, 8192.0f);
    }
    // The four corners share the position and the quad's subtexture cell of 1/2 x 1/4.
    for (uint32_t corner = 1; corner < 4; ++corner) ASSERT_EQ(vertices[v + corner], vertices[v]);
    // Corners 0 and 2 are opposite, so their difference is the size of one cell: 1/2 for two
    // columns and 1/4 for four rows.
    EXPECT_FLOAT_EQ(uv[v].x - uv[v + 2].x, 0.5f);
    EXPECT_FLOAT_EQ(uv[v].y - uv[v + 2].y, 0.25f);
    EXPECT_FLOAT_EQ(uv[v + 1].y, uv[v + 2].y);
    // Corner vectors keep their length (4, 16) after the turn; the centre offset lies in 0..20.
    const float* record = built.m_extra + size_t{v} * 4;
    // The turn is random within the range of 40, so the corner itself cannot be predicted, but its
    // length can: the root of 16 + 256, about 16.49.
    EXPECT_NEAR(std::hypot(record[0], record[1]), std::hypot(4.0f, 16.0f), 1e-3f);
    // The limit is the width of the offset range, 25 - 5 = 20, and not the maximum of 25.
    EXPECT_LE(std::hypot(record[2], record[3]), 20.0f + 1e-3f);
    // Two triangles that share the diagonal from v to v + 2. Particle 1 has v = 4 and gives 5, 4,
    // 6 and 6, 4, 7. The highest index is 3999, so 16 bits are enough.
    const uint16_t expected[6] = {uint16_t(v + 1), uint16_t(v), uint16_t(v + 2),
                                  uint16_t(v + 2), uint16_t(v), uint16_t(v + 3)};
    for (uint32_t i = 0; i < 6; ++i) ASSERT_EQ(triangles[particle * 6 + i], expected[i]);
  }
  ASSERT_NE(built.m_property, nullptr);
  EXPECT_TRUE(built.m_property->GetFlag(31));
  EXPECT_FALSE(built.m_property->GetFlag(32));
  ASSERT_NE(built.m_emitter, nullptr);
  EXPECT_EQ(built.m_emitter->GetKind(), QXParticleShaderEmitter::kKindRain);
  // The emitter must point back to the property that holds it.
  EXPECT_EQ(built.m_emitter->GetOwningProperty(), built.m_property);
  EXPECT_NEAR(built.m_emitter->GetWindVelocity().x, 0.0f, 1e-3f);
  EXPECT_NEAR(built.m_emitter->GetWindVelocity().y, 100.0f, 1e-3f);
  // The form holds the fall speed as a positive number; the emitter holds it as a vector pointing
  // down, so 500 becomes -500.
  EXPECT_EQ(built.m_emitter->GetGravity().z, -500.0f);
  // The form holds degrees and the emitter radians: 90 becomes half of pi.
  EXPECT_NEAR(built.m_emitter->GetRotationVelocity(), 3.14159265f / 2.0f, 1e-5f);
  EXPECT_EQ(built.m_emitter->GetBoxSize(), 4096.0f);
  EXPECT_EQ(built.m_emitter->GetPassValue(), 0.0f);
  for (uint32_t i = 0; i < 10; ++i) {
    const NiPoint3& offset = built.m_emitter->GetRandomOffset(i);
    EXPECT_TRUE(offset.x >= 0.0f && offset.x < 4096.0f && offset.y >= 0.0f && offset.z < 4096.0f) << i;
  }
  // No texture loads here: the default path is reported and the slot stays empty.
  EXPECT_EQ(capture.Count("Precipitation, failed to load textures\\effects\\FXSmokeSoftSub.dds",
                          int(WarningCategory::Textures)),
            1);
  EXPECT_EQ(built.m_property->GetTexture(), nullptr);
}

TEST(Precipitation, ParticleTypesGiveTheirEmittersAndAnUnknownTypeIsReportedAndRains) {
  struct Case {
    uint32_t m_type;
    uint16_t m_kind;
    int m_reports;
  } cases[] = {{0, QXParticleShaderEmitter::kKindRain, 0},
               {1, QXParticleShaderEmitter::kKindSnow, 0},
               {0xFFFFFFFFu, QXParticleShaderEmitter::kKindRain, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_type);
    // A new capture for each type, so a report from one case cannot be counted in the next.
    ReportCapture capture;
    Geometry form;
    form.SetUInt(Geometry::kParticleType, c.m_type);
    const BuiltShape built = Build(form);
    ASSERT_NE(built.m_emitter, nullptr);
    EXPECT_EQ(built.m_emitter->GetKind(), c.m_kind);
    // The unknown type must be reported once and still give a rain emitter; the two known types
    // must report nothing.
    EXPECT_EQ(capture.Count("Invalid particle type for VLTShaderParticleGeometryData", -1), c.m_reports);
  }
}

TEST(Precipitation, OneSubtextureAndNoRotationGiveWholeUnturnedQuads) {
  ReportCapture capture;
  Geometry form;
  form.SetFloat(Geometry::kParticleSizeX, 2.0f);
  form.SetFloat(Geometry::kParticleSizeY, 3.0f);
  // The minimum stays at its default of 0, so the offsets run from 0 up to 8.
  form.SetFloat(Geometry::kCenterOffsetMax, 8.0f);
  const BuiltShape built = Build(form);
  ASSERT_NE(built.m_shape, nullptr);
  const NiPoint2* uv = built.m_shape->GetModelData()->GetTextureSet(0);
  // The subtexture counts are still 0 on a new form; the build takes them as 1, so each quad shows
  // the whole texture from 0 to 1.
  const float expectedUV[4][2] = {{1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}};
  // The sizes are distances from the centre: 2 and 3 give a quad 4 wide and 6 high.
  const float expectedCorner[4][2] = {{2.0f, 3.0f}, {2.0f, -3.0f}, {-2.0f, -3.0f}, {-2.0f, 3.0f}};
  for (uint32_t v = 0; v < 4000; ++v) {
    SCOPED_TRACE(v);
    ASSERT_EQ(uv[v].x, expectedUV[v % 4][0]);
    ASSERT_EQ(uv[v].y, expectedUV[v % 4][1]);
    const float* record = built.m_extra + size_t{v} * 4;
    // Without a rotation nothing is rounded, so the corners are compared exactly.
    ASSERT_EQ(record[0], expectedCorner[v % 4][0]);
    ASSERT_EQ(record[1], expectedCorner[v % 4][1]);
    ASSERT_GE(record[2], 0.0f);
    ASSERT_LT(record[2], 8.0f);
    // The offset lies along the first axis, and only a turn would bring some of it into the
    // second, which therefore stays exactly 0.
    ASSERT_EQ(record[3], 0.0f);
  }
}

TEST(Precipitation, AFormEditedToNoSubtexturesAndNoBoxBuildsWithTheLoadFixUps) {
  ReportCapture capture;
  Geometry form;
  // What the dialog may store: no columns, rows or box, and no density.
  form.SetUInt(Geometry::kSubtextureCountX, 0);
  form.SetUInt(Geometry::kSubtextureCountY, 0);
  form.SetUInt(Geometry::kBoxSize, 0);
  const BuiltShape built = Build(form);
  ASSERT_NE(built.m_shape, nullptr);
  // Read from the form and not from the shape: the build stores its corrections in the form
  // itself.
  EXPECT_EQ(form.GetUInt(Geometry::kSubtextureCountX), 1u);
  EXPECT_EQ(form.GetUInt(Geometry::kBoxSize), 4096u);
  EXPECT_EQ(form.GetFloat(Geometry::kParticleDensity), 1.0f);
  EXPECT_EQ(built.m_emitter->GetBoxSize(), 4096.0f);
  const NiPoint3* vertices = built.m_shape->GetModelData()->GetVertices();
  // The box must be corrected before the positions are drawn, since a box of 0 would leave no room
  // for coordinates of 4096 and more.
  for (uint32_t v = 0; v < 4000; ++v) ASSERT_TRUE(std::isfinite(vertices[v].x) && vertices[v].x >= 4096.0f) << v;
}

TEST(ParticleShaderProperty, AnEmitterJoinsOnePropertyAndGetsABufferOnlyWithTheSwitchOn) {
  ReportCapture capture;
  NiPointer<QXParticleShaderProperty> first = new QXParticleShaderProperty();
  NiPointer<QXParticleShaderProperty> second = new QXParticleShaderProperty();
  // Only the second property has the switch on, so whether the emitter holds a buffer tells which
  // property it was last added to.
  second->SetRenderBufferOn(true);
  NiPointer<QXParticleShaderSnowEmitter> snow = new QXParticleShaderSnowEmitter();
  EXPECT_EQ(snow->GetScalar(0), 1.0f);
  EXPECT_EQ(snow->GetScalar(1), 0.5f);
  EXPECT_EQ(snow->GetBoxSize(), 1.0f);
  first->AddEmitter(snow);
  EXPECT_EQ(snow->GetOwningProperty(), first);
  // The first property's switch is off, so joining it gives no buffer.
  EXPECT_FALSE(snow->HasRenderBuffer());
  // An emitter with an owner is reported and taken over all the same.
  second->AddEmitter(snow);
  EXPECT_EQ(capture.Count("Emitter is already attached to a property", -1), 1);
  // The newer property wins. The emitter has one owner at a time, and the second now lists it.
  EXPECT_EQ(snow->GetOwningProperty(), second);
  EXPECT_EQ(second->GetEmitterCount(), 1u);
  EXPECT_EQ(snow->GetRenderBufferRecordCount(), 78u);
  // This drops the test's pointer to the first property. Its end must not clear the owner or the
  // buffer of an emitter that has since moved on.
  first = nullptr;  // the first property goes: the emitter it lost stays with the second
  EXPECT_EQ(snow->GetOwningProperty(), second);
  EXPECT_TRUE(snow->HasRenderBuffer());
  NiPointer<QXParticleShaderRainEmitter> rain = new QXParticleShaderRainEmitter();
  second->AddEmitter(rain);
  EXPECT_EQ(rain->GetRenderBufferRecordCount(), 78u);
  // One reference is the test's own pointer, the other the property's.
  EXPECT_EQ(rain->GetRefCount(), 2u);
  // The test's pointer keeps the rain emitter alive past its property, so the property has to
  // clear the owner, or the emitter would point to freed memory. The reference count falls from 2
  // to 1.
  second = nullptr;  // the property goes: the emitter is free again, its buffer too
  EXPECT_EQ(rain->GetOwningProperty(), nullptr);
  EXPECT_FALSE(rain->HasRenderBuffer());
  EXPECT_EQ(rain->GetRefCount(), 1u);
}
