#pragma once
// DialogSlider: binds a trackbar of a dialog to a field that shows the
// slider's value as a number, a scaled decimal or a label. Positions are
// 8-bit; an inverted slider mirrors its positions within the range (the
// leftmost reads the highest). The climate and weather dialogs use it too.
// UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class DialogSlider {
 public:
  enum DisplayKind : uint32_t {
    kDisplayPosition = 0,  // the position as an unsigned integer
    kDisplayDecimal = 1,   // a decimal between the two floats
    kDisplayLabel = 2,     // the position's label
  };
  static constexpr int kLabelCount = 256;
  static constexpr int kLabelLength = 64;

  // Sets the trackbar's range (lowest to highest position). With labels
  // (indexed by position, at least highest + 1 of them; a null entry is an
  // empty label) the labels of the positions in range are copied (cut to 63
  // bytes) and shown; otherwise the position is shown.
  void InitLabels(HWND dialog, int sliderID, int displayID, int furtherID, uint8_t lowest, uint8_t highest,
                  bool inverted, const char* const* labels);
  // Sets the range; when lowestFloat is below highestFloat the display shows
  // lowestFloat + (highestFloat - lowestFloat) * position / highest position
  // with decimals places, otherwise the position.
  void InitFloat(HWND dialog, int sliderID, int displayID, int furtherID, float lowestFloat, float highestFloat,
                 int decimals, uint8_t lowest, uint8_t highest, bool inverted);
  // The trackbar's position, mirrored when inverted.
  uint8_t GetPosition() const;
  // Sets the trackbar (mirrored when inverted) and the display; nothing for a value outside the range.
  void SetPosition(uint8_t value);
  void UpdateDisplay() const;
  // A horizontal or vertical scroll message from the slider updates the display: true.
  bool HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  DisplayKind GetDisplayKind() const { return m_displayKind; }
  int GetFurtherID() const { return m_furtherID; }

 private:
  HWND Slider() const;
  void SetRange(HWND dialog, int sliderID, int displayID, int furtherID, uint8_t lowest, uint8_t highest, bool inverted);
  uint8_t Lowest() const;
  uint8_t Highest() const;

  HWND m_dialog = nullptr;
  int m_sliderID = 0;
  int m_displayID = 0;
  int m_furtherID = 0;  // kept for the dialog that made the slider
  DisplayKind m_displayKind = kDisplayPosition;
  bool m_inverted = false;
  char m_labels[kLabelCount][kLabelLength] = {};
  float m_lowestFloat = 0.0f;
  float m_highestFloat = 0.0f;
  int m_decimals = 0;

 public:
  // A change of a decimal slider's edit (EN_CHANGE of its display item) moves
  // the trackbar to the position nearest the typed value, held within the
  // range; a text that already shows the trackbar's value moves nothing, so
  // filling the edit never shifts the byte. True when the message was that change.
  bool HandleEditChange(HWND dialog, UINT message, WPARAM wParam);
};
