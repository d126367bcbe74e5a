/*
 * Lists the failed views of a render-test file and takes the camera to the one double-clicked. The
 * load button asks for a file name, and LoadFile replaces the shared g_entries, sets the row count
 * to match and derives the title from the first entry. The list asks for its text cell by cell
 * through LVN_GETDISPINFOA, and GetItemText answers from g_entries, so the vector and the row
 * count have to change together. Forget drops the window handle and the entries when the window
 * goes away.
 */
#include "Mondrel/QRNForms/RenderTestFailuresWindow.h"

#include <cstdio>

#include "Mondrel/QRNForms/PlaceListWindow.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/RenderTestLimits.h"
#include "QXCore/QXMathConstants.h"

namespace {


const PlaceListWindow::Column kColumns[] = {
    {"Position", 0.3f, LVCFMT_CENTER},   {"Rotation", 0.3f, LVCFMT_CENTER},  {"Draw Time", 0.1f, LVCFMT_CENTER},
    {"Geom Count", 0.1f, LVCFMT_CENTER}, {"Tri Count", 0.1f, LVCFMT_CENTER}, {"Light Count", 0.1f, LVCFMT_CENTER},
};

// Set in WM_INITDIALOG once the list is set up, and back to null in Forget.
HWND g_window = nullptr;
// The index of an entry is its row in the list; both the text requests and the double click rely
// on that.
std::vector<RenderTestResult> g_entries;

void SetTitle(HWND window) {
  char title[512];
  // The first entry's cell stands for the whole list. With no entries, or with a null cell in the
  // first, the title says UNKNOWN.
  const QRNObjectCELL* cell = g_entries.empty() ? nullptr : g_entries.front().m_cell;
  if (cell == nullptr) {
    std::snprintf(title, sizeof(title), "Render Failures for Cell:\tUNKNOWN");
  } else if (cell->IsInterior()) {
    std::snprintf(title, sizeof(title), "Render Failures for Cell:\t'%s'", cell->GetFormEditorID());
  } else {
    const QRNWorldSpace* worldSpace = cell->GetWorldSpace();
    std::snprintf(title, sizeof(title), "Render Failures for Cell:\t%sd (%i, %i) '%s'",
                  worldSpace != nullptr ? worldSpace->GetFormEditorID() : "", int(cell->GetGridX()),
                  int(cell->GetGridY()), cell->GetFormEditorID());
  }
  SetDlgItemTextA(window, RenderTestFailuresWindow::kTitleText, title);
}

void GetItemText(NMLVDISPINFOA* info) {
  // The list may ask for other things than text. The size is tested before the cast below, which
  // would turn a negative one into a huge buffer length.
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const auto index = size_t(info->item.iItem);
  // A negative item number turns into a huge size_t, so this one test covers both ends.
  if (index >= g_entries.size()) return;
  const RenderTestResult& view = g_entries[index];
  char* text = info->item.pszText;
  const auto size = size_t(info->item.cchTextMax);
  switch (info->item.iSubItem) {
    case 0:
      std::snprintf(text, size, "%.2f, %.2f, %.2f", double(view.m_position.x), double(view.m_position.y),
                    double(view.m_position.z));
      break;
    case 1: {
      // The conversion gives radians and the column shows degrees: 1.5708 appears as 90.00.
      float angles[3] = {0.0f, 0.0f, 0.0f};
      (void)view.m_rotation.ToEulerAnglesXYZ(angles[0], angles[1], angles[2]);
      std::snprintf(text, size, "%.2f, %.2f, %.2f", double(angles[0] * QXMath::kRadiansToDegrees),
                    double(angles[1] * QXMath::kRadiansToDegrees), double(angles[2] * QXMath::kRadiansToDegrees));
      break;
    }
    case 2: std::snprintf(text, size, "%i", int(view.m_values.m_timeMilliseconds)); break;
    case 3: std::snprintf(text, size, "%i", int(view.m_values.m_geometryCount)); break;
    case 4: std::snprintf(text, size, "%i", int(view.m_values.m_triangleCount)); break;
    case 5: std::snprintf(text, size, "%i", int(view.m_values.m_activeLights)); break;
    default: text[0] = '\0'; break;
  }
}

// Runs twice when the window is closed by WM_CLOSE, once directly and once from the WM_DESTROY
// that DestroyWindow sends, so each step has to bear repetition. IDCANCEL gets here through
// WM_DESTROY alone.
void Forget(HWND window) {
  if (g_window == window) g_window = nullptr;
  PlaceListWindow::Close(window);
  g_entries.clear();
}

}  // namespace

namespace RenderTestFailuresWindow {

void Open(HWND owner) {
  PlaceListWindow::OpenOrActivate(g_window, kRenderTestFailuresResource, &RenderTestFailuresWindowProc, owner);
}

HWND GetOpenWindow() { return g_window; }

const std::vector<RenderTestResult>& GetEntries() { return g_entries; }

bool LoadFile(HWND window, const char* name) {
  g_entries.clear();
  // The dialog answers below "RTF", separator included.
  const char* file = name != nullptr ? name : "";
  while (*file == '\\' || *file == '/') ++file;
  // Relative to the current directory: both "a.txt" and "\a.txt" give ".\RTF\a.txt".
  char path[MAX_PATH];
  std::snprintf(path, sizeof(path), ".\\RTF\\%s", file);
  const bool read = QRNObjectCELL::ReadRenderTestFile(path, g_entries);
  // Taken from the vector whether or not the read succeeded, so the list has no rows without an
  // entry behind them.
  PlaceListWindow::SetRowCount(window, g_entries.size(), uint32_t(sizeof(kColumns) / sizeof(kColumns[0])));
  SetTitle(window);
  return read;
}

}  // namespace RenderTestFailuresWindow

INT_PTR CALLBACK RenderTestFailuresWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (!PlaceListWindow::Initialize(window, kColumns, sizeof(kColumns) / sizeof(kColumns[0]))) return TRUE;
      SetDlgItemTextA(window, RenderTestFailuresWindow::kTitleText, "");
      ShowWindow(window, SW_SHOW);
      g_window = window;
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == PlaceListWindow::kLoadButton && HIWORD(wParam) == BN_CLICKED) {
        char name[MAX_PATH] = "";
        // The result of the load is not needed here, because LoadFile has already brought the list
        // and title up to date.
        if (QRNDialog::ShowTextFileDialog(window, "RTF", "Select Render Test Failure file", true, name, sizeof(name),
                                          nullptr)) {
          (void)RenderTestFailuresWindow::LoadFile(window, name);
        }
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        DestroyWindow(window);
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(PlaceListWindow::kList)) break;
      if (header->code == LVN_GETDISPINFOA) {
        GetItemText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return TRUE;
      }
      if (header->code == NM_DBLCLK) {
        const int row = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
        // A double click on the empty part of the list gives row -1, which must be caught before
        // the cast to size_t. An entry without a cell has no place to show.
        if (row >= 0 && size_t(row) < g_entries.size() && g_entries[size_t(row)].m_cell != nullptr) {
          const RenderTestResult& view = g_entries[size_t(row)];
          const float position[3] = {view.m_position.x, view.m_position.y, view.m_position.z};
          PlaceListWindow::ShowPlace(view.m_cell, position, view.m_rotation);
        }
        return TRUE;
      }
      break;
    }
    case WM_CLOSE:
      Forget(window);
      DestroyWindow(window);
      return TRUE;
    case WM_DESTROY:
      Forget(window);
      return TRUE;
    default:
      break;
  }
  return FALSE;
}
