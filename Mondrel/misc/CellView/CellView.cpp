/*
 * Drives the modeless window that shows cells in one list and the objects of the current cell in
 * another, and keeps both in step with the render window. The functions share one state record,
 * g_view, which WM_INITDIALOG fills and WM_DESTROY resets. Rows carry form pointers and ask for
 * their texts when drawn, so the fill functions, the text functions and the comparers work on the
 * same pointers. A picked cell passes through MakeCurrent, which sets the label and refills the
 * object list. UpdateCellView brings the render window's cell in from outside, with a suppress
 * flag that stops the selection from being reported back.
 */
#include "Mondrel/misc/CellView/CellView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mondrel/QRNForms/CellList.h"
#include "Mondrel/QRNForms/CellsWindow.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Crt.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Menu.h"
#include "QRNShared/DistantTerrain/TerrainVisibilityData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/ReferencePickFilters.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLock.h"
#include "QXCore/QXStringUtilities.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXResource/FilePathUtilities.h"

namespace {

// When this is off, UpdateCellView returns at once and the lists no longer follow the render
// window.
SettingT<INIPrefSettingCollection> bUpdateCellViewToMatchRenderWindow(true,
                                                                      "bUpdateCellViewToMatchRenderWindow:General");

constexpr const char* kNoCellText = "没有单元被选中";
constexpr uint32_t kFlagInitiallyDisabled = 0x800;
// Indices into the shared object icon list for rows that have no base object to take a category
// from; a reference with a base object uses its factory's category instead.
constexpr int kLandscapeImage = 24;
constexpr int kNavMeshImage = 105;
constexpr int kOtherImage = 103;

// State of the one window. The control handles belong to the dialog, and the cell pointer is
// borrowed from the loaded data. Closing the window keeps the record, while destroying it replaces
// the record with a fresh one.
struct CellViewState {
  HWND window = nullptr;
  HWND cellList = nullptr;
  HWND objectList = nullptr;
  HWND filter = nullptr;
  bool open = false;
  QRNObjectCELL* currentCell = nullptr;
  // Both sort values are plus or minus (column + 1), so column 0 can also carry a direction: 1 is
  // column 0 ascending, -1 the same column descending.
  int32_t cellSort = 1;
  int32_t objectSort = 1;
  bool loadedFirst = false;
  // The wildcard pattern of the object filter, with the stars already added. The lone star lets
  // every name through.
  char pattern[256] = "*";
  // Set while the code itself changes a selection. OnItemChanged then neither clears the drag
  // group nor notifies the render window, which would otherwise answer a change it caused.
  bool suppress = false;
  bool dragging = false;
  bool labelEditing = false;
  HMENU menu = nullptr;
  // A submenu inside the loaded menu. Destroying the menu frees it too, so it is only set to null
  // and not destroyed on its own.
  HMENU popup = nullptr;
  // The list that was last right-clicked; the menu commands act on it, not on the list with the
  // focus.
  HWND popupList = nullptr;
  // The rectangles below hold the template's layout and are taken once. A second measurement after
  // the window was resized would make OnSize add the growth twice.
  bool measured = false;
  RECT client = {};
  RECT cellRect = {};
  RECT objectRect = {};
  RECT filterRect = {};
  RECT cellLabelRect = {};
  RECT comboRect = {};
};

CellViewState g_view;

// The high bit of the key state means the key is down; the low bit is only the toggle state.
bool CtrlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

HWND RenderWindowHandle() {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  return renderWindow != nullptr ? renderWindow->GetWindow() : nullptr;
}

void SendToRenderWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  if (HWND window = RenderWindowHandle()) SendMessageA(window, message, wParam, lParam);
}

const char* FactoryName(uint8_t formType) {
  IFormFactory* factory = IFormFactory::GetFormFactory(formType);
  return factory != nullptr && factory->GetName() != nullptr ? factory->GetName() : "UNKNOWN";
}

bool IsReferenceType(uint8_t type) { return type == kFormTypeREFR || type == kFormTypeACHR; }

const QRNObjectREFR* AsReference(const QRNForm* form) {
  return form != nullptr ? form->AsReferenceConst() : nullptr;
}

int RowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

// Row -1 starts the search before the first row, so row 0 is included. The result is -1 when
// nothing is selected, which ends the loops built on it.
int FirstSelectedRow(HWND list) {
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int NextSelectedRow(HWND list, int row) {
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
}

// Falls back to the first selected row when no row has the focus. Callers still have to handle -1
// for an empty or unselected list.
int FocusedRow(HWND list) {
  const int row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  return row >= 0 ? row : FirstSelectedRow(list);
}

// A snapshot in row order. Callers can change or refill the list while they walk the result, which
// a walk over the live rows would not survive.
std::vector<QRNForm*> SelectedForms(HWND list) {
  std::vector<QRNForm*> forms;
  for (int row = FirstSelectedRow(list); row >= 0; row = NextSelectedRow(list, row)) {
    if (auto* form = static_cast<QRNForm*>(ListViewGetItemData(list, row))) forms.push_back(form);
  }
  return forms;
}

// Column 0 belongs to the row insertion; the others need the callback marker set one by one, or
// the list would hold empty text and never ask for it through LVN_GETDISPINFO. The count includes
// column 0: 7 sets columns 1 to 6.
void SetCallbackSubItems(HWND list, int row, int columns) {
  for (int column = 1; column < columns; ++column) ListViewSetSubItemText(list, LPSTR_TEXTCALLBACKA, row, column);
}

// LVM_SORTITEMS hands over the row data, not row indices, so both values are the cells themselves.
// A negative sort value survives the trip: -3 is sign-extended into the message parameter and cut
// back to -3 here.
int CALLBACK CompareCellRows(LPARAM a, LPARAM b, LPARAM sortValue) {
  return CompareCellViewCells(reinterpret_cast<const QRNObjectCELL*>(a), reinterpret_cast<const QRNObjectCELL*>(b),
                              static_cast<int32_t>(sortValue), g_view.loadedFirst);
}

int CALLBACK CompareObjectRows(LPARAM a, LPARAM b, LPARAM sortValue) {
  return CompareCellViewObjects(reinterpret_cast<const QRNForm*>(a), reinterpret_cast<const QRNForm*>(b),
                                static_cast<int32_t>(sortValue));
}

void SortCells() {
  SendMessageA(g_view.cellList, LVM_SORTITEMS, static_cast<WPARAM>(g_view.cellSort),
               reinterpret_cast<LPARAM>(&CompareCellRows));
}

void SortObjects() {
  SendMessageA(g_view.objectList, LVM_SORTITEMS, static_cast<WPARAM>(g_view.objectSort),
               reinterpret_cast<LPARAM>(&CompareObjectRows));
}

// The range of LVM_REDRAWITEMS includes its last row, hence count - 1. An empty list is left out
// because its last row would be -1.
void RedrawRows(HWND list) {
  const int count = RowCount(list);
  if (count > 0) SendMessageA(list, LVM_REDRAWITEMS, 0, count - 1);
}

// The row count a complete cell list has for the chosen worldspace, or for the interiors when none
// is chosen. Comparing it with the actual count is a cheap test for a stale list. It cannot tell
// two sets of equal size apart, so code that switches the set empties the list first.
uint32_t ExpectedCellCount() {
  QRNWorldSpace* worldSpace = GetCellViewWorldSpace();
  if (worldSpace != nullptr) return worldSpace->GetCellCount();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  return handler != nullptr ? handler->GetInteriorCellCount() : 0;
}

void ShowCurrentCellLabel() {
  char text[400];
  QRNObjectCELL* cell = g_view.currentCell;
  if (cell == nullptr) {
    CopyString(text, sizeof(text), kNoCellText);
  } else if (cell->IsInterior()) {
    std::snprintf(text, sizeof(text), "%s Objects", cell->GetFormEditorID());
  } else {
    // An exterior cell with editor ID Farm at grid position 3, -2 shows as "Farm (3, -2) Objects".
    std::snprintf(text, sizeof(text), "%s (%d, %d) Objects", cell->GetFormEditorID(), cell->GetGridX(),
                  cell->GetGridY());
  }
  SetDlgItemTextA(g_view.window, kCellViewCurrentCellLabel, text);
}

// The old rows have to go first, because FillCellViewObjectList only adds. A null cell leaves the
// list empty and the label at its no-cell text.
void MakeCurrent(QRNObjectCELL* cell) {
  g_view.currentCell = cell;
  ShowCurrentCellLabel();
  SendMessageA(g_view.objectList, LVM_DELETEALLITEMS, 0, 0);
  if (cell != nullptr) FillCellViewObjectList(g_view.objectList, cell);
}

// Shows a cell in the render window through the world manager: an interior
// becomes the current interior; an exterior cell's worldspace becomes
// current and, with load, the grid loads around the cell's centre.
void ShowCellInRenderWindow(QRNObjectCELL* cell, bool load) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr || cell == nullptr) return;
  // The render window loads the cell and puts its camera above it.
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) {
    // With a render window the whole job is its own, and the steps below serve only when there is
    // none. Without load, a cell that is already the current interior is not shown again.
    if (load || world->GetCurrentInteriorCell() != cell) renderWindow->ShowCell(cell, true);
    return;
  }
  if (cell->IsInterior()) {
    if (load || world->GetCurrentInteriorCell() != cell) world->SetInteriorCell(cell, nullptr);
    return;
  }
  // The centre of the cell: grid 3 lies at 3.5 cell sizes and grid -1 at -0.5. The height stays 0.
  const float position[3] = {cell->GetGridX() * QRN::kCellSize + QRN::kCellSize / 2,
                             cell->GetGridY() * QRN::kCellSize + QRN::kCellSize / 2, 0.0f};
  // The worldspace has to be current before the grid loads, since the position alone does not say
  // which worldspace it is in.
  if (cell->GetWorldSpace() != nullptr) world->SetWorldSpace(cell->GetWorldSpace(), true);
  if (load) world->LoadExteriorGrid(position, true);
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->PlaceCamera(position);
}

