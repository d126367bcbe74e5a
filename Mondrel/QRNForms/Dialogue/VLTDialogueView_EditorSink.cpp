// The dialogue views page's chart events: clicks select infos and open the
// menu by what was hit, a drawn arrow links an info, the wheel zooms, a
// resized table refits its rows and its branch's box, a moved or resized
// table's outline takes its holder's colour, and the chart's own
// defaults (new boxes, deletion by key) are refused.

#include "Mondrel/QRNForms/Dialogue/VLTDialogueView_Editor.h"

#include "Mondrel/QRNForms/Dialogue/DialoguePanel.h"
#include "Mondrel/QRNForms/Dialogue/VLTDialogueView_EditorState.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"

namespace dialogue_view_sink {

void Refuse(const FlowchartEvent& event) {
  if (event.allow != nullptr) *event.allow = false;
}

// The info a topic's table row shows, null for a prompt row or none.
QRNTopicInfo* RowInfo(QRNTopic* topic, int32_t row) {
  if (topic == nullptr || row < 0) return nullptr;
  const int32_t index = topic->GetInfoIndexForRow(uint32_t(row));
  if (index < 0 || topic->GetRowForInfoIndex(uint32_t(index)) != row) return nullptr;
  return topic->GetInfoAt(uint32_t(index));
}

void ArrowClicked(HWND page, const FlowchartEvent& event) {
  if (event.button != kFlowchartButtonRight) {
    VLTDialogueViewEditor::SelectInfo(page, nullptr, -1);
    return;
  }
  const FlowchartArrow* arrow = event.arrow;
  if (arrow == nullptr) return;
  QRNTopicInfo* info = RowInfo(VLTDialogueViewEditor::GetTableTopic(arrow->GetOrigin()), arrow->GetOriginRow());
  QRNTopic* destination = VLTDialogueViewEditor::GetTableTopic(arrow->GetDestination());
  if (info != nullptr && destination != nullptr)
    VLTDialogueViewEditor::ShowDialogueViewMenu(page, event.x, event.y, info, destination);
}

}  // namespace dialogue_view_sink

