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
};
