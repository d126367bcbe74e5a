#pragma once
// PerforceLocalDepot: the local stand-in for a Perforce server. The depot
// lives in a store folder: each depot folder is a folder there, holding each
// file's submitted revisions as "<name>#<n>" (a deleting revision also has
// "<name>#<n>-delete"). The workspace folder mirrors the depot ("//A/B/c.xml"
// is "<workspace>/A/B/c.xml"), so every depot path is mapped into it. Paths
// are depot paths or paths inside the workspace.
//
// The files opened by every user and workspace live in the store ("#opened",
// one line each), so a second connection with another user sees them; each
// workspace's synced revisions live there too ("#have-<client>"). Pending
// changelists live as long as the connection. A test may make a command
// refuse (Refuse). UI thread only.
//
// Commands, answered in Perforce's shapes (PerforceCOM.md shows them):
// "info" (the user and the workspace, a line each), "have", "sync" (a file,
// or a folder's "..."), "sync -n" (what a sync would update), "files", "add",
// "edit", "delete", "revert", "lock", "unlock", "fstat" (tagged lines; a
// folder's "..." gives a record per file), "change -o", "change -i" (the
// form as input), "submit -c", "opened" (this workspace's open files, all or
// those of a search), "set-user <name>", "set-client <name>", "clients -u
// <user>", "login -s" (whether the user is logged in) and "login" (the
// password is the input's first line). A command's argument is the whole
// rest of its text, blanks included.
//
// Users and workspaces: the store's text file "#users" (absent: any user
// and workspace name is taken, the workspace folder stays as given) holds
// one entry a line, fields separated by blanks; empty lines and lines
// starting with "//" are skipped:
//   user <name> [<password>]          a user; with a password "login -s"
//                                     fails until "login" gave it
//   workspace <name> <owner> <root>   a workspace of owner; root (the rest of
//                                     the line) becomes the workspace folder
// With the file, "set-client" refuses a workspace that is not listed or is
// another user's, "clients -u" and the logins refuse an unlisted user.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Perforce/PerforceClient.h"

class PerforceLocalDepot : public PerforceConnection {
 public:
  // Both folders end with a separator; they are created when missing. user
  // and client name who opens files through this connection.
  PerforceLocalDepot(std::string storeFolder, std::string workspaceFolder, std::string user = "user",
                     std::string client = "workspace");

  bool Run(const std::string& command, const std::string& input, std::string& output) override;

  // The command verb ("edit", "add" ...) fails from now on.
  void Refuse(const std::string& verb) { m_refused.insert(verb); }
  // The number of submitted revisions of a depot or workspace path (0 for none).
  int GetRevisionCount(const std::string& path) const;
  // The commands run so far, in order.
  const std::vector<std::string>& GetHistory() const { return m_history; }

  // The store's users-and-workspaces file.
  static constexpr const char* kUsersFile = "#users";

  // Action codes of revisions and opened files.
  enum Action : int { kAdd = 1, kEdit = 2, kDelete = 3 };

 private:
  struct Opened {
    std::string relative;
    std::string user;
    std::string client;
    int action = kEdit;
    bool locked = false;
    bool unresolved = false;
  };
  // The depot-relative path ("A/B/c.xml"); false for a path outside depot and workspace.
  bool Relative(const std::string& path, std::string& relative) const;
  std::string RevisionPath(const std::string& relative, int revision) const;
  bool IsDeleted(const std::string& relative, int revision) const;
  // The depot-relative paths of files with revisions below folder ("" for all).
  std::vector<std::string> FilesBelow(const std::string& folder) const;

  std::vector<Opened> LoadOpened() const;
  bool SaveOpened(const std::vector<Opened>& opened) const;
  // This workspace's entry for relative, or null.
  static Opened* FindHere(std::vector<Opened>& opened, const std::string& relative, const std::string& client);
  std::map<std::string, int> LoadHave() const;
  bool SaveHave(const std::map<std::string, int>& have) const;

  // Brings relative to its head revision; false when that fails. restore
  // copies the head over an up-to-date unopened file too. updated tells
  // whether a newer revision came (or, opened here, left it unresolved).
  bool Sync(const std::string& relative, bool preview, bool restore, bool& updated);
  bool SyncCommand(const std::string& argument, bool preview, std::string& output);
  // A file (exact) or a "<folder>/..." search: the depot-relative file or folder.
  bool Search(const std::string& argument, std::string& below, bool& exact) const;
  bool Have(const std::string& argument, std::string& output);
  bool Revert(const std::string& relative);
  bool FileStatus(const std::string& relative, std::string& output);
  // The records of every file below folder (a depot folder ending in '/'),
  // each followed by an empty line.
  bool FolderStatus(const std::string& folder, std::string& output);
  bool ChangeIn(const std::string& input, std::string& output);
  bool Submit(int number);

  struct Accounts {
    bool present = false;
    std::map<std::string, std::string> passwords;  // user -> password ("" for none)
    struct Workspace {
      std::string owner;
      std::string root;
    };
    std::vector<std::pair<std::string, Workspace>> workspaces;  // in file order
  };
  Accounts LoadAccounts() const;
  // "set-user", "set-client", "clients" and "login".
  bool AccountCommand(const std::string& verb, const std::string& argument, const std::string& input,
                      std::string& output);

  std::string m_store;
  std::string m_workspace;
  std::string m_user;
  std::string m_client;
  std::map<int, std::vector<std::string>> m_changes;
  int m_nextChange = 1;
  std::set<std::string> m_refused;
  // The user whose password "login" took (empty: none).
  std::string m_loggedIn;
  std::vector<std::string> m_history;
};
