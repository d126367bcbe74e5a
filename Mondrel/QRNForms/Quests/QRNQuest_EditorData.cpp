// The quest window's data page (3227): name, type, filter, priority, event,
// flags, dialogue line count, the export buttons, the text globals and the
// dialogue conditions.

#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/DialogExtraPanelData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Exports/DialogueExportManager.h"
#include "Mondrel/misc/ObjectWindow/FormListColumns.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QuestDialogueCounts.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace quest_data_page {

using Editor = QRNQuestEditor;
using Quest = QRNQuest;

// These IDs have to match the controls of template 3227. The page looks its controls up by ID each
// time it needs one and keeps no window handles between calls.
constexpr int kEditorIDEdit = 5500;
constexpr int kTypeCombo = 1228;
constexpr int kFilterEdit = 1061;
constexpr int kPriorityEdit = 2160;
constexpr int kEventCombo = 1227;
constexpr int kStartsEnabledBox = 2162;
constexpr int kRunOnceBox = 2165;
constexpr int kWarnOnAliasFillFailureBox = 2167;
constexpr int kAllowRepeatedStagesBox = 2164;
constexpr int kExcludeFromDialogueExportBox = 2166;
constexpr int kExportSceneDialogueButton = 5631;
constexpr int kExportDialogueButton = 1593;
constexpr int kCountVoiceDataButton = 1594;
constexpr int kVoiceCountEdit = 5086;
constexpr int kLineCountText = 2161;
constexpr int kConditionsLabel = 2159;
constexpr int kTextGlobalList = 5548;

// Index 0 is no type; the others are the game's own, known by number only.
constexpr const char* kQuestTypeNames[Editor::kQuestTypeCount] = {
    "None", "Type 1", "Type 2", "Type 3", "Type 4", "Type 5", "Type 6", "Type 7", "Type 8", "Type 9"};

// Ties a check box to the quest flag bit it shows.
struct FlagBox {
  int m_control;
  uint16_t m_flag;
};
// InitDataPage loops over this table to set the boxes and ApplyDataPage loops over it to read them
// back, so a box added here is both shown and stored.
constexpr FlagBox kFlagBoxes[] = {{kStartsEnabledBox, Quest::kFlagStartGameEnabled},
                                  {kRunOnceBox, Quest::kFlagRunOnce},
                                  {kWarnOnAliasFillFailureBox, Quest::kFlagWarnOnAliasFillFailure},
                                  {kAllowRepeatedStagesBox, Quest::kFlagAllowRepeatedStages},
                                  {kExcludeFromDialogueExportBox, Quest::kFlagExcludeFromDialogueExport}};

// A box in the indeterminate state counts as not checked.
bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Changes one bit and leaves the others alone: with flags 5, switching flag 4 off gives 1, and
// switching flag 2 on gives 7. The complement is computed as an int, hence the cast back to 16
// bits.
void SetFlag(QRNQuest* quest, uint16_t flag, bool on) {
  const uint16_t flags = quest->GetQuestFlags();
  quest->SetQuestFlags(uint16_t(on ? (flags | flag) : (flags & ~flag)));
}

// The dialogue line count: every response of every info of the quest's topics.
uint32_t CountQuestResponses(const QRNForm* quest) {
  // Topics are matched by pointer to their quest, so the caller has to pass the real quest, as
  // InitDataPage does with the dialog's form, and not the working copy.
  uint32_t total = 0;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // The null check matters for the match below: a null quest would equal the GetQuest() of a topic
  // that has none, and such topics would be counted.
  if (handler == nullptr || quest == nullptr) return 0;
  handler->ForEachFormOfType(kFormTypeDIAL, [&](QRNForm* form) -> uint32_t {
    const auto* topic = dynamic_cast<const QRNTopic*>(form);
    if (topic != nullptr && topic->GetQuest() == quest) CountTopicResponses(topic, total);
    return 1;
  });
  return total;
}

