// The heightmap brushes on a field of known heights in a real editor (its own
// device, a blank window): each tool's change at the centre, half-way and at
// the rim, the square's edges, the edge rule, the height lock and the
// selection, the last row and column of the smoothing, and the stroke undo.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Mondrel/HeightMapEditor/HeightmapSelection.h"
#include "Mondrel/HeightMapEditor/HeightmapUndoStack.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tests/Mondrel/HeightMapEditor/HeightmapEditorTestSupport.h"

namespace {

constexpr int32_t kSize = HeightmapEditor::kSize;

using BrushField = FlatHeightField;

}  // namespace

TEST(HeightmapBrushes, EachToolChangesTheCentreHalfWayAndNotTheRim) {
  // Centre (100, 100), radius 10, falloff 1: weight 1 at the centre, 0.5 at
  // distance 5, nothing at 10 (the rim, also the square's first and last row and column).
  enum Tool { kRaise, kLower, kFlattenToTarget, kFlattenTo, kFlattenToSame };
  const struct {
    const char* name;
    Tool tool;
    uint16_t field;
    uint16_t centre, halfWay;
  } cases[] = {
      {"raise", kRaise, 10000, 11000, 10500},
      {"lower", kLower, 10000, 9000, 9500},
      {"raise clamps", kRaise, 65000, 65535, 65500},
      {"lower clamps", kLower, 400, 0, 0},
      {"flatten to target 16000", kFlattenToTarget, 10000, 16000, 13000},
      {"flatten to 12000", kFlattenTo, 10000, 12000, 11000},
      {"flatten to its own height", kFlattenToSame, 12000, 12000, 12000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BrushField field(c.field);
    HeightmapEditor& editor = *field.editor;
    const auto before = field.Pixel(100, 100);
    switch (c.tool) {
      case kRaise: editor.RaiseLower(100.7f, 100.2f, 10, 1000, 8, 1.0f); break;
      case kLower: editor.RaiseLower(100.0f, 100.0f, 10, -1000, 8, 1.0f); break;
      case kFlattenToTarget: editor.FlattenToTarget(100.0f, 100.0f, 10, 0.0f, 0.0f, 1.0f); break;
      case kFlattenTo: EXPECT_EQ(editor.FlattenTo(100.0f, 100.0f, 0.0f, 10, 12000, 0.0f, 1.0f), 12000); break;
      case kFlattenToSame: EXPECT_EQ(editor.FlattenTo(100.0f, 100.0f, 0.0f, 10, 12000, 0.0f, 1.0f), 12000); break;
    }
    EXPECT_EQ(field.At(100, 100), c.centre);
    EXPECT_EQ(field.At(105, 100), c.halfWay);
    EXPECT_EQ(field.At(100, 95), c.halfWay);
    for (const auto& [column, row] : {std::pair{110, 100}, {90, 100}, {100, 90}, {100, 110}, {110, 110}, {89, 100}}) {
      EXPECT_EQ(field.At(column, row), c.field) << column << ", " << row;
    }
    if (c.centre != c.field) {
      EXPECT_NE(field.Pixel(100, 100), before);  // the picture follows
    }
    EXPECT_EQ(editor.GetUndoStack().GetCount(), 0);  // no-undo flag set, or not a raise/lower
  }
}

TEST(HeightmapBrushes, ASquareThatWouldLeaveTheWindowChangesNothingButTheRaiseStillRecordsIt) {
  const struct {
    float x, y;
    int32_t radius;
    bool changes;
  } cases[] = {{9.0f, 100.0f, 10, false},   {10.0f, 100.0f, 10, true},  {2038.0f, 100.0f, 10, true},
               {2039.0f, 100.0f, 10, false}, {100.0f, 2039.0f, 10, false}, {100.0f, 100.0f, 0, false},
               {-0.5f, 0.0f, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " radius " << c.radius);
    BrushField field(10000);
    field.editor->RaiseLower(c.x, c.y, c.radius, 1000, 0, 1.0f);
    EXPECT_EQ(field.At(int32_t(c.x), int32_t(c.y)) != 10000, c.changes);
    EXPECT_EQ(field.editor->GetUndoStack().GetCount(), 1);
    field.editor->FlattenToTarget(c.x, c.y, c.radius, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(field.At(int32_t(c.x), int32_t(c.y)) != 10000, c.changes);
  }
}

TEST(HeightmapBrushes, LockedAndUnselectedSamplesStayButAverageCountsThem) {
  // Columns 90-99 at 10000, 100-119 at 20000: the square of (100, 100) radius
  // 10 averages 15000 only when the left half is counted.
  const struct {
    const char* name;
    int32_t lowest;
    bool select;
  } cases[] = {{"height lock 12000", 12000, false}, {"selection of the right half", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BrushField field(20000, c.lowest);
    for (int32_t row = 80; row < 120; ++row)
      for (int32_t column = 80; column < 100; ++column) field.At(column, row) = 10000;
    if (c.select) field.editor->GetSelection().SetRectangle(0, 100, 2048, 2048);
    field.editor->Average(100.0f, 100.0f, 10, 1.0f, 1.0f);
    EXPECT_EQ(field.At(100, 100), 15000);
    EXPECT_EQ(field.At(99, 100), 10000);
    field.editor->RaiseLower(100.0f, 100.0f, 10, 1000, 8, 1.0f);
    EXPECT_EQ(field.At(100, 100), 16000);
    EXPECT_EQ(field.At(99, 100), 10000);
  }
}

TEST(HeightmapBrushes, HeightsBelowTheLowestThresholdAreLocked) {
  BrushField field(19999, 20000);
  field.At(105, 100) = 20000;
  field.editor->RaiseLower(100.0f, 100.0f, 10, 1000, 8, 1.0f);
  EXPECT_EQ(field.At(100, 100), 19999);
  EXPECT_EQ(field.At(105, 100), 20500);
}

TEST(HeightmapBrushes, SmoothTakesTheNeighboursTheWindowHas) {
  // Radius 1 changes only the centre, at weight 1; strength 0.5 moves it all the way to the mean.
  const int32_t last = kSize - 1;
  const struct {
    const char* name;
    int32_t column, row;
    uint16_t up, down, left, right, upLeft;
    uint16_t expected;
  } cases[] = {
      {"inside: four neighbours", 1000, 100, 6000, 3000, 9000, 6000, 0, 6000},
      {"last column: left and up twice", last, 100, 6000, 0, 3000, 0, 0, 5000},
      {"last row: left, right and up", 1000, last, 6000, 0, 3000, 9000, 0, 6000},
      {"last row and column: left, up-left and up", last, last, 6000, 0, 3000, 0, 12000, 7000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BrushField field(3000);
    field.At(c.column, c.row - 1) = c.up;
    if (c.row < last) field.At(c.column, c.row + 1) = c.down;
    field.At(c.column - 1, c.row) = c.left;
    if (c.column < last) field.At(c.column + 1, c.row) = c.right;
    if (c.upLeft != 0) field.At(c.column - 1, c.row - 1) = c.upLeft;
    field.editor->Smooth(float(c.column), float(c.row), 1, 0.5f, 1.0f);
    EXPECT_EQ(field.At(c.column, c.row), c.expected);
  }
}

TEST(HeightmapBrushes, OneUndoTakesBackAWholeStroke) {
  BrushField field(10000);
  HeightmapEditor& editor = *field.editor;
  const std::pair<float, float> places[] = {{200.0f, 200.0f}, {205.0f, 200.0f}, {600.0f, 900.0f}};
  editor.BeginUndoGroup();
  for (const auto& [x, y] : places) editor.RaiseLower(x, y, 10, 500, 0, 1.0f);
  editor.EndUndoGroup();
  EXPECT_EQ(editor.GetUndoStack().GetCount(), 5);
  EXPECT_EQ(field.At(600, 900), 10500);
  EXPECT_GT(field.At(203, 200), 10500);  // the two overlapping strokes add up
  EXPECT_EQ(editor.UndoLast(), 0);
  for (const auto& [column, row] : {std::pair{200, 200}, {203, 200}, {205, 200}, {600, 900}, {604, 903}}) {
    EXPECT_EQ(field.At(column, row), 10000) << column << ", " << row;
  }
  EXPECT_EQ(editor.UndoLast(), 0);  // empty: nothing happens
}

TEST(HeightmapBrushes, UndoRecordsOfStrokesMarkersAndSingles) {
  BrushField field(10000);
  HeightmapEditor& editor = *field.editor;
  HeightmapUndoStack& stack = editor.GetUndoStack();
  // A stroke that recorded nothing leaves nothing.
  editor.BeginUndoGroup();
  editor.EndUndoGroup();
  EXPECT_EQ(stack.GetCount(), 0);
  // A stroke at the edge changes nothing but still records, and undoes.
  editor.BeginUndoGroup();
  editor.RaiseLower(3.0f, 3.0f, 10, 500, 0, 1.0f);
  editor.EndUndoGroup();
  EXPECT_EQ(stack.GetCount(), 3);
  ASSERT_NE(stack.GetTop(), nullptr);
  EXPECT_EQ(stack.GetTop()->flags, HeightmapUndoStack::kGroupEnd);
  const HeightmapUndoStack::Record* stroke = stack.GetTop()->next;
  EXPECT_EQ(stroke->kind, HeightmapUndoStack::kKindStroke);
  EXPECT_EQ(stroke->x, 3);
  EXPECT_EQ(stroke->radius, 10);
  EXPECT_EQ(stroke->amount, 500);
  EXPECT_EQ(stroke->next->flags, HeightmapUndoStack::kGroupBegin);
  EXPECT_EQ(editor.UndoLast(), 0);
  // A stroke still going on (its begin marker on top) is not undone.
  editor.RaiseLower(300.0f, 300.0f, 10, 500, 0, 1.0f);
  editor.BeginUndoGroup();
  EXPECT_EQ(editor.UndoLast(), 2);
  EXPECT_EQ(field.At(300, 300), 10500);
  editor.EndUndoGroup();
  EXPECT_EQ(stack.GetCount(), 1);
  // A single stroke record without a group is undone on its own.
  EXPECT_EQ(editor.UndoLast(), 0);
  EXPECT_EQ(field.At(300, 300), 10000);
  // A record that both begins and ends a group is just removed.
  stack.PushMarker(HeightmapUndoStack::kGroupBegin | HeightmapUndoStack::kGroupEnd);
  EXPECT_EQ(editor.UndoLast(), 0);
}