void BuildFilterPattern(const char* text) {
  char value[256];
  // The text is wrapped in stars so that it matches anywhere: "door" becomes "*door*", "door*"
  // also becomes "*door*", and an empty text becomes "*". The precision of 254 leaves room for the
  // leading star and the terminator in 256 bytes. A value of 254 or more characters gets no
  // closing star, as the length check shows.
  std::snprintf(value, sizeof(value), "*%.254s", text != nullptr ? text : "");
  const size_t length = std::strlen(value);
  if (length > 1 && value[length - 1] != '*' && length < 254) {
    value[length] = '*';
    value[length + 1] = '\0';
  }
  CopyString(g_view.pattern, sizeof(g_view.pattern), value);
}

// A form passes by its editor ID or by its ID in eight hex digits, so typing 1A2B finds form
// 00001A2B through the pattern "*1A2B*".
bool PassesFilter(const QRNForm* form) {
  if (g_view.pattern[0] == '\0') return true;
  if (WildcardMatch(form->GetFormEditorID(), g_view.pattern)) return true;
  char id[16];
  std::snprintf(id, sizeof(id), "%08X", form->GetFormID());
  return WildcardMatch(id, g_view.pattern);
}

void BuildCellColumns(HWND list) {
  CellListSetupColumns(list);
  // The owner column follows those of the shared cell list. Its index must equal
  // kCellListColumnCount, by which GetCellViewCellText and CompareCellViewCells recognise it. The
  // saved widths load last, so that they replace the defaults.
  ListViewInsertColumn(list, 6, "物主", 80, LVCFMT_CENTER);
  LoadListViewColumnWidths(list, "Cell View Cell List");
}

void BuildObjectColumns(HWND list) {
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
  }
  RECT client = {};
  GetClientRect(list, &client);
  // The default widths are built from a ninth of the client width. With 906 pixels a part is 100:
  // the editor ID gets 300, the form ID 4, the lock column (906 - 6) / 6 = 150 and the other
  // columns 100. Saved widths then take precedence.
  const int part = ((client.right - client.left) - 6) / 9;
  static const char* const kHeaders[] = {"Editor ID", "Form ID", "类型", "所有权", "锁等级",
                                         "LOC编号类型", "持续地点", "初始禁用", "可升级物品"};
  const int widths[] = {part * 3, 4, part, part, ((client.right - client.left) - 6) / 6, part, part, part, part};
  for (int i = 0; i < 9; ++i) ListViewInsertColumn(list, i, kHeaders[i], widths[i], LVCFMT_LEFT);
  LoadListViewColumnWidths(list, "Cell View Object List");
}

void FillWorldSpaceCombo() {
  HWND combo = GetDlgItem(g_view.window, kCellViewWorldSpaceCombo);
  QRNDialog::FillFormComboBox(combo, kFormTypeWRLD, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSetCurSel(combo, 0);
}

// The coordinate fields make sense only for a worldspace. The go button starts disabled, and the
// EN_CHANGE handler enables it once the typed position proves to hold a cell; a result from the
// former worldspace must not carry over.
void EnableGridControls() {
  const bool worldSpace = GetCellViewWorldSpace() != nullptr;
  EnableWindow(GetDlgItem(g_view.window, kCellViewGridX), worldSpace);
  EnableWindow(GetDlgItem(g_view.window, kCellViewGridY), worldSpace);
  EnableWindow(GetDlgItem(g_view.window, kCellViewGo), FALSE);
}

QRNObjectCELL* CellAtEnteredCoordinates() {
  QRNWorldSpace* worldSpace = GetCellViewWorldSpace();
  if (worldSpace == nullptr) return nullptr;
  char textX[32] = "";
  char textY[32] = "";
  GetDlgItemTextA(g_view.window, kCellViewGridX, textX, sizeof(textX));
  GetDlgItemTextA(g_view.window, kCellViewGridY, textY, sizeof(textY));
  char* endX = nullptr;
  char* endY = nullptr;
  const long x = std::strtol(textX, &endX, 10);
  const long y = std::strtol(textY, &endY, 10);
  // Each field must be one whole number: an empty field moves no end pointer, and "12a" stops
  // before its end, so both are refused, while "-5" is accepted.
  if (endX == textX || endY == textY || *endX != '\0' || *endY != '\0') return nullptr;
  // Checked as long before the narrowing casts. A value such as 40000 lies outside the signed
  // 16-bit range and yields no cell instead of another cell's packed position.
  if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX) return nullptr;
  return worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(static_cast<int32_t>(x), static_cast<int32_t>(y)));
}

void SelectCurrentCellRowQuietly() {
  if (g_view.currentCell == nullptr) return;
  // The cell is already current, so this selection only restores the highlight and must not reach
  // the render window.
  g_view.suppress = true;
  ListViewSelectItemByData(g_view.cellList, g_view.currentCell, false);
  g_view.suppress = false;
}

// Empties the window without destroying it: the control handles, the sort orders and the measured
// layout stay, and no row or current cell keeps pointing to a form. It also runs alone on the
// clear message.
void Clear() {
  SaveWindowPlacement(g_view.window, "Cell View");
  SendMessageA(g_view.cellList, LVM_DELETEALLITEMS, 0, 0);
  SendMessageA(g_view.objectList, LVM_DELETEALLITEMS, 0, 0);
  SendDlgItemMessageA(g_view.window, kCellViewWorldSpaceCombo, CB_RESETCONTENT, 0, 0);
  g_view.currentCell = nullptr;
}

void TearDown() {
  // Closing and a later destruction both come here. The flag lets the first call do the work and
  // keeps the second from storing the placement and widths again.
  if (!g_view.open) return;
  SaveListViewColumnWidths(g_view.cellList, "Cell View Cell List");
  SaveListViewColumnWidths(g_view.objectList, "Cell View Object List");
  g_view.open = false;
  if (g_view.menu != nullptr) DestroyMenu(g_view.menu);
  g_view.menu = nullptr;
  g_view.popup = nullptr;
  Clear();
}

void PlaceWindow(HWND window) {
  int placement[4] = {};
  if (LoadWindowPlacement("Cell View", placement)) {
    MoveWindow(window, placement[0], placement[1], placement[2], placement[3], TRUE);
    return;
  }
  // The lower right quarter of the main window's free area.
  RECT area = {};
  if (!GetMainWindowFreeArea(&area)) return;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  MoveWindow(window, area.left + width / 2, area.top + height / 2, width / 2, height / 2, TRUE);
}

