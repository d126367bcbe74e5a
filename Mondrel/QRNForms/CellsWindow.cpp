/*
 * Runs the Cells window: a worldspace combo, a list of cells and tab pages that edit a local copy
 * of the selected cell. Showing a cell selects its worldspace, which refills the list and clicks a
 * row; the selection copies the cell into the local copy and fills the page. Deselecting the row,
 * or pressing Apply or OK, reads the page into the copy and writes the copy to the cell. These
 * steps reach each other through window messages, so their order matters: the old cell must be
 * applied before the next one replaces it in DialogExtraParam. The enabled state of OK doubles as
 * the permission to write.
 */
#include "Mondrel/QRNForms/CellsWindow.h"

#include <cstdio>
#include <vector>

#include "Mondrel/QRNForms/CellDialog.h"
#include "Mondrel/QRNForms/CellList.h"
#include "Mondrel/QRNForms/DirectionalAmbientPage.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Mondrel/misc/MainWindow/OpenWindowsDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr int kOKButton = 1;
constexpr int kCancelButton = 2;
constexpr int kPopupMenu = 270;
constexpr uint32_t kSubWindowKey = 0;
constexpr int kDragAcceptedCursor = 186;
constexpr uint32_t kEditorIDLimit = 260;
const char* const kTabTexts[CellDialog::kTabCount] = {"Common data", "Lighting", "Interior Data",
                                                      "Directional Ambient Lighting"};

// The one window that OpenCellsWindow brings forward instead of creating another; set at
// WM_INITDIALOG and cleared at WM_DESTROY.
HWND g_window = nullptr;
// True from BeginDrag until the button is released or the window is destroyed; mouse messages are
// tracked only meanwhile.
bool g_dragging = false;

HWND List(HWND window) { return GetDlgItem(window, kCellsWindowList); }
HWND Tabs(HWND window) { return GetDlgItem(window, CellDialog::kTabControl); }
QRNObjectCELL* LocalCopy(HWND window) { return dynamic_cast<QRNObjectCELL*>(QRNDialog::GetLocalCopyForm(window)); }
DialogExtraParam* Param(HWND window) {
  return static_cast<DialogExtraParam*>(QRNDialog::GetExtraData(window, kDialogExtraParam));
}
// The cell in the data handler that Apply writes to, as opposed to LocalCopy, which the pages
// edit. Null until a cell is given or selected.
QRNObjectCELL* EditedCell(HWND window) {
  DialogExtraParam* param = Param(window);
  return param != nullptr ? dynamic_cast<QRNObjectCELL*>(param->m_form) : nullptr;
}
// The popup menu is attached only while interior cells are listed, so a null result also tells the
// key and menu handlers that cells cannot be created or deleted here.
DialogExtraPopupMenu* Popup(HWND window) { return QRNDialog::FindPopupMenu(window, kPopupMenu); }
// SetTitle disables OK when another user has the selected cell checked out. Apply and the control
// colouring ask this function instead of the cell, so code that enables OK also permits writing.
bool IsOKEnabled(HWND window) {
  HWND ok = GetDlgItem(window, kOKButton);
  return ok != nullptr && IsWindowEnabled(ok);
}
int RowCount(HWND list) { return int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

QRNWorldSpace* ChosenWorldSpace(HWND window) {
  return static_cast<QRNWorldSpace*>(ComboBoxGetSelectedData(GetDlgItem(window, kCellsWindowWorldSpaceCombo)));
}

void RedrawCell(HWND window, QRNObjectCELL* cell) {
  const int row = cell != nullptr ? ListViewFindItemByData(List(window), cell) : -1;
  if (row >= 0) SendMessageA(List(window), LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
}

// Sends the notification a control would send itself after a user's action. SendMessage returns
// only after it is handled, so the header may live on the stack.
void Notify(HWND window, int id, UINT code) {
  NMHDR header = {GetDlgItem(window, id), UINT_PTR(id), code};
  SendMessageA(window, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&header));
}

// Walks the direct children only; controls nested deeper are not enabled or disabled one by one.
void EnableChildren(HWND window, bool enable) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    EnableWindow(child, enable ? TRUE : FALSE);
  }
}

// ---- Pages ----

