// Water and sky drawn for real: boxes culled into the accumulator, drawn by
// the water and sky shaders with programs compiled from "Water.fx" and
// "Sky.fx" (or read from the shared package), read back from a 64 x 64
// target: water shows its shallow colour where its depth is 0 and its deep
// colour where it is 1, the sky dome its sky colour; and the constants and
// render states the two shaders set for a pass.

#include "EffectReadBackSupport.h"

#include "Platform/Gamebryo/NiPointLight.h"
#include "QXShader/QXLight.h"
#include "Platform/D3D9/IDirect3D9.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXVertexShader.h"
#include "QXShader/Shaders/QXShaderStaging.h"
#include "QXShader/Shaders/QXSkyShader.h"
#include "QXShader/Shaders/QXSkyShaderProperty.h"
#include "QXShader/Shaders/QXWaterShader.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "tools/FxpPack/FxpBuilder.h"
#include "tools/SampleData/SampleDataBuilder.h"

using namespace ReadBackTest;

namespace {

// Reads the two effect sources from the data folder, so SetUp has to put them there before a test
// asks for a shader. DrawScene serves the tests that compare pixels. The tests of constants and
// render states call the shader's setup and restore methods themselves and then look at the
// staging arrays and the renderer's state.
class WaterSkyPictureTest : public ReadBackFixture {
 protected:
  void SetUp() override {
    ReadBackFixture::SetUp();
    // Without a device nothing can be drawn, so the sources are not copied either.
    if (m_device == nullptr) return;
    for (const char* name : {"Water", "Sky"}) {
      // The source tree keeps each effect in a folder of its own, but the data folder is flat:
      // Water/Water.fx becomes data/shaders/Water.fx. Both streams are binary so that the bytes
      // arrive unchanged.
      std::ifstream source(std::string(TARNWICK_SOURCE_DIR "/QXShader/Shaders/") + name + "/" + name + ".fx",
                           std::ios::binary);
      std::ofstream(m_folder.GetPath() / "data" / "shaders" / (std::string(name) + ".fx"), std::ios::binary)
          << source.rdbuf();
    }
  }
  // Both flags are static and would carry over into the next test. The specular test, for one,
  // ends with the bright light switched on.
  void TearDown() override {
    QXWaterShader::SetCameraUnderwater(false);
    QXShaderManager::SetBrightLight(false);
    ReadBackFixture::TearDown();
  }
  // A box of half-size half at centre whose vertices have colour colour.
  static NiPointer<NiTriShape> ColouredBox(const NiPoint3& centre, float half, const NiColorA& colour) {
    NiPointer<NiTriShapeData> data = SampleData::BuildBoxData(1.0f);
    std::vector<NiColorA> colours(data->GetVertexCount(), colour);
    // The box data is set again with its own vertices, normals and texture sets, because SetData
    // takes all the arrays together and only the colours are new here.
    data->SetData(data->GetVertexCount(), data->GetVertices(), data->GetNormals(), colours.data(),
                  data->GetTextureSet(0), data->GetTextureSets());
    NiPointer<NiTriShape> shape = new NiTriShape(data);
    shape->SetName("box");
    shape->SetTranslate(centre);
    // The mesh is built with size 1 and enlarged by the node's scale, so one builder call serves
    // every size.
    shape->SetScale(half);
    return shape;
  }
  // Water drawn with the vertex alpha as its depth, no reflection and no sun.
  NiPointer<QXWaterShaderProperty> Water() {
    NiPointer<QXWaterShaderProperty> property = new QXWaterShaderProperty;
    property->SetWaterFlag(9, true);
    NiPointer<WaterMaterialData> material = new WaterMaterialData;
    // Four floats each, because the copies below take sizeof the array, 16 bytes.
    // DrawAndCheckWater repeats the first three values as its expected colours, so the two places
    // have to change together.
    const float shallow[4] = {0.2f, 0.6f, 0.4f, 0.0f}, deep[4] = {0.8f, 0.1f, 0.3f, 0.0f};
    std::memcpy(material->m_shallowColor, shallow, sizeof(shallow));
    std::memcpy(material->m_deepColor, deep, sizeof(deep));
    material->m_reflectionAmount = 0.0f;
    property->SetMaterialData(material);
    NiPointer<WaterNormalsData> normals = new WaterNormalsData;
    // Fills every normal map slot with the default map, so that no slot is left without a texture.
    for (NiTexturePtr& map : normals->m_aspNormalMaps) map = QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap");
    property->SetNormalsData(normals);
    return property;
  }
  std::vector<uint32_t> DrawScene(NiNode* scene) {
    // Slot 5 is used for each scene, so a later call replaces the scene of the call before. The
    // sun and moon loop and the shared package test depend on this: their second picture must not
    // contain the first object.
    m_node->SetAt(5, scene);
    // World transforms and bounds have to be current before the scene is culled, and the boxes
    // were moved and scaled after they were made.
    m_node->Update(0.0f);
    QXShaderManager::PrepareObject(scene, 0, 0);
    NiPointer<NiCamera> camera = ForwardCamera();
    QXCullingProcess process(nullptr);
    // Clears to opaque black, the value the tests expect at pixel (2, 2), which no box covers.
    return Draw(camera, process, 0xFF000000u);
  }
  // The staged registers of a vertex or pixel constant of the current programs.
  static const float* Vertex(uint32_t constant) {
    // The argument is the number of a constant, not of a register. Where it lies depends on the
    // programs now set, so SetupTechnique has to succeed before this is called. A register is four
    // floats: register 5 would start at float 20.
    const int32_t first = QXShaderStaging::VertexRegister(constant);
    EXPECT_GE(first, 0) << constant;
    // EXPECT_GE records a failure but does not stop the test, so a negative register falls back to
    // 0 and the pointer stays inside the array.
    return QXShader::GetVertexStaging() + (first >= 0 ? first : 0) * 4;
  }
  // The same lookup for the pixel program, which has its own register numbers and its own staging
  // array.
  static const float* Pixel(uint32_t constant) {
    const int32_t first = QXShaderStaging::PixelRegister(constant);
    EXPECT_GE(first, 0) << constant;
    return QXShader::GetPixelStaging() + (first >= 0 ? first : 0) * 4;
  }
  static uint32_t State(D3DRENDERSTATETYPE state) {
    // Reads the value held by the renderer's state object and does not ask the device.
    return NiDX9Renderer::GetRenderer()->GetRenderState()->GetRenderState(state);
  }
  void ExpectColour(uint32_t pixel, const float rgb[3], const char* what) {
    // Red, green and blue lie at bits 16, 8 and 0. The tolerance of 2 steps absorbs rounding: 0.25
    // gives 63.75, so 62 to 65 pass.
    EXPECT_NEAR(Channel(pixel, 16), rgb[0] * 255.0f, 2) << what;
    EXPECT_NEAR(Channel(pixel, 8), rgb[1] * 255.0f, 2) << what;
    EXPECT_NEAR(Channel(pixel, 0), rgb[2] * 255.0f, 2) << what;
  }
  // Shallow water on the left (vertex alpha 0), deep water on the right (alpha 1).
  void DrawAndCheckWater() {
    NiPointer<NiNode> scene = new NiNode;
    // The boxes span z from -70 to -10 and from 10 to 70, so they do not touch, and columns 16 and
    // 48 each sample one of them. Only the vertex alpha differs between them, so a difference in
    // colour can come only from the depth.
    NiPointer<NiTriShape> left = ColouredBox(NiPoint3(100, 0, -40), 30.0f, NiColorA(1, 1, 1, 0));
    NiPointer<NiTriShape> right = ColouredBox(NiPoint3(100, 0, 40), 30.0f, NiColorA(1, 1, 1, 1));
    left->SetShaderProperty(Water());
    right->SetShaderProperty(Water());
    scene->AttachChild(left);
    scene->AttachChild(right);
    const std::vector<uint32_t> pixels = DrawScene(scene);
    const float shallow[3] = {0.2f, 0.6f, 0.4f}, deep[3] = {0.8f, 0.1f, 0.3f};
    EXPECT_EQ(At(pixels, 2, 2), 0xFF000000u);
    ExpectColour(At(pixels, 16, 32), shallow, "shallow");
    ExpectColour(At(pixels, 48, 32), deep, "deep");
    auto* property = NiDynamicCast<QXWaterShaderProperty>(left->GetShaderProperty());
    // The pass list is read after the draw. Key 0x83 is also one of the two water keys the shared
    // package test compiles, so a change of key here needs the same change there.
    EXPECT_EQ((*property->GetRenderPassList())->m_uiTechniqueID, QXWaterShader::kFirstTechnique + 0x83u);
  }
  // The sky dome takes sky colour 1 through its vertex colour's green.
  void DrawAndCheckSky() {
    // Three colours of four floats. The one under test is the second, (0.25, 0.5, 0.75), and its
    // neighbours are plain red and plain blue, so picking the wrong colour cannot pass.
    const float colours[12] = {1, 0, 0, 1, 0.25f, 0.5f, 0.75f, 1, 0, 0, 1, 1};
    QXSkyShader::SetSkyColors(colours);
    NiPointer<NiNode> scene = new NiNode;
    NiPointer<NiTriShape> dome = ColouredBox(NiPoint3(100, 0, 0), 30.0f, NiColorA(0, 1, 0, 1));
    NiPointer<QXSkyShaderProperty> property = new QXSkyShaderProperty;
    property->SetObjectType(QXSkyShaderProperty::kSkyDome);
    dome->SetShaderProperty(property);
    scene->AttachChild(dome);
    const std::vector<uint32_t> pixels = DrawScene(scene);
    EXPECT_EQ(At(pixels, 2, 2), 0xFF000000u);
    const float expected[3] = {0.25f, 0.5f, 0.75f};
    ExpectColour(At(pixels, 32, 32), expected, "sky");
    EXPECT_EQ((*property->GetRenderPassList())->m_uiTechniqueID, QXSkyShader::kSky);
  }
};

}  // namespace

