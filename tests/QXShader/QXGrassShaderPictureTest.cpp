// Grass and distant trees drawn for real: instanced shapes culled into the
// accumulator and drawn by the grass and distant-tree shaders with programs
// compiled from "Grass.fx" and "DistantTree.fx" (or read from the shared
// package), read back from a 64 x 64 target; and the constants both shaders
// stage for their programs (fog, wind, scale mask, sun, atlas).

#include "EffectReadBackSupport.h"

#include <cmath>

#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/QXMultiStreamInstanceGroup.h"
#include "QXMain/QXMultiStreamInstanceTriShape.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXVertexShader.h"
#include "QXShader/Shaders/QXDistantTreeShader.h"
#include "QXShader/Shaders/QXDistantTreeShaderProperty.h"
#include "QXShader/Shaders/QXGrassShader.h"
#include "QXShader/Shaders/QXGrassShaderProperty.h"
#include "QXShader/Shaders/QXShaderStaging.h"
#include "tools/FxpPack/FxpBuilder.h"
#include "tools/SampleData/SampleDataBuilder.h"

using namespace ReadBackTest;

namespace {

constexpr uint32_t kBackground = 0xFF404040u;

// The half float of a value that has one exactly (small integers, halves).
uint16_t Half(float value) {
  // Zero has to leave early: its exponent bits are all clear, so the rebias below would give 0 -
  // 127 + 15 = -112 and fill the result with stray high bits.
  if (value == 0.0f) return 0;
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  // The half's sign is bit 15, so the float's bit 31 moves down by 16.
  const uint32_t sign = (bits >> 16) & 0x8000u;
  // A float's exponent is biased by 127 and a half's by 15. For 40.0f (1.25 x 32) the stored 132
  // becomes 20.
  const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 127 + 15;
  // The top ten mantissa bits are kept and the lower 13 cut off without rounding. 40.0f gives 20
  // << 10 | 0x100 = 0x5100, and -40.0f gives 0xD100. Nothing checks the range, so pass only values
  // that are normal halves.
  return static_cast<uint16_t>(sign | (static_cast<uint32_t>(exponent) << 10) | ((bits >> 13) & 0x3FFu));
}

// A square of half-size half in the y-z plane (facing the cameras along +x), both windings.
NiPointer<NiTriShapeData> Square(float half) {
  // The corners go round the square from (-y, -z). Texture u grows with z and v falls with y, so
  // the texture stands upright for a camera with +z to the right and +y up.
  const NiPoint3 vertices[4] = {{0, -half, -half}, {0, half, -half}, {0, half, half}, {0, -half, half}};
  const NiPoint3 normals[4] = {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}};
  const NiPoint2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  // The second pair of triangles repeats the first with the order reversed, so one side survives
  // back-face culling whichever way the cull mode is set.
  const uint16_t triangles[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(4, vertices, normals, nullptr, uvs, 1);
  data->SetTriangles(4, triangles);
  return data;
}

// Fixture for tests that need a real device. SetUp puts the two effect sources where the shaders
// look for them, the static helpers build instanced shapes and properties, DrawScene renders one
// object and returns its pixels, and VertexValues and PixelValues read the staged constants of
// whichever technique is set up. Much of what the tests change is static state of the shader
// classes, which TearDown puts back.
class GrassPictureTest : public EffectReadBackFixture {
 protected:
  void SetUp() override {
    EffectReadBackFixture::SetUp();
    // The base set-up can end without a device, and nothing below is of use without one.
    if (m_device == nullptr) return;
    // The sources are copied into the fixture's own folder, so a test may delete them there
    // without touching the source tree.
    for (const char* name : {"Grass", "DistantTree"}) {
      std::ifstream source(std::string(TARNWICK_SOURCE_DIR "/QXShader/Shaders/") + name + "/" + name + ".fx",
                           std::ios::binary);
      std::ofstream(m_folder.GetPath() / "data" / "shaders" / (std::string(name) + ".fx"), std::ios::binary)
          << source.rdbuf();
    }
    // This must come before a test calls Instanced, because the groups made there get their
    // instance buffers from this device.
    QXMultiStreamInstanceGroup::SetDevice(m_device);
    // The far fade starts at depth 1.0e8, far behind the shapes at depth 100, so nothing fades
    // unless a test asks for it.
    QXGrassShader::SetAlphaParam(0.0f, 0.0f, 1.0e8f, 2.0e8f);
  }
  // All of these settings outlive a test, so each is reset here, and before the base class takes
  // its own set-up down.
  void TearDown() override {
    QXShaderManager::SetBrightLight(false);
    QXShaderManager::SetColorRange(0.0f);
    QXShaderManager::SetGrassWindStrength(0.0f);
    QXShaderManager::SetFrameTimerCallback(nullptr);
    // The timers are updated after the callback is cleared, so this refresh no longer reads a
    // test's clock.
    QXShaderManager::UpdateFrameTimers();
    QXDistantTreeShader::SetTreeAtlas(nullptr);
    QXMultiStreamInstanceGroup::SetDevice(nullptr);
    EffectReadBackFixture::TearDown();
  }
  // An instanced square shape at (100, 0, 0) with one group of records (stride halves each).
  static NiPointer<QXMultiStreamInstanceTriShape> Instanced(const std::vector<uint16_t>& records, uint32_t stride) {
    // Half-size 6 at 32 pixels per 100 units is about 2 pixels, so an instance covers roughly 4 x
    // 4 pixels around its centre.
    NiPointer<QXMultiStreamInstanceTriShape> shape = new QXMultiStreamInstanceTriShape(Square(6.0f));
    shape->SetName("instanced");
    shape->SetTranslate(NiPoint3(100, 0, 0));
    // The stride counts 16-bit values, not bytes. Three grass records hold 42 values, and 42 / 14
    // gives 3 instances; a partial record at the end would be dropped by the integer division.
    shape->CreateGroup(static_cast<uint32_t>(records.size() / stride), records.data(), stride,
                       QXMultiStreamInstanceTriShape::kGroupMargin);
    return shape;
  }
  // A grass record: position in the shape's space, brightness 1, the identity orientation, scale 1.
  static void AddGrass(std::vector<uint16_t>& records, float y, float z) {
    // Exactly 14 values are pushed, the stride that the tests hand to Instanced. A value more or
    // less here without the same change there would shift every record after the first.
    for (float v : {0.0f, y, z, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f})
      records.push_back(Half(v));
  }
  // The grass property over textures\<texture>.dds.
  static NiPointer<QXGrassShaderProperty> GrassProperty(const char* texture) {
    NiPointer<QXGrassShaderProperty> property = new QXGrassShaderProperty;
    SetTexturedMaterial(property, texture);
    return property;
  }
  std::vector<uint32_t> DrawScene(NiAVObject* object) {
    // The object always goes into slot 5, so a second call replaces what the first one attached
    // and the scene never holds two test shapes.
    m_node->SetAt(5, object);
    // The world transforms and bounds must be current before culling reads them.
    m_node->Update(0.0f);
    NiPointer<NiCamera> camera = ForwardCamera();
    QXCullingProcess process(nullptr);
    return Draw(camera, process, kBackground);
  }
  // The staged values of a vertex or pixel constant of the current programs.
  static const float* VertexValues(uint32_t constant) {
    // Registers belong to the programs of the current technique, so call this after
    // SetupTechnique, and after SetupGeometry for values staged per shape, but before
    // RestoreTechnique.
    const int32_t first = QXShaderStaging::VertexRegister(constant);
    EXPECT_GE(first, 0) << constant;
    // A register holds four floats, hence the factor 4. A missing constant has already failed the
    // check above; clamping it to register 0 keeps the pointer inside the staging array so the
    // test can run on. The pointer is into live staging, not a copy.
    return QXShader::GetVertexStaging() + std::max(first, 0) * 4;
  }
  // The pixel side has its own constant numbers and its own staging array: constant 0 here is the
  // alpha reference for grass, not the vertex matrix.
  static const float* PixelValues(uint32_t constant) {
    const int32_t first = QXShaderStaging::PixelRegister(constant);
    EXPECT_GE(first, 0) << constant;
    return QXShader::GetPixelStaging() + std::max(first, 0) * 4;
  }
};

}  // namespace