void ShowPage(HWND window) {
  // The old page goes first, even when no tab is selected and no new page follows.
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) {
    list->RemoveExtra(uint8_t(kDialogExtraSubWindow));
    // The colour controls work on the page's items and go with it.
    while (list->GetExtraData(uint8_t(kDialogExtraColorControl)) != nullptr) {
      list->RemoveExtra(uint8_t(kDialogExtraColorControl));
    }
  }
  HWND tabs = Tabs(window);
  const int tab = CellDialog::GetCurrentTab(window);
  if (tabs == nullptr || tab < 0) return;
  QRNSubWindow* page = QRNSubWindow::CreateTabPage(window, tabs, CellDialog::GetTabResource(tab));
  // A page that could not be attached has no other owner, so it is deleted here; deleting null
  // does nothing when the creation itself failed.
  if (page == nullptr || !QRNDialog::AddSubWindow(window, kSubWindowKey, page)) {
    ReportWarning(WarningCategory::Default, "Failed to create tab window.");
    delete page;
    return;
  }
  CellDialog::FillTab(window, tab);
  SetFocus(tabs);
  InvalidateRect(window, nullptr, TRUE);
}

// Exterior cells have only the first tab. Adding starts at the present count, so a repeated call
// inserts nothing twice: with one tab it adds 1, 2 and 3, with four it adds none.
void SetInteriorTabs(HWND window, bool interiors) {
  HWND tabs = Tabs(window);
  const int count = int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
  if (interiors) {
    for (int tab = count; tab < CellDialog::kTabCount; ++tab) TabControlInsertItem(tabs, tab, kTabTexts[tab], nullptr);
    return;
  }
  if (count <= 1) return;
  // Deleting from the end keeps the indices of the remaining tabs valid.
  for (int tab = count - 1; tab >= 1; --tab) TabControlDeleteItem(tabs, tab);
  // TCM_SETCURSEL sends no notification, so TCN_SELCHANGE is sent by hand to make ShowPage replace
  // the page of a deleted tab. TCN_SELCHANGING is not sent, so the old page is not read back here;
  // OnWorldSpaceChosen deselects the edited cell beforehand for that.
  SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
  Notify(window, CellDialog::kTabControl, UINT(TCN_SELCHANGE));
}

// ---- Showing cells ----

void SetTitle(HWND window, QRNObjectCELL* cell) {
  char title[512];
  if (cell->IsNotCheckedOutByOther()) {
    std::snprintf(title, sizeof(title), "%s", cell->GetFormEditorID());
    EnableWindow(GetDlgItem(window, kOKButton), TRUE);
  } else {
    // Starts empty so that the title stays well formed if no name is written.
    char user[128] = "";
    cell->GetCheckOutUserName(user, sizeof(user));
    std::snprintf(title, sizeof(title), "(%08X) '%s' checked out by '%s'", cell->GetFormID(), cell->GetFormEditorID(),
                  user);
    EnableWindow(GetDlgItem(window, kOKButton), FALSE);
  }
  SetWindowTextA(window, title);
}

// Makes the cell the edited one. Whatever was pending for the previous cell is lost from here on,
// as both DialogExtraParam and the local copy are overwritten, so Apply must have run before.
void OnCellSelected(HWND window, QRNObjectCELL* cell) {
  DialogExtraParam* param = Param(window);
  QRNObjectCELL* copy = LocalCopy(window);
  if (param == nullptr || copy == nullptr || cell == nullptr) return;
  param->m_form = cell;
  copy->CopyForm(cell);
  // The copy stands in the cell's worldspace, whose defaults (the water
  // height) the pages compare with.
  if (!cell->IsInterior()) copy->SetWorldSpace(cell->GetWorldSpace());
  copy->SetFormDialog(window);
  SetTitle(window, cell);
  SetFocus(List(window));
}

// Falls back to the first row when the cell is null or not listed; in an empty list nothing is
// clicked.
void ClickCell(HWND window, QRNObjectCELL* cell) {
  HWND list = List(window);
  int row = cell != nullptr ? ListViewFindItemByData(list, cell) : 0;
  if (row < 0) row = 0;
  if (row < RowCount(list)) ListViewClickItem(list, row);
}

