// The dialogue panel's set-up, lists and selections (DialoguePanel.h).

#include "Mondrel/QRNForms/Dialogue/DialoguePanel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "Mondrel/QRNForms/Dialogue/QRNTopic_Editor.h"
#include "Mondrel/QRNForms/Dialogue/TopicInfoListColumns.h"
#include "Mondrel/QRNForms/Dialogue/VLTDialogueBranch_Editor.h"
#include "Mondrel/QRNForms/Quests/QuestItemCounter.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Mondrel/misc/Exports/DialogueVoiceChecks.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace dialogue_panel {

using namespace DialoguePanel;

// "bAllowExtendedText:Localization" is registered once, with the response texts' limit.
constexpr const char* kAllowExtendedTextSetting = "bAllowExtendedText:Localization";
// Applies only while the extended text setting is on; GetTopicTextLimit takes one off, so the
// default of 50 allows 49 characters.
SettingT<INISettingCollection> iExtendedTopicLength(int32_t(50), "iExtendedTopicLength:Localization");

// The topic list's widths for the run: "Editor ID", "Starting", "Priority", "Display Text".
int g_topicColumnWidths[4] = {125, 30, 35, 100};
// The form ID column keeps this width on each set-up; its -1 below keeps RememberTopicColumnWidths
// from storing another.
constexpr int kFormIDColumnWidth = 4;
constexpr int kMaxRememberedWidth = 1023;
// The topic list's columns and the width entry of each (-1: fixed).
constexpr int kTopicColumnEntries[5] = {0, 1, -1, 2, 3};

// Null when no panel is attached to the window, which is why callers test it before use.
FlowchartWindowData* State(HWND window) { return FlowchartWindowData::Get(window); }

const char* SubtypeName(uint16_t subtype) {
  const TopicSubtype* entry = DialogueSubtypeTable::GetSubtype(subtype);
  return entry != nullptr ? entry->m_name : "";
}

// A topic list row carries either a topic pointer or a small subtype number in the same field.
// Values below the limit are read as subtypes, so this must be asked before the data is used as a
// pointer.
bool IsSubtypeRow(LPARAM data) { return uintptr_t(data) < kSubtypeRowLimit; }

// Null for a subtype row, so callers can treat it as having no single topic behind it.
QRNTopic* TopicOfRow(LPARAM data) { return IsSubtypeRow(data) ? nullptr : reinterpret_cast<QRNTopic*>(data); }

bool IsTopLevelOnly(HWND window) { return IsDlgButtonChecked(window, kTopLevelOnlyBox) == BST_CHECKED; }

// Anything that is not a dialogue branch, null included, counts as top level and so passes the
// top-level box.
bool BranchIsTopLevel(const QRNForm* branch) {
  const auto* real = dynamic_cast<const VLTDialogueBranch*>(branch);
  return real == nullptr || (real->GetBranchFlags() & VLTDialogueBranch::kFlagTopLevel) != 0;
}

// A topic without a branch is never a starting topic, because the starting topic is recorded on
// the branch.
bool IsStartingTopic(const QRNTopic* topic) {
  const auto* branch = dynamic_cast<const VLTDialogueBranch*>(topic != nullptr ? topic->GetBranch() : nullptr);
  return branch != nullptr && branch->GetStartingTopic() == topic;
}

// The speaker test of a topic for the branch list.
class SpeakerTopicFilter : public QRNQuest::ITopicFilterFunctor {
 public:
  // Only the pointer is kept, so the filter record must outlive this object.
  explicit SpeakerTopicFilter(const DialogExtraQuestFilter* filter) : m_filter(filter) {}
  bool operator()(const QRNTopic* topic) const override { return QRNTopicEditor::HasInfoMatchingFilter(topic, m_filter); }

 private:
  const DialogExtraQuestFilter* m_filter;
};

// The tests every speaker-mode topic passes (TopicListVisitor and InfoListVisitor).
bool SpeakerTopicPasses(HWND window, const QRNTopic* topic, uint8_t category, const QRNForm* branch) {
  // The cheap comparisons come first, since the speaker test below has to look at the topic's
  // infos.
  if (topic == nullptr || topic->GetSubtypeCategory() != category) return false;
  if (branch != nullptr && topic->GetBranch() != branch) return false;
  const DialogExtraQuestFilter* filter = GetSpeakerFilter(window);
  // A window without a filter passes no topic here, whereas InfoPassesFilterRecord lets an info
  // through when there is no filter.
  if (filter == nullptr || !QRNTopicEditor::HasInfoMatchingFilter(topic, filter)) return false;
  return !IsTopLevelOnly(window) || topic->GetBranch() == nullptr || BranchIsTopLevel(topic->GetBranch());
}

void SetupTopicListColumns(HWND list) {
  if (list == nullptr) return;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Removing column 0 shifts the others down, and the message answers zero once none is left. This
  // lets set-up run again on the same list without doubling the columns.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  ListViewInsertColumn(list, 0, "Editor ID", g_topicColumnWidths[0], LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Starting", g_topicColumnWidths[1], LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "Form ID", kFormIDColumnWidth, LVCFMT_CENTER);
  ListViewInsertColumn(list, 3, "Priority", g_topicColumnWidths[2], LVCFMT_CENTER);
  ListViewInsertColumn(list, 4, "Display Text", g_topicColumnWidths[3], LVCFMT_LEFT);
  // The list's user data holds the current sort key: 1 is the first column, ascending.
  // SortTopicListByColumn compares with it to decide when to reverse.
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
}

