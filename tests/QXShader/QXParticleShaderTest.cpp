// The particle shader and its property: the passes a property builds for its
// emitters, the technique table and program keys, and a precipitation shape
// drawn for real with programs compiled from "Particle.fx", culled through
// the main shadow scene node and read back.

#include "EffectReadBackSupport.h"

#include "Platform/Gamebryo/NiAdditionalGeometryData.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXVertexShader.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXBloodSplatterShader.h"
#include "QXShader/Shaders/QXParticleShader.h"
#include "QXShader/Shaders/QXParticleShaderProperty.h"
#include "QXShader/Shaders/QXParticleShaderRainEmitter.h"
#include "QXShader/Shaders/QXParticleShaderSnowEmitter.h"
#include "QXShader/Shaders/QXShaderStaging.h"
#include "tools/FxpPack/FxpBuilder.h"
#include "tools/SampleData/SampleDataBuilder.h"

using namespace ReadBackTest;

namespace {

// Follows precipitation from an emitter's settings through the passes its property builds to the
// constants, render states and pixels the shader produces. Passes flattens the property's linked
// pass list into a vector, which the tests count and index. The tests without a device check the
// static tables, pass building and emitter ownership. ParticlePictureTest adds the shader source
// and a colour range to the read-back fixture, and RainDrop supplies the geometry. For a single
// pass, technique set-up comes before geometry set-up, and the two are restored in reverse order.
std::vector<QXRenderPass*> Passes(QXParticleShaderProperty* property, NiGeometry* geometry) {
  std::vector<QXRenderPass*> out;
  QXRenderPass** list = property->GetRenderPasses(geometry, 0, nullptr);
  for (QXRenderPass* pass = list != nullptr ? *list : nullptr; pass != nullptr; pass = pass->m_pNext)
    out.push_back(pass);
  return out;
}

}  // namespace

TEST(QXParticleShader, TechniquesMapToLocalIndicesAndTheGreyscaleOnesShareTheFirstVertexProgram) {
  // The IDs are listed by local index and do not rise in step with it. 0x4A800069 is one above the
  // first ID yet has local index 3, so the index cannot be had by subtraction.
  const uint32_t ids[6] = {0x4A800068u, 0x4A80006Au, 0x4A80006Bu, 0x4A800069u, 0x4A80006Cu, 0x4A80006Du};
  // Local indices 1 to 3 differ from the plain technique only in their pixel program, so they
  // reuse vertex key 0. Snow (4) and rain (5) keep vertex programs of their own.
  const uint32_t vertexKeys[6] = {0, 0, 0, 0, 4, 5};
  for (uint32_t local = 0; local < 6; ++local) {
    EXPECT_EQ(QXParticleShader::GetLocalIndex(ids[local]), static_cast<int32_t>(local));
    EXPECT_EQ(QXParticleShader::GetVertexKey(local), vertexKeys[local]);
    EXPECT_EQ(QXParticleShader::GetPixelKey(local), local);
  }
  EXPECT_EQ(QXParticleShader::GetLocalIndex(0x4A80006Eu), -1);
  D3DXMACRO macros[QXParticleShader::kMaxMacros];
  EXPECT_EQ(QXParticleShader::GetMacros(3, macros), 2u);
  EXPECT_STREQ(macros[0].Name, "GRAYSCALE_TO_COLOR");
  EXPECT_STREQ(macros[1].Name, "GRAYSCALE_TO_ALPHA");
  EXPECT_STREQ(macros[1].Definition, "");
  // The entry after the last macro has a null name, which is how D3DX finds the end of the list.
  // The array therefore needs room for one more entry than the count returned.
  EXPECT_EQ(macros[2].Name, nullptr);
  EXPECT_EQ(QXParticleShader::GetMacros(5, macros), 2u);
  EXPECT_STREQ(macros[1].Name, "RAIN");
  EXPECT_EQ(QXParticleShader::GetMacros(0, macros), 0u);
  EXPECT_STREQ(QXParticleShader::GetVertexConstantName(12), "Wind");
  // Index 12 is the last named vertex constant. An index past the end gives a placeholder text and
  // not null, and for the pixel constants that already starts at 1.
  EXPECT_STREQ(QXParticleShader::GetVertexConstantName(13),
               "Add-your-constant-to-QXLightingShaderVertexConstants::GetString()");
  EXPECT_STREQ(QXParticleShader::GetPixelConstantName(1),
               "Add-your-constant-to-QXLightingShaderPixelConstants::GetString()");
  EXPECT_STREQ(QXParticleShader::GetSamplerName(1), "GrayscaleTexture");
  EXPECT_STREQ(QXShaderManager::GetTechniqueName(0x4A80006Du), "QXSM_ENVCUBERAINPARTICLE");
}

