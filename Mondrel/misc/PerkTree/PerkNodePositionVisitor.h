#pragma once
// PerkNodePositionVisitor: reads a perk tree node's grid place back from
// where its box stands on the chart, the inverse of the node's box
// placement (125 units a column from 50, 100 a row from 10), and puts the
// box back in place (an aligned node onto its cell). UI thread.

#include <cstdint>

#include "Platform/Win32/Win32Types.h"

class PerkTreeChart;
class QRNForm;
class VLTSkillPerkTreeNode;

class PerkNodePositionVisitor {
 public:
  static constexpr int32_t kRowCount = 5;
  // chart: the boxes' chart (not owned); treeSkill: the shown actor value.
  PerkNodePositionVisitor(PerkTreeChart* chart, const QRNForm* treeSkill) : m_chart(chart), m_treeSkill(treeSkill) {}

  // The node's column, row and offsets from its box; nothing for a node
  // without a box. 1 (go on).
  uint32_t Visit(VLTSkillPerkTreeNode* node);
  // The first failing box update's result (S_OK while none failed).
  HRESULT GetResult() const { return m_result; }

  // How many of 100, 200, 300, 400 lie below top (0 to 4).
  static int32_t RowOfTop(int32_t top);
  // How many of 87, 212, 337, ... lie below left.
  static int32_t ColumnOfLeft(int32_t left);

 private:
  PerkTreeChart* m_chart;
  const QRNForm* m_treeSkill;
  HRESULT m_result = S_OK;
};
