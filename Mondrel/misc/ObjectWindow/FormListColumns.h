#pragma once
// The two columns "Editor ID" and "ID" that form dialogs give a list view of
// forms (rows whose item data is the form, texts by callback). UI thread only.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

// Full-row select and grid lines, every column removed, then "Editor ID"
// (the client width less the vertical scroll bar width and 4) and "ID".
void FormListSetupColumns(HWND list);
// Answers a text request on a row holding a form: column 0 the editor ID,
// column 1 "(%08X)" with the form ID. Other requests are left alone.
void FormListGetDisplayText(NMLVDISPINFOA* info);