TEST(QXParticleShaderProperty, PassesFollowThePrecipitationEmitterAndAreBuiltOnce) {
  NiPointer<NiTriShape> shape = new NiTriShape(new NiTriShapeData);
  // The property count is shared by the whole process, so the test compares against its value at
  // the start and not against 0.
  const int32_t before = QXParticleShaderProperty::GetPropertyCount();
  // Two snow emitters are no precipitation emitter: one plain particle pass.
  {
    NiPointer<QXParticleShaderProperty> property = new QXParticleShaderProperty;
    EXPECT_EQ(QXParticleShaderProperty::GetPropertyCount(), before + 1);
    EXPECT_EQ(property->GetShaderTableIndex(), 5);
    property->AddEmitter(new QXParticleShaderSnowEmitter);
    // A single emitter is the precipitation emitter. Adding a second one takes that role away from
    // both, and the property falls back to plain particles.
    EXPECT_NE(property->GetPrecipitationEmitter(), nullptr);
    property->AddEmitter(new QXParticleShaderSnowEmitter);
    EXPECT_EQ(property->GetPrecipitationEmitter(), nullptr);
    const std::vector<QXRenderPass*> passes = Passes(property, shape);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_STREQ(QXShaderManager::GetTechniqueName(passes[0]->m_uiTechniqueID), "QXSM_PARTICLE");
    EXPECT_EQ(passes[0]->m_ucPassType, 1);
  }
  EXPECT_EQ(QXParticleShaderProperty::GetPropertyCount(), before);
  // The greyscale switches choose the technique.
  struct Case {
    bool m_color, m_alpha;
    uint32_t m_technique;
  };
  for (const Case& c : {Case{true, false, 0x4A80006Au}, Case{false, true, 0x4A80006Bu}, Case{true, true, 0x4A800069u}}) {
    NiPointer<QXParticleShaderProperty> property = new QXParticleShaderProperty;
    property->SetGrayscaleToColor(c.m_color);
    property->SetGrayscaleToAlpha(c.m_alpha);
    const std::vector<QXRenderPass*> passes = Passes(property, shape);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0]->m_uiTechniqueID, c.m_technique);
  }
  // A rain emitter with 2.5 instances: three rain passes carrying their instance.
  NiPointer<QXParticleShaderProperty> property = new QXParticleShaderProperty;
  NiPointer<QXParticleShaderRainEmitter> rain = new QXParticleShaderRainEmitter;
  property->AddEmitter(rain);
  rain->SetPassValue(2.5f);
  std::vector<QXRenderPass*> passes = Passes(property, shape);
  ASSERT_EQ(passes.size(), 3u);
  for (uint8_t i = 0; i < 3; ++i) {
    EXPECT_EQ(passes[i]->m_uiTechniqueID, 0x4A80006Du);
    // The pass carries its instance number in m_ucFade, from which the shader picks the random
    // offset and the opacity of that instance.
    EXPECT_EQ(passes[i]->m_ucFade, i);
    EXPECT_EQ(passes[i]->m_ucPassType, 1);
    EXPECT_EQ(passes[i]->m_pGeometry, shape);
  }
  // A value of 5 would give five passes, but the list made for 2.5 is kept. The instance count has
  // to be set before the passes are first asked for.
  rain->SetPassValue(5.0f);
  EXPECT_EQ(Passes(property, shape).size(), 3u);  // built once
  EXPECT_EQ(property->GetRenderPasses(shape, 14, nullptr), nullptr);  // no shadow passes
  // No instances: nothing to draw while the count stays 0.
  NiPointer<QXParticleShaderProperty> empty = new QXParticleShaderProperty;
  NiPointer<QXParticleShaderSnowEmitter> snow = new QXParticleShaderSnowEmitter;
  empty->AddEmitter(snow);
  // Asked twice on purpose: an empty result must not be remembered as a finished list, or the snow
  // pass expected below would never be built.
  EXPECT_TRUE(Passes(empty, shape).empty());
  EXPECT_TRUE(Passes(empty, shape).empty());
  snow->SetPassValue(1.0f);
  passes = Passes(empty, shape);
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0]->m_uiTechniqueID, 0x4A80006Cu);
}