TEST_F(WaterSkyPictureTest, WaterDrawsItsShallowColourWhereItsDepthIsZeroAndItsDeepColourWhereItIsOne) {
  // Catches assertions raised while drawing. They do not fail a test by themselves, so each
  // message is turned into a failure at the end.
  AssertionCapture reports;
  DrawAndCheckWater();
  for (const auto& report : reports.Reports()) ADD_FAILURE() << report.m_message;
  for (const auto& report : m_reports.Reports()) ADD_FAILURE() << report.m_message;
}

TEST_F(WaterSkyPictureTest, TheSkyDomeDrawsItsSkyColour) {
  AssertionCapture reports;
  DrawAndCheckSky();
  for (const auto& report : reports.Reports()) ADD_FAILURE() << report.m_message;
}

TEST_F(WaterSkyPictureTest, TheSunAndMoonQuadsRedVerticesTakeTheirBlendColourTimesTheirTextureAddedByTheirAlpha) {
  AssertionCapture reports;
  struct Case {
    uint32_t type;
    float colour[4];
  };
  // The expected value is the colour times its alpha, over a black target that adds nothing. For
  // the moon that is 0.8 * 0.5 = 0.4 and 0.9 * 0.5 = 0.45, about 102 and 115 of 255; for the other
  // case alpha is 1 and the colour stays as it is.
  for (const Case& c : {Case{0, {1.0f, 0.8f, 0.2f, 1.0f}}, Case{QXSkyShaderProperty::kMoon, {0.8f, 0.8f, 0.9f, 0.5f}}}) {
    // Both cases share the same checks, so the type number in the trace tells which one failed.
    SCOPED_TRACE(c.type);
    NiPointer<NiNode> scene = new NiNode;
    // The sky's quads carry red vertex colours: the weight of the first blend colour.
    NiPointer<NiTriShape> quad = ColouredBox(NiPoint3(100, 0, 0), 30.0f, NiColorA(1, 0, 0, 1));
    NiPointer<QXSkyShaderProperty> property = new QXSkyShaderProperty;
    property->SetObjectType(c.type);
    property->SetBlendColor(c.colour);
    property->SetBaseTexture(QXShaderManager::GetDefaultTexture("QXShader_DefGlowMap"));  // white
    quad->SetShaderProperty(property);
    scene->AttachChild(quad);
    const std::vector<uint32_t> pixels = DrawScene(scene);
    EXPECT_EQ((*property->GetRenderPassList())->m_uiTechniqueID, QXSkyShader::kSkyTexture);
    const float expected[3] = {c.colour[0] * c.colour[3], c.colour[1] * c.colour[3], c.colour[2] * c.colour[3]};
    ExpectColour(At(pixels, 32, 32), expected, "quad");
  }
  for (const auto& report : reports.Reports()) ADD_FAILURE() << report.m_message;
}

