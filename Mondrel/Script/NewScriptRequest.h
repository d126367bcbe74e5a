#pragma once
// MRScript::RequestNewScript: asks the user for a new script extending
// parentType (empty: none), writes its source file and gives its name. The
// new-script window is not part of the editor yet: the request answers false
// (as a cancel) and changes nothing. UI thread.

#include <string>

#include "Platform/Win32/Win32.h"

namespace MRScript {

bool RequestNewScript(HWND parent, const std::string& parentType, std::string& name);

}  // namespace MRScript
