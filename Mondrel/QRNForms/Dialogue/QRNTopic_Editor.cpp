/*
 * Fills the dialogue panel's controls from one topic and reorders that topic's infos from the
 * list's selection. FillTopicControls ends by calling FillInfoList, and a move refills through
 * FillInfoList too, so the rows come from the topic's own order. Each row carries its info pointer
 * as item data, which is how a selection is turned back into infos. The window's
 * FlowchartWindowData links the steps: it holds the speaker mode, the busy mark raised during a
 * refill and the current info.
 */
#include "Mondrel/QRNForms/Dialogue/QRNTopic_Editor.h"

#include <vector>

#include "Mondrel/QRNForms/Dialogue/DialoguePanel.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/World/ChildFormVersionControl.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace topic_editor {

// A window without FlowchartWindowData counts as not being in speaker mode, so its info list is
// filled unfiltered.
bool SpeakerMode(HWND window) {
  const FlowchartWindowData* state = FlowchartWindowData::Get(window);
  return state != nullptr && state->m_speakerMode != 0;
}

// The selected rows' infos of the list, in list order, with the last selected row.
std::vector<QRNTopicInfo*> SelectedInfos(HWND list, int* lastRow) {
  std::vector<QRNTopicInfo*> infos;
  int row = -1;
  // The search starts after the given row, so -1 begins at row 0, and the message answers -1 once
  // no selected row is left.
  while ((row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0) {
    // A row without item data is skipped and does not move lastRow. With nothing collected lastRow
    // keeps the caller's value.
    if (auto* info = static_cast<QRNTopicInfo*>(ListViewGetItemData(list, row))) {
      infos.push_back(info);
      if (lastRow != nullptr) *lastRow = row;
    }
  }
  return infos;
}

// Shows the check-out message for an info another user holds; true when it is free.
bool InfoIsFree(const QRNTopicInfo* info) {
  // The tests short-circuit: RefuseForChild runs just for an info that someone else holds, and its
  // result then becomes the answer.
  return info == nullptr || info->IsNotCheckedOutByOther() || ChildForms::RefuseForChild("Info", *info);
}

}  // namespace topic_editor

void QRNTopicEditor::FillTopicControls(QRNTopic* topic, HWND window) {
  if (topic == nullptr || window == nullptr) return;
  SetDlgItemTextA(window, DialoguePanel::kTopicText, topic->GetText() != nullptr ? topic->GetText() : "");
  SetDlgItemFloat(window, DialoguePanel::kPriorityEdit, float(topic->GetPriority()), 2);
  CheckDlgButton(window, DialoguePanel::kTopicFlagBox, (topic->GetTopicFlags() & 0x01) != 0 ? BST_CHECKED : BST_UNCHECKED);
  if (HWND combo = GetDlgItem(window, DialoguePanel::kSubtypeCombo)) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const auto* quest = dynamic_cast<const QRNQuest*>(topic->GetQuest());
    const uint8_t category = topic->GetSubtypeCategory();
    for (uint16_t subtype = 0; subtype < DialogueSubtypeTable::kSubtypeCount; ++subtype) {
      const TopicSubtype* entry = DialogueSubtypeTable::GetSubtype(subtype);
      // Subtypes are offered within the topic's own category, so the combo's positions do not
      // match subtype numbers. That is why the number travels as item data and the selection below
      // is made by data, not by index.
      if (entry == nullptr || entry->m_category != category) continue;
      // The topic's own subtype is let through even when the quest already has a topic of it,
      // since that topic may be this one; otherwise the selection below would find no entry.
      // Without a quest no subtype is held back.
      if (DialogueSubtypeTable::AllowsMultiple(subtype) || subtype == topic->GetSubtype() ||
          (quest != nullptr && !quest->HasTopicOfSubtype(subtype, nullptr)) || quest == nullptr) {
        ComboBoxAddItem(combo, entry->m_name, reinterpret_cast<void*>(uintptr_t(subtype)), false);
      }
    }
    ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(topic->GetSubtype())));
  }
  FillInfoList(topic, window, nullptr);
}

