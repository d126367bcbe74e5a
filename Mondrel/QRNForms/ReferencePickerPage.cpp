/*
 * Serves several dialog pages with one reference picker, each page pointing the edited reference
 * at another one. Fill sets the label, filter and current target for the page and destroys the
 * controls it does not use. HandleMessage deals with the view button and the flag boxes, then lets
 * the picker process the message; when the picker reports a change, StorePicked writes the new
 * target. CurrentTarget and StorePicked are the reading and writing halves of the same page
 * switch, so a new page needs a case in both as well as in Fill.
 */
#include "Mondrel/QRNForms/ReferencePickerPage.h"

#include "Mondrel/QRNForms/ReferenceDialog.h"
#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Pickers/QRNRefSelectControl.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEnableStateParent.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

namespace {

using P = ReferencePickerPage;
using R = ReferenceDialog;
using namespace ReferencePageControls;
using Handle = QXPointerHandle<QRNObjectREFR>;

// The picker's pick button, cell list and reference list, in that order. The pick button's id also
// serves to find an existing picker again.
constexpr int kPickerIDs[3] = {P::kPickButton, P::kCellCombo, P::kReferenceCombo};
// The link-colour controls, which none of these pages keeps.
constexpr int kLinkColorControls[] = {5053, 5054, 2595, 1124, 2596};

// A null reference gives a null handle, so callers can pass on a getter's result untested.
Handle HandleOf(QRNObjectREFR* reference) {
  Handle handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

QRNObjectREFR* Resolve(const Handle& handle) {
  return handle.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(handle).Get();
}

// The reference whose dialog this is: the loop and self tests run on it, not on its working copy.
QRNObjectREFR* Edited(HWND window, QRNObjectREFR* copy) {
  QRNForm* form = QRNDialog::GetDialogForm(window);
  QRNObjectREFR* edited = form != nullptr ? form->AsReference() : nullptr;
  return edited != nullptr ? edited : copy;
}

// The filters share one signature. The second argument is the pointer given to SetFilter: the
// edited reference for the enable parent and multibound pages, and null for the pages whose filter
// ignores it.
bool GeneralFilter(QRNObjectREFR* candidate, void*) { return QRNObjectREFR::IsPickable(candidate, nullptr); }
bool EnableParentFilter(QRNObjectREFR* candidate, void* edited) {
  return QRNObjectREFR::CanBeEnableParent(candidate, static_cast<QRNObjectREFR*>(edited));
}
bool MultiBoundFilter(QRNObjectREFR* candidate, void* edited) {
  return QRNObjectREFR::IsMultiBoundOrRoomRef(candidate, static_cast<QRNObjectREFR*>(edited));
}
bool ContainerFilter(QRNObjectREFR* candidate, void*) { return QRNObjectREFR::HasInventory(candidate, nullptr); }

// The reference the page points at now.
Handle CurrentTarget(QRNObjectREFR* reference, int page) {
  ExtraDataList& extra = reference->GetExtraDataList();
  // Stays null for a page without a case, which the picker and the view button then see as no
  // target.
  Handle handle;
  switch (page) {
    case R::kEnableParentPage:
      extra.GetEnableStateParent(handle);
      return handle;
    case R::kTeleportRefPage:
      return HandleOf(reference->GetRandomTeleportMarker());
    case R::kAttachRefPage: {
      QXHandleRefPointer<QRNObjectREFR> attached;
      extra.GetAttachRef(attached);
      return HandleOf(attached.Get());
    }
    case R::kMultiBoundPage:
      return HandleOf(reference->GetMultiBoundRef());
    case R::kSpawnContainerPage:
      reference->GetSpawnContainer(handle);
      return handle;
    default:
      return handle;
  }
}

// The flags are part of the enable parent data, so they are written only when that data exists.
bool HasEnableParentData(QRNObjectREFR* reference) {
  return reference->GetExtraDataList().Find<ExtraEnableStateParent>() != nullptr;
}

// Destroys the control instead of hiding it. A missing control is skipped, so Fill can run again
// on a window whose controls are already gone.
void RemoveItem(HWND window, int id) {
  if (HWND item = Item(window, id)) DestroyWindow(item);
}

// Stores the picked reference as the page's target.
void StorePicked(QRNObjectREFR* reference, HWND window, int page, const Handle& picked) {
  ExtraDataList& extra = reference->GetExtraDataList();
  // Null when nothing was picked. The cases below turn that into an empty handle or a null
  // pointer, which clears the page's target.
  QRNObjectREFR* target = Resolve(picked);
  switch (page) {
    case R::kEnableParentPage: {
      reference->SetEnableStateParent(target != nullptr ? picked : Handle(), true);
      // The link is recorded at both ends: the parent also lists this reference as its child.
      if (target != nullptr) target->GetExtraDataList().AddEnableStateChild(reference);
      Enable(window, P::kPopInBox, target != nullptr);
      Enable(window, P::kPopOutBox, target != nullptr);
      break;
    }
    case R::kTeleportRefPage:
      reference->SetRandomTeleportMarker(target);
      break;
    case R::kAttachRefPage:
      extra.SetAttachRef(target != nullptr ? picked : Handle());
      break;
    case R::kMultiBoundPage:
      reference->SetMultiBoundRef(target);
      // The form flag follows the target, so it is set exactly when a multibound reference was
      // picked.
      SetFlag(*reference, P::kFormFlagMultiBoundRef, target != nullptr);
      break;
    case R::kSpawnContainerPage: {
      const QRNForm* base = reference->GetBaseObject();
      // Only a reference whose base object is an inventory item can be placed in a container; for
      // others the pick is dropped and the stored container stays.
      if (base == nullptr || !IsInventoryItemType(base->GetFormType())) break;
      // A pick without an inventory clears the container instead of storing it.
      extra.SetSpawnContainer(QRNObjectREFR::HasInventory(target, nullptr) ? picked : Handle());
      break;
    }
    default:
      break;
  }
}

}  // namespace

void ReferencePickerPage::Fill(QRNObjectREFR* reference, HWND window, int page) {
  // An existing picker is reused, so filling the page again does not add a second one.
  QRNRefSelectControl* picker = QRNDialog::FindRefSelectControl(window, kPickButton);
  if (picker == nullptr) picker = QRNDialog::AddRefSelectControl(window, kPickerIDs, nullptr, nullptr, true);
  // Leaves before the label and flag boxes are touched, since nothing below works without a
  // complete picker.
  if (picker == nullptr || !picker->HasControls()) {
    ReportWarning(WarningCategory::Dialogue, "Failed to create valid reference select control for tab in reference dialog.");
    return;
  }
  QRNObjectREFR* edited = Edited(window, reference);
  Handle cell;
  switch (page) {
    case R::kEnableParentPage:
      SetDlgItemTextA(window, kLabel, "Copy Enable State From:");
      picker->SetFilter(&EnableParentFilter, edited);
      break;
    case R::kTeleportRefPage:
      SetDlgItemTextA(window, kLabel, "Use Ref As Teleport Loc:");
      picker->SetFilter(&GeneralFilter, nullptr);
      break;
    case R::kAttachRefPage:
      SetDlgItemTextA(window, kLabel, "Attach 3D to Ref Node:");
      // This page sets no filter and no user pointer.
      picker->SetFilter(nullptr, nullptr);
      break;
    case R::kMultiBoundPage:
      SetDlgItemTextA(window, kLabel, "MultiBound Reference:");
      picker->SetFilter(&MultiBoundFilter, edited);
      break;
    case R::kSpawnContainerPage:
      SetDlgItemTextA(window, kLabel, "Placed-In Container:");
      picker->SetFilter(&ContainerFilter, nullptr);
      // The picker's second handle stays null on the other pages; here it is the edited reference
      // itself.
      cell = HandleOf(edited);
      break;
    default:
      break;
  }
  picker->SetReferences(CurrentTarget(reference, page), cell);
  if (page == R::kEnableParentPage) {
    const ExtraDataList& extra = reference->GetExtraDataList();
    // The flag numbers 0 to 2 match the order of kFlagBoxes in HandleMessage and must change
    // together with it.
    Check(window, kOppositeBox, extra.IsEnableStateParentFlag(0));
    Check(window, kPopInBox, extra.IsEnableStateParentFlag(1));
    Check(window, kPopOutBox, extra.IsEnableStateParentFlag(2));
    Enable(window, kPopInBox, reference->GetEnableStateParent() != nullptr);
    RemoveItem(window, kPopOutBox);
  } else {
    // The flags describe an enable parent, so the other pages drop all three boxes.
    for (int id : {kOppositeBox, kPopInBox, kPopOutBox}) RemoveItem(window, id);
  }
  for (int id : kLinkColorControls) RemoveItem(window, id);
}

bool ReferencePickerPage::HandleMessage(QRNObjectREFR* reference, HWND window, int page, uint32_t message,
                                        WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (IsCommand(message, wParam, kViewButton, BN_CLICKED)) {
    const Handle target = CurrentTarget(reference, page);
    VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
    // Without a target the click is not consumed here and goes on to the picker below. With one it
    // counts as handled even if there is no render window to move.
    if (Resolve(target) != nullptr) {
      if (renderWindow != nullptr) renderWindow->GoToReference(target);
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  static constexpr int kFlagBoxes[3] = {kOppositeBox, kPopInBox, kPopOutBox};
  // The index in kFlagBoxes is the flag number: a click on kPopInBox, at index 1, stores flag 1.
  // The loop does not end the handling, so the picker still gets the message afterwards.
  for (uint32_t bit = 0; bit < 3; ++bit) {
    if (!IsCommand(message, wParam, kFlagBoxes[bit], BN_CLICKED)) continue;
    if (HasEnableParentData(reference)) {
      reference->GetExtraDataList().SetEnableStateParentFlag(bit, IsChecked(window, kFlagBoxes[bit]));
    }
  }
  QRNRefSelectControl* picker = QRNDialog::FindRefSelectControl(window, kPickButton);
  if (picker == nullptr) return false;
  bool changed = false;
  uint32_t picked = 0;
  // The return value tells whether the picker took the message, and changed whether the target is
  // a new one. A message can be taken without a change, and then nothing is stored.
  const bool taken = picker->HandleMessageReportingChange(window, message, wParam, lParam, result, &changed, &picked);
  if (!changed) return taken;
  // The picker reports the new target as a raw handle value, which is wrapped again here. A change
  // counts as handled whatever the picker returned.
  StorePicked(reference, window, page, Handle(picked));
  if (result != nullptr) *result = 0;
  return true;
}
