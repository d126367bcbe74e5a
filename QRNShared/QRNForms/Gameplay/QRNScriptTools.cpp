/*
 * Moves the quoted texts of certain script commands out to a tab-separated file and back, and
 * recompiles scripts in bulk. Export and import address a text by script ID, non-empty line and
 * quote pair, and both count with SplitLines and QuotePositions, so a change to either helper must
 * suit both directions. On import, ImportLine parses a record and ReplaceQuotedText makes the
 * edit. RecompileAllScripts mutes the message boxes, runs its passes and compares the global
 * warning count before and after to decide what to report. The edit window takes part only through
 * the installed hooks.
 */
#include "QRNShared/QRNForms/Gameplay/QRNScriptTools.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"
#include "QRNShared/misc/ExportTextFile.h"
#include "QRNShared/misc/TextExportTokens.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

namespace script_tools {

// The commands whose quoted texts are exported, in the order they are looked
// for.
const char *const kCommands[] = {"Messagebox", "Message ", "SetActorFullName", "SetCellFullName",
                                 "EssentialDeathReload"};
// ImportLine skips this many characters, 8 without the terminating zero, before it reads the ID.
// ExportScript spells the same prefix out in its format string, so the two must change together.
constexpr const char kPrefix[] = "FormID: ";
constexpr size_t kImportLineLimit = 2860;

// A non-empty line of a text: its offset and length.
struct TextLine {
  // Counted from the start of the whole text, not from the previous line, so ReplaceQuotedText can
  // add a quote's position to it and cut the full text there.
  size_t offset;
  size_t length;
};

// The text's lines split at CR and LF, empty ones left out.
std::vector<TextLine> SplitLines(const std::string &text) {
  std::vector<TextLine> lines;
  size_t start = 0;
  // Runs one step past the last character, so the end of the text closes a line just as CR or LF
  // does; otherwise a last line without a line break would be lost.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    if (i > start) lines.push_back({start, i - start});
    start = i + 1;
  }
  return lines;
}

// Whether command starts a word of the line before any ';' (ignoring case).
bool LineHasCommand(const char *line, size_t length, const char *command) {
  const size_t commandLength = std::strlen(command);
  // A line that holds the command and nothing after it has no text to export, so equal length is
  // refused as well.
  if (length <= commandLength) return false;
  for (size_t at = 0; at + commandLength <= length; ++at) {
    // A semicolon starts a comment, so a command found after one does not count.
    if (line[at] == ';') return false;
    if (strncasecmp(line + at, command, commandLength) != 0) continue;
    const char before = at > 0 ? line[at - 1] : '\0';
    // Only the start of the word is tested, so player.SetActorFullName is found through its dot.
    // What follows the command is left to the command string itself: the space that ends "Message
    // " keeps it from matching Messagebox.
    if (at == 0 || before == '\t' || before == ' ' || before == '.' || before == '>') return true;
  }
  return false;
}

// The positions of the line's double quotes.
std::vector<size_t> QuotePositions(const char *line, size_t length) {
  std::vector<size_t> quotes;
  for (size_t i = 0; i < length; ++i) {
    if (line[i] == '"') quotes.push_back(i);
  }
  return quotes;
}

// Appends one record to out for each exported text. The line number written is the index in
// SplitLines, which ImportLine later passes to ReplaceQuotedText; a script whose lines or quotes
// were rearranged in between would have its texts put in other places.
void ExportScript(QRNScript *script, std::string &out) {
  const char *editorID = script->GetFormEditorID();
  char buffer[700];
  if (editorID[0] != '\0') {
    std::snprintf(buffer, sizeof buffer, "Exporting messageboxes for script %s", editorID);
  } else {
    std::snprintf(buffer, sizeof buffer, "Exporting messageboxes for script %08X", script->GetFormID());
  }
  DataHandlerEditorHooks::SetStatusBarText(0, buffer);
  // A missing editor ID is written as one space, not as nothing: ImportLine treats a run of tabs
  // as one separator, so an empty field would vanish and shift the command, line and quote fields
  // down by one.
  std::snprintf(buffer, sizeof buffer, "FormID: %08X\t%s\t\t\t", script->GetFormID(),
                editorID[0] != '\0' ? editorID : " ");
  const std::string prefix = buffer;
  const std::string text = script->GetText();
  const std::vector<TextLine> lines = SplitLines(text);
  for (size_t index = 0; index < lines.size(); ++index) {
    const char *line = text.c_str() + lines[index].offset;
    const size_t length = lines[index].length;
    const std::string lineText(line, length);
    for (const char *command : kCommands) {
      if (!LineHasCommand(line, length, command)) continue;
      const std::vector<size_t> quotes = QuotePositions(line, length);
      if (quotes.size() < 2) {
        ReportWarning(WarningCategory::Scripts,
                      "No quotes found trying to export message boxes in "
                      "script command %s in line %s",
                      command, lineText.c_str());
        continue;
      }
      // Messagebox can carry several texts, its message and its buttons, so each pair of quotes is
      // exported. The other commands export their first pair and warn about further quotes.
      const bool everyPair = std::strcmp(command, "Messagebox") == 0;
      // Steps over opening and closing quotes together, and pair / 2 is the number written.
      // Messagebox "Save?" "Yes" "No" has six quotes, so pair takes 0, 2 and 4 and the records are
      // numbered 0, 1 and 2. An unpaired last quote is passed over.
      for (size_t pair = 0; pair + 1 < quotes.size(); pair += 2) {
        const std::string quoted(line + quotes[pair] + 1, quotes[pair + 1] - quotes[pair] - 1);
        out += prefix + command + "\t" + std::to_string(index) + "\t" + std::to_string(pair / 2) + "\t" +
               EncodeTextExportText(quoted.c_str()) + "\r\n";
        if (!everyPair) {
          if (quotes.size() > 2) {
            ReportWarning(WarningCategory::Scripts,
                          "Extra quotes found trying to export message boxes "
                          "in script command %s in line %s",
                          command, lineText.c_str());
          }
          break;
        }
      }
    }
  }
}

