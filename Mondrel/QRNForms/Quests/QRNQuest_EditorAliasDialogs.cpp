// The quest window's alias dialogs: the modal host that runs an alias's
// template (3363 reference, 3364 location) over an editing copy, editing
// the selected alias of the alias page and making new aliases there.

#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Mondrel/QRNForms/Quests/QuestAliasPage.h"
#include "Mondrel/QRNForms/Quests/VLTLocAliasDialog.h"
#include "Mondrel/QRNForms/Quests/VLTRefAliasDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

// What the host keeps with its window.
struct AliasDialogData {
  VLTBaseAlias* alias = nullptr;
  QRNQuest* quest = nullptr;
};

AliasDialogData* DataOf(HWND dialog) {
  return reinterpret_cast<AliasDialogData*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// A fill whose data is incomplete cannot be told by the saved record: it is
// read back as a search (with conditions) or as forced to nothing. The user
// is told so at OK and may go back to complete it (Cancel keeps the window).
bool ConfirmFillTypeAfterReload(HWND dialog, const VLTBaseAlias& alias) {
  const uint16_t reloaded = alias.GetFillTypeAfterReload();
  if (reloaded == alias.GetFillType()) return true;
  const bool location = alias.AsLocAlias() != nullptr;
  const bool search = location ? reloaded == VLTLocAlias::kFindMatching : reloaded == VLTRefAlias::kFindMatching;
  const char* name = search ? (location ? "Find Matching Location" : "Find Matching Reference")
                            : (location ? "Specific Location" : "Specific Reference");
  char text[400];
  std::snprintf(text, sizeof text,
                "The chosen fill type is missing its data, so the saved alias will be read back as \"%s\"%s.\r\n\r\n"
                "Press OK to keep it so, or Cancel to complete it.",
                name, search ? "" : " with nothing chosen");
  return MessageBoxA(dialog, text, "Alias Fill Type", MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

}  // namespace

void QRNQuestEditor::InstallAliasDialogs() {
  VLTLocAliasDialog::Install();
  VLTRefAliasDialog::Install();
}

INT_PTR CALLBACK QRNQuestEditor::AliasDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* data = reinterpret_cast<AliasDialogData*>(lParam);
    if (data == nullptr || data->alias == nullptr) {
      EndDialog(dialog, 0);
      return TRUE;
    }
    SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(data));
    QRNDialog::CreateExtraList(dialog);
    data->alias->SetDialog(dialog, data->quest);
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
  }
  AliasDialogData* data = DataOf(dialog);
  if (data == nullptr) return FALSE;
  if (message == WM_COMMAND && HIWORD(wParam) == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    const bool ok = LOWORD(wParam) == IDOK;
    if (ok) {
      data->alias->GetDialog(dialog);
      if (!ConfirmFillTypeAfterReload(dialog, *data->alias)) return TRUE;
    }
    data->alias->CloseDialog(dialog);
    EndDialog(dialog, ok ? 1 : 0);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    // The alias's panes let their windows go first.
    INT_PTR ignored = 0;
    data->alias->HandleDialogMessage(dialog, message, wParam, lParam, &ignored, data->quest);
    QRNDialog::DestroyExtraList(dialog);
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    return TRUE;
  }
  // As the form dialogs answer: a handled message's result, when it is not 0, is the dialog's answer.
  INT_PTR result = 0;
  if (!data->alias->HandleDialogMessage(dialog, message, wParam, lParam, &result, data->quest) || result == 0) {
    return FALSE;
  }
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
  return result;
}

bool QRNQuestEditor::RunAliasDialog(HWND owner, VLTBaseAlias* alias, QRNQuest* quest) {
  if (alias == nullptr) return false;
  AliasDialogData data{alias, quest};
  return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(alias->GetDialogTemplate()), owner, &AliasDialogProc,
                         reinterpret_cast<LPARAM>(&data)) == 1;
}

void QRNQuestEditor::EditAlias(HWND list, QRNQuest* quest) {
  if (list == nullptr || quest == nullptr) return;
  auto* alias = static_cast<VLTBaseAlias*>(ListViewGetSelectedData(list));
  if (alias == nullptr) return;
  std::unique_ptr<VLTBaseAlias> copy(alias->CreateDuplicate());
  if (!copy) return;
  copy->SetQuest(quest);
  copy->SetAliasID(alias->GetAliasID());
  if (VLTRefAlias* reference = copy->AsRefAlias()) VLTRefAliasDialog::CopyScriptListPane(reference, alias->AsRefAlias());
  HWND owner = GetParent(list);
  if (RunAliasDialog(owner, copy.get(), quest)) {
    const std::string oldName = alias->GetName().c_str() != nullptr ? alias->GetName().c_str() : "";
    alias->CopyFrom(copy.get());
    if (VLTRefAlias* reference = alias->AsRefAlias()) {
      reference->SetScriptListPaneObject(copy->AsRefAlias()->GetScriptListPaneObject());
    }
    if (!QuestAliasPage::ValidateAliasName(owner, alias)) alias->SetName(oldName.c_str());
    quest->UpdateForcedIntoFlags();
    const int row = ListViewFindItemByData(list, alias);
    if (row >= 0) SendMessageA(list, LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
  }
}

void QRNQuestEditor::NewAlias(HWND list, QRNQuest* quest, bool location) {
  if (quest == nullptr) return;
  // The ID is used from now on, whatever happens to the alias.
  const int32_t id = quest->TakeNextAliasID();
  std::unique_ptr<VLTBaseAlias> fresh;
  if (location) {
    fresh = std::make_unique<VLTLocAlias>(quest, id);
  } else {
    fresh = std::make_unique<VLTRefAlias>(quest, id);
  }
  // A new alias starts forced to nothing: the one fill that a record with no fill data keeps (a search needs
  // conditions first).
  fresh->SetFillType(location ? VLTLocAlias::kForced : VLTRefAlias::kForced);
  HWND owner = list != nullptr ? GetParent(list) : nullptr;
  if (!RunAliasDialog(owner, fresh.get(), quest) || !QuestAliasPage::ValidateAliasName(owner, fresh.get())) return;
  VLTBaseAlias* kept = fresh->CreateDuplicate();
  kept->SetQuest(quest);
  kept->SetAliasID(id);
  if (VLTRefAlias* reference = kept->AsRefAlias()) {
    reference->SetScriptListPaneObject(fresh->AsRefAlias()->GetScriptListPaneObject());
  }
  quest->AddAlias(kept);
  if (!location) quest->UpdateForcedIntoFlags();
  QuestAliasPage::FillAliasList(list, quest);
}
