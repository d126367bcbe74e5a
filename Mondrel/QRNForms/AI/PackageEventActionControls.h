#pragma once
// PackageEventActionControls: the dialog controls of a package event action,
// chosen by its index: the idle button (2662, 2664, 2666, and 2739 for a
// patrol point), which opens the idle picker and shows the idle's editor ID
// or "选择", and the topic combo (2663, 2665, 2667, 2740). UI thread only.

#include "Platform/Win32/Win32.h"

class PackageEventAction;

namespace PackageEventActionControls {

int GetIdleButton(const PackageEventAction& action);
int GetTopicCombo(const PackageEventAction& action);
// Shows the idle and fills the topic combo.
void Show(const PackageEventAction& action, HWND window);
void ShowIdle(const PackageEventAction& action, HWND window);
// Stores the topic combo's choice.
void ReadTopic(PackageEventAction& action, HWND window);
void Enable(const PackageEventAction& action, HWND window, bool enable);
// A click on the action's idle button: the picker's choice (none when it
// is closed without one) is stored and shown. False for any other control.
bool HandleIdleButton(PackageEventAction& action, HWND window, int control);

}  // namespace PackageEventActionControls