// Runs when the dialog is created and again when ShowCellView reopens a closed one, so each step
// must also work on controls that were filled before: rows are deleted, columns rebuilt and the
// menu replaced.
BOOL OnInitDialog(HWND window) {
  g_view.open = true;
  g_view.window = window;
  g_view.cellList = GetDlgItem(window, kCellViewCellList);
  g_view.objectList = GetDlgItem(window, kCellViewObjectList);
  g_view.filter = GetDlgItem(window, kCellViewObjectFilter);
  g_view.currentCell = nullptr;
  CopyString(g_view.pattern, sizeof(g_view.pattern), "*");
  for (HWND list : {g_view.cellList, g_view.objectList}) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  }
  // The layout is measured as the template made it, once; the placement's
  // size then reaches the controls through WM_SIZE.
  if (!g_view.measured) {
    GetClientRect(window, &g_view.client);
    g_view.cellRect = ControlRectInClient(window, g_view.cellList);
    g_view.objectRect = ControlRectInClient(window, g_view.objectList);
    g_view.filterRect = ControlRectInClient(window, g_view.filter);
    g_view.cellLabelRect = ControlRectInClient(window, GetDlgItem(window, kCellViewCurrentCellLabel));
    g_view.comboRect = ControlRectInClient(window, GetDlgItem(window, kCellViewWorldSpaceCombo));
    g_view.measured = true;
  }
  PlaceWindow(window);
  // The icon list is shared with the rest of the editor. Without this style the list view would
  // destroy it together with itself.
  SetWindowLongA(g_view.objectList, GWL_STYLE, GetWindowLongA(g_view.objectList, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  SendMessageA(g_view.objectList, LVM_SETIMAGELIST, LVSIL_SMALL,
               reinterpret_cast<LPARAM>(EditorStartupState::GetObjectIconList()));
  BuildObjectColumns(g_view.objectList);
  FillWorldSpaceCombo();
  EnableGridControls();
  // FillCellViewCellList keeps a list whose row count already matches, so the rows must go first
  // to force a rebuild.
  SendMessageA(g_view.cellList, LVM_DELETEALLITEMS, 0, 0);
  FillCellViewCellList(g_view.cellList);
  g_view.cellSort = 1;
  g_view.objectSort = 1;
  SortCells();
  SortObjects();
  if (g_view.menu != nullptr) DestroyMenu(g_view.menu);
  g_view.menu = LoadMenuA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kCellViewPopupMenu));
  g_view.popup = g_view.menu != nullptr ? GetSubMenu(g_view.menu, 0) : nullptr;
  Setting* noDuplicateCheck = INISettingCollection::GetSingleton()->Find("bDisableDuplicateReferenceCheck:General");
  // The command is offered unless the setting exists and is true; a missing setting counts as
  // false.
  if (g_view.popup != nullptr && (noDuplicateCheck == nullptr || !noDuplicateCheck->GetBool())) {
    AppendMenuA(g_view.popup, MF_STRING, 228, "Delete Duplicate References In Cell");
  }
  SetDlgItemTextA(window, kCellViewCurrentCellLabel, kNoCellText);
  return TRUE;
}

void OnSize(WPARAM kind, int width, int height) {
  // The main menu's check mark follows the window: a restore sets it, minimising clears it, and
  // maximising leaves it as it is.
  if (kind == SIZE_RESTORED || kind == SIZE_MINIMIZED) {
    if (HMENU menu = MainWindow::GetMainMenu()) {
      CheckMenuItem(menu, 40200, MF_BYCOMMAND | (kind == SIZE_RESTORED ? MF_CHECKED : MF_UNCHECKED));
    }
  }
  if (!g_view.measured || kind == SIZE_MINIMIZED) return;
  // The growth is measured against the template's layout, not the last size, so rounding does not
  // add up over many resizes. If the client grows from 800 to 1000, half is 100: the cell list
  // widens by 100, and the object list moves right by 100 and widens by 100. Both lists take the
  // full extra height. A smaller window gives negative values.
  const int half = (width - (g_view.client.right - g_view.client.left)) / 2;
  const int extraHeight = height - (g_view.client.bottom - g_view.client.top);
  const RECT& c = g_view.cellRect;
  const RECT& o = g_view.objectRect;
  const RECT& f = g_view.filterRect;
  const RECT& l = g_view.cellLabelRect;
  const RECT& b = g_view.comboRect;
  MoveWindow(g_view.cellList, c.left, c.top, c.right - c.left + half, c.bottom - c.top + extraHeight, TRUE);
  MoveWindow(GetDlgItem(g_view.window, kCellViewWorldSpaceCombo), b.left, b.top, b.right - b.left + half,
             b.bottom - b.top, TRUE);
  MoveWindow(g_view.objectList, o.left + half, o.top, o.right - o.left + half, o.bottom - o.top + extraHeight, TRUE);
  MoveWindow(g_view.filter, f.left + half, f.top, f.right - f.left, f.bottom - f.top, TRUE);
  MoveWindow(GetDlgItem(g_view.window, kCellViewCurrentCellLabel), l.left + half, l.top, l.right - l.left,
             l.bottom - l.top, TRUE);
  InvalidateRect(GetDlgItem(g_view.window, kCellViewCurrentCellLabel), nullptr, TRUE);
  InvalidateRect(GetDlgItem(g_view.window, kCellViewWorldSpaceLabel), nullptr, TRUE);
}

// Double-click, Enter or command 249 on a row.
void ShowRow(HWND list, int row) {
  auto* form = row >= 0 ? static_cast<QRNForm*>(ListViewGetItemData(list, row)) : nullptr;
  if (form == nullptr) return;
  ObjectWindow::GetDragGroup().Clear(false);
  if (list == g_view.cellList) {
    auto* cell = static_cast<QRNObjectCELL*>(form);
    // Read before MakeCurrent replaces the current cell. The reference module is selected here
    // only when the view leaves an interior, and only if another module is active.
    const bool previousInterior = g_view.currentCell != nullptr && g_view.currentCell->IsInterior();
    if (previousInterior && std::strcmp(VLTRenderWindowEditModuleManager::Get().GetActiveModuleName(), "ReferenceEditModule") != 0) {
      VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
    }
    SendToRenderWindow(WM_USER + 6, 0, 0);
    // Showing the current cell again skips the refill of the object list, but the render window
    // still loads it.
    if (cell != g_view.currentCell) MakeCurrent(cell);
    ShowCellInRenderWindow(cell, true);
    return;
  }
  // Of the object rows, only plain references and the landscape lead somewhere. Actor references
  // and navmeshes fall through both checks without effect.
  const uint8_t type = form->GetFormType();
  if (type == kFormTypeREFR) {
    auto* reference = form->AsReference();
    VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
    // The render window shows the reference's cell, selects it and frames it.
    if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) {
      QXPointerHandle<QRNObjectREFR> handle;
      reference->GetHandle(handle);
      renderWindow->GoToReference(handle);
    }
    return;
  }
  if (type == kFormTypeLAND) {
    SendToRenderWindow(WM_USER + 6, 0, 0);
    VLTRenderWindowEditModuleManager::Get().SelectModule("LandscapeEditModule");
    // The row holds the landscape, so the cell to show is taken from it.
    ShowCellInRenderWindow(static_cast<QRNObjectLAND*>(form)->GetCell(), true);
  }
}

void EditRow(HWND list, int row) {
  auto* form = row >= 0 ? static_cast<QRNForm*>(ListViewGetItemData(list, row)) : nullptr;
  if (form == nullptr) return;
  // A cell opens in the Cells window (or is shown there when it is open).
  if (list == g_view.cellList) {
    OpenCellsWindow(static_cast<QRNObjectCELL*>(form));
    return;
  }
  // Actor references open the reference dialog as every reference does.
  QRNDialog::OpenFormDialog(form, EditorStartupState::GetMainWindow(), false, 0);
}

// Ctrl+Delete on an exterior cell row: the cell's LOD visibility data go
// once the user agrees and the cell can be checked out.
void DeleteLODVisibilityOfSelectedCell(QRNObjectCELL* cell) {
  if (MessageBoxA(g_view.window, "Are you sure you want to delete LOD Visibility Data for the selected cell?",
                  "Confirm", MB_YESNO) != IDYES) {
    return;
  }
  // Without the check-out the data stay untouched, and the box names the user who holds the cell.
  if (!cell->TryCheckOut()) {
    char user[260] = "";
    cell->GetCheckOutUserName(user, sizeof(user));
    char message[600];
    std::snprintf(message, sizeof(message), "Failed. Cell (%08X) '%s' checked out by %s.", cell->GetFormID(),
                  cell->GetFormEditorID(), user);
    MessageBoxA(g_view.window, message, "Failed", MB_OK);
    return;
  }
  cell->SetLODVisibilityData(nullptr);
}

