/*
 * Runs the camera path window: a tree built from the path registry and a page that edits a copy of
 * the selected path. Open passes a request to DialogProc, which sets up the shared state in
 * g_state and then sends messages through drag handling and on to the notify, command, menu and
 * close handlers. Selecting an item first saves the page into the old path, then loads the new
 * one. The tree operations follow one order: check out the paths concerned, save the page, change
 * the links, then rebuild the tree, because item handles don't outlive a refill.
 */
#include "Mondrel/QRNForms/Gameplay/CameraPathWindow.h"

#include <cstdio>
#include <functional>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Gameplay/VLTCameraPath_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/FormTreeWindow.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/MainWindow/OpenWindowsDialog.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraPath.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraPathRegistry.h"
#include "QXMain/MessageHandler.h"

namespace camera_path_window {

using Window = CameraPathWindow;

// The one window's state.
FormTreeWindow g_state;

// Travels to WM_INITDIALOG as a pointer to a local of Open. That is sound because
// CreateDialogParamA sends the message before it returns; the pointer must not be kept after that.
struct OpenRequest {
  VLTCameraPath* m_path = nullptr;
};

HWND TreeOf(HWND window) { return GetDlgItem(window, Window::kTree); }

// For TVGN_ROOT and TVGN_CARET the tree ignores the item, so callers pass null with those.
HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT how) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM SelectedItem(HWND tree) { return tree != nullptr ? NextItem(tree, nullptr, TVGN_CARET) : nullptr; }

void SelectItem(HWND tree, HTREEITEM item) { FormTreeWindow::SelectItem(tree, item); }

// The label is a callback: the tree asks for it through TVN_GETDISPINFOA when it draws, so a
// changed editor ID needs a repaint and no item update. The path pointer in lParam is what
// GetItemPath reads back.
HTREEITEM InsertItem(HWND tree, HTREEITEM parent, VLTCameraPath* path) {
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = LPSTR_TEXTCALLBACKA;
  insert.item.lParam = reinterpret_cast<LPARAM>(path);
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Goes depth first, as a child can't be inserted until its parent's item handle exists. Children
// are appended, so the tree keeps the order of the path's own child list.
void InsertSubtree(HWND tree, HTREEITEM parent, VLTCameraPath* path) {
  HTREEITEM item = InsertItem(tree, parent, path);
  for (uint32_t i = 0; i < path->GetChildCount(); ++i) {
    if (VLTCameraPath* child = path->GetChild(i)) InsertSubtree(tree, item, child);
  }
}

// Every root path with its subtree below it, in array order, all expanded.
void FillTree(HWND tree) {
  // The old items go before the registry is looked up, so without a registry the tree ends up
  // empty and shows no stale paths.
  SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  VLTCameraPathRegistry* registry = VLTCameraPathRegistry::Get();
  if (registry == nullptr) return;
  for (uint32_t i = 0; i < registry->GetRootCount(); ++i) {
    if (VLTCameraPath* root = registry->GetRoot(i)) InsertSubtree(tree, TVI_ROOT, root);
  }
  for (HTREEITEM root = NextItem(tree, nullptr, TVGN_ROOT); root != nullptr; root = NextItem(tree, root, TVGN_NEXT)) {
    TreeViewExpandAll(tree, root);
  }
}

bool CheckOut(VLTCameraPath* path) { return FormTreeWindow::CheckOut(path); }

// The path after this one among its siblings (null for none).
VLTCameraPath* NextSibling(VLTCameraPath* path) {
  NiFormArray* array = path != nullptr ? path->GetSiblingArray() : nullptr;
  // Find gives a negative index for a path that is not in the array, and a null path takes the
  // same way out. For a path in slot 2 the answer is whatever slot 3 holds.
  const int32_t index = array != nullptr ? array->Find(path) : -1;
  return index >= 0 ? VLTCameraPath::AsPath(array->GetAt(uint32_t(index) + 1)) : nullptr;
}

// Puts path at index among the children of parent, or of the roots without one.
void PlacePath(VLTCameraPath* parent, int32_t index, VLTCameraPath* path) {
  if (parent != nullptr) {
    parent->AddChild(index, path);
  } else if (VLTCameraPathRegistry* registry = VLTCameraPathRegistry::Get()) {
    registry->InsertRoot(index, path);
  }
}

// New paths and copies are filed with the data handler, checked out and marked changed, so a save writes them.
void FileNewPath(VLTCameraPath* path) {
  if (path == nullptr) return;
  path->SetAltered(true);
  path->TryCheckOut();
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->AddForm(path);
}

// Gives null without a data handler or when the form can't be made. FileNewPath accepts that null,
// so the callers' test of the result is the one that counts.
VLTCameraPath* MakeNewPath() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  VLTCameraPath* path = handler != nullptr ? VLTCameraPath::AsPath(handler->CreateFormByType(kFormTypeCPTH)) : nullptr;
  FileNewPath(path);
  return path;
}

