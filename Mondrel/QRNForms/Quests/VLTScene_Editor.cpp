// The quest window's scenes page: the scene list (5388, label editing on),
// the working copy of the selected scene and the chart events. The page
// edits only the working copy; scene creation, deletion and renaming act on
// the quest's scene at once.

#include "Mondrel/QRNForms/Quests/VLTScene_Editor.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"
#include "Mondrel/QRNForms/Quests/VLTScene_EditorGrids.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/FlowchartPageState.h"
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Menu.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneAction.h"
#include "QXMain/MessageHandler.h"

namespace scene_page {

constexpr uint32_t kListMenu = 270;
constexpr int kNewCommand = 249;
constexpr int kDeleteCommand = 251;
constexpr int kNewMenuCommand = 40401;
constexpr int kDeleteMenuCommand = 40400;

// The page's sink and chart, with the layout of the scene edited.
class PageState : public FlowchartPageState {
 public:
  // The constructor stores nothing of its own: it passes the page to the base, and Invoke later
  // hands that same page back as m_page with the chart's events.
  explicit PageState(HWND page) : FlowchartPageState(page) {}
  void Invoke(const FlowchartEvent& event) override { VLTSceneEditor::HandleChartEvent(m_page, event); }

  // Built when a scene is opened for editing and reset when it is closed, so it is null while no
  // scene is edited. It works on the working copy held in the window data, so it has to go before
  // that copy is deleted.
  std::unique_ptr<VLTSceneChart> m_layout;
};

// The dialogue action to open when its scene is next shown.
const VLTSceneAction*& PendingAction() {
  // One value for the whole process rather than one per page: the next FillPage with a working
  // copy and a chart takes it, whichever page that is. The action must stay alive until then,
  // because FillPage reads its index.
  static const VLTSceneAction* pending = nullptr;
  return pending;
}

// The downcast relies on InitScenesTab opening the page with a PageState. The result is null
// before the page is opened and after it is closed, and callers test for that.
PageState* State(HWND page) { return static_cast<PageState*>(FlowchartPageState::Get(page)); }

HWND List(HWND page) { return GetDlgItem(page, VLTSceneEditor::kSceneList); }


// Controls missing from the page's template are skipped, so the same call works on a page that
// lacks some of them.
void EnableSceneControls(HWND page, bool enable) {
  for (int id : {VLTSceneEditor::kEditorIDEdit, VLTSceneEditor::kBeginCheck, VLTSceneEditor::kStopCheck,
                 VLTSceneEditor::kShowAllTextCheck}) {
    if (HWND control = GetDlgItem(page, id)) EnableWindow(control, enable ? TRUE : FALSE);
  }
}

void CheckBox(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }
// A box in the indeterminate state, or one that does not exist, counts as not ticked.
bool IsChecked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// The real quest of the window (the copy when the window edits no other).
QRNQuest* RealQuest(HWND page, QRNQuest* copy) {
  auto* quest = dynamic_cast<QRNQuest*>(QRNDialog::GetDialogForm(page));
  return quest != nullptr ? quest : copy;
}

// The ID is asked for before the form is created, so cancelling the prompt leaves no half-made
// scene behind. The scene then joins the data handler, the real quest, the window's copy of the
// quest and the list.
void NewScene(HWND page, QRNQuest* copy) {
  QRNQuest* quest = RealQuest(page, copy);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (quest == nullptr || handler == nullptr) return;
  char editorID[261];
  std::snprintf(editorID, sizeof editorID, "%s", quest->GetFormEditorID());
  if (!QRNDialog::PromptUniqueEditorID(page, "New Scene ID", editorID, sizeof editorID, false)) return;
  auto* scene = dynamic_cast<VLTScene*>(handler->CreateFormByType(kFormTypeSCEN));
  if (scene == nullptr) return;
  handler->AddForm(scene);
  quest->AddScene(scene);
  // RealQuest returns the copy itself when the window edits no other quest; without the second
  // test the scene would then be added to the same quest twice.
  if (copy != nullptr && copy != quest) copy->AddScene(scene);
  scene->SetAltered(true);
  scene->SetEditorID(editorID);
  ListViewInsertCallbackRow(List(page), scene, 3, -1);
}

// Acts on the selected row. With no selection the row is negative, the scene stays null and
// nothing happens; a scene checked out by someone else is left alone before the user is even
// asked.
void DeleteScene(HWND page, QRNQuest* copy) {
  HWND list = List(page);
  const int row = ListViewGetSelectedIndex(list);
  auto* scene = row >= 0 ? static_cast<VLTScene*>(ListViewGetItemData(list, row)) : nullptr;
  if (scene == nullptr || !scene->IsNotCheckedOutByOther()) return;
  if (MessageBoxA(page, "Delete scene?", "Confirm", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  scene->TryCheckOut();
  // Has to come before SetEditedScene, which looks at IsDeleted on the source to decide whether to
  // write the working copy back.
  scene->SetDeleted(true);
  // A deleted scene's working copy goes unstored.
  if (VLTSceneEditor::GetSourceScene(page) == scene) VLTSceneEditor::SetEditedScene(page, scene, false);
  QRNQuest* quest = RealQuest(page, copy);
  quest->RemoveScene(scene);
  if (copy != nullptr && copy != quest) copy->RemoveScene(scene);
  SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
}

// Returns true for the notifications dealt with here, so the caller stops looking, and false for
// the rest. Where a notification needs an answer for the list view, the helpers get the result
// pointer.
bool HandleListNotify(HWND page, QRNQuest* copy, const NMHDR* header, LPARAM lParam, INT_PTR* result) {
  HWND list = List(page);
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      auto* scene = reinterpret_cast<VLTScene*>(info->item.lParam);
      // The row's scene is looked up by its index when the notification carries no item data.
      if (scene == nullptr) scene = static_cast<VLTScene*>(ListViewGetItemData(list, info->item.iItem));
      if (scene == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr) return true;
      // Column 2 holds the flag letters and is filled here; the texts of the other columns come
      // from the scene itself.
      if (info->item.iSubItem == 2) {
        std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s",
                      VLTSceneEditor::GetFlagColumnText(scene->GetSceneFlags()).c_str());
      } else {
        scene->GetListViewItemText(info);
      }
      return true;
    }
    case NM_CUSTOMDRAW:
    case LVN_GETINFOTIPA:
      return FlowchartPageState::HandleListLook(page, list, header, lParam, result);
    case NM_RCLICK:
      ShowComponentPopupMenu(page, kListMenu, VLTSceneEditor::kSceneList);
      return true;
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
      if (key == VK_INSERT) NewScene(page, copy);
      if (key == VK_DELETE) DeleteScene(page, copy);
      return true;
    }
    case LVN_BEGINLABELEDITA:
      // Label editing is given the working copy, so the row being renamed is tied to the scene
      // open on the page.
      FlowchartPageState::BeginLabelEdit(page, list, VLTSceneEditor::GetWorkingCopy(page),
                                         VLTSceneEditor::kMaxLabelBytes, result);
      return true;
    case LVN_ENDLABELEDITA: {
      VLTScene* working = VLTSceneEditor::GetWorkingCopy(page);
      if (FlowchartPageState::EndLabelEdit(page, reinterpret_cast<const NMLVDISPINFOA*>(lParam),
                                           VLTSceneEditor::GetSourceScene(page), working,
                                           VLTSceneEditor::kMaxLabelBytes, result)) {
        // The ID box shows the working copy's ID, so it is refreshed after an accepted rename;
        // otherwise ReadPage would later read the old text back from the page.
        SetDlgItemTextA(page, VLTSceneEditor::kEditorIDEdit, working->GetFormEditorID());
      }
      return true;
    }
    case LVN_ITEMCHANGED:
      // The begin value passed to the lambda picks the half of SetEditedScene that runs: true
      // opens the given scene, false stores and closes the one open now.
      FlowchartPageState::FollowSelection(list, reinterpret_cast<const NMLISTVIEW*>(lParam), [&](QRNForm* form, bool begin) {
        VLTSceneEditor::SetEditedScene(page, static_cast<VLTScene*>(form), begin);
      });
      return true;
    default:
      return false;
  }
}

}  // namespace scene_page

