#pragma once
// ParameterDialog: the parameters of one condition function (dialog 300),
// one row per parameter (at most three): its name, its long text and its
// control: a selection list, an edit box for String, Integer and Float, or a
// reference button for ObjectReferenceID and Actor. The dialog works on a
// copy of the record; OK copies it back. Reached through
// QRNParameters::EditInDialog. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class QRNParameters;

constexpr int kParameterDialogResource = 300;

namespace ParameterDialog {

// Installs the dialog as QRNParameters::EditInDialog (from start-up).
void Install();
// Runs the dialog modally over parent; true on OK (the record then holds the choices).
bool Edit(HWND parent, QRNParameters& parameters, QRNForm* owner, uint32_t mode);
// Fills a row's selection list for parameter index of the record and
// selects its value; a value the list does not hold becomes the first
// entry's. A type without a list is reported and disables the list.
void FillAndInitSelectionComboBox(HWND combo, uint32_t index, QRNParameters& parameters, QRNForm* owner, uint32_t mode);

}  // namespace ParameterDialog
