/*
 * Chooses between the Perforce workspace folder and the local folder for view files, and keeps the
 * choice in static strings that the getters return until the next Resolve or Reset.
 */
#include "QRNShared/QRNForms/Dialogue/DialogueViewFolders.h"

#include "Platform/Perforce/PerforceClient.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"

SettingT<INISettingCollection> DialogueViewFolders::bPerforceEnabled(true, "bPerforceEnabled:Flowchart");
SettingT<INISettingCollection> DialogueViewFolders::sPerforceFolder("//QRNVData/current/Source/DialogueViews/",
                                                                    "sPerforceFolder:Flowchart");

bool DialogueViewFolders::Resolve() {
  PerforceClient& client = QRNVersionControlServices::GetPerforceClient();
  if (client.IsConnected() && bPerforceEnabled.GetBool()) {
    // The setting is read only while the depot folder is empty, so a changed setting takes effect
    // after Reset. On fallback the depot folder may stay filled; the return value tells which case
    // holds.
    if (s_depotFolder.empty() && sPerforceFolder.GetString() != nullptr) s_depotFolder = sPerforceFolder.GetString();
    std::string local;
    if (!s_depotFolder.empty() && client.GetDiskDirectory(s_depotFolder.c_str(), local) && !local.empty()) {
      s_localFolder = local;
      return true;
    }
  }
  s_localFolder = kLocalFolder;
  return false;
}

void DialogueViewFolders::Reset() {
  s_depotFolder.clear();
  s_localFolder.clear();
}
