#pragma once
// The columns of the dialogue panel's info list (1449): fifteen with the
// quest, branch, topic and priority columns, eleven without. Their widths
// come from a table kept while the editor runs (never written to the INI
// files), one entry per column, "Is Voice Type" and "In Faction" sharing one.
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"

class QRNTopicInfo;

namespace TopicInfoListColumns {

constexpr int kColumnsWithQuest = 15;
constexpr int kColumnsWithoutQuest = 11;
constexpr int kWidthEntries = 14;

// Info tips, full-row select and grid lines; every column removed, then the columns with their widths.
void SetupInfoListColumns(HWND list, bool withQuestColumns);
// Whether the list carries the quest columns (by its column count).
bool HasQuestColumns(HWND list);
// The widths of the list's columns back into the table, each into its own
// entry (the shared entry takes "Is Voice Type"); nothing when the first
// column's width is 0 or above 1023.
void SaveInfoListColumnWidths(HWND window);
// The table entry of a column (numbered as with the quest columns); -1 outside.
int WidthEntryOfColumn(int column);
// The table's width of a column (numbered as with the quest columns).
int GetColumnWidth(int column);
// Puts the default widths back (tests and start-up).
void ResetColumnWidths();
// The text of a cell of list (sub-item as shown) for the row's info.
void GetCellText(HWND list, const QRNTopicInfo* info, int subItem, char* text, uint32_t size);

}  // namespace TopicInfoListColumns
