// The heightmap editor's sculpting brushes and its stroke undo.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Mondrel/HeightMapEditor/HeightmapSelection.h"
#include "Mondrel/HeightMapEditor/HeightmapUndoStack.h"
#include "Mondrel/Regions/GradientNoise.h"
#include "Mondrel/misc/DialogFramework/ProgressDialog.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

// 50, 100 and 50 packed as a preset.
constexpr uint32_t kDefaultBrushPreset = 52531250u;
// The parts add up as 50 + 102400 + 52428800 = 52531250, so a literal that no longer matches the
// three fields stops the build.
static_assert(kDefaultBrushPreset == 50u + (100u << 10) + (50u << 20));

// A preset's index is its position here and matches the number in its key, so swapping entries
// would hand callers another preset.
SettingT<INIPrefSettingCollection> g_brushPresets[HeightmapEditor::kBrushPresetCount] = {
    {kDefaultBrushPreset, "uBrushSetting0:HeightMapEditor"},  {kDefaultBrushPreset, "uBrushSetting1:HeightMapEditor"},
    {kDefaultBrushPreset, "uBrushSetting2:HeightMapEditor"},  {kDefaultBrushPreset, "uBrushSetting3:HeightMapEditor"},
    {kDefaultBrushPreset, "uBrushSetting4:HeightMapEditor"},  {kDefaultBrushPreset, "uBrushSetting5:HeightMapEditor"},
    {kDefaultBrushPreset, "uBrushSetting6:HeightMapEditor"},  {kDefaultBrushPreset, "uBrushSetting7:HeightMapEditor"},
    {kDefaultBrushPreset, "uBrushSetting8:HeightMapEditor"},  {kDefaultBrushPreset, "uBrushSetting9:HeightMapEditor"},
    {kDefaultBrushPreset, "uBrushSetting10:HeightMapEditor"}, {kDefaultBrushPreset, "uBrushSetting11:HeightMapEditor"},
};

// Cuts the fraction off before the range tests, so -0.7 becomes 0 and 65535.9 becomes 65535. The
// tests must come before the cast, because converting a double outside the integer type's range is
// undefined.
uint16_t ClampHeight(double value) {
  const double truncated = std::trunc(value);
  if (truncated < 0.0) return 0;
  if (truncated > 65535.0) return 65535;
  return uint16_t(truncated);
}

}  // namespace

// The top field is not masked and keeps 12 bits, so it can reach 4095 where the lower two stop at
// 1023.
HeightmapEditor::BrushPreset HeightmapEditor::UnpackBrushPreset(uint32_t packed) {
  return BrushPreset{{packed & 0x3FFu, (packed >> 10) & 0x3FFu, packed >> 20}};
}

void HeightmapEditor::SetBrushPreset(uint32_t index, uint32_t packed) {
  if (index < kBrushPresetCount) g_brushPresets[index].SetUnsigned(packed);
}

void HeightmapEditor::SaveBrushPresets() {
  INIPrefSettingCollection* collection = INIPrefSettingCollection::GetSingleton();
  if (collection == nullptr) return;
  for (auto& preset : g_brushPresets) collection->WriteSetting(&preset);
}

HeightmapEditor::BrushPreset HeightmapEditor::GetBrushPreset(uint32_t index) {
  if (index >= kBrushPresetCount) return BrushPreset{{0, 0, 0}};
  return UnpackBrushPreset(g_brushPresets[index].GetUnsigned());
}

// Computes g * t^(g-1) - (g-1) * t^g, where t falls from 1 at the centre towards 0 at the rim.
// With falloff 1, g is 3 and this is 3t^2 - 2t^3, so halfway out the weight is 0.75 - 0.25 = 0.5.
// It needs radius >= 1 and d < radius, which keep t above 0 for the division and the powers;
// BrushPass tests both.
double HeightmapEditor::BrushWeight(int32_t radius, float d, float g) {
  const float t = (float(radius) - d) / float(radius);
  const float rise = std::pow(t, g - 1.0f);
  const float top = std::pow(t, g);
  return double(g) * double(rise) - double(g - 1.0f) * double(top);
}

