#pragma once
// The text compile: turns an edited text export (TextCompileReader's
// primary file plus the single-string files of its "Books" and "Messages"
// subfolders) back into the three string table files of one master file
// and language, "Data/STRINGS/<name>_<language>.STRINGS" / ".DLSTRINGS" /
// ".ILSTRINGS". Progress and problems go to the Localization log, line by
// line; the compile never stops at a bad line.
//
// Nothing is half-written: every input is read before any output is made,
// the tables are written beside their targets (".compile" appended) and
// renamed over them only when all three are complete. An input that cannot
// be opened, or an output that cannot be written, leaves the existing
// tables as they were. UI thread (batch run).

#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

#include <cstdint>
#include <string>

namespace TextCompileSettings {
// Check the compiled texts against the valid character set (default off).
extern SettingT<INISettingCollection> bValidateStringsOnCompile;
// Replace the invalid characters instead of only reporting them (default off).
extern SettingT<INISettingCollection> bValidateDoesReplacement;
// The file of the valid character set, relative to the data folder.
extern SettingT<INISettingCollection> sValidNameCharsFile;
}  // namespace TextCompileSettings

// Compiles the export found in exportFolder (and first in backupFolder, when
// given and not empty; the main export's texts win) into the tables of
// masterName in language (null: the current language). True when the three
// tables were replaced.
bool CompileTextExport(const char* masterName, const char* language, const char* exportFolder,
                       const char* backupFolder);

// The ID in the eight characters before the file name's last dot (or its
// last eight characters without a dot), hexadecimal; 0xFFFFFFFF when there
// are not exactly eight hexadecimal digits, or for 0 and 0xFFFFFFFF.
uint32_t ParseIDFromFileName(const char* name);

// Loads the set of valid characters from the file named by
// "sValidNameCharsFile:General" (the rest of its first line that contains
// "validNameChars"); false with the logged error when it cannot. An empty
// set disables validation. The compile calls it once when
// "bValidateStringsOnCompile:General" is on.
bool LoadValidCharacterSet();
// Forgets the loaded set (validation is then off).
void ClearValidCharacterSet();
// Checks every character (UTF-8 code point; a byte that is not valid UTF-8
// counts as the character of its value) except tab, line feed and carriage
// return against the valid set: logs each one not in it and, with
// "bValidateDoesReplacement:General", replaces it (typographic dots, quotes
// and dashes by their plain forms, any other by a blank).
void ValidateCompiledText(std::string& text, uint32_t stringID);
