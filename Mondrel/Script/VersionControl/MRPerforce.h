#pragma once
// MRPerforce::Perforce: the editor's one Perforce connection for script
// sources, made by start-up before MondrelVM and destroyed right after it.
// With "bUseVersionControl:General" on it creates the client with its error
// logger (the "Perforce" log, opened on the first message) and its login
// interface (dialog 422), then sets the user and workspace saved in the
// preferences (or their Ostrel fallbacks, else the login name and that
// user's first workspace). The preferences page switches the pair through
// SetUserAndWorkspace, which goes back to the previous pair when the new one
// is refused. Other parts take counted references to the client from
// GetClient and test them for null. UI thread (the logger: any thread).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/misc/VersionControl/IClient.h"
#include "Mondrel/misc/VersionControl/QXPerforce.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTSingleton.h"
#include "QXSystem/QXFixedString.h"

class QXLog;

namespace MRPerforce {

namespace PerforceInternal {

class ErrorLogger : public QXPerforce::IErrorLogger {
 public:
  // Closes and frees the log when it was made.
  ~ErrorLogger() override;
  // Makes the log on the first call, then writes text.
  void Log(const char* text) override;
  // The log, null before the first message.
  const QXLog* GetLog() const { return m_log.get(); }

 private:
  QXSpinLock m_lock;
  std::unique_ptr<QXLog> m_log;
};

class LoginInterface : public QXPerforce::ILoginInterface {
 public:
  static constexpr uint16_t kDialog = 422;
  static constexpr int kUserEdit = 5456;
  static constexpr int kPasswordEdit = 5457;

  // Runs dialog 422 without owner: user shown (read-only unless empty), the
  // typed user and password given back; false after Cancel, which empties both.
  bool PromptLogin(QXFixedString& user, std::string& password) override;
  uint32_t GetMaxLoginAttempts() override { return 3; }
};

}  // namespace PerforceInternal

class Perforce : public QXTSingletonSDM<Perforce> {
 public:
  // Create and Destroy come from QXTSingletonSDM.

  // The client, null without a Perforce interface or without a client. With
  // no interface made, a connection a caller set on the process's client is
  // used as it stands.
  static QXPerforce::ClientPointer GetClient();
  // The user files are opened as ("" without a client).
  static std::string GetUserName();

  bool HasClient() const { return m_client != nullptr; }
  // With a client its current pair, else "sUsername:Perforce" and "sWorkspace:Perforce".
  void GetUserAndWorkspace(QXFixedString& user, QXFixedString& workspace) const;
  // Applies the pair; accepted, it is saved in "sUsername:Perforce" and
  // "sWorkspace:Perforce". Refused, the previous pair is applied again and
  // written to the Ostrel fallbacks, the saved pair stays. False without a client.
  bool SetUserAndWorkspace(const char* user, const char* workspace);
  // Sets user (empty: the login name) and workspace (empty: the user's first);
  // false when no workspace is left or the client refuses it.
  bool ApplyUserAndWorkspace(const char* user, const char* workspace);
  // The workspaces of user; false without a client or when the server refuses.
  bool ListWorkspaces(const char* user, std::vector<QXFixedString>& workspaces) const;

  const PerforceInternal::ErrorLogger& GetErrorLogger() const { return m_errorLogger; }

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<Perforce>;
  Perforce();
  ~Perforce();

  QXPerforce::ClientPointer m_client;
  PerforceInternal::ErrorLogger m_errorLogger;
  PerforceInternal::LoginInterface m_loginInterface;
};

}  // namespace MRPerforce
