/*
 * Fills idle combo boxes and the idle picker from the idle tree manager, and builds and edits the
 * idle animations tree view. Tree items carry raw pointers as item data and their type is told by
 * depth, so GetItemKind and InsertRootItem must agree on the levels: root, action or "LOOSE", then
 * idles. Pasting and duplicating change the idle forms first, file the new ones with the data
 * handler and then insert matching items, so the view follows without a refill.
 */
#include "Mondrel/QRNForms/Actors/IdleTreeManagerDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Character/VLTAction.h"
#include "QRNShared/QRNForms/World/ChildFormVersionControl.h"
#include "QXResource/FileFinder.h"

#include <string>

void IdleTreeManagerDialog::FillIdleComboBox(HWND combo, bool looseOnly) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", nullptr, true);
  AddTreeEntriesToComboBox(combo, looseOnly);
}

void IdleTreeManagerDialog::AddTreeEntriesToComboBox(HWND combo, bool looseOnly) {
  if (combo == nullptr) return;
  QXTArray<QRNIdleForm*> idles;
  IdleTreeManager::GetSingleton()->CollectIdles(looseOnly, idles);
  for (QRNIdleForm* idle : idles) ComboBoxAddItem(combo, idle->GetFormEditorID(), idle, true);
}

void IdleTreeManagerDialog::AddSubtreeToComboBox(QRNIdleForm* idle, HWND combo) {
  if (idle == nullptr || combo == nullptr) return;
  QXTArray<QRNIdleForm*> idles;
  idle->CollectSubtree(idles);
  for (QRNIdleForm* entry : idles) ComboBoxAddItem(combo, entry->GetFormEditorID(), entry, true);
}

// The match for eventName is returned, not selected in the combo; selecting it is left to the
// caller. The item data is the root pointer that FillEventComboBox takes as its root.
void* IdleTreeManagerDialog::FillRootComboBox(HWND combo, const char* eventName) {
  if (combo == nullptr) return nullptr;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  manager->ForEachRoot([combo](IdleTreeManager::IDLE_ANIM_ROOT* root) {
    ComboBoxAddItem(combo, root->name.c_str(), root, true);
  });
  return manager->FindRootForEvent(eventName);
}

void IdleTreeManagerDialog::FillEventComboBox(HWND combo, void* root) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", nullptr, true);
  auto* idleRoot = static_cast<IdleTreeManager::IDLE_ANIM_ROOT*>(root);
  if (idleRoot == nullptr) return;
  // The names must be loaded before the loop below reads root's eventNames.
  IdleTreeManager::GetSingleton()->LoadEventNames(idleRoot);
  // Numbers count the names added, not their array positions: "A", "", "B" get A = 1 and B = 2.
  // Zero stays reserved for " NONE ".
  intptr_t data = 1;
  for (const QXFixedString& name : idleRoot->eventNames) {
    if (name.c_str() == nullptr || name.c_str()[0] == '\0') continue;
    ComboBoxAddItem(combo, name.c_str(), reinterpret_cast<void*>(data++), true);
  }
}

QRNIdleForm* IdleTreeManagerDialog::SelectIdle(HWND window, QRNForm* current, bool looseOnly) {
  QXTArray<QRNIdleForm*> idles;
  IdleTreeManager::GetSingleton()->CollectIdles(looseOnly, idles);
  // The picker works on QRNForm pointers, so the idles are copied into an array of the base type
  // and the answer is cast back; a null answer stays null.
  QXTArray<QRNForm*> candidates;
  for (QRNIdleForm* idle : idles) candidates.Add(idle);
  return dynamic_cast<QRNIdleForm*>(QRNDialog::ShowFormSelectionDialog(window, current, &candidates, nullptr, nullptr, false));
}

// ---- the idle animations dialog's tree ----

namespace idle_tree_items {

// Null text makes the label a callback: the tree then asks its parent window for the text through
// TVN_GETDISPINFO whenever it needs it, so the label can follow the form or root in data.
HTREEITEM InsertItem(HWND tree, HTREEITEM parent, HTREEITEM after, void* data, const char* text) {
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = text != nullptr ? const_cast<char*>(text) : LPSTR_TEXTCALLBACKA;
  insert.item.lParam = reinterpret_cast<LPARAM>(data);
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT how) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

// New idles and their subtrees are filed with the data handler, checked out and marked changed, so a save writes them.
void FileNewIdleSubtree(QRNIdleForm* idle) {
  if (idle == nullptr) return;
  idle->TryCheckOut();
  idle->SetAltered(true);
  // Without a data handler the idle is still checked out and marked, but it is not added anywhere.
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->AddForm(idle);
  for (uint32_t i = 0; i < idle->GetChildCount(); ++i) FileNewIdleSubtree(idle->GetChild(i));
}

// Covers the whole subtree, because PasteIdle can bring in idles from a root that has another
// graph.
void GiveSubtreeGraph(QRNIdleForm* idle, const char* graph) {
  if (idle == nullptr) return;
  idle->SetBehaviorGraph(graph);
  for (uint32_t i = 0; i < idle->GetChildCount(); ++i) GiveSubtreeGraph(idle->GetChild(i), graph);
}

}  // namespace idle_tree_items

