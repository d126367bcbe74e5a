// The quest window's dialogue views page: the view list (5350, label
// editing on), the zoom buttons, the show-all-text box and the working copy
// of the edited view.

#include "Mondrel/QRNForms/Dialogue/VLTDialogueView_Editor.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/DialogueViewSettings.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "Mondrel/QRNForms/Dialogue/VLTDialogueView_EditorState.h"

namespace dialogue_views_page {

// Gives null while the page has no state, and callers test for that. The downcast relies on
// InitDialogueViewsTab, which opens this page with a PageState and no other kind.
PageState* State(HWND page) { return static_cast<PageState*>(FlowchartPageState::Get(page)); }

HWND List(HWND page) { return GetDlgItem(page, VLTDialogueViewEditor::kViewList); }

// The dialog's own form wins; the passed copy serves only when that form is null or not a quest.
// FillList matches views by quest pointer and NewView stores one in the view, so both need the
// same object from here.
QRNQuest* RealQuest(HWND page, QRNQuest* copy) {
  auto* quest = dynamic_cast<QRNQuest*>(QRNDialog::GetDialogForm(page));
  return quest != nullptr ? quest : copy;
}

namespace {

// The list is emptied before the null tests, so a missing handler or quest leaves it empty rather
// than showing old rows. Each row carries its form's pointer, which DeleteView later casts
// straight back to a view.
void FillList(HWND page, QRNQuest* quest) {
  HWND list = List(page);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || quest == nullptr) return;
  handler->ForEachFormOfType(kFormTypeDLVW, [&](QRNForm* form) -> uint32_t {
    const auto* view = dynamic_cast<const VLTDialogueView*>(form);
    if (view != nullptr && !view->IsDeleted() && view->GetQuest() == quest) ListViewInsertCallbackRow(list, form, 2, -1);
    return 1;
  });
  // LVM_SORTITEMS hands the comparer the rows' item data, here the form pointers, so it can run
  // only once the rows are in.
  SendMessageA(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&FlowchartPageState::CompareEditorIDs));
}

// The ID is asked for before any form is created, so a cancelled prompt leaves nothing to undo.
void NewView(HWND page, QRNQuest* copy) {
  QRNQuest* quest = RealQuest(page, copy);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (quest == nullptr || handler == nullptr) return;
  char editorID[261];
  // The prompt starts from the quest's own editor ID, cut to 260 characters plus the terminator if
  // longer.
  std::snprintf(editorID, sizeof editorID, "%s", quest->GetFormEditorID());
  if (!QRNDialog::PromptUniqueEditorID(page, "New Dialogue View ID", editorID, sizeof editorID, false)) return;
  auto* view = dynamic_cast<VLTDialogueView*>(handler->CreateFormByType(kFormTypeDLVW));
  if (view == nullptr) return;
  handler->AddForm(view);
  view->SetQuest(quest);
  view->SetAltered(true);
  view->SetEditorID(editorID);
  // The row's text is fetched from the view through LVN_GETDISPINFOA, so the view gets its quest
  // and ID before it is listed.
  ListViewInsertCallbackRow(List(page), view, 2, -1);
}

// With no row selected, or a view that can't be checked out, nothing changes: the tests come
// before the edit, the row or the form is touched.
void DeleteView(HWND page) {
  HWND list = List(page);
  const int row = ListViewGetSelectedIndex(list);
  auto* view = row >= 0 ? static_cast<VLTDialogueView*>(ListViewGetItemData(list, row)) : nullptr;
  if (view == nullptr || !view->IsNotCheckedOutByOther() || !view->TryCheckOut()) return;
  // The edit of a view being deleted is dropped, not stored.
  if (VLTDialogueViewEditor::GetEditedView(page) == view) {
    // Must be set before the call below, which reads and clears it; otherwise ending the edit
    // would copy the working copy back into the view.
    if (PageState* state = State(page)) state->m_dropEdit = true;
    VLTDialogueViewEditor::SetEditedDialogueView(page, view, false);
  }
  // The edit has ended by now, so if removing the row reports a selection change, no working copy
  // of this view is left to store.
  SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
  view->SetDeleted(true);
}

