#pragma once
// The editor's tools over all old scripts: the export of the texts their
// message-box commands show (a tab-separated file translators fill in) and
// its import back into the scripts' texts. UI thread.
//
// Export line: "FormID: %08X\t<editor ID or blank>\t\t\t<command>\t<line>\t<quote>\t<text>\r\n",
// line counting the text's non-empty lines from 0, quote the quoted string
// of that line from 0, the text with tabs, line breaks and quotes as tokens.

#include <cstdint>
#include <string>

class QRNScript;

// The export file's contents for every script of the data handler that has
// text (status bar and SCRIPTS warnings as it goes).
std::string BuildScriptMessageBoxExport();
// Writes BuildScriptMessageBoxExport to path (replacing the file); false
// when it cannot be written.
bool ExportScriptMessageBoxes(const char* path);
// Reads an export file back: each line's text replaces its quoted string in
// the script's text (checked out and marked altered; not recompiled).
// Unusable lines are reported and skipped. False when the file cannot be read.
bool ImportScriptMessageBoxes(const char* path);
// The text with the quoted string quoteIndex of non-empty line lineIndex
// replaced by newText into result; false (a SCRIPTS warning naming formID
// when a line or quote is missing) when there is none or nothing changes.
bool ReplaceQuotedText(const char* text, const char* newText, int lineIndex, int quoteIndex, uint32_t formID,
                       std::string& result);

// What recompile all needs of the script edit window, installed by the
// editor (all null without one).
struct ScriptEditWindowHooks {
  // The window's current script, or null (also without a window).
  QRNScript* (*m_getCurrentScript)() = nullptr;
  // Saves the window's current script without asking (compiling it).
  void (*m_saveCurrentScript)() = nullptr;
  // The window's status line: its text into text (size bytes), and set.
  void (*m_getStatusText)(char* text, uint32_t size) = nullptr;
  void (*m_setStatusText)(const char* text) = nullptr;
};
void SetScriptEditWindowHooks(const ScriptEditWindowHooks& hooks);
const ScriptEditWindowHooks& GetScriptEditWindowHooks();

// Recompiles the scripts of every form of formType (RecompileScripts with
// mode); formType 0 takes topics, packages, perks and scenes, then every
// script of the data handler (the edit window's current one is saved
// first, scripts held by other users or deleted are skipped). Compile errors
// are SCRIPTS warnings, logged without boxes; one box sums them up.
void RecompileAllScripts(uint8_t formType, uint32_t mode);
