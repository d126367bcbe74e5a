#pragma once
// InfixToPostfixConverter: the literal tests of the old script compiler and its
// infix-to-postfix converter. The compiler encodes the names of an
// expression (variables, references, function calls) first and leaves
// numbers, operators, parentheses and blanks as text; the converter
// reorders that text into postfix order. UI thread; each compile owns its
// converter.
//
// Operand encodings the converter keeps whole (the compiler writes them):
//   'X' u16 opcode u16 n, then n argument bytes (opcodes 0x1000 to 0x12D6)
//   's' 'l' 'f' 'G' 'Z' u16          a variable or an object
//   'r' u16                          a reference prefix, joined to the operand after it
//   'n' i32, 'z' f64                 literals
//   "..."                            a quoted text
// Output: every operand and operator preceded by one blank, in postfix
// order ("a+b*c" gives " a b c * +"); the length counts the leading blank.
// Operators by rising precedence: ( ) ; && ; || ; <= < >= > == != ; - + ;
// * / % ; ~ (the unary minus, which a '-' after an operator or at the start
// becomes). Equal precedences group from the left.

#include <cstdint>

// True for an optional '-' followed by digits ("-" alone is not one).
bool IsIntegerLiteral(const char* text);
// True for digits with at most one '.' in a row, with an optional leading '-'
// or '.' ("-" and "." alone are not one; "1.2.3" is, "1..2" is not).
bool IsDecimalLiteral(const char* text);

enum class ExpressionError : uint32_t {
  kNoError = 0,
  kOutOfMemory,
  kStackOverflow,
  kStackUnderflow,
  kDivideByZero,
  kSyntax,
  kBadObjectPointer,
};
// "Expression Error: NOERROR" ... "Expression Error: BADOBJECTPOINTER"; the
// NOERROR text for any other code.
const char* GetExpressionErrorText(ExpressionError error);

class InfixToPostfixConverter {
 public:
  static constexpr uint32_t kBufferSize = 512;
  static constexpr uint32_t kStackSize = 64;
  static constexpr uint32_t kOperandKind = 16;  // NextToken's kind of an operand; 0-15 are operators

  InfixToPostfixConverter() { Reset(); }

  // Error NOERROR, operator stack empty.
  void Reset();
  // Stores the code and prints its text as programmer output.
  void SetError(ExpressionError error);
  ExpressionError GetError() const { return m_error; }

  // Reads the next token of the text at *cursor (blanks and control bytes
  // skipped, counted into *skipped when countSkipped) into token (at least
  // kBufferSize bytes); kind is the operator code or kOperandKind. Returns
  // the token's length, 0 at the end. end bounds the text.
  uint32_t NextToken(const uint8_t** cursor, const uint8_t* end, uint8_t* token, uint32_t* kind, bool countSkipped,
                     int* skipped);

  // Converts length bytes of expression; the output (owned by the converter,
  // valid until the next call) and its length into *length, or null on
  // failure (GetError tells which), an operator fragment the tokenizer
  // refused included. An expression above 509 bytes or an output above 511
  // fails with OUTOFMEMORY.
  const uint8_t* Convert(const uint8_t* expression, int* length);

 private:
  bool Fail(ExpressionError error);
  bool Append(const uint8_t* bytes, uint32_t count);
  bool AppendOperator(uint32_t code);

  ExpressionError m_error = ExpressionError::kNoError;
  uint8_t m_input[kBufferSize] = {};
  uint32_t m_inputLength = 0;
  uint8_t m_output[kBufferSize] = {};
  uint32_t m_outputLength = 0;
  uint32_t m_stack[kStackSize] = {};
  int32_t m_top = -1;
};

// One conversion with converter: the postfix bytes and their length into
// *length, or null; the error code stays in the converter.
const uint8_t* InfixToPostfix(InfixToPostfixConverter& converter, const uint8_t* expression, int* length);
