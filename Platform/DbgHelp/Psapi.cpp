#include "Platform/DbgHelp/Psapi.h"

#include "Platform/DbgHelp/ModuleList.h"
#include "Platform/Win32/Win32.h"

namespace {

// The module a handle names; a null handle is the executable.
bool LookUpModule(HMODULE handle, DbgHelpInternal::LoadedModule& result) {
  std::vector<DbgHelpInternal::LoadedModule> modules = DbgHelpInternal::ListLoadedModules();
  const DbgHelpInternal::LoadedModule* module =
      handle ? DbgHelpInternal::FindModuleByBase(modules, reinterpret_cast<uint64_t>(handle))
             : (modules.empty() ? nullptr : &modules.front());
  if (!module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return false;
  }
  result = *module;
  return true;
}

}  // namespace

BOOL EnumProcessModules(HANDLE, HMODULE* modules, DWORD byteCount, LPDWORD bytesNeeded) {
  if (!bytesNeeded || (!modules && byteCount != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<DbgHelpInternal::LoadedModule> list = DbgHelpInternal::ListLoadedModules();
  size_t room = byteCount / sizeof(HMODULE);
  for (size_t i = 0; i < list.size() && i < room; ++i) modules[i] = reinterpret_cast<HMODULE>(list[i].base);
  *bytesNeeded = static_cast<DWORD>(list.size() * sizeof(HMODULE));
  return TRUE;
}

BOOL GetModuleInformation(HANDLE, HMODULE module, LPMODULEINFO info, DWORD byteCount) {
  if (!info || byteCount < sizeof(MODULEINFO)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  DbgHelpInternal::LoadedModule found;
  if (!LookUpModule(module, found)) return FALSE;
  info->lpBaseOfDll = reinterpret_cast<LPVOID>(found.base);
  info->SizeOfImage = found.size;
  info->EntryPoint = reinterpret_cast<LPVOID>(found.entryPoint);
  return TRUE;
}

DWORD GetModuleFileNameExA(HANDLE, HMODULE module, LPSTR fileName, DWORD size) {
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  DbgHelpInternal::LoadedModule found;
  if (!LookUpModule(module, found)) return 0;
  return static_cast<DWORD>(DbgHelpInternal::CopyText(fileName, size, found.path));
}

DWORD GetModuleBaseNameA(HANDLE, HMODULE module, LPSTR baseName, DWORD size) {
  if (!baseName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  DbgHelpInternal::LoadedModule found;
  if (!LookUpModule(module, found)) return 0;
  return static_cast<DWORD>(DbgHelpInternal::CopyText(baseName, size, found.fileName));
}