// The page goes back into the path being edited when it changed and the path can be checked out.
void SavePage(HWND window) {
  g_state.SavePage(false);
  // Labels are fetched while painting, so a repaint is enough to show an editor ID that the save
  // has just changed.
  InvalidateRect(TreeOf(window), nullptr, TRUE);
}

// Loads the page for an item. The page works on m_copy, while m_edited remembers which path the
// copy belongs to; both are replaced here, so pending edits must have been saved before this call.
// A null item gives a page filled from the blank form with an empty editor ID.
void ShowSelection(HWND window, HTREEITEM item) {
  VLTCameraPath* path = Window::GetItemPath(TreeOf(window), item);
  g_state.m_edited = path;
  QRNForm* copy = g_state.m_copy;
  if (copy == nullptr) return;
  copy->CopyForm(path != nullptr ? path : g_state.m_blank);
  if (path == nullptr) copy->SetEditorID("");
  copy->SetFormDialog(window);
  g_state.SetTitleFor(path, Window::kTitle, true);
}

// The tree shows the registry anew, with path (or nothing) selected.
void Rebuild(HWND window, VLTCameraPath* path) {
  HWND tree = TreeOf(window);
  // Emptying and refilling the tree can move the selection. The flag stops HandleNotify from
  // loading the page for those passing selections; the page is loaded once, by ShowSelection at
  // the end.
  g_state.m_settingSelection = true;
  FillTree(tree);
  g_state.m_settingSelection = false;
  // The old item handles are gone after the refill, so the path is looked up again by its pointer.
  // If it isn't found, nothing is selected and the blank page shows.
  HTREEITEM item = path != nullptr ? TreeViewFindItemByData(tree, path) : nullptr;
  g_state.SelectQuietly(tree, item);
  ShowSelection(window, item);
}

// ---- item texts, tips and colours ----

