/*
 * Gives each caller a new QXPerforce wrapper over the one client object from GetPerforceClient,
 * first connecting that object to a local depot if it has no connection and both folder settings
 * are filled in. GetUserName takes the same path.
 */
#include "Mondrel/misc/VersionControl/Perforce.h"

#include <cstdlib>

#include "Mondrel/misc/VersionControl/QXPerforce.h"
#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Perforce/PerforceLocalDepot.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

SettingT<INISettingCollection> sDepotFolder("", "sDepotFolder:Perforce");
SettingT<INISettingCollection> sWorkspaceFolder("", "sWorkspaceFolder:Perforce");

bool IsSet(const Setting& setting) { return setting.GetString() != nullptr && setting.GetString()[0] != '\0'; }

}  // namespace

namespace MRPerforce {

std::shared_ptr<QXPerforce> Perforce::GetClient() {
  PerforceClient& client = GetPerforceClient();
  // The settings are read only while there is no connection, so changing them later does not move
  // a connected client. The user name falls back to "user" when USER is unset or empty.
  if (!client.IsConnected() && IsSet(sDepotFolder) && IsSet(sWorkspaceFolder)) {
    const char* user = std::getenv("USER");
    client.SetConnection(std::make_unique<PerforceLocalDepot>(sDepotFolder.GetString(), sWorkspaceFolder.GetString(),
                                                              user != nullptr && user[0] != '\0' ? user : "user"));
  }
  if (!client.IsConnected()) return nullptr;
  return std::make_shared<QXPerforce>(client);
}

std::string Perforce::GetUserName() {
  const std::shared_ptr<QXPerforce> client = GetClient();
  std::string user;
  if (client == nullptr || !client->GetUserName(user)) return std::string();
  return user;
}

}  // namespace MRPerforce
