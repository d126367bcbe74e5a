// The heightmap editor's view on a real editor: the conversion of the
// centre at the start, the pan bounds, the zoom stops, and the brush slots'
// packing.

#include <gtest/gtest.h>

#include <memory>

#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Mondrel/HeightMapEditor/HeightmapEditorWindow.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

struct ViewField {
  ViewField() {
    view = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 256, 256, nullptr, nullptr, nullptr, nullptr);
    editor = std::make_unique<HeightmapEditor>(nullptr, view, 0, 0, "NoSuchWorld");
  }
  ~ViewField() {
    editor.reset();
    if (IsWindow(view)) DestroyWindow(view);
  }
  ViewField(const ViewField&) = delete;
  ViewField& operator=(const ViewField&) = delete;
  TemporaryWorkingFolder folder;
  HWND view = nullptr;
  std::unique_ptr<HeightmapEditor> editor;
};

}  // namespace

TEST(HeightmapEditorView, TheCentreMapsToItselfAtTheStartAndBackFromTheWindow) {
  ViewField field;
  HeightmapEditor& editor = *field.editor;
  float column = 0.0f, row = 0.0f;
  editor.ViewToWindow(1024.0f, 1024.0f, column, row);
  EXPECT_FLOAT_EQ(column, 1024.0f);
  EXPECT_FLOAT_EQ(row, 1024.0f);
  // The picture spans -1024..1024 across; the top row lies at its top (y up),
  // the whole picture shifted up by half a unit (truncated at the bottom).
  float x = 0.0f, y = 0.0f;
  editor.WindowToView(0.0f, 0.0f, x, y);
  EXPECT_FLOAT_EQ(x, -1024.0f);
  EXPECT_FLOAT_EQ(y, 1024.0f);
  editor.WindowToView(2048.0f, 2048.0f, x, y);
  EXPECT_FLOAT_EQ(x, 1024.0f);
  EXPECT_FLOAT_EQ(y, -1023.0f);
}

TEST(HeightmapEditorView, PanningStopsAtEachBoundOnlyWhenMovingTowardsIt) {
  ViewField field;
  HeightmapEditor& editor = *field.editor;
  EXPECT_FLOAT_EQ(editor.GetPanX(), -0.5f);
  EXPECT_FLOAT_EQ(editor.GetPanY(), 0.5f);
  editor.PanX(5000.0f);
  EXPECT_FLOAT_EQ(editor.GetPanX(), 0.0f);
  EXPECT_FLOAT_EQ(editor.GetOffsetX(), 1024.0f);
  editor.PanX(-5000.0f);
  EXPECT_FLOAT_EQ(editor.GetPanX(), -1.0f);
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
  EXPECT_LT(top, HeightmapEditor::kMaxZoom * (1.0f + 120.0f / 2048.0f) + 0.001f);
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
  const HeightmapEditorWindow::BrushSlot slot = HeightmapEditorWindow::UnpackSlot(0x3219032u);
  EXPECT_EQ(slot.size, 100);
  EXPECT_EQ(slot.strength, 50);
  EXPECT_EQ(slot.falloff, 50);
  EXPECT_EQ(HeightmapEditorWindow::PackSlot({300, 4000, 20}), 20u | 300u << 10 | 4000u << 20);
  const HeightmapEditorWindow::BrushSlot back = HeightmapEditorWindow::UnpackSlot(20u | 300u << 10 | 4000u << 20);
  EXPECT_EQ(back.size, 300);
  EXPECT_EQ(back.strength, 4000);
  EXPECT_EQ(back.falloff, 20);
}
