/*
 * Runs the tree-and-page dialog for editing idles, with one shared g_state for the open window,
 * the idle being edited and the working copy behind the page. DialogProc offers messages to drag
 * and drop first, then to g_state, which gets the handlers here for notifications, commands, the
 * context menu, closing and destruction. A selection change must save the page into the old idle
 * before ShowSelection loads the new one into the copy. The tree operations check out affected
 * idles first, then change the idle links, then rebuild the matching tree items, so that data and
 * tree stay in the same order.
 */
#include "Mondrel/QRNForms/Character/IdleAnimationsDialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Actors/IdleTreeManagerDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/FormTreeWindow.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/MainWindow/OpenWindowsDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Character/VLTAction.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXMain/MessageHandler.h"

namespace idle_animations_dialog {

using Tree = IdleTreeManagerDialog;
using Kind = IdleTreeManagerDialog::ItemKind;
using Root = IdleTreeManager::IDLE_ANIM_ROOT;

// The one dialog's state.
FormTreeWindow g_state;

// The creation data of the dialog.
struct OpenRequest {
  // Null opens the dialog on the first root's first child instead of a particular idle.
  QRNIdleForm* m_idle = nullptr;
};

constexpr COLORREF kActionColor = RGB(0, 100, 200);

HWND TreeOf(HWND window) { return GetDlgItem(window, IdleAnimationsDialog::kTree); }

void SelectItem(HWND tree, HTREEITEM item) { FormTreeWindow::SelectItem(tree, item); }

// The null check matters: TVM_DELETEITEM with a null item deletes every item in the tree.
void DeleteItem(HWND tree, HTREEITEM item) {
  if (item != nullptr) SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

HTREEITEM ChildItem(HWND tree, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM NextSiblingItem(HWND tree, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
}

// The "LOOSE" item under a root item.
HTREEITEM LooseItem(HWND tree, HTREEITEM rootItem) {
  // Looks at the root's direct children only, and gives null when none of them is of the LOOSE
  // kind.
  for (HTREEITEM item = ChildItem(tree, rootItem); item != nullptr; item = NextSiblingItem(tree, item)) {
    if (Tree::GetItemKind(tree, item) == Kind::kLoose) return item;
  }
  return nullptr;
}

// The item of an idle's place: after the item of the child before it, or first.
HTREEITEM ItemBefore(HWND tree, QRNIdleForm* parent, uint32_t index) {
  if (parent == nullptr || index == 0) return TVI_FIRST;
  // A tree view inserts after a given item, so the anchor is the child one place earlier: for
  // index 3 it is the item of child 2. The idle must already sit at index in its parent, or the
  // anchor would not match the final order.
  HTREEITEM item = TreeViewFindItemByData(tree, parent->GetChild(index - 1));
  return item != nullptr ? item : TVI_FIRST;
}

// Callers ask this before they touch any links; a false answer ends the operation with the idle
// order unchanged.
bool CheckOut(QRNIdleForm* idle) { return FormTreeWindow::CheckOut(idle); }

// A new idle of root's graph, filed with the data handler, checked out and changed.
QRNIdleForm* MakeNewIdle(const Root* root) {
  // The result belongs to no parent, action or LOOSE list yet, so the caller must attach it before
  // adding its tree item. Null comes back when there is no data handler or no idle could be
  // created, and callers stop there without touching the tree.
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  auto* idle = handler != nullptr ? dynamic_cast<QRNIdleForm*>(handler->CreateFormByType(kFormTypeIDLE)) : nullptr;
  if (idle == nullptr) return nullptr;
  idle->SetAltered(true);
  idle->TryCheckOut();
  if (root != nullptr) idle->SetBehaviorGraph(root->name.c_str());
  handler->AddForm(idle);
  return idle;
}

// Step 1 of a selection change: the pane goes back into the idle being edited when it changed.
void SavePane(HWND window) {
  g_state.SavePage(true);
  // Item texts and colours are worked out from the idles at paint time, so a repaint is enough to
  // show the saved values.
  InvalidateRect(TreeOf(window), nullptr, TRUE);
}

// Points the page at the item's idle. A root, action or LOOSE item, or a null item, leaves
// m_edited null and fills the copy from the blank form with an empty graph name. This overwrites
// the copy without saving it, so edits still in the page must go through SavePane first.
void ShowSelection(HWND window, HTREEITEM item) {
  HWND tree = TreeOf(window);
  QRNIdleForm* idle = Tree::GetItemIdle(tree, item);
  g_state.m_edited = idle;
  auto* copy = static_cast<QRNIdleForm*>(g_state.m_copy);
  if (copy == nullptr) return;
  if (idle != nullptr) {
    copy->CopyForm(idle);
    const Root* root = Tree::GetItemRoot(tree, item);
    // The root the item hangs under decides the graph name; the idle's own name is used only when
    // no root is found.
    copy->SetBehaviorGraph(root != nullptr ? root->name.c_str() : idle->GetBehaviorGraph().c_str());
  } else if (g_state.m_blank != nullptr) {
    copy->CopyForm(g_state.m_blank);
    copy->SetBehaviorGraph("");
  }
  // Comes after the copy is complete, since the controls are filled from its values.
  copy->SetFormDialog(window);
  // Close stays usable on a root or LOOSE item: it saves the pane of the idle shown before.
  g_state.SetTitleFor(idle, IdleAnimationsDialog::kTitle, true);
}

// The order is essential: SavePane relies on m_edited still being the old idle, and ShowSelection
// replaces both m_edited and the copy.
void OnSelectionChanged(HWND window, HTREEITEM item) {
  SavePane(window);
  ShowSelection(window, item);
}

// ---- item texts, tips and colours ----

void ShowItemText(HWND tree, NMTVDISPINFOA* info) {
  // The tree asks for texts on demand. Requests without the text flag, a buffer or a positive size
  // are skipped, which also makes the cast to size_t below valid.
  if ((info->item.mask & TVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const size_t size = size_t(info->item.cchTextMax);
  HTREEITEM item = info->item.hItem;
  switch (Tree::GetItemKind(tree, item)) {
    case Kind::kRoot: {
      const Root* root = Tree::GetItemRoot(tree, item);
      std::snprintf(info->item.pszText, size, "%s", root != nullptr ? root->name.c_str() : "");
      break;
    }
    case Kind::kAction: {
      const VLTAction* action = Tree::GetItemAction(tree, item);
      std::snprintf(info->item.pszText, size, "%s", action != nullptr ? action->GetFormEditorID() : "");
      break;
    }
    case Kind::kIdle: {
      const QRNIdleForm* idle = Tree::GetItemIdle(tree, item);
      FormTreeWindow::FormItemText(info->item.pszText, size, idle);
      break;
    }
    default: std::snprintf(info->item.pszText, size, "IDLE ANIM"); break;
  }
}

// The control first asks about the whole tree; answering CDRF_NOTIFYITEMDRAW makes it ask again
// for each item, and colours are set in that second stage.
LRESULT CustomDraw(HWND tree, NMTVCUSTOMDRAW* draw) {
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  auto item = reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec);
  const Kind kind = Tree::GetItemKind(tree, item);
  if (kind == Kind::kAction) {
    draw->clrText = kActionColor;
    return CDRF_NEWFONT;
  }
  // The selected idle is left out so that it keeps the control's own highlight colours.
  if (kind == Kind::kIdle && item != Tree::GetSelectedItem(tree)) {
    COLORREF color = 0;
    if (QRNDialog::GetVersionControlColor(Tree::GetItemIdle(tree, item), color)) {
      draw->clrText = color;
      return CDRF_NEWFONT;
    }
  }
  return CDRF_DODEFAULT;
}

// ---- drag and drop ----

bool MayDrag(HWND tree, HTREEITEM dragged, void*) {
  // Only idles can be dragged. Taking one out also changes the link of the sibling after it, so
  // that one has to be checked out too: dragging child 1 needs child 2 as well. An idle without a
  // parent needs only itself.
  QRNIdleForm* idle = Tree::GetItemIdle(tree, dragged);
  if (idle == nullptr || !CheckOut(idle)) return false;
  QRNIdleForm* parent = idle->GetParent();
  if (parent != nullptr) return CheckOut(parent->GetChild(uint32_t(parent->GetChildIndex(idle) + 1)));
  return true;
}

void RefuseDrop(HWND tree, const char* text) { MessageBoxA(GetParent(tree), text, "Invalid Operation", MB_OK); }

void DropCallback(HWND tree, HTREEITEM dragged, HTREEITEM target, int position, void*) {
  IdleAnimationsDialog::DropIdle(tree, dragged, target, position);
}

// ---- opening and closing ----

bool InitDialog(HWND window, const OpenRequest* request) {
  if (request == nullptr) {
    ReportWarning(WarningCategory::Dialogue, "Dialog box instantiated incorrectly.");
    return false;
  }
  if (!g_state.Begin(window, kFormTypeIDLE)) return false;
  QRNDialog::AddPopupMenu(window, IdleAnimationsDialog::kMenu);
  HWND tree = TreeOf(window);
  Tree::FillTree(tree);
  for (HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); root != nullptr;
       root = NextSiblingItem(tree, root)) {
    TreeViewExpandAll(tree, root);
  }
  // Falls back in steps: the requested idle, then the first root's first child, then the first
  // root itself, and null for an empty tree.
  HTREEITEM selected = request->m_idle != nullptr ? TreeViewFindItemByData(tree, request->m_idle) : nullptr;
  if (selected == nullptr) {
    HTREEITEM first = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    HTREEITEM child = first != nullptr ? ChildItem(tree, first) : nullptr;
    selected = child != nullptr ? child : first;
  }
  g_state.SelectQuietly(tree, selected);
  // Called directly rather than through OnSelectionChanged, as there is no earlier page to save.
  ShowSelection(window, selected);
  ShowWindow(window, SW_SHOW);
  RefreshOpenWindowsDialog();
  // The idle clipboard is cleared here and in CloseDialog, so a copied idle does not carry over
  // from one opening of the dialog to the next.
  IdleTreeManager::GetSingleton()->SetClipboard(nullptr);
  return true;
}

void DestroyDialog(HWND window) {
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::RemoveConditionsDialogExtra(window);
  g_state.End(window);
  RefreshOpenWindowsDialog();
}

// Saving works through the selection: clearing it sends TVN_SELCHANGED, which runs
// OnSelectionChanged and so SavePane while the window and its controls still exist. That is why it
// must come before DestroyWindow.
void CloseDialog(HWND window, bool save) {
  if (save) {
    // Clearing the selection saves the pane.
    SelectItem(TreeOf(window), nullptr);
  }
  IdleTreeManager::GetSingleton()->SetClipboard(nullptr);
  DestroyWindow(window);
}

// ---- context menu ----

void ShowContextMenu(HWND window, POINT screen) {
  HWND tree = TreeOf(window);
  FormTreeWindow::ShowContextMenu(window, tree, screen, IdleAnimationsDialog::kMenu, [tree](HTREEITEM item, HMENU menu) {
    const Kind kind = Tree::GetItemKind(tree, item);
    const Kind parentKind = Tree::GetItemKind(tree, Tree::GetParentItem(tree, item));
    const UINT idleState = kind == Kind::kIdle ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(menu, IdleAnimationsDialog::kCopyCommand, MF_BYCOMMAND | idleState);
    EnableMenuItem(menu, IdleAnimationsDialog::kPasteCommand, MF_BYCOMMAND | idleState);
    // An action holds a single root idle, so neither the action nor the idle directly under it can
    // get a sibling. On a root item the command stays enabled, because there it adds another
    // behavior graph.
    const bool siblingGrey = kind == Kind::kAction || parentKind == Kind::kAction;
    EnableMenuItem(menu, IdleAnimationsDialog::kInsertSiblingCommand,
                   MF_BYCOMMAND | (siblingGrey ? MF_GRAYED : MF_ENABLED));
    // The form handed back is the one the menu's general form commands apply to; items that are
    // not idles give null.
    return kind == Kind::kIdle ? static_cast<QRNForm*>(Tree::GetItemIdle(tree, item)) : nullptr;
  });
}

void Duplicate(HWND window) {
  if (!Tree::DuplicateSelected(window, TreeOf(window), static_cast<QRNIdleForm*>(g_state.m_edited))) {
    ReportWarning(WarningCategory::Default, "Failed to duplicate selected item.");
  }
}

bool HandleNotify(HWND window, const NMHDR* header, INT_PTR* result) {
  HWND tree = TreeOf(window);
  if (header->hwndFrom != tree) return false;
  switch (header->code) {
    case TVN_SELCHANGEDA: {
      const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
      OnSelectionChanged(window, change->itemNew.hItem);
      return true;
    }
    case TVN_GETDISPINFOA:
      ShowItemText(tree, reinterpret_cast<NMTVDISPINFOA*>(const_cast<NMHDR*>(header)));
      return true;
    case NM_CUSTOMDRAW:
      *result = CustomDraw(tree, reinterpret_cast<NMTVCUSTOMDRAW*>(const_cast<NMHDR*>(header)));
      // A dialog procedure's return value only says whether the message was handled, so the draw
      // result has to be stored in DWLP_MSGRESULT to reach the tree.
      SetWindowLongPtrA(window, DWLP_MSGRESULT, LONG_PTR(*result));
      return true;
    case TVN_KEYDOWN:
      switch (FormTreeWindow::ReadTreeKey(header)) {
        case FormTreeWindow::TreeKey::kDelete: IdleAnimationsDialog::DeleteSelected(window); break;
        case FormTreeWindow::TreeKey::kDuplicate: Duplicate(window); break;
        case FormTreeWindow::TreeKey::kNone: break;
      }
      return true;
    default: return false;
  }
}

bool HandleCommand(HWND window, int id, int code) {
  HWND tree = TreeOf(window);
  // Menu choices and button clicks both arrive with code 0; other control notifications, such as
  // an edit box reporting a change, are left unhandled here.
  if (code != 0 && code != BN_CLICKED) return false;
  switch (id) {
    case IDOK: CloseDialog(window, true); return true;
    case IDCANCEL: CloseDialog(window, false); return true;
    case IdleAnimationsDialog::kMoveUpButton: IdleAnimationsDialog::MoveSelected(window, true); return true;
    case IdleAnimationsDialog::kMoveDownButton: IdleAnimationsDialog::MoveSelected(window, false); return true;
    case IdleAnimationsDialog::kInsertChildCommand: IdleAnimationsDialog::InsertChild(window); return true;
    case IdleAnimationsDialog::kInsertSiblingCommand: IdleAnimationsDialog::InsertSibling(window); return true;
    case IdleAnimationsDialog::kDeleteCommand: IdleAnimationsDialog::DeleteSelected(window); return true;
    case IdleAnimationsDialog::kCopyCommand: Tree::CopySelected(tree); return true;
    case IdleAnimationsDialog::kPasteCommand: Tree::PasteIdle(tree); return true;
    case IdleAnimationsDialog::kDuplicateCommand: Duplicate(window); return true;
    default: break;
  }
  // Any other ID is tried as a general form-list command on the selected idle, which is null when
  // something else is selected.
  return FormTreeWindow::HandleFormListCommand(id, Tree::GetItemIdle(tree, Tree::GetSelectedItem(tree)));
}

}  // namespace idle_animations_dialog

using namespace idle_animations_dialog;

HWND IdleAnimationsDialog::GetOpenDialog() { return g_state.m_window; }

HWND IdleAnimationsDialog::Open(QRNIdleForm* idle) {
  // Only one such dialog exists at a time; an open one is brought forward and given the idle
  // instead of a second being created.
  if (HWND open = g_state.BringForward(kTree, idle)) return open;
  // A local is enough, because WM_INITDIALOG is handled before CreateDialogParamA returns and the
  // pointer is not kept.
  OpenRequest request;
  request.m_idle = idle;
  CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResource), QRNDialog::GetMainWindow(), &DialogProc,
                     reinterpret_cast<LPARAM>(&request));
  return g_state.m_window;
}

