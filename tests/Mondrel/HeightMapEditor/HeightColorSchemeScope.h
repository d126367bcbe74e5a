#pragma once
// Keeps the heightmap colour scheme's 22 settings and the preferences
// file's path for a test, points the preferences at "VardelEditorPrefs.ini"
// in the working folder, and puts settings, path and scheme back afterwards.

#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/Setting.h"

constexpr const char* kSchemeSettingNames[] = {
    "rColorScheme0:HeightMapEditor",       "rColorScheme1:HeightMapEditor",       "rColorScheme2:HeightMapEditor",
    "rColorScheme3:HeightMapEditor",       "rColorScheme4:HeightMapEditor",       "rColorScheme5:HeightMapEditor",
    "rColorScheme6:HeightMapEditor",       "rColorScheme7:HeightMapEditor",       "rColorScheme8:HeightMapEditor",
    "rColorScheme9:HeightMapEditor",       "rColorSchemeGrid:HeightMapEditor",    "rColorSchemeBrush:HeightMapEditor",
    "iColorSchemeHeight0:HeightMapEditor", "iColorSchemeHeight1:HeightMapEditor", "iColorSchemeHeight2:HeightMapEditor",
    "iColorSchemeHeight3:HeightMapEditor", "iColorSchemeHeight4:HeightMapEditor", "iColorSchemeHeight5:HeightMapEditor",
    "iColorSchemeHeight6:HeightMapEditor", "iColorSchemeHeight7:HeightMapEditor", "iColorSchemeHeight8:HeightMapEditor",
    "iColorSchemeHeight9:HeightMapEditor"};

// The 22 settings, the preferences path and the scheme, put back at the end of the scope.
class HeightColorSchemeScope {
 public:
  HeightColorSchemeScope() {
    INIPrefSettingCollection* collection = INIPrefSettingCollection::GetSingleton();
    for (size_t i = 0; i < std::size(kSchemeSettingNames); ++i) {
      m_settings[i] = collection->Find(kSchemeSettingNames[i]);
      m_values[i] = m_settings[i] != nullptr ? m_settings[i]->GetUnsigned() : 0;
    }
    m_path = collection->GetPath() != nullptr ? collection->GetPath() : "";
    collection->SetPath("VardelEditorPrefs.ini");
    HeightColorScheme::Get().LoadFromSettings();
  }
  ~HeightColorSchemeScope() {
    for (size_t i = 0; i < std::size(kSchemeSettingNames); ++i) {
      if (m_settings[i] != nullptr) m_settings[i]->SetUnsigned(m_values[i]);
    }
    INIPrefSettingCollection::GetSingleton()->SetPath(m_path.empty() ? nullptr : m_path.c_str());
    HeightColorScheme::Get().LoadFromSettings();
  }
  HeightColorSchemeScope(const HeightColorSchemeScope&) = delete;
  HeightColorSchemeScope& operator=(const HeightColorSchemeScope&) = delete;

  std::array<Setting*, 22> m_settings{};
  std::array<uint32_t, 22> m_values{};
  std::string m_path;
};
