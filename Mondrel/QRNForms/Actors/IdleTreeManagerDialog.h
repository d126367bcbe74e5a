#pragma once
// IdleTreeManagerDialog: the idle combo boxes and pickers of the editor's
// dialogs, filled from the idle tree manager's roots (IdleTreeManager.h).
// UI thread only.

#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32User.h"
#include "QRNShared/Actors/IdleTreeManager.h"

class QRNForm;
class QRNIdleForm;
class VLTAction;

class IdleTreeManagerDialog {
 public:
  // Empties combo, adds " NONE " (null) and then the tree's idles.
  static void FillIdleComboBox(HWND combo, bool looseOnly);
  // Adds every root's action root idles and loose idles with their subtrees
  // (with looseOnly only idles flagged loose) after what combo holds: each
  // non-deleted idle with an animation event, its editor ID as text.
  static void AddTreeEntriesToComboBox(HWND combo, bool looseOnly);
  // Adds the idle's subtree (see AddTreeEntriesToComboBox).
  static void AddSubtreeToComboBox(QRNIdleForm* idle, HWND combo);
  // Empties combo and lists the roots' names (item data: the root); returns
  // the first root whose graph has eventName (ignoring case), else null.
  static void* FillRootComboBox(HWND combo, const char* eventName);
  // Empties combo, adds " NONE " (item data 0) and then the animation event
  // names of root (null: none), with item data 1, 2, 3, ...
  static void FillEventComboBox(HWND combo, void* root);
  // The modal idle picker over the same idles as the combo boxes; the chosen idle or null.
  static QRNIdleForm* SelectIdle(HWND window, QRNForm* current, bool looseOnly);

  // ---- the idle animations dialog's tree (control 2216) ----
  // The four kinds of item, told apart by depth: a root (item data the
  // IDLE_ANIM_ROOT), an action under it (the VLTAction), its "LOOSE" item (no
  // data) and the idles deeper down (the QRNIdleForm).
  enum class ItemKind { kNone, kRoot, kAction, kLoose, kIdle };
  static constexpr const char* kLooseItemText = "LOOSE";
  static ItemKind GetItemKind(HWND tree, HTREEITEM item);
  static HTREEITEM GetParentItem(HWND tree, HTREEITEM item);
  // The root of the tree that holds item (null for none).
  static IdleTreeManager::IDLE_ANIM_ROOT* GetItemRoot(HWND tree, HTREEITEM item);
  static HTREEITEM GetRootItem(HWND tree, HTREEITEM item);
  // The idle of an idle item, the action of an action item; else null.
  static QRNIdleForm* GetItemIdle(HWND tree, HTREEITEM item);
  static VLTAction* GetItemAction(HWND tree, HTREEITEM item);
  static HTREEITEM GetSelectedItem(HWND tree);
  // Empties the tree and lists every root: its actions (sorted) with their
  // root idle's subtree, then "LOOSE" with the loose idles' subtrees (sorted).
  static void FillTree(HWND tree);
  // Inserts the idle's item after insertAfter (an item, TVI_FIRST, TVI_LAST
  // or TVI_SORT) and then its children's items in order; the idle's item.
  static HTREEITEM InsertTreeItems(HWND tree, HTREEITEM parent, QRNIdleForm* idle, HTREEITEM insertAfter);
  // A root item (sorted) for root, with its "LOOSE" item.
  static HTREEITEM InsertRootItem(HWND tree, IdleTreeManager::IDLE_ANIM_ROOT* root);
  // Makes a root for the behaviour graph path; message boxes (caption "Add
  // Root Failure") for one that exists or whose file is not found below
  // "Data\Meshes\". The new root, or null.
  static IdleTreeManager::IDLE_ANIM_ROOT* AddRoot(HWND dialog, const char* path);
  // The clipboard becomes the selected idle (null when the selection is none).
  static void CopySelected(HWND tree);
  // A deep copy of the clipboard idle becomes the selected idle's last child; its item is selected.
  static void PasteIdle(HWND tree);
  // A duplicate of the edited idle (which must have a parent) right before
  // it, checked out, its item selected; false when it cannot be made.
  static bool DuplicateSelected(HWND dialog, HWND tree, QRNIdleForm* edited);
};
