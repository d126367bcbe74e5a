#pragma once
// The frame shared by the editor's small modeless windows that list places
// read from a text file (render-test failures, beta comments): list view
// 1018 with full-row select and grid lines, column widths as fractions of
// the client width less a vertical scroll bar, the window's extra-data list
// and its entry in the open form dialogs. UI thread only.

#include <cstddef>
#include <cstdint>

#include "Platform/Win32/Win32.h"

class NiMatrix3;
class QRNObjectCELL;

namespace PlaceListWindow {

constexpr int kList = 1018;
constexpr int kLoadButton = 5097;

struct Column {
  const char* m_title;
  float m_widthFraction;
  int m_format;  // LVCFMT_*
};

// Creates the window's extra list (false, nothing more, when it already has
// one), adds the window to the open form dialogs and sets up the list's
// styles and columns.
bool Initialize(HWND window, const Column* columns, uint32_t count);
// Empties the list, removes the window from the open form dialogs and destroys its extra list.
void Close(HWND window);
// Brings the open window forward, or creates the dialog resource with proc when none is open.
void OpenOrActivate(HWND open, int resource, DLGPROC proc, HWND owner);
// The list gets count rows (any earlier ones removed) whose columns ask the window for their text.
void SetRowCount(HWND window, size_t count, uint32_t columns);
// The render window shows cell with its camera at position turned by
// rotation, and updates its scene; nothing without a render window or cell.
void ShowPlace(QRNObjectCELL* cell, const float* position, const NiMatrix3& rotation);

}  // namespace PlaceListWindow