// Each column's width into its own entry, when the first column's width is sensible.
void RememberTopicColumnWidths(HWND list) {
  // A count other than five means the columns were not made by SetupTopicListColumns, and the
  // entry table would not fit them.
  if (list == nullptr || ListViewGetColumnCount(list) != 5) return;
  const int first = int(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
  if (first < 1 || first > kMaxRememberedWidth) return;
  for (int column = 0; column < 5; ++column) {
    const int entry = kTopicColumnEntries[column];
    // For example column 3, the priority, goes to entry 2, because the form ID column before it
    // has no entry.
    if (entry >= 0) g_topicColumnWidths[entry] = int(SendMessageA(list, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
  }
  // The branch editor is told the new width of the editor ID column, so its own topic list can
  // follow.
  VLTDialogueBranchEditor::SetTopicEditorIDColumnWidth(g_topicColumnWidths[0]);
}

void SetupBranchListColumns(HWND list) {
  if (list == nullptr) return;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client = {0, 0, 0, 0};
  GetClientRect(list, &client);
  // Room is left for the scroll bar and a small margin. A client width of 321 with a 17 pixel
  // scroll bar leaves 300, split into 150, 75 and 75; a very narrow list gives 0 and not a
  // negative width.
  const int width = std::max(0, int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4);
  ListViewInsertColumn(list, 0, "Editor ID", width / 2, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Form ID", width / 4, LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "标记", width / 4, LVCFMT_LEFT);
}

// The conditions sub-window goes under the host's anchor label when the host has one.
void CreateConditionsWindow(HWND window, FlowchartWindowData* state) {
  HWND anchor = GetDlgItem(window, kConditionsAnchor);
  if (anchor == nullptr) return;
  RECT rect = {0, 0, 0, 0};
  GetWindowRect(anchor, &rect);
  // The label's lower left corner comes in screen coordinates and is converted, because a child
  // window is placed relative to its parent's client area.
  POINT corner = {rect.left, rect.bottom};
  ScreenToClient(window, &corner);
  RECT units = {10, 0, 0, 0};
  // Turns 10 horizontal dialog units into pixels for this dialog's font; the sub-window is shifted
  // left by that amount.
  MapDialogRect(window, &units);
  auto* sub = new QRNSubWindow();
  sub->m_parent = window;
  sub->m_instance = GetModuleHandleA(nullptr);
  sub->m_x = corner.x - units.left;
  sub->m_y = corner.y;
  sub->m_anchor = GetDlgItem(window, kConditionsTabs);
  if (!sub->CreateFromTemplate(kConditionsWindowResource)) {
    ReportWarning(WarningCategory::Default, "Failed to create Conditions window.");
    delete sub;
    return;
  }
  // From here the state owns the sub-window and CloseDialoguePanel deletes it; on the failure path
  // above it is deleted at once.
  state->m_conditionsWindow = sub;
  if (HWND conditions = GetDlgItem(window, kConditionList)) SendMessageA(conditions, LVM_DELETEALLITEMS, 0, 0);
}

void AddMenuOnce(HWND window, uint32_t menuID) {
  // InitDialoguePanel can run again for the same window, so a menu that is already there is not
  // added twice.
  if (QRNDialog::FindPopupMenu(window, menuID) == nullptr) QRNDialog::AddPopupMenu(window, menuID);
}

// Branch rows: the null row first, then by editor ID.
bool BranchRowBefore(const QRNForm* first, const QRNForm* second) {
  // Two null rows compare as equal and a null row comes before a real one, which keeps this a
  // valid ordering for the sort.
  if (first == nullptr || second == nullptr) return first == nullptr && second != nullptr;
  return strcasecmp(first->GetFormEditorID(), second->GetFormEditorID()) < 0;
}

void BranchCellText(const QRNForm* branch, int column, char* text, uint32_t size) {
  const auto* real = dynamic_cast<const VLTDialogueBranch*>(branch);
  switch (column) {
    case 0:
      // The null row stands for all branches; the leading space belongs to its text.
      if (branch == nullptr) {
        std::snprintf(text, size, " ALL");
      } else {
        std::snprintf(text, size, "%s", branch->GetFormEditorID()[0] != '\0' ? branch->GetFormEditorID() : "EMPTY");
      }
      break;
    case 1:
      if (branch == nullptr) {
        std::snprintf(text, size, "--");
      } else {
        std::snprintf(text, size, "(%08X)", branch->GetFormID());
      }
      break;
    case 2: {
      const uint32_t flags = real != nullptr ? real->GetBranchFlags() : 0;
      // Each flag adds its letter in a fixed order, so a branch that is top level and blocking
      // shows "TB".
      std::snprintf(text, size, "%s%s%s", (flags & VLTDialogueBranch::kFlagTopLevel) != 0 ? "T" : "",
                    (flags & VLTDialogueBranch::kFlagExclusive) != 0 ? "E" : "",
                    (flags & VLTDialogueBranch::kFlagBlocking) != 0 ? "B" : "");
      break;
    }
    default:
      text[0] = '\0';
  }
}

void TopicCellText(LPARAM data, int column, char* text, uint32_t size) {
  text[0] = '\0';
  if (IsSubtypeRow(data)) {
    // A subtype row stands for many topics, so only the first column has text and the others stay
    // empty.
    if (column == 0) std::snprintf(text, size, "%s", SubtypeName(uint16_t(data)));
    return;
  }
  const QRNTopic* topic = TopicOfRow(data);
  if (topic == nullptr) return;
  switch (column) {
    case 0:
      // The label combines the deleted mark, the editor ID and the subtype, so it is not the plain
      // editor ID; HandleNotify puts the plain one into the box when a label edit begins.
      std::snprintf(text, size, "%s%s (%s)", topic->IsDeleted() ? "DELETED-" : "", topic->GetFormEditorID(),
                    SubtypeName(topic->GetSubtype()));
      break;
    case 1:
      std::snprintf(text, size, "%s", IsStartingTopic(topic) ? "<" : "");
      break;
    case 2:
      std::snprintf(text, size, "(%08X)", topic->GetFormID());
      break;
    case 3:
      std::snprintf(text, size, "%d", int(topic->GetPriority()));
      break;
    case 4: {
      const char* display = topic->GetText();
      std::snprintf(text, size, "%s", display != nullptr && display[0] != '\0' ? display : "EMPTY");
      break;
    }
    default:
      break;
  }
}

void AnswerDisplayInfo(HWND window, NMLVDISPINFOA* info) {
  // The list may ask for other things than text, and there must be a buffer with room for at least
  // the closing zero written below.
  if (info == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  char* text = info->item.pszText;
  const auto size = uint32_t(info->item.cchTextMax);
  text[0] = '\0';
  switch (int(info->hdr.idFrom)) {
    case kBranchList:
      // For the branch list the row data is the branch itself, null for the row of all branches.
      BranchCellText(reinterpret_cast<const QRNForm*>(info->item.lParam), info->item.iSubItem, text, size);
      break;
    case kTopicList:
      TopicCellText(info->item.lParam, info->item.iSubItem, text, size);
      break;
    case kInfoList:
      TopicInfoListColumns::GetCellText(info->hdr.hwndFrom, reinterpret_cast<const QRNTopicInfo*>(info->item.lParam),
                                        info->item.iSubItem, text, size);
      break;
    default:
      break;
  }
  (void)window;
}

// ---- selection ----

void TopicSelectionChanged(HWND window, const NMLISTVIEW* change) {
  FlowchartWindowData* state = State(window);
  // Filling the lists selects rows and so raises this notice again. While m_busy is set those
  // echoes are dropped, because the code doing the filling sets the state itself.
  if (state == nullptr || state->m_busy != 0) return;
  const bool selected = (change->uNewState & LVIS_SELECTED) != 0;
  state->m_busy = 1;
  if (selected) {
    state->m_topicRow = change->iItem;
    // The info list is about to show other infos, so the old choice must not remain current.
    state->m_currentInfo = nullptr;
    if (IsSubtypeRow(change->lParam)) {
      state->m_currentTopic = nullptr;
      // This empties the info list as well as disabling the controls, so the infos are filled in
      // only afterwards.
      EnableTopicControls(window, false);
      FillInfoListForSubtype(window, uint16_t(change->lParam));
    } else {
      QRNTopic* topic = TopicOfRow(change->lParam);
      state->m_currentTopic = topic;
      // A topic that belongs to no quest is shown as current but cannot be edited, and its infos
      // are not listed.
      const bool usable = topic != nullptr && topic->GetQuest() != nullptr;
      if (usable) {
        QRNTopicEditor::FillTopicControls(topic, window);
        UpdateTopicTextCounter(window);
      }
      EnableTopicControls(window, usable);
      // Must follow EnableTopicControls, which clears the info list even when it enables it.
      if (usable) QRNTopicEditor::FillInfoList(topic, window, nullptr);
    }
  } else {
    EnableTopicControls(window, false);
    state->m_currentTopic = nullptr;
    state->m_currentInfo = nullptr;
  }
  // For a subtype row the controls were disabled above, but its infos must still be selectable, so
  // the info list is switched on again.
  EnableWindow(GetDlgItem(window, kInfoList), state->m_currentTopic != nullptr || IsSubtypeRow(change->lParam));
  state->m_busy = 0;
}

void InfoSelectionChanged(HWND window, const NMLISTVIEW* change) {
  FlowchartWindowData* state = State(window);
  if (state == nullptr || state->m_busy != 0) return;
  if ((change->uNewState & LVIS_SELECTED) != 0) {
    state->m_currentInfo = reinterpret_cast<QRNTopicInfo*>(change->lParam);
  } else if ((change->uOldState & LVIS_SELECTED) != 0) {
    // Cleared only when the row that lost its selection is the current one, so a late notice about
    // another row cannot wipe a newer choice.
    if (state->m_currentInfo == reinterpret_cast<QRNTopicInfo*>(change->lParam)) state->m_currentInfo = nullptr;
  }
}

void BranchSelectionChanged(HWND window, const NMLISTVIEW* change) {
  FlowchartWindowData* state = State(window);
  if (state == nullptr || state->m_busy != 0) return;
  auto* branch = reinterpret_cast<VLTDialogueBranch*>(change->lParam);
  if ((change->uNewState & LVIS_SELECTED) != 0) {
    // Must run before m_currentBranch changes: it writes the page's edits back into the branch
    // that m_currentBranch still names.
    ReleaseBranchCopy(window);
    state->m_currentBranch = branch;
    if (branch != nullptr) {
      // The branch page edits this temporary copy and not the branch. ReleaseBranchCopy later
      // compares the two and stores the edits if they differ.
      auto* copy = new VLTDialogueBranch();
      copy->MakeTemporary();
      copy->CopyForm(branch);
      state->m_branchCopy = copy;
    }
    // With a null branch, the row for all branches, speaker mode lists topics of any branch.
    state->m_currentTopic = FillTopicList(window, state->m_category, branch, nullptr);
    RefreshBranchPage(window);
  } else if ((change->uOldState & LVIS_SELECTED) != 0 && state->m_currentBranch == branch) {
    ReleaseBranchCopy(window);
    state->m_currentBranch = nullptr;
    state->m_currentTopic = FillTopicList(window, state->m_category, nullptr, nullptr);
    EnableBranchPage(window, false);
  }
}

void ItemChanged(HWND window, const NMLISTVIEW* change) {
  if ((change->uChanged & LVIF_STATE) == 0) return;
  // A change counts as a selection when it is not a state change or the new state is selected.
  const bool gained = (change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0;
  const bool lost = (change->uNewState & LVIS_SELECTED) == 0 && (change->uOldState & LVIS_SELECTED) != 0;
  // A change of focus alone gives neither a gain nor a loss and stops here, so the lists are not
  // refilled for it.
  if (!gained && !lost) return;
  switch (int(change->hdr.idFrom)) {
    case kTopicList:
      TopicSelectionChanged(window, change);
      break;
    case kInfoList:
      InfoSelectionChanged(window, change);
      break;
    case kBranchList:
      BranchSelectionChanged(window, change);
      break;
    default:
      break;
  }
}

void SortTopicListByColumn(HWND list, int column) {
  const auto stored = int(GetWindowLongPtrA(list, GWLP_USERDATA));
  // The key is the column plus one, so the first column can be reversed too, which 0 could not
  // show by its sign. Clicking column 3 sorts by 4, and a second click by -4.
  int key = column + 1;
  if (stored == key) key = -key;
  SetWindowLongPtrA(list, GWLP_USERDATA, LONG_PTR(key));
  SendMessageA(list, LVM_SORTITEMS, WPARAM(key), reinterpret_cast<LPARAM>(&CompareTopicListItems));
}

void ShowPopupMenu(HWND window, const NMHDR* header) {
  FlowchartWindowData* state = State(window);
  uint32_t menuID = 0;
  switch (int(header->idFrom)) {
    case kTopicList:
      menuID = kTopicMenu;
      break;
    case kInfoList:
      menuID = kInfoMenu;
      break;
    case kBranchList:
      menuID = kBranchMenu;
      break;
    case kConditionList:
      // The condition menu acts on no form and needs no panel state, so it is shown before those
      // are tested.
      QRNDialog::TrackPopupMenuAtCursor(window, kConditionMenu);
      return;
    default:
      return;
  }
  DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, menuID);
  if (state == nullptr || menu == nullptr) return;
  state->m_lastMenu = menuID;
  if (menuID == kInfoMenu) {
    // Sharing is open only for a current topic of this one subtype; with no topic current, as on a
    // subtype row, the command is greyed.
    const bool shared = state->m_currentTopic != nullptr && state->m_currentTopic->GetSubtype() == 84;
    EnableMenuItem(menu->m_subMenu, kShareInfosCommand, MF_BYCOMMAND | (shared ? MF_ENABLED : MF_GRAYED));
  }
  POINT cursor = {0, 0};
  GetCursorPos(&cursor);
  QRNForm* form = reinterpret_cast<QRNForm*>(ListViewGetSelectedData(header->hwndFrom));
  // The selected data may be a subtype number, which must not be handed on as a form pointer.
  if (menuID == kTopicMenu && IsSubtypeRow(reinterpret_cast<LPARAM>(form))) form = nullptr;
  QRNDialog::TrackFormPopupMenu(menu->m_subMenu, cursor, window, form);
}

bool HandleNotify(HWND window, const NMHDR* header, INT_PTR* result) {
  const int id = int(header->idFrom);
  // Notices from other controls are left unhandled, so the host dialog can deal with them.
  if (id != kBranchList && id != kTopicList && id != kInfoList && id != kConditionList) return false;
  switch (header->code) {
    case LVN_GETDISPINFOA:
      AnswerDisplayInfo(window, reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header)));
      *result = 0;
      return true;
    case LVN_ITEMCHANGED:
      // Selection notices are consumed here even when ItemChanged decides there is nothing to do.
      ItemChanged(window, reinterpret_cast<const NMLISTVIEW*>(header));
      *result = 0;
      return true;
    case LVN_KEYDOWN:
      *result = 0;
      return HandleListKey(window, id, reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey);
    case LVN_COLUMNCLICK:
      if (id != kTopicList) return false;
      SortTopicListByColumn(header->hwndFrom, reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
      *result = 0;
      return true;
    case LVN_BEGINLABELEDITA: {
      if (id != kTopicList && id != kBranchList) return false;
      const auto* edit = reinterpret_cast<const NMLVDISPINFOA*>(header);
      // The row for all branches and the subtype rows have no form to rename, so their edit is
      // refused by the result below.
      const bool editable = id == kBranchList ? edit->item.lParam != 0 : !IsSubtypeRow(edit->item.lParam);
      if (HWND box = reinterpret_cast<HWND>(SendMessageA(header->hwndFrom, LVM_GETEDITCONTROL, 0, 0))) {
        const auto* form = reinterpret_cast<const QRNForm*>(edit->item.lParam);
        // The cell text also holds the subtype and perhaps the deleted mark, so the box is given
        // the bare editor ID to edit.
        if (editable) SetWindowTextA(box, form->GetFormEditorID());
        SendMessageA(box, EM_LIMITTEXT, kMaxLabelBytes, 0);
      }
      *result = editable ? FALSE : TRUE;
      return true;
    }
    case LVN_ENDLABELEDITA: {
      if (id != kTopicList && id != kBranchList) return false;
      const auto* edit = reinterpret_cast<const NMLVDISPINFOA*>(header);
      *result = FALSE;
      // The text is null when the user cancelled. The result stays FALSE even for an accepted
      // name: the list then keeps no text of its own and asks for the cell again through
      // LVN_GETDISPINFOA.
      if (edit->item.pszText != nullptr) HandleEndLabelEdit(window, id, edit->item.pszText, edit->item.lParam);
      return true;
    }
    case LVN_BEGINDRAG:
      if (id != kInfoList) return false;
      BeginInfoDrag(window);
      *result = 0;
      return true;
    case NM_RCLICK:
      ShowPopupMenu(window, header);
      *result = 0;
      return true;
    case NM_DBLCLK:
      if (id != kInfoList) return false;
      *result = 0;
      // A double click takes the same path as Enter, so both do the same thing to the selected
      // info.
      return HandleListKey(window, kInfoList, VK_RETURN);
    case NM_CUSTOMDRAW: {
      if (id != kInfoList && id != kTopicList) return false;
      auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(header));
      // Subtype rows are drawn as they are.
      if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && IsSubtypeRow(LPARAM(draw->nmcd.lItemlParam))) {
        *result = 0;
        return true;
      }
      *result = QRNDialog::HandleFormListCustomDraw(draw);
      return true;
    }
    case LVN_GETINFOTIPA: {
      if (id != kInfoList && id != kTopicList) return false;
      auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(const_cast<NMHDR*>(header));
      // The row data is read first because a subtype number has no form from which a tip could be
      // built.
      const LPARAM data = LPARAM(ListViewGetItemData(header->hwndFrom, tip->iItem));
      *result = IsSubtypeRow(data) ? 0 : QRNDialog::HandleFormListInfoTip(tip);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace dialogue_panel

namespace DialoguePanel {

void ResetTopicColumnWidths() {
  // These repeat the starting values of g_topicColumnWidths and have to be changed together with
  // them.
  const int defaults[4] = {125, 30, 35, 100};
  std::copy(std::begin(defaults), std::end(defaults), std::begin(dialogue_panel::g_topicColumnWidths));
  VLTDialogueBranchEditor::SetTopicEditorIDColumnWidth(defaults[0]);
}

int GetTopicTextLimit() {
  const Setting* allow = INISettingCollection::GetSingleton()->Find(dialogue_panel::kAllowExtendedTextSetting);
  // The length includes the closing zero, which is taken off below: 81 allows 80 characters, and
  // the extended default of 50 allows 49.
  const int length = allow != nullptr && allow->GetBool() ? dialogue_panel::iExtendedTopicLength.GetInt() : 81;
  return std::max(1, length) - 1;
}

void UpdateTopicTextCounter(HWND window) {
  HWND text = GetDlgItem(window, kTopicText);
  if (text == nullptr) return;
  const int length = GetWindowTextLengthA(text);
  // Bold past 40 characters: the counter's "b smaller than a" rule with b = 40.
  QuestItemCounter::ShowItemCounter(window, kTopicTextCounter, length, 40, GetTopicTextLimit());
}

QRNQuest* GetHostQuest(HWND window) {
  // Null also when the dialog edits some other kind of form. InitDialoguePanel and FillTopicList
  // treat that as having no quest to list.
  if (auto* quest = dynamic_cast<QRNQuest*>(QRNDialog::GetDialogForm(window))) return quest;
  return nullptr;
}

DialogExtraQuestFilter* GetSpeakerFilter(HWND window) {
  // The filter may be attached to the panel or to a window above it, so the search climbs through
  // the parents and the nearest filter wins.
  for (HWND current = window; current != nullptr; current = GetParent(current)) {
    if (auto* filter = static_cast<DialogExtraQuestFilter*>(QRNDialog::GetExtraData(current, kDialogExtraQuestFilter))) {
      return filter;
    }
  }
  return nullptr;
}

bool InfoPassesSpeakerFilter(HWND window, const QRNTopicInfo* info) {
  return InfoPassesFilterRecord(info, GetSpeakerFilter(window));
}

bool InfoPassesFilterRecord(const QRNTopicInfo* info, const DialogExtraQuestFilter* filter) {
  // Without a filter, or with one that names no form, nothing is held back.
  if (filter == nullptr || filter->m_filterForm == nullptr) return true;
  DialogueSpeakerFilter speaker;
  speaker.m_form = filter->m_filterForm;
  // The speakers are copied into the form of filter that the voice checks take; it lives only for
  // this call.
  for (QRNActorBase* actor : filter->m_speakers) speaker.m_npcs.push_back(actor);
  return InfoPassesForVoiceTypeOrActor(info, &speaker);
}

QRNTopic* GetCurrentTopic(HWND window) {
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  // Null without a panel, and also while nothing or a subtype row is selected.
  return state != nullptr ? state->m_currentTopic : nullptr;
}

QRNTopicInfo* GetCurrentInfo(HWND window) {
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  return state != nullptr ? state->m_currentInfo : nullptr;
}

void InitDialoguePanel(HWND window, uint8_t category, bool speakerMode) {
  namespace p = dialogue_panel;
  if (window == nullptr) return;
  // 1. A fresh state with the category and the mode.
  CloseDialoguePanel(window);
  // The panel was closed just above, so this starts from an empty state when the window already
  // had one.
  FlowchartWindowData* state = FlowchartWindowData::Attach(window);
  if (state == nullptr) return;
  state->m_category = category;
  state->m_speakerMode = speakerMode ? 1 : 0;
  // 2. The popup menus.
  for (uint32_t menu : {kTopicMenu, kConditionMenu, kFormListMenu, kInfoMenu, kBranchMenu}) p::AddMenuOnce(window, menu);
  // 3. The list columns; the branch page starts disabled.
  p::SetupTopicListColumns(GetDlgItem(window, kTopicList));
  TopicInfoListColumns::SetupInfoListColumns(GetDlgItem(window, kInfoList), speakerMode);
  EnableBranchPage(window, false);
  // 4. The conditions sub-window, where the host has a place for it.
  p::CreateConditionsWindow(window, state);
  // 5. The branch list: categories 0 and 1 only.
  if (HWND branches = GetDlgItem(window, kBranchList)) {
    p::SetupBranchListColumns(branches);
    // Categories above 1 do not use branches, so the list and its top-level box are greyed and the
    // list is not filled.
    if (category > 1) {
      EnableWindow(branches, FALSE);
      EnableWindow(GetDlgItem(window, kTopLevelOnlyBox), FALSE);
    } else {
      // The category and mode must already be in the state, because FillBranchList reads both from
      // there.
      FillBranchList(window);
    }
  }
  // 6. The topic store by editor ID.
  SortTopicList(false);
  // 7. The topics, without branch.
  state->m_currentTopic = FillTopicList(window, category, nullptr, nullptr);
  // A quest not yet confirmed takes no branch or topic: its lists say so.
  if (!speakerMode && GetHostQuest(window) == nullptr) {
    for (int id : {kBranchList, kTopicList}) {
      HWND list = GetDlgItem(window, id);
      if (list == nullptr) continue;
      EnableWindow(list, FALSE);
      // Both lists are disabled, but only the topic list gets the row that explains why.
      if (id != kTopicList) continue;
      LVITEMA row = {};
      row.mask = LVIF_TEXT;
      // The cast is harmless because the list copies the text on insertion and does not write to
      // it.
      row.pszText = const_cast<char*>(kUnconfirmedQuestText);
      SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
    }
  }
  // 8. The text limits and the counter.
  SendDlgItemMessageA(window, kTopicText, EM_LIMITTEXT, WPARAM(GetTopicTextLimit()), 0);
  SendDlgItemMessageA(window, kPriorityEdit, EM_LIMITTEXT, 8, 0);
  UpdateTopicTextCounter(window);
  // 9. The current topic's controls.
  if (state->m_currentTopic != nullptr) QRNTopicEditor::FillTopicControls(state->m_currentTopic, window);
}

void CloseDialoguePanel(HWND window) {
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  if (state == nullptr) return;
  // The widths are read while the list still has its columns; the next SetupTopicListColumns uses
  // them.
  dialogue_panel::RememberTopicColumnWidths(GetDlgItem(window, kTopicList));
  TopicInfoListColumns::SaveInfoListColumnWidths(window);
  // Edits on the branch page are stored here, so this has to come before the state that holds the
  // copy and the branch is detached.
  ReleaseBranchCopy(window);
  delete state->m_conditionsWindow;
  state->m_conditionsWindow = nullptr;
  // Detaching hands the state back to this function, which frees it; a second close then finds
  // none and returns at the top.
  delete FlowchartWindowData::Detach(window);
}

void FillBranchList(HWND window) {
  namespace p = dialogue_panel;
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  HWND list = GetDlgItem(window, kBranchList);
  if (state == nullptr || list == nullptr) return;
  // Deleting the rows takes the selection with it, and m_busy keeps those notices from reaching
  // the branch selection code.
  state->m_busy = 1;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  std::vector<QRNForm*> rows;
  const bool topLevel = p::IsTopLevelOnly(window);
  if (state->m_speakerMode != 0) {
    const DialogExtraQuestFilter* filter = GetSpeakerFilter(window);
    const p::SpeakerTopicFilter speaker(filter);
    // Speaker mode has a row for all branches, so a null row goes in ahead of the quests' own.
    rows.push_back(nullptr);
    if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
      handler->ForEachFormOfType(kFormTypeQUST, [&](QRNForm* form) -> uint32_t {
        auto* quest = dynamic_cast<QRNQuest*>(form);
        // An empty quest list in the filter means no limit, so the branches of all quests are
        // gathered.
        if (quest != nullptr && (filter == nullptr || filter->m_quests.IsEmpty() || filter->m_quests.Contains(quest))) {
          quest->ListDialogueBranches(rows, state->m_category, topLevel, filter != nullptr ? &speaker : nullptr);
        }
        return 1;
      });
    }
  } else if (QRNQuest* quest = GetHostQuest(window)) {
    quest->ListDialogueBranches(rows, state->m_category, topLevel, nullptr);
    // A quest's own page works on one branch at a time, so null rows are taken out again.
    rows.erase(std::remove(rows.begin(), rows.end(), nullptr), rows.end());
  }
  // The branches come quest by quest, so the gathered rows are sorted as a whole; rows with equal
  // names keep the order in which they were found.
  std::stable_sort(rows.begin(), rows.end(), &p::BranchRowBefore);
  for (QRNForm* branch : rows) ListViewInsertCallbackRow(list, branch, 3, -1);
  state->m_busy = 0;
}

// Returns the topic of the row it selects, or null when the list is empty, disabled or has a
// subtype row selected. The same value is left in m_currentTopic, except on the early returns.
QRNTopic* FillTopicList(HWND window, uint8_t category, VLTDialogueBranch* branch, QRNTopic* select) {
  namespace p = dialogue_panel;
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  HWND list = GetDlgItem(window, kTopicList);
  if (state == nullptr || list == nullptr) return nullptr;
  // The earlier value is put back at the end, so a caller that is itself busy stays busy.
  const uint8_t busy = state->m_busy;
  state->m_busy = 1;
  // 1. Empty; a quest page without quest, or of category 0 or 1 without branch, stays disabled.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  QRNQuest* quest = GetHostQuest(window);
  const bool speaker = state->m_speakerMode != 0;
  if (!speaker && (quest == nullptr || (category <= 1 && branch == nullptr))) {
    EnableWindow(list, FALSE);
    EnableTopicControls(window, false);
    state->m_topicRow = -1;
    state->m_busy = busy;
    return nullptr;
  }
  EnableWindow(list, TRUE);
  const bool topLevel = p::IsTopLevelOnly(window);
  if (!speaker) {
    // 2. The quest's topics of the category and branch.
    if (const std::vector<QRNTopic*>* topics = quest->GetTopicList(category, branch)) {
      for (QRNTopic* topic : *topics) {
        if (topic == nullptr) continue;
        // Topics without a branch stay in the list when the top-level box is ticked; only those of
        // a lower branch are left out.
        if (topLevel && topic->GetBranch() != nullptr && !p::BranchIsTopLevel(topic->GetBranch())) continue;
        ListViewInsertCallbackRow(list, topic, 5, -1);
      }
    }
  } else if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    // 3. Every topic a speaker can say; one row per subtype but the first.
    bool seen[DialogueSubtypeTable::kSubtypeCount] = {};
    handler->ForEachFormOfType(kFormTypeDIAL, [&](QRNForm* form) -> uint32_t {
      auto* topic = dynamic_cast<QRNTopic*>(form);
      // SpeakerTopicPasses tests the category again; testing it here first keeps topics of other
      // categories out of the status bar.
      if (topic == nullptr || topic->GetSubtypeCategory() != category) return 1;
      char status[600];
      if (topic->GetFormEditorID()[0] != '\0') {
        std::snprintf(status, sizeof status, "Processing topic %s", topic->GetFormEditorID());
      } else {
        std::snprintf(status, sizeof status, "Processing topic %08X", topic->GetFormID());
      }
      SetStatusBarText(0, status);
      if (!p::SpeakerTopicPasses(window, topic, category, branch)) return 1;
      const uint16_t subtype = topic->GetSubtype();
      // These topics get a row each. The upper bound also protects the index into seen below.
      if (subtype == 0 || subtype >= DialogueSubtypeTable::kSubtypeCount) {
        ListViewInsertCallbackRow(list, topic, 5, -1);
      } else if (!seen[subtype]) {
        seen[subtype] = true;
        // The subtype number is the row data. Three passing topics of subtype 20 give one row
        // carrying 20, and FillInfoListForSubtype gathers their infos when it is selected.
        ListViewInsertCallbackRow(list, reinterpret_cast<void*>(uintptr_t(subtype)), 5, -1);
      }
      return 1;
    });
  }
  // 4. By editor ID.
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  SendMessageA(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&CompareTopicListItems));
  // 5. The row to select.
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  QRNTopic* answer = nullptr;
  if (rows == 0) {
    EnableTopicControls(window, false);
    state->m_topicRow = -1;
  } else {
    // When the wanted topic is not in the list, the first row is selected instead.
    int row = select != nullptr ? ListViewFindItemByData(list, select) : -1;
    if (row < 0) row = 0;
    // The notice this raises is dropped because m_busy is set, so the lines below do the work of
    // TopicSelectionChanged themselves.
    ListViewSelectItem(list, row, false);
    LVITEMA focus = {};
    focus.stateMask = LVIS_FOCUSED;
    focus.state = LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&focus));
    const LPARAM data = LPARAM(ListViewGetItemData(list, row));
    answer = p::TopicOfRow(data);
    state->m_topicRow = row;
    state->m_currentInfo = nullptr;
    // In speaker mode a topic without a quest can be used too; on a quest page it must belong to
    // one.
    const bool usable = answer != nullptr && (speaker || answer->GetQuest() != nullptr);
    if (usable) QRNTopicEditor::FillTopicControls(answer, window);
    // Clears the info list as a side effect, so both ways of filling it come after this line.
    EnableTopicControls(window, usable);
    if (usable) QRNTopicEditor::FillInfoList(answer, window, nullptr);
    if (answer == nullptr && p::IsSubtypeRow(data)) FillInfoListForSubtype(window, uint16_t(data));
  }
  state->m_currentTopic = answer;
  state->m_busy = busy;
  return answer;
}

void FillInfoListForSubtype(HWND window, uint16_t subtype) {
  namespace p = dialogue_panel;
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  HWND list = GetDlgItem(window, kInfoList);
  if (state == nullptr || list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Subtype rows exist only in speaker mode; on a quest page the list is just left empty.
  if (state->m_speakerMode == 0) return;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  std::vector<QRNTopicInfo*> infos;
  handler->ForEachFormOfType(kFormTypeDIAL, [&](QRNForm* form) -> uint32_t {
    auto* topic = dynamic_cast<QRNTopic*>(form);
    if (topic == nullptr || topic->GetSubtype() != subtype) return 1;
    // The same tests decided which subtype rows exist, so the infos shown belong to the topics
    // that the row stands for.
    if (!p::SpeakerTopicPasses(window, topic, state->m_category, state->m_currentBranch)) return 1;
    for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
      QRNTopicInfo* info = topic->GetInfoAt(i);
      // A topic passes when one of its infos suits the speaker, so each info still has to be
      // tested by itself.
      if (info != nullptr && InfoPassesSpeakerFilter(window, info)) infos.push_back(info);
    }
    return 1;
  });
  const auto questPriority = [](const QRNTopicInfo* info) {
    const auto* quest = dynamic_cast<const QRNQuest*>(info->GetOwnerTopic() != nullptr ? info->GetOwnerTopic()->GetQuest()
                                                                                       : nullptr);
    // An info whose topic has no quest gets -1 and sorts behind quests with a priority of 0 or
    // more.
    return quest != nullptr ? int(quest->GetPriority()) : -1;
  };
  // Highest quest priority first: 50, -1 and 80 become 80, 50 and -1. Infos of equal priority keep
  // the order in which the topics were walked.
  std::stable_sort(infos.begin(), infos.end(), [&](const QRNTopicInfo* a, const QRNTopicInfo* b) {
    return questPriority(a) > questPriority(b);
  });
  // The column count is read from the list because the info columns are set up according to the
  // mode.
  const int columns = ListViewGetColumnCount(list);
  for (QRNTopicInfo* info : infos) ListViewInsertCallbackRow(list, info, columns, -1);
}

// Besides switching the four controls it empties the info list in both cases, so callers fill that
// list after this call and not before.
void EnableTopicControls(HWND window, bool enable) {
  for (int id : {kInfoList, kTopicText, kSubtypeCombo, kPriorityEdit}) EnableWindow(GetDlgItem(window, id), enable ? TRUE : FALSE);
  if (HWND infos = GetDlgItem(window, kInfoList)) SendMessageA(infos, LVM_DELETEALLITEMS, 0, 0);
}

// The key is the column plus one and its sign is the direction; the answer is worked out for the
// positive key and turned round at the end for a negative one.
int CALLBACK CompareTopicListItems(LPARAM first, LPARAM second, LPARAM key) {
  namespace p = dialogue_panel;
  int answer = -1;
  const bool firstSubtype = p::IsSubtypeRow(first);
  const bool secondSubtype = p::IsSubtypeRow(second);
  if (firstSubtype || secondSubtype) {
    if (firstSubtype != secondSubtype) {
      // Subtype rows form a block ahead of the topics, and a negative key moves that block to the
      // end. Handling them here also keeps their numbers from being used as topic pointers below.
      answer = firstSubtype ? -1 : 1;
    } else {
      answer = strcasecmp(p::SubtypeName(uint16_t(first)), p::SubtypeName(uint16_t(second))) <= 0 ? -1 : 1;
    }
    return key < 0 ? -answer : answer;
  }
  const QRNTopic* a = p::TopicOfRow(first);
  const QRNTopic* b = p::TopicOfRow(second);
  char textA[512];
  char textB[512];
  switch (key < 0 ? -key : key) {
    case 1:
      answer = strcasecmp(a->GetFormEditorID(), b->GetFormEditorID()) <= 0 ? -1 : 1;
      break;
    case 2:
    case 5: {
      // Key 2 is column 1 and key 5 is column 4. Comparing the cell texts sorts by what is shown,
      // so a topic without display text sorts under "EMPTY".
      const int column = (key < 0 ? -key : key) == 2 ? 1 : 4;
      p::TopicCellText(first, column, textA, sizeof textA);
      p::TopicCellText(second, column, textB, sizeof textB);
      answer = strcasecmp(textA, textB) <= 0 ? -1 : 1;
      break;
    }
    case 3:
      // For a positive key the larger form ID comes first, unlike the text columns, which rise;
      // the priority below does the same.
      answer = a->GetFormID() > b->GetFormID() ? -1 : 1;
      break;
    case 4:
      answer = a->GetPriority() > b->GetPriority() ? -1 : 1;
      break;
    default:
      return -1;
  }
  return key < 0 ? -answer : answer;
}

void RefreshBranchPage(HWND window) {
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  if (state == nullptr) return;
  VLTDialogueBranch* copy = state->m_branchCopy;
  // The page can be edited only when there is a copy, a real branch behind it, and no other user
  // has that branch checked out.
  const bool enable = copy != nullptr && state->m_currentBranch != nullptr &&
                      state->m_currentBranch->IsNotCheckedOutByOther();
  EnableBranchPage(window, enable);
  // The page is filled from the copy even when it is disabled, so a branch held by someone else
  // can still be read.
  if (copy != nullptr) VLTDialogueBranchEditor::FillBranchPage(copy, window, state->m_currentBranch);
}

void ReleaseBranchCopy(HWND window) {
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  if (state == nullptr || state->m_branchCopy == nullptr) return;
  VLTDialogueBranch* copy = state->m_branchCopy;
  VLTDialogueBranch* branch = state->m_currentBranch;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // The branch may have been removed since it was selected. It is looked up in the data handler
  // first, and its methods are called only if it is still listed there.
  const bool exists = branch != nullptr && handler != nullptr && handler->FindFormIndex(kFormTypeDLBR, branch) >= 0;
  if (exists && !branch->IsDeleted()) {
    VLTDialogueBranchEditor::ReadBranchPage(copy, window);
    // The copy stands for the branch: the branch's own stamp answers who holds it.
    if (branch->IsNotCheckedOutByOther() && branch->IsDifferentForm(copy) && branch->TryCheckOut()) {
      branch->CopyForm(copy);
      // Marks the real branch as changed; the edits had so far been only in the copy.
      branch->SetAltered(true);
    }
  }
  // The state lets go of the copy before it is deleted, so nothing called meanwhile can reach it
  // through the state.
  state->m_branchCopy = nullptr;
  copy->SetStartingTopic(nullptr);  // the copy stops being the topic's user
  delete copy;
}

bool HandlePanelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  INT_PTR scratch = 0;
  // Lets the code below write the result without testing the pointer each time.
  if (result == nullptr) result = &scratch;
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  // Messages that arrive before the panel is set up or after it is closed are left to the host.
  if (state == nullptr) return false;
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return HandleDragMessage(window, message, wParam, lParam);
    case kClearStateFieldMessage:
      // The wParam picks the field: 0 drops the current topic and 1 the current info; other values
      // change nothing.
      if (wParam == 0) state->m_currentTopic = nullptr;
      if (wParam == 1) state->m_currentInfo = nullptr;
      *result = 0;
      return true;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr) return false;
      if (!dialogue_panel::HandleNotify(window, header, result)) return false;
      // A dialog procedure returns only whether it handled a message, so the real answer, such as
      // refusing a label edit, has to be stored in the window here.
      SetWindowLongPtrA(window, DWLP_MSGRESULT, *result);
      return true;
    }
    case WM_COMMAND:
      return HandleCommand(window, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    default:
      return false;
  }
}

