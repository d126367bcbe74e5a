/*
 * Runs modeless windows that each show one dialogue page at a time for a filter record held in the
 * window's extra list. Create parks the record in g_pendingFilter until InitWindow moves it to the
 * window; quest and combo choices then edit the record and rebuild the page. The dialog procedure
 * tries its own controls first and offers the remaining messages to the open page. State answers
 * only for windows listed in g_openWindows, so setup must list a window before filling it, and
 * teardown must remove the page before unlisting it.
 */
#include "Mondrel/QRNForms/Quests/FilteredDialogueWindow.h"

#include <cstdio>
#include <memory>

#include "Mondrel/QRNForms/Dialogue/DialoguePanel.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Mondrel/misc/Exports/DialogueExportManager.h"
#include "Mondrel/misc/MainWindow/OpenWindowsDialog.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace filtered_dialogue {

using Window = FilteredDialogueWindow;

// Membership here also decides whether a window's DWLP_USER value may be read as a WindowState.
QXSimpleList<HWND> g_openWindows;
// The first window initialised while none is remembered, not the newest one; cleared when that
// window is destroyed.
HWND g_rememberedWindow = nullptr;
// The record handed to a window being made, until its initialisation takes it.
DialogExtraQuestFilter* g_pendingFilter = nullptr;

// The seven tabs: caption, the quest window's tab kind and the topic category of its page.
struct Tab {
  // Rows stand in display order, so Favors (9) comes before Combat (8). In each row the kind is
  // the category plus 5; kind 7 has no row because the quest window uses it for its scenes page.
  const char* m_caption;
  int m_kind;
  uint8_t m_category;
};
constexpr Tab kTabs[] = {{"玩家对话", 5, 0}, {"Persuasion", 6, 1}, {"Favors", 9, 4}, {"Combat", 8, 3},
                         {"Detection", 10, 5}, {"Service", 11, 6}, {"杂项", 12, 7}};

// Window words: whether a page is open, and whether the quest list's popup menu is showing.
struct WindowState {
  // True only once the sub-window has been added; RemovePage does nothing while it is false.
  bool m_pageOpen = false;
  // While this is set, HandleCommand turns insert and delete commands into quest list keys;
  // otherwise they are left to the page.
  bool m_menuOverQuestList = false;
};
WindowState* State(HWND window) {
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG has stored a state; the list check
  // makes those calls get null.
  return g_openWindows.Contains(window) ? reinterpret_cast<WindowState*>(GetWindowLongPtrA(window, DWLP_USER)) : nullptr;
}

const Tab* SelectedTab(HWND window) {
  HWND tabs = GetDlgItem(window, Window::kTabs);
  const int tab = tabs != nullptr ? int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
  if (tab < 0) return nullptr;
  const int kind = int(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, tab)));
  for (const Tab& entry : kTabs) {
    // The match is on the kind stored with the tab, not on its position: the tab at position 2
    // carries kind 9 and gives category 4.
    if (entry.m_kind == kind) return &entry;
  }
  return nullptr;
}

// Applies and removes the open page (the dialogue page writes its branch copy back).
void RemovePage(HWND window) {
  WindowState* state = State(window);
  if (state == nullptr || !state->m_pageOpen) return;
  // Closing comes before the extra is removed, because removing it destroys the page's controls
  // and the panel still has its branch copy to write back.
  DialoguePanel::CloseDialoguePanel(window);
  auto* page = static_cast<DialogExtraSubWindow*>(QRNDialog::GetExtraData(window, kDialogExtraSubWindow));
  BaseExtraList* list = QRNDialog::GetExtraList(window);
  if (page != nullptr && list != nullptr) list->RemoveExtra(page);
  state->m_pageOpen = false;
}

