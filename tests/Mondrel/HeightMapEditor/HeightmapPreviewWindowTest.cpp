// The heightmap editor's 3D preview over a real editor (its own devices on
// EGL): the previewed area and its heights, the mean, the wheel and the
// marker, the drawn surface in its three modes, closing, and the numbered
// BMP frames the erosion saves through it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Mondrel/HeightMapEditor/HeightmapPreviewWindow.h"
#include "Mondrel/HeightMapEditor/HeightmapSelection.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tests/Mondrel/HeightMapEditor/HeightmapEditorTestSupport.h"

namespace {

constexpr int32_t kSize = HeightmapEditor::kSize;
constexpr uint32_t kSide = HeightmapPreviewWindow::kBackBufferSide;

// The preview's last frame, 0xAARRGGBB texels, top row first.
std::vector<uint32_t> ReadFrame(HeightmapPreviewWindow& preview) {
  std::vector<uint32_t> texels;
  IDirect3DDevice9* device = preview.GetDevice();
  IDirect3DSurface9* copy = nullptr;
  if (device == nullptr || preview.GetBackBuffer() == nullptr ||
      FAILED(device->CreateOffscreenPlainSurface(kSide, kSide, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr)))
    return texels;
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(device->GetRenderTargetData(preview.GetBackBuffer(), copy)) &&
      SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    texels.resize(size_t(kSide) * kSide);
    for (uint32_t row = 0; row < kSide; ++row)
      std::memcpy(&texels[size_t(row) * kSide], static_cast<const uint8_t*>(locked.pBits) + size_t(row) * locked.Pitch,
                  kSide * 4);
    copy->UnlockRect();
  }
  copy->Release();
  return texels;
}

int CountLit(const std::vector<uint32_t>& texels) {
  int count = 0;
  for (uint32_t texel : texels) count += (texel & 0xFFFFFFu) != 0 ? 1 : 0;
  return count;
}

int CountMagenta(const std::vector<uint32_t>& texels) {
  int count = 0;
  for (uint32_t texel : texels) count += (texel & 0xFFFFFFu) == 0xFF00FFu ? 1 : 0;
  return count;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  bytes.resize(64);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return bytes;
}

uint32_t Little(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

}  // namespace

TEST(HeightmapPreviewWindow, TheAreaIsTheSelectionsBoundsAtLeast512SamplesInsideTheWindow) {
  const struct {
    int32_t left, top, right, bottom;  // the selection; left < 0: none
    int32_t startX, startY;
    uint32_t width, height;
    float aspect;
  } cases[] = {
      {1900, 1950, 2000, 2040, 1535, 1535, 512, 512, 1.0f},  // 100 wide near the far corner
      {100, 200, 200, 300, 100, 200, 512, 512, 1.0f},
      {0, 0, 1024, 512, 0, 0, 1024, 512, 2.0f},  // resampled: width / height
      {-1, 0, 0, 0, 0, 0, 2048, 2048, 1.0f},     // the whole window
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.left);
    FlatHeightField field(20000);
    if (test.left >= 0) field.editor->GetSelection().SetRectangle(test.top, test.left, test.bottom, test.right);
    field.editor->ShowPreview();
    HeightmapPreviewWindow* preview = field.editor->GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(HeightmapPreviewWindow::Get(), preview);
    EXPECT_EQ(field.editor->GetPreviewWindow(), preview->GetDialog());
    EXPECT_EQ(preview->GetStartX(), test.startX);
    EXPECT_EQ(preview->GetStartY(), test.startY);
    EXPECT_EQ(preview->GetWidth(), test.width);
    EXPECT_EQ(preview->GetHeight(), test.height);
    EXPECT_FLOAT_EQ(preview->GetAspect(), test.aspect);
    EXPECT_EQ(preview->GetGridSize(), 512u);
    EXPECT_FLOAT_EQ(preview->GetHeightScale(), 1024.0f * 512.0f / float(std::max(test.width, test.height)));
    EXPECT_EQ(preview->GetGridVertexCount(), 512u * 515u * 2u);
  }
  EXPECT_EQ(HeightmapPreviewWindow::Get(), nullptr);  // each went with its editor
  EXPECT_EQ(HeightmapPreviewWindow::GetOpenCount(), 0);
}

