/*
 * Moves an image space's values between the form and its dialog window and previews them through
 * the image space manager. Install hands the handlers to the form class; the fill writes the
 * controls from the form, and the read-back does the reverse. A text change in a previewed edit
 * reads the whole dialog into the form and passes its block to the manager, while g_filling stops
 * the fill from setting this off. Apply carries the working copy over to the real form or to a new
 * one, and closing withdraws the preview.
 */
#include "Mondrel/QRNForms/ImageSpaceDialog.h"

#include <cmath>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32Controls.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/ImageSpaceManager.h"

namespace {

// The value edits by block index; 0 where the colour control or the flags hold the value.
constexpr int kValueEdits[19] = {2446, 5305, 5306, 5307, 5308, 5315, 5309, 5310, 2447, 5311,
                                 5313, 5314, 5312, 0,    0,    0,    5320, 5323, 5321};
constexpr int kDecimals = 4;
const ColorControlIDs kTintIDs(2479, 2480, 2481, 2482, 2483, 2484, 2485, 2486);

HWND g_openDialog = nullptr;
// Raised while the dialog is filled, so its own text changes are not read back.
bool g_filling = false;

// Null means either no control or one without its child controls; SetFormDialog needs a second
// lookup to tell these apart.
QRNColorControl* FindTint(HWND window) {
  QRNColorControl* control = QRNDialog::FindColorControl(window, uint32_t(kTintIDs.m_red));
  return control != nullptr && control->HasControls() ? control : nullptr;
}

uint32_t PackTint(const QRNImageSpace& form) {
  auto channel = [&](uint32_t index) { return uint32_t(form.GetValue(index) * 255.0f) & 0xFF; };
  return channel(QRNImageSpace::kTintRed) | channel(QRNImageSpace::kTintGreen) << 8 |
         channel(QRNImageSpace::kTintBlue) << 16;
}

// Channels come back in steps of 1/255, so a 0.5 that was packed as 127 returns as about 0.498.
void UnpackTint(QRNImageSpace& form, uint32_t color) {
  form.SetValue(QRNImageSpace::kTintRed, float(color & 0xFF) / 255.0f);
  form.SetValue(QRNImageSpace::kTintGreen, float((color >> 8) & 0xFF) / 255.0f);
  form.SetValue(QRNImageSpace::kTintBlue, float((color >> 16) & 0xFF) / 255.0f);
}

void Preview(const QRNImageSpace* form) {
  if (ImageSpaceManager* manager = ImageSpaceManager::GetSingleton()) {
    manager->SetOverrideData(form != nullptr ? form->GetBlock() : nullptr);
  }
}

bool IsPreviewedEdit(int id) {
  if (id == ImageSpaceDialog::kBlurRadiusEdit) return true;
  for (int edit : kValueEdits) {
    // The zero entries are placeholders, so a command with id 0 must not match them.
    if (edit != 0 && edit == id) return true;
  }
  return false;
}

}  // namespace

void ImageSpaceDialog::Install() {
  QRNImageSpace::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNImageSpace::SetDialogFunctions(functions);
}

HWND ImageSpaceDialog::GetOpenDialog() { return g_openDialog; }

int ImageSpaceDialog::GetValueEdit(uint32_t index) { return index < 19 ? kValueEdits[index] : 0; }

