// The scene information window (see SceneInfoDialog.h).

#include "Mondrel/misc/SceneInfo/SceneInfoDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/RenderWindow/ModelessToolWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Crt.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/misc/VLTTextureUseMap.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXMain/SettingT.h"

namespace {

constexpr int kGeometryMemory = VLTSceneInfo::kGeometryMemory;

// The window's rectangle, kept between openings (a width of 0: the resource's placement).
SettingT<INIPrefSettingCollection> iSceneInfoX(int32_t(0), "iSceneInfoX:General");
SettingT<INIPrefSettingCollection> iSceneInfoY(int32_t(0), "iSceneInfoY:General");
SettingT<INIPrefSettingCollection> iSceneInfoW(int32_t(0), "iSceneInfoW:General");
SettingT<INIPrefSettingCollection> iSceneInfoH(int32_t(0), "iSceneInfoH:General");

// Set in WM_INITDIALOG and reset in WM_DESTROY; WM_SIZE is ignored while it does not name the
// dialog.
HWND g_sceneInfoWindow = nullptr;
// One record per measured cell. The position matters: column 2 of list 2450 stands for record 0,
// and the worst areas are stored as positions too.
std::vector<SceneInfoDialog::CellInfo> g_cellInfos;
// The rows of list 2449 hold pointers to these elements, so the vector must not grow or be emptied
// while such rows are still in use.
std::vector<SceneInfoDialog::CellInfo> g_childInfos;
// Rows of the texture lists point at its entries, so replacing the entries means filling those
// lists again.
VLTTextureUseMap g_textureUse;
// The ignore marks, seen lists and the two switches; the switches outlive the window.
SceneInfoDialog::MeasureContext g_measure;
double g_totalTime = 0.0;
uint64_t g_totalMemory = 0;
// Decides what the row data of the two left lists is. In texture mode 2450 holds TEX_USER_DATA
// pointers and 2449 holds forms; otherwise 2450 holds statistic numbers and 2449 holds CellInfo
// pointers.
bool g_textureMode = false;
HWND g_menuList = nullptr;  // the list the context menu was opened for
int g_shownCellColumn = -1;  // the cell whose children list 2449 shows

// A statistic's figure for the largest-cell search: bytes or milliseconds.
double SceneInfoFigure(const SceneInfoDialog::CellInfo& info, int statistic) {
  // Numbers below kStatisticCount are single statistics, whose budget cap tells whether the count
  // is already bytes or must be turned into a time. The numbers past them are the two total rows,
  // summed below.
  if (statistic < SceneInfoDialog::kStatisticCount) {
    return SceneInfoDialog::kBudgetCaps[statistic].memory ? double(info.counts[statistic])
                                                          : VLTSceneInfo::StatisticTime(statistic, info.counts[statistic]);
  }
  double sum = 0.0;
  for (int s = 0; s < SceneInfoDialog::kStatisticCount; ++s) {
    const bool memory = SceneInfoDialog::kBudgetCaps[s].memory;
    if (statistic == SceneInfoDialog::kTotalTimeRow && !memory) sum += VLTSceneInfo::StatisticTime(s, info.counts[s]);
    if (statistic == SceneInfoDialog::kTotalMemoryRow && memory) sum += double(info.counts[s]);
  }
  return sum;
}

}  // namespace

