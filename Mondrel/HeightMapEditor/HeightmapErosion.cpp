// The heightmap editor's hydraulic erosion: every sample drains to its
// steepest neighbour, the water gathering along those paths wears the
// heights down where it runs steeply and deposits where it slows, and a
// relaxation pass smooths the surface between iterations. The passes work on
// float copies of the heights (sample / 65536) that exist only while Erode runs.
//
// Neighbour directions (rows grow southward; odd indices are the diagonals):
//   index  1  2  3  4  5  6  7  8
//   dx    -1  0  1  1  1  0 -1 -1
//   dy    -1 -1 -1  0  1  1  1  0
// A neighbour drains into a sample when its direction is the opposite of
// the direction from the sample to it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Mondrel/HeightMapEditor/HeightmapPreviewWindow.h"
#include "Mondrel/HeightMapEditor/HeightmapSelection.h"
#include "Mondrel/misc/DialogFramework/ProgressDialog.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Thread.h"
#include "Platform/Win32/Win32Window.h"

namespace {

constexpr int32_t kDx[9] = {0, -1, 0, 1, 1, 1, 0, -1, -1};
constexpr int32_t kDy[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
constexpr uint8_t kKnown = 0x10;
// The keyboard messages, WM_KEYDOWN to the last of the key range.
constexpr UINT kFirstKeyMessage = 0x0100;
constexpr UINT kLastKeyMessage = 0x0109;
// Below this rate the erosion pass is skipped and only the relaxation runs.
constexpr double kMinimumRate = 0.000028;

// The direction that points back from a neighbour in direction k.
int32_t Opposite(int32_t k) { return (k + 3) % 8 + 1; }

double SlopeWeight(int32_t k) { return (k % 2) == 1 ? 1.414 : 1.0; }

// Q^0.8 x |atan(U)|^1.4 x U, the water's carrying power.
double FlowPower(double total, double u) { return std::pow(total, 0.8) * std::pow(std::fabs(std::atan(u)), 1.4) * u; }

}  // namespace

double HeightmapEditor::ErosionRateFromSetting(int32_t setting) {
  const int32_t r = setting - 50;
  if (r > 0) return 0.0003 * (double(r) / 5.0 + 1.0);
  return 0.0003 / (double(-r) / 5.0 + 1.0);
}

std::string HeightmapEditor::ErosionFrameName(int32_t number) {
  std::string name = ".\\screens\\";
  int32_t divisor = 100000;
  for (int i = 0; i < 6; ++i) {
    name += char('A' + (number / divisor) % 10);
    divisor /= 10;
  }
  return name + ".bmp";
}

void HeightmapEditor::AllocateErosionBuffers() {
  const size_t count = size_t(m_size) * size_t(m_size);
  m_erosion.current.assign(count, 0.0f);
  m_erosion.next.assign(count, 0.0f);
  m_erosion.direction.assign(count, 0);
  m_erosion.flags.assign(count, 0);
  m_erosion.total.assign(count, 0.0f);
}

void HeightmapEditor::FreeErosionBuffers() { m_erosion = ErosionBuffers{}; }

void HeightmapEditor::ToFloatHeights() {
  for (size_t i = 0; i < m_heights.size(); ++i) m_erosion.current[i] = float(m_heights[i]) * (1.0f / 65536.0f);
  m_erosion.next = m_erosion.current;
}

void HeightmapEditor::FromFloatHeights() {
  for (size_t i = 0; i < m_heights.size(); ++i) {
    const double value = std::trunc(double(m_erosion.current[i]) * 65535.0);
    m_heights[i] = uint16_t(std::clamp(value, 0.0, 65535.0));
  }
}

HeightmapEditor::ErosionArea HeightmapEditor::GetErosionArea() const {
  if (!m_selection->IsActive()) return ErosionArea{0, 0, m_size, m_size};
  const SelectionBounds bounds = m_selection->GetBounds();
  const int32_t left = std::clamp(std::min(bounds.left, bounds.right), 0, m_size);
  const int32_t right = std::clamp(std::max(bounds.left, bounds.right), 0, m_size);
  const int32_t top = std::clamp(std::min(bounds.top, bounds.bottom), 0, m_size);
  const int32_t bottom = std::clamp(std::max(bounds.top, bounds.bottom), 0, m_size);
  return ErosionArea{left, top, right - left, bottom - top};
}

void HeightmapEditor::ComputeFlowDirections(const ErosionArea& area) {
  // The area and one more row and column beyond its far edges, within the window.
  const int32_t endX = std::min(area.x + area.width + 1, m_size - 1);
  const int32_t endY = std::min(area.y + area.height + 1, m_size - 1);
  const int32_t last = m_size - 1;
  for (int32_t r = area.y; r < endY; ++r) {
    for (int32_t c = area.x; c < endX; ++c) {
      const size_t at = size_t(r) * size_t(m_size) + size_t(c);
      const float here = m_erosion.current[at];
      double best = 1e30;
      uint8_t direction = 0;
      for (int32_t k = 1; k <= 8; ++k) {
        const int32_t nc = std::clamp(c + kDx[k], 0, last);
        const int32_t nr = std::clamp(r + kDy[k], 0, last);
        const double slope =
            (double(m_erosion.current[size_t(nr) * size_t(m_size) + size_t(nc)]) - double(here)) / SlopeWeight(k);
        if (slope < best) {
          best = slope;
          direction = uint8_t(k);
        }
      }
      m_erosion.direction[at] = direction;
    }
  }
}

void HeightmapEditor::ComputeFlowTotals(const ErosionArea& area) {
  ComputeFlowDirections(area);
  const int32_t endX = std::min(area.x + area.width + 1, m_size - 1);
  const int32_t endY = std::min(area.y + area.height + 1, m_size - 1);
  const int32_t fullEndX = std::min(area.x + area.width + 1, m_size);
  const int32_t fullEndY = std::min(area.y + area.height + 1, m_size);
  const int32_t last = m_size - 1;
  // Calls visit(neighbour index) for each neighbour that drains into (c, r),
  // coordinates clamped to the window (the sample itself never counts).
  auto forEachInflow = [&](int32_t c, int32_t r, auto visit) {
    for (int32_t k = 1; k <= 8; ++k) {
      const int32_t nc = std::clamp(c + kDx[k], 0, last);
      const int32_t nr = std::clamp(r + kDy[k], 0, last);
      if (nc == c && nr == r) continue;
      const size_t n = size_t(nr) * size_t(m_size) + size_t(nc);
      if (m_erosion.direction[n] == Opposite(k)) visit(n);
    }
  };
  // 1. Sources, and the samples beyond the directions' area, are known with total 1.
  for (int32_t r = area.y; r < fullEndY; ++r) {
    Sleep(0);
    for (int32_t c = area.x; c < fullEndX; ++c) {
      const size_t at = size_t(r) * size_t(m_size) + size_t(c);
      bool source = true;
      if (r < endY && c < endX) forEachInflow(c, r, [&](size_t) { source = false; });
      m_erosion.flags[at] = source ? kKnown : 0;
      m_erosion.total[at] = source ? 1.0f : 0.0f;
    }
  }
  // 2-3. A sample becomes known once every neighbour that drains into it is
  // known, with total 1 + the sum of their totals in direction order. That is
  // what repeated row sweeps reach; a count of the unknown inflows per sample
  // and a list of the samples that are ready reach it in one visit each (a
  // long path that runs against the row order takes one sweep per step).
  // Samples caught in a cycle of directions never get ready and keep total 0.
  const int32_t sweepWidth = std::max(endX - area.x, 0);
  const int32_t sweepHeight = std::max(endY - area.y, 0);
  auto inSweep = [&](int32_t c, int32_t r) { return c >= area.x && c < endX && r >= area.y && r < endY; };
  std::vector<uint8_t> waiting(size_t(sweepWidth) * size_t(sweepHeight), 0);
  auto waitingAt = [&](int32_t c, int32_t r) -> uint8_t& {
    return waiting[size_t(r - area.y) * size_t(sweepWidth) + size_t(c - area.x)];
  };
  std::vector<uint32_t> ready;
  for (int32_t r = area.y; r < endY; ++r) {
    Sleep(0);
    for (int32_t c = area.x; c < endX; ++c) {
      const size_t at = size_t(r) * size_t(m_size) + size_t(c);
      if ((m_erosion.flags[at] & kKnown) != 0) continue;
      uint8_t unknown = 0;
      forEachInflow(c, r, [&](size_t n) { unknown += (m_erosion.flags[n] & kKnown) == 0 ? 1 : 0; });
      waitingAt(c, r) = unknown;
      if (unknown == 0) ready.push_back(uint32_t(at));
    }
  }
  // The samples that list a known sample n among their inflows: those from
  // which n lies in the direction opposite its own (coordinates clamped).
  auto forEachOutflow = [&](size_t n, auto visit) {
    const int32_t direction = m_erosion.direction[n];
    if (direction == 0) return;
    const int32_t k = Opposite(direction);
    const int32_t nc = int32_t(n % size_t(m_size)), nr = int32_t(n / size_t(m_size));
    // One step back, or (where the step was clamped at the window's edge) no step.
    const int32_t columns[2] = {nc - kDx[k], nc}, rows[2] = {nr - kDy[k], nr};
    for (int32_t i = 0; i < (kDx[k] != 0 ? 2 : 1); ++i) {
      for (int32_t j = 0; j < (kDy[k] != 0 ? 2 : 1); ++j) {
        const int32_t c = columns[i], r = rows[j];
        if ((c == nc && r == nr) || !inSweep(c, r)) continue;
        if (std::clamp(c + kDx[k], 0, last) != nc || std::clamp(r + kDy[k], 0, last) != nr) continue;
        visit(c, r);
      }
    }
  };
  for (size_t next = 0; next < ready.size(); ++next) {
    if ((next & 0xFFF) == 0) Sleep(0);
    const size_t at = ready[next];
    const int32_t c = int32_t(at % size_t(m_size)), r = int32_t(at / size_t(m_size));
    double sum = 0.0;
    forEachInflow(c, r, [&](size_t n) { sum += double(m_erosion.total[n]); });
    m_erosion.total[at] = float(1.0 + sum);
    m_erosion.flags[at] |= kKnown;
    forEachOutflow(at, [&](int32_t oc, int32_t or_) {
      const size_t o = size_t(or_) * size_t(m_size) + size_t(oc);
      if ((m_erosion.flags[o] & kKnown) != 0) return;
      uint8_t& count = waitingAt(oc, or_);
      if (count > 0 && --count == 0) ready.push_back(uint32_t(o));
    });
  }
}

void HeightmapEditor::ErosionPass(double rate, float sedimentation, float flowExponent, const ErosionArea& area) {
  m_erosion.next = m_erosion.current;
  const int32_t endX = std::min(area.x + area.width, m_size - 1);
  const int32_t endY = std::min(area.y + area.height, m_size - 1);
  const HeightColorScheme& scheme = HeightColorScheme::Get();
  const bool selective = m_selection->IsActive();
  for (int32_t r = std::max(area.y, 1); r < endY; ++r) {
    for (int32_t c = std::max(area.x, 1); c < endX; ++c) {
      const size_t at = size_t(r) * size_t(m_size) + size_t(c);
      if (!scheme.IsEditable(m_heights[at])) continue;
      if (selective && !m_selection->Contains(c, r)) continue;
      const double here = double(m_erosion.current[at]);
      // 1. What flows in from the neighbours that drain here.
      double inflow = 0.0;
      for (int32_t k = 1; k <= 8; ++k) {
        const int32_t nc = c + kDx[k];
        const int32_t nr = r + kDy[k];
        if (nc < 0 || nr < 0 || nc >= m_size || nr >= m_size) continue;
        const size_t n = size_t(nr) * size_t(m_size) + size_t(nc);
        if (m_erosion.direction[n] != Opposite(k)) continue;
        inflow += FlowPower(double(m_erosion.total[n]), 1000.0 * (double(m_erosion.current[n]) - here));
      }
      // 2. What flows out towards the drain neighbour.
      const int32_t d = m_erosion.direction[at];
      const size_t m = size_t(r + kDy[d]) * size_t(m_size) + size_t(c + kDx[d]);
      const double u = 1000.0 * (std::min(here, 1.0) - double(m_erosion.current[m]));
      const double total = double(m_erosion.total[at]);
      const double q = total >= 1.0 ? total : 0.9;
      const double w = FlowPower(q, u);
      // 3-4. The height taken (negative: deposited), bounded; never below zero.
      double g = rate * std::pow(q, double(flowExponent)) * rate * (double(sedimentation) * w - inflow);
      g = std::min(g, rate);
      if (here - g < 0.0) g = here;
      g = std::max(g, -0.03 * rate);
      // 5.
      m_erosion.next[at] = float(here - g);
    }
  }
  std::swap(m_erosion.current, m_erosion.next);
}

void HeightmapEditor::RelaxationPass(const ErosionArea& area, float factor) {
  if (factor < 0.001f) return;
  Sleep(0);
  m_erosion.next = m_erosion.current;
  const int32_t lastX = std::min(area.x + area.width, m_size - 1);
  const int32_t lastY = std::min(area.y + area.height, m_size - 1);
  const int32_t last = m_size - 1;
  const HeightColorScheme& scheme = HeightColorScheme::Get();
  const bool selective = m_selection->IsActive();
  auto at = [&](int32_t c, int32_t r) {
    return double(m_erosion.current[size_t(std::clamp(r, 0, last)) * size_t(m_size) + size_t(std::clamp(c, 0, last))]);
  };
  for (int32_t r = area.y; r <= lastY; ++r) {
    Sleep(0);
    for (int32_t c = area.x; c <= lastX; ++c) {
      const size_t index = size_t(r) * size_t(m_size) + size_t(c);
      if (!scheme.IsEditable(m_heights[index])) continue;
      if (selective && !m_selection->Contains(c, r)) continue;
      const bool firstColumn = c == area.x;
      const bool lastColumn = c == lastX;
      const bool firstRow = r == area.y;
      const bool lastRow = r == lastY;
      if ((firstColumn || lastColumn) && (firstRow || lastRow)) continue;  // corners stay
      double mean = 0.0;
      if (firstColumn) {
        mean = (at(c + 1, r) + at(c, r - 1) + at(c, r + 1)) / 3.0;
      } else if (lastColumn) {
        mean = (at(c, r - 1) + at(c - 1, r) + at(c, r + 1)) / 3.0;
      } else if (firstRow) {
        mean = (at(c, r + 1) + at(c - 1, r) + at(c + 1, r)) / 3.0;
      } else if (lastRow) {
        mean = (at(c, r - 1) + at(c - 1, r) + at(c + 1, r)) / 3.0;
      } else {
        mean = (at(c - 1, r - 1) + at(c, r - 1) + at(c + 1, r - 1) + at(c - 1, r) + at(c + 1, r) + at(c - 1, r + 1) +
                at(c, r + 1) + at(c + 1, r + 1)) /
               8.0;
      }
      const double here = at(c, r);
      m_erosion.next[index] = float(here + double(factor) * (mean - here));
    }
  }
  std::swap(m_erosion.current, m_erosion.next);
}

std::string HeightmapEditor::SaveErosionFrame(int32_t number) {
  FromFloatHeights();
  // The frames' folder is made when missing rather than failing every frame.
  CreateDirectoryA(".\\screens\\", nullptr);
  const std::string name = ErosionFrameName(number);
  // A linked preview is reused for every frame; the first frame makes one over the whole window.
  if (m_preview != nullptr) {
    m_preview->SetHeights(m_heights.data());
  } else {
    HeightmapPreviewWindow::Create(m_instance, m_viewWindow, 0, 0, uint32_t(m_size), uint32_t(m_size),
                                   m_heights.data(), nullptr, &m_preview);
  }
  if (m_preview != nullptr) {
    m_preview->FillVertices();
    m_preview->Render();
    m_preview->SaveFrame(name.c_str());
  }
  return name;
}

bool HeightmapEditor::TakeEscapeRelease() {
  bool escape = false;
  MSG message{};
  while (PeekMessageA(&message, nullptr, kFirstKeyMessage, kLastKeyMessage, PM_REMOVE)) {
    if (message.message == WM_KEYUP && message.wParam == VK_ESCAPE) escape = true;
  }
  return escape;
}

void HeightmapEditor::Erode(int32_t iterations, double rate, float sedimentation, float flowExponent,
                            float smoothing, int32_t frames, int32_t firstFrame) {
  iterations = std::clamp(iterations, 0, kMaxErosionIterations);
  const bool hadPreview = m_preview != nullptr;
  // A frame interval of iterations / frames must be at least 1.
  frames = std::clamp(frames, 0, iterations);
  // 1.
  AllocateErosionBuffers();
  const ErosionArea area = GetErosionArea();
  // 2.
  m_progress->Show();
  m_progress->SetTitle("Applying erosion...");
  m_progress->SetRange(0, 5 * iterations + 5);
  m_progress->Reset();
  // 3-4.
  ToFloatHeights();
  int32_t frame = firstFrame;
  if (frames > 0) SaveErosionFrame(frame++);
  m_progress->Step();
  // 5.
  bool cancelled = false;
  for (int32_t i = 0; i < iterations; ++i) {
    if (TakeEscapeRelease()) {
      cancelled = true;
      break;
    }
    Sleep(0);
    if (rate > kMinimumRate) {
      m_progress->Step();
      if (i % 3 == 0) ComputeFlowTotals(area);
      m_progress->Step();
      m_progress->Step();
      ErosionPass(rate, sedimentation, flowExponent, area);
      Sleep(0);
    }
    m_progress->Step();
    RelaxationPass(area, smoothing);
    Sleep(0);
    m_progress->Step();
    if (frames > 0 && i % (iterations / frames) == 0) SaveErosionFrame(frame++);
  }
  if (cancelled) {
    // 8.
    FromFloatHeights();
    m_progress->Step();
  } else {
    // 6.
    m_progress->Step();
    if (frames > 0) SaveErosionFrame(frame);
    FromFloatHeights();
    m_progress->Step();
  }
  // 7. The picture shows the new heights (when it can be locked).
  RefreshPicture();
  m_progress->Close();
  // 9. A preview open before gets the new heights; one the frames made goes.
  if (hadPreview && m_preview != nullptr) {
    m_preview->SetHeights(m_heights.data());
    m_preview->FillVertices();
    m_preview->Render();
  } else if (!hadPreview && m_preview != nullptr) {
    delete m_preview;
    m_preview = nullptr;
  }
  FreeErosionBuffers();
}
