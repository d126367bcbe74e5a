/*
 * Builds Perforce command lines from paths and numbers and runs them over the process's single
 * connection, reducing the outcome to true or false. The operations pass through the private Run,
 * which fails without a connection. Making a changelist takes two commands, reading the blank form
 * and sending it back filled in, and the number it yields is what a later submit needs.
 */
#include "Platform/Perforce/PerforceClient.h"

#include <cstdio>
#include <cstdlib>

#include "Platform/Perforce/PerforceOutput.h"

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
  localFolder.clear();
  std::string output;
  if (depotFolder == nullptr || !Run("have " + PerforceFolderSearch(depotFolder), "", output)) return false;
  // Only the first line counts; with a single line and no break, find gives npos and substr takes
  // the whole text.
  localFolder = PerforceHaveLineFolder(output.substr(0, output.find('\n')));
  return !localFolder.empty();
}

// This and the operations below refuse a null path before a command is built.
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

bool PerforceClient::CreateChangelist(const char* description, const std::vector<std::string>& files,
                                      int32_t& number) {
  std::string form;
  if (!Run("change -o", "", form)) return false;
  // The form's description and files are replaced by ours.
  const size_t cut = form.find("\nDescription:");
  // The cut keeps the line break before "Description:". From "Change:\tnew\n\nDescription:..." the
  // part "Change:\tnew\n\n" stays, and the new description and files follow it. A form without
  // that heading is kept whole.
  form = (cut == std::string::npos ? form : form.substr(0, cut + 1)) + "Description:\n\t" +
         (description != nullptr ? description : "") + "\n\nFiles:\n";
  for (const std::string& file : files) form += "\t" + file + "\n";
  std::string output;
  if (!Run("change -i", form, output)) return false;
  // "Change <number> created."
  int parsed = 0;
  // sscanf reports 1 once the number is converted, so "Change 7 created." gives 7. The caller's
  // number is left untouched on each failing path.
  if (std::sscanf(output.c_str(), "Change %d created.", &parsed) != 1 || parsed <= 0) return false;
  number = parsed;
  return true;
}

bool PerforceClient::SubmitNumberedChangelist(int32_t number) {
  return number > 0 && Run("submit -c " + std::to_string(number));
}