TEST_F(GrassPictureTest, ThreeGrassInstancesDrawAtTheirThreePositions) {
  // Collects the assertions raised while the test runs; the loop at the end turns each one into a
  // failure.
  AssertionCapture reports;
  std::vector<uint16_t> records;
  AddGrass(records, 40.0f, -40.0f);
  AddGrass(records, 0.0f, 40.0f);
  AddGrass(records, -40.0f, -40.0f);
  NiPointer<QXMultiStreamInstanceTriShape> grass = Instanced(records, 14);
  ASSERT_EQ(grass->GetLiveGroupCount(), 1u);
  // Without an instance buffer there would be no second stream to draw from, so the pixel checks
  // below would tell nothing.
  ASSERT_NE(grass->GetGroup(0)->GetInstanceBuffer(), nullptr);
  EXPECT_EQ(grass->GetGroup(0)->GetStrideBytes(), QXGrassShader::kInstanceBytes);
  grass->SetShaderProperty(GrassProperty("white"));
  // The bright light: ambient 1 and no sun, so a blade shows its texel.
  QXShaderManager::SetBrightLight(true);
  // The counter keeps running across draws, so only the difference around this draw is compared.
  const uint64_t instancesBefore = m_device->GetStreamState().m_statistics.m_instances;
  const std::vector<uint32_t> pixels = DrawScene(grass);
  // Camera along +x, right +z, up +y: 32 pixels per 100 units at the grass.
  EXPECT_EQ(At(pixels, 19, 19), 0xFFFFFFFFu);
  // The second record (y 0, z 40) lies 40 x 0.32 = 12.8 pixels right of the centre 32, at 44.8,
  // which falls in pixel 45. The first (y 40, z -40) lands at 19.2, 19.2, and the third (y -40, z
  // -40) at 19.2, 44.8.
  EXPECT_EQ(At(pixels, 45, 32), 0xFFFFFFFFu);
  EXPECT_EQ(At(pixels, 19, 45), 0xFFFFFFFFu);
  // The three places without a record must stay empty. The centre matters most: it is the shape's
  // own origin, and a square there would mean the geometry was drawn without its instance offset.
  EXPECT_EQ(At(pixels, 45, 19), kBackground);
  EXPECT_EQ(At(pixels, 32, 32), kBackground);
  EXPECT_EQ(At(pixels, 45, 45), kBackground);
  EXPECT_EQ(m_device->GetStreamState().m_statistics.m_instances - instancesBefore, 3u);
  // The technique's end set both streams back to frequency 1.
  UINT frequency = 0;
  // In Direct3D 9 the stream frequencies stay set on the device until changed. A leftover
  // instancing frequency would make the next ordinary draw repeat its mesh or step its vertices
  // wrongly.
  m_device->GetStreamSourceFreq(0, &frequency);
  EXPECT_EQ(frequency, 1u);
  m_device->GetStreamSourceFreq(1, &frequency);
  EXPECT_EQ(frequency, 1u);
  for (const auto& report : reports.Reports()) ADD_FAILURE() << report.m_message;
}