TEST_F(WaterSkyPictureTest, TheSharedPackagesSkyAndWaterSectionsDrawWithoutTheFXSources) {
  // One list for each section of the package, indexed by what FindSection returns. The loops add a
  // vertex and a pixel program for every key, which makes two programs for the sky and four for
  // the water.
  std::vector<FxpPack::Program> sections[FxpPack::kSectionCount];
  for (bool vertex : {true, false}) {
    std::string error;
    FxpPack::Program program;
    const std::string sky = TARNWICK_SOURCE_DIR "/QXShader/Shaders/Sky/Sky.fx";
    ASSERT_TRUE(SampleData::CompileSkyProgram(sky.c_str(), vertex, 11, &program, &error)) << error;
    sections[FxpPack::FindSection("Sky")].push_back(program);
    const std::string water = TARNWICK_SOURCE_DIR "/QXShader/Shaders/Water/Water.fx";
    // DrawAndCheckWater draws with 0x83; 0x1401 is only looked up in the shader's pixel programs
    // below.
    for (uint32_t key : {0x83u, 0x1401u}) {
      ASSERT_TRUE(SampleData::CompileWaterProgram(water.c_str(), vertex, key, &program, &error)) << error;
      sections[FxpPack::FindSection("Water")].push_back(program);
    }
  }
  RestartWithSharedPackage(sections, {"Water.fx", "Sky.fx"});
  // The shaders are fetched after the restart, since a pointer taken earlier might belong to the
  // renderer that was shut down.
  ASSERT_NE(QXSkyShader::GetShader(), nullptr);
  ASSERT_NE(QXWaterShader::GetShader(), nullptr);
  QXPixelShader* pixel = nullptr;
  // These lookups come before the first draw, so what they find was loaded by the restart and not
  // made on demand for a pass.
  EXPECT_TRUE(QXSkyShader::GetShader()->GetPixelShaders().Find(11, pixel));
  EXPECT_TRUE(QXWaterShader::GetShader()->GetPixelShaders().Find(0x1401, pixel));
  DrawAndCheckWater();
  DrawAndCheckSky();
}

