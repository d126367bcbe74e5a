#include "Platform/Perforce/PerforceClient.h"

#include <cstdio>
#include <cstdlib>

PerforceClient& GetPerforceClient() {
  static PerforceClient client;
  return client;
}

bool PerforceClient::Run(const std::string& command, const std::string& input, std::string& output) {
  output.clear();
  return m_connection != nullptr && m_connection->Run(command, input, output);
}

bool PerforceClient::Run(const std::string& command) {
  std::string output;
  return Run(command, "", output);
}

bool PerforceClient::GetDiskDirectory(const char* depotFolder, std::string& localFolder) {
  return depotFolder != nullptr && Run(std::string("have ") + depotFolder, "", localFolder) && !localFolder.empty();
}

bool PerforceClient::SyncFile(const char* path) { return path != nullptr && Run(std::string("sync ") + path); }

bool PerforceClient::AddFile(const char* path) { return path != nullptr && Run(std::string("add ") + path); }

bool PerforceClient::CheckoutFile(const char* path) { return path != nullptr && Run(std::string("edit ") + path); }

bool PerforceClient::LockFile(const char* path, bool lock) {
  return path != nullptr && Run(std::string(lock ? "lock " : "unlock ") + path);
}

bool PerforceClient::RevertFile(const char* path) { return path != nullptr && Run(std::string("revert ") + path); }

bool PerforceClient::MarkForDelete(const char* path) {
  return path != nullptr && Run(std::string("delete ") + path);
}

bool PerforceClient::GetUserName(std::string& user) {
  std::string output;
  if (!Run("info", "", output)) return false;
  user = output.substr(0, output.find('\n'));
  return !user.empty();
}

namespace {

void SplitLines(const std::string& text, std::vector<std::string>& lines) {
  lines.clear();
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
}

}  // namespace

bool PerforceClient::SetUser(const char* user) { return user != nullptr && Run(std::string("set-user ") + user); }

bool PerforceClient::SetWorkspace(const char* workspace) {
  return workspace != nullptr && Run(std::string("set-client ") + workspace);
}

bool PerforceClient::GetWorkspace(std::string& workspace) {
  std::string output;
  if (!Run("info", "", output)) return false;
  std::vector<std::string> lines;
  SplitLines(output, lines);
  workspace = lines.size() >= 2 ? lines[1] : std::string();
  return true;
}

bool PerforceClient::ListWorkspaces(const char* user, std::vector<std::string>& workspaces) {
  workspaces.clear();
  std::string output;
  if (user == nullptr || user[0] == '\0' || !Run(std::string("clients -u ") + user, "", output)) return false;
  SplitLines(output, workspaces);
  return true;
}

bool PerforceClient::IsLoggedIn() { return Run("login -s"); }

bool PerforceClient::Login(const char* password) {
  std::string output;
  return Run("login", std::string(password != nullptr ? password : "") + "\n", output);
}

bool PerforceClient::GetOpenedFiles(std::vector<std::string>& files) {
  files.clear();
  std::string output;
  if (!Run("opened", "", output)) return false;
  SplitLines(output, files);
  return true;
}

bool PerforceClient::GetFileStatus(const char* path, std::string& status) {
  return path != nullptr && Run(std::string("fstat ") + path, "", status);
}

bool PerforceClient::SyncFiles(const char* wildcard, bool preview, std::vector<std::string>& updated) {
  updated.clear();
  std::string output;
  if (wildcard == nullptr || !Run(std::string(preview ? "sync -n " : "sync ") + wildcard, "", output)) return false;
  for (size_t start = 0; start < output.size();) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    if (end > start) updated.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

bool PerforceClient::CreateChangelist(const char* description, const std::vector<std::string>& files,
                                      int32_t& number) {
  std::string form;
  if (!Run("change -o", "", form)) return false;
  // The form's description and files are replaced by ours.
  const size_t cut = form.find("\nDescription:");
  form = (cut == std::string::npos ? form : form.substr(0, cut + 1)) + "Description:\n\t" +
         (description != nullptr ? description : "") + "\n\nFiles:\n";
  for (const std::string& file : files) form += "\t" + file + "\n";
  std::string output;
  if (!Run("change -i", form, output)) return false;
  // "Change <number> created."
  int parsed = 0;
  if (std::sscanf(output.c_str(), "Change %d created.", &parsed) != 1 || parsed <= 0) return false;
  number = parsed;
  return true;
}

bool PerforceClient::SubmitNumberedChangelist(int32_t number) {
  return number > 0 && Run("submit -c " + std::to_string(number));
}