void DeleteSelection(HWND list) {
  if (FirstSelectedRow(list) < 0) return;
  const bool cells = list == g_view.cellList;
  // With Ctrl held, a first selected cell that is an exterior one loses its LOD visibility data
  // instead of being deleted. An interior cell falls through to the ordinary deletion, Ctrl or
  // not.
  if (cells && CtrlHeld()) {
    const std::vector<QRNForm*> selected = SelectedForms(list);
    auto* cell = selected.empty() ? nullptr : dynamic_cast<QRNObjectCELL*>(selected.front());
    if (cell != nullptr && !cell->IsInterior()) {
      DeleteLODVisibilityOfSelectedCell(cell);
      return;
    }
  }
  if (MessageBoxA(g_view.window,
                  cells ? "Are you sure you want to delete the selected cell?"
                        : "Are you sure you want to delete the selected objects?",
                  "Confirm", MB_YESNO) != IDYES) {
    return;
  }
  QRN* world = QRN::GetSingletonOrNull();
  VLTRenderWindowSelection deleted;
  bool deletedNavMesh = false;
  for (QRNForm* form : SelectedForms(list)) {
    if (cells) {
      auto* cell = static_cast<QRNObjectCELL*>(form);
      const bool current = world != nullptr && world->GetCurrentInteriorCell() == cell;
      // Only an interior cell that is not the one being shown, is not held by another user and
      // agrees to its deletion goes on. Anything else gets the box, exterior cells included. A
      // check-out that fails after these tests leaves the cell as it was, without a message.
      if (cell->IsInterior() && !current && cell->IsNotCheckedOutByOther() && cell->CanDelete()) {
        if (cell->TryCheckOut()) cell->SetDeleted(true);
      } else {
        MessageBoxA(g_view.window, "Can not delete the current cell.", "Delete Error", MB_OK);
      }
      continue;
    }
    if (!form->IsNotCheckedOutByOther()) continue;
    if (form->GetFormType() == kFormTypeREFR) {
      form->SetDeleted(true);
      // SetDeleted need not take effect, so the flag is read back. A reference that stayed alive
      // keeps its 3D and does not enter the undo step.
      if (!form->IsDeleted()) continue;
      QRNObjectREFR* reference = form->AsReference();
      if (world != nullptr) world->DetachReference3D(reference);
      QXPointerHandle<QRNObjectREFR> handle;
      reference->GetHandle(handle);
      deleted.AddReference(handle, false);
      continue;
    }
    if (auto* navMesh = form->GetFormType() == kFormTypeNAVM ? dynamic_cast<NavMesh*>(form) : nullptr) {
      navMesh->ClearNavMesh(true, false);
      // Clearing a navmesh does not have to mark it deleted. The flag remembers whether at least
      // one was, and only then is the object list refilled below.
      deletedNavMesh = deletedNavMesh || navMesh->IsDeleted();
      continue;
    }
    char message[600];
    std::snprintf(message, sizeof(message), "Cannot delete form %s(%x) of type %s from the object list",
                  form->GetFormEditorID(), form->GetFormID(), form->GetSignatureText());
    MessageBoxA(g_view.window, message, "Delete Error", MB_OK);
  }
  // The deleted references are one step of the history: undo brings them back.
  if (UndoStack* history = UndoStack::Get(); history != nullptr && deleted.GetCount() > 0) {
    history->AddReferenceChange(kUndoReferencesDeleted, deleted);
  }
  // The drag group could still hold forms that were just deleted, and a later drop would use them.
  ObjectWindow::GetDragGroup().Clear(false);
  SendMessageA(g_view.window, kCellViewRefreshMessage, 0, 0);
  // A deleted navmesh leaves the object list (deleted navmeshes are not listed).
  if (deletedNavMesh) SendMessageA(g_view.window, kCellViewRefillObjectsMessage, 0, 0);
  SendToRenderWindow(WM_USER + 10, 0, 1);
}

void OnColumnClick(HWND list, int column) {
  int32_t& sort = list == g_view.cellList ? g_view.cellSort : g_view.objectSort;
  const int32_t value = column + 1;
  // Clicking column 2 gives 3, a second click -3, a third 3 again; another column starts
  // ascending. The variable refers into g_view, so the sort started below reads the new value.
  sort = (sort == value || sort == -value) ? -sort : value;
  if (list == g_view.cellList) {
    SortCells();
  } else {
    SortObjects();
  }
}

void ShowPopup(HWND list) {
  if (g_view.popup == nullptr) return;
  // Set before the menu opens, because the chosen command arrives as WM_COMMAND and finds its list
  // here.
  g_view.popupList = list;
  // Showing and editing act on one row, so both are greyed when several objects are selected.
  // Deleting stays available for the whole selection.
  const bool several = list == g_view.objectList && SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) > 1;
  if (several) {
    EnableMenuItem(g_view.popup, 249, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(g_view.popup, 250, MF_BYCOMMAND | MF_GRAYED);
  }
  const bool objects = list == g_view.objectList;
  if (list == g_view.cellList) AppendMenuA(g_view.popup, MF_STRING, 248, "创建单元副本");
  if (objects) {
    AppendMenuA(g_view.popup, MF_STRING, 229, "设置启用父级");
    AppendMenuA(g_view.popup, MF_STRING, 230, "设置复合边界");
    AppendMenuA(g_view.popup, MF_STRING, 231, "设置关联编号");
  }
  POINT cursor = {};
  GetCursorPos(&cursor);
  QRNDialog::TrackSelectedFormPopupMenu(g_view.popup, cursor, g_view.window, list);
  // The popup is kept between uses. The entries added for this list are removed and the greyed
  // ones enabled again, or they would pile up and show on the wrong list next time.
  if (objects) {
    for (UINT command : {229u, 230u, 231u}) DeleteMenu(g_view.popup, command, MF_BYCOMMAND);
  } else {
    DeleteMenu(g_view.popup, 248, MF_BYCOMMAND);
  }
  EnableMenuItem(g_view.popup, 249, MF_BYCOMMAND | MF_ENABLED);
  EnableMenuItem(g_view.popup, 250, MF_BYCOMMAND | MF_ENABLED);
}

// Commands 229-231: a reference picked in the select-reference dialog
// becomes the enable-state parent, multibound reference or linked reference
// of every selected reference that differs and can be checked out.
void SetPickedOnSelection(UINT command) {
  if (g_view.popupList != g_view.objectList) return;
  QRNRefSelectControl::Filter filter = command == 229   ? &EnableParentReferenceFilter
                                       : command == 230 ? &MultiBoundReferenceFilter
                                                        : nullptr;
  uint32_t picked = 0;
  QRNDialog::ShowSelectReferenceDialog(&picked, g_view.window, 0, filter, nullptr);
  const ExtraRefHandle handle(picked);
  QXHandleRefPointer<QRNObjectREFR> target = MakeReferencePointerFromConstHandle(handle);
  // A handle that resolves to no reference, as the initial 0 would when nothing was picked, ends
  // the command before a reference is changed.
  if (!target) return;
  for (QRNForm* form : SelectedForms(g_view.objectList)) {
    if (form->GetFormType() != kFormTypeREFR) continue;
    auto* reference = static_cast<QRNObjectREFR*>(form);
    ExtraDataList* extras = ExtraDataList::GetFormList(reference);
    // A reference must not become its own parent, bound or link, so the target is skipped when it
    // is itself selected.
    if (extras == nullptr || reference == target.Get()) continue;
    if (command == 229) {
      ExtraRefHandle current;
      extras->GetEnableStateParent(current);
      // The comparison comes first: a reference that already has this parent is left alone and is
      // not checked out for nothing. The two other commands keep the same order.
      if (current == handle || !reference->TryCheckOut()) continue;
      extras->SetEnableStateParent(handle);
    } else if (command == 230) {
      if (extras->GetMultiBoundRef() == target.Get() || !reference->TryCheckOut()) continue;
      extras->SetMultiBoundRef(target.Get());
    } else {
      if (extras->GetLinkedRef(nullptr) == target.Get() || !reference->TryCheckOut()) continue;
      // The old links go before the new one is set, and the reference registers as a child last,
      // when its link already names the new target.
      extras->UnlinkLinkedRefs(reference, false);
      extras->SetLinkedRef(target.Get(), nullptr);
      extras->RegisterAsLinkedRefChild(reference);
    }
    reference->SetAltered(true);
  }
}

void OnItemChanged(HWND list, const NMLISTVIEW* change) {
  if ((change->uChanged & LVIF_STATE) == 0) return;
  const bool nowSelected = (change->uNewState & LVIS_SELECTED) != 0;
  const bool wasSelected = (change->uOldState & LVIS_SELECTED) != 0;
  if (list == g_view.cellList) {
    // Only the change from unselected to selected counts. The notification for the row that loses
    // the selection must not switch the cell back.
    if (!nowSelected || wasSelected) return;
    auto* cell = reinterpret_cast<QRNObjectCELL*>(change->lParam);
    if (cell == nullptr) cell = static_cast<QRNObjectCELL*>(ListViewGetItemData(list, change->iItem));
    if (cell == nullptr || cell == g_view.currentCell) return;
    // Suppression holds back only the outside effects. The cell still becomes current, which
    // UpdateCellView relies on when it selects a row through SelectCellViewCell.
    if (!g_view.suppress) {
      ObjectWindow::GetDragGroup().Clear(false);
      SendToRenderWindow(WM_USER + 10, 0, 1);
    }
    MakeCurrent(cell);
    return;
  }
  if (nowSelected != wasSelected && !g_view.suppress) SendToRenderWindow(WM_USER + 10, 0, 1);
}

// Ctrl+D and command 248: a copy of the selected interior cell, with its
// navmeshes and references, is filed, listed and clicked; then the copies'
// references to each other are remapped.
void DuplicateSelectedInteriorCell() {
  const std::vector<QRNForm*> selected = SelectedForms(g_view.cellList);
  auto* cell = selected.empty() ? nullptr : dynamic_cast<QRNObjectCELL*>(selected.front());
  if (cell == nullptr || !cell->IsInterior()) return;
  // The map collects the originals and their copies while the cell is duplicated. It must live
  // until FinishDuplicates has used it at the end.
  QRNDuplicateMap forms(701);
  QRNObjectCELL::ReferenceHandleMap references;
  QRNObjectCELL* copy = cell->DuplicateInteriorCell(&forms, &references);
  if (copy == nullptr) return;
  const int row = ListViewInsertCallbackItem(g_view.cellList, copy, false, -1);
  SetCallbackSubItems(g_view.cellList, row, 7);
  SortCells();
  // Sorting has moved the rows, so the index from the insertion no longer holds and the copy is
  // looked up by its data. The click makes it the current cell.
  ListViewClickItem(g_view.cellList, ListViewFindItemByData(g_view.cellList, copy));
  QRNForm::FinishDuplicates(&forms);
}

