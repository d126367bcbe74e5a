/*
 * Shows a projectile in its dialog and stores the dialog's contents back, driven mostly by tables
 * that pair a control ID with a flag, value or reference. Filling and reading walk the same
 * tables, so a row added to one of them works in both directions. Between the two, the message
 * handler greys controls in and out as the type or certain boxes change, and lets the user pick
 * sounds. Combo entries carry their form pointer or number as item data, and the position in the
 * list is not what gets stored.
 */
#include "Mondrel/QRNForms/Objects/VLTProjectile_Editor.h"

#include <cfloat>
#include <iterator>

#include "Mondrel/QRNForms/Objects/ObjectSoundButtons.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"

namespace {

using Projectile = VLTProjectile;
using ShotEditor = VLTProjectileEditor;

struct ProjectileFlagBox {
  int m_control;
  uint32_t m_flag;
};
constexpr ProjectileFlagBox kProjectileFlagBoxes[] = {
    {1010, Projectile::kFlagHitscan},          {1007, Projectile::kFlagExplodes},
    {1009, Projectile::kFlagMuzzleFlash},      {1012, Projectile::kFlagCanBePickedUp},
    {1006, Projectile::kFlagSupersonic},       {1017, Projectile::kFlagCriticalDismembers},
    {1011, Projectile::kFlagCanBeDisabled},    {1018, Projectile::kFlagPassesSmallTransparent},
    {1024, Projectile::kFlagNoCombatAimCorrection},
};
// The limits matter only when m_clamped is true; otherwise SetFormDialog never reads them. The
// decimal count is used for the displayed text in both cases.
struct ProjectileFloatEdit {
  int m_control;
  Projectile::Word m_word;
  float m_minimum;
  float m_maximum;
  int m_decimals;
  bool m_clamped;
};
// Rows with limits 0 to 0 are the unclamped ones, so those zeros do not restrict the value. The
// relaunch interval starts at 0.001 and needs more than two decimals for its minimum to be
// visible.
constexpr ProjectileFloatEdit kProjectileFloatEdits[] = {
    {2413, Projectile::kGravity, -FLT_MAX, FLT_MAX, 2, true},
    {1013, Projectile::kSpeed, 0.0f, FLT_MAX, 2, true},
    {2072, Projectile::kRange, 0.0f, FLT_MAX, 1, true},
    {1015, Projectile::kTracerChance, 0.0f, 1.0f, 2, true},
    {2415, Projectile::kExplosionProximity, 0.0f, FLT_MAX, 1, true},
    {2414, Projectile::kExplosionTimer, 0.0f, FLT_MAX, 1, true},
    {2574, Projectile::kMuzzleFlashDuration, 0.0f, 5.0f, 2, true},
    {1016, Projectile::kFadeDuration, 0.0f, 0.0f, 2, false},
    {1014, Projectile::kImpactForce, -FLT_MAX, FLT_MAX, 2, true},
    {1019, Projectile::kConeSpread, 0.0f, 0.0f, 2, false},
    {1021, Projectile::kCollisionRadius, 0.0f, 0.0f, 2, false},
    {1022, Projectile::kLifetime, 0.0f, 0.0f, 2, false},
    {1023, Projectile::kRelaunchInterval, 0.001f, 5.0f, 4, true},
};
// The type is used twice: to fill the combo, and on reading to reject a selected form of another
// type.
struct ProjectileFormList {
  int m_control;
  uint8_t m_type;
  Projectile::Reference m_reference;
};
constexpr ProjectileFormList kProjectileFormLists[] = {
    {ShotEditor::kLightCombo, kFormTypeLIGH, Projectile::kLight},
    {ShotEditor::kExplosionCombo, kFormTypeEXPL, Projectile::kExplosion},
    {ShotEditor::kMuzzleFlashLightCombo, kFormTypeLIGH, Projectile::kMuzzleFlashLight},
    {2416, kFormTypeWEAP, Projectile::kDefaultWeapon},
    {2417, kFormTypeTXST, Projectile::kDecalData},
    {2607, kFormTypeCOLL, Projectile::kCollisionLayer},
};
struct ProjectileSoundButton {
  int m_control;
  Projectile::Reference m_reference;
};
constexpr ProjectileSoundButton kProjectileSoundButtons[] = {
    {ShotEditor::kActiveSoundButton, Projectile::kActiveSound},
    {ShotEditor::kCountdownSoundButton, Projectile::kCountdownSound},
    {ShotEditor::kDisableSoundButton, Projectile::kDisableSound},
};
// This is the order in which the types are added to the combo. Each entry stores the type's value,
// so rearranging the rows does not change what a projectile saves.
constexpr uint32_t kProjectileTypes[] = {Projectile::kTypeMissile, Projectile::kTypeLobber, Projectile::kTypeBeam,
                                         Projectile::kTypeFlame,   Projectile::kTypeCone,   Projectile::kTypeBarrier,
                                         Projectile::kTypeArrow};
// Here the position is the stored value: "Very Loud" is level 3. Reordering these names would
// change the meaning of existing sound levels, and the fill loop's count of 4 must match the
// array.
const char* const kProjectileSoundLevels[] = {"Loud", "Normal", "Silent", "Very Loud"};

// Only a fully checked box counts; the indeterminate state reads as unticked.
bool ProjectileBoxTicked(HWND window, int control) { return IsDlgButtonChecked(window, control) == BST_CHECKED; }

void EnableProjectileItem(HWND window, int control, bool enable) {
  if (HWND item = GetDlgItem(window, control)) EnableWindow(item, enable ? TRUE : FALSE);
}

// The selected type; Missile when none is selected.
uint32_t SelectedProjectileType(HWND window) {
  HWND combo = GetDlgItem(window, ShotEditor::kTypeCombo);
  // The selection index is tested separately, because the entry data is a plain number and could
  // not reliably signal that nothing is selected.
  if (combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return Projectile::kTypeMissile;
  return uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo)));
}

