#pragma once
// MRScript::ListDlg: the attached-scripts pane of a form dialog. A form
// dialog keeps it through a counted pointer in its dialog extra data and
// the pane lives as long as the last pointer. This is the pane as the
// dialog framework creates and keeps it; the script subsystem gives it its
// controls and lists. UI thread.

#include "Platform/Gamebryo/NiRefObject.h"

namespace MRScript {

class ListDlg : public NiRefObject {
 public:
  ListDlg() = default;
  ~ListDlg() override = default;

  // Number of panes alive in the process.
  static uint32_t GetLiveCount() { return s_liveCount; }

 private:
  struct LiveCounter {
    LiveCounter() { ++s_liveCount; }
    ~LiveCounter() { --s_liveCount; }
  };
  LiveCounter m_liveCounter;
  static inline uint32_t s_liveCount = 0;
};

}  // namespace MRScript
