// The dialogue panel's keys, commands and label edits (DialoguePanel.h).

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Mondrel/QRNForms/Dialogue/DialoguePanel.h"
#include "Mondrel/QRNForms/Dialogue/QRNTopic_Editor.h"
#include "Mondrel/QRNForms/Dialogue/TopicPickers.h"
#include "Mondrel/QRNForms/Dialogue/VLTDialogueBranch_Editor.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/World/ChildFormVersionControl.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace dialogue_panel_commands {

using namespace DialoguePanel;

// Topic texts are read from the edit control into a buffer of this size, so at most 1023 bytes and
// the closing null get through.
constexpr int kTopicTextBuffer = 1024;
// Sharing infos works only from a topic of this subtype; for another topic InfoMenuCommand takes
// the command and does nothing.
constexpr uint16_t kSharedInfoSubtype = 84;
// The condition function given to each copy that DuplicateInfosForVoiceTypes makes; its parameter
// 0 is the voice type.
constexpr uint32_t kGetIsVoiceTypeFunction = 426;
// Upper end of the range a typed priority is clamped to; the lower end is 0.
constexpr float kMaxPriority = 100.0f;

FlowchartWindowData* State(HWND window) { return FlowchartWindowData::Get(window); }

void Fail(HWND window, const char* text, const char* title) { MessageBoxA(window, text, title, MB_OK); }

// GetKeyState sets the high bit of its SHORT while the key is down, which makes the value
// negative.
bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }

// The editors' rule: no other user holds the form, then it is checked out.
bool CheckOut(QRNForm* form) { return form != nullptr && form->IsNotCheckedOutByOther() && form->TryCheckOut(); }

// Asks the topic's own branch, not the edited copy in the window state. A null topic or a topic
// without a branch gives false, because dynamic_cast of null stays null.
bool IsStartingTopic(const QRNTopic* topic) {
  const auto* branch = dynamic_cast<const VLTDialogueBranch*>(topic != nullptr ? topic->GetBranch() : nullptr);
  return branch != nullptr && branch->GetStartingTopic() == topic;
}

// Collects the infos in row order and skips rows without item data. Callers take this list before
// they open a picker or refill the list, since a refill may lose the selection.
std::vector<QRNTopicInfo*> SelectedInfos(HWND window) {
  std::vector<QRNTopicInfo*> infos;
  HWND list = GetDlgItem(window, kInfoList);
  // LVM_GETNEXTITEM looks after the given row, so -1 includes row 0 in the search; it answers -1
  // when no selected row is left, which ends the loop.
  int row = -1;
  while (list != nullptr && (row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0) {
    if (auto* info = static_cast<QRNTopicInfo*>(ListViewGetItemData(list, row))) infos.push_back(info);
  }
  return infos;
}

// Runs the subtype picker from a list (mode 1448 or 5338); the chosen subtypes.
std::vector<uint32_t> PickSubtypes(HWND window, uint32_t mode, QRNQuest* quest, QRNForm* branch) {
  FlowchartWindowData* state = State(window);
  TopicPickerContext context;
  context.m_mode = mode;
  context.m_quest = quest;
  // Here m_info carries the branch (null when called for a new branch); PickTargetTopics puts a
  // topic info into the same field.
  context.m_info = branch;
  context.m_category = state != nullptr ? state->m_category : 0;
  // Any answer but 1 gives an empty list, so a caller's loop over the result simply does nothing.
  if (TopicPickers::Run(window, &SubtypePickerProc, context) != 1) return {};
  return context.m_chosenItems;
}

// A new form of the type filed through the data handler; null without one.
QRNForm* CreateForm(uint8_t formType) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNForm* form = handler != nullptr ? handler->CreateFormByType(formType) : nullptr;
  // form can only be non-null when handler was, so handler needs no second test here.
  if (form != nullptr) handler->AddForm(form);
  return form;
}

// FillTopicList answers with the topic that really ended up selected, and that replaces
// m_currentTopic. It may differ from select and is null for an empty list or a subtype row, so
// callers must not count on their own choice staying current.
void RefillTopics(HWND window, QRNTopic* select) {
  FlowchartWindowData* state = State(window);
  if (state == nullptr) return;
  state->m_currentTopic = FillTopicList(window, state->m_category, state->m_currentBranch, select);
}

