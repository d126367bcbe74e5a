// The quest window's data page (3227): name, type, filter, priority, event,
// flags, dialogue line count, the export buttons and the dialogue conditions.

#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"

#include <cstdio>
#include <string>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/DialogExtraPanelData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Exports/DialogueExporter.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace quest_data_page {

using Editor = QRNQuestEditor;
using Quest = QRNQuest;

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

// Index 0 is no type; the others are the game's own, known by number only.
constexpr const char* kQuestTypeNames[Editor::kQuestTypeCount] = {
    "None", "Type 1", "Type 2", "Type 3", "Type 4", "Type 5", "Type 6", "Type 7", "Type 8", "Type 9"};

struct FlagBox {
  int m_control;
  uint16_t m_flag;
};
constexpr FlagBox kFlagBoxes[] = {{kStartsEnabledBox, Quest::kFlagStartGameEnabled},
                                  {kRunOnceBox, Quest::kFlagRunOnce},
                                  {kWarnOnAliasFillFailureBox, Quest::kFlagWarnOnAliasFillFailure},
                                  {kAllowRepeatedStagesBox, Quest::kFlagAllowRepeatedStages},
                                  {kExcludeFromDialogueExportBox, Quest::kFlagExcludeFromDialogueExport}};

bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void SetFlag(QRNQuest* quest, uint16_t flag, bool on) {
  const uint16_t flags = quest->GetQuestFlags();
  quest->SetQuestFlags(uint16_t(on ? (flags | flag) : (flags & ~flag)));
}

// The dialogue line count: every response of every info of the quest's topics.
uint32_t CountQuestResponses(const QRNForm* quest) {
  uint32_t total = 0;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || quest == nullptr) return 0;
  handler->ForEachFormOfType(kFormTypeDIAL, [&](QRNForm* form) -> uint32_t {
    const auto* topic = dynamic_cast<const QRNTopic*>(form);
    if (topic == nullptr || topic->GetQuest() != quest) return 1;
    for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
      if (const QRNTopicInfo* info = topic->GetInfoAt(i)) total += uint32_t(info->GetResponses().size());
    }
    return 1;
  });
  return total;
}

// " NONE " (-1) then every story event type in registry order, its code as item data.
void FillEventComboBox(HWND combo) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", reinterpret_cast<void*>(intptr_t(-1)), false);
  for (uint32_t i = 0; i < VLTStoryEventManager::GetEventCount(); ++i) {
    const VLTStoryEventData* event = VLTStoryEventManager::GetEventData(i);
    if (event == nullptr) continue;
    ComboBoxAddItem(combo, event->GetName(), reinterpret_cast<void*>(uintptr_t(event->m_id)), false);
  }
}

uint32_t SelectedEvent(HWND dialog) {
  HWND combo = GetDlgItem(dialog, kEventCombo);
  const int index = combo != nullptr ? int(SendMessageA(combo, CB_GETCURSEL, 0, 0)) : -1;
  // Entry 0 is " NONE "; its item data (-1) reads as an error through the combo wrappers.
  if (index <= 0) return Quest::kNoEvent;
  return uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(index), 0));
}

