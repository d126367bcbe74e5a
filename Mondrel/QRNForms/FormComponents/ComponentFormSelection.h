#pragma once
// The form selection dialog through which a component page asks the user
// for one form of a few types (the texture set of a swap, a spell of a
// spell list). The dialog is the editor shell's; until one is installed
// nothing is chosen. UI thread only.

#include <cstdint>

struct HWND__;
typedef HWND__* HWND;
class QRNForm;

// Lists the forms of formTypes (typeCount types) with preselected selected;
// the chosen form, or null when the user cancels.
using ComponentFormSelectionFunction = QRNForm* (*)(HWND parent, const uint8_t* formTypes, uint32_t typeCount,
                                                    QRNForm* preselected);
void SetComponentFormSelectionFunction(ComponentFormSelectionFunction function);
// Null without an installed dialog or types.
QRNForm* SelectComponentForm(HWND parent, const uint8_t* formTypes, uint32_t typeCount, QRNForm* preselected);
