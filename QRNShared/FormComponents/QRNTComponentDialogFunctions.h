#pragma once
// QRNTComponentDialogFunctions: the editor's dialog code of one form
// component class. Game data cannot include the editor, so the editor
// installs these at start-up; a slot left null does nothing (no message
// handled, nothing to check, load or read). UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32Types.h"

struct HWND__;
typedef HWND__* HWND;

template <class Component>
struct QRNTComponentDialogFunctions {
  bool (*m_handleMessage)(Component* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                          INT_PTR* result) = nullptr;
  bool (*m_validate)(Component* component, HWND window) = nullptr;
  void (*m_load)(Component* component, HWND window) = nullptr;
  void (*m_get)(Component* component, HWND window) = nullptr;
  void (*m_close)(Component* component, HWND window) = nullptr;

  bool HandleMessage(Component* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                     INT_PTR* result) const {
    return m_handleMessage != nullptr && m_handleMessage(component, window, message, wParam, lParam, result);
  }
  bool Validate(Component* component, HWND window) const {
    return m_validate == nullptr || m_validate(component, window);
  }
  void Load(Component* component, HWND window) const {
    if (m_load != nullptr) m_load(component, window);
  }
  void Get(Component* component, HWND window) const {
    if (m_get != nullptr) m_get(component, window);
  }
  void Close(Component* component, HWND window) const {
    if (m_close != nullptr) m_close(component, window);
  }
};