// Runs change on the samples the brush reaches, row by row and directly in m_heights. The result
// is true whenever the picture could be locked, even if the square did not fit and no sample
// moved.
template <typename Change>
bool HeightmapEditor::BrushPass(int32_t column, int32_t row, int32_t radius, float falloff, bool wholeDistance,
                                Change change, bool edgeSamples) {
  const float g = 3.0f * falloff;
  if (!LockPicture()) return false;
  // With radius 10 the centre may lie from 10 to 2038, and the loops then visit 1..19 up to
  // 2029..2047. Row and column 0 are therefore out of reach without edgeSamples, which Smooth
  // depends on when it reads the sample above and to the left.
  const bool inside = radius >= 1 && (edgeSamples || (column >= radius && column <= m_size - radius &&
                                                      row >= radius && row <= m_size - radius));
  if (inside) {
    const HeightColorScheme& scheme = HeightColorScheme::Get();
    for (int32_t r = row - radius + 1; r < row + radius; ++r) {
      for (int32_t c = column - radius + 1; c < column + radius; ++c) {
        if (r < 0 || c < 0 || r >= m_size || c >= m_size) continue;
        if (m_selection->IsActive() && !m_selection->Contains(c, r)) continue;
        uint16_t& sample = m_heights[size_t(r) * size_t(m_size) + size_t(c)];
        // Looks at the height before the change; the new height is clamped but not tested again.
        if (!scheme.IsEditable(sample)) continue;
        const float dx = float(c - column);
        const float dy = float(r - row);
        float d = std::sqrt(dx * dx + dy * dy);
        // Dropping the fraction gives a ring of samples one weight, so offset (1, 1) at 1.41
        // counts like (1, 0). As radius is whole, the same samples pass the next test either way.
        if (wholeDistance) d = float(int32_t(d));
        if (!(d < float(radius))) continue;
        const double w = BrushWeight(radius, d, g);
        sample = ClampHeight(change(int32_t(sample), w, c, r));
        // Must follow the write, as Recolour takes the colour from m_heights.
        Recolour(c, r);
      }
    }
  }
  UnlockPicture();
  return true;
}

void HeightmapEditor::FlattenToTarget(float x, float y, int32_t radius, float, float, float falloff) {
  const int32_t target = m_targetHeight;
  BrushPass(int32_t(x), int32_t(y), radius, falloff, false, [target](int32_t h, double w, int32_t, int32_t) {
    // With target 16000, height 15000 and weight 0.5 the step is 500. A step smaller than one is
    // cut to 0, so under a weight below 1 a sample can stop just short of the target.
    return double(h) + std::trunc(w * double(target - h));
  });
}

void HeightmapEditor::RaiseLower(float x, float y, int32_t radius, int32_t amount, uint8_t noUndo, float falloff) {
  // The centre is narrowed to 16 bits before use, so the pass works on the same centre as the undo
  // record.
  const int32_t column = int16_t(int32_t(x));
  const int32_t row = int16_t(int32_t(y));
  if (noUndo == 0) {
    m_undoStack->Push(HeightmapUndoStack::kKindStroke, int16_t(column), int16_t(row), int16_t(radius),
                      int16_t(amount), 0);
  }
  BrushPass(column, row, radius, falloff, false, [amount](int32_t h, double w, int32_t, int32_t) {
    return double(h) + std::trunc(w * double(amount));
  });
}

int32_t HeightmapEditor::FlattenTo(float x, float y, float, int32_t radius, int32_t target, float, float falloff) {
  const bool locked = BrushPass(int32_t(x), int32_t(y), radius, falloff, true,
                                [target](int32_t h, double w, int32_t, int32_t) {
                                  return double(h) + std::trunc(w * double(target - h));
                                });
  return locked ? target : -1;
}

void HeightmapEditor::Smooth(float x, float y, int32_t radius, float strength, float falloff) {
  const int32_t last = m_size - 1;
  BrushPass(int32_t(x), int32_t(y), radius, falloff, true, [&](int32_t h, double w, int32_t c, int32_t r) {
    // Reads the heights while the pass changes them: neighbours above and to the left may already
    // be smoothed, those below and to the right are not yet.
    auto at = [&](int32_t column, int32_t row) {
      return int32_t(m_heights[size_t(row) * size_t(m_size) + size_t(column)]);
    };
    int32_t mean = 0;
    if (r < last && c < last) {
      mean = (at(c, r - 1) + at(c, r + 1) + at(c - 1, r) + at(c + 1, r)) / 4;
    } else if (r == last && c == last) {
      mean = (at(c - 1, r) + at(c - 1, r - 1) + at(c, r - 1)) / 3;
    } else if (r == last) {
      mean = (at(c - 1, r) + at(c + 1, r) + at(c, r - 1)) / 3;
    } else {
      mean = (at(c - 1, r) + 2 * at(c, r - 1)) / 3;
    }
    // The factor 2 makes strength 0.5 land on the mean at the centre: 100 with a mean of 200
    // becomes 1 * 100 * 2 * 0.5 + 100 = 200. The sum is truncated, not the step, so a fall of 0.5
    // takes a sample one lower while a rise of 0.5 is lost.
    return std::trunc(w * double(mean - h) * 2.0 * double(strength) + double(h));
  });
}

void HeightmapEditor::Average(float x, float y, int32_t radius, float strength, float falloff) {
  const int32_t column = int32_t(x);
  const int32_t row = int32_t(y);
  // The mean of the whole square in the window, whatever the selection and lock say.
  int64_t sum = 0;
  int64_t count = 0;
  for (int32_t r = row - radius; r < row + radius; ++r) {
    for (int32_t c = column - radius; c < column + radius; ++c) {
      if (r < 0 || c < 0 || r >= m_size || c >= m_size) continue;
      // Needs 64 bits: 2048 x 2048 samples of 65535 add up to about 2.7 x 10^11.
      sum += m_heights[size_t(r) * size_t(m_size) + size_t(c)];
      ++count;
    }
  }
  // The count is 0 when radius is below 1 or the square misses the window; BrushPass changes
  // nothing in those cases, so this 0 reaches no sample.
  const int32_t mean = count == 0 ? 0 : int32_t(sum / count);
  BrushPass(column, row, radius, falloff, true, [mean, strength](int32_t h, double w, int32_t, int32_t) {
    return std::trunc(w * double(mean - h) * double(strength) + double(h));
  });
}

