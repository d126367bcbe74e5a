// The heightmap editor's view on a real editor: the conversion of the
// centre at the start, the pan bounds, the zoom stops, the frame's grid and
// selection outline read back from its device, the brush slots' packing and
// the tool cursors.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightmapCursorSet.h"
#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Mondrel/HeightMapEditor/HeightmapEditorWindow.h"
#include "Mondrel/HeightMapEditor/HeightmapSelection.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Process.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Gives each test its own editor on a hidden 256 by 256 popup window. The window must exist before
// the editor is built and outlive it, so both are handled by hand in the constructor and
// destructor rather than left to member order.
struct ViewField {
  ViewField() {
    view = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 256, 256, nullptr, nullptr, nullptr, nullptr);
    editor = std::make_unique<HeightmapEditor>(nullptr, view, 0, 0, "NoSuchWorld");
  }
  ~ViewField() {
    // The editor goes first, while its window still exists; the default order would destroy it
    // only after this body had destroyed the window.
    editor.reset();
    if (IsWindow(view)) DestroyWindow(view);
  }
  ViewField(const ViewField&) = delete;
  ViewField& operator=(const ViewField&) = delete;
  // Declared first, so it is built before the editor and removed after it.
  TemporaryWorkingFolder folder;
  HWND view = nullptr;
  std::unique_ptr<HeightmapEditor> editor;
};

}  // namespace

TEST(HeightmapEditorView, TheCentreMapsToItselfAtTheStartAndBackFromTheWindow) {
  ViewField field;
  HeightmapEditor& editor = *field.editor;
  float column = 0.0f, row = 0.0f;
  // The two conversions are not inverses of each other: this one takes view positions counted from
  // a corner, with 1024 in the middle, while WindowToView gives centred coordinates with y up.
  editor.ViewToWindow(1024.0f, 1024.0f, column, row);
  EXPECT_FLOAT_EQ(column, 1024.0f);
  EXPECT_FLOAT_EQ(row, 1024.0f);
  // The picture spans -1024..1024 across; the top row lies at its top (y up),
  // the whole picture shifted up by half a unit (truncated at the bottom).
  float x = 0.0f, y = 0.0f;
  editor.WindowToView(0.0f, 0.0f, x, y);
  EXPECT_FLOAT_EQ(x, -1024.0f);
  EXPECT_FLOAT_EQ(y, 1024.0f);
  // With the half unit added, the bottom is 1024 - 2048 + 0.5 = -1023.5, which truncates towards
  // zero to -1023; the top, 1024.5, truncates to 1024.
  editor.WindowToView(2048.0f, 2048.0f, x, y);
  EXPECT_FLOAT_EQ(x, 1024.0f);
  EXPECT_FLOAT_EQ(y, -1023.0f);
}

TEST(HeightmapEditorView, PanningStopsAtEachBoundOnlyWhenMovingTowardsIt) {
  ViewField field;
  HeightmapEditor& editor = *field.editor;
  // Both pans start in the middle of their ranges, -1 to 0 across and 0 to 1 down.
  EXPECT_FLOAT_EQ(editor.GetPanX(), -0.5f);
  EXPECT_FLOAT_EQ(editor.GetPanY(), 0.5f);
  editor.PanX(5000.0f);
  EXPECT_FLOAT_EQ(editor.GetPanX(), 0.0f);
  EXPECT_FLOAT_EQ(editor.GetOffsetX(), 1024.0f);
  editor.PanX(-5000.0f);
  EXPECT_FLOAT_EQ(editor.GetPanX(), -1.0f);
  // At the lower bound a step back inwards counts in full: -1 + 0.25 = -0.75.
  editor.PanX(0.25f);
  EXPECT_FLOAT_EQ(editor.GetPanX(), -0.75f);
  editor.PanY(-5000.0f);
  EXPECT_FLOAT_EQ(editor.GetPanY(), 0.0f);
  editor.PanY(5000.0f);
  EXPECT_FLOAT_EQ(editor.GetPanY(), 1.0f);
  EXPECT_FLOAT_EQ(editor.GetOffsetY(), -1024.0f);
  EXPECT_TRUE(editor.IsViewDirty());
}

