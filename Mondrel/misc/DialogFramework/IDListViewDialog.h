#pragma once
// The form-ID list windows ("IDListView template"): every form of one type
// in list 2064 and the type's own controls beside it, all editing one working
// copy; moving to another row commits the shown form. Forms whose class
// derives from QRNFormIDListView open here. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"

class QRNForm;

// The creation parameter of a list window.
struct IDListViewDialogParams {
  uint8_t m_formType = 0;
  QRNForm* m_firstForm = nullptr;  // shown when the window opens (may be null)
  uint8_t m_listLocked = 0;        // the list is disabled once the first form is shown
  uintptr_t m_reserved = 0;
};

constexpr int kIDListViewList = 2064;
constexpr int kIDListViewFilter = 2557;

INT_PTR CALLBACK IDListViewDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog resource of a list window's type: game settings 170, actor
// values 3281, others the framework's template of the type.
int GetIDListViewTemplate(uint8_t formType);
// Opens a list window: modal returns the form shown at OK (0 after Cancel),
// modeless returns 0 at once.
INT_PTR OpenIDListViewDialog(uint8_t formType, QRNForm* firstForm, HWND parent, bool modal, bool listLocked);
// The open modeless list window of the type, null when there is none.
HWND FindIDListViewWindow(uint8_t formType);

// Commits the shown form from the working copy as moving to another row
// does (Apply buttons of list windows); nothing without a shown form.
void CommitIDListViewShownForm(HWND window);
