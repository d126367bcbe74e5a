/*
 * Runs Perforce commands for callers that reach the object by method number, and turns the printed
 * text into strings, lists and form fields. Invoke picks the handler; what needs the server goes
 * through Transport, over the connection that PerforceClient owns. Run works with state kept
 * between calls: "change -o" fills the form, the field methods read and edit it, and "change -i"
 * sends it back. A password has to be set before "login", which uses it up, and Run needs an
 * earlier connect call.
 */
#include "Platform/Perforce/PerforceCOM.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <utility>

#include "Platform/Perforce/PerforceClient.h"

const CLSID CLSID_PerforceCOM = {0x0709D2DF, 0x09E0, 0x4DBF, {0xAE, 0xCB, 0x9B, 0x99, 0x70, 0x06, 0xC0, 0xB4}};
const IID IID_IPerforceCOM = {0xE7D963D4, 0x7AC8, 0x4B89, {0xB7, 0x68, 0x16, 0xF9, 0x00, 0xDB, 0x2A, 0x93}};

namespace {

// Empty lines are dropped and a '\r' before the break is cut, so "a\r\n\nb" gives "a" and "b".
// ParseForm relies on this when it looks at the first character of a line without a length check.
std::vector<std::string> SplitOutput(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

void Wipe(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

class PerforceCOMObject final : public IPerforceCOM, public ISupportErrorInfo {
 public:
  ~PerforceCOMObject() { Wipe(m_password); }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // The object has two IUnknown bases, one for each interface. IUnknown is answered through
    // IPerforceCOM every time, because COM callers compare these pointers to tell whether two
    // interfaces belong to one object.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IPerforceCOM)) {
      *object = static_cast<IPerforceCOM*>(this);
    } else if (IsEqualGUID(iid, IID_ISupportErrorInfo)) {
      *object = static_cast<ISupportErrorInfo*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_count; }
  ULONG Release() override {
    const ULONG count = --m_count;
    if (count == 0) delete this;
    return count;
  }
  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
    return IsEqualGUID(iid, IID_IPerforceCOM) ? S_OK : S_FALSE;
  }

  HRESULT Invoke(uint32_t method, PerforceCOMCall& call) override {
    switch (method) {
      case kP4GetClient:
        return Info(1, call);
      case kP4SetClient:
        return Transport("set-client " + call.name, "");
      case kP4GetUser:
        return Info(0, call);
      case kP4SetUser:
        return Transport("set-user " + call.name, "");
      case kP4Run:
        return Run(call);
      case kP4Connect:
        if (GetPerforceClient().GetConnection() == nullptr) return Fail("No Perforce server to connect to");
        // The flag only gates Run. The user and client methods go to the connection whether or not
        // it is set.
        m_connected = true;
        return S_OK;
      case kP4Disconnect:
        m_connected = false;
        return S_OK;
      case kP4SetExceptionLevel:
      case kP4ParseForms:
      case kP4Tagged:
      case kP4SetProtocol:
        // The stand-in always answers tagged, with forms parsed.
        return S_OK;
      case kP4GetFormField:
      case kP4GetFormFieldList:
        return GetField(method, call);
      case kP4SetFormField:
        SetField(call.name, {call.value});
        return S_OK;
      case kP4FormFieldType:
        // A missing field is an answer here (0), while GetField treats it as a failure.
        call.number = FindField(call.name) != nullptr ? 1 : 0;
        return S_OK;
      case kP4SetFormFieldList:
        SetField(call.name, call.list);
        return S_OK;
      case kP4SetPassword:
        Wipe(m_password);
        m_password = call.name;
        return S_OK;
      default:
        return E_NOTIMPL;
    }
  }

 private:
  struct Field {
    std::string name;
    std::vector<std::string> values;
    bool list = false;
  };

  HRESULT Fail(const std::string& description) {
    OleSetErrorDescription(description);
    return E_FAIL;
  }

  HRESULT Transport(const std::string& command, const std::string& input, std::string* output = nullptr) {
    PerforceConnection* connection = GetPerforceClient().GetConnection();
    if (connection == nullptr) return Fail("No Perforce server to connect to");
    std::string scratch;
    std::string& text = output != nullptr ? *output : scratch;
    // Cleared first because a connection may append to the text instead of replacing it.
    text.clear();
    if (!connection->Run(command, input, text)) {
      // The command text holds no password: that only ever goes as input.
      return Fail("Perforce command failed: " + command);
    }
    return S_OK;
  }

  // The user (line 0) or workspace (line 1) the server works as.
  HRESULT Info(size_t line, PerforceCOMCall& call) {
    std::string output;
    const HRESULT result = Transport("info", "", &output);
    if (FAILED(result)) return result;
    const std::vector<std::string> lines = SplitOutput(output);
    // "info" prints the user and then the client. With an empty client name SplitOutput drops that
    // line, so index 1 is past the single line left and the text comes back null.
    call.text.isNull = lines.size() <= line;
    call.text.text = call.text.isNull ? std::string() : lines[line];
    return S_OK;
  }

  HRESULT Run(PerforceCOMCall& call) {
    // Reset before the first check, so a failing call hands back a null array and not the lines of
    // an earlier call.
    call.lines = PerforceCOMArray();
    if (!m_connected) return Fail("Not connected to the Perforce server");
    std::string input;
    if (call.name == "login") {
      // The password goes as a line of input, and the stored copy is wiped whether or not the
      // login succeeds. Another login needs the password set again.
      input = m_password + "\n";
      Wipe(m_password);
    } else if (call.name == "change -i") {
      input = FormText();
    }
    std::string output;
    const HRESULT result = Transport(call.name, input, &output);
    Wipe(input);
    if (FAILED(result)) return result;
    if (call.name == "change -o") ParseForm(output);
    call.lines.isNull = false;
    call.lines.elements = SplitOutput(output);
    return S_OK;
  }

  // Replaces the form kept so far. "Change:\tnew" becomes a field with the one value "new";
  // "Files:" with nothing after the colon becomes a list, and the tab lines below it are added as
  // its values.
  void ParseForm(const std::string& text) {
    m_form.clear();
    for (const std::string& line : SplitOutput(text)) {
      if (line[0] == '\t') {
        if (!m_form.empty()) m_form.back().values.push_back(line.substr(1));
        continue;
      }
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      Field field{line.substr(0, colon), {}, true};
      const size_t value = line.find_first_not_of(" \t", colon + 1);
      if (value != std::string::npos) {
        field.values.push_back(line.substr(value));
        field.list = false;
      }
      m_form.push_back(std::move(field));
    }
  }

  std::string FormText() const {
    std::string text;
    for (const Field& field : m_form) {
      // A single text goes beside its name, as in "Change:\tnew". Lists, fields without a value
      // and texts with a line break go below the name on tab lines.
      if (!field.list && field.values.size() == 1 && field.values[0].find('\n') == std::string::npos) {
        text += field.name + ":\t" + field.values[0] + "\n\n";
        continue;
      }
      text += field.name + ":\n";
      for (const std::string& value : field.values) text += "\t" + value + "\n";
      text += "\n";
    }
    return text;
  }

  const Field* FindField(const std::string& name) const {
    for (const Field& field : m_form) {
      if (field.name == name) return &field;
    }
    return nullptr;
  }

  void SetField(const std::string& name, const std::vector<std::string>& values) {
    for (Field& field : m_form) {
      if (field.name == name) {
        // The list flag stays as parsed. "Files:" from an empty form therefore remains a list even
        // with one value, and is written on tab lines, where ChangeIn of the local depot looks for
        // files.
        field.values = values;
        return;
      }
    }
    m_form.push_back(Field{name, values, true});
  }

  HRESULT GetField(uint32_t method, PerforceCOMCall& call) {
    const Field* field = FindField(call.name);
    if (field == nullptr) return Fail("No form field " + call.name);
    if (method == kP4GetFormField) {
      // Only the first value is given as text, and a field without values gives null. The list
      // method answers the same field with an empty array that is not null.
      call.text.isNull = field->values.empty();
      call.text.text = field->values.empty() ? std::string() : field->values[0];
    } else {
      call.lines.isNull = false;
      call.lines.elements = field->values;
    }
    return S_OK;
  }

  std::atomic<ULONG> m_count{0};
  bool m_connected = false;
  std::vector<Field> m_form;
  std::string m_password;
};

HRESULT RegisterServer() { return OleRegisterClass(CLSID_PerforceCOM, "p4com.dll") ? S_OK : E_FAIL; }
HRESULT UnregisterServer() { return OleUnregisterClass(CLSID_PerforceCOM) ? S_OK : E_FAIL; }

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Without a server to talk to there is no object to make.
  if (!IsEqualGUID(clsid, CLSID_PerforceCOM) || GetPerforceClient().GetConnection() == nullptr) {
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  PerforceCOMObject* created = new PerforceCOMObject();
  // The count starts at 0, so this reference keeps the object alive through QueryInterface. On
  // success the count goes 1, 2, 1 and the caller holds the last reference; for an unknown
  // interface it goes 1, 0 and Release deletes the object.
  created->AddRef();
  const HRESULT result = created->QueryInterface(iid, object);
  created->Release();
  return result;
}

}  // namespace

const OleModule kPerforceCOMModule = {"p4com.dll", &RegisterServer, &UnregisterServer, &GetClassObject};