TEST(HeightmapPreviewWindow, HeightsComeFromTheirSamplesAndTheMeanFromEvery13thColumnOfTheFirstRow) {
  FlatHeightField field(0);
  // Over the direct area at (100, 200): row 0 rises by 640 a column; the other rows stay 0.
  for (int32_t x = 0; x < 512; ++x) field.At(100 + x, 200) = uint16_t(640 * (x % 100));
  field.At(100 + 7, 200 + 9) = 32768;
  field.At(100 + 1, 200) = 65000;  // not a 13th column: no part of the mean
  field.editor->GetSelection().SetRectangle(200, 100, 300, 200);
  field.editor->ShowPreview();
  HeightmapPreviewWindow* preview = field.editor->GetPreview();
  ASSERT_NE(preview, nullptr);
  const float scale = preview->GetHeightScale();  // 1024
  EXPECT_FLOAT_EQ(preview->GetGridHeight(7, 9), 32768.0f * scale / 65536.0f);
  EXPECT_FLOAT_EQ(preview->GetGridHeight(3, 0), 1920.0f * scale / 65536.0f);
  int64_t sum = 0, count = 0;
  for (int32_t x = 0; x < 512; x += 13, ++count) sum += int64_t(float(640 * (x % 100)) * scale / 65536.0f);
  ASSERT_EQ(sum / count, 485);
  EXPECT_EQ(preview->GetMeanHeight(), int32_t(sum / count));
  // Space's refresh takes new heights into the open preview.
  field.At(100 + 7, 200 + 9) = 0;
  field.editor->ShowPreview();
  EXPECT_EQ(field.editor->GetPreview(), preview);
  EXPECT_FLOAT_EQ(preview->GetGridHeight(7, 9), 0.0f);
}

TEST(HeightmapPreviewWindow, TheWheelMovesTheCameraByATenthAndShiftDragsTheMarkerUpToTheGridsEdge) {
  FlatHeightField field(20000);
  field.editor->ShowPreview();
  HeightmapPreviewWindow* preview = field.editor->GetPreview();
  ASSERT_NE(preview, nullptr);
  HWND dialog = preview->GetDialog();
  EXPECT_FLOAT_EQ(preview->GetDistance(), 30.0f);
  SendMessageA(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_FLOAT_EQ(preview->GetDistance(), 42.0f);
  SendMessageA(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-240)), 0);
  EXPECT_FLOAT_EQ(preview->GetDistance(), 18.0f);
  EXPECT_EQ(preview->GetMarkerX(), 256);
  EXPECT_EQ(preview->GetMarkerY(), 256);
  SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));  // no key: only the last position
  SendMessageA(dialog, WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(110, 95));
  EXPECT_EQ(preview->GetMarkerX(), 266);
  EXPECT_EQ(preview->GetMarkerY(), 251);
  SendMessageA(dialog, WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(900, 0));
  EXPECT_EQ(preview->GetMarkerX(), 511);
  EXPECT_EQ(preview->GetMarkerY(), 156);
  SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(900, 600));
  SendMessageA(dialog, WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(0, 0));
  EXPECT_EQ(preview->GetMarkerX(), 0);
  EXPECT_EQ(preview->GetMarkerY(), 0);
  // Ctrl turns the light's direction instead.
  const D3DVECTOR before = preview->GetLight().Direction;
  SendMessageA(dialog, WM_MOUSEMOVE, MK_CONTROL, MAKELPARAM(10, 0));
  EXPECT_FLOAT_EQ(preview->GetLight().Direction.x, before.x + 0.1f);
  EXPECT_EQ(preview->GetMarkerX(), 0);
}

