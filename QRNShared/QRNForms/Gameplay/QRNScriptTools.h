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