TEST_F(WaterSkyPictureTest, ACloudLayerOverTheDefaultMapFadesByItsBlendValueAndADefaultSkyObjectHasABlackBlendColour) {
  QXSkyShader* shader = QXSkyShader::GetShader();
  ASSERT_NE(shader, nullptr);
  NiPointer<NiTriShape> shape = ColouredBox(NiPoint3(100, 0, 0), 1.0f, NiColorA(1, 1, 1, 1));
  NiPointer<QXSkyShaderProperty> clouds = new QXSkyShaderProperty;
  clouds->SetObjectType(QXSkyShaderProperty::kClouds);
  clouds->SetBaseTexture(QXShaderManager::GetDefaultTexture("QXShader_DefTexEffectMap"));
  clouds->SetBlendValue(0.5f);
  // The layer number has to match the index given to SetCloudOffset, as the offset is kept per
  // layer in static storage. It is put back to 0 further down for the tests that follow.
  clouds->SetCloudLayer(2);
  QXSkyShader::SetCloudOffset(2, 0.25f, 0.75f);
  QXRenderPass** list = clouds->GetRenderPasses(shape, 0, nullptr);
  ASSERT_NE(*list, nullptr);
  EXPECT_STREQ(QXShaderManager::GetTechniqueName((*list)->m_uiTechniqueID), "QXSM_SKY_CLOUDSFADE");
  EXPECT_TRUE(clouds->IsBaseDefault());
  NiPointer<NiCamera> camera = ForwardCamera();
  // Nothing goes through Draw in this test, so the camera has to be given to the renderer and to
  // the shader manager by hand before a pass is set up.
  m_renderer->SetCameraData(camera);
  QXShaderManager::SetCurrentCamera(camera);
  // The technique comes before the geometry: it selects the programs whose registers SetupGeometry
  // fills and Pixel and Vertex look up.
  ASSERT_TRUE(shader->SetupTechnique((*list)->m_uiTechniqueID));
  shader->SetupGeometry(*list);
  EXPECT_EQ(Pixel(0)[0], 0.5f);             // PParams.x: the blend value itself over the default map
  EXPECT_EQ(Vertex(4)[0], 0.25f);           // TexCoordOff: the layer's offset
  EXPECT_EQ(Vertex(4)[1], 0.75f);
  // Clouds are blended over what is already drawn and leave no depth behind.
  EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 0u);
  EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(State(D3DRS_DESTBLEND), static_cast<uint32_t>(D3DBLEND_INVSRCALPHA));
  shader->RestoreGeometry(*list);
  shader->RestoreTechnique((*list)->m_uiTechniqueID);
  // After the restore, depth writes are on, and blending and depth bias are off, so the next pass
  // does not inherit the sky's states.
  EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 1u);
  EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(State(D3DRS_DEPTHBIAS), 0u);
  QXSkyShader::SetCloudOffset(2, 0.0f, 0.0f);

  // A default property: QXSM_SKY_TEXTURE with blend colour (0, 0, 0, 1), (0, 0, 0, 0), (0, 0, 0, 0).
  NiPointer<QXSkyShaderProperty> plain = new QXSkyShaderProperty;
  list = plain->GetRenderPasses(shape, 0, nullptr);
  ASSERT_TRUE(shader->SetupTechnique((*list)->m_uiTechniqueID));
  // Fills the three registers with 7 first. Most of the expected values are 0, which an untouched
  // array could hold by chance, so only values that SetupGeometry really wrote can pass.
  for (uint32_t i = 0; i < 12; ++i) QXShader::GetVertexStaging()[i + 4 * QXShaderStaging::VertexRegister(2)] = 7.0f;
  shader->SetupGeometry(*list);
  const float expected[12] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(Vertex(2)[i], expected[i]) << i;
  shader->RestoreGeometry(*list);
  shader->RestoreTechnique((*list)->m_uiTechniqueID);
}

