#pragma once
// The string game settings as a tab-separated text file, for translation:
// one line "<name>\t<text>\r\n" per string setting of the game-setting
// collection, the text's tabs, line breaks and double quotes written as
// export tokens. The import sets each setting whose text differs after
// checking it out. UI thread.

#include <cstddef>
#include <string>

namespace GameSettingText {

// The line of one setting (tokens encoded), ending in CR LF.
std::string FormatLine(const char* name, const char* text);
// Writes every string setting of the collection, in its order, into a new
// file at path; false when the file cannot be written.
bool Write(const char* path);
// Applies one line (without its line break): an empty line and one that
// begins with a tab are skipped; an unknown name and a setting that is not a
// string give a MASTERFILE warning, a refused check-out a FORMS warning.
void ApplyLine(const std::string& line);
// Reads the file at path and applies each line (of any length, ended by LF
// or CR LF); false when it cannot be read.
bool Read(const char* path);

}  // namespace GameSettingText
