// Particles over a sub-texture atlas drawn for real: the effect property asks
// for the indexed texture, the effect shader uploads the particle data's
// sub-texture offset table and each ribbon vertex's sub-texture index picks
// its part of the atlas.

#include "EffectReadBackSupport.h"

#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"
#include "Gamebryo/CoreLibs/NiParticle/QXStripParticleSystem.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/Shaders/QXEffectShader.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

using namespace ReadBackTest;

namespace {

class ParticleAtlasPictureTest : public EffectReadBackFixture {
 protected:
  // A 2 x 1 atlas, 8 texels wide: the left half red, the right half green.
  static NiPointer<NiTexture> Atlas() {
    NiPointer<NiPixelData> pixels = new NiPixelData(8, 1, D3DFMT_A8R8G8B8, 1);
    for (uint32_t x = 0; x < 8; ++x) {
      const uint8_t texel[4] = {0, static_cast<uint8_t>(x < 4 ? 0 : 255), static_cast<uint8_t>(x < 4 ? 255 : 0), 255};
      std::memcpy(pixels->GetPixels(0) + 4 * x, texel, 4);
    }
    return NiSourceTexture::CreateFromPixelData(pixels, "atlas.dds", NiTexture::GetDefaultFormatPrefs());
  }

  // A trail 100 units ahead across the view, its particle at sub-texture subTexture.
  static NiPointer<QXStripParticleSystem> Trail(uint8_t subTexture, bool withTable) {
    NiPointer<QXStripParticleSystem> system = new QXStripParticleSystem;
    NiPointer<QXStripPSysData> data = new QXStripPSysData(1, true, true);
    data->SetStripSettings(60, 0.0f, 0.0f, false);
    data->SetHasParticleColors(true);
    if (withTable) {
      const NiSubTextureOffset halves[2] = {{0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 0.5f, 1.0f}};
      data->SetSubTextureOffsets(halves, 2);
    }
    system->SetModelData(data);
    const uint16_t index = data->AddParticle();
    data->GetParticleInfo()[index].m_fLifeSpan = 10.0f;
    data->GetSizes()[index] = 10.0f;
    data->GetSubTextureIndices()[index] = subTexture;
    for (int i = 0; i < 2; ++i) {
      data->GetPositions()[index] = NiPoint3(100.0f, 0.0f, i == 0 ? -30.0f : 30.0f);
      data->UpdateStrip(index, 0.1f * static_cast<float>(i), data->GetParticleColors());
    }
    NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
    QXEffectShaderMaterial material;
    material.m_spBaseTexture = Atlas();
    material.m_ucTextureClampMode = 0;
    property->SetMaterial(&material, true);
    system->SetShaderProperty(property);
    system->Update(0.0f);
    return system;
  }

  // The centre pixel of system's pass drawn over black, with the pass's technique bits.
  uint32_t DrawCentre(QXStripParticleSystem* system, uint32_t& bits) {
    auto* property = NiDynamicCast<QXEffectShaderProperty>(system->GetShaderProperty());
    QXRenderPass** list = property != nullptr ? property->GetRenderPasses(system, 0, nullptr) : nullptr;
    if (list == nullptr || *list == nullptr) {
      ADD_FAILURE() << "no pass";
      return 0;
    }
    QXRenderPass* pass = *list;
    bits = pass->m_uiTechniqueID - QXEffectShader::kFirstTechnique;
    NiPointer<NiCamera> camera = ForwardCamera();
    const std::vector<uint32_t> pixels = DrawDirect(camera, 0xFF000000u, [&]() {
      QXBatchRenderer::DrawPass(pass, pass->m_uiTechniqueID, false, false);
    });
    return At(pixels, 32, 32);
  }
};

}  // namespace

TEST_F(ParticleAtlasPictureTest, AParticlesSubTextureIndexPicksItsPartOfTheAtlas) {
  AssertionCapture reports;
  ShaderTest::Errors().clear();  // the set-up's (no package, no flare texture)
  struct Case {
    uint8_t m_subTexture;
    bool m_withTable;
    uint32_t m_bits;    // TEXCOORD_INDEX and INDEXED_TEXTURE, or none
    uint32_t m_centre;  // the ribbon's middle: u = 0.5 of the particle
  };
  const Case cases[] = {
      {1, true, 0x104u, 0xFF00FF00u},   // the second half (u 0.75 of the atlas): green
      {0, true, 0x104u, 0xFFFF0000u},   // the first half (u 0.25): red
      {1, false, 0x000u, 0u},           // no table: no indexed texture (the centre sits on the halves' seam)
  };
  for (const Case& test : cases) {
    NiPointer<QXStripParticleSystem> system = Trail(test.m_subTexture, test.m_withTable);
    uint32_t bits = 0;
    const uint32_t centre = DrawCentre(system, bits);
    EXPECT_EQ(bits & 0x104u, test.m_bits) << int(test.m_subTexture);
    EXPECT_EQ(bits & 0x4082u, 0x4082u) << int(test.m_subTexture);  // strip particles over a base texture
    if (test.m_withTable) {
      EXPECT_EQ(centre, test.m_centre) << int(test.m_subTexture);
    }
  }
  for (const auto& report : reports.Reports()) ADD_FAILURE() << report.m_message;
  for (const std::string& error : ShaderTest::Errors()) ADD_FAILURE() << error;
}

TEST_F(ParticleAtlasPictureTest, AnAtlasNeedsABaseTextureAndAddsFourToTheDeclaration) {
  QXEffectShader* shader = QXEffectShader::GetShader();
  ASSERT_NE(shader, nullptr);
  NiPointer<QXStripParticleSystem> atlas = Trail(1, true);
  NiPointer<QXStripParticleSystem> plain = Trail(1, false);
  auto* property = NiDynamicCast<QXEffectShaderProperty>(atlas->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(property->ComputeTechnique(atlas, nullptr) & 0x104u, 0x104u);
  EXPECT_EQ(shader->GetVertexDeclaration(atlas, property), shader->GetDeclaration(2 + 4));
  EXPECT_EQ(shader->GetVertexDeclaration(plain, property), shader->GetDeclaration(2));
  // Without a base texture the table asks for nothing in the technique.
  NiPointer<QXEffectShaderProperty> untextured = new QXEffectShaderProperty;
  EXPECT_EQ(untextured->ComputeTechnique(atlas, nullptr) & 0x186u, 0u);
  EXPECT_EQ(shader->GetVertexDeclaration(atlas, untextured), shader->GetDeclaration(4));
}
