#include "Mondrel/Script/VersionControl/MRPerforce.h"

#include <algorithm>
#include <cstring>

#include "Mondrel/Script/ScriptDialog.h"
#include "Mondrel/misc/VersionControl/COMClient.h"
#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Process.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/QXLog.h"
#include "QXMain/SettingT.h"

namespace MRPerforce {

namespace {

using PerforcePref = SettingT<INIPrefSettingCollection>;
PerforcePref sUsername("", "sUsername:Perforce");
PerforcePref sWorkspace("", "sWorkspace:Perforce");
PerforcePref sPerforceUsername("", "sPerforceUsername:Ostrel");
PerforcePref sPerforceWorkspace("", "sPerforceWorkspace:Ostrel");

const char* PerforceText(const char* text) { return text != nullptr ? text : ""; }
bool IsEmptyText(const char* text) { return text == nullptr || text[0] == '\0'; }

// The text of control (the caller wipes a password after use).
std::string ReadLoginControlText(HWND dialog, int control) {
  HWND item = GetDlgItem(dialog, control);
  const int length = item != nullptr ? GetWindowTextLengthA(item) : 0;
  if (length <= 0) return std::string();
  std::string text(size_t(length) + 1, '\0');
  GetWindowTextA(item, text.data(), length + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Dialog 422: the user name (5456) and the password (5457).
class LoginDialog : public MRScript::ModalDialog {
 public:
  LoginDialog(QXFixedString& user, std::string& password) : m_user(user), m_password(password) {}

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_INITDIALOG) {
      const bool noUser = IsEmptyText(m_user.c_str());
      SetDlgItemTextA(GetWindow(), PerforceInternal::LoginInterface::kUserEdit, PerforceText(m_user.c_str()));
      // A known user only types the password.
      if (noUser) {
        EnableWindow(GetItem(IDOK), FALSE);
      } else {
        EnableWindow(GetItem(PerforceInternal::LoginInterface::kUserEdit), FALSE);
      }
      return ModalDialog::DialogProc(message, wParam, lParam);
    }
    if (message == WM_COMMAND) {
      const int control = LOWORD(wParam);
      if (control == PerforceInternal::LoginInterface::kUserEdit && HIWORD(wParam) == EN_CHANGE) {
        HWND edit = GetItem(PerforceInternal::LoginInterface::kUserEdit);
        EnableWindow(GetItem(IDOK), edit != nullptr && GetWindowTextLengthA(edit) > 0);
        return TRUE;
      }
      if (control == IDOK && HIWORD(wParam) == 0) {
        m_user = ReadLoginControlText(GetWindow(), PerforceInternal::LoginInterface::kUserEdit).c_str();
        m_password = ReadLoginControlText(GetWindow(), PerforceInternal::LoginInterface::kPasswordEdit);
        End(true);
        return TRUE;
      }
      if (control == IDCANCEL && HIWORD(wParam) == 0) {
        m_user = "";
        m_password.clear();
        End(false);
        return TRUE;
      }
    }
    return ModalDialog::DialogProc(message, wParam, lParam);
  }

 private:
  QXFixedString& m_user;
  std::string& m_password;
};

}  // namespace

namespace PerforceInternal {

ErrorLogger::~ErrorLogger() {
  QXSpinLockGuard guard(&m_lock);
  m_log.reset();
}

void ErrorLogger::Log(const char* text) {
  QXSpinLockGuard guard(&m_lock);
  if (m_log == nullptr) m_log = std::make_unique<QXLog>("Perforce", "Logs/Perforce", true, 4, 2048);
  m_log->Write(PerforceText(text), false);
}

bool LoginInterface::PromptLogin(QXFixedString& user, std::string& password) {
  LoginDialog dialog(user, password);
  if (dialog.DoModal(kDialog, nullptr)) return true;
  // Cancelled, or the dialog could not be made: nothing is given.
  user = "";
  std::fill(password.begin(), password.end(), '\0');
  password.clear();
  return false;
}

}  // namespace PerforceInternal

Perforce::Perforce() {
  if (!QRNLoadSettings::bUseVersionControl.GetBool()) return;
  QXFixedString user;
  QXFixedString workspace;
  GetUserAndWorkspace(user, workspace);
  if (IsEmptyText(user.c_str())) user = PerforceText(sPerforceUsername.GetString());
  if (IsEmptyText(workspace.c_str())) workspace = PerforceText(sPerforceWorkspace.GetString());
  if (QXPerforce::CreateCOMClient(&m_errorLogger, &m_loginInterface, m_client)) {
    SetUserAndWorkspace(user.c_str(), workspace.c_str());
    return;
  }
  m_client = nullptr;
  MessageBoxA(nullptr, "Unable to initialize perforce, check your logs for more information.", "Perforce Interface",
              MB_OK | MB_ICONWARNING);
}

Perforce::~Perforce() {
  // Counted references may outlive this object: they lose the logger and the
  // login interface before those go.
  if (m_client != nullptr) static_cast<QXPerforce::COMClient*>(m_client.Get())->DetachServices();
  m_client = nullptr;
}

QXPerforce::ClientPointer Perforce::GetClient() {
  if (const Perforce* perforce = GetSingletonOrNull()) return perforce->m_client;
  // A connection a caller set on the process is used as it stands.
  QXPerforce::ClientPointer client;
  if (GetPerforceClient().IsConnected()) QXPerforce::CreateCOMClient(nullptr, nullptr, client);
  return client;
}

std::string Perforce::GetUserName() {
  const QXPerforce::ClientPointer client = GetClient();
  if (client == nullptr) return std::string();
  std::string user;
  client->GetUser(user);
  return user;
}

void Perforce::GetUserAndWorkspace(QXFixedString& user, QXFixedString& workspace) const {
  if (m_client != nullptr) {
    std::string text;
    m_client->GetUser(text);
    user = text.c_str();
    m_client->GetWorkspace(text);
    workspace = text.c_str();
    return;
  }
  user = PerforceText(sUsername.GetString());
  workspace = PerforceText(sWorkspace.GetString());
}

bool Perforce::SetUserAndWorkspace(const char* user, const char* workspace) {
  if (m_client == nullptr) return false;
  QXFixedString previousUser;
  QXFixedString previousWorkspace;
  GetUserAndWorkspace(previousUser, previousWorkspace);
  const bool ok = ApplyUserAndWorkspace(user, workspace);
  if (ok) {
    // Saved only once it works, so a refused pair never becomes the next start's.
    sUsername.SetString(PerforceText(user));
    sWorkspace.SetString(PerforceText(workspace));
    return true;
  }
  sPerforceUsername.SetString(PerforceText(previousUser.c_str()));
  sPerforceWorkspace.SetString(PerforceText(previousWorkspace.c_str()));
  // The client goes back to where it was; one that had no workspace yet is
  // given none (an empty workspace would pick the user's first).
  if (IsEmptyText(previousWorkspace.c_str())) {
    m_client->SetUser(previousUser.c_str());
  } else {
    ApplyUserAndWorkspace(previousUser.c_str(), previousWorkspace.c_str());
  }
  return false;
}

bool Perforce::ApplyUserAndWorkspace(const char* user, const char* workspace) {
  if (m_client == nullptr) return false;
  QXFixedString name(PerforceText(user));
  if (IsEmptyText(name.c_str())) {
    char buffer[261] = {};
    DWORD size = sizeof buffer;
    if (GetUserNameA(buffer, &size)) name = buffer;
  }
  if (!IsEmptyText(name.c_str())) m_client->SetUser(name.c_str());
  QXFixedString chosen(PerforceText(workspace));
  if (IsEmptyText(chosen.c_str()) && !IsEmptyText(name.c_str())) {
    std::vector<QXFixedString> workspaces;
    if (m_client->GetWorkspaces(name.c_str(), workspaces) && !workspaces.empty()) chosen = workspaces.front();
  }
  if (IsEmptyText(chosen.c_str()) || !m_client->SetWorkspace(chosen.c_str())) return false;
  // The pair counts once the user is logged in on it.
  if (!m_client->Connect()) return false;
  m_client->Disconnect();
  return true;
}

bool Perforce::ListWorkspaces(const char* user, std::vector<QXFixedString>& workspaces) const {
  workspaces.clear();
  return m_client != nullptr && m_client->GetWorkspaces(user, workspaces);
}

}  // namespace MRPerforce
