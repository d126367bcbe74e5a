// The heightmap erosion on small synthetic fields in a real editor (its own
// device, a blank window), worked over a selected rectangle: a cone wears
// down without touching the window's outermost rows and columns, flat ground
// drains up-left, the rate and the smoothing switch the passes off, the
// conversion back loses one step, frames are named and Escape stops it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Mondrel/HeightMapEditor/HeightmapSelection.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tests/Mondrel/HeightMapEditor/HeightmapEditorTestSupport.h"

namespace {

constexpr int32_t kSize = HeightmapEditor::kSize;

struct ErosionField {
  explicit ErosionField(uint16_t base) {
    view = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 256, 256, nullptr, nullptr, nullptr, nullptr);
    editor = std::make_unique<HeightmapEditor>(nullptr, view, 1, 1, "NoSuchWorld");
    for (size_t i = 0; i < size_t(kSize) * kSize; ++i) editor->GetHeights()[i] = base;
  }
  ~ErosionField() {
    editor.reset();
    if (IsWindow(view)) DestroyWindow(view);
  }
  ErosionField(const ErosionField&) = delete;
  ErosionField& operator=(const ErosionField&) = delete;
  uint16_t& At(int32_t column, int32_t row) { return editor->GetHeights()[size_t(row) * kSize + size_t(column)]; }
  // A cone of the peak height at (column, row) falling to the base at the radius.
  void Cone(int32_t column, int32_t row, int32_t radius, uint16_t peak, uint16_t base) {
    for (int32_t r = std::max(row - radius, 0); r < std::min(row + radius, kSize); ++r) {
      for (int32_t c = std::max(column - radius, 0); c < std::min(column + radius, kSize); ++c) {
        const double d = std::sqrt(double((c - column) * (c - column) + (r - row) * (r - row)));
        if (d < radius) At(c, r) = uint16_t(base + (peak - base) * (1.0 - d / radius));
      }
    }
  }
  std::vector<uint16_t> Heights() const {
    return std::vector<uint16_t>(editor->GetHeights(), editor->GetHeights() + size_t(kSize) * kSize);
  }
  void SetHeights(const std::vector<uint16_t>& heights) {
    std::copy(heights.begin(), heights.end(), editor->GetHeights());
  }
  // What Erode should give, worked pass by pass on the same field (which is put back).
  std::vector<uint16_t> Expected(int32_t iterations, double rate, float sedimentation, float smoothing) {
    const std::vector<uint16_t> start = Heights();
    const HeightmapEditor::ErosionArea area = ErosionArea();
    editor->AllocateErosionBuffers();
    editor->ToFloatHeights();
    for (int32_t i = 0; i < iterations; ++i) {
      if (rate > 0.000028) {
        if (i % 3 == 0) editor->ComputeFlowTotals(area);
        editor->ErosionPass(rate, sedimentation, 1.0f, area);
      }
      editor->RelaxationPass(area, smoothing);
    }
    editor->FromFloatHeights();
    editor->FreeErosionBuffers();
    std::vector<uint16_t> result = Heights();
    SetHeights(start);
    return result;
  }
  HeightmapEditor::ErosionArea ErosionArea() const {
    const SelectionBounds bounds = editor->GetSelection().GetBounds();
    return {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
  }

  TemporaryWorkingFolder folder;
  LockThreshold editable{0};
  HWND view = nullptr;
  std::unique_ptr<HeightmapEditor> editor;
};

// Posts the release of Escape to a window at the given step of the next
// progress bar made while it lives (the bar is subclassed when it is created).
class EscapeAtStep {
 public:
  EscapeAtStep(HWND target, int32_t step) {
    Current() = this;
    m_target = target;
    m_step = step;
    m_hook = SetWindowsHookExA(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
  }
  ~EscapeAtStep() {
    UnhookWindowsHookEx(m_hook);
    Current() = nullptr;
  }
  EscapeAtStep(const EscapeAtStep&) = delete;
  EscapeAtStep& operator=(const EscapeAtStep&) = delete;
  int32_t Steps() const { return m_steps; }

 private:
  static EscapeAtStep*& Current() {
    static EscapeAtStep* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    EscapeAtStep* self = Current();
    if (code == HCBT_CREATEWND && self != nullptr && self->m_previous == nullptr) {
      char name[32] = {};
      HWND window = reinterpret_cast<HWND>(wParam);
      GetClassNameA(window, name, sizeof name);
      if (std::string(name) == PROGRESS_CLASSA) {
        self->m_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, LONG_PTR(&BarProc)));
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static LRESULT CALLBACK BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    EscapeAtStep* self = Current();
    if (message == PBM_STEPIT && self != nullptr && ++self->m_steps == self->m_step) {
      PostMessageA(self->m_target, WM_KEYUP, VK_ESCAPE, 0);
    }
    return CallWindowProcA(self != nullptr ? self->m_previous : DefWindowProcA, window, message, wParam, lParam);
  }

  HWND m_target = nullptr;
  int32_t m_step = 0;
  int32_t m_steps = 0;
  WNDPROC m_previous = nullptr;
  HHOOK m_hook = nullptr;
};

constexpr double kRate = 0.0003;
constexpr float kSedimentation = 50 * 0.032f;

}  // namespace

TEST(HeightmapErosion, AConeWearsDownAndTheWindowsOuterRowsAndColumnsStay) {
  // A cone against the window's first row and column, and one against its last.
  const struct {
    int32_t centre;
    int32_t left;
    int32_t edge;
  } cases[] = {{20, 0, 0}, {kSize - 21, kSize - 64, kSize - 1}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.centre);
    ErosionField field(1000);
    field.Cone(test.centre, test.centre, 40, 60000, 1000);
    field.editor->GetSelection().SetRectangle(test.left, test.left, test.left + 64, test.left + 64);
    const std::vector<uint16_t> start = field.Heights();
    field.editor->Erode(10, kRate, kSedimentation, 1.0f, 0.0f, 0, 0);
    EXPECT_FALSE(field.editor->HasErosionBuffers());
    EXPECT_LT(field.At(test.centre, test.centre), start[size_t(test.centre) * kSize + test.centre] - 1);
    const int32_t cap = int32_t(std::ceil(10 * 0.03 * kRate * 65535.0));
    int32_t lowered = 0;
    for (int32_t r = test.left; r < test.left + 64; ++r) {
      for (int32_t c = test.left; c < test.left + 64; ++c) {
        const int32_t before = start[size_t(r) * kSize + c];
        const int32_t after = field.At(c, r);
        ASSERT_LE(after, before + cap) << c << ", " << r;
        if (after < before - 1) ++lowered;
        if (r == test.edge || c == test.edge) {
          ASSERT_EQ(after, before - 1) << c << ", " << r;
        }
      }
    }
    EXPECT_GT(lowered, 100);
  }
}