TEST(HeightmapEditorView, ZoomingStopsOnceItReachesEitherEnd) {
  ViewField field;
  HeightmapEditor& editor = *field.editor;
  for (int i = 0; i < 2000; ++i) editor.Zoom(120.0f);
  const float top = editor.GetZoom();
  EXPECT_GE(top, HeightmapEditor::kMaxZoom);
  // The limit is tested before a step and not after it, so the last step may overshoot. One step
  // of 120 multiplies the zoom by at most 1 + 120 / 2048, about 1.059, and 0.001 allows for
  // rounding.
  EXPECT_LT(top, HeightmapEditor::kMaxZoom * (1.0f + 120.0f / 2048.0f) + 0.001f);
  // Past the limit a further step must change nothing, so the overshoot can't grow.
  editor.Zoom(120.0f);
  EXPECT_FLOAT_EQ(editor.GetZoom(), top);
  for (int i = 0; i < 5000; ++i) editor.Zoom(-120.0f);
  const float bottom = editor.GetZoom();
  EXPECT_LE(bottom, HeightmapEditor::kMinZoom);
  EXPECT_GT(bottom, 0.0f);
  editor.Zoom(-120.0f);
  EXPECT_FLOAT_EQ(editor.GetZoom(), bottom);
}

TEST(HeightmapEditorView, BrushSlotsPackFalloffSizeAndStrength) {
  // Falloff takes the low 10 bits, size the next 10 and strength the rest: 50 + (100 << 10) + (50
  // << 20) = 0x3219032.
  const HeightmapEditorWindow::BrushSlot slot = HeightmapEditorWindow::UnpackSlot(0x3219032u);
  EXPECT_EQ(slot.size, 100);
  EXPECT_EQ(slot.strength, 50);
  EXPECT_EQ(slot.falloff, 50);
  // The initialiser's order is size, strength, falloff, unlike the order of the bits. A strength
  // of 4000 needs all 12 upper bits and sets the top one, hence the unsigned literals.
  EXPECT_EQ(HeightmapEditorWindow::PackSlot({300, 4000, 20}), 20u | 300u << 10 | 4000u << 20);
  const HeightmapEditorWindow::BrushSlot back = HeightmapEditorWindow::UnpackSlot(20u | 300u << 10 | 4000u << 20);
  EXPECT_EQ(back.size, 300);
  EXPECT_EQ(back.strength, 4000);
  EXPECT_EQ(back.falloff, 20);
}

namespace {

// The editor's last frame, read back from its device's back buffer (top row first), and its side.
std::vector<uint32_t> ReadFrame(HeightmapEditor& editor, UINT& side) {
  // Stays empty on any failure, and side may then be unset, so callers check for an empty frame
  // before indexing it.
  std::vector<uint32_t> texels;
  IDirect3DDevice9* device = editor.GetDevice();
  IDirect3DSurface9* backBuffer = nullptr;
  if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return texels;
  D3DSURFACE_DESC description{};
  backBuffer->GetDesc(&description);
  side = description.Width;
  // The texels are read through a system memory copy, which GetRenderTargetData fills only if its
  // size and format match the back buffer's.
  IDirect3DSurface9* copy = nullptr;
  if (SUCCEEDED(device->CreateOffscreenPlainSurface(description.Width, description.Height, D3DFMT_A8R8G8B8,
                                                    D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
      SUCCEEDED(device->GetRenderTargetData(backBuffer, copy))) {
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      texels.resize(size_t(description.Width) * description.Height);
      // Copied row by row because the surface's pitch may be larger than the 4 bytes per texel of
      // its width.
      for (UINT row = 0; row < description.Height; ++row)
        std::memcpy(&texels[size_t(row) * description.Width],
                    static_cast<const uint8_t*>(locked.pBits) + size_t(row) * locked.Pitch, description.Width * 4);
      copy->UnlockRect();
    }
  }
  // Released outside the checks above, since the copy may exist even when filling or locking it
  // failed.
  if (copy != nullptr) copy->Release();
  backBuffer->Release();
  return texels;
}

// Whether the colour appears within one pixel of (x, y).
bool ColourNear(const std::vector<uint32_t>& frame, UINT side, int x, int y, uint32_t colour) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = x + dx, py = y + dy;
      // Neighbours outside the frame are skipped; side serves as both width and height, so the
      // frame must be square.
      if (px < 0 || py < 0 || px >= int(side) || py >= int(side)) continue;
      // The mask drops alpha, so colours are passed as 0xRRGGBB.
      if ((frame[size_t(py) * side + size_t(px)] & 0xFFFFFFu) == colour) return true;
    }
  }
  return false;
}

}  // namespace