namespace {

class ParticlePictureTest : public EffectReadBackFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because it provides the device and the folder used below.
    // Without a device there is nothing more to prepare.
    EffectReadBackFixture::SetUp();
    if (m_device == nullptr) return;
    std::ifstream source(TARNWICK_SOURCE_DIR "/QXShader/Shaders/Particle/Particle.fx", std::ios::binary);
    // The shader source goes where the shader manager looks for it, so that programs can be
    // compiled on demand. Binary mode on both streams keeps the bytes unchanged.
    std::ofstream(m_folder.GetPath() / "data" / "shaders" / "Particle.fx", std::ios::binary) << source.rdbuf();
    QXShaderManager::SetColorRange(1.0f);
  }
  void TearDown() override {
    // The colour range is static state of the manager and would otherwise carry over into later
    // tests.
    QXShaderManager::SetColorRange(0.0f);
    EffectReadBackFixture::TearDown();
  }
  // One rain drop of the precipitation shape's layout: a quad whose four
  // vertices sit at position, its extra stream the corner offsets (width
  // across the screen, length along the fall).
  static NiPointer<NiTriShape> RainDrop(const NiPoint3& position, float width, float length) {
    // All four vertices share one point, and the vertex program spreads them using the corner
    // stream. The shape's own bound therefore has no size.
    const NiPoint3 positions[4] = {position, position, position, position};
    const NiPoint2 uvs[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    // The two triangles share the edge between vertices 0 and 2, which are opposite corners of the
    // quad.
    const uint16_t triangles[6] = {1, 0, 2, 2, 0, 3};
    NiPointer<NiTriShapeData> data = new NiTriShapeData;
    data->SetData(4, positions, nullptr, nullptr, uvs, 1);
    data->SetTriangles(2, triangles);
    // Width and length are half sizes, since the corners run from minus to plus each value. The
    // signs match the texture coordinates: plus goes with 1 and minus with 0.
    const float corners[4][4] = {{width, length, 0, 0}, {width, -length, 0, 0}, {-width, -length, 0, 0},
                                 {-width, length, 0, 0}};
    NiAdditionalGeometryData::DataStream stream;
    stream.m_uiType = 4;
    stream.m_uiUnitSize = sizeof(float);
    // Each vertex takes four floats, 16 bytes, so the four vertices fill the 64 bytes of the
    // corners array exactly.
    stream.m_uiStride = 4 * sizeof(float);
    const auto* bytes = reinterpret_cast<const uint8_t*>(corners);
    // The stream takes its own copy of the bytes, because the corners array is gone once this
    // function returns.
    stream.m_kData.assign(bytes, bytes + sizeof(corners));
    NiPointer<NiAdditionalGeometryData> additional = new NiAdditionalGeometryData;
    std::vector<NiAdditionalGeometryData::DataStream> streams;
    streams.push_back(std::move(stream));
    EXPECT_TRUE(additional->SetStreams(4, std::move(streams)));
    data->SetAdditionalGeometryData(additional);
    return new NiTriShape(data);
  }
};

}  // namespace

