#pragma once
// HavokError: the physics kit's error sink of the game. It silences known
// noisy kit messages (by id, or by source line for messages without one),
// shows reports in the programmer-output log, warnings in the HAVOK warning
// category, and assertions and errors through the assertion handler; an
// assertion answered "ignore" silences its id. Installed by
// InitializeHavokSystem. Kit messages come from any thread: the disabled-id
// map is locked; the ignored lines change only at construction.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "Platform/Havok/hkError.h"

class HavokError : public hkError {
 public:
  // With the known noisy ids disabled and the noisy id-less lines ignored.
  HavokError();
  ~HavokError() override = default;
  HavokError(const HavokError&) = delete;
  HavokError& operator=(const HavokError&) = delete;

  int message(int kind, int32_t id, const char* text, const char* file, int line) override;
  void setEnabled(int32_t id, bool enabled) override;
  bool isEnabled(int32_t id) override;
  void enableAll() override;

  // Id-less messages from the source file (its name and extension, any
  // folder, any case) and line are disabled, or no longer.
  void AddIgnoredFileLine(const char* path, int line);
  void RemoveIgnoredFileLine(const char* path, int line);
  // The four ways a message is shown: kind word ("Report", "警告", "Assert",
  // "Error"), id, text, source path and line.
  void ShowAssert(const char* word, int32_t id, const char* text, const char* path, int line);
  void ShowError(const char* word, int32_t id, const char* text, const char* path, int line);
  void ShowWarning(const char* word, int32_t id, const char* text, const char* path, int line);
  void ShowReport(const char* word, int32_t id, const char* text, const char* path, int line);
  void PrintRaw(const char* text);
  // The part of path after its last slash or backslash (the whole path without one).
  static const char* StripPath(const char* path);

  // The text before "QRN4" (or "qrn4") in folder becomes the prefix that
  // assertion paths are shown under; none leaves paths unchanged. At most 259 bytes.
  void SetPathPrefixFromFolder(const char* folder);
  const char* GetPathPrefix() const { return m_pathPrefix; }
  // The path an assertion from path is shown under (cut to 259 bytes).
  std::string RewriteAssertPath(const char* path) const;

 private:
  bool IsDisabled(int32_t id, const char* file, int line);

  struct IgnoredLine {
    std::string m_name;  // name and extension, no folder
    int m_line;
  };
  std::vector<IgnoredLine> m_ignoredLines;
  std::mutex m_disabledLock;
  std::unordered_set<int32_t> m_disabledIds;
  char m_pathPrefix[260] = {};
};
