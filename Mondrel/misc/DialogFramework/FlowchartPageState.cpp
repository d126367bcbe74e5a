/*
 * Ties a chart control and its event sink to a page's window data, and answers the notifications
 * of the form list beside it. Open hands the state to the window data as a raw pointer, Get finds
 * it there again, and Close takes everything apart, so each opened state needs a Close. The list
 * helpers are static: BeginLabelEdit and EndLabelEdit bracket a rename that reaches both the
 * source form and its working copy, and GetSelectionChange reports which row's form gained or lost
 * the selection.
 */
#include "Mondrel/misc/DialogFramework/FlowchartPageState.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Platform/Flowchart/FlowchartWindow.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/QRNForms/QRNForm.h"

// The cast relies on the record's sink being a FlowchartPageState, as Open stores it.
FlowchartPageState* FlowchartPageState::Get(HWND page) {
  FlowchartWindowData* data = FlowchartWindowData::Get(page);
  return data != nullptr ? static_cast<FlowchartPageState*>(data->m_eventSink) : nullptr;
}

FlowchartWindowData* FlowchartPageState::Open(HWND page, std::unique_ptr<FlowchartPageState> state, int hostID) {
  FlowchartWindowData* data = FlowchartWindowData::Get(page);
  if (data == nullptr) data = FlowchartWindowData::Attach(page);
  if (data == nullptr || state == nullptr) return nullptr;
  // Ownership leaves the unique_ptr only after both null checks; on the early return above, the
  // state is destroyed with the parameter.
  FlowchartPageState* opened = state.release();
  data->m_eventSink = opened;
  data->m_workingCopy = nullptr;
  data->m_sourceForm = nullptr;
  opened->m_host = GetDlgItem(page, hostID);
  opened->m_chart = opened->m_host != nullptr ? FlowchartWindow::CreateOver(opened->m_host) : nullptr;
  data->m_chartControl = opened->m_chart;
  // Advising comes last, so the sink already has its host and chart when events begin to arrive.
  if (opened->m_chart != nullptr) opened->m_chart->Advise(opened);
  return data;
}

void FlowchartPageState::EnableListOrWarn(HWND list, const char* what) const {
  // The list is set before the warning because MessageBoxA runs its own message loop, during which
  // the page can still receive messages.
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
    // The sink must leave the chart before it is deleted, or the chart would keep a dangling
    // pointer. The state's host is still needed to remove the chart, so the state is deleted
    // afterwards, once the record no longer points to it.
    state->m_chart->Unadvise(state);
    FlowchartWindow::DestroyOver(state->m_host);
  }
  data->m_chartControl = nullptr;
  data->m_eventSink = nullptr;
  delete state;
  delete FlowchartWindowData::Detach(page);
}

QRNForm* FlowchartPageState::GetWorkingCopy(HWND page) {
  FlowchartWindowData* data = FlowchartWindowData::Get(page);
  return data != nullptr && Get(page) != nullptr ? data->m_workingCopy : nullptr;
}

QRNForm* FlowchartPageState::GetSourceForm(HWND page) {
  FlowchartWindowData* data = FlowchartWindowData::Get(page);
  return data != nullptr && Get(page) != nullptr ? data->m_sourceForm : nullptr;
}

int FlowchartPageState::SetupListColumns(HWND list, double editorIDShare) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Deleting column 0 shifts the rest down, so repeating it until the message fails removes them
  // all.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client = {0, 0, 0, 0};
  GetClientRect(list, &client);
  const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  // With a client width of 420, a 17-pixel scroll bar and a share of 0.5, the usable width is 399
  // and this column gets 199.
  ListViewInsertColumn(list, 0, "EditorID", int(width * editorIDShare), LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "FormID", 4, LVCFMT_LEFT);
  return width;
}

int CALLBACK FlowchartPageState::CompareEditorIDs(LPARAM first, LPARAM second, LPARAM) {
  const auto* a = reinterpret_cast<const QRNForm*>(first);
  const auto* b = reinterpret_cast<const QRNForm*>(second);
  // A row without a form compares as an empty editor ID, so it sorts ahead of named forms.
  return strcasecmp(a != nullptr ? a->GetFormEditorID() : "", b != nullptr ? b->GetFormEditorID() : "");
}

