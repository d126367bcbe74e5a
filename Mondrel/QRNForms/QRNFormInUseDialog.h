#pragma once
// QRNFormInUseDialog: the modal dialog (resource 301) that a deletion of a
// used form shows: the form's users, and the cells holding references to it
// when the form keeps such a list. OK lets the deletion go on. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"

#include "Platform/Win32/Win32User.h"

class QRNForm;

class QRNFormInUseDialog {
 public:
  static constexpr int kResource = 301;
  static constexpr int kTextControl = 1166;
  static constexpr int kUserList = 2215;
  static constexpr int kCellList = 1638;

  // The dialog's parameter.
  struct Parameter {
    QRNForm* m_form = nullptr;
    const QRNFormList* m_users = nullptr;
    uint32_t m_count = 0;
  };

  // Makes a deletion of a used form ask through this dialog. Called once at start-up.
  static void Install();

  // Runs the dialog for form and its users; true when the user chose OK.
  static bool Show(QRNForm* form, const QRNFormList& users);
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
