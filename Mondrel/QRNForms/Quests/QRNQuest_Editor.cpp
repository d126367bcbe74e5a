#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"

#include "Mondrel/QRNForms/Dialogue/DialoguePanel.h"
#include "Mondrel/QRNForms/Dialogue/VLTDialogueView_Editor.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/Quests/QuestAliasPage.h"
#include "Mondrel/QRNForms/Quests/QuestAliasUseList.h"
#include "Mondrel/QRNForms/Quests/VLTScene_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace quest_editor {

using Editor = QRNQuestEditor;

// One page per kind, in kind order. The dialogue and scene pages (4-12)
// take their functions here once they are built.
constexpr Editor::TabPage kTabTable[Editor::kTabKindCount] = {
    {"任务数据", 3227, &Editor::InitDataPage, &Editor::HandleDataPageMessage, &Editor::ApplyDataPage, false},
    {"任务阶段", 3240, &Editor::InitStagesPage, &Editor::HandleStagesPageMessage, &Editor::CloseStagesPage, true},
    {"任务目标", 3245, &Editor::InitObjectivesPage, &Editor::HandleObjectivesPageMessage, &Editor::CloseObjectivesPage,
     true},
    {"任务别称", 3352, &QuestAliasPage::InitPage, &QuestAliasPage::HandlePageMessage, nullptr, true},
    {"对话次数", 399, &VLTDialogueViewEditor::InitDialogueViewsTab, &VLTDialogueViewEditor::HandleDialogueViewsTabMessage,
     &VLTDialogueViewEditor::CloseDialogueViewsTab, false},
    {"玩家对话", 151, &DialoguePanel::InitQuestDialogueTabOf<0>, &DialoguePanel::HandleQuestDialogueTab,
     &DialoguePanel::CloseQuestDialogueTab, false},
    {"有利对话", 151, &DialoguePanel::InitQuestDialogueTabOf<1>, &DialoguePanel::HandleQuestDialogueTab,
     &DialoguePanel::CloseQuestDialogueTab, false},
    {"Scenes", 390, &VLTSceneEditor::InitScenesTab, &VLTSceneEditor::HandleScenesTabMessage,
     &VLTSceneEditor::CloseScenesTab, false},
    {"Combat", 151, &DialoguePanel::InitQuestDialogueTabOf<3>, &DialoguePanel::HandleQuestDialogueTab,
     &DialoguePanel::CloseQuestDialogueTab, false},
    {"Favors", 151, &DialoguePanel::InitQuestDialogueTabOf<4>, &DialoguePanel::HandleQuestDialogueTab,
     &DialoguePanel::CloseQuestDialogueTab, false},
    {"Detection", 151, &DialoguePanel::InitQuestDialogueTabOf<5>, &DialoguePanel::HandleQuestDialogueTab,
     &DialoguePanel::CloseQuestDialogueTab, false},
    {"Service", 151, &DialoguePanel::InitQuestDialogueTabOf<6>, &DialoguePanel::HandleQuestDialogueTab,
     &DialoguePanel::CloseQuestDialogueTab, false},
    {"杂项", 151, &DialoguePanel::InitQuestDialogueTabOf<7>, &DialoguePanel::HandleQuestDialogueTab,
     &DialoguePanel::CloseQuestDialogueTab, false},
    {"脚本", 417, &Editor::ShowScriptPage, &Editor::HandleScriptPageMessage, &Editor::HideScriptPage, false},
};

// The open page's template, kept in the tab control's user data; 0 while none is open.
int OpenTemplate(HWND dialog) {
  HWND tabs = GetDlgItem(dialog, Editor::kTabs);
  return tabs != nullptr ? int(GetWindowLongPtrA(tabs, GWLP_USERDATA)) : 0;
}
void SetOpenTemplate(HWND dialog, int templateID) {
  if (HWND tabs = GetDlgItem(dialog, Editor::kTabs)) SetWindowLongPtrA(tabs, GWLP_USERDATA, LONG_PTR(templateID));
}

QRNQuest* WorkingCopy(HWND dialog) { return dynamic_cast<QRNQuest*>(QRNDialog::GetLocalCopyForm(dialog)); }

// Destroys the open page's controls (its sub-window extra, keyed by its template).
void RemoveOpenPage(HWND dialog) {
  const int templateID = OpenTemplate(dialog);
  if (templateID == 0) return;
  // The page is the dialog's only sub-window extra.
  auto* page = static_cast<DialogExtraSubWindow*>(QRNDialog::GetExtraData(dialog, kDialogExtraSubWindow));
  BaseExtraList* list = QRNDialog::GetExtraList(dialog);
  if (page != nullptr && list != nullptr && page->m_key == uint32_t(templateID)) list->RemoveExtra(page);
  SetOpenTemplate(dialog, 0);
}

