/*
 * Shows and edits a package target through controls placed directly on a page. Install registers
 * Show and HandleMessage with PackageTarget, which reaches the page code through them.
 * HandleMessage writes each change straight into the target, with no working copy, and calls Show
 * again after a radio click or an object choice because those can change the kind. The picker is
 * attached on first use, and the target's kind decides which controls are enabled and how the
 * count is labelled.
 */
#include "Mondrel/QRNForms/AI/PackageSecondTargetPage.h"

#include <cstdint>

#include "Mondrel/QRNForms/AI/PackageTargetDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/AI/PackageTarget.h"

namespace {

constexpr int kSecondTargetPickerIDs[3] = {PackageSecondTargetPage::kPickButton, PackageSecondTargetPage::kCellCombo,
                                           PackageSecondTargetPage::kReferenceCombo};
constexpr int kSecondTargetControls[] = {PackageSecondTargetPage::kReferenceRadio, PackageSecondTargetPage::kObjectRadio,
                                         PackageSecondTargetPage::kObjectList, PackageSecondTargetPage::kObjectTypeList,
                                         PackageSecondTargetPage::kCountEdit};

// Finds the page's picker or attaches it on first use, so callers need no set-up step. A page
// without the pick button gives null.
QRNRefSelectControl* SecondTargetPicker(HWND page) {
  QRNRefSelectControl* picker = QRNDialog::FindRefSelectControl(page, uint32_t(PackageSecondTargetPage::kPickButton));
  if (picker == nullptr && GetDlgItem(page, PackageSecondTargetPage::kPickButton) != nullptr) {
    picker = QRNDialog::AddRefSelectControl(page, kSecondTargetPickerIDs, nullptr, nullptr, false);
  }
  return picker;
}

bool IsSecondTargetObjectKind(uint8_t kind) { return kind == PackageTarget::kObject || kind == PackageTarget::kObjectType; }

}  // namespace

namespace PackageSecondTargetPage {

void Install() { PackageTarget::SetPageFunctions({&Show, &HandleMessage}); }

void Show(HWND page, PackageTarget* target) {
  // A page that lacks the reference radio does not have these controls and is left alone.
  if (GetDlgItem(page, kReferenceRadio) == nullptr) return;
  const bool on = target != nullptr;
  // With no target this kind is only a placeholder: the checks below also test on, so neither
  // radio is checked and both lists stay disabled.
  const uint8_t kind = on ? target->GetKind() : uint8_t(PackageTarget::kObjectType);
  const uint32_t options = on ? target->GetOptions() : 0;
  PackageTargetDialog::FillObjectCombo(GetDlgItem(page, kObjectList), options, nullptr);
  PackageTargetDialog::FillObjectTypeCombo(GetDlgItem(page, kObjectTypeList), options);
  // Sets all five controls alike first; the object lists are then narrowed by kind, so this loop
  // has to come before those calls.
  for (int id : kSecondTargetControls) EnableWindow(GetDlgItem(page, id), on ? TRUE : FALSE);
  CheckDlgButton(page, kReferenceRadio, on && kind == PackageTarget::kSpecificReference ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, kObjectRadio, on && IsSecondTargetObjectKind(kind) ? BST_CHECKED : BST_UNCHECKED);
  const bool objects = on && IsSecondTargetObjectKind(kind);
  EnableWindow(GetDlgItem(page, kObjectList), objects ? TRUE : FALSE);
  // The type list needs kObjectType: a kObject target leaves the object list enabled and this one
  // disabled.
  EnableWindow(GetDlgItem(page, kObjectTypeList), objects && kind == PackageTarget::kObjectType ? TRUE : FALSE);
  ComboBoxSelectByData(GetDlgItem(page, kObjectList), on ? target->GetObject() : nullptr);
  ComboBoxSelectByData(GetDlgItem(page, kObjectTypeList), reinterpret_cast<void*>(intptr_t(on ? target->GetObjectType() : 0)));
  // The same number is a distance for a specific reference and a count otherwise, so only the
  // label changes with the kind.
  SetDlgItemTextA(page, kCountLabel, on && kind == PackageTarget::kSpecificReference ? "Distance:" : "Count:");
  if (on) {
    SetDlgItemInt(page, kCountEdit, UINT(target->GetCount()), TRUE);
  } else {
    SetDlgItemTextA(page, kCountEdit, "");
  }
  if (QRNRefSelectControl* picker = SecondTargetPicker(page)) {
    picker->Enable(on && kind == PackageTarget::kSpecificReference);
    if (on && !target->GetReferenceHandle().IsNull()) {
      picker->SetReferences(target->GetReferenceHandle(), QXPointerHandle<QRNObjectREFR>());
    }
  }
}

bool HandleMessage(HWND page, PackageTarget& target, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  (void)lParam;
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == kReferenceRadio || id == kObjectRadio)) {
    if (id == kReferenceRadio) {
      target.SetKind(PackageTarget::kSpecificReference);
    } else if (!IsSecondTargetObjectKind(target.GetKind())) {
      target.SetKind(PackageTarget::kObjectType);
    }
    Show(page, &target);
    return true;
  }
  if (code == CBN_SELCHANGE && id == kObjectList) {
    void* data = ComboBoxGetSelectedData(GetDlgItem(page, kObjectList));
    // An entry with data is a specific object; the one without data means any object of the type
    // selected in the other list.
    if (data != nullptr) {
      target.SetKind(PackageTarget::kObject);
      target.SetForm(static_cast<QRNForm*>(data));
    } else {
      target.SetKind(PackageTarget::kObjectType);
      target.SetNumber(int32_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(GetDlgItem(page, kObjectTypeList)))));
    }
    Show(page, &target);
    return true;
  }
  if (code == CBN_SELCHANGE && id == kObjectTypeList) {
    // No kind is tested here, because Show enables this list for kObjectType alone.
    target.SetNumber(int32_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(GetDlgItem(page, kObjectTypeList)))));
    return true;
  }
  if (code == CBN_SELCHANGE && id == kReferenceCombo) {
    // A reference picked is stored for a specific-reference target; the picker lists on its own too.
    QRNRefSelectControl* picker = SecondTargetPicker(page);
    const uint32_t picked = picker != nullptr ? picker->GetSelectedItemData() : 0;
    if (picked != 0 && target.GetKind() == PackageTarget::kSpecificReference) {
      target.SetReferenceHandle(QXPointerHandle<QRNObjectREFR>(picked));
    }
    // False even after storing the handle, so that the picker can still act on the message.
    return false;
  }
  if (code == EN_KILLFOCUS && id == kCountEdit) {
    BOOL read = FALSE;
    const int count = int(GetDlgItemInt(page, kCountEdit, &read, TRUE));
    // Empty or non-numeric text leaves read FALSE and the target's count unchanged; negative
    // numbers are accepted.
    if (read) target.SetCount(count);
    return true;
  }
  return false;
}

}  // namespace PackageSecondTargetPage
