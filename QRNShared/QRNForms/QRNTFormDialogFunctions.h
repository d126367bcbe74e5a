#pragma once
// QRNTFormDialogFunctions: the editor's dialog code of one form class. Game
// data cannot include the editor, so the editor installs these at start-up;
// a slot left null does the form's part only (Base's slot). UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32Types.h"

struct HWND__;
typedef HWND__* HWND;

template <class Form, class Base>
struct QRNTFormDialogFunctions {
  bool (*m_handleMessage)(Form* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                          INT_PTR* result) = nullptr;
  void (*m_setFormDialog)(Form* form, HWND window) = nullptr;
  void (*m_getFormDialog)(Form* form, HWND window) = nullptr;
  void (*m_closeFormDialog)(Form* form, HWND window) = nullptr;

  bool HandleMessage(Form* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                     INT_PTR* result) const {
    return m_handleMessage != nullptr ? m_handleMessage(form, window, message, wParam, lParam, result)
                                      : form->Base::HandleDialogMessage(window, message, wParam, lParam, result);
  }
  void SetFormDialog(Form* form, HWND window) const {
    if (m_setFormDialog != nullptr) {
      m_setFormDialog(form, window);
    } else {
      form->Base::SetFormDialog(window);
    }
  }
  void GetFormDialog(Form* form, HWND window) const {
    if (m_getFormDialog != nullptr) {
      m_getFormDialog(form, window);
    } else {
      form->Base::GetFormDialog(window);
    }
  }
  void CloseFormDialog(Form* form, HWND window) const {
    if (m_closeFormDialog != nullptr) {
      m_closeFormDialog(form, window);
    } else {
      form->Base::CloseFormDialog(window);
    }
  }
};
