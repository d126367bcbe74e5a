// The driver of the old script compiler and its statements: the lines are
// parsed, the blocks checked, then each line compiled and appended to the
// byte code.
//
// Statement data (after u16 opcode, u16 length):
//   Begin   u16 block, u32 jump (end of this statement to the end of its End), block parameters
//   Set     target ('G' u16 reference, or 's'/'f' u16 index, after 'r' u16 for a quest's
//           variable), u16 length, postfix expression
//   If, ElseIf  u16 jump (statements to the matching ElseIf, Else or EndIf), u16 length, expression
//   Else    u16 jump (statements to the matching EndIf)
// End, EndIf, ".", ScriptName and Return have no data; declarations emit nothing.

#include <strings.h>

#include <cstring>

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNScriptShared.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"
#include "QXMain/MessageHandler.h"

using namespace QRNScriptShared;

namespace script_compiler {

namespace {

// Emit writes this word ahead of a statement whose line has a reference index. The index follows
// it, so the statement's own opcode starts 4 bytes later.
constexpr uint32_t kReferencePrefix = 0x001C;
// Fills the jump field of a Begin while its data is built in the line. CompileLine overwrites it
// in the byte code as soon as the statement has been emitted.
constexpr uint32_t kJumpPlaceholder = 0x55555555;
constexpr int kMaxIfNesting = 10;

bool IsDeclaration(uint32_t opcode) {
  return opcode == kShort || opcode == kLong || opcode == kFloat || opcode == kReference;
}

// Stores the low 16 bits, low byte first: 0x001C becomes 1C 00. The bytes must already exist,
// since the vector is indexed and does not grow here.
void PutU16(std::vector<uint8_t>& code, uint32_t at, uint32_t value) {
  code[at] = uint8_t(value);
  code[at + 1] = uint8_t(value >> 8);
}

void PutU32(std::vector<uint8_t>& code, uint32_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) code[at + i] = uint8_t(value >> (8 * i));
}

// The number of statements after lines[index] up to its end; -1 (reported) without one.
int BeginEndCount(ScriptCompileBuffer& buffer, size_t index) {
  int count = 0;
  for (size_t i = index + 1; i < buffer.m_lines.size(); ++i) {
    const uint32_t opcode = buffer.m_lines[i].m_opcode;
    if (opcode == kBegin) {
      ReportScriptError(buffer, "Nested begin/end blocks are not allowed.");
      return -1;
    }
    if (opcode == kEnd) return count;
    ++count;
  }
  ReportScriptError(buffer, "Mismatched begin/end block starting on line %u.", buffer.m_lines[index].m_lineNumber);
  return -1;
}

// The statements after lines[index] up to its matching ElseIf, Else or
// EndIf (only EndIf for an Else); declarations do not count. -1 (reported)
// without a match or past the nesting limit.
int IfJumpCount(ScriptCompileBuffer& buffer, size_t index) {
  // An If or ElseIf that fails goes on to the next branch, but an Else is the last one, so from
  // there only the EndIf ends the count.
  const bool fromElse = buffer.m_lines[index].m_opcode == kElse;
  int level = 0;
  int count = 0;
  for (size_t i = index + 1; i < buffer.m_lines.size(); ++i) {
    const uint32_t opcode = buffer.m_lines[i].m_opcode;
    // The end is looked for only at level 0, so the branches and EndIfs of nested Ifs are passed
    // over and counted as ordinary statements. For If A, If B, Set, EndIf, EndIf the count from A
    // is 3: If B, Set and the inner EndIf.
    if (level == 0 && (opcode == kEndIf || (!fromElse && (opcode == kElse || opcode == kElseIf)))) return count;
    // CompileLine returns before Emit for a declaration, so counting one would make the jump reach
    // one statement too far.
    if (IsDeclaration(opcode)) continue;
    if (opcode == kIf) {
      // The starting If is not counted in level. Nine further Ifs may be open inside it, and the
      // tenth is reported.
      if (++level >= kMaxIfNesting) {
        ReportScriptError(buffer, "Max nesting of %d exceeded.", kMaxIfNesting);
        return -1;
      }
    } else if (opcode == kEndIf) {
      --level;
    }
    ++count;
  }
  ReportScriptError(buffer, "Mismatched if/else/endif block starting on line %u.", buffer.m_lines[index].m_lineNumber);
  return -1;
}

// The line must be an element of m_lines itself, not a copy, because the index comes from the
// distance between the two addresses.
size_t IndexOf(ScriptCompileBuffer& buffer, const ScriptLine& line) { return size_t(&line - buffer.m_lines.data()); }

bool ParenthesesBalance(const std::string& text, size_t from) {
  int open = 0;
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == '(') ++open;
    if (text[i] == ')') --open;
  }
  return open == 0;
}

