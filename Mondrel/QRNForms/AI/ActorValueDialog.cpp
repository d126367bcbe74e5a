/*
 * Moves an actor value's data between its form and its dialog, and runs the abbreviation export
 * and import. Install registers the three dialog functions with ActorValueInfo; each deals with
 * the controls particular to actor values and passes the rest to the QRNFormIDListView base. The
 * skill controls hang on GetSkillData: when it gives null, the floats are shown blank and are not
 * read back.
 */
#include "Mondrel/QRNForms/AI/ActorValueDialog.h"

#include "Mondrel/misc/PerkTree/VLTSkillPerkTreeWindow.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QXSystem/QXFile.h"

namespace {

constexpr int kActorValueStatusBarPart = 2;

// The four skill floats by slot, in the order of their controls.
float* ActorValueSkillSlot(ActorValueSkillData* data, int slot) {
  // Slot n belongs to control kFirstSkillFloatControl + n, so this order must follow the control
  // ids. The slot is not range checked and must be 0 to 3.
  float* slots[4] = {&data->m_useMultiplier, &data->m_useOffset, &data->m_improveMultiplier, &data->m_improveOffset};
  return slots[slot];
}

void EnableActorValueSkillControls(HWND window, bool enable) {
  for (int slot = 0; slot < 4; ++slot) EnableDlgItem(window, ActorValueInfo::kFirstSkillFloatControl + slot, enable);
  EnableDlgItem(window, ActorValueInfo::kPerkTreeButton, enable);
  EnableDlgItem(window, ActorValueInfo::kSkillCategoryControl, enable);
}

}  // namespace

void ActorValueDialog::Install() {
  ActorValueInfo::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  ActorValueInfo::SetDialogFunctions(functions);
}

void ActorValueDialog::SetFormDialog(ActorValueInfo* form, HWND window) {
  SetDlgItemTextA(window, ActorValueInfo::kStoredNameControl, form->GetStoredName() != nullptr ? form->GetStoredName() : "");
  SetDlgItemTextA(window, ActorValueInfo::kTypeTextControl, form->GetTypeText());
  // Keeps typed text within the buffer GetFormDialog reads into, which is this limit plus one for
  // the terminator.
  SendDlgItemMessageA(window, ActorValueInfo::kAbbreviationControl, EM_LIMITTEXT, ActorValueInfo::kAbbreviationLimit, 0);
  SetDlgItemTextA(window, ActorValueInfo::kAbbreviationControl, form->GetAbbreviation());
  // The category combo is filled once per dialog.
  HWND category = GetDlgItem(window, ActorValueInfo::kSkillCategoryControl);
  // A count above zero means an earlier call on this window filled the list; filling it again
  // would show each category twice.
  if (category != nullptr && SendMessageA(category, CB_GETCOUNT, 0, 0) <= 0) {
    // Items must stay in category order, because GetFormDialog takes the selected position as the
    // category number.
    for (uint32_t i = 0; i < ActorValueInfo::kSkillCategoryCount; ++i) {
      ComboBoxAddItem(category, GetSkillCategoryName(i), reinterpret_cast<void*>(uintptr_t(i)), false);
    }
  }
  ActorValueSkillData* skill = form->GetSkillData();
  for (int slot = 0; slot < 4; ++slot) {
    const int control = ActorValueInfo::kFirstSkillFloatControl + slot;
    if (skill != nullptr) {
      SetDlgItemFloat(window, control, *ActorValueSkillSlot(skill, slot), 4);
    } else {
      SetDlgItemTextA(window, control, "");
    }
  }
  if (category != nullptr) {
    // Without skill data, -1 clears the selection. GetFormDialog then reads back -1, fails its
    // range test and leaves the category alone.
    SendMessageA(category, CB_SETCURSEL, skill != nullptr ? WPARAM(form->GetSkillCategory()) : WPARAM(-1), 0);
  }
  EnableActorValueSkillControls(window, skill != nullptr);
  // The qualified name runs the base class's own version, which looks after the controls not
  // handled above.
  form->QRNFormIDListView::SetFormDialog(window);
}

void ActorValueDialog::GetFormDialog(ActorValueInfo* form, HWND window) {
  if (ActorValueSkillData* skill = form->GetSkillData()) {
    for (int slot = 0; slot < 4; ++slot) {
      *ActorValueSkillSlot(skill, slot) = GetDlgItemFloat(window, ActorValueInfo::kFirstSkillFloatControl + slot);
    }
  }
  form->QRNFormIDListView::GetFormDialog(window);
  char abbreviation[ActorValueInfo::kAbbreviationLimit + 1] = "";
  GetDlgItemTextA(window, ActorValueInfo::kAbbreviationControl, abbreviation, sizeof(abbreviation));
  form->SetAbbreviation(abbreviation);
  const LRESULT selected = SendDlgItemMessageA(window, ActorValueInfo::kSkillCategoryControl, CB_GETCURSEL, 0, 0);
  if (selected >= 0 && selected < LRESULT(ActorValueInfo::kSkillCategoryCount)) form->SetSkillCategory(uint32_t(selected));
}

// Takes only the click on the perk tree button, answering it with result 1 and true; every other
// message gets the base class's answer. The result pointer may be null.
bool ActorValueDialog::HandleMessage(ActorValueInfo* form, HWND window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == ActorValueInfo::kPerkTreeButton && HIWORD(wParam) == BN_CLICKED) {
    VLTSkillPerkTreeWindow::Open(window, form);
    if (result != nullptr) *result = 1;
    return true;
  }
  return form->QRNFormIDListView::HandleDialogMessage(window, message, wParam, lParam, result);
}

void ActorValueDialog::RunExport(HWND owner) {
  char path[260] = "";
  // No start folder: the chosen path is kept whole, wherever it lies.
  if (!QRNDialog::ShowTextFileDialog(owner, "", "Select Actor Value Export File", false, path, sizeof path, nullptr)) {
    return;
  }
  // Opened for reading just to learn whether the path is already taken.
  QXFile existing(path, QXFile::kRead, 0, false);
  if (existing.Exists()) {
    // Any answer but Yes ends the export before the old file is touched.
    if (MessageBoxA(owner, "File already exists.  Overwrite?", "File Already Exists", MB_YESNO) != IDYES) return;
    DeleteFileA(path);
  }
  // The status text is set on success only; after a cancelled or failed export it stays as it was.
  if (ExportActorValueAbbreviationsToFile(path)) {
    SetStatusBarText(kActorValueStatusBarPart, "Exporting actor values...Done!");
  }
}

void ActorValueDialog::RunImport(HWND owner) {
  char path[260] = "";
  // True asks for an existing file to open, where RunExport passes false to choose one to save.
  if (!QRNDialog::ShowTextFileDialog(owner, "", "Select Actor Value Import File", true, path, sizeof path, nullptr)) {
    return;
  }
  if (ImportActorValueAbbreviationsFromFile(path)) {
    SetStatusBarText(kActorValueStatusBarPart, "Importing actor values...Done!");
  }
}
