/*
 * Tests number literals and turns an encoded infix expression into postfix with an operator stack.
 * Convert copies the expression into its own buffer inside one added pair of parentheses, then
 * takes tokens from NextToken until none is left. Operands go straight to the output through
 * Append; operators wait on the stack until one of lower or equal precedence, or a closing
 * parenthesis, pushes them out. The error code, stack and output belong to the converter, so each
 * conversion starts by clearing them and overwrites the last result.
 */
#include "QRNShared/QRNForms/Gameplay/InfixToPostfixConverter.h"

#include <cstring>

#include "QXMain/MessageHandler.h"

namespace infix_to_postfix {

struct ExpressionOperator {
  // Equals the row's index in kOperators, since Convert and AppendOperator index the table by
  // code.
  uint32_t m_code;
  int8_t m_precedence;
  const char* m_text;
};

// In code order; a longer operator comes before its one-character prefix.
const ExpressionOperator kOperators[] = {
    {0, 0, "("},  {1, 0, ")"},  {2, 1, "&&"}, {3, 2, "||"}, {4, 3, "<="}, {5, 3, "<"},  {6, 3, ">="}, {7, 3, ">"},
    {8, 3, "=="}, {9, 3, "!="}, {10, 4, "-"}, {11, 4, "+"}, {12, 5, "*"}, {13, 5, "/"}, {14, 5, "%"}, {15, 6, "~"},
};
// These codes must stay in step with the rows of the table.
constexpr uint32_t kOpen = 0;
constexpr uint32_t kClose = 1;
constexpr uint32_t kMinus = 10;
constexpr uint32_t kUnaryMinus = 15;

// Indexed by the value of ExpressionError, so the order must match the enum.
const char* const kErrorTexts[] = {
    "Expression Error: NOERROR",          "Expression Error: OUTOFMEMORY",  "Expression Error: STACKOVERFLOW",
    "Expression Error: STACKUNDERFLOW",   "Expression Error: DIVIDEBYZERO", "Expression Error: SYNTAX",
    "Expression Error: BADOBJECTPOINTER",
};

// Reads the low byte first and byte by byte, so the address needs no alignment. The caller makes
// sure that two bytes are there.
uint16_t ReadU16(const uint8_t* at) { return uint16_t(at[0] | (at[1] << 8)); }

}  // namespace infix_to_postfix

bool IsIntegerLiteral(const char* text) {
  if (text == nullptr || text[0] == '\0') return false;
  if (text[0] != '-' && (text[0] < '0' || text[0] > '9')) return false;
  if (text[0] == '-' && text[1] == '\0') return false;
  // Digits only from here on, so "1-2" fails. The size of the number is not tested.
  for (const char* at = text + 1; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return false;
  }
  return true;
}

bool IsDecimalLiteral(const char* text) {
  if (text == nullptr || text[0] == '\0') return false;
  const char first = text[0];
  if (first != '-' && first != '.' && (first < '0' || first > '9')) return false;
  if ((first == '-' || first == '.') && text[1] == '\0') return false;
  for (const char* at = text + 1; *at != '\0'; ++at) {
    if (*at >= '0' && *at <= '9') continue;
    // Looking back one byte is valid because the loop starts at the second character. "-.5"
    // passes, since the byte before its point is the '-'.
    if (*at == '.' && at[-1] != '.') continue;
    return false;
  }
  return true;
}

const char* GetExpressionErrorText(ExpressionError error) {
  const uint32_t code = uint32_t(error);
  return code < sizeof infix_to_postfix::kErrorTexts / sizeof infix_to_postfix::kErrorTexts[0]
             ? infix_to_postfix::kErrorTexts[code]
             : infix_to_postfix::kErrorTexts[0];
}

void InfixToPostfixConverter::Reset() {
  m_error = ExpressionError::kNoError;
  m_top = -1;
}

void InfixToPostfixConverter::SetError(ExpressionError error) {
  m_error = error;
  PrintMessage(kPrintProgrammerOutput, "%s", GetExpressionErrorText(error));
}

bool InfixToPostfixConverter::Fail(ExpressionError error) {
  SetError(error);
  return false;
}

