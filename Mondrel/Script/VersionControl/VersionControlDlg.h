#pragma once
// MRScript::VersionControlDlg: the script pane (426) of the version-control
// window, embedded over a placeholder of its host. It lists the script
// sources this workspace has open in Perforce (list view 5401; each row's
// data is its index in the name list) with select all (1018), check in with
// a comment (1017) and revert (1019). Without Perforce the one row
// "<Perforce Disabled>" (data -1) stands there and every control is
// disabled. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Mondrel/Script/ScriptDialog.h"
#include "Platform/Win32/Win32.h"

namespace MRScript {

class VersionControlDlg : public EmbeddedChildDialog {
 public:
  static constexpr uint16_t kDialog = 426;
  static constexpr int kList = 5401;
  static constexpr int kSelectAll = 1018;
  static constexpr int kCheckIn = 1017;
  static constexpr int kRevert = 1019;

  // Makes the pane over placeholder of parent; it fills itself.
  bool Create(HWND parent, HWND placeholder);
  // Lists the open scripts again (or the disabled row), then UpdateButtons.
  void Refill();
  // Check in and revert need a selected row; without Perforce all is disabled.
  void UpdateButtons();
  // Asks for a comment and checks the selected scripts in with it; refills.
  void CheckInSelected();
  // Asks first; on Yes reverts each selected script and refills.
  void RevertSelected();

  const std::vector<std::string>& GetNames() const { return m_names; }

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Whether scripts go through Perforce now.
  static bool InUse();
  // The names of the selected rows whose data is an index into the names.
  std::vector<std::string> SelectedNames() const;

  std::vector<std::string> m_names;
};

}  // namespace MRScript