// Measures the loaded scene again and replaces the records, totals and worst areas. The cells come
// first, because the children pass walks the cells found there and the worst areas are positions
// in that list. The ignore marks and the two switches are inputs and are kept.
void SceneInfoDialog::CollectStatistics() {
  // 1. A new collection: the records and the texture use data start empty.
  g_cellInfos.clear();
  g_childInfos.clear();
  g_textureUse.Clear();
  g_measure.textureUse = &g_textureUse;
  g_measure.countedTextures.clear();
  g_measure.animatedBases.clear();
  g_totalTime = 0.0;
  g_totalMemory = 0;
  VLTSceneInfo::ClearWorstAreas();
  // The table must exist before the first cell is measured, and is built only when the switch asks
  // for it.
  if (g_measure.includeAddOnNodes) VLTSceneInfo::BuildAddOnNodeTable();
  QRN* world = QRN::GetSingletonOrNull();
  // Without a world the collection ends here with empty records and zero totals, which the window
  // then shows.
  if (world == nullptr) return;
  // 2. The current interior, else the middle of the loaded grid.
  if (QRNObjectCELL* interior = world->GetCurrentInteriorCell()) {
    g_cellInfos.push_back(VLTSceneInfo::MeasureCell(interior, g_measure));
  } else if (GridCellArray* grid = world->GetGrid()) {
    for (const auto& [i, j] : VLTSceneInfo::MeasuredGridPlaces(grid->GetDimension())) {
      QRNObjectCELL* cell = grid->GetCell(i, j);
      // Places without a cell or without loaded 3D get no record, so a record's position is not
      // its place in the grid.
      if (cell == nullptr || cell->Get3D() == nullptr) continue;
      g_cellInfos.push_back(VLTSceneInfo::MeasureCell(cell, g_measure));
    }
  }
  // 3. The whole scene's memory: the cells' geometry and every texture not ignored.
  for (const CellInfo& info : g_cellInfos) g_totalMemory += info.counts[kGeometryMemory];
  // Texture memory is taken from the use data instead of the cells' counts: an entry adds its size
  // once, however many users it lists.
  for (const TEX_USER_DATA& entry : g_textureUse.GetEntries()) {
    if (g_measure.ignoredTextures.count(entry.texture) == 0) g_totalMemory += entry.size;
  }
  // 4. One record per reference and land of those cells, the children's own pass.
  g_measure.countedTextures.clear();
  // The counted textures were emptied just before, so the children are measured without the marks
  // left by the cell pass.
  for (const CellInfo& info : g_cellInfos) {
    QRNObjectCELL* cell = info.cell;
    // Counts down from the reference count and reads i - 1, so 3 references are read as 2, 1, 0
    // and an empty cell never makes the unsigned index wrap.
    for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i - 1);
      if (VLTSceneInfo::IsMeasurable(reference)) g_childInfos.push_back(VLTSceneInfo::MeasureReference(reference, g_measure));
    }
    if (QRNObjectLAND* land = cell->GetLand()) g_childInfos.push_back(VLTSceneInfo::MeasureLand(land, cell, g_measure));
  }
  // 5. Per statistic the cell with the largest figure; the first wins ties.
  for (int s = 0; s <= kTotalMemoryRow; ++s) {
    // Starting at 0 with a strict comparison means a statistic that is 0 in all cells gets no
    // worst area. Figures of 5, 9 and 9 select cell 1.
    double best = 0.0;
    for (size_t c = 0; c < g_cellInfos.size(); ++c) {
      const double figure = SceneInfoFigure(g_cellInfos[c], s);
      // Added on the total time row alone, so a cell's time enters the sum once although the loop
      // visits the cell for many statistics.
      if (s == kTotalTimeRow) g_totalTime += figure;
      if (figure > best) {
        best = figure;
        VLTSceneInfo::SetWorstArea(uint32_t(s), int(c));
      }
    }
  }
}

// These accessors return the live data, not a snapshot: the next collection replaces the records,
// and destroying the window empties them.
const std::vector<SceneInfoDialog::CellInfo>& SceneInfoDialog::GetCellInfos() { return g_cellInfos; }
const std::vector<SceneInfoDialog::CellInfo>& SceneInfoDialog::GetChildInfos() { return g_childInfos; }
const VLTTextureUseMap& SceneInfoDialog::GetTextureUse() { return g_textureUse; }
double SceneInfoDialog::GetTotalTime() { return g_totalTime; }
uint64_t SceneInfoDialog::GetTotalMemory() { return g_totalMemory; }

// Changes the mark only; the figures follow at the next collection, which is why SceneInfoMark
// refreshes afterwards.
void SceneInfoDialog::SetReferenceIgnored(uint32_t handle, bool ignored) {
  if (ignored)
    g_measure.ignoredReferences.insert(handle);
  else
    g_measure.ignoredReferences.erase(handle);
}

// The mark is keyed by the texture and not by its use entry, so it still applies after a refresh
// has made the entries again.
void SceneInfoDialog::SetTextureIgnored(const NiTexture* texture, bool ignored) {
  if (ignored)
    g_measure.ignoredTextures.insert(texture);
  else
    g_measure.ignoredTextures.erase(texture);
}

// Both switches take effect at the next collection, so the check box handler refreshes after
// setting one.
void SceneInfoDialog::SetAggregateTextureUse(bool on) { g_measure.aggregateTextureUse = on; }
void SceneInfoDialog::SetIncludeAddOnNodes(bool on) { g_measure.includeAddOnNodes = on; }

