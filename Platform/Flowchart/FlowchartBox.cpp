/*
 * The setters report to the chart through Changed, which does nothing once the box has no chart,
 * while Release ends the box's life with its last reference.
 */
#include "Platform/Flowchart/FlowchartBox.h"

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartTable.h"

#include <utility>

void FlowchartBox::Release() {
  // The zero test keeps a surplus Release from wrapping the unsigned count.
  if (m_references > 0 && --m_references == 0) delete this;
}

void FlowchartBox::SetBounds(float left, float top, float right, float bottom) {
  Changed();
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  m_left = left;
  m_top = top;
  m_right = right;
  m_bottom = bottom;
}

void FlowchartBox::SetSize(float width, float height) {
  Changed();
  // Left and top stay, so a width of -5 puts the right edge on the left one.
  m_right = m_left + (width > 0.0f ? width : 0.0f);
  m_bottom = m_top + (height > 0.0f ? height : 0.0f);
}

void FlowchartBox::SetFont(const FlowchartFont& font) {
  Changed();
  m_font = font;
  m_hasFont = true;
}

FlowchartTable* FlowchartBox::AsTable() {
  return m_kind == Kind::Table ? static_cast<FlowchartTable*>(this) : nullptr;
}

const FlowchartTable* FlowchartBox::AsTable() const {
  return m_kind == Kind::Table ? static_cast<const FlowchartTable*>(this) : nullptr;
}

void FlowchartBox::Changed() {
  if (m_chart != nullptr) m_chart->NoteChanged();
}