// The postfix form of line's rest into out; false (reported by the caller's
// message) when the converter fails. error gets its code.
bool ConvertExpression(ScriptCompileBuffer& buffer, const std::vector<uint8_t>& tokens, std::vector<uint8_t>& out,
                       ExpressionError& error) {
  // The length goes in as the size of the infix tokens and comes back as the size of the postfix
  // form, which is copied into out before the converter is used again.
  int length = int(tokens.size());
  const uint8_t* postfix = InfixToPostfix(buffer.m_converter, tokens.data(), &length);
  error = buffer.m_converter.GetError();
  if (postfix == nullptr || error != ExpressionError::kNoError) {
    // A null result without a code still needs one, because CompileIf turns the code into its
    // message.
    if (error == ExpressionError::kNoError) error = ExpressionError::kSyntax;
    return false;
  }
  out.assign(postfix, postfix + length);
  return true;
}

// Writes the block's opcode, then the jump field, then the block's parameters. The field's
// position in the byte code is worked out before Emit has run, from the sizes Emit will use. With
// 4 bytes of code so far, no reference prefix and the 2 bytes of the block's opcode as data, the
// field is at 4 + 0 + 4 + 2 = 10. Nothing may be put in front of it in the line's data after that.
bool CompileBegin(QRNScript*, ScriptCompileBuffer& buffer, ScriptLine& line) {
  ScriptToken token;
  if (ReadToken(buffer, token, line.m_text, line.m_parseOffset, false, false) <= 0) {
    return ReportScriptError(buffer, "Syntax Error.  Missing block type in 'begin' command.");
  }
  const ScriptCommandInfo* block = FindBlock(token.m_text.c_str());
  if (block == nullptr) return ReportScriptError(buffer, "Syntax Error.  Invalid block type in 'begin' command.");
  if (!line.WriteU16(uint16_t(block->m_opcode))) return ReportLineTooLong(buffer);
  if (BeginEndCount(buffer, IndexOf(buffer, line)) < 0) {
    return ReportScriptError(buffer, "Mismatched begin/end block.");
  }
  // The jump is filled in when the block's End is compiled.
  buffer.m_jumpField = buffer.m_codeLength + (line.m_refIndex != 0 ? 4 : 0) + 4 + line.m_dataLength;
  if (!line.WriteU32(kJumpPlaceholder)) return ReportLineTooLong(buffer);
  if (block->m_referenceFunction != 0 && buffer.m_header.m_isQuestScript != 0) {
    return ReportScriptError(buffer, "Invalid block type for quest script.");
  }
  // A block without parameters is complete once it has its opcode and jump field.
  if (block->m_paramCount > 0 && block->m_params != nullptr) {
    return ScriptCompiler::StandardCompile(block->m_paramCount, block->m_params, line, buffer);
  }
  return true;
}

