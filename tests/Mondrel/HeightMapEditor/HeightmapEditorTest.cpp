// The heightmap editor's core over its own device: the four quadrants and
// their tiles, the picture's pixels, the cursor readout, the save into the
// land through the data handler's save and load, the raw export (written
// twice), the revert, and copy and paste of a selection.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightField.h"
#include "Mondrel/HeightMapEditor/HeightFieldMap.h"
#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Mondrel/HeightMapEditor/HeightmapSelection.h"
#include "Mondrel/HeightMapEditor/HeightmapWorldFixture.h"
#include "Mondrel/misc/DialogFramework/ProgressDialog.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

constexpr uint16_t kNoLand = 4096 - 1024;
constexpr int32_t kSize = HeightmapEditor::kSize;

// A view window for the editor's device, destroyed with the scope.
struct ViewWindow {
  ViewWindow() { window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 512, 512, nullptr, nullptr, nullptr, nullptr); }
  ~ViewWindow() {
    if (IsWindow(window)) DestroyWindow(window);
  }
  ViewWindow(const ViewWindow&) = delete;
  ViewWindow& operator=(const ViewWindow&) = delete;
  HWND window = nullptr;
};

// Writes a whole raw tile of one value (and one other value at one sample) into the tile folder.
void WriteTile(int32_t x, int32_t y, uint16_t value, int32_t oddRow = -1, int32_t oddColumn = -1, uint16_t odd = 0) {
  HeightFieldMap folderMaker(nullptr);
  folderMaker.LoadTileFromFile(999, 999);
  HeightField tile;
  for (uint32_t i = 0; i < HeightField::kSampleCount; ++i) tile.GetSamples()[i] = value;
  if (oddRow >= 0) tile.GetSamples()[size_t(oddRow) * 1024 + size_t(oddColumn)] = odd;
  ASSERT_TRUE(tile.WriteRaw(HeightFieldMap::TilePath(x, y).c_str()));
}

// The four tiles around corner (1, 1), each of one value: Q1, Q2, Q3, Q4.
void WriteWindowTiles(uint16_t q1, uint16_t q2, uint16_t q3, uint16_t q4) {
  WriteTile(0, 1, q1);
  WriteTile(1, 1, q2);
  WriteTile(1, 0, q3);
  WriteTile(0, 0, q4);
}

uint16_t At(const HeightmapEditor& editor, int32_t column, int32_t row) {
  return editor.GetHeights()[size_t(row) * kSize + size_t(column)];
}

// The picture's pixel as bytes B, G, R, A.
std::array<uint8_t, 4> Pixel(HeightmapEditor& editor, int32_t column, int32_t row) {
  std::array<uint8_t, 4> bytes{};
  D3DLOCKED_RECT locked{};
  if (editor.GetPicture() == nullptr || FAILED(editor.GetPicture()->LockRect(0, &locked, nullptr, 0))) return bytes;
  const uint8_t* pixel = static_cast<const uint8_t*>(locked.pBits) + size_t(row) * size_t(locked.Pitch) + size_t(column) * 4;
  for (int i = 0; i < 4; ++i) bytes[i] = pixel[i];
  editor.GetPicture()->UnlockRect(0);
  return bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The 2,097,152 bytes of a quadrant as the export writes them.
std::string QuadrantBytes(const HeightmapEditor& editor, int32_t firstRow, int32_t firstColumn) {
  std::string bytes;
  bytes.reserve(2097152);
  for (int32_t r = 0; r < 1024; ++r) {
    for (int32_t c = 0; c < 1024; ++c) {
      const uint16_t sample = At(editor, firstColumn + c, firstRow + r);
      bytes.push_back(char(sample & 0xFF));
      bytes.push_back(char(sample >> 8));
    }
  }
  return bytes;
}

}  // namespace

TEST(HeightmapEditor, EachQuadrantComesFromItsTileAndThePictureShowsTheColours) {
  TemporaryWorkingFolder folder;
  WriteTile(0, 1, 1000);
  WriteTile(1, 1, 2000, 1023, 0, 2222);
  WriteTile(1, 0, 3000);
  WriteTile(0, 0, 3900);
  ViewWindow view;
  HeightmapEditor editor(nullptr, view.window, 1, 1, "NoSuchWorld");
  ASSERT_NE(editor.GetDevice(), nullptr);
  ASSERT_NE(editor.GetPicture(), nullptr);
  EXPECT_EQ(editor.GetWorldSpace(), nullptr);
  EXPECT_EQ(At(editor, 0, 0), 1000);        // Q1, tile (TileX - 1, TileY)
  EXPECT_EQ(At(editor, 2047, 0), 2000);     // Q2, tile (TileX, TileY)
  EXPECT_EQ(At(editor, 1024, 1023), 2222);  // tile (TileX, TileY) sample (0, 1023)
  EXPECT_EQ(At(editor, 1025, 1023), 2000);
  EXPECT_EQ(At(editor, 1024, 1024), 3000);  // Q3, tile (TileX, TileY - 1)
  EXPECT_EQ(At(editor, 0, 2047), 3900);     // Q4, tile (TileX - 1, TileY - 1)
  // The load leaves no tile cached, and the progress window closed.
  EXPECT_EQ(editor.GetTileCache()->GetTileCount(), 0u);
  EXPECT_EQ(editor.GetProgress()->GetWindow(), nullptr);
  // With the default scheme 3900 lies 3900 / 4096 of the way from black to
  // dark blue (0x80): blue 121.875, truncated; B, G, R, A in that order.
  EXPECT_EQ(Pixel(editor, 0, 2047), (std::array<uint8_t, 4>{121, 0, 0, 255}));
  EXPECT_EQ(Pixel(editor, 1024, 1024), (std::array<uint8_t, 4>{93, 0, 0, 255}));  // 3000: 93.75
  EXPECT_EQ(Pixel(editor, 2047, 0), (std::array<uint8_t, 4>{62, 0, 0, 255}));  // 2000: 62.5
  EXPECT_EQ(editor.SampleAt(1024.9f, 1023.2f), 2222);
  EXPECT_EQ(editor.SampleAt(-1.0f, 5.0f), 0);
  EXPECT_EQ(editor.SampleAt(5.0f, 2048.0f), 0);
}

