#pragma once
// VLTRefBatchActionDialog: the batch action window (dialog 370). One chosen
// change applied to every reference selected in the render window: a link
// to a target reference picked in the window, a form-valued property, a
// flag, or the target's position and rotation. Modeless; Insert in the
// render window and main command 40651 open it and close it again. One
// state object for the run: the last action and target outlive the window.
// UI thread only.

#include <cstdint>
#include <memory>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectREFR;
class QRNRefSelectControl;

class VLTRefBatchActionDialog {
 public:
  static constexpr int kResourceID = 370;
  static constexpr int kActionCount = 21;  // 0 (none) to 20
  // The radio button of each action type (0 for none).
  static constexpr int kRadios[kActionCount] = {0,    1033, 5062, 1035, 1037, 1038, 1041, 1039, 1040, 1042, 1043,
                                                1044, 1045, 1036, 1046, 5413, 5414, 1047, 1048, 1049, 5415};

  // The state object, made on first use.
  static VLTRefBatchActionDialog& GetInstance();
  VLTRefBatchActionDialog();
  ~VLTRefBatchActionDialog();
  VLTRefBatchActionDialog(const VLTRefBatchActionDialog&) = delete;
  VLTRefBatchActionDialog& operator=(const VLTRefBatchActionDialog&) = delete;

  // Creates the window as a modeless child of owner, or destroys the open one.
  void Toggle(HWND owner);
  HWND GetWindow() const { return m_window; }
  // List 1018 from the render window's selection ("%08X (%s)").
  void FillSelectionList();
  // Sets up the controls for an action type (0 to 20).
  void SetActionType(int32_t type);
  int32_t GetActionType() const { return m_actionType; }
  // Applies the action to the selection; true.
  bool Execute();
  INT_PTR HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  const QXString& GetScriptName() const { return m_scriptName; }
  const QXPointerHandle<QRNObjectREFR>& GetTarget() const { return m_target; }
  void SetTarget(const QXPointerHandle<QRNObjectREFR>& target) { m_target = target; }

 private:
  void InitWindow(HWND dialog);
  void ApplyAction(QRNObjectREFR* reference, QRNObjectREFR* target, float delayDraw);
  void ShowOptional(int id, bool shown);
  void TakePickerTarget();
  // Select: the script chooser; its pick becomes the script name and the button's text.
  void ChooseScript();

  QXPointerHandle<QRNObjectREFR> m_target;
  int32_t m_actionType = 0;
  HWND m_window = nullptr;
  QXString m_scriptName;
  bool m_opposite = false;
  std::unique_ptr<QRNRefSelectControl> m_picker;
};

INT_PTR CALLBACK RefBatchActionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