TEST_F(GrassPictureTest, AnInstanceFadedOutByDistanceIsAlphaTestedAway) {
  std::vector<uint16_t> records;
  AddGrass(records, 0.0f, 0.0f);
  NiPointer<QXMultiStreamInstanceTriShape> grass = Instanced(records, 14);
  grass->SetShaderProperty(GrassProperty("white"));
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  // The value is 0x1A00. The blend bit, bit 0, stays clear, so a blade pixel is either written
  // whole or thrown away and the picture can be compared exactly.
  alpha->SetFlags(0x200 | (6 << 10));  // alpha test, greater or equal
  // With greater-or-equal, a pixel passes from alpha 128 of 255 up; a fully faded blade has alpha
  // 0 and fails.
  alpha->SetTestRef(128);
  grass->AttachProperty(alpha);
  QXShaderManager::SetBrightLight(true);
  // Fully faded out from depth 50 on: the blade at depth 100 is gone.
  QXGrassShader::SetAlphaParam(0.0f, 0.0f, 40.0f, 50.0f);
  EXPECT_EQ(At(DrawScene(grass), 32, 32), kBackground);
  // The control draw: the same shape and alpha test with the fade moved far away. It shows that
  // the fade removed the blade, not the alpha test by itself.
  QXGrassShader::SetAlphaParam(0.0f, 0.0f, 1.0e8f, 2.0e8f);
  EXPECT_EQ(At(DrawScene(grass), 32, 32), 0xFFFFFFFFu);
}

