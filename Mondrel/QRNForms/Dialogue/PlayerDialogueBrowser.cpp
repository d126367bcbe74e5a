/*
 * Runs a single modeless window that lists topics and infos with prompts, narrowed by the quests
 * and dialogue types selected in two other lists. The file's variables hold the window, both
 * filters and the sort order. A change of selection updates a filter and calls Refresh, which
 * empties the item list, fills it from the data handler and sorts it. Rows carry form pointers and
 * get their text through a callback, so a renamed form shows its new text once its row is redrawn.
 * Closing the window resets filters and sort order.
 */
#include "Mondrel/QRNForms/Dialogue/PlayerDialogueBrowser.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

namespace {

// Indexed by the number GetTopicType returns, so the order must follow the topics' subtype
// categories.
constexpr const char* kTypeNames[PlayerDialogueBrowser::kTypeCount] = {
    "Topic", "有利对话", "Scene", "Combat", "Favors", "Detection", "Service", "Miscellaneous"};

struct ItemColumn {
  const char* header;
  float width;
};
// Widths are shares of the list's usable width: 0.5 of 1000 pixels gives 500. The position in the
// table is the column number that GetItemText and CompareItems switch on.
constexpr ItemColumn kItemColumns[6] = {{"Topic Text/Prompt", 0.5f}, {"类型", 0.08f}, {"Topic ID", 0.08f},
                                        {"Topic", 0.14f},             {"任务", 0.14f},   {"Info", 0.08f}};

HWND g_window = nullptr;
// Empty means no quest filter. Null is not stored here, since the "ALL" row clears the array
// instead of adding itself.
QXTArray<QRNForm*> g_selectedQuests;
// With no entry true the type filter is off and topics of every type pass.
bool g_typeSelected[PlayerDialogueBrowser::kTypeCount] = {};
// Column number plus one, negative for descending order, so that column 0 can be reversed too; 0
// means not set yet.
int32_t g_sortState = 0;

// Null for a topic, which is how the rest of the file tells the two kinds of row apart.
QRNTopicInfo* AsInfo(const QRNForm* form) { return dynamic_cast<QRNTopicInfo*>(const_cast<QRNForm*>(form)); }

// The topic a row stands for outside its own columns: an info's topic, or the topic itself.
QRNTopic* TopicOf(const QRNForm* form) {
  if (QRNTopicInfo* info = AsInfo(form)) return info->GetTopic();
  return dynamic_cast<QRNTopic*>(const_cast<QRNForm*>(form));
}

const char* Safe(const char* text) { return text != nullptr ? text : ""; }

// Case-insensitive over ASCII letters; the bytes of multibyte characters compare as they are.
int CompareTexts(const char* a, const char* b) {
  // Unsigned bytes make the bytes from 0x80 up sort after ASCII instead of turning negative.
  const auto* x = reinterpret_cast<const unsigned char*>(Safe(a));
  const auto* y = reinterpret_cast<const unsigned char*>(Safe(b));
  for (;; ++x, ++y) {
    unsigned char c = *x;
    unsigned char d = *y;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if (d >= 'A' && d <= 'Z') d = static_cast<unsigned char>(d - 'A' + 'a');
    // "Abc" against "abD" matches on a and b, then c is below d and the result is -1. A shorter
    // text meets its terminator first and so sorts before a longer one that begins with it.
    if (c != d) return c < d ? -1 : 1;
    if (c == 0) return 0;
  }
}

// Greater form IDs come first in the ascending order.
int CompareIDsDescending(uint32_t a, uint32_t b) { return a > b ? -1 : (a < b ? 1 : 0); }

// Null means that there is no quest, as distinct from an empty string for a quest without an
// editor ID. GetItemText shows the first as "-", and CompareItems places it separately.
const char* QuestEditorID(const QRNTopic* topic) {
  const QRNForm* quest = topic != nullptr ? topic->GetQuest() : nullptr;
  return quest != nullptr ? Safe(quest->GetFormEditorID()) : nullptr;
}

const char* RowText(const QRNForm* item) {
  if (const QRNTopicInfo* info = AsInfo(item)) return Safe(info->GetPrompt());
  const QRNTopic* topic = TopicOf(item);
  return topic != nullptr ? Safe(topic->GetText()) : "";
}

// Null while no window is open, which is what makes Refresh and SortByColumn do nothing then.
HWND List(int id) { return g_window != nullptr ? GetDlgItem(g_window, id) : nullptr; }

void AddColumns(HWND list) {
  RECT client = {};
  GetClientRect(list, &client);
  // Leaves room for the vertical scroll bar, which takes its width from the client area once it
  // appears.
  const int width = (client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
  for (int i = 0; i < 6; ++i) {
    ListViewInsertColumn(list, i, kItemColumns[i].header, int(float(width) * kItemColumns[i].width), LVCFMT_LEFT);
  }
  // A mask of 0 applies the whole style value, so extended styles not named here are switched off.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_INFOTIP);
}

// "ALL" (no form) first, then every quest, sorted by the first column.
int CALLBACK CompareQuestRows(LPARAM first, LPARAM second, LPARAM key) {
  auto* a = reinterpret_cast<QRNForm*>(first);
  auto* b = reinterpret_cast<QRNForm*>(second);
  // "ALL" is placed before the sort key comes into play, so it stays on top whatever the key says.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  return QRNDialog::CompareFormsForSort(a, b, int32_t(key));
}

void FillQuestList(HWND list) {
  {
    // This temporary quest serves only to set up the columns; the block ends its life before rows
    // are added.
    QRNQuest columns;
    columns.SetupListViewColumns(list);
  }
  const int columns = ListViewGetColumnCount(list);
  // Null item data marks the "ALL" row. CompareQuestRows, ShowQuestRowText and QuestRowChanged
  // each test for it before using the pointer as a form.
  ListViewInsertCallbackRow(list, nullptr, columns, -1);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeQUST, [&](QRNForm* quest) -> uint32_t {
      ListViewInsertCallbackRow(list, quest, columns, -1);
      return 1;
    });
  }
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  SendMessageA(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&CompareQuestRows));
}

