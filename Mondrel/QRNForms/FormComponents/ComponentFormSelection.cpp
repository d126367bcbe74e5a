/*
 * Passes a request for a form on to the function held in s_selection, and answers null without a
 * call when there is no function or no type to list.
 */
#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"

namespace {
ComponentFormSelectionFunction s_selection = nullptr;
}  // namespace

void SetComponentFormSelectionFunction(ComponentFormSelectionFunction function) { s_selection = function; }

QRNForm* SelectComponentForm(HWND parent, const uint8_t* formTypes, uint32_t typeCount, QRNForm* preselected) {
  if (s_selection == nullptr || formTypes == nullptr || typeCount == 0) {
    return nullptr;
  }
  return s_selection(parent, formTypes, typeCount, preselected);
}
