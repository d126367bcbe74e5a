/*
 * Maps each setting's address to the file that defined it and answers queries by matching path
 * endings on whole components.
 */
#include "QXMain/SettingSourceUnits.h"

#include <unordered_map>

namespace {

// Made on first use: settings register during static initialisation, in any
// order of the program's units.
std::unordered_map<const Setting*, const char*>& Units() {
  // The map is never deleted, so static settings destroyed at program exit can still erase their
  // entries.
  static std::unordered_map<const Setting*, const char*>* units = new std::unordered_map<const Setting*, const char*>();
  return *units;
}

}  // namespace

void NoteSettingSourceUnit(const Setting* setting, const char* file) {
  if (setting) Units()[setting] = file;
}

void ForgetSettingSourceUnit(const Setting* setting) { Units().erase(setting); }

const char* GetSettingSourceUnit(const Setting* setting) {
  // Uses find because operator[] would add an entry for an unknown setting.
  const auto found = Units().find(setting);
  return found == Units().end() ? nullptr : found->second;
}

bool IsSettingSourceUnit(const char* file, std::string_view unit) {
  if (!file || unit.empty()) return false;
  const std::string_view path(file);
  if (path == unit) return true;
  // With unit "B.cpp", "src/a/B.cpp" has '/' at index 11 - 5 - 1 = 5 and matches; "src/a/xB.cpp"
  // has 'x' before the unit and does not.
  return path.size() > unit.size() && path.ends_with(unit) && path[path.size() - unit.size() - 1] == '/';
}

std::vector<const Setting*> GetSettingsOfSourceUnit(std::string_view unit) {
  std::vector<const Setting*> settings;
  for (const auto& [setting, file] : Units()) {
    if (IsSettingSourceUnit(file, unit)) settings.push_back(setting);
  }
  return settings;
}
