// A chunk's normal map from the landscape heights: its bytes, its
// orientation, its published form, and that a built source stays.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QRNShared/DistantTerrain/TerrainChunkBuildTestSupport.h"
#include "QRNShared/DistantTerrain/VLTTerrainTextureBuilder.h"
#include "tests/Platform/D3D9TestSupport.h"

namespace {

using TerrainChunkBuild::kCell;

class NormalTextureTest : public TerrainChunkBuild::ChunkBuildDeviceFixture {
 protected:
  // Land of height over the cells x0 - 1 .. x0 + d, y0 - 1 .. y0 + d (the chunk and the ring its samples reach).
  void ShapeAround(int x0, int y0, int d, const std::function<float(float, float)>& height) {
    for (int x = x0 - 1; x <= x0 + d; ++x)
      for (int y = y0 - 1; y <= y0 + d; ++y) ASSERT_NE(ShapeLand(x, y, height), nullptr);
  }
  VLTTerrainTextureBuilder Builder(int x, int y, uint32_t d, bool publish) const {
    VLTTerrainTextureBuilder builder;
    builder.worldspace = m_worldSpace;
    builder.x = int16_t(x);
    builder.y = int16_t(y);
    builder.dimension = d;
    builder.publish = publish;
    return builder;
  }
  std::string Source(int x, int y, uint32_t d) const {
    char path[VLTTerrainUtils::kPathSize];
    VLTTerrainUtils::SourceNormalTextureName(path, sizeof path, "TestWorld", x, y, int(d));
    return FileBytes(Slashed(path).c_str());
  }
  std::string Published(int x, int y, uint32_t d) const {
    char path[VLTTerrainUtils::kPathSize];
    VLTTerrainUtils::TerrainNormalTextureName(path, sizeof path, "TestWorld", x, y, int(d));
    return FileBytes(Slashed(path).c_str());
  }
  // Byte k of the source's pixel (column, image row), level 0 of an uncompressed 256-wide DDS.
  static uint8_t Byte(const std::string& dds, uint32_t column, uint32_t row, uint32_t k) {
    return static_cast<uint8_t>(dds[128 + (size_t(row) * 256 + column) * 4 + k]);
  }
  static uint32_t U32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
  }

};

TEST(VLTTerrainTextureBuilder, NormalsAreStoredYZXEachFromMinusOneToOne) {
  uint8_t bytes[4];
  VLTTerrainTextureBuilder::EncodeNormal(0, 0, 1, bytes);
  EXPECT_EQ(bytes[0], 127);
  EXPECT_EQ(bytes[1], 255);
  EXPECT_EQ(bytes[2], 127);
  VLTTerrainTextureBuilder::EncodeNormal(-1, 0.5f, 0, bytes);
  EXPECT_EQ(bytes[0], 191);  // floor(1.5 x 0.5 x 255)
  EXPECT_EQ(bytes[1], 127);
  EXPECT_EQ(bytes[2], 0);
}

TEST_F(NormalTextureTest, AFlatChunkIsStraightUpInEveryPixel) {
  ShapeAround(0, 0, 2, [](float, float) { return 300.0f; });
  VLTTerrainTextureBuilder builder = Builder(0, 0, 2, false);
  builder.BuildNormalTexture();
  const std::string dds = Source(0, 0, 2);
  ASSERT_EQ(dds.size(), 128u + 256u * 256u * 4u);
  EXPECT_EQ(U32(dds, 12), 256u);  // height
  EXPECT_EQ(U32(dds, 16), 256u);  // width
  uint32_t straight = 0;
  for (uint32_t row = 0; row < 256; ++row)
    for (uint32_t column = 0; column < 256; ++column)
      straight += Byte(dds, column, row, 0) == 127 && Byte(dds, column, row, 1) == 255 && Byte(dds, column, row, 2) == 127;
  EXPECT_EQ(straight, 256u * 256u);
  EXPECT_TRUE(Published(0, 0, 2).empty());  // not asked to publish
  EXPECT_TRUE(builder.loadedCells.empty());
}

TEST_F(NormalTextureTest, SlopesTiltTheNormalsAndTheNorthIsTheFirstRow) {
  // Rising to the east: normal x negative everywhere.
  ShapeAround(0, 0, 1, [](float wx, float) { return 0.5f * wx; });
  Builder(0, 0, 1, false).BuildNormalTexture();
  const std::string east = Source(0, 0, 1);
  ASSERT_EQ(east.size(), 128u + 256u * 256u * 4u);
  EXPECT_LT(Byte(east, 128, 128, 2), 127);
  EXPECT_EQ(Byte(east, 128, 128, 0), 127);
  // (-0.5, 0, 1) / 1.118 a unit: x byte floor((1 - 0.4472) x 127.5) = 70.
  EXPECT_EQ(Byte(east, 128, 128, 2), 70);
  // Rising to the north in the northern half of the chunk at (4, 4) only.
  ShapeAround(4, 4, 1, [](float, float wy) { return wy > 4.5f * kCell ? 0.5f * (wy - 4.5f * kCell) : 0.0f; });
  Builder(4, 4, 1, false).BuildNormalTexture();
  const std::string north = Source(4, 4, 1);
  ASSERT_EQ(north.size(), 128u + 256u * 256u * 4u);
  EXPECT_LT(Byte(north, 100, 20, 0), 127);   // image row 20: the north, sloped
  EXPECT_EQ(Byte(north, 100, 235, 0), 127);  // image row 235: the south, flat
  EXPECT_EQ(Byte(north, 100, 235, 2), 127);
}

