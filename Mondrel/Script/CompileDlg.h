#pragma once
// MRScript::CompileDlg: compiles a list of scripts from the script source
// folder into the compiled folder, one compiler run per name in order; the
// output of each run that fails is shown in the script error window over
// the parent, and afterwards the script manager learns which scripts were
// compiled. UI thread only.

#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"

namespace MRScript {

class CompileDlg {
 public:
  // Compiles names (bare script names); answers how many compiled.
  static uint32_t Run(HWND parent, const std::vector<std::string>& names);
};

}  // namespace MRScript
