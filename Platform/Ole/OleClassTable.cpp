/*
 * Turns class identifiers into objects by way of the per-user registry and a table of built-in
 * modules. OleRegisterClass stores a module name under the class's key; CoCreateInstance reads it
 * back, has LoadLibraryA look it up in the table and calls that entry's getClassObject directly. A
 * module handle is just the address of its OleModule entry, which is why GetProcAddress can cast
 * it back. The table pointer is shared by the whole process, while error objects are kept per
 * thread.
 */
#include "Platform/Ole/OleClassTable.h"

#include <atomic>
#include <cstdio>
#include <string_view>
#include <strings.h>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Registry.h"

const IID IID_ISupportErrorInfo = {0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

namespace {

// Starts with a count of one, which belongs to whoever created it. The count is atomic because a
// caller of GetErrorInfo may drop its reference on another thread. The private destructor leaves
// Release as the way to destroy it.
class ErrorObject final : public IErrorInfo {
 public:
  explicit ErrorObject(std::string description) : m_description(std::move(description)) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IErrorInfo)) {
      *object = static_cast<IErrorInfo*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_count; }
  ULONG Release() override {
    // The new count is kept in a local because the member is gone once the object has deleted
    // itself.
    const ULONG count = --m_count;
    if (count == 0) delete this;
    return count;
  }
  HRESULT GetDescription(std::string* description) override {
    if (description == nullptr) return E_POINTER;
    *description = m_description;
    return S_OK;
  }

 private:
  ~ErrorObject() = default;
  std::atomic<ULONG> m_count{1};
  std::string m_description;
};

// The thread's error object, released when the thread ends.
struct ErrorSlot {
  ErrorObject* object = nullptr;
  ~ErrorSlot() {
    if (object != nullptr) object->Release();
  }
};
thread_local ErrorSlot t_error;

// Null selects the program's own table.
std::atomic<const OleModule*> s_modules{nullptr};

const OleModule* Modules() {
  // Loaded once, so the pointer tested is the pointer returned even if OleSetModuleTable runs in
  // between.
  const OleModule* modules = s_modules.load();
  return modules != nullptr ? modules : OleProgramModules();
}

std::string ServerKey(REFCLSID clsid) { return "Software\\Classes\\CLSID\\" + OleGuidText(clsid) + "\\InprocServer32"; }

}  // namespace

std::string OleGuidText(const GUID& guid) {
  // The text takes 38 characters (32 hex digits, 4 dashes, 2 braces) plus the terminator, so 40
  // bytes hold it.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(guid.Data1),
                unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

bool OleRegisterClass(REFCLSID clsid, const char* module) {
  if (module == nullptr) return false;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, ServerKey(clsid).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The null value name writes the key's default value, the one CoCreateInstance queries. The size
  // counts the terminator: "p4com.dll" is stored as 10 bytes.
  const LONG result = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(module),
                                     DWORD(std::char_traits<char>::length(module) + 1));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

bool OleUnregisterClass(REFCLSID clsid) {
  // Names the class's own key, one level above InprocServer32, so the whole entry goes with it.
  const std::string key = "Software\\Classes\\CLSID\\" + OleGuidText(clsid);
  const LONG result = RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  // Other bits may be set too: CLSCTX_SERVER (0x15) passes because it contains 0x1,
  // CLSCTX_LOCAL_SERVER alone (0x4) does not.
  if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  char module[MAX_PATH] = {};
  LONG size = sizeof module;
  if (RegQueryValueA(HKEY_CURRENT_USER, ServerKey(clsid).c_str(), module, &size) != ERROR_SUCCESS) {
    return REGDB_E_CLASSNOTREG;
  }
  const OleModule* server = reinterpret_cast<const OleModule*>(LoadLibraryA(module));
  if (server == nullptr || server->getClassObject == nullptr) return REGDB_E_CLASSNOTREG;
  return server->getClassObject(clsid, iid, object);
}

HMODULE LoadLibraryA(LPCSTR name) {
  if (name != nullptr) {
    for (const OleModule* module = Modules(); module->name != nullptr; ++module) {
      if (strcasecmp(module->name, name) == 0) return reinterpret_cast<HMODULE>(const_cast<OleModule*>(module));
    }
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name) {
  const OleModule* module = reinterpret_cast<const OleModule*>(handle);
  FARPROC function = nullptr;
  if (module != nullptr && name != nullptr) {
    // Export names are matched with case, unlike module names. The caller must cast the result
    // back to the function's real signature before calling it.
    if (std::string_view(name) == "DllRegisterServer") function = reinterpret_cast<FARPROC>(module->registerServer);
    if (std::string_view(name) == "DllUnregisterServer") {
      function = reinterpret_cast<FARPROC>(module->unregisterServer);
    }
    if (std::string_view(name) == "DllGetClassObject") function = reinterpret_cast<FARPROC>(module->getClassObject);
  }
  // Also reached when the name is known but the module's entry holds a null function.
  if (function == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
  return function;
}

BOOL FreeLibrary(HMODULE module) { return module != nullptr ? TRUE : FALSE; }

void OleSetErrorDescription(const std::string& description) {
  if (t_error.object != nullptr) t_error.object->Release();
  t_error.object = new ErrorObject(description);
}

HRESULT GetErrorInfo(DWORD reserved, IErrorInfo** info) {
  (void)reserved;
  if (info == nullptr) return E_POINTER;
  *info = t_error.object;
  // The slot's reference passes to the caller without an AddRef, so the slot must forget it here;
  // otherwise the thread's end would release it again. A second call in a row gives S_FALSE.
  t_error.object = nullptr;
  return *info != nullptr ? S_OK : S_FALSE;
}

void OleSetModuleTable(const OleModule* modules) { s_modules.store(modules); }