// Ctrl+Shift+M rebuilds the chosen worldspace's max-height data, Ctrl+Shift+N
// recalculates the normals of its landscape; each ends with a "Done" box.
void RunWorldSpaceLandPass(bool maxHeight) {
  QRNWorldSpace* worldSpace = GetCellViewWorldSpace();
  if (worldSpace == nullptr) return;
  if (maxHeight) {
    worldSpace->BuildMaxHeightData();
  } else {
    worldSpace->RecalculateLandNormals();
  }
  MessageBoxA(g_view.window, "Done", "Done", MB_OK);
}

void OnKeyDown(HWND list, const NMLVKEYDOWN* key) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  // These combinations belong to the cell list alone. Ctrl with another key goes on to the switch,
  // which is how Ctrl+Delete reaches DeleteSelection and Ctrl+F5 the export.
  if (list == g_view.cellList && CtrlHeld()) {
    if (key->wVKey == 'D' && !shift) {
      DuplicateSelectedInteriorCell();
      return;
    }
    if ((key->wVKey == 'M' || key->wVKey == 'N') && shift) {
      RunWorldSpaceLandPass(key->wVKey == 'M');
      return;
    }
  }
  switch (key->wVKey) {
    case VK_DELETE:
      DeleteSelection(list);
      return;
    case VK_F2: {
      const int row = FocusedRow(list);
      if (row >= 0) SendMessageA(list, LVM_EDITLABELA, static_cast<WPARAM>(row), 0);
      return;
    }
    case VK_F5:
      if (CtrlHeld()) ExportListViewToTextFile(list);
      return;
    default:
      return;
  }
}

void BeginDrag() {
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  group.Clear(false);
  for (QRNForm* form : SelectedForms(g_view.objectList)) group.AddObject(form, false);
  // An empty selection starts no drag, so the capture is not taken and the mouse stays free.
  if (group.IsEmpty()) return;
  g_view.dragging = true;
  SetCursor(LoadEditorCursor(kDragRefusedCursor));
  // With the capture, moves and the button release reach this window even when the cursor is over
  // another one, which is what lets the drop land elsewhere.
  SetCapture(g_view.window);
}

void TrackDrag(POINT point, bool released) {
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  if (!released) {
    ObjectWindow::ShowDragCursor(group.GetFirstFormType(), point);
    return;
  }
  // The point is in screen coordinates, since the target may be another window. The drop comes
  // before the capture is released and the flag cleared, so the group is still complete when it is
  // handed over.
  ObjectWindow::DropDragGroup(point);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  ReleaseCapture();
  g_view.dragging = false;
}

void OnNotify(NMHDR* header, INT_PTR* result) {
  HWND list = header->hwndFrom;
  // Only the two lists are served; notifications from other controls leave the result at FALSE.
  if (header->idFrom != kCellViewCellList && header->idFrom != kCellViewObjectList) return;
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
      auto* form = reinterpret_cast<const QRNForm*>(info->item.lParam);
      if (form == nullptr) return;
      if (info->item.mask & LVIF_TEXT) {
        const uint32_t size = static_cast<uint32_t>(info->item.cchTextMax);
        if (list == g_view.cellList) {
          GetCellViewCellText(static_cast<const QRNObjectCELL*>(form), info->item.iSubItem, info->item.pszText, size);
        } else {
          GetCellViewObjectText(form, info->item.iSubItem, info->item.pszText, size);
        }
      }
      if ((info->item.mask & LVIF_IMAGE) && list == g_view.objectList) {
        // The image is chosen from general to specific: the default first, then landscape or
        // navmesh by type, and for a reference with a base object the category of that object's
        // factory. A reference without a base object keeps the default.
        int image = kOtherImage;
        if (form->GetFormType() == kFormTypeLAND) image = kLandscapeImage;
        if (form->GetFormType() == kFormTypeNAVM) image = kNavMeshImage;
        if (const QRNObjectREFR* reference = AsReference(form); reference != nullptr && reference->GetBaseObject()) {
          IFormFactory* factory = IFormFactory::GetFormFactory(reference->GetBaseObject()->GetFormType());
          image = factory != nullptr ? static_cast<int>(factory->GetObjectCategory()) : kOtherImage;
        }
        info->item.iImage = image;
      }
      return;
    }
    case LVN_COLUMNCLICK:
      OnColumnClick(list, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
      return;
    case LVN_ITEMCHANGED:
      OnItemChanged(list, reinterpret_cast<NMLISTVIEW*>(header));
      return;
    case NM_DBLCLK:
      ShowRow(list, reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
      return;
    case NM_RETURN:
      ShowRow(list, FocusedRow(list));
      return;
    case NM_RCLICK:
      ShowPopup(list);
      return;
    case LVN_KEYDOWN:
      OnKeyDown(list, reinterpret_cast<NMLVKEYDOWN*>(header));
      return;
    case LVN_BEGINLABELEDITA:
      // While a label is being edited, WM_WINDOWPOSCHANGING strips the hide flag, so the window
      // cannot vanish under the edit box.
      g_view.labelEditing = true;
      return;
    case LVN_ENDLABELEDITA: {
      g_view.labelEditing = false;
      const bool keep = RenameFromCellView(reinterpret_cast<NMLVDISPINFOA*>(header));
      // A dialog procedure hands a notification's answer back through DWLP_MSGRESULT, and its own
      // TRUE only says that the slot is valid. An answer of TRUE makes the list accept the typed
      // label.
      SetWindowLongPtrA(g_view.window, DWLP_MSGRESULT, keep ? TRUE : FALSE);
      *result = TRUE;
      return;
    }
    case LVN_BEGINDRAG:
      if (list == g_view.objectList) BeginDrag();
      return;
    default:
      return;
  }
}

// Command 228: the selected cell deletes its duplicate references once the user agrees.
void DeleteDuplicatesInSelectedCell() {
  const std::vector<QRNForm*> selected = SelectedForms(g_view.cellList);
  auto* cell = selected.empty() ? nullptr : dynamic_cast<QRNObjectCELL*>(selected.front());
  if (cell == nullptr) return;
  char description[512] = "";
  cell->GetDescription(description, sizeof description);
  char question[700];
  std::snprintf(question, sizeof question, "Delete duplicate references in cell %s?", description);
  constexpr uint32_t kStyle = MB_YESNO | MB_TASKMODAL | MB_TOPMOST;
  if (MessageBoxA(g_view.window, question, "Duplicate Cleanup", kStyle) != IDYES) return;
  char done[200];
  std::snprintf(done, sizeof done, "Deleted %i duplicate references. Check warnings file for more info.",
                int(cell->DeleteAllDuplicates()));
  // Taking out MB_YESNO leaves the value 0 in the button bits, which is MB_OK, with the same
  // modality and topmost flags as the question.
  MessageBoxA(g_view.window, done, "Duplicate Cleanup", kStyle & ~uint32_t(MB_YESNO));
}

void OnCommand(WPARAM wParam) {
  const uint32_t command = LOWORD(wParam);
  const uint32_t code = HIWORD(wParam);
  switch (command) {
    case kCellViewWorldSpaceCombo:
      if (code == CBN_SELCHANGE) {
        // Emptied first because the fill keeps a list with a matching count; two worldspaces with
        // equally many cells would otherwise leave the old rows standing.
        SendMessageA(g_view.cellList, LVM_DELETEALLITEMS, 0, 0);
        FillCellViewCellList(g_view.cellList);
        SortCells();
        // Clicking the first row makes its cell current through OnItemChanged, which also fills
        // the object list.
        ListViewClickItem(g_view.cellList, 0);
        EnableGridControls();
      }
      return;
    case kCellViewGridX:
    case kCellViewGridY:
      if (code == EN_CHANGE) EnableWindow(GetDlgItem(g_view.window, kCellViewGo), CellAtEnteredCoordinates() != nullptr);
      return;
    case kCellViewGo: {
      QRNObjectCELL* cell = CellAtEnteredCoordinates();
      if (cell == nullptr) return;
      SendToRenderWindow(WM_USER + 6, 0, 0);
      MakeCurrent(cell);
      // The cell is already current when its row is selected below. OnItemChanged then sees no
      // change, and the object list is not filled a second time.
      ShowCellInRenderWindow(cell, true);
      SelectCurrentCellRowQuietly();
      return;
    }
    case kCellViewObjectFilter:
      if (code == EN_CHANGE) {
        char text[256] = "";
        // The count of 255 includes the terminator, so at most 254 characters arrive, the number
        // BuildFilterPattern can take in.
        GetWindowTextA(g_view.filter, text, 255);
        BuildFilterPattern(text);
        SendMessageA(g_view.objectList, LVM_DELETEALLITEMS, 0, 0);
        if (g_view.currentCell != nullptr) FillCellViewObjectList(g_view.objectList, g_view.currentCell);
      }
      return;
    case kCellViewLoadedFirst:
      g_view.loadedFirst = IsDlgButtonChecked(g_view.window, kCellViewLoadedFirst) == BST_CHECKED;
      SortCells();
      return;
    case 228:
      DeleteDuplicatesInSelectedCell();
      return;
    case 229:
    case 230:
    case 231:
      SetPickedOnSelection(command);
      return;
    case 249:
      if (g_view.popupList != nullptr) ShowRow(g_view.popupList, FocusedRow(g_view.popupList));
      return;
    case 250:
      if (g_view.popupList != nullptr) EditRow(g_view.popupList, FocusedRow(g_view.popupList));
      return;
    case 251:
      if (g_view.popupList != nullptr) DeleteSelection(g_view.popupList);
      return;
    case 248:
      if (g_view.popupList == g_view.cellList) DuplicateSelectedInteriorCell();
      return;
    default:
      break;
  }
  if (QRNDialog::IsFormListMenuCommand(command) && g_view.popupList != nullptr) {
    QRNDialog::HandleFormListMenuCommandForSelection(g_view.popupList, command);
  }
}