// Data that matches no entry falls back to the first one, which GetFormDialog then reads as the
// user's choice.
void SelectProjectileEntry(HWND combo, void* data) {
  if (combo != nullptr && ComboBoxSelectByData(combo, data) < 0) ComboBoxSetCurSel(combo, 0);
}

QRNForm* SelectedProjectileForm(HWND window, int control, uint8_t type) {
  HWND combo = GetDlgItem(window, control);
  auto* form = combo != nullptr ? static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)) : nullptr;
  // A null or a form of the wrong type gives null, so saving clears the reference instead of
  // storing a form of a kind the slot is not meant for.
  return form != nullptr && form->GetFormType() == type ? form : nullptr;
}

}  // namespace

void VLTProjectileEditor::Install() {
  VLTProjectile::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTProjectile::SetDialogFunctions(functions);
}

// Type and boxes are taken from the dialog, not the form, so unsaved changes take effect at once.
// SetFormDialog must therefore tick the boxes and select the type before calling this.
void VLTProjectileEditor::UpdateEnabling(const VLTProjectile& form, HWND window) {
  const uint32_t type = SelectedProjectileType(window);
  const bool lobber = type == Projectile::kTypeLobber;
  const bool beamOrFlame = type == Projectile::kTypeBeam || type == Projectile::kTypeFlame;
  const bool muzzleFlash = ProjectileBoxTicked(window, kMuzzleFlashCheck);
  const bool explodes = ProjectileBoxTicked(window, kExplodesCheck);
  EnableProjectileItem(window, kMuzzleFlashLightCombo, muzzleFlash);
  EnableProjectileItem(window, kMuzzleFlashDurationEdit, muzzleFlash);
  // Example: a beam turns off gravity, hitscan, can-be-disabled and can-be-picked-up, but keeps
  // range, tracer chance and lifetime on. A lobber loses gravity, hitscan, range and tracer
  // chance, and keeps lifetime.
  EnableProjectileItem(window, kGravityEdit, !lobber && !beamOrFlame);
  EnableProjectileItem(window, kHitscanCheck, !lobber && !beamOrFlame);
  EnableProjectileItem(window, kRangeEdit, !lobber);
  EnableProjectileItem(window, kTracerChanceEdit, !lobber);
  EnableProjectileItem(window, kCanBeDisabledCheck, !beamOrFlame);
  EnableProjectileItem(window, kCanBePickedUpCheck, !beamOrFlame);
  // The type is tested again because greying a box does not untick it: a beam may still have
  // can-be-disabled ticked.
  EnableProjectileItem(window, kDisableSoundButton, ProjectileBoxTicked(window, kCanBeDisabledCheck) && !beamOrFlame);
  for (int control : {int(kExplosionCombo), 2414, 2415, int(kCountdownSoundButton), int(kImpactTriggerRadio),
                      int(kAlternateTriggerRadio)}) {
    EnableProjectileItem(window, control, explodes);
  }
  // A lobber shows the alternate trigger whatever its stored flag says, and GetFormDialog then
  // stores the flag from that radio button.
  const bool alternate = lobber || (form.GetFlagsWord() & Projectile::kFlagAlternateTrigger) != 0;
  // CheckDlgButton changes just the one button it is given, so both radios are set explicitly to
  // keep exactly one of them on.
  CheckDlgButton(window, kAlternateTriggerRadio, alternate ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kImpactTriggerRadio, alternate ? BST_UNCHECKED : BST_CHECKED);
  EnableProjectileItem(window, kConeSpreadEdit, type == Projectile::kTypeCone);
  EnableProjectileItem(window, kCollisionRadiusEdit, Projectile::UsesCollisionRadius(type));
  EnableProjectileItem(window, kLifetimeEdit,
                       lobber || type == Projectile::kTypeBeam || type == Projectile::kTypeBarrier);
}