// Gives "B" for begin on quest start and "E" for stop on quest end: both flags give "BE", neither
// gives an empty text. The longest result is two characters and a terminator, which fits the four
// bytes.
std::string VLTSceneEditor::GetFlagColumnText(uint32_t flags) {
  char text[4];
  std::snprintf(text, sizeof text, "%s%s", (flags & VLTScene::kFlagBeginOnQuestStart) != 0 ? "B" : "",
                (flags & VLTScene::kFlagStopOnQuestEnd) != 0 ? "E" : "");
  return text;
}

void VLTSceneEditor::SetPendingAction(const VLTSceneAction* action) { scene_page::PendingAction() = action; }

VLTScene* VLTSceneEditor::GetWorkingCopy(HWND page) {
  return static_cast<VLTScene*>(FlowchartPageState::GetWorkingCopy(page));
}

VLTScene* VLTSceneEditor::GetSourceScene(HWND page) {
  return static_cast<VLTScene*>(FlowchartPageState::GetSourceForm(page));
}

// Null both when the page is not open and when it is open with no scene being edited.
VLTSceneChart* VLTSceneEditor::GetSceneChart(HWND page) {
  scene_page::PageState* state = scene_page::State(page);
  return state != nullptr ? state->m_layout.get() : nullptr;
}