void ShowItemText(HWND tree, NMTVDISPINFOA* info) {
  // The tree may ask for something other than text, and a size of zero or less would turn into a
  // wrong or huge buffer size in the size_t below.
  if ((info->item.mask & TVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const size_t size = size_t(info->item.cchTextMax);
  const VLTCameraPath* path = Window::GetItemPath(tree, info->item.hItem);
  if (path == nullptr) {
    std::snprintf(info->item.pszText, size, "CAMERA PATH");
    return;
  }
  FormTreeWindow::FormItemText(info->item.pszText, size, path);
}

// Colours items by their version control state. The tree reports single items just when the answer
// to the first stage asks for it, hence CDRF_NOTIFYITEMDRAW. The selected item keeps its highlight
// colours, and CDRF_NEWFONT makes the tree take up the changed text colour.
LRESULT CustomDraw(HWND tree, NMTVCUSTOMDRAW* draw) {
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  auto item = reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec);
  if (item == SelectedItem(tree)) return CDRF_DODEFAULT;
  COLORREF color = 0;
  if (QRNDialog::GetVersionControlColor(Window::GetItemPath(tree, item), color)) {
    draw->clrText = color;
    return CDRF_NEWFONT;
  }
  return CDRF_DODEFAULT;
}

// ---- drag and drop ----

bool MayDrag(HWND tree, HTREEITEM dragged, void*) { return Window::GetItemPath(tree, dragged) != nullptr; }

void DropCallback(HWND tree, HTREEITEM dragged, HTREEITEM target, int position, void*) {
  Window::DropPath(tree, dragged, target, position);
}

// ---- opening and closing ----

bool InitDialog(HWND window, const OpenRequest* request) {
  // A false result here makes DialogProc destroy the window again.
  if (request == nullptr) {
    ReportWarning(WarningCategory::Dialogue, "Dialog box instantiated incorrectly.");
    return false;
  }
  if (!g_state.Begin(window, kFormTypeCPTH)) return false;
  HWND tree = TreeOf(window);
  FillTree(tree);
  HTREEITEM selected = request->m_path != nullptr ? TreeViewFindItemByData(tree, request->m_path) : nullptr;
  // Without a requested path, or when it isn't in the tree, the first root is shown. In an empty
  // tree this stays null and the page is blank.
  if (selected == nullptr) selected = NextItem(tree, nullptr, TVGN_ROOT);
  g_state.SelectQuietly(tree, selected);
  ShowSelection(window, selected);
  ShowWindow(window, SW_SHOW);
  RefreshOpenWindowsDialog();
  return true;
}

void DestroyDialog(HWND window) {
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::RemoveConditionsDialogExtra(window);
  g_state.End(window);
  RefreshOpenWindowsDialog();
}

// Deselecting sends TVN_SELCHANGEDA, whose handler calls SavePage; the window must still exist for
// that, so it comes before DestroyWindow. Without save the step is left out and the copy's edits
// are not written back here.
void CloseDialog(HWND window, bool save) {
  // Clearing the selection saves the page.
  if (save) SelectItem(TreeOf(window), nullptr);
  DestroyWindow(window);
}

// ---- context menu ----

void ShowContextMenu(HWND window, POINT screen) {
  FormTreeWindow::ShowContextMenu(window, TreeOf(window), screen, Window::kMenu, [window](HTREEITEM item, HMENU) {
    return static_cast<QRNForm*>(Window::GetItemPath(TreeOf(window), item));
  });
}

void Duplicate(HWND window) {
  if (!Window::DuplicateSelected(window)) ReportWarning(WarningCategory::Default, "Failed to duplicate selected item.");
}

bool HandleNotify(HWND window, const NMHDR* header, INT_PTR* result) {
  HWND tree = TreeOf(window);
  if (header->hwndFrom != tree) return false;
  switch (header->code) {
    case TVN_SELCHANGEDA: {
      const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
      // The save must come first: ShowSelection replaces both the copy and m_edited, after which
      // the old path's edits could no longer be written. It runs even while m_settingSelection is
      // set; just the loading is held back.
      SavePage(window);
      if (!g_state.m_settingSelection) ShowSelection(window, change->itemNew.hItem);
      return true;
    }
    case TVN_GETDISPINFOA:
      ShowItemText(tree, reinterpret_cast<NMTVDISPINFOA*>(const_cast<NMHDR*>(header)));
      return true;
    case TVN_GETINFOTIPA: {
      auto* tip = reinterpret_cast<NMTVGETINFOTIPA*>(const_cast<NMHDR*>(header));
      const VLTCameraPath* path = Window::GetItemPath(tree, tip->hItem);
      if (path != nullptr && tip->pszText != nullptr && tip->cchTextMax > 0) {
        path->GetInfoTipText(tip->pszText, uint32_t(tip->cchTextMax));
      }
      return true;
    }
    case NM_CUSTOMDRAW:
      *result = CustomDraw(tree, reinterpret_cast<NMTVCUSTOMDRAW*>(const_cast<NMHDR*>(header)));
      // A dialog procedure's return value says merely that the message was handled. The tree reads
      // its drawing flags from DWLP_MSGRESULT, so without this line the colours would not be
      // applied.
      SetWindowLongPtrA(window, DWLP_MSGRESULT, LONG_PTR(*result));
      return true;
    case TVN_KEYDOWN:
      switch (FormTreeWindow::ReadTreeKey(header)) {
        case FormTreeWindow::TreeKey::kDelete: Window::DeleteSelected(window); break;
        case FormTreeWindow::TreeKey::kDuplicate: Duplicate(window); break;
        case FormTreeWindow::TreeKey::kNone: break;
      }
      return true;
    default: return false;
  }
}

bool HandleCommand(HWND window, int id, int code) {
  // The shot list's menu commands share their numbers with the tree's: they go to the page.
  if (VLTCameraPathEditor::IsShotMenuPending()) return false;
  // Menu choices and button clicks carry code 0. Accelerators (1) and other control notifications,
  // such as an edit's change, are left unhandled here.
  if (code != 0 && code != BN_CLICKED) return false;
  switch (id) {
    case IDOK: CloseDialog(window, true); return true;
    case IDCANCEL: CloseDialog(window, false); return true;
    case Window::kMoveUpButton: Window::MoveSelected(window, true); return true;
    case Window::kMoveDownButton: Window::MoveSelected(window, false); return true;
    case Window::kNewChildCommand: Window::NewChild(window); return true;
    case Window::kNewPathCommand: Window::NewSibling(window); return true;
    case Window::kDeleteCommand: Window::DeleteSelected(window); return true;
    case Window::kDuplicateCommand: Duplicate(window); return true;
    default: break;
  }
  HWND tree = TreeOf(window);
  // Any other ID is offered to the shared form list commands for the selected path, which is null
  // when nothing is selected.
  return FormTreeWindow::HandleFormListCommand(id, Window::GetItemPath(tree, SelectedItem(tree)));
}

}  // namespace camera_path_window

