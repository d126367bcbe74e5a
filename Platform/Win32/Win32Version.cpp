#include "Platform/Win32/Win32Version.h"

#include "Platform/Win32/Win32.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace {

constexpr char kProgramVersion[] = "1.4.23.0";
constexpr char kStringFileInfo[] = "\\StringFileInfo\\";

bool s_hasVersion = true;
std::string s_version = kProgramVersion;

const char* FileNamePart(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  return name;
}

bool IsProgramFile(LPCSTR fileName) {
  if (fileName == nullptr || fileName[0] == '\0') return false;
  const char* name = FileNamePart(fileName);
  if (strcasecmp(name, "Tarnwick.exe") == 0) return true;
  char own[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, own, MAX_PATH);
  return length > 0 && length < MAX_PATH && (std::strcmp(fileName, own) == 0 || strcasecmp(name, FileNamePart(own)) == 0);
}

std::string BuildBlock() {
  std::string block;
  for (const char* key : {"ProductVersion", "FileVersion"}) {
    block.append(key).push_back('\0');
    block.append(s_version).push_back('\0');
  }
  block.push_back('\0');
  return block;
}

}  // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
  if (handle != nullptr) *handle = 0;
  if (!IsProgramFile(fileName) || !s_hasVersion) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  return static_cast<DWORD>(BuildBlock().size());
}

BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD /*handle*/, DWORD size, LPVOID data) {
  if (data == nullptr || !IsProgramFile(fileName) || !s_hasVersion) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  const std::string block = BuildBlock();
  std::memcpy(data, block.data(), size < block.size() ? size : block.size());
  return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
  if (block == nullptr || subBlock == nullptr || buffer == nullptr) return FALSE;
  if (strncasecmp(subBlock, kStringFileInfo, sizeof(kStringFileInfo) - 1) != 0) return FALSE;
  const char* key = std::strchr(subBlock + sizeof(kStringFileInfo) - 1, '\\');
  if (key == nullptr) return FALSE;
  ++key;
  // Keys and values alternate; an empty key ends the block.
  for (const char* p = static_cast<const char*>(block); *p != '\0';) {
    const char* value = p + std::strlen(p) + 1;
    if (strcasecmp(p, key) == 0) {
      *buffer = const_cast<char*>(value);
      if (length != nullptr) *length = static_cast<UINT>(std::strlen(value) + 1);
      return TRUE;
    }
    p = value + std::strlen(value) + 1;
  }
  return FALSE;
}

void Win32SetProgramVersion(const char* version) {
  s_hasVersion = version != nullptr;
  s_version = version != nullptr ? version : "";
}

void Win32ResetProgramVersion() {
  s_hasVersion = true;
  s_version = kProgramVersion;
}