// The kind the selected tab carries, -1 for none.
int SelectedKind(HWND dialog) {
  HWND tabs = GetDlgItem(dialog, Editor::kTabs);
  const int tab = tabs != nullptr ? int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
  if (tab < 0) return -1;
  const int kind = int(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, tab)));
  return kind >= 0 && kind < Editor::kTabKindCount ? kind : -1;
}

// Selection changed on the tabs: the open page is applied and removed, then the new one is built.
void SwitchPage(HWND dialog) {
  SetFocus(nullptr);
  const int open = Editor::GetOpenTabKind(dialog);
  if (open >= 0) {
    Editor::CommitQuestTab(dialog, open);
    RemoveOpenPage(dialog);
  }
  HWND tabs = GetDlgItem(dialog, Editor::kTabs);
  const int kind = SelectedKind(dialog);
  if (tabs == nullptr || kind < 0 || kTabTable[kind].m_setup == nullptr) return;
  const int templateID = kTabTable[kind].m_template;
  QRNSubWindow* page = QRNSubWindow::CreateTabPage(dialog, tabs, templateID);
  if (page == nullptr || !QRNDialog::AddSubWindow(dialog, uint32_t(templateID), page)) {
    ReportWarning(WarningCategory::Quests, "Failed to create tab window.");
    delete page;
    SetFocus(tabs);
    return;
  }
  SetOpenTemplate(dialog, templateID);
  Editor::InitTabPage(dialog, kind, 0);
  SetFocus(tabs);
  InvalidateRect(dialog, nullptr, TRUE);
}

void SendSelectionChanged(HWND dialog) {
  HWND tabs = GetDlgItem(dialog, Editor::kTabs);
  NMHDR header = {tabs, UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(dialog, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
}

}  // namespace quest_editor

const QRNQuestEditor::TabPage* QRNQuestEditor::GetTabTable() { return quest_editor::kTabTable; }

int QRNQuestEditor::QuestTabIndexFromTemplate(int templateID) {
  for (int kind = 0; kind < kTabKindCount; ++kind) {
    if (quest_editor::kTabTable[kind].m_template == templateID) return kind;
  }
  return -1;
}

int QRNQuestEditor::GetOpenTabKind(HWND dialog) {
  const int templateID = quest_editor::OpenTemplate(dialog);
  return templateID != 0 ? QuestTabIndexFromTemplate(templateID) : -1;
}

bool QRNQuestEditor::CommitCopyToQuest(HWND dialog) {
  QRNForm* quest = QRNDialog::GetDialogForm(dialog);
  QRNForm* copy = QRNDialog::GetLocalCopyForm(dialog);
  if (quest == nullptr || copy == nullptr || quest == copy) return false;
  if (!quest->IsDifferentForm(copy) || !quest->TryCheckOut()) return false;
  quest->SetAltered(true);
  quest->CopyForm(copy);
  // The copy's altered bit came along; the real quest stays marked for saving.
  quest->SetAltered(true);
  // The quest's aliases are new objects now.
  QuestAliasUseList::RefillOpenLists();
  return true;
}

void QRNQuestEditor::CommitQuestTab(HWND dialog, int kind) {
  if (kind < 0 || kind >= kTabKindCount || kind != GetOpenTabKind(dialog)) return;
  QRNQuest* copy = quest_editor::WorkingCopy(dialog);
  if (copy == nullptr) return;
  const TabPage& page = quest_editor::kTabTable[kind];
  // The page's own step reads its last edit into the copy first, so the edit reaches the quest now.
  if (page.m_apply != nullptr) page.m_apply(copy, dialog);
  if (page.m_copiesIntoQuest) CommitCopyToQuest(dialog);
}

void QRNQuestEditor::RefreshDialogueTab(HWND dialog) {
  if (dialog == nullptr || quest_editor::WorkingCopy(dialog) == nullptr) return;
  // Every dialogue page answers the first dialogue kind.
  if (GetOpenTabKind(dialog) == kFirstDialogueTab) quest_editor::SwitchPage(dialog);
}

void QRNQuestEditor::InitTabPage(HWND dialog, int kind, int windowFlag) {
  if (kind < 0 || kind >= kTabKindCount) return;
  QRNQuest* copy = quest_editor::WorkingCopy(dialog);
  if (copy != nullptr && quest_editor::kTabTable[kind].m_setup != nullptr) {
    quest_editor::kTabTable[kind].m_setup(copy, dialog, windowFlag);
  }
}

void QRNQuestEditor::Install() {
  QRNQuest::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNQuest::SetDialogFunctions(functions);
  InstallAliasDialogs();
  QRNFormEditorHooks::Get().m_questScriptsDiffer = &QuestScriptsDiffer;
}

void QRNQuestEditor::SetFormDialog(QRNQuest* copy, HWND dialog) {
  namespace editor = quest_editor;
  if (QRNDialog::FindPopupMenu(dialog, kListMenu) == nullptr) AttachComponentPopupMenu(dialog, kListMenu);
  if (QRNDialog::FindPopupMenu(dialog, kTargetMenu) == nullptr) AttachComponentPopupMenu(dialog, kTargetMenu);
  HWND tabs = GetDlgItem(dialog, kTabs);
  if (tabs == nullptr) return;
  // The window comes back where it was last closed.
  int place[4] = {0, 0, 0, 0};
  const bool first = SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0) == 0;
  if (first && LoadWindowPlacement(kPlacementName, place)) {
    SetWindowPos(dialog, nullptr, place[0], place[1], place[2], place[3], SWP_NOZORDER | SWP_NOACTIVATE);
  }
  int selected = int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
  editor::RemoveOpenPage(dialog);
  SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
  // Kinds 4-12 belong to a quest's own window; the rest to any form shown here.
  const bool quest = QRNDialog::GetDialogForm(dialog) == nullptr ||
                     QRNDialog::GetDialogForm(dialog)->GetFormType() == kFormTypeQUST;
  int position = 0;
  for (int kind = 0; kind < kTabKindCount; ++kind) {
    const bool questOnly = kind >= kDialogueViewsTab && kind < kScriptsTab;
    if (editor::kTabTable[kind].m_setup == nullptr || (questOnly && !quest)) continue;
    TabControlInsertItem(tabs, position++, editor::kTabTable[kind].m_caption, reinterpret_cast<void*>(intptr_t(kind)));
  }
  LoadWindowScripts(copy);
  if (selected < 0 || selected >= position) selected = 0;
  SendMessageA(tabs, TCM_SETCURSEL, WPARAM(selected), 0);
  editor::SendSelectionChanged(dialog);
}