INT_PTR CALLBACK IdleAnimationsDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    if (!InitDialog(window, reinterpret_cast<const OpenRequest*>(lParam))) DestroyWindow(window);
    return TRUE;
  }
  // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when there is no state or copy
  // to work with; they get the default handling.
  if (window != g_state.m_window || g_state.m_copy == nullptr) return FALSE;
  INT_PTR result = 0;
  // Drag and drop sees each message before the page does, and what it handles goes no further.
  if (TreeViewHandleDragDrop(window, message, wParam, lParam, &result, kTree, &MayDrag, &DropCallback, nullptr)) {
    return TRUE;
  }
  // The page: loop and sequence boxes, the conditions panel, the editor ID.
  static const FormTreeWindow::Handlers handlers = {&HandleNotify, &HandleCommand, &ShowContextMenu, &CloseDialog,
                                                    &DestroyDialog};
  return g_state.Dispatch(message, wParam, lParam, kTree, handlers);
}

// ---- tree operations ----

void IdleAnimationsDialog::MoveSelected(HWND window, bool up) {
  HWND tree = TreeOf(window);
  QRNIdleForm* idle = Tree::GetItemIdle(tree, Tree::GetSelectedItem(tree));
  // Order exists only among the children of a parent, so loose idles and action roots cannot move.
  if (idle == nullptr || idle->IsLoose() || idle->GetParent() == nullptr) return;
  QRNIdleForm* parent = idle->GetParent();
  const int32_t index = parent->GetChildIndex(idle);
  const int32_t count = int32_t(parent->GetChildCount());
  // The first child cannot go up nor the last one down: with 4 children, index 0 refuses up and
  // index 3 refuses down.
  if (index < 0 || (up && index == 0) || (!up && index + 1 >= count)) return;
  // The idles whose links change: this one, the one after it, and the one
  // before it (up) or two after it (down).
  if (!CheckOut(idle) || !CheckOut(parent->GetChild(uint32_t(index + 1)))) return;
  if (!CheckOut(up ? parent->GetChild(uint32_t(index - 1)) : parent->GetChild(uint32_t(index + 2)))) return;
  HTREEITEM oldItem = TreeViewFindItemByData(tree, idle);
  HTREEITEM parentItem = Tree::GetParentItem(tree, oldItem);
  // Must run before the item is deleted, while the page still belongs to the idle in m_edited.
  // Deleting and reselecting items would send selection changes of their own, so the flag marks
  // them as internal and ShowSelection is called once at the end.
  SavePane(window);
  g_state.m_settingSelection = true;
  DeleteItem(tree, oldItem);
  idle->Detach();
  // The place counts after the idle is detached. With A B C D, moving B (index 1) down gives place
  // 2: detaching leaves A C D, inserting at 2 gives A C B D, and the tree anchor is child 1, C.
  const uint32_t place = uint32_t(up ? index - 1 : index + 1);
  parent->AddChild(place, idle);
  HTREEITEM item = Tree::InsertTreeItems(tree, parentItem, idle, ItemBefore(tree, parent, place));
  TreeViewExpandAll(tree, item);
  SelectItem(tree, item);
  g_state.m_settingSelection = false;
  ShowSelection(window, item);
}