// Adds a variable to the buffer and emits no code. The name must not be the editor ID of a form or
// the name of a command, since the same word in a later line could then mean either.
bool CompileDeclaration(ScriptCompileBuffer& buffer, ScriptLine& line) {
  ScriptToken token;
  const int read = ReadToken(buffer, token, line.m_text, line.m_parseOffset, false, false);
  if (read < 0) return false;
  if (read == 0) return ReportScriptError(buffer, "Missing variable name in variable declaration.");
  // The lookup works on a separate token, so the one handed to AddReference below stays as it was
  // read.
  ScriptToken asCommand;
  asCommand.m_text = token.m_text;
  if (token.m_text.empty() || QRNForm::LookupByEditorID(token.m_text.c_str()) != nullptr || FindCommand(asCommand)) {
    return ReportScriptError(buffer, "Invalid variable name '%s'.\r\nCompiled script not saved!", token.m_text.c_str());
  }
  ScriptVariable variable;
  variable.m_name = token.m_text;
  variable.m_isInteger = line.m_opcode == kShort || line.m_opcode == kLong ? 1 : 0;
  uint32_t stored = 0;
  // A variable the script already has keeps its stored index. A new one takes the next index after
  // the highest used: with m_lastVariableIndex at 3 it becomes 4. Statements address variables by
  // this index, so it must not be given out twice.
  if (buffer.m_script != nullptr && buffer.m_script->FindVariable(token.m_text.c_str(), &stored) != 0) {
    variable.m_index = stored;
  } else {
    variable.m_index = ++buffer.m_header.m_lastVariableIndex;
  }
  buffer.m_variables.push_back(variable);
  // A reference variable also goes into the reference table, with its variable index set first. A
  // nonzero index there is what lets it pass the reference checks in CompileCommand and
  // CompileScript although no form is known yet.
  if (line.m_opcode == kReference) {
    token.m_varIndex = variable.m_index;
    AddReference(buffer, token, true, true);
  }
  return true;
}

// Reads the target, the word "to" and the expression in that order, each read moving m_parseOffset
// on. The data is built in the same order. For a local 's' variable and a 5 byte postfix
// expression it is 3 bytes of target, 2 of length and 5 of expression, 10 in all.
bool CompileSet(ScriptCompileBuffer& buffer, ScriptLine& line) {
  ScriptToken target;
  const int read = ReadToken(buffer, target, line.m_text, line.m_parseOffset, true, true);
  if (read < 0) return false;
  if (read == 0) return ReportScriptError(buffer, "Missing variable name in set command.");
  if (target.m_kind != 's' && target.m_kind != 'f' && target.m_kind != 'G') {
    return ReportScriptError(buffer, "Unknown variable '%s'.", target.m_text.c_str());
  }
  ScriptToken to;
  if (ReadToken(buffer, to, line.m_text, line.m_parseOffset, false, false) <= 0 ||
      strncasecmp(to.m_text.c_str(), "to", 2) != 0) {
    return ReportScriptError(buffer, "Syntax Error.  Missing \"to\" in set command.");
  }
  bool written = true;
  if (target.m_kind == 'G') {
    written = line.WriteU8('G') && line.WriteU16(target.m_refIndex);
  } else {
    // With the prefix the target takes 6 bytes instead of 3: 'r' and the reference index, then the
    // kind and the index of the variable.
    if (target.m_hasPrefix) written = line.WriteU8('r') && line.WriteU16(target.m_refIndex);
    written = written && line.WriteU8(uint8_t(target.m_kind)) && line.WriteU16(uint16_t(target.m_varIndex));
  }
  if (!written) return ReportLineTooLong(buffer);
  // Counted from the parse offset, so only the part after "to" is looked at.
  if (!ParenthesesBalance(line.m_text, line.m_parseOffset)) {
    return ReportScriptError(buffer, "Syntax Error.  Mismatched parentheses in set command.");
  }
  std::vector<uint8_t> tokens;
  if (!TokenizeExpression(buffer, line, line.m_text, line.m_parseOffset, tokens)) return false;
  if (tokens.empty()) return ReportScriptError(buffer, "Syntax Error.  Missing expression in set command.");
  std::vector<uint8_t> postfix;
  ExpressionError error = ExpressionError::kNoError;
  if (!ConvertExpression(buffer, tokens, postfix, error)) return ReportScriptError(buffer, "InfixToPostfix Error.");
  if (!line.WriteU16(uint16_t(postfix.size())) || !line.Write(postfix.data(), uint32_t(postfix.size()))) {
    return ReportLineTooLong(buffer);
  }
  return true;
}