void FillTypeList(HWND list) {
  RECT client = {};
  GetClientRect(list, &client);
  ListViewInsertColumn(list, 0, "Dialogue Type", client.right - client.left, LVCFMT_LEFT);
  for (uint32_t type = 0; type < PlayerDialogueBrowser::kTypeCount; ++type) {
    // The type number goes into the row's data, where TypeRowChanged reads it back, so the filter
    // does not depend on the row's position.
    ListViewInsertTextItem(list, kTypeNames[type], int(type), -1, reinterpret_cast<void*>(uintptr_t(type)));
  }
}

void ShowQuestRowText(NMLVDISPINFOA* info) {
  if (auto* quest = reinterpret_cast<QRNForm*>(info->item.lParam)) {
    quest->GetListViewItemText(info);
    return;
  }
  // Only the "ALL" row gets here. Requests without text or without a buffer are left untouched.
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", info->item.iSubItem == 0 ? "ALL" : "");
}

void QuestRowChanged(const NMLISTVIEW* change) {
  if ((change->uChanged & LVIF_STATE) == 0) return;
  const bool was = (change->uOldState & LVIS_SELECTED) != 0;
  const bool is = (change->uNewState & LVIS_SELECTED) != 0;
  // The notification also comes for other state changes. A row that only gains the focus has the
  // same selected bit before and after, and must not cause a refresh.
  if (was == is) return;
  auto* quest = reinterpret_cast<QRNForm*>(change->lParam);
  if (quest == nullptr) {
    // Clearing the array turns the quest filter off, so topics of all quests are listed.
    // Deselecting "ALL" leaves the array as it is.
    if (is) g_selectedQuests.Clear(false);
  } else if (!is) {
    const uint32_t index = g_selectedQuests.IndexOf(quest);
    // The quest may already be gone: selecting "ALL" empties the array, and the quest's own
    // deselection can arrive afterwards.
    if (index != QXTArray<QRNForm*>::kInvalidIndex) g_selectedQuests.RemoveRange(index, 1);
  } else if (!g_selectedQuests.Contains(quest)) {
    g_selectedQuests.Add(quest);
  }
  PlayerDialogueBrowser::Refresh();
}