// Rebuilds list, tabs and popup menu for the combo's choice, where a null worldspace stands for
// the interior cells. It ends by clicking the first row, which loads that cell into the pages.
void OnWorldSpaceChosen(HWND window) {
  HWND list = List(window);
  // Leaving the edited cell applies its pending edits.
  if (QRNObjectCELL* edited = EditedCell(window)) ListViewDeselectItemByData(list, edited);
  QRNWorldSpace* world = ChosenWorldSpace(window);
  CellListResort(list, world);
  if (world != nullptr) {
    if (BaseExtraList* extras = QRNDialog::GetExtraList(window)) {
      if (DialogExtraPopupMenu* popup = Popup(window)) extras->RemoveExtra(popup);
    }
    SetInteriorTabs(window, false);
  } else {
    if (Popup(window) == nullptr) QRNDialog::AddPopupMenu(window, kPopupMenu);
    SetInteriorTabs(window, true);
  }
  // Each choice starts in ascending editor ID order. CellListResort has already sorted by the
  // previous key, so a second sort is needed.
  CellListSetSortKey(list, 1);
  CellListSort(list);
  if (RowCount(list) > 0) {
    // Must come before the click: enabling all children also enables OK, and the selection that
    // follows lets SetTitle disable it again for a cell checked out by another user.
    EnableChildren(window, true);
    ListViewClickItem(list, 0);
    return;
  }
  // With no row to select, OnCellSelected does not run, so the page is refreshed from the copy
  // here. The list, the combo and Cancel stay usable so that another worldspace can be chosen or
  // the window closed.
  if (QRNObjectCELL* copy = LocalCopy(window)) copy->SetFormDialog(window);
  EnableChildren(window, false);
  for (int id : {kCellsWindowList, kCellsWindowWorldSpaceCombo, kCancelButton}) {
    EnableWindow(GetDlgItem(window, id), TRUE);
  }
}

// Shows the given cell, or for null the list of the current worldspace. An interior cell leaves
// world null, which selects entry 0.
void OnShowCell(HWND window, QRNObjectCELL* cell) {
  HWND combo = GetDlgItem(window, kCellsWindowWorldSpaceCombo);
  QRNWorldSpace* world = nullptr;
  if (cell != nullptr) {
    world = cell->IsInterior() ? nullptr : cell->GetWorldSpace();
  } else if (QRN* manager = QRN::GetSingletonOrNull()) {
    world = manager->GetWorldSpace();
  }
  if (world == nullptr || ComboBoxSelectByData(combo, world) < 0) ComboBoxSetCurSel(combo, 0);
  // Selecting a combo entry from code sends no CBN_SELCHANGE, so the command is sent here. It
  // returns with the list filled, and only then can ClickCell find the cell's row.
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(kCellsWindowWorldSpaceCombo, CBN_SELCHANGE), LPARAM(combo));
  if (cell != nullptr) ClickCell(window, cell);
}

// ---- Apply ----

void Apply(HWND window) {
  // Taking the focus from an edit control makes it send its EN_KILLFOCUS before the page is read.
  SetFocus(List(window));
  QRNObjectCELL* copy = LocalCopy(window);
  QRNObjectCELL* edited = EditedCell(window);
  if (!IsOKEnabled(window) || copy == nullptr || edited == nullptr) return;
  copy->GetFormDialog(window);
  copy->SetAltered(true);
  // The check-out is tried only when the copy differs, so looking through cells checks nothing
  // out. If it fails, the cell keeps its old data.
  if (edited->IsDifferentForm(copy) && edited->TryCheckOut()) {
    edited->SetAltered(true);
    edited->CopyForm(copy);
    // The copy's flags carry no altered bit of a stored form: mark the cell again.
    edited->SetAltered(true);
  }
  QRN* manager = QRN::GetSingletonOrNull();
  // Runs whether or not anything was copied. The sky mode is set for any loaded cell, while the
  // land quads need an exterior cell with a 3D object and land.
  if (manager != nullptr && QRNObjectCELL::IsLoaded(edited, true)) {
    manager->SetSkyModeForCell(edited);
    // The land quads show the land-hide bits just applied.
    QRNObjectLAND* land = edited->GetLand();
    if (!edited->IsInterior() && edited->Get3D() != nullptr && land != nullptr) land->UpdateQuadVisibility();
    if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
  }
}