// Serves both If and ElseIf. The expression is converted first, but the jump is written ahead of
// it, because the data starts with the jump. The jump counts statements, unlike the one of a
// Begin, which counts bytes.
bool CompileIf(ScriptCompileBuffer& buffer, ScriptLine& line) {
  if (!ParenthesesBalance(line.m_text, line.m_parseOffset)) return ReportScriptError(buffer, "Mismatched parentheses.");
  std::vector<uint8_t> tokens;
  if (!TokenizeExpression(buffer, line, line.m_text, line.m_parseOffset, tokens)) return false;
  std::vector<uint8_t> postfix;
  ExpressionError error = ExpressionError::kNoError;
  if (!ConvertExpression(buffer, tokens, postfix, error)) {
    return ReportScriptError(buffer, "%s", GetExpressionErrorText(error));
  }
  const int jump = IfJumpCount(buffer, IndexOf(buffer, line));
  if (jump < 0) return ReportScriptError(buffer, "Mismatched if/then/else block.");
  if (!line.WriteU16(uint16_t(jump)) || !line.WriteU16(uint16_t(postfix.size())) ||
      !line.Write(postfix.data(), uint32_t(postfix.size()))) {
    return ReportLineTooLong(buffer);
  }
  return true;
}

// Checks how the command is called, then leaves its arguments to the command's compile handler.
// The reference before the dot, if there was one, is already in m_refIndex.
bool CompileCommand(QRNScript*, ScriptCompileBuffer& buffer, ScriptLine& line) {
  CommandParameters command;
  if (!GetCommandParameters(line.m_opcode, command)) {
    return ReportScriptError(buffer, "Unknown function code %u.", line.m_opcode);
  }
  if (command.m_referenceFunction) {
    // Without an explicit reference the byte code would name no object to call the function on,
    // and a quest script cannot supply one itself.
    if (line.m_refIndex == 0 && buffer.m_header.m_isQuestScript != 0) {
      return ReportScriptError(buffer, "Reference function requires explicit reference in quest script.");
    }
    if (const ScriptRefObject* reference = GetRefObject(buffer, line.m_refIndex)) {
      // A resolved form must be an object reference. Without a form only the player reference's ID
      // is accepted. A reference variable passes in either case, since its value is not known
      // until the script runs.
      const bool isReference = reference->m_form != nullptr ? reference->m_form->AsReference() != nullptr
                                                            : reference->m_formID == kPlayerReferenceID;
      if (!isReference && reference->m_variableIndex == 0) {
        return ReportScriptError(buffer,
                                 "Syntax error.  Invalid reference '%s' (only object references and reference "
                                 "variables are allowed in this context).",
                                 reference->m_name.c_str());
      }
    }
  }
  if (!command.m_known) {
    // Compiling without the arguments would lose them from the byte code.
    if (line.m_text.find_first_not_of(" \t,", line.m_parseOffset) != std::string::npos) {
      return ReportScriptError(buffer, "Parameters of command '%s' are not known to this editor.", command.m_name);
    }
    return true;
  }
  // Such a command has nothing to put into its data, and Emit writes it with length 0.
  if (command.m_params == nullptr && command.m_messageBox == 0) return true;
  return RunCompileHandler(command, line, buffer);
}

// Appends line's statement to the byte code.
bool Emit(ScriptCompileBuffer& buffer, const ScriptLine& line) {
  // These are the sizes of the optional reference prefix, of opcode and length, and of the data.
  // CompileBegin uses the same sum to place its jump field, so a change to the layout has to be
  // made in both.
  const uint32_t size = (line.m_refIndex != 0 ? 4 : 0) + 4 + line.m_dataLength;
  // Has to come before the first write, because the writes below go to offsets in m_code and do
  // not extend it.
  if (buffer.m_codeLength + size + ScriptCompileBuffer::kSizeMargin >= ScriptCompileBuffer::kMaxScriptSize) {
    return ReportScriptError(buffer, "MAX_SCRIPT_SIZE exceeded.\r\nCompiled script not saved!");
  }
  std::vector<uint8_t>& code = buffer.m_code;
  uint32_t at = buffer.m_codeLength;
  if (line.m_refIndex != 0) {
    PutU16(code, at, kReferencePrefix);
    PutU16(code, at + 2, line.m_refIndex);
    at += 4;
  }
  PutU16(code, at, line.m_opcode);
  // The length covers the data alone, without the prefix or the 4 bytes of opcode and length.
  PutU16(code, at + 2, line.m_dataLength);
  if (line.m_dataLength > 0) std::memcpy(code.data() + at + 4, line.m_data, line.m_dataLength);
  buffer.m_codeLength = at + 4 + line.m_dataLength;
  return true;
}

}  // namespace