void TypeRowChanged(const NMLISTVIEW* change) {
  if ((change->uChanged & LVIF_STATE) == 0) return;
  const bool was = (change->uOldState & LVIS_SELECTED) != 0;
  const bool is = (change->uNewState & LVIS_SELECTED) != 0;
  if (was == is) return;
  const auto type = uint32_t(change->lParam);
  // The number comes from the row's data and indexes g_typeSelected next, so it must be below
  // kTypeCount.
  if (type >= PlayerDialogueBrowser::kTypeCount) return;
  g_typeSelected[type] = is;
  PlayerDialogueBrowser::Refresh();
}

void EndRename(const NMLVDISPINFOA* edit) {
  // The control passes null when the edit was cancelled, so the form keeps its text.
  if (edit->item.pszText == nullptr) return;
  char text[PlayerDialogueBrowser::kMaxText + 1];
  // Cuts the text to kMaxText characters and the terminator, the same limit RenameItem applies.
  std::snprintf(text, sizeof(text), "%s", edit->item.pszText);
  HWND list = List(PlayerDialogueBrowser::kItemList);
  auto* item = static_cast<QRNForm*>(ListViewGetItemData(list, edit->item.iItem));
  // Falls back to the selected row when the edited one gives no form.
  if (item == nullptr) item = static_cast<QRNForm*>(ListViewGetSelectedData(list));
  if (PlayerDialogueBrowser::RenameItem(item, text)) {
    // First and last row are the same, so just the renamed row is drawn again, and only if
    // RenameItem changed the form. The list is not sorted anew, so the row keeps its place.
    SendMessageA(list, LVM_REDRAWITEMS, WPARAM(edit->item.iItem), LPARAM(edit->item.iItem));
  }
}

// Returns whether the notification was handled; the value for the control goes into result, which
// DialogProc stores.
bool HandleItemNotify(const NMHDR* header, LRESULT* result) {
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
      // The control may ask for other things than text; the buffer is written only when it wants
      // text and gives room for it.
      if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
        PlayerDialogueBrowser::GetItemText(reinterpret_cast<QRNForm*>(info->item.lParam), info->item.iSubItem,
                                           info->item.pszText, uint32_t(info->item.cchTextMax));
      }
      return true;
    }
    case LVN_GETINFOTIPA:
      *result = QRNDialog::HandleFormListInfoTip(reinterpret_cast<NMLVGETINFOTIPA*>(const_cast<NMHDR*>(header)));
      return true;
    case NM_CUSTOMDRAW:
      *result = QRNDialog::HandleFormListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(header)));
      return true;
    case LVN_KEYDOWN:
      if (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_F2) {
        const int selected = ListViewGetSelectedIndex(list);
        // Starts the in-place edit, which comes back as LVN_BEGINLABELEDITA and LVN_ENDLABELEDITA.
        if (selected >= 0) SendMessageA(list, LVM_EDITLABELA, WPARAM(selected), 0);
      }
      return true;
    case LVN_COLUMNCLICK:
      PlayerDialogueBrowser::SortByColumn(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
      return true;
    // FALSE allows the edit; for this notification TRUE would refuse it.
    case LVN_BEGINLABELEDITA:
      *result = FALSE;
      return true;
    case LVN_ENDLABELEDITA:
      EndRename(reinterpret_cast<const NMLVDISPINFOA*>(header));
      // The row shows its form's text through the callback.
      *result = FALSE;
      return true;
    case NM_DBLCLK: {
      const int row = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
      // A double-click below the last row reports -1, and then the selected row is used.
      void* item = row >= 0 ? ListViewGetItemData(list, row) : ListViewGetSelectedData(list);
      PlayerDialogueBrowser::OpenQuestAt(static_cast<QRNForm*>(item));
      return true;
    }
    default:
      return false;
  }
}

// Routes by control ID. False makes DialogProc return FALSE, which leaves the notification to
// default handling.
bool HandleNotify(const NMHDR* header, LRESULT* result) {
  if (header->idFrom == UINT_PTR(PlayerDialogueBrowser::kQuestList)) {
    if (header->code == LVN_GETDISPINFOA) {
      ShowQuestRowText(reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header)));
      return true;
    }
    if (header->code == LVN_ITEMCHANGED) {
      QuestRowChanged(reinterpret_cast<const NMLISTVIEW*>(header));
      return true;
    }
    return false;
  }
  if (header->idFrom == UINT_PTR(PlayerDialogueBrowser::kTypeList)) {
    if (header->code != LVN_ITEMCHANGED) return false;
    TypeRowChanged(reinterpret_cast<const NMLISTVIEW*>(header));
    return true;
  }
  if (header->idFrom == UINT_PTR(PlayerDialogueBrowser::kItemList)) return HandleItemNotify(header, result);
  return false;
}