// One line of an import file; reported and skipped when unusable.
void ImportLine(const std::string &line) {
  // A line that starts with a tab has no form ID in front and is skipped without a warning.
  if (line.empty() || line[0] == '\t') return;
  // A line too short to hold the prefix holds nothing to import.
  const size_t prefixLength = sizeof kPrefix - 1;
  if (line.size() < prefixLength) return;
  std::vector<std::string> fields;
  size_t at = prefixLength;
  // Runs of tabs count as one separator, and the sixth field takes the rest of the line. After the
  // prefix, 0001A2B3, MyScript, Messagebox, 4, 1 and Hello land in fields 0 to 5; the editor ID
  // and command are there for the reader and are not used below.
  while (at < line.size() && fields.size() < 6) {
    while (at < line.size() && line[at] == '\t') ++at;
    if (at >= line.size()) break;
    size_t end = fields.size() == 5 ? line.size() : line.find('\t', at);
    if (end == std::string::npos) end = line.size();
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
  while (fields.size() < 6) fields.emplace_back();
  // The ID was exported with %08X, hence base 16; the line and quote numbers below are decimal.
  const uint32_t formID = uint32_t(std::strtoul(fields[0].c_str(), nullptr, 16));
  const int lineIndex = std::atoi(fields[3].c_str());
  const int quoteIndex = std::atoi(fields[4].c_str());
  const std::string text = DecodeTextExportText(fields[5].c_str());
  char status[64];
  std::snprintf(status, sizeof status, "Importing script %08X", formID);
  DataHandlerEditorHooks::SetStatusBarText(0, status);
  // The cast also yields null for a form that is not a script, so an unknown ID and an ID of
  // another type end in the same warning.
  auto *script = dynamic_cast<QRNScript *>(QRNForm::LookupByID(formID));
  if (script == nullptr) {
    ReportWarning(WarningCategory::Scripts, "Could not find script %08X during import.", formID);
    return;
  }
  std::string replaced;
  // Done before the checkout, so a record whose text is unchanged, or whose line or quote is
  // missing, neither checks the script out nor marks it altered.
  if (!ReplaceQuotedText(script->GetText(), text.c_str(), lineIndex, quoteIndex, formID, replaced)) return;
  if (!script->TryCheckOut()) {
    ReportWarning(WarningCategory::Scripts, "Could not checkout form %08X during import", formID);
    return;
  }
  script->SetAltered(true);
  script->SetText(replaced.c_str());
}

}  // namespace script_tools

// Without a data handler the result is an empty string, and the status bar still reports the end
// of the export.
std::string BuildScriptMessageBoxExport() {
  std::string out;
  QRNDataHandler *handler = QRNDataHandler::GetSingletonOrNull();
  if (handler != nullptr) {
    handler->ForEachFormOfType(kFormTypeSCPT, [&out](QRNForm *form) {
      auto *script = dynamic_cast<QRNScript *>(form);
      // A script without text must be skipped here, since ExportScript builds a std::string from
      // the pointer and that is not allowed with null.
      if (script != nullptr && script->GetText() != nullptr) script_tools::ExportScript(script, out);
      return 1u;
    });
  }
  DataHandlerEditorHooks::SetStatusBarText(0, "Exporting Script Messageboxes...Done!");
  return out;
}

