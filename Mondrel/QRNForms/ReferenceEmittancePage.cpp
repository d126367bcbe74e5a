/*
 * Edits the single emittance source of a reference through two combo boxes, one for lights and one
 * for regions. Fill loads both lists and shows the stored source; HandleMessage stores a new
 * choice at once and keeps the parent cell's emittance list in step with it. Both end in
 * ShowSource, which derives the selection and enabling of the two lists from the type of the
 * source.
 */
#include "Mondrel/QRNForms/ReferenceEmittancePage.h"

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

using P = ReferenceEmittancePage;
using namespace ReferencePageControls;

// The list that does not hold the source is cleared and disabled; both are enabled without a source.
void ShowSource(HWND window, const QRNForm* source) {
  // At most one of the two is true. With a light as source the light list stays enabled and
  // selected, while the region list is set to null and disabled; a source of another type counts
  // as none for both lists.
  const bool light = source != nullptr && source->GetFormType() == kFormTypeLIGH;
  const bool region = source != nullptr && source->GetFormType() == kFormTypeREGN;
  ComboBoxSelectByData(Item(window, P::kLightCombo), light ? const_cast<QRNForm*>(source) : nullptr);
  ComboBoxSelectByData(Item(window, P::kRegionCombo), region ? const_cast<QRNForm*>(source) : nullptr);
  Enable(window, P::kLightCombo, !region);
  Enable(window, P::kRegionCombo, !light);
}

}  // namespace

void ReferenceEmittancePage::Fill(QRNObjectREFR* reference, HWND window) {
  QRNDialog::FillFormComboBox(Item(window, kLightCombo), kFormTypeLIGH, true, true, nullptr, nullptr, nullptr, nullptr);
  QRNDialog::FillFormComboBox(Item(window, kRegionCombo), kFormTypeREGN, true, true, nullptr, nullptr, nullptr,
                              nullptr);
  ShowSource(window, reference->GetEmittanceSource());
}

bool ReferenceEmittancePage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                           LPARAM, INT_PTR* result) {
  if (message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return false;
  const int id = LOWORD(wParam);
  if (id != kLightCombo && id != kRegionCombo) return false;
  // An entry without a form gives null here, which removes the source and makes both lists
  // available again.
  auto* source = static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, id)));
  // The cell's emittance list holds the reference under its source: it leaves and joins again.
  QRNObjectCELL* cell = reference->GetParentCell();
  QXPointerHandle<QRNObjectREFR> handle;
  if (cell != nullptr) {
    reference->GetHandle(handle);
    // Must happen before SetEmittanceSource, while the reference still has the source under which
    // the cell holds it.
    cell->RemoveEmittanceReference(handle);
  }
  reference->SetEmittanceSource(source);
  // Joins under the new source, so it follows the store. Without a source the reference stays out
  // of the list; without a cell there is no list to update and the handle was never filled.
  if (cell != nullptr && source != nullptr) cell->AddEmittanceReference(handle);
  ShowSource(window, reference->GetEmittanceSource());
  if (result != nullptr) *result = 0;
  return true;
}
