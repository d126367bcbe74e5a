#pragma once
// The Use Info window (dialog 220): one modeless window per request listing
// the forms that use a form (list 1637) and the cells that hold references
// to it (list 1638). Every window is kept on the Use Info stack and in the
// list of open form dialogs; closing the editor's dialogs closes them all.
// UI thread only.

#include "Platform/Win32/Win32User.h"

class QRNForm;

constexpr int kUseInfoDialog = 220;
constexpr int kUseInfoFormList = 1637;
constexpr int kUseInfoCellLabel = 5644;
constexpr int kUseInfoCellList = 1638;

INT_PTR CALLBACK UseInfoDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Opens a Use Info window on form, owned by the main window; null for a null form.
HWND OpenUseInfoWindow(QRNForm* form);
// WM_INITDIALOG work; false without a form or an extra-data list.
bool InitUseInfoWindow(HWND window, QRNForm* form);
void SetupUseInfoFormColumns(HWND list);
// LVN_GETDISPINFO of list 1637: signature, "%08X" form ID, editor ID (a topic
// info's text, "ERROR" when empty), use count of a bound object (" " otherwise).
void GetUseInfoFormText(NMLVDISPINFOA* info);
// The sort of list 1637 by key ±(column + 1).
int CompareUseInfoForms(QRNForm* first, QRNForm* second, int key);
void DestroyUseInfoWindow(HWND window);
bool IsUseInfoWindowOpen(HWND window);
QRNForm* GetUseInfoForm(HWND window);
// The Use Info windows, newest first.
int GetUseInfoWindowCount();
HWND GetUseInfoWindow(int index);
// Destroys every Use Info window.
void CloseUseInfoWindows();