// Opens the page state first, since the steps after it need the chart, then builds the columns,
// fills the list from the real quest and sorts it. The scene controls start disabled, because no
// scene is being edited yet.
void VLTSceneEditor::InitScenesTab(QRNQuest* copy, HWND page, int windowFlag) {
  (void)windowFlag;
  // Both menus are looked up before being added, so opening the page again in the same window does
  // not attach a second one.
  if (QRNDialog::FindPopupMenu(page, VLTSceneChart::kMenu) == nullptr) QRNDialog::AddPopupMenu(page, VLTSceneChart::kMenu);
  if (QRNDialog::FindPopupMenu(page, scene_page::kListMenu) == nullptr) {
    AttachComponentPopupMenu(page, scene_page::kListMenu);
  }
  if (FlowchartPageState::Open(page, std::make_unique<scene_page::PageState>(page), kChartHost) == nullptr) return;
  scene_page::PageState* state = scene_page::State(page);
  if (state->m_chart != nullptr) state->m_chart->SetRouteArrows(true);
  ShowWindow(page, SW_SHOW);
  UpdateWindow(page);
  HWND list = scene_page::List(page);
  const int width = FlowchartPageState::SetupListColumns(list, 0.5);
  ListViewInsertColumn(list, 2, "标志", int(width * 0.35), LVCFMT_LEFT);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  QRNQuest* quest = scene_page::RealQuest(page, copy);
  if (quest != nullptr) quest->AddScenesToList(list);
  // The ID and flag columns ask for their texts too.
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    // Starts at column 1, as column 0 is the item itself. LPSTR_TEXTCALLBACK makes the list view
    // send LVN_GETDISPINFO for the cell, so its text follows the scene without being set again.
    for (int column = 1; column < 3; ++column) {
      LVITEMA item = {};
      item.iSubItem = column;
      item.pszText = LPSTR_TEXTCALLBACKA;
      SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    }
  }
  // The list view hands the comparison function the item data of two rows, here the scenes. The
  // sort runs after the filling, as it orders just the rows present at the time.
  SendMessageA(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&FlowchartPageState::CompareEditorIDs));
  scene_page::EnableSceneControls(page, false);
  state->EnableListOrWarn(list, "Scene");
}

void VLTSceneEditor::CloseScenesTab(QRNQuest* copy, HWND page) {
  (void)copy;
  if (scene_page::State(page) == nullptr) return;
  // Must precede Close: storing the working copy needs the page state and window data, and returns
  // early without them.
  SetEditedScene(page, nullptr, false);
  FlowchartPageState::Close(page);
}

