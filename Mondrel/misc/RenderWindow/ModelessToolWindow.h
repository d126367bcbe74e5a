#pragma once
// The parts the render window's modeless tool windows (Show/Hide, picking
// preferences) share: one window at a time, raised again when opened twice,
// its rectangle kept in four INI settings (X, Y, width, height).

#include "Platform/Win32/Win32Window.h"

class Setting;

namespace ModelessToolWindow {

// Shows, repaints and activates open; false (and nothing done) for null.
bool Raise(HWND open);
// Stores window's rectangle in the four settings.
void StorePlacement(HWND window, Setting& x, Setting& y, Setting& width, Setting& height);
// Moves window to the stored position (once a width was stored), shows it and
// ends the creation's size-move so the stored rectangle is kept.
void RestorePlacementAndShow(HWND window, const Setting& x, const Setting& y, const Setting& width);
// Moves a child control of window by (dx, dy) and grows it by (dw, dh).
void ShiftControl(HWND window, HWND control, int dx, int dy, int dw, int dh);

}  // namespace ModelessToolWindow
