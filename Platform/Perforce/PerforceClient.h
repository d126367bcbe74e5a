#pragma once
// PerforceClient: the process's Perforce connection (GetPerforceClient) and
// the few operations the game data runs on it directly (the dialogue views'
// folder, sync, add, edit, lock and changelists). Perforce counts as
// available only with a connection; the editor's client (QXPerforce) and the
// Perforce COM object reach the same connection. Each operation runs its
// command on the connection and is false on failure or without a
// connection. The connection built here is the local stand-in,
// PerforceLocalDepot. UI thread only.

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

  // The workspace folder of a depot folder: the folder of the first file
  // "have" lists below it.
  bool GetDiskDirectory(const char* depotFolder, std::string& localFolder);
  bool SyncFile(const char* path);
  bool AddFile(const char* path);
  bool CheckoutFile(const char* path);
  bool LockFile(const char* path, bool lock);
  bool RevertFile(const char* path);
  bool MarkForDelete(const char* path);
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
