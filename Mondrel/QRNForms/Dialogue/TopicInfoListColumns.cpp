/*
 * Builds the info list's columns from one table and keeps their widths in g_widths while the
 * editor runs. Callers give sub-items as shown; ColumnOfSubItem turns them into table columns, and
 * WidthEntryOfColumn turns those into width entries. Setup reads the widths and
 * SaveInfoListColumnWidths writes them, so a save must come before a rebuild if the user's widths
 * are to last.
 */
#include "Mondrel/QRNForms/Dialogue/TopicInfoListColumns.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace topic_info_list_columns {

struct Column {
  const char* m_header;
  int m_defaultWidth;
  bool m_centred;
};

// Numbered as with the quest columns.
constexpr Column kColumns[TopicInfoListColumns::kColumnsWithQuest] = {
    {"任务", 70, false},           {"Branch", 70, false},      {"Topic", 70, false},
    {"Info", 250, false},          {"ID", 5, true},            {"Editor ID", 5, true},
    {"标记", 80, true},            {"# Resp", 40, true},       {"Speaker NPC", 80, false},
    {"Target NPC", 80, false},     {"Is Voice Type", 80, false}, {"In Faction", 80, false},
    {"条件", 390, false},          {"Has Result Script", 40, false}, {"Priority", 40, false},
};
constexpr int kInFactionColumn = 11;
constexpr int kPriorityColumn = 14;
constexpr int kMaxSavedWidth = 1023;

int g_widths[TopicInfoListColumns::kWidthEntries] = {};
bool g_widthsSet = false;

// Fills the defaults on first use only, so widths saved later are not overwritten.
void EnsureWidths() {
  if (!g_widthsSet) TopicInfoListColumns::ResetColumnWidths();
}

// The quest-numbered column of a shown sub-item.
int ColumnOfSubItem(bool withQuest, int subItem) { return withQuest ? subItem : subItem + 3; }

}  // namespace topic_info_list_columns

namespace TopicInfoListColumns {

void ResetColumnWidths() {
  namespace c = topic_info_list_columns;
  for (int column = 0; column < kColumnsWithQuest; ++column) {
    const int entry = WidthEntryOfColumn(column);
    // Columns 10 and 11 both write entry 10, so the later one decides; both defaults are 80.
    if (entry >= 0) c::g_widths[entry] = c::kColumns[column].m_defaultWidth;
  }
  c::g_widthsSet = true;
}

// Fifteen columns map to fourteen entries: 0 to 10 keep their number, 11 falls back to 10, and 12
// to 14 move down to 11 to 13.
int WidthEntryOfColumn(int column) {
  if (column < 0 || column >= kColumnsWithQuest) return -1;
  if (column <= topic_info_list_columns::kInFactionColumn - 1) return column;
  if (column == topic_info_list_columns::kInFactionColumn) return column - 1;
  return column - 1;
}

int GetColumnWidth(int column) {
  topic_info_list_columns::EnsureWidths();
  const int entry = WidthEntryOfColumn(column);
  return entry >= 0 ? topic_info_list_columns::g_widths[entry] : 0;
}

void SetupInfoListColumns(HWND list, bool withQuestColumns) {
  namespace c = topic_info_list_columns;
  if (list == nullptr) return;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Deleting column 0 moves the rest down, so the loop runs until the list has none left and the
  // message fails.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  int index = 0;
  for (int column = 0; column < kColumnsWithQuest; ++column) {
    // Without the quest columns 0, 1, 2 and 14 are skipped, which leaves eleven; index counts the
    // shown columns separately so that they stay contiguous.
    if (!withQuestColumns && (column < 3 || column == c::kPriorityColumn)) continue;
    ListViewInsertColumn(list, index++, c::kColumns[column].m_header, GetColumnWidth(column),
                         c::kColumns[column].m_centred ? LVCFMT_CENTER : LVCFMT_LEFT);
  }
}

bool HasQuestColumns(HWND list) { return list != nullptr && ListViewGetColumnCount(list) == kColumnsWithQuest; }

void SaveInfoListColumnWidths(HWND window) {
  namespace c = topic_info_list_columns;
  HWND list = window != nullptr ? GetDlgItem(window, 1449) : nullptr;
  if (list == nullptr) return;
  const int count = ListViewGetColumnCount(list);
  if (count <= 0) return;
  const int first = int(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
  if (first <= 0 || first > c::kMaxSavedWidth) return;
  c::EnsureWidths();
  const bool withQuest = count == kColumnsWithQuest;
  for (int subItem = 0; subItem < count; ++subItem) {
    const int column = c::ColumnOfSubItem(withQuest, subItem);
    if (column == c::kInFactionColumn) continue;  // its entry is "Is Voice Type"'s
    const int entry = WidthEntryOfColumn(column);
    if (entry >= 0) c::g_widths[entry] = int(SendMessageA(list, LVM_GETCOLUMNWIDTH, WPARAM(subItem), 0));
  }
}

void GetCellText(HWND list, const QRNTopicInfo* info, int subItem, char* text, uint32_t size) {
  if (text == nullptr || size == 0) return;
  text[0] = '\0';
  if (info == nullptr || subItem < 0) return;
  // In a list without quest columns sub-item 0 becomes column 3, "Info"; with them the number
  // stays as it is.
  const int column = topic_info_list_columns::ColumnOfSubItem(HasQuestColumns(list), subItem);
  info->GetListColumnText(uint32_t(column), text, size);
}

}  // namespace TopicInfoListColumns
