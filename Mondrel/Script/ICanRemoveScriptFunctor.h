#pragma once
// MRScript::ICanRemoveScriptFunctor: the owner's answer, asked by an
// attached-scripts pane before it removes a script. Counted. UI thread.

#include <string>

#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Win32/Win32.h"

namespace MRScript {

class ICanRemoveScriptFunctor : public NiRefObject {
 public:
  virtual bool CanRemoveScript(HWND window, const std::string& scriptName) = 0;
};

}  // namespace MRScript
