#include "Mondrel/misc/DialogFramework/FlowchartPageState.h"

#include <cstdio>

#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "Platform/Flowchart/FlowchartWindow.h"
#include "Platform/Win32/Win32Window.h"

FlowchartPageState* FlowchartPageState::Get(HWND page) {
  FlowchartWindowData* data = FlowchartWindowData::Get(page);
  return data != nullptr ? static_cast<FlowchartPageState*>(data->m_eventSink) : nullptr;
}

FlowchartWindowData* FlowchartPageState::Open(HWND page, std::unique_ptr<FlowchartPageState> state, int hostID) {
  FlowchartWindowData* data = FlowchartWindowData::Get(page);
  if (data == nullptr) data = FlowchartWindowData::Attach(page);
  if (data == nullptr || state == nullptr) return nullptr;
  FlowchartPageState* opened = state.release();
  data->m_eventSink = opened;
  data->m_workingCopy = nullptr;
  data->m_sourceForm = nullptr;
  opened->m_host = GetDlgItem(page, hostID);
  opened->m_chart = opened->m_host != nullptr ? FlowchartWindow::CreateOver(opened->m_host) : nullptr;
  data->m_chartControl = opened->m_chart;
  if (opened->m_chart != nullptr) opened->m_chart->Advise(opened);
  return data;
}

void FlowchartPageState::EnableListOrWarn(HWND list, const char* what) const {
  EnableWindow(list, m_chart != nullptr ? TRUE : FALSE);
  if (m_chart != nullptr) return;
  char text[200];
  std::snprintf(text, sizeof text, "%s editing will not be available as the FlowChartX DLL failed to register successfully.",
                what);
  MessageBoxA(m_page, text, "警告", MB_OK | MB_ICONWARNING);
}

void FlowchartPageState::Close(HWND page) {
  FlowchartPageState* state = Get(page);
  if (state == nullptr) return;
  FlowchartWindowData* data = FlowchartWindowData::Get(page);
  if (state->m_chart != nullptr) {
    state->m_chart->Unadvise(state);
    FlowchartWindow::DestroyOver(state->m_host);
  }
  data->m_chartControl = nullptr;
  data->m_eventSink = nullptr;
  delete state;
  delete FlowchartWindowData::Detach(page);
}