// The contents are built before the file is opened, so the export's warnings and status texts
// appear even when the path turns out not to be writable. With nothing to export the file is still
// opened and closed, just without a write.
bool ExportScriptMessageBoxes(const char *path) {
  const std::string contents = BuildScriptMessageBoxExport();
  std::unique_ptr<QXFile> file = OpenExportTextFile(path);
  if (file == nullptr) return false;
  if (!contents.empty()) file->Write(contents.data(), uint32_t(contents.size()));
  file->Close();
  return true;
}

// Returns true once the file has been read, even if some of its records were reported and skipped;
// the warnings are the only sign of those.
bool ImportScriptMessageBoxes(const char *path) {
  std::string contents;
  if (path == nullptr || !ReadWholeTextFile(path, contents)) return false;
  // Lines end at CR (its LF is consumed); each is read up to its buffer's size.
  size_t start = 0;
  while (start < contents.size()) {
    // Only CR ends a record. A file saved with LF alone would be taken as a single line, so the CR
    // LF endings of the export have to survive the translator's editor.
    size_t end = contents.find('\r', start);
    if (end == std::string::npos) end = contents.size();
    std::string line = contents.substr(start, end - start);
    // The surplus of an overlong line is dropped. start still moves past the whole line below, so
    // the cut-off tail is not mistaken for a record of its own.
    if (line.size() > script_tools::kImportLineLimit) line.resize(script_tools::kImportLineLimit);
    script_tools::ImportLine(line);
    start = end + 1;
    if (start < contents.size() && contents[start] == '\n') ++start;
  }
  DataHandlerEditorHooks::SetStatusBarText(0, "Importing Script Messageboxes...Done!");
  return true;
}

// Leaves result untouched whenever it returns false. A null text counts as empty and so fails with
// the missing-line warning; a null newText empties the quoted string.
bool ReplaceQuotedText(const char *text, const char *newText, int lineIndex, int quoteIndex, uint32_t formID,
                       std::string &result) {
  const std::string original = text != nullptr ? text : "";
  const std::vector<script_tools::TextLine> lines = script_tools::SplitLines(original);
  if (lineIndex < 0 || size_t(lineIndex) >= lines.size()) {
    ReportWarning(WarningCategory::Scripts, "Could not find line #%i in script %08X during import.", lineIndex, formID);
    return false;
  }
  const script_tools::TextLine &line = lines[size_t(lineIndex)];
  const std::vector<size_t> quotes = script_tools::QuotePositions(original.c_str() + line.offset, line.length);
  // Quoted string n lies between quotes 2n and 2n + 1, and both must exist. With three quotes on
  // the line, index 0 uses quotes 0 and 1, while index 1 would need quote 3 and is refused.
  if (quoteIndex < 0 || 2 * size_t(quoteIndex) + 1 >= quotes.size()) {
    ReportWarning(WarningCategory::Scripts, "Could not find quote #%i in line #%i in script %08X during import.",
                  quoteIndex, lineIndex, formID);
    return false;
  }
  const size_t open = line.offset + quotes[2 * size_t(quoteIndex)];
  const size_t close = line.offset + quotes[2 * size_t(quoteIndex) + 1];
  // Both quote characters are kept: the first part ends just after the opening one and the last
  // part starts at the closing one.
  std::string replaced = original.substr(0, open + 1) + (newText != nullptr ? newText : "") + original.substr(close);
  // An identical text returns false without a warning, which lets ImportLine leave the script
  // alone.
  if (replaced == original) return false;
  result = std::move(replaced);
  return true;
}

// ---- Recompile all -----------------------------------------------------------

