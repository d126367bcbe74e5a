#pragma once
// QRNTFormDialogFunctions: the editor's code for the dialog slots of one form
// class. Game data cannot include the editor, so the editor installs these at
// start-up; a slot left null makes the form do only its base part. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32Types.h"

struct HWND__;
typedef HWND__* HWND;

template <class Form>
struct QRNTFormDialogFunctions {
  bool (*m_handleMessage)(Form* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                          INT_PTR* result) = nullptr;
  void (*m_setFormDialog)(Form* form, HWND window) = nullptr;
  void (*m_getFormDialog)(Form* form, HWND window) = nullptr;

  // The installed slot's answer; false (the base handles it) without one.
  bool Handle(Form* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) const {
    return m_handleMessage != nullptr && m_handleMessage(form, window, message, wParam, lParam, result);
  }
  void Set(Form* form, HWND window) const {
    if (m_setFormDialog != nullptr) m_setFormDialog(form, window);
  }
  void Get(Form* form, HWND window) const {
    if (m_getFormDialog != nullptr) m_getFormDialog(form, window);
  }
};
