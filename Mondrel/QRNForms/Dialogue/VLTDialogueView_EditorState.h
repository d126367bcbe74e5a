#pragma once
// The dialogue views page's state, shared by its files: the chart's sink,
// host and chart (FlowchartPageState), the link destination of the arrow last right-clicked, and
// whether the next end of an edit drops the copy. Kept in the page's
// FlowchartWindowData (its event-sink field).

#include "Mondrel/QRNForms/Dialogue/VLTDialogueView_Editor.h"
#include "Mondrel/misc/DialogFramework/FlowchartPageState.h"

class QRNQuest;

namespace dialogue_views_page {

class PageState : public FlowchartPageState {
 public:
  explicit PageState(HWND page) : FlowchartPageState(page) {}
  void Invoke(const FlowchartEvent& event) override { VLTDialogueViewEditor::HandleChartEvent(m_page, event); }

  QRNTopic* m_linkDestination = nullptr;
  bool m_dropEdit = false;
};

PageState* State(HWND page);
HWND List(HWND page);
QRNQuest* RealQuest(HWND page, QRNQuest* copy);

}  // namespace dialogue_views_page
