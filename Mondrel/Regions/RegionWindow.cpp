/*
 * Runs the modeless region dialog: a list of the worldspace's regions, a tab control showing one
 * page for the selected region, and a map on which region areas are edited. The single window
 * lives in g_window, and DialogProc passes its messages to the handlers for commands,
 * notifications, keys and the mouse. Selection goes through SelectRegion, which commits a pending
 * area edit, points the map and RegionWindowContext at the region and then has OpenTab build the
 * page. Generation commands reset the statistics, run the drivers and show the report, while the
 * window itself serves as the progress display in RegionGenerationState. Opening sets g_window
 * before the dialog is created, and closing clears the shared pointers before the object is
 * deleted.
 */
#include "Mondrel/Regions/RegionWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Mondrel/Regions/AlterOutsidePluginAnswer.h"
#include "Mondrel/Regions/QRNRegionDataGrassEditor.h"
#include "Mondrel/Regions/QRNRegionDataLandscapeEditor.h"
#include "Mondrel/Regions/QRNRegionDataManagerEditor.h"
#include "Mondrel/Regions/QRNRegionDataMapEditor.h"
#include "Mondrel/Regions/QRNRegionDataObjectsEditor.h"
#include "Mondrel/Regions/QRNRegionDataSoundEditor.h"
#include "Mondrel/Regions/QRNRegionDataWeatherEditor.h"
#include "Mondrel/Regions/RegionGeneralPage.h"
#include "Mondrel/Regions/RegionGenerationDrivers.h"
#include "Mondrel/Regions/RegionGenerationState.h"
#include "Mondrel/Regions/RegionWindowContext.h"
#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32Menu.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/Regions/QRNRegionPointList.h"

namespace {

// The one open window, or null. OpenRegionWindow sets it before the dialog exists and
// CloseRegionWindow clears it just before deleting the object, so callbacks must test it each time
// and not keep a copy.
RegionWindow* g_window = nullptr;
// True while CloseRegionWindow is tearing down. Destroying the dialog sends WM_DESTROY, which
// calls CloseRegionWindow again; this flag makes that inner call return at once, so the object is
// deleted once.
bool g_closing = false;
// The list view's own window procedure, saved when Initialise subclasses the list; ListProc hands
// on to it what it doesn't swallow.
WNDPROC g_listProc = nullptr;
// The index of the last open tab, -1 none.
int g_lastTab = -1;

// Control and menu command IDs, which must agree with the dialog and menu resources.
// HandleCommand's switch tries them before the ID ranges of the map popup, so a fixed ID that fell
// inside one of those ranges would hide an area or region entry.
constexpr int kShowObjects = 1006;
constexpr int kShowWeather = 1007;
constexpr int kShowMap = 1008;
constexpr int kShowWithoutData = 1010;
constexpr int kShowLandscape = 1012;
constexpr int kShowGrass = 1013;
constexpr int kShowSound = 1014;
constexpr int kShowAll = 1016;
constexpr int kShowNone = 1017;
constexpr int kGenerateAll = 1018;
constexpr int kHorizontalScroll = 1009;
constexpr int kVerticalScroll = 1011;
constexpr int kGenerateRegion = 1046;
constexpr int kClearRegion = 1256;
constexpr int kNewRegion = 144;
constexpr int kDeleteRegion = 145;
constexpr int kDuplicateRegion = 296;
constexpr int kShowWorld = 269;
constexpr int kGenerateCell = 292;
constexpr int kCanopyShadow = 40446;
constexpr int kIconSize = 16;

// Given to the data handler as a callback while the window is open, so it reads the worldspace at
// the time of the call and answers null once the window has gone.
QRNWorldSpace* EditorWorldSpace() { return g_window != nullptr ? g_window->GetMapView().GetWorldSpace() : nullptr; }

QRNRegionList* HandlerRegions() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  return handler != nullptr ? handler->GetRegionList() : nullptr;
}

// The list usually has the focus, so keys and the wheel would never reach the dialog by
// themselves. They are sent on to it here, where HandleKey and HandleWheel deal with them.
LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_MOUSEWHEEL) &&
      g_window != nullptr) {
    SendMessageA(g_window->GetWindow(), message, wParam, lParam);
    // Up and Down end here because StepRegion has already moved the selection; if the list saw the
    // key too, it would move a second time. The other forwarded messages still go on to the list.
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) return 0;
  }
  return CallWindowProcA(g_listProc, list, message, wParam, lParam);
}

// Sort callback for the list: editor IDs are compared without regard to case. Both item values are
// dereferenced unchecked, so every list item must carry a live region as its data.
int CALLBACK CompareRegions(LPARAM first, LPARAM second, LPARAM) {
  const auto* a = reinterpret_cast<const QRNRegion*>(first);
  const auto* b = reinterpret_cast<const QRNRegion*>(second);
  return strcasecmp(a->GetFormEditorID(), b->GetFormEditorID());
}

// Null when there is no region or when it has no objects block; callers use that to grey or refuse
// the object commands.
QRNRegionDataObjects* ObjectsOf(QRNRegion* region) {
  return region != nullptr
             ? dynamic_cast<QRNRegionDataObjects*>(region->GetDataList().FindByType(QRNRegionData::kObjects))
             : nullptr;
}

// The page template, procedure and data kind of a data tab (1 to 7).
struct DataTab {
  int dialog;
  DLGPROC procedure;
  uint32_t kind;
  const char* title;
  void (*clear)(HWND page);
};

// Tabs 1 and 2 are two pages over the same objects block, with page index tab - 1, so tab 2 gives
// page 1. The default case serves tab 7, but also takes any other number, so callers must check
// the range first, as OpenTab does.
DataTab DataTabOf(int tab) {
  switch (tab) {
    case 1:
    case 2:
      return {QRNRegionDataObjectsEditor::GetPageDialogID(tab - 1), &QRNRegionDataObjectsEditor::PageDialogProc,
              QRNRegionData::kObjects, QRNRegionDataObjectsEditor::GetPageTitle(tab - 1),
              &QRNRegionDataObjectsEditor::ClearPage};
    case 3:
      return {QRNRegionDataWeatherEditor::GetPageDialogID(), &QRNRegionDataWeatherEditor::PageDialogProc,
              QRNRegionData::kWeather, QRNRegionDataWeatherEditor::GetPageTitle(),
              &QRNRegionDataWeatherEditor::ClearPage};
    case 4:
      return {QRNRegionDataMapEditor::GetPageDialogID(), &QRNRegionDataMapEditor::PageDialogProc, QRNRegionData::kMap,
              QRNRegionDataMapEditor::GetPageTitle(), &QRNRegionDataMapEditor::ClearPage};
    case 5:
      return {QRNRegionDataLandscapeEditor::GetPageDialogID(), &QRNRegionDataLandscapeEditor::PageDialogProc,
              QRNRegionData::kLandscape, QRNRegionDataLandscapeEditor::GetPageTitle(),
              &QRNRegionDataLandscapeEditor::ClearPage};
    case 6:
      return {QRNRegionDataGrassEditor::GetPageDialogID(), &QRNRegionDataGrassEditor::PageDialogProc,
              QRNRegionData::kGrass, QRNRegionDataGrassEditor::GetPageTitle(), &QRNRegionDataGrassEditor::ClearPage};
    default:
      return {QRNRegionDataSoundEditor::GetPageDialogID(), &QRNRegionDataSoundEditor::PageDialogProc,
              QRNRegionData::kSound, QRNRegionDataSoundEditor::GetPageTitle(), &QRNRegionDataSoundEditor::ClearPage};
  }
}

// A 16 x 16 bitmap filled with the colour.
HBITMAP ColourIcon(COLORREF colour) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kIconSize, kIconSize);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT all{0, 0, kIconSize, kIconSize};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  // The bitmap is taken out of the DC before the DC is deleted, so that the caller gets a bitmap
  // that is free to use. The caller owns it and must delete it.
  SelectObject(dc, previous);
  DeleteDC(dc);
  return bitmap;
}

// The high bit of the key state means the key is down; the low bit is only the toggle state and is
// masked off.
bool IsKeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

RegionWindow* RegionWindow::Get() { return g_window; }