TEST_F(WaterSkyPictureTest, TheStencilTechniquesWriteNoColourOrDepthAndRestoreRGBWrites) {
  QXWaterShader* shader = QXWaterShader::GetShader();
  ASSERT_NE(shader, nullptr);
  NiPointer<NiCamera> camera = ForwardCamera();
  m_renderer->SetCameraData(camera);
  QXShaderManager::SetCurrentCamera(camera);
  ASSERT_TRUE(shader->SetupTechnique(QXWaterShader::kStencilTechnique));
  // The key is the technique's offset from kFirstTechnique, the same number the warning further
  // down prints.
  EXPECT_EQ(shader->GetCurrentKey(), 0x1400u);
  EXPECT_EQ(State(D3DRS_COLORWRITEENABLE), 0u);
  EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 0u);
  EXPECT_EQ(State(D3DRS_STENCILENABLE), 1u);
  EXPECT_EQ(State(D3DRS_CULLMODE), static_cast<uint32_t>(D3DCULL_NONE));
  shader->RestoreTechnique(QXWaterShader::kStencilTechnique);
  // 7 is red, green and blue (1 + 2 + 4) without alpha (8), so the restore turns on colour writes
  // only for RGB.
  EXPECT_EQ(State(D3DRS_COLORWRITEENABLE), 7u);
  EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 1u);
  EXPECT_EQ(State(D3DRS_STENCILENABLE), 0u);
  // A key whose programs cannot be made is reported and skipped.
  std::filesystem::remove(m_folder.GetPath() / "data" / "shaders" / "Water.fx");
  GeometryTest::WarningCapture warnings;
  // With the source removed, the programs for a key not used before in this test cannot be
  // compiled. The call returns false and warns once, and as nothing was set up there is no
  // RestoreTechnique to match it.
  EXPECT_FALSE(shader->SetupTechnique(QXWaterShader::kFirstTechnique + 0x7));
  EXPECT_EQ(warnings.Count("Water shader failed: trying to use technique 7\n"), 1);
}