namespace {

constexpr int kTotalsText = 2451;
constexpr int kCellsLabel = 2447;
constexpr int kCellsList = 2450;
constexpr int kChildrenLabel = 2448;
constexpr int kChildrenList = 2449;
constexpr int kGeometryList = 2452;
constexpr int kTextureList = 2453;
constexpr int kTextureModeBox = 1006;
constexpr int kAggregateBox = 1007;
constexpr int kAddOnNodesBox = 1008;
constexpr int kRefreshButton = 1016;
constexpr int kLoadFileButton = 1019;
constexpr uint32_t kContextMenu = 358;
constexpr uint32_t kIgnoreCommand = 40623;
constexpr uint32_t kConsiderCommand = 40624;
constexpr COLORREF kIgnoredColour = RGB(144, 144, 144);
// Kept free when columns are sized, so that a vertical scroll bar does not push the last column
// out of view.
constexpr int kScrollBarWidth = 16;

int SceneInfoClientWidth(HWND list) {
  RECT rect{};
  GetClientRect(list, &rect);
  return rect.right - rect.left;
}

// Empties list and forgets its sort; its columns are set up again.
void SceneInfoClearList(HWND list) {
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // 0 means unsorted. Real keys start at 1, so the first click on a column after this sorts
  // ascending.
  SetWindowLongPtrA(list, GWLP_USERDATA, 0);
}

// The columns of the two left lists in the normal mode.
void SceneInfoNormalColumns(HWND window) {
  HWND cells = GetDlgItem(window, kCellsList);
  SceneInfoClearList(cells);
  // Reads the cell records, so the collection must have run before the columns are made.
  VLTSceneInfo::SetupAreaColumns(cells, g_cellInfos);
  HWND children = GetDlgItem(window, kChildrenList);
  SceneInfoClearList(children);
  VLTSceneInfo::SetupFormColumns(children);
}

// The same two controls serve both modes. Their rows are removed before the columns change,
// because the row data means something else in the other mode.
void SceneInfoTextureColumns(HWND window) {
  HWND cells = GetDlgItem(window, kCellsList);
  SceneInfoClearList(cells);
  VLTSceneInfo::SetupTextureColumns(cells);
  HWND users = GetDlgItem(window, kChildrenList);
  SceneInfoClearList(users);
  VLTSceneInfo::SetupUserColumns(users);
}

// The per-area rows, texts and colours on request: the count statistics and
// their total time, then the memory ones and their total.
void SceneInfoFillStatistics(HWND window) {
  HWND list = GetDlgItem(window, kCellsList);
  // Read after the columns were set up, since the number of area columns depends on the measured
  // cells.
  const int columns = ListViewGetColumnCount(list);
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t s = 0; s < uint32_t(SceneInfoDialog::kStatisticCount); ++s) {
      // Pass 0 takes the statistics whose cap is not memory and pass 1 the memory ones. The row
      // stores the statistic's number, so the text lookup does not depend on the row's position.
      if (SceneInfoDialog::kBudgetCaps[s].memory == (pass == 1))
        ListViewInsertCallbackRow(list, reinterpret_cast<void*>(uintptr_t(s)), columns, -1);
    }
    // Added at the end of its pass, so each total stands directly below the rows it sums.
    const uint32_t total = pass == 0 ? VLTSceneInfo::kTotalTimeRow : VLTSceneInfo::kTotalMemoryRow;
    ListViewInsertCallbackRow(list, reinterpret_cast<void*>(uintptr_t(total)), columns, -1);
  }
}

void SceneInfoGetAreaText(NMLVDISPINFOA* info) {
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  // A text request for a sub-item carries no data; the row's is its number.
  const auto row = uint32_t(reinterpret_cast<uintptr_t>(ListViewGetItemData(info->hdr.hwndFrom, info->item.iItem)));
  const std::string text = VLTSceneInfo::GetAreaCellText(g_cellInfos, row, info->item.iSubItem);
  // The text is cut to the list's buffer and stays terminated, as snprintf counts the terminating
  // zero within cchTextMax.
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text.c_str());
}

void SceneInfoFillTextures(HWND list) {
  // The rows keep the entries' addresses and fetch their texts on request, so the entries must
  // stay in place while the rows are shown.
  for (const TEX_USER_DATA& entry : g_textureUse.GetEntries())
    ListViewInsertCallbackRow(list, const_cast<TEX_USER_DATA*>(&entry), 3, -1);
}

