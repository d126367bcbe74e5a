// The blood splatter shader: its techniques and blending, the flare texture
// it loads, and a splatter and its flare drawn for real with programs
// compiled from "BloodSplatter.fx" and read back: the splatter multiplies
// the frame, the flare adds to it.

#include "EffectReadBackSupport.h"

#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXBloodSplatterShader.h"
#include "QXShader/Shaders/QXBloodSplatterShaderProperty.h"

using namespace ReadBackTest;

TEST(QXBloodSplatterShader, NameTablesNameTheTechniquesConstantsAndSamplers) {
  EXPECT_STREQ(QXBloodSplatterShader::GetTechniqueName(0), "Splatter");
  EXPECT_STREQ(QXBloodSplatterShader::GetTechniqueName(1), "Flare");
  EXPECT_STREQ(QXBloodSplatterShader::GetTechniqueName(2), "Add-your-constant-to-QXLightingShaderTechniques::GetString()");
  EXPECT_STREQ(QXBloodSplatterShader::GetVertexConstantName(1), "LightLoc");
  EXPECT_EQ(QXBloodSplatterShader::GetVertexConstantSize(0), 4u);
  EXPECT_STREQ(QXBloodSplatterShader::GetPixelConstantName(0), "Alpha");
  EXPECT_STREQ(QXBloodSplatterShader::GetSamplerName(3), "FlareHDR");
  EXPECT_STREQ(QXBloodSplatterShader::GetSamplerName(4), "Add-your-constant-to-QXLightingShaderSamplers::GetString()");
  EXPECT_STREQ(QXShaderManager::GetTechniqueName(QXBloodSplatterShader::kTechniqueFlare), "QXSM_BLOOD_SPLATTER_FLARE");
}

namespace {

class BloodSplatterPictureTest : public EffectReadBackFixture {
 protected:
  void SetUp() override {
    EffectReadBackFixture::SetUp();
    if (m_device == nullptr) return;
    std::ifstream source(TARNWICK_SOURCE_DIR "/QXShader/Shaders/BloodSplatter/BloodSplatter.fx", std::ios::binary);
    std::ofstream(m_folder.GetPath() / "data" / "shaders" / "BloodSplatter.fx", std::ios::binary) << source.rdbuf();
    WriteTexture("data/textures/red.dds", 0xFFFF0000u);
    WriteTexture("data/textures/grey.dds", 0xFF404040u);
  }
  void TearDown() override {
    QXBloodSplatterShader::SetFlareAlphaMultiplier(0.0f);
    EffectReadBackFixture::TearDown();
  }
  static NiPointer<NiTexture> Texture(const char* path) {
    NiPointer<NiTexture> texture;
    QXShaderManager::GetTexture(path, true, texture, false, 0);
    return texture;
  }
  // A quad 100 units ahead of the camera covering the middle of the view (pixels 16 to 47).
  static NiPointer<NiTriShape> Quad() {
    const NiPoint3 positions[4] = {{100, 50, -50}, {100, 50, 50}, {100, -50, 50}, {100, -50, -50}};
    const NiPoint2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    NiPointer<NiTriShapeData> data = new NiTriShapeData;
    data->SetData(4, positions, nullptr, nullptr, uvs, 1);
    data->SetTriangles(2, triangles);
    NiPointer<NiTriShape> shape = new NiTriShape(data);
    shape->Update(0.0f);
    return shape;
  }
  // Draws passes over a background and reads the target back.
  std::vector<uint32_t> DrawPasses(const std::vector<QXRenderPass*>& passes, uint32_t background) {
    NiPointer<NiCamera> camera = ForwardCamera();
    return DrawDirect(camera, background, [&]() {
      for (QXRenderPass* pass : passes) QXBatchRenderer::DrawPass(pass, pass->m_uiTechniqueID, false, false);
    });
  }
};

}  // namespace

