#pragma once
// Window regions: a region is a set of rectangles (a GDI object deleted with
// DeleteObject); a window given one shows only that part of itself, which
// the presenter honours. Kept apart from Win32Gdi.h so that only their users
// include them.

#include <vector>

#include "Platform/Win32/Win32Gdi.h"

struct HRGN__;
typedef HRGN__* HRGN;
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr int RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// dest becomes first combined with second by mode (second unused by
// RGN_COPY); the kind of the result, RGN_ERROR for a bad region or mode.
int CombineRgn(HRGN dest, HRGN first, HRGN second, int mode);
// The region's rectangles (none for an empty region); false for a handle that is no region.
bool Win32GetRegionRects(HRGN region, std::vector<RECT>& rects);
// The window takes the region (null: no region) and deletes it; the
// presenter shows only that part of the window. Answers 0 for a bad window.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's region into region; RGN_ERROR when the window has none.
int GetWindowRgn(HWND window, HRGN region);
// The window's region rectangles; false when the window has none.
bool Win32GetWindowRegion(HWND window, std::vector<RECT>& rects);
