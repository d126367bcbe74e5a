#pragma once
// Small reporting helpers of the version-control tools: the warning-box
// suppression held for a scope, a status-bar percentage shown when its whole
// number changes, and the text of the last system error. UI thread only.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Platform/Win32/Win32.h"
#include "QXMain/MessageHandler.h"

namespace VersionControlReports {

class SuppressBoxes {
 public:
  SuppressBoxes() { IncrementMessageBoxSuppressCount(); }
  ~SuppressBoxes() { DecrementMessageBoxSuppressCount(); }
  SuppressBoxes(const SuppressBoxes&) = delete;
  SuppressBoxes& operator=(const SuppressBoxes&) = delete;
};

// format holds one "%i" for the percentage; shown in status-bar part 2.
class Progress {
 public:
  explicit Progress(const char* format) : m_format(format) {}
  void Show(uint64_t done, uint64_t total) {
    const int percent = total == 0 ? 100 : int(std::min<uint64_t>(100, done * 100 / total));
    if (percent == m_last) return;
    m_last = percent;
    char text[160];
    std::snprintf(text, sizeof(text), m_format, percent);
    SetStatusBarText(2, text);
  }

 private:
  const char* m_format;
  int m_last = -1;
};

inline std::string SystemErrorText() {
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, text,
                 sizeof(text), nullptr);
  return text;
}

}  // namespace VersionControlReports
