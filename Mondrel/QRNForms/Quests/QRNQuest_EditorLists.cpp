// The quest window's lists: the quest selection dialog (3234), the jumps
// to a stage, objective, dialogue branch, topic, info, dialogue view or
// scene, and the request to open the window at one of them.

#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <vector>

#include "Mondrel/QRNForms/Quests/VLTScene_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace quest_picker {

using Editor = QRNQuestEditor;

// Fills and answers a dialog that picks quests, moves an open quest window to a given row, and
// carries a request to a window that may not be open yet. The picker keeps its caller's params in
// the dialog's user slot: the quests in them are the preselection on entry and the result after
// OK. A jump first opens the tab by its kind and then selects rows, the branch before the topic
// and the topic before the info. An open request waits in one static slot, is emptied from it by
// the window of the matching quest, and is cleared once the opening is over.
QuestPickerParams* Params(HWND dialog) { return reinterpret_cast<QuestPickerParams*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

// Rows carry only the form pointer, so their text is made on each request from the form's current
// state; a null pointer is the "all" row. Every write is bounded by cchTextMax, so a long editor
// ID is cut and still ends in a zero.
void ShowRowText(NMLVDISPINFOA* info) {
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const auto* quest = reinterpret_cast<const QRNForm*>(info->item.lParam);
  const size_t size = size_t(info->item.cchTextMax);
  // Subitem 1 is the form ID in eight hex digits: 0x1A2B reads (00001A2B). For the "all" row the
  // format is empty and the extra argument is ignored.
  if (info->item.iSubItem == 1) {
    std::snprintf(info->item.pszText, size, quest != nullptr ? "(%08X)" : "", quest != nullptr ? quest->GetFormID() : 0u);
    return;
  }
  if (quest == nullptr) {
    std::snprintf(info->item.pszText, size, "%s", "ALL");
    return;
  }
  const char* editorID = quest->GetFormEditorID();
  // The deleted mark wins over the altered one, so a quest gets at most one of them. An altered
  // quest named MQ01 reads "MQ01 *", and one without an editor ID starts with EMPTY.
  std::snprintf(info->item.pszText, size, "%s%s", editorID[0] != '\0' ? editorID : "EMPTY",
                quest->IsDeleted() ? "- DELETED" : (quest->IsAltered() ? " *" : ""));
}

// OK: every selected row's quest (the "all" row adds none); 1 when a row was selected.
INT_PTR TakeSelection(HWND dialog) {
  QuestPickerParams* params = Params(dialog);
  HWND list = GetDlgItem(dialog, Editor::kPickerList);
  bool any = false;
  // Starting at -1 lets the search find row 0 too; each later search begins after the row just
  // handled and ends the loop with -1.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    any = true;
    auto* quest = static_cast<QRNForm*>(ListViewGetItemData(list, row));
    // With only the "all" row selected the result is 1 and the list stays empty, so the caller
    // tells "all" from "nothing chosen" by the return value and not by the list.
    if (quest != nullptr && params != nullptr) params->m_quests.PushBack(quest);
  }
  return any ? 1 : 0;
}

}  // namespace quest_picker

// The params' quests are read as the preselection and then emptied, so a caller that needs them
// after the dialog must keep its own copy.
void QRNQuestEditor::FillQuestPicker(HWND dialog, QuestPickerParams* params) {
  HWND list = GetDlgItem(dialog, kPickerList);
  if (list == nullptr || params == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  std::vector<QRNForm*> quests;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeQUST, [&](QRNForm* quest) -> uint32_t {
      // The quests are gathered first because they have to be sorted before any row goes in. A
      // null m_excluded leaves nothing out.
      if (quest != params->m_excluded && !quest->IsDeleted()) quests.push_back(quest);
      return 1;
    });
  }
  // Case is ignored, and a stable sort keeps quests with equal editor IDs, such as several empty
  // ones, in the order the handler gave them.
  std::stable_sort(quests.begin(), quests.end(), [](const QRNForm* a, const QRNForm* b) {
    return strcasecmp(a->GetFormEditorID(), b->GetFormEditorID()) < 0;
  });
  // This row goes into the emptied list before the quests, since the fallback selection below
  // takes row 0 to be the "all" row.
  if (params->m_allRow != 0) ListViewInsertCallbackRow(list, nullptr, 2, -1);
  for (QRNForm* quest : quests) ListViewInsertCallbackRow(list, quest, 2, -1);
  bool preselected = false;
  for (QRNForm* quest : params->m_quests) {
    // A quest that has no row, for example the excluded one or a deleted one, selects nothing and
    // does not count, so the "all" row can still be chosen below.
    if (quest != nullptr && ListViewSelectItemByData(list, quest, true) >= 0) preselected = true;
  }
  if (!preselected && params->m_allRow != 0) ListViewSelectItem(list, 0, false);
  // TakeSelection only appends. Without this a preselected quest left selected would come back
  // twice, and one deselected by the user would still be in the result.
  params->m_quests.RemoveAll();
}

