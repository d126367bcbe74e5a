#pragma once
// FlowchartPageState: what a chart page of the quest window (the scenes page,
// the dialogue views page) keeps of its chart: the chart control made over
// the page's placeholder and the page's event sink, advised to it. Held in
// the page's FlowchartWindowData (its sink field); each page derives its own
// state from it and answers the chart's events. Also the plumbing of the
// page's form list (label editing on, one form edited at a time as a working
// copy) that both pages share. UI thread only.

#include <cstddef>
#include <memory>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartEventSink.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

class QRNForm;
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

  // ---- the page's form list ----
  // The edited form's working copy and the form it came from; null without a state.
  static QRNForm* GetWorkingCopy(HWND page);
  static QRNForm* GetSourceForm(HWND page);
  // Info tips, full-row select and grid lines, the old columns deleted,
  // "EditorID" editorIDShare x w wide and "FormID" 4 pixels; w (the client
  // width less a scroll bar and 4), for the page's further columns.
  static int SetupListColumns(HWND list, double editorIDShare);
  // By the forms' editor IDs, without regard to case (an LVM_SORTITEMS order).
  static int CALLBACK CompareEditorIDs(LPARAM first, LPARAM second, LPARAM);
  // A notification's answer (the form dialog stores it as DWLP_MSGRESULT).
  static void SetNotifyResult(HWND page, INT_PTR* result, LONG_PTR value);
  // The list's custom draw and info tips, as the form lists show them; false
  // for another notification or another control's drawing.
  static bool HandleListLook(HWND page, HWND list, const NMHDR* header, LPARAM lParam, INT_PTR* result);
  // The start of a label edit: refused without a working copy, else the edit
  // holds at most maxBytes and starts from the working copy's editor ID.
  static void BeginLabelEdit(HWND page, HWND list, const QRNForm* working, int maxBytes, INT_PTR* result);
  // Cuts an edited label at limit bytes without splitting a character.
  static void CutLabel(char* text, size_t limit);
  // The end of a label edit: the edited label, cut to maxBytes, becomes the
  // editor ID of source and its working copy when source can be checked out
  // (source altered). The notification's answer is whether it was renamed.
  static bool EndLabelEdit(HWND page, const NMLVDISPINFOA* info, QRNForm* source, QRNForm* working, size_t maxBytes,
                           INT_PTR* result);
  // Follows a row's selection change: setEdited(form, false) when a row
  // loses the selection, setEdited(form, true) when a row of a form gains it.
  template <class SetEdited>
  static void FollowSelection(HWND list, const NMLISTVIEW* change, SetEdited setEdited) {
    QRNForm* form = nullptr;
    bool selected = false;
    if (GetSelectionChange(list, change, &form, &selected) && (!selected || form != nullptr)) setEdited(form, selected);
  }
  // A row's selection change: false when its selection did not change; else
  // the row's form and whether it became selected.
  static bool GetSelectionChange(HWND list, const NMLISTVIEW* change, QRNForm** form, bool* selected);

  HWND m_page;
  HWND m_host = nullptr;         // the placeholder the chart is made over
  Flowchart* m_chart = nullptr;  // null when the chart control could not be made
};