// RegionAreaEditing is built on a reference to the map view, so m_view must be declared before
// m_editing in the class: members are initialised in declaration order, not in the order written
// here.
RegionWindow::RegionWindow(float x, float y, QRNWorldSpace* worldSpace)
    : m_view(std::make_unique<RegionMapView>(x, y, worldSpace)),
      m_editing(std::make_unique<RegionAreaEditing>(*m_view, nullptr)) {}

RegionWindow::~RegionWindow() = default;

// The text shown in the list: "D - " in front marks a deleted region and " *" behind an altered
// one. A region Forest that is both gives "D - Forest *".
std::string RegionWindow::ListText(const QRNRegion& region) {
  const std::string id = region.GetFormEditorID();
  const bool altered = region.IsAltered();
  if (region.IsDeleted()) return altered ? "D - " + id + " *" : "D - " + id;
  return altered ? id + " *" : id;
}

std::string RegionWindow::CheckOutRefusalText(uint32_t stamp) {
  // The top byte of the stamp is the user number. 0xFF there means the region system holds the
  // form, so there is no user name to look up.
  if (stamp >= 0xFF000000u) {
    return "The region you are trying to delete or undelete is checked out by the region system and cannot be "
           "modified.";
  }
  // For a stamp of 0x05001234 the user is 5. If the services are absent or have no name for it,
  // the text shows the number in hexadecimal, here NO USER-(05).
  const uint32_t user = stamp >> 24;
  const QRNVersionControlServices* services = QRNVersionControlServices::Get();
  const char* name = services != nullptr ? services->GetUserName(user) : nullptr;
  char text[512];
  if (name != nullptr) {
    std::snprintf(text, sizeof text,
                  "The region you are trying to delete or undelete is checked out by %s and cannot be modified.", name);
  } else {
    std::snprintf(text, sizeof text,
                  "The region you are trying to delete or undelete is checked out by 'ERROR: NO USER-(%02X)' and "
                  "cannot be modified.",
                  unsigned(user));
  }
  return text;
}

// ---- Opening and closing ----

void OpenRegionWindow(float x, float y, float, QRNWorldSpace* worldSpace) {
  // A second call reuses the open window: it moves the map, switches the worldspace and brings the
  // window to the front instead of building another.
  if (g_window != nullptr) {
    g_window->GetMapView().CentreOn(x, y, true);
    SetRegionWindowWorldSpace(worldSpace);
    SetForegroundWindow(g_window->GetWindow());
    BringWindowToTop(g_window->GetWindow());
    return;
  }
  if (HandlerRegions() == nullptr) return;
  // This must come before CreateDialogParamA, which sends WM_INITDIALOG while it runs: DialogProc
  // returns FALSE as long as g_window is null, and Initialise would never be called.
  g_window = new RegionWindow(x, y, worldSpace);
  QRNDataHandler::SetRegionEditorWorldSpaceSource(&EditorWorldSpace);
  HWND owner = EditorStartupState::GetMainWindow();
  HWND window = CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(RegionWindow::kDialog), owner,
                                   &RegionWindow::DialogProc, 0);
  // With no dialog, no WM_DESTROY will come to clean up, so the object and the worldspace callback
  // are released here.
  if (window == nullptr) {
    CloseRegionWindow();
    return;
  }
}

void CloseRegionWindow() {
  // Two ways lead here: a direct call, which destroys the dialog below, or WM_DESTROY, when the
  // dialog is already going. The g_closing test stops the first from re-entering through the
  // second.
  if (g_closing || g_window == nullptr) return;
  RegionWindow* window = g_window;
  if (window->m_list != nullptr) SetFocus(window->m_list);
  g_closing = true;
  // The generation state holds a bare pointer to this object as its progress display. It is
  // cleared only if it still points here, so a display set by someone else stays in place.
  if (RegionGenerationState::Get().progress == window) RegionGenerationState::Get().progress = nullptr;
  if (window->m_progress != nullptr) DestroyWindow(window->m_progress);
  if (window->m_statusBar != nullptr) DestroyWindow(window->m_statusBar);
  window->m_progress = window->m_statusBar = nullptr;
  window->DestroyPage();
  // When the call comes from WM_DESTROY, m_window is already null and the dialog isn't destroyed
  // twice. On a direct call, the WM_DESTROY handling runs inside this DestroyWindow, while the
  // object is still whole.
  if (window->m_window != nullptr && IsWindow(window->m_window)) DestroyWindow(window->m_window);
  window->m_view->ReleaseResources();
  QRNDataHandler::SetRegionEditorWorldSpaceSource(nullptr);
  RegionWindowContext::Reset();
  g_window = nullptr;
  delete window;
  g_closing = false;
}

void RefreshRegionWindow() {
  if (g_window == nullptr) return;
  g_window->GetMapView().Redraw();
  // WM_PAINT is sent directly, not left to an invalid region, so the redrawn map is presented
  // before this returns.
  if (g_window->GetWindow() != nullptr) SendMessageA(g_window->GetWindow(), WM_PAINT, 0, 0);
}

void SetRegionWindowWorldSpace(QRNWorldSpace* worldSpace) {
  if (g_window != nullptr) g_window->SetWorldSpace(worldSpace);
}

// ---- Initialisation ----

void RegionWindow::Initialise(HWND window) {
  m_window = window;
  m_list = GetDlgItem(window, kRegionList);
  m_tabs = GetDlgItem(window, kTabs);
  m_editing->SetOwner(window);
  RegionWindowContext::SetTopLevelWindow(window);
  // The callback captures nothing and goes through g_window, so it does nothing if it is called
  // after the window has closed.
  RegionWindowContext::SetRefresh([] { RefreshRegionWindow(); });
  m_view->AttachWindow(GetDlgItem(window, kMap), true);
  m_view->SetScrollBars(GetDlgItem(window, kHorizontalScroll), GetDlgItem(window, kVerticalScroll));
  m_menu = LoadMenuA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kMenu));
  m_addedEntries.clear();
  m_selectedArea = nullptr;
  m_selectedIndex = -1;
  // Space or the middle button may have been pressed before the window opened, and that key-down
  // message went elsewhere. Reading the key state here starts the panning mode correctly.
  m_panning = IsKeyDown(VK_SPACE) || IsKeyDown(VK_MBUTTON);
  SetShowBoxes();
  SetWindowLongA(m_list, GWL_STYLE, LONG(GetWindowLongA(m_list, GWL_STYLE) | 0xD));
  SendMessageA(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  ListViewInsertColumn(m_list, 0, "Region Name", 140, LVCFMT_LEFT);
  // From here on list messages pass through ListProc. The old procedure must be kept, since
  // ListProc calls it for normal list behaviour.
  g_listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListProc)));
  HWND combo = GetDlgItem(window, kWorldSpaceCombo);
  QRNDialog::FillFormComboBox(combo, kFormTypeWRLD, true, false, nullptr, nullptr, nullptr, nullptr);
  // If the map view already has a worldspace, SetWorldSpace would return early because nothing
  // changes, so the combo and the list are filled directly. Otherwise the first combo entry is
  // chosen and SetWorldSpace does the filling.
  if (m_view->GetWorldSpace() != nullptr) {
    ComboBoxSelectByData(combo, m_view->GetWorldSpace());
    FillRegionList();
  } else {
    SetWorldSpace(static_cast<QRNWorldSpace*>(ComboBoxGetItemData(combo, 0)));
  }
  // The status bar: part 0 the page title or cell, part 1 the world point, part 2 the progress bar.
  m_statusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBarId)),
                                MainWindow::GetDialogInstance(), nullptr);
  // The values are right edges, not widths: the parts are 200 and 125 pixels wide, and -1 lets the
  // last one run to the end of the bar.
  int parts[3] = {200, 325, -1};
  SendMessageA(m_statusBar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
  RECT part{};
  SendMessageA(m_statusBar, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part));
  // The bar is a child of the status bar and takes the rectangle of part 2 as measured now, so the
  // parts must be set first.
  m_progress = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, part.left, part.top,
                               part.right - part.left, part.bottom - part.top, m_statusBar, nullptr,
                               MainWindow::GetDialogInstance(), nullptr);
  RegionGenerationState::Get().progress = this;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
}