INT_PTR CALLBACK QRNQuestEditor::QuestPickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  namespace picker = quest_picker;
  switch (message) {
    case WM_INITDIALOG: {
      // The extra list is made only when the dialog has none yet, and the setup stops before any
      // row is filled when it cannot be made. WM_DESTROY takes it down again.
      if (QRNDialog::GetExtraList(dialog) == nullptr && QRNDialog::CreateExtraList(dialog) == nullptr) return FALSE;
      auto* params = reinterpret_cast<QuestPickerParams*>(lParam);
      // TakeSelection finds the params again through this slot, so they must live until the dialog
      // has ended.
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
        // OK with no row selected ends with 0, the same result as Cancel.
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

namespace quest_jumps {

// Selects the tab of kind and opens its page; false when no tab has it.
bool OpenTab(HWND dialog, int kind) {
  // A true result means the page itself is open, not just that the tab is selected: the open kind
  // is compared with the one its template stands for.
  HWND tabs = GetDlgItem(dialog, QRNQuestEditor::kTabs);
  if (tabs == nullptr) return false;
  const int count = int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int tab = 0; tab < count; ++tab) {
    // The tab's item data holds its kind, so a tab is found wherever it stands in the row. The
    // kind also indexes the tab table below.
    if (reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, tab)) != kind) continue;
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the notification is built by hand; without it the
    // tab would move and the page would stay. SendMessageA returns only after the dialog has
    // handled it, so callers can look for rows at once.
    NMHDR header = {tabs, UINT_PTR(QRNQuestEditor::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, QRNQuestEditor::kTabs, reinterpret_cast<LPARAM>(&header));
    // Every dialogue page answers the first kind of its template.
    return QRNQuestEditor::GetOpenTabKind(dialog) ==
           QRNQuestEditor::QuestTabIndexFromTemplate(QRNQuestEditor::GetTabTable()[kind].m_template);
  }
  return false;
}

// The first row whose element the test accepts is selected.
template <class Element, class Same>
bool SelectRow(HWND dialog, int listID, Same same) {
  // A missing list counts as zero rows and gives false. Elements are matched by a test and not by
  // address, because the caller's object need not be the one the row holds.
  HWND list = GetDlgItem(dialog, listID);
  const int count = list != nullptr ? int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
  for (int row = 0; row < count; ++row) {
    const auto* element = static_cast<const Element*>(ListViewGetItemData(list, row));
    if (element != nullptr && same(*element)) {
      ListViewSelectItem(list, row, false);
      return true;
    }
  }
  return false;
}

// The row holding form is selected; false when the list has none.
bool SelectForm(HWND dialog, int listID, const QRNForm* form) {
  HWND list = GetDlgItem(dialog, listID);
  if (list == nullptr || form == nullptr) return false;
  const int row = ListViewFindItemByData(list, const_cast<QRNForm*>(form));
  if (row < 0) return false;
  ListViewSelectItem(list, row, false);
  return true;
}

}  // namespace quest_jumps

bool QRNQuestEditor::ShowStageInQuestWindow(HWND dialog, const QRNQuestStage* stage) {
  // The stage is matched by content, so of several equal stages the first row is taken.
  if (stage == nullptr || !quest_jumps::OpenTab(dialog, kStagesTab)) return false;
  return quest_jumps::SelectRow<QRNQuestStage>(dialog, 2172,
                                               [&](const QRNQuestStage& shown) { return !shown.IsDifferent(*stage); });
}