uint32_t HeightmapEditor::ApplyNoise(float amplitude, float frequency, bool raiseOnly, bool lowerOnly, uint32_t seed,
                                     float baseHeight, bool brushMode, float x, float y, int32_t radius,
                                     float falloff) {
  const float size = float(m_size);
  if (brushMode) {
    // Brush mode neither calls SeedNoise nor draws a frame. Frequency counts noise units across
    // the window, so at 8 the noise moves one unit per 256 samples.
    BrushPass(
        int32_t(x), int32_t(y), radius, falloff, true,
        [&](int32_t h, double w, int32_t c, int32_t r) {
          const float n = GradientNoise2D::Noise2(frequency * float(c) / size, frequency * float(r) / size);
          const float shaped = raiseOnly && !lowerOnly   ? (n + 1.0f) / 2.0f
                               : lowerOnly && !raiseOnly ? (n + 1.0f) / -2.0f
                                                         : n;
          const double change = w * double(amplitude) * double(shaped);
          const double value = double(h) + change;
          if (value > 65535.0) return 65535.0;
          if (value < 0.0) return 0.0;
          return double(h) + std::trunc(change);
        },
        true);
    return seed;
  }
  // Cleared before the lock, so a run that cannot start does not report an earlier stop.
  m_noiseStopped = false;
  if (!LockPicture()) return 0;
  m_progress->Show();
  m_progress->SetTitle("Applying noise...     (Hit ESC to cancel)");
  m_progress->SetRange(0, m_size);
  m_progress->Reset();
  const uint32_t used = GradientNoise2D::SeedNoise(seed);
  int32_t left = 0, top = 0, right = m_size, bottom = m_size;
  if (m_selection->IsActive()) {
    const SelectionBounds bounds = m_selection->GetBounds();
    left = bounds.left;
    top = bounds.top;
    right = bounds.right;
    bottom = bounds.bottom;
  }
  const HeightColorScheme& scheme = HeightColorScheme::Get();
  for (int32_t r = top; r < bottom; ++r) {
    for (int32_t c = left; c < right; ++c) {
      // The selection's bounds are not clipped to the window beforehand, so this test guards the
      // index.
      if (r < 0 || c < 0 || r >= m_size || c >= m_size) continue;
      if (m_selection->IsActive() && !m_selection->Contains(c, r)) continue;
      uint16_t& sample = m_heights[size_t(r) * size_t(m_size) + size_t(c)];
      if (!scheme.IsEditable(sample)) continue;
      // Anchored to the world, so the pattern runs on into the next tile corner.
      const float n = GradientNoise2D::Noise2(frequency * (float(c) + float(m_tileX * kHalf)) / size,
                                              frequency * (float(r) - float(m_tileY * kHalf)) / size);
      const double h = double(sample);
      double level = 0.0;
      // Without a flag the old height is replaced, not shifted: base 16000, amplitude 1000 and n =
      // 0.5 give 16500 whatever stood there. The other cases add to the sample.
      if (!raiseOnly && !lowerOnly) {
        level = std::trunc(double(n) * double(amplitude) + double(baseHeight));
      } else if (raiseOnly && !lowerOnly) {
        level = h + std::trunc(double((n + 1.0f) / 2.0f) * double(amplitude));
      } else if (lowerOnly && !raiseOnly) {
        level = h + std::trunc(double((n - 1.0f) / 2.0f) * double(amplitude));
      } else {
        level = h + std::trunc(double(n) * double(amplitude));
      }
      sample = level < 1.0 ? 0 : level > 65535.0 ? 65535 : uint16_t(level);
      Recolour(c, r);
    }
    m_progress->Step();
    // Asked after a finished row, so a stopped run leaves whole rows changed and the rows below
    // untouched.
    if (TakeEscapeRelease()) {
      m_noiseStopped = true;
      break;
    }
  }
  m_progress->Close();
  // Direct3D 9 cannot draw from a locked texture, so the unlock has to come before Render.
  UnlockPicture();
  UpdateGeometry();
  Render();
  return used;
}

void HeightmapEditor::BeginUndoGroup() { m_undoStack->PushMarker(HeightmapUndoStack::kGroupBegin); }

void HeightmapEditor::EndUndoGroup() {
  const HeightmapUndoStack::Record* top = m_undoStack->GetTop();
  // A begin marker still on top means nothing was recorded since BeginUndoGroup; removing it
  // leaves no empty group behind.
  if (top != nullptr && (top->flags & HeightmapUndoStack::kGroupBegin) != 0) {
    m_undoStack->RemoveTop();
    return;
  }
  m_undoStack->PushMarker(HeightmapUndoStack::kGroupEnd);
}

int32_t HeightmapEditor::UndoLast() {
  m_undoStack->Undo();
  return m_undoStack->GetCount();
}
