/*
 * Settles who may check in through one small file whose first byte is the holder's user slot.
 * TakeCheckInLock builds the path, tries TakeFor and turns the outcome into true or a message box;
 * the owner query and the two releases look at the file through ReadHolder, which does not write
 * to it. ReadHolder also puts the file's time into g_ownerTime. The path depends on the last
 * loaded master, so a lock has to be released with the same master loaded as when it was taken.
 */
#include "Mondrel/misc/VersionControl/CheckInLock.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"

namespace CheckInLock {

namespace {

SYSTEMTIME g_ownerTime = {};

// How an attempt on the lock ended.
enum class Take { kTaken, kHeld, kNoAccess };

// Makes the lock for slot, or adds slot to an existing lock that slot holds.
// heldBy is the first byte of a lock held by another (0 for an empty file).
Take TakeFor(const char* path, uint8_t slot, uint8_t* heldBy) {
  *heldBy = 0;
  // CREATE_NEW tests and creates in one step: of two editors racing for a missing file, one gets a
  // handle here and the other sees ERROR_FILE_EXISTS.
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_FILE_EXISTS) return Take::kNoAccess;
    // Held exclusively while it is read and added to: nobody else changes it meanwhile.
    file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The holder can delete the file between the two opens; the attempt then starts over with the
    // create. Any other refusal, such as a sharing violation while somebody else has the file
    // open, ends as kNoAccess.
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? TakeFor(path, slot, heldBy)
                                                                                   : Take::kNoAccess;
    uint8_t first = 0;
    DWORD read = 0;
    if (!ReadFile(file, &first, 1, &read, nullptr)) {
      CloseHandle(file);
      return Take::kNoAccess;
    }
    if (read != 1) first = 0;  // an empty lock names nobody known
    // TakeCheckInLock turns slot 0 away beforehand, so an empty file cannot pass as the caller's
    // own lock.
    if (first != slot) {
      CloseHandle(file);
      *heldBy = first;
      return Take::kHeld;
    }
    // A zero offset from the end appends and leaves the first byte alone: slot 7 taken twice gives
    // the bytes 7, 7 and still reads as 7.
    LARGE_INTEGER end = {};
    SetFilePointerEx(file, end, nullptr, FILE_END);
  }
  DWORD written = 0;
  const bool ok = WriteFile(file, &slot, 1, &written, nullptr) && written == 1 && FlushFileBuffers(file);
  CloseHandle(file);
  return ok ? Take::kTaken : Take::kNoAccess;
}

// The first byte of the lock file: false without one; an empty file gives 0.
bool ReadHolder(const char* path, uint8_t* slot) {
  *slot = 0;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that exists but cannot be opened, for instance during another editor's exclusive open,
  // still counts as a lock, with slot 0.
  if (file == INVALID_HANDLE_VALUE) return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
  DWORD read = 0;
  if (!ReadFile(file, slot, 1, &read, nullptr) || read != 1) *slot = 0;
  FILETIME written = {};
  FILETIME local = {};
  if (GetFileTime(file, nullptr, nullptr, &written) && FileTimeToLocalFileTime(&written, &local)) {
    FileTimeToSystemTime(&local, &g_ownerTime);
  }
  CloseHandle(file);
  return true;
}

void Fail(const char* text) { MessageBoxA(nullptr, text, "Failed", MB_OK | MB_TOPMOST | MB_TASKMODAL); }

}  // namespace

bool GetPath(char* out, uint32_t size) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  const char* folder = EditorShellSettings::sNetworkMasterPath.GetString();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  const QRNFile* master = handler != nullptr ? handler->GetLastLoadedMaster() : nullptr;
  if (folder == nullptr || folder[0] == '\0' || master == nullptr || master->GetFileName()[0] == '\0') return false;
  // The master's name up to its first ".qdm", in any case.
  const char* name = master->GetFileName();
  // Without a ".qdm" the whole name is used. "North.qdm" stops at i = 5 and gives
  // "NorthCheckInLock.dat".
  int baseLength = int(std::strlen(name));
  for (int i = 0; name[i] != '\0'; ++i) {
    if (strncasecmp(name + i, ".qdm", 4) == 0) {
      baseLength = i;
      break;
    }
  }
  const size_t folderLength = std::strlen(folder);
  const char* separator = folder[folderLength - 1] == '\\' || folder[folderLength - 1] == '/' ? "" : "\\";
  const int written = std::snprintf(out, size, "%s%s%.*sCheckInLock.dat", folder, separator, baseLength, name);
  // snprintf returns the length it needed, so a value of size or more means a cut path, which
  // would name a different file.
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

