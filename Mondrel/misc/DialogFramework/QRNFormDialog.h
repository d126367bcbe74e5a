#pragma once
// Form edit dialogs: every editable form type has a dialog template chosen by
// its type, run by one procedure (FormDialogProc). The dialog edits a
// temporary working copy; OK checks the editor ID, then copies the working
// copy back into the stored form (or files a new form); Cancel drops it.
// Also the commands of form-list context menus and the list sort compare.
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"
#include "QXCore/QXTArray.h"

class QRNForm;

// The creation parameter of every form dialog.
struct FormDialogRequest {
  uint32_t m_formType = 0;   // low byte
  QRNForm* m_form = nullptr; // null to create a new form
  uint32_t m_argument = 0;   // low byte: the caller's byte argument
  uintptr_t m_extra = 0;     // packages: the context object of the working copy
};

namespace QRNDialog {

// The form-OK result by which a form handler asks to commit, close and open again.
constexpr INT_PTR kReopenDialogResult = 999;
// Message to a form dialog asking whether it accepts a dragged form (wParam the type).
constexpr UINT kAcceptsFormDropMessage = WM_USER + 8;
// Message to the reference dialog whose base object was committed.
constexpr UINT kNotifyBaseObjectCommitted = WM_USER + 24;

// The dialog resource of a form type; 0 with a warning for a type without one.
int GetDialogTemplateForFormType(uint8_t formType);
// Opens the edit dialog of a form (QRNForm::OpenDialog): modal returns the
// committed form (0 when nothing was committed), modeless returns 0 at once.
INT_PTR OpenFormDialog(QRNForm* form, HWND parent, bool modal, uint8_t argument);
// Opens a dialog for a request (form null: a new form of the request's type).
INT_PTR OpenFormDialog(const FormDialogRequest& request, HWND parent, bool modal);
// Makes forms open their edit dialogs (QRNForm::OpenDialog) through
// OpenFormDialog. Called once at start-up (RegisterEditorDialogs).
void InstallFormDialogOpener();
INT_PTR CALLBACK FormDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// QRNForm::HandleDialogMessage of the working copy; false without one.
bool CallFormDialogHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);
void CleanUpFormDialog(HWND window);
// A blank form of the type edited in a modal dialog, filed on OK; null on Cancel.
QRNForm* CreateFormWithDialog(HWND parent, uint8_t formType);
// List-view comparison of two forms by a column key (negative: descending).
int CompareFormsForSort(QRNForm* first, QRNForm* second, int32_t key);

// ---- Form-list context menus ----
bool IsFormListMenuCommand(uint32_t command);
void TrackFormPopupMenu(HMENU menu, POINT screenPoint, HWND owner, QRNForm* form);
void TrackSelectedFormPopupMenu(HMENU menu, POINT screenPoint, HWND owner, HWND listView);
void HandleFormListMenuCommand(QRNForm* form, uint32_t command);
void HandleFormListMenuCommandForArray(const QXTArray<QRNForm*>& forms, uint32_t command);
void HandleFormListMenuCommandForSelection(HWND listView, uint32_t command);
void HandleFormTreeMenuCommand(HWND treeView, uint32_t command);
// Whether the window under the cursor (or its parent) accepts a dragged form of the type.
bool AcceptsFormDrop(uint8_t formType, HWND window);
// The answer to a WM_CTLCOLOR* message of a window whose form cannot be
// edited: grey text on the button face, answered with the system
// button-face brush; 0 when there is no such brush.
INT_PTR ReadOnlyControlColor(HDC dc);

}  // namespace QRNDialog
