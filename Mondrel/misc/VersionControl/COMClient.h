#pragma once
// QXPerforce::COMClient: IClient's primitives over the Perforce COM object
// (Platform/Perforce/PerforceCOM.h), each one method call by its number. A
// failing call logs the object's error description (when it supports error
// information) and the primitive returns false. Connect logs in: "login -s",
// else up to the login interface's number of attempts, each a prompt, the
// user, the password given to the object and "login". UI thread only.

#include <string>
#include <vector>

#include "Mondrel/misc/VersionControl/IClient.h"

struct IPerforceCOM;
struct PerforceCOMCall;

namespace QXPerforce {

class COMClient : public IClient {
 public:
  // logger and login are borrowed; one reference of com is held.
  COMClient(IErrorLogger* logger, ILoginInterface* login, IPerforceCOM* com);
  ~COMClient() override;
  COMClient(const COMClient&) = delete;
  COMClient& operator=(const COMClient&) = delete;

  bool SetUser(const char* name) override;
  bool GetUser(std::string& name) override;
  bool SetWorkspace(const char* name) override;
  bool GetWorkspace(std::string& name) override;
  bool Connect() override;
  bool Disconnect() override;
  bool RunCommand(const char* command, std::vector<std::string>& lines) override;
  bool GetFormField(const char* field, std::string& value) override;
  bool GetFormFieldList(const char* field, std::vector<std::string>& values) override;
  using IClient::GetFormFieldList;
  bool SetFormField(const char* field, const char* value) override;
  bool SetFormFieldList(const char* field, const std::vector<std::string>& values) override;
  using IClient::SetFormFieldList;

  // Takes the login interface and the logger away (their owner is going).
  void DetachServices();

 private:
  // Calls method; on failure reports the object's error and answers false.
  bool Call(uint32_t method, PerforceCOMCall& call);
  void ReportError();
  bool EnsureLoggedIn();
  bool FieldIsPresent(const char* field);

  ILoginInterface* m_login;
  IPerforceCOM* m_com;
};

}  // namespace QXPerforce
