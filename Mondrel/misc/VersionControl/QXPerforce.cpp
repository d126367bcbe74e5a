#include "Mondrel/misc/VersionControl/QXPerforce.h"

#include "Mondrel/misc/VersionControl/FileInfo.h"
#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Perforce/PerforceLocalDepot.h"
#include "Platform/Win32/Win32Process.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

SettingT<INISettingCollection> sDepotFolder("", "sDepotFolder:Perforce");
SettingT<INISettingCollection> sWorkspaceFolder("", "sWorkspaceFolder:Perforce");

bool IsSet(const Setting& setting) { return setting.GetString() != nullptr && setting.GetString()[0] != '\0'; }

std::string LoginName() {
  char name[261] = {};
  DWORD size = sizeof name;
  if (!GetUserNameA(name, &size) || name[0] == '\0') return "user";
  return name;
}

}  // namespace

bool QXPerforce::CreateClient(IErrorLogger* logger, ILoginInterface* login, std::shared_ptr<QXPerforce>& client) {
  client.reset();
  PerforceClient& process = GetPerforceClient();
  if (!process.IsConnected() && IsSet(sDepotFolder)) {
    const std::string workspace = IsSet(sWorkspaceFolder) ? sWorkspaceFolder.GetString()
                                                          : std::string(sDepotFolder.GetString()) + "/../Workspace/";
    process.SetConnection(std::make_unique<PerforceLocalDepot>(sDepotFolder.GetString(), workspace, LoginName(), ""));
  }
  if (!process.IsConnected()) {
    if (logger != nullptr) logger->LogError("Unable to initialize perforce connection - failed to obtain COM object");
    return false;
  }
  client = std::make_shared<QXPerforce>(process);
  client->m_logger = logger;
  client->m_login = login;
  return true;
}

void QXPerforce::SetUser(const char* user) {
  if (user != nullptr && user[0] != '\0') m_client.SetUser(user);
}

QXFixedString QXPerforce::GetUser() {
  std::string user;
  return m_client.GetUserName(user) ? QXFixedString(user.c_str()) : QXFixedString("");
}

bool QXPerforce::SetWorkspace(const char* workspace) {
  if (workspace == nullptr || workspace[0] == '\0' || !EnsureLoggedIn()) return false;
  return m_client.SetWorkspace(workspace);
}

QXFixedString QXPerforce::GetWorkspace() {
  std::string workspace;
  return m_client.GetWorkspace(workspace) ? QXFixedString(workspace.c_str()) : QXFixedString("");
}

bool QXPerforce::GetWorkspaces(const char* user, std::vector<QXFixedString>& workspaces) {
  workspaces.clear();
  std::vector<std::string> names;
  if (user == nullptr || user[0] == '\0' || !EnsureLoggedIn() || !m_client.ListWorkspaces(user, names)) return false;
  for (const std::string& name : names) workspaces.emplace_back(name.c_str());
  return true;
}

bool QXPerforce::GetOpenedFiles(std::vector<std::string>& files) { return m_client.GetOpenedFiles(files); }

bool QXPerforce::EnsureLoggedIn() {
  if (m_client.IsLoggedIn()) return true;
  if (m_login == nullptr) return false;
  const uint32_t attempts = m_login->GetMaxLoginAttempts();
  for (uint32_t attempt = 0; attempt < attempts; ++attempt) {
    QXFixedString user = GetUser();
    QXFixedString password;
    if (!m_login->PromptForLogin(user, password)) return false;
    const char* name = user.c_str() != nullptr ? user.c_str() : "";
    if (name[0] != '\0' && std::string(name) != GetUser().c_str()) m_client.SetUser(name);
    // The password goes to the server alone: never into a log.
    if (m_client.Login(password.c_str() != nullptr ? password.c_str() : "")) return true;
  }
  return false;
}

uint32_t QXPerforce::ActionFromName(const std::string& name) {
  static const char* const kNames[] = {"add", "edit", "delete", "branch", "integrate"};
  for (uint32_t i = 0; i < 5; ++i) {
    if (name == kNames[i]) return i + 1;
  }
  return kNone;
}

bool QXPerforce::GetDiskDirectory(const char* depotFolder, std::string& localFolder) {
  return m_client.GetDiskDirectory(depotFolder, localFolder);
}

bool QXPerforce::SyncAndGetUpdatedFiles(const char* wildcard, std::vector<std::string>& updated) {
  return m_client.SyncFiles(wildcard, false, updated);
}

bool QXPerforce::AddFile(const char* path) { return m_client.AddFile(path); }
bool QXPerforce::CheckoutFile(const char* path) { return m_client.CheckoutFile(path); }
bool QXPerforce::RevertFile(const char* path) { return m_client.RevertFile(path); }
bool QXPerforce::MarkForDelete(const char* path) { return m_client.MarkForDelete(path); }
bool QXPerforce::LockFile(const char* path, bool lock) { return m_client.LockFile(path, lock); }

bool QXPerforce::CreateChangelist(const char* description, const std::vector<std::string>& paths,
                                  int32_t& number) {
  return m_client.CreateChangelist(description, paths, number);
}

bool QXPerforce::SubmitNumberedChangelist(int32_t number) { return m_client.SubmitNumberedChangelist(number); }

bool QXPerforce::GetFileInfo(const char* path, FileInfo& info) {
  std::string status;
  return m_client.GetFileStatus(path, status) && info.Parse(status);
}

bool QXPerforce::GetAllFileInfo(const char* wildcard, std::vector<FileInfo>& infos) {
  infos.clear();
  std::string status;
  if (!m_client.GetFileStatus(wildcard, status)) return false;
  // Records are separated by empty lines.
  for (size_t start = 0; start < status.size();) {
    size_t end = status.find("\n\n", start);
    if (end == std::string::npos) end = status.size();
    FileInfo info;
    if (info.Parse(status.substr(start, end - start))) infos.push_back(info);
    start = end + 2;
  }
  return true;
}

bool QXPerforce::NewerFilesAvailable(const char* wildcard) {
  std::vector<std::string> paths;
  return m_client.SyncFiles(wildcard, true, paths) && !paths.empty();
}

bool QXPerforce::GetUserName(std::string& user) { return m_client.GetUserName(user); }
