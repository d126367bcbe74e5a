#pragma once
// The faction rank titles as a tab-separated text file, for translation:
// one line "FormID: %08X\t<editor ID or a blank>\t<rank>\t<0 male, 1 female>\t<title>\r\n"
// per title that is not empty, the title's tabs, line breaks and double
// quotes written as export tokens. The import sets each title that differs
// after checking its faction out. UI thread.

#include <cstdint>
#include <string>

namespace FactionRankNames {

// The longest line the import reads; the rest of a longer line is dropped.
constexpr size_t kLineLimit = 1300;

// The line of one title (tokens encoded), ending in CR LF.
std::string FormatLine(uint32_t formID, const char* editorID, int32_t rank, uint32_t sex, const char* title);
// Writes every rank title of the data handler's factions into a new file at
// path; false when it cannot be written.
bool Write(const char* path);
// Reads the file at path and applies each line, reporting (DEFAULT) a
// missing faction, a missing rank and a refused check-out; false when the
// file cannot be read.
bool Read(const char* path);
// Applies one line (without its line break); a line shorter than the
// "FormID: " prefix, an empty one and one that begins with a tab are skipped.
void ApplyLine(const std::string& line);

}  // namespace FactionRankNames