TEST_F(ParticlePictureTest, RainDrawsAStreakPerInstanceWhereItsEmitterPutsIt) {
  AssertionCapture reports;
  ShaderTest::Errors().clear();  // the set-up's (no package, no flare texture)
  // The drop's cube of 100 units is centred 100 units ahead of the camera;
  // the drop lies at the cube's centre. Instance 0 stays there; instance 1
  // is offset 30 units to the right and half visible (instance count 1.5).
  NiPointer<NiTriShape> drop = RainDrop(NiPoint3(150, 50, 50), 10.0f, 20.0f);
  NiPointer<QXParticleShaderProperty> property = new QXParticleShaderProperty;
  property->SetFlag(31, true);
  // With flag 32 clear the streaks do not write depth, which the render state check in the next
  // test confirms.
  property->SetFlag(32, false);
  NiPointer<NiTexture> texture;
  QXShaderManager::GetTexture("textures\\white.dds", true, texture, false, 0);
  ASSERT_NE(texture, nullptr);
  property->SetTexture(texture);
  NiPointer<QXParticleShaderRainEmitter> rain = new QXParticleShaderRainEmitter;
  property->AddEmitter(rain);
  rain->SetBoxSize(100.0f);
  // An instance is moved by its random offset plus current point minus reference point. Both
  // points are equal here, so only the random offset of instance 1 shows in the picture.
  rain->SetStateVector(0, NiPoint3(100, 0, 0));  // reference point: the cube's centre
  rain->SetStateVector(2, NiPoint3(100, 0, 0));  // current point: no motion yet
  rain->SetStateVector(3, NiPoint3(0, -500, 0));  // falling down the screen
  rain->SetRandomOffset(1, NiPoint3(0, 0, 30));
  // 1.5 gives two passes, the first at full opacity and the second at 0.5.
  rain->SetPassValue(1.5f);
  drop->SetShaderProperty(property);
  drop->SetAlwaysDraw(true);  // a lone drop has no extent, which the culler would skip
  m_node->SetAt(5, drop);
  // The update follows the attach so that the drop's world transform is current before culling and
  // drawing.
  m_node->Update(0.0f);
  QXShaderManager::PrepareObject(drop, 0, 0);
  NiPointer<NiCamera> camera = ForwardCamera();
  QXCullingProcess process(nullptr);
  const std::vector<uint32_t> pixels = Draw(camera, process, 0xFF000000u);
  ASSERT_EQ(pixels.size(), 64u * 64u);
  // The streak is long along the fall (rows 26 to 38) and narrow across (columns 29 to 35).
  EXPECT_EQ(At(pixels, 32, 32), 0xFFFFFFFFu);
  EXPECT_EQ(At(pixels, 32, 28), 0xFFFFFFFFu);
  EXPECT_EQ(At(pixels, 32, 36), 0xFFFFFFFFu);
  // The mask drops the alpha byte, so only the colour has to be black here.
  EXPECT_EQ(At(pixels, 32, 20) & 0xFFFFFFu, 0u);
  EXPECT_EQ(At(pixels, 24, 32) & 0xFFFFFFu, 0u);
  // The second instance, added at half opacity, 30 units to the right.
  EXPECT_NEAR(Channel(At(pixels, 42, 32), 16), 128, 3);
  EXPECT_NEAR(Channel(At(pixels, 42, 32), 0), 128, 3);
  EXPECT_EQ(At(pixels, 42, 20) & 0xFFFFFFu, 0u);
  EXPECT_EQ(At(pixels, 2, 2), 0xFF000000u);
  for (const auto& report : reports.Reports()) ADD_FAILURE() << report.m_message;
  for (const std::string& error : ShaderTest::Errors()) ADD_FAILURE() << error;
}

