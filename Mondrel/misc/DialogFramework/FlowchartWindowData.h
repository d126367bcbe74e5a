#pragma once
// FlowchartWindowData: the window-data record shared by the scenes page, the
// dialogue views tab and the dialogue panel, one per page window, held
// through a DialogExtraDialogData (type 16) whose word points to it. Each
// page uses only its own fields. The record goes with the element (the
// window's extra list) unless a page takes it off first. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"

class QRNForm;
class QRNSubWindow;
class QRNTopic;
class QRNTopicInfo;
class VLTDialogueBranch;

struct FlowchartWindowData {
  FlowchartWindowData() = default;
  // Deletes the branch copy and the conditions sub-window.
  ~FlowchartWindowData();
  FlowchartWindowData(const FlowchartWindowData&) = delete;
  FlowchartWindowData& operator=(const FlowchartWindowData&) = delete;

  // ---- the chart pages (scenes, dialogue views) ----
  QRNForm* m_workingCopy = nullptr;   // the edited form's working copy (owned by the page)
  QRNForm* m_sourceForm = nullptr;    // the form it came from
  void* m_lastClickedItem = nullptr;  // the chart item last right-clicked
  POINT m_lastClickedPoint = {0, 0};  // and where, in chart coordinates
  void* m_eventSink = nullptr;        // the chart control's event sink
  void* m_chartControl = nullptr;     // the chart control

  // ---- the dialogue panel ----
  int32_t m_topicRow = -1;                     // the selected topic row, -1 for none
  QRNTopic* m_currentTopic = nullptr;          // null for none or a subtype row
  QRNTopicInfo* m_currentInfo = nullptr;       // null for none
  VLTDialogueBranch* m_branchCopy = nullptr;   // the selected branch's temporary working copy (owned)
  VLTDialogueBranch* m_currentBranch = nullptr;
  uint8_t m_category = 0;                      // the page's dialogue category, 0 to 7
  uint32_t m_lastMenu = 0;                     // the popup menu last shown: 299, 298 or 3129
  uint8_t m_busy = 0;                          // set while a topic selection is processed
  QRNSubWindow* m_conditionsWindow = nullptr;  // dialog 3232's controls (owned), null when not made
  uint8_t m_dragging = 0;
  uint8_t m_speakerMode = 0;

  // The record of window, null when it has none.
  static FlowchartWindowData* Get(HWND window);
  // Attaches a new record to window (the extra list made when missing); null when one is attached already.
  static FlowchartWindowData* Attach(HWND window);
  // Takes window's record off its element and hands it to the caller; null when it has none.
  static FlowchartWindowData* Detach(HWND window);
};
