/*
 * Runs the dialog of a location alias by moving values between the alias and the window's
 * controls. Install hands four functions to the alias class, which then reaches this code through
 * them. SetDialog fills the window and may already correct the alias's event data.
 * HandleDialogMessage writes a changed fill type into the alias at once, and GetDialog later
 * relies on that stored type to decide which controls to read. UpdateFillControls brings buttons
 * and enabled states in line with the alias after filling and after each fill change.
 */
#include "Mondrel/QRNForms/Quests/VLTLocAliasDialog.h"

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Quests/AliasDialogControls.h"
#include "Mondrel/QRNForms/Quests/QuestAliasComboBox.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"

#include "Platform/Win32/Win32Controls.h"

namespace {


using namespace AliasDialogControls;

// Pairs each check box with its flag. Filling and reading use this same table, so a new row works
// in both directions. The forced-by-other-alias flag has no box here, though UpdateFillControls
// depends on it.
constexpr FlagBox kLocFlagBoxes[] = {
    {5383, VLTBaseAlias::kFlagReservesTarget}, {5384, VLTBaseAlias::kFlagOptional},
    {5386, VLTBaseAlias::kFlagAllowReuse},     {5389, VLTBaseAlias::kFlagStoresText},
    {5390, VLTBaseAlias::kFlagAllowReserved},  {5391, VLTLocAlias::kAllowCleared},
};
constexpr int kLocFlagBoxCount = int(sizeof kLocFlagBoxes / sizeof kLocFlagBoxes[0]);
// Counts characters without the terminator: the edit control is limited to 260, and GetDialog's
// buffer holds 261 bytes.
constexpr size_t kLocNameLength = 260;

// Gives null both for a null alias and for one that is not a location alias; callers test the
// result and leave early.
VLTLocAlias* Location(VLTBaseAlias* alias) { return alias != nullptr ? alias->AsLocAlias() : nullptr; }

}  // namespace

void VLTLocAliasDialog::Install() {
  VLTBaseAlias::DialogFunctions functions;
  functions.m_setDialog = &SetDialog;
  functions.m_getDialog = &GetDialog;
  functions.m_closeDialog = &CloseDialog;
  functions.m_handleDialogMessage = &HandleDialogMessage;
  VLTLocAlias::SetDialogFunctions(functions);
}

void VLTLocAliasDialog::SetDialog(VLTBaseAlias* base, HWND window, QRNQuest* quest) {
  VLTLocAlias* alias = Location(base);
  if (alias == nullptr || window == nullptr) return;
  // The conditions panel has to exist before the conditions are filled into it and before
  // UpdateFillControls enables its controls.
  ConditionsPanel::CreateConditionsPanel(window, GetDlgItem(window, kConditionsPlace));
  SendDlgItemMessageA(window, kName, EM_LIMITTEXT, kLocNameLength, 0);
  SetDlgItemTextA(window, kName, alias->GetName().c_str() != nullptr ? alias->GetName().c_str() : "");
  ShowFlags(window, kLocFlagBoxes, kLocFlagBoxCount, alias->GetFlags());
  // This comes after ShowFlags, so the box still shows the stored flag and is merely closed to
  // clicks.
  if (quest != nullptr && (quest->GetQuestFlags() & QRNQuest::kFlagStartGameEnabled) != 0) {
    EnableDlgItem(window, 5390, false);
  }
  if (QRNCondition* conditions = alias->GetConditions()) {
    conditions->SetOwner(quest);
    conditions->FillConditionsPanel(window, false);
  }
  HWND forced = GetDlgItem(window, kForcedLocation);
  QRNDialog::FillFormComboBox(forced, kFormTypeLCTN, true, true, nullptr, nullptr, nullptr, nullptr);
  SelectData(window, kForcedLocation, alias->GetForcedLocation().m_form);
  QuestAliasComboBox::FillRefAliasComboBox(GetDlgItem(window, kRefAlias), quest, true);
  SelectData(window, kRefAlias, IDData(alias->GetRefAliasID()));
  QRNDialog::FillFormComboBox(GetDlgItem(window, kKeyword), kFormTypeKYWD, true, true, nullptr, nullptr, nullptr,
                              nullptr);
  SelectData(window, kKeyword, alias->GetKeyword().m_form);
  FillExternalQuestComboBox(GetDlgItem(window, kExternalQuest), quest);
  // The cast yields null when no quest is set or the form is not a quest. The same pointer then
  // drives the alias list, which must be filled for this quest before the stored alias ID can be
  // selected in it.
  auto* external = dynamic_cast<QRNQuest*>(alias->GetExternalQuest().m_form);
  SelectData(window, kExternalQuest, external);
  FillExternalAliasComboBox(GetDlgItem(window, kExternalAlias), external, true);
  SelectData(window, kExternalAlias, IDData(alias->GetExternalAliasID()));
  FillEventComboBox(GetDlgItem(window, kEvent));
  // The event shown is the quest's own, so the user cannot choose another one here.
  EnableDlgItem(window, kEvent, false);
  const uint32_t questEvent = quest != nullptr ? quest->GetScopeEvent() : VLTStoryEventManager::kNoEvent;
  const bool eventFill = alias->GetFillType() == VLTLocAlias::kFromEvent;
  int32_t eventIndex = -1;
  if (questEvent == VLTStoryEventManager::kNoEvent) {
    // Without a quest event an event fill cannot be: it becomes forced.
    if (eventFill) {
      alias->SetFillType(VLTLocAlias::kForced);
      alias->SetEventID(VLTStoryEventManager::kNoEvent);
      alias->SetEventMemberID(0xFFFFFFFFu);
    }
  } else {
    // A negative index means the story event manager does not know the quest's event.
    eventIndex = VLTStoryEventManager::GetEventIndex(questEvent);
    // Only an event fill takes the quest's event, so other fills open and close unchanged.
    if (eventFill) {
      // The comparison must come before SetEventID overwrites the old event, because a member ID
      // only has meaning within its event. If the alias holds event A with member 3 and the quest
      // now has event B, the member becomes 0xFFFFFFFF and the event B. With an unchanged, known
      // event, member 3 stays.
      if (alias->GetEventID() != questEvent) alias->SetEventMemberID(0xFFFFFFFFu);
      alias->SetEventID(eventIndex >= 0 ? questEvent : 0xFFFFFFFFu);
      if (eventIndex < 0) alias->SetEventMemberID(0xFFFFFFFFu);
    }
    // The quest's event is displayed for other fills too, without being written to the alias.
    SelectData(window, kEvent, CodeData(eventIndex >= 0 ? questEvent : 0xFFFFFFFFu));
  }
  FillEventDataComboBox(alias, window, eventIndex);
  QuestAliasComboBox::FillLocAliasComboBox(GetDlgItem(window, kForceInto), quest, true);
  SelectData(window, kForceInto, IDData(alias->GetForcedIntoAliasID()));
  // Must run last, since the fill type may have been changed to forced above.
  UpdateFillControls(alias, window);
}

