#pragma once
// MRScript::PropertiesDlg: the script properties window. The editor does not
// edit script properties yet: Show answers false (as Cancel) and changes nothing.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QXScript/BoundScript.h"

namespace MRScript {

class PropertiesDlg {
 public:
  static bool Show(HWND window, const QXScript::BoundScriptPointer& entry, QXScript::BoundScriptPointer& edited,
                   uint32_t formID);
};

}  // namespace MRScript
