#include "Platform/Perforce/PerforceLocalDepot.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "Platform/Win32/Win32Path.h"

namespace fs = std::filesystem;

namespace {

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

std::string Slashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace

PerforceLocalDepot::PerforceLocalDepot(std::string storeFolder, std::string workspaceFolder)
    : m_store(WithSeparator(Slashes(Win32ResolvePath(storeFolder.c_str())))),
      m_workspace(WithSeparator(Slashes(Win32ResolvePath(workspaceFolder.c_str())))) {
  std::error_code error;
  fs::create_directories(m_store, error);
  fs::create_directories(m_workspace, error);
}

bool PerforceLocalDepot::Relative(const std::string& path, std::string& relative) const {
  const std::string slashed = Slashes(path);
  if (slashed.rfind("//", 0) == 0) {
    relative = slashed.substr(2);
  } else {
    const std::string resolved = Slashes(Win32ResolvePath(path.c_str()));
    if (resolved.rfind(m_workspace, 0) != 0) return false;
    relative = resolved.substr(m_workspace.size());
  }
  // A path that would leave the depot is none of its.
  return !relative.empty() && relative.find("..") == std::string::npos;
}

std::string PerforceLocalDepot::RevisionPath(const std::string& relative, int revision) const {
  return m_store + relative + "#" + std::to_string(revision);
}

int PerforceLocalDepot::GetRevisionCount(const std::string& path) const {
  std::string relative;
  if (!Relative(path, relative)) return 0;
  int count = 0;
  while (fs::exists(RevisionPath(relative, count + 1))) ++count;
  return count;
}

bool PerforceLocalDepot::Sync(const std::string& relative) {
  const int revisions = GetRevisionCount("//" + relative);
  // Nothing submitted, or opened here: the workspace file stays.
  if (revisions == 0 || m_opened.count(relative) != 0) return true;
  std::error_code error;
  const fs::path target = m_workspace + relative;
  fs::create_directories(target.parent_path(), error);
  if (fs::exists(target)) {
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, error);
  }
  return fs::copy_file(RevisionPath(relative, revisions), target, fs::copy_options::overwrite_existing, error);
}

bool PerforceLocalDepot::ChangeIn(const std::string& input, std::string& output) {
  std::istringstream form(input);
  std::vector<std::string> files;
  bool inFiles = false;
  for (std::string line; std::getline(form, line);) {
    if (line.rfind("Files:", 0) == 0) {
      inFiles = true;
    } else if (inFiles && !line.empty() && line[0] == '\t') {
      std::string relative;
      if (!Relative(line.substr(1), relative) || m_opened.count(relative) == 0) return false;
      files.push_back(relative);
    } else if (!line.empty() && line[0] != '\t') {
      inFiles = false;
    }
  }
  if (files.empty()) return false;
  const int number = m_nextChange++;
  m_changes[number] = files;
  output = "Change " + std::to_string(number) + " created.";
  return true;
}

bool PerforceLocalDepot::Submit(int number) {
  const auto change = m_changes.find(number);
  if (change == m_changes.end()) return false;
  for (const std::string& relative : change->second) {
    if (!fs::exists(m_workspace + relative)) return false;
  }
  std::error_code error;
  for (const std::string& relative : change->second) {
    const fs::path revision = RevisionPath(relative, GetRevisionCount("//" + relative) + 1);
    fs::create_directories(revision.parent_path(), error);
    if (!fs::copy_file(m_workspace + relative, revision, error)) return false;
    m_opened.erase(relative);
  }
  m_changes.erase(change);
  return true;
}

bool PerforceLocalDepot::Run(const std::string& command, const std::string& input, std::string& output) {
  m_history.push_back(command);
  const size_t space = command.find(' ');
  const std::string verb = command.substr(0, space);
  const std::string argument = space == std::string::npos ? std::string() : command.substr(space + 1);
  if (m_refused.count(verb) != 0) return false;
  if (verb == "change") {
    if (argument == "-o") {
      output = "Change:\tnew\n\nDescription:\n\t<enter description here>\n\nFiles:\n";
      return true;
    }
    return argument == "-i" && ChangeIn(input, output);
  }
  if (verb == "submit") {
    return argument.rfind("-c ", 0) == 0 && Submit(std::atoi(argument.c_str() + 3));
  }
  std::string relative;
  if (!Relative(argument, relative)) return false;
  if (verb == "have") {
    output = m_workspace + WithSeparator(relative);
    return true;
  }
  if (verb == "sync") return Sync(relative);
  const bool opened = m_opened.count(relative) != 0;
  if (verb == "edit") {
    if (opened || GetRevisionCount("//" + relative) == 0) return false;
    m_opened[relative] = Opened{};
    return true;
  }
  if (verb == "add") {
    if (opened || GetRevisionCount("//" + relative) != 0 || !fs::exists(m_workspace + relative)) return false;
    m_opened[relative] = Opened{true, false};
    return true;
  }
  if (verb == "lock" || verb == "unlock") {
    if (!opened) return false;
    m_opened[relative].locked = verb == "lock";
    return true;
  }
  return false;
}
