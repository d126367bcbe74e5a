#pragma once
// The heightmap editor's colour mask dialog (resource 3201): the ten height
// thresholds of the colour scheme with a colour each, the grid colour and
// the brush colour. Modal; it edits a working copy of the colours, keeps the
// thresholds in its controls (each mask at least as high as the one below
// it) and hands both to the scheme only on OK, which also recolours the
// editor's picture and saves the scheme to the preferences. Opened with
// DialogBoxParam and the HeightmapEditor as its parameter (none ends it at
// once); the caller unchecks its toolbar button when it returns. UI thread only.

#include <array>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

namespace ColourMaskDialog {
constexpr int kTemplate = 3201;
constexpr int kMaskCount = 10;
// One mask's threshold edit, its spinner, its vertical trackbar (position
// 65535 - threshold) and its colour button.
struct MaskControls {
  int edit;
  int spinner;
  int trackbar;
  int button;
};
constexpr std::array<MaskControls, kMaskCount> kMasks = {{{1000, 2102, 31000, 31009},
                                                          {1001, 2101, 31017, 31010},
                                                          {1002, 2106, 31018, 31011},
                                                          {1003, 2040, 31043, 31012},
                                                          {1004, 2107, 31060, 31013},
                                                          {1005, 2108, 31001, 31014},
                                                          {1017, 2109, 31002, 31015},
                                                          {1006, 2110, 31003, 31016},
                                                          {1007, 2111, 31004, 31019},
                                                          {1008, 2112, 31005, 31020}}};
constexpr int kGridButton = 1016;
constexpr int kBrushButton = 1018;
constexpr int kCancel = 31066;
constexpr int kReset = 31067;
// The heightmap editor window's toolbar button of the dialog.
constexpr int kToolbarCommand = 40383;
}  // namespace ColourMaskDialog

// The scheme's colour of mask index + 1 for index 0..9, all zero otherwise.
HeightColour GetSchemeColour(int index);
// The open dialog's window, null while none is open.
HWND GetOpenColourMaskDialog();
// The dialog procedure; WM_INITDIALOG's lParam is the HeightmapEditor.
INT_PTR CALLBACK ColourMaskProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