// What a child is depends on the selected item: under a root it is an idle for a chosen action,
// under an action its root idle, under LOOSE a loose idle, and under an idle a new first child.
// Items without a root do nothing.
void IdleAnimationsDialog::InsertChild(HWND window) {
  HWND tree = TreeOf(window);
  HTREEITEM selected = Tree::GetSelectedItem(tree);
  Root* root = Tree::GetItemRoot(tree, selected);
  if (root == nullptr) return;
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  QRNIdleForm* idle = nullptr;
  HTREEITEM parentItem = selected;
  HTREEITEM after = TVI_FIRST;
  switch (Tree::GetItemKind(tree, selected)) {
    case Kind::kRoot: {
      QXTArray<QRNForm*> actions;
      if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
        handler->ForEachFormOfType(kFormTypeAACT, [&actions](QRNForm* form) {
          actions.Add(form);
          return 1u;
        });
      }
      auto* action = dynamic_cast<VLTAction*>(QRNDialog::ShowFormSelectionDialog(window, nullptr, &actions, nullptr,
                                                                                 nullptr, false));
      // Ends on a cancelled choice, and on an action that already has a root idle in this graph,
      // since each action can have just one.
      if (action == nullptr || root->actionRoots.ContainsKey(action)) return;
      // The action may already have an empty item under this root, which is then reused; the kind
      // check makes sure the item found is an action item.
      parentItem = TreeViewFindItemByDataFrom(tree, selected, action);
      if (parentItem == nullptr || Tree::GetItemKind(tree, parentItem) != Kind::kAction) {
        TVINSERTSTRUCTA insert = {};
        insert.hParent = selected;
        insert.hInsertAfter = TVI_SORT;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        // The text is fetched through ShowItemText when the item is drawn, and lParam holds the
        // action so that later searches by data find this item.
        insert.item.pszText = LPSTR_TEXTCALLBACKA;
        insert.item.lParam = reinterpret_cast<LPARAM>(action);
        parentItem = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
      }
      idle = MakeNewIdle(root);
      if (idle != nullptr) manager->SetActionRoot(idle, action, root);
      break;
    }
    case Kind::kAction: {
      VLTAction* action = Tree::GetItemAction(tree, selected);
      if (root->actionRoots.ContainsKey(action)) return;
      idle = MakeNewIdle(root);
      if (idle != nullptr) manager->SetActionRoot(idle, action, root);
      break;
    }
    case Kind::kLoose:
      idle = MakeNewIdle(root);
      if (idle != nullptr) {
        // A loose idle has no parent or action: the flag and its entry in the root's looseIdles
        // list are what place it.
        idle->SetIdleFlags(QRNIdleForm::kFlagLoose);
        root->looseIdles.Add(idle);
      }
      after = TVI_SORT;
      break;
    case Kind::kIdle: {
      QRNIdleForm* parent = Tree::GetItemIdle(tree, selected);
      // Loose idles take no children. The new idle goes in front of the current first child, whose
      // link therefore changes and which must be checked out beforehand.
      if (parent->IsLoose() || !CheckOut(parent->GetChild(0))) return;
      idle = MakeNewIdle(root);
      if (idle != nullptr) parent->AddChild(0, idle);
      break;
    }
    default: return;
  }
  if (idle == nullptr) return;
  HTREEITEM item = Tree::InsertTreeItems(tree, parentItem, idle, after);
  // An ordinary selection, so the resulting notification saves the page of the previous idle and
  // then shows the new one.
  SelectItem(tree, item);
}

