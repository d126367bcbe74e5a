#include "Mondrel/misc/VersionControl/QXPerforce.h"

#include "Mondrel/misc/VersionControl/FileInfo.h"
#include "Platform/Perforce/PerforceClient.h"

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
