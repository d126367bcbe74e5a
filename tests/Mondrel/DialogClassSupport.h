#pragma once
// Registers a clone of the dialog class under a name that a dialog template
// names (the editor registers these at start-up); a name already taken is left.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

inline void RegisterDialogClassClone(const char* name) {
  WNDCLASSA existing;
  if (GetClassInfoA(nullptr, name, &existing)) return;
  WNDCLASSA wc;
  if (!GetClassInfoA(nullptr, "#32770", &wc)) return;
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}