// Shows the forms using one texture; a null entry just empties the list. The form itself becomes
// the row data, which the user sort and the double-click rely on.
void SceneInfoFillUsers(HWND window, const TEX_USER_DATA* entry) {
  HWND list = GetDlgItem(window, kChildrenList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (entry == nullptr) return;
  for (QRNForm* form : entry->users) {
    const int row = ListViewInsertTextItem(list, VLTSceneInfo::GetUserCellText(form, 0).c_str(), -1, 0, form);
    ListViewSetItemText(list, VLTSceneInfo::GetUserCellText(form, 1).c_str(), row, 1);
  }
}

// The row data are the record addresses stored by SceneInfoShowChildren, so this order fits list
// 2449 in normal mode only.
int CALLBACK SceneInfoCompareChildren(LPARAM first, LPARAM second, LPARAM key) {
  return VLTSceneInfo::CompareFormRows(reinterpret_cast<const VLTSceneInfo*>(first),
                                       reinterpret_cast<const VLTSceneInfo*>(second), int32_t(key));
}

int CALLBACK SceneInfoCompareUsers(LPARAM first, LPARAM second, LPARAM key) {
  return VLTSceneInfo::CompareUserRows(reinterpret_cast<const QRNForm*>(first),
                                       reinterpret_cast<const QRNForm*>(second), int32_t(key));
}

int CALLBACK SceneInfoCompareTextures(LPARAM first, LPARAM second, LPARAM key) {
  return SceneInfoDialog::CompareTextureRows(reinterpret_cast<const TEX_USER_DATA*>(first),
                                             reinterpret_cast<const TEX_USER_DATA*>(second), int32_t(key));
}

// Unlike the other orders, the row data here is a handle's value and not a pointer, so it is
// turned back into a handle before comparing.
int CALLBACK SceneInfoCompareGeometry(LPARAM first, LPARAM second, LPARAM key) {
  return SceneInfoDialog::CompareGeometryRows(QXPointerHandle<QRNObjectREFR>(uint32_t(first)),
                                              QXPointerHandle<QRNObjectREFR>(uint32_t(second)), int32_t(key));
}

// Fills 2449 with the children of the cell in column (2 and on); false
// when the column names no cell.
bool SceneInfoShowChildren(HWND window, int column) {
  // The first two columns stand for no cell. With 3 cells, column 2 gives index 0 and column 4
  // gives index 2, while columns 1 and 5 are refused and leave the list as it was.
  const int index = column - 2;
  if (index < 0 || size_t(index) >= g_cellInfos.size()) return false;
  g_shownCellColumn = index;
  QRNObjectCELL* cell = g_cellInfos[size_t(index)].cell;
  HWND list = GetDlgItem(window, kChildrenList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (SceneInfoDialog::CellInfo& child : g_childInfos) {
    // The children of the measured cells share one vector, so the rows are picked by their cell.
    if (child.cell != cell || child.form == nullptr) continue;
    const int row = ListViewInsertTextItem(list, VLTSceneInfo::GetFormCellText(&child, 0).c_str(), -1, 0, &child);
    // Column 0 was filled by the insertion. This inner column counts those of the children list
    // and hides the parameter, which named a column of the cell list.
    for (int column = 1; column <= SceneInfoDialog::kStatisticCount + 2; ++column)
      ListViewSetItemText(list, VLTSceneInfo::GetFormCellText(&child, column).c_str(), row, column);
  }
  // Stores key 1, ascending by column 0, to match the sort that follows; a first click on that
  // column therefore reverses the order.
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  SendMessageA(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&SceneInfoCompareChildren));
  return true;
}

void SceneInfoFillSideLists(HWND window) {
  // The references met, by their base objects' editor IDs.
  HWND geometry = GetDlgItem(window, kGeometryList);
  SendMessageA(geometry, LVM_DELETEALLITEMS, 0, 0);
  // The columns are made on the first fill only; later refreshes replace just the rows and keep
  // widths the user has dragged.
  if (ListViewGetColumnCount(geometry) == 0)
    ListViewInsertColumn(geometry, 0, "Name", SceneInfoClientWidth(geometry) - kScrollBarWidth, 0);
  for (uint32_t value : g_measure.seenReferences) {
    QXHandleRefPointer<QRNObjectREFR> reference =
        MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(value));
    // A handle that no longer leads to a reference gets no row.
    if (reference.Get() == nullptr) continue;
    const QRNForm* base = reference->GetBaseObject();
    const char* name = base != nullptr ? base->GetEditorID().c_str() : nullptr;
    // The row stores the handle's value instead of the reference's address, so the reference is
    // looked up again when the row is used and may go away in the meantime.
    ListViewInsertTextItem(geometry, name != nullptr && base != nullptr ? name : "(no base object)", -1, 0,
                           reinterpret_cast<void*>(uintptr_t(value)));
  }
  // The textures met that the texture use data holds.
  HWND textures = GetDlgItem(window, kTextureList);
  SendMessageA(textures, LVM_DELETEALLITEMS, 0, 0);
  if (ListViewGetColumnCount(textures) == 0) {
    const int width = SceneInfoClientWidth(textures) - kScrollBarWidth;
    // Multiplying before dividing keeps the integer shares from becoming 0: a width of 300 gives
    // 210, 60 and 30.
    ListViewInsertColumn(textures, 0, "Name", width * 7 / 10, 0);
    ListViewInsertColumn(textures, 1, "Size", width * 2 / 10, 0);
    ListViewInsertColumn(textures, 2, "Uses", width / 10, 0);
  }
  for (const NiPointer<NiTexture>& texture : g_measure.seenTextures) {
    // A texture met during measuring but absent from the use data is left out, as there would be
    // no entry to take size and uses from.
    if (const TEX_USER_DATA* entry = g_textureUse.Find(texture))
      ListViewInsertCallbackRow(textures, const_cast<TEX_USER_DATA*>(entry), 3, -1);
  }
}

void SceneInfoSetTextureMode(HWND window, bool on) {
  // Set before the lists are touched, because the notifications they send while being filled are
  // routed by this flag.
  g_textureMode = on;
  // Both lists are about to be emptied, so no cell's children are shown until a cell column is
  // clicked again.
  g_shownCellColumn = -1;
  SetDlgItemTextA(window, kCellsLabel, on ? "Used Textures" : "Data for Loaded Cells");
  SetDlgItemTextA(window, kChildrenLabel, on ? "Texture Users" : "Data for Cell Children");
  if (on) {
    SceneInfoTextureColumns(window);
    SceneInfoFillTextures(GetDlgItem(window, kCellsList));
  } else {
    SceneInfoNormalColumns(window);
    SceneInfoFillStatistics(window);
  }
  HWND cells = GetDlgItem(window, kCellsList);
  // Skipped for an empty list. In texture mode, a first row that becomes selected fills the users
  // list through LVN_ITEMCHANGED.
  if (SendMessageA(cells, LVM_GETITEMCOUNT, 0, 0) > 0) ListViewClickItem(cells, 0);
}