LRESULT CALLBACK DialoguePanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  // Unhandled messages answer 0, the value that tells the dialog manager to go on with its own
  // handling.
  return HandlePanelMessage(window, message, wParam, lParam, &result) ? LRESULT(result) : 0;
}

void InitQuestDialogueTab(HWND dialog, uint8_t category, int windowFlag) {
  // Any nonzero flag selects speaker mode.
  InitDialoguePanel(dialog, category, windowFlag != 0);
}

bool HandleQuestDialogueTab(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result) {
  (void)copy;
  // The window's own OK and Cancel stay with the quest window.
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) return false;
  return HandlePanelMessage(dialog, message, wParam, lParam, result);
}

void CloseQuestDialogueTab(QRNQuest* copy, HWND dialog) {
  (void)copy;
  CloseDialoguePanel(dialog);
}

void CutLabelText(char* text) {
  if (text == nullptr) return;
  size_t length = std::strlen(text);
  // A label of exactly kMaxLabelBytes bytes is left whole; only longer ones are cut.
  if (length <= kMaxLabelBytes) return;
  length = kMaxLabelBytes;
  // Back off continuation bytes so a character is never split.
  while (length > 0 && (uint8_t(text[length]) & 0xC0) == 0x80) --length;
  // If a three-byte UTF-8 character starts at the last allowed byte, the byte at the limit is a
  // continuation. The loop steps back once to the lead byte, and the zero written there drops the
  // whole character.
  text[length] = '\0';
}

}  // namespace DialoguePanel
