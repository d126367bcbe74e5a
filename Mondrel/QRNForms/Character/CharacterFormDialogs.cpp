/*
 * Moves data between four kinds of form and the controls of their dialogs. Install hands each form
 * class a table of function pointers, through which the class reaches this code. Each kind has a
 * Set function that fills the controls from the form and a Get function that writes the controls
 * back into it, and both also run the QRNForm base version for the shared part. Movement types add
 * a message handler that runs Get and then Set when a threshold box is clicked. Nothing is kept
 * here between calls: the state lives in the form and the window.
 */
#include "Mondrel/QRNForms/Character/CharacterFormDialogs.h"

#include <cfloat>
#include <cstdint>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/Character/QRNEyes.h"
#include "QRNShared/QRNForms/Character/VLTAssociationType.h"
#include "QRNShared/QRNForms/Character/VLTMovementType.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"

namespace {

// The order is part of the mapping: entry i edits the title at (i / 2, i % 2), so entry 2, the
// male child edit, goes with (1, 0).
constexpr int kAssociationTitleEdits[4] = {VLTAssociationType::kMaleParentEdit, VLTAssociationType::kFemaleParentEdit,
                                           VLTAssociationType::kMaleChildEdit, VLTAssociationType::kFemaleChildEdit};
// The speed edits in the order of the speed block.
constexpr int kMovementSpeedEdits[MovementTypeSpeeds::kCount] = {5496, 5497, 5498, 5499, 5501, 5502,
                                                                 5503, 5504, 5505, 5506, 5510};
constexpr double kMovementPi = 3.14159265358979323846;
// Degrees shown for radians and back, as float products of the factors.
float MovementToDegrees(float radians) { return radians * float(180.0 / kMovementPi); }
// An edit showing 90 is stored as about 1.5708.
float MovementToRadians(float degrees) { return degrees * float(kMovementPi / 180.0); }
// Thresholds 0 and 2 are angles, shown in degrees.
bool IsAngleThreshold(uint32_t index) { return index != VLTMovementType::kSpeedChange; }

// A box in the indeterminate state counts as unchecked, since the state is compared with
// BST_CHECKED.
bool IsChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
void Check(HWND window, int id, bool checked) { CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED); }

}  // namespace

void CharacterFormDialogs::Install() {
  VLTAssociationType::DialogFunctions association;
  association.m_setFormDialog = &SetAssociationTypeDialog;
  association.m_getFormDialog = &GetAssociationTypeDialog;
  VLTAssociationType::SetDialogFunctions(association);
  VLTVoiceType::DialogFunctions voice;
  voice.m_setFormDialog = &SetVoiceTypeDialog;
  voice.m_getFormDialog = &GetVoiceTypeDialog;
  VLTVoiceType::SetDialogFunctions(voice);
  QRNEyes::DialogFunctions eyes;
  eyes.m_setFormDialog = &SetEyesDialog;
  eyes.m_getFormDialog = &GetEyesDialog;
  QRNEyes::SetDialogFunctions(eyes);
  VLTMovementType::DialogFunctions movement;
  movement.m_setFormDialog = &SetMovementTypeDialog;
  movement.m_getFormDialog = &GetMovementTypeDialog;
  // Ticking a threshold box has to enable or disable its edit at once, so this form also needs to
  // see messages while the dialog is open.
  movement.m_handleMessage = &HandleMovementTypeMessage;
  VLTMovementType::SetDialogFunctions(movement);
}

// ---- Association types ----

void CharacterFormDialogs::SetAssociationTypeDialog(VLTAssociationType* form, HWND window) {
  for (uint32_t i = 0; i < 4; ++i) {
    const char* title = form->GetStoredTitle(i / 2, i % 2).c_str();
    // A title without text may come back as a null pointer, so the edit is given an empty string
    // instead.
    SetDlgItemTextA(window, kAssociationTitleEdits[i], title != nullptr ? title : "");
  }
  Check(window, VLTAssociationType::kFamilyBox, form->IsFamily());
  form->QRNForm::SetFormDialog(window);
}

