#pragma once
// The dialogs of an object's destruction data, opened from the destructible
// component's page button. UI thread only.

#include "Platform/Win32/Win32.h"

// The data dialog (resource 321); lParam of its creation is the component.
INT_PTR CALLBACK DestructibleObjectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The stage dialog (resource 337); lParam of its creation is the stage to
// edit, which takes the edits on OK only.
INT_PTR CALLBACK DestructionStageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
