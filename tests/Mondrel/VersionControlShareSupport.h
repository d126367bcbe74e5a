#pragma once
// A version-control network share for program tests of the real editor: the
// sample master's copy in "Net" with zeroed side files, the share's user
// list, and the editor INI that names the share; a second game folder can
// join the same share, and each folder can name its editor's user.

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"

// A form ID as the version-control window's first column shows it.
inline std::string FormIDColumnText(uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof(text), "%08X", id);
  return text;
}

// Zeroed side files of their sizes for the master in the share folder net (but the missing one).
inline void MakeSideFiles(const std::filesystem::path& net, const std::string& master, const char* missing) {
  const std::string base = std::filesystem::path(master).stem().string();
  const std::pair<const char*, uintmax_t> sides[] = {{".fud", 16777215u}, {".fvd", 8388607u}, {".fid", 2097151u}};
  for (const auto& [extension, size] : sides) {
    if (missing != nullptr && std::string(extension) == missing) continue;
    std::ofstream(net / (base + extension), std::ios::binary);
    std::filesystem::resize_file(net / (base + extension), size);
  }
}

// The editor INI of a game folder on the share "Net" with its backup folder "Backup".
inline void WriteShareEditorINI(const std::filesystem::path& root) {
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=1\r\nsNetwork Path=Net\r\n"
                                              "sNetworkMasterPath=Net\\\r\nsNewVersionBackupPath=Backup\\\r\n"
                                              "[HAVOK]\r\nfMaxTime=0.0166667\r\n";
}

// The share: the master's copy (of the local one's time), zeroed side files of their sizes (but the missing one), the user list.
inline void PrepareShare(const std::filesystem::path& root, const char* missing) {
  const std::filesystem::path net = root / "Net";
  std::filesystem::create_directories(net);
  std::filesystem::create_directories(root / "Backup");
  std::filesystem::copy_file(root / "Data" / SampleData::kMasterName, net / SampleData::kMasterName);
  // The local master is the share's version (a load offers no update).
  std::filesystem::last_write_time(net / SampleData::kMasterName,
                                   std::filesystem::last_write_time(root / "Data" / SampleData::kMasterName));
  MakeSideFiles(net, SampleData::kMasterName, missing);
  std::ofstream(net / "MondrelNetwork.ini") << "[已用]\r\n";
  WriteShareEditorINI(root);
}

// A second game folder (made by PrepareSampleDataFolder) on the share of
// first: its "Net" is the first folder's, its local master of the share's
// time (a load offers no update), its own backup folder.
inline void JoinShare(const std::filesystem::path& root, const std::filesystem::path& first) {
  std::filesystem::create_directory_symlink(first / "Net", root / "Net");
  std::filesystem::create_directories(root / "Backup");
  std::filesystem::last_write_time(root / "Data" / SampleData::kMasterName,
                                   std::filesystem::last_write_time(first / "Net" / SampleData::kMasterName));
  WriteShareEditorINI(root);
}

// The share's user list: the names in slots 1, 2, ... in order.
inline void WriteShareUsers(const std::filesystem::path& net, const std::vector<std::string>& names) {
  std::ofstream users(net / "MondrelNetwork.ini");
  users << "[已用]\r\n";
  for (size_t slot = 1; slot <= names.size(); ++slot) {
    users << slot << "=" << names[slot - 1] << "\r\n" << names[slot - 1] << "=" << slot << "\r\n";
  }
}

// The login name the editor takes as its user (before any remapping); empty when unknown.
inline std::string LoginName() {
  const passwd* account = getpwuid(getuid());
  return account != nullptr && account->pw_name != nullptr ? account->pw_name : "";
}

// The editor of a game folder runs as user name: the preferences remap the login name to it.
inline void RunEditorAsUser(const std::filesystem::path& root, const std::string& name) {
  std::ofstream(root / "VardelEditorPrefs.ini", std::ios::app) << "[ReMapIDs]\r\n" << LoginName() << "=" << name << "\r\n";
}

// The check-in lock file of the sample master on the share.
inline std::filesystem::path CheckInLockFile(const std::filesystem::path& root) {
  return root / "Net" / (std::filesystem::path(SampleData::kMasterName).stem().string() + "CheckInLock.dat");
}
