/*
 * Fills the material type dialog from its form and reads it back, through three functions that
 * Install hands to VLTMaterialType. SetFormDialog fills each combo box before selecting in it and
 * passes the form to the parent filter, while GetFormDialog tests the chosen parent for a loop
 * once more. Colours cross between the form's floats and the control's bytes through ColourToBytes
 * and BytesToColour. HandleMessage lets the colour control take a message before the form part.
 */
#include "Mondrel/QRNForms/Gameplay/VLTMaterialType_Editor.h"

#include <algorithm>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"

namespace material_dialog {

// The first ID must equal kRedEdit, by which HandleMessage finds the control.
const ColorControlIDs kMaterialColourIDs(1210, 1211, 1212, 1125, 1126, 1127, 1129, 1128);

// A parent the dialog's material may take without making a loop.
bool IsValidParentChoice(QRNForm* candidate, void* material) {
  // The void pointer is the form that SetFormDialog gives the combo filler along with this
  // function; it must be a VLTMaterialType.
  return !VLTMaterialType::HasParentLoop(static_cast<const VLTMaterialType*>(material), candidate);
}

void SetMaterialCheck(HWND window, int id, bool set) { CheckDlgButton(window, id, set ? BST_CHECKED : BST_UNCHECKED); }

}  // namespace material_dialog

void VLTMaterialTypeEditor::Install() {
  VLTMaterialType::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTMaterialType::SetDialogFunctions(functions);
}

// (0, 0.5, 1) gives bytes 0, 127 and 255, packed as 0x00FF7F00. The clamp keeps each component
// within its own byte.
uint32_t VLTMaterialTypeEditor::ColourToBytes(const NiColor& colour) {
  const auto byte = [](float value) { return uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
  return byte(colour.r) | byte(colour.g) << 8 | byte(colour.b) << 16;
}

// The top byte is ignored.
NiColor VLTMaterialTypeEditor::BytesToColour(uint32_t bytes) {
  return NiColor(float(bytes & 0xFF) / 255.0f, float(bytes >> 8 & 0xFF) / 255.0f, float(bytes >> 16 & 0xFF) / 255.0f);
}

void VLTMaterialTypeEditor::SetFormDialog(VLTMaterialType* form, HWND window) {
  using namespace material_dialog;
  SetDlgItemTextA(window, kNameEdit, form->GetName().c_str());
  SetDlgItemFloat(window, kBuoyancyEdit, form->GetBuoyancy(), 2);
  SetMaterialCheck(window, kStairsCheck, (form->GetFlags() & VLTMaterialType::kFlagStairs) != 0);
  SetMaterialCheck(window, kArrowsStickCheck, (form->GetFlags() & VLTMaterialType::kFlagArrowsStick) != 0);
  if (HWND parents = GetDlgItem(window, kParentCombo)) {
    QRNDialog::FillFormComboBox(parents, kFormTypeMATT, true, true, &IsValidParentChoice, form, nullptr, nullptr);
    ComboBoxSelectByData(parents, form->GetParent());
  }
  if (QRNColorControl* colour = QRNDialog::FindOrAddColorControl(window, kMaterialColourIDs)) {
    colour->SetColor(ColourToBytes(form->GetColour()));
  }
  if (HWND sets = GetDlgItem(window, kImpactDataSetCombo)) {
    QRNDialog::FillFormComboBox(sets, kFormTypeIPDS, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(sets, form->GetImpactDataSet());
  }
  form->QRNForm::SetFormDialog(window);
}

void VLTMaterialTypeEditor::GetFormDialog(VLTMaterialType* form, HWND window) {
  using namespace material_dialog;
  // Starts empty, so a missing edit gives an empty name; a longer text is cut to fit the buffer
  // with its terminator.
  char name[VLTMaterialType::kNameBufferSize] = "";
  GetDlgItemTextA(window, kNameEdit, name, sizeof name);
  form->SetName(name);
  form->SetBuoyancy(std::clamp(GetDlgItemFloatKeeping(window, kBuoyancyEdit, form->GetBuoyancy(), 2), -1.0f, 1.0f));
  // Only the two flags with a check box are cleared; the others keep their state.
  uint32_t flags = form->GetFlags() & ~(VLTMaterialType::kFlagStairs | VLTMaterialType::kFlagArrowsStick);
  if (IsDlgButtonChecked(window, kStairsCheck) == BST_CHECKED) flags |= VLTMaterialType::kFlagStairs;
  if (IsDlgButtonChecked(window, kArrowsStickCheck) == BST_CHECKED) flags |= VLTMaterialType::kFlagArrowsStick;
  form->SetFlags(flags);
  if (HWND parents = GetDlgItem(window, kParentCombo)) {
    auto* parent = static_cast<QRNForm*>(ComboBoxGetSelectedData(parents));
    // The list was filtered when it was filled, but parent links may have changed while the dialog
    // was open, so the choice is tested again before it is stored.
    if (VLTMaterialType::HasParentLoop(form, parent)) {
      VLTMaterialType::ClearParentLoop(form);
    } else {
      form->SetParent(parent);
    }
  }
  // The control holds bytes: an unchanged colour keeps its exact components.
  if (QRNColorControl* colour = QRNDialog::FindUsableColorControl(window, kMaterialColourIDs);
      colour != nullptr && colour->GetColor() != ColourToBytes(form->GetColour())) {
    // Without the comparison, a component of 0.5 would show as byte 127 and come back as about
    // 0.498 each time the dialog is read.
    form->SetColour(BytesToColour(colour->GetColor()));
  }
  // Without the combo box the form keeps the data set it has.
  if (HWND sets = GetDlgItem(window, kImpactDataSetCombo)) {
    form->SetImpactDataSet(static_cast<QRNForm*>(ComboBoxGetSelectedData(sets)));
  }
  form->QRNForm::GetFormDialog(window);
}

bool VLTMaterialTypeEditor::HandleMessage(VLTMaterialType* form, HWND window, uint32_t message, WPARAM wParam,
                                          LPARAM lParam, INT_PTR* result) {
  // Null when the dialog has no colour control; the message then goes straight to the form part.
  QRNColorControl* colour = QRNDialog::FindColorControl(window, uint32_t(kRedEdit));
  if (colour != nullptr && colour->HandleMessage(window, message, wParam, lParam, result)) return true;
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
