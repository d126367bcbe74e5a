// The message-box commands: ShowWarning (a literal text), ShowMessage (a
// message form and a display time) and EssentialDeathReload (a message form
// and button texts). Data: u16 1; the text (u16 length, bytes) or the
// message ('r' u16 reference); u16 count of the text's format specifiers and
// that many variables; then the button texts (u16 count, per text u16 1,
// u16 length, bytes) or the time (i32).

#include <cstdlib>
#include <cstring>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"
#include "QRNShared/QRNForms/Gameplay/VLTMessage.h"

namespace script_message_boxes {

// Turns the text of one message-box statement into bytes appended to line, taking tokens from
// line.m_text at line.m_parseOffset. The message text is settled first, because the number of
// specifiers CountSpecifiers finds in it decides how many variable tokens are read next. Two flags
// pick the form of the statement: where the text comes from, and whether button texts, a time or
// nothing closes it. The steps write in the order the data is laid out, so they cannot be swapped.
// Bytes written before an error stay in line when the function returns.
constexpr int kMaxSpecifiers = 9;
constexpr int kMaxButtons = 10;
// Each '%' that is not part of "%%".
int CountSpecifiers(const char* text) {
  int count = 0;
  // A null text counts as zero. In "50%% of %g, %s" the pair "%%" is stepped over as a whole and
  // the other two count, giving 2; in "%%%d" the first two characters pair up and the third '%'
  // counts, giving 1.
  for (const char* at = text; at != nullptr && *at != '\0'; ++at) {
    if (*at != '%') continue;
    if (at[1] == '%') {
      ++at;
      continue;
    }
    ++count;
  }
  return count;
}

}  // namespace script_message_boxes

