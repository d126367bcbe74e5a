// The heightmap editor's overview on a real device (EGL): regeneration from
// the worldspace's land (no-cell heights, the unsampled border, a cell's four
// points, the tile grid and the window's highlight, the saved JPEG read at
// the next opening), a tile repainted from its raw file, and clicks turned
// into tiles.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightField.h"
#include "Mondrel/HeightMapEditor/HeightFieldMap.h"
#include "Mondrel/HeightMapEditor/HeightmapWorldFixture.h"
#include "Mondrel/HeightMapEditor/OverviewWindow.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "tests/Mondrel/HeightMapEditor/HeightmapEditorTestSupport.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Window.h"

namespace {

constexpr int32_t kSize = OverviewWindow::kDefaultSize;

// The overview's texture texel as B, G, R, A.
std::array<uint8_t, 4> Texel(OverviewWindow& overview, int32_t row, int32_t column) {
  std::array<uint8_t, 4> bytes{};
  D3DLOCKED_RECT locked{};
  if (overview.GetTexture() == nullptr || FAILED(overview.GetTexture()->LockRect(0, &locked, nullptr, 0))) return bytes;
  std::memcpy(bytes.data(), static_cast<const uint8_t*>(locked.pBits) + size_t(row) * locked.Pitch + size_t(column) * 4,
              4);
  overview.GetTexture()->UnlockRect(0);
  return bytes;
}

// The device's last frame at a point given as a share of its side (0..1), as 0xRRGGBB.
uint32_t FramePixel(OverviewWindow& overview, float x, float y) {
  IDirect3DDevice9* device = overview.GetDevice();
  IDirect3DSurface9* backBuffer = nullptr;
  if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return 0;
  D3DSURFACE_DESC description{};
  backBuffer->GetDesc(&description);
  IDirect3DSurface9* copy = nullptr;
  uint32_t texel = 0;
  if (SUCCEEDED(device->CreateOffscreenPlainSurface(description.Width, description.Height, D3DFMT_A8R8G8B8,
                                                    D3DPOOL_SYSTEMMEM, &copy, nullptr))) {
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device->GetRenderTargetData(backBuffer, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      const UINT column = UINT(x * float(description.Width - 1)), row = UINT(y * float(description.Height - 1));
      std::memcpy(&texel, static_cast<const uint8_t*>(locked.pBits) + size_t(row) * locked.Pitch + column * 4, 4);
      copy->UnlockRect();
    }
    copy->Release();
  }
  backBuffer->Release();
  return texel & 0xFFFFFFu;
}

std::array<uint8_t, 4> SchemeTexel(uint16_t height) {
  HeightColour colour;
  HeightColorScheme::Get().ColourAt(height, colour);
  auto byte = [](float value) { return uint8_t(std::min(std::max(value, 0.0f), 1.0f) * 255.0f); };
  return {byte(colour.b), byte(colour.g), byte(colour.r), 255};
}

// The editor's dialog stands in as the overview's owner.
struct OverviewFixture {
  explicit OverviewFixture(const std::vector<std::pair<int32_t, int32_t>>& cells) : world(cells) {
    owner = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 256, 256, nullptr, nullptr, nullptr, nullptr);
  }
  ~OverviewFixture() {
    if (IsWindow(owner)) DestroyWindow(owner);
  }
  std::unique_ptr<OverviewWindow> Open() {
    return std::make_unique<OverviewWindow>(nullptr, owner, kSize, 0, 0, world.world);
  }
  HeightmapWorldFixture world;
  HWND owner = nullptr;
};

}  // namespace

