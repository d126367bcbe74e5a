#pragma once
// IdleTreeManager: the keeper of the idle animation trees, one root per
// behaviour graph holding the root idle of each action and the graph's
// loose idles. The dialogs' combo boxes list idles through it. This is the
// part the editor shell's lists call; the roots are made by the idle forms
// when they load and are placed after a load, which comes with the actors
// module. Until then the manager has no roots and lists no idles. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32User.h"

class IdleTreeManager {
 public:
  // The one manager (static storage).
  static IdleTreeManager* GetSingleton();

  IdleTreeManager(const IdleTreeManager&) = delete;
  IdleTreeManager& operator=(const IdleTreeManager&) = delete;

  // Empties combo, adds " NONE " (null) and then the tree's idles.
  void FillIdleComboBox(HWND combo, bool looseOnly);
  // Adds every root's action root idles and loose idles with their subtrees
  // (with looseOnly only idles flagged loose) after what combo holds; with
  // no roots nothing is added.
  void AddTreeEntriesToComboBox(HWND combo, bool looseOnly);
  uint32_t GetRootCount() const { return 0; }

 private:
  IdleTreeManager() = default;
};
