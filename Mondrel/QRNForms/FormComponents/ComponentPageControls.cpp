/*
 * Gives the component list pages null-tolerant access to their controls, numbers clamped on
 * reading, and lookups that tie rows and combo entries to objects by item data.
 */
#include "Mondrel/QRNForms/FormComponents/ComponentPageControls.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

#include <algorithm>
#include <cstdlib>

namespace ComponentPage {

const uint8_t kInventoryTypes[15] = {kFormTypeSCRL, kFormTypeARMO, kFormTypeBOOK, kFormTypeINGR, kFormTypeLIGH,
                                     kFormTypeMISC, kFormTypeAPPA, kFormTypeWEAP, kFormTypeAMMO, kFormTypeKEYM,
                                     kFormTypeALCH, kFormTypeNOTE, kFormTypeCOBJ, kFormTypeSLGM, kFormTypeLVLI};

HWND Control(HWND window, int id) { return window != nullptr ? GetDlgItem(window, id) : nullptr; }

void Enable(HWND window, int id, bool enable) {
  if (HWND control = Control(window, id)) EnableWindow(control, enable ? TRUE : FALSE);
}

int32_t ReadNumber(HWND window, int id, int32_t minimum, int32_t maximum) {
  char text[64] = {};
  // The buffer starts zeroed, so a missing or empty edit parses as 0 and is then clamped: with the
  // range 1 to 100, "" gives 1, "12x" gives 12 and "250" gives 100. minimum must not exceed
  // maximum, as std::clamp requires.
  GetDlgItemTextA(window, id, text, sizeof text);
  return int32_t(std::clamp<long>(std::strtol(text, nullptr, 10), minimum, maximum));
}

uint32_t ObjectCategoryOf(const QRNForm* form) {
  IFormFactory* factory = form != nullptr ? IFormFactory::GetFormFactory(form->GetFormType()) : nullptr;
  return factory != nullptr ? factory->GetObjectCategory() : kObjectCategoryNotListed;
}

void RedrawRow(HWND list, const void* entry) {
  const int row = ListViewFindItemByData(list, const_cast<void*>(entry));
  // First and last row are the same, so one row is redrawn; an entry no longer listed is ignored.
  if (row >= 0) SendMessageA(list, LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
}

void SelectFormInCombo(HWND combo, QRNForm* form) {
  if (combo == nullptr) return;
  // The search is by pointer, not by text, so selecting the same form again does not add a second
  // entry.
  if (form != nullptr && ComboBoxFindData(combo, form) == -1) {
    ComboBoxAddItem(combo, form->GetFormEditorID(), form, false);
  }
  ComboBoxSelectByData(combo, form);
}

}  // namespace ComponentPage
