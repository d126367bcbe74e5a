// The quest window's lists: the quest selection dialog (3234).

#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace quest_picker {

using Editor = QRNQuestEditor;

QuestPickerParams* Params(HWND dialog) { return reinterpret_cast<QuestPickerParams*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

void ShowRowText(NMLVDISPINFOA* info) {
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const auto* quest = reinterpret_cast<const QRNForm*>(info->item.lParam);
  const size_t size = size_t(info->item.cchTextMax);
  if (info->item.iSubItem == 1) {
    std::snprintf(info->item.pszText, size, quest != nullptr ? "(%08X)" : "", quest != nullptr ? quest->GetFormID() : 0u);
    return;
  }
  if (quest == nullptr) {
    std::snprintf(info->item.pszText, size, "%s", "ALL");
    return;
  }
  const char* editorID = quest->GetFormEditorID();
  std::snprintf(info->item.pszText, size, "%s%s", editorID[0] != '\0' ? editorID : "EMPTY",
                quest->IsDeleted() ? "- DELETED" : (quest->IsAltered() ? " *" : ""));
}

// OK: every selected row's quest (the "all" row adds none); 1 when a row was selected.
INT_PTR TakeSelection(HWND dialog) {
  QuestPickerParams* params = Params(dialog);
  HWND list = GetDlgItem(dialog, Editor::kPickerList);
  bool any = false;
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    any = true;
    auto* quest = static_cast<QRNForm*>(ListViewGetItemData(list, row));
    if (quest != nullptr && params != nullptr) params->m_quests.PushBack(quest);
  }
  return any ? 1 : 0;
}

}  // namespace quest_picker

void QRNQuestEditor::FillQuestPicker(HWND dialog, QuestPickerParams* params) {
  HWND list = GetDlgItem(dialog, kPickerList);
  if (list == nullptr || params == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  std::vector<QRNForm*> quests;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeQUST, [&](QRNForm* quest) -> uint32_t {
      if (quest != params->m_excluded && !quest->IsDeleted()) quests.push_back(quest);
      return 1;
    });
  }
  std::stable_sort(quests.begin(), quests.end(), [](const QRNForm* a, const QRNForm* b) {
    return strcasecmp(a->GetFormEditorID(), b->GetFormEditorID()) < 0;
  });
  if (params->m_allRow != 0) ListViewInsertCallbackRow(list, nullptr, 2, -1);
  for (QRNForm* quest : quests) ListViewInsertCallbackRow(list, quest, 2, -1);
  bool preselected = false;
  for (QRNForm* quest : params->m_quests) {
    if (quest != nullptr && ListViewSelectItemByData(list, quest, true) >= 0) preselected = true;
  }
  if (!preselected && params->m_allRow != 0) ListViewSelectItem(list, 0, false);
  params->m_quests.RemoveAll();
}

INT_PTR CALLBACK QRNQuestEditor::QuestPickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  namespace picker = quest_picker;
  switch (message) {
    case WM_INITDIALOG: {
      if (QRNDialog::GetExtraList(dialog) == nullptr && QRNDialog::CreateExtraList(dialog) == nullptr) return FALSE;
      auto* params = reinterpret_cast<QuestPickerParams*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(params));
      FillQuestPicker(dialog, params);
      if (HWND list = GetDlgItem(dialog, kPickerList)) {
        RECT area{};
        GetClientRect(list, &area);
        ListViewInsertColumn(list, 0, "Quests", int(area.right - area.left), LVCFMT_LEFT);
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->idFrom == UINT_PTR(kPickerList) && header->code == LVN_GETDISPINFOA) {
        picker::ShowRowText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        EndDialog(dialog, picker::TakeSelection(dialog));
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY: QRNDialog::DestroyExtraList(dialog); return FALSE;
    default: return FALSE;
  }
}