TEST_F(WaterSkyPictureTest, TheSpecularPassFillsOneSlotPerPointLightAndSkipsTheSun) {
  QXWaterShader* shader = QXWaterShader::GetShader();
  ASSERT_NE(shader, nullptr);
  NiPointer<NiTriShape> shape = ColouredBox(NiPoint3(100, 0, 0), 1.0f, NiColorA(1, 1, 1, 1));
  NiPointer<QXWaterShaderProperty> property = Water();
  // Scales the diffuse colours: red 1.0 becomes 0.5, and blue 0.25 * i becomes 0.125 * i, as
  // checked below.
  property->GetMaterialData()->m_specularAmount = 0.5f;
  shape->SetShaderProperty(property);
  shape->Update(0.0f);
  // Light 0 takes the sun's place and must not reach a slot, so slot 0 holds light 1 and slot 1
  // holds light 2. Every light gets its own position, blue value and radius so that a shift by one
  // shows.
  QXLightPtr lights[3] = {new QXLight, new QXLight, new QXLight};
  for (int i = 0; i < 3; ++i) {
    NiPointer<NiPointLight> point = new NiPointLight;
    point->SetDiffuseColor(NiColor(1.0f, 0.5f, 0.25f * float(i)));
    // The red of the specular colour carries the radius, 100 + i, and comes back as the fourth
    // component of the position: 101 in slot 0 and 102 in slot 1.
    point->SetSpecularColor(NiColor(100.0f + float(i), 0.0f, 0.0f));
    point->SetTranslate(NiPoint3(float(i), 2.0f, 3.0f));
    // Brings the world position up to date with the translation just set.
    point->Update(0.0f);
    lights[i]->SetLight(point);
    lights[i]->SetFade(1.0f);
  }
  // The pass takes plain pointers; the array of smart pointers above keeps the lights alive while
  // it is in use.
  QXLight* passLights[3] = {lights[0], lights[1], lights[2]};
  // The key is 0x400 | 0x3 = 0x403. The 2 in it agrees with the NumLights expected below, one less
  // than the three lights given to the pass, because the sun is not counted.
  const uint32_t technique = QXWaterShader::kFirstTechnique + ((2u << 9) | 0x3u);
  QXRenderPass* pass = QXRenderPass::Allocate(shader, property, shape, technique, 3, passLights);
  NiPointer<NiCamera> camera = ForwardCamera();
  m_renderer->SetCameraData(camera);
  QXShaderManager::SetCurrentCamera(camera);
  // With the bright light on, the slots keep their count, positions and radii, but their colours
  // become 0.
  for (bool bright : {false, true}) {
    QXShaderManager::SetBrightLight(bright);
    ASSERT_TRUE(shader->SetupTechnique(technique));
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 1u);
    // A destination factor of one adds the highlights to the water already drawn.
    EXPECT_EQ(State(D3DRS_DESTBLEND), static_cast<uint32_t>(D3DBLEND_ONE));
    shader->SetupGeometry(pass);
    EXPECT_EQ(Pixel(17)[0], 2.0f);  // NumLights
    for (uint32_t slot = 0; slot < 2; ++slot) {
      // Both constants are arrays with one register of four floats per light, hence the step of
      // slot * 4.
      const float* position = Pixel(18) + slot * 4;
      const float* colour = Pixel(19) + slot * 4;
      EXPECT_EQ(position[0], float(slot + 1)) << slot;
      EXPECT_EQ(position[3], 101.0f + float(slot)) << slot;  // the light's radius
      EXPECT_EQ(colour[0], bright ? 0.0f : 0.5f) << slot;
      EXPECT_EQ(colour[2], bright ? 0.0f : 0.125f * float(slot + 1)) << slot;
      EXPECT_EQ(colour[3], 0.0f);
    }
    shader->RestoreTechnique(technique);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 0u);
  }
  QXRenderPass::Free(pass);
}

namespace {

// The device callback is a plain function without a context argument, so the messages are kept in
// a static list that it can reach.
std::vector<std::string>& DeviceMessages() {
  static std::vector<std::string> s_messages;
  return s_messages;
}
void RecordDeviceMessage(const char* message) { DeviceMessages().push_back(message); }

}  // namespace