// Runs the shader's set-up by hand, without drawing, and reads back what it staged. The constant
// numbers follow the shader's name table: 4 is ScaleMask, 5 WindVector, 7 AdditionalParam, 8
// FogParam and 9 FogNearColor.
TEST_F(GrassPictureTest, TheGrassConstantsCarryFogWindScaleMaskAndTheAlphaReference) {
  QXGrassShader* shader = QXGrassShader::GetShader();
  ASSERT_NE(shader, nullptr);
  std::vector<uint16_t> records;
  AddGrass(records, 0.0f, 0.0f);
  NiPointer<QXMultiStreamInstanceTriShape> grass = Instanced(records, 14);
  NiPointer<QXGrassShaderProperty> property = GrassProperty("white");
  property->SetWindSpeedFactor(1.0f);
  grass->SetShaderProperty(property);
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  alpha->SetTestRef(51);
  grass->AttachProperty(alpha);
  // The shape is never attached to the scene here, so its world transform has to be brought up to
  // date by hand.
  grass->Update(0.0f);
  NiPointer<NiCamera> camera = ForwardCamera();
  // No draw sets the camera in this test, so it is given directly before the set-up needs it.
  QXShaderManager::SetCurrentCamera(camera);
  // A clock at 150 s: a quarter turn of the wind for a speed of 1.
  QXShaderManager::SetFrameTimerCallback([](uint32_t index) { return index == 0 ? 150.0f : 0.0f; });
  // The new clock counts only from this update on, so it must run before the technique is set up.
  QXShaderManager::UpdateFrameTimers();
  QXRenderPass* pass = *property->GetRenderPasses(grass, 0, nullptr);
  ASSERT_NE(pass, nullptr);
  QXFogPropertyPtr fog = new QXFogProperty;
  // Equal distances are the edge case: 1 / (end - start) would divide by zero, and the checks
  // below expect a fixed large factor in its place.
  fog->SetStartDistance(0.0f);
  fog->SetEndDistance(0.0f);
  fog->SetFactor(0, 0.75f);
  m_node->SetFogProperty(fog);
  const struct {
    float m_strength, m_expected;
  } winds[] = {{45.0f, 30.0f}, {30.0f, 30.0f}, {12.0f, 12.0f}};
  // The strength is capped at 30: 45 comes out as 30, 30 stays as the boundary, and 12 passes
  // through. Each round is a full set-up and restore, with the value read in between while the
  // registers are valid.
  for (const auto& wind : winds) {
    QXShaderManager::SetGrassWindStrength(wind.m_strength);
    ASSERT_TRUE(shader->SetupTechnique(pass->m_uiTechniqueID));
    shader->SetupGeometry(pass);
    EXPECT_EQ(VertexValues(5)[2], wind.m_expected) << wind.m_strength;
    shader->RestoreTechnique(pass->m_uiTechniqueID);
  }
  // Set up once more with the last strength, 12, still in force.
  ASSERT_TRUE(shader->SetupTechnique(pass->m_uiTechniqueID));
  shader->SetupGeometry(pass);
  // Fog distances 0 and 0: FogParam (500000, 0, x, 0), black near colour of alpha 1.
  const float* fogParam = VertexValues(8);
  EXPECT_EQ(fogParam[0], 500000.0f);
  EXPECT_EQ(fogParam[1], 0.0f);
  EXPECT_EQ(fogParam[2], 0.75f);
  EXPECT_EQ(fogParam[3], 0.0f);
  EXPECT_EQ(VertexValues(9)[3], 1.0f);
  // Wind: world up in model space (0, 1), the strength, the phase.
  const float* windVector = VertexValues(5);
  EXPECT_NEAR(windVector[0], 0.0f, 1e-6f);
  EXPECT_NEAR(windVector[1], 1.0f, 1e-6f);
  // A quarter turn is 6.28318 / 4, about 1.5708. The phase is both staged in the fourth component
  // and kept by the shader, so the two are checked against the same number.
  EXPECT_NEAR(windVector[3], 6.28318f / 4.0f, 1e-5f);
  EXPECT_NEAR(shader->GetWindPhase(), 6.28318f / 4.0f, 1e-5f);
  const float* mask = VertexValues(4);
  // Without flag 43 the instance scale acts on z but not on x; with the flag set further down, x
  // becomes 1 as well.
  EXPECT_EQ(mask[0], 0.0f);
  EXPECT_EQ(mask[2], 1.0f);
  EXPECT_EQ(VertexValues(7)[0], 1.0f);
  // The alpha test runs in the pixel program, so the reference goes there as a fraction: 51 / 255
  // = 0.2.
  EXPECT_NEAR(PixelValues(0)[0], 51.0f / 255.0f, 1e-6f);
  shader->RestoreTechnique(pass->m_uiTechniqueID);
  // Fog from 100 to 300: start x k and k; a uniform scale masks every axis.
  fog->SetStartDistance(100.0f);
  fog->SetEndDistance(300.0f);
  fog->SetFactor(1, 0.5f);
  // Only the flag changes; the pass from above is used again, because the mask is staged at set-up
  // and does not depend on the technique ID.
  property->SetFlag(43, true);
  QXShaderManager::SetColorRange(2.0f);
  ASSERT_TRUE(shader->SetupTechnique(pass->m_uiTechniqueID));
  shader->SetupGeometry(pass);
  // k = 1 / (300 - 100) = 0.005, and start x k = 100 x 0.005 = 0.5.
  EXPECT_NEAR(VertexValues(8)[0], 0.5f, 1e-6f);
  EXPECT_NEAR(VertexValues(8)[1], 0.005f, 1e-7f);
  EXPECT_EQ(VertexValues(8)[3], 0.5f);
  // The fourth component of the near colour carries the colour range, now 2.
  EXPECT_EQ(VertexValues(9)[3], 2.0f);
  EXPECT_EQ(VertexValues(4)[0], 1.0f);
  shader->RestoreTechnique(pass->m_uiTechniqueID);
}

