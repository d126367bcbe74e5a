// The first stage of the old script compiler: the text is cut into lines,
// each line's first token names its statement or command, and tokens are
// resolved to variables, commands and referenced objects.

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNScriptShared.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

namespace script_compiler {

namespace {

// ParseNextLine stores this code when the message is already reported but the header names no
// number for the case, because a non-zero code is what separates a failed compile from the plain
// end of the text.
constexpr uint32_t kParseError = 2;  // a failed line that has no code of its own
constexpr uint32_t kEndOfLines = 0xFFFF;

bool IsWordCharacter(char c) {
  // Plain char may be signed, so the byte is widened as unsigned before the 0x80 test; otherwise
  // the bytes of multi-byte characters would compare as negative and fail it.
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The minus and the point let a number such as -1.5 come out as one token. They also bind inside
// names: x-1 without blanks reads as the single word "x-1".
bool IsTokenCharacter(char c) { return IsWordCharacter(c) || c == '-' || c == '.' || c == '_'; }

// Reads the next non-empty line from the cursor into line; the bytes
// consumed, 0 when nothing remains or the line is too long (error code 16).
size_t ReadLine(ScriptCompileBuffer& buffer, ScriptLine& line) {
  const char* text = buffer.m_text;
  const size_t length = buffer.m_textLength;
  const size_t start = buffer.m_cursor;
  // A reference, so every step below moves the buffer's own cursor and the next call resumes where
  // this one stopped.
  size_t& cursor = buffer.m_cursor;
  for (;;) {
    if (cursor >= length) return 0;
    std::string kept;
    bool started = false;
    while (cursor < length) {
      const char c = text[cursor];
      if (c == '\r') {
        ++cursor;
        if (cursor < length && text[cursor] == '\n') ++cursor;
        break;
      }
      // Tested before the character is looked at in any other way, so a semicolon inside quotes
      // starts a comment too. Text kept before it still forms the line.
      if (c == ';') {
        // A comment runs to the next line feed; a second one right after it goes too.
        const void* feed = std::memchr(text + cursor, '\n', length - cursor);
        cursor = feed != nullptr ? size_t(static_cast<const char*>(feed) - text) + 1 : length;
        if (cursor < length && text[cursor] == '\n') ++cursor;
        break;
      }
      ++cursor;
      if (!started) {
        // Drops indentation and any other leading character that can't begin a statement,
        // including a line feed left in front of it. These don't count towards the length limit.
        if (!IsWordCharacter(c) && c != '"') continue;
        started = true;
      }
      // The 512th kept character fails the line. Trailing blanks are trimmed only afterwards, so
      // they count here. The buffer's line number is set first because the report prints that one,
      // and ParseNextLine has not updated it yet.
      if (kept.size() >= ScriptLine::kMaxText) {
        buffer.m_lineNumber = line.m_lineNumber;
        ReportScriptError(buffer, "Max script line length (%d characters) exceeded.", ScriptLine::kMaxText + 1);
        line.m_errorCode = 16;
        return 0;
      }
      kept += c;
    }
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.pop_back();
    if (!kept.empty()) {
      line.m_text = kept;
      return cursor - start;
    }
    ++line.m_lineNumber;
  }
}

// The script whose parent quest is quest, or null.
QRNScript* FindQuestScript(QRNForm* quest) {
  if (quest == nullptr || !QRNDataHandler::HasSingleton()) return nullptr;
  QRNScript* found = nullptr;
  QRNDataHandler::GetSingleton()->ForEachFormOfType(kFormTypeSCPT, [&](QRNForm* form) -> uint32_t {
    auto* script = static_cast<QRNScript*>(form);
    if (script->GetParentQuest() != quest) return 1;
    found = script;
    return 0;
  });
  return found;
}

}  // namespace

// The extern declaration in the header gives this array external linkage; a namespace-scope const
// without it would be visible in this file only.
const char kNotSaved[] = "\r\nCompiled script not saved!";

bool IsScriptLetter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool ReportLineTooLong(ScriptCompileBuffer& buffer) {
  return ReportScriptError(buffer, "Max script line length (%d characters) exceeded.", ScriptLine::kMaxData);
}

bool IsLocalVariableName(ScriptCompileBuffer& buffer, const char* name, char* kind, uint32_t* index) {
  // Variables declared in the running compile come before those stored in the script, so a
  // recompile uses the new index and kind of a name that exists in both. Either output pointer may
  // be null.
  for (const ScriptVariable& variable : buffer.m_variables) {
    if (strcasecmp(variable.m_name.c_str(), name) != 0) continue;
    if (kind != nullptr) *kind = variable.m_isInteger != 0 ? 's' : 'f';
    if (index != nullptr) *index = variable.m_index;
    return true;
  }
  if (buffer.m_script == nullptr) return false;
  uint32_t found = 0;
  const char stored = buffer.m_script->FindVariable(name, &found);
  if (stored == 0) return false;
  if (kind != nullptr) *kind = stored;
  if (index != nullptr) *index = found;
  return true;
}

ScriptRefObject* GetRefObject(ScriptCompileBuffer& buffer, uint16_t index) {
  // Numbers start at 1 because 0 means no reference. The returned pointer goes into a vector that
  // AddReference grows, so it must not be kept across a call that may add an entry.
  if (index == 0 || index > buffer.m_refObjects.size()) return nullptr;
  return &buffer.m_refObjects[index - 1];
}

bool FindCommand(ScriptToken& token) {
  const char* name = token.m_text.c_str();
  uint32_t opcode = 0;
  // The order decides which table wins a shared name: statements, then functions, then console
  // commands. A name found as a function therefore never meets the console-only check in
  // ParseNextLine. The token is changed only on a match.
  if (const ScriptCommandInfo* statement = QRNScriptShared::FindStatement(name)) {
    opcode = statement->m_opcode;
  } else if (const int32_t function = ConditionFunctionTable::FindFunction(name); function >= 0) {
    opcode = ConditionFunctionTable::GetFunction(uint16_t(function))->m_opcode;
  } else if (const ScriptCommandInfo* console = QRNScriptShared::FindConsoleCommand(name)) {
    opcode = console->m_opcode;
  } else {
    return false;
  }
  token.m_kind = 'X';
  token.m_opcode = opcode;
  return true;
}

bool FindVariableToken(ScriptCompileBuffer& buffer, ScriptToken& token) {
  // A prefixed name belongs to the prefix's object and must not be taken for a local or a global
  // of the same spelling.
  if (token.m_form != nullptr || token.m_hasPrefix) return false;
  char kind = 0;
  uint32_t index = 0;
  if (IsLocalVariableName(buffer, token.m_text.c_str(), &kind, &index)) {
    token.m_kind = kind;
    token.m_varIndex = index;
    return true;
  }
  // Reached only when no local has the name, so a local hides a global. The type is checked before
  // AddReference, which keeps other forms from entering the referenced-object list here.
  QRNForm* global = QRNForm::LookupByEditorID(token.m_text.c_str());
  if (global == nullptr || global->GetFormTypeByte() != kFormTypeGLOB) return false;
  if (!AddReference(buffer, token, false, false)) return false;
  token.m_kind = 'G';
  return true;
}

bool AddReference(ScriptCompileBuffer& buffer, ScriptToken& token, bool isVariable, bool keepUnknown) {
  // A name already listed, in any letter case, keeps its number, since encoded data refers to
  // objects by it. "Door" and later "door" both give the number of the first entry.
  for (size_t i = 0; i < buffer.m_refObjects.size(); ++i) {
    ScriptRefObject& entry = buffer.m_refObjects[i];
    if (strcasecmp(entry.m_name.c_str(), token.m_text.c_str()) != 0) continue;
    token.m_refIndex = uint16_t(i + 1);
    token.m_form = entry.m_form;
    if (isVariable) {
      // With isVariable the token's index goes into the entry; without it the entry's index comes
      // back in the token. This is how a prefix naming a reference variable is recognised later,
      // as it has no form.
      entry.m_variableIndex = token.m_varIndex;
    } else {
      token.m_varIndex = entry.m_variableIndex;
    }
    return true;
  }
  ScriptRefObject entry;
  entry.m_name = token.m_text;
  if (isVariable) {
    entry.m_variableIndex = token.m_varIndex;
  } else {
    QRNForm* form = nullptr;
    bool found = false;
    if (strcasecmp(token.m_text.c_str(), "player") == 0) {
      // The player's reference may not exist as a form in the editor; its ID stands for it.
      form = QRNForm::LookupByID(kPlayerReferenceID);
      entry.m_formID = kPlayerReferenceID;
      found = true;
    } else {
      form = QRNForm::LookupByEditorID(token.m_text.c_str());
      if (form != nullptr && form->GetFormTypeByte() == kFormTypeGMST) form = nullptr;
      // An editor ID match wins; only then is the word tried as a hexadecimal form ID. Eight
      // digits fill 32 bits, and the end check demands that the whole word converts: "1F4A" looks
      // up 0x1F4A, while "1F4X" stops at the X and finds nothing.
      if (form == nullptr && !token.m_text.empty() && token.m_text.size() <= 8) {
        char* end = nullptr;
        const unsigned long formID = std::strtoul(token.m_text.c_str(), &end, 16);
        if (end != nullptr && *end == '\0') form = QRNForm::LookupByID(uint32_t(formID));
      }
      found = form != nullptr;
    }
    if (form != nullptr && form->IsDeleted()) {
      ReportScriptError(buffer, "Deleted reference '%s' cannot be used in a script.", token.m_text.c_str());
      form = nullptr;
      found = false;
    }
    // With keepUnknown the name is listed with a null form and still gets a number, so callers
    // must cope with a null m_form after success.
    if (!found && !keepUnknown) return false;
    entry.m_form = form;
    if (form != nullptr) entry.m_formID = form->GetFormID();
    token.m_form = form;
  }
  buffer.m_refObjects.push_back(entry);
  // The header's count mirrors the list and has to change with it. The new entry's number is the
  // list's size after the push: the third entry gets 3.
  buffer.m_header.m_refObjectCount = uint32_t(buffer.m_refObjects.size());
  token.m_refIndex = uint16_t(buffer.m_refObjects.size());
  return true;
}

int ReadToken(ScriptCompileBuffer& buffer, ScriptToken& token, const std::string& text, size_t& position,
              bool allowReference, bool lenient) {
  // The result is the word's length, not the characters consumed; position carries those. For text
  // that starts with neither a quote nor a token character it is 0, with only the separators
  // skipped. An empty quoted text without a prefix gives 0 too, with position past its quotes.
  token = ScriptToken();
  const size_t length = text.size();
  while (position < length && (text[position] == ' ' || text[position] == '\t' || text[position] == ',')) ++position;
  if (position >= length) return 0;

  std::string prefix;
  bool hasPrefix = false;
  std::string word;
  // Runs at most twice: once for a prefix, if there is one, and once for the name after it. A
  // second point after a name is an error, so a.b.c is rejected.
  for (;;) {
    bool endsPrefix = false;
    if (text[position] == '"') {
      size_t quotes = 0;
      // Counts the quotes from here to the end of the text, not just this pair, so an unbalanced
      // quote further right already fails the first quoted token.
      for (size_t i = position; i < length; ++i) quotes += text[i] == '"' ? 1 : 0;
      if (quotes < 2 || quotes % 2 != 0) {
        ReportScriptError(buffer, "Syntax Error.  Mismatched quotes.");
        return -1;
      }
      const size_t close = text.find('"', position + 1);
      word = text.substr(position + 1, close - position - 1);
      position = close + 1;
      endsPrefix = position < length && text[position] == '.';
    } else {
      const size_t start = position;
      const bool startsWithLetter = IsScriptLetter(text[position]);
      while (position < length && IsTokenCharacter(text[position])) {
        // Only a word that starts with a letter is split at a point: "Door.Lock" gives the prefix
        // Door, while "1.5" stays one token.
        if (text[position] == '.' && startsWithLetter) {
          endsPrefix = true;
          break;
        }
        ++position;
      }
      word = text.substr(start, position - start);
      if (word.size() > ScriptLine::kMaxText) word.resize(ScriptLine::kMaxText);
    }
    if (!endsPrefix) break;
    if (!allowReference) {
      ReportScriptError(buffer, "Syntax Error.  Reference not allowed in this context.");
      return -1;
    }
    if (hasPrefix) {
      ReportScriptError(buffer, "Syntax Error.  Invalid reference syntax.");
      return -1;
    }
    hasPrefix = true;
    prefix = word;
    ++position;  // the '.'
    // Besides rejecting a prefix with nothing after it, this keeps text[position] in range for the
    // next pass.
    if (position >= length || (!IsTokenCharacter(text[position]) && text[position] != '"')) {
      ReportScriptError(buffer, "Syntax Error.  Invalid reference syntax.");
      return -1;
    }
  }
  if (word.empty() && !hasPrefix) return 0;

  if (hasPrefix) {
    ScriptToken prefixToken;
    prefixToken.m_text = prefix;
    // A lenient read passes keepUnknown, so an unresolved prefix is listed instead of reported.
    if (!AddReference(buffer, prefixToken, false, lenient)) {
      ReportScriptError(buffer, "Unknown object '%s'.", prefix.c_str());
      return -1;
    }
    token.m_hasPrefix = true;
    token.m_refIndex = prefixToken.m_refIndex;
    token.m_prefixForm = prefixToken.m_form;
    token.m_varIndex = prefixToken.m_varIndex;
  }
  token.m_text = word;
  // Without references the word is plain text, such as a script name, and m_kind stays 0 because
  // nothing is looked up.
  if (!allowReference) return int(word.size());

  if (!hasPrefix) {
    // Variables are tried first, so a local hides a command of the same name. A word that is
    // neither still returns its length; the caller sees it by m_kind being 0.
    if (!FindVariableToken(buffer, token)) FindCommand(token);
    return int(word.size());
  }
  QRNForm* prefixForm = token.m_prefixForm;
  const bool isQuest = prefixForm != nullptr && prefixForm->GetFormTypeByte() == kFormTypeQUST;
  // At this point m_varIndex holds the prefix's variable, not the name's. It is set aside and
  // cleared so that it can't pass for the index of the name, and put back at the end for commands
  // only.
  const uint32_t prefixVariable = token.m_varIndex;
  token.m_varIndex = 0;
  if (FindCommand(token)) {
    if (isQuest) {
      ReportScriptError(buffer, "Syntax error.  Functions may not be called on quests.");
      return -1;
    }
  } else {
    // A variable of the quest's script.
    QRNScript* questScript = isQuest ? FindQuestScript(prefixForm) : nullptr;
    uint32_t index = 0;
    const char kind = questScript != nullptr ? questScript->FindVariable(word.c_str(), &index) : 0;
    if (kind == 0) {
      ReportScriptError(buffer, "Unknown variable or function '%s'.", word.c_str());
      return -1;
    }
    token.m_kind = kind;
    token.m_varIndex = index;
  }
  const bool isReference = prefixForm != nullptr && prefixForm->AsReference() != nullptr;
  // The player can be listed with an ID but no form, so the null form is accepted by the entry's
  // ID.
  const bool isPlayer = prefixForm == nullptr && GetRefObject(buffer, token.m_refIndex) != nullptr &&
                        GetRefObject(buffer, token.m_refIndex)->m_formID == kPlayerReferenceID;
  // A strict read wants a prefix that is a quest, an object reference, the player or a reference
  // variable; the variable is known by its non-zero index.
  if (!lenient && !isQuest && !isReference && !isPlayer && prefixVariable == 0) {
    ReportScriptError(buffer,
                      "Syntax error.  Invalid reference '%s' (only quests and object references are allowed in this "
                      "context).",
                      prefix.c_str());
    return -1;
  }
  if (token.m_kind == 'X') token.m_varIndex = prefixVariable;
  return int(word.size());
}

uint32_t ParseNextLine(ScriptCompileBuffer& buffer) {
  if (buffer.m_cursor >= buffer.m_textLength) return kEndOfLines;
  ScriptLine line;
  // Continues from the last stored line; ReadLine then adds the blank lines it passes.
  line.m_lineNumber = (buffer.m_lines.empty() ? 0 : buffer.m_lines.back().m_lineNumber) + 1;
  if (ReadLine(buffer, line) == 0) {
    // ReadLine returns 0 both at the end and for a line that is too long; the copied code, 0 or
    // 16, tells them apart.
    buffer.m_errorCode = line.m_errorCode;
    return kEndOfLines;
  }
  buffer.m_lineNumber = line.m_lineNumber;
  ScriptToken token;
  size_t position = 0;
  const int read = ReadToken(buffer, token, line.m_text, position, true, true);
  if (read < 0) {
    buffer.m_errorCode = kParseError;
    return kEndOfLines;
  }
  if (read == 0) {
    ReportScriptError(buffer, "Syntax Error\r\n%s\r\nCould not parse this line.", line.m_text.c_str());
    buffer.m_errorCode = kParseError;
    return kEndOfLines;
  }
  if (token.m_kind != 'X') {
    ReportScriptError(buffer, "Script command \"%s\" not found.", token.m_text.c_str());
    buffer.m_errorCode = 13;
    return kEndOfLines;
  }
  const bool isConsole =
      token.m_opcode >= QRNScriptShared::kFirstConsoleOpcode && token.m_opcode < QRNScriptShared::kConsoleClosingOpcode;
  // Console commands are recognised by their opcode range and pass only in the system window mode.
  if (isConsole && buffer.m_mode != ScriptCompileMode::kSysWindowCompileAndRun) {
    ReportScriptError(buffer, "Script command \"%s\" is a console-only command.", token.m_text.c_str());
    buffer.m_errorCode = kParseError;
    return kEndOfLines;
  }
  line.m_opcode = token.m_opcode;
  line.m_refIndex = token.m_hasPrefix ? token.m_refIndex : 0;
  // Cuts off the keyword and any prefix: "Set x to 5" leaves " x to 5", and the offset restarts at
  // 0 to match the shortened text.
  line.m_text = line.m_text.substr(position);
  line.m_parseOffset = 0;

  if (line.m_opcode == QRNScriptShared::kScriptName) {
    ScriptToken name;
    size_t at = 0;
    // The name is read without references, so one that starts with a letter and contains a point
    // fails. From here on, messages carry the new name.
    if (ReadToken(buffer, name, line.m_text, at, false, false) <= 0) {
      ReportScriptError(buffer, "Syntax Error.  Missing script name.");
      buffer.m_errorCode = 1;
      return kEndOfLines;
    }
    buffer.m_name = name.m_text;
  }
  if (line.m_opcode == QRNScriptShared::kIf || line.m_opcode == QRNScriptShared::kElseIf) {
    if (line.m_text.find_first_not_of(" \t") == std::string::npos) {
      ReportScriptError(buffer, "Syntax Error.  No condition specified for 'if' or 'elseif'.");
      buffer.m_errorCode = 6;
      return kEndOfLines;
    }
  }
  // Stores a copy, data array included. Growing the vector may move earlier lines, so no reference
  // to an element should be held across a call.
  buffer.m_lines.push_back(line);
  return line.m_opcode;
}

}  // namespace script_compiler

// ---- Shared pieces --------------------------------------------------------

bool ScriptLine::Write(const void* bytes, uint32_t count) {
  // Written as a subtraction so that a huge count can't wrap; m_dataLength never exceeds kMaxData.
  // With 510 bytes held, a 4-byte write fails against the 2 left and changes nothing.
  if (count > kMaxData - m_dataLength) return false;
  if (count == 0) return true;  // an empty buffer may have no address at all
  std::memcpy(m_data + m_dataLength, bytes, count);
  m_dataLength += count;
  return true;
}

bool ScriptLine::WriteU16(uint16_t value) {
  // Split by shifts, so the order is low byte first on any host: 0x1234 is stored as 34 12.
  const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
  return Write(bytes, 2);
}

bool ScriptLine::WriteU32(uint32_t value) {
  const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  return Write(bytes, 4);
}

bool ScriptLine::WriteDouble(double value) {
  uint64_t bits = 0;
  // Copies the bit pattern, as a cast would convert the value. 1.0 has the bits 0x3FF0000000000000
  // and is written as six zero bytes, then F0 and 3F.
  std::memcpy(&bits, &value, sizeof bits);
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(bits >> (8 * i));
  return Write(bytes, 8);
}

const char* GetScriptCompileModeName(ScriptCompileMode mode) {
  switch (mode) {
    case ScriptCompileMode::kSysWindowCompileAndRun:
      return "SysWindowCompileAndRun";
    case ScriptCompileMode::kDialogueCompileAndRun:
      return "DialogueCompileAndRun";
    default:
      return "DefaultCompiler";
  }
}

bool ReportScriptError(ScriptCompileBuffer& buffer, const char* format, ...) {
  char message[kMessageBufferSize];
  va_list arguments;
  va_start(arguments, format);
  // Output past the buffer is cut off and still terminated, so a long script line can't overrun
  // it.
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  // Must come before ReportWarning, since it acts on the next warning.
  if (!ScriptCompiler::IsRecompilingAll() && !buffer.m_quiet) SetForceNextWarningBox(true);
  // The finished message goes in as an argument, not as the format, so percent signs quoted from a
  // script are printed as they are. The constant false result lets callers report and fail in one
  // return statement.
  ReportWarning(WarningCategory::Scripts, "Script '%s', line %u:\n%s", buffer.m_name.c_str(), buffer.m_lineNumber,
                message);
  return false;
}
