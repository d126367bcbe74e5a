#pragma once
// The landscape edit settings: the modeless tool window (dialog 203, class
// "LandClass") that shows and changes the landscape edit module's shared
// state (VLTLandscapeColorState): brush radius and falloff, the editing mode,
// the two vertex colours and the custom colours, the texture to paint and
// its opacity, the height mode of the draw mode. The landscape edit module
// opens it and keeps its window. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

class DialogImage;

constexpr int kLandscapeEditDialogResource = 203;
// Private messages: +11 paints a swatch (wParam its id, lParam the colour),
// +18 loads the preview of a land texture (lParam, null for none), +21
// refreshes every control from the state, +24 selects the current texture.
constexpr UINT kLandscapeEditPaintSwatch = WM_USER + 11;
constexpr UINT kLandscapeEditLoadPreview = WM_USER + 18;
constexpr UINT kLandscapeEditRefresh = WM_USER + 21;
constexpr UINT kLandscapeEditSelectTexture = WM_USER + 24;

INT_PTR CALLBACK LandscapeEditDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace LandscapeEditDialog {
// Creates the window over owner (the landscape edit module's call); the window.
HWND Create(HWND owner);
// The open window, or null.
HWND GetWindow();
// Columns and rows of the land texture list, then the current texture's row
// (or the first) is made visible and clicked.
void FillTextureList(HWND list);
// The list's text callback.
void GetListItemText(NMLVDISPINFOA* info);
// The list's sort function: key 1 ID, 2 Used, 3 file name; negative descends.
int CALLBACK CompareListItems(LPARAM first, LPARAM second, LPARAM key);
// The list's current sort key.
int GetSortKey();
// The preview the window shows (empty when none).
const DialogImage& GetPreview();
}  // namespace LandscapeEditDialog
