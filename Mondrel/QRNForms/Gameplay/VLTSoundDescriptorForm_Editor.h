#pragma once
// The editor side of the sound descriptor's dialog (resource 443): the
// definition type combo 5548, the definition's tab pages in 1777, the
// preview's Play (1016) and Stop (1018), and make-alternate-of (3681 on the
// standard page). Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QXCore/QXTArray.h"

class QRNForm;
class QXISoundDescriptor;
class QXSoundHandle;
class VLTSoundDescriptorForm;

class VLTSoundDescriptorFormEditor {
 public:
  static constexpr int kTypeCombo = 5548;
  static constexpr int kTabs = 1777;
  static constexpr int kPlayButton = 1016;
  static constexpr int kStopButton = 1018;
  static constexpr int kMakeAlternateButton = 3681;
  static constexpr uint32_t kPreviewFlags = 16;

  // Makes the descriptor form's dialog slots use this code (and the standard
  // definition's pages). Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTSoundDescriptorForm* form, HWND window);
  static void GetFormDialog(VLTSoundDescriptorForm* form, HWND window);
  static void CloseFormDialog(VLTSoundDescriptorForm* form, HWND window);
  static bool HandleMessage(VLTSoundDescriptorForm* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);

  // Builds a sound of descriptor into handle (a sound it holds is stopped
  // and released first) and plays it one unit in front of a listener at the
  // origin; false without a running audio manager or when nothing was built.
  static bool PlayPreview(QXSoundHandle& handle, QXISoundDescriptor* descriptor);
  // The handle all descriptor dialogs preview through.
  static QXSoundHandle& GetPreviewHandle();
  // The dialog whose Play started the preview (null when none); closing it stops the preview.
  static HWND& PreviewWindow();
  // Appends the data handler's forms of the type (the pickers' candidates).
  static void CollectForms(uint8_t formType, QXTArray<QRNForm*>& forms);
  // Sends the dialog the tab control's selection change, so that the selected page is built.
  static void NotifyTabChange(HWND window);
};