void InitWindow(HWND dialog) {
  // Must come first: Refresh finds its list through g_window, and this runs before
  // CreateDialogParamA has returned a handle.
  g_window = dialog;
  if (g_sortState == 0) g_sortState = PlayerDialogueBrowser::kInitialSortState;
  AddColumns(GetDlgItem(dialog, PlayerDialogueBrowser::kItemList));
  FillQuestList(GetDlgItem(dialog, PlayerDialogueBrowser::kQuestList));
  FillTypeList(GetDlgItem(dialog, PlayerDialogueBrowser::kTypeList));
  PlayerDialogueBrowser::Refresh();
  ShowWindow(dialog, SW_SHOW);
}

// Filters and sort order belong to one opening of the window, so the next one starts unfiltered.
// InitWindow replaces the 0 with the initial sort state.
void ResetState() {
  g_sortState = 0;
  for (bool& selected : g_typeSelected) selected = false;
  g_selectedQuests.Clear(true);
}

}  // namespace

HWND PlayerDialogueBrowser::Open() {
  // A second request brings the existing window forward and lists the forms afresh, keeping its
  // filters and order.
  if (HWND window = GetWindow()) {
    SetForegroundWindow(window);
    Refresh();
    return window;
  }
  HWND owner = QRNDialog::GetMainWindow();
  CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kResource), owner, &DialogProc, 0);
  // InitWindow stored the handle during the creation, so this gives null when the dialog could not
  // be created.
  return GetWindow();
}

void PlayerDialogueBrowser::Close() {
  // SendMessageA returns only after the cancel branch has run, so the window is destroyed by the
  // time Close returns.
  if (HWND window = GetWindow()) SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  g_window = nullptr;
}

// The IsWindow test turns a handle whose window no longer exists into null.
HWND PlayerDialogueBrowser::GetWindow() { return g_window != nullptr && IsWindow(g_window) ? g_window : nullptr; }

const char* PlayerDialogueBrowser::GetTypeName(uint32_t type) { return type < kTypeCount ? kTypeNames[type] : ""; }

// A null topic or a category outside the table counts as type 0, so the result can index
// kTypeNames and g_typeSelected without a further check.
uint32_t PlayerDialogueBrowser::GetTopicType(const QRNTopic* topic) {
  if (topic == nullptr) return 0;
  const uint32_t category = topic->GetSubtypeCategory();
  return category < kTypeCount ? category : 0;
}

void PlayerDialogueBrowser::GetItemText(const QRNForm* item, int column, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  // Emptied first, so an item without a topic or an unknown column shows as blank and the buffer
  // is terminated either way.
  buffer[0] = '\0';
  const QRNTopic* topic = TopicOf(item);
  if (topic == nullptr) return;
  const QRNTopicInfo* info = AsInfo(item);
  switch (column) {
    case 0:
      std::snprintf(buffer, size, "%s", RowText(item));
      break;
    case 1:
      std::snprintf(buffer, size, "%s", GetTypeName(GetTopicType(topic)));
      break;
    case 2:
      std::snprintf(buffer, size, "%s", Safe(topic->GetFormEditorID()));
      break;
    case 3:
      std::snprintf(buffer, size, "%08X", topic->GetFormID());
      break;
    case 4: {
      const char* quest = QuestEditorID(topic);
      // The dash marks a topic without a quest; a quest with an empty editor ID leaves the cell
      // blank.
      std::snprintf(buffer, size, "%s", quest != nullptr ? quest : "-");
      break;
    }
    case 5:
      if (info != nullptr) {
        std::snprintf(buffer, size, "%08X", info->GetFormID());
      } else {
        std::snprintf(buffer, size, "-");
      }
      break;
    default:
      break;
  }
}