// literalText takes the text from the statement itself and ends after the variables, so
// withButtons matters only when literalText is false. A return of true means the complete record
// was written.
bool ScriptCompiler::MessageBoxCompile(const ScriptParamInfo* params, ScriptLine& line, ScriptCompileBuffer& buffer,
                                       bool withButtons, bool literalText) {
  using namespace script_compiler;
  using namespace script_message_boxes;
  // params is used for this label alone, so a null params only changes the wording of the errors.
  const char* label = params != nullptr ? params[0].m_name : "Message";
  // 1. One parameter.
  if (!line.WriteU16(1)) return ReportLineTooLong(buffer);

  // 2. The text, or the message whose description is the text.
  std::string text;
  ScriptToken token;
  if (literalText) {
    const int read = ReadToken(buffer, token, line.m_text, line.m_parseOffset, false, false);
    if (read < 0) return false;
    if (read == 0) return ReportScriptError(buffer, "No message text.");
    text = token.m_text;
    if (!line.WriteU16(uint16_t(text.size())) || !line.Write(text.data(), uint32_t(text.size()))) {
      return ReportLineTooLong(buffer);
    }
  } else {
    const int read = ReadToken(buffer, token, line.m_text, line.m_parseOffset, false, false);
    if (read < 0) return false;
    if (read == 0) return ReportScriptError(buffer, "Missing parameter %s.%s", label, kNotSaved);
    char kind = 0;
    const bool isVariable = IsLocalVariableName(buffer, token.m_text.c_str(), &kind, nullptr);
    bool isReferenceVariable = false;
    // A local variable can stand for the message only if it is a reference variable, which shows
    // as an entry of m_refObjects with the same name and a variable index other than 0. A number
    // variable is refused here, before a reference is added for it.
    if (isVariable) {
      for (const ScriptRefObject& entry : buffer.m_refObjects) {
        if (entry.m_variableIndex != 0 && entry.m_name == token.m_text) isReferenceVariable = true;
      }
      if (!isReferenceVariable) {
        return ReportScriptError(buffer, "Parameter %s may not be a variable.%s", label, kNotSaved);
      }
    }
    // The form and the reference number are taken from the token only after this call has
    // succeeded.
    if (!AddReference(buffer, token, false, false)) {
      return ReportScriptError(buffer, "Item '%s' not found for parameter %s.%s", token.m_text.c_str(), label,
                               kNotSaved);
    }
    QRNForm* form = token.m_form;
    // What a reference variable will hold is not known while compiling, so the form type is
    // checked only for a directly named item.
    if (!isReferenceVariable && (form == nullptr || form->GetFormTypeByte() != kFormTypeMESG)) {
      return ReportScriptError(buffer, "Invalid message '%s' for parameter %s.%s", token.m_text.c_str(), label,
                               kNotSaved);
    }
    // With no form at hand, text stays empty; step 3 then counts 0 specifiers and no variables are
    // read.
    if (form != nullptr) {
      const char* description =
          static_cast<QRNDescription*>(static_cast<VLTMessage*>(form))->GetDescription().GetText();
      // A null pointer must not reach the std::string assignment, so a missing description becomes
      // an empty text.
      text = description != nullptr ? description : "";
    }
    if (!line.WriteU8('r') || !line.WriteU16(token.m_refIndex)) return ReportLineTooLong(buffer);
  }

  // 3. The format specifiers.
  const int specifiers = CountSpecifiers(text.c_str());
  if (specifiers > kMaxSpecifiers)
    return ReportScriptError(buffer, "Max variables of %d exceeded.", kMaxSpecifiers + 1);
  // The count goes ahead of the variables, so that whoever reads the data knows how many to
  // expect.
  if (!line.WriteU16(uint16_t(specifiers))) return ReportLineTooLong(buffer);

  // 4. One variable per specifier.
  for (int found = 0; found < specifiers; ++found) {
    ScriptToken variable;
    const int read = ReadToken(buffer, variable, line.m_text, line.m_parseOffset, true, false);
    if (read < 0) return false;
    if (read == 0) {
      return ReportScriptError(buffer, "Too few variables in MessageBox parameters; expected %d, found %d.", specifiers,
                               found);
    }
    // Literals and other words are refused: 's' and 'f' are variables with an index, 'G' is a
    // global.
    if (variable.m_kind != 's' && variable.m_kind != 'f' && variable.m_kind != 'G') {
      return ReportScriptError(buffer, "Unknown variable '%s' in MessageBox parameters.", variable.m_text.c_str());
    }
    bool written = true;
    // A global is complete after 'G' and its reference. A variable with a prefix gets 'r' and the
    // reference first, then its own kind and index below: reference 2 and float variable 5 become
    // 'r' 2 'f' 5, six bytes.
    if (variable.m_kind == 'G' || variable.m_hasPrefix) {
      written = line.WriteU8(variable.m_kind == 'G' ? 'G' : 'r') && line.WriteU16(variable.m_refIndex);
    }
    if (variable.m_kind != 'G') {
      // Index 0 stands for no variable, so it must not be written as if it were one.
      if (variable.m_varIndex == 0) {
        return ReportScriptError(buffer, "Unknown compiler error in MessageBoxCompile.  Failed to parse variable '%s'.",
                                 variable.m_text.c_str());
      }
      written = written && line.WriteU8(uint8_t(variable.m_kind)) && line.WriteU16(uint16_t(variable.m_varIndex));
    }
    if (!written) return ReportLineTooLong(buffer);
  }

  // 5. The button texts, or the display time.
  if (literalText) return true;
  if (withButtons) {
    // The number of buttons is known only after reading them, so the offset of a zero count is
    // kept and filled in afterwards.
    const uint32_t countAt = line.m_dataLength;
    if (!line.WriteU16(0)) return ReportLineTooLong(buffer);
    uint16_t buttons = 0;
    // The loop ends at the first missing token or after ten texts. No button at all is accepted
    // and leaves the count at 0.
    while (buttons < kMaxButtons) {
      ScriptToken button;
      const int read = ReadToken(buffer, button, line.m_text, line.m_parseOffset, false, false);
      if (read < 0) return false;
      if (read == 0) break;
      if (!line.WriteU16(1) || !line.WriteU16(uint16_t(button.m_text.size())) ||
          !line.Write(button.m_text.data(), uint32_t(button.m_text.size()))) {
        return ReportLineTooLong(buffer);
      }
      ++buttons;
    }
    // Low byte first: three buttons give the bytes 3 and 0.
    line.m_data[countAt] = uint8_t(buttons);
    line.m_data[countAt + 1] = uint8_t(buttons >> 8);
    return true;
  }
  ScriptToken time;
  const int read = ReadToken(buffer, time, line.m_text, line.m_parseOffset, false, false);
  if (read < 0) return false;
  // The time may be left out; 0 is then written, so the field is present either way.
  int32_t seconds = 0;
  if (read > 0) {
    if (!IsIntegerLiteral(time.m_text.c_str())) {
      return ReportScriptError(buffer, "Message time must be an integer.%s", kNotSaved);
    }
    seconds = int32_t(std::strtol(time.m_text.c_str(), nullptr, 10));
  }
  return line.WriteU32(uint32_t(seconds)) || ReportLineTooLong(buffer);
}