TEST(HeightmapErosion, FlatGroundDrainsToTheUpperLeftNeighbour) {
  ErosionField field(5000);
  field.editor->AllocateErosionBuffers();
  field.editor->ToFloatHeights();
  field.editor->ComputeFlowDirections({100, 100, 10, 10});
  for (int32_t r = 100; r <= 110; ++r) {
    for (int32_t c = 100; c <= 110; ++c) ASSERT_EQ(field.editor->GetFlowDirection(c, r), 1) << c << ", " << r;
  }
  // The diagonal chains start at the far row and column (sources) and gather one per sample.
  field.editor->ComputeFlowTotals({100, 100, 10, 10});
  EXPECT_FLOAT_EQ(field.editor->GetFlowTotal(110, 110), 1.0f);
  EXPECT_FLOAT_EQ(field.editor->GetFlowTotal(110, 103), 1.0f);
  EXPECT_FLOAT_EQ(field.editor->GetFlowTotal(105, 100), 6.0f);
  EXPECT_FLOAT_EQ(field.editor->GetFlowTotal(100, 100), 11.0f);
  // One sample lower: its neighbours drain into it; it drains back into its
  // upper-left neighbour (its least rise), and that cycle keeps total 0.
  field.editor->FreeErosionBuffers();
  field.At(105, 105) = 4000;
  field.editor->AllocateErosionBuffers();
  field.editor->ToFloatHeights();
  field.editor->ComputeFlowTotals({100, 100, 10, 10});
  EXPECT_EQ(field.editor->GetFlowDirection(104, 104), 5);
  EXPECT_EQ(field.editor->GetFlowDirection(106, 105), 8);
  EXPECT_EQ(field.editor->GetFlowDirection(105, 105), 1);
  EXPECT_FLOAT_EQ(field.editor->GetFlowTotal(105, 105), 0.0f);
  EXPECT_FLOAT_EQ(field.editor->GetFlowTotal(104, 104), 0.0f);
  EXPECT_FLOAT_EQ(field.editor->GetFlowTotal(110, 105), 1.0f);
  field.editor->FreeErosionBuffers();
}

