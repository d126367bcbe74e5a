/*
 * Opens export files from empty, tests names for use as export file names and reads text files
 * whole.
 */
#include "QRNShared/misc/ExportTextFile.h"

#include <cstring>

#include "Platform/Win32/Win32.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

namespace {

constexpr uint32_t kExportBuffer = 10240;

// Removes a previous file at path; a missing one is fine.
bool RemovePreviousFile(const char* path) {
  if (DeleteFileA(path)) return true;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::unique_ptr<QXFile> OpenExportTextFile(const char* path) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  std::unique_ptr<QXFile> file;
  // When the old file cannot be removed the pointer stays null, so this failure and a failed open
  // share the warning below. A null or empty path has already returned without one.
  if (RemovePreviousFile(path)) file = std::make_unique<QXFile>(path, QXFile::kWrite, kExportBuffer, false);
  if (file == nullptr || !file->IsGood()) {
    ReportWarning(WarningCategory::Default, "Unable to create file \"%s\".", path);
    return nullptr;
  }
  return file;
}

bool IsPlainExportFileName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  // The ".." test matches anywhere in the name, so "Iron..Sword" is refused too.
  return std::strpbrk(name, "\\/:") == nullptr && std::strstr(name, "..") == nullptr;
}

bool ReadWholeTextFile(const char* path, std::string& out) {
  QXFile file(path, QXFile::kRead, kExportBuffer, false);
  if (!file.Exists() || !file.Open(0, false)) return false;
  char chunk[16 * 1024];
  // A read of 0 bytes ends the loop; a shorter last chunk is appended with its own length.
  for (uint32_t read; (read = file.Read(chunk, sizeof chunk)) != 0;) out.append(chunk, read);
  return true;
}