void CharacterFormDialogs::GetAssociationTypeDialog(VLTAssociationType* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  // The extra byte holds the terminator, so at most kTitleLimit characters of an edit reach the
  // form and longer input is cut.
  char text[VLTAssociationType::kTitleLimit + 1];
  for (uint32_t i = 0; i < 4; ++i) {
    // Emptied on each pass so that a read that writes nothing gives an empty title, not the one
    // left from the edit before.
    text[0] = '\0';
    GetDlgItemTextA(window, kAssociationTitleEdits[i], text, sizeof text);
    form->SetTitle(i / 2, i % 2, text);
  }
  form->SetAssociationFlags(IsChecked(window, VLTAssociationType::kFamilyBox)
                                ? form->GetAssociationFlags() | VLTAssociationType::kFlagFamily
                                : 0);
}

// ---- Voice types ----

void CharacterFormDialogs::SetVoiceTypeDialog(VLTVoiceType* form, HWND window) {
  Check(window, VLTVoiceType::kDefaultDialogueBox, form->AllowsDefaultDialogue());
  HWND combo = GetDlgItem(window, VLTVoiceType::kSexCombo);
  // Emptied first, so filling an already filled dialog again does not add the two items twice.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, kMaleText, reinterpret_cast<void*>(uintptr_t(0)), false);
  ComboBoxAddItem(combo, kFemaleText, reinterpret_cast<void*>(uintptr_t(1)), false);
  // Selected by item data, not by position, so the match does not depend on the order in which the
  // combo keeps its items.
  ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(form->IsFemale() ? 1 : 0)));
  form->QRNForm::SetFormDialog(window);
}

void CharacterFormDialogs::GetVoiceTypeDialog(VLTVoiceType* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  const uint16_t flags = form->GetVoiceFlags();
  // Only the default dialogue bit is changed; the other voice flags pass through as they were.
  form->SetVoiceFlags(IsChecked(window, VLTVoiceType::kDefaultDialogueBox)
                          ? uint16_t(flags | VLTVoiceType::kAllowDefaultDialogue)
                          : uint16_t(flags & ~VLTVoiceType::kAllowDefaultDialogue));
  // The item data is the sex number itself: 0 for the first text added in SetVoiceTypeDialog, 1
  // for the second.
  form->SetSex(uint32_t(uintptr_t(ComboBoxGetSelectedData(GetDlgItem(window, VLTVoiceType::kSexCombo)))));
}

// ---- Eyes ----

void CharacterFormDialogs::SetEyesDialog(QRNEyes* form, HWND window) {
  Check(window, QRNEyes::kPlayableBox, form->IsPlayable());
  Check(window, QRNEyes::kMaleBox, form->CanBeMale());
  Check(window, QRNEyes::kFemaleBox, form->CanBeFemale());
  form->QRNForm::SetFormDialog(window);
}

void CharacterFormDialogs::GetEyesDialog(QRNEyes* form, HWND window) {
  form->SetPlayable(IsChecked(window, QRNEyes::kPlayableBox));
  form->SetCanBeMale(IsChecked(window, QRNEyes::kMaleBox));
  form->SetCanBeFemale(IsChecked(window, QRNEyes::kFemaleBox));
  form->QRNForm::GetFormDialog(window);
}

// ---- Movement types ----

void CharacterFormDialogs::FillMovementSpeedControls(HWND window, const MovementTypeSpeeds& speeds) {
  for (uint32_t i = 0; i < MovementTypeSpeeds::kCount; ++i) {
    const int id = kMovementSpeedEdits[i];
    // The range is set before the value is written, so the edit already has its limits when it is
    // filled.
    ClampEditControl(GetDlgItem(window, id), 0.0f, FLT_MAX, false, 2);
    // Speeds from kRotateInPlaceWalk onwards are turn rates held in radians; the ones before it
    // are shown unchanged. The order of the speed block therefore decides the unit.
    const float value = i >= MovementTypeSpeeds::kRotateInPlaceWalk ? MovementToDegrees(speeds.m_values[i])
                                                                     : speeds.m_values[i];
    SetDlgItemFloat(window, id, value, 2);
  }
}

