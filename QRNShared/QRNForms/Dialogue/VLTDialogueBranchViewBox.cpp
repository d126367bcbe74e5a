// The branch's box in a dialogue view: made round its topics' tables,
// coloured by its flags and holder, fitted and forgotten (see VLTDialogueBranch.h).

#include <algorithm>
#include <cstdio>
#include <string>

#include "Platform/Flowchart/Flowchart.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"

namespace {

constexpr uint32_t kBlockingFill = 0xCCF0CC;
constexpr uint32_t kTopLevelFill = 0x60CCF0;
constexpr uint32_t kBranchFill = 0xF0CCCC;
constexpr uint32_t kPlainFrame = 0x646464;
constexpr int32_t kExclusiveFrameStyle = 2;
constexpr int32_t kPlainFrameStyle = 1;

}  // namespace

FlowchartBox* VLTDialogueBranch::CreateViewBox(Flowchart* chart, VLTDialogueView* view) {
  if (chart == nullptr || view == nullptr) return nullptr;
  FlowchartBox* box = GetViewBox(view);
  // A box left over from another chart is replaced as well; SetViewBox then releases the old one.
  if (box == nullptr || box->GetChart() != chart) {
    box = chart->CreateBox(0, 0, 400, 200);
    // Stored before the topics' tables are made. Their arrows can lead through AddLinkArrows to
    // other branches and back to this one, and the stored box is what ends that round.
    SetViewBox(view, box);
  }
  box->SetStyle(kFlowchartStylePlain);
  // Below the topics' tables, which are made with index 1 and would otherwise be covered by the
  // box's fill.
  box->SetZIndex(0);
  box->SetTag(reinterpret_cast<uintptr_t>(static_cast<QRNForm*>(this)));
  box->SetFrameStyle((m_branchFlags & kFlagExclusive) != 0 ? kExclusiveFrameStyle : kPlainFrameStyle);
  box->SetText(GetFormEditorID());
  char head[32];
  std::snprintf(head, sizeof head, "%08X ", GetFormID());
  const std::string tip = head + DialogueViewBoxes::InUseText(this) + DialogueViewBoxes::LastUserText(this);
  box->SetToolTip(tip.c_str());
  // An arrow may need the table of a topic further down the list; AddLinkArrows makes it then, and
  // this loop later refreshes it and draws its own arrows.
  for (QRNTopic* topic : GetTopics())
    if (topic != nullptr && !topic->IsDeleted()) topic->CreateViewBox(chart, view, true);
  UpdateViewBox(view);
  return box;
}

void VLTDialogueBranch::UpdateViewBox(const QRNForm* view) {
  FlowchartBox* box = GetViewBox(view);
  if (box == nullptr) return;
  const std::string caption = std::string(GetFormEditorID()) + (IsAltered() ? " *" : "");
  box->SetText(caption.c_str());
  box->SetTextColor(DialogueViewBoxes::HolderColor(GetStamp()));
  // Blocking wins over top level, so a branch with both flags gets kBlockingFill.
  box->SetFillColor((m_branchFlags & kFlagBlocking) != 0   ? kBlockingFill
                    : (m_branchFlags & kFlagTopLevel) != 0 ? kTopLevelFill
                                                           : kBranchFill);
  const bool exclusive = (m_branchFlags & kFlagExclusive) != 0;
  box->SetFrameStyle(exclusive ? kExclusiveFrameStyle : kPlainFrameStyle);
  box->SetFrameColor(exclusive ? 0 : kPlainFrame);
}

// CreateViewBox leaves a new box at its starting bounds; this sets it round the tables once they
// have their places. Tables from (100, 50) to (300, 180) and from (350, 80) to (550, 210) give a
// box from (75, 25) to (575, 235).
void VLTDialogueBranch::FitViewBox(const QRNForm* view) {
  FlowchartBox* box = GetViewBox(view);
  if (box == nullptr) return;
  bool any = false;
  float left = 0, top = 0, right = 0, bottom = 0;
  for (QRNTopic* topic : GetTopics()) {
    const FlowchartBox* table = topic != nullptr ? topic->GetViewNode(view) : nullptr;
    if (table == nullptr || table->GetChart() == nullptr) continue;
    // The first table sets the bounds outright; starting from the zeros would stretch the box to
    // the chart's origin.
    if (!any) {
      left = table->GetLeft(), top = table->GetTop(), right = table->GetRight(), bottom = table->GetBottom();
      any = true;
    } else {
      left = std::min(left, table->GetLeft());
      top = std::min(top, table->GetTop());
      right = std::max(right, table->GetRight());
      bottom = std::max(bottom, table->GetBottom());
    }
  }
  // Without a table on a chart the box keeps its bounds.
  if (!any) return;
  box->SetBounds(left - kViewBoxMargin, top - kViewBoxMargin, right + kViewBoxMargin, bottom + kViewBoxMargin);
}

// Without deleteBoxes, or without a chart, the items stay where they are and only the view's
// entries go. Deleted topics are included, since they can still have a table from before.
void VLTDialogueBranch::RemoveViewBoxes(const QRNForm* view, Flowchart* chart, bool deleteBoxes) {
  for (QRNTopic* topic : GetTopics()) {
    if (topic == nullptr) continue;
    if (deleteBoxes && chart != nullptr)
      if (FlowchartBox* table = topic->GetViewNode(view)) chart->DeleteItem(table);
    // Comes after DeleteItem, because the table is found through this entry.
    topic->RemoveViewNode(view);
  }
  if (deleteBoxes && chart != nullptr)
    if (FlowchartBox* box = GetViewBox(view)) chart->DeleteItem(box);
  // A null box removes the entry, so a later CreateViewBox for this view starts with a new box.
  SetViewBox(const_cast<QRNForm*>(view), nullptr);
}