void QRNQuestEditor::GetFormDialog(QRNQuest* copy, HWND dialog) {
  (void)copy;
  // The open page is applied and built again from the copy, so it stays
  // usable when the dialog does not end (a refused OK).
  if (GetOpenTabKind(dialog) >= 0) quest_editor::SwitchPage(dialog);
}

void QRNQuestEditor::CloseFormDialog(QRNQuest* copy, HWND dialog) {
  SaveWindowPlacement(dialog, kPlacementName);
  copy->SetScriptPanel(nullptr);
  copy->QRNForm::CloseFormDialog(dialog);
  // An OK gave the quest new alias objects.
  QuestAliasUseList::RefillOpenLists();
}

bool QRNQuestEditor::HandleMessage(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam,
                                   INT_PTR* result) {
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kTabs) && header->code == UINT(TCN_SELCHANGE)) {
      quest_editor::SwitchPage(dialog);
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  if (message == WM_DESTROY) {
    // The dialogue page writes its branch copy back and keeps its column widths when the window goes.
    if (GetOpenTabKind(dialog) == kFirstDialogueTab) DialoguePanel::CloseDialoguePanel(dialog);
    // The scenes page stores its edited scene and takes its chart down.
    if (GetOpenTabKind(dialog) == kScenesTab) VLTSceneEditor::CloseScenesTab(copy, dialog);
    // The views page stores its edited view and writes its layout.
    if (GetOpenTabKind(dialog) == kDialogueViewsTab) VLTDialogueViewEditor::CloseDialogueViewsTab(copy, dialog);
    quest_editor::RemoveOpenPage(dialog);
    DropWindowFragmentEntry(copy);
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == 0) {
    // The open page was applied when the dialog read the copy back. A
    // window closed while the compile error window was open took its copy
    // along: the OK ends here.
    if (!CommitWindowScripts(copy, dynamic_cast<QRNQuest*>(QRNDialog::GetDialogForm(dialog)), dialog)) {
      if (result != nullptr) *result = TRUE;
      return true;
    }
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kRecompileButton && HIWORD(wParam) == BN_CLICKED) {
    RecompileQuestScripts(copy, dialog);
    if (result != nullptr) *result = 0;
    return true;
  }
  // OK: the open page was applied when the dialog read the copy back; the
  // message goes on to the page and then to the form's own handling.
  const int kind = GetOpenTabKind(dialog);
  if (kind >= 0 && quest_editor::kTabTable[kind].m_handler != nullptr &&
      !(message == WM_COMMAND && LOWORD(wParam) == IDOK) &&
      quest_editor::kTabTable[kind].m_handler(copy, dialog, message, wParam, lParam, result)) {
    return true;
  }
  return copy->QRNForm::HandleDialogMessage(dialog, message, wParam, lParam, result);
}