// Selection changed on the tabs: the page of the selected tab in speaker mode.
void SwitchPage(HWND window) {
  // Dropping the focus sends the focused control its kill-focus message while the old page still
  // exists, so work tied to leaving a field is done before the page closes.
  SetFocus(nullptr);
  RemovePage(window);
  const Tab* tab = SelectedTab(window);
  HWND tabs = GetDlgItem(window, Window::kTabs);
  WindowState* state = State(window);
  if (tab == nullptr || tabs == nullptr || state == nullptr) return;
  QRNSubWindow* page = QRNSubWindow::CreateTabPage(window, tabs, DialoguePanel::kResource);
  if (page == nullptr || !QRNDialog::AddSubWindow(window, uint32_t(DialoguePanel::kResource), page)) {
    ReportWarning(WarningCategory::Quests, "Failed to create tab window.");
    // Covers both failures, since deleting null does nothing. No page is open afterwards:
    // RemovePage has already cleared m_pageOpen.
    delete page;
    SetFocus(tabs);
    return;
  }
  // Set before the page is filled, because the dialog procedure passes messages to the panel only
  // while this is true, including those sent during filling.
  state->m_pageOpen = true;
  DialoguePanel::InitQuestDialogueTab(window, tab->m_category, 1);
  SetFocus(tabs);
  InvalidateRect(window, nullptr, TRUE);
}

// The page is built again for the record's new quests or filter; the old count no longer holds.
void RebuildPage(HWND window) {
  SwitchPage(window);
  SetDlgItemTextA(window, Window::kVoiceCountEdit, "");
}

// Rows hold no text of their own; the list asks for it when drawing. A row with a form answers
// through that form, and the null row is answered here.
void ShowQuestRowText(NMLVDISPINFOA* info) {
  auto* quest = reinterpret_cast<QRNForm*>(info->item.lParam);
  if (quest != nullptr) {
    quest->GetListViewItemText(info);
    return;
  }
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  // The size includes the terminator, so longer text is cut: a buffer of 3 would show "AL".
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", info->item.iSubItem == 0 ? "ALL" : "");
}

// The "ALL" row first, then the quests by their list order.
int CALLBACK CompareQuestRows(LPARAM first, LPARAM second, LPARAM key) {
  auto* a = reinterpret_cast<QRNForm*>(first);
  auto* b = reinterpret_cast<QRNForm*>(second);
  // Two null rows compare equal, which keeps the ordering consistent for the sort.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  return QRNDialog::CompareFormsForSort(a, b, int32_t(key));
}

// Keeps the record's quest list equal to the selected quest rows. Moving the selection from one
// quest to another arrives as two changes, one per row, and the page is rebuilt for each.
void QuestRowChanged(HWND window, const NMLISTVIEW* change) {
  DialogExtraQuestFilter* filter = Window::GetFilter(window);
  if (filter == nullptr || (change->uChanged & LVIF_STATE) == 0) return;
  const bool was = (change->uOldState & LVIS_SELECTED) != 0;
  const bool is = (change->uNewState & LVIS_SELECTED) != 0;
  // Focus changes also arrive as state changes; they leave the selected bit alone and must not
  // rebuild the page.
  if (was == is) return;
  // The "ALL" row carries a null form, so the cast fails and the quest list stays as it is, but
  // the page is still rebuilt.
  if (auto* quest = dynamic_cast<QRNQuest*>(reinterpret_cast<QRNForm*>(change->lParam))) {
    if (is && !filter->m_quests.Contains(quest)) filter->m_quests.PushFront(quest);
    if (!is) filter->m_quests.Remove(quest);
  }
  RebuildPage(window);
}

bool IsPlayerVoice(const QRNForm* voiceType) {
  const VLTDefaultObjectManager* objects = VLTDefaultObjectManager::GetSingleton();
  if (objects == nullptr || voiceType == nullptr) return false;
  for (uint32_t i = 0; i < Window::kPlayerVoiceCount; ++i) {
    // Checks default objects 14 to 17 by pointer. Null was refused above, so an unset default
    // object cannot match an empty filter.
    if (objects->GetDefaultObject(Window::kFirstPlayerVoice + i) == voiceType) return true;
  }
  return false;
}

