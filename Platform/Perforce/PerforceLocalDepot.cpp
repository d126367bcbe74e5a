/*
 * Answers Perforce commands from a plain folder of files, so no server takes part. Run splits a
 * command into verb and argument and hands it to the matching method; depot paths and workspace
 * paths are both reduced to one relative path first. The store holds numbered copies of each
 * submitted file, a table of opened files shared by the workspaces and a table of synced revisions
 * for each workspace. Methods load these tables from disk, change them in memory and write them
 * back whole, so a change has to be saved before another method can see it. Numbered changelists
 * and the login are kept in members and not in the store.
 */
#include "Platform/Perforce/PerforceLocalDepot.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "Platform/Win32/Win32Path.h"

namespace fs = std::filesystem;

namespace {

// The closing separator lets folder and file names be joined directly. It also makes prefix tests
// exact: "C:/ws/" does not match "C:/ws2/a.txt", which "C:/ws" would.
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

const char* ActionName(int action) {
  switch (action) {
    case PerforceLocalDepot::kAdd:
      return "add";
    case PerforceLocalDepot::kDelete:
      return "delete";
    default:
      return "edit";
  }
}

// Names of the store's own files: '#' is in no depot file name.
constexpr const char* kOpenedFile = "#opened";
// The client name follows the prefix, so every workspace has its own table of synced revisions.
constexpr const char* kHavePrefix = "#have-";

}  // namespace

PerforceLocalDepot::PerforceLocalDepot(std::string storeFolder, std::string workspaceFolder, std::string user,
                                       std::string client)
    : m_store(WithSeparator(Slashes(Win32ResolvePath(storeFolder.c_str())))),
      m_workspace(WithSeparator(Slashes(Win32ResolvePath(workspaceFolder.c_str())))),
      m_user(std::move(user)),
      m_client(std::move(client)) {
  // Failures are not reported here; they show up later, when a command cannot read or write its
  // files.
  std::error_code error;
  fs::create_directories(m_store, error);
  fs::create_directories(m_workspace, error);
}

// With the workspace "C:/ws/", both "//data/a.txt" and "C:/ws/data/a.txt" give "data/a.txt". A
// path outside the workspace is refused, and so is one that leaves nothing after the prefix.
bool PerforceLocalDepot::Relative(const std::string& path, std::string& relative) const {
  const std::string slashed = Slashes(path);
  if (slashed.rfind("//", 0) == 0) {
    relative = slashed.substr(2);
  } else {
    const std::string resolved = Slashes(Win32ResolvePath(path.c_str()));
    if (resolved.rfind(m_workspace, 0) != 0) return false;
    relative = resolved.substr(m_workspace.size());
  }
  // A path that would leave the depot, or name the store's own files, is none of its.
  return !relative.empty() && relative.find("..") == std::string::npos && relative.find('#') == std::string::npos;
}

// Revision 2 of "data/a.txt" is the file "data/a.txt#2" in the store.
std::string PerforceLocalDepot::RevisionPath(const std::string& relative, int revision) const {
  return m_store + relative + "#" + std::to_string(revision);
}

// A deletion is a revision too: it has its numbered file, which keeps the count going, and a
// marker with "-delete" added to that name.
bool PerforceLocalDepot::IsDeleted(const std::string& relative, int revision) const {
  return revision > 0 && fs::exists(RevisionPath(relative, revision) + "-delete");
}

// Counts upward from 1 to the first number without a file, so the count is also the head revision
// and the numbers must have no gaps. It takes a depot or workspace path; callers with a relative
// one put "//" in front. 0 means nothing submitted, or a path that is not in the depot.
int PerforceLocalDepot::GetRevisionCount(const std::string& path) const {
  std::string relative;
  if (!Relative(path, relative)) return 0;
  int count = 0;
  while (fs::exists(RevisionPath(relative, count + 1))) ++count;
  return count;
}