TEST(HeightmapEditor, TheExportWritesEachQuadrantAndOverwritesItTheSecondTimeAndTheRevertTakesTheCachedTiles) {
  TemporaryWorkingFolder folder;
  WriteWindowTiles(1000, 2000, 3000, 3900);
  ViewWindow view;
  HeightmapEditor editor(nullptr, view.window, 1, 1, "NoSuchWorld");
  editor.GetHeights()[0] = 7;
  editor.ExportRawQuadrants(1, 1);
  const struct {
    const char* name;
    int32_t row, column;
  } quadrants[] = {{"Q1.raw", 0, 0}, {"Q2.raw", 0, 1024}, {"Q3.raw", 1024, 1024}, {"Q4.raw", 1024, 0}};
  for (const auto& q : quadrants) {
    const std::string bytes = ReadBytes(q.name);
    ASSERT_EQ(bytes.size(), 2097152u) << q.name;
    EXPECT_TRUE(bytes == QuadrantBytes(editor, q.row, q.column)) << q.name;
  }
  EXPECT_EQ(uint8_t(ReadBytes("Q1.raw")[0]), 7);
  editor.GetHeights()[0] = 0x0102;
  editor.ExportRawQuadrants(1, 1);
  const std::string again = ReadBytes("Q1.raw");
  ASSERT_EQ(again.size(), 2097152u);
  EXPECT_EQ(uint8_t(again[0]), 0x02);
  EXPECT_EQ(uint8_t(again[1]), 0x01);
  // The tile files themselves are untouched; the export left its tiles cached.
  HeightField tileFile;
  ASSERT_TRUE(tileFile.ReadRaw(HeightFieldMap::TilePath(0, 1).c_str()));
  EXPECT_EQ(tileFile.GetSamples()[0], 1000);
  EXPECT_EQ(editor.GetTileCache()->GetTileCount(), 4u);
  // A revert reads the cached tiles, so it comes back to what was exported last.
  editor.GetHeights()[0] = 9;
  editor.GetHeights()[2048 * 2047] = 9;
  editor.RevertWindow();
  EXPECT_EQ(At(editor, 0, 0), 0x0102);
  EXPECT_EQ(At(editor, 0, 2047), 3900);
}

TEST(HeightmapEditor, ACopiedSelectionPastesCentredOnThePointAndItsUnselectedEntriesChangeNothing) {
  TemporaryWorkingFolder folder;
  WriteWindowTiles(5000, 5000, 5000, 5000);
  ViewWindow view;
  HeightmapEditor editor(nullptr, view.window, 1, 1, "NoSuchWorld");
  // A 3 x 2 rectangle at columns 200-202, rows 100-101.
  for (int32_t r = 0; r < 2; ++r) {
    for (int32_t c = 0; c < 3; ++c) editor.GetHeights()[size_t(100 + r) * kSize + size_t(200 + c)] = uint16_t(60000 + 10 * r + c);
  }
  editor.CopySelection();  // nothing selected: no clipboard
  EXPECT_TRUE(editor.GetClipboard().empty());
  editor.GetSelection().SetRectangle(102, 203, 100, 200);
  editor.CopySelection();
  EXPECT_FLOAT_EQ(editor.GetClipboardWidth(), 3.0f);
  EXPECT_FLOAT_EQ(editor.GetClipboardHeight(), 2.0f);
  ASSERT_EQ(editor.GetClipboard().size(), 6u);
  editor.PasteClipboard(10, 10);
  // Columns 8-10, rows 9-10, in row order.
  for (int32_t r = 0; r < 2; ++r) {
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(At(editor, 8 + c, 9 + r), 60000 + 10 * r + c) << c << ", " << r;
  }
  for (auto [c, r] : {std::pair{7, 9}, {11, 9}, {8, 8}, {10, 11}}) EXPECT_EQ(At(editor, c, r), 5000) << c << ", " << r;
  // The pasted samples are drawn: 60000 lies between stops 7 (purple) and 8 (light green).
  EXPECT_NE(Pixel(editor, 8, 9), Pixel(editor, 7, 9));
  // Inverted, the rectangle's own samples are not selected: every entry is -1.
  editor.GetSelection().SetInverted(true);
  editor.CopySelection();
  ASSERT_EQ(editor.GetClipboard().size(), 6u);
  for (int32_t entry : editor.GetClipboard()) EXPECT_EQ(entry, -1);
  editor.PasteClipboard(500, 500);
  for (int32_t r = 499; r <= 500; ++r) {
    for (int32_t c = 498; c <= 500; ++c) EXPECT_EQ(At(editor, c, r), 5000);
  }
  // A point on or past the window's edge pastes nothing.
  editor.GetSelection().SetInverted(false);
  editor.CopySelection();
  editor.PasteClipboard(0, 10);
  editor.PasteClipboard(10, 2048);
  EXPECT_EQ(At(editor, 0, 9), 5000);
}

