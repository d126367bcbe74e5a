#pragma once
// QRNColorControl: a colour editor made of dialog items (three number
// fields, three up-down buttons, an edit button and a swatch). The fields
// hold red, green and blue, or hue, saturation and value with
// "bUseColorControlsHSV:General"; everything outside sees 0x00BBGGRR.
// The owner dialog passes its messages to HandleMessage. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"
#include "Platform/Win32/Win32CommonDialogs.h"

// The eight item ids, in this order.
struct ColorControlIDs {
  ColorControlIDs();
  ColorControlIDs(int32_t red, int32_t green, int32_t blue, int32_t redSpin, int32_t greenSpin, int32_t blueSpin,
                  int32_t editButton, int32_t swatch)
      : m_red(red), m_green(green), m_blue(blue), m_redSpin(redSpin), m_greenSpin(greenSpin), m_blueSpin(blueSpin),
        m_editButton(editButton), m_swatch(swatch) {}
  int32_t m_red, m_green, m_blue;
  int32_t m_redSpin, m_greenSpin, m_blueSpin;
  int32_t m_editButton;
  int32_t m_swatch;
};

class QRNColorControl {
 public:
  // ids null: the default ids. With all eight items the fields clamp to 0..255 integers.
  QRNColorControl(HWND window, const ColorControlIDs* ids);
  QRNColorControl(const QRNColorControl&) = delete;
  QRNColorControl& operator=(const QRNColorControl&) = delete;

  bool HasControls() const;
  // Writes colour (0x00BBGGRR) into the fields, paints the swatch and ends the inert state.
  void SetColor(uint32_t colour);
  // The fields as 0x00BBGGRR (an unreadable field counts 0).
  uint32_t GetColor() const;
  // Fills the swatch with colour's low 24 bits and keeps the dialog from painting over it.
  void PaintSwatch(uint32_t colour);
  void EnableControls(bool enable);
  // True when the message was the control's; result then holds the answer.
  bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

  // The chooser's hook (null: none).
  void SetHook(LPCCHOOKPROC hook) { m_hook = hook; }
  HWND GetWindow() const { return m_window; }
  const ColorControlIDs& GetIDs() const { return m_ids; }

  // Conversions, each channel 0..255.
  static void RGBToHSV(uint32_t red, uint32_t green, uint32_t blue, uint32_t hsv[3]);
  static void HSVToRGB(uint32_t hue, uint32_t saturation, uint32_t value, uint32_t rgb[3]);
  // The sixteen custom colours of the chooser, shared by every colour control.
  static COLORREF* GetCustomColors();

 private:
  // The colour the three fields show, converted to RGB in HSV mode.
  uint32_t ColorFromFields() const;
  // Writes an RGB colour into the fields (converted in HSV mode).
  void WriteFields(uint32_t colour);
  int32_t FieldID(int index) const;

  HWND m_window;
  ColorControlIDs m_ids;
  LPCCHOOKPROC m_hook = nullptr;
  bool m_busy = true;
};
