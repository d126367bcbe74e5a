#pragma once
// PerforceClient: the editor's one Perforce client (GetPerforceClient). It
// holds a connection or none; Perforce counts as available only with one.
// Each operation runs one command on the connection ("info", "have", "sync",
// "sync -n", "add", "edit", "delete", "revert", "lock"/"unlock", "fstat",
// "change -o"/"change -i", "submit -c", "opened", "set-user", "set-client",
// "clients -u", "login -s", "login") and is false on failure or without a
// connection. The connection built here is the local
// stand-in, PerforceLocalDepot. UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PerforceConnection {
 public:
  virtual ~PerforceConnection() = default;
  // Runs command with input (the form "change -i" reads); output receives
  // what the command prints. False when the command fails.
  virtual bool Run(const std::string& command, const std::string& input, std::string& output) = 0;
};

class PerforceClient {
 public:
  bool IsConnected() const { return m_connection != nullptr; }
  // Takes over connection (null disconnects).
  void SetConnection(std::unique_ptr<PerforceConnection> connection) { m_connection = std::move(connection); }
  PerforceConnection* GetConnection() const { return m_connection.get(); }

  // The workspace folder of a depot folder.
  bool GetDiskDirectory(const char* depotFolder, std::string& localFolder);
  bool SyncFile(const char* path);
  bool AddFile(const char* path);
  bool CheckoutFile(const char* path);
  bool LockFile(const char* path, bool lock);
  bool RevertFile(const char* path);
  bool MarkForDelete(const char* path);
  // The user name the connection opens files as.
  bool GetUserName(std::string& user);
  // Who and where the connection works as; SetWorkspace is false when the
  // server refuses the workspace (unknown, or another user's).
  bool SetUser(const char* user);
  bool SetWorkspace(const char* workspace);
  bool GetWorkspace(std::string& workspace);
  // The workspaces of user, in the server's order.
  bool ListWorkspaces(const char* user, std::vector<std::string>& workspaces);
  // Whether the user needs no password now; Login gives one.
  bool IsLoggedIn();
  bool Login(const char* password);
  // The depot paths of the files this workspace has open.
  bool GetOpenedFiles(std::vector<std::string>& files);
  // The "fstat" lines of path ("field value", one a line); false when the
  // depot does not know it.
  bool GetFileStatus(const char* path, std::string& status);
  // Syncs a file or wildcard ("//A/..."); updated receives the depot paths
  // that changed. With preview nothing is changed.
  bool SyncFiles(const char* wildcard, bool preview, std::vector<std::string>& updated);
  // A new numbered changelist of description holding files (each opened).
  bool CreateChangelist(const char* description, const std::vector<std::string>& files, int32_t& number);
  bool SubmitNumberedChangelist(int32_t number);

 private:
  bool Run(const std::string& command, const std::string& input, std::string& output);
  bool Run(const std::string& command);

  std::unique_ptr<PerforceConnection> m_connection;
};

// The process's client.
PerforceClient& GetPerforceClient();