void CharacterFormDialogs::ReadMovementSpeedControls(HWND window, MovementTypeSpeeds& speeds) {
  for (uint32_t i = 0; i < MovementTypeSpeeds::kCount; ++i) {
    const float value = GetDlgItemFloat(window, kMovementSpeedEdits[i]);
    // Must mirror the conversion in FillMovementSpeedControls. A turn rate comes back with the
    // precision of its edit: 1 radian is shown as 57.30 and read as about 1.00007.
    speeds.m_values[i] = i >= MovementTypeSpeeds::kRotateInPlaceWalk ? MovementToRadians(value) : value;
  }
}

void CharacterFormDialogs::EnableMovementSpeedControls(HWND window, bool enabled) {
  for (int id : kMovementSpeedEdits) EnableWindow(GetDlgItem(window, id), enabled ? TRUE : FALSE);
}

void CharacterFormDialogs::SetMovementTypeDialog(VLTMovementType* form, HWND window) {
  const char* name = form->GetName().c_str();
  SetDlgItemTextA(window, VLTMovementType::kNameEdit, name != nullptr ? name : "");
  FillMovementSpeedControls(window, form->GetSpeeds());
  for (uint32_t i = 0; i < VLTMovementType::kThresholdCount; ++i) {
    const int edit = VLTMovementType::kThresholdEdits[i];
    const float value = form->GetThreshold(i);
    // An exact float comparison works here because GetMovementTypeDialog and the click handler
    // store this very constant, not a computed value.
    const bool checked = value != VLTMovementType::kUnchecked;
    Check(window, VLTMovementType::kThresholdBoxes[i], checked);
    EnableWindow(GetDlgItem(window, edit), checked ? TRUE : FALSE);
    // Of the thresholds only this one is given a range, a full turn in degrees; the others are not
    // clamped here.
    if (i == VLTMovementType::kDirectionChange) ClampEditControl(GetDlgItem(window, edit), 0.0f, 360.0f, false, 4);
    // The marker for an unchecked threshold is never shown or converted; its disabled edit reads
    // 0.
    const float shown = !checked ? 0.0f : IsAngleThreshold(i) ? MovementToDegrees(value) : value;
    SetDlgItemFloat(window, edit, shown, 4);
  }
  form->QRNForm::SetFormDialog(window);
}

void CharacterFormDialogs::GetMovementTypeDialog(VLTMovementType* form, HWND window) {
  char name[260] = {};
  GetDlgItemTextA(window, VLTMovementType::kNameEdit, name, sizeof name);
  form->SetName(name);
  ReadMovementSpeedControls(window, form->GetSpeeds());
  for (uint32_t i = 0; i < VLTMovementType::kThresholdCount; ++i) {
    if (!IsChecked(window, VLTMovementType::kThresholdBoxes[i])) {
      // The box decides, not the edit: with the box cleared, the number still standing in the edit
      // is ignored.
      form->SetThreshold(i, VLTMovementType::kUnchecked);
      continue;
    }
    const float value = GetDlgItemFloat(window, VLTMovementType::kThresholdEdits[i]);
    form->SetThreshold(i, IsAngleThreshold(i) ? MovementToRadians(value) : value);
  }
  form->QRNForm::GetFormDialog(window);
}

bool CharacterFormDialogs::HandleMovementTypeMessage(VLTMovementType* form, HWND window, uint32_t message,
                                                     WPARAM wParam, LPARAM, INT_PTR* result) {
  // BN_CLICKED is 0, a value that menu commands also carry in the high word, so the control id is
  // still compared below.
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
  for (uint32_t i = 0; i < VLTMovementType::kThresholdCount; ++i) {
    const int box = VLTMovementType::kThresholdBoxes[i];
    if (LOWORD(wParam) != box) continue;
    // Read before the dialog is refilled, because SetMovementTypeDialog sets the boxes from the
    // form.
    const bool checked = IsChecked(window, box);
    // Saves all that has been typed so far into the form; without this the refill below would put
    // back the old name, speeds and other thresholds.
    GetMovementTypeDialog(form, window);
    // A newly ticked box starts at 0, which differs from kUnchecked, so the refill shows it ticked
    // with its edit enabled.
    form->SetThreshold(i, checked ? 0.0f : VLTMovementType::kUnchecked);
    SetMovementTypeDialog(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  return false;
}