bool QRNQuestEditor::ShowObjectiveInQuestWindow(HWND dialog, const QRNQuestObjective* objective) {
  if (objective == nullptr || !quest_jumps::OpenTab(dialog, kObjectivesTab)) return false;
  // The window lists the working copy's objectives, whose owner is the copy: the owner is left out of the match.
  return quest_jumps::SelectRow<QRNQuestObjective>(dialog, 2263, [&](const QRNQuestObjective& shown) {
    // Index alone may not tell two objectives apart: two with index 10 are separated by flags,
    // text or target count. The targets themselves are not compared, so objectives alike in these
    // four lead to the first row.
    return shown.GetIndex() == objective->GetIndex() && shown.GetFlags() == objective->GetFlags() &&
           shown.GetDisplayText().IsEqual(objective->GetDisplayText()) &&
           shown.GetTargetCount() == objective->GetTargetCount();
  });
}

bool QRNQuestEditor::ShowBranchInQuestWindow(HWND dialog, const QRNForm* branch, const QRNForm* topic) {
  if (branch == nullptr || !quest_jumps::OpenTab(dialog, kFirstDialogueTab)) return false;
  if (!quest_jumps::SelectForm(dialog, kBranchList, branch)) return false;
  // A topic that is not found gives false, but the tab and the branch have already been selected
  // by then and stay so.
  return topic == nullptr || quest_jumps::SelectForm(dialog, kTopicList, topic);
}

bool QRNQuestEditor::ShowDialogueItemInQuestWindow(HWND dialog, const QRNForm* view) {
  if (view == nullptr || !quest_jumps::OpenTab(dialog, kDialogueViewsTab)) return false;
  return quest_jumps::SelectForm(dialog, kDialogueViewList, view);
}

bool QRNQuestEditor::ShowSceneInQuestWindow(HWND dialog, const QRNForm* scene) {
  if (scene == nullptr || !quest_jumps::OpenTab(dialog, kScenesTab)) return false;
  return quest_jumps::SelectForm(dialog, kSceneList, scene);
}

void QRNQuestEditor::AddArrayToListDialog(VLTListViewDialog* dialog, const std::vector<QRNForm*>& forms) {
  if (dialog == nullptr) return;
  for (QRNForm* form : forms) {
    if (form != nullptr) dialog->AddForm(form, true);
  }
}

QRNForm* QRNQuestEditor::FindSceneOfTopic(const QRNForm* topic) {
  const auto* dialogue = dynamic_cast<const QRNTopic*>(topic);
  const QRNFormList* users = topic != nullptr ? topic->GetUsers() : nullptr;
  if (dialogue == nullptr || users == nullptr) return nullptr;
  for (QRNForm* user : *users) {
    // The topic's user list holds forms of other types as well, so the form type is tested before
    // the cast. The first scene with a dialogue action for the topic wins.
    const auto* scene = user != nullptr && user->GetFormType() == kFormTypeSCEN ? dynamic_cast<const VLTScene*>(user) : nullptr;
    if (scene != nullptr && scene->GetDialogueActionForTopic(dialogue) != nullptr) return user;
  }
  return nullptr;
}

bool QRNQuestEditor::ShowTopicInfoInQuestWindow(HWND dialog, const QRNForm* info) {
  const auto* topicInfo = dynamic_cast<const QRNTopicInfo*>(info);
  const QRNTopic* topic = topicInfo != nullptr ? topicInfo->GetTopic() : nullptr;
  if (topic == nullptr) return false;
  // The category serves as an offset from the first dialogue tab: category 0 opens
  // kFirstDialogueTab and category 1 the tab kind after it.
  const int category = int(topic->GetSubtypeCategory());
  // A scene topic's lines are reached through the scene that says them.
  if (category == 2) {
    // Only the scene's row is selected here; the info has no row of its own to go to on this path.
    QRNForm* scene = FindSceneOfTopic(topic);
    return scene != nullptr && quest_jumps::OpenTab(dialog, kScenesTab) && quest_jumps::SelectForm(dialog, kSceneList, scene);
  }
  // The upper bound keeps a category from running past the dialogue tabs into the scripts tab and
  // those behind it.
  if (category < 0 || category + kFirstDialogueTab >= kScriptsTab || !quest_jumps::OpenTab(dialog, category + kFirstDialogueTab)) {
    return false;
  }
  // Topics of the categories without branches are listed at once.
  return (topic->GetBranch() == nullptr || quest_jumps::SelectForm(dialog, kBranchList, topic->GetBranch())) &&
         quest_jumps::SelectForm(dialog, kTopicList, topic) && quest_jumps::SelectForm(dialog, kInfoList, info);
}