// Creates one topic for each subtype picked, each with its own editor ID prompt. In categories 0
// and 1 the topic joins the selected branch; from category 2 on it goes to the quest without one.
// Speaker mode has no single host quest to add to and leaves at once.
void InsertTopic(HWND window) {
  FlowchartWindowData* state = State(window);
  QRNQuest* quest = GetHostQuest(window);
  if (state == nullptr || state->m_speakerMode != 0) return;
  if (quest == nullptr) {
    Fail(window, "Must press OK to confirm quest creation before adding topics.", "Failure");
    return;
  }
  VLTDialogueBranch* branch = state->m_currentBranch;
  // A player or favor topic always joins the selected branch.
  if (state->m_category <= 1 && branch == nullptr) return;
  QRNTopic* last = nullptr;
  for (uint32_t subtype : PickSubtypes(window, TopicPickerContext::kModeTopicListSubtypes, quest, branch)) {
    char editorID[512];
    std::snprintf(editorID, sizeof editorID, "%s", quest->GetFormEditorID());
    // The prompt starts from the quest's editor ID. Refusing it skips this subtype only; the next
    // picked subtype still gets its prompt.
    if (!QRNDialog::PromptUniqueEditorID(window, "New Topic ID", editorID, sizeof editorID, false)) continue;
    auto* topic = dynamic_cast<QRNTopic*>(CreateForm(kFormTypeDIAL));
    if (topic == nullptr) return;
    topic->SetSubtype(uint16_t(subtype));
    topic->SetEditorID(editorID);
    if (state->m_category >= 2) {
      quest->AddTopic(topic);
    } else {
      // Read before SetBranch, so that it tells how the branch stood before this topic joined it.
      const bool hadStart = branch->GetStartingTopic() != nullptr;
      // The branch is set before AddTopic, as in InsertBranch and MoveTopicToBranch, so the quest
      // receives a topic that already names its branch.
      topic->SetBranch(branch);
      quest->AddTopic(topic);
      if (!hadStart && branch->IsNotCheckedOutByOther() && state->m_branchCopy != nullptr) {
        // The page edits the copy, which is written back into the branch later, so the starting
        // topic has to be entered in the copy to show on the page and last.
        state->m_branchCopy->SetStartingTopic(topic);
        RefreshBranchPage(window);
      }
    }
    topic->SetAltered(true);
    last = topic;
  }
  // With nothing created, the list and its selection stay as they are.
  if (last == nullptr) return;
  state->m_currentTopic = last;
  RefillTopics(window, last);
}

// Marks the current topic deleted, takes it out of its quest and refills the list with no topic
// asked for. The entry topic of a branch is refused, since the branch would be left pointing at a
// deleted topic.
void DeleteTopic(HWND window) {
  FlowchartWindowData* state = State(window);
  if (state == nullptr || state->m_speakerMode != 0 || state->m_currentTopic == nullptr) return;
  QRNTopic* topic = state->m_currentTopic;
  if (IsStartingTopic(topic)) {
    Fail(window, "This is the entry topic for a branch and cannot be deleted.", "Failure");
    return;
  }
  topic->SetDeleted(true);
  // The mark is read back because SetDeleted gives no answer here: a topic that did not take it
  // stays in its quest and in the list.
  if (!topic->IsDeleted()) return;
  if (auto* quest = dynamic_cast<QRNQuest*>(topic->GetQuest())) quest->RemoveTopic(topic);
  state->m_currentTopic = nullptr;
  state->m_currentInfo = nullptr;
  RefillTopics(window, nullptr);
}

// The branch leaves the branch list; the page and the topic list empty.
void DropBranchRow(HWND window, FlowchartWindowData* state, VLTDialogueBranch* branch) {
  HWND list = GetDlgItem(window, kBranchList);
  // The list view notifies its parent while it deletes the row, before SendMessageA returns;
  // m_busy is raised for just that span.
  state->m_busy = 1;
  const int row = ListViewFindItemByData(list, branch);
  if (row >= 0) SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
  state->m_busy = 0;
  // The copy is released while m_currentBranch still names the branch, and only then is the
  // pointer cleared; HandleCommand keeps the same order for the top-level box.
  ReleaseBranchCopy(window);
  state->m_currentBranch = nullptr;
  EnableBranchPage(window, false);
  // With m_currentBranch now null, this refills the topic list for no branch and renews
  // m_currentTopic.
  RefillTopics(window, nullptr);
}

