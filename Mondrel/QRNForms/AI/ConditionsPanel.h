#pragma once
// ConditionsPanel: the conditions list that form dialogs embed (template
// 263): list 4000 of the dialog's working condition list with "<<", ">>"
// and New, popup menu 3111 (new, duplicate, delete, copy, copy all, paste)
// and the condition item dialog behind New and a double click. The form
// dialog builds it at a placeholder, fills it through
// QRNCondition::FillConditionsPanel and forwards its messages to
// QRNCondition::HandleConditionsPanelMessage. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNCondition;

constexpr int kConditionsPanelResource = 263;
constexpr int kConditionsPanelMenu = 3111;
constexpr int kConditionsPanelList = 4000;
constexpr int kConditionsPanelNew = 4007;
constexpr int kConditionsPanelUp = 4008;
constexpr int kConditionsPanelDown = 4009;
// Sent to the dialog by the item dialog on each change: redraws the selected row.
constexpr UINT kConditionsPanelRedrawRow = 1048;

namespace ConditionsPanel {

// Installs the panel's fill and message handler on QRNCondition (from start-up).
void Install();
// Builds the panel from the template at the placeholder (left edge, top +
// 10, + 10 more with a caption) unless the dialog has one; false when the
// controls cannot be built (nothing is left behind then).
bool CreateConditionsPanel(HWND dialog, HWND placeholder, int templateID = kConditionsPanelResource);
void RemoveConditionsDialogExtra(HWND dialog);
void ClearCurrentConditionItem(HWND dialog);
// The list, "<<", ">>" and New.
void EnableConditionControls(HWND dialog, bool enable);
// New and the list only.
void EnableNewAndList(HWND dialog, bool enable);
// The panel shows conditions with its controls enabled, or, for null, an
// empty list with them disabled.
void ShowConditions(HWND dialog, QRNCondition* conditions);
// Keeps the list's column widths, as fractions, for later panels of the run.
void SaveConditionColumnWidths(HWND dialog);
// The current width fraction of a column (0-5).
double GetColumnFraction(int column);

}  // namespace ConditionsPanel
