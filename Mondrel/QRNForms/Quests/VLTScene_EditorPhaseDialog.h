#pragma once
// The scene phase dialog (406), run modally over a phase (the scene editor
// passes a copy and applies it when it differs): the name, and on two tabs
// the start conditions and the completion conditions, the latter with the
// choice between completing when all actions are done (no completion
// conditions) and completing by the conditions. The start tab shows the
// phase's begin fragment pane, the completion tab its end fragment pane;
// Cancel puts back the fragments the panes had on opening. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTScenePhase;

class ScenePhaseDialog {
 public:
  static constexpr int kResource = 406;
  static constexpr int kNameEdit = 5391;
  static constexpr int kTabs = 1777;
  static constexpr int kConditionsPlaceholder = 2159;
  static constexpr int kAllActionsDoneRadio = 5413;
  static constexpr int kUseConditionsRadio = 5414;
  static constexpr int kStartExplanation = 5708;
  static constexpr int kFragmentPlaceholder = 5467;
  static constexpr int kClearCompletionCommand = 1591;
  static constexpr int kStartTab = 0;
  static constexpr int kCompletionTab = 1;
  static constexpr uint32_t kMaxNameLength = 255;

  // Makes phases open this dialog (VLTScenePhase::OpenEditDialog). Called once at start-up.
  static void Install();
  // Runs the dialog over phase; true when it ended with OK.
  static bool Run(VLTScenePhase* phase, HWND parent);
  static INT_PTR CALLBACK PhaseDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  // Shows tab 0 (start) or 1 (completion); other values change nothing.
  static void ShowTab(HWND dialog, VLTScenePhase* phase, int tab);
  // The name and, with "all actions done" chosen, no completion conditions.
  static void GetDialog(HWND dialog, VLTScenePhase* phase);
};
