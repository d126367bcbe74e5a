/*
 * Links activator forms, and talking activators with their extra voice type, to their dialogs.
 * Loading and storing run over the same small tables of boxes and sound buttons and skip controls
 * a dialog lacks, which lets the furniture editor reuse these functions for its own dialog. Sound
 * choices stay on their buttons until GetFormDialog reads them, while the colour control handles
 * its own messages. Both directions end in the general form handling of QRNForm.
 */
#include "Mondrel/QRNForms/Objects/QRNObjectACTI_Editor.h"

#include <cmath>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/QRNForms/Objects/ObjectSoundButtons.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/VLTTalkingActivator.h"
#include "QXMain/MessageHandler.h"

namespace {

using ActivatorEditor = QRNObjectACTIEditor;
using Activator = QRNObjectACTI;

// The red entry also serves as the key: it shows whether a dialog has the colour controls and
// finds the control for messages.
const ColorControlIDs kActivatorColorIDs(1109, 1033, 1110, 1123, 1124, 1125, 1122, 1121);

// The check boxes of form flags, each showing and setting only its flag.
struct ActivatorFormFlagBox {
  int m_control;
  uint32_t m_flag;
};
constexpr ActivatorFormFlagBox kActivatorFormFlagBoxes[] = {
    {ActivatorEditor::kDangerousCheck, Activator::kFormFlagDangerous},
    {ActivatorEditor::kMarkerCheck, Activator::kFormFlagHasMarker},
    {ActivatorEditor::kMustUpdateAnimationsCheck, Activator::kFormFlagMustUpdateAnimations},
    {ActivatorEditor::kIgnoreObjectInteractionCheck, Activator::kFormFlagIgnoreObjectInteraction},
};
// The same pairing for the activator's own 16-bit flags, which are stored apart from the form
// flags above.
struct ActivatorFlagBox {
  int m_control;
  uint16_t m_flag;
};
constexpr ActivatorFlagBox kActivatorFlagBoxes[] = {
    {ActivatorEditor::kNoDisplacementCheck, Activator::kFlagNoDisplacement},
    {ActivatorEditor::kIgnoredBySandboxCheck, Activator::kFlagIgnoredBySandbox},
};
// Ties a button to the sound slot it shows; loading, storing and click handling all use this
// table.
struct ActivatorSoundButton {
  int m_control;
  Activator::Sound m_sound;
};
constexpr ActivatorSoundButton kActivatorSoundButtons[] = {
    {ActivatorEditor::kLoopingSoundButton, Activator::kLoopingSound},
    {ActivatorEditor::kActivationSoundButton, Activator::kActivationSound},
};

bool ActivatorHasControl(HWND window, int control) { return GetDlgItem(window, control) != nullptr; }

bool ActivatorBoxTicked(HWND window, int control) { return IsDlgButtonChecked(window, control) == BST_CHECKED; }

// Does nothing when the dialog lacks the box, so callers need no test of their own.
void ActivatorSetBox(HWND window, int control, bool ticked) {
  if (ActivatorHasControl(window, control)) CheckDlgButton(window, control, ticked ? BST_CHECKED : BST_UNCHECKED);
}

// The colour control's 0..255 components from the marker colour's 0..1 ones.
uint32_t ActivatorColorRef(const float* color) {
  uint32_t rgb = 0;
  for (uint32_t i = 0; i < 3; ++i) {
    // Rounds, then limits to 0..255, and places red in the lowest byte. The colour (1.0, 0.5, 0.0)
    // gives 255, 128 and 0, so the result is 0x0080FF.
    const float scaled = std::round(color[i] * 255.0f);
    rgb |= uint32_t(scaled < 0.0f ? 0.0f : scaled > 255.0f ? 255.0f : scaled) << (8 * i);
  }
  return rgb;
}

// Box 5067 says something only for a dangerous form: unticked and disabled otherwise.
void ShowActivatorCheck5067(HWND window, uint32_t formFlags) {
  HWND box = GetDlgItem(window, ActivatorEditor::kCheck5067);
  if (box == nullptr) return;
  const bool dangerous = (formFlags & Activator::kFormFlagDangerous) != 0;
  CheckDlgButton(window, ActivatorEditor::kCheck5067,
                 dangerous && (formFlags & Activator::kFormFlagCheck5067) != 0 ? BST_CHECKED : BST_UNCHECKED);
  // The enabled state matters beyond looks: GetFormDialog reads this box only while it is enabled,
  // so the stored flag survives behind a disabled, unticked box.
  EnableWindow(box, dangerous ? TRUE : FALSE);
}

}  // namespace