void ImageSpaceDialog::SetFormDialog(QRNImageSpace* form, HWND window) {
  if (g_openDialog == nullptr) g_openDialog = window;
  // Setting an edit's text sends EN_CHANGE at once. Without the flag, HandleMessage would read a
  // half-filled dialog back into the form.
  g_filling = true;
  for (uint32_t i = 0; i < 19; ++i) {
    if (kValueEdits[i] != 0) SetDlgItemFloat(window, kValueEdits[i], form->GetValue(i), kDecimals);
  }
  QRNColorControl* tint = FindTint(window);
  // A control is added only when none exists. One that exists without its child controls is not
  // replaced and leads to the warning.
  if (tint == nullptr && QRNDialog::FindColorControl(window, uint32_t(kTintIDs.m_red)) == nullptr) {
    tint = QRNDialog::AddColorControl(window, &kTintIDs);
    if (tint != nullptr && !tint->HasControls()) tint = nullptr;
  }
  if (tint == nullptr) {
    ReportWarning(WarningCategory::Dialogue, "Failed to create valid Fill color control in ImageSpace dialog.");
  } else {
    tint->SetColor(PackTint(*form));
  }
  // The flags are kept as a float in the block. Bit 2 is the no-sky box and the five bits above it
  // the blur radius: 44 is 32 + 8 + 4, so the box is checked and the radius is 5.
  const uint32_t flags = uint32_t(int32_t(form->GetValue(QRNImageSpace::kDepthOfFieldFlags)));
  CheckDlgButton(window, kNoSkyBox, (flags & 4u) != 0 ? BST_CHECKED : BST_UNCHECKED);
  ClampEditControl(GetDlgItem(window, kBlurRadiusEdit), 0.0f, 7.0f, true, 0);
  SetDlgItemInt(window, kBlurRadiusEdit, (flags >> 3) & 0x1Fu, FALSE);
  // The qualified call runs the base class's own part and cannot dispatch to an override.
  form->QRNForm::SetFormDialog(window);
  Preview(form);
  g_filling = false;
}

void ImageSpaceDialog::GetFormDialog(QRNImageSpace* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  for (uint32_t i = 0; i < 19; ++i) {
    if (kValueEdits[i] != 0) form->SetValue(i, GetDlgItemFloat(window, kValueEdits[i]));
  }
  // Without a usable colour control the form keeps the tint it had.
  if (QRNColorControl* tint = FindTint(window)) UnpackTint(*form, tint->GetColor());
  // An edit without a readable number gives 0.
  const uint32_t blur = GetDlgItemInt(window, kBlurRadiusEdit, nullptr, FALSE);
  form->SetValue(QRNImageSpace::kDepthOfFieldFlags,
                 QRNImageSpace::MakeDepthOfFieldFlags(blur, IsDlgButtonChecked(window, kNoSkyBox) == BST_CHECKED));
}

bool ImageSpaceDialog::HandleMessage(QRNImageSpace* form, HWND window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kApplyButton) {
    // A click has notification code 0; other notifications of the button are answered without
    // applying anything.
    if (HIWORD(wParam) != 0) {
      *result = 1;
      return true;
    }
    QRNForm* copy = QRNDialog::GetLocalCopyForm(window);
    QRNForm* edited = QRNDialog::GetDialogForm(window);
    if (copy != nullptr) {
      copy->GetFormDialog(window);
      copy->SetAltered(true);
      QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
      if (edited == nullptr) {
        QRNForm* created = handler != nullptr ? handler->CreateFormByType(copy->GetFormTypeByte()) : nullptr;
        if (created != nullptr) {
          (void)created->TryCheckOut();
          // The new form gets its contents before the handler receives it.
          created->CopyForm(copy);
          handler->AddForm(created);
        }
      } else if (edited->IsDifferentForm(copy) && edited->TryCheckOut()) {
        edited->SetAltered(true);
        edited->CopyForm(copy);
        RedrawObjectWindows();
      }
    }
    *result = 0;
    return true;
  }
  // There is no return here: the colour control and the base class still see the change.
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && !g_filling && IsPreviewedEdit(LOWORD(wParam))) {
    form->GetFormDialog(window);
    Preview(form);
  }
  if (QRNColorControl* tint = QRNDialog::FindColorControl(window, uint32_t(kTintIDs.m_red))) {
    if (tint->HandleMessage(window, message, wParam, lParam, result)) {
      if (tint->HasControls()) UnpackTint(*form, tint->GetColor());
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void ImageSpaceDialog::CloseFormDialog(QRNImageSpace* form, HWND window) {
  form->QRNForm::CloseFormDialog(window);
  if (g_openDialog == window) g_openDialog = nullptr;
  Preview(nullptr);
}
