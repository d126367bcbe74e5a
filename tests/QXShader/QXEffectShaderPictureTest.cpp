// Effect geometry drawn for real: boxes culled into the accumulator, drawn by
// the effect shader with programs compiled from "Effect.fx", read back from a
// 64 x 64 target: a default property's vertex colours, base alpha blended
// over the background, additive blending, and the effect-lighting constants
// of a pass with two lights.

#include "EffectReadBackSupport.h"

#include "Platform/Gamebryo/NiFloatData.h"
#include "Platform/Gamebryo/NiFloatInterpolator.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "tools/FxpPack/FxpBuilder.h"
#include "tools/SampleData/SampleDataBuilder.h"
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXLightingShaderPropertyFloatController.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXVertexShader.h"
#include "QXShader/Shaders/QXEffectShader.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXShaderStaging.h"

using namespace ReadBackTest;

namespace {

// Checks effect and lighting geometry at two levels: as finished pixels and as shader constants.
// The picture tests build a box, send it through preparation, culling and drawing with DrawCentre,
// and compare the middle pixel with a value worked out by hand. The constant tests allocate a pass
// themselves, call the shader's technique, material and geometry set-up in that order, and read
// the staging arrays before restoring in reverse. Expected pixels allow a difference of 2 for
// rounding.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Adds box builders and a one-call draw to the read-back fixture. The builders return boxes that
// are not yet in the scene; DrawCentre attaches them.
class EffectPictureTest : public EffectReadBackFixture {
 protected:
  // A box of half-size half at centre (no shader property), its vertices coloured colour when given.
  static NiPointer<NiTriShape> PlainBox(const NiPoint3& centre, float half, const NiColorA* colour) {
    NiPointer<NiTriShapeData> data = SampleData::BuildBoxData(1.0f);
    if (colour != nullptr) {
      // Every vertex gets the same colour, so interpolation across a face cannot change it and the
      // centre pixel can be compared with a single value.
      std::vector<NiColorA> colours(data->GetVertexCount(), *colour);
      // The existing positions, normals and texture coordinates are passed back in along with the
      // new colours, so the shape of the box stays as it was built.
      data->SetData(data->GetVertexCount(), data->GetVertices(), data->GetNormals(), colours.data(),
                    data->GetTextureSet(0), data->GetTextureSets());
    }
    NiPointer<NiTriShape> shape = new NiTriShape(data);
    shape->SetName("box");
    shape->SetTranslate(centre);
    // The data is built with half-size 1, so the scale alone sets the final half-size.
    shape->SetScale(half);
    return shape;
  }
  // A box with an effect property whose material has base colour rgba, blended by alphaFlags.
  static NiPointer<NiTriShape> EffectBox(const float rgba[4], uint16_t alphaFlags) {
    NiPointer<NiTriShape> shape = PlainBox(NiPoint3(100, 0, 0), 30.0f, nullptr);
    NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
    QXEffectShaderMaterial material;
    std::memcpy(material.m_afBaseColor, rgba, sizeof(material.m_afBaseColor));
    property->SetMaterial(&material, true);
    shape->SetShaderProperty(property);
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
    alpha->SetFlags(alphaFlags);
    shape->AttachProperty(alpha);
    return shape;
  }
  // Draws the object over the background and returns the middle pixel. The update comes first so
  // that preparation and culling see current world transforms. A box of half-size 30 centred 100
  // units ahead has its near face at 70; with a view as wide as 100 units to each side at distance
  // 100, that face reaches 30 / 70 * 32, about 14 pixels, from the centre. It therefore covers
  // pixel 32 and leaves pixel 2 free.
  uint32_t DrawCentre(NiAVObject* object, uint32_t background) {
    // A fixed slot is used so that drawing again in the same test replaces the earlier object
    // instead of adding a second one.
    m_node->SetAt(5, object);
    m_node->Update(0.0f);
    QXShaderManager::PrepareObject(object, 0, 0);
    NiPointer<NiCamera> camera = ForwardCamera();
    QXCullingProcess process(nullptr);
    const std::vector<uint32_t> pixels = Draw(camera, process, background);
    // The corner must still be background, which catches a box that fills the whole target. This
    // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(At(pixels, 2, 2), background);
    return At(pixels, 32, 32);
  }
};

}  // namespace