// ---- New and deleted cells ----

const char* FactoryName(const QRNForm* form) {
  IFormFactory* factory = IFormFactory::GetFormFactory(form->GetFormType());
  return factory != nullptr && factory->GetName() != nullptr ? factory->GetName() : "UNKNOWN";
}

// Asks for an editor ID and creates an interior cell under it. Cancelling, an empty ID and an ID
// already used by any form end it without a change. Its callers require the popup menu, so the
// list shows interior cells and may be refilled with a null worldspace.
void InsertCell(HWND window) {
  char editorID[kEditorIDLimit + 1] = "";
  QRNDialog::TextInputParams params;
  params.m_title = "New Form Editor ID";
  params.m_size = kEditorIDLimit;
  params.m_buffer = editorID;
  if (DialogBoxParamA(nullptr, MAKEINTRESOURCEA(QRNDialog::kTextInputDialog), window, &QRNDialog::TextInputDlgProc,
                      reinterpret_cast<LPARAM>(&params)) != 1 ||
      editorID[0] == '\0') {
    return;
  }
  if (QRNForm* existing = QRNForm::LookupByEditorID(editorID)) {
    char text[300];
    std::snprintf(text, sizeof(text), "Form's ID is not unique!\nPrevious form is type %s.", FactoryName(existing));
    MessageBoxA(window, text, "Form Editor ID Error", MB_OK | MB_ICONWARNING);
    return;
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNObjectCELL* cell = handler != nullptr ? handler->NewInteriorCell(editorID) : nullptr;
  if (cell == nullptr) return;
  cell->SetAltered(true);
  cell->TryCheckOut();
  CellListResort(List(window), nullptr);
  ClickCell(window, cell);
  // An open Cell View keeps its own list and has to be told about the new cell.
  if (HWND view = GetCellViewWindow()) SendMessageA(view, kCellViewRefreshMessage, 0, 0);
}

// Flips the mark, so the same command restores a deleted cell. The cell stays in place and only
// carries the flag, which the list shows as " D"; nothing changes unless the check-out succeeds.
void ToggleDeleted(HWND window) {
  auto* cell = static_cast<QRNObjectCELL*>(ListViewGetSelectedData(List(window)));
  if (cell == nullptr || !cell->IsNotCheckedOutByOther() || !cell->TryCheckOut()) return;
  cell->SetAltered(true);
  cell->SetDeleted(!cell->IsDeleted());
  CellListResort(List(window), ChosenWorldSpace(window));
}

// ---- Dragging ----

void BeginDrag(HWND window) {
  QRNObjectCELL* edited = EditedCell(window);
  // The high bit of GetKeyState means the button is down now. A drag notification handled after
  // the release would otherwise start a drag that no WM_LBUTTONUP ends.
  if (edited == nullptr || (GetKeyState(VK_LBUTTON) & 0x8000) == 0) return;
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  // The drag group is shared with the Object Window's drop code, so it is emptied first and then
  // holds just this cell.
  group.Clear(false);
  group.AddObject(edited, false);
  g_dragging = true;
  SetCursor(LoadEditorCursor(kDragRefusedCursor));
  // The capture sends mouse moves and the release to this window even when the pointer is over
  // another one, where the drop usually happens.
  SetCapture(window);
}

void TrackDrag(HWND window, LPARAM lParam, bool released) {
  // With the mouse captured, points left of or above the client area are negative. The 16-bit cast
  // restores the sign: a low word of 65526 becomes -10.
  POINT point = {int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
  ClientToScreen(window, &point);
  if (!released) {
    QRNObjectCELL* edited = EditedCell(window);
    ObjectWindow::ShowDragCursor(edited != nullptr ? edited->GetFormType() : uint8_t(0), point);
    return;
  }
  // The drop is carried out while g_dragging is still set; capture and flag are given up
  // afterwards.
  ObjectWindow::DropDragGroup(point);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  ReleaseCapture();
  g_dragging = false;
}

// ---- Notifications ----

bool OnListNotify(HWND window, NMHDR* header, INT_PTR* result) {
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_GETDISPINFOA:
      CellListGetItemText(reinterpret_cast<NMLVDISPINFOA*>(header));
      return true;
    case LVN_GETINFOTIPA:
      QRNDialog::HandleFormListInfoTip(reinterpret_cast<NMLVGETINFOTIPA*>(header));
      return true;
    case NM_CUSTOMDRAW:
      *result = QRNDialog::HandleFormListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
      return true;
    case LVN_COLUMNCLICK: {
      // Keys count columns from 1 so that the sign can hold the direction. A click on column index
      // 1 gives key 2, a second click -2 and a third 2 again, while a click on index 0 then gives
      // 1.
      const int32_t column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem + 1;
      const int32_t key = CellListGetSortKey(list);
      CellListSetSortKey(list, key == column || key == -column ? -key : column);
      CellListSort(list);
      return true;
    }
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      const bool was = (change->uOldState & LVIS_SELECTED) != 0;
      const bool is = (change->uNewState & LVIS_SELECTED) != 0;
      // The deselection has to be handled while EditedCell is still the old cell, since the
      // selection that follows replaces it. The row is redrawn to show a new altered mark.
      if (was && !is) {
        SendMessageA(window, kCellsWindowApplyMessage, 0, 0);
        SendMessageA(list, LVM_REDRAWITEMS, WPARAM(change->iItem), LPARAM(change->iItem));
      } else if (!was && is) {
        // Takes the cell from the notification, or from the row itself when the notification
        // carries none.
        OnCellSelected(window, reinterpret_cast<QRNObjectCELL*>(change->lParam != 0 ? change->lParam
                                                                                   : LPARAM(ListViewGetItemData(
                                                                                         list, change->iItem))));
      }
      return true;
    }
    case LVN_KEYDOWN: {
      if (Popup(window) == nullptr) return false;
      const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
      if (key == VK_INSERT) InsertCell(window);
      if (key == VK_DELETE) ToggleDeleted(window);
      return true;
    }
    case LVN_BEGINDRAG:
      BeginDrag(window);
      return true;
    case NM_RCLICK: {
      DialogExtraPopupMenu* popup = Popup(window);
      if (popup == nullptr) return false;
      // Notes which control opened the menu. OnCommand compares it before it runs a menu command
      // on the list's selection.
      popup->m_reserved = uint32_t(kCellsWindowList);
      POINT point;
      GetCursorPos(&point);
      QRNDialog::TrackSelectedFormPopupMenu(popup->m_subMenu, point, window, list);
      return true;
    }
    default:
      return false;
  }
}