// Makes a branch together with its starting topic. All prompts and the subtype picker come before
// the first CreateForm, so cancelling at any of them leaves no form behind.
void InsertBranch(HWND window) {
  FlowchartWindowData* state = State(window);
  QRNQuest* quest = GetHostQuest(window);
  if (state == nullptr || state->m_category > 1) return;
  if (quest == nullptr) {
    Fail(window, "Must press OK to confirm quest creation before adding branches.", "Failure");
    return;
  }
  char branchID[512];
  std::snprintf(branchID, sizeof branchID, "%s", quest->GetFormEditorID());
  if (!QRNDialog::PromptUniqueEditorID(window, "New Branch ID", branchID, sizeof branchID, false)) return;
  char topicID[520];
  // A branch ID "GuardTalk" proposes "GuardTalkTopic". The buffer holds the longest case: 511
  // characters, 5 for the suffix and the null make 517 of 520 bytes.
  std::snprintf(topicID, sizeof topicID, "%sTopic", branchID);
  const std::vector<uint32_t> subtypes = PickSubtypes(window, TopicPickerContext::kModeBranchListSubtypes, quest, nullptr);
  if (subtypes.empty()) return;
  if (!QRNDialog::PromptUniqueEditorID(window, "New Starting Topic ID", topicID, sizeof topicID, false)) return;
  auto* branch = dynamic_cast<VLTDialogueBranch*>(CreateForm(kFormTypeDLBR));
  auto* topic = branch != nullptr ? dynamic_cast<QRNTopic*>(CreateForm(kFormTypeDIAL)) : nullptr;
  if (branch == nullptr || topic == nullptr) return;
  branch->SetCategory(state->m_category);
  branch->SetQuest(quest);
  branch->SetAltered(true);
  branch->SetEditorID(branchID);
  topic->SetEditorID(topicID);
  // A branch starts with one topic, so only the first picked subtype counts.
  topic->SetSubtype(uint16_t(subtypes.front()));
  topic->SetAltered(true);
  topic->SetBranch(branch);
  // Set on the branch itself and not on a copy: the new branch is not selected yet, so the page
  // holds no copy of it.
  branch->SetStartingTopic(topic);
  quest->AddTopic(topic);
  FillBranchList(window);
  ListViewSelectItemByData(GetDlgItem(window, kBranchList), branch, false);
}

// Deletes the topics of the branch first and the branch last. The branch is marked only once the
// loop has reached its end, so a topic that cannot be checked out keeps the branch undeleted and
// listed.
void DeleteBranch(HWND window) {
  FlowchartWindowData* state = State(window);
  VLTDialogueBranch* branch = state != nullptr ? state->m_currentBranch : nullptr;
  if (branch == nullptr || !branch->IsNotCheckedOutByOther()) return;
  auto* quest = dynamic_cast<QRNQuest*>(branch->GetQuest());
  std::vector<QRNTopic*> topics;
  if (quest != nullptr) {
    // The quest's list is copied, so that marking topics deleted cannot change the vector the loop
    // runs over.
    if (const std::vector<QRNTopic*>* list = quest->GetTopicList(uint8_t(branch->GetCategory()), branch)) topics = *list;
  }
  for (QRNTopic* topic : topics) {
    if (topic == nullptr) continue;
    if (!CheckOut(topic)) {
      Fail(window, "Can't delete all child topics.", "Operation failure");
      return;
    }
    topic->SetDeleted(true);
  }
  branch->SetDeleted(true);
  DropBranchRow(window, state, branch);
  EnableTopicControls(window, false);
  state->m_currentTopic = nullptr;
  state->m_currentInfo = nullptr;
  EnableWindow(GetDlgItem(window, kInfoList), FALSE);
}

void OpenInfo(HWND window, QRNTopicInfo* info) {
  if (info != nullptr) QRNDialog::OpenFormDialog(info, window, true, 0);
}

// Puts a new info in front of the current one, or at the end without a current one, then opens its
// dialog. The list is filled before the dialog so that the info has its row, and again afterwards
// to show what was entered.
void InsertInfo(HWND window) {
  FlowchartWindowData* state = State(window);
  QRNTopic* topic = state != nullptr ? state->m_currentTopic : nullptr;
  if (topic == nullptr) return;
  uint32_t position = topic->GetInfoCount();
  // The index is trusted only if the topic really holds the current info there; this guards
  // against an info left over from another topic. With three infos and the second one current the
  // position is 1, without a current one it is 3.
  if (state->m_currentInfo != nullptr && topic->GetInfoAt(state->m_currentInfo->GetInfoIndex()) == state->m_currentInfo) {
    position = state->m_currentInfo->GetInfoIndex();
  } else if (topic->GetInfoCount() == 1 && topic->GetInfoAt(0) == nullptr) {
    // A single null entry is a placeholder and not an info, so the new info goes to 0 instead of
    // 1.
    position = 0;
  }
  QRNTopicInfo* info = topic->CreateInfoAt(position);
  if (info == nullptr) return;
  info->SetAltered(true);
  QRNTopicEditor::FillInfoList(topic, window, info);
  state->m_currentInfo = info;
  OpenInfo(window, info);
  QRNTopicEditor::FillInfoList(topic, window, info);
}

