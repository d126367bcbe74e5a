#pragma once
// HeightColorScheme: the heightmap editor's colour ramp, ten stops of a
// threshold and a colour each, plus the cell grid's and the brush
// outline's colours. The same thresholds lock heights against the tools: a
// height below the first or above the last may not be changed. One
// instance for the process, kept in the preferences file
// ("VardelEditorPrefs.ini", section HeightMapEditor) through 22 settings.
// UI thread only.

#include <array>
#include <cstdint>

// A colour, each component 0..1.
struct HeightColour {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

class HeightColorScheme {
 public:
  static constexpr int kStopCount = 10;

  // A threshold and its colour, as SetStops takes them.
  struct Stop {
    int32_t threshold = 0;
    HeightColour colour;
  };

  // The scheme, read from the settings on first use.
  static HeightColorScheme& Get();

  // r << 24 | g << 16 | b << 8 | a, each from its low 8 bits.
  static uint32_t PackRGBA(uint32_t r, uint32_t g, uint32_t b, uint32_t a);
  // The same from components 0..1, each as trunc(component x 255).
  static uint32_t PackRGBA(const HeightColour& colour);

  // Copies the 22 settings into the scheme: colour bytes / 255, thresholds as stored.
  void LoadFromSettings();
  // Packs the scheme into its settings and writes them to the preferences
  // file: colours 0-9, brush, grid, thresholds 0-9.
  void SaveToSettings() const;

  // The colour of a height: below the first threshold the first stop's, at
  // or above the last the last stop's, else the blend between the two stops
  // around it. False, leaving colour untouched, above 65535.
  bool ColourAt(int32_t height, HeightColour& colour) const;
  // Whether the tools may change a height: first threshold <= height <= last.
  bool IsEditable(int32_t height) const {
    return height >= m_thresholds[0] && height <= m_thresholds[kStopCount - 1];
  }
  // Replaces the ten stops; each threshold keeps its low 16 bits.
  void SetStops(const std::array<Stop, kStopCount>& stops);
  void SetBrushColour(const HeightColour& colour) { m_brush = colour; }
  void SetGridColour(const HeightColour& colour) { m_grid = colour; }

  int32_t GetThreshold(int index) const { return m_thresholds[index]; }
  const HeightColour& GetColour(int index) const { return m_colours[index]; }
  const HeightColour& GetBrushColour() const { return m_brush; }
  const HeightColour& GetGridColour() const { return m_grid; }

 private:
  HeightColorScheme();

  std::array<int32_t, kStopCount> m_thresholds{};
  std::array<HeightColour, kStopCount> m_colours{};
  HeightColour m_grid;
  HeightColour m_brush;
};