TEST(HeightmapPreviewWindow, TheSurfaceIsDrawnLitInItsModesWithTheMarkerAndClosesWithCancel) {
  // A flat field of a height whose colour is dark enough not to saturate under the light.
  int32_t height = -1;
  HeightColour colour;
  for (int32_t value = 0; value < 65536 && height < 0; value += 500) {
    HeightColorScheme::Get().ColourAt(value, colour);
    if (std::max({colour.r, colour.g, colour.b}) < 0.6f && std::max({colour.r, colour.g, colour.b}) > 0.2f)
      height = value;
  }
  ASSERT_GE(height, 0);
  FlatHeightField field{uint16_t(height)};
  field.editor->ShowPreview();
  HeightmapPreviewWindow* preview = field.editor->GetPreview();
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(preview->GetDevice(), nullptr);
  HeightColorScheme::Get().ColourAt(int32_t(preview->GetGridHeight(0, 0) * 65536.0f / preview->GetHeightScale()),
                                    colour);
  std::vector<uint32_t> solid = ReadFrame(*preview);
  ASSERT_EQ(solid.size(), size_t(kSide) * kSide);
  // The middle shows the surface lit by light 0 (ambient 0.7, diffuse 0.7 at N . L = 0.8 / |(0.2, 0.5, 0.8)|) on
  // the vertex colour; the corner the black clear.
  const float lit = 0.7f + 0.7f * 0.8f / std::sqrt(0.2f * 0.2f + 0.5f * 0.5f + 0.8f * 0.8f);
  const uint32_t middle = solid[(kSide / 2) * kSide + kSide / 2];
  EXPECT_NEAR(int(middle >> 16 & 0xFF), int(std::min(1.0f, colour.r * lit) * 255.0f), 3);
  EXPECT_NEAR(int(middle >> 8 & 0xFF), int(std::min(1.0f, colour.g * lit) * 255.0f), 3);
  EXPECT_NEAR(int(middle & 0xFF), int(std::min(1.0f, colour.b * lit) * 255.0f), 3);
  EXPECT_EQ(solid[5 * kSide + 5] & 0xFFFFFFu, 0u);
  EXPECT_EQ(CountMagenta(solid), 0);  // the marker has no radius yet and is under a pixel
  // Ctrl with the mouse turns the light away from the surface: it darkens.
  HWND dialog = preview->GetDialog();
  SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
  SendMessageA(dialog, WM_MOUSEMOVE, MK_CONTROL, MAKELPARAM(100, 0));
  const uint32_t turned = ReadFrame(*preview)[(kSide / 2) * kSide + kSide / 2];
  EXPECT_LT((turned >> 16 & 0xFF) + (turned >> 8 & 0xFF) + (turned & 0xFF),
            (middle >> 16 & 0xFF) + (middle >> 8 & 0xFF) + (middle & 0xFF));
  // Close up (the wheel towards the user) the grid's points lie pixels apart: the wireframe and the points
  // leave gaps that the solid surface fills.
  SendMessageA(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-250)), 0);
  EXPECT_FLOAT_EQ(preview->GetDistance(), 5.0f);
  const int solidLit = CountLit(ReadFrame(*preview));
  SendMessageA(dialog, WM_COMMAND, HeightmapPreviewWindow::kWireframe, 0);
  EXPECT_EQ(preview->GetRenderMode(), HeightmapPreviewWindow::kModeWireframe);
  const int wireLit = CountLit(ReadFrame(*preview));
  SendMessageA(dialog, WM_COMMAND, HeightmapPreviewWindow::kPoints, 0);
  EXPECT_EQ(preview->GetRenderMode(), HeightmapPreviewWindow::kModePoints);
  const int pointsLit = CountLit(ReadFrame(*preview));
  EXPECT_EQ(solidLit, int(kSide * kSide));
  EXPECT_GT(wireLit, 0);
  EXPECT_LT(wireLit, solidLit);
  EXPECT_GT(pointsLit, 0);
  EXPECT_LT(pointsLit, wireLit);
  SendMessageA(dialog, WM_COMMAND, HeightmapPreviewWindow::kSolid, 0);
  SendMessageA(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, 250), 0);
  preview->SetMarker(256.0f, 256.0f, 0.1f);
  preview->Render();
  EXPECT_GT(CountMagenta(ReadFrame(*preview)), 40);
  // Cancel closes it and clears the editor's link.
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(field.editor->GetPreview(), nullptr);
  EXPECT_EQ(field.editor->GetPreviewWindow(), nullptr);
  EXPECT_EQ(HeightmapPreviewWindow::Get(), nullptr);
  EXPECT_EQ(HeightmapPreviewWindow::GetOpenCount(), 0);
  EXPECT_FALSE(IsWindow(dialog));
}