bool OnNotify(HWND window, NMHDR* header, INT_PTR* result) {
  if (header == nullptr) return false;
  if (header->idFrom == UINT_PTR(CellDialog::kTabControl)) {
    // The old tab is still current at this moment, so its page can be read into the copy before
    // ShowPage removes it. The result stays 0, which lets the tab change go ahead.
    if (header->code == UINT(TCN_SELCHANGING)) {
      CellDialog::ReadTab(window, CellDialog::GetCurrentTab(window));
      return true;
    }
    if (header->code == UINT(TCN_SELCHANGE)) {
      ShowPage(window);
      return true;
    }
    return false;
  }
  if (header->idFrom == UINT_PTR(kCellsWindowList)) return OnListNotify(window, header, result);
  if (header->code == UINT(UDN_DELTAPOS) && CellDialog::GetCurrentTab(window) == CellDialog::kLightingTab) {
    CellDialog::HandleRotationSpin(window, reinterpret_cast<NMUPDOWN*>(header));
    // The edit shows the stored rotation; the up-down does not move it again.
    *result = TRUE;
    return true;
  }
  return false;
}

bool OnCommand(HWND window, int id, int code) {
  const int tab = CellDialog::GetCurrentTab(window);
  switch (id) {
    case kCellsWindowWorldSpaceCombo:
      if (code != CBN_SELCHANGE) return false;
      OnWorldSpaceChosen(window);
      return true;
    case kListMenuNewCommand:
    case kListMenuDeleteCommand: {
      DialogExtraPopupMenu* popup = Popup(window);
      if (popup == nullptr || popup->m_reserved != uint32_t(kCellsWindowList)) return false;
      if (id == kListMenuNewCommand) {
        InsertCell(window);
      } else {
        ToggleDeleted(window);
      }
      return true;
    }
    case kCellsWindowApplyButton:
    case kOKButton:
      // The cell pointer is taken before the apply message and used again to redraw its row.
      if (QRNObjectCELL* edited = EditedCell(window)) {
        SendMessageA(window, kCellsWindowApplyMessage, 0, 0);
        RedrawCell(window, edited);
      }
      if (id == kOKButton) DestroyWindow(window);
      return true;
    case kCancelButton:
      // Sends no apply message, so the pending edits of the selected cell are dropped. Cells left
      // earlier have already gone through Apply when their rows were deselected.
      DestroyWindow(window);
      return true;
    default:
      break;
  }
  // Ids are tested together with the tab because pages reuse them: without the tab test, a click
  // on 2388 in "Common data" would run the rule for public area and off limits.
  if (tab == CellDialog::kInteriorTab) {
    if ((id == 1021 || id == 1023) && code == CBN_SELCHANGE) {
      CellDialog::UpdateOwnershipCombos(window, id);
      return true;
    }
    if ((id == 2249 || id == 2388) && code == BN_CLICKED) {
      CellDialog::UpdateExclusiveFlags(window);
      return true;
    }
    if (id == 5144 && code == BN_CLICKED) {
      CellDialog::ChooseWaterEnvironmentMap(window);
      return true;
    }
    if (id == 5145 && code == BN_CLICKED) {
      CellDialog::ClearWaterEnvironmentMap(window);
      return true;
    }
  }
  if (tab == CellDialog::kCommonTab && id == 2084 && code == CBN_SELCHANGE) {
    // Reading first saves the new choice and the other edits of the page in the copy; filling
    // alone would put the old values back. The refill then shows what depends on the choice.
    CellDialog::ReadTab(window, tab);
    CellDialog::FillTab(window, tab);
    return true;
  }
  if (tab == CellDialog::kDirectionalAmbientTab && id == DirectionalAmbientPage::kSetFromAmbientButton) {
    CellDialog::SetDirectionalAmbientFromAmbient(window);
    return true;
  }
  if (QRNDialog::IsFormListMenuCommand(uint32_t(id))) {
    DialogExtraPopupMenu* popup = Popup(window);
    if (popup != nullptr && popup->m_reserved == uint32_t(kCellsWindowList)) {
      QRNDialog::HandleFormListMenuCommandForSelection(List(window), uint32_t(id));
      return true;
    }
  }
  return false;
}

