/*
 * Edits the teleport data of a door reference: whether it has any, which door it leads to, its
 * alarm flag and its name. Fill sets up the picker and brings the controls in line with the data.
 * HandleMessage deals with the page's own buttons first and then offers the message to the picker;
 * a newly picked door goes through LinkDoor, and a refused one is replaced in the picker by the
 * current door. The teleport data may be absent, so the handlers test for it before use.
 */
#include "Mondrel/QRNForms/ReferenceTeleportPage.h"

#include <string>

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/Pickers/QRNRefSelectControl.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

namespace {

using P = ReferenceTeleportPage;
using namespace ReferencePageControls;
using Handle = QXPointerHandle<QRNObjectREFR>;

constexpr uint8_t kFormTypeMessage = 105;
constexpr int kPickerIDs[3] = {P::kPickButton, P::kCellCombo, P::kReferenceCombo};

// A null reference gives an empty handle, which lets SelectLinkedDoor clear the picker when no
// door is linked.
Handle HandleOf(QRNObjectREFR* reference) {
  Handle handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

// The value 0 stands for no reference and gives null.
QRNObjectREFR* Resolve(uint32_t value) {
  return value == 0 ? nullptr : MakeReferencePointerFromConstHandle(Handle(value)).Get();
}

void GoTo(QRNObjectREFR* reference) {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (renderWindow != nullptr && reference != nullptr) renderWindow->GoToReference(HandleOf(reference));
}

// The view buttons keep whether they show the far end (1) in their window's user data.
LONG_PTR ButtonState(HWND window, int id) {
  HWND button = Item(window, id);
  return button != nullptr ? GetWindowLongPtrA(button, GWLP_USERDATA) : 0;
}
void SetButtonState(HWND window, int id, LONG_PTR state) {
  if (HWND button = Item(window, id)) SetWindowLongPtrA(button, GWLP_USERDATA, state);
}
void ResetViewButtons(HWND window) {
  SetDlgItemTextA(window, P::kViewMarkerButton, "View Teleport Marker");
  SetDlgItemTextA(window, P::kViewLinkedDoorButton, "View Linked Door");
  SetButtonState(window, P::kViewMarkerButton, 0);
  SetButtonState(window, P::kViewLinkedDoorButton, 0);
}

QRNRefSelectControl* Picker(HWND window) { return QRNDialog::FindRefSelectControl(window, P::kPickButton); }

void SelectLinkedDoor(QRNRefSelectControl* picker, const TeleportData* teleport) {
  picker->SetReferences(teleport != nullptr ? HandleOf(teleport->GetLinkedDoor()) : Handle(), Handle());
}

// The view buttons: in state 0 go to the far end (when there is one), in state 1 back to the door.
void ViewFarEnd(HWND window, int id, QRNObjectREFR* farEnd, QRNObjectREFR* home) {
  // The far end matters only in state 0. In state 1 the button leads back even if the far end has
  // gone meanwhile.
  if (ButtonState(window, id) == 0) {
    if (farEnd == nullptr) return;
    GoTo(farEnd);
    SetDlgItemTextA(window, id, "View Teleport Door");
    SetButtonState(window, id, 1);
    return;
  }
  GoTo(home);
  // Resets both buttons: if both were pressed in turn, going back through one also returns the
  // other to its first label and state.
  ResetViewButtons(window);
}

}  // namespace

// Works on references that have no teleport data yet, passing null for the missing side to the
// validity test.
bool ReferenceTeleportPage::IsLinkedDoorCandidate(QRNObjectREFR* candidate, void* edited) {
  auto* owner = static_cast<QRNObjectREFR*>(edited);
  if (candidate == nullptr) return false;
  // The working copy stands for the edited reference, which shares its form ID.
  if (owner != nullptr && candidate->GetFormID() == owner->GetFormID() && owner->GetFormID() != 0) return false;
  return TeleportData::IsValidLinkedDoor(candidate, owner, owner != nullptr ? owner->GetTeleportData() : nullptr,
                                         candidate->GetTeleportData());
}

// Can be called again at any time; HandleMessage does so after the teleport box is switched, to
// enable or disable the dependent controls.
void ReferenceTeleportPage::Fill(QRNObjectREFR* reference, HWND window) {
  QRNRefSelectControl* picker = Picker(window);
  if (picker == nullptr) picker = QRNDialog::AddRefSelectControl(window, kPickerIDs, &IsLinkedDoorCandidate, reference, false);
  if (picker == nullptr || !picker->HasControls()) {
    ReportWarning(WarningCategory::Dialogue,
                  "Failed to create valid reference select control for teleport tab in reference dialog.");
    return;
  }
  // An existing picker may still hold an earlier reference as its filter argument, so it is set on
  // each call.
  picker->SetFilter(&IsLinkedDoorCandidate, reference);
  TeleportData* teleport = reference->GetTeleportData();
  const bool enable = teleport != nullptr;
  picker->Enable(enable);
  SelectLinkedDoor(picker, teleport);
  Check(window, kTeleportBox, enable);
  for (int id : {kViewMarkerButton, kViewLinkedDoorButton, kNoAlarmBox, kTeleportNameCombo}) Enable(window, id, enable);
  ResetViewButtons(window);
  // Bit 0 of the teleport flags is the no-alarm state.
  Check(window, kNoAlarmBox, teleport != nullptr && (teleport->GetFlags() & 0x1) != 0);
  HWND names = Item(window, kTeleportNameCombo);
  QRNDialog::FillFormComboBox(names, kFormTypeMessage, true, true, nullptr, nullptr, "", nullptr);
  ComboBoxSelectByData(names, reference->GetExtraDataList().GetTeleportName());
}

// Checks first and changes last, so a refusal leaves the teleport data as it was. Picking the door
// that is already linked also gives false.
bool ReferenceTeleportPage::LinkDoor(QRNObjectREFR* reference, QRNObjectREFR* door) {
  TeleportData* teleport = reference->GetTeleportData();
  if (teleport == nullptr || door == nullptr || door == teleport->GetLinkedDoor()) return false;
  // The marker follows the door only while it still stands on the old one.
  const bool markerOnOldDoor = teleport->IsMarkerAtDoor();
  // Both reasons for refusal are collected before reporting, so a door that teleports and is
  // checked out yields one warning naming both.
  std::string message = "DEFAULT: Invalid reference selected as linked door:\n\n";
  bool invalid = false;
  if (door->GetTeleportData() != nullptr) {
    message += "Selected reference already has a teleport.";
    invalid = true;
  }
  if (!door->IsNotCheckedOutByOther()) {
    char user[260];
    door->GetCheckOutUserName(user, sizeof(user));
    message += "Selected reference checked out by user: ";
    message += user;
    invalid = true;
  }
  if (invalid) {
    // The text goes in as an argument because it holds a user name, in which a percent sign would
    // otherwise be read as a format.
    ReportWarning(WarningCategory::Forms, "%s", message.c_str());
    return false;
  }
  // Unlike the checks above, shared lock or ownership data only warns; the link is still made, and
  // nothing is removed here.
  std::string conflict = "Shared data conflict detected between this reference and its linked door:\n\n";
  bool shared = false;
  if (reference->GetOwnLockData() != nullptr && door->GetOwnLockData() != nullptr) {
    conflict += "Both references contain Lock data.\n\n";
    shared = true;
  }
  if (reference->GetOwnOwner() != nullptr && door->GetOwnOwner() != nullptr) {
    conflict += "Both references contain Ownership data.\n\n";
    shared = true;
  }
  if (shared) {
    conflict += "On dialog box save, conflicting data on linked door will be removed.";
    ReportWarning(WarningCategory::Dialogue, "%s", conflict.c_str());
  }
  teleport->SetLinkedDoor(door);
  // The position was compared before the link changed, as afterwards the old door could no longer
  // be asked. A marker moved away by hand stays where it is.
  if (markerOnOldDoor) teleport->PlaceMarkerAtDoor();
  return true;
}

bool ReferenceTeleportPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                          LPARAM lParam, INT_PTR* result) {
  TeleportData* teleport = reference->GetTeleportData();
  auto handled = [result]() {
    if (result != nullptr) *result = 0;
    return true;
  };
  if (IsCommand(message, wParam, kNoAlarmBox, BN_CLICKED)) {
    if (teleport != nullptr) {
      QRNObjectREFR::SetTeleportNoAlarm(teleport, IsChecked(window, kNoAlarmBox));
    } else {
      // Without teleport data there is nowhere to keep the flag, so the click is undone.
      Check(window, kNoAlarmBox, false);
    }
    return handled();
  }
  if (IsCommand(message, wParam, kViewLinkedDoorButton, BN_CLICKED)) {
    QRNForm* edited = QRNDialog::GetDialogForm(window);
    if (teleport != nullptr) {
      ViewFarEnd(window, kViewLinkedDoorButton, teleport->GetLinkedDoor(),
                 edited != nullptr ? edited->AsReference() : nullptr);
    }
    return handled();
  }
  if (IsCommand(message, wParam, kViewMarkerButton, BN_CLICKED)) {
    if (teleport != nullptr) {
      QRNObjectREFR* marker = teleport->GetMarker();
      // A marker whose x equals the parked value has not been placed; it is passed on as null, and
      // the button then does nothing in state 0.
      const bool placed = marker != nullptr && marker->GetPosition().x != TeleportData::GetParkedValue();
      // The working copy's marker is in no cell yet; it is viewed in the
      // linked door's cell, where a loaded marker lives (the teleport data
      // takes it out again when it ends).
      QRNObjectREFR* door = teleport->GetLinkedDoor();
      if (placed && marker->GetParentCell() == nullptr && door != nullptr && door->GetParentCell() != nullptr)
        door->GetParentCell()->AddReference(marker);
      ViewFarEnd(window, kViewMarkerButton, placed ? marker : nullptr, reference);
    }
    return handled();
  }
  if (IsCommand(message, wParam, kTeleportBox, BN_CLICKED)) {
    if (IsChecked(window, kTeleportBox)) {
      reference->GetOrCreateTeleportData();
      Fill(reference, window);
    } else {
      // The local teleport pointer must not be used after this, which is why the branch returns
      // without reaching the picker code.
      reference->RemoveTeleportData();
      Fill(reference, window);
      if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
    }
    return handled();
  }
  if (IsCommand(message, wParam, kTeleportNameCombo, CBN_SELCHANGE)) {
    reference->GetExtraDataList().SetTeleportName(
        static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, kTeleportNameCombo))));
  }
  QRNRefSelectControl* picker = Picker(window);
  if (picker == nullptr) return false;
  bool changed = false;
  uint32_t pickedValue = 0;
  const bool taken =
      picker->HandleMessageReportingChange(window, message, wParam, lParam, result, &changed, &pickedValue);
  // A change of the picked reference is checked before it becomes the linked door.
  teleport = reference->GetTeleportData();
  // Teleport data is fetched again after the picker has run. Without a changed pick, the picker's
  // own answer is returned.
  if (!changed || teleport == nullptr) return taken;
  QRNObjectREFR* picked = Resolve(pickedValue);
  if (picked == nullptr || picked == teleport->GetLinkedDoor()) return handled();
  // The picker already shows the new choice, so a refusal has to put the linked door back.
  if (!LinkDoor(reference, picked)) SelectLinkedDoor(picker, teleport);
  return handled();
}
