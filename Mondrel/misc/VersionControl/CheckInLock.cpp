#include "Mondrel/misc/VersionControl/CheckInLock.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"

namespace CheckInLock {

bool GetPath(char* out, uint32_t size) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  const char* folder = EditorShellSettings::sNetworkMasterPath.GetString();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  const QRNFile* master = handler != nullptr ? handler->GetLastLoadedMaster() : nullptr;
  if (folder == nullptr || folder[0] == '\0' || master == nullptr || master->GetFileName()[0] == '\0') return false;
  // The master's name without its extension.
  const char* name = master->GetFileName();
  const char* dot = std::strrchr(name, '.');
  const int baseLength = dot != nullptr ? int(dot - name) : int(std::strlen(name));
  const size_t folderLength = std::strlen(folder);
  const char* separator = folder[folderLength - 1] == '\\' || folder[folderLength - 1] == '/' ? "" : "\\";
  const int written = std::snprintf(out, size, "%s%s%.*sCheckInLock.dat", folder, separator, baseLength, name);
  if (written < 0 || uint32_t(written) >= size) {
    out[0] = '\0';
    return false;
  }
  return true;
}

uint8_t GetOwnSlot() {
  const VersionControlUser* user = VersionControlUser::GetOwnUser();
  return user != nullptr ? user->GetSlot() : 0;
}

namespace {

// The slot byte of an existing lock file; false when there is none or it cannot be read.
bool ReadHolder(const char* path, uint8_t* slot, bool* exists) {
  *exists = GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
  if (!*exists) return false;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD read = 0;
  const bool ok = ReadFile(file, slot, 1, &read, nullptr) != FALSE && read == 1;
  CloseHandle(file);
  return ok;
}

}  // namespace

bool IsHeldByOther() {
  char path[MAX_PATH];
  if (!GetPath(path, sizeof(path))) return false;
  uint8_t slot = 0;
  bool exists = false;
  const bool read = ReadHolder(path, &slot, &exists);
  if (!exists) return false;
  return !read || slot != GetOwnSlot();
}

bool TryTake() {
  char path[MAX_PATH];
  if (!GetPath(path, sizeof(path))) return false;
  // CREATE_NEW fails when the file exists: whoever made it holds the lock.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const uint8_t slot = GetOwnSlot();
  DWORD written = 0;
  const bool ok = WriteFile(file, &slot, 1, &written, nullptr) != FALSE && written == 1;
  CloseHandle(file);
  if (!ok) DeleteFileA(path);
  return ok;
}

void Release() {
  char path[MAX_PATH];
  if (!GetPath(path, sizeof(path))) return;
  uint8_t slot = 0;
  bool exists = false;
  if (ReadHolder(path, &slot, &exists) && slot == GetOwnSlot()) DeleteFileA(path);
}

}  // namespace CheckInLock
