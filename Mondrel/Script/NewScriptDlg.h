#pragma once
// A new script source: the modal dialog (439) asking for its name, parent
// type, flags and documentation, and the writer of the new ".osc" file's
// header, the whole content of a new source. UI thread.

#include <string>

#include "Platform/Win32/Win32.h"

namespace MRScript {

constexpr int kNewScriptDialog = 439;
constexpr int kNewScriptName = 5511;
constexpr int kNewScriptParent = 5512;
constexpr int kNewScriptHidden = 5513;
constexpr int kNewScriptConditional = 1007;
constexpr int kNewScriptDocumentation = 5514;

// Asks for a new script starting from "NewScript" and defaultParent, writes
// its source into MondrelVM's source folder and gives its name; false on
// Cancel or when the file could not be made ("Unable create the new script
// file.", nothing in name). Version control and compiling are the caller's.
bool CreateNewScript(HWND parent, const std::string& defaultParent, std::string& name);
// Runs dialog 439 over the values; true unless it ended with Cancel.
bool ShowNewScriptDialog(HWND parent, std::string& name, std::string& parentType, std::string& documentation,
                         bool& hidden, bool& conditional);
// "Scriptname %s %s %s %s\r\n%s": name, "extends <parent>" or nothing,
// "Hidden" or nothing, "Conditional" or nothing, "{<documentation>}\r\n" or nothing.
std::string FormatScriptHeader(const std::string& name, const std::string& parentType,
                               const std::string& documentation, bool hidden, bool conditional);
// Creates path (which must not exist yet) holding the header; true when the
// file was made and every byte written.
bool WriteScriptHeader(const char* path, const std::string& name, const std::string& parentType,
                       const std::string& documentation, bool hidden, bool conditional);

}  // namespace MRScript
