// The topic's table in a dialogue view: made or refreshed, its info rows'
// arrows drawn and styled, its rows refitted after a resize (see QRNTopic.h).

#include <cstdio>
#include <string>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartTable.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/DialogueTableFit.h"
#include "QRNShared/QRNForms/Dialogue/DialogueViewSettings.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"

namespace {

constexpr uint32_t kNewTableFill = 0xDCDCDC;
constexpr uint32_t kWalkAwayArrow = 0x0000FF;
constexpr uint32_t kSingleLinkArrow = 0x00FF00;
constexpr int32_t kSelectedLineStyle = 3;
constexpr int32_t kLineStyle = 1;

bool HasPrompt(const QRNTopicInfo* info) { return info->GetPrompt() != nullptr && info->GetPrompt()[0] != '\0'; }

}  // namespace

// Turns an info's place in the topic into its table row. A live info takes one row, and one more
// above it when it has a prompt; deleted and null slots take none and give -1. For an info with a
// prompt, a deleted one and one without a prompt, the rows are 1, -1 and 2. An index past the end
// also gives -1.
int32_t QRNTopic::GetRowForInfoIndex(uint32_t index) const {
  int32_t row = 0;
  for (uint32_t slot = 0; slot < GetInfoCount(); ++slot) {
    const QRNTopicInfo* info = GetInfoAt(slot);
    if (info == nullptr || info->IsDeleted()) {
      if (slot == index) return -1;
      continue;
    }
    if (HasPrompt(info)) ++row;
    if (slot == index) return row;
    ++row;
  }
  return -1;
}

FlowchartTable* QRNTopic::CreateViewBox(Flowchart* chart, VLTDialogueView* view, bool drawArrows) {
  if (chart == nullptr || view == nullptr) return nullptr;
  const auto* selected = dynamic_cast<const QRNTopicInfo*>(view->GetSelectedInfo());
  const bool showAllText = (view->GetShowAllText() & VLTDialogueView::kShowAllText) != 0;
  FlowchartBox* stored = GetViewNode(view);
  FlowchartTable* table = stored != nullptr ? stored->AsTable() : nullptr;
  // 1-2. Refilled when the topic has a table there (one of another chart is made anew).
  if (table != nullptr && table->GetChart() == chart) {
    FillFlowchartTable(view, chart, table, selected, showAllText, false, drawArrows);
  } else {
    chart->SetTableFillColor(kNewTableFill);
    table = chart->CreateTable(0, 0, 200, 130);
    table->SetInAnchor(VLTDialogueView::kInAnchorPattern);
    table->SetZIndex(1);  // over the branch boxes
    // Stored before the rows are filled and the arrows drawn: an info that links back to this
    // topic then finds the table through GetViewNode instead of making a second one.
    SetViewNode(view, table);
    FillFlowchartTable(view, chart, table, selected, showAllText, true, true);
  }
  // 3. The info rows' anchors and arrows.
  const int32_t segments = int16_t(DialogueViewSettings::iDialogueViewArrowSegmentCount.GetInt());
  for (uint32_t index = 0; index < GetInfoCount(); ++index) {
    QRNTopicInfo* info = GetInfoAt(index);
    if (info == nullptr || info->IsDeleted()) continue;
    const int32_t row = GetRowForInfoIndex(index);
    // Rows the filled table does not have are passed over, so the calls below get a valid row.
    if (row < 0 || uint32_t(row) >= table->GetRowCount()) continue;
    table->SetRowOutAnchor(uint32_t(row), VLTDialogueView::kOutAnchorPattern);
    // Has to come before the loop over the row's arrows, which then colours the new ones too.
    // AddLinkArrows can in turn make tables for other topics and whole branches.
    if (drawArrows) info->AddLinkArrows(chart, row, view);
    const uint16_t flags = info->GetInfoFlags();
    auto* walkAwayTopic = dynamic_cast<QRNTopic*>(info->GetWalkAwayTopic());
    const FlowchartBox* walkAwayTable = walkAwayTopic != nullptr ? walkAwayTopic->GetViewNode(view) : nullptr;
    for (FlowchartArrow* arrow : chart->GetRowArrows(table, row)) {
      arrow->SetLineStyle(info == selected ? kSelectedLineStyle : kLineStyle);
      arrow->SetSegmentCount(segments);
      // The walk-away test comes first: when an info has both flags, the arrow to its walk-away
      // topic gets kWalkAwayArrow and its other arrows kSingleLinkArrow. Without a table for that
      // topic in this view, no arrow can match.
      if ((flags & QRNTopicInfo::kFlagWalkAway) != 0 && walkAwayTable != nullptr &&
          arrow->GetDestination() == walkAwayTable)
        arrow->SetColor(kWalkAwayArrow);
      else if ((flags & QRNTopicInfo::kFlagSingleLinkTo) != 0)
        arrow->SetColor(kSingleLinkArrow);
      else
        arrow->SetColor(0);
    }
  }
  // 4-5. Tooltip and tag.
  const TopicSubtype* subtype = DialogueSubtypeTable::GetSubtype(GetSubtype());
  char head[64];
  std::snprintf(head, sizeof head, "%08X - ", GetFormID());
  const std::string tip = head + std::string(subtype != nullptr && subtype->m_name != nullptr ? subtype->m_name : "") +
                          DialogueViewBoxes::InUseText(this) + DialogueViewBoxes::LastUserText(this);
  table->SetToolTip(tip.c_str());
  // The tag is the address as a QRNForm, the same form the branch boxes use, so code that reads a
  // tag can cast it back to QRNForm* without knowing which kind of form it is.
  table->SetTag(reinterpret_cast<uintptr_t>(static_cast<QRNForm*>(this)));
  chart->NoteChanged();
  return table;
}

// Keeps the table's width and recomputes its height from the caption and the refitted rows. At
// width 200 with a first column of 20 the rows are fitted to 180; a caption of 20 and rows of 30
// and 50 then give a height of 100. False means there was nothing to fit.
bool QRNTopic::RefitViewBox(Flowchart* chart, const QRNForm* view) {
  FlowchartBox* box = GetViewNode(view);
  FlowchartTable* table = box != nullptr ? box->AsTable() : nullptr;
  if (chart == nullptr || table == nullptr) return false;
  const float width = table->GetRight() - table->GetLeft();
  if (!(width > 0.0f)) return false;
  float height = float(table->GetCaptionHeight());
  const float rowWidth = width - table->GetColumnWidth(0);
  for (uint32_t row = 0; row < table->GetRowCount(); ++row) {
    FitViewRowHeight(chart, table, row, rowWidth);
    // Read after the fit, since the fit may change the row's height.
    height += table->GetRowHeight(row);
  }
  table->SetSize(width, height);
  return true;
}