// The folder is relative and empty for the whole depot. Every submitted file has a revision 1, so
// looking for that name alone lists each file once, including those whose latest revision is a
// deletion.
std::vector<std::string> PerforceLocalDepot::FilesBelow(const std::string& folder) const {
  std::vector<std::string> files;
  std::error_code error;
  const fs::path root = m_store + folder;
  if (!fs::is_directory(root, error)) return files;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // "<name>#1" stands for the file.
    if (name.size() < 2 || name.compare(name.size() - 2, 2, "#1") != 0) continue;
    const std::string full = Slashes(it->path().string());
    // Cuts the store folder from the front and the two characters "#1" from the end, leaving the
    // relative path.
    files.push_back(full.substr(m_store.size(), full.size() - m_store.size() - 2));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A line holds path, user and client, each ended by a tab, then action, locked and unresolved as
// numbers with spaces between. Tabs let paths contain spaces. A line that lacks a field is
// skipped, and a missing file gives an empty list.
std::vector<PerforceLocalDepot::Opened> PerforceLocalDepot::LoadOpened() const {
  std::vector<Opened> opened;
  std::ifstream file(m_store + kOpenedFile, std::ios::binary);
  for (std::string line; std::getline(file, line);) {
    std::istringstream fields(line);
    Opened entry;
    std::string action;
    int locked = 0;
    int unresolved = 0;
    if (std::getline(fields, entry.relative, '\t') && std::getline(fields, entry.user, '\t') &&
        std::getline(fields, entry.client, '\t') && (fields >> entry.action >> locked >> unresolved)) {
      entry.locked = locked != 0;
      entry.unresolved = unresolved != 0;
      opened.push_back(entry);
    }
  }
  return opened;
}

// Writes the whole table anew, so callers must pass the complete list they loaded, with the
// entries of other workspaces in it.
bool PerforceLocalDepot::SaveOpened(const std::vector<Opened>& opened) const {
  std::ofstream file(m_store + kOpenedFile, std::ios::binary | std::ios::trunc);
  for (const Opened& entry : opened) {
    file << entry.relative << '\t' << entry.user << '\t' << entry.client << '\t' << entry.action << ' '
         << int(entry.locked) << ' ' << int(entry.unresolved) << '\n';
  }
  // The flush brings write errors out before the result is taken.
  return bool(file.flush());
}

// Matches on the workspace and not on the user. The pointer goes into the caller's vector and is
// no longer valid once an entry is added or erased.
PerforceLocalDepot::Opened* PerforceLocalDepot::FindHere(std::vector<Opened>& opened, const std::string& relative,
                                                         const std::string& client) {
  for (Opened& entry : opened) {
    if (entry.relative == relative && entry.client == client) return &entry;
  }
  return nullptr;
}

// A file that was never synced has no entry, which callers read as revision 0. The table belongs
// to the current client, so after "set-client" another file is read.
std::map<std::string, int> PerforceLocalDepot::LoadHave() const {
  std::map<std::string, int> have;
  std::ifstream file(m_store + kHavePrefix + m_client, std::ios::binary);
  for (std::string line; std::getline(file, line);) {
    const size_t tab = line.rfind('\t');
    if (tab != std::string::npos) have[line.substr(0, tab)] = std::atoi(line.c_str() + tab + 1);
  }
  return have;
}

bool PerforceLocalDepot::SaveHave(const std::map<std::string, int>& have) const {
  std::ofstream file(m_store + kHavePrefix + m_client, std::ios::binary | std::ios::trunc);
  for (const auto& [relative, revision] : have) file << relative << '\t' << revision << '\n';
  return bool(file.flush());
}

// Brings one workspace file to the head revision. With 1 synced and 3 submitted, revision 3 is
// copied, the table is set to 3 and updated becomes true. Copying a file again at the same
// revision leaves updated false, so SyncCommand prints no line for it.
bool PerforceLocalDepot::Sync(const std::string& relative, bool preview, bool restore, bool& updated) {
  updated = false;
  const int head = GetRevisionCount("//" + relative);
  std::map<std::string, int> have = LoadHave();
  const int had = have.count(relative) != 0 ? have[relative] : 0;
  const fs::path target = m_workspace + relative;
  std::error_code error;
  // Nothing submitted: the workspace file stays. Up to date: nothing to do,
  // unless the workspace copy of an unopened file is to be restored.
  std::vector<Opened> opened = LoadOpened();
  Opened* here = FindHere(opened, relative, m_client);
  if (head == 0 || (had == head && (here != nullptr || !restore))) return true;
  updated = had != head;
  // The preview stops once updated is known and before anything on disk changes.
  if (preview) return true;
  if (here != nullptr) {
    // Opened here: the user's edits stay and wait to be resolved.
    if (updated && !here->unresolved) {
      // The synced revision is not raised here, so the next sync finds the same difference and
      // reports the file again.
      here->unresolved = true;
      return SaveOpened(opened);
    }
    return true;
  }
  if (IsDeleted(relative, head)) {
    // The deletion is recorded as the synced revision below, or every later sync would count the
    // file as out of date.
    fs::remove(target, error);
  } else {
    fs::create_directories(target.parent_path(), error);
    // A read-only workspace file cannot be overwritten, so write permission is added first.
    if (fs::exists(target)) fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, error);
    if (!fs::copy_file(RevisionPath(relative, head), target, fs::copy_options::overwrite_existing, error)) {
      return false;
    }
  }
  // Reached only after the copy has worked; a failed one leaves the old revision in the table and
  // the next sync tries again.
  have[relative] = head;
  return SaveHave(have);
}

