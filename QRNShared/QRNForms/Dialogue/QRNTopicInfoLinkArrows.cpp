// An info's link arrows in a dialogue view (see QRNTopicInfo.h).

#include "Platform/Flowchart/Flowchart.h"
#include "QRNShared/QRNForms/Dialogue/DialogueViewSettings.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"

// The arrows start at the table of the info's own topic, which must already be stored for view and
// lie on chart. The result counts new arrows only, so it is 0 for a missing argument and also when
// an earlier call drew all the links.
uint32_t QRNTopicInfo::AddLinkArrows(Flowchart* chart, int32_t row, VLTDialogueView* view) {
  QRNTopic* owner = GetTopic();
  if (chart == nullptr || view == nullptr || owner == nullptr || row < 0) return 0;
  FlowchartBox* origin = owner->GetViewNode(view);
  if (origin == nullptr || !chart->IsOnChart(origin)) return 0;
  uint32_t made = 0;
  // The links are copied: making a table can refill this info's topic.
  std::vector<QRNTopic*> links;
  for (const AliasFormSlot& slot : GetLinkToTopics())
    if (auto* topic = dynamic_cast<QRNTopic*>(slot.m_form)) links.push_back(topic);
  for (QRNTopic* topic : links) {
    if (topic->IsDeleted()) continue;
    auto* branch = dynamic_cast<VLTDialogueBranch*>(topic->GetBranch());
    // A linked topic whose branch has no box yet brings that branch into the view. CreateViewBox
    // stores the box before it makes the topics' tables, so branches that link to each other stop
    // here on the second visit.
    if (branch != nullptr && branch->GetViewBox(view) == nullptr) {
      view->AddBranch(branch);
      branch->CreateViewBox(chart, view);
    }
    FlowchartBox* destination = topic->GetViewNode(view);
    if (destination == nullptr) destination = topic->CreateViewBox(chart, view, false);
    if (destination == nullptr || !chart->IsOnChart(origin)) continue;
    bool drawn = false;  // a link is drawn once
    // Two links to one topic share a destination table, so the second finds the first one's arrow
    // and adds none.
    for (const FlowchartArrow* arrow : chart->GetRowArrows(origin->AsTable(), row))
      drawn = drawn || arrow->GetDestination() == destination;
    if (!drawn && chart->CreateArrow(origin, row, destination) != nullptr) ++made;
  }
  // Runs after the links so that the row's older arrows take the current settings along with the
  // new ones.
  for (FlowchartArrow* arrow : chart->GetRowArrows(origin->AsTable(), row)) {
    arrow->SetStyle(DialogueViewSettings::iDialogueViewArrowStyle.GetInt());
    arrow->SetSegmentCount(int16_t(DialogueViewSettings::iDialogueViewArrowSegmentCount.GetInt()));
    arrow->SetPenWidth(2);
    chart->RouteArrow(arrow);  // routed around the items when the chart routes arrows
  }
  return made;
}
