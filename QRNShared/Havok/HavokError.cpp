/*
 * Receives the kit's messages and decides for each whether to drop it or where to show it. message
 * asks IsDisabled first, which looks up ids in a locked set and id-less messages in a list of file
 * names and lines, then passes what is left to the Show method for its kind. An assertion answered
 * with ignore puts its id into the locked set through setEnabled. The path prefix affects
 * assertion paths only and has to be set before messages arrive, as it is read without a lock.
 */
#include "QRNShared/Havok/HavokError.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "Platform/Win32/Win32Process.h"
#include "QXCore/IAssertionHandler.h"
#include "QXHavok/phxVisualDebugger.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kHavokErrorDisabledIds[] = {0x457ABB1F, 0xA781B89F, 0xAD906071, 0xD891B23B, 0x6173B782,
                                               0x7C81B452, 0x3AA3EB74, 0x2FF8C16F, 0x71C72FE7, 0x34BD3B6E};
// These match only while hkVisualDebugger.cpp keeps its line numbering.
constexpr int kHavokErrorDebuggerLines[] = {38, 86, 93, 106, 110, 115, 126, 133, 191, 246, 277};
// The answer of the assertion box that ignores an assertion.
constexpr int kHavokErrorIgnoreAnswer = 5;

// The first "QRN4" in text, or else the first "qrn4"; null without either.
const char* HavokErrorFindRootWord(const char* text) {
  const char* found = std::strstr(text, "QRN4");
  return found != nullptr ? found : std::strstr(text, "qrn4");
}

}  // namespace

HavokError::HavokError() {
  // The cast gives the signed form that message receives: 0xA781B89F is stored as -1484670817.
  for (uint32_t id : kHavokErrorDisabledIds) m_disabledIds.insert(static_cast<int32_t>(id));
  for (int line : kHavokErrorDebuggerLines) AddIgnoredFileLine("hkVisualDebugger.cpp", line);
  AddIgnoredFileLine("hkaSkeletonMapperUtils.cpp", 561);
}

const char* HavokError::StripPath(const char* path) {
  if (path == nullptr) return "";
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  // The later separator wins, so "a/b\c.cpp" gives "c.cpp".
  const char* last = slash > backslash ? slash : backslash;
  return last != nullptr ? last + 1 : path;
}

void HavokError::AddIgnoredFileLine(const char* path, int line) { m_ignoredLines.push_back({StripPath(path), line}); }

void HavokError::RemoveIgnoredFileLine(const char* path, int line) {
  const char* name = StripPath(path);
  for (size_t i = 0; i < m_ignoredLines.size(); ++i) {
    if (m_ignoredLines[i].m_line == line && strcasecmp(m_ignoredLines[i].m_name.c_str(), name) == 0) {
      // Order has no meaning in this list, so the last entry fills the gap. One entry goes per
      // call; a pair added twice needs two calls.
      m_ignoredLines[i] = std::move(m_ignoredLines.back());
      m_ignoredLines.pop_back();
      return;
    }
  }
}

void HavokError::setEnabled(int32_t id, bool enabled) {
  std::lock_guard<std::mutex> guard(m_disabledLock);
  if (enabled) {
    m_disabledIds.erase(id);
  } else {
    m_disabledIds.insert(id);
  }
}

bool HavokError::isEnabled(int32_t id) {
  std::lock_guard<std::mutex> guard(m_disabledLock);
  return m_disabledIds.count(id) == 0;
}

void HavokError::enableAll() {
  std::lock_guard<std::mutex> guard(m_disabledLock);
  // This also clears the ids the constructor disabled; the ignored lines stay.
  m_disabledIds.clear();
}

bool HavokError::IsDisabled(int32_t id, const char* file, int line) {
  // -1 marks a message without an id. isEnabled takes the lock itself, so it must not be held
  // here: the mutex is not recursive.
  if (id != -1) return !isEnabled(id);
  const char* name = StripPath(file);
  for (const IgnoredLine& ignored : m_ignoredLines) {
    if (ignored.m_line == line && strcasecmp(ignored.m_name.c_str(), name) == 0) return true;
  }
  return false;
}