// Opens or closes the edited scene. With begin true, any scene already open is closed first, then
// a temporary copy of the given one is made, laid out and shown. With begin false, the scene
// argument is not used: the source remembered at opening receives the changes, and the chart,
// layout and copy are dropped.
void VLTSceneEditor::SetEditedScene(HWND page, VLTScene* scene, bool begin) {
  FlowchartWindowData* data = FlowchartWindowData::Get(page);
  scene_page::PageState* state = scene_page::State(page);
  if (data == nullptr || state == nullptr) return;
  if (begin) {
    if (data->m_workingCopy != nullptr) SetEditedScene(page, nullptr, false);
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    auto* working = handler != nullptr ? dynamic_cast<VLTScene*>(handler->CreateFormByType(kFormTypeSCEN)) : nullptr;
    // The conditions are tested together after the copy is made, so the copy is deleted here;
    // deleting a null pointer does nothing. No window data has been set yet, so the page stays
    // without an edited scene.
    if (scene == nullptr || working == nullptr || state->m_chart == nullptr) {
      delete working;
      return;
    }
    data->m_sourceForm = scene;
    working->MakeTemporary();
    working->CopyForm(scene);
    data->m_workingCopy = working;
    state->m_layout = std::make_unique<VLTSceneChart>(working, state->m_chart);
    state->m_layout->SetSourceScene(scene);
    FillPage(page);
    return;
  }
  auto* working = static_cast<VLTScene*>(data->m_workingCopy);
  auto* source = static_cast<VLTScene*>(data->m_sourceForm);
  // A source marked deleted skips both the reading and the storing, and the code goes straight on
  // to the clean-up.
  if (working != nullptr && source != nullptr && !source->IsDeleted()) {
    // A page closed while the compile error window was open stored its scene as it went.
    if (!ReadPage(page)) return;
    // An unchanged scene is neither checked out nor marked altered, so merely selecting rows does
    // not touch it. If the check-out fails, the changes are dropped with the working copy.
    if (working->IsDifferentForm(source) && source->TryCheckOut()) {
      source->CopyForm(working);
      source->SetAltered(true);
      // The list's flag column follows the stored scene.
      InvalidateRect(scene_page::List(page), nullptr, TRUE);
    }
  }
  // The layout lets go of its chart items before the chart is cleared, and is destroyed while the
  // working copy it was built on still exists.
  if (state->m_layout != nullptr) state->m_layout->ForgetItems();
  state->m_layout.reset();
  if (state->m_chart != nullptr) {
    state->m_chart->ClearAll();
    FlowchartWindow::Invalidate(state->m_chart);
  }
  // Both pointers are cleared before the delete, so GetWorkingCopy and GetSourceScene never hand
  // out the freed copy.
  data->m_workingCopy = nullptr;
  data->m_sourceForm = nullptr;
  delete working;
  scene_page::EnableSceneControls(page, false);
}

// Shows the working copy on the page and draws its chart, then opens the pending action if there
// is one. Does nothing without a working copy and its layout, so SetEditedScene sets both first.
void VLTSceneEditor::FillPage(HWND page) {
  VLTScene* working = GetWorkingCopy(page);
  VLTSceneChart* layout = GetSceneChart(page);
  if (working == nullptr || layout == nullptr) return;
  VLTSceneDialogs::LoadFragmentPanes(working);
  // The qualified name calls the QRNForm version directly, bypassing any override in the scene
  // class; ReadPage does the same with GetFormDialog.
  working->QRNForm::SetFormDialog(page);
  layout->DropActorsWithoutAlias();
  layout->Render();
  const uint32_t flags = working->GetSceneFlags();
  scene_page::CheckBox(page, kBeginCheck, (flags & VLTScene::kFlagBeginOnQuestStart) != 0);
  scene_page::CheckBox(page, kStopCheck, (flags & VLTScene::kFlagStopOnQuestEnd) != 0);
  scene_page::CheckBox(page, kShowAllTextCheck, (flags & VLTScene::kFlagShowAllText) != 0);
  scene_page::CheckBox(page, kInterruptibleCheck, (flags & VLTScene::kFlagInterruptible) != 0);
  scene_page::EnableSceneControls(page, working->IsNotCheckedOutByOther());
  const VLTSceneAction* pending = scene_page::PendingAction();
  // Cleared before the search, so a request that matches nothing is not tried again on the next
  // scene shown.
  scene_page::PendingAction() = nullptr;
  if (pending == nullptr) return;
  for (uint32_t i = 0; i < working->GetActionCount(); ++i) {
    VLTSceneAction* action = working->GetActionAt(i);
    // Matched by index, not by address, since the pending action may belong to another copy of the
    // scene than the one being edited.
    if (action->GetIndex() != pending->GetIndex()) continue;
    FlowchartBox* table = layout->FindActionItem(action);
    if (table == nullptr || table->AsTable() == nullptr) break;
    layout->GetChart()->ScrollTo(table->GetLeft(), table->GetTop());
    // The action's address serves as the item tag, the same kind of value HandleChartEvent passes
    // to EditItem on a double click.
    layout->EditItem(page, reinterpret_cast<uintptr_t>(action));
    layout->Render();
    break;
  }
}