// " NONE " (-1) then every story event type in registry order, its code as item data.
void FillEventComboBox(HWND combo) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", reinterpret_cast<void*>(intptr_t(-1)), false);
  // Registry entries that are null are skipped, so a row's position need not equal its registry
  // index. The code stored as item data is what identifies the event, and both SelectedEvent and
  // the selection in InitDataPage go by it.
  for (uint32_t i = 0; i < VLTStoryEventManager::GetEventCount(); ++i) {
    const VLTStoryEventData* event = VLTStoryEventManager::GetEventData(i);
    if (event == nullptr) continue;
    ComboBoxAddItem(combo, event->GetName(), reinterpret_cast<void*>(uintptr_t(event->m_id)), false);
  }
}

uint32_t SelectedEvent(HWND dialog) {
  HWND combo = GetDlgItem(dialog, kEventCombo);
  // CB_GETCURSEL gives -1 when nothing is selected, and a missing combo box is given the same
  // value, so both end up as no event below.
  const int index = combo != nullptr ? int(SendMessageA(combo, CB_GETCURSEL, 0, 0)) : -1;
  // Entry 0 is " NONE "; its item data (-1) reads as an error through the combo wrappers.
  if (index <= 0) return Quest::kNoEvent;
  return uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(index), 0));
}

// An event scopes the quest: it does not start enabled and the box cannot say otherwise.
void ShowStartsEnabled(QRNQuest* copy, HWND dialog) {
  // Not just display: for a scoped quest this clears the flag in the copy before the box is drawn
  // from it. Going back to no event enables the box again but does not restore the flag, so the
  // user has to check it anew.
  const bool scoped = copy->GetScopeEvent() != Quest::kNoEvent;
  if (scoped) copy->SetStartGameEnabled(false);
  EnableWindow(GetDlgItem(dialog, kStartsEnabledBox), scoped ? FALSE : TRUE);
  CheckDlgButton(dialog, kStartsEnabledBox,
                 (copy->GetQuestFlags() & Quest::kFlagStartGameEnabled) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// Takes down what InitDataPage attached to the dialog: the conditions panel and the stage data
// entry in the extra list.
void RemoveConditionsPanel(HWND dialog) {
  ConditionsPanel::ClearCurrentConditionItem(dialog);
  ConditionsPanel::RemoveConditionsDialogExtra(dialog);
  if (BaseExtraList* list = QRNDialog::GetExtraList(dialog)) list->RemoveExtra(uint8_t(kDialogExtraQuestStageData));
}

// The filter is a folder path: one trailing backslash, none when empty.
std::string FilterFromText(const char* text) {
  // "Main" becomes "Main\", "Main\" stays as it is, and null or empty text gives an empty filter.
  std::string filter = text != nullptr ? text : "";
  if (!filter.empty() && filter.back() != '\\') filter += '\\';
  return filter;
}

// One row per text global the copy holds.
void FillTextGlobals(const QRNQuest* copy, HWND list) {
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // The global's pointer is the row's item data, which DeleteSelectedTextGlobals reads back. The
  // row's text is asked for later through LVN_GETDISPINFOA.
  for (uint32_t i = 0; i < copy->GetTextGlobalCount(); ++i) {
    if (QRNForm* global = copy->GetTextGlobalAt(i)) ListViewInsertCallbackRow(list, global, 2, -1);
  }
}

// Insert: a global picked from all of them joins the list unless it is there already.
void InsertTextGlobal(QRNQuest* copy, HWND dialog, HWND list) {
  QXTArray<QRNForm*> globals;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeGLOB, [&globals](QRNForm* form) -> uint32_t {
      if (form != nullptr) globals.Add(form);
      return 1;
    });
  }
  if (globals.GetSize() == 0) return;
  QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(dialog, nullptr, &globals, nullptr, nullptr, false);
  // The row is added only when the copy accepted the global, which keeps the list and the copy in
  // step. Cancelling the selection leaves both alone.
  if (chosen != nullptr && copy->AddTextGlobal(chosen)) ListViewInsertCallbackRow(list, chosen, 2, -1);
}