// A filter combo's choice becomes the record's filter; the other combo goes back to its first entry.
void FilterChosen(HWND window, int comboID) {
  DialogExtraQuestFilter* filter = Window::GetFilter(window);
  if (filter == nullptr) return;
  filter->m_filterForm = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, comboID)));
  if (filter->m_filterForm != nullptr) {
    const int other = comboID == Window::kSpeakerCombo ? Window::kVoiceTypeCombo : Window::kSpeakerCombo;
    // Selecting a combo entry from code sends no CBN_SELCHANGE, so this does not come back into
    // FilterChosen.
    ComboBoxSetCurSel(GetDlgItem(window, other), 0);
  }
  // Emptied for either combo: speakers gathered for an earlier voice type must not outlive it. A
  // choice in the speaker combo leaves the list empty.
  filter->m_speakers.RemoveAll();
  if (comboID == Window::kVoiceTypeCombo) {
    Window::CollectVoiceTypeSpeakers(filter, dynamic_cast<VLTVoiceType*>(filter->m_filterForm));
    if (IsPlayerVoice(filter->m_filterForm)) {
      auto* player = dynamic_cast<QRNActorBase*>(QRNForm::LookupByID(Window::kPlayerFormID));
      // The walk over the NPCs may already have added the player, hence the check for a duplicate.
      if (player != nullptr && !filter->m_speakers.Contains(player)) filter->m_speakers.PushFront(player);
    }
  }
  RebuildPage(window);
}

// Counting and exporting share one call and both show the resulting number; write tells them
// apart. Only counting asks first.
void CountVoiceLines(HWND window, bool write) {
  DialogExtraQuestFilter* filter = Window::GetFilter(window);
  if (filter == nullptr) return;
  if (!write && MessageBoxA(window, "This might take a while.", "Continue?", MB_YESNO) != IDYES) return;
  const uint32_t lines = DialogueExportManager::Get().ExportDialogue(nullptr, filter->m_filterForm, write);
  SetDlgItemInt(window, Window::kVoiceCountEdit, lines, FALSE);
}

// The quest list's menu commands become its Insert and Delete keys, for the page to handle.
void ForwardQuestListKey(HWND window, WORD key) {
  // The key notification is sent to the window itself. HandleNotify does not take LVN_KEYDOWN, so
  // the dialog procedure passes it on to the open page.
  HWND list = GetDlgItem(window, Window::kQuestList);
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = list;
  down.hdr.idFrom = UINT_PTR(Window::kQuestList);
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = key;
  SendMessageA(window, WM_NOTIFY, WPARAM(Window::kQuestList), reinterpret_cast<LPARAM>(&down));
}

// Returns true when the notification was dealt with here; false leaves it to the page. The caller
// hands result to the system, so it must hold a valid value whenever true is returned.
bool HandleNotify(HWND window, const NMHDR* header, INT_PTR* result) {
  if (header->idFrom == UINT_PTR(Window::kQuestList)) {
    if (header->code == LVN_GETDISPINFOA) {
      ShowQuestRowText(reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header)));
      return true;
    }
    if (header->code == LVN_ITEMCHANGED) {
      QuestRowChanged(window, reinterpret_cast<const NMLISTVIEW*>(header));
      return true;
    }
    if (header->code == NM_RCLICK) {
      if (WindowState* state = State(window)) {
        state->m_menuOverQuestList = true;
        QRNDialog::TrackPopupMenuAtCursor(window, Window::kQuestMenu);
        state->m_menuOverQuestList = false;
      }
      return true;
    }
  }
  if (header->idFrom == UINT_PTR(Window::kTabs) && header->code == UINT(TCN_SELCHANGE)) {
    SwitchPage(window);
    *result = 0;
    return true;
  }
  return false;
}

