#pragma once
// The per-user preferences INI file: the same behaviour as the main INI
// collection, with its own single instance and settings.

#include "QXMain/INISettingCollection.h"

class INIPrefSettingCollection : public INISettingCollection {
 public:
  INIPrefSettingCollection() = default;

  // Created on first use, alive until the process ends.
  static INIPrefSettingCollection* GetSingleton();
};