void VLTLocAliasDialog::FillEventDataComboBox(VLTLocAlias* alias, HWND window, int32_t eventIndex) {
  FillEventMemberComboBox(window, kEventMember, eventIndex, true, alias->GetEventMemberID());
}

// Derives all states from the alias, not from the buttons. An alias forced by another one gets
// fill -1, which matches no type, so every fill control is disabled. An event fill counts as a
// variant of matching: conditions, event box and member list are enabled, the find-matching button
// is selected and the event box is checked.
void VLTLocAliasDialog::UpdateFillControls(VLTLocAlias* alias, HWND window) {
  if (alias == nullptr || window == nullptr) return;
  const bool forcedByOther = (alias->GetFlags() & VLTBaseAlias::kFlagForcedByOtherAlias) != 0;
  const int fill = forcedByOther ? -1 : int(alias->GetFillType());
  const bool matching = fill == VLTLocAlias::kFindMatching || fill == VLTLocAlias::kFromEvent;
  ConditionsPanel::EnableConditionControls(window, matching);
  EnableDlgItem(window, kFromEventBox, matching);
  EnableDlgItem(window, kForcedLocation, fill == VLTLocAlias::kForced);
  EnableDlgItem(window, kRefAlias, fill == VLTLocAlias::kFromRefAlias);
  EnableDlgItem(window, kKeyword, fill == VLTLocAlias::kFromRefAlias);
  EnableDlgItem(window, kExternalQuest, fill == VLTLocAlias::kFromExternalAlias);
  EnableDlgItem(window, kExternalAlias, fill == VLTLocAlias::kFromExternalAlias);
  EnableDlgItem(window, kEventMember, fill == VLTLocAlias::kFromEvent);
  // Cleared for every fill first, so that only the event case below checks it again.
  CheckDlgButton(window, kFromEventBox, BST_UNCHECKED);
  int radio = 0;
  switch (fill) {
    case VLTLocAlias::kFindMatching: radio = kFindMatchingButton; break;
    case VLTLocAlias::kForced: radio = kForcedButton; break;
    case VLTLocAlias::kFromRefAlias: radio = kFromRefAliasButton; break;
    case VLTLocAlias::kFromExternalAlias: radio = kExternalButton; break;
    case VLTLocAlias::kFromEvent:
      radio = kFindMatchingButton;
      CheckDlgButton(window, kFromEventBox, BST_CHECKED);
      break;
    default: return;  // forced by another alias: the buttons stay as they are
  }
  // CheckDlgButton changes just the button it is given, so the ones not chosen have to be cleared
  // here as well.
  for (int button : {kForcedButton, kFromRefAliasButton, kFindMatchingButton, 1036, kExternalButton}) {
    CheckDlgButton(window, button, button == radio ? BST_CHECKED : BST_UNCHECKED);
  }
}