TEST_F(BloodSplatterPictureTest, TheSplatterMultipliesTheFrameAndItsFlareAdds) {
  AssertionCapture reports;
  ShaderTest::Errors().clear();  // the set-up's (no package, no flare texture)
  QXShader* shader = QXShaderManager::GetShader(QXShaderManager::kBloodSplatterShader);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->GetShaderType(), 4);
  // The game folder has no flare texture: reported at start-up, none held.
  EXPECT_EQ(QXBloodSplatterShader::GetFlareTexture(), nullptr);
  const float* light = QXBloodSplatterShader::GetLightLocation();
  EXPECT_FLOAT_EQ(light[0], 0.9f);
  EXPECT_FLOAT_EQ(light[3], 0.1f);
  NiPointer<NiTriShape> quad = Quad();
  NiPointer<QXBloodSplatterShaderProperty> property = new QXBloodSplatterShaderProperty;
  property->SetSplatterColorTexture(Texture("textures\\red.dds"));
  property->SetSplatterAlphaTexture(Texture("textures\\white.dds"));
  property->SetFlareTexture(Texture("textures\\grey.dds"));
  ASSERT_NE(property->GetSplatterColorTexture(), nullptr);
  const float opacity = 1.0f;
  property->SetAlphaSource(&opacity);
  QXRenderPass* splatter = QXRenderPass::Allocate(shader, property, quad, QXBloodSplatterShader::kTechniqueSplatter, 0,
                                                  nullptr);
  QXRenderPass* flare = QXRenderPass::Allocate(shader, property, quad, QXBloodSplatterShader::kTechniqueFlare, 0,
                                               nullptr);
  // Over white the splatter shows its own colour; outside the quad the frame stays.
  std::vector<uint32_t> pixels = DrawPasses({splatter}, 0xFFFFFFFFu);
  EXPECT_EQ(At(pixels, 32, 32), 0xFFFF0000u);
  EXPECT_EQ(At(pixels, 4, 4), 0xFFFFFFFFu);
  // Over grey it darkens: the frame times the splatter colour.
  pixels = DrawPasses({splatter}, 0xFF808080u);
  EXPECT_NEAR(Channel(At(pixels, 32, 32), 16), 0x80, 1);
  EXPECT_EQ(Channel(At(pixels, 32, 32), 8), 0);
  // The flare adds its texture times its opacity; at the multiplier's start value 0 it adds nothing.
  pixels = DrawPasses({splatter, flare}, 0xFFFFFFFFu);
  EXPECT_EQ(At(pixels, 32, 32), 0xFFFF0000u);
  QXBloodSplatterShader::SetFlareAlphaMultiplier(1.0f);
  pixels = DrawPasses({splatter, flare}, 0xFFFFFFFFu);
  EXPECT_EQ(Channel(At(pixels, 32, 32), 16), 0xFF);
  EXPECT_NEAR(Channel(At(pixels, 32, 32), 8), 0x40, 2);
  EXPECT_NEAR(Channel(At(pixels, 32, 32), 0), 0x40, 2);
  EXPECT_EQ(At(pixels, 4, 4), 0xFFFFFFFFu);
  for (const auto& report : reports.Reports()) ADD_FAILURE() << report.m_message;
  for (const std::string& error : ShaderTest::Errors()) ADD_FAILURE() << error;
  QXRenderPass::Free(splatter);
  QXRenderPass::Free(flare);
}

TEST_F(BloodSplatterPictureTest, TechniquesSetTheirBlendingAndMissingInputsAreReported) {
  AssertionCapture reports;  // installed over whatever the set-up installed
  auto* shader = static_cast<QXBloodSplatterShader*>(QXShaderManager::GetShader(QXShaderManager::kBloodSplatterShader));
  ASSERT_NE(shader, nullptr);
  NiDX9RenderState* state = m_renderer->GetRenderState();
  ASSERT_TRUE(shader->SetupTechnique(QXBloodSplatterShader::kTechniqueFlare));
  EXPECT_EQ(shader->GetCurrentLocalTechnique(), 1u);
  EXPECT_EQ(state->GetRenderState(D3DRS_SRCBLEND), static_cast<uint32_t>(D3DBLEND_ONE));
  EXPECT_EQ(state->GetRenderState(D3DRS_DESTBLEND), static_cast<uint32_t>(D3DBLEND_ONE));
  EXPECT_EQ(state->GetRenderState(D3DRS_ZENABLE), 0u);
  shader->RestoreTechnique(QXBloodSplatterShader::kTechniqueFlare);
  EXPECT_EQ(state->GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(state->GetRenderState(D3DRS_ZENABLE), 1u);
  EXPECT_EQ(state->GetRenderState(D3DRS_DESTBLEND), static_cast<uint32_t>(D3DBLEND_ZERO));
  ASSERT_TRUE(shader->SetupTechnique(0x12345u));
  EXPECT_EQ(reports.Count("QXBloodSplatterShader: bad technique ID"), 1);
  EXPECT_EQ(shader->GetCurrentLocalTechnique(), 0u);
  EXPECT_EQ(state->GetRenderState(D3DRS_SRCBLEND), static_cast<uint32_t>(D3DBLEND_ZERO));
  EXPECT_EQ(state->GetRenderState(D3DRS_DESTBLEND), static_cast<uint32_t>(D3DBLEND_SRCCOLOR));
  // A splatter without an alpha source or textures.
  NiPointer<NiTriShape> quad = Quad();
  NiPointer<QXBloodSplatterShaderProperty> property = new QXBloodSplatterShaderProperty;
  QXRenderPass* pass = QXRenderPass::Allocate(shader, property, quad, QXBloodSplatterShader::kTechniqueSplatter, 0,
                                              nullptr);
  shader->SetupGeometry(pass);
  EXPECT_EQ(reports.Count("QXBloodSplatterShaderProperty::GetAlpha() is missing an alpha source."), 1);
  EXPECT_EQ(reports.Count("Missing texture"), 1);
  shader->RestoreTechnique(0x12345u);
  QXRenderPass::Free(pass);
}