TEST(HeightmapEditorView, TheGridDrawsALineOnEveryCellBorder) {
  ViewField field;
  HeightmapEditor& editor = *field.editor;
  ASSERT_TRUE(editor.RefreshPicture());
  // Render is not called here: the test relies on this call leaving a frame with the grid in the
  // back buffer.
  editor.SetGridVisible(true);
  UINT side = 0;
  const std::vector<uint32_t> frame = ReadFrame(editor, side);
  ASSERT_FALSE(frame.empty());
  const HeightColour& grid = HeightColorScheme::Get().GetGridColour();
  // The shift drops the lowest byte of the packed colour, to match the masked texels.
  const uint32_t gridColour = HeightColorScheme::PackRGBA(grid) >> 8;
  // A cell (32 samples, 32 view units at zoom 1) is side / 64 pixels: lines there, none half-way.
  const int cell = int(side) / 64;
  // Half-way down a cell, clear of the horizontal grid lines, which would otherwise match at every
  // column.
  const int row = 20 * cell + cell / 2;
  for (int i = 10; i < 20; ++i) {
    EXPECT_TRUE(ColourNear(frame, side, i * cell, row, gridColour)) << i;
    EXPECT_NE(frame[size_t(row) * side + size_t(i * cell + cell / 2)] & 0xFFFFFFu, gridColour) << i;
  }
}

TEST(HeightmapEditorView, APolygonOutlineDrawsItsFirst510PointsAndNoMore) {
  ViewField field;
  HeightmapEditor& editor = *field.editor;
  HeightmapSelection& selection = editor.GetSelection();
  selection.SetMode(1);
  // 600 points round a circle of radius 500 about the middle (the selection keeps more than 540 of them).
  for (int k = 0; k < 600; ++k) {
    const double angle = 2.0 * M_PI * double(k) / 600.0;
    // Neighbouring points lie about 5.2 samples apart (2 * pi * 500 / 600) before truncation to
    // whole samples.
    selection.AddPoint(int32_t(1024.0 + 500.0 * std::cos(angle)), int32_t(1024.0 + 500.0 * std::sin(angle)));
  }
  // Makes sure that the indices 525 and 535 used below exist.
  ASSERT_GT(selection.GetPointCount(), 540);
  selection.Close();
  ASSERT_TRUE(selection.IsActive());
  editor.Render();
  UINT side = 0;
  const std::vector<uint32_t> frame = ReadFrame(editor, side);
  ASSERT_FALSE(frame.empty());
  // Maps a selection point to its frame pixel: the view's 2048 units span the side and y is
  // flipped, so sample (1024, 1024) lands at about the middle.
  auto pixel = [&](int index, int& x, int& y) {
    const SelectionPoint point = selection.GetPoint(index);
    float vx = 0.0f, vy = 0.0f;
    editor.WindowToView(float(point.x), float(point.y), vx, vy);
    x = int((vx + 1024.0f) * float(side) / 2048.0f);
    y = int((1024.0f - vy) * float(side) / 2048.0f);
  };
  const uint32_t outline = 0x7FFF00u;
  int x = 0, y = 0;
  for (int index : {100, 300, 500}) {
    pixel(index, x, y);
    EXPECT_TRUE(ColourNear(frame, side, x, y, outline)) << index;
  }
  // The points past 510 are left out: the arc there is not drawn (the outline closes across it).
  for (int index : {525, 535}) {
    // Both indices lie well inside the gap, as near its ends the closing line would come within
    // the one pixel that ColourNear allows.
    pixel(index, x, y);
    EXPECT_FALSE(ColourNear(frame, side, x, y, outline)) << index;
  }
}

TEST(HeightmapEditorView, TheCursorSetLoadsTheToolCursorsAndKeepsItsIndexForOneOutOfRange) {
  HeightmapCursorSet cursors(GetModuleHandleA(nullptr), nullptr);
  for (int32_t i = 0; i < HeightmapCursorSet::kCursorCount; ++i) EXPECT_NE(cursors.GetCursor(i), nullptr) << i;
  // Indices 4 and 5 share their cursor; the others differ from their neighbours.
  EXPECT_EQ(cursors.GetCursor(4), cursors.GetCursor(5));
  EXPECT_NE(cursors.GetCursor(6), cursors.GetCursor(7));
  EXPECT_EQ(cursors.GetCursorIndex(), 0);
  EXPECT_TRUE(cursors.SetCursorIndex(11));
  // 11 is the last valid index; the refused calls on either side of the range must leave it in
  // place.
  EXPECT_FALSE(cursors.SetCursorIndex(12));
  EXPECT_FALSE(cursors.SetCursorIndex(-1));
  EXPECT_EQ(cursors.GetCursorIndex(), 11);
}
