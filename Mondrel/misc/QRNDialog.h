#pragma once
// QRNDialog: the editor's dialog framework. This header holds the per-window
// dialog extra-data list (kept in the window's GWLP_USERDATA slot) and the
// process-wide list of open form dialogs. QRNDialog is a namespace: the form
// dialogs (QRNFormDialog.h), the fillers and the file dialogs add their own
// functions to it in their own headers. UI thread only.

#include <cstdint>

#include "Mondrel/misc/DialogExtraData.h"
#include "Platform/Win32/Win32User.h"
#include "QXCore/QXSimpleList.h"

class QRNForm;
class QRNSubWindow;

namespace QRNDialog {

// ---- The window's extra-data list ----
// A new empty list stored in the window; null (existing list kept) when the
// window already has one, or when allocation fails.
BaseExtraList* CreateExtraList(HWND window);
BaseExtraList* GetExtraList(HWND window);
// The first element of the type; null without a list.
QXExtraData* GetExtraData(HWND window, uint8_t type);
// Clears the slot, then destroys the list with every element.
void DestroyExtraList(HWND window);
// The stored form being edited (word 1 of the DialogExtraParam), or null.
QRNForm* GetDialogForm(HWND window);
// The working copy, or null.
QRNForm* GetLocalCopyForm(HWND window);
// The sub-window of type-5 element with the key, or null.
QRNSubWindow* GetSubWindow(HWND window, uint32_t key);
// The type-10 element of the menu resource, or null.
DialogExtraPopupMenu* FindPopupMenu(HWND window, uint32_t menuID);
DialogExtraRects* GetRects(HWND window);
// Starts a window timer with the smallest id from 1 that the window's timers
// do not use and records it; the id, or 0 for a null window or a failed start.
UINT_PTR AddTimer(HWND window, UINT periodMilliseconds);
DialogExtraTimer* FindTimer(HWND window, UINT_PTR timerID);

// ---- Open form dialogs ----
// Newest first. Form dialogs add themselves when they initialise and remove
// themselves when destroyed.
QXSimpleList<HWND>& GetOpenFormDialogs();
void AddOpenFormDialog(HWND window);
void RemoveOpenFormDialog(HWND window);
// The newest dialog whose stored form, or else whose working copy, is form; null when none.
HWND FindFormDialog(QRNForm* form);
// Destroys every open form dialog.
void CloseAllFormDialogs();

// The editor's main window (parent of modeless form dialogs); set by the shell.
HWND GetMainWindow();
void SetMainWindow(HWND window);

}  // namespace QRNDialog
