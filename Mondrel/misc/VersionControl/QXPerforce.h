#pragma once
// QXPerforce: the editor's Perforce client. IClient is a counted interface of
// primitive operations (user, workspace, connect, run a command, form fields)
// with the operations built on them (sync, add, edit, revert, delete, lock,
// changelists, submit, workspaces, opened files, file status); COMClient
// implements the primitives over the Perforce COM object. Callers give an
// error logger for every message and a login interface that asks the user
// for credentials. UI thread only (the logger: any thread).

#include <cstdint>
#include <string>

#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTSmartPointer.h"

namespace QXPerforce {

// What a file is opened for; any other text is kNone.
enum Action : uint32_t { kNone = 0, kAdd = 1, kEdit = 2, kDelete = 3, kBranch = 4, kIntegrate = 5 };
// The action of a Perforce action text ("add", "EDIT" ...), compared ignoring case.
Action ActionFromText(const std::string& text);

class IClient;
class COMClient;
class TaggedResults;
class FileInfo;
class OtherOpen;

// Receives every message of the client: the "ERR: No ..." texts of missing
// arguments and the COM object's error descriptions. Any thread.
class IErrorLogger {
 public:
  virtual ~IErrorLogger() = default;
  virtual void Log(const char* text) = 0;
};

// Asks the user for credentials: user comes in as known and may be changed;
// password receives what was typed (the caller wipes it after use). False
// when the user gave up.
class ILoginInterface {
 public:
  virtual ~ILoginInterface() = default;
  virtual bool PromptLogin(QXFixedString& user, std::string& password) = 0;
  virtual uint32_t GetMaxLoginAttempts() = 0;
};

using ClientPointer = QXTSmartPointer<IClient>;

// Makes the COM object (registering it once when it is not registered) and
// wraps it in a COMClient held by client; false, with the reason logged and
// client null, when that fails. Without a Perforce connection in the process
// the local stand-in of "sDepotFolder:Perforce" (workspace
// "sWorkspaceFolder:Perforce") becomes the connection first.
bool CreateCOMClient(IErrorLogger* logger, ILoginInterface* login, ClientPointer& client);
// Loads "p4com.dll", calls its "DllRegisterServer" and unloads it; false,
// with the reason logged, when any step fails.
bool RegisterCOMServer(IErrorLogger* logger);

}  // namespace QXPerforce