// Delete: every selected row's global goes, the search going on from the row before each removed one.
void DeleteSelectedTextGlobals(QRNQuest* copy, HWND list) {
  // LVM_GETNEXTITEM looks after the row it is given, and -1 means from the top. With rows 1 and 2
  // selected, removing row 1 moves the other up to 1, and the search after row 0 finds it. Going
  // on from the removed row itself would skip it.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row - 1), LVNI_SELECTED))) {
    // The item data has to be read before the row is deleted, since afterwards the index belongs
    // to the next row.
    copy->RemoveTextGlobal(static_cast<QRNForm*>(ListViewGetItemData(list, row)));
    SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
  }
}

// True means the notification was dealt with here. Other codes, and keys other than Insert and
// Delete, return false and go on to the conditions panel in HandleDataPageMessage.
bool HandleTextGlobalNotify(QRNQuest* copy, HWND dialog, const NMHDR* header) {
  HWND list = header->hwndFrom;
  switch (header->code) {
    // The answer is written into the notification's own structure, so the const has to be cast
    // away.
    case LVN_GETDISPINFOA: FormListGetDisplayText(reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header))); return true;
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      if (key == VK_INSERT) InsertTextGlobal(copy, dialog, list);
      if (key == VK_DELETE) DeleteSelectedTextGlobals(copy, list);
      return key == VK_INSERT || key == VK_DELETE;
    }
    // The menu's choice comes back as a WM_COMMAND. HandleDataPageMessage then uses the control ID
    // given here to tell that the menu was opened over this list.
    case NM_RCLICK: ShowComponentPopupMenu(dialog, Editor::kListMenu, kTextGlobalList); return true;
    default: return false;
  }
}

// The user picks any of the quest's scenes; their dialogue is exported.
void ExportPickedScenes(HWND dialog, QRNQuest* quest) {
  if (quest == nullptr || quest->GetSceneCount() == 0) return;
  QXTArray<QRNForm*> scenes;
  for (uint32_t i = 0; i < quest->GetSceneCount(); ++i) scenes.Add(quest->GetSceneAt(i));
  QXTArray<QRNForm*> picked;
  if (!QRNDialog::ShowFormMultiSelectionDialog(dialog, nullptr, &scenes, &picked, nullptr, nullptr)) return;
  std::vector<VLTScene*> chosen;
  // Only picked forms that really are scenes are kept. If none remain, the export below gets null
  // and not an empty list.
  for (uint32_t i = 0; i < picked.GetSize(); ++i) {
    if (auto* scene = dynamic_cast<VLTScene*>(picked[i])) chosen.push_back(scene);
  }
  DialogueExportManager::Get().ExportSceneDialogue(nullptr, quest, chosen.empty() ? nullptr : &chosen);
}

}  // namespace quest_data_page

// A type out of range gives an empty string, never null, so the result can be used as text
// directly.
const char* QRNQuestEditor::GetQuestTypeName(uint32_t type) {
  return type < kQuestTypeCount ? quest_data_page::kQuestTypeNames[type] : "";
}