void OnRefresh(WPARAM wParam, LPARAM lParam) {
  // With wParam 1 the worldspaces are listed anew and the choice returns to the first entry;
  // lParam 1 then stops there and leaves the cell list alone. Other values refresh only the cell
  // list.
  if (wParam == 1) {
    FillWorldSpaceCombo();
    EnableGridControls();
    if (lParam == 1) return;
  }
  SendMessageA(g_view.cellList, LVM_DELETEALLITEMS, 0, 0);
  FillCellViewCellList(g_view.cellList);
  SortCells();
  RedrawRows(g_view.cellList);
  // Deleting the rows lost the selection, so the current cell is marked again without telling the
  // render window.
  SelectCurrentCellRowQuietly();
  SortObjects();
  UpdateWindow(g_view.window);
}

}  // namespace

INT_PTR CALLBACK CellViewDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before the window check, because g_view.window is set only in OnInitDialog. Messages
  // that reach the dialog before that are left to the default handling.
  if (message == WM_INITDIALOG) return OnInitDialog(window);
  if (window != g_view.window) return FALSE;
  switch (message) {
    case WM_NOTIFY: {
      INT_PTR result = FALSE;
      OnNotify(reinterpret_cast<NMHDR*>(lParam), &result);
      return result;
    }
    case WM_COMMAND:
      OnCommand(wParam);
      return FALSE;
    case WM_SIZE:
      OnSize(wParam, LOWORD(lParam), HIWORD(lParam));
      return FALSE;
    case WM_WINDOWPOSCHANGING:
      if (g_view.labelEditing && lParam != 0) reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_HIDEWINDOW;
      return FALSE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (g_view.dragging) {
        // Under the capture the cursor can be left of or above the client area. The cast to 16-bit
        // signed keeps such positions negative: 0xFFF6 is -10, not 65526.
        POINT point = {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        ClientToScreen(window, &point);
        TrackDrag(point, message == WM_LBUTTONUP);
      }
      return FALSE;
    case kCellViewRefreshMessage:
      OnRefresh(wParam, lParam);
      return TRUE;
    case kCellViewRefillObjectsMessage:
      SendMessageA(g_view.objectList, LVM_DELETEALLITEMS, 0, 0);
      if (g_view.currentCell != nullptr) FillCellViewObjectList(g_view.objectList, g_view.currentCell);
      RedrawRows(g_view.cellList);
      UpdateWindow(window);
      return TRUE;
    case kCellViewClearMessage:
      Clear();
      return TRUE;
    case WM_CLOSE:
      TearDown();
      // Closing hides the window and does not destroy it. Its handles and measured layout stay
      // valid, and ShowCellView initialises it again when it is next shown.
      ShowWindow(window, SW_HIDE);
      if (HMENU menu = MainWindow::GetMainMenu()) CheckMenuItem(menu, 40200, MF_BYCOMMAND | MF_UNCHECKED);
      return TRUE;
    case WM_DESTROY:
      TearDown();
      // The reset follows TearDown, which still needs the handles to save placement and widths.
      // Afterwards the window handle is null, so the functions that check it do nothing.
      g_view = CellViewState();
      return FALSE;
    default:
      return FALSE;
  }
}

HWND CreateCellView() {
  // A living window is reused, so there is one at most. A new one stores its handle through
  // WM_INITDIALOG, before the creation call returns.
  if (g_view.window != nullptr && IsWindow(g_view.window)) return g_view.window;
  return CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kCellViewResource),
                            EditorStartupState::GetMainWindow(), &CellViewDlgProc, 0);
}

HWND GetCellViewWindow() { return g_view.window; }
bool IsCellViewOpen() { return g_view.open; }
QRNObjectCELL* GetCellViewCurrentCell() { return g_view.currentCell; }

// Returns 1 after the view was matched to the shown cell, and 0 when the setting is off or the
// window does not exist or is closed. The position is needed only in a worldspace; a current
// interior cell takes precedence over it.
int UpdateCellView(const float* position, bool force) {
  if (!bUpdateCellViewToMatchRenderWindow.GetBool() || g_view.window == nullptr) return 0;
  const uint32_t expected = ExpectedCellCount();
  // A different number of rows means that cells were added or removed since the last fill.
  if (static_cast<uint32_t>(RowCount(g_view.cellList)) != expected) {
    SendMessageA(g_view.cellList, LVM_DELETEALLITEMS, 0, 0);
    FillCellViewCellList(g_view.cellList);
    SortCells();
    RedrawRows(g_view.cellList);
  }
  if (!g_view.open) return 0;
  QRN* world = QRN::GetSingletonOrNull();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNObjectCELL* cell = world != nullptr ? world->GetCurrentInteriorCell() : nullptr;
  // With no worldspace shown (after a load, before a cell is opened) no exterior cell stands at the position.
  if (cell == nullptr && world != nullptr && world->GetWorldSpace() != nullptr && handler != nullptr &&
      position != nullptr) {
    cell = handler->GetCellAtPosition(position[0], position[1], world->GetWorldSpace(), false);
  }
  if (cell == nullptr) {
    g_view.currentCell = nullptr;
    SetDlgItemTextA(g_view.window, kCellViewCurrentCellLabel, kNoCellText);
  } else if (cell != g_view.currentCell) {
    // Clicking the row makes the cell current through OnItemChanged with notifications suppressed,
    // so the render window is not asked to react to its own change.
    SelectCellViewCell(cell);
    // A cell the list does not show (another worldspace) still becomes current.
    if (g_view.currentCell != cell) MakeCurrent(cell);
  } else if (force) {
    SendMessageA(g_view.window, kCellViewRefillObjectsMessage, 0, 0);
  }
  SelectCurrentCellRowQuietly();
  return 1;
}

void FillCellViewCellList(HWND list) {
  if (list == nullptr) return;
  const uint32_t expected = ExpectedCellCount();
  // A list of the expected size is taken as up to date and returned untouched, columns included.
  // An expected count of 0 does not take this way out, so an empty set still gets its columns.
  if (expected != 0 && expected == static_cast<uint32_t>(RowCount(list))) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  BuildCellColumns(list);
  QRNWorldSpace* worldSpace = GetCellViewWorldSpace();
  if (worldSpace == nullptr) {
    if (QRNDataHandler::HasSingleton()) QRNDialog::FillCellListView(list, nullptr, true);
  } else {
    for (uint32_t i = 0; i < worldSpace->GetCellCount(); ++i) {
      if (QRNObjectCELL* cell = worldSpace->GetCellByIndex(i)) ListViewInsertCallbackItem(list, cell, false, -1);
    }
  }
  const int rows = RowCount(list);
  for (int row = 0; row < rows; ++row) SetCallbackSubItems(list, row, 7);
}

void AddCellViewObject(HWND list, QRNForm* form) {
  if (list == nullptr || form == nullptr || form->IsTemporary() || form->IsDeleted()) return;
  const QRNObjectREFR* reference = AsReference(form);
  // A reference to a deleted base object is left out, while one without a base object stays listed
  // and shows UNKNOWN as its type.
  if (reference != nullptr && reference->GetBaseObject() != nullptr && reference->GetBaseObject()->IsDeleted()) return;
  const int row = ListViewInsertCallbackItem(list, form, true, -1);
  SetCallbackSubItems(list, row, 9);
  // A reference the render window has selected shows selected; the list's
  // own selection handling leaves the render window's as it is.
  VLTRenderWindow* renderWindow = reference != nullptr ? VLTRenderWindow::Get() : nullptr;
  if (renderWindow == nullptr || renderWindow->GetSelection().IsEmpty()) return;
  bool selected = false;
  renderWindow->GetSelection().Visit([&](QRNObjectREFR* member) { selected = selected || member == reference; });
  if (!selected) return;
  // The former value is restored instead of false, because this also runs inside a suppressed
  // selection: SelectCellViewCell clicks a row, MakeCurrent refills the list and ends up here.
  // Clearing the flag would end the outer suppression too early.
  const bool suppress = g_view.suppress;
  g_view.suppress = true;
  ListViewSelectItemByData(list, form, true);
  g_view.suppress = suppress;
}