uint32_t InfixToPostfixConverter::NextToken(const uint8_t** cursor, const uint8_t* end, uint8_t* token, uint32_t* kind,
                                            bool countSkipped, int* skipped) {
  *kind = kOperandKind;
  const uint8_t* at = *cursor;
  // Blanks, control characters and bytes from 0x80 up are no part of a token.
  while (at < end && int8_t(*at) < '!') {
    if (countSkipped && skipped != nullptr) ++*skipped;
    ++at;
  }
  uint32_t length = 0;
  // Copies count bytes when the text holds them; false (nothing copied) otherwise.
  auto copy = [&](uint32_t count) {
    // Stops at 511 bytes, which leaves room for the closing zero.
    if (count > uint32_t(end - at) || length + count >= kBufferSize) return false;
    std::memcpy(token + length, at, count);
    length += count;
    at += count;
    return true;
  };
  bool firstPart = true;
  bool partialOperator = false;
  while (at < end) {
    const uint8_t c = *at;
    // The fixed part is 5 bytes: the letter, the opcode and the count. With a count of 4 the token
    // is 9 bytes long. If fewer bytes are left, it takes the rest.
    if (c == 'X' && end - at >= 5 && infix_to_postfix::ReadU16(at + 1) >= 0x1000 &&
        infix_to_postfix::ReadU16(at + 1) <= 0x12D6) {
      if (!copy(5u + infix_to_postfix::ReadU16(at + 3))) copy(uint32_t(end - at));
      break;
    }
    // Copied as a block, so an index byte that happens to equal a blank or an operator, such as
    // 0x2B for '+', does not end the token.
    if ((c == 's' || c == 'l' || c == 'f' || c == 'G' || c == 'Z') && end - at >= 3) {
      copy(3);
      break;
    }
    if (c == 'r' && end - at >= 3) {
      copy(3);
      // The loop goes on, so 'r' with its index and a following 's' with its index become one
      // token of 6 bytes.
      firstPart = false;
      continue;
    }
    if ((c == 'n' && end - at >= 5) || (c == 'z' && end - at >= 9)) {
      copy(c == 'n' ? 5 : 9);
      break;
    }
    if (c == '"') {
      // An unclosed quote takes the rest of the text. Under Convert that includes the added ')',
      // so the outer '(' is never closed and the conversion fails.
      const uint8_t* close = static_cast<const uint8_t*>(std::memchr(at + 1, '"', size_t(end - at - 1)));
      if (!copy(close != nullptr ? uint32_t(close - at + 1) : uint32_t(end - at))) copy(uint32_t(end - at));
      break;
    }
    if (c == ' ' || c == '\t') break;
    const infix_to_postfix::ExpressionOperator* match = nullptr;
    for (const infix_to_postfix::ExpressionOperator& row : infix_to_postfix::kOperators) {
      const size_t textLength = std::strlen(row.m_text);
      size_t same = 0;
      while (same < textLength && at + same < end && at[same] == uint8_t(row.m_text[same])) ++same;
      // Notes that some operator begins with this byte. A lone '&' sets it through "&&" but
      // completes no row.
      if (same > 0) partialOperator = true;
      if (same == textLength) {
        match = &row;
        break;
      }
    }
    if (match != nullptr) {
      // An operator after operand bytes is left unread: "8-2" gives "8" first, and the next call
      // starts at '-'.
      if (firstPart) {
        copy(uint32_t(std::strlen(match->m_text)));
        *kind = match->m_code;
      }
      break;
    }
    // Only records the error. The byte is still copied so that the scan moves on, and Convert
    // checks the code at the end.
    if (partialOperator) SetError(ExpressionError::kSyntax);
    if (!copy(1)) break;
    firstPart = false;
  }
  token[length] = 0;
  *cursor = at;
  return length;
}

bool InfixToPostfixConverter::Append(const uint8_t* bytes, uint32_t count) {
  // Counts the leading blank and keeps one byte free for the final zero.
  if (m_outputLength + 1 + count >= kBufferSize) return Fail(ExpressionError::kOutOfMemory);
  m_output[m_outputLength++] = ' ';
  std::memcpy(m_output + m_outputLength, bytes, count);
  m_outputLength += count;
  return true;
}