// Returns whether the notice was handled; notices that need an answer pass result on to the
// helpers. The menu commands also come through here, as made-up key notices.
bool HandleListNotify(HWND page, QRNQuest* copy, const NMHDR* header, LPARAM lParam, INT_PTR* result) {
  HWND list = List(page);
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      auto* view = reinterpret_cast<QRNForm*>(info->item.lParam);
      // The notice may carry no item data; the row's stored pointer is then used instead.
      if (view == nullptr) view = static_cast<QRNForm*>(ListViewGetItemData(list, info->item.iItem));
      if (view != nullptr && (info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr)
        view->GetListViewItemText(info);
      return true;
    }
    case NM_CUSTOMDRAW:
    case LVN_GETINFOTIPA:
      return FlowchartPageState::HandleListLook(page, list, header, lParam, result);
    case NM_RCLICK:
      ShowComponentPopupMenu(page, VLTDialogueViewEditor::kListMenu, VLTDialogueViewEditor::kViewList);
      return true;
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
      if (key == VK_INSERT) NewView(page, copy);
      if (key == VK_DELETE) DeleteView(page);
      return true;
    }
    // Label editing works on the edit in progress: the working copy when it begins, source and
    // copy when it ends, with the same byte limit both times.
    case LVN_BEGINLABELEDITA:
      FlowchartPageState::BeginLabelEdit(page, list, VLTDialogueViewEditor::GetWorkingCopy(page),
                                         VLTDialogueViewEditor::kMaxLabelBytes, result);
      return true;
    case LVN_ENDLABELEDITA:
      FlowchartPageState::EndLabelEdit(page, reinterpret_cast<const NMLVDISPINFOA*>(lParam),
                                       VLTDialogueViewEditor::GetEditedView(page),
                                       VLTDialogueViewEditor::GetWorkingCopy(page), VLTDialogueViewEditor::kMaxLabelBytes,
                                       result);
      return true;
    case LVN_ITEMCHANGED:
      // A form that isn't a view arrives as null; with begin set, that ends the current edit and
      // starts none.
      FlowchartPageState::FollowSelection(list, reinterpret_cast<const NMLISTVIEW*>(lParam), [&](QRNForm* form, bool begin) {
        VLTDialogueViewEditor::SetEditedDialogueView(page, dynamic_cast<VLTDialogueView*>(form), begin);
      });
      return true;
    default:
      return false;
  }
}

}  // namespace
}  // namespace dialogue_views_page

// Null when no view is being edited. The cast holds because SetEditedDialogueView stores only
// views as the working copy.
VLTDialogueView* VLTDialogueViewEditor::GetWorkingCopy(HWND page) {
  return static_cast<VLTDialogueView*>(FlowchartPageState::GetWorkingCopy(page));
}

VLTDialogueView* VLTDialogueViewEditor::GetEditedView(HWND page) {
  return static_cast<VLTDialogueView*>(FlowchartPageState::GetSourceForm(page));
}

// Null covers both a page without state and a state without a chart, so callers need one test.
Flowchart* VLTDialogueViewEditor::GetChart(HWND page) {
  dialogue_views_page::PageState* state = dialogue_views_page::State(page);
  return state != nullptr ? state->m_chart : nullptr;
}

void VLTDialogueViewEditor::InitDialogueViewsTab(QRNQuest* copy, HWND page, int windowFlag) {
  namespace p = dialogue_views_page;
  (void)windowFlag;
  // 1. Menus.
  if (QRNDialog::FindPopupMenu(page, kMenu) == nullptr) QRNDialog::AddPopupMenu(page, kMenu);
  if (QRNDialog::FindPopupMenu(page, kListMenu) == nullptr) AttachComponentPopupMenu(page, kListMenu);
  // 2-3. Window data, the chart over its placeholder, its sink and routing.
  if (FlowchartPageState::Open(page, std::make_unique<p::PageState>(page), kChartHost) == nullptr) return;
  p::PageState* state = p::State(page);
  QRNQuest* quest = p::RealQuest(page, copy);
  if (state->m_chart != nullptr) {
    QRNQuest::ClearDialogueViewBoxes(quest);
    // Routing is set before the list is filled, and so before a selected view can be drawn with
    // it.
    state->m_chart->SetRouteArrows(DialogueViewSettings::bDialogueViewRouteArrows.GetBool());
    state->m_chart->SetVicinityCost(DialogueViewSettings::iDialogueViewNodeVicinityCost.GetInt());
  }
  // 4. The list.
  ShowWindow(page, SW_SHOW);
  // Paints the page at once, before the walk over the forms that fills the list.
  UpdateWindow(page);
  HWND list = p::List(page);
  FlowchartPageState::SetupListColumns(list, 1.0);
  p::FillList(page, quest);
  state->EnableListOrWarn(list, "Dialogue view");
}

void VLTDialogueViewEditor::CloseDialogueViewsTab(QRNQuest* copy, HWND page) {
  (void)copy;
  // A page never opened, or already closed, has nothing to end. Otherwise the edit ends first,
  // since storing it needs the state and window data that Close is given to tear down.
  if (dialogue_views_page::State(page) == nullptr) return;
  SetEditedDialogueView(page, nullptr, false);
  FlowchartPageState::Close(page);
}

