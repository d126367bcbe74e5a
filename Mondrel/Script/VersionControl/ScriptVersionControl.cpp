#include "Mondrel/Script/VersionControl/ScriptVersionControl.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

#include "Mondrel/Script/VersionControl/MRPerforce.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

SettingT<INISettingCollection> bPerforceEnabled(true, "bPerforceEnabled:Ostrel");
SettingT<INISettingCollection> sPerforceScriptFolder("//QRNVData/current/Source/Scripts/",
                                                     "sPerforceScriptFolder:Ostrel");

constexpr size_t kPathSize = 260;

std::string Joined(const std::string& folder, const char* name) {
  char path[kPathSize];
  std::snprintf(path, sizeof path, "%s%s", folder.c_str(), name != nullptr ? name : "");
  return path;
}

bool EndsWithScriptExtension(const std::string& name) {
  return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".osc") == 0;
}

}  // namespace

namespace MRScript {

int32_t ScriptVersionControl::GetUserListFunctor::operator()(const QXPerforce::OtherOpen& checkout) {
  if (m_count != 0) m_text += ", ";
  m_text += checkout.user;
  ++m_count;
  return 1;
}

ScriptVersionControl::ScriptVersionControl() {
  const char* folder = sPerforceScriptFolder.GetString();
  m_depotFolder = folder != nullptr ? folder : "";
  if (!m_depotFolder.empty() && m_depotFolder.back() != '/' && m_depotFolder.back() != '\\') m_depotFolder += '/';
}

std::string ScriptVersionControl::DepotPath(const char* name) const { return Joined(m_depotFolder, name); }

std::string ScriptVersionControl::LocalPath(const char* name) const { return Joined(m_localFolder, name); }

bool ScriptVersionControl::Init() {
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  std::string local;
  if (client == nullptr || !client->GetDiskDirectory(m_depotFolder.c_str(), local) || local.empty()) return false;
  m_localFolder = local;
  m_enabled = 1;
  return true;
}

void ScriptVersionControl::GetDepotWildcard(char* buffer, size_t size) const {
  if (buffer != nullptr && size != 0) std::snprintf(buffer, size, "%s...", m_depotFolder.c_str());
}

uint32_t ScriptVersionControl::StatusFromFileInfo(const QXPerforce::FileInfo& info) {
  if (QXPerforce::IClient::IsCheckedOut(info)) return kCheckedOutHere;
  if (info.HasOtherOpens() && info.isMapped) return kCheckedOutElsewhere;
  return kCheckedIn;
}

uint32_t ScriptVersionControl::GetFileStatus(const char* name) const {
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  if (client == nullptr) return kUnknown;
  QXPerforce::FileInfo info;
  if (!client->GetFileInfo(DepotPath(name).c_str(), info)) return kNotAdded;
  return StatusFromFileInfo(info);
}

bool ScriptVersionControl::CanEdit(const char* name) const {
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  if (client == nullptr) return true;
  QXPerforce::FileInfo info;
  return !(client->GetFileInfo(DepotPath(name).c_str(), info) && info.HasOtherOpens() && info.isMapped);
}

bool ScriptVersionControl::IsOpenHere(const char* name) const {
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  QXPerforce::FileInfo info;
  return client != nullptr && client->GetFileInfo(DepotPath(name).c_str(), info) && QXPerforce::IClient::IsCheckedOut(info);
}

bool ScriptVersionControl::CheckOutOrAdd(const char* name) const {
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  if (client == nullptr) return true;
  const std::string depot = DepotPath(name);
  if (client->CheckoutFile(depot.c_str())) {
    // The lock only keeps others from submitting first; its result does not matter.
    client->LockFile(depot.c_str(), true);
    return true;
  }
  return client->AddFile(LocalPath(name).c_str());
}

bool ScriptVersionControl::Revert(const char* name) const {
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  if (client == nullptr) return true;
  const std::string depot = DepotPath(name);
  QXPerforce::FileInfo info;
  if (client->GetFileInfo(depot.c_str(), info) && QXPerforce::IClient::IsCheckedOut(info)) return client->RevertFile(depot.c_str());
  return true;
}

bool ScriptVersionControl::Delete(const char* name) const {
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  if (client == nullptr) return true;
  const std::string depot = DepotPath(name);
  QXPerforce::FileInfo info;
  if (!client->GetFileInfo(depot.c_str(), info)) return true;
  if (QXPerforce::IClient::IsCheckedOut(info) && info.action == QXPerforce::kAdd) return client->RevertFile(depot.c_str());
  return client->MarkForDelete(depot.c_str());
}

bool ScriptVersionControl::GetOpenedScripts(std::vector<std::string>& names) const {
  names.clear();
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  std::vector<std::string> files;
  if (client == nullptr || !client->GetOpenedFiles(nullptr, files)) return false;
  for (const std::string& file : files) {
    // Depot paths compare without letter case.
    if (file.size() <= m_depotFolder.size() ||
        strncasecmp(file.c_str(), m_depotFolder.c_str(), m_depotFolder.size()) != 0) {
      continue;
    }
    names.push_back(file.substr(m_depotFolder.size()));
  }
  return true;
}

bool ScriptVersionControl::CheckIn(const std::vector<std::string>& names, const char* description) const {
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  if (client == nullptr) return true;
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    const std::string depot = DepotPath(name.c_str());
    QXPerforce::FileInfo info;
    if (client->GetFileInfo(depot.c_str(), info) && QXPerforce::IClient::IsCheckedOut(info)) paths.push_back(depot);
  }
  if (paths.empty()) return true;
  int32_t number = 0;
  return client->CreateChangelist(description, paths, number) && client->SubmitNumberedChangelist(number);
}