// The whole flat window drains along 2046-sample diagonals that run against
// the row order; their totals come in time all the same (a pass per step
// would take hours).
TEST(HeightmapErosion, TheWholeFlatWindowsFlowTotalsComeQuickly) {
  ErosionField field(5000);
  field.editor->AllocateErosionBuffers();
  field.editor->ToFloatHeights();
  field.editor->ComputeFlowTotals({0, 0, kSize, kSize});
  // Each sample gathers its diagonal up to the last but one row or column (the last row and column
  // are known with 1 and have no direction, so the samples before them are sources).
  const struct {
    int32_t column, row;
  } samples[] = {{0, 0}, {100, 5}, {5, 100}, {kSize - 2, 0}, {0, kSize - 2}, {kSize - 1, 7}, {1024, 1024}};
  for (const auto& sample : samples) {
    EXPECT_FLOAT_EQ(field.editor->GetFlowTotal(sample.column, sample.row),
                    float(std::max(1, kSize - 1 - std::max(sample.column, sample.row))))
        << sample.column << ", " << sample.row;
  }
  field.editor->FreeErosionBuffers();
}

// Rough ground with pits and plateaus against the window's first row and
// column and against its last: the totals are those that sweeping the area
// row by row until nothing changes gives (the clamped edge neighbours and
// the cycles included).
TEST(HeightmapErosion, FlowTotalsOnRoughGroundAtTheWindowsEdgesAreThoseOfRepeatedSweeps) {
  const struct {
    int32_t x, y, width, height;
  } areas[] = {{0, 0, 48, 40}, {kSize - 40, kSize - 48, 40, 48}, {0, kSize - 30, 30, 30}, {500, 700, 33, 21}};
  for (const auto& area : areas) {
    SCOPED_TRACE(std::to_string(area.x) + ", " + std::to_string(area.y));
    ErosionField field(5000);
    uint32_t seed = 12345;
    for (int32_t r = std::max(area.y - 2, 0); r < std::min(area.y + area.height + 2, kSize); ++r) {
      for (int32_t c = std::max(area.x - 2, 0); c < std::min(area.x + area.width + 2, kSize); ++c) {
        seed = seed * 1103515245u + 12345u;
        // Few levels, so that plateaus (ties) and pits are common.
        field.At(c, r) = uint16_t(5000 + 100 * ((seed >> 16) % 4) + 30 * (c % 7));
      }
    }
    field.editor->AllocateErosionBuffers();
    field.editor->ToFloatHeights();
    field.editor->ComputeFlowTotals({area.x, area.y, area.width, area.height});
    // The reference: sources (and the far row and column) known with 1, then sweeps.
    const int32_t endX = std::min(area.x + area.width + 1, kSize - 1);
    const int32_t endY = std::min(area.y + area.height + 1, kSize - 1);
    const int32_t fullEndX = std::min(area.x + area.width + 1, kSize);
    const int32_t fullEndY = std::min(area.y + area.height + 1, kSize);
    static constexpr int32_t dx[9] = {0, -1, 0, 1, 1, 1, 0, -1, -1};
    static constexpr int32_t dy[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
    std::map<std::pair<int32_t, int32_t>, float> known;
    auto inflows = [&](int32_t c, int32_t r) {
      std::vector<std::pair<int32_t, int32_t>> list;
      for (int32_t k = 1; k <= 8; ++k) {
        const int32_t nc = std::clamp(c + dx[k], 0, kSize - 1), nr = std::clamp(r + dy[k], 0, kSize - 1);
        if ((nc != c || nr != r) && field.editor->GetFlowDirection(nc, nr) == (k + 3) % 8 + 1) list.push_back({nc, nr});
      }
      return list;
    };
    for (int32_t r = area.y; r < fullEndY; ++r) {
      for (int32_t c = area.x; c < fullEndX; ++c) {
        if (r >= endY || c >= endX || inflows(c, r).empty()) known[{c, r}] = 1.0f;
      }
    }
    int32_t cycles = 0;
    for (bool changed = true; changed;) {
      changed = false;
      for (int32_t r = area.y; r < endY; ++r) {
        for (int32_t c = area.x; c < endX; ++c) {
          if (known.count({c, r}) != 0) continue;
          double sum = 0.0;
          bool ready = true;
          for (const auto& n : inflows(c, r)) {
            const auto found = known.find(n);
            ready = ready && found != known.end();
            if (found != known.end()) sum += double(found->second);
          }
          if (!ready) continue;
          known[{c, r}] = float(1.0 + sum);
          changed = true;
        }
      }
    }
    for (int32_t r = area.y; r < fullEndY; ++r) {
      for (int32_t c = area.x; c < fullEndX; ++c) {
        const auto found = known.find({c, r});
        cycles += found == known.end() ? 1 : 0;
        ASSERT_EQ(field.editor->GetFlowTotal(c, r), found != known.end() ? found->second : 0.0f) << c << ", " << r;
      }
    }
    EXPECT_GT(cycles, 0);  // the fixture has cycles to keep at 0
    field.editor->FreeErosionBuffers();
  }
}

TEST(HeightmapErosion, TheRateAndTheSmoothingSwitchTheirPassesOff) {
  const struct {
    double rate;
    float smoothing;
  } cases[] = {{0.000028, 0.5f}, {kRate, 0.0009f}, {kRate, 0.5f}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.rate);
    SCOPED_TRACE(test.smoothing);
    ErosionField field(1000);
    field.Cone(300, 300, 30, 50000, 1000);
    field.editor->GetSelection().SetRectangle(260, 260, 340, 340);
    const std::vector<uint16_t> start = field.Heights();
    const std::vector<uint16_t> expected = field.Expected(4, test.rate, kSedimentation, test.smoothing);
    // Each expectation differs from the other passes' results.
    const std::vector<uint16_t> relaxOnly = field.Expected(4, 0.0, kSedimentation, test.smoothing);
    const std::vector<uint16_t> erodeOnly = field.Expected(4, test.rate, kSedimentation, 0.0f);
    field.editor->Erode(4, test.rate, kSedimentation, 1.0f, test.smoothing, 0, 0);
    EXPECT_TRUE(field.Heights() == expected);
    const bool relaxes = test.smoothing >= 0.001f;
    const bool erodes = test.rate > 0.000028;
    EXPECT_EQ(expected == relaxOnly, !erodes);
    EXPECT_EQ(expected == erodeOnly, !relaxes);
    EXPECT_FALSE(field.Heights() == start);
  }
}