void FlowchartPageState::SetNotifyResult(HWND page, INT_PTR* result, LONG_PTR value) {
  SetWindowLongPtrA(page, DWLP_MSGRESULT, value);
  if (result != nullptr) *result = value;
}

bool FlowchartPageState::HandleListLook(HWND page, HWND list, const NMHDR* header, LPARAM lParam, INT_PTR* result) {
  if (header->code == NM_CUSTOMDRAW) {
    if (header->hwndFrom != list) return false;
    // The custom draw result tells the list which further drawing stages to report, so it must
    // reach the list as the notification's answer.
    SetNotifyResult(page, result,
                    LONG_PTR(QRNDialog::HandleFormListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam))));
    return true;
  }
  if (header->code == LVN_GETINFOTIPA) {
    QRNDialog::HandleFormListInfoTip(reinterpret_cast<NMLVGETINFOTIPA*>(lParam));
    return true;
  }
  return false;
}

void FlowchartPageState::BeginLabelEdit(HWND page, HWND list, const QRNForm* working, int maxBytes, INT_PTR* result) {
  if (working == nullptr) {
    // For the start of a label edit, TRUE cancels the edit and FALSE lets it go on.
    SetNotifyResult(page, result, TRUE);
    return;
  }
  if (HWND edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0))) {
    // This limits what the user types, not text set by SetWindowTextA; EndLabelEdit therefore cuts
    // the label again.
    SendMessageA(edit, EM_LIMITTEXT, WPARAM(maxBytes), 0);
    SetWindowTextA(edit, working->GetFormEditorID());
  }
  SetNotifyResult(page, result, FALSE);
}

void FlowchartPageState::CutLabel(char* text, size_t limit) {
  size_t length = std::strlen(text);
  if (length <= limit) return;
  // Stepping back over UTF-8 continuation bytes finds a character's start. For "abé" (4 bytes) and
  // limit 3, byte 3 is a continuation, so the cut moves to 2 and leaves "ab".
  length = limit;
  while (length > 0 && (uint8_t(text[length]) & 0xC0) == 0x80) --length;
  text[length] = '\0';
}

bool FlowchartPageState::EndLabelEdit(HWND page, const NMLVDISPINFOA* info, QRNForm* source, QRNForm* working,
                                      size_t maxBytes, INT_PTR* result) {
  bool renamed = false;
  // A cancelled edit arrives with null text. TryCheckOut is tested last, so a cancelled edit or a
  // missing form never checks anything out.
  if (info->item.pszText != nullptr && source != nullptr && working != nullptr && source->IsNotCheckedOutByOther() &&
      source->TryCheckOut()) {
    // Cut from the whole label, so that a character across the limit goes whole.
    std::string text = info->item.pszText;
    CutLabel(text.data(), maxBytes);
    // CutLabel only writes a terminator into the buffer and the string keeps its old size, so the
    // label is passed on through c_str().
    source->SetEditorID(text.c_str());
    working->SetEditorID(text.c_str());
    source->SetAltered(true);
    renamed = true;
  }
  SetNotifyResult(page, result, renamed ? TRUE : FALSE);
  return renamed;
}

bool FlowchartPageState::GetSelectionChange(HWND list, const NMLISTVIEW* change, QRNForm** form, bool* selected) {
  if ((change->uChanged & LVIF_STATE) == 0) return false;
  const bool was = (change->uOldState & LVIS_SELECTED) != 0;
  const bool is = (change->uNewState & LVIS_SELECTED) != 0;
  // Other state changes, such as focus moving, arrive here too and leave the outputs untouched.
  if (was == is) return false;
  auto* row = reinterpret_cast<QRNForm*>(change->lParam);
  // When the notification carries no form, the row's item data is read instead; a negative index
  // names no single row, so the form can still be null on a true return.
  if (row == nullptr && change->iItem >= 0) row = static_cast<QRNForm*>(ListViewGetItemData(list, change->iItem));
  *form = row;
  *selected = is;
  return true;
}
