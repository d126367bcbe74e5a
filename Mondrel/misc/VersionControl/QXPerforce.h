#pragma once
// QXPerforce: the editor's Perforce client operations over the process's
// Perforce connection. Each takes a depot or local path and answers whether
// it succeeded; without a connection every one fails. Handed out as a
// counted reference by MRPerforce::Perforce. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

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

  explicit QXPerforce(PerforceClient& client) : m_client(client) {}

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
  PerforceClient& m_client;
};