int CALLBACK PlayerDialogueBrowser::CompareItems(LPARAM first, LPARAM second, LPARAM sortState) {
  const auto* a = reinterpret_cast<const QRNForm*>(first);
  const auto* b = reinterpret_cast<const QRNForm*>(second);
  const auto state = int32_t(sortState);
  // State 3 sorts by column 2 ascending, and -3 by the same column with the final answer negated.
  const int column = (state < 0 ? -state : state) - 1;
  const QRNTopic* topicA = TopicOf(a);
  const QRNTopic* topicB = TopicOf(b);
  if (topicA == nullptr || topicB == nullptr) return 0;
  int answer = 0;
  switch (column) {
    case 0:
      answer = CompareTexts(RowText(a), RowText(b));
      break;
    case 1:
      answer = CompareTexts(GetTypeName(GetTopicType(topicA)), GetTypeName(GetTopicType(topicB)));
      break;
    case 2:
      answer = CompareTexts(topicA->GetFormEditorID(), topicB->GetFormEditorID());
      break;
    case 3:
      answer = CompareIDsDescending(topicA->GetFormID(), topicB->GetFormID());
      break;
    case 4: {
      const char* questA = QuestEditorID(topicA);
      const char* questB = QuestEditorID(topicB);
      if (questA == nullptr || questB == nullptr) {
        // Topics without a quest come after the others in ascending order, and two of them are
        // equal.
        answer = questA == questB ? 0 : (questA == nullptr ? 1 : -1);
      } else {
        answer = CompareTexts(questA, questB);
      }
      break;
    }
    case 5: {
      const QRNTopicInfo* infoA = AsInfo(a);
      const QRNTopicInfo* infoB = AsInfo(b);
      if (infoA == nullptr || infoB == nullptr) {
        // Topic rows have no info and come before info rows in ascending order, and two topic rows
        // are equal.
        answer = (infoA == nullptr) == (infoB == nullptr) ? 0 : (infoA == nullptr ? -1 : 1);
      } else {
        answer = CompareIDsDescending(infoA->GetFormID(), infoB->GetFormID());
      }
      break;
    }
    default:
      break;
  }
  // The reversal also covers missing values: in descending order topics without a quest come
  // first.
  return state < 0 ? -answer : answer;
}

int32_t PlayerDialogueBrowser::GetSortState() { return g_sortState == 0 ? kInitialSortState : g_sortState; }

void PlayerDialogueBrowser::SortByColumn(int column) {
  if (column < 0 || column >= 6) return;
  const int32_t state = column + 1;
  // A click on the current ascending column reverses it, other clicks sort ascending. From state
  // 2, column 1 gives -2, the next click on it gives 2 again, and column 3 gives 4.
  g_sortState = GetSortState() == state ? -state : state;
  if (HWND list = List(kItemList)) SendMessageA(list, LVM_SORTITEMS, WPARAM(g_sortState), reinterpret_cast<LPARAM>(&CompareItems));
}

void PlayerDialogueBrowser::Refresh() {
  HWND list = List(kItemList);
  if (list == nullptr) return;
  // The list is emptied before the data handler is looked up, so without a handler it stays empty
  // instead of showing rows for old forms.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  bool anyType = false;
  // One selected type is enough to switch the filter on; several together list the topics of any
  // of them.
  for (bool selected : g_typeSelected) anyType = anyType || selected;
  QXTArray<QRNForm*> listed;
  const int columns = 6;
  handler->ForEachFormOfType(kFormTypeDIAL, [&](QRNForm* form) -> uint32_t {
    auto* topic = dynamic_cast<QRNTopic*>(form);
    if (topic == nullptr) return 1;
    // A topic without a quest is left out while a quest is selected, because its null quest is not
    // in the array.
    if (!g_selectedQuests.IsEmpty() && !g_selectedQuests.Contains(topic->GetQuest())) {
      return 1;
    }
    if (anyType && !g_typeSelected[GetTopicType(topic)]) return 1;
    // Keeps a form from getting two rows if it is met again; infos are checked against the same
    // array.
    if (!listed.Contains(topic)) {
      listed.Add(topic);
      ListViewInsertCallbackRow(list, topic, columns, -1);
    }
    // Infos are reached only through a topic that passed both filters, so they need no filter test
    // of their own.
    for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
      QRNTopicInfo* info = topic->GetInfoAt(i);
      if (info == nullptr || listed.Contains(info)) continue;
      const char* prompt = info->GetPrompt();
      // An info without a prompt would have no text in the first column, so it gets no row.
      if (prompt == nullptr || prompt[0] == '\0') continue;
      listed.Add(info);
      ListViewInsertCallbackRow(list, info, columns, -1);
    }
    return 1;
  });
  // Rows were appended in the order of the walk, so the current order is applied once at the end.
  SendMessageA(list, LVM_SORTITEMS, WPARAM(GetSortState()), reinterpret_cast<LPARAM>(&CompareItems));
}

