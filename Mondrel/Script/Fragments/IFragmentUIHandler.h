#pragma once
// MRScript::IFragmentUIHandler: what a fragment pane asks of the dialog that
// embeds it: the properties of the fragment's script, compiling a fragment or
// an old-style result script, the fragment's typed variable (its name and the
// type names it may take) and renaming the fragment script. Counted: the pane
// keeps its handler while it has a window. UI thread.

#include <string>

#include "Mondrel/Script/Fragments/FragmentScriptInfo.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Win32/Win32.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"

namespace MRScript {

class IFragmentUIHandler : public NiRefObject {
 public:
  // Opens the owner's properties for the script of fragment (may be null);
  // true when they changed.
  virtual bool EditProperties(const FragmentScriptInfo::Pointer& fragment) = 0;
  // Test-compiles a fragment text; false with the compiler's message.
  virtual bool CompileFragment(const std::string& text, std::string& message) = 0;
  // Compiles an old-style result script text; false with a message.
  virtual bool CompileResultScript(const std::string& text, std::string& message) = 0;
  // The name of the fragment's typed variable; empty when it has none.
  virtual void GetVariableName(QXFixedString& name) { name = ""; }
  // The type names the variable may take; none when it has no variable.
  virtual void GetVariableTypes(QXTArray<QXFixedString>& types) { types.Clear(false); }
  // Makes the named script the owner's fragment script.
  virtual bool RenameScript(const std::string& scriptName) = 0;
};

}  // namespace MRScript
