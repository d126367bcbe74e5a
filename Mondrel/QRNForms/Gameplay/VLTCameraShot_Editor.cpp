/*
 * Moves a camera shot's values between the form and its dialog. Install hands SetFormDialog and
 * GetFormDialog to VLTCameraShot, so the dialog reaches this code through those slots. Both
 * directions walk the same number table and the same array of flag boxes, which keeps what is
 * shown and what is stored in step. Nothing is remembered here between calls; a list or number
 * whose control is missing keeps the form's value.
 */
#include "Mondrel/QRNForms/Gameplay/VLTCameraShot_Editor.h"

#include <cstdint>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraShot.h"

namespace {

using Shot = VLTCameraShot;
using ShotEditor = VLTCameraShotEditor;

constexpr int kShotDecimals = 4;

// The six numbers: control, word and range.
struct ShotNumber {
  int m_control;
  Shot::Word m_word;
  float m_minimum;
  float m_maximum;
};
// SetFormDialog and GetFormDialog both loop over this table, so a row added here is limited, shown
// and read back without further code.
constexpr ShotNumber kShotNumbers[] = {
    {ShotEditor::kPlayerMultiplierEdit, Shot::kWordPlayerTimeMultiplier, 0.0f, 20.0f},
    {ShotEditor::kTargetMultiplierEdit, Shot::kWordTargetTimeMultiplier, 0.0f, 20.0f},
    {ShotEditor::kGlobalMultiplierEdit, Shot::kWordGlobalTimeMultiplier, 0.0f, 1.0f},
    {ShotEditor::kMaxTimeEdit, Shot::kWordMaxTime, 0.0f, 120.0f},
    {ShotEditor::kMinTimeEdit, Shot::kWordMinTime, 0.0f, 120.0f},
    {ShotEditor::kTargetPercentageEdit, Shot::kWordTargetPercentage, 0.0f, 100.0f},
};

// Fills combo with the names, item data each's index, and selects value.
void FillShotCombo(HWND combo, const char* (*name)(uint32_t), uint32_t count, uint32_t value) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (uint32_t i = 0; i < count; ++i) {
    ComboBoxAddItem(combo, name(i), reinterpret_cast<void*>(uintptr_t(i)), true);
  }
  // A value that no entry carries, such as 7 in a list of 3, selects the first entry instead, and
  // GetFormDialog then stores that entry's index.
  if (ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(value))) < 0) ComboBoxSetCurSel(combo, 0);
}

// The selected entry's index; keep when nothing is selected.
uint32_t SelectedShotEntry(HWND window, int control, uint32_t keep) {
  HWND combo = GetDlgItem(window, control);
  if (combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return keep;
  // The index comes from the item data, not from the row, so the list's display order does not
  // matter.
  return uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo)));
}

}  // namespace

void VLTCameraShotEditor::Install() {
  VLTCameraShot::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTCameraShot::SetDialogFunctions(functions);
}

void VLTCameraShotEditor::SetFormDialog(VLTCameraShot* form, HWND window) {
  FillShotCombo(GetDlgItem(window, kLocationCombo), &Shot::GetLocationName, Shot::kLocationCount, form->GetLocation());
  FillShotCombo(GetDlgItem(window, kTargetCombo), &Shot::GetLocationName, Shot::kLocationCount, form->GetTarget());
  FillShotCombo(GetDlgItem(window, kActionCombo), &Shot::GetActionName, Shot::kActionCount, form->GetAction());
  for (const ShotNumber& number : kShotNumbers) {
    ClampEditControl(GetDlgItem(window, number.m_control), number.m_minimum, number.m_maximum, false, kShotDecimals);
    SetDlgItemFloat(window, number.m_control, form->GetFloat(number.m_word), kShotDecimals);
  }
  const uint32_t flags = form->GetShotFlags();
  // Bit i belongs to kFlagChecks[i]: flags 0x05 check the first and third boxes. kFlagCount must
  // not exceed the length of that array.
  for (uint32_t i = 0; i < Shot::kFlagCount; ++i) {
    CheckDlgButton(window, kFlagChecks[i], (flags & (1u << i)) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  // The form part, then the components' pages (model, image-space modifier).
  form->QRNForm::SetFormDialog(window);
}

void VLTCameraShotEditor::GetFormDialog(VLTCameraShot* form, HWND window) {
  form->SetLocation(SelectedShotEntry(window, kLocationCombo, form->GetLocation()));
  form->SetTarget(SelectedShotEntry(window, kTargetCombo, form->GetTarget()));
  form->SetAction(SelectedShotEntry(window, kActionCombo, form->GetAction()));
  for (const ShotNumber& number : kShotNumbers) {
    if (GetDlgItem(window, number.m_control) == nullptr) continue;
    form->SetFloat(number.m_word,
                   GetDlgItemFloatKeeping(window, number.m_control, form->GetFloat(number.m_word), kShotDecimals));
  }
  // Only the bits that have a box are cleared. With six flags the mask is 0x3F, so 0xC5 becomes
  // 0xC0 and the higher bits survive the dialog.
  uint32_t flags = form->GetShotFlags() & ~((1u << Shot::kFlagCount) - 1);
  for (uint32_t i = 0; i < Shot::kFlagCount; ++i) {
    if (IsDlgButtonChecked(window, kFlagChecks[i]) == BST_CHECKED) flags |= 1u << i;
  }
  form->SetShotFlags(flags);
  form->QRNForm::GetFormDialog(window);
}
