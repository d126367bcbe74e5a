#pragma once
// The dialogue views page's state, shared by its files: the chart's sink,
// host and chart, the link destination of the arrow last right-clicked, and
// whether the next end of an edit drops the copy. Kept in the page's
// FlowchartWindowData (its event-sink field).

#include "Mondrel/QRNForms/Dialogue/VLTDialogueView_Editor.h"

class QRNQuest;

namespace dialogue_views_page {

class PageState : public FlowchartEventSink {
 public:
  explicit PageState(HWND page) : m_page(page) {}
  void Invoke(const FlowchartEvent& event) override { VLTDialogueViewEditor::HandleChartEvent(m_page, event); }

  HWND m_page;
  HWND m_host = nullptr;
  Flowchart* m_chart = nullptr;
  QRNTopic* m_linkDestination = nullptr;
  bool m_dropEdit = false;
};

PageState* State(HWND page);
HWND List(HWND page);
QRNQuest* RealQuest(HWND page, QRNQuest* copy);

}  // namespace dialogue_views_page
