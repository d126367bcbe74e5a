#include "Mondrel/Script/SourceScripts.h"

#include "Mondrel/Script/MondrelVM.h"
#include "Platform/Win32/Win32File.h"

namespace MRScript {

void ListSourceScripts(std::vector<std::string>& names) {
  names.clear();
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return;
  const std::string pattern = vm->GetSourceFolder() + "*.osc";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    std::string name;
    StripFolderAndExtension(found.cFileName, name);
    if (!name.empty()) names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

bool SourceScriptExists(const char* name) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || name == nullptr || name[0] == '\0') return false;
  const std::string path = vm->GetSourceFolder() + name + ".osc";
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void StripFolderAndExtension(const char* path, std::string& name) {
  name = path != nullptr ? path : "";
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
}

}  // namespace MRScript