// Updates the alias first, then offers every message to the conditions panel, including those
// already acted on. The return value is true, and result written, only when the panel handled the
// message.
bool VLTLocAliasDialog::HandleDialogMessage(VLTBaseAlias* base, HWND window, uint32_t message, WPARAM wParam,
                                            LPARAM lParam, INT_PTR* result, QRNQuest* quest) {
  VLTLocAlias* alias = Location(base);
  if (alias == nullptr) return false;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    int fill = -1;
    switch (LOWORD(wParam)) {
      case kForcedButton: fill = VLTLocAlias::kForced; break;
      case kFromRefAliasButton: fill = VLTLocAlias::kFromRefAlias; break;
      case kFindMatchingButton: fill = VLTLocAlias::kFindMatching; break;
      case kExternalButton: fill = VLTLocAlias::kFromExternalAlias; break;
      case kFromEventBox:
        // Both outcomes keep the find-matching button selected: a checked box gives an event fill,
        // an unchecked one a plain matching fill.
        fill = IsDlgButtonChecked(window, kFromEventBox) == BST_CHECKED ? VLTLocAlias::kFromEvent
                                                                         : VLTLocAlias::kFindMatching;
        break;
      default: break;
    }
    // Still -1 when the click came from a control that does not choose a fill.
    if (fill >= 0) {
      alias->SetFillType(uint16_t(fill));
      UpdateFillControls(alias, window);
    }
  } else if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
    if (LOWORD(wParam) == kEvent) {
      alias->SetEventID(uint32_t(SelectedID(window, kEvent)));
      FillEventDataComboBox(alias, window, VLTStoryEventManager::GetEventIndex(alias->GetEventID()));
    } else if (LOWORD(wParam) == kExternalQuest) {
      auto* external = dynamic_cast<QRNQuest*>(SelectedForm(window, kExternalQuest));
      alias->GetExternalQuest().SetForm(external);
      // Alias IDs belong to one quest, so a new quest needs a new list, and the selection restarts
      // at the first entry. The alias's external alias ID is not updated until GetDialog reads the
      // list.
      FillExternalAliasComboBox(GetDlgItem(window, kExternalAlias), external, true);
      ComboBoxSetCurSel(GetDlgItem(window, kExternalAlias), 0);
    }
  }
  (void)quest;
  QRNCondition* conditions = alias->GetConditions();
  intptr_t answer = 0;
  if (conditions == nullptr || !conditions->HandleConditionsPanelMessage(window, message, wParam, lParam, &answer)) {
    return false;
  }
  if (result != nullptr) *result = INT_PTR(answer);
  return true;
}

// Stores only the values that belong to the current fill type. With a forced fill, for example,
// the location is read from its list while the reference alias ID and keyword keep their earlier
// values. The buttons are not read, because HandleDialogMessage has already stored the type.
void VLTLocAliasDialog::GetDialog(VLTBaseAlias* base, HWND window) {
  VLTLocAlias* alias = Location(base);
  if (alias == nullptr || window == nullptr) return;
  char name[kLocNameLength + 1] = "";
  GetDlgItemTextA(window, kName, name, sizeof name);
  alias->SetName(name);
  alias->SetFlags(ReadFlags(window, kLocFlagBoxes, kLocFlagBoxCount, alias->GetFlags()));
  ConditionsPanel::SaveConditionColumnWidths(window);
  switch (alias->GetFillType()) {
    case VLTLocAlias::kForced: alias->GetForcedLocation().SetForm(SelectedForm(window, kForcedLocation)); break;
    case VLTLocAlias::kFromRefAlias:
      alias->SetRefAliasID(SelectedID(window, kRefAlias));
      alias->GetKeyword().SetForm(SelectedForm(window, kKeyword));
      break;
    case VLTLocAlias::kFromEvent:
      alias->SetEventID(uint32_t(SelectedID(window, kEvent)));
      alias->SetEventMemberID(uint32_t(SelectedID(window, kEventMember)));
      break;
    case VLTLocAlias::kFromExternalAlias:
      alias->GetExternalQuest().SetForm(SelectedForm(window, kExternalQuest));
      alias->SetExternalAliasID(SelectedID(window, kExternalAlias));
      break;
    default: break;
  }
  // -1 stands for no alias. The old link is dropped first and a new one set only if one is
  // selected: choosing alias 4 calls the setter with -1 and then 4, choosing none leaves -1.
  alias->SetForcedIntoAliasID(-1);
  const int32_t into = SelectedID(window, kForceInto);
  if (into != -1) alias->SetForcedIntoAliasID(into);
}

// Undoes the panel set-up made by SetDialog. It needs only the window, so the alias is ignored and
// nothing is saved here.
void VLTLocAliasDialog::CloseDialog(VLTBaseAlias* /*alias*/, HWND window) {
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::RemoveConditionsDialogExtra(window);
}