// Serves list 2453 in both modes and list 2450 in texture mode; the rows of both carry
// TEX_USER_DATA pointers.
void SceneInfoGetText(NMLVDISPINFOA* info) {
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const auto* entry = reinterpret_cast<const TEX_USER_DATA*>(info->item.lParam);
  if (entry == nullptr) {
    // A text request for a sub-item carries no data; find the row's.
    entry = reinterpret_cast<const TEX_USER_DATA*>(ListViewGetItemData(info->hdr.hwndFrom, info->item.iItem));
  }
  const std::string text = entry != nullptr ? VLTSceneInfo::GetTextureCellText(*entry, info->item.iSubItem) : "";
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text.c_str());
}

LRESULT SceneInfoCustomDraw(NMLVCUSTOMDRAW* draw, int id) {
  // The control reports single rows only when this first stage asks for them; without it the
  // colouring below would not be reached.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  const LPARAM data = reinterpret_cast<LPARAM>(ListViewGetItemData(draw->nmcd.hdr.hwndFrom, int(draw->nmcd.dwItemSpec)));
  bool ignored = false;
  // The list's ID decides how to read the row data: a handle value in the geometry list, an entry
  // pointer in the texture list.
  if (id == kGeometryList) {
    ignored = g_measure.ignoredReferences.count(uint32_t(data)) != 0;
  } else if (const auto* entry = reinterpret_cast<const TEX_USER_DATA*>(data)) {
    ignored = g_measure.ignoredTextures.count(entry->texture) != 0;
  }
  if (ignored) draw->clrText = kIgnoredColour;
  return CDRF_DODEFAULT;
}

// Sorts list by column: the same column again reverses, another sorts ascending.
LPARAM SceneInfoNextSortKey(HWND list, int column) {
  const LPARAM stored = GetWindowLongPtrA(list, GWLP_USERDATA);
  // Clicking column 1 repeatedly gives 2, -2, 2. Moving to column 0 gives 1, whatever the previous
  // direction was.
  const LPARAM key = (stored == column + 1) ? -(column + 1) : (stored == -(column + 1) ? column + 1 : column + 1);
  SetWindowLongPtrA(list, GWLP_USERDATA, key);
  return key;
}

void SceneInfoColumnClick(HWND window, const NMLISTVIEW* click) {
  HWND list = click->hdr.hwndFrom;
  const int id = int(click->hdr.idFrom);
  PFNLVCOMPARE compare = nullptr;
  if (id == kCellsList) {
    // In normal mode the columns of this list are cells, so a click on a header selects the cell
    // whose children are shown and sorts nothing.
    if (!g_textureMode) {
      SceneInfoShowChildren(window, click->iSubItem);
      return;
    }
    compare = &SceneInfoCompareTextures;
  } else if (id == kChildrenList) {
    // Before a cell has been chosen the list has no child rows to sort.
    if (!g_textureMode && g_shownCellColumn < 0) return;
    compare = g_textureMode ? &SceneInfoCompareUsers : &SceneInfoCompareChildren;
  } else if (id == kGeometryList) {
    compare = &SceneInfoCompareGeometry;
  } else if (id == kTextureList) {
    compare = &SceneInfoCompareTextures;
  } else {
    return;
  }
  // The key travels as WPARAM and comes back as the third argument of the compare function, where
  // its sign gives the direction.
  SendMessageA(list, LVM_SORTITEMS, WPARAM(SceneInfoNextSortKey(list, click->iSubItem)), reinterpret_cast<LPARAM>(compare));
}

void SceneInfoGoTo(HWND list, int row) {
  void* data = ListViewGetItemData(list, row);
  if (data == nullptr) return;
  // The row data is the user form itself in texture mode and a child record otherwise, so the mode
  // must match the rows now in the list.
  QRNForm* form = g_textureMode ? static_cast<QRNForm*>(data) : static_cast<SceneInfoDialog::CellInfo*>(data)->form;
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (form == nullptr || renderWindow == nullptr) return;
  // References and lands are the two kinds with a place to go to; other forms that use a texture
  // are ignored.
  if (auto* reference = dynamic_cast<QRNObjectREFR*>(form)) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    renderWindow->GoToReference(handle);
  } else if (auto* land = dynamic_cast<QRNObjectLAND*>(form)) {
    const QRNObjectCELL* cell = land->GetParentCell();
    if (cell == nullptr) return;
    // Takes the centre of a cell 4096 units wide. Grid x 3 gives 12288 + 2048 = 14336, and grid x
    // -1 gives -2048.
    const float x = float(cell->GetGridX()) * 4096.0f + 2048.0f;
    const float y = float(cell->GetGridY()) * 4096.0f + 2048.0f;
    float height = 0.0f;
    // Where the land reports no height the camera is placed for height 0.
    if (!land->GetHeightAt(x, y, height)) height = 0.0f;
    const float position[3] = {x, y, height};
    renderWindow->PlaceCamera(position);
  }
}

