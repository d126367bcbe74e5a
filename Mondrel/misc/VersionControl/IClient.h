#pragma once
// QXPerforce::IClient: the counted client interface. The virtual primitives
// are implemented over a transport (COMClient: the Perforce COM object); the
// operations below are built on them. Every operation with a required
// argument returns false at once, after logging its "ERR: No ..." message,
// when the argument is null, and then sends nothing. Each opens and closes
// its own connection unless it says otherwise; a failed connection or login
// fails it before any command. Every list a caller passes is emptied first.
// UI thread only; counted with interlocked changes.

#include <cstdint>
#include <string>
#include <vector>

#include "Mondrel/misc/VersionControl/QXPerforce.h"
#include "QXSystem/QXIntrusiveRefCounted.h"

namespace QXPerforce {

class IClient : public QXIntrusiveRefCounted {
 public:
  // logger (borrowed, may be null) receives the operations' messages.
  explicit IClient(IErrorLogger* logger) : m_logger(logger) {}
  ~IClient() override;

  virtual bool SetUser(const char* name) = 0;
  virtual bool GetUser(std::string& name) = 0;
  virtual bool SetWorkspace(const char* name) = 0;
  virtual bool GetWorkspace(std::string& name) = 0;
  // Connects and makes sure the user is logged in.
  virtual bool Connect() = 0;
  virtual bool Disconnect() = 0;
  // Runs one command; lines receives its output lines in order.
  virtual bool RunCommand(const char* command, std::vector<std::string>& lines) = 0;
  // A field of the form the last command gave.
  virtual bool GetFormField(const char* field, std::string& value) = 0;
  virtual bool GetFormFieldList(const char* field, std::vector<std::string>& values) = 0;
  virtual bool GetFormFieldList(const char* field, std::vector<QXFixedString>& values);
  // A field of the form the next command sends.
  virtual bool SetFormField(const char* field, const char* value) = 0;
  virtual bool SetFormFieldList(const char* field, const std::vector<std::string>& values) = 0;
  virtual bool SetFormFieldList(const char* field, const std::vector<QXFixedString>& values);

  // Takes the logger away (its owner is going).
  void DetachLogger() { m_logger = nullptr; }

  // The local folder of a depot folder: the folder of the first file "have" lists.
  bool GetDiskDirectory(const char* depotDirectory, std::string& localDirectory);
  bool SyncFile(const char* path);
  // Syncs search; updated receives the depot paths of the files it updated.
  bool SyncAndGetUpdatedFiles(const char* search, std::vector<std::string>& updated);
  bool AddFile(const char* path);
  bool CheckoutFile(const char* path);
  bool RevertFile(const char* path);
  bool MarkForDelete(const char* path);
  bool LockFile(const char* path, bool lock);
  // A numbered changelist of description holding files; number is 0 until
  // the server names it. Refuses an empty description.
  bool CreateChangelist(const char* description, const std::vector<std::string>& files, int32_t& number);
  // Refuses the default changelist (0).
  bool SubmitNumberedChangelist(int32_t number);
  bool GetWorkspaces(const char* user, std::vector<QXFixedString>& workspaces);
  // The depot paths of the files open in this workspace (all of them for a null search).
  bool GetOpenedFiles(const char* search, std::vector<std::string>& depotPaths);
  bool GetFileInfo(const char* path, FileInfo& info);
  // A record per depot file of search, on one connection.
  bool GetAllFileInfo(const char* search, std::vector<FileInfo>& infos);
  // Whether a mapped file of search that is not deleted at head has a newer
  // head revision than this workspace has, on one connection.
  bool NewerFilesAvailable(const char* search);
  // Opened here: for a mapped file its opened flag, else whether it is open for add.
  static bool IsCheckedOut(const FileInfo& info);

  // On an open connection: the depot files matching search ("files").
  bool ListDepotFiles(const char* search, std::vector<std::string>& depotPaths);
  // On an open connection: the status of path ("fstat").
  bool RunFstat(const char* path, FileInfo& info);

 protected:
  void Log(const char* text) const;

 private:
  bool RunPlain(const std::string& command);
  // command followed by path, or message logged for a null path.
  bool RunFileCommand(const char* command, const char* path, const char* message);
  bool RunTaggedValues(const std::string& command, const char* key, std::vector<std::string>& values);

  IErrorLogger* m_logger;
};

}  // namespace QXPerforce