void FillCellViewObjectList(HWND list, QRNObjectCELL* cell) {
  if (list == nullptr || cell == nullptr) return;
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // Counts down with i - 1 as the index, so the unsigned counter ends at 0 without wrapping: three
  // references are read as 2, 1, 0. A cell without references skips the loop.
  for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
    QRNObjectREFR* reference = cell->GetReferenceAt(i - 1);
    if (reference != nullptr && PassesFilter(reference)) AddCellViewObject(list, reference);
  }
  // The landscape is added whatever the filter says.
  if (QRNObjectLAND* land = cell->GetLand()) AddCellViewObject(list, land);
  // The navmeshes, when the filter is empty or matches "NavMesh" (deleted ones are not listed).
  if (g_view.pattern[0] == '\0' || WildcardMatch("NavMesh", g_view.pattern)) {
    // The navmeshes have no count here; the first null ends the walk.
    for (uint32_t i = 0; NavMesh* navMesh = cell->GetNavMeshAt(i); ++i) AddCellViewObject(list, navMesh);
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  // SortObjects works on the window's own list, so another list passed in keeps the order of
  // insertion.
  if (list == g_view.objectList) SortObjects();
}

void AddReferenceToCellView(QRNObjectREFR* reference) {
  if (reference == nullptr || g_view.window == nullptr || reference->GetParentCell() != g_view.currentCell) return;
  // The filter applies as in a full fill, and a reference already listed does not get a second
  // row.
  if (!PassesFilter(reference) || ListViewFindItemByData(g_view.objectList, reference) >= 0) return;
  AddCellViewObject(g_view.objectList, reference);
  SortObjects();
}