// Ignore or consider the selected row of the list the menu was opened for.
void SceneInfoMark(HWND window, bool ignore) {
  // The menu command does not say which list it came from, so the list was remembered at the right
  // click.
  HWND list = g_menuList;
  if (list == nullptr) return;
  const int row = ListViewGetSelectedIndex(list);
  // Does nothing unless a row is selected.
  if (row < 0) return;
  void* data = ListViewGetItemData(list, row);
  if (GetDlgCtrlID(list) == kGeometryList) {
    SceneInfoDialog::SetReferenceIgnored(uint32_t(reinterpret_cast<uintptr_t>(data)), ignore);
  } else if (const auto* entry = static_cast<const TEX_USER_DATA*>(data)) {
    SceneInfoDialog::SetTextureIgnored(entry->texture, ignore);
    // The row is made again by the refresh: find it by its texture.
    const NiTexture* texture = entry->texture;
    SceneInfoDialog::Refresh(window);
    ListViewSelectItemByData(list, const_cast<TEX_USER_DATA*>(g_textureUse.Find(texture)), false);
    return;
  }
  // The handle value is still the row's data after the refresh, so the same value finds the row
  // again.
  SceneInfoDialog::Refresh(window);
  ListViewSelectItemByData(list, data, false);
}

void SceneInfoLoadFile(HWND window) {
  char path[MAX_PATH] = "";
  if (QRNDialog::ShowTextFileDialog(window, "", "Select Texture User Map File", true, path, sizeof(path), nullptr)) {
    // Rows in these lists may point at the entries that loading replaces, so they go first.
    SendMessageA(GetDlgItem(window, kCellsList), LVM_DELETEALLITEMS, 0, 0);
    SendMessageA(GetDlgItem(window, kChildrenList), LVM_DELETEALLITEMS, 0, 0);
    // A failed load is reported, and the window still goes on to show whatever the use data then
    // holds.
    if (!g_textureUse.LoadFromFile(path)) ReportWarning(WarningCategory::Default, "Failed to load data from file %s.", path);
  }
  CheckDlgButton(window, kTextureModeBox, BST_CHECKED);
  // Only the display is rebuilt. A full Refresh would measure the scene and clear the data just
  // loaded.
  SceneInfoSetTextureMode(window, true);
  // The texture list points into the same use data and has to be filled from the new entries.
  SceneInfoFillSideLists(window);
}

// Moves control by (dx, dy) and grows it by (dw, dh).
void SceneInfoShift(HWND window, int id, int dx, int dy, int dw, int dh) {
  ModelessToolWindow::ShiftControl(window, GetDlgItem(window, id), dx, dy, dw, dh);
}

// The client size at the last layout.
POINT g_layoutSize{0, 0};

void SceneInfoLayout(HWND window, int width, int height) {
  // The layout works with differences: going from 800 to 830 pixels wide gives dw = 30, which
  // moves or widens the controls. The recorded size must therefore match the controls' present
  // positions.
  const int dw = width - g_layoutSize.x, dh = height - g_layoutSize.y;
  g_layoutSize = POINT{width, height};
  // A size message without a change moves nothing and stores no placement.
  if (dw == 0 && dh == 0) return;
  SceneInfoShift(window, kCellsList, 0, 0, dw, dh / 2);
  SceneInfoShift(window, kChildrenLabel, 0, dh / 2, 0, 0);
  // Takes the rest of the height, so both parts add up to dh even when it is odd: 5 is split into
  // 2 and 3. The lower list also moves down by the upper one's growth.
  SceneInfoShift(window, kChildrenList, 0, dh / 2, dw, dh - dh / 2);
  for (int id : {kRefreshButton, kTextureModeBox, kAddOnNodesBox, kAggregateBox, kLoadFileButton})
    SceneInfoShift(window, id, 0, dh, 0, 0);
  SceneInfoShift(window, kTotalsText, 0, 0, dw, 0);
  SceneInfoShift(window, IDCANCEL, dw, dh, 0, 0);
  // The right-hand lists move by the full dw without widening, and share dh in the same way as the
  // left ones.
  SceneInfoShift(window, kGeometryList, dw, 0, 0, dh / 2);
  SceneInfoShift(window, 2455, dw, 0, 0, 0);
  SceneInfoShift(window, kTextureList, dw, dh / 2, 0, dh - dh / 2);
  SceneInfoShift(window, 2456, dw, dh / 2, 0, 0);
  ModelessToolWindow::StorePlacement(window, iSceneInfoX, iSceneInfoY, iSceneInfoW, iSceneInfoH);
}

// The window's size when it opened: dragging an edge never makes it smaller.
SIZE g_minimumSize{0, 0};

void SceneInfoHoldMinimumSize(WPARAM edge, RECT* rect) {
  if (rect == nullptr) return;
  if (rect->right - rect->left < g_minimumSize.cx) {
    // The edge being dragged gives way and the opposite one stays. With a minimum of 800, dragging
    // the left edge to 300 while the right is at 1000 puts left back to 200.
    if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
      rect->left = rect->right - g_minimumSize.cx;
    else
      rect->right = rect->left + g_minimumSize.cx;
  }
  if (rect->bottom - rect->top < g_minimumSize.cy) {
    // The same rule for the height: a top edge or top corner moves the top back, other edges move
    // the bottom.
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
      rect->top = rect->bottom - g_minimumSize.cy;
    else
      rect->bottom = rect->top + g_minimumSize.cy;
  }
}

}  // namespace

