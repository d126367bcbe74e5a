/*
 * Moves a load screen's data into its dialog and back, through four static functions that Install
 * hands to the form class. The static combo governs the model part: with nothing chosen the model
 * data is deleted and the model controls are disabled, and with a static chosen the other model
 * fields are read into the model data. HandleMessage offers a message to the static combo, the
 * conditions panel, the camera path and the base form in that order, and the first one to take it
 * ends the walk.
 */
#include "Mondrel/QRNForms/Gameplay/QRNLoadScreen_Editor.h"

#include <algorithm>
#include <cstdlib>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNLoadScreen.h"

// The dialog's helpers (named, as the unity batches share one scope).
namespace load_screen_dialog {

using Editor = QRNLoadScreenEditor;

// One count serves for showing and for reading the floats, so an edit is read with the precision
// it was filled with.
constexpr int kFloatDecimals = 4;

// The controls that edit the model data.
constexpr int kModelControls[] = {
    Editor::kScaleEdit,           Editor::kRotationEdits[0],    Editor::kRotationEdits[1],
    Editor::kRotationEdits[2],    Editor::kRotationMinimumEdit, Editor::kRotationMaximumEdit,
    Editor::kTranslationEdits[0], Editor::kTranslationEdits[1], Editor::kTranslationEdits[2],
    Editor::kCameraPathEdit,      Editor::kCameraPathButton};

// Model data whose static is null counts as nothing shown, just like missing model data.
bool HasShownStatic(const QRNLoadScreen* form) {
  return form->GetModelData() != nullptr && form->GetModelData()->m_static != nullptr;
}

// Has to run again whenever the static may have changed; SetFormDialog and TakeChosenStatic both
// do so.
void EnableModelControls(QRNLoadScreen* form, HWND window) {
  const bool enable = HasShownStatic(form);
  for (int id : kModelControls) EnableDlgItem(window, id, enable);
}

// The camera path edits through the dialog's own path controls.
QRNModel* CameraPath(QRNLoadScreen* form) {
  LoadScreenModelData* data = form->GetModelData();
  if (data == nullptr) return nullptr;
  // The control IDs are set on every call, since the model data, and the path inside it, may have
  // been created anew since the last one.
  data->m_cameraPath.SetControlIds(Editor::kCameraPathEdit, Editor::kCameraPathButton);
  return &data->m_cameraPath;
}

// The model fields, the defaults of new model data without any.
void ShowModelFields(QRNLoadScreen* form, HWND window) {
  // The defaults are for display: the form gets no model data by being shown. The object is a
  // local of the whole function because the reference below may refer to it.
  const LoadScreenModelData defaults;
  const LoadScreenModelData& data = form->GetModelData() != nullptr ? *form->GetModelData() : defaults;
  SetDlgItemFloat(window, Editor::kScaleEdit, data.m_initialScale, kFloatDecimals);
  for (int i = 0; i < 3; ++i) {
    // The value passes through UINT as the call demands, and TRUE has it read as signed again, so
    // -90 appears as "-90".
    SetDlgItemInt(window, Editor::kRotationEdits[i], UINT(int(data.m_initialRotation[i])), TRUE);
    SetDlgItemFloat(window, Editor::kTranslationEdits[i], data.m_initialTranslation[i], kFloatDecimals);
  }
  // Stored limits are brought into the range that can be typed: a minimum of -200 is shown as
  // -180, a minimum of 20 as 0.
  SetDlgItemInt(window, Editor::kRotationMinimumEdit, UINT(std::clamp(int(data.m_rotationOffsetMin), -180, 0)), TRUE);
  SetDlgItemInt(window, Editor::kRotationMaximumEdit, UINT(std::clamp(int(data.m_rotationOffsetMax), 0, 180)), TRUE);
  if (QRNModel* path = CameraPath(form)) {
    path->LoadDialog(window);
  } else {
    SetDlgItemTextA(window, Editor::kCameraPathEdit, "");
  }
}

// A whole number of the edit within [minimum, maximum]; fallback when the edit is missing.
int16_t ReadInt16(HWND window, int id, int minimum, int maximum, int16_t fallback) {
  if (GetDlgItem(window, id) == nullptr) return fallback;
  char text[32] = "";
  GetDlgItemTextA(window, id, text, sizeof text);
  // Text without a number reads as 0, which lies within all the ranges used here. The clamp comes
  // before the narrowing to 16 bits: 40000 with a maximum of 32767 gives 32767 and does not wrap
  // to a negative number.
  const long typed = std::strtol(text, nullptr, 10);
  return int16_t(std::clamp(typed, long(minimum), long(maximum)));
}

float ReadFloat(HWND window, int id, float shown) {
  return GetDlgItem(window, id) != nullptr ? GetDlgItemFloatKeeping(window, id, shown, kFloatDecimals) : shown;
}

// Choosing in the static combo: none removes the model data, a static is
// shown (with the model data's defaults when there was none).
void TakeChosenStatic(QRNLoadScreen* form, HWND window) {
  auto* chosen = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, Editor::kStaticCombo)));
  // Noted before SetStatic runs, as that call changes what is tested. The fields are refilled only
  // for new model data, so values already typed survive a switch from one static to another.
  const bool made = form->GetModelData() == nullptr;
  if (chosen == nullptr) {
    form->DeleteModelData();
  } else {
    form->SetStatic(chosen);
    if (made) ShowModelFields(form, window);
  }
  EnableModelControls(form, window);
}

}  // namespace load_screen_dialog

