// The expressions of Set, If and ElseIf: names are encoded, everything else
// (numbers, operators, parentheses, blanks) stays text for the postfix
// converter (InfixToPostfixConverter.h).
//
// Encodings: 'r' u16 reference before a prefixed name; 'G' u16 reference
// for a global; 's'/'f' u16 index for a local variable; 'X' u16 opcode, u16
// length and the command's parameter data; 'Z' u16 reference for any other
// object.

#include <cstring>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/QRNForms/Gameplay/QRNScriptShared.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"

namespace script_compiler {

namespace {

// The tokenized text is the converter's input, which adds two parentheses and a zero.
constexpr size_t kMaxTokenized = InfixToPostfixConverter::kBufferSize - 3;

void AppendU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

bool IsFunctionOpcode(uint32_t opcode) {
  return (opcode >= ConditionFunctionTable::kFirstOpcode && opcode < ConditionFunctionTable::kClosingOpcode) ||
         (opcode >= QRNScriptShared::kFirstConsoleOpcode && opcode < QRNScriptShared::kConsoleClosingOpcode);
}

// A command inside an expression: its encoding into out; position moves past what its parameters took.
bool EncodeCommand(ScriptCompileBuffer& buffer, const ScriptToken& token, const std::string& text, size_t& position,
                   std::vector<uint8_t>& out) {
  if (!IsFunctionOpcode(token.m_opcode)) {
    return ReportScriptError(buffer, "Syntax Error.  Undefined function '%s'.", token.m_text.c_str());
  }
  CommandParameters command;
  GetCommandParameters(token.m_opcode, command);
  if (command.m_referenceFunction && !token.m_hasPrefix && buffer.m_header.m_isQuestScript != 0) {
    return ReportScriptError(buffer, "Reference function '%s' requires explicit reference in quest script.",
                             token.m_text.c_str());
  }
  ScriptLine arguments;
  arguments.m_opcode = token.m_opcode;
  arguments.m_text = text;
  arguments.m_parseOffset = position;
  if (!command.m_known) {
    // An argument (a token that is no operator) would be lost from the byte code.
    const size_t next = text.find_first_not_of(" \t,", position);
    if (next != std::string::npos &&
        (IsScriptLetter(text[next]) || (text[next] >= '0' && text[next] <= '9') || text[next] == '"')) {
      return ReportScriptError(buffer, "Parameters of command '%s' are not known to this editor.", command.m_name);
    }
  } else if (command.m_params != nullptr || command.m_messageBox != 0) {
    ++buffer.m_expressionDepth;
    const bool compiled = RunCompileHandler(command, arguments, buffer);
    --buffer.m_expressionDepth;
    if (!compiled) return false;
    position = arguments.m_parseOffset;
  }
  out.push_back('X');
  AppendU16(out, token.m_opcode);
  AppendU16(out, arguments.m_dataLength);
  out.insert(out.end(), arguments.m_data, arguments.m_data + arguments.m_dataLength);
  return true;
}

}  // namespace

bool TokenizeExpression(ScriptCompileBuffer& buffer, ScriptLine& line, const std::string& text, size_t position,
                        std::vector<uint8_t>& out) {
  (void)line;
  out.clear();
  while (position < text.size()) {
    const char c = text[position];
    if (!IsScriptLetter(c) && c != '"') {
      out.push_back(uint8_t(c));
      ++position;
    } else {
      ScriptToken token;
      if (ReadToken(buffer, token, text, position, true, true) < 0) return false;
      if (token.m_hasPrefix) {
        out.push_back('r');
        AppendU16(out, token.m_refIndex);
      }
      if (token.m_kind == 'X') {
        if (!EncodeCommand(buffer, token, text, position, out)) return false;
      } else if (token.m_kind == 'G') {
        out.push_back('G');
        AppendU16(out, token.m_refIndex);
      } else if (token.m_kind == 's' || token.m_kind == 'f') {
        out.push_back(uint8_t(token.m_kind));
        AppendU16(out, token.m_varIndex);
      } else {
        ScriptToken object;
        object.m_text = token.m_text;
        if (token.m_hasPrefix || !AddReference(buffer, object, false, false)) {
          return ReportScriptError(buffer, "Syntax Error.  Unknown command '%s'.", token.m_text.c_str());
        }
        out.push_back('Z');
        AppendU16(out, object.m_refIndex);
      }
      // The character after a name is copied as it stands.
      if (position < text.size()) out.push_back(uint8_t(text[position++]));
    }
    if (out.size() > kMaxTokenized) {
      return ReportLineTooLong(buffer);
    }
  }
  return true;
}

}  // namespace script_compiler
