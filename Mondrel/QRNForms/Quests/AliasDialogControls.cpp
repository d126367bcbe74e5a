/*
 * Fills and reads the controls of alias dialogs, with the combo's item data as the link between an
 * entry and its value. Numbers are stored through IDData or CodeData and read with SelectedID,
 * while entries that hold form pointers are read with SelectedForm, so a caller must use the
 * reader that fits the filler. Nothing is kept between calls: the state lives in the controls, and
 * the fill functions replace what a combo held before.
 */
#include "Mondrel/QRNForms/Quests/AliasDialogControls.h"

#include "Mondrel/QRNForms/Quests/QuestAliasComboBox.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

#include "Platform/Win32/Win32Controls.h"

namespace AliasDialogControls {

void ShowFlags(HWND dialog, const FlagBox* boxes, int count, uint32_t flags) {
  for (int i = 0; i < count; ++i) {
    CheckDlgButton(dialog, boxes[i].control, (flags & boxes[i].flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
}

// With flags 0x5, a ticked box for 0x2 and a cleared one for 0x4 give 0x3; bit 0x1 has no box and
// stays. A control the dialog lacks reads as not ticked, so its bit is cleared.
uint32_t ReadFlags(HWND dialog, const FlagBox* boxes, int count, uint32_t flags) {
  for (int i = 0; i < count; ++i) {
    if (IsDlgButtonChecked(dialog, boxes[i].control) == BST_CHECKED) {
      flags |= boxes[i].flag;
    } else {
      flags &= ~boxes[i].flag;
    }
  }
  return flags;
}

int32_t SelectedID(HWND dialog, int control) {
  HWND combo = GetDlgItem(dialog, control);
  const LRESULT index = combo != nullptr ? SendMessageA(combo, CB_GETCURSEL, 0, 0) : -1;
  // A missing combo and one without a selection both end here, with the same -1 that " NONE "
  // gives.
  if (index < 0) return -1;
  // Read directly: the -1 of " NONE " is also the combo's error answer.
  return int32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(index), 0));
}

QRNForm* SelectedForm(HWND dialog, int control) {
  HWND combo = GetDlgItem(dialog, control);
  // The item data is cast without a check, so this is for combos whose entries hold form pointers,
  // not IDs.
  if (combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return nullptr;
  return static_cast<QRNForm*>(ComboBoxGetSelectedData(combo));
}

void SelectData(HWND dialog, int control, void* data) {
  HWND combo = GetDlgItem(dialog, control);
  if (combo == nullptr) return;
  // An unknown value falls back to the first entry, so the combo doesn't stay blank when the data
  // names something no longer listed.
  if (ComboBoxSelectByData(combo, data) < 0) ComboBoxSetCurSel(combo, 0);
}

void FillEventMemberComboBox(HWND dialog, int control, int32_t eventIndex, bool locations, uint32_t selectedMember) {
  HWND combo = GetDlgItem(dialog, control);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", IDData(-1), false);
  // The sign is tested before the cast, since -1 would become 4294967295 as an unsigned index.
  const VLTStoryEventData* event = eventIndex >= 0 ? VLTStoryEventManager::GetEventData(uint32_t(eventIndex)) : nullptr;
  if (event == nullptr) {
    ComboBoxSetCurSel(combo, 0);
    EnableWindow(combo, FALSE);
    return;
  }
  const StoryEventMemberType kind = locations ? StoryEventMemberType::Location : StoryEventMemberType::Reference;
  for (uint32_t i = 0; i < event->GetMemberCount(); ++i) {
    const VLTStoryEventMember& member = event->GetMember(i);
    if (member.m_type == kind) ComboBoxAddItem(combo, member.GetName(), CodeData(member.m_id), true);
  }
  // A selectedMember of 0xFFFFFFFF becomes -1 as item data and so finds " NONE ". A member of the
  // other kind isn't in the list and ends at the first entry.
  SelectData(dialog, control, CodeData(selectedMember));
  EnableWindow(combo, TRUE);
}

// No entry is selected here; the caller does that after the fill.
void FillEventComboBox(HWND combo) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", IDData(-1), false);
  for (uint32_t i = 0; i < VLTStoryEventManager::GetEventCount(); ++i) {
    const VLTStoryEventData* event = VLTStoryEventManager::GetEventData(i);
    if (event != nullptr) ComboBoxAddItem(combo, event->GetName(), CodeData(event->m_id), true);
  }
}

void FillExternalQuestComboBox(HWND combo, const QRNQuest* owner) {
  if (combo == nullptr) return;
  QRNDialog::FillFormComboBox(combo, kFormTypeQUST, true, true, nullptr, nullptr, nullptr, nullptr);
  if (owner == nullptr) return;
  // A working copy is not filed: the quest it edits is the one left out.
  const QRNForm* left = owner;
  if (owner->IsTemporary()) left = QRNForm::LookupByID(owner->GetFormID());
  // The quest is found by its pointer, not its name. If the lookup by form ID found nothing, the
  // index is -1 and the list stays whole.
  const int index = left != nullptr ? ComboBoxFindData(combo, const_cast<QRNForm*>(left)) : -1;
  if (index >= 0) SendMessageA(combo, CB_DELETESTRING, WPARAM(index), 0);
}

void FillExternalAliasComboBox(HWND combo, const QRNQuest* external, bool locations) {
  if (combo == nullptr) return;
  if (external == nullptr) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    ComboBoxAddItem(combo, " NONE ", IDData(-1), false);
  } else if (locations) {
    QuestAliasComboBox::FillLocAliasComboBox(combo, external, true);
  } else {
    QuestAliasComboBox::FillRefAliasComboBox(combo, external, true);
  }
}

}  // namespace AliasDialogControls
