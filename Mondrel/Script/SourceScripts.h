#pragma once
// The script sources in the editor's script source folder (MondrelVM's, a
// folder ending in '/'): listing them, testing for one, and a script's name
// from a file path. UI thread only.

#include <string>
#include <vector>

namespace MRScript {

// Every file matching "<source folder>*.osc", in the order the file search
// returns them, each without folder and extension; nothing without the
// script VM object.
void ListSourceScripts(std::vector<std::string>& names);
// Whether "<source folder><name>.osc" exists (false for an empty name or
// without the script VM object).
bool SourceScriptExists(const char* name);
// The text after the last '\\' or '/' of path with everything from its last
// '.' removed ("a/b.c.osc" gives "b.c").
void StripFolderAndExtension(const char* path, std::string& name);
// Opens "<source folder><name>.osc" (a relative folder taken from the working
// folder) in the program the desktop associates with it; true when that was started.
bool OpenScriptSourceInShell(const char* name);

}  // namespace MRScript