// Starts an edit of view when begin is true, else ends the current one and ignores view. A page
// holds one edit at a time: a temporary working copy that the page changes, and the source it is
// written back to at the end.
void VLTDialogueViewEditor::SetEditedDialogueView(HWND page, VLTDialogueView* view, bool begin) {
  namespace p = dialogue_views_page;
  FlowchartWindowData* data = FlowchartWindowData::Get(page);
  p::PageState* state = p::State(page);
  if (data == nullptr || state == nullptr) return;
  if (begin) {
    // Runs before the null test on view, so selecting nothing still stores and closes the previous
    // edit.
    if (data->m_workingCopy != nullptr) SetEditedDialogueView(page, nullptr, false);
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    if (view == nullptr || handler == nullptr || state->m_chart == nullptr) return;
    auto* working = dynamic_cast<VLTDialogueView*>(handler->CreateFormByType(kFormTypeDLVW));
    if (working == nullptr) return;
    data->m_sourceForm = view;
    working->MakeTemporary();
    working->CopyForm(view);
    // Published only once it is filled, and before FillPage, so page code asking for the working
    // copy during the fill finds a complete one.
    data->m_workingCopy = working;
    FillPage(page, working);
    return;
  }
  auto* working = static_cast<VLTDialogueView*>(data->m_workingCopy);
  auto* source = static_cast<VLTDialogueView*>(data->m_sourceForm);
  // Taken and cleared at each end, even when there is no edit, so one request drops at most one
  // edit.
  const bool drop = state->m_dropEdit;
  state->m_dropEdit = false;
  if (working != nullptr && source != nullptr && !drop && !source->IsDeleted()) {
    ReadPage(page, working);
    // The order matters: an unchanged view is never checked out. If the checkout fails, the source
    // stays as it was and the changes go with the working copy.
    if (working->IsDifferentForm(source) && source->IsNotCheckedOutByOther() && source->TryCheckOut()) {
      source->CopyForm(working);
      source->SetAltered(true);
    }
  }
  // The pointers go before the chart is cleared, so a chart event raised by the clearing finds no
  // view in HandleChartEvent and can't change the dying copy.
  data->m_workingCopy = nullptr;
  data->m_sourceForm = nullptr;
  data->m_lastClickedItem = nullptr;
  state->m_linkDestination = nullptr;
  if (state->m_chart != nullptr && working != nullptr)
    ClearDialogueViewChart(state->m_chart, working, dynamic_cast<QRNQuest*>(working->GetQuest()));
  // Deleted last, because clearing the chart still uses the copy and its quest. With no edit this
  // is null and does nothing.
  delete working;
}

bool VLTDialogueViewEditor::HandleDialogueViewsTabMessage(QRNQuest* copy, HWND page, uint32_t message,
                                                          WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  namespace p = dialogue_views_page;
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kViewList)) return p::HandleListNotify(page, copy, header, lParam, result);
    return false;
  }
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  Flowchart* chart = GetChart(page);
  switch (id) {
    case kZoomInButton:
      if (chart != nullptr) chart->ZoomIn();
      return true;
    case kZoomOutButton:
      if (chart != nullptr) chart->ZoomOut();
      return true;
    case kShowAllTextCheck:
      // Other notifications from the box, such as focus changes, are reported as unhandled.
      if (HIWORD(wParam) != BN_CLICKED) return false;
      // Reading comes first because FillPage draws from the copy; filling alone would lose what
      // the page holds but the copy doesn't yet.
      if (VLTDialogueView* working = GetWorkingCopy(page)) {
        // The tables follow the new state: read back and filled again.
        ReadPage(page, working);
        FillPage(page, working);
      }
      return true;
    case 249:  // the list menu's New and Delete act as the keys
    case 251: {
      // For example, command 249 becomes VK_INSERT and ends in NewView, while 251 becomes
      // VK_DELETE and ends in DeleteView. The notice can live on the stack because the handler is
      // called directly and keeps no pointer to it.
      NMLVKEYDOWN key{};
      key.hdr = NMHDR{p::List(page), UINT_PTR(kViewList), UINT(LVN_KEYDOWN)};
      key.wVKey = id == 249 ? VK_INSERT : VK_DELETE;
      return p::HandleListNotify(page, copy, &key.hdr, reinterpret_cast<LPARAM>(&key), result);
    }
    default:
      return HandleCommand(page, id);
  }
}
