#pragma once
// HeightmapSelection: the area of the heightmap editor's 2048 x 2048 sample
// window that brushes, noise, erosion and copy are limited to: a rectangle
// (mode 0) or a polygon drawn point by point (mode 1), optionally inverted.
// Without an active selection every sample counts as selected. A polygon's
// even-odd mask is computed once per Close, so Contains answers from it.
// One per HeightmapEditor; UI thread only.

#include <cstdint>
#include <vector>

// A polygon point in window sample coordinates.
struct SelectionPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// Left and top inclusive, right and bottom exclusive once closed; -1 unset.
struct SelectionBounds {
  int32_t left = -1;
  int32_t top = -1;
  int32_t right = -1;
  int32_t bottom = -1;
};

class HeightmapSelection {
 public:
  static constexpr int32_t kModeRectangle = 0;
  static constexpr int32_t kModePolygon = 1;
  static constexpr int32_t kWindowSize = 2048;
  // Points are added in blocks of this many slots.
  static constexpr int32_t kCapacityStep = 128;

  HeightmapSelection() = default;
  HeightmapSelection(const HeightmapSelection&) = delete;
  HeightmapSelection& operator=(const HeightmapSelection&) = delete;

  void SetMode(int32_t mode) { m_mode = mode; }
  int32_t GetMode() const { return m_mode; }
  // Stores the corners as given (any order), opens the selection and makes it active.
  void SetRectangle(int32_t top, int32_t left, int32_t bottom, int32_t right);
  // Rectangle mode: the stored corners. Polygon mode: the stored bounds when
  // closed, else the extremes of the points (no points: left and top
  // INT32_MAX, right and bottom 0).
  SelectionBounds GetBounds() const;
  // Appends a polygon point. A repeat of the last point is refused (false);
  // past three points, a point continuing the last two points' vertical or
  // horizontal run moves the last point instead. Active above two points.
  bool AddPoint(int32_t x, int32_t y);
  int32_t GetPointCount() const { return m_count; }
  // The point, or point 0 for an index out of range ({0, 0} without points).
  SelectionPoint GetPoint(int32_t index) const;
  // Rectangle: sorts the corners and clamps them to 0..2048. Polygon: bounds
  // clamped to 0..2047 and the mask rebuilt over them (an empty polygon
  // gives an empty mask).
  void Close();
  // Whether a sample is selected (closes an open selection first).
  bool Contains(int32_t x, int32_t y);
  // Unset bounds, no points, no mask, inactive and open; mode and inversion stay.
  void ClearSelection();

  bool IsActive() const { return m_active; }
  bool IsClosed() const { return m_closed; }
  bool IsInverted() const { return m_inverted; }
  void SetInverted(bool inverted) { m_inverted = inverted; }

 private:
  // Whether the polygon's outline crosses the ray from (x, y) towards +x an odd number of times.
  bool IsInsidePolygon(int32_t x, int32_t y) const;

  int32_t m_capacity = 0;
  int32_t m_count = 0;
  int32_t m_mode = kModeRectangle;
  SelectionBounds m_bounds;
  std::vector<SelectionPoint> m_points;
  std::vector<uint8_t> m_mask;  // (right - left) x (bottom - top), polygon mode
  bool m_active = false;
  bool m_closed = false;
  bool m_inverted = false;
};