// Toggles the mark: a second Delete on the same info takes it back. The info keeps its place in
// the topic, so the list is repainted and not refilled.
void DeleteInfo(HWND window) {
  FlowchartWindowData* state = State(window);
  QRNTopicInfo* info = state != nullptr ? state->m_currentInfo : nullptr;
  if (info == nullptr) return;
  if (!info->IsNotCheckedOutByOther()) {
    ChildForms::RefuseForChild("Info", *info);
    return;
  }
  info->TryCheckOut();
  info->SetDeleted(!info->IsDeleted());
  InvalidateRect(GetDlgItem(window, kInfoList), nullptr, TRUE);
}

// Left or Right without Ctrl: the current info takes its neighbour's place.
void MoveInfoToNeighbour(HWND window, bool right) {
  FlowchartWindowData* state = State(window);
  // The qualified name is needed, because the two-argument function of this namespace hides the
  // one declared in the header.
  if (state != nullptr) DialoguePanel::MoveInfoToNeighbour(state->m_currentTopic, window, state->m_currentInfo, right);
}

// Returns whether the key was taken. Without a current topic no key is, so the functions called
// below can count on one.
bool InfoListKey(HWND window, WORD key) {
  FlowchartWindowData* state = State(window);
  if (state == nullptr || state->m_currentTopic == nullptr) {
    // A double click without a topic acts as nothing; Insert needs a topic.
    return false;
  }
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
      if (ControlDown()) {
        // With Ctrl the whole selection moves to the end of the list on that side; without it only
        // the current info moves, by one row.
        QRNTopicEditor::MoveSelectedInfosToEnd(state->m_currentTopic, window, key == VK_RIGHT);
      } else {
        MoveInfoToNeighbour(window, key == VK_RIGHT);
      }
      return true;
    case VK_INSERT:
      InsertInfo(window);
      return true;
    case VK_DELETE:
      DeleteInfo(window);
      return true;
    case VK_RETURN:
      // A double click: the current info's dialog, or a new info.
      if (state->m_currentInfo != nullptr) {
        OpenInfo(window, state->m_currentInfo);
        // The dialog may have changed what the row shows, so the list is refilled with the same
        // info selected.
        QRNTopicEditor::FillInfoList(state->m_currentTopic, window, state->m_currentInfo);
      } else {
        InsertInfo(window);
      }
      return true;
    default:
      return false;
  }
}

// Works on the focused row, which need not be a selected one, and does nothing without focus. The
// text typed there arrives in HandleEndLabelEdit.
void EditFocusedLabel(HWND list) {
  const int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
  if (row >= 0) SendMessageA(list, LVM_EDITLABEL, WPARAM(row), 0);
}

// The New and Delete commands are the same for several context menus and do not name a list, so
// the menu opened last decides which one is meant; 0 means no list.
int ListOfLastMenu(const FlowchartWindowData* state) {
  switch (state->m_lastMenu) {
    case kTopicMenu:
      return kTopicList;
    case kInfoMenu:
      return kInfoList;
    case kBranchMenu:
      return kBranchList;
    case kConditionMenu:
      return kConditionList;
    default:
      return 0;
  }
}

void SubtypeChosen(HWND window) {
  FlowchartWindowData* state = State(window);
  QRNTopic* topic = state != nullptr ? state->m_currentTopic : nullptr;
  HWND combo = GetDlgItem(window, kSubtypeCombo);
  // CB_GETCURSEL answers -1 when no entry is selected.
  if (topic == nullptr || combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return;
  const auto subtype = uint16_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo)));
  // The comparison comes first, so picking the subtype the topic already has does not check it out
  // or mark it altered.
  if (subtype == topic->GetSubtype() || !CheckOut(topic)) return;
  topic->SetSubtype(subtype);
  topic->SetAltered(true);
  SortTopicList(true);
  RefillTopics(window, topic);
}