// Moves the page's fields into the working copy and leaves the source form alone. True also when
// there is nothing to read; false comes from SaveFragments and tells the caller not to go on with
// storing or refilling. The show-all-text box is missing here because its click handler sets that
// flag at once.
bool VLTSceneEditor::ReadPage(HWND page) {
  VLTScene* working = GetWorkingCopy(page);
  if (working == nullptr) return true;
  working->QRNForm::GetFormDialog(page);
  working->SetSceneFlag(VLTScene::kFlagBeginOnQuestStart, scene_page::IsChecked(page, kBeginCheck));
  working->SetSceneFlag(VLTScene::kFlagStopOnQuestEnd, scene_page::IsChecked(page, kStopCheck));
  working->SetSceneFlag(VLTScene::kFlagInterruptible, scene_page::IsChecked(page, kInterruptibleCheck));
  return VLTSceneDialogs::SaveFragments(working, GetSourceScene(page), page);
}

void VLTSceneEditor::HandleChartEvent(HWND page, const FlowchartEvent& event) {
  VLTSceneChart* layout = GetSceneChart(page);
  scene_page::PageState* state = scene_page::State(page);
  if (state == nullptr || state->m_chart == nullptr) return;
  const bool editable = layout != nullptr && layout->IsEditable();
  const uintptr_t tag = event.item != nullptr ? event.item->GetTag() : 0;
  switch (event.dispatchId) {
    case kFlowchartDispatchCreatingBox:
    case kFlowchartDispatchArrowCreated:
    case kFlowchartDispatchDeletingItem:
      // Refuses the chart control's own creating and deleting of items. Items stand for parts of
      // the scene, so such changes go through the layout's menu and commands.
      if (event.allow != nullptr) *event.allow = false;
      return;
    case kFlowchartDispatchChartClicked:
    case kFlowchartDispatchBoxClicked:
    case kFlowchartDispatchTableClicked: {
      if (event.button != kFlowchartButtonRight || !editable) return;
      float docX = event.x;
      float docY = event.y;
      if (event.item != nullptr) {
        // With an item under the cursor the event's position counts from the item's corner. An
        // item at (100, 40) clicked at (5, 8) gives the document point (105, 48).
        docX += event.item->GetLeft();
        docY += event.item->GetTop();
      }
      POINT screen = state->m_chart->DocToClient(docX, docY);
      ClientToScreen(FlowchartWindow::WindowOf(state->m_chart), &screen);
      // A click on the empty chart passes tag 0, meaning no item.
      layout->ShowMenu(page, screen, docX, docY, event.dispatchId == kFlowchartDispatchChartClicked ? 0 : tag);
      return;
    }
    case kFlowchartDispatchBoxDoubleClicked:
    case kFlowchartDispatchTableDoubleClicked:
      if (editable && layout->EditItem(page, tag)) layout->Render();
      return;
    case kFlowchartDispatchRowDoubleClicked:
      // Not tied to editable, unlike the menu and the item editor: a row's form can be opened from
      // a scene that cannot be changed.
      if (layout != nullptr) layout->OpenTableRowForm(page, tag, event.row);
      return;
    case kFlowchartDispatchScrolled:
      if (layout != nullptr) layout->UpdateFloatingLabels(event.x, event.y);
      return;
    case kFlowchartDispatchItemsModified: {
      if (layout == nullptr) return;
      // The scroll position is saved and set again around ApplyEdits, so the view stays where the
      // user left it after an item is moved or resized.
      const float x = state->m_chart->GetScrollX();
      const float y = state->m_chart->GetScrollY();
      layout->ApplyEdits();
      state->m_chart->ScrollTo(x, y);
      return;
    }
    default:
      return;
  }
}