TEST(OverviewWindow, RegeneratingSamplesTheLandDrawsTheGridAndTheWindowAndSavesThePicture) {
  OverviewFixture f({{0, 0}});
  // Cell (0, 0)'s land flat at height 200.
  HeightField tile;
  ASSERT_TRUE(tile.ReadFromLand(f.world.world, 0, 0));
  for (int32_t k = 0; k < 32; ++k) {
    for (int32_t j = 0; j < 32; ++j) tile.GetSamples()[size_t(HeightField::RowOf(0, 0, k)) * 1024 + size_t(j)] = 4096 + 100;
  }
  ASSERT_TRUE(tile.WriteToLand(f.world.world, 0, 0));

  MessageBoxRecorder boxes;
  // The editor's own device draws beside the overview's.
  FlatHeightField other(5000);
  std::unique_ptr<OverviewWindow> overview = f.Open();
  other.editor->Render();
  ASSERT_NE(overview->GetDevice(), nullptr);
  EXPECT_FALSE(overview->AreHeightsValid());
  // No: nothing is sampled.
  boxes.m_answers = {IDNO};
  EXPECT_FALSE(overview->Regenerate());
  EXPECT_FALSE(overview->AreHeightsValid());
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].caption, "Regenerate Overview?");
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Are you sure you wish to regenerate the overview of this worldspace?\n(This could take a long time)");

  ASSERT_TRUE(overview->Regenerate());
  // Cell (0, 0), the south-west cell of tile (0, 0) in tile row 7: its block's top-left pixel at row 510, column
  // 512, each of its four points at 200 + 4096.
  for (auto [row, column] : {std::pair{510, 512}, {511, 512}, {510, 513}, {511, 513}}) {
    EXPECT_EQ(overview->GetHeight(row, column), 4296) << row << ", " << column;
  }
  // A cell the worldspace does not have, and the unsampled border.
  EXPECT_EQ(overview->GetHeight(510, 514), OverviewWindow::kNoCellHeight);
  EXPECT_EQ(overview->GetHeight(1021, 2), OverviewWindow::kNoCellHeight);
  EXPECT_EQ(overview->GetHeight(2, 1021), OverviewWindow::kNoCellHeight);
  for (auto [row, column] : {std::pair{0, 100}, {1, 100}, {1022, 100}, {1023, 100}, {100, 0}, {100, 1}, {100, 1022},
                             {100, 1023}}) {
    EXPECT_EQ(overview->GetHeight(row, column), 0) << row << ", " << column;
  }
  // The tile grid is green; elsewhere the scheme's colour, its green raised inside the window's 2 x 2 tiles.
  EXPECT_EQ(Texel(*overview, 64, 100), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  EXPECT_EQ(Texel(*overview, 100, 128), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  EXPECT_EQ(Texel(*overview, 100, 100), SchemeTexel(OverviewWindow::kNoCellHeight));
  std::array<uint8_t, 4> lit = SchemeTexel(OverviewWindow::kNoCellHeight);
  lit[1] = lit[1] >= 150 ? 255 : uint8_t(lit[1] + 105);
  EXPECT_EQ(Texel(*overview, 460, 460), lit);   // tile (-1, 0)
  EXPECT_EQ(Texel(*overview, 570, 570), lit);   // tile (0, -1)
  EXPECT_EQ(Texel(*overview, 590, 570), SchemeTexel(OverviewWindow::kNoCellHeight));  // below the window
  // Drawn: the middle of the picture inside the window's tiles, a point near its corner outside them.
  other.editor->Render();
  overview->Render();
  other.editor->Render();
  const uint32_t middle = FramePixel(*overview, 0.5f, 0.5f), corner = FramePixel(*overview, 0.12f, 0.12f);
  EXPECT_EQ(middle, uint32_t(lit[2]) << 16 | uint32_t(lit[1]) << 8 | lit[0]) << std::hex << middle;
  const std::array<uint8_t, 4> plain = SchemeTexel(OverviewWindow::kNoCellHeight);
  EXPECT_EQ(corner, uint32_t(plain[2]) << 16 | uint32_t(plain[1]) << 8 | plain[0]) << std::hex << corner;
  // The picture is a JPEG under the worldspace's name, read again when the overview next opens.
  const std::string path = OverviewWindow::ImagePath("World");
  EXPECT_EQ(path, ".\\Data\\HeightField\\WorldOverview.jpg");
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  uint8_t start[3] = {};
  DWORD read = 0;
  ReadFile(file, start, 3, &read, nullptr);
  CloseHandle(file);
  EXPECT_EQ(start[0], 0xFF);
  EXPECT_EQ(start[1], 0xD8);
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXGetImageInfoFromFileA(path.c_str(), &info), D3D_OK);
  EXPECT_EQ(info.Width, 1024u);
  EXPECT_EQ(info.Height, 1024u);
  overview.reset();
  overview = f.Open();
  // Within the JPEG's loss of a plain area.
  const std::array<uint8_t, 4> loaded = Texel(*overview, 100, 100);
  const std::array<uint8_t, 4> expected = SchemeTexel(OverviewWindow::kNoCellHeight);
  for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(loaded[channel], expected[channel], 8) << channel;
}