void QRNLoadScreenEditor::Install() {
  QRNLoadScreen::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNLoadScreen::SetDialogFunctions(functions);
}

void QRNLoadScreenEditor::SetFormDialog(QRNLoadScreen* form, HWND window) {
  using namespace load_screen_dialog;
  CheckDlgButton(window, kMainMenuCheck,
                 (form->GetFlags() & QRNLoadScreen::kFlagShownInMainMenu) != 0 ? BST_CHECKED : BST_UNCHECKED);
  // The panel edits the working copy's list in place; OK commits it with the rest of the form.
  if (ConditionsPanel::CreateConditionsPanel(window, GetDlgItem(window, kConditionsPlaceholder))) {
    form->GetConditions().FillConditionsPanel(window, true);
  }
  if (HWND statics = GetDlgItem(window, kStaticCombo)) {
    QRNDialog::FillFormComboBox(statics, kFormTypeSTAT, true, true, nullptr, nullptr, nullptr, nullptr);
    // Without model data null is selected, the same value that GetFormDialog reads back as no
    // static.
    ComboBoxSelectByData(statics, form->GetModelData() != nullptr ? form->GetModelData()->m_static : nullptr);
  }
  EnableModelControls(form, window);
  ShowModelFields(form, window);
  form->QRNForm::SetFormDialog(window);
}

// Takes the base page first, then the column widths, the model and the main-menu flag. A missing
// control leaves its value in the form untouched.
void QRNLoadScreenEditor::GetFormDialog(QRNLoadScreen* form, HWND window) {
  using namespace load_screen_dialog;
  form->QRNForm::GetFormDialog(window);
  ConditionsPanel::SaveConditionColumnWidths(window);
  if (HWND statics = GetDlgItem(window, kStaticCombo)) {
    auto* chosen = static_cast<QRNForm*>(ComboBoxGetSelectedData(statics));
    if (chosen == nullptr) {
      form->DeleteModelData();
    } else {
      form->SetStatic(chosen);
      // Dereferenced without a test, so SetStatic must leave model data in place whenever it is
      // given a form.
      LoadScreenModelData& data = *form->GetModelData();
      data.m_initialScale = ReadFloat(window, kScaleEdit, data.m_initialScale);
      for (int i = 0; i < 3; ++i) {
        data.m_initialRotation[i] = ReadInt16(window, kRotationEdits[i], -32768, 32767, data.m_initialRotation[i]);
        data.m_initialTranslation[i] = ReadFloat(window, kTranslationEdits[i], data.m_initialTranslation[i]);
      }
      data.m_rotationOffsetMin = ReadInt16(window, kRotationMinimumEdit, -180, 0, data.m_rotationOffsetMin);
      data.m_rotationOffsetMax = ReadInt16(window, kRotationMaximumEdit, 0, 180, data.m_rotationOffsetMax);
      if (GetDlgItem(window, kCameraPathEdit) != nullptr) CameraPath(form)->GetComponentDialog(window);
    }
  }
  if (GetDlgItem(window, kMainMenuCheck) != nullptr) {
    // The bit is cleared and set again on its own, which keeps the form's other flags.
    uint32_t flags = form->GetFlags() & ~QRNLoadScreen::kFlagShownInMainMenu;
    if (IsDlgButtonChecked(window, kMainMenuCheck) == BST_CHECKED) flags |= QRNLoadScreen::kFlagShownInMainMenu;
    form->SetFlags(flags);
  }
}

bool QRNLoadScreenEditor::HandleMessage(QRNLoadScreen* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  using namespace load_screen_dialog;
  // A new choice in the combo is dealt with completely here and goes to none of the later
  // handlers.
  if (message == WM_COMMAND && LOWORD(wParam) == kStaticCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    TakeChosenStatic(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  intptr_t panelResult = 0;
  if (form->GetConditions().HandleConditionsPanelMessage(window, message, wParam, lParam, &panelResult)) {
    if (result != nullptr) *result = INT_PTR(panelResult);
    return true;
  }
  // The path sees messages only while a static is shown. In the other case its controls are
  // disabled, and without model data there is no path at all.
  if (QRNModel* path = HasShownStatic(form) ? CameraPath(form) : nullptr) {
    if (path->HandleComponentDialogMessage(window, message, wParam, lParam, result)) return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void QRNLoadScreenEditor::CloseFormDialog(QRNLoadScreen* form, HWND window) {
  // The panel's own data is taken down while the window still has it, before the base form closes
  // the dialog.
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::RemoveConditionsDialogExtra(window);
  form->QRNForm::CloseFormDialog(window);
}