// Programs are made when a technique first needs them, so setting up the depth technique must
// produce the pair of index 8 and no other.
TEST_F(GrassPictureTest, TheDepthTechniqueCompilesTheRenderDepthPair) {
  QXGrassShader* shader = QXGrassShader::GetShader();
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->SetupTechnique(QXGrassShader::kDepthTechnique));
  EXPECT_EQ(shader->GetCurrentShaderIndex(), 8u);
  shader->RestoreTechnique(QXGrassShader::kDepthTechnique);
  QXVertexShader* vertex = nullptr;
  QXPixelShader* pixel = nullptr;
  EXPECT_TRUE(shader->GetVertexShaders().Find(8, vertex));
  EXPECT_TRUE(shader->GetPixelShaders().Find(8, pixel));
  // The depth pair reads no light: its constant table has no sun colour.
  ASSERT_NE(vertex, nullptr);
  // Entry 2 is the sun colour in the vertex name table; a constant that the compiled program does
  // not use is marked absent instead of getting a register.
  EXPECT_EQ(vertex->m_ausConstants[2], QXVertexShader::kAbsentConstant);
  // Index 1, the plain fragment-lit pair, was never asked for, so it must not exist. This check
  // comes last because it reuses the vertex pointer.
  EXPECT_FALSE(shader->GetVertexShaders().Find(1, vertex));
}

