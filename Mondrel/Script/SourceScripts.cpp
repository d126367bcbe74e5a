/*
 * Finds script sources in the VM's source folder, turns file paths into script names and opens a
 * source with its associated program. Without a VM the list is empty and the other lookups return
 * false.
 */
#include "Mondrel/Script/SourceScripts.h"

#include "Mondrel/Script/MondrelVM.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Shell.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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
    // In a do loop, continue still runs the FindNextFileA condition, so skipping a folder moves on
    // to the next entry.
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
  // A folder that happens to bear the file's name does not count as a script.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Cuts at the last slash of either kind, then at the last dot: "a/b\\c.d.osc" becomes "c.d", and
// ".osc" becomes empty. The folder goes first, so a dot in a folder name cannot cut the name.
void StripFolderAndExtension(const char* path, std::string& name) {
  name = path != nullptr ? path : "";
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
}

bool OpenScriptSourceInShell(const char* name) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || name == nullptr) return false;
  char folder[MAX_PATH] = "";
  const std::string source = vm->GetSourceFolder();
  // A relative source folder is taken from the current directory, which gives the shell a full
  // path.
  if (PathIsRelativeA(source.c_str())) {
    GetCurrentDirectoryA(MAX_PATH, folder);
    if (!PathAppendA(folder, source.c_str())) return false;
  } else {
    if (source.size() >= MAX_PATH) return false;
    std::snprintf(folder, sizeof folder, "%s", source.c_str());
  }
  char path[MAX_PATH] = "";
  const int length = std::snprintf(path, sizeof path, "%s%s.osc", folder, name);
  if (length < 0 || length >= MAX_PATH) return false;  // a cut path would name another file
  // PathCanonicalizeA resolves "." and ".." only between backslashes, so forward slashes are
  // changed first.
  std::replace(path, path + std::strlen(path), '/', '\\');
  char canonical[MAX_PATH] = "";
  if (!PathCanonicalizeA(canonical, path)) return false;
  // The verb stays null, which asks the shell for the file type's default action.
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.lpFile = canonical;
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExA(&info) != FALSE;
}

}  // namespace MRScript