bool HandleCommand(HWND window, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if ((id == Window::kSpeakerCombo || id == Window::kVoiceTypeCombo) && code == CBN_SELCHANGE) {
    FilterChosen(window, id);
    return true;
  }
  if ((id == Window::kCountButton || id == Window::kExportButton) && code == BN_CLICKED) {
    CountVoiceLines(window, id == Window::kExportButton);
    return true;
  }
  // The quest list's own commands and the page's New and Delete are treated alike here, as either
  // pair can be chosen while the quest list's menu is up.
  if (id == Window::kAddQuestCommand || id == Window::kRemoveQuestCommand || id == DialoguePanel::kNewCommand ||
      id == DialoguePanel::kDeleteCommand) {
    WindowState* state = State(window);
    if (state != nullptr && state->m_menuOverQuestList) {
      const bool insert = id == Window::kAddQuestCommand || id == DialoguePanel::kNewCommand;
      ForwardQuestListKey(window, insert ? VK_INSERT : VK_DELETE);
      return true;
    }
    // Not from the quest list's menu: the command stays unhandled so that the page gets it.
    return false;
  }
  if (id == IDOK || id == IDCANCEL) {
    // A modeless dialog ends with DestroyWindow; EndDialog is for modal ones. WM_DESTROY then does
    // the cleanup.
    DestroyWindow(window);
    return true;
  }
  return false;
}

bool InitWindow(HWND window, DialogExtraQuestFilter* filter) {
  // 1. No record: the window cannot work.
  if (filter == nullptr) {
    ReportWarning(WarningCategory::Dialogue, "Dialog box instantiated incorrectly.");
    return false;
  }
  // 2. The open-window list, the extra list holding the record, the menu.
  BaseExtraList* list = QRNDialog::CreateExtraList(window);
  // Falls back to a list the window already has when no new one is returned.
  if (list == nullptr) list = QRNDialog::GetExtraList(window);
  // The window is not listed yet, so the destruction that follows skips DestroyWindowData's work,
  // and Create deletes the record still held in g_pendingFilter.
  if (list == nullptr) return false;
  list->AddExtra(filter);
  // The window's extra list owns the record from here; left set, Create would delete it a second
  // time.
  g_pendingFilter = nullptr;
  // Listing and state must come before the controls are filled: filling sends a tab notification
  // through the dialog procedure, which ignores windows without a state.
  g_openWindows.PushFront(window);
  SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(new WindowState()));
  QRNDialog::AddPopupMenu(window, Window::kQuestMenu);
  // 3-5. Combos, quest list, tabs.
  Window::InitFilteredDialogueWindow(window);
  // 6. Shown, and listed among the open windows.
  ShowWindow(window, SW_SHOW);
  RefreshOpenWindowsDialog();
  return true;
}

void DestroyWindowData(HWND window) {
  WindowState* state = State(window);
  // A window whose initialisation failed was never listed and has nothing to undo.
  if (state == nullptr) return;
  SetFocus(nullptr);
  // Must run while the window is still listed, because RemovePage finds its state through
  // g_openWindows.
  RemovePage(window);
  g_openWindows.Remove(window);
  if (g_rememberedWindow == window) g_rememberedWindow = nullptr;
  SetWindowLongPtrA(window, DWLP_USER, 0);
  delete state;
  QRNDialog::CleanUpFormDialog(window);
  // The filter record lives in this list, so it goes only after the page that reads it has been
  // closed.
  QRNDialog::DestroyExtraList(window);
  // The window handle is still valid during WM_DESTROY, so its placement can still be read.
  SaveWindowPlacement(window, Window::kPlacementName);
  RefreshOpenWindowsDialog();
}

}  // namespace filtered_dialogue

const QXSimpleList<HWND>& FilteredDialogueWindow::GetOpenWindows() { return filtered_dialogue::g_openWindows; }

HWND FilteredDialogueWindow::GetRememberedWindow() { return filtered_dialogue::g_rememberedWindow; }

void FilteredDialogueWindow::CloseAll() {
  while (!filtered_dialogue::g_openWindows.IsEmpty()) {
    // The handle is copied out first, since destroying the window takes its node off the list.
    HWND window = filtered_dialogue::g_openWindows.GetHead()->m_item;
    DestroyWindow(window);
    // WM_DESTROY normally has removed the entry already; this makes the loop end even if
    // DestroyWindow fails.
    filtered_dialogue::g_openWindows.Remove(window);
  }
  filtered_dialogue::g_rememberedWindow = nullptr;
}

DialogExtraQuestFilter* FilteredDialogueWindow::GetFilter(HWND window) {
  return static_cast<DialogExtraQuestFilter*>(QRNDialog::GetExtraData(window, kDialogExtraQuestFilter));
}