const char* GetCheckInLockOwner() {
  char path[MAX_PATH];
  if (!GetPath(path, sizeof(path))) return nullptr;
  uint8_t slot = 0;
  if (!ReadHolder(path, &slot)) return nullptr;
  // Slot 1 is the probe for a loaded list. ReadHolder has run by now, so the lock's time is
  // remembered even when null is returned here.
  if (VersionControlUser::GetUser(1) == nullptr && GetOwnSlot() != 1) return nullptr;  // the user list is not loaded
  const VersionControlUser* user = slot != 0 ? VersionControlUser::GetUser(slot) : nullptr;
  if (user == nullptr && slot != 0 && slot == GetOwnSlot()) user = VersionControlUser::GetOwnUser();
  return user != nullptr ? user->GetName() : "UNKNOWN";
}

SYSTEMTIME GetLastOwnerTime() { return g_ownerTime; }

bool TakeCheckInLock() {
  const uint8_t own = GetOwnSlot();
  if (own == 0) {
    Fail("Check in canceled. No logged in user detected.");
    return false;
  }
  char path[MAX_PATH];
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || handler->GetLastLoadedMaster() == nullptr) return true;  // nothing to lock
  // With a master loaded, a missing network folder refuses the check-in, whereas having no master
  // at all let it through above.
  if (!GetPath(path, sizeof(path))) {
    Fail("Check in canceled. Failed to access check in lock file.");
    return false;
  }
  uint8_t heldBy = 0;
  const Take result = TakeFor(path, own, &heldBy);
  if (result == Take::kTaken) return true;
  if (result == Take::kNoAccess) {
    Fail("Check in canceled. Failed to access check in lock file.");
    return false;
  }
  uint8_t ignored = 0;
  // Read again for the time alone; the name below comes from heldBy, the byte seen under the
  // exclusive open.
  ReadHolder(path, &ignored);  // the time since when
  char when[64];
  std::snprintf(when, sizeof(when), " (%02d/%02d/%d  %02d:%02d)", g_ownerTime.wMonth, g_ownerTime.wDay,
                g_ownerTime.wYear, g_ownerTime.wHour, g_ownerTime.wMinute);
  const VersionControlUser* user = heldBy != 0 ? VersionControlUser::GetUser(heldBy) : nullptr;
  char text[400];
  if (user == nullptr) {
    std::snprintf(text, sizeof(text), "Check in canceled. An UNKNOWN user is currently checking in%s.", when);
  } else {
    std::snprintf(text, sizeof(text), "Check in canceled. User '%s' is currently checking in%s", user->GetName(), when);
  }
  Fail(text);
  return false;
}

void ReleaseCheckInLock() {
  char path[MAX_PATH];
  if (!GetPath(path, sizeof(path))) return;
  uint8_t slot = 0;
  if (!ReadHolder(path, &slot)) return;
  // The test for 0 keeps an empty lock from matching a session without an own user, whose slot is
  // 0 as well; such a lock goes to the question.
  if (slot != 0 && slot == GetOwnSlot()) {
    DeleteFileA(path);
    return;
  }
  if (MessageBoxA(nullptr,
                  "You are not the user currently flagged as checking in. Are you sure you wish to cancel the check "
                  "in?",
                  "Confirm", MB_YESNO | MB_TOPMOST | MB_TASKMODAL) == IDYES) {
    DeleteFileA(path);
  }
}

bool IsOwnedByOther(const char* owner) {
  if (owner == nullptr) return false;
  const VersionControlUser* own = VersionControlUser::GetOwnUser();
  // Names are compared, not slots. Without an own user any non-null owner, "UNKNOWN" included, is
  // somebody else.
  return own == nullptr || GetOwnSlot() == 0 || strcasecmp(owner, own->GetName()) != 0;
}

void Release() {
  char path[MAX_PATH];
  if (!GetPath(path, sizeof(path))) return;
  uint8_t slot = 0;
  if (ReadHolder(path, &slot) && slot == GetOwnSlot()) DeleteFileA(path);
}

}  // namespace CheckInLock
