#pragma once
// PlayerDialogueBrowser: the modeless window 3349 (main menu 40742) listing
// the loaded topics and those of their infos that have a player prompt,
// filtered by quest (list 2064, "ALL" first) and by dialogue type (list
// 2065). The list (5267) sorts by any column, renames a topic's text or an
// info's prompt in place (F2) and opens the owning quest's window at the
// item with a double click. One window; UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QXCore/QXTArray.h"

class QRNForm;
class QRNTopic;

class PlayerDialogueBrowser {
 public:
  static constexpr int kResource = 3349;
  static constexpr uint32_t kMenuCommand = 40742;
  static constexpr int kQuestList = 2064;
  static constexpr int kTypeList = 2065;
  static constexpr int kItemList = 5267;
  static constexpr int kRefreshButton = 1016;
  static constexpr uint32_t kTypeCount = 8;
  static constexpr int32_t kInitialSortState = 2;
  // Texts longer than this are cut.
  static constexpr uint32_t kMaxText = 4096;

  // Brings the window to the front and refreshes it, or creates it under the main window.
  static HWND Open();
  static void Close();
  static HWND GetWindow();
  // The list filled again from the loaded topics and sorted by the sort state.
  static void Refresh();

  // The name of a dialogue type (0 to 7), "" outside.
  static const char* GetTypeName(uint32_t type);
  // The type of a topic's subtype (0 to 7).
  static uint32_t GetTopicType(const QRNTopic* topic);
  // The text a row shows in a column (an info or a topic), cut to size.
  static void GetItemText(const QRNForm* item, int column, char* buffer, uint32_t size);

  // The list's ordering of two rows for a sort state (column + 1, negative
  // for descending); 0 for equal keys.
  static int CALLBACK CompareItems(LPARAM first, LPARAM second, LPARAM sortState);
  static int32_t GetSortState();
  // A header click: the column's state, or its negation when it is the current one.
  static void SortByColumn(int column);

  // The item's text (a topic) or prompt (an info) becomes text when it
  // differs in more than case and the form can be checked out; true when it changed.
  static bool RenameItem(QRNForm* item, const char* text);
  // The quest window of the item's topic's quest, showing the info (a
  // topic's first info). False without a quest.
  static bool OpenQuestAt(QRNForm* item);

  // The filters as the lists set them.
  static const QXTArray<QRNForm*>& GetSelectedQuests();
  static bool IsTypeSelected(uint32_t type);

  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};
