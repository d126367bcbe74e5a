/*
 * Fills the impact data dialog from the form and reads it back. The decal data may be the form's
 * own or the texture set's, so HandleMessage writes the decal box and the texture set to the form
 * at once and RefreshDecal updates the decal controls to match. Most other values stay in their
 * controls until GetFormDialog collects them. Messages not handled here go to the decal controls
 * first and to QRNForm last.
 */
#include "Mondrel/QRNForms/Gameplay/VLTImpactData_Editor.h"

#include <algorithm>
#include <iterator>

#include "Mondrel/QRNForms/Gameplay/DecalDataControls.h"
#include "Mondrel/QRNForms/Objects/ObjectSoundButtons.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTImpactData.h"

namespace impact_data_editor {

using Editor = VLTImpactDataEditor;

// Used both for showing and for reading the float edits.
constexpr int kDecimals = 4;

// In these three arrays the position is the stored value, so the order must not change: "Bounce"
// is at index 2 and is stored as result 2.
const char* const kOrientations[] = {"Surface Normal", "Projectile Vector", "Projectile Reflection"};
const char* const kResults[] = {"Default", "Destroy", "Bounce", "Impale", "Stick"};
const char* const kSoundLevels[] = {"Loud", "Normal", "Silent", "Very Loud"};

// The float edits, the field each shows and its range.
struct FloatEdit {
  int m_id;
  float (VLTImpactData::*m_get)() const;
  void (VLTImpactData::*m_set)(float);
  // The limits apply when the edit is read, and a value outside moves to the nearer one: an angle
  // of 200 becomes 180 and a radius of 0 becomes 0.01.
  float m_minimum;
  float m_maximum;
};
constexpr FloatEdit kFloatEdits[] = {
    {Editor::kDurationEdit, &VLTImpactData::GetDuration, &VLTImpactData::SetDuration, 0.0f, 120.0f},
    {Editor::kAngleEdit, &VLTImpactData::GetAngleThreshold, &VLTImpactData::SetAngleThreshold, 0.0f, 180.0f},
    {Editor::kRadiusEdit, &VLTImpactData::GetPlacementRadius, &VLTImpactData::SetPlacementRadius, 0.01f, 1000.0f},
};

// A combo of named values (item data = value) with value selected.
template <size_t N>
void FillValueCombo(HWND window, int id, const char* const (&names)[N], uint32_t value) {
  HWND combo = GetDlgItem(window, id);
  if (combo == nullptr) return;
  // Entries from an earlier fill are removed first, or each name would appear twice.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < N; ++i) ComboBoxAddItem(combo, names[i], reinterpret_cast<void*>(uintptr_t(i)), false);
  // A value without a name, such as 5 for the results, matches no entry. With nothing selected,
  // ComboValue later returns the form's own value, so reading the dialog does not change it.
  ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(value)));
}

// The selected value, or keep when nothing is selected.
uint32_t ComboValue(HWND window, int id, uint32_t keep) {
  HWND combo = GetDlgItem(window, id);
  // The selection itself is tested, not the item data, because 0 is the valid value of the first
  // entry.
  if (combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return keep;
  return uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo)));
}

void FillFormCombo(HWND window, int id, uint8_t type, QRNForm* current) {
  if (HWND combo = GetDlgItem(window, id)) {
    QRNDialog::FillFormComboBox(combo, type, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(combo, current);
  }
}

// Only a missing combo gives keep. A null from an existing combo is returned as null and replaces
// the form's reference.
QRNForm* ComboForm(HWND window, int id, QRNForm* keep) {
  HWND combo = GetDlgItem(window, id);
  return combo != nullptr ? static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)) : keep;
}

// The decal controls are editable unless the decal data is the texture set's.
bool DecalEditable(const VLTImpactData* form) {
  // With the flag set but no texture set chosen there is nothing to take decal data from, so the
  // controls stay editable.
  return !form->UsesTextureSetDecalData() || form->GetReference(VLTImpactData::kTextureSet) == nullptr;
}

// After the flag or the texture set changed: the texture set's decal data is
// taken while the flag is set and there is one; the controls show it.
void RefreshDecal(VLTImpactData* form, HWND window) {
  // Has to come before Fill, which shows the decal data the form holds at that moment.
  if (!DecalEditable(form)) form->TakeTextureSetDecalData();
  DecalDataControls::Fill(window, form->GetDecalData(), DecalEditable(form));
}

}  // namespace impact_data_editor

void VLTImpactDataEditor::Install() {
  VLTImpactData::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTImpactData::SetDialogFunctions(functions);
}

void VLTImpactDataEditor::SetFormDialog(VLTImpactData* form, HWND window) {
  using namespace impact_data_editor;
  // The texture set may have been edited since the form last took its decal data, so it is taken
  // again before the controls show it.
  if (form->UsesTextureSetDecalData()) form->TakeTextureSetDecalData();
  FillFormCombo(window, kTextureSetCombo, kFormTypeTXST, form->GetReference(VLTImpactData::kTextureSet));
  FillFormCombo(window, kSecondaryTextureSetCombo, kFormTypeTXST,
                form->GetReference(VLTImpactData::kSecondaryTextureSet));
  FillFormCombo(window, kHazardCombo, kFormTypeHAZD, form->GetReference(VLTImpactData::kHazard));
  FillValueCombo(window, kOrientationCombo, kOrientations, form->GetOrientation());
  FillValueCombo(window, kResultCombo, kResults, form->GetResult());
  FillValueCombo(window, kSoundLevelCombo, kSoundLevels, form->GetSoundLevel());
  for (const FloatEdit& edit : kFloatEdits) SetDlgItemFloat(window, edit.m_id, (form->*edit.m_get)(), kDecimals);
  ShowObjectSoundButton(window, kSound1Button, form->GetReference(VLTImpactData::kSound1));
  ShowObjectSoundButton(window, kSound2Button, form->GetReference(VLTImpactData::kSound2));
  DecalDataControls::Fill(window, form->GetDecalData(), DecalEditable(form));
  // The box is the reverse of the flag: checked means that the impact data has decal data of its
  // own.
  CheckDlgButton(window, kOwnDecalBox, form->UsesTextureSetDecalData() ? BST_UNCHECKED : BST_CHECKED);
  form->QRNForm::SetFormDialog(window);
}