// Brings the check boxes in line with the flags. The flags belong to the page classes and the map
// view, not to the boxes, so this must follow each change of a flag.
void RegionWindow::SetShowBoxes() {
  if (m_window == nullptr) return;
  const std::pair<int, bool> boxes[] = {{kShowObjects, QRNRegionDataObjectsEditor::IsShown()},
                                        {kShowWeather, QRNRegionDataWeatherEditor::IsShown()},
                                        {kShowMap, QRNRegionDataMapEditor::IsShown()},
                                        {kShowLandscape, QRNRegionDataLandscapeEditor::IsShown()},
                                        {kShowGrass, QRNRegionDataGrassEditor::IsShown()},
                                        {kShowSound, QRNRegionDataSoundEditor::IsShown()},
                                        {kShowWithoutData, m_view->ShowsRegionsWithoutData()}};
  for (const auto& [id, shown] : boxes) CheckDlgButton(m_window, id, shown ? BST_CHECKED : BST_UNCHECKED);
}

void RegionWindow::ToggleShowFlag(int command) {
  switch (command) {
    case kShowObjects: QRNRegionDataObjectsEditor::SetShown(!QRNRegionDataObjectsEditor::IsShown()); break;
    case kShowWeather: QRNRegionDataWeatherEditor::SetShown(!QRNRegionDataWeatherEditor::IsShown()); break;
    case kShowMap: QRNRegionDataMapEditor::SetShown(!QRNRegionDataMapEditor::IsShown()); break;
    case kShowLandscape: QRNRegionDataLandscapeEditor::SetShown(!QRNRegionDataLandscapeEditor::IsShown()); break;
    case kShowGrass: QRNRegionDataGrassEditor::SetShown(!QRNRegionDataGrassEditor::IsShown()); break;
    case kShowSound: QRNRegionDataSoundEditor::SetShown(!QRNRegionDataSoundEditor::IsShown()); break;
    case kShowWithoutData: m_view->SetShowsRegionsWithoutData(!m_view->ShowsRegionsWithoutData()); break;
    // An ID that is not one of the show boxes changes nothing and so skips the redraw as well.
    default: return;
  }
  SetShowBoxes();
  m_view->Redraw();
}

void RegionWindow::SetAllShowFlags(bool shown) {
  QRNRegionDataObjectsEditor::SetShown(shown);
  QRNRegionDataWeatherEditor::SetShown(shown);
  QRNRegionDataMapEditor::SetShown(shown);
  QRNRegionDataLandscapeEditor::SetShown(shown);
  QRNRegionDataGrassEditor::SetShown(shown);
  QRNRegionDataSoundEditor::SetShown(shown);
  m_view->SetShowsRegionsWithoutData(shown);
  SetShowBoxes();
  m_view->Redraw();
}

// ---- The region list ----

void RegionWindow::AddRegionIcon(QRNRegion* region) {
  // Without an image list, which FillRegionList creates, no item is added at all. The item goes to
  // the end of the list; sorting is left to the caller.
  if (m_images == nullptr || region == nullptr) return;
  HBITMAP icon = ColourIcon(region->GetColour());
  const int image = ImageList_Add(m_images, icon, nullptr);
  // ImageList_Add copies the bitmap into the list, so this one can be deleted straight away.
  DeleteObject(icon);
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = int(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0));
  // The text is asked for on each draw through LVN_GETDISPINFOA. The marks for deleted and altered
  // regions thus follow the region's state, and a redraw is enough to update them.
  item.pszText = LPSTR_TEXTCALLBACKA;
  item.iImage = image;
  // The item holds a bare region pointer, which the sort, the text callback and the selection all
  // dereference. An item must therefore be removed before its region is deleted.
  item.lParam = reinterpret_cast<LPARAM>(region);
  SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

int RegionWindow::FindRegionItem(const QRNRegion* region) const {
  return ListViewFindItemByData(m_list, const_cast<QRNRegion*>(region));
}

void RegionWindow::FillRegionList() {
  // The list is emptied even when there is no worldspace or region list, so entries of the former
  // worldspace never linger.
  SendMessageA(m_list, LVM_DELETEALLITEMS, 0, 0);
  QRNRegionList* regions = HandlerRegions();
  if (m_view->GetWorldSpace() == nullptr || regions == nullptr) return;
  HIMAGELIST previous = m_images;
  m_images = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32, 8, 8);
  for (uint32_t i = 0; i < regions->GetCount(); ++i) {
    auto* region = dynamic_cast<QRNRegion*>(regions->GetAt(i));
    if (region == nullptr) continue;
    // Regions without a worldspace are listed under every worldspace, so that they stay reachable,
    // for example to be undeleted and given one.
    if (region->GetWorldSpace() == nullptr || region->GetWorldSpace() == m_view->GetWorldSpace()) AddRegionIcon(region);
  }
  SendMessageA(m_list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
  // The old image list is destroyed only after the control has been given the new one, so the
  // control never refers to a dead list.
  if (previous != nullptr) ImageList_Destroy(previous);
  SendMessageA(m_list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&CompareRegions));
}

bool RegionWindow::SelectRegion(QRNRegion* region) {
  // False means the selection did not change: a selection is already under way, there is no region
  // list or worldspace, or the pending area edit could not be committed just below. Callers must
  // not assume that the region is current then.
  if (m_selecting || HandlerRegions() == nullptr || m_view->GetWorldSpace() == nullptr) return false;
  SetFocus(m_list);
  if (region == m_view->GetRegion()) return true;
  if (!m_editing->CommitAreaEdit(true)) return false;
  // Setting item states below makes the list send LVN_ITEMCHANGING, whose handler calls
  // SelectRegion. While this flag is set, the handler leaves the call out.
  m_selecting = true;
  m_view->SetRegion(region, true);
  RegionWindowContext::SetCurrentRegion(region);
  const int item = FindRegionItem(region);
  // Every item is written, so that exactly the region's own item ends up selected and focused and
  // the others lose the mark. If the region isn't listed, the index is -1 and no item is marked.
  for (int i = 0; i < int(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0)); ++i) {
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = i == item ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageA(m_list, LVM_SETITEMSTATE, WPARAM(i), reinterpret_cast<LPARAM>(&state));
  }
  m_selectedIndex = item;
  QRNRegionDataManagerEditor::FillRegionDataTabs(m_tabs);
  int tab = int(SendMessageA(m_tabs, TCM_GETCURSEL, 0, 0));
  // Refilling the tabs can leave none selected. The last tab that opened is then taken again, so
  // stepping through regions stays on the same kind of page; tab 0 is used when none has been
  // opened yet.
  if (tab < 0) {
    tab = g_lastTab >= 0 ? g_lastTab : 0;
    SendMessageA(m_tabs, TCM_SETCURSEL, WPARAM(tab), 0);
  }
  m_selecting = false;
  // Changing the tab by message does not raise TCN_SELCHANGE, so the notification is sent by hand.
  // It reaches OpenTab through HandleNotify and rebuilds the page for the new region even if the
  // tab number is the same.
  NMHDR change{m_tabs, UINT_PTR(kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(m_window, WM_NOTIFY, WPARAM(kTabs), reinterpret_cast<LPARAM>(&change));
  return true;
}

void RegionWindow::SetWorldSpace(QRNWorldSpace* worldSpace) {
  if (m_window == nullptr || worldSpace == m_view->GetWorldSpace()) return;
  // The edit, the page and the tabs belong to a region of the old worldspace, so they are closed
  // before the region is dropped, and the view changes worldspace only after that. The list is
  // refilled last because it filters by the view's worldspace.
  m_editing->CommitAreaEdit(true);
  DestroyPage();
  m_selectedArea = nullptr;
  SendMessageA(m_tabs, TCM_DELETEALLITEMS, 0, 0);
  m_view->SetRegion(nullptr, false);
  RegionWindowContext::SetCurrentRegion(nullptr);
  m_view->SetWorldSpace(worldSpace, true);
  ComboBoxSelectByData(GetDlgItem(m_window, kWorldSpaceCombo), worldSpace);
  FillRegionList();
}

QRNRegion* RegionWindow::NewRegion(bool select, QRNRegion* source) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNRegionList* regions = HandlerRegions();
  if (handler == nullptr || regions == nullptr || m_view->GetWorldSpace() == nullptr) return nullptr;
  auto* region = dynamic_cast<QRNRegion*>(handler->CreateFormByType(kFormTypeREGN));
  if (region == nullptr) return nullptr;
  char editorID[32];
  // The number is the list count before this region is added, plus one: with 4 regions listed, the
  // new one is called Region5.
  std::snprintf(editorID, sizeof editorID, "Region%u", unsigned(regions->GetCount() + 1));
  region->SetEditorID(editorID);
  handler->AddForm(region);
  // The region counts as created only if the handler's region list holds it after AddForm;
  // otherwise null is returned and no list item is made.
  if (!regions->Contains(region)) {
    delete region;
    return nullptr;
  }
  region->SetAltered(true);
  // A duplicate takes the source's colour and clones of its data blocks. Its areas are not copied,
  // so it covers no land until some are drawn.
  if (source != nullptr) {
    region->SetColour(source->GetColour());
    // Copied texts are taken as text: the copy's strings get string IDs of their own later.
    const bool keptTags = IsKeepingTagsOnCopy();
    SetKeepTagsOnCopy(false);
    const QRNRegionDataList& data = source->GetDataList();
    for (uint32_t i = 0; i < data.GetCount(); ++i) {
      if (const QRNRegionData* block = data.GetAt(i)) region->GetDataList().Add(block->Clone());
    }
    // The setting is process-wide, so its earlier value is put back rather than a fixed one.
    SetKeepTagsOnCopy(keptTags);
  }
  AddRegionIcon(region);
  // The duplicate command passes false here, which leaves the source region, its page and the
  // selected area current.
  if (select) {
    SelectRegion(region);
    m_selectedArea = nullptr;
  }
  return region;
}