HWND FilteredDialogueWindow::Create(HWND owner, DialogExtraQuestFilter* filter) {
  filtered_dialogue::g_pendingFilter = filter;
  // WM_INITDIALOG is handled inside this call. On return g_pendingFilter is either null, because
  // the window took the record, or still holds the record.
  HWND window = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kResource), owner,
                                   &FilteredDialogueWindowProc, reinterpret_cast<LPARAM>(filter));
  // A window that failed before taking the record leaves it here.
  delete filtered_dialogue::g_pendingFilter;
  filtered_dialogue::g_pendingFilter = nullptr;
  return window;
}

HWND FilteredDialogueWindow::OpenFromMainWindow(HWND mainWindow) {
  if (!filtered_dialogue::g_openWindows.IsEmpty()) {
    const int answer = MessageBoxA(mainWindow,
                                   "You already have a Filtered Dialogue window open.\nWould you like to create a new "
                                   "Filtered Dialogue window? (not recommended)",
                                   "Multiple Dialogue Windows", MB_YESNO);
    if (answer == IDNO) {
      HWND open = filtered_dialogue::g_rememberedWindow;
      // Without a remembered window the newest one is brought forward, as windows are added at the
      // front.
      if (open == nullptr) open = filtered_dialogue::g_openWindows.GetHead()->m_item;
      if (open != nullptr) {
        SetActiveWindow(open);
        SetForegroundWindow(open);
      }
      return nullptr;
    }
  }
  return Create(mainWindow, new DialogExtraQuestFilter());
}

HWND FilteredDialogueWindow::OpenForActor(HWND owner, QRNForm* actor) {
  if (!filtered_dialogue::g_openWindows.IsEmpty()) {
    const int answer = MessageBoxA(owner,
                                   "You already have a Dialogue window open.\nWould you like to create a new Dialogue "
                                   "window? (not recommended)",
                                   "Multiple Dialogue Windows", MB_YESNO);
    if (answer == IDNO) return nullptr;
  }
  auto* filter = new DialogExtraQuestFilter();
  // Set before creation, so that initialisation can select the actor in the speaker combo and the
  // first page is built with the filter in place.
  filter->m_filterForm = actor;
  return Create(owner, filter);
}

// Only adds to the speaker list; a caller that changes the voice type has to empty it first, as
// FilterChosen does.
void FilteredDialogueWindow::CollectVoiceTypeSpeakers(DialogExtraQuestFilter* filter, const VLTVoiceType* voiceType) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (filter == nullptr || voiceType == nullptr || handler == nullptr) return;
  handler->ForEachFormOfType(kFormTypeNPC_, [&](QRNForm* form) -> uint32_t {
    auto* actor = dynamic_cast<QRNActorBase*>(form);
    if (actor != nullptr && actor->HasVoiceType(voiceType) && !filter->m_speakers.Contains(actor)) {
      filter->m_speakers.PushFront(actor);
    }
    return 1;
  });
}

