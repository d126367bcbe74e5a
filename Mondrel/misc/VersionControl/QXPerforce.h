#pragma once
// QXPerforce: the editor's Perforce client operations over the process's
// Perforce connection. Each takes a depot or local path and answers whether
// it succeeded; without a connection every one fails. Made by CreateClient
// (the local stand-in depot of "sDepotFolder:Perforce", its workspace folder
// "sWorkspaceFolder:Perforce" until a workspace sets its own) with an error
// logger for its failures and a login interface that asks for a password
// when the server wants one; handed out as a counted reference by
// MRPerforce::Perforce. UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QXSystem/QXFixedString.h"

class PerforceClient;

class QXPerforce {
 public:
  // Action codes of FileInfo.
  enum Action : uint32_t { kNone = 0, kAdd = 1, kEdit = 2, kDelete = 3, kBranch = 4, kIntegrate = 5 };

  class FileInfo;
  struct OtherCheckout {
    std::string user;
    std::string client;
    uint32_t action = kNone;
    std::string change;
  };
  // Visited once per other-checkout record; anything but 1 stops the visit.
  class IForEachOtherCheckoutFunctor {
   public:
    virtual ~IForEachOtherCheckoutFunctor() = default;
    virtual int32_t operator()(const OtherCheckout& checkout) = 0;
  };

  // Receives the client's failure texts; any thread.
  class IErrorLogger {
   public:
    virtual ~IErrorLogger() = default;
    virtual void LogError(const char* text) = 0;
  };
  // Asks the user for a login: user may be changed; false when the user gave up.
  class ILoginInterface {
   public:
    virtual ~ILoginInterface() = default;
    virtual bool PromptForLogin(QXFixedString& user, QXFixedString& password) = 0;
    virtual uint32_t GetMaxLoginAttempts() = 0;
  };

  explicit QXPerforce(PerforceClient& client) : m_client(client) {}

  // Connects the process's client (kept when a connection exists) and makes
  // client over it with logger and login; false, with the reason logged and
  // client null, when there is no depot to connect to.
  static bool CreateClient(IErrorLogger* logger, ILoginInterface* login, std::shared_ptr<QXPerforce>& client);
  // Takes the logger and login interface away (their owner is going).
  void DetachServices() {
    m_logger = nullptr;
    m_login = nullptr;
  }

  void SetUser(const char* user);
  // The user files are opened as ("" when unknown).
  QXFixedString GetUser();
  // Logs in when needed, then sets workspace; false when either fails.
  bool SetWorkspace(const char* workspace);
  QXFixedString GetWorkspace();
  // The workspaces of user ("clients -u"), after a login when needed.
  bool GetWorkspaces(const char* user, std::vector<QXFixedString>& workspaces);
  // The depot paths of the files the workspace has open.
  bool GetOpenedFiles(std::vector<std::string>& files);

  // The workspace folder of a depot folder.
  bool GetDiskDirectory(const char* depotFolder, std::string& localFolder);
  // Syncs wildcard; updated receives the depot paths that changed.
  bool SyncAndGetUpdatedFiles(const char* wildcard, std::vector<std::string>& updated);
  bool AddFile(const char* path);
  bool CheckoutFile(const char* path);
  bool RevertFile(const char* path);
  bool MarkForDelete(const char* path);
  bool LockFile(const char* path, bool lock);
  bool CreateChangelist(const char* description, const std::vector<std::string>& paths, int32_t& number);
  bool SubmitNumberedChangelist(int32_t number);
  bool GetFileInfo(const char* path, FileInfo& info);
  // The information of every file below wildcard ("<depot folder>..."), in
  // one request; infos is emptied first.
  bool GetAllFileInfo(const char* wildcard, std::vector<FileInfo>& infos);
  // Whether the depot holds newer revisions below wildcard than the workspace.
  bool NewerFilesAvailable(const char* wildcard);
  // The user files are opened as.
  bool GetUserName(std::string& user);

  // The action code of an action name ("add", "edit" ...); kNone for others.
  static uint32_t ActionFromName(const std::string& name);

 private:
  // "login -s"; when not logged in, prompts through the login interface up
  // to its number of attempts, each answer tried with "login".
  bool EnsureLoggedIn();

  PerforceClient& m_client;
  IErrorLogger* m_logger = nullptr;
  ILoginInterface* m_login = nullptr;
};
