// Gradient noise on a real editor's window: over the whole window or the
// selection (replacing, raising, lowering), anchored to the world so the same
// seed continues one tile over, stopped by a released Escape after its row,
// and as a brush that works up to the window's edge.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Mondrel/HeightMapEditor/HeightmapSelection.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tests/Mondrel/HeightMapEditor/HeightmapEditorTestSupport.h"

namespace {

constexpr int32_t kSize = HeightmapEditor::kSize;

using NoiseField = FlatHeightField;

}  // namespace

TEST(HeightmapNoise, AreaNoiseReplacesRaisesOrLowersEveryEditableSample) {
  const struct {
    const char* name;
    bool raise, lower;
    float amplitude, base;
  } cases[] = {
      {"neither flag replaces by the base", false, false, 0.0f, 16000.0f},
      {"raise only", true, false, 3000.0f, 0.0f},
      {"lower only", false, true, 3000.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Heights below 5000 are locked: row 7 stays.
    NoiseField field(10000, 5000);
    for (int32_t column = 0; column < kSize; ++column) field.At(column, 7) = 4000;
    EXPECT_EQ(field.editor->ApplyNoise(c.amplitude, 10.0f, c.raise, c.lower, 77, c.base, false, 0, 0, 0, 1.0f), 77u);
    bool raised = false, lowered = false;
    for (int32_t row = 0; row < kSize; row += 31) {
      for (int32_t column = 0; column < kSize; column += 29) {
        const int32_t h = field.At(column, row);
        if (!c.raise && !c.lower) ASSERT_EQ(h, 16000) << column << ", " << row;
        if (c.raise) ASSERT_GE(h, 10000);
        if (c.lower) ASSERT_LE(h, 10000);
        raised |= h > 10000;
        lowered |= h < 10000;
      }
    }
    for (int32_t column = 0; column < kSize; column += 97) ASSERT_EQ(field.At(column, 7), 4000) << column;
    if (c.raise || c.lower) {
      EXPECT_EQ(raised, c.raise);
      EXPECT_EQ(lowered, c.lower);
    }
  }
}

TEST(HeightmapNoise, TheSameSeedContinuesTheWorldsPatternOneTileOver) {
  NoiseField field(20000);
  field.editor->ApplyNoise(8000.0f, 10.0f, true, true, 1234, 0.0f, false, 0, 0, 0, 1.0f);
  // Columns 1024..2047 of the window at tile 1 are columns 0..1023 at tile 2.
  std::vector<uint16_t> right;
  for (int32_t row = 0; row < kSize; row += 16) {
    for (int32_t column = 1024; column < kSize; column += 8) right.push_back(field.At(column, row));
  }
  ASSERT_TRUE(field.editor->SetWindow(2, 1));
  field.Fill(20000);
  field.editor->ApplyNoise(8000.0f, 10.0f, true, true, 1234, 0.0f, false, 0, 0, 0, 1.0f);
  size_t next = 0;
  bool varies = false;
  for (int32_t row = 0; row < kSize; row += 16) {
    for (int32_t column = 0; column < 1024; column += 8) {
      ASSERT_EQ(field.At(column, row), right[next++]) << column << ", " << row;
      varies |= field.At(column, row) != 20000;
    }
  }
  EXPECT_TRUE(varies);
}

TEST(HeightmapNoise, AreaNoiseStaysInTheSelectionAndAReleasedEscapeEndsItAfterTheRow) {
  NoiseField field(10000);
  field.editor->GetSelection().SetRectangle(100, 200, 110, 300);
  PostMessageA(field.view, WM_KEYUP, VK_ESCAPE, 0);
  field.editor->ApplyNoise(0.0f, 10.0f, false, false, 5, 30000.0f, false, 0, 0, 0, 1.0f);
  // Only the selection's first row was done.
  for (int32_t column = 190; column < 310; ++column) {
    const bool inside = column >= 200 && column < 300;
    EXPECT_EQ(field.At(column, 100), inside ? 30000 : 10000) << column;
    EXPECT_EQ(field.At(column, 101), 10000) << column;
  }
  EXPECT_EQ(field.At(250, 99), 10000);
}

TEST(HeightmapNoise, TheNoiseBrushWorksUpToTheEdgeAndRaisesOnlyWhenAsked) {
  NoiseField field(30000);
  // Centre at column 3 (a brush square that leaves the window), radius 10.
  EXPECT_EQ(field.editor->ApplyNoise(5000.0f, 300.0f, true, false, 9, 0.0f, true, 3.0f, 500.0f, 10, 1.0f), 9u);
  int32_t changed = 0;
  for (int32_t row = 485; row <= 515; ++row) {
    for (int32_t column = 0; column <= 20; ++column) {
      const int32_t h = field.At(column, row);
      const float d = std::sqrt(float((column - 3) * (column - 3) + (row - 500) * (row - 500)));
      if (int32_t(d) >= 10) ASSERT_EQ(h, 30000) << column << ", " << row;
      ASSERT_GE(h, 30000);
      changed += h != 30000;
    }
  }
  EXPECT_GT(changed, 20);
  // Lowering only never raises.
  NoiseField lower(30000);
  lower.editor->ApplyNoise(5000.0f, 300.0f, false, true, 9, 0.0f, true, 500.0f, 500.0f, 10, 1.0f);
  EXPECT_LT(lower.At(500, 500), 30000);
  for (int32_t column = 490; column <= 510; ++column) ASSERT_LE(lower.At(column, 500), 30000);
}