void FilteredDialogueWindow::InitFilteredDialogueWindow(HWND window) {
  namespace p = filtered_dialogue;
  // A later window does not replace the remembered one while that is open.
  if (p::g_rememberedWindow == nullptr) p::g_rememberedWindow = window;
  // Speakers: " NONE ", the NPCs, then the talking activators; voice types: " NONE " and every voice type.
  HWND speakers = GetDlgItem(window, kSpeakerCombo);
  HWND voiceTypes = GetDlgItem(window, kVoiceTypeCombo);
  QRNDialog::FillFormComboBox(speakers, kFormTypeNPC_, true, true, nullptr, nullptr, nullptr, nullptr);
  QRNDialog::FillFormComboBox(speakers, kFormTypeTACT, false, false, nullptr, nullptr, nullptr, nullptr);
  QRNDialog::FillFormComboBox(voiceTypes, kFormTypeVTYP, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSetCurSel(speakers, 0);
  ComboBoxSetCurSel(voiceTypes, 0);
  const DialogExtraQuestFilter* filter = GetFilter(window);
  // A window opened for an actor arrives with its filter set. This only makes the combos show it;
  // the record is not changed.
  if (filter != nullptr && filter->m_filterForm != nullptr) {
    if (filter->m_filterForm->GetFormType() == kFormTypeVTYP) {
      ComboBoxSelectByData(voiceTypes, filter->m_filterForm);
    } else {
      ComboBoxSelectByData(speakers, filter->m_filterForm);
    }
  }
  // The quest list's columns come from a quest.
  HWND quests = GetDlgItem(window, kQuestList);
  {
    // A temporary quest serves just to define the columns. They must exist before the rows are
    // filled, because FillQuestFilterList reads the column count.
    QRNQuest columns;
    columns.SetupListViewColumns(quests);
  }
  FillQuestFilterList(window);
  // The tabs, the one selected before (or the first) selected again.
  HWND tabs = GetDlgItem(window, kTabs);
  // Read before the tabs are deleted, which would lose the selection.
  int selected = tabs != nullptr ? int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
  p::RemovePage(window);
  SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
  int position = 0;
  for (const p::Tab& tab : p::kTabs) {
    TabControlInsertItem(tabs, position++, tab.m_caption, reinterpret_cast<void*>(intptr_t(tab.m_kind)));
  }
  // A new tab control reports -1, which becomes 0; with seven tabs, 0 to 6 are kept.
  if (selected < 0 || selected >= position) selected = 0;
  SendMessageA(tabs, TCM_SETCURSEL, WPARAM(selected), 0);
  NMHDR header = {tabs, UINT_PTR(kTabs), UINT(TCN_SELCHANGE)};
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so the notification is sent by hand; it reaches
  // SwitchPage, which builds the page.
  SendMessageA(window, WM_NOTIFY, kTabs, reinterpret_cast<LPARAM>(&header));
}

void FilteredDialogueWindow::FillQuestFilterList(HWND window) {
  HWND list = GetDlgItem(window, kQuestList);
  if (list == nullptr) return;
  // Emptying the list first lets this be called again without doubling the rows.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const int columns = ListViewGetColumnCount(list);
  ListViewInsertCallbackRow(list, nullptr, columns, -1);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeQUST, [&](QRNForm* quest) -> uint32_t {
      ListViewInsertCallbackRow(list, quest, columns, -1);
      return 1;
    });
  }
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  // The list view hands each row's form pointer to CompareQuestRows, with the 1 passed here as the
  // key.
  SendMessageA(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&filtered_dialogue::CompareQuestRows));
}

INT_PTR CALLBACK FilteredDialogueWindow::FilteredDialogueWindowProc(HWND window, UINT message, WPARAM wParam,
                                                                   LPARAM lParam) {
  namespace p = filtered_dialogue;
  switch (message) {
    case WM_INITDIALOG:
      // The record arrives as the creation parameter. When initialisation fails, the window is
      // destroyed at once.
      if (!p::InitWindow(window, reinterpret_cast<DialogExtraQuestFilter*>(lParam))) DestroyWindow(window);
      // FALSE tells the system not to set the default keyboard focus.
      return FALSE;
    case WM_DESTROY:
      p::DestroyWindowData(window);
      return FALSE;
    default: break;
  }
  // Stops messages that arrive before initialisation or after teardown, when there is no record or
  // page to work on.
  if (p::State(window) == nullptr) return FALSE;
  INT_PTR result = 0;
  if (message == WM_NOTIFY && lParam != 0 && p::HandleNotify(window, reinterpret_cast<const NMHDR*>(lParam), &result)) {
    // A dialog procedure's return value only says the message was handled; the notification's
    // actual result travels through DWLP_MSGRESULT.
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
  }
  if (message == WM_COMMAND && p::HandleCommand(window, wParam)) return TRUE;
  // Everything else belongs to the dialogue page.
  const p::WindowState* state = p::State(window);
  if (state != nullptr && state->m_pageOpen && DialoguePanel::HandlePanelMessage(window, message, wParam, lParam, &result)) {
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
  }
  return FALSE;
}
