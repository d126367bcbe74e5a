#pragma once
// Splits an Ostrel source into tokens. Words are case-insensitive (each word
// token keeps its text and a lower-case copy, and reserved words carry their
// keyword); line ends are tokens, since a statement or declaration ends with
// its line. Integers are decimal or "0x" hexadecimal, floats have a point
// (and an optional exponent), strings know the escapes \n \t \" \\, "{...}"
// is a documentation text (it may span lines) and ";" starts a comment to the
// line end. Every byte outside ASCII must belong to a well-formed UTF-8
// sequence; such letters may be part of a name. A leading UTF-8 byte-order
// mark is skipped. Errors go to the diagnostics with the source's path.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/OstrelCompiler/Diagnostics.h"

namespace ostrel {

enum class TokenKind {
  EndOfFile,
  LineEnd,
  Word,
  Integer,
  Float,
  String,
  Documentation,
  LeftParenthesis,
  RightParenthesis,
  LeftBracket,
  RightBracket,
  Comma,
  Dot,
  Assign,          // =
  AddAssign,       // +=
  SubtractAssign,  // -=
  MultiplyAssign,  // *=
  DivideAssign,    // /=
  ModuloAssign,    // %=
  Plus,
  Minus,
  Star,
  Slash,
  Percent,
  Not,           // !
  Equal,         // ==
  NotEqual,      // !=
  Less,          // <
  LessEqual,     // <=
  Greater,       // >
  GreaterEqual,  // >=
  And,           // &&
  Or,            // ||
};

enum class Keyword {
  None,
  Scriptname,
  Extends,
  Function,
  EndFunction,
  Event,
  EndEvent,
  State,
  EndState,
  Auto,
  AutoReadOnly,
  Property,
  EndProperty,
  If,
  ElseIf,
  Else,
  EndIf,
  While,
  EndWhile,
  Return,
  New,
  As,
  True,
  False,
  NoneValue,  // "None"
  Self,
  Parent,
  Global,
  Native,
  Int,
  FloatType,  // "Float"
  Bool,
  StringType,  // "String"
};

struct Token {
  TokenKind m_kind = TokenKind::EndOfFile;
  Keyword m_keyword = Keyword::None;
  SourcePosition m_position;
  std::string m_text;       // a word as written, a string's or documentation's value
  std::string m_lowerText;  // a word in lower case (ASCII letters only)
  int64_t m_integer = 0;    // hexadecimal as its 32 bits signed; decimal 0 .. 2147483648 (the last only negated)
  float m_float = 0.0f;
};

// The printable name of a token kind, as it stands in "'%s' expected".
const char* TokenKindText(TokenKind kind);
// The keyword of a lower-case word, or Keyword::None.
Keyword KeywordOf(std::string_view lowerWord);
// A lower-case copy (ASCII letters only: other bytes stay as they are).
std::string ToLower(std::string_view text);

class Lexer {
 public:
  // The longest text the compiled file's string table holds.
  static constexpr size_t kMaxTextBytes = 4095;

  // The source is borrowed for the lexer's life; path names it in errors.
  Lexer(std::string_view source, std::string path, Diagnostics& diagnostics);

  // Every token up to and including the end-of-file token (which follows a
  // line end). Bad characters give an error and are skipped.
  std::vector<Token> Tokenize();

 private:
  void Next(std::vector<Token>& tokens);
  void ReadWord(Token& token);
  void ReadNumber(Token& token);
  void ReadString(Token& token);
  void ReadDocumentation(Token& token);
  // Length of the well-formed UTF-8 sequence at offset, or 0.
  size_t Utf8Length(size_t offset) const;
  void Error(SourcePosition position, const std::string& message);
  char Peek(size_t ahead = 0) const {
    return m_offset + ahead < m_source.size() ? m_source[m_offset + ahead] : '\0';
  }
  bool AtEnd() const { return m_offset >= m_source.size(); }
  void Advance(size_t count = 1);

  std::string_view m_source;
  std::string m_path;
  Diagnostics& m_diagnostics;
  size_t m_offset = 0;
  SourcePosition m_position;
  SourcePosition m_lastEnd;  // just after the last token
};

}  // namespace ostrel
