/*
 * Fills a local Perforce depot by driving a PerforceClient over a PerforceLocalDepot: source files
 * are copied into the main workspace, added, and submitted together in one changelist. The users
 * file is written only after the submit, and a later call that finds it returns true without
 * changing anything. A run that stops before that file is created goes through all the steps again
 * on the next call.
 */
#include "tools/SampleData/SampleDepot.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Perforce/PerforceLocalDepot.h"

namespace SampleData {

bool WriteSampleDepot(const std::string& folder, const std::string& sourceFolder, const std::string& user,
                      std::string& error) {
  namespace fs = std::filesystem;
  // Made absolute because paths below it are also written into the users file, where a relative
  // one would depend on the directory of whichever process reads it.
  const fs::path root = (fs::absolute(folder) / "Perforce").lexically_normal();
  const fs::path depot = root / "Depot";
  const fs::path main = root / "Main";
  std::error_code failure;
  // A depot written before stays as the user left it.
  if (fs::exists(depot / PerforceLocalDepot::kUsersFile, failure)) return true;
  const std::string scripts = "QRNVData/current/Source/Scripts/";
  fs::create_directories(main / scripts, failure);
  PerforceClient client;
  client.SetConnection(std::make_unique<PerforceLocalDepot>(depot.string(), main.string(), user, user + "-main"));
  std::vector<std::string> files;
  // With the error code overload, a source folder that cannot be opened gives an empty range
  // instead of an exception; the empty list is then caught before the submit.
  for (const fs::directory_entry& entry : fs::directory_iterator(sourceFolder, failure)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    const fs::path local = main / scripts / entry.path().filename();
    // The copy has to come first: AddFile is given the path of the workspace copy, and it is
    // skipped when the copy fails.
    if (!fs::copy_file(entry.path(), local, fs::copy_options::overwrite_existing, failure) ||
        !client.AddFile(local.string().c_str())) {
      error = "cannot add " + name + " to the sample depot";
      return false;
    }
    files.push_back("//" + scripts + name);
  }
  int32_t number = 0;
  if (files.empty() || !client.CreateChangelist("Sample scripts", files, number) ||
      !client.SubmitNumberedChangelist(number)) {
    error = "cannot submit the sample scripts to the sample depot";
    return false;
  }
  // The accounts last: the stand-in takes any workspace name until they exist.
  std::ofstream accounts(depot / PerforceLocalDepot::kUsersFile, std::ios::binary | std::ios::trunc);
  accounts << "// The sample depot's user and workspaces.\n"
           << "user " << user << "\n"
           << "workspace " << user << "-main " << user << " " << main.string() << "\n"
           << "workspace " << user << "-second " << user << " " << (root / "Second").string() << "\n";
  // Closing flushes the buffer, so the check below also catches a write that fails only at the
  // end.
  accounts.close();
  if (!accounts) {
    error = "cannot write the sample depot's users";
    return false;
  }
  return true;
}

}  // namespace SampleData
