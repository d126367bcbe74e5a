/*
 * Connects a dialog's pick button, cell combo and reference combo to the framework's reference
 * picker. Attach has to run first; the other functions find the picker again through its pick
 * button's ID and cope with there being none. References travel as handles, and an output handle
 * is written only on success.
 */
#include "Mondrel/QRNForms/AI/PackageReferencePicker.h"

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

constexpr int kPackagePickerIDs[3] = {PackageReferencePicker::kPickButton, PackageReferencePicker::kCellCombo,
                                      PackageReferencePicker::kReferenceCombo};

}  // namespace

namespace PackageReferencePicker {

QRNRefSelectControl* Attach(HWND dialog, const QXPointerHandle<QRNObjectREFR>& current,
                            QRNRefSelectControl::Filter filter, void* userData) {
  QRNRefSelectControl* picker = QRNDialog::AddRefSelectControl(dialog, kPackagePickerIDs, filter, userData, false);
  // A null handle is not passed on, so the picker keeps its initial state.
  if (picker != nullptr && !current.IsNull()) picker->SetReferences(current, QXPointerHandle<QRNObjectREFR>());
  return picker;
}

QRNRefSelectControl* Find(HWND dialog) { return QRNDialog::FindRefSelectControl(dialog, uint32_t(kPickButton)); }

void Enable(HWND dialog, bool enable) {
  EnableWindow(GetDlgItem(dialog, kMarkerButton), enable ? TRUE : FALSE);
  if (QRNRefSelectControl* picker = Find(dialog)) picker->Enable(enable);
}

bool TakePicked(HWND dialog, QXPointerHandle<QRNObjectREFR>& handle) {
  QRNRefSelectControl* picker = Find(dialog);
  const uint32_t picked = picker != nullptr ? picker->GetSelectedItemData() : 0;
  // Zero stands for no choice as well as no picker.
  if (picked == 0) return false;
  handle = QXPointerHandle<QRNObjectREFR>(picked);
  return true;
}

bool PlaceMarkerAtCamera(HWND dialog, QXPointerHandle<QRNObjectREFR>& handle) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::XMarker);
  // Tested before anything is created, so a failure here leaves both the world and the handle as
  // they were.
  if (window == nullptr || handler == nullptr || marker == nullptr) return false;
  const float* position = window->GetCameraPosition();
  float angles[3] = {0.0f, 0.0f, 0.0f};
  // The camera's rotation is a matrix, while the new reference takes three angles.
  window->GetCameraRotation().ToEulerAnglesXYZ(angles[0], angles[1], angles[2]);
  QXPointerHandle<QRNObjectREFR> placed;
  handler->CreateReferenceAt(placed, marker, {position[0], position[1], position[2]}, {angles[0], angles[1], angles[2]},
                             false, nullptr, nullptr);
  if (placed.IsNull()) return false;
  handle = placed;
  // The handle is already set, so a dialog without a picker still gets the new marker.
  if (QRNRefSelectControl* picker = Find(dialog)) picker->ResetAndSetReferences(placed, QXPointerHandle<QRNObjectREFR>());
  return true;
}

}  // namespace PackageReferencePicker