HTREEITEM IdleTreeManagerDialog::GetParentItem(HWND tree, HTREEITEM item) {
  return item != nullptr ? idle_tree_items::NextItem(tree, item, TVGN_PARENT) : nullptr;
}

// Climbs until an item has no parent, so a top-level item answers itself and a null item answers
// null.
HTREEITEM IdleTreeManagerDialog::GetRootItem(HWND tree, HTREEITEM item) {
  while (item != nullptr) {
    HTREEITEM parent = GetParentItem(tree, item);
    if (parent == nullptr) return item;
    item = parent;
  }
  return nullptr;
}

IdleTreeManagerDialog::ItemKind IdleTreeManagerDialog::GetItemKind(HWND tree, HTREEITEM item) {
  if (tree == nullptr || item == nullptr) return ItemKind::kNone;
  HTREEITEM parent = GetParentItem(tree, item);
  if (parent == nullptr) return ItemKind::kRoot;
  // One level below a root, the item data decides: null is the "LOOSE" item, anything else an
  // action. An action item must therefore carry a non-null pointer. Deeper items are idles at
  // whatever depth.
  if (GetParentItem(tree, parent) == nullptr) {
    return TreeViewGetItemData(tree, item) != nullptr ? ItemKind::kAction : ItemKind::kLoose;
  }
  return ItemKind::kIdle;
}

IdleTreeManager::IDLE_ANIM_ROOT* IdleTreeManagerDialog::GetItemRoot(HWND tree, HTREEITEM item) {
  HTREEITEM root = GetRootItem(tree, item);
  return root != nullptr ? static_cast<IdleTreeManager::IDLE_ANIM_ROOT*>(TreeViewGetItemData(tree, root)) : nullptr;
}

// The kind is checked before the cast because the same untyped item data holds roots, actions and
// idles at different levels.
QRNIdleForm* IdleTreeManagerDialog::GetItemIdle(HWND tree, HTREEITEM item) {
  return GetItemKind(tree, item) == ItemKind::kIdle ? static_cast<QRNIdleForm*>(TreeViewGetItemData(tree, item))
                                                     : nullptr;
}

VLTAction* IdleTreeManagerDialog::GetItemAction(HWND tree, HTREEITEM item) {
  return GetItemKind(tree, item) == ItemKind::kAction ? static_cast<VLTAction*>(TreeViewGetItemData(tree, item))
                                                       : nullptr;
}

HTREEITEM IdleTreeManagerDialog::GetSelectedItem(HWND tree) {
  return tree != nullptr ? idle_tree_items::NextItem(tree, nullptr, TVGN_CARET) : nullptr;
}

// insertAfter places the top item alone. Children go in with TVI_LAST, so their order in the tree
// matches their child index in the form, which DuplicateSelected relies on when it picks a
// neighbour.
HTREEITEM IdleTreeManagerDialog::InsertTreeItems(HWND tree, HTREEITEM parent, QRNIdleForm* idle, HTREEITEM insertAfter) {
  if (tree == nullptr || idle == nullptr) return nullptr;
  HTREEITEM item = idle_tree_items::InsertItem(tree, parent, insertAfter, idle, nullptr);
  for (uint32_t i = 0; i < idle->GetChildCount(); ++i) {
    if (QRNIdleForm* child = idle->GetChild(i)) InsertTreeItems(tree, item, child, TVI_LAST);
  }
  return item;
}

HTREEITEM IdleTreeManagerDialog::InsertRootItem(HWND tree, IdleTreeManager::IDLE_ANIM_ROOT* root) {
  if (tree == nullptr || root == nullptr) return nullptr;
  HTREEITEM item = idle_tree_items::InsertItem(tree, TVI_ROOT, TVI_SORT, root, nullptr);
  for (auto it = root->actionRoots.Begin(); !it.IsEnd(); it.Next()) {
    HTREEITEM action = idle_tree_items::InsertItem(tree, item, TVI_SORT, *it.GetKey(), nullptr);
    // An action without a root idle gets no items below it, as InsertTreeItems does nothing for
    // null.
    InsertTreeItems(tree, action, *it.GetValue(), TVI_LAST);
  }
  // Added after the actions and with TVI_LAST, so it ends up below them whatever their names are.
  // Its null data is what marks it as the loose item.
  HTREEITEM loose = idle_tree_items::InsertItem(tree, item, TVI_LAST, nullptr, kLooseItemText);
  for (QRNIdleForm* idle : root->looseIdles) {
    if (idle != nullptr) InsertTreeItems(tree, loose, idle, TVI_SORT);
  }
  return item;
}