bool PerforceLocalDepot::SyncCommand(const std::string& argument, bool preview, std::string& output) {
  // "<folder>/..." stands for every file below the folder.
  const bool wildcard = argument.size() >= 4 && argument.compare(argument.size() - 4, 4, "/...") == 0;
  std::string relative;
  // The added "." keeps the path from being empty, which Relative refuses. For "//..." it is asked
  // about "//.", gives ".", and the pop_back below leaves "", the whole depot.
  if (!Relative(wildcard ? argument.substr(0, argument.size() - 3) + "." : argument, relative)) return false;
  std::vector<std::string> files;
  if (wildcard) {
    relative.pop_back();
    files = FilesBelow(relative);
  } else {
    files.push_back(relative);
  }
  for (const std::string& file : files) {
    bool updated = false;
    // Taken before Sync changes the table, since the wording below depends on whether the file had
    // been synced earlier.
    const std::map<std::string, int> had = LoadHave();
    // A named file is restored from its revision; a folder's files only update.
    if (!Sync(file, preview, !wildcard, updated)) return false;
    if (!updated) continue;
    const int head = GetRevisionCount("//" + file);
    std::vector<Opened> opened = LoadOpened();
    if (FindHere(opened, file, m_client) != nullptr) {
      output += "//" + file + "#" + std::to_string(head) + " - is opened and not being changed\n";
      output += "//" + file + " - must resolve #" + std::to_string(head) + " before submitting\n";
      continue;
    }
    // A deletion is tested first, as it applies whether or not the file was synced before.
    const char* how = IsDeleted(file, head) ? " - deleted as " : had.count(file) != 0 ? " - updating " : " - added as ";
    output += "//" + file + "#" + std::to_string(head) + how + m_workspace + file + "\n";
  }
  return true;
}

// Sets below to a file's path when exact, otherwise to the prefix its files share: "//data/a.txt"
// gives "data/a.txt" and "//data/..." gives "data/". The length test comes first so that size() -
// 3 cannot wrap around.
bool PerforceLocalDepot::Search(const std::string& argument, std::string& below, bool& exact) const {
  exact = argument.size() < 3 || argument.compare(argument.size() - 3, 3, "...") != 0;
  if (exact) return Relative(argument, below);
  // "<folder>/..." and "<folder>..." stand for every file below the folder.
  if (!Relative(argument.substr(0, argument.size() - 3) + ".", below)) return false;
  below.pop_back();
  return true;
}

// Prints lines such as "//data/a.txt#2 - C:/ws/data/a.txt" from the synced table, without looking
// at the workspace itself. A single file that was not synced still succeeds, with no output. The
// folder answer at revision 0 gives PerforceClient::GetDiskDirectory a first line to read.
bool PerforceLocalDepot::Have(const std::string& argument, std::string& output) {
  std::string below;
  bool exact = false;
  if (!Search(argument, below, exact)) return false;
  for (const auto& [relative, revision] : LoadHave()) {
    if (exact ? relative != below : relative.rfind(below, 0) != 0) continue;
    output += "//" + relative + "#" + std::to_string(revision) + " - " + m_workspace + relative + "\n";
  }
  // Every depot path maps into the workspace, so a folder that has no file
  // yet still answers where its files go.
  if (output.empty() && !exact) output = "//" + below + "...#0 - " + m_workspace + below + "...\n";
  return true;
}