TEST(HeightmapErosion, HeightsComeBackOneStepLowerAndAWornAwaySampleStopsAtZero) {
  ErosionField field(0);
  const struct {
    int32_t column;
    uint16_t before;
    uint16_t after;
  } cases[] = {{10, 0, 0}, {11, 1, 0}, {12, 1000, 999}, {13, 65535, 65534}};
  for (const auto& test : cases) field.At(test.column, 10) = test.before;
  field.editor->Erode(0, kRate, kSedimentation, 1.0f, 0.5f, 0, 0);
  for (const auto& test : cases) EXPECT_EQ(field.At(test.column, 10), test.after) << test.before;

  // A one-sample spike eroded at a high rate takes more than it holds: it
  // goes to zero rather than rising, and its drain takes at most the deposit cap.
  ErosionField spike(0);
  spike.At(50, 50) = 3277;
  spike.editor->GetSelection().SetRectangle(40, 40, 60, 60);
  spike.editor->Erode(1, 0.1, 1.0f, 1.0f, 0.0f, 0, 0);
  EXPECT_EQ(spike.At(50, 50), 0);
  EXPECT_EQ(spike.At(50, 49), uint16_t(0.003f * 65535.0));  // the spike drains north
}

TEST(HeightmapErosion, ErosionRateSettingMapping) {
  const struct {
    int32_t setting;
    double rate;
  } cases[] = {{50, 0.0003}, {100, 0.0033}, {1, 0.0003 / 10.8}, {55, 0.0006}, {45, 0.00015}};
  for (const auto& test : cases) {
    EXPECT_NEAR(HeightmapEditor::ErosionRateFromSetting(test.setting), test.rate, 1e-12) << test.setting;
  }
}