using namespace camera_path_window;

// Accepts a null tree or item and gives null, so callers can pass the result of SelectedItem
// straight in and test once.
VLTCameraPath* CameraPathWindow::GetItemPath(HWND tree, HTREEITEM item) {
  return tree != nullptr && item != nullptr ? static_cast<VLTCameraPath*>(TreeViewGetItemData(tree, item)) : nullptr;
}

HWND CameraPathWindow::GetOpenWindow() { return g_state.m_window; }

HWND CameraPathWindow::Open(VLTCameraPath* path) {
  // There is one shared state, so an open window is reused and no second dialog is created.
  if (HWND open = g_state.BringForward(kTree, path)) return open;
  OpenRequest request;
  request.m_path = path;
  CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResource), QRNDialog::GetMainWindow(), &DialogProc,
                     reinterpret_cast<LPARAM>(&request));
  return g_state.m_window;
}

INT_PTR CALLBACK CameraPathWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    if (!InitDialog(window, reinterpret_cast<const OpenRequest*>(lParam))) DestroyWindow(window);
    return TRUE;
  }
  // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when the state doesn't
  // describe this window yet; they get the default handling.
  if (window != g_state.m_window || g_state.m_copy == nullptr) return FALSE;
  INT_PTR result = 0;
  if ((message == WM_MOUSEMOVE || message == WM_LBUTTONUP) && GetCapture() == window) {
    // A drag over the tree ends where the button is let go: the cursor is
    // put at the message's point, which the drop's hit test reads.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
  }
  // Drag handling sees a message before the page does, and what it takes goes no further.
  if (TreeViewHandleDragDrop(window, message, wParam, lParam, &result, kTree, &MayDrag, &DropCallback, nullptr)) {
    return TRUE;
  }
  // The page: the shot list, the conditions panel, the editor ID.
  static const FormTreeWindow::Handlers handlers = {&HandleNotify, &HandleCommand, &ShowContextMenu, &CloseDialog,
                                                    &DestroyDialog};
  return g_state.Dispatch(message, wParam, lParam, kTree, handlers);
}

// ---- tree operations ----

void CameraPathWindow::MoveSelected(HWND window, bool up) {
  // Moves the selected path one place among its siblings; its parent stays the same. Nothing is
  // changed until the check-outs have succeeded.
  HWND tree = TreeOf(window);
  VLTCameraPath* path = GetItemPath(tree, SelectedItem(tree));
  NiFormArray* array = path != nullptr ? path->GetSiblingArray() : nullptr;
  const int32_t index = array != nullptr ? array->Find(path) : -1;
  // The ends don't wrap: of three siblings, the one at index 2 can't go down, since 2 + 1 reaches
  // the size of 3.
  if (index < 0 || (up && index == 0) || (!up && uint32_t(index) + 1 >= array->GetSize())) return;
  // The paths whose links change: this one, the one after it, and the one
  // before it (up) or two after it (down).
  if (!CheckOut(path) || !CheckOut(NextSibling(path))) return;
  // With siblings A, B, C, D and B selected, B and C are already checked out; moving up adds A
  // (slot 0), moving down adds D (slot 3).
  if (!CheckOut(VLTCameraPath::AsPath(array->GetAt(uint32_t(up ? index - 1 : index + 2))))) return;
  SavePage(window);
  // The parent is read before Unlink takes the path out of its place. The new index counts without
  // the path: moving B down in A, B, C, D leaves A, C, D, and inserting at 1 + 1 gives A, C, B, D.
  VLTCameraPath* parent = path->GetParent();
  path->Unlink();
  PlacePath(parent, up ? index - 1 : index + 1, path);
  Rebuild(window, path);
}

void CameraPathWindow::NewChild(HWND window) {
  HWND tree = TreeOf(window);
  VLTCameraPath* parent = GetItemPath(tree, SelectedItem(tree));
  // The new path goes in at index 0, in front of the present first child, so that child is the one
  // to check out.
  if (parent == nullptr || !CheckOut(parent->GetChild(0))) return;
  SavePage(window);
  VLTCameraPath* path = MakeNewPath();
  if (path == nullptr) return;
  parent->AddChild(0, path);
  Rebuild(window, path);
}