TEST_F(GrassPictureTest, ADistantTreeShowsItsAtlasTexel) {
  AssertionCapture reports;
  // The three colour channels differ, so a swapped channel order would show in the pixel.
  WriteTexture("data/textures/atlas.dds", 0xFF2080C0u);
  // The box serves only to load the texture through its shader property; it is never put into the
  // scene.
  NiPointer<NiTriShape> holder = Box("holder", NiPoint3(0, 0, 0), 1.0f, "atlas");
  NiPointer<NiTexture> atlas = holder->GetShaderProperty() != nullptr
                                   ? static_cast<QXShaderProperty*>(holder->GetShaderProperty())->GetBaseTexture()
                                   : nullptr;
  ASSERT_NE(atlas, nullptr);
  // The atlas is static and shared by all distant trees, not taken from the property, which is why
  // the property below is given no texture.
  QXDistantTreeShader::SetTreeAtlas(atlas);
  // The sun gives ambient 1 and no diffuse light.
  NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
  sun->SetAmbientColor(NiColor(1.0f, 1.0f, 1.0f));
  sun->SetDiffuseColor(NiColor(0.0f, 0.0f, 0.0f));
  sun->Update(0.0f);
  m_node->SetSunLight(sun);
  // One tree at the shape's origin, scale 1, the whole atlas.
  std::vector<uint16_t> records;
  // A tree record has eight halves against the 14 of a grass record, so the stride passed below is
  // 8.
  for (float v : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f}) records.push_back(Half(v));
  NiPointer<QXMultiStreamInstanceTriShape> tree = Instanced(records, 8);
  EXPECT_EQ(tree->GetGroup(0)->GetStrideBytes(), QXDistantTreeShader::kInstanceBytes);
  tree->SetShaderProperty(new QXDistantTreeShaderProperty);
  const std::vector<uint32_t> pixels = DrawScene(tree);
  const uint32_t pixel = At(pixels, 32, 32);
  // With ambient 1 and no diffuse light the texel comes through unchanged: 0x20, 0x80 and 0xC0,
  // with two steps allowed for rounding.
  EXPECT_NEAR(Channel(pixel, 16), 0x20, 2);
  EXPECT_NEAR(Channel(pixel, 8), 0x80, 2);
  EXPECT_NEAR(Channel(pixel, 0), 0xC0, 2);
  EXPECT_EQ(At(pixels, 5, 5), kBackground);
  for (const auto& report : reports.Reports()) ADD_FAILURE() << report.m_message;
}

TEST_F(GrassPictureTest, TheDistantTreeConstantsCarryTheSunAndAMissingAtlasIsReported) {
  AssertionCapture reports;
  QXDistantTreeShader* shader = QXDistantTreeShader::GetShader();
  ASSERT_NE(shader, nullptr);
  NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
  sun->SetAmbientColor(NiColor(0.25f, 0.5f, 0.75f));
  sun->SetDiffuseColor(NiColor(1.0f, 0.5f, 0.0f));
  sun->Update(0.0f);
  m_node->SetSunLight(sun);
  QXShaderManager::SetColorRange(2.0f);
  // No SetupGeometry follows: the sun and the atlas are the same for every tree and belong to the
  // technique. No atlas is set in this test, and the set-up must still succeed.
  ASSERT_TRUE(shader->SetupTechnique(QXDistantTreeShader::kColorTechnique));
  EXPECT_EQ(shader->GetCurrentShaderIndex(), 0u);
  // The light shines along its x axis: towards the sun is -x.
  const float* direction = VertexValues(5);
  EXPECT_EQ(direction[0], -1.0f);
  EXPECT_EQ(direction[3], 1.0f);
  const float* ambient = PixelValues(1);
  // Blue is checked because 0.75 occurs only there in the ambient colour; the fourth component
  // again holds the colour range.
  EXPECT_EQ(ambient[2], 0.75f);
  EXPECT_EQ(ambient[3], 2.0f);
  EXPECT_EQ(PixelValues(0)[0], 1.0f);
  EXPECT_EQ(PixelValues(0)[3], 1.0f);
  // The missing atlas is reported once for the one colour set-up, not once per constant or tree.
  EXPECT_EQ(reports.Count("LOD tree texture atlas for current worldspace not found."), 1);
  shader->RestoreTechnique(QXDistantTreeShader::kColorTechnique);
  // The depth technique: the RENDER_DEPTH pair of index 1.
  ASSERT_TRUE(shader->SetupTechnique(QXDistantTreeShader::kDepthTechnique));
  EXPECT_EQ(shader->GetCurrentShaderIndex(), 1u);
  shader->RestoreTechnique(QXDistantTreeShader::kDepthTechnique);
  QXVertexShader* vertex = nullptr;
  EXPECT_TRUE(shader->GetVertexShaders().Find(1, vertex));
  EXPECT_TRUE(shader->GetVertexShaders().Find(0, vertex));
}