// Sets up the window in the order the first selection needs: extra list, edited form and local
// copy, then combo, columns and first tab, and last the message that shows a cell. OnCellSelected
// returns without doing anything while the param or the copy is absent.
bool OnInit(HWND window, const FormDialogRequest* request) {
  if (request == nullptr) {
    ReportWarning(WarningCategory::Dialogue, "Dialog box instantiated incorrectly.");
    return false;
  }
  QRNDialog::AddOpenFormDialog(window);
  BaseExtraList* extras = QRNDialog::CreateExtraList(window);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNForm* copy = handler != nullptr ? handler->CreateFormByType(uint8_t(request->m_formType)) : nullptr;
  // The pages work on a cell, so another form type is refused; deleting a null copy is harmless.
  if (extras == nullptr || dynamic_cast<QRNObjectCELL*>(copy) == nullptr) {
    delete copy;
    return false;
  }
  extras->AddExtra(new DialogExtraParam(uint8_t(request->m_formType), request->m_form, uint8_t(request->m_argument),
                                        request->m_extra));
  copy->MakeTemporary();
  extras->AddExtra(DialogExtraLocalCopy::Create(copy));
  QRNDialog::FillFormComboBox(GetDlgItem(window, kCellsWindowWorldSpaceCombo), kFormTypeWRLD, true, true, nullptr,
                              nullptr, nullptr, nullptr);
  CellListSetupColumns(List(window));
  TabControlInsertItem(Tabs(window), 0, kTabTexts[0], nullptr);
  QRNObjectCELL* cell = dynamic_cast<QRNObjectCELL*>(request->m_form);
  // Opened without a cell, the window starts at the manager's current cell; if that is null too,
  // OnShowCell picks the worldspace alone.
  if (cell == nullptr) {
    if (QRN* manager = QRN::GetSingletonOrNull()) cell = manager->GetCurrentCell();
  }
  SendMessageA(window, kCellsWindowShowCellMessage, 0, reinterpret_cast<LPARAM>(cell));
  ShowWindow(window, SW_SHOW);
  return true;
}