namespace {
// Empty until SetScriptEditWindowHooks is called, so each pointer is tested for null before use.
ScriptEditWindowHooks g_editWindowHooks;

// "Script ID \"%s\" is not unique!" when a form of another type has the script's editor ID.
void ReportDuplicateEditorID(QRNScript *script) {
  QRNDataHandler *handler = QRNDataHandler::GetSingletonOrNull();
  const char *editorID = script->GetFormEditorID();
  if (handler == nullptr || editorID[0] == '\0') return;
  const uint8_t type = handler->GetFormTypeByEditorID(editorID);
  if (type == 0 || type == kFormTypeSCPT) return;
  const char *name = handler->GetFactoryName(type);
  ReportWarning(WarningCategory::Scripts, "Script ID \"%s\" is not unique! Previous object is type %s.\r\n", editorID,
                name != nullptr ? name : "UNKNOWN");
}

// Each form gets a fresh copy of mode, because RecompileScripts takes its address and a change
// made for one form must not reach the next. A warning count that moved during the call adds a
// line naming the form, which ties the compiler's messages to their owner.
void RecompileFormsOfType(uint8_t formType, uint32_t mode) {
  QRNDataHandler *handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(formType, [&](QRNForm *form) -> uint32_t {
    const uint32_t before = GetWarningCount();
    uint32_t context = mode;
    form->RecompileScripts(&context);
    if (GetWarningCount() != before) {
      ReportWarning(WarningCategory::Scripts, "Warnings encountered recompiling scripts for form '%s' (%08X) of type %s.",
                    form->GetFormEditorID(), form->GetFormID(), form->GetSignatureText());
    }
    return 1;
  });
}

void RecompileEveryScript() {
  QRNDataHandler *handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  const ScriptEditWindowHooks &window = g_editWindowHooks;
  char status[260] = "";
  // Read before the save and the loop, whose progress lines overwrite it, and put back at the end.
  if (window.m_getStatusText != nullptr) window.m_getStatusText(status, sizeof status);
  // Must come before the loop: the current script is skipped there, so this save is what brings it
  // up to date.
  if (window.m_saveCurrentScript != nullptr) window.m_saveCurrentScript();
  QRNScript *current = window.m_getCurrentScript != nullptr ? window.m_getCurrentScript() : nullptr;
  // The list is copied: a compile may rename a script, which reorders nothing until the sort below.
  std::vector<QRNScript *> scripts;
  handler->ForEachFormOfType(kFormTypeSCPT, [&](QRNForm *form) -> uint32_t {
    scripts.push_back(static_cast<QRNScript *>(form));
    return 1;
  });
  int count = 0;
  for (QRNScript *script : scripts) {
    if (window.m_setStatusText != nullptr) {
      char line[700];
      std::snprintf(line, sizeof line, "Script (%d\\%d) %s", count, int(scripts.size()), script->GetFormEditorID());
      window.m_setStatusText(line);
    }
    ++count;
    // The checkout stands last because it has an effect: thanks to short-circuiting it is not
    // attempted for the current script, for one held by another user or for a deleted one.
    if (script == current || !script->IsNotCheckedOutByOther() || script->IsDeleted() || !script->TryCheckOut()) {
      continue;
    }
    const uint32_t before = GetWarningCount();
    ScriptCompiler::GetSingleton().Compile(script, ScriptCompileMode::kDefault);
    ReportDuplicateEditorID(script);
    if (GetWarningCount() != before) {
      ReportWarning(WarningCategory::Scripts, "Warnings encountered recompiling script '%s' (%08X).",
                    script->GetFormEditorID(), script->GetFormID());
    }
  }
  // Sorted once after the loop, since compiling may have changed names the order depends on.
  handler->SortScripts();
  if (window.m_setStatusText != nullptr) window.m_setStatusText(status);
}

}  // namespace

// The four letters of a form type's record signature.
static std::string RecordSignatureText(uint8_t formType) {
  const uint32_t code = GetFormTypeSignature(formType);
  // Takes the lowest byte first: a code of 0x54504353 gives 0x53, 0x43, 0x50, 0x54, which reads
  // SCPT.
  return std::string{char(code), char(code >> 8), char(code >> 16), char(code >> 24)};
}

// Keeps its own copy, so the caller's struct may go away; passing a default-constructed one
// removes all hooks.
void SetScriptEditWindowHooks(const ScriptEditWindowHooks &hooks) { g_editWindowHooks = hooks; }

const ScriptEditWindowHooks &GetScriptEditWindowHooks() { return g_editWindowHooks; }

void RecompileAllScripts(uint8_t formType, uint32_t mode) {
  // 1. Errors are logged without boxes while the run lasts.
  const uint32_t before = GetWarningCount();
  // This switch and the suppress count are global and are undone after the passes, so a return
  // added in between would leave later warnings without boxes.
  ScriptCompiler::SetRecompilingAll(true);
  IncrementMessageBoxSuppressCount();
  // 2. and 3. The forms' own scripts, then every script.
  if (formType != 0) {
    RecompileFormsOfType(formType, mode);
  } else {
    for (uint8_t type : {uint8_t(kFormTypeDIAL), uint8_t(kFormTypePACK), uint8_t(kFormTypePERK), uint8_t(kFormTypeSCEN)}) {
      RecompileFormsOfType(type, mode);
    }
    // mode does not reach this pass; scripts compile with ScriptCompileMode::kDefault.
    RecompileEveryScript();
  }
  // 4. One box sums the run up.
  ScriptCompiler::SetRecompilingAll(false);
  DecrementMessageBoxSuppressCount();
  if (GetWarningCount() == before) return;
  // Set only after the suppression of this run has been lifted, and directly before the one
  // warning it is meant for.
  SetForceNextWarningBox(true);
  if (formType != 0) {
    ReportWarning(WarningCategory::Scripts,
                  "Warnings encountered recompiling all scripts for form type %s. See warnings file for more "
                  "information.",
                  RecordSignatureText(formType).c_str());
  } else {
    ReportWarning(WarningCategory::Scripts,
                  "Warnings encountered recompiling all scripts. See warnings file for more information.");
  }
}