void VLTDialogueViewEditor::HandleChartEvent(HWND page, const FlowchartEvent& event) {
  VLTDialogueView* view = GetWorkingCopy(page);
  Flowchart* chart = GetChart(page);
  switch (event.dispatchId) {
    // The chart's own edits are not the page's: items come from the data.
    case kFlowchartDispatchCreatingBox:
    case kFlowchartDispatchDeletingItem:
    case kFlowchartDispatchDefaultAction:
      dialogue_view_sink::Refuse(event);
      return;
    case kFlowchartDispatchTablesChanged:
      // A move or resize has ended: every table's outline takes its text
      // colour, the colour of who holds the topic.
      for (uint32_t i = 0; chart != nullptr && i < chart->GetTableCount(); ++i)
        if (FlowchartTable* table = chart->GetTable(i)) table->SetFrameColor(table->GetTextColor());
      return;
    case kFlowchartDispatchMouseWheel:
      dialogue_view_sink::Refuse(event);  // the wheel zooms here
      if (chart != nullptr && event.delta < 0) chart->ZoomOut();
      if (chart != nullptr && event.delta > 0) chart->ZoomIn();
      return;
    default:
      break;
  }
  if (view == nullptr || chart == nullptr) {
    dialogue_view_sink::Refuse(event);
    return;
  }
  switch (event.dispatchId) {
    case kFlowchartDispatchArrowCreated: {
      // The drawn arrow goes; the link's arrows are drawn from the data.
      dialogue_view_sink::Refuse(event);
      QRNTopic* origin = GetTableTopic(event.item);
      QRNTopic* destination = GetTableTopic(event.target);
      if (destination == nullptr) {
        if (VLTDialogueBranch* branch = GetBoxBranch(event.target))
          destination = dynamic_cast<QRNTopic*>(branch->GetStartingTopic());
      }
      if (origin == nullptr || destination == nullptr) return;
      const int32_t index = origin->GetInfoIndexForRow(uint32_t(event.row));
      QRNTopicInfo* info = dialogue_view_sink::RowInfo(origin, event.row);
      if (info == nullptr || !origin->AddInfoLinkTopic(uint32_t(index), destination)) return;
      info->AddLinkArrows(chart, event.row, view);
      RedrawTopic(page, origin, false);
      view->SetModified(true);
      return;
    }
    case kFlowchartDispatchChartClicked:
      if (event.button != kFlowchartButtonRight) {
        SelectInfo(page, nullptr, -1);
        return;
      }
      if (FlowchartTable* table = chart->GetTableAt(event.x, event.y))
        ShowDialogueViewMenu(page, event.x, event.y, GetTableTopic(table), nullptr);
      else
        ShowDialogueViewMenu(page, event.x, event.y, nullptr, nullptr);
      return;
    case kFlowchartDispatchArrowClicked:
      dialogue_view_sink::ArrowClicked(page, event);
      return;
    case kFlowchartDispatchBoxClicked: {
      const float x = event.item != nullptr ? event.item->GetLeft() + event.x : event.x;
      const float y = event.item != nullptr ? event.item->GetTop() + event.y : event.y;
      if (FlowchartArrow* arrow = chart->GetArrowAt(x, y)) {
        FlowchartEvent asArrow = event;
        asArrow.arrow = arrow;
        asArrow.x = x;
        asArrow.y = y;
        dialogue_view_sink::ArrowClicked(page, asArrow);
        return;
      }
      if (event.button != kFlowchartButtonRight) {
        SelectInfo(page, nullptr, -1);
        return;
      }
      if (VLTDialogueBranch* branch = GetBoxBranch(event.item)) ShowDialogueViewMenu(page, x, y, branch, nullptr);
      return;
    }
    case kFlowchartDispatchTableClicked:
      if (event.row >= 0) return;  // a row's click is the row's (33)
      if (event.button != kFlowchartButtonRight) {
        SelectInfo(page, nullptr, -1);
        return;
      }
      if (QRNTopic* topic = GetTableTopic(event.item))
        ShowDialogueViewMenu(page, event.item->GetLeft() + event.x, event.item->GetTop() + event.y, topic, nullptr);
      return;
    case kFlowchartDispatchRowClicked: {
      QRNTopic* topic = GetTableTopic(event.item);
      if (topic == nullptr) return;
      if (event.button != kFlowchartButtonRight) {
        SelectInfo(page, topic, event.row);
        return;
      }
      QRNTopicInfo* info = dialogue_view_sink::RowInfo(topic, event.row);
      ShowDialogueViewMenu(page, event.item->GetLeft() + event.x, event.item->GetTop() + event.y,
                           info != nullptr ? static_cast<QRNForm*>(info) : topic, nullptr);
      return;
    }
    case kFlowchartDispatchBoxDoubleClicked:
      if (VLTDialogueBranch* branch = GetBoxBranch(event.item)) {
        // The branch's dialog, then its box shows what changed.
        QRNDialog::OpenFormDialog(branch, page, true, 1);
        branch->UpdateViewBox(view);
      }
      return;
    case kFlowchartDispatchTableDoubleClicked:
      if (QRNTopic* topic = GetTableTopic(event.item)) {
        const float x = chart->GetScrollX();
        const float y = chart->GetScrollY();
        DialoguePanel::OpenTopicDialog(topic, page);
        ReadPage(page, view);
        FillPage(page, view);
        chart->ScrollTo(x, y);
      }
      return;
    case kFlowchartDispatchRowDoubleClicked: {
      QRNTopic* topic = GetTableTopic(event.item);
      SelectInfo(page, topic, event.row);
      EditViewInfo(page, dialogue_view_sink::RowInfo(topic, event.row));
      return;
    }
    case kFlowchartDispatchTableResizing: {
      const FlowchartBox* table = event.item;
      if (table == nullptr || !(table->GetRight() > table->GetLeft())) {
        dialogue_view_sink::Refuse(event);
        return;
      }
      QRNTopic* topic = GetTableTopic(table);
      if (topic == nullptr) return;
      if ((view->GetShowAllText() & VLTDialogueView::kShowAllText) != 0) topic->RefitViewBox(chart, view);
      if (auto* branch = dynamic_cast<VLTDialogueBranch*>(topic->GetBranch())) branch->FitViewBox(view);
      view->SetModified(true);
      return;
    }
    case kFlowchartDispatchItemsModified:
    case kFlowchartDispatchArranged: {
      // Moved or arranged tables: their branches' boxes follow them.
      const float x = chart->GetScrollX();
      const float y = chart->GetScrollY();
      for (QRNForm* form : view->GetBranches())
        if (auto* branch = dynamic_cast<VLTDialogueBranch*>(form)) branch->FitViewBox(view);
      if (event.dispatchId == kFlowchartDispatchItemsModified) view->SetModified(true);
      chart->ScrollTo(x, y);
      return;
    }
    default:
      return;
  }
}