bool PerforceLocalDepot::Revert(const std::string& relative) {
  std::vector<Opened> opened = LoadOpened();
  Opened* here = FindHere(opened, relative, m_client);
  if (here == nullptr) return false;
  // Copied out because the erase below invalidates the pointer.
  const int action = here->action;
  opened.erase(opened.begin() + (here - opened.data()));
  if (!SaveOpened(opened)) return false;
  // An add keeps its workspace file; an edit or delete gets the synced revision back.
  if (action == kAdd) return true;
  std::map<std::string, int> have = LoadHave();
  // A file opened without ever being synced has no entry in the table, so the head revision is
  // taken.
  const int had = have.count(relative) != 0 ? have[relative] : GetRevisionCount("//" + relative);
  // No revision to copy, or one that is a deletion, leaves nothing to bring back.
  if (had == 0 || IsDeleted(relative, had)) return true;
  std::error_code error;
  const fs::path target = m_workspace + relative;
  fs::create_directories(target.parent_path(), error);
  return fs::copy_file(RevisionPath(relative, had), target, fs::copy_options::overwrite_existing, error);
}

bool PerforceLocalDepot::FileStatus(const std::string& relative, std::string& output) {
  const int head = GetRevisionCount("//" + relative);
  std::vector<Opened> opened = LoadOpened();
  const Opened* here = FindHere(opened, relative, m_client);
  bool known = head != 0;
  // An entry from another workspace is enough, so a file that is only opened for add elsewhere has
  // a status too.
  for (const Opened& entry : opened) known = known || entry.relative == relative;
  // A file neither submitted nor opened anywhere is not in the depot.
  if (!known) return false;
  std::map<std::string, int> have = LoadHave();
  std::ostringstream text;
  text << "depotFile //" << relative << "\n";
  text << "clientFile " << m_workspace << relative << "\n";
  text << "isMapped\n";
  if (head != 0) {
    // The action follows from the number: revision 1 is an add, later ones are edits, and the
    // marker makes either a delete.
    text << "headAction " << (IsDeleted(relative, head) ? "delete" : head == 1 ? "add" : "edit") << "\n";
    text << "headRev " << head << "\n";
  }
  if (have.count(relative) != 0) text << "haveRev " << have[relative] << "\n";
  if (here != nullptr) {
    text << "action " << ActionName(here->action) << "\n";
    text << "change default\n";
    text << "actionOwner " << here->user << "\n";
    if (here->unresolved) text << "unresolved\n";
  }
  // Other workspaces are numbered from 0, and their count comes last. With one of them the text
  // has "otherOpen0", "otherAction0" and "otherChange0" and then "otherOpen 1".
  int others = 0;
  std::ostringstream otherLines;
  for (const Opened& entry : opened) {
    if (entry.relative != relative || entry.client == m_client) continue;
    otherLines << "otherOpen" << others << " " << entry.user << "@" << entry.client << "\n";
    otherLines << "otherAction" << others << " " << ActionName(entry.action) << "\n";
    otherLines << "otherChange" << others << " default\n";
    ++others;
  }
  if (others != 0) text << otherLines.str() << "otherOpen " << others << "\n";
  output = text.str();
  return true;
}

bool PerforceLocalDepot::FolderStatus(const std::string& folder, std::string& output) {
  output.clear();
  std::string relative;
  // The folder arrives with its closing slash; the "." is added and taken off again as in
  // SyncCommand.
  if (!Relative(folder + ".", relative)) return false;
  relative.pop_back();
  std::vector<std::string> files = FilesBelow(relative);
  // Files opened for add have no revision yet.
  for (const Opened& entry : LoadOpened()) {
    if (entry.relative.rfind(relative, 0) == 0) files.push_back(entry.relative);
  }
  std::sort(files.begin(), files.end());
  // A submitted file that is also opened is in the list twice. unique only removes neighbours, so
  // the sort has to come first.
  files.erase(std::unique(files.begin(), files.end()), files.end());
  for (const std::string& file : files) {
    std::string record;
    // Each record is followed by an empty line, which separates it from the next.
    if (FileStatus(file, record)) output += record + "\n";
  }
  return true;
}