TEST_F(ParticlePictureTest, TheLastPassOfAFractionalCountSendsTheFractionAndStatesAreRestored) {
  AssertionCapture reports;  // installed over whatever the set-up installed
  QXParticleShader* shader = QXParticleShader::GetShader();
  ASSERT_NE(shader, nullptr);
  NiPointer<NiTriShape> drop = RainDrop(NiPoint3(0, 0, 0), 1.0f, 1.0f);
  drop->Update(0.0f);
  NiPointer<QXParticleShaderProperty> property = new QXParticleShaderProperty;
  property->SetFlag(31, true);
  NiPointer<QXParticleShaderRainEmitter> rain = new QXParticleShaderRainEmitter;
  property->AddEmitter(rain);
  rain->SetPassValue(2.5f);
  rain->SetStateVector(0, NiPoint3(1, 2, 3));
  rain->SetStateVector(2, NiPoint3(2, 4, 6));
  // Only the offset at index 2 is set, because the third pass, instance 2, is the one examined
  // below.
  rain->SetRandomOffset(2, NiPoint3(10, 20, 30));
  rain->SetPassWord(7.0f);
  rain->SetBoxSize(64.0f);
  const std::vector<QXRenderPass*> passes = Passes(property, drop);
  ASSERT_EQ(passes.size(), 3u);
  // Precipitation reads the shape's extra stream; plain particles have their own layout.
  NiPointer<QXParticleShaderProperty> plain = new QXParticleShaderProperty;
  ASSERT_NE(shader->GetVertexDeclaration(drop, property), nullptr);
  EXPECT_NE(shader->GetVertexDeclaration(drop, property), shader->GetVertexDeclaration(drop, plain));
  NiPointer<NiCamera> camera = ForwardCamera();
  QXShaderManager::SetCurrentCamera(camera);
  // The technique has to be set up before the geometry, since it selects the program whose
  // constants the geometry step fills.
  ASSERT_TRUE(shader->SetupTechnique(passes[2]->m_uiTechniqueID));
  EXPECT_EQ(shader->GetCurrentLocalIndex(), 5u);
  shader->SetupGeometry(passes[2]);
  const float* staging = QXShader::GetVertexStaging();
  // Registers are looked up by constant index, and a negative result means there is none. The
  // asserts below stop the test before such a value could index in front of the staging array.
  const int32_t vars0 = QXShaderStaging::VertexRegister(1), vars1 = QXShaderStaging::VertexRegister(2),
                vars2 = QXShaderStaging::VertexRegister(3);
  ASSERT_GE(vars0, 0);
  ASSERT_GE(vars1, 0);
  ASSERT_GE(vars2, 0);
  // Offset 2 plus (current - reference), then the pass word.
  const float expected0[4] = {11, 22, 33, 7};
  // A register holds four floats, so its first float sits at four times the register number in the
  // flat staging array.
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(staging[vars0 * 4 + i], expected0[i]) << i;
  // The fourth float is the opacity of the last pass: 2.5 instances less the two whole ones leaves
  // 0.5.
  const float expected1[4] = {1, 2, 3, 0.5f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(staging[vars1 * 4 + i], expected1[i]) << i;
  EXPECT_FLOAT_EQ(staging[vars2 * 4], 64.0f);
  NiDX9RenderState* state = m_renderer->GetRenderState();
  EXPECT_EQ(state->GetRenderState(D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(state->GetRenderState(D3DRS_SRCBLEND), static_cast<uint32_t>(D3DBLEND_SRCALPHA));
  // Source alpha with a destination factor of one adds the streaks to the picture, so the order in
  // which the instances are drawn does not change the sum.
  EXPECT_EQ(state->GetRenderState(D3DRS_DESTBLEND), static_cast<uint32_t>(D3DBLEND_ONE));
  EXPECT_EQ(state->GetRenderState(D3DRS_CULLMODE), static_cast<uint32_t>(D3DCULL_NONE));
  EXPECT_EQ(state->GetRenderState(D3DRS_ZWRITEENABLE), 0u);  // flag 32 clear
  // Geometry is restored before the technique, the reverse of the set-up. The states checked below
  // must be back at these values for whatever draws next.
  shader->RestoreGeometry(passes[2]);
  shader->RestoreTechnique(passes[2]->m_uiTechniqueID);
  EXPECT_EQ(state->GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(state->GetRenderState(D3DRS_ALPHATESTENABLE), 0u);
  EXPECT_EQ(state->GetRenderState(D3DRS_ALPHAFUNC), static_cast<uint32_t>(D3DCMP_ALWAYS));
  EXPECT_EQ(state->GetRenderState(D3DRS_CULLMODE), static_cast<uint32_t>(D3DCULL_CW));
  // An unknown technique is reported and draws as the plain particles.
  ASSERT_TRUE(shader->SetupTechnique(0x4A80006Eu));
  EXPECT_EQ(reports.Count("QXParticleShader: bad technique ID"), 1);
  EXPECT_EQ(shader->GetCurrentLocalIndex(), 0u);
  shader->RestoreTechnique(0x4A80006Eu);
  // The plain and greyscale techniques share one vertex program.
  ASSERT_TRUE(shader->SetupTechnique(0x4A80006Au));
  shader->RestoreTechnique(0x4A80006Au);
  QXVertexShader* found = nullptr;
  EXPECT_TRUE(shader->GetVertexShaders().Find(0, found));
  // The greyscale technique 0x4A80006A has local index 1 but vertex key 0, so setting it up must
  // not leave a vertex program under key 1.
  EXPECT_FALSE(shader->GetVertexShaders().Find(1, found));
}

TEST_F(ParticlePictureTest, TheSharedPackagesParticleAndBloodSplatterSectionsFillTheirShaders) {
  // Rain's programs in the particle section, the flare's in the blood-splatter section.
  std::vector<FxpPack::Program> sections[FxpPack::kSectionCount];
  const std::string particleFx = TARNWICK_SOURCE_DIR "/QXShader/Shaders/Particle/Particle.fx";
  const std::string bloodFx = TARNWICK_SOURCE_DIR "/QXShader/Shaders/BloodSplatter/BloodSplatter.fx";
  // Each section needs both a vertex and a pixel program, as a technique cannot begin with only
  // one of them.
  for (bool vertex : {true, false}) {
    FxpPack::Program program;
    std::string error;
    ASSERT_TRUE(SampleData::CompileShaderProgram(QXParticleShader::GetProgramTables(), particleFx.c_str(), vertex,
                                                 QXParticleShader::kRain, nullptr, &program, &error))
        << error;
    sections[FxpPack::FindSection("Particle")].push_back(program);
    ASSERT_TRUE(SampleData::CompileShaderProgram(QXBloodSplatterShader::GetProgramTables(), bloodFx.c_str(), vertex,
                                                 QXBloodSplatterShader::kFlare, "Flare", &program, &error))
        << error;
    sections[FxpPack::FindSection("BloodSplatter")].push_back(program);
  }
  const std::vector<uint8_t> bytes = FxpPack::SharedPackageBytes(sections);
  std::filesystem::create_directories(m_folder.GetPath() / "data" / "SHADERSFX");
  // The stream is a temporary that closes at the end of this statement, so the package is complete
  // on disk before the manager starts again.
  std::ofstream(m_folder.GetPath() / "data" / "SHADERSFX" / "Shaders001.fxp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The scene node goes before the manager shuts down and is created again after it starts. m_node
  // has to be set to the new node.
  ShadowSceneNode::DestroyMain();
  QXShaderManager::Shutdown(true);
  // Compiling is switched off before the restart. Otherwise a program absent from the package
  // could be built from the copied Particle.fx, and finding it would prove nothing about the
  // package.
  QXShader::SetCompileOnDemand(false);
  QXShaderManager::Initialize();
  m_node = ShadowSceneNode::CreateMain();
  ASSERT_NE(QXParticleShader::GetShader(), nullptr);
  ASSERT_NE(QXBloodSplatterShader::GetShader(), nullptr);
  QXVertexShader* vertex = nullptr;
  QXPixelShader* pixel = nullptr;
  EXPECT_TRUE(QXParticleShader::GetShader()->GetVertexShaders().Find(QXParticleShader::kRain, vertex));
  EXPECT_TRUE(QXParticleShader::GetShader()->GetPixelShaders().Find(QXParticleShader::kRain, pixel));
  EXPECT_TRUE(QXBloodSplatterShader::GetShader()->GetPixelShaders().Find(QXBloodSplatterShader::kFlare, pixel));
  // Without compiles on demand the packaged techniques begin and the others do not.
  EXPECT_TRUE(QXParticleShader::GetShader()->SetupTechnique(QXParticleShaderProperty::kTechniqueRain));
  QXParticleShader::GetShader()->RestoreTechnique(QXParticleShaderProperty::kTechniqueRain);
  // Only rain was packed for the particle shader, so snow has no program to use. The failed set-up
  // is not followed by a restore.
  EXPECT_FALSE(QXParticleShader::GetShader()->SetupTechnique(QXParticleShaderProperty::kTechniqueSnow));
  EXPECT_TRUE(QXBloodSplatterShader::GetShader()->SetupTechnique(QXBloodSplatterShader::kTechniqueFlare));
  QXBloodSplatterShader::GetShader()->RestoreTechnique(QXBloodSplatterShader::kTechniqueFlare);
}

TEST(QXParticleShaderProperty, AnEmitterTakenOverStaysWithItsNewOwnerWhicheverPropertyGoesFirst) {
  AssertionCapture reports;
  for (bool firstGoesFirst : {true, false}) {
    NiPointer<QXParticleShaderProperty> first = new QXParticleShaderProperty;
    NiPointer<QXParticleShaderProperty> second = new QXParticleShaderProperty;
    // Only the second property has its render buffer on, so the emitter's own answer below shows
    // which property it follows.
    second->SetRenderBufferOn(true);
    NiPointer<QXParticleShaderRainEmitter> rain = new QXParticleShaderRainEmitter;
    first->AddEmitter(rain);
    // Adding an emitter that already has an owner is reported but still carried out: ownership
    // moves to the second property.
    second->AddEmitter(rain);
    EXPECT_EQ(rain->GetOwningProperty(), second);
    EXPECT_EQ(second->GetPrecipitationEmitter(), rain);
    (firstGoesFirst ? first : second) = nullptr;
    // When the first property goes, it must leave the emitter's owner alone, because that is now
    // the second. When the second goes, the owner becomes null and does not fall back to the
    // first.
    QXParticleShaderProperty* expected = firstGoesFirst ? static_cast<QXParticleShaderProperty*>(second) : nullptr;
    EXPECT_EQ(rain->GetOwningProperty(), expected);
    EXPECT_EQ(rain->HasRenderBuffer(), firstGoesFirst);
    first = nullptr;
    second = nullptr;
    EXPECT_EQ(rain->GetOwningProperty(), nullptr);
    // The one reference left is the test's own pointer, so both properties, including the one that
    // lost the emitter, have let go of theirs.
    EXPECT_EQ(rain->GetRefCount(), 1u);
  }
  // One report for each of the two rounds of the loop, made when the second property takes the
  // emitter.
  EXPECT_EQ(reports.Count("Emitter is already attached to a property"), 2);
}
