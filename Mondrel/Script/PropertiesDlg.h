#pragma once
// MRScript::PropertiesDlg: the script properties window. The editor does not
// edit script properties yet: Show answers false (as Cancel) and changes nothing.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Mondrel/Script/VLTMRModifiableBoundScript.h"

namespace MRScript {

class PropertiesDlg {
 public:
  static bool Show(HWND window, const VLTMRModifiableBoundScript::Pointer& entry,
                   VLTMRModifiableBoundScript::Pointer& edited, uint32_t formID);
};

}  // namespace MRScript
