#pragma once
// The file-details window (dialog 180): every record and group of one data
// file with its header values (list 1184), the per-type summary (1016) and
// the keyboard commands that repair or transform a master file in place
// through the version-control file editor (QRNVersionControl). Ctrl+F5
// exports the list; Delete toggles the ignored flag of the selected records.
// The Ctrl+Shift commands are for users with merge rights only.
// One window at a time; UI thread only.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class QRNFile;
class QRNVersionControl;

enum FileDetailsControl : int {
  kFileDetailsDialog = 180,
  kFileDetailsList = 1184,
  kFileDetailsSummary = 1016,
};

// The procedure; WM_INITDIALOG's lParam is the QRNFile the window describes.
INT_PTR CALLBACK FileDetailsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window modally for file; when it is already open, brings it forward instead.
INT_PTR ShowFileDetailsDialog(HWND owner, QRNFile* file);
// The open window, or null.
HWND GetFileDetailsWindow();

// The maintenance command of key with the given editor, as the window runs it
// with the program's own editor: a Ctrl+Shift command by its virtual-key code
// ('U', 'O', '0' ...), or VK_DELETE for Ctrl+Delete (removing the selected
// forms). Nothing without merge rights, and for a file without a load index
// nothing but F and Z. The editor and the file are closed in every outcome.
void RunFileDetailsCommand(HWND dialog, int key, QRNVersionControl& editor);