// Reads the file names from the tab lines below "Files:"; other headings end that part, and the
// description is not kept. Every file must be opened in this workspace, or the whole form is
// refused.
bool PerforceLocalDepot::ChangeIn(const std::string& input, std::string& output) {
  std::istringstream form(input);
  std::vector<std::string> files;
  std::vector<Opened> opened = LoadOpened();
  bool inFiles = false;
  for (std::string line; std::getline(form, line);) {
    if (line.rfind("Files:", 0) == 0) {
      inFiles = true;
    } else if (inFiles && !line.empty() && line[0] == '\t') {
      std::string relative;
      if (!Relative(line.substr(1), relative) || FindHere(opened, relative, m_client) == nullptr) return false;
      files.push_back(relative);
    } else if (!line.empty() && line[0] != '\t') {
      inFiles = false;
    }
  }
  if (files.empty()) return false;
  // The number is taken only after the checks, so a refused form uses none up. The files stay in
  // the opened table until Submit.
  const int number = m_nextChange++;
  m_changes[number] = files;
  output = "Change " + std::to_string(number) + " created.";
  return true;
}

bool PerforceLocalDepot::Submit(int number) {
  const auto change = m_changes.find(number);
  if (change == m_changes.end()) return false;
  std::vector<Opened> opened = LoadOpened();
  // The whole list is checked before the first revision is written, so an unresolved or missing
  // file refuses the change while the store is still untouched.
  for (const std::string& relative : change->second) {
    const Opened* here = FindHere(opened, relative, m_client);
    // A file waiting to be resolved cannot go in.
    if (here == nullptr || here->unresolved) return false;
    if (here->action != kDelete && !fs::exists(m_workspace + relative)) return false;
  }
  std::error_code error;
  std::map<std::string, int> have = LoadHave();
  for (const std::string& relative : change->second) {
    // Looked up again for every file, because the erase at the end of the loop moves the entries
    // behind it.
    Opened* here = FindHere(opened, relative, m_client);
    // With two revisions in the store the new one is 3. The count comes from the files on disk, so
    // each copy must be written before the same path is counted again.
    const int revision = GetRevisionCount("//" + relative) + 1;
    const fs::path path = RevisionPath(relative, revision);
    fs::create_directories(path.parent_path(), error);
    if (here->action == kDelete) {
      // Both files are empty: the first takes the revision number, the second marks it as a
      // deletion for IsDeleted.
      if (!std::ofstream(path, std::ios::binary) || !std::ofstream(path.string() + "-delete", std::ios::binary)) {
        return false;
      }
    } else if (!fs::copy_file(m_workspace + relative, path, error)) {
      return false;
    }
    have[relative] = revision;
    opened.erase(opened.begin() + (here - opened.data()));
  }
  // The file list belongs to this entry, so it can go only after the loops are done with it.
  m_changes.erase(change);
  return SaveOpened(opened) && SaveHave(have);
}

// Reads lines of the form "user <name> <password>" and "workspace <name> <owner> <root>", and
// skips those starting with "//". Without the file, present stays false and AccountCommand works
// without a list of users and workspaces.
PerforceLocalDepot::Accounts PerforceLocalDepot::LoadAccounts() const {
  Accounts accounts;
  std::ifstream file(m_store + kUsersFile, std::ios::binary);
  if (!file) return accounts;
  accounts.present = true;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("//", 0) == 0) continue;
    std::istringstream fields(line);
    std::string kind;
    std::string name;
    if (!(fields >> kind >> name)) continue;
    if (kind == "user") {
      std::string password;
      fields >> password;
      // The password may be left out and is then empty. A second line for the same user replaces
      // the first.
      accounts.passwords[name] = password;
    } else if (kind == "workspace") {
      Accounts::Workspace workspace;
      std::string root;
      // The root is the rest of the line, so it may contain spaces. A workspace without an owner
      // or root is left out.
      if (!(fields >> workspace.owner) || !std::getline(fields >> std::ws, root) || root.empty()) continue;
      workspace.root = root;
      accounts.workspaces.emplace_back(name, workspace);
    }
  }
  return accounts;
}

