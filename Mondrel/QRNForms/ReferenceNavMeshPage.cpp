/*
 * Translates between the stored option number and an inherit box with four radio buttons. Fill
 * shows the stored option, HandleMessage changes nothing but the controls, and Read writes the
 * result back, so the reference stays as it was until Read runs.
 */
#include "Mondrel/QRNForms/ReferenceNavMeshPage.h"

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

using P = ReferenceNavMeshPage;
using namespace ReferencePageControls;

constexpr int kRadios[] = {P::kCollisionRadio, P::kBoundingBoxRadio, P::kFilterRadio, P::kGroundRadio};

// Checks exactly one radio and clears the others; all four are enabled or disabled together.
void ShowOption(HWND window, uint32_t option, bool enable) {
  const int shown = P::RadioOfOption(option);
  for (int radio : kRadios) {
    Check(window, radio, radio == shown);
    Enable(window, radio, enable);
  }
}

// Without a base object this gives 0, which RadioOfOption shows as collision geometry.
uint32_t BaseOption(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr ? base->GetNavMeshImportOption() : 0;
}

}  // namespace

int ReferenceNavMeshPage::RadioOfOption(uint32_t option) {
  switch (option) {
    case 1:
      return kBoundingBoxRadio;
    case 2:
      return kFilterRadio;
    case 3:
      return kGroundRadio;
    default:
      return kCollisionRadio;
  }
}

void ReferenceNavMeshPage::Fill(QRNObjectREFR* reference, HWND window) {
  // The reference's own option: 0 inherits the base object's.
  const uint32_t option = reference->QRNForm::GetNavMeshImportOption();
  // With a stored 0 and a base option of 2, the inherit box is checked and the filter radio is
  // shown disabled. With a stored 3, the box is clear and the ground radio is shown enabled.
  Check(window, kInheritBox, option == 0);
  ShowOption(window, option == 0 ? BaseOption(reference) : option, option != 0);
}

bool ReferenceNavMeshPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                         LPARAM, INT_PTR* result) {
  // BN_CLICKED is 0, a code that menu commands carry as well, so the id tests below decide whether
  // the message belongs to this page.
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
  const int id = LOWORD(wParam);
  if (id == kInheritBox) {
    if (IsChecked(window, kInheritBox)) {
      ShowOption(window, BaseOption(reference), false);
    } else {
      // The radio showing the base object's option stays checked and becomes the starting point
      // for the reference's own choice.
      for (int radio : kRadios) Enable(window, radio, true);
    }
  } else if (id == kCollisionRadio || id == kBoundingBoxRadio || id == kFilterRadio || id == kGroundRadio) {
    for (int radio : kRadios) Check(window, radio, radio == id);
  } else {
    return false;
  }
  if (result != nullptr) *result = 0;
  return true;
}

void ReferenceNavMeshPage::Read(QRNObjectREFR* reference, HWND window) {
  if (Item(window, kInheritBox) == nullptr) return;
  if (IsChecked(window, kInheritBox)) {
    reference->SetNavMeshImportOption(0);
  } else if (IsChecked(window, kBoundingBoxRadio)) {
    reference->SetNavMeshImportOption(1);
  } else if (IsChecked(window, kFilterRadio)) {
    reference->SetNavMeshImportOption(2);
  } else if (IsChecked(window, kGroundRadio)) {
    reference->SetNavMeshImportOption(3);
  } else if (IsChecked(window, kCollisionRadio)) {
    // Collision geometry is written as 4, since 0 would mean inherit.
    reference->SetNavMeshImportOption(4);
  }
}
