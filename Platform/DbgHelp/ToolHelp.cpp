#include "Platform/DbgHelp/ToolHelp.h"

#include "Platform/DbgHelp/ModuleList.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Object.h"

#include <unistd.h>

#include <cstring>
#include <mutex>

namespace {

// A snapshot handle: the module list as it was when taken, and a cursor.
class ModuleSnapshot : public Win32Internal::KernelObject {
 public:
  explicit ModuleSnapshot(std::vector<DbgHelpInternal::LoadedModule> modules) : m_modules(std::move(modules)) {}

  // Fills the entry from the module at the cursor (rewound first when asked).
  BOOL Next(LPMODULEENTRY32 entry, bool rewind) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (rewind) m_next = 0;
    if (m_next >= m_modules.size()) {
      SetLastError(ERROR_NO_MORE_FILES);
      return FALSE;
    }
    const DbgHelpInternal::LoadedModule& module = m_modules[m_next++];
    DWORD size = entry->dwSize;
    std::memset(entry, 0, sizeof(*entry));
    entry->dwSize = size;
    entry->th32ModuleID = 1;
    entry->th32ProcessID = static_cast<DWORD>(getpid());
    entry->GlblcntUsage = 0xFFFF;
    entry->ProccntUsage = 0xFFFF;
    entry->modBaseAddr = reinterpret_cast<BYTE*>(module.base);
    entry->modBaseSize = module.size;
    entry->hModule = reinterpret_cast<HMODULE>(module.base);
    DbgHelpInternal::CopyText(entry->szModule, sizeof(entry->szModule), module.fileName);
    DbgHelpInternal::CopyText(entry->szExePath, sizeof(entry->szExePath), module.path);
    return TRUE;
  }

 private:
  std::mutex m_lock;
  std::vector<DbgHelpInternal::LoadedModule> m_modules;
  size_t m_next = 0;
};

BOOL NextModule(HANDLE snapshot, LPMODULEENTRY32 entry, bool rewind) {
  std::shared_ptr<ModuleSnapshot> object = Win32Internal::LookupObjectAs<ModuleSnapshot>(snapshot);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!entry || entry->dwSize < sizeof(MODULEENTRY32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return object->Next(entry, rewind);
}

}  // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId) {
  if (!(flags & TH32CS_SNAPMODULE) || (flags & ~(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32)) != 0 ||
      (processId != 0 && processId != static_cast<DWORD>(getpid()))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return Win32Internal::RegisterObject(std::make_shared<ModuleSnapshot>(DbgHelpInternal::ListLoadedModules()));
}

BOOL Module32First(HANDLE snapshot, LPMODULEENTRY32 entry) { return NextModule(snapshot, entry, true); }

BOOL Module32Next(HANDLE snapshot, LPMODULEENTRY32 entry) { return NextModule(snapshot, entry, false); }