namespace {

int g_canvasPaints = 0;
WNDPROC g_canvasProc = nullptr;

LRESULT CALLBACK CountingCanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++g_canvasPaints;
  return CallWindowProcA(g_canvasProc, window, message, wParam, lParam);
}

}  // namespace

// Moving the preview repaints the editor window with its canvas (the part the preview uncovered).
TEST(HeightmapPreviewWindow, MovingThePreviewRepaintsTheEditorsCanvas) {
  TemporaryWorkingFolder folder;
  LockThreshold lock(0);
  HWND editorWindow = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 600, nullptr, nullptr,
                                      nullptr, nullptr);
  HWND canvas = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 512, 512, editorWindow, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(canvas, nullptr);
  {
    HeightmapEditor editor(nullptr, canvas, 1, 1, "NoSuchWorld");
    editor.ShowPreview();
    HeightmapPreviewWindow* preview = editor.GetPreview();
    ASSERT_NE(preview, nullptr);
    g_canvasProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(canvas, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingCanvasProc)));
    auto pump = [] {
      MSG message{};
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    };
    pump();
    g_canvasPaints = 0;
    SetWindowPos(preview->GetDialog(), nullptr, 700, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    EXPECT_GT(g_canvasPaints, 0);
    SetWindowLongPtrA(canvas, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_canvasProc));
  }
  DestroyWindow(editorWindow);
}

TEST(HeightmapPreviewWindow, ErosionFramesAreSavedAsNumberedBmpsThroughOnePreviewThatGoesAfterwards) {
  FlatHeightField field(1000);
  for (int32_t row = 260; row < 340; ++row) {
    for (int32_t column = 260; column < 340; ++column)
      field.At(column, row) = uint16_t(1000 + 400 * std::max(0, 40 - std::max(std::abs(column - 300),
                                                                                          std::abs(row - 300))));
  }
  field.editor->GetSelection().SetRectangle(260, 260, 340, 340);
  field.editor->Erode(10, 0.0003, 1.6f, 1.0f, 0.5f, 2, 0);
  // Frames at the start, at iterations 0 and 5, and at the end.
  for (const char* name : {"AAAAAA", "AAAAAB", "AAAAAC", "AAAAAD"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> header = ReadFile(std::string("screens/") + name + ".bmp");
    ASSERT_GE(header.size(), 54u);
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    EXPECT_EQ(Little(header, 18), kSide);
    EXPECT_EQ(Little(header, 22), kSide);
    EXPECT_EQ(Little(header, 2), 54u + kSide * kSide * 3u);
  }
  EXPECT_EQ(GetFileAttributesA(".\\screens\\AAAAAE.bmp"), INVALID_FILE_ATTRIBUTES);
  // The preview the frames made is gone again.
  EXPECT_EQ(field.editor->GetPreview(), nullptr);
  EXPECT_EQ(HeightmapPreviewWindow::GetOpenCount(), 0);

  // A preview open before stays, is used for the frames and shows the new heights.
  field.editor->ShowPreview();
  HeightmapPreviewWindow* preview = field.editor->GetPreview();
  ASSERT_NE(preview, nullptr);
  const float before = preview->GetGridHeight(300 - preview->GetStartX(), 300 - preview->GetStartY());
  field.editor->Erode(3, 0.0003, 1.6f, 1.0f, 0.5f, 1, 10);
  EXPECT_EQ(field.editor->GetPreview(), preview);
  EXPECT_EQ(HeightmapPreviewWindow::GetOpenCount(), 1);
  EXPECT_LT(preview->GetGridHeight(300 - preview->GetStartX(), 300 - preview->GetStartY()), before);
  EXPECT_GE(ReadFile("screens/AAAABA.bmp").size(), 54u);
}