void RegionWindow::DeleteOrUndeleteRegion(QRNRegion* region) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNRegionList* regions = HandlerRegions();
  if (handler == nullptr || regions == nullptr || region == nullptr) return;
  const int item = FindRegionItem(region);
  // Both directions change the form, so the check-out comes before either. On refusal the region
  // is untouched and the message names who holds it.
  if (!region->TryCheckOut()) {
    MessageBoxA(m_window, CheckOutRefusalText(region->GetStamp()).c_str(), "Unable to Check Out Region", MB_OK);
    return;
  }
  if (region->IsDeleted()) {
    region->SetDeleted(false);
    // A region that still has its worldspace is simply entered in the cells again. One without
    // asks first: Yes binds it to the map's current worldspace, No keeps the region but drops its
    // areas.
    if (region->GetWorldSpace() != nullptr) {
      handler->AddRegionToCells(region, nullptr);
    } else if (MessageBoxA(m_window,
                           "The region you are trying to undelete is not associated with a worldspace.  Do you wish "
                           "to apply it\nto the current one?  Choosing 'No' will delete all region areas for this "
                           "region.",
                           "Undeleting Region with no Worldspace", MB_YESNO) == IDYES) {
      region->SetWorldSpace(m_view->GetWorldSpace());
      handler->AddRegionToCells(region, nullptr);
    } else {
      while (region->GetAreaCount() > 0) region->TakeArea(region->GetArea(0));
    }
    if (item >= 0) SendMessageA(m_list, LVM_REDRAWITEMS, WPARAM(item), LPARAM(item));
    m_view->Redraw();
    return;
  }
  region->SetDeleted(true);
  RegionAreaEditing::OfferClearing(m_window, region,
                                   "Would you like to re-generate objects in the areas that were covered by this region?",
                                   "Deleting Region With Objects", nullptr, true, false, {});
  // The area being edited belongs to the region that is going away, so the edit is ended and the
  // selected area forgotten before the region is detached.
  if (region == m_view->GetRegion()) {
    m_editing->CommitAreaEdit(false);
    m_selectedArea = nullptr;
  }
  DetachRegionFromWorldSpace(region);
  const QRNFile* file = region->GetFile(0);
  // In this case the region object survives with its deleted mark: its item stays in the list,
  // redrawn with "D - " in front, and can be undeleted later. The code after this block is only
  // for regions that are destroyed.
  if (file != nullptr && file->GetStateFlag0()) {
    if (item >= 0) SendMessageA(m_list, LVM_REDRAWITEMS, WPARAM(item), LPARAM(item));
    m_view->Redraw();
    return;
  }
  // The page, the map view, the context and the list item may all hold the region's pointer. Each
  // lets go of it here, before the delete at the end.
  DestroyPage();
  SendMessageA(m_tabs, TCM_DELETEALLITEMS, 0, 0);
  if (region == m_view->GetRegion()) {
    m_view->SetRegion(nullptr, true);
    RegionWindowContext::SetCurrentRegion(nullptr);
  }
  if (item >= 0) SendMessageA(m_list, LVM_DELETEITEM, WPARAM(item), 0);
  // A region of the active plugin alone goes for good.
  handler->RemoveFormFromLists(region);
  regions->Remove(region);
  delete region;
}

void RegionWindow::RefreshRegionItem(QRNRegion* region) {
  if (m_list == nullptr) return;
  // A null region means no swatch is renewed, but the whole list is still redrawn and sorted; that
  // is how changed marks and names get picked up.
  const int item = region != nullptr ? FindRegionItem(region) : -1;
  if (item >= 0 && m_images != nullptr) {
    HBITMAP icon = ColourIcon(region->GetColour());
    LVITEMA change{};
    change.mask = LVIF_IMAGE;
    change.iItem = item;
    // The new swatch is added as a further image and the item is pointed at it. The former image
    // stays in the image list until FillRegionList builds a new one.
    change.iImage = ImageList_Add(m_images, icon, nullptr);
    DeleteObject(icon);
    SendMessageA(m_list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change));
  }
  SendMessageA(m_list, LVM_REDRAWITEMS, 0, LPARAM(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0)));
  // The editor ID may have changed, and with it the item's place. Item indexes read before this
  // call may be wrong afterwards.
  SendMessageA(m_list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&CompareRegions));
}

// ---- Pages ----

void RegionWindow::DestroyPage() {
  if (m_page != nullptr) {
    // Page kind 0 is no page and 1 the general page, neither of which has a data editor to clear.
    // For a data page the context tells the kind, so it must be read before it is reset at the
    // end.
    if (m_pageKind >= 2) {
      const uint32_t kind = RegionWindowContext::GetPageDataType();
      for (int tab = 1; tab <= 7; ++tab) {
        // The two object tabs share one kind and one clear function, so the first match is enough
        // whichever of them was open. The clearing runs while the page window still exists.
        if (DataTabOf(tab).kind == kind) {
          DataTabOf(tab).clear(m_page);
          break;
        }
      }
    }
    if (IsWindow(m_page)) DestroyWindow(m_page);
  }
  m_page = nullptr;
  m_pageKind = 0;
  m_editing->SetPage(nullptr);
  RegionWindowContext::SetPage(nullptr, 0);
}