TEST_F(EffectPictureTest, ADefaultEffectGeometryDrawsItsVertexColour) {
  const NiColorA colour(0.2f, 0.6f, 0.8f, 1.0f);
  NiPointer<NiTriShape> box = PlainBox(NiPoint3(100, 0, 0), 30.0f, &colour);
  // The property code gives debug and editor geometry (preparation gives one
  // to a geometry without any, but hides that geometry).
  box->SetShaderProperty(new QXEffectShaderProperty);
  const uint32_t pixel = DrawCentre(box, 0xFF404040u);
  auto* property = NiDynamicCast<QXEffectShaderProperty>(box->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  EXPECT_TRUE(property->GetFlag(31));
  EXPECT_TRUE(property->GetFlag(32));
  EXPECT_TRUE(property->GetFlag(37));  // turned on by the preparation
  QXRenderPass** list = property->GetRenderPasses(box, 0, nullptr);
  ASSERT_NE(list, nullptr);
  QXRenderPass* pass = *list;
  ASSERT_NE(pass, nullptr);
  // A technique ID is the base 0x4000002C plus bits that select the variant. Bit 0x1 is the
  // vertex-coloured one, which makes 0x4000002D here.
  EXPECT_EQ(pass->m_uiTechniqueID, 0x4000002Cu + 0x1u);
  // Shifts 16, 8 and 0 pick red, green and blue: 0.2, 0.6 and 0.8 times 255 give 51, 153 and 204.
  // The grey background of 64 must not show through.
  EXPECT_NEAR(Channel(pixel, 16), 51, 2);
  EXPECT_NEAR(Channel(pixel, 8), 153, 2);
  EXPECT_NEAR(Channel(pixel, 0), 204, 2);
  for (const auto& report : m_reports.Reports()) ADD_FAILURE() << report.m_message;
}

TEST_F(EffectPictureTest, HalfBaseAlphaBlendedOverWhiteGivesTheMean) {
  const float black[4] = {0.0f, 0.0f, 0.0f, 0.5f};
  // In the alpha flags bit 0 turns blending on, the next four bits hold the source factor and the
  // four after them the destination factor. 0xED gives 6 and 7, the two factors named beside the
  // call.
  const uint32_t pixel = DrawCentre(EffectBox(black, 0xED), kWhite);  // source alpha, inverse source alpha
  // Black at alpha 0.5 over white gives 0 * 0.5 + 255 * 0.5 = 127.5 in each channel.
  for (int shift : {0, 8, 16}) EXPECT_NEAR(Channel(pixel, shift), 128, 2) << shift;
}

TEST_F(EffectPictureTest, AdditiveBlendingAddsTheColourToTheBackground) {
  const float colour[4] = {0.5f, 0.25f, 0.0f, 1.0f};
  // Only the blend bit is set, so both factor fields are 0, which stands for one.
  NiPointer<NiTriShape> box = EffectBox(colour, 0x1);  // one, one
  const uint32_t pixel = DrawCentre(box, 0xFF404040u);
  auto* property = NiDynamicCast<QXEffectShaderProperty>(box->GetShaderProperty());
  QXRenderPass** list = property->GetRenderPasses(box, 0, nullptr);
  ASSERT_NE(*list, nullptr);
  EXPECT_EQ((*list)->m_uiTechniqueID, 0x4000002Cu + 0x800u);
  // The sums are about 192, 128 and 64. None reaches 255, so clamping cannot hide a wrong addend.
  EXPECT_NEAR(Channel(pixel, 16), 0x40 + 128, 2);
  EXPECT_NEAR(Channel(pixel, 8), 0x40 + 64, 2);
  EXPECT_NEAR(Channel(pixel, 0), 0x40, 2);
}

TEST_F(EffectPictureTest, APassWithTwoLightsFillsTheFirstPointSlotAndZeroesTheOthers) {
  QXEffectShader* shader = QXEffectShader::GetShader();
  ASSERT_NE(shader, nullptr);
  NiPointer<NiTriShape> box = PlainBox(NiPoint3(100, 0, 0), 1.0f, nullptr);
  NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
  property->SetExternalEmittance(nullptr);  // effect lighting
  box->SetShaderProperty(property);
  box->Update(0.0f);
  NiPointer<NiDirectionalLight> sunLight = new NiDirectionalLight;
  // A decoy: if the shader took the ambient colour, the last checks would read 0.9 instead of 0.5,
  // 0.25 and 0.125.
  sunLight->SetAmbientColor(NiColor(0.9f, 0.9f, 0.9f));  // not the effect lighting
  sunLight->SetEffectLightingColor(NiColor(0.5f, 0.25f, 0.125f));
  NiPointer<NiPointLight> pointLight = new NiPointLight;
  pointLight->SetDiffuseColor(NiColor(1.0f, 0.5f, 0.25f));
  // The radius travels in the red channel of the specular colour. The shader needs it as 1 / r^2,
  // so 10 becomes the 0.01 expected below.
  pointLight->SetSpecularColor(NiColor(10.0f, 0.0f, 0.0f));  // radius 10
  // The box stands at x = 100 with scale 1, so this light is at x = 3 in the box's model space.
  pointLight->SetTranslate(NiPoint3(103, 0, 0));
  pointLight->Update(0.0f);
  QXLightPtr sun = new QXLight, point = new QXLight;
  sun->SetLight(sunLight);
  point->SetLight(pointLight);
  point->SetFade(1.0f);
  // The order matters: the sun comes first and supplies the effect-lighting colour, and the point
  // lights follow. The point light at index 1 therefore lands in point slot 0.
  QXLight* lights[2] = {sun, point};
  QXRenderPass* pass = QXRenderPass::Allocate(shader, property, box, 0x4000002Cu + 0x20000u, 2, lights);
  NiPointer<NiCamera> camera = ForwardCamera();
  // No culling or accumulation runs in this test, so the current camera has to be set by hand
  // before the set-up calls.
  QXShaderManager::SetCurrentCamera(camera);
  float* staging = QXShader::GetPixelStaging();
  // Fills the staging area with 7, which is none of the expected values. A zero found later was
  // therefore written by the set-up and is not left over.
  for (uint32_t i = 0; i < QXShader::kPixelStagingRegisters * 4; ++i) staging[i] = 7.0f;
  ASSERT_TRUE(shader->SetupTechnique(pass->m_uiTechniqueID));
  shader->SetupMaterial(property->GetMaterial());
  shader->SetupGeometry(pass);
  // Returns the staged floats of a pixel constant, four to a register. A constant without a
  // register has a negative index; that is recorded as a failure, and the start of the array is
  // returned so that nothing before it is read.
  auto slots = [&](uint32_t constant) {
    const int32_t first = QXShaderStaging::PixelRegister(constant);
    EXPECT_GE(first, 0) << constant;
    return first >= 0 ? staging + first * 4 : staging;
  };
  // X, Y, Z in model space, 1 / r^2, then R, G, B.
  const float expected[7] = {3.0f, 0.0f, 0.0f, 0.01f, 1.0f, 0.5f, 0.25f};
  // Each constant from 4 to 10 holds one component for four point lights, so values[0] belongs to
  // the first light and values[1] to values[3] to unused slots. Constant 7, for example, must read
  // 0.01, 0, 0, 0.
  for (uint32_t c = 0; c < 7; ++c) {
    const float* values = slots(4 + c);
    EXPECT_NEAR(values[0], expected[c], 1e-5f) << c;
    for (int slot = 1; slot < 4; ++slot) EXPECT_EQ(values[slot], 0.0f) << c << " " << slot;
  }
  // The sun's effect-lighting colour, every channel.
  EXPECT_NEAR(slots(11)[0], 0.5f, 1e-6f);
  EXPECT_NEAR(slots(11)[1], 0.25f, 1e-6f);
  EXPECT_NEAR(slots(11)[2], 0.125f, 1e-6f);
  shader->RestoreGeometry(pass);
  shader->RestoreTechnique(pass->m_uiTechniqueID);
  QXRenderPass::Free(pass);
}

TEST_F(EffectPictureTest, TheSharedPackagesEffectSectionDrawsWithoutTheFXSource) {
  // The package with the vertex-coloured technique's programs in the effect section.
  std::vector<FxpPack::Program> sections[FxpPack::kSectionCount];
  const std::string fx = TARNWICK_SOURCE_DIR "/QXShader/Shaders/Effect/Effect.fx";
  for (bool vertex : {true, false}) {
    FxpPack::Program program;
    std::string error;
    const uint32_t key = vertex ? QXEffectShader::GetVertexKey(0x1) : QXEffectShader::GetPixelKey(0x1);
    ASSERT_TRUE(SampleData::CompileEffectProgram(fx.c_str(), vertex, key, &program, &error)) << error;
    // The vertex and the pixel program go into the same section; each has its own key, derived
    // from technique bits 0x1.
    sections[FxpPack::FindSection("Effect")].push_back(program);
  }
  // The shader system again, reading its programs from the package only.
  RestartWithSharedPackage(sections, {"Effect.fx"});
  ASSERT_NE(QXEffectShader::GetShader(), nullptr);
  QXVertexShader* vertex = nullptr;
  QXPixelShader* pixel = nullptr;
  // Looking both programs up directly shows that they were loaded from the package, so a later
  // wrong pixel points to the drawing and not to the loading.
  EXPECT_TRUE(QXEffectShader::GetShader()->GetVertexShaders().Find(0x1, vertex));
  EXPECT_TRUE(QXEffectShader::GetShader()->GetPixelShaders().Find(0x1, pixel));
  const NiColorA colour(1.0f, 0.5f, 0.0f, 1.0f);
  NiPointer<NiTriShape> box = PlainBox(NiPoint3(100, 0, 0), 30.0f, &colour);
  box->SetShaderProperty(new QXEffectShaderProperty);
  const uint32_t drawn = DrawCentre(box, 0xFF404040u);
  EXPECT_NEAR(Channel(drawn, 16), 255, 2);
  EXPECT_NEAR(Channel(drawn, 8), 128, 2);
  // Blue is the telling channel: the vertex colour has none, so the background's 64 would appear
  // here if the box were missing.
  EXPECT_NEAR(Channel(drawn, 0), 0, 2);
}

TEST_F(EffectPictureTest, AFloatControllerOnTheMaterialAlphaFadesALitBoxAndThePixelFollows) {
  NiPointer<NiTriShape> box = Box("box", NiPoint3(100, 0, 0), 30.0f, "black");
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  alpha->SetFlags(0xED);
  box->AttachProperty(alpha);
  auto* property = NiDynamicCast<QXLightingShaderProperty>(box->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  NiPointer<QXLightingShaderPropertyFloatController> controller = new QXLightingShaderPropertyFloatController;
  // Variable 12 is the material alpha, as the check of GetMaterialAlpha in the loop confirms.
  controller->m_uiControlledVariable = 12;
  property->PrependController(controller);
  controller->SetActive(true);
  controller->SetCycleType(NiTimeController::CLAMP);
  controller->m_fHiKeyTime = 1.0f;
  NiPointer<NiFloatData> data = new NiFloatData;
  // Each key is a time and a value. With linear keys from 1 down to 0 over one second, the alpha
  // at time t is 1 - t.
  NiFloatKey keys[] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
  data->ReplaceAnim(keys, 2, NiAnimationKey::LINKEY);
  controller->SetInterpolator(new NiFloatInterpolator(data));
  // Opaque at the first key, half faded halfway, gone at the end.
  const struct {
    // The box is black and the background white, so the grey is 255 times the time: at 0.75 the
    // alpha is 0.25 and 255 * 0.75 = 191.25 remains.
    float m_time;
    int m_grey;
  } steps[] = {{0.0f, 0}, {0.5f, 128}, {0.75f, 191}};
  for (const auto& step : steps) {
    // The controller has to run before the draw, because the draw reads the alpha that this call
    // writes into the property.
    controller->Update(step.m_time);
    EXPECT_NEAR(property->GetMaterialAlpha(), 1.0f - step.m_time, 1e-5f);
    const uint32_t pixel = DrawCentre(box, kWhite);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(Channel(pixel, shift), step.m_grey, 2) << step.m_time;
  }
}

TEST_F(EffectPictureTest, ProjectedCoordinatesReadTheMultiIndexShapesStoredProjection) {
  QXEffectShader* shader = QXEffectShader::GetShader();
  ASSERT_NE(shader, nullptr);
  NiPointer<NiTriShape> source = PlainBox(NiPoint3(100, 0, 0), 1.0f, nullptr);
  NiPointer<QXMultiIndexTriShape> shape = new QXMultiIndexTriShape(source);
  NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
  shape->SetShaderProperty(property);
  shape->Update(0.0f);
  // A projection unlike the world matrix: row r of the row-vector matrix holds r * 4 + column + 1.
  float projection[16];
  // All sixteen values differ, so an element taken from the wrong row or column cannot pass by
  // chance.
  for (int i = 0; i < 16; ++i) projection[i] = static_cast<float>(i + 1);
  shape->SetMaterialProjection(projection);
  const uint32_t technique = 0x4000002Cu + 0x40000u;  // projected texture coordinates
  QXRenderPass* pass = QXRenderPass::Allocate(shader, property, shape, technique, 0, nullptr);
  NiPointer<NiCamera> camera = ForwardCamera();
  QXShaderManager::SetCurrentCamera(camera);
  ASSERT_TRUE(shader->SetupTechnique(technique));
  shader->SetupMaterial(property->GetMaterial());
  shader->SetupGeometry(pass);
  const int32_t first = QXShaderStaging::VertexRegister(11);
  // This one must be an ASSERT: a negative register would make the pointer below start before the
  // staging array.
  ASSERT_GE(first, 0);
  const float* staged = QXShader::GetVertexStaging() + first * 4;
  // "MatProj": the transposed matrix, three registers (one column each).
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 4; ++row) EXPECT_EQ(staged[column * 4 + row], projection[row * 4 + column]) << column << row;
  shader->RestoreGeometry(pass);
  shader->RestoreTechnique(technique);
  QXRenderPass::Free(pass);
  // The shader reports this message for a shape it cannot take a projection from, so a count of 0
  // shows that the multi-index shape was recognised.
  EXPECT_EQ(m_reports.Count("Projected texture coordinates only work with multi-index tri-shape's currently."), 0);
}
