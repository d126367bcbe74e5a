#pragma once
// VLTRenderWindowBorder: the four thin strips 2616 (top), 2617 (bottom),
// 2618 (left) and 2619 (right) that frame the render window's dialog and
// show, when "bRenderWindowMemoryUsageFrame:General" is on, how close the
// loaded area's memory is to its budget. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Gdi.h"

class VLTRenderWindowBorder {
 public:
  static constexpr int kTop = 2616, kBottom = 2617, kLeft = 2618, kRight = 2619;

  // Takes the dialog's strips and hides them.
  explicit VLTRenderWindowBorder(HWND dialog);
  ~VLTRenderWindowBorder();
  VLTRenderWindowBorder(const VLTRenderWindowBorder&) = delete;
  VLTRenderWindowBorder& operator=(const VLTRenderWindowBorder&) = delete;

  // After a resize: the top and bottom strips span the client width, the
  // left and right its height, the right and bottom ones at their edges.
  void Layout();
  bool IsLaidOut() const { return m_laidOut; }
  // With the setting on: hidden below 0.85 x budget; shown in the warning
  // colour ("iBorderColorWarningR/G/B:General") up to the budget and in the
  // over-limit colour ("iBorderColorOverLimitR/G/B:General") from it on.
  void Paint(uint64_t total, uint64_t budget);
  bool IsVisible() const { return m_visible; }
  // The colour the strips were last filled with (COLORREF), or CLR_INVALID.
  COLORREF GetLastColour() const { return m_lastColour; }

 private:
  void Show(bool show);

  HWND m_dialog;
  HWND m_strips[4] = {};
  HBRUSH m_green = nullptr, m_yellow = nullptr, m_red = nullptr;
  bool m_visible = false;
  bool m_laidOut = false;
  COLORREF m_lastColour = CLR_INVALID;
};