// Goes through the lines once with a single flag, as blocks cannot be nested. Only declarations
// and ScriptName may stand outside a block. A Begin still open after the last line is not reported
// here, but by BeginEndCount when that Begin is compiled.
bool CheckBlocks(ScriptCompileBuffer& buffer) {
  bool inBlock = false;
  for (const ScriptLine& line : buffer.m_lines) {
    buffer.m_lineNumber = line.m_lineNumber;
    if (line.m_opcode == kBegin) {
      if (inBlock) return ReportScriptError(buffer, "Nested begin/end blocks are not allowed.");
      inBlock = true;
    } else if (line.m_opcode == kEnd) {
      if (!inBlock) return ReportScriptError(buffer, "End without matching Begin.");
      inBlock = false;
    } else if (!inBlock && !IsDeclaration(line.m_opcode) && line.m_opcode != kScriptName) {
      return ReportScriptError(buffer, "All script commands must be inside a begin/end block.");
    }
  }
  return true;
}

// Builds the statement's data in the line, then appends it with Emit. A failure returns before
// Emit, so the byte code never receives half a statement. Lines must come in script order, because
// the jump of a Begin stays open in the buffer until its End is compiled.
bool CompileLine(QRNScript* script, ScriptCompileBuffer& buffer, ScriptLine& line) {
  bool compiled = true;
  switch (line.m_opcode) {
    case kBegin:
      compiled = CompileBegin(script, buffer, line);
      break;
    case kEnd:
      // A partial script has not been through CheckBlocks, so an End without a Begin can get this
      // far. There would be no field to store the jump in.
      if (buffer.m_jumpField == ScriptCompileBuffer::kNoJump) {
        return ReportScriptError(buffer, "Syntax Error.  Failed to store the 'begin' 'end' jump block.");
      }
      break;
    case kShort:
    case kLong:
    case kFloat:
    case kReference:
      // Returns past Emit, which is why declarations leave nothing in the byte code.
      return CompileDeclaration(buffer, line);
    case kSet:
      compiled = CompileSet(buffer, line);
      break;
    case kIf:
    case kElseIf:
      compiled = CompileIf(buffer, line);
      break;
    case kElse: {
      const int jump = IfJumpCount(buffer, IndexOf(buffer, line));
      if (jump < 0) return ReportScriptError(buffer, "Mismatched if/then/else block.");
      if (!line.WriteU16(uint16_t(jump))) return ReportLineTooLong(buffer);
      break;
    }
    case kEndIf:
    case kReferenceDot:
    case kScriptName:
    case kReturn:
      break;
    default:
      compiled = CompileCommand(script, buffer, line);
      break;
  }
  if (!compiled) return false;
  if (!Emit(buffer, line)) return false;
  if (line.m_opcode == kBegin) {
    // The Begin has just been emitted, so m_codeLength is the first byte after it, the point the
    // jump is measured from. The field holds this offset until the End replaces it.
    buffer.m_jumpBase = buffer.m_codeLength;
    PutU32(buffer.m_code, buffer.m_jumpField, buffer.m_jumpBase);
  } else if (line.m_opcode == kEnd) {
    // Runs after the End was emitted, so its 4 bytes are included. With a base of 14 and 20 bytes
    // of statements the jump is 38 - 14 = 24. Clearing the field afterwards lets a second End be
    // noticed.
    PutU32(buffer.m_code, buffer.m_jumpField, buffer.m_codeLength - buffer.m_jumpBase);
    buffer.m_jumpField = ScriptCompileBuffer::kNoJump;
  }
  return true;
}

}  // namespace script_compiler

// ---- The compiler ---------------------------------------------------------

namespace script_compile_state {
bool g_recompilingAll = false;
}  // namespace script_compile_state

ScriptCompiler::ScriptCompiler() {
  CheckScriptTables();
  CheckScriptTableClosingEntries();
}