// Each draws once through the device, so that the GL compiler and linker see
// every kind of program: the water keys that switch on each macro, and the
// sky's twelve shader indices.
TEST_F(WaterSkyPictureTest, EveryKindOfWaterAndSkyProgramCompilesAndLinksOnTheDevice) {
  NiPointer<NiNode> scene = new NiNode;
  NiPointer<NiTriShape> shape = ColouredBox(NiPoint3(100, 0, 0), 30.0f, NiColorA(1, 1, 1, 0.5f));
  NiPointer<QXWaterShaderProperty> water = Water();
  shape->SetShaderProperty(water);
  scene->AttachChild(shape);
  m_node->SetAt(5, scene);
  m_node->Update(0.0f);
  QXShaderManager::PrepareObject(scene, 0, 0);
  NiPointer<NiCamera> camera = ForwardCamera();
  m_renderer->SetCameraData(camera);
  QXShaderManager::SetCurrentCamera(camera);
  QXRenderTargetGroup* target = BorrowTarget();
  ASSERT_NE(target, nullptr);
  // This test does not use Draw, so it binds a borrowed target itself and returns it at the end.
  m_device->SetRenderTarget(0, target->GetCurrentBuffer()->GetColourSurface());
  // The list outlives a single test run, so it is emptied before the callback is installed.
  DeviceMessages().clear();
  D3D9SetMessageCallback(&RecordDeviceMessage);
  // Takes one technique through the whole sequence for a pass: technique, geometry, vertex
  // declaration, draw, then geometry and technique restored in reverse order. The declaration is
  // requested once the technique is set, and has to be in place before the draw. The pass has no
  // lights.
  auto drawWith = [&](QXShader* shader, QXShaderProperty* property, uint32_t technique) {
    AssertionCapture reports;  // missing depth and refraction textures are reported, and are not the point here
    QXRenderPass* pass = QXRenderPass::Allocate(shader, property, shape, technique, 0, nullptr);
    EXPECT_TRUE(shader->SetupTechnique(technique)) << std::hex << technique;
    shader->SetupGeometry(pass);
    m_renderer->PrepareDeclaration(shape, shader->GetVertexDeclaration(shape, property));
    EXPECT_TRUE(QXRenderer::DrawGeometry(shape)) << std::hex << technique;
    shader->RestoreGeometry(pass);
    shader->RestoreTechnique(technique);
    QXRenderPass::Free(pass);
  };
  for (uint32_t key : {0x1FFu, 0x7Fu, 0xC7Fu, 0x206u, 0x1008u, 0x1304u, 0x1400u, 0x1601u, 0x1E03u})
    drawWith(QXWaterShader::GetShader(), water, QXWaterShader::kFirstTechnique + key);
  NiPointer<QXSkyShaderProperty> sky = new QXSkyShaderProperty;
  // These are complete technique numbers and are passed as they are, whereas the water keys above
  // are offsets added to kFirstTechnique.
  for (uint32_t id : {0x2u, 0x4A801873u, 0x4A80005Fu, 0x4A800060u, 0x4A800062u, 0x4A800063u, 0x4A800064u, 0x4A800065u,
                      0x4A800066u, 0x4A800067u, 0x4A800061u, 0x4A80005Eu})
    drawWith(QXSkyShader::GetShader(), sky, id);
  // Recording stops before the list is read, so that later device messages do not end up in it.
  D3D9SetMessageCallback(nullptr);
  QXBatchRenderer::EndCurrentTechnique();
  QXShaderManager::GetTextureManager()->ReturnRenderTarget(target);
  for (const std::string& message : DeviceMessages()) ADD_FAILURE() << message;
}

TEST_F(WaterSkyPictureTest, TheStencilIsClearedBeforeTheWatersStencilPassesMarkIt) {
  // Over a depth buffer with stencil, the frame clears the stencil (all bits
  // writable) before it draws the water's stencil passes.
  m_bSharedDepth = true;
  NiPointer<NiNode> scene = new NiNode;
  NiPointer<NiTriShape> water = ColouredBox(NiPoint3(100, 0, 0), 30.0f, NiColorA(1, 1, 1, 1));
  water->SetShaderProperty(Water());
  scene->AttachChild(water);
  NiDX9RenderState* state = m_renderer->GetRenderState();
  // Leaves only the low four stencil bits writable, so the frame does not begin with the full mask
  // that its stencil clear needs.
  state->SetRenderState(D3DRS_STENCILWRITEMASK, 0x0F);
  // The counter runs on from earlier work, so its value is copied now and only the increase is
  // compared.
  const uint64_t clears = m_device->GetRenderStateRecord().m_counts.m_clears;
  DrawScene(scene);
  const D3D9RenderState& record = m_device->GetRenderStateRecord();
  EXPECT_GE(record.m_counts.m_clears, clears + 2);  // the frame's clear and the stencil's
  // An exact match: the last clear touched the stencil alone, not colour or depth, and no full
  // clear came after it.
  EXPECT_EQ(record.m_lastClearFlags, static_cast<DWORD>(D3DCLEAR_STENCIL));
  EXPECT_EQ(record.m_lastClearStencil, 0u);
  m_bSharedDepth = false;
}
