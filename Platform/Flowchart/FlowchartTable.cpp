/*
 * Keeps a table's rows and cells and works out where its rows lie. Cell setters and getters go
 * through CellAt, which gives null outside the grid, so a bad index changes nothing and reads as
 * an empty value. Row positions are summed from the caption and row heights at each call, so there
 * is no cached layout to keep in step.
 */
#include "Platform/Flowchart/FlowchartTable.h"

#include <algorithm>

#include "Platform/Flowchart/Flowchart.h"

void FlowchartTable::SetRowCount(uint32_t count) {
  Changed();
  // The arrows of rows that go go with them.
  if (count < m_rows.size() && m_chart != nullptr) m_chart->DeleteRowArrows(this, count);
  // The arrows are dealt with first, while the rows still exist: going from 5 rows to 3 passes 3
  // above, then drops rows 3 and 4 here. Resizing may move the cells, so text and font pointers
  // got earlier must not be kept across it.
  m_rows.resize(count);
}

void FlowchartTable::SetRowHeight(uint32_t row, float height) {
  Changed();
  if (row < m_rows.size()) m_rows[row].height = height > 0.0f ? height : 0.0f;
}

float FlowchartTable::GetRowHeight(uint32_t row) const { return row < m_rows.size() ? m_rows[row].height : 0.0f; }

void FlowchartTable::SetRowTextColor(uint32_t column, uint32_t row, uint32_t color) {
  Changed();
  // The column is only range checked: 0 and 1 set the same row colour, 2 is ignored.
  if (column < kColumnCount && row < m_rows.size()) m_rows[row].textColor = color;
}

uint32_t FlowchartTable::GetRowTextColor(uint32_t row) const { return row < m_rows.size() ? m_rows[row].textColor : 0; }

void FlowchartTable::SetRowOutAnchor(uint32_t row, const char* name) {
  Changed();
  if (row < m_rows.size()) m_rows[row].outAnchor = name != nullptr ? name : "";
}

const char* FlowchartTable::GetRowOutAnchor(uint32_t row) const {
  return row < m_rows.size() ? m_rows[row].outAnchor.c_str() : "";
}

const FlowchartTable::Cell* FlowchartTable::CellAt(uint32_t column, uint32_t row) const {
  return column < kColumnCount && row < m_rows.size() ? &m_rows[row].cells[column] : nullptr;
}

FlowchartTable::Cell* FlowchartTable::CellAt(uint32_t column, uint32_t row) {
  return column < kColumnCount && row < m_rows.size() ? &m_rows[row].cells[column] : nullptr;
}

void FlowchartTable::SetCellText(uint32_t column, uint32_t row, const char* text) {
  Changed();
  if (Cell* cell = CellAt(column, row)) cell->text = text != nullptr ? text : "";
}

const char* FlowchartTable::GetCellText(uint32_t column, uint32_t row) const {
  const Cell* cell = CellAt(column, row);
  return cell != nullptr ? cell->text.c_str() : "";
}

void FlowchartTable::SetCellColor(uint32_t column, uint32_t row, uint32_t color) {
  Changed();
  if (Cell* cell = CellAt(column, row)) cell->color = color;
}

uint32_t FlowchartTable::GetCellColor(uint32_t column, uint32_t row) const {
  const Cell* cell = CellAt(column, row);
  return cell != nullptr ? cell->color : 0;
}

void FlowchartTable::SetCellStyle(uint32_t column, uint32_t row, int32_t style) {
  Changed();
  if (Cell* cell = CellAt(column, row)) cell->style = style;
}

int32_t FlowchartTable::GetCellStyle(uint32_t column, uint32_t row) const {
  const Cell* cell = CellAt(column, row);
  return cell != nullptr ? cell->style : 0;
}

void FlowchartTable::SetCellFont(uint32_t column, uint32_t row, const FlowchartFont& font) {
  Changed();
  if (Cell* cell = CellAt(column, row)) {
    cell->font = font;
    cell->hasFont = true;
  }
}

const FlowchartFont* FlowchartTable::GetCellFont(uint32_t column, uint32_t row) const {
  const Cell* cell = CellAt(column, row);
  return cell != nullptr && cell->hasFont ? &cell->font : nullptr;
}

void FlowchartTable::SetColumnWidth(uint32_t column, float width) {
  Changed();
  // Column 1 has no stored width, so setting it changes nothing.
  if (column == 0) m_column0Width = std::max(width, 0.0f);
}

float FlowchartTable::GetColumnWidth(uint32_t column) const {
  // Capped at the table's width so that column 1 is never negative: 200 wide with 12 gives 12 and
  // 188, 8 wide gives 8 and 0.
  const float column0 = std::min(m_column0Width, GetRight() - GetLeft());
  if (column == 0) return column0;
  if (column == 1) return (GetRight() - GetLeft()) - column0;
  return 0.0f;
}

float FlowchartTable::GetRowTop(uint32_t row) const {
  float top = GetTop() + float(m_captionHeight > 0 ? m_captionHeight : 0);
  // A row past the end yields the bottom of the last row: top 0, caption 20 and rows of 30 and 18
  // give 68 for row 2 and beyond.
  for (uint32_t i = 0; i < row && i < m_rows.size(); ++i) top += m_rows[i].height;
  return top;
}

int32_t FlowchartTable::GetRowAt(float y) const {
  if (y < GetTop() || y > GetBottom()) return -1;
  float top = GetTop() + float(m_captionHeight > 0 ? m_captionHeight : 0);
  if (y < top) return -1;
  for (uint32_t i = 0; i < m_rows.size(); ++i) {
    const float bottom = top + m_rows[i].height;
    // A row owns its top edge but not its bottom one: with caption 20 and a first row of 30, y 50
    // is already row 1. A row of height 0 is never hit.
    if (y < bottom && y <= GetBottom()) return int32_t(i);
    top = bottom;
  }
  return -1;
}
