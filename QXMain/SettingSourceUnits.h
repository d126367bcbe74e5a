#pragma once
// The source file that made each registered setting: SettingT notes the file
// of the statement that constructs it, so that the settings a unit owns can be
// listed (and counted per collection) without naming them again. The file is
// the path the compiler was given (a literal of the program, never copied).
// Not thread-safe: settings are made and destroyed on the main thread.

#include <cstddef>
#include <string_view>
#include <vector>

class Setting;

// Notes that file made setting; a later note for the same setting replaces it.
void NoteSettingSourceUnit(const Setting* setting, const char* file);
// Forgets the setting (it is being destroyed).
void ForgetSettingSourceUnit(const Setting* setting);
// The file that made setting; null when none was noted.
const char* GetSettingSourceUnit(const Setting* setting);
// True when file is unit or ends in "/" followed by unit
// ("Mondrel/misc/Startup/EditorShellSettings.cpp" matches the full path).
bool IsSettingSourceUnit(const char* file, std::string_view unit);
// Every setting noted for unit (matched as IsSettingSourceUnit does), in no
// particular order.
std::vector<const Setting*> GetSettingsOfSourceUnit(std::string_view unit);