// Takes the priority when the field loses the focus. Text that is not a number, an unchanged value
// and a refused check-out all put the stored priority back into the field.
void PriorityLeft(HWND window) {
  FlowchartWindowData* state = State(window);
  QRNTopic* topic = state != nullptr ? state->m_currentTopic : nullptr;
  if (topic == nullptr) return;
  char text[64] = "";
  GetDlgItemTextA(window, kPriorityEdit, text, sizeof text);
  char* end = nullptr;
  // strtof sets errno on overflow or underflow but never clears it, so an old value would make a
  // good number look wrong.
  errno = 0;
  float value = std::strtof(text, &end);
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  // A text that is not a whole number never reaches the topic; the field shows the stored priority again.
  if (end == text || end == nullptr || *end != '\0' || errno != 0 || !std::isfinite(value)) {
    SetDlgItemFloat(window, kPriorityEdit, float(topic->GetPriority()), 2);
    return;
  }
  // Typing 150 gives 100 and typing -5 gives 0.
  value = std::clamp(value, 0.0f, kMaxPriority);
  // The clamped value is compared: with 100 stored, typing 150 counts as no change, and the field
  // returns to 100 without a check-out.
  if (std::fabs(value - float(topic->GetPriority())) <= 0.0001f || !CheckOut(topic)) {
    SetDlgItemFloat(window, kPriorityEdit, float(topic->GetPriority()), 2);
    return;
  }
  topic->SetPriority(value);
  topic->SetAltered(true);
  SortTopicList(true);
  RefillTopics(window, topic);
}

// Stores the topic text when the field loses the focus, and only if it differs, so that passing
// through the field does not check the topic out.
void TopicTextLeft(HWND window) {
  FlowchartWindowData* state = State(window);
  QRNTopic* topic = state != nullptr ? state->m_currentTopic : nullptr;
  if (topic == nullptr) return;
  char text[kTopicTextBuffer] = "";
  GetDlgItemTextA(window, kTopicText, text, sizeof text);
  const char* stored = topic->GetText() != nullptr ? topic->GetText() : "";
  if (std::strcmp(text, stored) == 0 || !CheckOut(topic)) return;
  SpellCheckDialogItem(window, kTopicText);
  // Read a second time because the spell check works on the control and may have changed its text.
  GetDlgItemTextA(window, kTopicText, text, sizeof text);
  topic->SetText(text);
  topic->SetAltered(true);
  SortTopicList(true);
}

// Moves the current topic into another branch, which may belong to another quest. Only categories
// 0 and 1 have branches, and a starting topic must stay because its branch points to it.
void MoveTopicToBranch(HWND window) {
  FlowchartWindowData* state = State(window);
  QRNTopic* topic = state != nullptr ? state->m_currentTopic : nullptr;
  if (topic == nullptr || topic->GetSubtypeCategory() > 1) return;
  if (IsStartingTopic(topic)) {
    Fail(window, "The starting topic may not be moved.", "Failure");
    return;
  }
  if (!topic->IsNotCheckedOutByOther()) return;
  BranchPickerRecord record;
  record.m_category = topic->GetSubtypeCategory();
  record.m_topic = topic;
  if (VLTDialogueBranchEditor::RunBranchPicker(window, record) != 1) return;
  for (VLTDialogueBranch* branch : record.m_chosen) {
    // Null entries and the branch the topic is already in are skipped; the first other one is used
    // and the function returns, so later choices have no effect.
    if (branch == nullptr || branch == topic->GetBranch()) continue;
    if (!CheckOut(topic)) return;
    // The topic leaves its old quest while it still names its old branch, and enters the new quest
    // only after the branch has changed.
    if (auto* old = dynamic_cast<QRNQuest*>(topic->GetQuest())) old->RemoveTopic(topic);
    topic->SetBranch(branch);
    if (auto* quest = dynamic_cast<QRNQuest*>(branch->GetQuest())) quest->AddTopic(topic);
    topic->SetAltered(true);
    HWND list = GetDlgItem(window, kTopicList);
    state->m_busy = 1;
    const int row = ListViewFindItemByData(list, topic);
    // The topic no longer belongs to the branch shown, so its row is taken out directly, with
    // m_busy raised as in DropBranchRow.
    if (row >= 0) SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
    state->m_busy = 0;
    state->m_currentTopic = nullptr;
    state->m_currentInfo = nullptr;
    EnableTopicControls(window, false);
    return;
  }
}

// Any quest but the branch's own.
bool OtherQuest(QRNForm* form, void* userData) { return form != static_cast<QRNForm*>(userData); }

