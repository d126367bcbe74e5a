// A strip particle system drawn for real through the ordinary path: its
// effect property's pass, drawn by the batch renderer with the effect
// shader's strip-particle programs compiled from "Effect.fx", builds its
// ribbon while the effect technique holds the renderer in immediate mode.

#include "EffectReadBackSupport.h"

#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"
#include "Gamebryo/CoreLibs/NiParticle/QXStripParticleSystem.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/Shaders/QXEffectShader.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

using namespace ReadBackTest;

namespace {

class StripParticlePictureTest : public EffectReadBackFixture {};

}  // namespace

TEST_F(StripParticlePictureTest, AStripSystemsRibbonCoversThePixelBetweenItsPoints) {
  AssertionCapture reports;
  ShaderTest::Errors().clear();  // the set-up's (no package, no flare texture)
  // A red trail 100 units ahead, from 30 units left to 30 units right, 10 units wide.
  NiPointer<QXStripParticleSystem> system = new QXStripParticleSystem;
  NiPointer<QXStripPSysData> data = new QXStripPSysData(1, true, false);
  data->SetStripSettings(60, 0.0f, 0.0f, false);
  data->SetHasParticleColors(true);
  system->SetModelData(data);
  const uint16_t index = data->AddParticle();
  data->GetParticleInfo()[index].m_fLifeSpan = 10.0f;
  data->GetSizes()[index] = 10.0f;
  data->GetParticleColors()[index] = NiColorA(1.0f, 0.0f, 0.0f, 1.0f);
  for (int i = 0; i < 2; ++i) {
    data->GetPositions()[index] = NiPoint3(100.0f, 0.0f, i == 0 ? -30.0f : 30.0f);
    data->UpdateStrip(index, 0.1f * static_cast<float>(i), data->GetParticleColors());
  }
  system->SetShaderProperty(new QXEffectShaderProperty);
  system->Update(0.0f);
  auto* property = NiDynamicCast<QXEffectShaderProperty>(system->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  QXRenderPass** list = property->GetRenderPasses(system, 0, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(*list, nullptr);
  QXRenderPass* pass = *list;
  EXPECT_NE((pass->m_uiTechniqueID - QXEffectShader::kFirstTechnique) & 0x4000u, 0u);  // STRIP_PARTICLES

  NiPointer<NiCamera> camera = ForwardCamera();
  EXPECT_EQ(m_renderer->GetImmediateDrawMode(), 0u);
  const std::vector<uint32_t> pixels = DrawDirect(camera, 0xFF000000u, [&]() {
    QXBatchRenderer::DrawPass(pass, pass->m_uiTechniqueID, false, false);
    EXPECT_EQ(m_renderer->GetImmediateDrawMode(), 1u);  // while the particle technique is current
  });
  EXPECT_EQ(m_renderer->GetImmediateDrawMode(), 0u);
  EXPECT_EQ(At(pixels, 32, 32), 0xFFFF0000u);                // between the points, on the ribbon
  EXPECT_EQ(At(pixels, 4, 32) & 0xFFFFFFu, 0u);              // left of the first point
  EXPECT_EQ(At(pixels, 32, 4) & 0xFFFFFFu, 0u);              // far above the ribbon
  for (const auto& report : reports.Reports()) ADD_FAILURE() << report.m_message;
  for (const std::string& error : ShaderTest::Errors()) ADD_FAILURE() << error;
}
