#pragma once
// The settings of the editor's main INI files, read and written key by key
// through the Win32 profile functions (no cache of our own). One instance,
// created on first use and alive until the process ends.
//
// Values by type letter: b "%u" (read as 0 or 1), c "%d" (low byte), h, i, u
// and others as integers, f "%.4f" (read with "%f"), s/S the text (255
// characters at most; section "LANGUAGE" means the section named by
// the key sLanguage of section "常规", sLanguage:General's value by default), r "%u,%u,%u", a "%u,%u,%u,%u".

#include "QXMain/SettingCollectionList.h"

class INISettingCollection : public SettingCollectionList {
 public:
  static constexpr uint32_t kMaxValueLength = 255;

  INISettingCollection() = default;

  static INISettingCollection* GetSingleton();

  // "INISettings", the settings, then "Total INISettings <count>".
  uint32_t AddSettingsToList(ViewerStringList& list) override;
  // Opens around the write when the collection is closed.
  bool WriteSetting(Setting* setting) override;
  // Opens around the read when closed. Integer and string types leave a
  // missing key's value in place and answer false; f, r and a answer whether
  // a value was parsed.
  bool ReadSetting(Setting* setting) override;
  // Marks the collection open (always true).
  bool Open(bool forWrite) override;
  bool Close() override;
};