void IdleAnimationsDialog::InsertSibling(HWND window) {
  HWND tree = TreeOf(window);
  HTREEITEM selected = Tree::GetSelectedItem(tree);
  const Kind kind = Tree::GetItemKind(tree, selected);
  Root* root = Tree::GetItemRoot(tree, selected);
  // The sibling of a root is another root, made from a behavior graph file the user picks;
  // cancelling adds nothing.
  if (kind == Kind::kRoot) {
    char path[260] = "";
    if (!QRNDialog::ShowFileDialog(window, "Data\\Meshes\\", "Behavior Graph Files (*.HKX)\0*.HKX\0",
                                   "Select Behavior Graph File", "hkx", nullptr, 0, false, path, sizeof path, nullptr)) {
      return;
    }
    if (Root* added = Tree::AddRoot(window, path)) {
      if (HTREEITEM item = TreeViewFindItemByData(tree, added)) SelectItem(tree, item);
    }
    return;
  }
  QRNIdleForm* sibling = Tree::GetItemIdle(tree, selected);
  if (kind != Kind::kIdle || root == nullptr || sibling == nullptr) return;
  QRNIdleForm* idle = nullptr;
  if (sibling->IsLoose()) {
    idle = MakeNewIdle(root);
    if (idle == nullptr) return;
    idle->SetIdleFlags(QRNIdleForm::kFlagLoose);
    root->looseIdles.Add(idle);
  } else {
    QRNIdleForm* parent = sibling->GetParent();
    if (parent == nullptr) return;  // an action root has no siblings
    const int32_t index = parent->GetChildIndex(sibling);
    // The idle now after the sibling will follow the new one instead, so it is checked out first.
    // For a sibling at index 1 the new idle goes in at 2, and the old child 2 becomes child 3.
    if (index < 0 || !CheckOut(parent->GetChild(uint32_t(index + 1)))) return;
    idle = MakeNewIdle(root);
    if (idle == nullptr) return;
    parent->AddChild(uint32_t(index + 1), idle);
  }
  HTREEITEM item = Tree::InsertTreeItems(tree, Tree::GetParentItem(tree, selected), idle, selected);
  SelectItem(tree, item);
}

