/*
 * Deletes the old export file and treats a missing file or folder as success, so a warning appears
 * only when Windows refuses the deletion.
 */
#include "QRNShared/misc/ExportFileTarget.h"

#include "Platform/Win32/Win32.h"
#include "QXMain/MessageHandler.h"

bool ClearExportFileTarget(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  if (DeleteFileA(path)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
  ReportWarning(WarningCategory::Default, "Unable to create file \"%s\".", path);
  return false;
}
