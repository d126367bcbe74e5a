/*
 * Turns each version-control primitive into one numbered call on a COM object, translating between
 * C strings and the fields of the call. A primitive fills a PerforceCOMCall, hands it to Call and
 * copies the outputs back out of the same structure. Call answers false without an object and has
 * ReportError log the reason when the object refuses. Connect goes on into the login sequence,
 * which is itself built from GetUser, SetUser and RunCommand.
 */
#include "Mondrel/misc/VersionControl/COMClient.h"

#include <algorithm>

#include "Platform/Perforce/PerforceCOM.h"

namespace QXPerforce {

namespace {

const char* Text(const char* text) { return text != nullptr ? text : ""; }

std::string TextOf(const PerforceCOMText& text) { return text.isNull ? std::string() : text.text; }

// The lines of an array: only a one-dimensional array of strings has any.
void LinesOf(const PerforceCOMArray& array, std::vector<std::string>& lines) {
  // Cleared first, so that a rejected array leaves no lines of an earlier call in the caller's
  // vector.
  lines.clear();
  if (array.isNull || array.dimensions != 1 || !array.holdsStrings) return;
  lines = array.elements;
}

void Wipe(std::string& secret) {
  // clear only resets the length, so the characters are overwritten while the length still covers
  // them.
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

}  // namespace

COMClient::COMClient(IErrorLogger* logger, ILoginInterface* login, IPerforceCOM* com)
    : IClient(logger), m_login(login), m_com(com) {
  if (m_com != nullptr) m_com->AddRef();
}

COMClient::~COMClient() {
  if (m_com != nullptr) m_com->Release();
}

void COMClient::DetachServices() {
  // From here on EnsureLoggedIn counts 0 attempts, so a session that is not logged in already
  // fails without a prompt.
  m_login = nullptr;
  DetachLogger();
}

void COMClient::ReportError() {
  ISupportErrorInfo* support = nullptr;
  if (FAILED(m_com->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support))) ||
      support == nullptr) {
    return;
  }
  // COM keeps error information per thread and it may stem from another object, so it is read only
  // when this object vouches for the interface.
  const bool supported = support->InterfaceSupportsErrorInfo(IID_IPerforceCOM) == S_OK;
  support->Release();
  if (!supported) return;
  IErrorInfo* error = nullptr;
  if (GetErrorInfo(0, &error) != S_OK || error == nullptr) return;
  std::string description;
  if (SUCCEEDED(error->GetDescription(&description))) Log(description.c_str());
  error->Release();
}

bool COMClient::Call(uint32_t method, PerforceCOMCall& call) {
  if (m_com == nullptr) return false;
  if (SUCCEEDED(m_com->Invoke(method, call))) return true;
  ReportError();
  return false;
}

bool COMClient::SetUser(const char* name) {
  PerforceCOMCall call;
  call.name = Text(name);
  return Call(kP4SetUser, call);
}

bool COMClient::GetUser(std::string& name) {
  PerforceCOMCall call;
  const bool ok = Call(kP4GetUser, call);
  name = TextOf(call.text);
  return ok;
}

bool COMClient::SetWorkspace(const char* name) {
  PerforceCOMCall call;
  call.name = Text(name);
  return Call(kP4SetClient, call);
}

bool COMClient::GetWorkspace(std::string& name) {
  PerforceCOMCall call;
  const bool ok = Call(kP4GetClient, call);
  name = TextOf(call.text);
  return ok;
}

bool COMClient::Connect() {
  PerforceCOMCall call;
  return Call(kP4Connect, call) && EnsureLoggedIn();
}

bool COMClient::EnsureLoggedIn() {
  // 1. Logged in already.
  std::vector<std::string> lines;
  PerforceCOMCall check;
  check.name = "login -s";
  // Goes around Call because a refusal is the ordinary answer of a session that is not logged in,
  // and Call would log it as an error.
  if (m_com != nullptr && SUCCEEDED(m_com->Invoke(kP4Run, check))) return true;
  // 2. The current user and the number of attempts.
  std::string current;
  GetUser(current);
  QXFixedString user(current.c_str());
  const uint32_t attempts = m_login != nullptr ? m_login->GetMaxLoginAttempts() : 0;
  // 3. Each attempt: prompt, user, password, "login".
  bool loggedIn = false;
  for (uint32_t attempt = 0; attempt < attempts && !loggedIn; ++attempt) {
    std::string password;
    // A false from the prompt, from SetUser or from the password call ends the loop; only a
    // failing "login" uses up an attempt and prompts again. With 3 attempts, two refused logins
    // and then a good one return true.
    if (!m_login->PromptLogin(user, password)) break;
    if (!SetUser(user.c_str())) {
      Wipe(password);
      break;
    }
    PerforceCOMCall secret;
    secret.name = password;
    Wipe(password);
    const bool given = Call(kP4SetPassword, secret);
    // Wiped before the result is looked at, so that both ways out of the attempt pass it.
    Wipe(secret.name);
    if (!given) break;
    loggedIn = RunCommand("login", lines);
  }
  // 4.
  return loggedIn;
}

bool COMClient::Disconnect() {
  PerforceCOMCall call;
  return Call(kP4Disconnect, call);
}

bool COMClient::RunCommand(const char* command, std::vector<std::string>& lines) {
  PerforceCOMCall call;
  call.name = Text(command);
  const bool ok = Call(kP4Run, call);
  LinesOf(call.lines, lines);
  return ok;
}

bool COMClient::FieldIsPresent(const char* field) {
  PerforceCOMCall call;
  call.name = Text(field);
  // Both a successful call and the number 1 are needed. The two getters ask this first and
  // otherwise return false with an emptied output.
  return Call(kP4FormFieldType, call) && call.number == 1;
}

bool COMClient::GetFormField(const char* field, std::string& value) {
  value.clear();
  if (!FieldIsPresent(field)) return false;
  PerforceCOMCall call;
  call.name = Text(field);
  const bool ok = Call(kP4GetFormField, call);
  value = TextOf(call.text);
  return ok;
}

bool COMClient::GetFormFieldList(const char* field, std::vector<std::string>& values) {
  values.clear();
  if (!FieldIsPresent(field)) return false;
  PerforceCOMCall call;
  call.name = Text(field);
  const bool ok = Call(kP4GetFormFieldList, call);
  LinesOf(call.lines, values);
  return ok;
}

bool COMClient::SetFormField(const char* field, const char* value) {
  PerforceCOMCall call;
  call.name = Text(field);
  call.value = Text(value);
  return Call(kP4SetFormField, call);
}

bool COMClient::SetFormFieldList(const char* field, const std::vector<std::string>& values) {
  PerforceCOMCall call;
  call.name = Text(field);
  call.list = values;
  return Call(kP4SetFormFieldList, call);
}

}  // namespace QXPerforce