void IdleAnimationsDialog::DeleteSelected(HWND window) {
  HWND tree = TreeOf(window);
  QRNIdleForm* idle = Tree::GetItemIdle(tree, Tree::GetSelectedItem(tree));
  if (idle == nullptr) return;
  if (!idle->IsLoose()) {
    QRNIdleForm* parent = idle->GetParent();
    if (parent != nullptr && !CheckOut(parent->GetChild(uint32_t(parent->GetChildIndex(idle) + 1)))) return;
  }
  // All checkouts, including those of the dependents, come before the selection is cleared or
  // anything is marked, so a refusal leaves the idle undeleted and still selected.
  if (!CheckOut(idle) || !idle->CanCheckOutDependents() || !idle->CheckOutWithDependents(nullptr, nullptr)) return;
  // Saves the page into the idle and detaches the page from it before the deletion marks are set.
  // The item itself stays in the tree, and the repaint below shows its new state.
  SelectItem(tree, nullptr);
  idle->SetDeleted(true);
  idle->SetDeletedWithDependents(true, nullptr, nullptr);
  InvalidateRect(tree, nullptr, TRUE);
}

// Position 0 drops before the target, 1 after it and 2 into it. The idle's links are changed
// first, then its item is deleted and built again under parentItem after the anchor chosen by the
// branch taken.
void IdleAnimationsDialog::DropIdle(HWND tree, HTREEITEM dragged, HTREEITEM target, int position) {
  QRNIdleForm* idle = Tree::GetItemIdle(tree, dragged);
  if (idle == nullptr || target == nullptr || target == dragged) return;
  // After an item means before its next sibling; after the last of a level does nothing.
  if (position == 1) {
    target = NextSiblingItem(tree, target);
    if (target == nullptr) return;
    position = 0;
  }
  Root* root = Tree::GetItemRoot(tree, dragged);
  if (root == nullptr || Tree::GetItemRoot(tree, target) != root) {
    RefuseDrop(tree, "Cannot drag an idle to another root.");
    return;
  }
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  const Kind targetKind = Tree::GetItemKind(tree, target);
  QRNIdleForm* targetIdle = Tree::GetItemIdle(tree, target);
  HTREEITEM parentItem = nullptr;
  HTREEITEM after = TVI_LAST;
  HWND window = GetParent(tree);
  if (targetIdle != nullptr && targetIdle->IsLoose()) {
    // The LOOSE list is flat, so an idle that has children cannot join it.
    if (idle->GetChildCount() > 0) {
      RefuseDrop(tree, "Cannot drag an idle with children to the LOOSE idles.");
      return;
    }
    idle->Detach();
    idle->SetParent(nullptr);
    idle->SetPrevious(nullptr);
    idle->SetIdleFlags(uint8_t(idle->GetIdleFlags() | QRNIdleForm::kFlagLoose));
    root->looseIdles.Add(idle);
    parentItem = LooseItem(tree, Tree::GetRootItem(tree, target));
    after = TVI_SORT;
  } else if (targetIdle != nullptr && (position == 2 || targetIdle->GetParent() != nullptr)) {
    if (!CheckOut(targetIdle)) return;
    // Checked before detaching: hanging an idle below one of its own descendants would turn the
    // tree into a loop.
    if (idle->IsInSubtree(targetIdle)) {
      RefuseDrop(tree, "Cannot drag an idle inside itself.");
      return;
    }
    idle->Detach();
    if (position == 2) {
      targetIdle->AddChild(targetIdle->GetChildCount(), idle);
      parentItem = target;
    } else {
      QRNIdleForm* parent = targetIdle->GetParent();
      // Looked up after Detach, because removing an earlier sibling shifts the index. Dragging A
      // before D in A B C D leaves B C D, where D is at 2; inserting there gives B C A D, and the
      // tree anchor is child 1, C.
      const int32_t index = parent->GetChildIndex(targetIdle);
      if (index < 0) return;
      parent->AddChild(uint32_t(index), idle);
      parentItem = Tree::GetParentItem(tree, target);
      after = ItemBefore(tree, parent, uint32_t(index));
    }
  } else if (targetKind == Kind::kAction && position == 2) {
    VLTAction* action = Tree::GetItemAction(tree, target);
    // An action that already has a root idle takes no second one; a later idle has to be dropped
    // onto that root idle instead.
    if (root->actionRoots.ContainsKey(action)) return;
    idle->Detach();
    idle->SetParent(nullptr);
    idle->SetPrevious(nullptr);
    manager->SetActionRoot(idle, action, root);
    parentItem = target;
  } else {
    return;
  }
  // The page is saved and reloaded only when this tree belongs to the open dialog, since g_state
  // describes that window alone.
  if (window == g_state.m_window) SavePane(window);
  g_state.m_settingSelection = true;
  DeleteItem(tree, dragged);
  HTREEITEM item = Tree::InsertTreeItems(tree, parentItem, idle, after);
  TreeViewExpandAll(tree, item);
  SelectItem(tree, item);
  g_state.m_settingSelection = false;
  if (window == g_state.m_window) ShowSelection(window, item);
}
