/*
 * Formats the frames that QXStackWalker delivers and sends the lines back to the base class, which
 * writes them to the file.
 */
#include "QXDiag/QXCrashWalker.h"

#include <cstdio>
#include <cstring>

QXCrashWalker::QXCrashWalker(QXSystemFile* outputFile)
    : QXStackWalker(outputFile, kOptionsAll, nullptr, GetCurrentProcessId(), GetCurrentProcess()) {}

QXCrashWalker::QXCrashWalker(QXSystemFile* outputFile, uint32_t options, const char* userSymbolPath, DWORD processId,
                             HANDLE process)
    : QXStackWalker(outputFile, options, userSymbolPath, processId, process) {}

void QXCrashWalker::OnCallstackEntry(CallstackEntryType kind, CallstackEntry& entry) {
  // The end mark repeats the outermost frame, which has already been written, so it is dropped, as
  // are frames without an address.
  if (kind == CallstackEntryType::LastEntry || entry.m_offset == 0) return;
  const char* function = "(function-name not available)";
  if (entry.m_undFullName[0] != '\0')
    function = entry.m_undFullName;
  else if (entry.m_undName[0] != '\0')
    function = entry.m_undName;
  else if (entry.m_name[0] != '\0')
    function = entry.m_name;

  const char* file = entry.m_lineFileName;
  int line = static_cast<int>(entry.m_lineNumber);
  if (file[0] == '\0' && entry.m_name[0] != '\0' && entry.m_loadedImageName[0] != '\0') {
    file = entry.m_loadedImageName;
    line = 0;
  }
  if (file[0] != '\0') {
    char text[3 * CallstackEntry::kTextSize];
    std::snprintf(text, sizeof(text), "%s (%d): %s\r\n", file, line, function);
    OnOutput(text);
    m_printed = true;
  } else if (m_printed) {
    OnOutput("...\r\n");
    m_printed = false;
  }
}

void QXCrashWalker::OnOutput(const char* text) {
  if (!text) return;
  // The text is copied because the parameter is constant and the slashes are changed in place.
  char buffer[3 * CallstackEntry::kTextSize];
  std::snprintf(buffer, sizeof(buffer), "%s", text);
  for (char* cursor = buffer; *cursor; ++cursor)
    if (*cursor == '\\') *cursor = '/';
  QXStackWalker::OnOutput(buffer);
}
