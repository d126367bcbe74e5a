#pragma once
// MRScript::IFragmentUIHandler: what a fragment pane asks of the dialog that
// embeds it. Counted: the pane keeps its handler while it has a window.
// UI thread.

#include <string>

#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Win32/Win32.h"

namespace MRScript {

class IFragmentUIHandler : public NiRefObject {
 public:
  // Edits the properties of the owner's fragment script; true when changed.
  virtual bool EditScriptProperties(HWND window) = 0;
  // Test-compiles a fragment text; false with the compiler's message.
  virtual bool CompileFragment(const std::string& text, std::string& message) = 0;
  // Compiles an old-style result script text; false with a message.
  virtual bool CompileResultScript(const std::string& text, std::string& message) = 0;
  virtual void Reserved1() {}
  virtual void Reserved2() {}
  // Makes the named script the owner's fragment script.
  virtual bool ChangeFragmentScript(const std::string& scriptName) = 0;
};

}  // namespace MRScript
