#pragma once
// QRNFormDialogFunctions: the editor's dialog code of one form class, as the
// form's dialog slots call it. Game data cannot include the editor, so the
// editor installs these at start-up; a slot without its function does the
// form's base part only. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"

template <class Form>
struct QRNFormDialogFunctions {
  bool (*m_handleMessage)(Form* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                          INT_PTR* result) = nullptr;
  void (*m_setFormDialog)(Form* form, HWND window) = nullptr;
  void (*m_getFormDialog)(Form* form, HWND window) = nullptr;
  void (*m_closeFormDialog)(Form* form, HWND window) = nullptr;
};