TEST(HeightmapEditor, TheCursorReadoutNamesTheCellAndItsHeightAndNoneOutsideTheView) {
  HeightmapWorldFixture f({{32, 32}});
  ViewWindow view;
  HeightmapEditor editor(nullptr, view.window, 1, 1, "World");
  ASSERT_EQ(editor.GetWorldSpace(), f.world);
  EXPECT_STREQ(editor.GetStatusText(), " (0, 0) ");
  EXPECT_EQ(editor.GetCursorHeight(), HeightmapEditor::kNoCursorHeight);
  editor.UpdateCursor(1030.0f, 1000.0f);
  EXPECT_FLOAT_EQ(editor.GetBrushCentreX(), 6.0f);
  EXPECT_FLOAT_EQ(editor.GetBrushCentreY(), 24.0f);
  EXPECT_STREQ(editor.GetStatusText(), " (32, 32) Cell32_32");
  EXPECT_EQ(editor.GetCursorHeight(), kNoLand);
  EXPECT_EQ(editor.GetCursorWorldX(), 131072 + 128 * 6);
  EXPECT_EQ(editor.GetCursorWorldY(), 131072 + 128 * 24);
  EXPECT_TRUE(editor.IsViewDirty());
  editor.UpdateCursor(900.0f, 1100.0f);
  EXPECT_STREQ(editor.GetStatusText(), " (28, 29) ");
  editor.UpdateCursor(-3.0f, 1000.0f);
  EXPECT_EQ(editor.GetCursorHeight(), HeightmapEditor::kNoCursorHeight);
}

TEST(HeightmapEditor, SavedIntoTheLandTheWindowComesBackAfterTheDataIsSavedAndLoadedAgain) {
  HeightmapWorldFixture f({{0, 0}, {-1, 0}});
  ViewWindow view;
  auto editor = std::make_unique<HeightmapEditor>(nullptr, view.window, 1, 1, "World");
  // Cell (0, 0) lies in Q4 (tile (0, 0)), cell (-1, 0) in tile (-1, 0), left of the window.
  EXPECT_EQ(At(*editor, 5, 2047 - 5), kNoLand);
  for (int32_t k = 0; k < 32; ++k) {
    for (int32_t j = 0; j < 32; ++j) editor->GetHeights()[size_t(1024 + 1023 - k) * kSize + size_t(j)] = uint16_t(kNoLand + 4 * (k + j));
  }
  editor->SaveWindowToLand(1, 1);
  EXPECT_EQ(editor->GetProgress()->GetWindow(), nullptr);
  ASSERT_TRUE(f.data->Save(nullptr));
  editor.reset();
  f.Load();
  editor = std::make_unique<HeightmapEditor>(nullptr, view.window, 1, 1, "World");
  for (int32_t k = 0; k < 32; k += 7) {
    for (int32_t j = 0; j < 32; j += 5) EXPECT_EQ(At(*editor, j, 1024 + 1023 - k), kNoLand + 4 * (k + j)) << k << ", " << j;
  }
  EXPECT_EQ(At(*editor, 40, 2047), kNoLand);
  EXPECT_EQ(At(*editor, 1500, 500), kNoLand);
}

TEST(HeightmapEditor, CheckingOutTheWindowEmptiesTheCacheAndChecksOutItsFourTilesInTurn) {
  HeightmapWorldFixture f({{32, 32}, {-1, 32}, {32, -1}, {-1, -1}, {5, 5}});
  ViewWindow view;
  HeightmapEditor editor(nullptr, view.window, 1, 1, "World");
  editor.GetTileCache()->GetTile(7, 7);
  f.capture.m_programmer.clear();
  editor.CheckOutWindowTiles(1, 1);
  EXPECT_EQ(editor.GetTileCache()->GetTileCount(), 0u);
  // Tiles (1, 1), (0, 1), (1, 0), (0, 0); cells outside the window's tiles are not touched.
  const std::vector<std::string> expected = {"Checking out (32,32)", "Checking out (5,5)"};
  EXPECT_EQ(f.capture.m_programmer, expected);
  EXPECT_TRUE(f.Cell(32, 32)->GetLand()->IsAltered());
  EXPECT_FALSE(f.Cell(-1, 32)->GetOrCreateLand()->IsAltered());
}