void RemoveReferenceFromCellView(QRNObjectREFR* reference) {
  if (reference == nullptr || g_view.window == nullptr) return;
  const int row = ListViewFindItemByData(g_view.objectList, reference);
  if (row >= 0) SendMessageA(g_view.objectList, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}

void SelectCellViewCell(QRNObjectCELL* cell) {
  if (g_view.window == nullptr || cell == nullptr) return;
  const int row = ListViewFindItemByData(g_view.cellList, cell);
  if (row < 0) return;
  // Clicking a row that is already selected would change no state and send no notification, so the
  // object list is refilled by message instead.
  if (row == FirstSelectedRow(g_view.cellList)) {
    SendMessageA(g_view.window, kCellViewRefillObjectsMessage, 0, 0);
    return;
  }
  g_view.suppress = true;
  ListViewClickItem(g_view.cellList, row);
  g_view.suppress = false;
}

void SelectCellViewReference(QRNObjectREFR* reference) {
  if (g_view.window == nullptr) return;
  g_view.suppress = true;
  if (reference == nullptr) {
    ListViewSelectItem(g_view.objectList, -1, false);
  } else {
    ListViewSelectItemByData(g_view.objectList, reference, true);
  }
  g_view.suppress = false;
}

void DeselectCellViewReference(QRNObjectREFR* reference) {
  if (g_view.window == nullptr || reference == nullptr) return;
  g_view.suppress = true;
  ListViewDeselectItemByData(g_view.objectList, reference);
  g_view.suppress = false;
}

// Null covers both a missing window and a chosen entry without a worldspace; the callers in this
// window take it to mean the interior cells.
QRNWorldSpace* GetCellViewWorldSpace() {
  if (g_view.window == nullptr) return nullptr;
  return static_cast<QRNWorldSpace*>(ComboBoxGetSelectedData(GetDlgItem(g_view.window, kCellViewWorldSpaceCombo)));
}

void SyncCellViewWorldSpace() {
  if (g_view.window == nullptr) return;
  HWND combo = GetDlgItem(g_view.window, kCellViewWorldSpaceCombo);
  QRN* world = QRN::GetSingletonOrNull();
  // A worldspace counts only while no interior cell is current. Otherwise, or when the box does
  // not list it, the first entry is chosen.
  QRNWorldSpace* worldSpace = world != nullptr && world->GetCurrentInteriorCell() == nullptr ? world->GetWorldSpace() : nullptr;
  if (worldSpace == nullptr || ComboBoxSelectByData(combo, worldSpace) < 0) ComboBoxSetCurSel(combo, 0);
  EnableGridControls();
}

void InvalidateCellViewCellList() {
  if (g_view.cellList != nullptr) InvalidateRect(g_view.cellList, nullptr, TRUE);
}

bool RenameFromCellView(const NMLVDISPINFOA* info) {
  // The list view passes a null text when the user cancels the edit, so nothing is renamed then.
  if (info == nullptr || info->item.pszText == nullptr || info->item.iItem == -1) return false;
  HWND list = info->hdr.hwndFrom;
  auto* form = static_cast<QRNForm*>(ListViewGetItemData(list, info->item.iItem));
  if (form == nullptr) return false;
  const char* text = info->item.pszText;
  if (std::strcmp(text, form->GetFormEditorID()) == 0) return false;
  // Editor IDs are unique over all form types, so another form with this name refuses the rename,
  // and the box shows that form's type.
  if (QRNForm* other = QRNForm::LookupByEditorID(text)) {
    char message[400];
    std::snprintf(message, sizeof(message), "Editor ID is not unique!\nPrevious object is type %s.",
                  FactoryName(other->GetFormType()));
    MessageBoxA(g_view.window, message, "Object ID Error", MB_ICONWARNING);
    return false;
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // A form whose last file is the active one is already being edited there and is only marked as
  // altered. Any other form must be checked out first, and a refusal ends the rename.
  if (handler != nullptr && handler->GetActiveFile() != nullptr && form->GetLastFile() == handler->GetActiveFile()) {
    form->SetAltered(true);
  } else if (!form->TryCheckOut()) {
    return false;
  }
  form->SetEditorID(text);
  // The name is read back, since the form may not have taken the text as typed.
  const bool done = std::strcmp(form->GetFormEditorID(), text) == 0;
  // Object rows answer false even after a successful rename. Their first column is composed text,
  // with marks such as " *", which the typed label must not replace.
  if (!done || list != g_view.cellList) return false;
  auto* cell = static_cast<QRNObjectCELL*>(form);
  // The south-west corner of an exterior cell, which is enough for UpdateCellView to find it by
  // position; interior cells have no grid position and pass 0. The forced update also refills the
  // object list if the cell is already current.
  const float corner[3] = {cell->IsInterior() ? 0.0f : cell->GetGridX() * QRN::kCellSize,
                           cell->IsInterior() ? 0.0f : cell->GetGridY() * QRN::kCellSize, 0.0f};
  UpdateCellView(corner, true);
  return true;
}

namespace {

// The owner of a cell's ownership extra, or null.
const QRNForm* CellViewCellOwner(const QRNObjectCELL* cell) {
  return cell != nullptr ? cell->GetExtraDataList().GetOwner() : nullptr;
}

// The lock level of a row for sorting: -1 without a lock; twice the level,
// plus one for a leveled lock, so that a plain lock comes first at one level.
int CellViewLockSortValue(const QRNObjectREFR* reference) {
  const LockRecord* lock = reference != nullptr ? reference->GetLockData() : nullptr;
  if (lock == nullptr) return -1;
  // A plain lock of level 50 gives 100, a leveled one 101, and a plain lock of level 51 gives 102,
  // so the mark never outweighs a level.
  return 2 * int(lock->m_level) + ((lock->m_flags & LockRecord::kFlagLeveled) != 0 ? 1 : 0);
}

}  // namespace

void GetCellViewCellText(const QRNObjectCELL* cell, int column, char* buffer, uint32_t size) {
  // The owner column sits right after the shared columns, whose texts come from
  // CellListGetCellText. A cell without an owner shows an empty text.
  if (column == kCellListColumnCount) {
    if (size == 0) return;
    const QRNForm* owner = CellViewCellOwner(cell);
    CopyString(buffer, size, owner != nullptr ? owner->GetFormEditorID() : "");
    return;
  }
  CellListGetCellText(cell, column, buffer, size);
}

void GetCellViewObjectText(const QRNForm* form, int column, char* buffer, uint32_t size) {
  if (size == 0) return;
  // Emptied first, so columns that find nothing to say, such as the owner of an unowned reference,
  // show blank and not the buffer's old content.
  buffer[0] = '\0';
  if (form == nullptr) return;
  const QRNObjectREFR* reference = AsReference(form);
  switch (column) {
    case 0:
      if (form->GetFormType() == kFormTypeLAND) {
        std::snprintf(buffer, size, " Landscape%s", form->IsAltered() ? " *" : "");
      } else if (const auto* navMesh = form->GetFormType() == kFormTypeNAVM ? dynamic_cast<const NavMesh*>(form) : nullptr) {
        // An island: its info names no neighbouring navmesh and no door.
        const QXNavmeshInfo* info = navMesh->GetNavmeshInfo();
        const bool island = info == nullptr || (info->m_adjacencyCount == 0 && info->m_doorCount == 0);
        // A finalized, altered navmesh Road with 12 triangles and no neighbours reads "NavMesh
        // Road (12 Tris ISLAND) (AutoGen) *".
        std::snprintf(buffer, size, "NavMesh %s (%i Tris%s) %s%s", form->GetFormEditorID(), int(navMesh->GetTriangleCount()),
                      island ? " ISLAND" : "", navMesh->IsFinalized() ? "(AutoGen)" : "", form->IsAltered() ? " *" : "");
      } else {
        std::snprintf(buffer, size, "%s%s", form->GetFormEditorID(), form->IsAltered() ? " *" : "");
      }
      return;
    case 1:
      std::snprintf(buffer, size, "%08X", form->GetFormID());
      return;
    case 2: {
      uint8_t type = form->GetFormType();
      if (reference != nullptr) {
        if (reference->GetBaseObject() == nullptr) {
          CopyString(buffer, size, "UNKNOWN");
          return;
        }
        // A reference shows the type of what it places, not its own; landscape and navmesh rows
        // show their own type.
        type = reference->GetBaseObject()->GetFormType();
      }
      CopyString(buffer, size, FactoryName(type));
      return;
    }
    case 3:
      if (reference == nullptr) {
        CopyString(buffer, size, " -");
      } else if (const QRNForm* owner = reference->GetOwner()) {
        if (owner->GetFormType() == kFormTypeFACT) {
          std::snprintf(buffer, size, "Faction - %s", owner->GetFormEditorID());
        } else {
          CopyString(buffer, size, owner->GetFormEditorID());
        }
      }
      return;
    case 4:
      if (reference == nullptr) {
        CopyString(buffer, size, " -");
      } else if (const LockRecord* lock = reference->GetLockData()) {
        std::snprintf(buffer, size, "%i%s", int(lock->m_level),
                      (lock->m_flags & LockRecord::kFlagLeveled) != 0 ? " - Leveled" : "");
      }
      return;
    case 5: {
      const QRNForm* type = reference != nullptr ? reference->GetLocationRefType() : nullptr;
      CopyString(buffer, size, type != nullptr ? type->GetFormEditorID() : "--");
      return;
    }
    case 6: {
      const QRNForm* location = reference != nullptr ? reference->GetPersistentLocation() : nullptr;
      // Persistence everywhere is tested before the single location, so such a reference shows
      // "(all)" even if it has a location too.
      CopyString(buffer, size,
                 reference != nullptr && reference->IsPersistentEverywhere() ? "(all)"
                 : location != nullptr                                        ? location->GetFormEditorID()
                                                                              : "--");
      return;
    }
    case 7:
      if (reference != nullptr && (form->GetFlags() & kFlagInitiallyDisabled) != 0) CopyString(buffer, size, "Y");
      return;
    case 8:
      if (reference != nullptr) {
        if (const QRNForm* base = reference->GetExtraDataList().GetLeveledItemBase()) {
          CopyString(buffer, size, base->GetFormEditorID());
        }
      }
      return;
    default:
      return;
  }
}

int CompareCellViewCells(const QRNObjectCELL* a, const QRNObjectCELL* b, int32_t sortValue, bool loadedFirst) {
  if (a == nullptr || b == nullptr) return 0;
  const int column = (sortValue < 0 ? -sortValue : sortValue) - 1;
  // The shared columns get the signed value and the loaded-first choice and settle the direction
  // themselves, so the negation at the end concerns the owner column alone. A sort value of 0
  // gives column -1 and compares as equal.
  if (column >= 0 && column < kCellListColumnCount) return CellListCompare(a, b, sortValue, loadedFirst);
  if (column != kCellListColumnCount) return 0;
  // The owner column: by the owners' editor IDs, a cell without owner first.
  const QRNForm* ownerA = CellViewCellOwner(a);
  const QRNForm* ownerB = CellViewCellOwner(b);
  int result = 0;
  if (ownerA == nullptr || ownerB == nullptr) {
    result = ownerA == ownerB ? 0 : (ownerA == nullptr ? -1 : 1);
  } else {
    result = _stricmp(ownerA->GetFormEditorID(), ownerB->GetFormEditorID());
  }
  result = result < 0 ? -1 : (result > 0 ? 1 : 0);
  return sortValue < 0 ? -result : result;
}

int CompareCellViewObjects(const QRNForm* a, const QRNForm* b, int32_t sortValue) {
  if (a == nullptr || b == nullptr) return 0;
  const int column = (sortValue < 0 ? -sortValue : sortValue) - 1;
  const bool referenceA = IsReferenceType(a->GetFormType());
  const bool referenceB = IsReferenceType(b->GetFormType());
  int result = 0;
  // The kind of row decides before the column does: navmeshes, then the landscape, then references
  // grouped by type. The column sorts only within one reference type. The final negation covers
  // the groups as well, so a descending sort puts the references on top.
  if (referenceA != referenceB) {
    result = referenceA ? 1 : -1;
  } else if (!referenceA) {
    // Navmeshes (the higher type code) before the landscape.
    result = a->GetFormType() > b->GetFormType() ? -1 : (a->GetFormType() < b->GetFormType() ? 1 : 0);
  } else if (a->GetFormType() != b->GetFormType()) {
    result = a->GetFormType() < b->GetFormType() ? -1 : 1;
  } else {
    char textA[260];
    char textB[260];
    switch (column) {
      case 0:
        result = _stricmp(a->GetFormEditorID(), b->GetFormEditorID());
        break;
      case 1:
        result = a->GetFormID() < b->GetFormID() ? -1 : (a->GetFormID() > b->GetFormID() ? 1 : 0);
        break;
      case 4: {
        const int lockA = CellViewLockSortValue(AsReference(a));
        const int lockB = CellViewLockSortValue(AsReference(b));
        result = lockA < lockB ? -1 : (lockA > lockB ? 1 : 0);
        break;
      }
      case 5: {
        // References without a location reference type first.
        const QRNObjectREFR* placedA = AsReference(a);
        const QRNObjectREFR* placedB = AsReference(b);
        const QRNForm* typeA = placedA != nullptr ? placedA->GetLocationRefType() : nullptr;
        const QRNForm* typeB = placedB != nullptr ? placedB->GetLocationRefType() : nullptr;
        if (typeA == nullptr || typeB == nullptr) {
          result = typeA == typeB ? 0 : (typeA == nullptr ? -1 : 1);
        } else {
          result = _stricmp(typeA->GetFormEditorID(), typeB->GetFormEditorID());
        }
        break;
      }
      case 2:
      case 3:
      case 6:
      case 8:
        // These columns sort by the text they display, so the order matches what the user reads.
        // Only the first 259 characters are compared.
        GetCellViewObjectText(a, column, textA, sizeof(textA));
        GetCellViewObjectText(b, column, textB, sizeof(textB));
        result = _stricmp(textA, textB);
        break;
      case 7: {
        const bool disabledA = (a->GetFlags() & kFlagInitiallyDisabled) != 0;
        const bool disabledB = (b->GetFlags() & kFlagInitiallyDisabled) != 0;
        // Ascending order puts the initially disabled references last.
        result = disabledA == disabledB ? 0 : (disabledA ? 1 : -1);
        break;
      }
      default:
        break;
    }
  }
  // Reduced to -1, 0 or 1 first, so that the negation below cannot overflow whatever _stricmp
  // returned.
  result = result < 0 ? -1 : (result > 0 ? 1 : 0);
  return sortValue < 0 ? -result : result;
}

void ShowCellView() {
  HWND window = CreateCellView();
  if (window == nullptr) return;
  // A view that was closed lists nothing until it initialises again.
  if (!g_view.open) SendMessageA(window, WM_INITDIALOG, 0, 0);
  ShowWindow(window, SW_SHOWNORMAL);
  SetActiveWindow(window);
  if (HMENU menu = MainWindow::GetMainMenu()) CheckMenuItem(menu, 40200, MF_BYCOMMAND | MF_CHECKED);
}

void ToggleCellView() {
  HMENU menu = MainWindow::GetMainMenu();
  // The menu's check mark decides, not the window's visibility, so every path that shows or hides
  // the window has to keep the mark right. Without a menu this always shows the view.
  const bool checked = menu != nullptr && (GetMenuState(menu, 40200, MF_BYCOMMAND) & MF_CHECKED) != 0;
  if (checked) {
    if (menu != nullptr) CheckMenuItem(menu, 40200, MF_BYCOMMAND | MF_UNCHECKED);
    // Only hidden, not closed: the open flag and the rows stay, and the next ShowCellView brings
    // the same content back without initialising again.
    if (g_view.window != nullptr) ShowWindow(g_view.window, SW_HIDE);
    return;
  }
  ShowCellView();
}

void InvalidateCellViewObjectList() {
  if (g_view.objectList != nullptr) InvalidateRect(g_view.objectList, nullptr, TRUE);
}
