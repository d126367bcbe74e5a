// A chunk's diffuse texture drawn for real (llvmpipe): a 4 x 4 chunk whose
// western two columns of cells carry a red land texture and whose eastern
// two a blue one shows each colour in its half of the picture; the distant
// LOD is shown again and the cells' 3D is let go afterwards; drawn from a
// build worker while the UI thread runs its calls, the texture is the same
// byte for byte.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "Platform/D3D9/DDSFile.h"
#include "Platform/DDSTestBuilder.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QRNShared/DistantTerrain/DistantTerrainRoots.h"
#include "QRNShared/DistantTerrain/TerrainChunkBuildTestSupport.h"
#include "QRNShared/DistantTerrain/VLTTerrainTextureBuilder.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QXMain/QXTextureDB.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLandscape.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXSystem/QXUIThreadQueue.h"

namespace {

class VLTTerrainDiffuseTextureTest : public TerrainChunkBuild::ChunkBuildFixture {
 protected:
  void SetUp() override {
    ChunkBuildFixture::SetUp();
    CreateTestDevice(D3DDEVTYPE_HAL, &m_direct3D, &m_device);
    D3D9_SKIP_WITHOUT_GL(m_device != nullptr && !m_device->IsSystemMemoryOnly());
    ASSERT_TRUE(TerrainChunkBuild::StartTestRenderer(m_device, m_renderer));
    // The shaders compile from their sources in the data folder.
    TerrainChunkBuild::CopyShaderSources(m_folder.Path(), {"Lighting", "Utility"});
    // Two one-colour land textures.
    std::filesystem::create_directories(m_folder.Path() + "/Textures/Landscape");
    WriteTexture("Textures/Landscape/Red.dds", 0xFFFF0000u);
    WriteTexture("Textures/Landscape/Blue.dds", 0xFF0000FFu);
    m_redSet.SetTexturePath(0, "Landscape\\Red.dds");
    m_red.SetTextureSet(&m_redSet);
    m_blueSet.SetTexturePath(0, "Landscape\\Blue.dds");
    m_blue.SetTextureSet(&m_blueSet);
    NiSourceTexture::SetUsePreloading(true);
    m_startedTextures = QXTextureDB::GetSingleton() == nullptr;
    if (m_startedTextures) QXTextureDB::Initialize();
    QXShader::SetCompileOnDemand(true);
    QXShaderManager::Initialize();
    // An even ambient of 1 and no sun: a face shows its texel.
    float colours[18];
    for (float& c : colours) c = 1.0f;
    const float tint[3] = {0, 0, 0};
    QXShaderManager::SetDirectionalAmbient(colours, tint, 1.0f);
    m_node = ShadowSceneNode::CreateMain();
    NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
    sun->SetDiffuseColor(NiColor(0.0f, 0.0f, 0.0f));
    sun->Update(0.0f);
    m_node->SetSunLight(sun);
    // The chunk's cells, flat: red in the western two columns, blue in the eastern two.
    for (int x = 0; x < 4; ++x) {
      for (int y = 0; y < 4; ++y) {
        QRNObjectLAND* land = ShapeLand(x, y, [](float, float) { return 0.0f; });
        ASSERT_NE(land, nullptr);
        for (int quad = 0; quad < 4; ++quad) land->SetBaseTexture(quad, x < 2 ? &m_red : &m_blue);
      }
    }
    m_builder.worldspace = m_worldSpace;
    m_builder.dimension = 4;
    VLTTerrainUtils::SourceDiffuseTextureName(m_source, sizeof m_source, "TestWorld", 0, 0, 4);
  }
  void TearDown() override {
    DistantTerrainRoots::Clear();
    if (m_node != nullptr) {
      QXBatchRenderer::EndCurrentTechnique();
      QXShader::SetCompileOnDemand(false);
      for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
          if (QRNObjectCELL* cell = Cell(x, y)) cell->GetOrCreateLand()->UnloadData();
      ShadowSceneNode::DestroyMain();
      if (QXShaderManager::IsInitialized()) QXShaderManager::Shutdown(true);
      if (m_startedTextures) QXTextureDB::Shutdown();
    }
    NiDX9Renderer::SetRenderer(nullptr);
    m_renderer.reset();
    if (m_device != nullptr) m_device->Release();
    if (m_direct3D != nullptr) m_direct3D->Release();
    ChunkBuildFixture::TearDown();
  }
  void WriteTexture(const std::string& relative, uint32_t argb) {
    std::vector<uint8_t> bytes = DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 3);
    for (size_t at = 128; at + 4 <= bytes.size(); at += 4) std::memcpy(bytes.data() + at, &argb, 4);
    std::ofstream(m_folder.Path() + "/" + relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // The top level of the source texture, 0xAARRGGBB row by row (empty when it does not parse).
  std::vector<uint32_t> SourceTexels(std::string* bytesOut = nullptr) const {
    const std::string bytes = FileBytes(Slashed(m_source).c_str());
    if (bytesOut != nullptr) *bytesOut = bytes;
    DDSImage image;
    if (FAILED(DDSFile::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &image)) ||
        image.format != D3DFMT_X8R8G8B8 || image.width != 256 || image.height != 256 || image.levels != 9)
      return {};
    std::vector<uint32_t> texels(256 * 256);
    std::memcpy(texels.data(), image.LevelData(0, 0), texels.size() * 4);
    return texels;
  }

  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
  ShadowSceneNode* m_node = nullptr;
  bool m_startedTextures = false;
  VLTTextureSet m_redSet;
  VLTTextureSet m_blueSet;
  QRNLandTexture m_red;
  QRNLandTexture m_blue;
  VLTTerrainTextureBuilder m_builder;
  char m_source[VLTTerrainUtils::kPathSize] = "";
};

TEST_F(VLTTerrainDiffuseTextureTest, EachLandTextureShowsInItsColumnsAndAWorkerDrawsTheSameBytes) {
  NiPointer<NiNode> lodLand = new NiNode;
  DistantTerrainRoots::Set(DistantTerrainRoots::kLODLand, lodLand);
  m_builder.BuildDiffuseTexture();
  std::string first;
  const std::vector<uint32_t> texels = SourceTexels(&first);
  ASSERT_EQ(texels.size(), 256u * 256u) << m_log->Log().size();
  const auto red = [](uint32_t c) { return int(c >> 16) & 0xFF; };
  const auto blue = [](uint32_t c) { return int(c) & 0xFF; };
  // Columns of cells 0-1 red, 2-3 blue, on every row of cells; a cell is 64 texels.
  for (int row = 8; row < 256; row += 16) {
    for (int column = 8; column < 256; column += 16) {
      const uint32_t c = texels[size_t(row) * 256 + size_t(column)];
      if (column < 128) {
        EXPECT_GT(red(c), 200) << std::hex << c << std::dec << " at " << column << "," << row;
        EXPECT_LT(blue(c), 50) << std::hex << c << std::dec << " at " << column << "," << row;
      } else {
        EXPECT_GT(blue(c), 200) << std::hex << c << std::dec << " at " << column << "," << row;
        EXPECT_LT(red(c), 50) << std::hex << c << std::dec << " at " << column << "," << row;
      }
    }
  }
  // The distant LOD is back and the chunk's cells gave their 3D up.
  EXPECT_FALSE(lodLand->GetAppCulled());
  EXPECT_TRUE(m_builder.loadedCells.empty());
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) EXPECT_EQ(Cell(x, y)->Get3D(), nullptr) << x << "," << y;