TEST(HeightmapErosion, FramesAreNamedByTheirDigitsAndMoreFramesThanIterationsAreClamped) {
  const struct {
    int32_t number;
    const char* name;
  } cases[] = {{0, ".\\screens\\AAAAAA.bmp"}, {123, ".\\screens\\AAABCD.bmp"}, {987654, ".\\screens\\JIHGFE.bmp"}};
  for (const auto& test : cases) EXPECT_EQ(HeightmapEditor::ErosionFrameName(test.number), test.name);

  ErosionField field(1000);
  field.Cone(300, 300, 30, 50000, 1000);
  field.editor->GetSelection().SetRectangle(260, 260, 340, 340);
  const std::vector<uint16_t> expected = field.Expected(2, kRate, kSedimentation, 0.5f);
  field.editor->Erode(2, kRate, kSedimentation, 1.0f, 0.5f, 5, 0);  // five frames of two iterations
  EXPECT_TRUE(field.Heights() == expected);
  EXPECT_NE(GetFileAttributesA(".\\screens"), INVALID_FILE_ATTRIBUTES);
}

TEST(HeightmapErosion, EscapeKeepsTheIterationsDoneAndFreesTheBuffers) {
  const struct {
    int32_t step;  // the progress step after which Escape is released (0: before the start)
    int32_t kept;
  } cases[] = {{0, 0}, {6, 1}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.step);
    ErosionField field(1000);
    field.Cone(300, 300, 30, 50000, 1000);
    field.editor->GetSelection().SetRectangle(260, 260, 340, 340);
    const std::vector<uint16_t> expected = field.Expected(test.kept, kRate, kSedimentation, 0.5f);
    ASSERT_FALSE(expected == field.Expected(test.kept + 1, kRate, kSedimentation, 0.5f));
    if (test.step == 0) PostMessageA(field.view, WM_KEYUP, VK_ESCAPE, 0);
    EscapeAtStep escape(field.view, test.step);
    field.editor->Erode(10, kRate, kSedimentation, 1.0f, 0.5f, 0, 0);
    EXPECT_TRUE(field.Heights() == expected);
    EXPECT_FALSE(field.editor->HasErosionBuffers());
    // The key messages were taken off the queue.
    MSG message{};
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
  }
}