// An event scopes the quest: it does not start enabled and the box cannot say otherwise.
void ShowStartsEnabled(QRNQuest* copy, HWND dialog) {
  const bool scoped = copy->GetScopeEvent() != Quest::kNoEvent;
  if (scoped) copy->SetStartGameEnabled(false);
  EnableWindow(GetDlgItem(dialog, kStartsEnabledBox), scoped ? FALSE : TRUE);
  CheckDlgButton(dialog, kStartsEnabledBox,
                 (copy->GetQuestFlags() & Quest::kFlagStartGameEnabled) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void RemoveConditionsPanel(HWND dialog) {
  ConditionsPanel::ClearCurrentConditionItem(dialog);
  ConditionsPanel::RemoveConditionsDialogExtra(dialog);
  if (BaseExtraList* list = QRNDialog::GetExtraList(dialog)) list->RemoveExtra(uint8_t(kDialogExtraQuestStageData));
}

// The filter is a folder path: one trailing backslash, none when empty.
std::string FilterFromText(const char* text) {
  std::string filter = text != nullptr ? text : "";
  if (!filter.empty() && filter.back() != '\\') filter += '\\';
  return filter;
}

}  // namespace quest_data_page

const char* QRNQuestEditor::GetQuestTypeName(uint32_t type) {
  return type < kQuestTypeCount ? quest_data_page::kQuestTypeNames[type] : "";
}

void QRNQuestEditor::InitDataPage(QRNQuest* copy, HWND dialog, int windowFlag) {
  namespace page = quest_data_page;
  (void)windowFlag;
  if (BaseExtraList* list = QRNDialog::GetExtraList(dialog)) {
    list->RemoveExtra(uint8_t(kDialogExtraQuestStageData));
    list->AddExtra(new DialogExtraQuestStageData);
  }
  SetDlgItemTextA(dialog, page::kFilterEdit, copy->GetObjectWindowFilter().c_str());
  ClampEditControl(GetDlgItem(dialog, page::kPriorityEdit), 0.0f, 100.0f, true, 0);
  SetDlgItemInt(dialog, page::kPriorityEdit, copy->GetPriority(), FALSE);
  char count[16];
  std::snprintf(count, sizeof count, "%u", page::CountQuestResponses(QRNDialog::GetDialogForm(dialog)));
  SetDlgItemTextA(dialog, page::kLineCountText, count);
  HWND events = GetDlgItem(dialog, page::kEventCombo);
  page::FillEventComboBox(events);
  if (events != nullptr && ComboBoxSelectByData(events, reinterpret_cast<void*>(uintptr_t(copy->GetScopeEvent()))) < 0) {
    ComboBoxSetCurSel(events, 0);
  }
  if (HWND types = GetDlgItem(dialog, page::kTypeCombo)) {
    SendMessageA(types, CB_RESETCONTENT, 0, 0);
    for (uint32_t type = 0; type < kQuestTypeCount; ++type) {
      ComboBoxAddItem(types, GetQuestTypeName(type), reinterpret_cast<void*>(uintptr_t(type)), false);
    }
    ComboBoxSelectByData(types, reinterpret_cast<void*>(uintptr_t(copy->GetQuestType())));
  }
  for (const page::FlagBox& box : page::kFlagBoxes) {
    CheckDlgButton(dialog, box.m_control, (copy->GetQuestFlags() & box.m_flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  page::ShowStartsEnabled(copy, dialog);
  // The editor ID and the name.
  copy->QRNForm::SetFormDialog(dialog);
  // The dialogue conditions under their label; editable unless another user holds the quest.
  HWND label = GetDlgItem(dialog, page::kConditionsLabel);
  if (label == nullptr || !ConditionsPanel::CreateConditionsPanel(dialog, label)) {
    ReportWarning(WarningCategory::Quests, "Failed to create Conditions window.");
    return;
  }
  copy->GetDialogueConditions().FillConditionsPanel(dialog, true);
  QRNForm* quest = QRNDialog::GetDialogForm(dialog);
  ConditionsPanel::EnableConditionControls(dialog, quest == nullptr || quest->IsNotCheckedOutByOther());
}

void QRNQuestEditor::ApplyDataPage(QRNQuest* copy, HWND dialog) {
  namespace page = quest_data_page;
  copy->SetPriority(uint8_t(GetDlgItemInt(dialog, page::kPriorityEdit, nullptr, FALSE)));
  for (const page::FlagBox& box : page::kFlagBoxes) page::SetFlag(copy, box.m_flag, page::IsChecked(dialog, box.m_control));
  char filter[260] = "";
  GetDlgItemTextA(dialog, page::kFilterEdit, filter, sizeof filter);
  copy->SetObjectWindowFilter(page::FilterFromText(filter));
  copy->SetScopeEvent(page::SelectedEvent(dialog));
  copy->QRNForm::GetFormDialog(dialog);
  copy->SetAltered(true);
  ConditionsPanel::SaveConditionColumnWidths(dialog);
  ConditionsPanel::ClearCurrentConditionItem(dialog);
  auto* quest = dynamic_cast<QRNQuest*>(QRNDialog::GetDialogForm(dialog));
  const uint8_t oldPriority = quest != nullptr ? quest->GetPriority() : 0;
  if (CommitCopyToQuest(dialog) && quest != nullptr && quest->GetPriority() != oldPriority && !quest->CanDelete()) {
    // The quest's dialogue is held elsewhere: the priority stays as it was in both.
    quest->SetPriority(oldPriority);
    copy->SetPriority(oldPriority);
    SetDlgItemInt(dialog, page::kPriorityEdit, oldPriority, FALSE);
    MessageBoxA(dialog, "Quest priority cannot be changed because:\n", "Operation Failure", MB_OK | MB_ICONWARNING);
  }
  page::RemoveConditionsPanel(dialog);
}

bool QRNQuestEditor::HandleDataPageMessage(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam,
                                           LPARAM lParam, INT_PTR* result) {
  namespace page = quest_data_page;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    QRNForm* quest = QRNDialog::GetDialogForm(dialog);
    if (id == page::kEventCombo && code == CBN_SELCHANGE) {
      copy->SetScopeEvent(page::SelectedEvent(dialog));
      page::ShowStartsEnabled(copy, dialog);
      return true;
    }
    if (id == page::kTypeCombo && code == CBN_SELCHANGE) {
      const int index = int(SendMessageA(GetDlgItem(dialog, page::kTypeCombo), CB_GETCURSEL, 0, 0));
      if (index >= 0 && index < int(kQuestTypeCount)) copy->SetQuestType(uint8_t(index));
      return true;
    }
    if (id == page::kExportDialogueButton && code == BN_CLICKED && quest != nullptr) {
      DialogueExporter::Get().ExportDialogue(quest, nullptr, true);
      return true;
    }
    if (id == page::kCountVoiceDataButton && code == BN_CLICKED && quest != nullptr) {
      SetDlgItemInt(dialog, page::kVoiceCountEdit, DialogueExporter::Get().ExportDialogue(quest, nullptr, false), FALSE);
      return true;
    }
  }
  intptr_t panelResult = 0;
  if (GetDlgItem(dialog, kConditionsPanelList) != nullptr &&
      copy->GetDialogueConditions().HandleConditionsPanelMessage(dialog, message, wParam, lParam, &panelResult)) {
    if (result != nullptr) *result = INT_PTR(panelResult);
    return true;
  }
  return false;
}