  // The same chunk from a worker: every device call waits for this thread.
  std::filesystem::remove(Slashed(m_source));
  bool finished = false;
  std::thread worker([this, &finished] {
    VLTTerrainTextureBuilder builder;
    builder.worldspace = m_worldSpace;
    builder.dimension = 4;
    builder.BuildDiffuseTexture();
    __atomic_store_n(&finished, true, __ATOMIC_RELEASE);
  });
  while (!__atomic_load_n(&finished, __ATOMIC_ACQUIRE)) {
    QXUIThreadQueue::ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  std::string second;
  ASSERT_EQ(SourceTexels(&second).size(), 256u * 256u);
  EXPECT_TRUE(second == first);
}

// Land loaded before the build, its quads blending wholly into a white
// distant block: the chunk shows the land's own textures, not the block's.
TEST_F(VLTTerrainDiffuseTextureTest, LandBlendingIntoTheDistantLandDrawsItsOwnTexturesIntoTheChunk) {
  WriteTexture("Textures/Landscape/White.dds", 0xFFFFFFFFu);
  NiPointer<NiTexture> white;
  QXShaderManager::GetTexture("Textures\\Landscape\\White.dds", true, white, true, 0);
  ASSERT_NE(white, nullptr);
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) {
      QRNObjectCELL* cell = Cell(x, y);
      cell->Create3D();
      QRNObjectLAND* land = cell->GetLand();
      ASSERT_TRUE(land->LoadData(true, false));
      for (int quad = 0; quad < 4; ++quad) {
        QXLightingShaderProperty* property = land->GetQuadLightingProperty(quad);
        ASSERT_NE(property, nullptr);
        auto* material = dynamic_cast<QXLightingShaderMaterialLandscape*>(property->GetLightingMaterial());
        ASSERT_NE(material, nullptr);
        material->m_spBlendTexture = white;
        material->m_afLODValues[1] = 0.0f;
        material->m_afLODValues[2] = 1.0f;
        property->SetFlag(46, true);
      }
    }
  }
  NiDX9Renderer::LandBlend far;
  far.m_afNearCentre[0] = far.m_afFarCentre[0] = 1.0e6f;
  m_renderer->SetLandBlend(far);
  m_builder.BuildDiffuseTexture();
  m_renderer->SetLandBlend(NiDX9Renderer::LandBlend());
  EXPECT_TRUE(QXShaderManager::GetBlendTerrainLODTextures());
  const std::vector<uint32_t> texels = SourceTexels();
  ASSERT_EQ(texels.size(), 256u * 256u);
  for (int column : {8, 120, 136, 248}) {
    const uint32_t c = texels[size_t(128) * 256 + size_t(column)];
    const int red = int(c >> 16) & 0xFF, green = int(c >> 8) & 0xFF, blue = int(c) & 0xFF;
    EXPECT_LT(green, 50) << std::hex << c << std::dec << " at " << column;
    EXPECT_GT(column < 128 ? red : blue, 200) << std::hex << c << std::dec << " at " << column;
  }
}

}  // namespace

namespace {

// The normal map failing (no texture can be made) reports its text and
// leaves the diffuse texture of the same chunk built.
TEST_F(VLTTerrainDiffuseTextureTest, ANormalMapThatCannotBeMadeLeavesTheDiffuseTextureBuilt) {
  m_builder.BuildDiffuseTexture();
  std::string diffuse;
  ASSERT_EQ(SourceTexels(&diffuse).size(), 256u * 256u);
  NiDX9Renderer::SetRenderer(nullptr);
  m_builder.BuildNormalTexture();
  NiDX9Renderer::SetRenderer(m_renderer.get());
  EXPECT_EQ(m_capture->Count("Failed to create normal texture.", int(WarningCategory::Models)), 1);
  char normal[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::SourceNormalTextureName(normal, sizeof normal, "TestWorld", 0, 0, 4);
  EXPECT_FALSE(std::filesystem::exists(Slashed(normal)));
  std::string after;
  SourceTexels(&after);
  EXPECT_TRUE(after == diffuse);
  EXPECT_EQ(m_capture->Count("Unable to write LOD texture " + std::string(m_source) + ".", int(WarningCategory::Models)),
            0);
}

}  // namespace
