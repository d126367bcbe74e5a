#pragma once
// DialogueViewFolders: where the dialogue views' chart files live. With a
// Perforce connection and "bPerforceEnabled:Flowchart" on, the depot folder
// ("sPerforceFolder:Flowchart" when none is set) and its workspace folder;
// otherwise the local folder "Data\DialogueViews\". Resolved before every
// use. Process-wide; UI thread only.

#include <string>

#include "QXMain/SettingT.h"
#include "QXMain/INISettingCollection.h"

class DialogueViewFolders {
 public:
  static constexpr const char* kLocalFolder = "Data\\DialogueViews\\";

  // True when the files go through Perforce; the local folder is set either way.
  static bool Resolve();
  static const std::string& GetDepotFolder() { return s_depotFolder; }
  static const std::string& GetLocalFolder() { return s_localFolder; }
  // Both folders empty again, as at start.
  static void Reset();

  static SettingT<INISettingCollection> bPerforceEnabled;
  static SettingT<INISettingCollection> sPerforceFolder;

 private:
  static inline std::string s_depotFolder;
  static inline std::string s_localFolder;
};