// Collects the controls into the form. The combos and float edits are given the form's present
// value to fall back on.
void VLTImpactDataEditor::GetFormDialog(VLTImpactData* form, HWND window) {
  using namespace impact_data_editor;
  form->SetReference(VLTImpactData::kTextureSet,
                     ComboForm(window, kTextureSetCombo, form->GetReference(VLTImpactData::kTextureSet)));
  form->SetReference(VLTImpactData::kSecondaryTextureSet,
                     ComboForm(window, kSecondaryTextureSetCombo,
                               form->GetReference(VLTImpactData::kSecondaryTextureSet)));
  form->SetReference(VLTImpactData::kHazard, ComboForm(window, kHazardCombo, form->GetReference(VLTImpactData::kHazard)));
  form->SetOrientation(ComboValue(window, kOrientationCombo, form->GetOrientation()));
  form->SetResult(uint8_t(ComboValue(window, kResultCombo, form->GetResult())));
  form->SetSoundLevel(ComboValue(window, kSoundLevelCombo, form->GetSoundLevel()));
  for (const FloatEdit& edit : kFloatEdits) {
    // The clamp also applies to a value that was not edited: a stored duration of 150 becomes 120
    // when the dialog is read.
    const float shown = GetDlgItemFloatKeeping(window, edit.m_id, (form->*edit.m_get)(), kDecimals);
    (form->*edit.m_set)(std::clamp(shown, edit.m_minimum, edit.m_maximum));
  }
  DecalData& decal = form->GetDecalData();
  if (!form->UsesTextureSetDecalData()) {
    DecalDataControls::Read(window, decal);
  } else {
    // Only the parallax and alpha flags are read while the decal data is the texture set's.
    const uint8_t kept = DecalData::kFlagParallax | DecalData::kFlagAlphaBlending | DecalData::kFlagAlphaTesting;
    // The three flags are cleared and then set again from their boxes, so unchecking a box takes
    // effect too. The other bits stay as they are in the decal data.
    uint8_t flags = decal.m_flags & uint8_t(~kept);
    if (IsDlgButtonChecked(window, DecalDataControls::kParallaxBox) == BST_CHECKED) flags |= DecalData::kFlagParallax;
    if (IsDlgButtonChecked(window, DecalDataControls::kAlphaBlendingBox) == BST_CHECKED) {
      flags |= DecalData::kFlagAlphaBlending;
    }
    if (IsDlgButtonChecked(window, DecalDataControls::kAlphaTestingBox) == BST_CHECKED) {
      flags |= DecalData::kFlagAlphaTesting;
    }
    decal.m_flags = flags;
  }
  // No present value is passed for the sounds; whatever the button reports becomes the reference.
  form->SetReference(VLTImpactData::kSound1, ShownObjectSoundButton(window, kSound1Button));
  form->SetReference(VLTImpactData::kSound2, ShownObjectSoundButton(window, kSound2Button));
  form->QRNForm::GetFormDialog(window);
}

bool VLTImpactDataEditor::HandleMessage(VLTImpactData* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  using namespace impact_data_editor;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kOwnDecalBox && code == BN_CLICKED) {
      // The flag is cleared here and put back only when the box is unchecked; the form's other
      // flag bits are kept.
      const uint8_t flags = form->GetFlags() & uint8_t(~VLTImpactData::kFlagNoDecalData);
      const bool own = IsDlgButtonChecked(window, kOwnDecalBox) == BST_CHECKED;
      form->SetFlags(own ? flags : uint8_t(flags | VLTImpactData::kFlagNoDecalData));
      RefreshDecal(form, window);
      return true;
    }
    if (id == kTextureSetCombo && code == CBN_SELCHANGE) {
      // Stored at once rather than in GetFormDialog, because RefreshDecal works from the form's
      // texture set.
      form->SetReference(VLTImpactData::kTextureSet,
                         ComboForm(window, kTextureSetCombo, form->GetReference(VLTImpactData::kTextureSet)));
      RefreshDecal(form, window);
      return true;
    }
    // The decal data depends on the first texture set only, so no refresh follows.
    if (id == kSecondaryTextureSetCombo && code == CBN_SELCHANGE) {
      form->SetReference(VLTImpactData::kSecondaryTextureSet,
                         ComboForm(window, kSecondaryTextureSetCombo,
                                   form->GetReference(VLTImpactData::kSecondaryTextureSet)));
      return true;
    }
    if ((id == kSound1Button || id == kSound2Button) && code == BN_CLICKED) {
      // The form is not involved yet: the picked sound stays with the button until GetFormDialog
      // asks for it.
      PickObjectSoundButton(window, id);
      return true;
    }
  }
  // Whether the decal controls may be edited is worked out for each message, as the box and the
  // texture set can change while the dialog is open.
  if (DecalDataControls::HandleMessage(window, message, wParam, lParam, result, DecalEditable(form))) return true;
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
