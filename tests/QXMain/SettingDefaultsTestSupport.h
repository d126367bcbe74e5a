#pragma once
// Checks a table of settings against the INI and preference collections:
// each registered in its collection only, with its compiled default.

#include <cmath>
#include <cstdio>
#include <span>

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace SettingDefaultsTest {

enum class Where { kPreferences, kINI, kEither };

struct DefaultCase {
  const char* name;
  Where where;
  double value;  // bools as 0 or 1
};

inline double ValueOf(const Setting& setting) {
  switch (setting.GetType()) {
    case Setting::kBool:
      return setting.GetBool() ? 1.0 : 0.0;
    case Setting::kInt:
      return setting.GetInt();
    case Setting::kFloat:
      return setting.GetFloat();
    default:
      return setting.GetUnsigned();
  }
}

// Every listed setting that is missing, in the other collection, in both or
// at another default, on the error stream; the count.
inline int CountMismatches(std::span<const DefaultCase> cases) {
  int mismatches = 0;
  for (const DefaultCase& c : cases) {
    const Setting* preference = INIPrefSettingCollection::GetSingleton()->Find(c.name);
    const Setting* ini = INISettingCollection::GetSingleton()->Find(c.name);
    const Setting* setting = preference != nullptr ? preference : ini;
    const char* problem = nullptr;
    if (preference != nullptr && ini != nullptr) {
      problem = "registered in both collections";
    } else if (setting == nullptr || (c.where == Where::kPreferences && preference == nullptr) ||
               (c.where == Where::kINI && ini == nullptr)) {
      problem = "not registered in its collection";
    } else if (std::fabs(ValueOf(*setting) - c.value) > 1e-6) {
      problem = "another default";
    }
    if (problem == nullptr) continue;
    std::fprintf(stderr, "%s: %s (%g, not %g)\n", c.name, problem, setting != nullptr ? ValueOf(*setting) : 0.0,
                 c.value);
    ++mismatches;
  }
  return mismatches;
}

}  // namespace SettingDefaultsTest
