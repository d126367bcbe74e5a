#pragma once
// FlowchartPageState: what a chart page of the quest window (the scenes page,
// the dialogue views page) keeps of its chart: the chart control made over
// the page's placeholder and the page's event sink, advised to it. Held in
// the page's FlowchartWindowData (its sink field); each page derives its own
// state from it and answers the chart's events. UI thread only.

#include <memory>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartEventSink.h"
#include "Platform/Win32/Win32.h"

struct FlowchartWindowData;

class FlowchartPageState : public FlowchartEventSink {
 public:
  explicit FlowchartPageState(HWND page) : m_page(page) {}
  FlowchartPageState(const FlowchartPageState&) = delete;
  FlowchartPageState& operator=(const FlowchartPageState&) = delete;

  // The state opened on page; null when none is.
  static FlowchartPageState* Get(HWND page);
  // Opens state on page: the page's window data (attached when missing)
  // takes it as its sink with no working copy or source form, and the chart
  // is made over the control hostID and advised to the sink (the chart stays
  // null when it cannot be made). The window data, or null (state dropped)
  // when the page can hold none.
  static FlowchartWindowData* Open(HWND page, std::unique_ptr<FlowchartPageState> state, int hostID);
  // Enables list while the chart exists; without it warns that "<what>
  // editing will not be available as the FlowChartX DLL failed to register
  // successfully."
  void EnableListOrWarn(HWND list, const char* what) const;
  // The page's close: the sink leaves the chart, the chart goes from over its
  // placeholder, and the state and the page's window data are deleted
  // (the window's other pages attach records of their own). Nothing without a state.
  static void Close(HWND page);

  HWND m_page;
  HWND m_host = nullptr;         // the placeholder the chart is made over
  Flowchart* m_chart = nullptr;  // null when the chart control could not be made
};
