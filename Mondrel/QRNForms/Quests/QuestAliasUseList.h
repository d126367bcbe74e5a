#pragma once
// The "Alias Use List" window of the main window's Character menu: one row
// per alias of every quest (quests in the data handler's order, aliases in
// each quest's order) with its quest, kind, name, whether it reserves its
// target and its fill. A row holds its quest's form ID and its alias ID, and
// its texts come from the alias those name when the list asks (a row whose
// alias has gone shows nothing); the rows are made anew after a quest takes
// its window's edits. Modeless; the main window is its parent. UI thread.

#include <cstdint>
#include <vector>

#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "Platform/Win32/Win32.h"

class QuestAliasUseList : public VLTListViewDialog {
 public:
  static constexpr uint32_t kCommand = 40929;

  struct Row {
    uint32_t questFormID = 0;
    int32_t aliasID = -1;
  };

  // Opens the window; its handle (null when it cannot be made).
  static HWND Show(HWND mainWindow);
  // Every open list gets its rows anew from the quests as they are now.
  static void RefillOpenLists();

  const std::vector<Row>& GetRows() const { return m_rows; }

 private:
  QuestAliasUseList();
  void Refill();
  static void RowText(char* buffer, uint32_t size, void* item, int column);

  std::vector<Row> m_rows;
};