void VLTProjectileEditor::SetFormDialog(VLTProjectile* form, HWND window) {
  // 1. Flags.
  for (const ProjectileFlagBox& box : kProjectileFlagBoxes) {
    CheckDlgButton(window, box.m_control, (form->GetFlagsWord() & box.m_flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  // 2. The float edits.
  for (const ProjectileFloatEdit& edit : kProjectileFloatEdits) {
    // Unclamped edits skip this call but still receive their value below.
    if (edit.m_clamped) ClampEditControl(GetDlgItem(window, edit.m_control), edit.m_minimum, edit.m_maximum, false, edit.m_decimals);
    SetDlgItemFloat(window, edit.m_control, form->GetValue(edit.m_word), edit.m_decimals);
  }
  // 3. The lists and the muzzle-flash model.
  for (const ProjectileFormList& list : kProjectileFormLists) {
    HWND combo = GetDlgItem(window, list.m_control);
    if (combo == nullptr) continue;
    QRNDialog::FillFormComboBox(combo, list.m_type, true, true, nullptr, nullptr, nullptr, nullptr);
    SelectProjectileEntry(combo, form->GetReference(list.m_reference));
  }
  SetDlgItemTextA(window, kMuzzleFlashModelEdit, form->GetMuzzleFlashModel().GetModelPath());
  // 4. The types.
  if (HWND types = GetDlgItem(window, kTypeCombo)) {
    // Entries are appended one by one, so the combo is emptied first; otherwise filling the dialog
    // again would list the types twice.
    SendMessageA(types, CB_RESETCONTENT, 0, 0);
    for (uint32_t type : kProjectileTypes) {
      ComboBoxAddItem(types, Projectile::GetProjectileTypeName(type), reinterpret_cast<void*>(uintptr_t(type)), false);
    }
    // The number is cast to a pointer in the same way as when the entries were added, so that the
    // search by data can match it.
    SelectProjectileEntry(types, reinterpret_cast<void*>(uintptr_t(form->GetProjectileType())));
  }
  // 5. Enabling, 6. the sounds, 7. the sound level.
  UpdateEnabling(*form, window);
  for (const ProjectileSoundButton& button : kProjectileSoundButtons) {
    ShowObjectSoundButton(window, button.m_control, form->GetReference(button.m_reference));
  }
  if (HWND levels = GetDlgItem(window, kSoundLevelCombo)) {
    SendMessageA(levels, CB_RESETCONTENT, 0, 0);
    for (uint32_t i = 0; i < 4; ++i) ComboBoxAddItem(levels, kProjectileSoundLevels[i], reinterpret_cast<void*>(uintptr_t(i)), false);
    SelectProjectileEntry(levels, reinterpret_cast<void*>(uintptr_t(form->GetSoundLevel())));
  }
  // 8. The components.
  form->QRNForm::SetFormDialog(window);
}

void VLTProjectileEditor::GetFormDialog(VLTProjectile* form, HWND window) {
  for (const ProjectileFlagBox& box : kProjectileFlagBoxes) form->SetFlag(box.m_flag, ProjectileBoxTicked(window, box.m_control));
  // This flag has no row in the box table because a pair of radios shows it. Reading one is
  // enough, as the other is its opposite.
  form->SetFlag(Projectile::kFlagAlternateTrigger, ProjectileBoxTicked(window, kAlternateTriggerRadio));
  for (const ProjectileFloatEdit& edit : kProjectileFloatEdits) {
    // A dialog without this control leaves the form's value as it was; the lists, model path,
    // sound level and sounds below are guarded the same way.
    if (GetDlgItem(window, edit.m_control) != nullptr) form->SetValue(edit.m_word, GetDlgItemFloat(window, edit.m_control));
  }
  for (const ProjectileFormList& list : kProjectileFormLists) {
    if (GetDlgItem(window, list.m_control) == nullptr) continue;
    form->SetReference(list.m_reference, SelectedProjectileForm(window, list.m_control, list.m_type));
  }
  if (GetDlgItem(window, kMuzzleFlashModelEdit) != nullptr) {
    // The buffer holds 259 characters plus the terminating null, and GetDlgItemTextA cuts off
    // longer text. An empty edit stores an empty path.
    char path[260] = {};
    GetDlgItemTextA(window, kMuzzleFlashModelEdit, path, sizeof path);
    form->GetMuzzleFlashModel().SetModelPath(path);
  }
  if (HWND levels = GetDlgItem(window, kSoundLevelCombo)) {
    // The entry data is the level number itself, so a selection on "Silent" stores 2.
    form->SetSoundLevel(uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(levels))));
  }
  form->SetProjectileType(SelectedProjectileType(window));
  for (const ProjectileSoundButton& button : kProjectileSoundButtons) {
    if (GetDlgItem(window, button.m_control) != nullptr) {
      form->SetReference(button.m_reference, ShownObjectSoundButton(window, button.m_control));
    }
  }
  form->QRNForm::GetFormDialog(window);
}

bool VLTProjectileEditor::HandleMessage(VLTProjectile* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND) {
    const int command = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The notification code is not checked, so any notification from these three boxes refreshes
    // the enabling. By then an automatic check box already has its new state, which UpdateEnabling
    // reads.
    if (command == kExplodesCheck || command == kMuzzleFlashCheck || command == kCanBeDisabledCheck) {
      UpdateEnabling(*form, window);
      if (result != nullptr) *result = 0;
      return true;
    }
    // Code 0 is a button click. Other codes skip the search, so focus notifications, for instance,
    // do not open the sound picker.
    if (code == 0) {
      for (const ProjectileSoundButton& button : kProjectileSoundButtons) {
        if (command != button.m_control) continue;
        PickObjectSoundButton(window, command);
        if (result != nullptr) *result = 0;
        return true;
      }
    }
    // Unlike the box clicks, a type change does not return here: after the enabling is refreshed,
    // the message still goes to the base handler, which also sets the result.
    if (command == kTypeCombo && code == CBN_SELCHANGE) UpdateEnabling(*form, window);
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
