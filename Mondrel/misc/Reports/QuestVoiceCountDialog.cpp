#include "Mondrel/misc/Reports/QuestVoiceCountDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/OpenWindowsDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include <cstdio>

namespace {

constexpr uint8_t kFormTypeQuest = 77;

QuestVoiceCountMap s_counts;
int32_t s_total = 0;
HWND s_openWindow = nullptr;
QuestVoiceLineCounter s_counter = nullptr;
constexpr int kColumnCount = 3;

// A row whose every column's text is asked for on display.
void AppendRow(HWND list, const QRNForm* quest) { ListViewInsertCallbackRow(list, const_cast<QRNForm*>(quest), kColumnCount, -1); }

void Recount(HWND list) {
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  s_total = 0;
  CountQuestVoiceLines(s_counts, list);
  AppendRow(list, nullptr);  // the total row
}

void SetupColumns(HWND list) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
  }
  RECT client = {};
  GetClientRect(list, &client);
  const double width = static_cast<double>(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  ListViewInsertColumn(list, 0, "Editor ID", static_cast<int>(0.6 * width), LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Form ID", static_cast<int>(0.01 * width), LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "Lines", static_cast<int>(0.39 * width), LVCFMT_LEFT);
}

void FillRowText(NMLVDISPINFOA* info) {
  LVITEMA& item = info->item;
  if (!(item.mask & LVIF_TEXT) || item.pszText == nullptr || item.cchTextMax <= 0) return;
  const auto* quest = reinterpret_cast<const QRNForm*>(item.lParam);
  const size_t size = static_cast<size_t>(item.cchTextMax);
  int written = 0;
  if (quest == nullptr) {
    switch (item.iSubItem) {
      case 0: written = std::snprintf(item.pszText, size, "-- TOTAL --"); break;
      case 1: written = std::snprintf(item.pszText, size, "--"); break;
      default:
        written = s_counter != nullptr ? std::snprintf(item.pszText, size, "-- %d --", s_total)
                                       : std::snprintf(item.pszText, size, "%s", kQuestVoiceCountUnavailableText);
        break;
    }
  } else {
    switch (item.iSubItem) {
      case 0: written = std::snprintf(item.pszText, size, "%s", quest->GetFormEditorID()); break;
      case 1: written = std::snprintf(item.pszText, size, "%08X", quest->GetFormID()); break;
      default: {
        // Without a counter a 0 would claim a quest has no lines.
        if (s_counter == nullptr) {
          item.pszText[0] = '\0';
          break;
        }
        const auto found = s_counts.find(quest);
        written = std::snprintf(item.pszText, size, "%d", found != s_counts.end() ? found->second : 0);
        break;
      }
    }
  }
  if (written < 0) item.pszText[0] = '\0';
}

}  // namespace

void SetQuestVoiceLineCounter(QuestVoiceLineCounter counter) { s_counter = counter; }
bool CanCountQuestVoiceLines() { return s_counter != nullptr; }
HWND GetQuestVoiceCountWindow() { return s_openWindow; }
int32_t GetQuestVoiceCountTotal() { return s_total; }

void CountQuestVoiceLines(QuestVoiceCountMap& map, HWND list) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(kFormTypeQuest, [&](QRNForm* quest) -> uint32_t {
    if (s_counter != nullptr) {
      const int32_t lines = s_counter(quest);
      map[quest] = lines;
      s_total += lines;
    }
    AppendRow(list, quest);
    return 1;
  });
}

INT_PTR CALLBACK QuestVoiceCountDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND list = GetDlgItem(window, kQuestVoiceCountListItem);
  switch (message) {
    case WM_INITDIALOG:
      if (s_openWindow != nullptr) {
        EndDialog(window, 0);
        // A modeless window is only hidden by EndDialog: have it destroyed too.
        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
      }
      s_openWindow = window;
      SetupColumns(list);
      Recount(list);
      ShowWindow(window, SW_SHOW);
      RefreshOpenWindowsDialog();
      return TRUE;

    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != static_cast<UINT_PTR>(kQuestVoiceCountListItem)) return FALSE;
      if (header->code == LVN_GETDISPINFOA) {
        FillRowText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return TRUE;
      }
      if (header->code == NM_DBLCLK) {
        if (auto* quest = static_cast<QRNForm*>(ListViewGetSelectedData(list))) {
          quest->OpenDialog(QRNDialog::GetMainWindow(), false, 1);
        }
        return TRUE;
      }
      return FALSE;
    }

    case WM_COMMAND:
      if (LOWORD(wParam) == kQuestVoiceCountRefreshButton) {
        if (MessageBoxA(nullptr, "This might take a while.", "Continue?", MB_YESNO) == IDYES) Recount(list);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        if (window == s_openWindow) SetFocus(nullptr);
        // Destroying the window (rather than only ending it) frees it and
        // runs the WM_DESTROY clean-up once.
        DestroyWindow(window);
        return TRUE;
      }
      return FALSE;

    case WM_DESTROY:
      if (s_openWindow != window) return FALSE;
      s_counts.clear();
      SetFocus(nullptr);
      s_openWindow = nullptr;
      RefreshOpenWindowsDialog();
      return TRUE;

    default:
      return FALSE;
  }
}
