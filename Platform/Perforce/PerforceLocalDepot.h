#pragma once
// PerforceLocalDepot: the local stand-in for a Perforce server. The depot
// lives in a store folder: each depot folder is a folder there, holding each
// file's submitted revisions as "<name>#<n>". The workspace folder mirrors
// the depot ("//A/B/c.xml" is "<workspace>/A/B/c.xml"). Paths are depot
// paths or paths inside the workspace. Opened files, locks and pending
// changelists live as long as the connection. A test may make a command
// refuse (Refuse). UI thread only.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/Perforce/PerforceClient.h"

class PerforceLocalDepot : public PerforceConnection {
 public:
  // Both folders end with a separator; they are created when missing.
  PerforceLocalDepot(std::string storeFolder, std::string workspaceFolder);

  bool Run(const std::string& command, const std::string& input, std::string& output) override;

  // The command verb ("edit", "add" ...) fails from now on.
  void Refuse(const std::string& verb) { m_refused.insert(verb); }
  // The number of submitted revisions of a depot or workspace path (0 for none).
  int GetRevisionCount(const std::string& path) const;
  // The commands run so far, in order.
  const std::vector<std::string>& GetHistory() const { return m_history; }

 private:
  struct Opened {
    bool add = false;
    bool locked = false;
  };
  // The depot-relative path ("A/B/c.xml"); false for a path outside depot and workspace.
  bool Relative(const std::string& path, std::string& relative) const;
  std::string RevisionPath(const std::string& relative, int revision) const;
  bool Sync(const std::string& relative);
  bool ChangeIn(const std::string& input, std::string& output);
  bool Submit(int number);

  std::string m_store;
  std::string m_workspace;
  std::map<std::string, Opened> m_opened;  // by relative path
  std::map<int, std::vector<std::string>> m_changes;
  int m_nextChange = 1;
  std::set<std::string> m_refused;
  std::vector<std::string> m_history;
};
