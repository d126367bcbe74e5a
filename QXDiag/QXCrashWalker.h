#pragma once
// The walker of crash and assertion reports: writes one line per frame with
// source information to its stack file and folds each run of frames without
// it into a single "..." line.

#include "QXDiag/QXStackWalker.h"

class QXCrashWalker : public QXStackWalker {
 public:
  // The report walker: every option, no user path, the current process.
  explicit QXCrashWalker(QXSystemFile* outputFile);
  QXCrashWalker(QXSystemFile* outputFile, uint32_t options, const char* userSymbolPath, DWORD processId,
                HANDLE process);

  // Kinds 0 and 1: "file (line): function\r\n" for a frame with source
  // information, "...\r\n" once for a run of frames without. Our symbol layer
  // has no line information, so a frame whose function is named counts as
  // having source: its module's image stands for the file, with line 0.
  void OnCallstackEntry(CallstackEntryType kind, CallstackEntry& entry) override;
  // Writes text with every '\' turned into '/'.
  void OnOutput(const char* text) override;

 private:
  bool m_printed = false;
};