void SceneInfoDialog::Refresh(HWND window) {
  // Without a window nothing is measured either, so the records stay as they were.
  if (window == nullptr) return;
  // 1. Measure again.
  CollectStatistics();
  // 2. The left lists for the mode, first row clicked.
  SceneInfoSetTextureMode(window, g_textureMode);
  // 3. The totals line.
  char memory[160] = "";
  // Formatted from the total just collected, so it must come after the measuring step.
  VLTSceneInfo::FormatMemoryUsage(g_totalMemory, memory, sizeof(memory), false);
  char totals[300];
  std::snprintf(totals, sizeof(totals), "T Number: %.2f ms    M Number: %s", g_totalTime, memory);
  SetDlgItemTextA(window, kTotalsText, totals);
  // 4. The references and textures met.
  SceneInfoFillSideLists(window);
}

HWND SceneInfoDialog::Open(HWND parent) {
  // One window at most: a second call brings the open one to the front, and parent is then not
  // used.
  if (HWND open = g_sceneInfoWindow) {
    SetForegroundWindow(open);
    return open;
  }
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResourceID), parent, &SceneInfoDialogProc, 0);
}

HWND SceneInfoDialog::GetWindow() { return g_sceneInfoWindow; }

INT_PTR CALLBACK SceneInfoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Set before MoveWindow below, whose WM_SIZE is laid out only for the registered window.
      g_sceneInfoWindow = dialog;
      QRNDialog::AddOpenFormDialog(dialog);
      RECT client{};
      GetClientRect(dialog, &client);
      // The resource's own size, recorded before the stored placement is applied, so that the
      // resulting WM_SIZE moves the controls by the right difference.
      g_layoutSize = POINT{client.right, client.bottom};
      RECT frame{};
      GetWindowRect(dialog, &frame);
      // Also taken before the stored placement, so the lower limit is the resource's size and not
      // the size of the last session.
      g_minimumSize = SIZE{frame.right - frame.left, frame.bottom - frame.top};
      if (iSceneInfoW.GetInt() != 0)
        MoveWindow(dialog, iSceneInfoX.GetInt(), iSceneInfoY.GetInt(), iSceneInfoW.GetInt(), iSceneInfoH.GetInt(), FALSE);
      // The mode starts afresh with the new dialog, while the two switches are read back from
      // g_measure into their boxes.
      g_textureMode = false;
      CheckDlgButton(dialog, kAggregateBox, g_measure.aggregateTextureUse ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, kAddOnNodesBox, g_measure.includeAddOnNodes ? BST_CHECKED : BST_UNCHECKED);
      SceneInfoDialog::Refresh(dialog);
      QRNDialog::AddPopupMenu(dialog, kContextMenu);
      ShowWindow(dialog, SW_SHOW);
      return TRUE;
    }
    case WM_SIZE:
      // Sizes arriving before WM_INITDIALOG has recorded a starting size are ignored.
      if (g_sceneInfoWindow == dialog) SceneInfoLayout(dialog, LOWORD(lParam), HIWORD(lParam));
      return FALSE;
    case WM_SIZING:
      // The rectangle is changed in place, and TRUE tells Windows that the message was processed.
      SceneInfoHoldMinimumSize(wParam, reinterpret_cast<RECT*>(lParam));
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      const int id = int(header->idFrom);
      // Must come before the general test for the cell list below: in texture mode its rows hold
      // entry pointers, not statistic numbers.
      if (header->code == LVN_GETDISPINFOA && (id == kTextureList || (id == kCellsList && g_textureMode))) {
        SceneInfoGetText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return TRUE;
      }
      if (header->code == LVN_GETDISPINFOA && id == kCellsList) {
        SceneInfoGetAreaText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return TRUE;
      }
      if (header->code == NM_CUSTOMDRAW && id == kCellsList && !g_textureMode) {
        // A dialog procedure's own result only says whether the message was handled, so the
        // drawing answer goes through DWLP_MSGRESULT.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT,
                          VLTSceneInfo::GetAreaCellColors(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)));
        return TRUE;
      }
      if (header->code == NM_CUSTOMDRAW && (id == kGeometryList || id == kTextureList)) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, SceneInfoCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam), id));
        return TRUE;
      }
      if (header->code == LVN_COLUMNCLICK) {
        SceneInfoColumnClick(dialog, reinterpret_cast<const NMLISTVIEW*>(lParam));
        return TRUE;
      }
      if (header->code == LVN_ITEMCHANGED && id == kCellsList && g_textureMode) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Reacts only when a row becomes selected. Focus changes and deselection send the same
        // notification and would refill the users list needlessly.
        if ((change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0)
          SceneInfoFillUsers(dialog, static_cast<const TEX_USER_DATA*>(ListViewGetItemData(header->hwndFrom, change->iItem)));
        return TRUE;
      }
      if (header->code == NM_DBLCLK && id == kChildrenList) {
        SceneInfoGoTo(header->hwndFrom, reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
        return TRUE;
      }
      if (header->code == NM_RCLICK && (id == kGeometryList || id == kTextureList)) {
        // Kept for SceneInfoMark, since the chosen command arrives later as a plain WM_COMMAND.
        g_menuList = header->hwndFrom;
        if (DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(dialog, kContextMenu)) {
          POINT cursor{};
          GetCursorPos(&cursor);
          TrackPopupMenu(menu->m_subMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, dialog, nullptr);
        }
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kRefreshButton:
          SceneInfoDialog::Refresh(dialog);
          return TRUE;
        case kTextureModeBox:
          // Switches the display over the data already collected, without measuring again.
          SceneInfoSetTextureMode(dialog, IsDlgButtonChecked(dialog, kTextureModeBox) == BST_CHECKED);
          return TRUE;
        case kAggregateBox:
        case kAddOnNodesBox: {
          const bool on = IsDlgButtonChecked(dialog, LOWORD(wParam)) == BST_CHECKED;
          if (LOWORD(wParam) == kAggregateBox) SceneInfoDialog::SetAggregateTextureUse(on);
          else SceneInfoDialog::SetIncludeAddOnNodes(on);
          SceneInfoDialog::Refresh(dialog);
          InvalidateRect(dialog, nullptr, TRUE);
          return TRUE;
        }
        case kLoadFileButton:
          SceneInfoLoadFile(dialog);
          return TRUE;
        case kIgnoreCommand:
        case kConsiderCommand:
          SceneInfoMark(dialog, LOWORD(wParam) == kIgnoreCommand);
          return TRUE;
        case IDCANCEL:
        case IDOK:
          // The dialog was made by CreateDialogParam and is modeless, so it is closed with
          // DestroyWindow and not EndDialog.
          DestroyWindow(dialog);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      if (g_sceneInfoWindow == dialog) {
        // The window still has its rectangle at this point, so its last placement can be stored.
        ModelessToolWindow::StorePlacement(dialog, iSceneInfoX, iSceneInfoY, iSceneInfoW, iSceneInfoH);
        QRNDialog::RemoveOpenFormDialog(dialog);
        g_sceneInfoWindow = nullptr;
        g_menuList = nullptr;
        // The child controls still exist during WM_DESTROY. Their rows are removed before the
        // records and entries they point at are cleared below.
        SendMessageA(GetDlgItem(dialog, kCellsList), LVM_DELETEALLITEMS, 0, 0);
        SendMessageA(GetDlgItem(dialog, kChildrenList), LVM_DELETEALLITEMS, 0, 0);
        g_cellInfos.clear();
        g_childInfos.clear();
        g_textureUse.Clear();
        // The ignore marks end with the window; the aggregate and add-on node switches in the same
        // object are left alone.
        g_measure.ignoredReferences.clear();
        g_measure.ignoredTextures.clear();
        g_measure.seenReferences.clear();
        g_measure.seenReferenceSet.clear();
        g_measure.seenTextures.clear();
        g_measure.countedTextures.clear();
        VLTSceneInfo::ClearWorstAreas();
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// ---- List orders ----

namespace {

// The editor ID of a reference's base object ("" without one).
const char* SceneInfoBaseEditorID(QRNObjectREFR* reference) {
  QRNForm* base = reference->GetBaseObject();
  // The text may be null even when there is a base object. Returning "" instead lets the caller
  // use strcmp directly.
  const char* editorID = base != nullptr ? base->GetEditorID().c_str() : nullptr;
  return editorID != nullptr ? editorID : "";
}

}  // namespace

int SceneInfoDialog::CompareGeometryRows(const QXPointerHandle<QRNObjectREFR>& first,
                                         const QXPointerHandle<QRNObjectREFR>& second, int32_t key) {
  QXHandleRefPointer<QRNObjectREFR> firstReference = MakeReferencePointerFromConstHandle(first);
  QXHandleRefPointer<QRNObjectREFR> secondReference = MakeReferencePointerFromConstHandle(second);
  int result = 1;
  if (firstReference.Get() == nullptr || secondReference.Get() == nullptr) {
    // When just the first reference is gone it sorts before the living one; a negative key turns
    // this round, as it does the names.
    result = firstReference.Get() == nullptr && secondReference.Get() != nullptr ? -1 : 1;
  } else if (key == 1 || key == -1 || key == 2 || key == -2) {
    const int order =
        std::strcmp(SceneInfoBaseEditorID(firstReference.Get()), SceneInfoBaseEditorID(secondReference.Get()));
    // Reduces strcmp's result to -1, 0 or 1, so that the negation for a descending key is exact.
    result = order < 0 ? -1 : (order > 0 ? 1 : 0);
  } else {
    return 1;
  }
  return key < 0 ? -result : result;
}

int SceneInfoDialog::CompareTextureRows(const TEX_USER_DATA* first, const TEX_USER_DATA* second, int32_t key) {
  // The same order sorts list 2453 and, in texture mode, list 2450.
  return VLTSceneInfo::CompareTextureRows(first, second, key);
}