void QRNObjectACTIEditor::Install() {
  QRNObjectACTI::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNObjectACTI::SetDialogFunctions(functions);
  VLTTalkingActivator::TalkingDialogFunctions talking;
  // The slot expects a function taking a VLTTalkingActivator pointer, which is a different
  // function type; the lambda lets the pointer convert to the base class.
  talking.m_handleMessage = [](VLTTalkingActivator* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                               INT_PTR* result) { return HandleMessage(form, window, message, wParam, lParam, result); };
  talking.m_setFormDialog = &SetTalkingFormDialog;
  talking.m_getFormDialog = &GetTalkingFormDialog;
  VLTTalkingActivator::SetDialogFunctions(talking);
}

// Loads the form into whichever of these controls the dialog has. It also runs as the first part
// of the furniture's and as the last part of the talking activator's loading.
void QRNObjectACTIEditor::SetFormDialog(QRNObjectACTI* form, HWND window) {
  const uint32_t formFlags = form->GetFlags();
  for (const ActivatorFormFlagBox& box : kActivatorFormFlagBoxes) {
    ActivatorSetBox(window, box.m_control, (formFlags & box.m_flag) != 0);
  }
  for (const ActivatorFlagBox& box : kActivatorFlagBoxes) {
    ActivatorSetBox(window, box.m_control, (form->GetActivatorFlags() & box.m_flag) != 0);
  }
  ShowActivatorCheck5067(window, formFlags);
  for (const ActivatorSoundButton& button : kActivatorSoundButtons) {
    ShowObjectSoundButton(window, button.m_control, form->GetSound(button.m_sound));
  }
  if (HWND water = GetDlgItem(window, kWaterCombo)) {
    // The combo must be filled before the selection, which looks for an entry carrying the form's
    // water as data.
    QRNDialog::FillFormComboBox(water, kFormTypeWATR, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(water, form->GetWaterForm());
  }
  if (HWND keywords = GetDlgItem(window, kKeywordCombo)) {
    QRNDialog::FillFormComboBox(keywords, kFormTypeKYWD, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(keywords, form->GetInteractionKeyword());
  }
  if (ActivatorHasControl(window, kActivateTextEdit)) {
    SetDlgItemTextA(window, kActivateTextEdit, form->GetActivateText().GetText());
  }
  // The colour control is created on demand, so the test for the red field keeps it out of dialogs
  // without colour fields.
  if (ActivatorHasControl(window, kActivatorColorIDs.m_red)) {
    if (QRNColorControl* colour = QRNDialog::FindOrAddColorControl(window, kActivatorColorIDs)) {
      colour->SetColor(ActivatorColorRef(form->GetMarkerColor()));
    }
  }
  form->QRNForm::SetFormDialog(window);
}

// Stores the controls in the form. What has no control here keeps its value, because both flag
// words start from the form's own and the other setters run only for controls that were found.
void QRNObjectACTIEditor::GetFormDialog(QRNObjectACTI* form, HWND window) {
  uint32_t formFlags = form->GetFlags();
  for (const ActivatorFormFlagBox& box : kActivatorFormFlagBoxes) {
    if (!ActivatorHasControl(window, box.m_control)) continue;
    formFlags = ActivatorBoxTicked(window, box.m_control) ? formFlags | box.m_flag : formFlags & ~box.m_flag;
  }
  // Has to come before the box 5067 step further down: that step reads the flags from the form
  // again and would be overwritten by this older copy.
  form->SetFlags(formFlags);
  for (const ActivatorSoundButton& button : kActivatorSoundButtons) {
    if (ActivatorHasControl(window, button.m_control)) {
      form->SetSound(button.m_sound, ShownObjectSoundButton(window, button.m_control));
    }
  }
  if (HWND water = GetDlgItem(window, kWaterCombo)) form->SetWaterForm(static_cast<QRNForm*>(ComboBoxGetSelectedData(water)));
  if (HWND keywords = GetDlgItem(window, kKeywordCombo)) {
    form->SetInteractionKeyword(static_cast<QRNForm*>(ComboBoxGetSelectedData(keywords)));
  }
  if (QRNColorControl* colour = QRNDialog::FindUsableColorControl(window, kActivatorColorIDs)) {
    // A component the control shows as it was keeps its exact value (0.3 is shown as 77).
    const uint32_t rgb = colour->GetColor();
    // The stored colour is converted just as it was for showing, so equal bytes mean an untouched
    // component. A stored 0.3 comes back as 77 and stays 0.3 instead of becoming 77/255, about
    // 0.302; a component changed to 51 becomes 0.2.
    const uint32_t shown = ActivatorColorRef(form->GetMarkerColor());
    float color[3];
    for (uint32_t i = 0; i < 3; ++i) {
      const uint32_t component = (rgb >> (8 * i)) & 0xFF;
      color[i] = component == ((shown >> (8 * i)) & 0xFF) ? form->GetMarkerColor()[i] : float(component) / 255.0f;
    }
    form->SetMarkerColor(color[0], color[1], color[2]);
  }
  // Held in 32 bits while the 16-bit masks are applied; the cast before ~ keeps the inversion
  // unsigned at that width.
  uint32_t flags = form->GetActivatorFlags();
  for (const ActivatorFlagBox& box : kActivatorFlagBoxes) {
    if (!ActivatorHasControl(window, box.m_control)) continue;
    flags = ActivatorBoxTicked(window, box.m_control) ? flags | box.m_flag : flags & ~uint32_t(box.m_flag);
  }
  form->SetActivatorFlags(flags);
  if (HWND box = GetDlgItem(window, kCheck5067); box != nullptr && IsWindowEnabled(box)) {
    form->SetFlags(ActivatorBoxTicked(window, kCheck5067) ? form->GetFlags() | Activator::kFormFlagCheck5067
                                                          : form->GetFlags() & ~Activator::kFormFlagCheck5067);
  }
  if (ActivatorHasControl(window, kActivateTextEdit)) {
    // Takes up to 1023 characters and the closing zero; longer text is cut off there.
    char text[1024] = {};
    GetDlgItemTextA(window, kActivateTextEdit, text, sizeof text);
    form->SetActivateText(text);
  }
  form->QRNForm::GetFormDialog(window);
}

// Adds the voice type and leaves the rest to the activator's loading, which ends with the general
// form part.
void QRNObjectACTIEditor::SetTalkingFormDialog(VLTTalkingActivator* form, HWND window) {
  if (HWND voices = GetDlgItem(window, kVoiceTypeCombo)) {
    QRNDialog::FillFormComboBox(voices, kFormTypeVTYP, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(voices, form->GetVoiceType());
  }
  SetFormDialog(form, window);
}

// Stores the voice type first, so it is already in the form when the shared part finishes with
// QRNForm's handling.
void QRNObjectACTIEditor::GetTalkingFormDialog(VLTTalkingActivator* form, HWND window) {
  if (HWND voices = GetDlgItem(window, kVoiceTypeCombo)) {
    form->SetVoiceType(static_cast<QRNForm*>(ComboBoxGetSelectedData(voices)));
  }
  GetFormDialog(form, window);
}

bool QRNObjectACTIEditor::HandleMessage(QRNObjectACTI* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int command = LOWORD(wParam);
    for (const ActivatorSoundButton& button : kActivatorSoundButtons) {
      if (command != button.m_control) continue;
      // The form is not passed along: the pick changes the button, and GetFormDialog later takes
      // the sound from there.
      PickObjectSoundButton(window, command);
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  // Merely looks the control up and never adds one, so dialogs without a colour control go
  // straight on to the general handling.
  if (QRNColorControl* colour = QRNDialog::FindColorControl(window, uint32_t(kActivatorColorIDs.m_red))) {
    if (colour->HandleMessage(window, message, wParam, lParam, result)) return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