void CameraPathWindow::NewSibling(HWND window) {
  HWND tree = TreeOf(window);
  VLTCameraPath* sibling = GetItemPath(tree, SelectedItem(tree));
  NiFormArray* array = sibling != nullptr ? sibling->GetSiblingArray() : nullptr;
  const int32_t index = array != nullptr ? array->Find(sibling) : -1;
  // The new path comes between the selected one and its next sibling, so the latter is checked
  // out. With the selection at index 1 the new path gets index 2.
  if (index < 0 || !CheckOut(NextSibling(sibling))) return;
  SavePage(window);
  VLTCameraPath* path = MakeNewPath();
  if (path == nullptr) return;
  PlacePath(sibling->GetParent(), index + 1, path);
  Rebuild(window, path);
}

void CameraPathWindow::DeleteSelected(HWND window) {
  HWND tree = TreeOf(window);
  VLTCameraPath* path = GetItemPath(tree, SelectedItem(tree));
  if (path == nullptr) return;
  if (!CheckOut(path) || !CheckOut(NextSibling(path))) return;
  // The whole subtree has to be editable and checked out before the first change, so a refusal
  // leaves the tree as it was.
  if (!path->CanEditSubtree() || !path->CheckOutSubtree(nullptr, nullptr)) return;
  SavePage(window);
  // The selection and m_edited are dropped before the delete, so a later page save has no link to
  // the path being deleted.
  g_state.SelectQuietly(tree, nullptr);
  g_state.m_edited = nullptr;
  path->SetDeleted(true);
  path->DeleteSubtree(true);
  Rebuild(window, path);
}

bool CameraPathWindow::DuplicateSelected(HWND window) {
  HWND tree = TreeOf(window);
  VLTCameraPath* path = GetItemPath(tree, SelectedItem(tree));
  NiFormArray* array = path != nullptr ? path->GetSiblingArray() : nullptr;
  const int32_t index = array != nullptr ? array->Find(path) : -1;
  // The path itself is checked out because the copy becomes its new previous sibling.
  if (index < 0 || !CheckOut(path)) return false;
  // Saving first lets the duplicate include edits still on the page.
  SavePage(window);
  // Collects the copies made by CreateDuplicate, so that each one can be filed below and not just
  // the top one.
  QRNDuplicateMap copies(37);
  VLTCameraPath* copy = VLTCameraPath::AsPath(path->CreateDuplicate(true, &copies));
  if (copy == nullptr) return false;
  for (QRNDuplicateMap::Iterator it = copies.Begin(); !it.IsEnd(); it.Next()) {
    FileNewPath(VLTCameraPath::AsPath(*it.GetValue()));
  }
  QRNForm::FinishDuplicates(&copies);
  // The copy goes just before the path among its siblings.
  PlacePath(path->GetParent(), index, copy);
  Rebuild(window, copy);
  return true;
}

void CameraPathWindow::DropPath(HWND tree, HTREEITEM dragged, HTREEITEM target, int position) {
  VLTCameraPath* path = GetItemPath(tree, dragged);
  VLTCameraPath* onto = GetItemPath(tree, target);
  if (path == nullptr || onto == nullptr || path == onto) return;
  HWND window = GetParent(tree);
  // Dropping a path onto its own descendant would cut the branch off from the roots and close it
  // into a loop.
  if (path->IsSelfOrAncestorOf(onto)) {
    MessageBoxA(window, "Cannot drag an path inside itself.", "Invalid Operation", MB_OK);
    return;
  }
  if (!CheckOut(path) || !CheckOut(onto)) return;
  // g_state describes the one open window. For a tree with another parent the links still change,
  // but no page is saved or rebuilt.
  if (window == g_state.m_window) SavePage(window);
  path->Unlink();
  if (position == 2) {
    onto->AddChild(-1, path);
  } else {
    // The target's index is looked up after Unlink, since removing the path can shift it. Dropping
    // A after C in A, B, C, D leaves B, C, D with C at 1, so A goes to 2: B, C, A, D. The earlier
    // index would have put it behind D.
    NiFormArray* array = onto->GetSiblingArray();
    const int32_t index = array != nullptr ? array->Find(onto) : -1;
    PlacePath(onto->GetParent(), index < 0 ? -1 : position == 1 ? index + 1 : index, path);
  }
  if (window == g_state.m_window) Rebuild(window, path);
}