TEST(OverviewWindow, ATileIsRepaintedFromTheAveragesOfItsRawFileAndAMissingFileChangesNothing) {
  OverviewFixture f({});
  MessageBoxRecorder boxes;
  std::unique_ptr<OverviewWindow> overview = f.Open();
  ASSERT_TRUE(overview->Regenerate());
  // Tile (0, 0): 1000 everywhere but its first 16 x 16 block, whose samples average 2000.
  HeightFieldMap map(f.world.world);
  EXPECT_FALSE(map.LoadTileFromFile(99, 99));  // makes the folder
  HeightField tile;
  for (uint32_t i = 0; i < HeightField::kSampleCount; ++i) {
    const uint32_t row = i / 1024, column = i % 1024;
    tile.GetSamples()[i] = row < 16 && column < 16 ? uint16_t((row + column) % 2 == 0 ? 1999 : 2001) : 1000;
  }
  ASSERT_TRUE(tile.WriteRaw(HeightFieldMap::TilePath(0, 0).c_str()));
  overview->RefreshTile(0, 0);
  // Tile (0, 0) stands in tile column 8 and tile row 7.
  EXPECT_EQ(overview->GetHeight(448, 512), 2000);
  EXPECT_EQ(overview->GetHeight(448, 513), 1000);
  EXPECT_EQ(overview->GetHeight(511, 575), 1000);
  EXPECT_EQ(overview->GetHeight(512, 514), OverviewWindow::kNoCellHeight);
  std::array<uint8_t, 4> lit = SchemeTexel(1000);  // inside the window's tiles
  lit[1] = lit[1] >= 150 ? 255 : uint8_t(lit[1] + 105);
  EXPECT_EQ(Texel(*overview, 449, 513), lit);
  overview->RefreshTile(3, 3);  // no such file
  EXPECT_EQ(overview->GetHeight(4 * 64 + 1, 11 * 64 + 1), OverviewWindow::kNoCellHeight);
}

TEST(OverviewWindow, AClickPicksTheTileCornerOfItsTileColumnAndRow) {
  OverviewFixture f({});
  std::unique_ptr<OverviewWindow> overview = f.Open();
  RECT client{};
  ASSERT_TRUE(GetClientRect(overview->GetDialog(), &client));
  const int32_t width = client.right / 16, height = client.bottom / 16;
  struct Case {
    int32_t column, row, x, y;
  };
  for (const Case& c : {Case{0, 0, -8, 7}, Case{15, 15, 7, -8}, Case{8, 7, 0, 0}, Case{9, 8, 1, -1}}) {
    const int32_t px = c.column * width + width / 2, py = c.row * height + height / 2;
    EXPECT_FALSE(overview->TakeClick());
    SendMessageA(overview->GetDialog(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(px, py));
    EXPECT_TRUE(overview->TakeClick());
    int32_t x = 0, y = 0;
    overview->GetSelectedTile(x, y);
    EXPECT_EQ(x, c.x) << c.column << ", " << c.row;
    EXPECT_EQ(y, c.y) << c.column << ", " << c.row;
  }
}