bool InfixToPostfixConverter::AppendOperator(uint32_t code) {
  const char* text = infix_to_postfix::kOperators[code].m_text;
  return Append(reinterpret_cast<const uint8_t*>(text), uint32_t(std::strlen(text)));
}

const uint8_t* InfixToPostfixConverter::Convert(const uint8_t* expression, int* length) {
  Reset();
  m_outputLength = 0;
  m_output[0] = 0;
  // The 3 stands for the two parentheses and the zero, so 509 bytes is the longest expression.
  if (*length < 0 || uint32_t(*length) + 3 > kBufferSize) {
    Fail(ExpressionError::kOutOfMemory);
    return nullptr;
  }
  m_input[0] = '(';
  if (*length > 0) std::memcpy(m_input + 1, expression, size_t(*length));
  m_input[*length + 1] = ')';
  m_input[*length + 2] = 0;
  m_inputLength = uint32_t(*length) + 2;

  const uint8_t* cursor = m_input;
  const uint8_t* end = m_input + m_inputLength;
  uint8_t token[kBufferSize];
  uint32_t kind = 0;
  // Parentheses leave this unchanged: in "2*(-3)" the '-' is still unary, in "(2)-3" it is binary.
  bool previousWasOperand = false;
  uint32_t tokenLength = 0;
  while ((tokenLength = NextToken(&cursor, end, token, &kind, false, nullptr)) != 0) {
    if (kind == kOperandKind) {
      if (!Append(token, tokenLength)) return nullptr;
      previousWasOperand = true;
    } else if (kind == infix_to_postfix::kOpen) {
      if (m_top + 1 >= int32_t(kStackSize)) return Fail(ExpressionError::kStackOverflow), nullptr;
      m_stack[++m_top] = infix_to_postfix::kOpen;
    } else if (kind == infix_to_postfix::kClose) {
      // An extra ')' as in "2)" arrives here with the stack empty, because the first one closed
      // the added '('.
      if (m_top < 0) return Fail(ExpressionError::kSyntax), nullptr;
      bool opened = false;
      while (m_top >= 0) {
        const uint32_t popped = m_stack[m_top--];
        if (popped == infix_to_postfix::kOpen) {
          opened = true;
          break;
        }
        if (!AppendOperator(popped)) return nullptr;
      }
      // Reached by "2)+3": the '+' went onto an empty stack, so the added ')' finds no '(' beneath
      // it.
      if (!opened) return Fail(ExpressionError::kSyntax), nullptr;
    } else {
      if (kind == infix_to_postfix::kMinus && !previousWasOperand) kind = infix_to_postfix::kUnaryMinus;
      while (m_top >= 0) {
        const uint32_t top = m_stack[m_top];
        // An open parenthesis has precedence 0 and so stops the popping. Equal precedence pops, so
        // "8-2-1" gives " 8 2 - 1 -", while in "2*-3" the '~' stays above '*' and gives " 2 3 ~
        // *".
        if (infix_to_postfix::kOperators[top].m_precedence < infix_to_postfix::kOperators[kind].m_precedence) break;
        --m_top;
        if (!AppendOperator(top)) return nullptr;
      }
      if (m_top + 1 >= int32_t(kStackSize)) return Fail(ExpressionError::kStackOverflow), nullptr;
      m_stack[++m_top] = kind;
      previousWasOperand = false;
    }
  }
  m_output[m_outputLength] = 0;
  // What is left on the stack means an unclosed '('. An empty expression passes and returns an
  // output of length 0.
  if (m_top >= 0) return Fail(ExpressionError::kSyntax), nullptr;
  // An operator fragment the tokenizer refused (already printed) fails the
  // whole conversion rather than passing its output on as a success.
  if (m_error != ExpressionError::kNoError) return nullptr;
  *length = int(m_outputLength);
  return m_output;
}

const uint8_t* InfixToPostfix(InfixToPostfixConverter& converter, const uint8_t* expression, int* length) {
  return converter.Convert(expression, length);
}
