#pragma once
// MRScript::ICanRemoveScriptFunctor: the owner's answer, asked by an
// attached-scripts pane before it removes one of its scripts. Counted. UI thread.

#include "Mondrel/Script/VLTMRModifiableBoundScript.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Win32/Win32.h"

namespace MRScript {

class ICanRemoveScriptFunctor : public NiRefObject {
 public:
  virtual bool CanRemove(HWND window, const VLTMRModifiableBoundScript& script) = 0;
};

}  // namespace MRScript
