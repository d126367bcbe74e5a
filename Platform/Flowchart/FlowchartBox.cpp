#include "Platform/Flowchart/FlowchartBox.h"

#include <utility>

void FlowchartBox::Release() {
  if (m_references > 0 && --m_references == 0) delete this;
}

void FlowchartBox::SetBounds(float left, float top, float right, float bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  m_left = left;
  m_top = top;
  m_right = right;
  m_bottom = bottom;
}