// The first call constructs the compiler and thereby runs both table checks. Later calls return
// the same object.
ScriptCompiler& ScriptCompiler::GetSingleton() {
  static ScriptCompiler compiler;
  return compiler;
}

void ScriptCompiler::SetRecompilingAll(bool recompiling) { script_compile_state::g_recompilingAll = recompiling; }

bool ScriptCompiler::IsRecompilingAll() { return script_compile_state::g_recompilingAll; }

bool ScriptCompiler::Compile(QRNScript* script, ScriptCompileMode mode) {
  if (script == nullptr) return false;
  ScriptCompileBuffer buffer;
  buffer.m_mode = mode;
  return CompileScript(script, buffer);
}

// Compiles text that need not be a whole script: m_partial drops the demand for a ScriptName line
// and the block check. Messages use the script's editor ID, or the name of the mode when the ID is
// empty or the text comes from the system window.
bool ScriptCompiler::CompilePartial(QRNScript* script, void*, ScriptCompileMode mode, bool quiet) {
  if (script == nullptr) return false;
  ScriptCompileBuffer buffer;
  buffer.m_mode = mode;
  buffer.m_partial = true;
  buffer.m_quiet = quiet;
  const char* editorID = script->GetFormEditorID();
  buffer.m_name = mode != ScriptCompileMode::kSysWindowCompileAndRun && editorID != nullptr && editorID[0] != '\0'
                      ? editorID
                      : GetScriptCompileModeName(mode);
  return CompileScript(script, buffer);
}

// Works entirely in the buffer and hands the result over at the end. After a failure the script
// has not received any of the new code, but its m_isCompiled stays 0.
bool ScriptCompiler::CompileScript(QRNScript* script, ScriptCompileBuffer& buffer) {
  using namespace script_compiler;
  // 1. The script counts as not compiled until this one succeeds.
  script->GetHeader().m_isCompiled = 0;
  buffer.m_script = script;
  buffer.m_header.m_isQuestScript = script->GetHeader().m_isQuestScript;
  buffer.m_header.m_isMagicEffectScript = script->GetHeader().m_isMagicEffectScript;
  // Carried over so that new variables are numbered after those the script already has.
  buffer.m_header.m_lastVariableIndex = script->GetHeader().m_lastVariableIndex;
  buffer.m_header.m_isCompiled = 0;

  // 2. Parse every line, then check the script's frame.
  if (script->HasText()) {
    buffer.m_text = script->GetText();
    buffer.m_textLength = std::strlen(buffer.m_text);
    // All lines are parsed before the first is compiled, because BeginEndCount and IfJumpCount
    // look ahead to lines further down.
    while (ParseNextLine(buffer) != 0xFFFF) {
    }
    if (buffer.m_errorCode > 0) return false;
    if (!buffer.m_partial) {
      if (buffer.m_lines.empty() || buffer.m_lines.front().m_opcode != kScriptName) {
        buffer.m_lineNumber = buffer.m_lines.empty() ? 1 : buffer.m_lines.front().m_lineNumber;
        return ReportScriptError(buffer, "You need to start scripts with \"scriptname ScriptName\"");
      }
      if (!CheckBlocks(buffer)) return false;
    }
  }

  // 3. Compile the lines in order.
  for (ScriptLine& line : buffer.m_lines) {
    buffer.m_lineNumber = line.m_lineNumber;
    if (!CompileLine(script, buffer, line)) return false;
  }

  // 4. The size, and every referenced object resolved.
  buffer.m_header.m_compiledSize = buffer.m_codeLength;
  // An entry passes with a form, with a variable index, or as the player reference, which is
  // accepted by its ID alone.
  for (const ScriptRefObject& reference : buffer.m_refObjects) {
    if (reference.m_form == nullptr && reference.m_variableIndex == 0 &&
        reference.m_formID != script_compiler::kPlayerReferenceID) {
      return ReportScriptError(buffer, "Unknown referenced object '%s'.", reference.m_name.c_str());
    }
  }

  // 5. The script takes the result.
  script->ApplyCompiled(buffer);
  // Set after ApplyCompiled, as the header in the buffer still says 0.
  script->GetHeader().m_isCompiled = 1;
  return true;
}
