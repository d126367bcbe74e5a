/*
 * Moves a grass form's numbers, ranges and flags between the form and its dialog, and checks each
 * spin button step against the form's setters. SetFormDialog prepares the spin ranges and the
 * combo before it shows values; GetFormDialog passes the edit boxes, combo and check boxes back
 * through the setters. The spin handler uses the density and slope setters too, so a spin click
 * changes the form before the dialog is read back.
 */
#include "Mondrel/QRNForms/Objects/QRNGrass_Editor.h"

#include <cstdint>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"

void QRNGrassEditor::Install() {
  QRNGrass::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNGrass::SetDialogFunctions(functions);
}

void QRNGrassEditor::SetFormDialog(QRNGrass* form, HWND window) {
  // MAKELPARAM takes the upper limit first and the lower second, so this is 0 to 100 and the
  // slopes below are 0 to 90.
  SendDlgItemMessageA(window, kDensitySpin, UDM_SETRANGE, 0, MAKELPARAM(100, 0));
  SendDlgItemMessageA(window, kMinSlopeSpin, UDM_SETRANGE, 0, MAKELPARAM(90, 0));
  SendDlgItemMessageA(window, kMaxSlopeSpin, UDM_SETRANGE, 0, MAKELPARAM(90, 0));
  HWND modes = GetDlgItem(window, kWaterModeCombo);
  SendMessageA(modes, CB_RESETCONTENT, 0, 0);
  // Modes are added from 0 upwards so that position and mode agree. Both the selection below and
  // GetFormDialog use the position as the mode, so the list has to stay in this order.
  for (uint32_t mode = 0; mode < QRNGrass::kWaterModeCount; ++mode) {
    ComboBoxAddItem(modes, QRNGrass::GetWaterModeText(mode), reinterpret_cast<void*>(uintptr_t(mode)), false);
  }
  SetDlgItemInt(window, kDensityEdit, form->GetDensity(), FALSE);
  SetDlgItemInt(window, kMinSlopeEdit, form->GetMinSlope(), FALSE);
  SetDlgItemInt(window, kMaxSlopeEdit, form->GetMaxSlope(), FALSE);
  SetDlgItemInt(window, kUnitsFromWaterEdit, form->GetUnitsFromWater(), FALSE);
  ComboBoxSetCurSel(modes, int(form->GetWaterMode()));
  SetDlgItemFloat(window, kPositionRangeEdit, form->GetPositionRange(), 4);
  SetDlgItemFloat(window, kHeightRangeEdit, form->GetHeightRange(), 4);
  SetDlgItemFloat(window, kColorRangeEdit, form->GetColorRange(), 4);
  SetDlgItemFloat(window, kWavePeriodEdit, form->GetWavePeriod(), 4);
  CheckDlgButton(window, kVertexLightingBox, form->HasVertexLighting() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kUniformScalingBox, form->HasUniformScaling() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kFitToSlopeBox, form->FitsToSlope() ? BST_CHECKED : BST_UNCHECKED);
  form->QRNForm::SetFormDialog(window);
}

void QRNGrassEditor::GetFormDialog(QRNGrass* form, HWND window) {
  // Each value through its setter, in this order: a refused one keeps the old value.
  form->SetDensity(GetDlgItemInt(window, kDensityEdit, nullptr, FALSE));
  // GetDlgItemInt gives 0 for an empty or unreadable box, so the setter is then asked for 0.
  form->SetMinSlope(GetDlgItemInt(window, kMinSlopeEdit, nullptr, FALSE));
  form->SetMaxSlope(GetDlgItemInt(window, kMaxSlopeEdit, nullptr, FALSE));
  form->SetUnitsFromWater(uint16_t(GetDlgItemInt(window, kUnitsFromWaterEdit, nullptr, FALSE)));
  const LRESULT mode = SendDlgItemMessageA(window, kWaterModeCombo, CB_GETCURSEL, 0, 0);
  // With no selection the index is -1 and the water mode stays as it was.
  if (mode >= 0) form->SetWaterMode(uint32_t(mode));
  form->SetPositionRange(GetDlgItemFloat(window, kPositionRangeEdit));
  form->SetHeightRange(GetDlgItemFloat(window, kHeightRangeEdit));
  form->SetColorRange(GetDlgItemFloat(window, kColorRangeEdit));
  form->SetWavePeriod(GetDlgItemFloat(window, kWavePeriodEdit));
  form->SetVertexLighting(IsDlgItemChecked(window, kVertexLightingBox));
  form->SetUniformScaling(IsDlgItemChecked(window, kUniformScalingBox));
  form->SetFitToSlope(IsDlgItemChecked(window, kFitToSlopeBox));
  form->QRNForm::GetFormDialog(window);
}

bool QRNGrassEditor::HandleMessage(QRNGrass* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                   INT_PTR* result) {
  if (message == WM_NOTIFY && lParam != 0) {
    // Just the common header may be read until the code proves that this is a spin notification.
    auto* spin = reinterpret_cast<NMUPDOWN*>(lParam);
    if (spin->hdr.code == UDN_DELTAPOS) {
      // The notification comes before the move: iPos is the present value and iDelta the step.
      // From 99 with a step of 1 the setter is asked for 100. From 0 with a step of -1 the result
      // is -1, which the sign test refuses before the cast could turn it into a huge unsigned
      // number.
      const int position = spin->iPos + spin->iDelta;
      bool accepted = true;
      if (spin->hdr.idFrom == UINT_PTR(kDensitySpin)) {
        accepted = position >= 0 && form->SetDensity(uint32_t(position));
      } else if (spin->hdr.idFrom == UINT_PTR(kMinSlopeSpin)) {
        accepted = position >= 0 && form->SetMinSlope(uint32_t(position));
      } else if (spin->hdr.idFrom == UINT_PTR(kMaxSlopeSpin)) {
        accepted = position >= 0 && form->SetMaxSlope(uint32_t(position));
      }
      // A refused value leaves the spin button where it was.
      if (!accepted) spin->iDelta = 0;
    }
  }
  // The model component first, as for the other model forms.
  if (form->QRNModel::HandleComponentDialogMessage(window, message, wParam, lParam, result)) return true;
  // Spin notifications reach this point as well, since the block above adjusts the step without
  // ending the handling.
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
