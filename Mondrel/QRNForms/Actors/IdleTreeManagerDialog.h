#pragma once
// IdleTreeManagerDialog: the idle combo boxes and pickers of the editor's
// dialogs, filled from the idle tree manager's roots (IdleTreeManager.h).
// UI thread only.

#include "Platform/Win32/Win32User.h"

class QRNForm;
class QRNIdleForm;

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
};
