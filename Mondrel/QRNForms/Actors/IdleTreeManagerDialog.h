#pragma once
// IdleTreeManagerDialog: the idle combo boxes of the editor's dialogs, filled
// from the idle tree manager's roots (see IdleTreeManager.h). UI thread only.

#include "Platform/Win32/Win32User.h"

class IdleTreeManagerDialog {
 public:
  // Empties combo, adds " NONE " (null) and then the tree's idles.
  static void FillIdleComboBox(HWND combo, bool looseOnly);
  // Adds every root's action root idles and loose idles with their subtrees
  // (with looseOnly only idles flagged loose) after what combo holds; with
  // no roots nothing is added.
  static void AddTreeEntriesToComboBox(HWND combo, bool looseOnly);
  // Empties combo and lists the roots (item data: the root); with no roots it stays empty.
  static void FillRootCombo(HWND combo);
  // Empties combo, adds " NONE " (null) and then the animation event names of
  // root (null: none), each with its name as text.
  static void FillEventCombo(HWND combo, const void* root);
};
