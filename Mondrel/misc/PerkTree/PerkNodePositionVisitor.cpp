/*
 * Turns a box's chart position into a grid cell plus a fractional offset, then has the node place
 * its box again from those values, keeping the first failure for the caller.
 */
#include "Mondrel/misc/PerkTree/PerkNodePositionVisitor.h"

#include <cmath>

#include "Platform/Flowchart/FlowchartBox.h"
#include "QRNShared/misc/VLTSkillPerkTreeNode.h"

int32_t PerkNodePositionVisitor::RowOfTop(int32_t top) {
  int32_t row = 0;
  for (int32_t bound = 100; bound <= 400; bound += 100) row += top > bound ? 1 : 0;
  return row;
}

int32_t PerkNodePositionVisitor::ColumnOfLeft(int32_t left) {
  if (left <= 87) return 0;
  // Boundaries at 87 + 125 k: the count of those below left.
  return (left - 87 - 1) / 125 + 1;
}

uint32_t PerkNodePositionVisitor::Visit(VLTSkillPerkTreeNode* node) {
  if (node == nullptr) return 1;
  FlowchartBox* box = node->GetBox();
  if (box == nullptr) return 1;
  const auto left = int32_t(std::lround(box->GetLeft()));
  const auto top = int32_t(std::lround(box->GetTop()));
  const int32_t row = RowOfTop(top);
  const int32_t column = ColumnOfLeft(left);
  node->SetGrid(uint32_t(column), uint32_t(row));
  if (node->IsAligned()) {
    node->SetOffsets(0.0f, 0.0f);
  } else {
    // For example, left 205 is column 1, and (205 - 125 - 50) / 150 gives 0.2.
    node->SetOffsets(float(left - 125 * column - 50) / 150.0f, float(top - 100 * row - 10) / 50.0f);
  }
  const HRESULT result = node->UpdateBox(m_chart, m_treeSkill);
  if (FAILED(result) && SUCCEEDED(m_result)) m_result = result;
  return 1;
}