// Undoes OnInit. A drag still running gives up the capture first, since no button release will
// reach this window any more.
void OnDestroy(HWND window) {
  if (g_dragging) {
    ReleaseCapture();
    g_dragging = false;
  }
  QRNDialog::RemoveOpenFormDialog(window);
  QRNDialog::CleanUpFormDialog(window);
  QRNDialog::DestroyExtraList(window);
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  // Another window may be the recorded one, so only the window's own entry is cleared.
  if (g_window == window) g_window = nullptr;
  RefreshOpenWindowsDialog();
}

}  // namespace

HWND GetCellsWindow() { return g_window; }

HWND OpenCellsWindow(QRNObjectCELL* cell) {
  if (g_window != nullptr) {
    SetActiveWindow(g_window);
    if (cell != nullptr) SendMessageA(g_window, kCellsWindowShowCellMessage, 0, reinterpret_cast<LPARAM>(cell));
    return g_window;
  }
  // The request may live on the stack because WM_INITDIALOG is handled before CreateDialogParamA
  // returns.
  FormDialogRequest request;
  request.m_formType = kFormTypeCELL;
  request.m_form = cell;
  HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kCellsWindowResource), QRNDialog::GetMainWindow(),
                                   &CellsWindowProc, reinterpret_cast<LPARAM>(&request));
  return window;
}

INT_PTR CALLBACK CellsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Starts at 1, so a later handler that returns true without setting a result still counts as
  // handled in the test at the end.
  INT_PTR result = 1;
  switch (message) {
    case WM_INITDIALOG:
      // Recorded before OnInit, since the messages sent from there already run code that may ask
      // for the Cells window.
      if (g_window == nullptr) g_window = window;
      OnInit(window, reinterpret_cast<const FormDialogRequest*>(lParam));
      return TRUE;
    case kCellsWindowShowCellMessage:
      OnShowCell(window, reinterpret_cast<QRNObjectCELL*>(lParam));
      return TRUE;
    case kCellsWindowApplyMessage:
      Apply(window);
      return TRUE;
    case WM_COMMAND:
      if (OnCommand(window, LOWORD(wParam), HIWORD(wParam))) return TRUE;
      break;
    case WM_NOTIFY:
      result = 0;
      if (OnNotify(window, reinterpret_cast<NMHDR*>(lParam), &result)) {
        // A dialog procedure returns only whether it handled a notification; the value for the
        // control, such as the custom draw flags, travels in DWLP_MSGRESULT.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
        return TRUE;
      }
      result = 1;
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (g_dragging) {
        TrackDrag(window, lParam, message == WM_LBUTTONUP);
        return TRUE;
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      if (!IsOKEnabled(window) && RowCount(List(window)) > 0) {
        // For the colour messages the brush itself is the dialog procedure's return value, so it
        // does not go through DWLP_MSGRESULT.
        if (const INT_PTR brush = QRNDialog::ReadOnlyControlColor(reinterpret_cast<HDC>(wParam))) return brush;
      }
      break;
    case WM_DESTROY:
      OnDestroy(window);
      return TRUE;
    default:
      break;
  }
  // Messages that arrive before OnInit has stored the copy, or after OnDestroy has removed it, end
  // here with the default handling.
  QRNObjectCELL* copy = LocalCopy(window);
  if (copy == nullptr) return FALSE;
  // The directional ambient page is asked first, and only while its tab is shown and the copy has
  // lighting data; what it does not handle goes on to the cell's own dialog code.
  if (CellDialog::GetCurrentTab(window) == CellDialog::kDirectionalAmbientTab && copy->GetLightingData() != nullptr &&
      DirectionalAmbientPage::HandleMessage(window, message, wParam, lParam, &result)) {
    return TRUE;
  }
  if (copy->HandleDialogMessage(window, message, wParam, lParam, &result) && result != 0) {
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return result;
  }
  return FALSE;
}