int HavokError::message(int kind, int32_t id, const char* text, const char* file, int line) {
  const bool disabled = IsDisabled(id, file, line);
  // While the visual debugger serves, every kit text goes to the debugger output too.
  if (text != nullptr && phxVisualDebugger::IsServing()) {
    char shown[400];
    std::snprintf(shown, sizeof(shown), "Havok Message%s: %s\n", disabled ? " (Disabled)" : "", text);
    OutputDebugStringA(shown);
  }
  // Comes after the debugger output, so silenced texts can still appear there, marked as disabled.
  // 0 means dropped, 1 shown.
  if (disabled) return 0;
  // A source of ours is named within the repository, as every report names it.
  const char* source = GetSourceUnitName(file);
  switch (kind) {
    case kReport: ShowReport("Report", id, text, source, line); break;
    case kWarning: ShowWarning("警告", id, text, source, line); break;
    case kAssert:
    case kError: ShowAssert("Assert", id, text, source, line); break;
    default: ShowError("Error", id, text, source, line); break;  // ends the process
  }
  return 1;
}

void HavokError::SetPathPrefixFromFolder(const char* folder) {
  m_pathPrefix[0] = '\0';
  const char* root = folder != nullptr ? HavokErrorFindRootWord(folder) : nullptr;
  if (root == nullptr) return;
  // Copies the characters before the root word: "D:\Work\QRN4\Tools" gives "D:\Work\".
  std::snprintf(m_pathPrefix, sizeof(m_pathPrefix), "%.*s", static_cast<int>(root - folder), folder);
}

std::string HavokError::RewriteAssertPath(const char* path) const {
  const char* source = path != nullptr ? path : "";
  std::string shown = source;
  if (m_pathPrefix[0] != '\0') {
    // With the prefix "D:\Work\", "E:\Old\QRN4\A.cpp" becomes "D:\Work\QRN4\A.cpp".
    if (const char* root = HavokErrorFindRootWord(source)) {
      shown = std::string(m_pathPrefix) + root;
    } else if (source[0] == '.' && source[1] == '.' && source[2] != '\0') {
      // "..\Common\A.h" becomes the prefix, the include folder and "Common\A.h". The test for a
      // third character keeps source + 3 inside the string.
      shown = std::string(m_pathPrefix) + "QRN4\\Havok\\SDK\\Include\\" + (source + 3);
    }
  }
  // The path buffer holds 259 bytes.
  if (shown.size() > sizeof(m_pathPrefix) - 1) shown.resize(sizeof(m_pathPrefix) - 1);
  return shown;
}

void HavokError::ShowAssert(const char* word, int32_t id, const char* text, const char* path, int line) {
  char message[1024];
  std::snprintf(message, sizeof(message), "%s%s%s", word != nullptr ? word : "", text != nullptr ? " : " : "",
                text != nullptr ? text : "");
  const std::string shown = RewriteAssertPath(path);
  // The id lock is not held while the handler runs, so setEnabled below can take it and other
  // threads can go on looking up ids.
  if (GetAssertionHandler()->ReportAssertion(shown.c_str(), line, message) == kHavokErrorIgnoreAnswer) {
    setEnabled(id, false);
  }
}

void HavokError::ShowError(const char* word, int32_t, const char* text, const char* path, int line) {
  PrintMessage(kPrintFatalError, "%s:%d: %s : %s'", path != nullptr ? path : "", line, word, text != nullptr ? text : "");
}

void HavokError::ShowWarning(const char* word, int32_t, const char* text, const char* path, int line) {
  ReportWarning(WarningCategory::Havok, "%s:%d: %s : %s'", path != nullptr ? path : "", line, word,
                text != nullptr ? text : "");
}

void HavokError::ShowReport(const char* word, int32_t, const char* text, const char* path, int line) {
  PrintMessage(kPrintProgrammerOutput, "%s:%d: %s : %s'", path != nullptr ? path : "", line, word,
               text != nullptr ? text : "");
}

// The text goes in as an argument, so a percent sign in it is not read as a format.
void HavokError::PrintRaw(const char* text) { PrintMessage(kPrintDebuggerOutput, "%s", text != nullptr ? text : ""); }