bool VLTSceneEditor::HandleScenesTabMessage(QRNQuest* copy, HWND page, uint32_t message, WPARAM wParam, LPARAM lParam,
                                            INT_PTR* result) {
  if (scene_page::State(page) == nullptr) return false;
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kSceneList)) return scene_page::HandleListNotify(page, copy, header, lParam, result);
    return false;
  }
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  VLTScene* working = GetWorkingCopy(page);
  VLTSceneChart* layout = GetSceneChart(page);
  scene_page::PageState* state = scene_page::State(page);
  // Reports the message as handled and answers TRUE; the result pointer may be null.
  auto handled = [&]() {
    if (result != nullptr) *result = TRUE;
    return true;
  };
  switch (id) {
    case kZoomInButton:
    case kZoomOutButton:
      if (state->m_chart != nullptr) {
        if (id == kZoomInButton) state->m_chart->ZoomIn();
        else state->m_chart->ZoomOut();
        FlowchartWindow::Invalidate(state->m_chart);
      }
      return handled();
    case kSceneDataButton:
      if (working != nullptr) {
        VLTSceneDialogs::ShowSceneDataDialog(working, page);
        // The dialog works on the same working copy the chart shows, so the chart is drawn again
        // when it returns.
        if (layout != nullptr) layout->Render();
      }
      return handled();
    case kBehaviorGridButton:
    case kFlagsGridButton:
      if (working != nullptr) {
        if (id == kBehaviorGridButton) ShowActorBehaviorWindow(working, page);
        else ShowActorFlagsWindow(working, page);
        if (layout != nullptr) layout->Render();
      }
      return handled();
    case kShowAllTextCheck:
      if (HIWORD(wParam) == BN_CLICKED && working != nullptr) {
        // The flag is set first, then ReadPage saves the other fields into the copy, because
        // FillPage rewrites the boxes from the copy and would undo unsaved edits.
        working->SetSceneFlag(VLTScene::kFlagShowAllText, scene_page::IsChecked(page, kShowAllTextCheck));
        if (ReadPage(page)) FillPage(page);
      }
      return handled();
    default:
      break;
  }
  if (HIWORD(wParam) == 0 && (id == scene_page::kNewCommand || id == scene_page::kNewMenuCommand ||
                              id == scene_page::kDeleteCommand || id == scene_page::kDeleteMenuCommand)) {
    // The menu commands count just when the menu was opened over the scene list. The remembered
    // control is then reset to 0, so a later command with the same ID is not taken for one from
    // this menu.
    if (GetComponentPopupMenuControl(page, scene_page::kListMenu) != kSceneList) return false;
    SetComponentPopupMenuControl(page, scene_page::kListMenu, 0);
    if (id == scene_page::kNewCommand || id == scene_page::kNewMenuCommand) scene_page::NewScene(page, copy);
    else scene_page::DeleteScene(page, copy);
    return handled();
  }
  // A high word of 0 marks a menu command or a button click. The layout gets the first try at the
  // ID, and the shared form-list commands follow for the selected row.
  if (HIWORD(wParam) == 0 && layout != nullptr && layout->RunCommand(page, id)) return handled();
  if (HIWORD(wParam) == 0 && QRNDialog::IsFormListMenuCommand(uint32_t(id))) {
    QRNDialog::HandleFormListMenuCommandForSelection(scene_page::List(page), uint32_t(id));
    return handled();
  }
  return false;
}