void IdleTreeManagerDialog::FillTree(HWND tree) {
  if (tree == nullptr) return;
  // Deleting TVI_ROOT removes all items at once.
  SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  IdleTreeManager::GetSingleton()->ForEachRoot([tree](IdleTreeManager::IDLE_ANIM_ROOT* root) {
    InsertRootItem(tree, root);
  });
}

IdleTreeManager::IDLE_ANIM_ROOT* IdleTreeManagerDialog::AddRoot(HWND dialog, const char* path) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  constexpr const char* kCaption = "Add Root Failure";
  // Checked before GetOrCreateRoot, which would accept a known path; the tree would then get a
  // second item for the same root.
  if (manager->FindRoot(path) != nullptr) {
    MessageBoxA(dialog, "Idle root already exists.", kCaption, MB_OK);
    return nullptr;
  }
  FileFinder* finder = FileFinder::GetCurrent();
  // The path is relative to the meshes folder: "Actors\A.hkx" is looked up as
  // "Data\Meshes\Actors\A.hkx", while the root is created under the short form.
  const std::string full = std::string("Data\\Meshes\\") + path;
  if (finder == nullptr || finder->FindFile(full.c_str(), nullptr, 0, FileFinder::kAllTypes) == FileFinder::kNotFound) {
    MessageBoxA(dialog, "Invalid behavior graph file.", kCaption, MB_OK);
    return nullptr;
  }
  IdleTreeManager::IDLE_ANIM_ROOT* root = manager->GetOrCreateRoot(path);
  if (root == nullptr) {
    MessageBoxA(dialog, "Failed to create idle root.", kCaption, MB_OK);
    return nullptr;
  }
  if (HWND tree = GetDlgItem(dialog, 2216)) InsertRootItem(tree, root);
  return root;
}

void IdleTreeManagerDialog::CopySelected(HWND tree) {
  IdleTreeManager::GetSingleton()->SetClipboard(GetItemIdle(tree, GetSelectedItem(tree)));
}

void IdleTreeManagerDialog::PasteIdle(HWND tree) {
  QRNIdleForm* source = IdleTreeManager::GetSingleton()->GetClipboard();
  HTREEITEM selected = GetSelectedItem(tree);
  QRNIdleForm* target = GetItemIdle(tree, selected);
  // Pasting needs an idle item as target; with a root, an action or "LOOSE" selected nothing
  // happens.
  if (source == nullptr || target == nullptr) return;
  QRNIdleForm* copy = QRNIdleForm::DeepCopy(source);
  if (copy == nullptr) return;
  // A deep copy is a new subtree under the target: it takes the target's graph and no loose flag.
  copy->SetIdleFlags(uint8_t(copy->GetIdleFlags() & ~QRNIdleForm::kFlagLoose));
  idle_tree_items::GiveSubtreeGraph(copy, target->GetBehaviorGraph().c_str());
  // The child count as index appends: with three children, at 0 to 2, the copy goes to 3. TVI_LAST
  // below gives its item the same place.
  target->AddChild(target->GetChildCount(), copy);
  idle_tree_items::FileNewIdleSubtree(copy);
  HTREEITEM item = InsertTreeItems(tree, selected, copy, TVI_LAST);
  // The selection moves to the copy, so a second paste goes below that copy and not beside it.
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

bool IdleTreeManagerDialog::DuplicateSelected(HWND dialog, HWND tree, QRNIdleForm* edited) {
  (void)dialog;
  if (edited == nullptr) return false;
  // Checkout comes before any change, so a refusal leaves both the forms and the tree as they
  // were.
  if (!edited->TryCheckOut()) {
    ChildForms::ShowCheckedOutMessage(edited);
    return false;
  }
  QRNIdleForm* parent = edited->GetParent();
  // -1 covers both an idle without a parent and one its parent does not list; neither has a place
  // for a sibling.
  const int32_t index = parent != nullptr ? parent->GetChildIndex(edited) : -1;
  if (index < 0) return false;
  QRNDuplicateMap copies(37);
  auto* duplicate = dynamic_cast<QRNIdleForm*>(edited->CreateDuplicate(true, &copies));
  if (duplicate == nullptr) return false;
  duplicate->SetBehaviorGraph(edited->GetBehaviorGraph().c_str());
  // Inserting at the edited idle's own index pushes it back by one: if it was at 2, the duplicate
  // takes 2 and the original moves to 3.
  parent->AddChild(uint32_t(index), duplicate);
  idle_tree_items::FileNewIdleSubtree(duplicate);
  HTREEITEM source = TreeViewFindItemByData(tree, edited);
  // A tree view inserts after an item, never before one, so the previous sibling serves as the
  // anchor. With A, B, C and B edited, the anchor is A and the result A, copy, B, C; when A is
  // edited there is no anchor and TVI_FIRST is used.
  HTREEITEM before = source != nullptr ? idle_tree_items::NextItem(tree, source, TVGN_PREVIOUS) : nullptr;
  HTREEITEM item = InsertTreeItems(tree, GetParentItem(tree, source), duplicate, before != nullptr ? before : TVI_FIRST);
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  return true;
}