bool PerforceLocalDepot::AccountCommand(const std::string& verb, const std::string& argument,
                                        const std::string& input, std::string& output) {
  const Accounts accounts = LoadAccounts();
  const bool knownUser = !accounts.present || accounts.passwords.count(m_user) != 0;
  if (verb == "set-user") {
    // White space is refused because the name goes into the opened table, where a tab or line
    // break would split its line.
    if (argument.empty() || argument.find_first_of(" \t\r\n") != std::string::npos) return false;
    // The login belongs to one user, so it ends with a change to another. Setting the same user
    // again keeps it.
    if (argument != m_user) m_loggedIn.clear();
    m_user = argument;
    return true;
  }
  if (verb == "set-client") {
    if (argument.empty() || argument.find_first_of(" \t\r\n") != std::string::npos) return false;
    // Without accounts a client may have any name, and the workspace folder stays the same.
    if (!accounts.present) {
      m_client = argument;
      return true;
    }
    for (const auto& [name, workspace] : accounts.workspaces) {
      if (name != argument) continue;
      // Compared with the current user, so "set-user" has to come before "set-client" when both
      // change.
      if (workspace.owner != m_user) return false;
      m_client = name;
      m_workspace = WithSeparator(Slashes(Win32ResolvePath(workspace.root.c_str())));
      std::error_code error;
      fs::create_directories(m_workspace, error);
      return true;
    }
    return false;
  }
  if (verb == "clients") {
    if (argument.rfind("-u ", 0) != 0) return false;
    const std::string user = argument.substr(3);
    if (!accounts.present) {
      if (user == m_user && !m_client.empty()) {
        output = "client " + m_client + "\nOwner " + m_user + "\nRoot " + m_workspace + "\n\n";
      }
      return true;
    }
    // An unknown user is a failure, while a known one without workspaces succeeds with no output.
    if (accounts.passwords.count(user) == 0) return false;
    for (const auto& [name, workspace] : accounts.workspaces) {
      if (workspace.owner == user) output += "client " + name + "\nOwner " + user + "\nRoot " + workspace.root + "\n\n";
    }
    return true;
  }
  // "login -s" and "login".
  if (!knownUser) return false;
  // at() would throw for a missing name; the knownUser test above rules that out.
  const std::string password = accounts.present ? accounts.passwords.at(m_user) : std::string();
  // A user with an empty password counts as logged in without a "login".
  if (argument == "-s") return password.empty() || m_loggedIn == m_user;
  if (!argument.empty()) return false;
  // PerforceCOMObject::Run ends the password with a line break, which is cut off before comparing.
  const std::string given = input.substr(0, input.find_first_of("\r\n"));
  if (given != password) return false;
  m_loggedIn = m_user;
  return true;
}