void QRNTopicEditor::FillInfoList(QRNTopic* topic, HWND window, QRNTopicInfo* select) {
  HWND list = window != nullptr ? GetDlgItem(window, DialoguePanel::kInfoList) : nullptr;
  if (list == nullptr) return;
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  // The earlier busy value is kept and put back at the end instead of 0, so a caller that had
  // already raised it still finds it raised after the refill.
  const uint8_t busy = state != nullptr ? state->m_busy : 0;
  if (state != nullptr) state->m_busy = 1;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (topic != nullptr) {
    const bool speaker = topic_editor::SpeakerMode(window);
    const int columns = ListViewGetColumnCount(list);
    for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
      QRNTopicInfo* info = topic->GetInfoAt(i);
      // In speaker mode rows can be fewer than infos, so a row number must not be used as an index
      // into the topic.
      if (info == nullptr || (speaker && !DialoguePanel::InfoPassesSpeakerFilter(window, info))) continue;
      ListViewInsertCallbackRow(list, info, columns, -1);
    }
  }
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  QRNTopicInfo* current = nullptr;
  if (rows > 0) {
    int row = select != nullptr ? ListViewFindItemByData(list, select) : -1;
    // An info that is null, gone or filtered out falls back to the first row, so a list with rows
    // ends up with a selected one.
    if (row < 0) row = 0;
    ListViewSelectItem(list, row, false);
    LVITEMA focus = {};
    focus.stateMask = LVIS_FOCUSED;
    focus.state = LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&focus));
    ListViewScrollToItem(list, row);
    current = static_cast<QRNTopicInfo*>(ListViewGetItemData(list, row));
  }
  if (state != nullptr) {
    // Set even when the list came out empty, so the state does not keep pointing at an info of the
    // topic shown before.
    state->m_currentInfo = current;
    state->m_busy = busy;
  }
}

bool QRNTopicEditor::MoveSelectedInfosToEnd(QRNTopic* topic, HWND window, bool toBottom) {
  HWND list = window != nullptr ? GetDlgItem(window, DialoguePanel::kInfoList) : nullptr;
  if (topic == nullptr || list == nullptr) return false;
  int lastRow = -1;
  const std::vector<QRNTopicInfo*> selected = topic_editor::SelectedInfos(list, &lastRow);
  if (selected.empty()) return false;
  // Read before anything moves, because the row numbers are those of the list as it stands now.
  // FillInfoList later selects this info by pointer, wherever its row ends up.
  QRNTopicInfo* after = static_cast<QRNTopicInfo*>(ListViewGetItemData(list, lastRow + 1));
  QRNTopicInfo* last = topic->GetInfoCount() > 0 ? topic->GetInfoAt(topic->GetInfoCount() - 1) : nullptr;
  // Every check-out is tested before a slot changes, so a refusal leaves the topic as it was.
  if (toBottom && !topic_editor::InfoIsFree(last)) return false;
  for (const QRNTopicInfo* info : selected) {
    if (!topic_editor::InfoIsFree(info)) return false;
  }
  for (QRNTopicInfo* info : selected) {
    info->TryCheckOut();
    info->SetAltered(true);
  }
  if (toBottom && last != nullptr) {
    last->TryCheckOut();
    last->SetAltered(true);
  }
  topic->TryCheckOut();
  topic->SetAltered(true);
  // All selected infos leave before the first is put back. With A B C D and B, C selected, A D
  // remains; a move to the top inserts at 0 and 1 for B C A D, and a move to the bottom inserts at
  // 2 and 3 for A D B C.
  for (QRNTopicInfo* info : selected) topic->RemoveInfo(info);
  // Taken after the removals, when the count has shrunk. In the example above the count is now 2,
  // while the earlier count of 4 would lie past the end.
  uint32_t position = toBottom ? topic->GetInfoCount() : 0;
  for (QRNTopicInfo* info : selected) {
    info->SetOwnerTopic(topic);
    topic->InsertInfoAt(position++, info);
  }
  topic->RenumberInfos();
  FillInfoList(topic, window, after);
  return true;
}

bool QRNTopicEditor::HasInfoMatchingFilter(const QRNTopic* topic, const DialogExtraQuestFilter* filter) {
  if (topic == nullptr) return false;
  // The quest test comes first because it holds for the whole topic. A null filter or an empty
  // quest list does not restrict the quest, while a topic without a quest fails a list that has
  // entries.
  if (filter != nullptr && !filter->m_quests.IsEmpty()) {
    auto* quest = dynamic_cast<QRNQuest*>(topic->GetQuest());
    if (quest == nullptr || !filter->m_quests.Contains(quest)) return false;
  }
  for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
    const QRNTopicInfo* info = topic->GetInfoAt(i);
    if (info != nullptr && DialoguePanel::InfoPassesFilterRecord(info, filter)) return true;
  }
  return false;
}