// Returns true only when the form was changed, which EndRename uses to decide on the redraw. A
// form checked out by someone else is refused before its text is looked at.
bool PlayerDialogueBrowser::RenameItem(QRNForm* item, const char* text) {
  if (item == nullptr || text == nullptr || !item->IsNotCheckedOutByOther()) return false;
  char cut[kMaxText + 1];
  std::snprintf(cut, sizeof(cut), "%s", text);
  if (QRNTopicInfo* info = AsInfo(item)) {
    // The comparison stands before TryCheckOut, so a text that counts as equal does not check the
    // form out.
    if (CompareTexts(info->GetPrompt(), cut) == 0 || !info->TryCheckOut()) return false;
    info->SetAltered(true);
    info->SetPrompt(cut);
    return true;
  }
  // An item that is not an info must be a topic; other forms are refused.
  auto* topic = dynamic_cast<QRNTopic*>(item);
  if (topic == nullptr || CompareTexts(topic->GetText(), cut) == 0 || !topic->TryCheckOut()) return false;
  topic->SetAltered(true);
  topic->SetText(cut);
  return true;
}

bool PlayerDialogueBrowser::OpenQuestAt(QRNForm* item) {
  QRNTopic* topic = TopicOf(item);
  if (topic == nullptr) return false;
  QRNForm* quest = topic->GetQuest();
  if (quest == nullptr) return false;
  QRNForm* focus = AsInfo(item);
  if (focus == nullptr) {
    // For a topic row its first info is the one to show. Without one the topic itself stays as
    // focus, and the quest window opens without moving to an info.
    focus = topic->GetInfoAt(0);
    if (focus == nullptr) focus = topic;
  }
  quest->OpenDialog(QRNDialog::GetMainWindow(), false, 'M');
  // The window is looked up after OpenDialog, since it may not have existed before.
  if (HWND window = QRNDialog::FindFormDialog(quest)) {
    if (AsInfo(focus) != nullptr) QRNQuestEditor::ShowTopicInfoInQuestWindow(window, focus);
    SetForegroundWindow(window);
  }
  // True means that the item led to a quest and its dialog was asked for, whether or not a window
  // was found.
  return true;
}

const QXTArray<QRNForm*>& PlayerDialogueBrowser::GetSelectedQuests() { return g_selectedQuests; }
bool PlayerDialogueBrowser::IsTypeSelected(uint32_t type) { return type < kTypeCount && g_typeSelected[type]; }

INT_PTR CALLBACK PlayerDialogueBrowser::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitWindow(dialog);
      return TRUE;
    case WM_NOTIFY: {
      if (lParam == 0) return FALSE;
      LRESULT result = 0;
      if (!HandleNotify(reinterpret_cast<const NMHDR*>(lParam), &result)) return FALSE;
      // A dialog procedure's own return value only says whether it handled the message, so the
      // control's answer has to be stored here before TRUE is returned.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kRefreshButton:
          Refresh();
          return TRUE;
        case IDOK:
        case IDCANCEL:
          ResetState();
          // Cleared before DestroyWindow, so the WM_DESTROY it sends finds no match and does not
          // reset the state a second time.
          if (g_window == dialog) g_window = nullptr;
          // The window was created modeless, so it is ended with DestroyWindow; EndDialog is for
          // modal dialogs.
          DestroyWindow(dialog);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_CLOSE:
      // The close box takes the same path as Cancel, so the state is reset in one place.
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      return TRUE;
    case WM_DESTROY:
      // Reached with a match when the window is destroyed without the cancel branch, for example
      // along with its owner; the state must be reset then too.
      if (g_window == dialog) {
        ResetState();
        g_window = nullptr;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