uint32_t ScriptVersionControl::GetOtherCheckouts(const char* name, bool includeSelf, std::string& text) const {
  text.clear();
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  if (client == nullptr) return 0;
  std::string path = DepotPath(name);
  if (strcasestr(path.c_str(), ".osc") == nullptr) path += ".osc";
  GetUserListFunctor users;
  if (includeSelf) {
    users.m_text = MRPerforce::Perforce::GetUserName();
    users.m_count = 1;
  }
  QXPerforce::FileInfo info;
  if (client->GetFileInfo(path.c_str(), info)) info.ForEachOtherOpen(users);
  text = users.m_text;
  return users.m_count;
}

bool ScriptVersionControl::NewerFilesAvailable() const {
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  char wildcard[kPathSize];
  GetDepotWildcard(wildcard, sizeof wildcard);
  return client != nullptr && client->NewerFilesAvailable(wildcard);
}

bool ScriptVersionControl::SyncScripts(std::vector<std::string>& updated, std::vector<std::string>& unresolved) const {
  updated.clear();
  unresolved.clear();
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  if (client == nullptr) return false;
  char wildcard[kPathSize];
  GetDepotWildcard(wildcard, sizeof wildcard);
  std::vector<std::string> paths;
  if (!client->SyncAndGetUpdatedFiles(wildcard, paths)) return false;
  for (const std::string& path : paths) {
    QXPerforce::FileInfo info;
    const bool known = client->GetFileInfo(path.c_str(), info);
    if (known && info.headAction == QXPerforce::kDelete) continue;
    const std::string name = path.size() > m_depotFolder.size() ? path.substr(m_depotFolder.size()) : path;
    (known && info.unresolved ? unresolved : updated).push_back(name);
  }
  return true;
}

void ScriptVersionControl::UpdateScriptsFromPerforce(HWND parent, const CompileScripts& compile) const {
  if (!IsPerforceEnabled() || !NewerFilesAvailable()) return;
  if (MessageBoxA(parent, "Newer scripts are available in Perforce, update?", kCaption,
                  MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  std::vector<std::string> updated;
  std::vector<std::string> unresolved;
  if (!SyncScripts(updated, unresolved)) {
    MessageBoxA(parent, "Unable to update scripts from Perforce", kCaption, MB_OK | MB_ICONERROR);
    return;
  }
  std::vector<std::string> scripts;
  for (const std::string& name : updated) {
    // The compile and the compiled-script store take the bare script name.
    if (EndsWithScriptExtension(name)) scripts.push_back(name.substr(0, name.size() - 4));
  }
  if (!unresolved.empty()) {
    std::string text = "The following scripts need to be externally resolved:\n\n";
    for (size_t i = 0; i < unresolved.size() && i < 10; ++i) text += unresolved[i] + "\n";
    if (unresolved.size() > 10) text += "\nFile list was trimmed\n";
    MessageBoxA(parent, text.c_str(), kCaption, MB_OK | MB_ICONWARNING);
  }
  if (!scripts.empty() && compile) compile(scripts);
}

bool ScriptVersionControl::IsPerforceEnabled() { return bPerforceEnabled.GetBool(); }

const char* ScriptVersionControl::GetStatusName(uint32_t status) {
  switch (status) {
    case kCheckedIn:
      return "Checked In";
    case kCheckedOutElsewhere:
    case kCheckedOutHere:
      return "Checked Out";
    case kNotAdded:
      return "Not Added";
    default:
      return "<Unknown>";
  }
}

}  // namespace MRScript
