#pragma once
// MRScript::ListDlg: the attached-scripts pane of a form dialog. A form
// dialog keeps it through a counted pointer in its dialog extra data and
// the pane lives as long as the last pointer. This is the pane as the
// dialog framework creates and keeps it; the script subsystem gives it its
// controls and lists. UI thread.

#include "Platform/Gamebryo/NiRefObject.h"

class QRNForm;
struct HWND__;

namespace MRScript {

class ListDlg : public NiRefObject {
 public:
  ListDlg() = default;
  ~ListDlg() override = default;

  // Number of panes alive in the process.
  static uint32_t GetLiveCount() { return s_liveCount; }

  // The pane as a form dialog drives it until the script windows give it its
  // lists: it remembers the form whose scripts it shows, its frame window
  // and whether it is shown; it holds no script list, so it reports no change.
  // Takes the scripts bound to the form of that ID.
  void LoadScriptsFromForm(uint32_t formID) { m_formID = formID; }
  uint32_t GetFormID() const { return m_formID; }
  // Places the pane inside frame (kept, not owned).
  void Create(HWND__* frame) { m_frame = frame; }
  HWND__* GetFrame() const { return m_frame; }
  void Show(bool show) { m_shown = show; }
  bool IsShown() const { return m_shown; }
  // Whether the user changed the bindings: never without a script list.
  bool UpdateFormScripts() { return false; }
  // Writes the pane's bindings to the form: nothing to write without a script list.
  void ApplyScriptsToForm(QRNForm* /*form*/) {}

 private:
  struct LiveCounter {
    LiveCounter() { ++s_liveCount; }
    ~LiveCounter() { --s_liveCount; }
  };
  LiveCounter m_liveCounter;
  uint32_t m_formID = 0;
  HWND__* m_frame = nullptr;
  bool m_shown = false;
  static inline uint32_t s_liveCount = 0;
};

}  // namespace MRScript