TEST_F(GrassPictureTest, TheSharedPackagesGrassAndDistantTreeSectionsDrawWithoutTheFXSources) {
  // One list of programs for each section of the package; sections that stay empty are still part
  // of it.
  std::vector<FxpPack::Program> sections[FxpPack::kSectionCount];
  const std::string grassFX = TARNWICK_SOURCE_DIR "/QXShader/Shaders/Grass/Grass.fx";
  const std::string treeFX = TARNWICK_SOURCE_DIR "/QXShader/Shaders/DistantTree/DistantTree.fx";
  // One vertex and one pixel program per shader are packed: index 1 for fragment-lit grass and
  // index 0 for the distant tree's colour technique. Grass with other flags would find no program
  // here.
  for (bool vertex : {true, false}) {
    FxpPack::Program program;
    std::string error;
    ASSERT_TRUE(SampleData::CompileGrassProgram(grassFX.c_str(), vertex, 1, &program, &error)) << error;
    sections[FxpPack::FindSection("Grass")].push_back(program);
    ASSERT_TRUE(SampleData::CompileDistantTreeProgram(treeFX.c_str(), vertex, 0, &program, &error)) << error;
    sections[FxpPack::FindSection("DistantTree")].push_back(program);
  }
  const std::vector<uint8_t> bytes = FxpPack::SharedPackageBytes(sections);
  std::filesystem::create_directories(m_folder.GetPath() / "data" / "SHADERSFX");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the shaders are initialised and read it.
  std::ofstream(m_folder.GetPath() / "data" / "SHADERSFX" / "Shaders001.fxp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // With the sources gone, a program found later can only come from the package.
  std::filesystem::remove(m_folder.GetPath() / "data" / "shaders" / "Grass.fx");
  std::filesystem::remove(m_folder.GetPath() / "data" / "shaders" / "DistantTree.fx");
  // The scene goes first, then the shaders. Both are made anew below, since programs are looked up
  // in the package when the shaders initialise.
  ShadowSceneNode::DestroyMain();
  QXShaderManager::Shutdown(true);
  // Must be switched off before Initialize, so that no missing program is compiled instead of
  // read.
  QXShader::SetCompileOnDemand(false);
  QXShaderManager::Initialize();
  // The old node was destroyed above, so the fixture's pointer has to be replaced before DrawScene
  // uses it.
  m_node = ShadowSceneNode::CreateMain();
  QXVertexShader* vertex = nullptr;
  QXPixelShader* pixel = nullptr;
  ASSERT_NE(QXGrassShader::GetShader(), nullptr);
  EXPECT_TRUE(QXGrassShader::GetShader()->GetVertexShaders().Find(1, vertex));
  EXPECT_TRUE(QXGrassShader::GetShader()->GetPixelShaders().Find(1, pixel));
  ASSERT_NE(QXDistantTreeShader::GetShader(), nullptr);
  EXPECT_TRUE(QXDistantTreeShader::GetShader()->GetVertexShaders().Find(0, vertex));
  EXPECT_TRUE(QXDistantTreeShader::GetShader()->GetPixelShaders().Find(0, pixel));
  std::vector<uint16_t> records;
  AddGrass(records, 0.0f, 0.0f);
  NiPointer<QXMultiStreamInstanceTriShape> grass = Instanced(records, 14);
  grass->SetShaderProperty(GrassProperty("white"));
  QXShaderManager::SetBrightLight(true);
  // Grass is also drawn, which shows that the packed programs work and are not merely listed; the
  // distant tree is covered by the lookups above.
  EXPECT_EQ(At(DrawScene(grass), 32, 32), 0xFFFFFFFFu);
}