TEST_F(NormalTextureTest, APublishedNormalMapIsDXT3WithAllLevelsAndASecondRunChangesNothing) {
  ShapeAround(0, 0, 1, [](float wx, float wy) { return 0.1f * wx + 0.05f * wy; });
  Builder(0, 0, 1, true).BuildNormalTexture();
  const std::string source = Source(0, 0, 1);
  const std::string published = Published(0, 0, 1);
  ASSERT_GT(published.size(), 128u);
  EXPECT_EQ(U32(published, 12), 256u);
  EXPECT_EQ(U32(published, 16), 256u);
  EXPECT_EQ(U32(published, 28), 9u);  // 256 down to 1
  EXPECT_EQ(published.substr(84, 4), "DXT3");
  // The conversions the diffuse texture takes: onto itself at 32 bits with every level, and to DXT1.
  const char* copy = "..\\Source\\DDSTextures\\Terrain\\TestWorld\\copy.DDS";
  const char* dxt1 = "Data\\Textures\\Terrain\\TestWorld\\dxt1.DDS";
  {
    std::FILE* file = std::fopen("../Source/DDSTextures/Terrain/TestWorld/copy.DDS", "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(source.data(), 1, source.size(), file);
    std::fclose(file);
  }
  ASSERT_TRUE(VLTTerrainTextureBuilder::ConvertTexture(copy, copy, D3DFMT_X8R8G8B8, 256, 256));
  const std::string full = FileBytes(Slashed(copy).c_str());
  EXPECT_EQ(U32(full, 28), 9u);
  EXPECT_EQ(U32(full, 88), 32u);            // bits per pixel
  EXPECT_EQ(U32(full, 104), 0u);            // no alpha mask
  EXPECT_EQ(full.substr(128, 3), source.substr(128, 3));  // the first texel's colour kept
  ASSERT_TRUE(VLTTerrainTextureBuilder::ConvertTexture(copy, dxt1, D3DFMT_DXT1, 256, 256));
  const std::string compressed = FileBytes(Slashed(dxt1).c_str());
  EXPECT_EQ(compressed.substr(84, 4), "DXT1");
  EXPECT_EQ(U32(compressed, 28), 9u);
  // The land changes, but the built source stays and nothing is converted again.
  ShapeAround(0, 0, 1, [](float, float) { return 0.0f; });
  Builder(0, 0, 1, true).BuildNormalTexture();
  EXPECT_EQ(Source(0, 0, 1), source);
  EXPECT_EQ(Published(0, 0, 1), published);
}

TEST_F(NormalTextureTest, WithoutATextureTheNormalMapFailsWithItsWarning) {
  NiDX9Renderer::SetRenderer(nullptr);
  Builder(0, 0, 1, true).BuildNormalTexture();
  EXPECT_EQ(m_capture->Count("Failed to create normal texture.", int(WarningCategory::Models)), 1);
  EXPECT_TRUE(Source(0, 0, 1).empty());
  NiDX9Renderer::SetRenderer(m_renderer.get());
}

}  // namespace

namespace {

TEST_F(NormalTextureTest, LandReadForTheSamplesGoesAgainAndLandLoadedBeforeStays) {
  QRNObjectLAND* shaped = ShapeLand(8, 8, [](float, float) { return 50.0f; });
  ASSERT_NE(shaped, nullptr);
  QRNObjectLAND* unread = Cell(9, 9)->GetOrCreateLand();
  ASSERT_NE(unread, nullptr);
  ASSERT_FALSE(unread->IsDataLoaded());
  VLTTerrainTextureBuilder builder = Builder(8, 8, 1, false);
  builder.BuildNormalTexture();
  EXPECT_FALSE(Source(8, 8, 1).empty());
  EXPECT_FALSE(unread->IsDataLoaded());
  EXPECT_TRUE(shaped->IsDataLoaded());
  EXPECT_EQ(shaped->GetVertexHeight(0, 0), 50.0f);
  EXPECT_TRUE(builder.loadedCells.empty());
}

}  // namespace

namespace {

TEST_F(NormalTextureTest, ASourceThatCannotBeWrittenIsReportedAndNothingIsPublished) {
  std::filesystem::remove_all(m_work.Path() + "/Source/DDSTextures/Terrain/TestWorld");
  Builder(0, 0, 1, true).BuildNormalTexture();
  EXPECT_EQ(m_capture->Count("Unable to write LOD texture ..\\Source\\DDSTextures\\Terrain\\TestWorld\\TestWorld.1.0.0_n.DDS.",
                             int(WarningCategory::Models)),
            1);
  EXPECT_TRUE(Published(0, 0, 1).empty());
  // A source that is not a texture cannot be converted: reported with the destination.
  EXPECT_FALSE(VLTTerrainTextureBuilder::ConvertTexture("Data\\Textures\\Terrain\\TestWorld\\none.dds",
                                                        "Data\\Textures\\Terrain\\TestWorld\\out.dds", D3DFMT_DXT1, 256, 256));
  EXPECT_EQ(m_capture->Count("Unable to write LOD texture Data\\Textures\\Terrain\\TestWorld\\out.dds."), 1);
}

}  // namespace