// Expects output to be empty, because several branches append to it; PerforceClient::Run and
// PerforceCOMObject::Transport clear it beforehand. Verbs that take folders or have arguments of
// their own are handled first. What is left after "revert" works on one opened or submitted file,
// and an unknown verb ends in false.
bool PerforceLocalDepot::Run(const std::string& command, const std::string& input, std::string& output) {
  // Recorded before any check, so refused and failing commands are in the history as well.
  m_history.push_back(command);
  const size_t space = command.find(' ');
  const std::string verb = command.substr(0, space);
  std::string argument = space == std::string::npos ? std::string() : command.substr(space + 1);
  if (m_refused.count(verb) != 0) return false;
  if (verb == "info") {
    output = m_user + "\n" + m_client + "\n";
    return true;
  }
  if (verb == "set-user" || verb == "set-client" || verb == "clients" || verb == "login") {
    return AccountCommand(verb, argument, input, output);
  }
  if (verb == "opened") {
    std::string below;
    bool exact = false;
    if (!argument.empty() && !Search(argument, below, exact)) return false;
    for (const Opened& entry : LoadOpened()) {
      // Without an argument below is empty and exact is false, and since every path starts with
      // the empty string, all files opened in this workspace are listed.
      if (entry.client != m_client || !(exact ? entry.relative == below : entry.relative.rfind(below, 0) == 0)) continue;
      output += "depotFile //" + entry.relative + "\nclientFile " + m_workspace + entry.relative + "\naction " +
                ActionName(entry.action) + "\nchange default\nuser " + entry.user + "\nclient " + entry.client +
                "\n\n";
    }
    return true;
  }
  if (verb == "files") {
    std::string below;
    bool exact = false;
    if (!Search(argument, below, exact)) return false;
    std::vector<std::string> files = exact ? std::vector<std::string>{below} : FilesBelow(below);
    // A file opened for add is listed too, at revision 0, so its status is asked.
    for (const Opened& entry : LoadOpened()) {
      // Only adds need this, as a file opened for edit or delete already has a revision and is
      // found by FilesBelow.
      if (entry.action == kAdd && (exact ? entry.relative == below : entry.relative.rfind(below, 0) == 0)) {
        files.push_back(entry.relative);
      }
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    for (const std::string& file : files) {
      const int head = GetRevisionCount("//" + file);
      if (head == 0) {
        output += "//" + file + "#0 - add default change (text)\n";
        continue;
      }
      const char* action = IsDeleted(file, head) ? "delete" : head == 1 ? "add" : "edit";
      // The revision number also serves as the change number, so revision 3 is shown with "change
      // 3".
      output += "//" + file + "#" + std::to_string(head) + " - " + action + " change " + std::to_string(head) +
                " (text)\n";
    }
    return true;
  }
  if (verb == "change") {
    if (argument == "-o") {
      output = "Change:\tnew\n\nDescription:\n\t<enter description here>\n\nFiles:\n";
      return true;
    }
    return argument == "-i" && ChangeIn(input, output);
  }
  if (verb == "submit") {
    const int number = std::atoi(argument.c_str() + 3);
    if (argument.rfind("-c ", 0) != 0 || !Submit(number)) return false;
    output = "Submitting change " + std::to_string(number) + ".\nChange " + std::to_string(number) + " submitted.\n";
    return true;
  }
  if (verb == "sync") {
    const bool preview = argument.rfind("-n ", 0) == 0;
    return SyncCommand(preview ? argument.substr(3) : argument, preview, output);
  }
  // "fstat <folder>/..." answers one record per file below the folder.
  if (verb == "fstat" && argument.size() >= 4 && argument.compare(argument.size() - 4, 4, "/...") == 0) {
    // Drops the "..." and keeps the slash, so "//data/..." asks for "//data/".
    return FolderStatus(argument.substr(0, argument.size() - 3), output);
  }
  if (verb == "have") return Have(argument, output);
  std::string relative;
  if (!Relative(argument, relative)) return false;
  if (verb == "fstat") return FileStatus(relative, output);
  if (verb == "revert") return Revert(relative);
  std::vector<Opened> opened = LoadOpened();
  Opened* here = FindHere(opened, relative, m_client);
  const int head = GetRevisionCount("//" + relative);
  // A file counts as live when its latest revision exists and is not a deletion. Edit and delete
  // need a live file, add needs one that is not, so a deleted file can be added again and goes on
  // with the next revision number.
  const bool live = head != 0 && !IsDeleted(relative, head);
  if (verb == "edit" || verb == "delete") {
    if (here != nullptr || !live) return false;
    opened.push_back(Opened{relative, m_user, m_client, verb == "edit" ? kEdit : kDelete});
    if (verb == "delete") {
      std::error_code error;
      // The workspace file goes at once, not at submit; Revert copies it back from the store.
      fs::remove(m_workspace + relative, error);
    }
    return SaveOpened(opened);
  }
  if (verb == "add") {
    // The file must already be in the workspace, because Submit copies it from there.
    if (here != nullptr || live || !fs::exists(m_workspace + relative)) return false;
    opened.push_back(Opened{relative, m_user, m_client, kAdd});
    return SaveOpened(opened);
  }
  if (verb == "lock" || verb == "unlock") {
    if (here == nullptr) return false;
    here->locked = verb == "lock";
    return SaveOpened(opened);
  }
  return false;
}