void QRNQuestEditor::InitDataPage(QRNQuest* copy, HWND dialog, int windowFlag) {
  namespace page = quest_data_page;
  (void)windowFlag;
  if (BaseExtraList* list = QRNDialog::GetExtraList(dialog)) {
    // The old entry goes first because the set-up runs again when the page is reopened, and a
    // second stage data entry must not pile up.
    list->RemoveExtra(uint8_t(kDialogExtraQuestStageData));
    list->AddExtra(new DialogExtraQuestStageData);
  }
  SetDlgItemTextA(dialog, page::kFilterEdit, copy->GetObjectWindowFilter().c_str());
  // The limits 0 to 100 also keep the priority within the uint8_t that ApplyDataPage casts it to.
  ClampEditControl(GetDlgItem(dialog, page::kPriorityEdit), 0.0f, 100.0f, true, 0);
  SetDlgItemInt(dialog, page::kPriorityEdit, copy->GetPriority(), FALSE);
  char count[16];
  // The count comes from the dialog's real quest, while the fields around it show the working
  // copy.
  std::snprintf(count, sizeof count, "%u", page::CountQuestResponses(QRNDialog::GetDialogForm(dialog)));
  SetDlgItemTextA(dialog, page::kLineCountText, count);
  HWND events = GetDlgItem(dialog, page::kEventCombo);
  page::FillEventComboBox(events);
  // When no row carries the copy's event, which includes an event the registry does not list, the
  // first row is selected, and SelectedEvent reads that as no event.
  if (events != nullptr && ComboBoxSelectByData(events, reinterpret_cast<void*>(uintptr_t(copy->GetScopeEvent()))) < 0) {
    ComboBoxSetCurSel(events, 0);
  }
  if (HWND types = GetDlgItem(dialog, page::kTypeCombo)) {
    SendMessageA(types, CB_RESETCONTENT, 0, 0);
    // Rows are added in type order because the CBN_SELCHANGE handler takes the row index itself as
    // the type. Reordering or leaving out a row would store the wrong type.
    for (uint32_t type = 0; type < kQuestTypeCount; ++type) {
      ComboBoxAddItem(types, GetQuestTypeName(type), reinterpret_cast<void*>(uintptr_t(type)), false);
    }
    ComboBoxSelectByData(types, reinterpret_cast<void*>(uintptr_t(copy->GetQuestType())));
  }
  // This has to come before ShowStartsEnabled, which then corrects the starts-enabled box for a
  // quest with an event.
  for (const page::FlagBox& box : page::kFlagBoxes) {
    CheckDlgButton(dialog, box.m_control, (copy->GetQuestFlags() & box.m_flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  page::ShowStartsEnabled(copy, dialog);
  // The editor ID and the name.
  copy->QRNForm::SetFormDialog(dialog);
  if (HWND globals = GetDlgItem(dialog, page::kTextGlobalList)) {
    FormListSetupColumns(globals);
    page::FillTextGlobals(copy, globals);
  }
  // The dialogue conditions under their label; editable unless another user holds the quest.
  HWND label = GetDlgItem(dialog, page::kConditionsLabel);
  // If the panel cannot be made, only a warning is reported and the rest of the page still works.
  // HandleDataPageMessage checks for the panel's list before passing it messages.
  if (label == nullptr || !ConditionsPanel::CreateConditionsPanel(dialog, label)) {
    ReportWarning(WarningCategory::Quests, "Failed to create Conditions window.");
  } else {
    copy->GetDialogueConditions().FillConditionsPanel(dialog, true);
    QRNForm* quest = QRNDialog::GetDialogForm(dialog);
    // With no form behind the dialog the conditions stay editable.
    ConditionsPanel::EnableConditionControls(dialog, quest == nullptr || quest->IsNotCheckedOutByOther());
  }
  // A window opened at one of the quest's forms or rows goes there now.
  TakeOpenRequest(dialog);
}

// Reads the controls that are not fully tracked while the user works. The quest type and the text
// globals are not read here, because HandleDataPageMessage already put them into the copy as they
// changed.
void QRNQuestEditor::ApplyDataPage(QRNQuest* copy, HWND dialog) {
  namespace page = quest_data_page;
  // GetDlgItemInt gives 0 for an empty field or one that is not a number, so such a priority is
  // stored as 0.
  copy->SetPriority(uint8_t(GetDlgItemInt(dialog, page::kPriorityEdit, nullptr, FALSE)));
  for (const page::FlagBox& box : page::kFlagBoxes) page::SetFlag(copy, box.m_flag, page::IsChecked(dialog, box.m_control));
  char filter[260] = "";
  // The buffer holds 259 characters and the terminator, and longer text is cut. The trailing
  // backslash is added afterwards in a std::string, so it needs no room here.
  GetDlgItemTextA(dialog, page::kFilterEdit, filter, sizeof filter);
  copy->SetObjectWindowFilter(page::FilterFromText(filter));
  copy->SetScopeEvent(page::SelectedEvent(dialog));
  copy->QRNForm::GetFormDialog(dialog);
  copy->SetAltered(true);
  ConditionsPanel::SaveConditionColumnWidths(dialog);
  ConditionsPanel::ClearCurrentConditionItem(dialog);
  auto* quest = dynamic_cast<QRNQuest*>(QRNDialog::GetDialogForm(dialog));
  // Has to be read before the commit, which overwrites the real quest's priority with the copy's.
  const uint8_t oldPriority = quest != nullptr ? quest->GetPriority() : 0;
  // If the quest had 30 and the page says 50, the commit first writes 50 to the quest. When
  // CanDelete then refuses, the quest, the copy and the field all go back to 30, while the other
  // committed changes stay. A commit that did not happen skips all this.
  if (CommitCopyToQuest(dialog) && quest != nullptr && quest->GetPriority() != oldPriority && !quest->CanDelete()) {
    // The quest's dialogue is held elsewhere: the priority stays as it was in both.
    quest->SetPriority(oldPriority);
    // Without this the copy would still differ from the quest and the next commit would bring the
    // refused priority back.
    copy->SetPriority(oldPriority);
    SetDlgItemInt(dialog, page::kPriorityEdit, oldPriority, FALSE);
    MessageBoxA(dialog, "Quest priority cannot be changed because:\n", "Operation Failure", MB_OK | MB_ICONWARNING);
  }
  // Runs whether or not the commit went through, because the page is being left either way.
  page::RemoveConditionsPanel(dialog);
}

bool QRNQuestEditor::HandleDataPageMessage(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam,
                                           LPARAM lParam, INT_PTR* result) {
  namespace page = quest_data_page;
  // The order of the checks is the page's own lists and buttons first and the conditions panel
  // last, so the panel sees only what the page did not take.
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(page::kTextGlobalList) && page::HandleTextGlobalNotify(copy, dialog, header)) {
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // May be null. The export buttons are then not handled here, and their message goes on to the
    // panel check.
    QRNForm* quest = QRNDialog::GetDialogForm(dialog);
    // The list menu's New and Delete act on the text globals when it was opened over them.
    if (code == 0 && lParam == 0 && (id == kNewCommand || id == kDeleteCommand) &&
        GetComponentPopupMenuControl(dialog, kListMenu) == page::kTextGlobalList) {
      // The remembered control is used up, so a later New or Delete that was not opened over the
      // text globals is not mistaken for theirs.
      SetComponentPopupMenuControl(dialog, kListMenu, 0);
      HWND list = GetDlgItem(dialog, page::kTextGlobalList);
      if (list != nullptr && id == kNewCommand) page::InsertTextGlobal(copy, dialog, list);
      if (list != nullptr && id == kDeleteCommand) page::DeleteSelectedTextGlobals(copy, list);
      return true;
    }
    if (id == page::kEventCombo && code == CBN_SELCHANGE) {
      // The event has to be in the copy first, as ShowStartsEnabled decides from the copy and not
      // from the combo box.
      copy->SetScopeEvent(page::SelectedEvent(dialog));
      page::ShowStartsEnabled(copy, dialog);
      return true;
    }
    if (id == page::kTypeCombo && code == CBN_SELCHANGE) {
      const int index = int(SendMessageA(GetDlgItem(dialog, page::kTypeCombo), CB_GETCURSEL, 0, 0));
      // CB_GETCURSEL gives -1 without a selection. The check keeps that from being cast to type
      // 255.
      if (index >= 0 && index < int(kQuestTypeCount)) copy->SetQuestType(uint8_t(index));
      return true;
    }
    if (id == page::kExportDialogueButton && code == BN_CLICKED && quest != nullptr) {
      DialogueExportManager::Get().ExportDialogue(quest, nullptr, true);
      return true;
    }
    if (id == page::kCountVoiceDataButton && code == BN_CLICKED && quest != nullptr) {
      // The same call as the export button's but with false as its last argument. Its return value
      // is the number shown.
      SetDlgItemInt(dialog, page::kVoiceCountEdit, DialogueExportManager::Get().ExportDialogue(quest, nullptr, false), FALSE);
      return true;
    }
    if (id == page::kExportSceneDialogueButton && code == BN_CLICKED && quest != nullptr) {
      page::ExportPickedScenes(dialog, dynamic_cast<QRNQuest*>(quest));
      return true;
    }
  }
  intptr_t panelResult = 0;
  if (GetDlgItem(dialog, kConditionsPanelList) != nullptr &&
      copy->GetDialogueConditions().HandleConditionsPanelMessage(dialog, message, wParam, lParam, &panelResult)) {
    // The panel's own result is passed on, whereas the text global list answers 0.
    if (result != nullptr) *result = INT_PTR(panelResult);
    return true;
  }
  return false;
}