namespace quest_open_request {

// The request waiting for its quest's window; no quest while none waits.
QRNQuestEditor::OpenRequest& Pending() {
  // One slot serves every quest window, so a newer request replaces an older one.
  static QRNQuestEditor::OpenRequest request;
  return request;
}

// A scene topic's info: the scene that says it opens the dialogue action for editing as it is shown.
bool ShowInfoAndItsAction(HWND dialog, const QRNForm* info) {
  const auto* topicInfo = dynamic_cast<const QRNTopicInfo*>(info);
  const QRNTopic* topic = topicInfo != nullptr ? topicInfo->GetTopic() : nullptr;
  const auto* scene = topic != nullptr && topic->GetSubtypeCategory() == 2
                          ? dynamic_cast<const VLTScene*>(QRNQuestEditor::FindSceneOfTopic(topic))
                          : nullptr;
  // Set on each call, to null for an info that no scene says, so an action left from before cannot
  // open during this jump.
  VLTSceneEditor::SetPendingAction(scene != nullptr ? scene->GetDialogueActionForTopic(topic) : nullptr);
  const bool shown = QRNQuestEditor::ShowTopicInfoInQuestWindow(dialog, info);
  // A scene that could not be shown leaves no action waiting for the next one shown.
  VLTSceneEditor::SetPendingAction(nullptr);
  return shown;
}

}  // namespace quest_open_request

bool QRNQuestEditor::TakeOpenRequest(HWND dialog) {
  OpenRequest& pending = quest_open_request::Pending();
  // The window of another quest leaves the request where it is, for the right window to take.
  if (pending.m_quest == nullptr || pending.m_quest != QRNDialog::GetDialogForm(dialog)) return false;
  // The slot is emptied before the jump sends its window messages, so a call made from within them
  // finds nothing to take a second time.
  const OpenRequest request = pending;
  pending = OpenRequest();
  if (request.m_stage != nullptr) return ShowStageInQuestWindow(dialog, request.m_stage);
  if (request.m_objective != nullptr) return ShowObjectiveInQuestWindow(dialog, request.m_objective);
  const QRNForm* form = request.m_form;
  // kFormTypeCount stands for a missing form and falls through to the default. A stage goes before
  // an objective, and both before the form.
  switch (form != nullptr ? form->GetFormType() : kFormTypeCount) {
    case kFormTypeDIAL: {
      // A topic at its own row: through its branch, or through its first info without one.
      const auto* topic = dynamic_cast<const QRNTopic*>(form);
      if (topic == nullptr) return false;
      if (topic->GetBranch() != nullptr) return ShowBranchInQuestWindow(dialog, topic->GetBranch(), topic);
      // Without a branch the tab can only be worked out from the category, which the info's jump
      // does. A topic without infos is therefore not shown.
      const QRNForm* info = topic->GetInfoAt(0);
      return info != nullptr && ShowTopicInfoInQuestWindow(dialog, info);
    }
    case kFormTypeDLBR: return ShowBranchInQuestWindow(dialog, form, nullptr);
    case kFormTypeINFO: return quest_open_request::ShowInfoAndItsAction(dialog, form);
    case kFormTypeDLVW: return ShowDialogueItemInQuestWindow(dialog, form);
    case kFormTypeSCEN: return ShowSceneInQuestWindow(dialog, form);
    default: return false;
  }
}

HWND QRNQuestEditor::OpenQuestWindowAt(const OpenRequest& request) {
  if (request.m_quest == nullptr) return nullptr;
  HWND window = QRNDialog::FindFormDialog(request.m_quest);
  // The request is stored before either path, because TakeOpenRequest reads it from the slot and
  // not from an argument.
  quest_open_request::Pending() = request;
  if (window != nullptr) {
    // A window open already goes there now.
    TakeOpenRequest(window);
  } else {
    // A new window goes there as it shows its data page.
    request.m_quest->OpenDialog(QRNDialog::GetMainWindow(), false, 1);
    window = QRNDialog::FindFormDialog(request.m_quest);
  }
  // A request nobody took, for instance because no window came up, must not move the quest's
  // window when it is next opened by hand.
  quest_open_request::Pending() = OpenRequest();
  if (window != nullptr) SetForegroundWindow(window);
  return window;
}
