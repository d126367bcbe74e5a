#pragma once
// Writes the compiled resources as C++: constant tables in the layout of
// Platform/Win32/Win32Resources.h and one accessor, '<name>ResourceTables()',
// that returns them. The tables are constant-initialised (no code runs
// before main); the program registers them with Win32RegisterResources.

#include "tools/ResourceCompiler/PngImage.h"
#include "tools/ResourceCompiler/ResourceScript.h"

#include <string>
#include <vector>

// 'images' holds one decoded image per bitmap of the script, in order.
std::string WriteResourceTables(const ResourceScript& script, const std::vector<PngImage>& images,
                                const std::string& name, const std::vector<std::string>& sources);
