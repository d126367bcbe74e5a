#pragma once
// ConditionItemDialog: one condition (dialog 363): its function, the
// parameters (dialog 300 behind button 2186), operator, value or global,
// flags, run-on kind and reference, and the third value the run-on kind
// needs. Works on the edit record's working item; reached through
// QRNConditionItem::EditInDialog. UI thread only.

#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/QRNCondition.h"

constexpr int kConditionItemDialogResource = 363;

namespace ConditionItemDialog {

// Installs the dialog as QRNConditionItem::EditInDialog (from start-up).
void Install();
// Runs the dialog modally over the record's parent; true on OK.
bool Run(QRNConditionItem::EditRecord& record);

}  // namespace ConditionItemDialog
