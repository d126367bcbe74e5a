/*
 * Looks up a window's colour control by the ID of its red edit and returns it only if HasControls
 * holds, so callers need to test only for null.
 */
#include "Mondrel/QRNForms/LightingColorControls.h"

#include "Mondrel/misc/QRNColorControl.h"
#include "Mondrel/misc/QRNDialog.h"

QRNColorControl* FindUsableColorControl(HWND window, const ColorControlIDs& ids) {
  QRNColorControl* control = QRNDialog::FindColorControl(window, uint32_t(ids.m_red));
  return control != nullptr && control->HasControls() ? control : nullptr;
}

QRNColorControl* FindOrAddColorControl(HWND window, const ColorControlIDs& ids) {
  QRNColorControl* control = QRNDialog::FindColorControl(window, uint32_t(ids.m_red));
  // A control that exists but fails HasControls is not replaced; the result is null.
  if (control == nullptr) control = QRNDialog::AddColorControl(window, &ids);
  return control != nullptr && control->HasControls() ? control : nullptr;
}