// Moves the branch and its topics to a quest the user picks. Everything is tested for other users
// before the picker opens and checked out after it, so a refusal comes before any quest is
// changed.
void MoveBranchToQuest(HWND window) {
  FlowchartWindowData* state = State(window);
  VLTDialogueBranch* branch = state != nullptr ? state->m_currentBranch : nullptr;
  if (branch == nullptr || !branch->IsNotCheckedOutByOther()) return;
  auto* oldQuest = dynamic_cast<QRNQuest*>(branch->GetQuest());
  std::vector<QRNTopic*> topics;
  if (oldQuest != nullptr) {
    // Copied while the branch still belongs to the old quest; the loops below need the same topics
    // after SetQuest.
    if (const std::vector<QRNTopic*>* list = oldQuest->GetTopicList(uint8_t(branch->GetCategory()), branch)) topics = *list;
  }
  for (const QRNTopic* topic : topics) {
    if (topic != nullptr && !topic->IsNotCheckedOutByOther()) return;
  }
  QXTArray<QRNForm*> quests;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeQUST, [&](QRNForm* quest) -> uint32_t {
      if (quest != oldQuest) quests.Add(quest);
      return 1;
    });
  }
  // oldQuest becomes a QRNForm pointer before it is passed as void*, because OtherQuest casts it
  // back to exactly that type.
  auto* newQuest = dynamic_cast<QRNQuest*>(
      QRNDialog::ShowFormSelectionDialog(window, nullptr, &quests, &OtherQuest, static_cast<QRNForm*>(oldQuest), false));
  if (newQuest == nullptr || newQuest == oldQuest || !CheckOut(branch)) return;
  for (QRNTopic* topic : topics) {
    if (topic != nullptr && !CheckOut(topic)) return;
  }
  branch->SetQuest(newQuest);
  // DropBranchRow below writes the copy back into the branch, and a copy still naming the old
  // quest could bring that quest back.
  if (state->m_branchCopy != nullptr) state->m_branchCopy->SetQuest(newQuest);
  branch->SetAltered(true);
  for (QRNTopic* topic : topics) {
    if (topic == nullptr) continue;
    newQuest->AddTopic(topic);
    topic->SetAltered(true);
  }
  DropBranchRow(window, state, branch);
  // An open window of the new quest lists the branch on its dialogue page.
  if (HWND other = QRNDialog::FindFormDialog(newQuest)) QRNQuestEditor::RefreshDialogueTab(other);
}

// The topic picker in its move mode for topic and info; the chosen topics.
std::vector<QRNTopic*> PickTargetTopics(HWND window, QRNTopic* topic, QRNTopicInfo* info) {
  TopicPickerContext context;
  context.m_mode = TopicPickerContext::kModeMoveInfos;
  context.m_category = TopicPickerContext::kAnyCategory;
  context.m_quest = dynamic_cast<QRNQuest*>(topic->GetQuest());
  context.m_info = info;
  std::vector<QRNTopic*> topics;
  // A cancelled picker gives an empty list, which the callers treat as no target.
  if (TopicPickers::Run(window, &TopicPickerProc, context) != 1) return topics;
  for (QRNForm* form : context.m_chosenTopics) {
    if (auto* chosen = dynamic_cast<QRNTopic*>(form)) topics.push_back(chosen);
  }
  return topics;
}

// Copies the selected infos once for each chosen voice type and ties each copy to that type by a
// condition. Three infos and two voice types make six copies; the three originals stay as they
// were.
void DuplicateInfosForVoiceTypes(QRNTopic* topic, HWND window, HWND list, QRNTopicInfo* current) {
  (void)list;
  const std::vector<QRNTopicInfo*> selected = SelectedInfos(window);
  if (topic == nullptr || selected.empty()) return;
  QXTArray<QRNForm*> voiceTypes;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeVTYP, [&](QRNForm* form) -> uint32_t {
      voiceTypes.Add(form);
      return 1;
    });
  }
  QXTArray<QRNForm*> chosen;
  if (!QRNDialog::ShowFormMultiSelectionDialog(window, nullptr, &voiceTypes, &chosen, nullptr, nullptr)) return;
  for (uint32_t i = 0; i < chosen.GetSize(); ++i) {
    QRNForm* voiceType = chosen[i];
    std::vector<QRNTopicInfo*> copies;
    // Each round copies the original selection and not the copies of the round before, so no copy
    // gathers the conditions of two voice types.
    topic->DuplicateInfos(selected, &copies);
    QRNTopicEditor::FillInfoList(topic, window, current);
    for (QRNTopicInfo* copy : copies) {
      QRNConditionItem item;
      item.SetFunction(kGetIsVoiceTypeFunction, copy);
      item.m_parameters.SetForm(0, voiceType);
      copy->GetConditions()->AppendItem(item);
    }
  }
}

