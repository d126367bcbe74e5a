// Membranes drawn for real: a lit box under a membrane record gets the
// lighting property's overlay pass, which the effect shader draws from the
// record (fill texture and colour, the record's blend functions, the rim
// colour where the surface turns away from the eye) over the lit model.

#include "EffectReadBackSupport.h"

#include <cmath>

#include "QXShader/QXMembraneRecord.h"
#include "QXShader/Shaders/QXEffectShader.h"

using namespace ReadBackTest;

namespace {

constexpr uint32_t kGrey = 0xFF808080u;

class MembranePictureTest : public EffectReadBackFixture {
 protected:
  void SetUp() override {
    EffectReadBackFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // A black box: its lit pass draws black under the even ambient.
    m_box = Box("box", NiPoint3(100, 0, 0), 30.0f, "black");
    NiPointer<NiTriShape> white = Box("white", NiPoint3(0, 0, 0), 1.0f, "white");
    m_membrane = new QXMembraneRecord;
    m_membrane->m_spFillTexture = Property(white)->GetLightingMaterial()->m_spDiffuseTexture;
    ASSERT_NE(m_membrane->m_spFillTexture, nullptr);
    Property(m_box)->SetMembraneRecord(m_membrane);
  }
  static QXLightingShaderProperty* Property(NiGeometry* geometry) {
    return static_cast<QXLightingShaderProperty*>(geometry->GetShaderProperty());
  }
  std::vector<uint32_t> DrawBox() {
    m_node->SetAt(5, m_box);
    m_node->Update(0.0f);
    QXShaderManager::PrepareObject(m_box, 0, 0);
    NiPointer<NiCamera> camera = ForwardCamera();
    QXCullingProcess process(nullptr);
    return Draw(camera, process, kGrey);
  }
  // The membrane pass of the box's list (the last one).
  QXRenderPass* MembranePass() {
    QXRenderPass* last = nullptr;
    for (QXRenderPass* pass = *Property(m_box)->GetRenderPassList(); pass != nullptr; pass = pass->m_pNext) last = pass;
    return last;
  }

  NiPointer<NiTriShape> m_box;
  QXMembraneRecord* m_membrane = nullptr;
};

}  // namespace

TEST_F(MembranePictureTest, TheFillColourBlendsOverTheLitModelByTheRecordsFunctions) {
  const float fill[4] = {0.2f, 0.4f, 0.6f, 0.5f};
  std::memcpy(m_membrane->m_afFillColor, fill, sizeof(fill));
  m_membrane->m_fColorScale = 1.0f;
  m_membrane->m_iSourceBlend = 6;       // source alpha
  m_membrane->m_iDestinationBlend = 7;  // inverse source alpha
  const float noRim[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::memcpy(m_membrane->m_afRimColor, noRim, sizeof(noRim));
  const std::vector<uint32_t> pixels = DrawBox();
  QXRenderPass* membrane = MembranePass();
  ASSERT_NE(membrane, nullptr);
  EXPECT_EQ(membrane->m_pShader, QXEffectShader::GetShader());
  EXPECT_EQ(membrane->m_uiTechniqueID - 0x4000002Cu, 0x100B2u) << std::hex << membrane->m_uiTechniqueID;
  // Half the fill colour over the black model; the background stays.
  const uint32_t centre = At(pixels, 32, 32);
  EXPECT_NEAR(Channel(centre, 16), 26, 2) << std::hex << centre;
  EXPECT_NEAR(Channel(centre, 8), 51, 2) << std::hex << centre;
  EXPECT_NEAR(Channel(centre, 0), 77, 2) << std::hex << centre;
  EXPECT_EQ(At(pixels, 2, 2), kGrey);
  for (const auto& report : m_reports.Reports()) ADD_FAILURE() << report.m_message;
}

TEST_F(MembranePictureTest, AnAdditiveMembraneAddsItsRimColourWhereTheFaceTurnsAwayFromTheEye) {
  const float fill[4] = {0.0f, 0.0f, 0.2f, 1.0f};
  std::memcpy(m_membrane->m_afFillColor, fill, sizeof(fill));
  const float rim[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  std::memcpy(m_membrane->m_afRimColor, rim, sizeof(rim));
  m_membrane->m_fMembraneValue = 0.5f;  // the rim's power
  m_membrane->m_iSourceBlend = 0;       // one, one
  m_membrane->m_iDestinationBlend = 0;
  const std::vector<uint32_t> pixels = DrawBox();
  QXRenderPass* membrane = MembranePass();
  ASSERT_NE(membrane, nullptr);
  EXPECT_EQ(membrane->m_uiTechniqueID - 0x4000002Cu, 0x100B2u | 0x800u) << std::hex << membrane->m_uiTechniqueID;
  // The face towards the camera (90 degrees across): facing = 1 / sqrt(1 + t * t) at t across the half-width.
  auto expectedRed = [](int x) {
    const double t = (x + 0.5) / 32.0 - 1.0;
    return 255.0 * std::sqrt(1.0 - 1.0 / std::sqrt(1.0 + t * t));
  };
  const uint32_t centre = At(pixels, 32, 32), edge = At(pixels, 44, 32);

  for (uint32_t pixel : {centre, edge}) EXPECT_NEAR(Channel(pixel, 0), 51, 2) << std::hex << pixel;
  EXPECT_NEAR(Channel(centre, 16), expectedRed(32), 4) << std::hex << centre;
  EXPECT_NEAR(Channel(edge, 16), expectedRed(44), 4) << std::hex << edge;
  EXPECT_GT(Channel(edge, 16), Channel(centre, 16) + 40);
  for (const auto& report : m_reports.Reports()) ADD_FAILURE() << report.m_message;
}
