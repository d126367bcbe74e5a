#pragma once
// The new-property dialog of the script properties window and the writer
// that appends a property declaration to a script's source file:
// "\r\n<type> Property <name> [= <value>] Auto [Hidden] [Conditional]\r\n[{<doc>}\r\n]".
// UI thread.

#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"

namespace MRScript {

// What the dialog asks for; the fields in are the defaults shown.
struct NewPropertyInput {
  // Texts as typed (not interned: the declaration keeps their spelling).
  std::string type;
  std::string name;
  std::string initialValue;
  std::string documentation;
  bool hidden = false;
  bool conditional = false;
};

// Runs dialog 437 over parent with the offered type names; true when the
// user confirmed valid input (type with "[]" when the array box is checked).
bool RunNewPropertyDialog(HWND parent, const std::vector<std::string>& typeNames, NewPropertyInput& input,
                          bool conditionalAllowed);
// The declaration text of the input (the type used as given).
std::string FormatPropertyDeclaration(const NewPropertyInput& input);
// Appends the declaration to the file (made when missing); true when it was
// opened and every byte written.
bool AppendPropertyDeclaration(const char* path, const NewPropertyInput& input);
// Whether a name may be a property's: letters, digits and "_", no digit
// first, at most 38 characters.
bool IsValidPropertyName(const char* name);

}  // namespace MRScript