// Handles sharing here and hands the rest to RunInfoListCommand, which answers false for commands
// it does not know; HandleCommand then goes on to the form list commands.
bool InfoMenuCommand(HWND window, int command) {
  FlowchartWindowData* state = State(window);
  QRNTopic* topic = state != nullptr ? state->m_currentTopic : nullptr;
  if (command != kShareInfosCommand) {
    return DialoguePanel::RunInfoListCommand(window, topic, state != nullptr ? state->m_currentInfo : nullptr, command);
  }
  if (topic == nullptr || topic->GetSubtype() != kSharedInfoSubtype) return true;
  const std::vector<QRNTopicInfo*> infos = SelectedInfos(window);
  for (QRNTopic* target : PickTargetTopics(window, topic, state->m_currentInfo)) {
    // Every chosen topic gets every selected info, so three infos and two topics make six calls;
    // the move command uses the first chosen topic only.
    for (QRNTopicInfo* info : infos) target->AddSharedInfoUser(info);
  }
  QRNTopicEditor::FillInfoList(topic, window, state->m_currentInfo);
  return true;
}

}  // namespace dialogue_panel_commands

namespace DialoguePanel {

// Works by list rows and not by info indices: the info in the row beside it is the one whose place
// is taken.
bool MoveInfoToNeighbour(QRNTopic* topic, HWND window, QRNTopicInfo* info, bool right) {
  HWND list = GetDlgItem(window, kInfoList);
  if (topic == nullptr || info == nullptr || list == nullptr) return false;
  const int row = ListViewFindItemByData(list, info);
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  const int target = right ? row + 1 : row - 1;
  // row needs its own test: for an info that is not listed it is -1, and a move to the right would
  // then aim at row 0, which is in range.
  if (row < 0 || target < 0 || target >= rows) return false;
  if (!topic->MoveInfoTo(info, static_cast<QRNTopicInfo*>(ListViewGetItemData(list, target)))) return false;
  QRNTopicEditor::FillInfoList(topic, window, info);
  return true;
}

bool RunInfoListCommand(HWND window, QRNTopic* topic, QRNTopicInfo* current, int command) {
  namespace c = dialogue_panel_commands;
  if (command != kDuplicateInfosCommand && command != kMoveInfosToTopicCommand &&
      command != kDuplicateForVoiceTypesCommand) {
    return false;
  }
  // The command is known but has nothing to work on, so it counts as taken and the caller looks no
  // further.
  if (topic == nullptr) return true;
  switch (command) {
    case kDuplicateInfosCommand:
      topic->DuplicateInfos(c::SelectedInfos(window), nullptr);
      QRNTopicEditor::FillInfoList(topic, window, current);
      break;
    case kMoveInfosToTopicCommand: {
      // The selection is read before the picker runs and before the refill below.
      const std::vector<QRNTopicInfo*> infos = c::SelectedInfos(window);
      const std::vector<QRNTopic*> targets = c::PickTargetTopics(window, topic, current);
      if (!targets.empty()) {
        for (QRNTopicInfo* info : infos) topic->MoveInfoToTopic(info, targets.front(), false);
      }
      // No info is asked to be selected, since the current one may have moved to the other topic.
      // The refill also runs after a cancelled picker.
      QRNTopicEditor::FillInfoList(topic, window, nullptr);
      break;
    }
    default:
      c::DuplicateInfosForVoiceTypes(topic, window, GetDlgItem(window, kInfoList), current);
      break;
  }
  return true;
}

// The common path for keys and for the New and Delete menu commands, which HandleCommand turns
// into VK_INSERT and VK_DELETE. For topics and branches, true means the key belongs to the list,
// even if the action was refused.
bool HandleListKey(HWND window, int listID, WORD key) {
  namespace c = dialogue_panel_commands;
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  if (state == nullptr) return false;
  // F2 is left out for the info list, because HandleEndLabelEdit accepts labels of topics and
  // branches only.
  if (key == VK_F2 && (listID == kTopicList || listID == kBranchList)) {
    c::EditFocusedLabel(GetDlgItem(window, listID));
    return true;
  }
  switch (listID) {
    case kTopicList:
      if (key == VK_INSERT) c::InsertTopic(window);
      if (key == VK_DELETE) c::DeleteTopic(window);
      return key == VK_INSERT || key == VK_DELETE;
    case kBranchList:
      if (key == VK_INSERT) c::InsertBranch(window);
      if (key == VK_DELETE) c::DeleteBranch(window);
      return key == VK_INSERT || key == VK_DELETE;
    case kInfoList:
      return c::InfoListKey(window, key);
    default:
      return false;
  }
}

bool HandleCommand(HWND window, int command, int code, HWND control) {
  namespace c = dialogue_panel_commands;
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  if (state == nullptr) return false;
  switch (command) {
    case kTopLevelOnlyBox:
      if (code != BN_CLICKED) return false;
      // The filter may remove the selected branch from the list, so its edits are written back and
      // the page is cleared before the lists are refilled.
      ReleaseBranchCopy(window);
      state->m_currentBranch = nullptr;
      EnableBranchPage(window, false);
      FillBranchList(window);
      c::RefillTopics(window, nullptr);
      return true;
    case kSubtypeCombo:
      if (code == CBN_SELCHANGE) c::SubtypeChosen(window);
      return code == CBN_SELCHANGE;
    case kPriorityEdit:
      if (code == EN_KILLFOCUS) c::PriorityLeft(window);
      return code == EN_KILLFOCUS;
    case kTopicText:
      if (code == EN_CHANGE) UpdateTopicTextCounter(window);
      if (code == EN_KILLFOCUS) c::TopicTextLeft(window);
      return code == EN_CHANGE || code == EN_KILLFOCUS;
    case kTopicFlagBox:
      if (code != BN_CLICKED || state->m_currentTopic == nullptr) return false;
      // The flag changes at once, without a check-out and without marking the topic.
      state->m_currentTopic->SetTopicFlags(
          uint8_t((state->m_currentTopic->GetTopicFlags() & ~0x01) |
                  (IsDlgButtonChecked(window, kTopicFlagBox) == BST_CHECKED ? 0x01 : 0x00)));
      return true;
    case kNewCommand:
    case kMenuNewCommand:
    case kDeleteCommand:
    case kMenuDeleteCommand: {
      const int list = c::ListOfLastMenu(state);
      // New and Delete from the condition menu are reported as not taken.
      if (list == 0 || list == kConditionList) return false;
      const bool insert = command == kNewCommand || command == kMenuNewCommand;
      return HandleListKey(window, list, insert ? VK_INSERT : VK_DELETE);
    }
    case kMoveToBranchCommand:
      c::MoveTopicToBranch(window);
      return true;
    case kMoveToQuestCommand:
      c::MoveBranchToQuest(window);
      return true;
    default:
      break;
  }
  if (c::InfoMenuCommand(window, command)) return true;
  if (QRNDialog::IsFormListMenuCommand(uint32_t(command))) {
    const int list = c::ListOfLastMenu(state);
    if (list == 0) return false;
    QRNDialog::HandleFormListMenuCommandForSelection(GetDlgItem(window, list), uint32_t(command));
    return true;
  }
  (void)control;
  return false;
}

// Stores an edited label as the editor ID. row is the item data of the edited row, not its index.
// True means the label was dealt with, also when the check-out failed and nothing was stored.
bool HandleEndLabelEdit(HWND window, int listID, const char* text, LPARAM row) {
  namespace c = dialogue_panel_commands;
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  if (state == nullptr || text == nullptr) return false;
  char label[256];
  std::snprintf(label, sizeof label, "%s", text);
  CutLabelText(label);
  if (listID == kTopicList) {
    // In speaker mode small item data are subtypes and not pointers: 84 is a subtype row, so it
    // must be turned away before the cast below.
    if (uintptr_t(row) < kSubtypeRowLimit) return false;
    auto* topic = reinterpret_cast<QRNTopic*>(row);
    if (!c::CheckOut(topic)) return true;
    topic->SetEditorID(label);
    // A topic without a text takes the label as its text as well; an existing text is never
    // replaced.
    if (topic->GetText() == nullptr || topic->GetText()[0] == '\0') topic->SetText(label);
    topic->SetAltered(true);
    c::RefillTopics(window, topic);
    return true;
  }
  if (listID == kBranchList) {
    auto* branch = reinterpret_cast<VLTDialogueBranch*>(row);
    if (branch == nullptr || !c::CheckOut(branch)) return true;
    branch->SetEditorID(label);
    // The copy gets the new ID too, since writing it back later could otherwise restore the old
    // one.
    if (state->m_branchCopy != nullptr && state->m_currentBranch == branch) state->m_branchCopy->SetEditorID(label);
    branch->SetAltered(true);
    InvalidateRect(GetDlgItem(window, kBranchList), nullptr, TRUE);
    return true;
  }
  return false;
}

}  // namespace DialoguePanel
