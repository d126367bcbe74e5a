// A loaded cell's land at the east edge of the loaded square, drawn for real
// (llvmpipe) from above with its quads blending into their distant block's
// texture: the colour runs from the land's own to the block's over the cell,
// without a step.

#include "QXShader/ReadBackTestSupport.h"

#include <algorithm>
#include <vector>

#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLandscape.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

using namespace ReadBackTest;

namespace {

constexpr uint32_t kGrey = 0xFF404040u;

class LandLODBlendPictureTest : public ReadBackFixture {};

// 3000 above the middle of cell (0, 0), looking down (screen right is +x, up +y), 90 degrees across.
NiPointer<NiCamera> CameraAbove() {
  NiPointer<NiCamera> camera = new NiCamera;
  NiMatrix3 down;
  const float rows[3][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) down.SetEntry(r, c, rows[r][c]);
  camera->SetRotate(down);
  camera->SetTranslate(NiPoint3(2048.0f, 2048.0f, 3000.0f));
  camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10000.0f, false));
  camera->Update(0.0f);
  return camera;
}

}  // namespace

TEST_F(LandLODBlendPictureTest, TheLandAtTheLoadedSquaresEdgeChangesGraduallyIntoItsDistantBlock) {
  WriteTexture("data/textures/red.dds", 0xFFC02010u);
  WriteTexture("data/textures/grey.dds", 0xFF808080u);
  NiPointer<NiTexture> white, grey;
  QXShaderManager::GetTexture("textures\\white.dds", true, white, true, 0);
  QXShaderManager::GetTexture("textures\\grey.dds", true, grey, true, 0);
  ASSERT_NE(white, nullptr);
  NiPointer<NiNode> objects = new NiNode;
  m_node->SetAt(5, objects);
  QRNObjectCELL cell;
  cell.SetGridCoordinates(0, 0);
  cell.AttachCell(objects);
  QRNObjectLAND* land = cell.GetOrCreateLand();
  ASSERT_TRUE(land->LoadData(true, false));
  // The five cells across of the loaded square end at the cell's east side:
  // its centre is the middle of cell (-2, 0). The cell lies in the white
  // level-4 block at (0, 0).
  const NiPoint2* coordinates = QRNObjectLAND::GetSharedTextureCoordinates();
  ASSERT_NE(coordinates, nullptr);
  float start = 0.0f, length = 0.0f;
  VLTTerrainManager::GetLandBlendRange(&start, &length);
  for (int quad = 0; quad < 4; ++quad) {
    QXLightingShaderProperty* property = land->GetQuadLightingProperty(quad);
    ASSERT_NE(property, nullptr);
    NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
    set->SetTexturePath(0, "textures\\red.dds");
    property->SetLandscapeTextureSet(0, set);
    auto* material = dynamic_cast<QXLightingShaderMaterialLandscape*>(property->GetLightingMaterial());
    ASSERT_NE(material, nullptr);
    const QRNObjectLAND::LodBlendValues values =
        QRNObjectLAND::ComputeLodBlend(0, 0, quad, 0, 0, 4, coordinates[16].x, start, length);
    std::copy(values.m_blend, values.m_blend + 4, material->m_afBlendValues);
    std::copy(values.m_lod, values.m_lod + 3, material->m_afLODValues);
    material->m_spBlendTexture = white;
    material->m_spNoiseTexture = grey;
    property->SetFlag(46, true);
  }
  NiDX9Renderer::LandBlend blend;
  blend.m_afNearCentre[0] = blend.m_afFarCentre[0] = -2 * 4096.0f + 2048.0f;
  blend.m_afNearCentre[1] = blend.m_afFarCentre[1] = 2048.0f;
  m_renderer->SetLandBlend(blend);
  m_node->Update(0.0f);
  QXShaderManager::PrepareObject(objects, 0, 0);
  NiPointer<NiCamera> camera = CameraAbove();
  QXCullingProcess process(nullptr);
  const std::vector<uint32_t> pixels = Draw(camera, process, kGrey);
  m_renderer->SetLandBlend(NiDX9Renderer::LandBlend());
  // The middle row from west to east: green 0x20 on the red land, 255 on the white block.
  std::vector<int> greens;
  for (int x = 0; x < 64; ++x) {
    const uint32_t pixel = At(pixels, x, 32);
    if (pixel != kGrey) greens.push_back(static_cast<int>((pixel >> 8) & 0xFF));
  }
  ASSERT_GE(greens.size(), 20u);
  EXPECT_NEAR(greens.front(), 0x20, 12) << "the west side is the land";
  EXPECT_NEAR(greens.back(), 255, 12) << "the east side, at the loaded square's edge, is the block";
  int between = 0;
  for (size_t i = 1; i < greens.size(); ++i) {
    EXPECT_GE(greens[i], greens[i - 1] - 1) << "column " << i;
    EXPECT_LE(greens[i] - greens[i - 1], (255 - 0x20) / 8) << "a hard edge at column " << i;
    if (greens[i] > 0x20 + 16 && greens[i] < 255 - 16) ++between;
  }
  EXPECT_GE(between, int(greens.size()) / 2) << "the blend takes the whole cell";
  land->UnloadData();
  cell.DetachCell(true);
  cell.ClearLoadedState();
}
