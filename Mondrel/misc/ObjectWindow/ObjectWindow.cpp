/*
 * Drives the dialogs that pair a tree of form categories and folders with a list of the matching
 * forms. A tree selection sets the window's category and folder, FillList gathers the forms that
 * pass these and the text filter, and the list then asks for its cell texts through WM_NOTIFY. An
 * ObjectWindowState hangs on its window's user data from WM_INITDIALOG to WM_DESTROY and sits in
 * g_windows, which the functions acting on all windows walk. Tree items point into the shared
 * ObjectWindowTree and rows point to forms, so both controls must be emptied before those objects
 * go.
 */
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowColumns.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowSortKeys.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowState.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowTree.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Crt.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Gdi.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/Memory/ThreadLocalRecord.h"
#include "QXCore/QXString.h"
#include "QXCore/QXStringUtilities.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXResource/FilePathUtilities.h"

namespace {

// Milliseconds from the last edit of the filter box to the refill of the list, 500 unless the
// setting says otherwise.
SettingT<INISettingCollection> iObjectWindowFilterDelay(int32_t(500), "iObjectWindowFilterDelay:General");
SettingT<INISettingCollection> bObjectWindowStartInAll(false, "bObjectWindowStartInAll:General");

constexpr UINT_PTR kFilterTimer = 77;
constexpr uint32_t kSortSlots = ObjectWindowState::kSortSlots;

// OnInitDialog allocates a state and adds it; WM_DESTROY removes and deletes it. The order is that
// of creation, so front() is the oldest window.
std::vector<ObjectWindowState*> g_windows;

// The leading dot and backslash make the profile functions use the current directory; a bare file
// name would send them to the Windows directory.
void PrefsPath(char* out, uint32_t size) { std::snprintf(out, size, ".\\%s", EditorStartupState::GetApplicationName(4)); }

int ReadPrefInt(const char* key, int fallback) {
  char path[300];
  PrefsPath(path, sizeof(path));
  return static_cast<int>(GetPrivateProfileIntA("常规", key, fallback, path));
}

void WritePrefInt(const char* key, int value) {
  char path[300];
  char text[32];
  PrefsPath(path, sizeof(path));
  std::snprintf(text, sizeof(text), "%d", value);
  WritePrivateProfileStringA("常规", key, text, path);
}

// Null before WM_INITDIALOG has stored the state and again once WM_DESTROY has cleared it, so
// callers have to check the result.
ObjectWindowState* StateOf(HWND window) {
  return reinterpret_cast<ObjectWindowState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

uint32_t GroupOfCategory(uint32_t category) {
  // Categories from kObjectCategoryNotListed up are not looked up at all; they get the same "none"
  // group as a category without a factory.
  IFormFactory* factory = category < kObjectCategoryNotListed ? IFormFactory::FindByObjectType(category) : nullptr;
  return factory != nullptr ? factory->GetObjectCategoryGroup() : kObjectCategoryGroupNone;
}

std::string LowerText(const char* text) {
  std::string lower = text != nullptr ? text : "";
  // The step through unsigned char matters for bytes above 127: as negative char values they are
  // outside the range tolower accepts.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

void LoadColumnWidths(ObjectWindowState& state) {
  for (uint32_t id = 0; id < kObjectWindowColumnCount; ++id) {
    char key[64];
    std::snprintf(key, sizeof(key), "Object Column %d width", static_cast<int>(id));
    int width = ReadPrefInt(key, 0);
    // Zero means nothing is stored, so a saved width of 0 also falls back to the default. Narrow
    // is tested first and gives 4, then numeric gives 45; of the rest, column 0 gets 120 and the
    // others 60.
    if (width == 0) {
      const ObjectWindowColumnInfo& column = GetObjectWindowColumn(id);
      width = column.narrow ? 4 : (column.numeric ? 45 : (id == 0 ? 120 : 60));
    }
    state.widths[id] = width;
  }
}

void SaveColumnWidths(const ObjectWindowState& state) {
  for (uint32_t id = 0; id < kObjectWindowColumnCount; ++id) {
    char key[64];
    std::snprintf(key, sizeof(key), "Object Column %d width", static_cast<int>(id));
    WritePrefInt(key, state.widths[id]);
  }
}

// Besides emptying the list, this picks up widths the user has dragged. They are read by position
// and stored by column ID while the columns still exist, so a refill brings a column back as wide
// as it was.
void ClearColumns(ObjectWindowState& state) {
  SendMessageA(state.list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < state.columnIds.size(); ++i) {
    const int width = static_cast<int>(SendMessageA(state.list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
    if (width > 0) state.widths[state.columnIds[i]] = width;
  }
  // Column 0 is deleted until the message fails, since the others move down by one after a
  // deletion.
  while (SendMessageA(state.list, LVM_DELETECOLUMN, 0, 0)) {
  }
  state.columnIds.clear();
}

// The list's sort compares the rows' keys, taken once for the sort; the list
// passes the rows' positions from before the sort (LVM_SORTITEMSEX).
int CALLBACK CompareSortKeys(LPARAM a, LPARAM b, LPARAM keys) {
  return reinterpret_cast<const ObjectWindowSortKeys*>(keys)->Compare(static_cast<size_t>(a), static_cast<size_t>(b));
}

int32_t CurrentSortValue(const ObjectWindowState& state) {
  // Categories from kSortSlots up share the last slot. The value is a column ID plus one, negated
  // for the reverse order, so that column 0 can carry a sign too: 1 and -1 both mean column 0.
  return state.sortValues[state.category < kSortSlots ? state.category : kSortSlots - 1];
}

void SortList(ObjectWindowState& state) {
  ObjectWindowSortKeys keys(CurrentSortValue(state));
  const int rows = static_cast<int>(SendMessageA(state.list, LVM_GETITEMCOUNT, 0, 0));
  std::vector<QRNForm*> forms(static_cast<size_t>(std::max(rows, 0)));
  // The index in forms has to equal the row's position at this moment, because CompareSortKeys
  // receives positions and uses them as indexes into the keys.
  for (int row = 0; row < rows; ++row) forms[size_t(row)] = static_cast<QRNForm*>(ListViewGetItemData(state.list, row));
  keys.AddRows(forms);
  SendMessageA(state.list, LVM_SORTITEMSEX, reinterpret_cast<WPARAM>(&keys), reinterpret_cast<LPARAM>(&CompareSortKeys));
}

bool PassesFilter(const ObjectWindowState& state, const QRNForm* form) {
  // An empty pattern or a lone star lets a form through without looking at its texts.
  if (state.pattern[0] == '\0' || std::strcmp(state.pattern, "*") == 0) return true;
  if (WildcardMatch(form->GetFormEditorID(), state.pattern)) return true;
  char id[16];
  // The form ID is matched as eight upper-case hex digits, so 0x1A2B is tested as 00001A2B.
  std::snprintf(id, sizeof(id), "%08X", form->GetFormID());
  return WildcardMatch(id, state.pattern);
}

// Columns are packed without gaps: the next position is the current size of columnIds, and the ID
// pushed there lets later code turn a list position back into a column. If IDs 0, 1 and 4 apply,
// position 2 holds ID 4.
void InsertColumns(ObjectWindowState& state, const QRNForm* first) {
  for (uint32_t id = 0; id < kObjectWindowColumnCount; ++id) {
    if (!ObjectWindowColumns::ColumnApplies(id, first, state.category)) continue;
    const ObjectWindowColumnInfo& column = GetObjectWindowColumn(id);
    ListViewInsertColumn(state.list, static_cast<int>(state.columnIds.size()), column.header, state.widths[id],
                         column.numeric ? LVCFMT_CENTER : LVCFMT_LEFT);
    state.columnIds.push_back(id);
  }
}

// Rebuilds columns and rows for the state's category, the given folder and the filter pattern. The
// argument is copied into state.folder, so a caller that wants to keep the current folder passes a
// copy of it, not that buffer itself; null means no folder. Without a data handler the columns
// still appear, over an empty list.
void FillList(ObjectWindowState& state, const char* folder) {
  ClearColumns(state);
  CopyString(state.folder, sizeof(state.folder), folder != nullptr ? folder : "");
  const size_t prefix = std::strlen(state.folder);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  const QRNForm* first = nullptr;
  std::vector<QRNForm*> listed;
  if (handler != nullptr) {
    // Drawing stays off while the rows go in one by one. It must be switched on again after the
    // last one, or the list would stay unpainted.
    SendMessageA(state.list, WM_SETREDRAW, FALSE, 0);
    for (uint32_t category = 0; category < kObjectCategoryNotListed; ++category) {
      if (state.category != kObjectWindowAllCategory && state.category != category) continue;
      IFormFactory* factory = IFormFactory::FindByObjectType(category);
      if (factory == nullptr) continue;
      const uint8_t type = factory->GetFormType();
      const uint32_t count = handler->GetFormCount(type);
      for (uint32_t index = 0; index < count; ++index) {
        QRNForm* form = handler->GetFormAt(type, index);
        if (form == nullptr) continue;
        if (prefix > 0) {
          QXString model;
          form->GetModelPath(model);
          // Compares as many characters as the folder has, ignoring case, so forms in its
          // subfolders match too. A form without a model path never matches a folder.
          if (model.c_str() == nullptr || _strnicmp(model.c_str(), state.folder, prefix) != 0) continue;
        }
        if (!PassesFilter(state, form)) continue;
        listed.push_back(form);
        if (first == nullptr) first = form;
      }
    }
    // Columns: those the first listed form shows.
    InsertColumns(state, first);
    // The rows go in in the order the list's sort gives them (a stable sort
    // of the handler's order), so the list needs no sort of its own.
    ObjectWindowSortKeys keys(CurrentSortValue(state));
    keys.AddRows(listed);
    const int columns = static_cast<int>(state.columnIds.size());
    for (QRNForm* form : keys.SortedForms()) {
      const int row = ListViewInsertCallbackItem(state.list, form, true, -1);
      // Every cell of a row is a text callback.
      for (int column = 1; column < columns && row >= 0; ++column) {
        ListViewSetSubItemText(state.list, LPSTR_TEXTCALLBACKA, row, column);
      }
    }
    SendMessageA(state.list, WM_SETREDRAW, TRUE, 0);
  } else {
    InsertColumns(state, nullptr);
  }
}

// The tree: ten roots, each node followed by its children.
HTREEITEM InsertTreeItems(ObjectWindowState& state, ObjectTreeNode* node, HTREEITEM parent, bool last) {
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent;
  // TVI_SORT places an item by its text among its siblings. The text is a callback, so the control
  // asks OnTreeNotify for it during the insertion, and the node has to be in lParam by then.
  insert.hInsertAfter = last ? TVI_LAST : TVI_SORT;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = LPSTR_TEXTCALLBACKA;
  insert.item.lParam = reinterpret_cast<LPARAM>(node);
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(state.tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  for (auto& child : node->children) InsertTreeItems(state, child.get(), item, false);
  // A parent whose state was saved as expanded opens again.
  if (node->category != -1 && parent != TVI_ROOT && parent != nullptr &&
      SendMessageA(state.tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)) ==
          reinterpret_cast<LRESULT>(item)) {
    // Reached when the new item is its parent's first child, because a parent without children
    // cannot be expanded. The key must be built exactly as TVN_ITEMEXPANDEDA builds it, or the
    // saved state is not found.
    auto* parentNode = reinterpret_cast<ObjectTreeNode*>(TreeViewGetItemData(state.tree, parent));
    char key[600];
    if (parentNode != nullptr && parentNode->category == -1) {
      std::snprintf(key, sizeof(key), "Object Category %s", parentNode->name.c_str());
    } else if (parentNode != nullptr) {
      std::snprintf(key, sizeof(key), "Object Type %s %s",
                    GetCategoryObjectName(static_cast<uint32_t>(parentNode->category)), parentNode->path.c_str());
    }
    // 2 stands for expanded and 1 for collapsed; 0 means nothing was saved and, like 1, leaves the
    // parent as it is.
    if (parentNode != nullptr && ReadPrefInt(key, 0) == 2) {
      SendMessageA(state.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    }
  }
  return item;
}

void FillTree(ObjectWindowState& state) {
  // Deleting and inserting items can move the selection. With the flag off, OnTreeNotify ignores
  // that instead of remembering a top row or refilling the list; text requests are answered
  // whatever the flag says.
  state.treeNotifications = false;
  SendMessageA(state.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  ObjectWindowTree* model = ObjectWindowTree::GetOrBuild();
  for (uint32_t group = 0; group < ObjectWindowTree::kGroupCount; ++group) {
    // Group 9, which SelectCategoryNode uses for the all-categories view, is pinned to the end,
    // while the other roots are sorted by name.
    InsertTreeItems(state, model->GetRoot(group), TVI_ROOT, group == 9);
  }
  state.treeNotifications = true;
}

// Searches depth-first through item, its children and its later siblings. The path must be empty,
// so a folder node with the same category is passed over in favour of the category node itself. A
// null item, as for a node without children, ends the recursion.
HTREEITEM FindTreeItem(HWND tree, HTREEITEM item, int32_t category, uint32_t group) {
  for (; item != nullptr;
       item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    auto* node = reinterpret_cast<ObjectTreeNode*>(TreeViewGetItemData(tree, item));
    if (node != nullptr && node->category == category && node->group == group && node->path.empty()) return item;
    HTREEITEM child =
        reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
    if (HTREEITEM found = FindTreeItem(tree, child, category, group)) return found;
  }
  return nullptr;
}

void SelectCategoryNode(ObjectWindowState& state) {
  const uint32_t group = state.category == kObjectWindowAllCategory ? 9 : GroupOfCategory(state.category);
  HTREEITEM first = reinterpret_cast<HTREEITEM>(SendMessageA(state.tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  HTREEITEM item = FindTreeItem(state.tree, first, static_cast<int32_t>(state.category), group);
  if (item == nullptr) return;
  // This selection must not act like a click. state.category already holds the new value, so
  // TVN_SELCHANGINGA would file the old list's top row under the wrong category, and the callers
  // fill the list themselves.
  state.treeNotifications = false;
  HTREEITEM parent =
      reinterpret_cast<HTREEITEM>(SendMessageA(state.tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
  // The parent is scrolled to the top before the node is selected, so that the heading stays in
  // view where there is room for both.
  SendMessageA(state.tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(parent != nullptr ? parent : item));
  SendMessageA(state.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  state.treeNotifications = true;
}

const QRNForm* TopForm(const ObjectWindowState& state) {
  const int top = static_cast<int>(SendMessageA(state.list, LVM_GETTOPINDEX, 0, 0));
  return static_cast<const QRNForm*>(ListViewGetItemData(state.list, top));
}

// The tree's custom draw: group and category nodes (no folder path) are
// drawn bold, in the list's font with its weight or'ed with 700.
LRESULT DrawTreeItem(const ObjectWindowState& state, NMTVCUSTOMDRAW* draw) {
  // The control sends the per-item stage only if the answer to the prepaint stage asks for it.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  const auto* node = reinterpret_cast<const ObjectTreeNode*>(draw->nmcd.lItemlParam);
  if (node == nullptr || !node->path.empty()) return CDRF_DODEFAULT;
  // Made once from the first list's font; every Object Window's list shares that font.
  static HFONT s_bold = nullptr;
  if (s_bold == nullptr) {
    LOGFONTA font = {};
    auto* listFont = reinterpret_cast<HGDIOBJ>(SendMessageA(state.list, WM_GETFONT, 0, 0));
    if (listFont == nullptr) listFont = GetStockObject(DEFAULT_GUI_FONT);
    // On failure s_bold stays null: this item is drawn in the normal font and the next one tries
    // again.
    if (GetObjectA(listFont, sizeof(font), &font) != sizeof(font)) return CDRF_DODEFAULT;
    // This is an or, not an assignment: a normal weight of 400 becomes 400 | 700 = 956.
    font.lfWeight |= FW_BOLD;
    s_bold = CreateFontIndirectA(&font);
    if (s_bold == nullptr) return CDRF_DODEFAULT;
  }
  SelectObject(draw->nmcd.hdc, s_bold);
  // Tells the control that another font has been selected into the device context, so that it uses
  // that one for the item.
  return CDRF_NEWFONT;
}

void OnTreeNotify(ObjectWindowState& state, NMHDR* header) {
  switch (header->code) {
    case TVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMTVDISPINFOA*>(header);
      auto* node = reinterpret_cast<ObjectTreeNode*>(info->item.lParam);
      if (info->item.mask & TVIF_TEXT) {
        CopyString(info->item.pszText, static_cast<uint32_t>(info->item.cchTextMax), node != nullptr ? node->name.c_str() : "");
      }
      return;
    }
    // Comes before TVN_SELCHANGEDA, while state.category and the list still belong to the old
    // node. The form in the top row is noted under that category and the lower-cased folder path,
    // to be scrolled back to when the node is selected again.
    case TVN_SELCHANGINGA: {
      if (!state.treeNotifications) return;
      auto* change = reinterpret_cast<NMTREEVIEWA*>(header);
      auto* node = reinterpret_cast<ObjectTreeNode*>(change->itemOld.lParam);
      if (node != nullptr && state.category < kSortSlots) {
        state.remembered[state.category][LowerText(node->path.c_str())] = TopForm(state);
      }
      return;
    }
    case TVN_SELCHANGEDA: {
      if (!state.treeNotifications) return;
      auto* change = reinterpret_cast<NMTREEVIEWA*>(header);
      auto* node = reinterpret_cast<ObjectTreeNode*>(change->itemNew.lParam);
      if (node == nullptr) return;
      // A group node lists no forms: rows and columns go, while state.category keeps its former
      // value.
      if (node->category == -1) {
        ClearColumns(state);
        return;
      }
      state.category = static_cast<uint32_t>(node->category);
      WritePrefInt("Object Selection", static_cast<int>(state.category));
      FillList(state, node->path.c_str());
      const auto& table = state.remembered[state.category < kSortSlots ? state.category : 0];
      const auto found = table.find(LowerText(node->path.c_str()));
      if (found != table.end()) {
        // The remembered form may no longer be listed, for example because the filter has changed;
        // then the list is not scrolled.
        const int index = ListViewFindItemByData(state.list, const_cast<QRNForm*>(found->second));
        if (index >= 0) ListViewScrollToItem(state.list, index);
      }
      return;
    }
    case TVN_ITEMEXPANDEDA: {
      auto* change = reinterpret_cast<NMTREEVIEWA*>(header);
      auto* node = reinterpret_cast<ObjectTreeNode*>(change->itemNew.lParam);
      if (node == nullptr) return;
      char key[600];
      if (node->category == -1) {
        std::snprintf(key, sizeof(key), "Object Category %s", node->name.c_str());
      } else {
        std::snprintf(key, sizeof(key), "Object Type %s %s",
                      GetCategoryObjectName(static_cast<uint32_t>(node->category)), node->path.c_str());
      }
      WritePrefInt(key, (change->action & TVE_EXPAND) ? 2 : 1);
      return;
    }
    default:
      return;
  }
}

void OnListNotify(ObjectWindowState& state, NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
      auto* form = reinterpret_cast<const QRNForm*>(info->item.lParam);
      if (form == nullptr) return;
      if (info->item.mask & LVIF_TEXT) {
        const size_t column = static_cast<size_t>(info->item.iSubItem);
        // iSubItem is a position in the list and columnIds turns it into a column ID. A position
        // past the end becomes kObjectWindowColumnCount, which is one more than the last valid ID.
        const uint32_t id = column < state.columnIds.size() ? state.columnIds[column] : kObjectWindowColumnCount;
        GetObjectWindowCellText(form, id, info->item.pszText, static_cast<uint32_t>(info->item.cchTextMax));
      }
      if (info->item.mask & LVIF_IMAGE) {
        IFormFactory* factory = IFormFactory::GetFormFactory(form->GetFormType());
        // The image index is the category number itself, so the icon list has to keep its images
        // in category order. Forms without a factory use the index kObjectCategoryNotListed.
        info->item.iImage = static_cast<int>(factory != nullptr ? factory->GetObjectCategory() : kObjectCategoryNotListed);
      }
      return;
    }
    case LVN_COLUMNCLICK: {
      const size_t column = static_cast<size_t>(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
      if (column >= state.columnIds.size()) return;
      const int32_t value = static_cast<int32_t>(state.columnIds[column]) + 1;
      int32_t& sort = state.sortValues[state.category < kSortSlots ? state.category : kSortSlots - 1];
      // A repeated click flips the sign and a click on another column starts positive. Column ID 2
      // has the value 3, so three clicks from another column give 3, -3 and 3; a click on ID 0
      // then gives 1.
      sort = (sort == value || sort == -value) ? -sort : value;
      SortList(state);
      return;
    }
    case NM_DBLCLK:
      ObjectWindow::OpenFormDialog(state, reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
      return;
    case LVN_KEYDOWN:
      ObjectWindow::HandleKeyDown(state, reinterpret_cast<NMLVKEYDOWN*>(header));
      return;
    case NM_RCLICK:
      ObjectWindow::ShowContextMenu(state);
      return;
    case LVN_BEGINDRAG:
      ObjectWindow::BeginDrag(state);
      return;
    case LVN_ITEMCHANGED:
      OnObjectListItemChanged(state, reinterpret_cast<NMLISTVIEW*>(header));
      return;
    default:
      return;
  }
}

void ApplyFilter(ObjectWindowState& state) {
  // A Win32 timer repeats until it is killed, so without this the list would be refilled at every
  // interval.
  KillTimer(state.window, kFilterTimer);
  if (!QRNDataHandler::HasSingleton() || ThreadLocalRecord::Get().m_busy) return;
  char text[256] = "";
  GetWindowTextA(state.filter, text, 255);
  BuildObjectWindowFilterPattern(text, state.pattern, sizeof(state.pattern));
  // The scroll position is kept as a row number, not as a form, so under a changed filter that row
  // may hold a different form.
  const int top = static_cast<int>(SendMessageA(state.list, LVM_GETTOPINDEX, 0, 0));
  const std::string folder = state.folder;
  FillList(state, folder.c_str());
  ListViewScrollToItem(state.list, top);
}

// Placements are read by the number of windows already open: none gives the name ObjectWindow, two
// give ObjectWindow2. CloseObjectWindows saves under the same names, so the two must change
// together.
void PlaceWindow(ObjectWindowState& state, int earlierWindows) {
  char name[64];
  if (earlierWindows == 0) {
    CopyString(name, sizeof(name), "ObjectWindow");
  } else {
    std::snprintf(name, sizeof(name), "ObjectWindow%d", earlierWindows);
  }
  int placement[4] = {};
  if (LoadWindowPlacement(name, placement)) {
    MoveWindow(state.window, placement[0], placement[1], placement[2], placement[3], TRUE);
    return;
  }
  // The left half of the main window's free area, inset by one border.
  RECT area = {};
  if (!GetMainWindowFreeArea(&area)) return;
  const int border = GetSystemMetrics(SM_CXBORDER);
  // With a free area 1000 wide and 600 high and a border of 1, the window becomes 1000 / 2 - 2 =
  // 498 wide and 598 high.
  MoveWindow(state.window, area.left + border, area.top + border, (area.right - area.left) / 2 - 2 * border,
             area.bottom - area.top - 2 * border, TRUE);
}

BOOL OnInitDialog(HWND window, const ObjectWindowState* source) {
  auto* state = new ObjectWindowState();
  // Stored before the steps below, because filling the tree and moving the window send messages
  // back into ObjectWindowDlgProc, which ignores a window without a state.
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  state->window = window;
  state->tree = GetDlgItem(window, kObjectWindowTree);
  state->list = GetDlgItem(window, kObjectWindowList);
  state->splitter = GetDlgItem(window, kObjectWindowSplitter);
  state->filter = GetDlgItem(window, kObjectWindowFilter);
  SetWindowTextA(state->filter, "");
  CopyString(state->pattern, sizeof(state->pattern), "*");
  LoadColumnWidths(*state);
  if (bObjectWindowStartInAll.GetBool()) {
    state->category = kObjectWindowAllCategory;
  } else {
    const int selection = ReadPrefInt("Object Selection", 0);
    // A saved selection outside 0 to 102 counts as category 0.
    state->category = selection >= 0 && selection < 103 ? static_cast<uint32_t>(selection) : 0;
  }
  // The source window's category overrides both the start-in-all setting and the saved selection.
  if (source != nullptr) state->category = source->category;
  FillTree(*state);
  SelectCategoryNode(*state);
  RECT sourceRect = {};
  if (source != nullptr && source->window != nullptr && GetWindowRect(source->window, &sourceRect)) {
    // Opened from another window: its size, 10 pixels right of and below it.
    MoveWindow(window, sourceRect.left + 10, sourceRect.top + 10, sourceRect.right - sourceRect.left,
               sourceRect.bottom - sourceRect.top, TRUE);
  } else {
    PlaceWindow(*state, static_cast<int>(g_windows.size()));
  }
  // Added after PlaceWindow, which was given the size of g_windows as the number of earlier
  // windows.
  g_windows.push_back(state);
  // Has to happen before FillList sorts: 1 is column ID 0 in its plain direction, while 0 would
  // name no column.
  for (int32_t& sort : state->sortValues) sort = 1;
  // Without this style a list view destroys its image list along with itself, and the same icon
  // list serves the other Object Windows.
  SetWindowLongA(state->list, GWL_STYLE, GetWindowLongA(state->list, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  SendMessageA(state->list, LVM_SETIMAGELIST, LVSIL_SMALL,
               reinterpret_cast<LPARAM>(EditorStartupState::GetObjectIconList()));
  SendMessageA(state->list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  InstallSplitterBar(state->splitter, state->tree, state->list);
  DragAcceptFiles(window, TRUE);
  // The list is filled here because SelectCategoryNode selected the node silently. Passing on the
  // source's folder makes the new window start with the same folder listed.
  FillList(*state, source != nullptr ? source->folder : "");
  return TRUE;
}

// Keeps the tree's width and the splitter's position: tree and list reach down to the new height,
// and the list alone takes up a change in width. With the tree's top at 30 and a height of 500,
// the tree becomes 470 high.
void OnSize(ObjectWindowState& state, int width, int height) {
  // GetWindowRect answers in screen coordinates, while MoveWindow on a child control takes those
  // of the parent's client area.
  auto rectOf = [&](HWND control) {
    RECT r = {};
    GetWindowRect(control, &r);
    POINT corner = {r.left, r.top};
    ScreenToClient(state.window, &corner);
    return RECT{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
  };
  const RECT tree = rectOf(state.tree);
  const RECT list = rectOf(state.list);
  const RECT splitter = rectOf(state.splitter);
  MoveWindow(state.tree, 0, tree.top, tree.right - tree.left, height - tree.top, TRUE);
  MoveWindow(state.list, list.left, list.top, width - list.left, height - list.top, TRUE);
  MoveWindow(state.splitter, splitter.left, 0, splitter.right - splitter.left, height, TRUE);
}

// Takes the window out of the timer and the shared list but leaves the state alive; WM_DESTROY
// still needs it and deletes it afterwards.
void Unregister(ObjectWindowState* state) {
  KillTimer(state->window, kFilterTimer);
  std::erase(g_windows, state);
}

}  // namespace

// Puts stars around the text so that it matches anywhere in a name: both iron and iron* give
// *iron*. Empty or null text gives a lone star, which PassesFilter takes as no filter.
void BuildObjectWindowFilterPattern(const char* text, char* pattern, uint32_t size) {
  char value[256];
  // One star, up to 254 characters and the terminator fill the 256 bytes exactly. The closing star
  // below needs room for itself and a new terminator, so a value of 254 or more characters goes
  // without it.
  std::snprintf(value, sizeof(value), "*%.254s", text != nullptr ? text : "");
  const size_t length = std::strlen(value);
  if (length > 1 && value[length - 1] != '*' && length < 254) {
    value[length] = '*';
    value[length + 1] = '\0';
  }
  CopyString(pattern, size, value);
}

// The sort value is a column ID plus one, with the sign for the direction. A positive value sorts
// texts upwards but form IDs and numbers downwards, so 2 puts the highest form ID first and -2 the
// lowest. If either form is null the two count as equal.
int CompareObjectWindowItems(const QRNForm* a, const QRNForm* b, int32_t sortValue) {
  if (a == nullptr || b == nullptr) return 0;
  const uint32_t column = static_cast<uint32_t>((sortValue < 0 ? -sortValue : sortValue) - 1);
  int result = 0;
  constexpr uint32_t kCellTextSize = 260;
  if (column == 1) {
    result = a->GetFormID() < b->GetFormID() ? 1 : (a->GetFormID() > b->GetFormID() ? -1 : 0);
  } else if (column == 0) {
    // The editor IDs compared in place, as far as their cells show them:
    // a sort compares every row many times.
    const auto shown = [](const QRNForm* form) {
      // A form that column 0 does not apply to, or one without an editor ID, is compared as empty
      // text.
      const char* text = ObjectWindowColumns::ColumnApplies(0, form, 0) ? form->GetFormEditorID() : nullptr;
      return text != nullptr ? text : "";
    };
    // 259 is what a cell buffer of 260 holds besides its terminator, so characters past that do
    // not affect the order.
    result = _strnicmp(shown(a), shown(b), kCellTextSize - 1);
  } else {
    char textA[kCellTextSize];
    char textB[kCellTextSize];
    GetObjectWindowCellText(a, column, textA, sizeof(textA));
    GetObjectWindowCellText(b, column, textB, sizeof(textB));
    if (column < kObjectWindowColumnCount && GetObjectWindowColumn(column).numeric) {
      // atof gives 0 for text that does not start with a number, so an empty cell ranks as 0.
      const double valueA = std::atof(textA);
      const double valueB = std::atof(textB);
      result = valueB > valueA ? 1 : (valueB < valueA ? -1 : 0);
    } else {
      result = _stricmp(textA, textB);
    }
  }
  return sortValue < 0 ? -result : result;
}

INT_PTR CALLBACK ObjectWindowDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    return OnInitDialog(window, reinterpret_cast<const ObjectWindowState*>(lParam));
  }
  ObjectWindowState* state = StateOf(window);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_SIZE:
      OnSize(*state, LOWORD(lParam), HIWORD(lParam));
      return FALSE;
    case WM_TIMER:
      if (wParam == kFilterTimer) ApplyFilter(*state);
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kObjectWindowFilter && HIWORD(wParam) == EN_CHANGE && ObjectWindowTree::Get() != nullptr) {
        // Setting a timer with the same ID restarts its countdown, so a run of keystrokes leads to
        // one refill after the last of them. Edits made while no tree model exists start no timer.
        SetTimer(window, kFilterTimer, static_cast<UINT>(iObjectWindowFilterDelay.GetInt()), nullptr);
      }
      if (LOWORD(wParam) != kObjectWindowFilter) ObjectWindow::HandleCommand(*state, LOWORD(wParam));
      return FALSE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom == kObjectWindowTree && header->code == NM_CUSTOMDRAW) {
        // The return value of a dialog procedure just says that the message was handled; the
        // answer to the notification itself travels in DWLP_MSGRESULT, here and in the branches
        // below that set it.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, DrawTreeItem(*state, reinterpret_cast<NMTVCUSTOMDRAW*>(header)));
        return TRUE;
      }
      if (header->idFrom == kObjectWindowTree) OnTreeNotify(*state, header);
      if (header->idFrom == kObjectWindowList && header->code == LVN_ENDLABELEDITA) {
        const bool keep = ObjectWindow::RenameForm(*state, reinterpret_cast<NMLVDISPINFOA*>(header));
        SetWindowLongPtrA(window, DWLP_MSGRESULT, keep ? TRUE : FALSE);
        return TRUE;
      }
      // The framework's form-list handlers colour the rows and give their tips.
      if (header->idFrom == kObjectWindowList && header->code == NM_CUSTOMDRAW) {
        SetWindowLongPtrA(window, DWLP_MSGRESULT,
                          QRNDialog::HandleFormListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header)));
        return TRUE;
      }
      if (header->idFrom == kObjectWindowList && header->code == LVN_GETINFOTIPA) {
        QRNDialog::HandleFormListInfoTip(reinterpret_cast<NMLVGETINFOTIPA*>(header));
        return TRUE;
      }
      // Emptying the list needs no word per row: the window keeps nothing per row.
      if (header->idFrom == kObjectWindowList && header->code == LVN_DELETEALLITEMS) {
        SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      if (header->idFrom == kObjectWindowList) OnListNotify(*state, header);
      return FALSE;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (state->dragging) {
        // The halves are read as signed because, with the mouse captured, the pointer can be left
        // of or above the window: 0xFFF6 must become -10, not 65526.
        POINT point = {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        ClientToScreen(window, &point);
        if (message == WM_MOUSEMOVE) {
          ObjectWindow::TrackDrag(*state, point);
        } else {
          ObjectWindow::Drop(*state, point);
        }
      }
      return FALSE;
    case WM_DROPFILES:
      ObjectWindow::DropFiles(*state, reinterpret_cast<HDROP>(wParam));
      return FALSE;
    case WM_DESTROY:
      // The order matters. ClearColumns reads the current widths from the list, which still exists
      // because child windows are destroyed after their parent gets WM_DESTROY, and then they can
      // be saved. The user data is cleared along with the delete, so later messages from the
      // children find no state.
      ClearColumns(*state);
      SaveColumnWidths(*state);
      Unregister(state);
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      delete state;
      return FALSE;
    default:
      return FALSE;
  }
}

HWND CreateObjectWindow() {
  return CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(122), EditorStartupState::GetMainWindow(),
                            &ObjectWindowDlgProc, 0);
}

void ShowObjectWindow() {
  if (g_windows.empty()) {
    CreateObjectWindow();
    return;
  }
  // SW_SHOWNORMAL also restores the window if it is minimised.
  ShowWindow(g_windows.front()->window, SW_SHOWNORMAL);
  SetActiveWindow(g_windows.front()->window);
}

// Saves the number of windows and their placements while destroying them, newest first. The names
// count up in that order: of three windows the newest is saved as ObjectWindow, the next as
// ObjectWindow1 and the oldest as ObjectWindow2. The number has to be written before the loop
// empties g_windows.
void CloseObjectWindows() {
  WritePrefInt("Num Object Windows", static_cast<int>(g_windows.size()));
  int taken = 0;
  while (!g_windows.empty()) {
    HWND window = g_windows.back()->window;
    char name[64];
    if (taken == 0) {
      CopyString(name, sizeof(name), "ObjectWindow");
    } else {
      std::snprintf(name, sizeof(name), "ObjectWindow%d", taken);
    }
    ++taken;
    SaveWindowPlacement(window, name);
    // DestroyWindow normally returns with the state already removed through WM_DESTROY, so popping
    // without comparing sizes would drop a second window from the list.
    const size_t before = g_windows.size();
    DestroyWindow(window);
    if (g_windows.size() == before) g_windows.pop_back();  // never loop on a window that would not go
  }
}

// Compares handles and does not read the window's user data, so it can be asked about any window.
bool IsObjectWindow(HWND window) {
  for (const ObjectWindowState* state : g_windows) {
    if (state->window == window) return true;
  }
  return false;
}

// Lets go of the loaded data while the windows stay open. Remembered entries and rows point to
// forms and tree items point to nodes of the model, so they are all removed before Destroy ends
// the model.
void ResetObjectWindows() {
  for (ObjectWindowState* state : g_windows) {
    for (auto& table : state->remembered) table.clear();
    state->treeNotifications = false;
    SendMessageA(state->tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    state->treeNotifications = true;
    ClearColumns(*state);
  }
  ObjectWindowTree::Destroy();
}

// Each window keeps its category but loses its folder: the empty string lists the whole category,
// in step with the category node that SelectCategoryNode selects.
void RebuildObjectWindows() {
  ObjectWindowTree::GetOrBuild();
  for (ObjectWindowState* state : g_windows) {
    FillTree(*state);
    SelectCategoryNode(*state);
    FillList(*state, "");
  }
}

// The category must match exactly, so a window set to kObjectWindowAllCategory is refreshed only
// when that value is passed. Folder and scroll position are kept.
void RefreshObjectWindowsOfCategory(uint32_t category) {
  for (ObjectWindowState* state : g_windows) {
    if (state->category != category) continue;
    const int top = static_cast<int>(SendMessageA(state->list, LVM_GETTOPINDEX, 0, 0));
    const std::string folder = state->folder;
    FillList(*state, folder.c_str());
    ListViewScrollToItem(state->list, top);
  }
}

// Meant for changes to forms that are already listed. The cell texts are callbacks, so repainting
// asks for them anew, and the sort afterwards moves rows whose values have changed. Adding or
// removing rows takes a refill.
void RedrawObjectWindows() {
  for (ObjectWindowState* state : g_windows) {
    const int count = static_cast<int>(SendMessageA(state->list, LVM_GETITEMCOUNT, 0, 0));
    // The message takes the first and the last index, so five rows mean 0 to 4.
    if (count > 0) SendMessageA(state->list, LVM_REDRAWITEMS, 0, count - 1);
    UpdateWindow(state->list);
    SortList(*state);
  }
}

// Adds to a model that exists and does not build one. The tree controls are not touched here; they
// take their items from the model when FillTree runs.
void AddFormToObjectWindowTree(const QRNForm* form) {
  if (ObjectWindowTree* model = ObjectWindowTree::Get()) model->AddFormFolder(form);
}

int GetObjectWindowCount() { return static_cast<int>(g_windows.size()); }

// Indexes count from 0 in order of creation and shift down when an older window closes, so an
// index does not identify a window for long. Out of range gives null.
HWND GetObjectWindow(int index) {
  return index >= 0 && index < static_cast<int>(g_windows.size()) ? g_windows[static_cast<size_t>(index)]->window
                                                                   : nullptr;
}

// The window has to be an Object Window, since its user data is read as a state. The node is
// selected silently, so the list is filled here, for the whole category without a folder.
void SelectObjectWindowCategory(HWND window, uint32_t category) {
  ObjectWindowState* state = StateOf(window);
  if (state == nullptr) return;
  state->category = category;
  SelectCategoryNode(*state);
  FillList(*state, "");
}

// Looks in g_windows first, so that the user data of some other window is not taken for a state.
ObjectWindowState* GetObjectWindowState(HWND window) { return IsObjectWindow(window) ? StateOf(window) : nullptr; }

// Reads the widths from the live list without clearing it, so the window can stay in use. All
// column IDs are saved, those not on display with the width last known for them.
void SaveFirstObjectWindowColumnWidths() {
  if (g_windows.empty()) return;
  ObjectWindowState& first = *g_windows.front();
  for (size_t i = 0; i < first.columnIds.size(); ++i) {
    const int width = static_cast<int>(SendMessageA(first.list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
    if (width > 0) first.widths[first.columnIds[i]] = width;
  }
  SaveColumnWidths(first);
}

// Uses the pattern already held in the state; the text of the filter box is read in ApplyFilter.
void RefillObjectWindowList(ObjectWindowState& state) {
  const int top = static_cast<int>(SendMessageA(state.list, LVM_GETTOPINDEX, 0, 0));
  const std::string folder = state.folder;
  FillList(state, folder.c_str());
  ListViewScrollToItem(state.list, top);
}

// The source is read during WM_INITDIALOG, which CreateDialogParamA sends before it returns, so it
// need not outlive the call. The new window takes over its category, folder, size and offset
// position, but starts with an empty filter and the default sort.
HWND CreateObjectWindowFrom(const ObjectWindowState& source) {
  return CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(122), EditorStartupState::GetMainWindow(),
                            &ObjectWindowDlgProc, reinterpret_cast<LPARAM>(&source));
}