void RegionWindow::OpenTab(int tab) {
  DestroyPage();
  QRNRegion* region = m_view->GetRegion();
  // The old page has gone by now, so without a region, or with a tab outside 0 to 7 such as -1 for
  // no selection, the tab control simply stays empty.
  if (region == nullptr || tab < 0 || tab > 7) return;
  HINSTANCE instance = MainWindow::GetDialogInstance();
  const char* title = "常规";
  if (tab == 0) {
    m_page = CreateDialogParamA(instance, MAKEINTRESOURCEA(kGeneralPage), m_tabs, &RegionGeneralPage::DialogProc,
                                reinterpret_cast<LPARAM>(region));
    m_pageKind = 1;
    RegionWindowContext::SetPage(m_page, 0);
  } else {
    const DataTab page = DataTabOf(tab);
    // The page's window exists before its first message reads the context.
    RegionWindowContext::SetPage(nullptr, page.kind);
    // The page is handed the region's data block of its kind, or null if the region has none.
    m_page = CreateDialogParamA(instance, MAKEINTRESOURCEA(page.dialog), m_tabs, page.procedure,
                                reinterpret_cast<LPARAM>(region->GetDataList().FindByType(page.kind)));
    m_pageKind = int(page.kind);
    title = page.title;
    if (m_page != nullptr && IsWindow(m_page)) RegionWindowContext::SetPage(m_page, page.kind);
  }
  if (m_page == nullptr || !IsWindow(m_page)) {
    m_page = nullptr;
    m_pageKind = 0;
    return;
  }
  // Only now is the page known to exist, so the area editing gets it here; DestroyPage takes it
  // away again.
  m_editing->SetPage(m_page);
  RECT display{};
  GetClientRect(m_tabs, &display);
  // Shrinks the tab control's client rectangle to the space below the tabs, which is where the
  // page must fit.
  SendMessageA(m_tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  RECT own{};
  GetWindowRect(m_page, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  // Centres the page in that space. A display 400 wide and a page 300 wide give an offset of 50; a
  // page larger than the display would give a negative offset, so it is held at 0 and the page
  // starts at the top left.
  SetWindowPos(m_page, nullptr, display.left + std::max(0, int(display.right - display.left - width) / 2),
               display.top + std::max(0, int(display.bottom - display.top - height) / 2), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(m_page, SW_SHOW);
  if (m_statusBar != nullptr) SendMessageA(m_statusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(title));
  // Recorded only once the page is really open, so a failed page is not the one SelectRegion falls
  // back to.
  g_lastTab = tab;
}

// ---- Keys ----

void RegionWindow::StepRegion(bool next) {
  const int count = int(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0));
  if (count == 0) return;
  // Steps follow the order shown in the list and wrap at both ends: with 5 items, back from item 0
  // is (0 + 5 - 1) % 5 = 4. If no listed region is current, next starts at the first and previous
  // at the last.
  const int current = FindRegionItem(m_view->GetRegion());
  int target;
  if (current < 0) {
    target = next ? 0 : count - 1;
  } else {
    target = next ? (current + 1) % count : (current + count - 1) % count;
  }
  SelectRegion(static_cast<QRNRegion*>(ListViewGetItemData(m_list, target)));
  SetFocus(m_list);
}

void RegionWindow::StepArea(bool next) {
  QRNRegion* region = m_view->GetRegion();
  if (region == nullptr || region->GetAreaCount() == 0) return;
  const uint32_t count = region->GetAreaCount();
  // The remembered area may belong to another region or may have been removed; it is only looked
  // up by pointer, and -1 restarts the stepping at the first or last area.
  const int32_t current = m_selectedArea != nullptr ? region->FindArea(m_selectedArea) : -1;
  uint32_t target;
  if (current < 0) {
    target = next ? 0 : count - 1;
  } else if (next) {
    target = (uint32_t(current) + 1) % count;
  } else {
    target = count < 2 ? uint32_t(current) : (uint32_t(current) + count - 1) % count;
  }
  m_selectedArea = region->GetArea(target);
  // Centres on the middle of the area's bounding box: an area from x = 1000 to 3000 is centred at
  // 2000.
  m_view->CentreOn((m_selectedArea->GetMinX() + m_selectedArea->GetMaxX()) / 2.0f,
                   (m_selectedArea->GetMinY() + m_selectedArea->GetMaxY()) / 2.0f, true);
}

bool RegionWindow::HandleKey(UINT message, WPARAM key) {
  // Handled on press and on release alike, so the map is redrawn at both changes of the key.
  if (key == VK_CONTROL || key == VK_LCONTROL) {
    m_view->Redraw();
    return true;
  }
  if (key == VK_SPACE) {
    // Panning lasts as long as Space is held. Any message but a key-down ends it, including
    // WM_SYSKEYUP, which arrives instead of WM_KEYUP when Alt is down.
    m_panning = message == WM_KEYDOWN;
    return true;
  }
  // Releases stop here, so an arrow key steps once per key-down and not again when it is let go.
  if (message != WM_KEYDOWN) return false;
  switch (key) {
    case VK_UP: StepRegion(false); return true;
    case VK_DOWN: StepRegion(true); return true;
    case VK_LEFT: StepArea(false); return true;
    case VK_RIGHT: StepArea(true); return true;
    default: return false;
  }
}

// ---- The map ----

void RegionWindow::ShowCellStatus(const QRNRegionPoint& p, bool always) {
  if (m_statusBar == nullptr) return;
  const int32_t cellX = int32_t(p.x) >> 12, cellY = int32_t(p.y) >> 12;
  char text[300];
  // SetLastCell stands first so that it runs on every call and the view's last cell stays up to
  // date even when the caller insists on the text. Mouse moves pass false, which spares the cell
  // lookup while the pointer stays in one cell.
  if (m_view->SetLastCell(int16_t(cellX), int16_t(cellY)) || always) {
    std::snprintf(text, sizeof text, "Cell: ( %d , %d )", int(cellX), int(cellY));
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    QRNObjectCELL* cell =
        handler != nullptr ? handler->GetCellFromCellCoord(cellX, cellY, m_view->GetWorldSpace(), false) : nullptr;
    if (!always && cell != nullptr && cell->GetFormEditorID()[0] != '\0') {
      const size_t used = std::strlen(text);
      std::snprintf(text + used, sizeof text - used, "\"%s\"", cell->GetFormEditorID());
    }
    SendMessageA(m_statusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  }
  std::snprintf(text, sizeof text, "( %d , %d )", int(p.x), int(p.y));
  SendMessageA(m_statusBar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(text));
}

void RegionWindow::HandleWheel(WPARAM wParam, POINT screenPoint) {
  HWND map = m_view->GetWindow();
  if (map == nullptr) return;
  POINT point = screenPoint;
  // Wheel messages carry screen coordinates, unlike the other mouse messages. A wheel turn outside
  // the map is ignored.
  ScreenToClient(map, &point);
  RECT client{};
  GetClientRect(map, &client);
  if (!PtInRect(&client, point)) return;
  // One notch is 120, so it gives 1.0, signed by direction. The short cast keeps the sign of a
  // turn towards the user. One notch ends up as 0.1 without a key, 0.5 with Shift, alone or with
  // Control, and about 0.033 with Control alone.
  float steps = float(short(HIWORD(wParam))) / 120.0f;
  const bool control = (LOWORD(wParam) & MK_CONTROL) != 0 || IsKeyDown(VK_CONTROL);
  const bool shift = (LOWORD(wParam) & MK_SHIFT) != 0 || IsKeyDown(VK_SHIFT);
  if (control && !shift) {
    steps /= 30.0f;
  } else if (shift) {
    steps /= 2.0f;
  } else {
    steps /= 10.0f;
  }
  if (steps > 0.0f) {
    m_view->ZoomIn(steps, true);
  } else {
    m_view->ZoomOut(-steps, true);
  }
  // The pick tolerance follows the view's height, so it must be set again after each zoom: a
  // height of 20000 gives 200.
  m_editing->SetPickTolerance(m_view->GetHeight() / 100.0f);
  ShowCellStatus(m_view->ScreenToWorld(point.x, point.y), true);
  if (control) {
    m_view->Redraw();
  } else {
    InvalidateRect(m_window, nullptr, FALSE);
    UpdateWindow(m_window);
  }
}

bool RegionWindow::HandleMapMouse(UINT message, WPARAM keys, POINT dialogPoint) {
  HWND map = m_view->GetWindow();
  if (map == nullptr) return false;
  POINT point = dialogPoint;
  // The mouse messages arrive at the dialog, so the point is moved from its client coordinates to
  // those of the map control before it is tested or used.
  MapWindowPoints(m_window, map, &point, 1);
  RECT client{};
  GetClientRect(map, &client);
  if (!PtInRect(&client, point)) {
    // On leaving the map the arrow cursor and the empty point text are set once; clearing the flag
    // keeps later moves outside the map from doing it again.
    if (message == WM_MOUSEMOVE && m_cursorChanged) {
      SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      m_cursorChanged = false;
      if (m_statusBar != nullptr) SendMessageA(m_statusBar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(""));
    }
    return false;
  }
  QRNRegionPoint p = m_view->ScreenToWorld(point.x, point.y);
  switch (message) {
    case WM_LBUTTONDOWN:
      m_editing->LeftButtonDown(p, keys);
      break;
    case WM_LBUTTONUP:
      m_editing->LeftButtonUp(p);
      break;
    case WM_RBUTTONDOWN:
      // The popup opens only when the area editing leaves the click to it by returning true.
      if (m_editing->RightButtonDown(p)) OpenMapPopup(p);
      break;
    case WM_MOUSEMOVE: {
      ShowCellStatus(p, false);
      if (m_panning || (keys & MK_MBUTTON) != 0) {
        // The pan distance is the world distance between this point and the last one.
        const QRNRegionPoint last = RegionAreaEditing::LastPoint();
        m_view->Pan(p.x - last.x, p.y - last.y, true);
        // The pan moved the view, so the same screen pixel now shows a different world point. It
        // is worked out again and stored, or the next move would count this shift a second time.
        p = m_view->ScreenToWorld(point.x, point.y);
        RegionAreaEditing::LastPoint() = p;
        break;
      }
      const RegionAreaEditing::Cursor cursor = m_editing->MouseMove(p, keys);
      LPCSTR shape = nullptr;
      switch (cursor) {
        case RegionAreaEditing::Cursor::Cross: shape = IDC_CROSS; break;
        case RegionAreaEditing::Cursor::Hand: shape = IDC_HAND; break;
        case RegionAreaEditing::Cursor::Move: shape = IDC_SIZEALL; break;
        case RegionAreaEditing::Cursor::Insert: shape = MAKEINTRESOURCEA(186); break;
        case RegionAreaEditing::Cursor::Unchanged: break;
      }
      if (shape != nullptr) {
        // The insert cursor is a resource of the program and needs its instance; the others are
        // system cursors, loaded with a null instance.
        HCURSOR loaded = LoadCursorA(shape == MAKEINTRESOURCEA(186) ? MainWindow::GetDialogInstance() : nullptr, shape);
        if (loaded != nullptr) SetCursor(loaded);
        m_cursorChanged = true;
      }
      break;
    }
    default:
      return false;
  }
  return true;
}

void RegionWindow::FillMapPopup(HMENU popup, const QRNRegionPoint& p) {
  // The popup menu is kept between uses, so last time's entries are taken out first. This needs
  // the old ID list, which is why it is cleared only after the separators are gone too.
  for (UINT id : m_addedEntries) DeleteMenu(popup, id, MF_BYCOMMAND);
  // The separators added last time sit at the top.
  while (GetMenuItemCount(popup) > 0 && GetMenuItemID(popup, 0) == 0 &&
         (GetMenuState(popup, 0, MF_BYPOSITION) & MF_SEPARATOR) != 0 && !m_addedEntries.empty()) {
    DeleteMenu(popup, 0, MF_BYPOSITION);
  }
  m_addedEntries.clear();
  m_entryData.clear();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNRegion* current = m_view->GetRegion();
  // Cells are 4096 units wide. Flooring before the shift keeps points just below zero in cell -1:
  // -0.5 floors to -1 and gives -1, whereas a plain cast would give 0. 5000 gives 1.
  const int32_t cellX = int32_t(std::floor(p.x)) >> 12, cellY = int32_t(std::floor(p.y)) >> 12;
  QRNObjectCELL* cell =
      handler != nullptr ? handler->GetCellFromCellCoord(cellX, cellY, m_view->GetWorldSpace(), false) : nullptr;
  // Each entry is put at position 0, so the menu reads in the reverse of the insertion order, and
  // a separator inserted first ends up below its group. The pointer kept with the ID is how
  // HandleCommand finds the region or area again.
  auto insertTop = [&](UINT flags, UINT id, const char* text, void* data) {
    InsertMenuA(popup, 0, MF_BYPOSITION | flags, id, text);
    if (id != 0) {
      m_addedEntries.push_back(id);
      m_entryData.emplace_back(id, data);
    }
  };
  bool addedSeparator = false;
  if (QRNRegionList* regions = cell != nullptr ? cell->GetRegionList(false) : nullptr) {
    for (uint32_t j = 0; j < regions->GetCount(); ++j) {
      auto* region = dynamic_cast<QRNRegion*>(regions->GetAt(j));
      if (region == nullptr || region->IsDeleted()) continue;
      if (!addedSeparator) {
        InsertMenuA(popup, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        addedSeparator = true;
      }
      char text[300];
      std::snprintf(text, sizeof text, "Switch to %s", region->GetFormEditorID());
      insertTop(MF_STRING | (region == current ? MF_GRAYED : MF_ENABLED), UINT(kSwitchRegionBase + j), text, region);
      // The entry's colour swatch is drawn by the window (WM_MEASUREITEM, WM_DRAWITEM).
      MENUITEMINFOA swatch{};
      swatch.cbSize = sizeof swatch;
      swatch.fMask = MIIM_BITMAP | MIIM_DATA;
      swatch.hbmpItem = HBMMENU_CALLBACK;
      swatch.dwItemData = reinterpret_cast<ULONG_PTR>(region);
      SetMenuItemInfoA(popup, UINT(kSwitchRegionBase + j), FALSE, &swatch);
    }
  }
  if (current != nullptr && !current->IsDeleted()) {
    const uint32_t count = current->GetAreaCount();
    const bool objects = ObjectsOf(current) != nullptr;
    const bool editable = current->IsNotCheckedOutByOther();
    bool separator = false;
    for (uint32_t i = 0; i < count && i < kMaxPopupAreas; ++i) {
      QRNRegionPointList* area = current->GetArea(i);
      // The area being edited or moved gets no entries, and neither does one that does not contain
      // the clicked point.
      if (area == m_view->GetEditedArea() || area == m_view->GetMovingArea() || !area->IsInside(p)) continue;
      if (!separator) {
        InsertMenuA(popup, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        separator = true;
      }
      // Numbers run against the index because later areas are inserted above earlier ones. With 3
      // areas, index 0 is shown as 3 and index 2 as 1, so the numbers rise down the menu.
      const int number = int(count - i);
      char text[64];
      std::snprintf(text, sizeof text, "Generate Objects For Region Area %d", number);
      // Generating and clearing need an objects block, while deleting, moving and editing need the
      // region not to be checked out by someone else. The entries are greyed rather than left out.
      insertTop(MF_STRING | (objects ? MF_ENABLED : MF_GRAYED), UINT(kGenerateAreaBase + int(i)), text, area);
      std::snprintf(text, sizeof text, "Clear Objects For Region Area %d", number);
      insertTop(MF_STRING | (objects ? MF_ENABLED : MF_GRAYED), UINT(kClearAreaBase + int(i)), text, area);
      std::snprintf(text, sizeof text, "Delete Region Area %d", number);
      insertTop(MF_STRING | (editable ? MF_ENABLED : MF_GRAYED), UINT(kDeleteAreaBase + int(i)), text, area);
      std::snprintf(text, sizeof text, "Move Region Area %d", number);
      insertTop(MF_STRING | (editable ? MF_ENABLED : MF_GRAYED), UINT(kMoveAreaBase + int(i)), text, area);
      std::snprintf(text, sizeof text, "Edit Region Area %d", number);
      insertTop(MF_STRING | (editable ? MF_ENABLED : MF_GRAYED), UINT(kEditAreaBase + int(i)), text, area);
    }
  }
  const QRNRegionPointList* edited = m_view->GetEditedArea();
  const bool drawing = edited != nullptr && edited->GetPointCount() > 0;
  // An area under edit counts even before it has a point, and so does an area being moved. Showing
  // the world and generating the cell are greyed meanwhile, and finishing is offered.
  const bool editing = edited != nullptr || m_view->GetMovingArea() != nullptr;
  EnableMenuItem(popup, kShowWorld, MF_BYCOMMAND | (drawing || editing ? MF_GRAYED : MF_ENABLED));
  EnableMenuItem(popup, kGenerateCell, MF_BYCOMMAND | (drawing || editing ? MF_GRAYED : MF_ENABLED));
  EnableMenuItem(popup, RegionAreaEditing::kClearLastPointCommand, MF_BYCOMMAND | (drawing ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(popup, RegionAreaEditing::kFinishCommand, MF_BYCOMMAND | (editing ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(popup, kCanopyShadow, MF_BYCOMMAND | (cell != nullptr ? MF_ENABLED : MF_GRAYED));
}

void RegionWindow::OpenMapPopup(const QRNRegionPoint& p) {
  HMENU popup = m_menu != nullptr ? GetSubMenu(m_menu, 1) : nullptr;
  if (popup == nullptr) return;
  FillMapPopup(popup, p);
  POINT cursor{};
  GetCursorPos(&cursor);
  // The choice is not returned here but arrives as a WM_COMMAND, so m_entryData must still hold
  // the pointers after this returns.
  TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, cursor.x, cursor.y, 0, m_window, nullptr);
}

// ---- Commands ----

void RegionWindow::GenerateCurrentRegion() {
  QRNRegion* region = m_view->GetRegion();
  if (region == nullptr) return;
  if (MessageBoxA(m_window,
                  "Generation time depends upon the area of the region. Large areas could take a very long time. "
                  "\nContinue?",
                  "Are You Sure?", MB_YESNO) != IDYES) {
    return;
  }
  // The statistics are shared by the whole process, so each generate command empties them first
  // and shows the report last. Textures are run before objects in each of these commands.
  QRNRegionDataObjectsEditor::ResetGenerationStatistics();
  {
    // The painted land and the placed objects alike are altered without a question each.
    const AlterOutsidePluginAnswer answer;
    RegionGenerationDrivers::GenerateRegionTextures(region);
    RegionGenerationDrivers::GenerateRegionObjects(region);
  }
  QRNRegionDataObjectsEditor::ShowGenerationReport();
}

void RegionWindow::GenerateAllRegions() {
  if (MessageBoxA(m_window,
                  "This will generate objects for all of the regions defined for the current worldspace.  This might "
                  "take a while.  Do you want to proceed?",
                  "Generate Objects For All Regions", MB_YESNO) != IDYES) {
    return;
  }
  QRNRegionDataObjectsEditor::ResetGenerationStatistics();
  RegionGenerationDrivers::GenerateRegionListTextures(m_view->GetWorldSpace(), HandlerRegions());
  RegionGenerationDrivers::GenerateRegionListObjects(m_view->GetWorldSpace(), HandlerRegions());
  QRNRegionDataObjectsEditor::ShowGenerationReport();
}

void RegionWindow::ClearCurrentRegion() {
  QRNRegion* region = m_view->GetRegion();
  // The checks run in this order so that a refused commit doesn't lead to a check-out.
  if (region == nullptr || !m_editing->CommitAreaEdit(true) || !region->TryCheckOut()) return;
  QRNRegionDataObjects* objects = ObjectsOf(region);
  if (objects == nullptr ||
      MessageBoxA(m_window, "Would you like to clear out the objects that were generated by this region?",
                  "un-generation", MB_YESNO) != IDYES) {
    return;
  }
  // Clearing is a run of the usual object generation with the region's own objects marked as
  // skipped and the shared state set to removal only.
  RegionGenerationState& state = RegionGenerationState::Get();
  const bool wasRemovalOnly = state.removalOnly;
  objects->SetGenerationSkipped(true);
  state.removalOnly = true;
  RegionGenerationDrivers::GenerateRegionObjects(region);
  // Both settings outlive this call, so they are reset before leaving; otherwise they would carry
  // over into the next generation run.
  objects->SetGenerationSkipped(false);
  state.removalOnly = wasRemovalOnly;
}

void RegionWindow::ShowWorldAt(const QRNRegionPoint& p) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNWorldSpace* worldSpace = m_view->GetWorldSpace();
  QRNObjectCELL* cell = handler != nullptr ? handler->GetCellFromCellCoord(int32_t(std::floor(p.x)) >> 12,
                                                                            int32_t(std::floor(p.y)) >> 12,
                                                                            worldSpace, false)
                                           : nullptr;
  // The lookup does not create cells, so nothing happens where the worldspace has none.
  if (cell == nullptr) return;
  QRN* world = QRN::GetSingletonOrNull();
  // The loaded world must be in the map's worldspace before the render window is moved, as the
  // position is meant in that worldspace.
  if (world != nullptr && world->GetWorldSpace() != worldSpace) {
    world->SetWorldSpace(worldSpace, true);
    SyncCellViewWorldSpace();
  }
  const float position[3] = {p.x, p.y, 0.0f};
  // With an interior loaded, the world is first reloaded around the point, so that the render
  // window has exterior land to go to.
  if (world != nullptr && world->GetCurrentInterior() != nullptr) world->ReloadWorldAround(position);
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) {
    renderWindow->GoToPosition(NiPoint3(p.x, p.y, 0.0f));
    if (HWND cellView = GetCellViewWindow()) SendMessageA(cellView, 1038, 0, 0);
    m_view->CentreOn(p.x, p.y, true);
    SetFocus(renderWindow->GetWindow());
  } else {
    m_view->CentreOn(p.x, p.y, true);
  }
}

void RegionWindow::GenerateCellAt(const QRNRegionPoint& p) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNObjectCELL* cell = handler != nullptr ? handler->GetCellFromCellCoord(int32_t(std::floor(p.x)) >> 12,
                                                                            int32_t(std::floor(p.y)) >> 12,
                                                                            m_view->GetWorldSpace(), false)
                                           : nullptr;
  if (cell == nullptr) return;
  QRNRegionDataObjectsEditor::ResetGenerationStatistics();
  RegionGenerationDrivers::GenerateRegionTexturesInCell(cell);
  RegionGenerationDrivers::GenerateRegionObjectsInCell(cell);
  QRNRegionDataObjectsEditor::ShowGenerationReport();
  ShowWorldAt(p);
}

void RegionWindow::HandleCommand(int command, int notification) {
  QRNRegion* region = m_view->GetRegion();
  // Turns a popup ID back into the region or area it stood for when the menu was filled, or null
  // for an ID that isn't there.
  auto entryData = [&](int id) -> void* {
    for (const auto& [entry, data] : m_entryData) {
      if (int(entry) == id) return data;
    }
    return nullptr;
  };
  // The popup commands act on this stored world point, since the pointer has moved on to the menu
  // by the time they arrive.
  const QRNRegionPoint last = RegionAreaEditing::LastPoint();
  switch (command) {
    case IDCANCEL:
      // DestroyWindow runs WM_DESTROY, which deletes this object before it returns. Nothing of the
      // window may be touched afterwards, so the return must follow at once. If the commit is
      // refused, the window stays open.
      if (m_editing->CommitAreaEdit(true)) DestroyWindow(m_window);
      return;
    case kWorldSpaceCombo:
      if (notification == CBN_SELCHANGE) {
        SetWorldSpace(static_cast<QRNWorldSpace*>(ComboBoxGetSelectedData(GetDlgItem(m_window, kWorldSpaceCombo))));
      }
      return;
    case kShowObjects:
    case kShowWeather:
    case kShowMap:
    case kShowLandscape:
    case kShowGrass:
    case kShowSound:
    case kShowWithoutData:
      ToggleShowFlag(command);
      return;
    case kShowAll:
    case kShowNone:
      SetAllShowFlags(command == kShowAll);
      return;
    case kGenerateAll:
      GenerateAllRegions();
      return;
    case kGenerateRegion:
      GenerateCurrentRegion();
      return;
    case kClearRegion:
      ClearCurrentRegion();
      return;
    case kNewRegion:
      NewRegion(true, nullptr);
      return;
    case kDeleteRegion:
      DeleteOrUndeleteRegion(region);
      return;
    case kDuplicateRegion:
      if (region != nullptr) NewRegion(false, region);
      return;
    case kShowWorld:
      ShowWorldAt(last);
      return;
    case kGenerateCell:
      GenerateCellAt(last);
      return;
    case RegionAreaEditing::kClearLastPointCommand:
      m_editing->ClearLastPoint();
      return;
    case RegionAreaEditing::kFinishCommand:
      m_editing->CommitAreaEdit(true);
      return;
    default:
      break;
  }
  // Check-out and use-info entries of the list popup act on the selected region.
  if (QRNDialog::IsFormListMenuCommand(uint32_t(command))) {
    QRNDialog::HandleFormListMenuCommandForSelection(m_list, uint32_t(command));
    RefreshRegionItem(nullptr);
    return;
  }
  // The ranges are tested from the highest base down, so the bases must keep the order switch,
  // delete, clear, generate, move, edit and lie at least kMaxPopupAreas apart.
  if (command >= kSwitchRegionBase) {
    if (auto* target = static_cast<QRNRegion*>(entryData(command)); target != nullptr && m_editing->CommitAreaEdit(true))
      SelectRegion(target);
    return;
  }
  auto* area = static_cast<QRNRegionPointList*>(entryData(command));
  // The area pointer dates from when the menu was filled, so it is looked up in the current region
  // by address before it is used; one no longer found there is ignored.
  if (area == nullptr || region == nullptr || region->FindArea(area) < 0) return;
  if (command >= kDeleteAreaBase) {
    m_editing->DeleteArea(area);
  } else if (command >= kClearAreaBase) {
    m_editing->CommitAreaEdit(false);
    RegionAreaEditing::OfferClearing(
        m_window, region, "Would you like to clear out the objects that were generated by this region in this area?",
        "Clearing Region With Objects", area, false, true, {});
    m_view->Redraw();
  } else if (command >= kGenerateAreaBase) {
    if (!m_editing->CommitAreaEdit(true)) return;
    QRNRegionDataObjectsEditor::ResetGenerationStatistics();
    RegionGenerationDrivers::GenerateRegionTexturesInArea(region, area);
    RegionGenerationDrivers::GenerateRegionObjectsInArea(region, area);
    QRNRegionDataObjectsEditor::ShowGenerationReport();
  } else if (command >= kMoveAreaBase) {
    m_editing->MoveArea(area, last);
  } else if (command >= kEditAreaBase) {
    m_editing->EditArea(area);
  }
}

bool RegionWindow::HandleNotify(NMHDR* header, LRESULT* result) {
  if (header == nullptr) return false;
  // Serves real tab clicks and the notification SelectRegion sends by hand.
  if (header->idFrom == UINT_PTR(kTabs) && header->code == UINT(TCN_SELCHANGE)) {
    OpenTab(int(SendMessageA(m_tabs, TCM_GETCURSEL, 0, 0)));
    return true;
  }
  if (header->idFrom != UINT_PTR(kRegionList)) return false;
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
      if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
        const auto* listed = reinterpret_cast<const QRNRegion*>(info->item.lParam);
        const std::string text = listed != nullptr ? ListText(*listed) : std::string();
        // The control owns the buffer and states its size; longer texts are cut to fit.
        std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text.c_str());
      }
      return true;
    }
    case LVN_ITEMCHANGING: {
      auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      // Only an item that is becoming selected counts. The m_selecting test keeps out the changes
      // SelectRegion makes itself.
      if ((change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0 && !m_selecting) {
        auto* listed = reinterpret_cast<QRNRegion*>(change->lParam);
        // The notification may carry no item data, in which case the region is read from the item.
        if (listed == nullptr) listed = static_cast<QRNRegion*>(ListViewGetItemData(m_list, change->iItem));
        if (!SelectRegion(listed)) SetFocus(m_list);
      }
      *result = FALSE;
      return true;
    }
    case NM_RCLICK: {
      POINT cursor{};
      GetCursorPos(&cursor);
      POINT local = cursor;
      ScreenToClient(m_list, &local);
      LVHITTESTINFO hit{};
      hit.pt = local;
      const int item = int(SendMessageA(m_list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
      HMENU popup = m_menu != nullptr ? GetSubMenu(m_menu, 0) : nullptr;
      if (popup == nullptr) return true;
      // A right click selects the item under it first, so the popup commands act on that region.
      // On empty space, or when the selection is refused, duplicating and deleting are greyed.
      const bool selected =
          item >= 0 && SelectRegion(static_cast<QRNRegion*>(ListViewGetItemData(m_list, item)));
      EnableMenuItem(popup, kDuplicateRegion, MF_BYCOMMAND | (selected ? MF_ENABLED : MF_GRAYED));
      EnableMenuItem(popup, kDeleteRegion, MF_BYCOMMAND | (selected ? MF_ENABLED : MF_GRAYED));
      EnableMenuItem(popup, kNewRegion, MF_BYCOMMAND | (m_view->GetWorldSpace() != nullptr ? MF_ENABLED : MF_GRAYED));
      // The editor's form-list popup: the region entries with use info and check-out for the selected region.
      QRNDialog::TrackSelectedFormPopupMenu(popup, cursor, m_window, m_list);
      return true;
    }
    case NM_CUSTOMDRAW:
      *result = QRNDialog::HandleFormListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
      return true;
    case LVN_GETINFOTIPA:
      *result = QRNDialog::HandleFormListInfoTip(reinterpret_cast<NMLVGETINFOTIPA*>(header));
      return true;
    default:
      return false;
  }
}

// ---- Generation progress on the status bar ----

std::string RegionWindow::GetStatusText() const {
  if (m_statusBar == nullptr) return {};
  char text[512] = "";
  SendMessageA(m_statusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  return text;
}

void RegionWindow::SetStatusText(const std::string& text) {
  if (m_statusBar != nullptr) SendMessageA(m_statusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void RegionWindow::SetRange(uint32_t range) {
  // The 32-bit message is used because the older range message holds only 16 bits per limit and
  // would cut a range above 65535.
  if (m_progress != nullptr) SendMessageA(m_progress, PBM_SETRANGE32, 0, LPARAM(range));
}

void RegionWindow::SetStep(uint32_t step) {
  if (m_progress != nullptr) SendMessageA(m_progress, PBM_SETSTEP, WPARAM(step), 0);
}

void RegionWindow::SetPosition(uint32_t position) {
  if (m_progress != nullptr) SendMessageA(m_progress, PBM_SETPOS, WPARAM(position), 0);
}

void RegionWindow::Step() {
  if (m_progress != nullptr) SendMessageA(m_progress, PBM_STEPIT, 0, 0);
}

// ---- The dialog procedure ----

INT_PTR CALLBACK RegionWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  RegionWindow* self = g_window;
  // Messages that arrive outside the object's lifetime are left to the default handling.
  if (self == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      self->Initialise(window);
      return TRUE;
    case WM_COMMAND:
      self->HandleCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (!self->HandleNotify(reinterpret_cast<NMHDR*>(lParam), &result)) return FALSE;
      // A dialog procedure's return value only says that the message was handled. The answer to
      // the notification itself, such as the custom draw result, has to be stored here.
      SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
      return TRUE;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return self->HandleKey(message, wParam) ? TRUE : FALSE;
    case WM_MOUSEWHEEL:
      self->HandleWheel(wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
      return self->HandleMapMouse(message, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) ? TRUE : FALSE;
    case RegionAreaEditing::kRefreshMessage:
      self->RefreshRegionItem(nullptr);
      return TRUE;
    case WM_PAINT:
      self->m_view->Present();
      if (self->m_page != nullptr) UpdateWindow(self->m_page);
      // FALSE lets the default handling validate the window; without that, Windows would keep
      // sending WM_PAINT.
      return FALSE;
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure == nullptr || measure->CtlType != ODT_MENU) return FALSE;
      auto* listed = reinterpret_cast<QRNRegion*>(measure->itemData);
      // The current region, whose entry is greyed, and regions of colour 0 get a swatch of size
      // zero, so their entries show text alone.
      const bool drawn = listed != nullptr && listed != self->m_view->GetRegion() && listed->GetColour() != 0;
      measure->itemWidth = drawn ? kIconSize : 0;
      measure->itemHeight = drawn ? kIconSize : 0;
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (draw == nullptr || draw->CtlType != ODT_MENU) return FALSE;
      // Reported as handled but left unpainted, so a greyed entry shows no swatch.
      if ((draw->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0) return TRUE;
      auto* listed = reinterpret_cast<QRNRegion*>(draw->itemData);
      if (listed == nullptr) return TRUE;
      HBRUSH brush = CreateSolidBrush(listed->GetColour());
      // The swatch fills the place of the entry's bitmap.
      const RECT swatch{draw->rcItem.left, draw->rcItem.top, draw->rcItem.left + kIconSize, draw->rcItem.bottom};
      FillRect(draw->hDC, &swatch, brush);
      DeleteObject(brush);
      return TRUE;
    }
    case WM_DESTROY:
      // The window can no longer be kept open, so unlike the cancel command this doesn't look at
      // whether the commit succeeded. It runs first, while the map view and the page still exist.
      self->m_editing->CommitAreaEdit(false);
      if (self->m_menu != nullptr) DestroyMenu(self->m_menu);
      self->m_menu = nullptr;
      self->DestroyPage();
      if (self->m_images != nullptr) ImageList_Destroy(self->m_images);
      self->m_images = nullptr;
      // Cleared before CloseRegionWindow, which would otherwise try to destroy the window that is
      // already being destroyed.
      self->m_window = nullptr;
      self->m_selectedArea = nullptr;
      self->m_selectedIndex = -1;
      g_lastTab = -1;
      // If the window is closing by itself, this deletes the object, so self must not be used
      // after it. If CloseRegionWindow started the destruction, the call returns at once and the
      // outer one does the deleting.
      CloseRegionWindow();
      return TRUE;
    default:
      return FALSE;
  }
}
