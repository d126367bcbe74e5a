/*
 * Cuts the source into tokens in one forward pass. Tokenize calls Next until the text ends or the
 * error list is full; Next looks at the first character and either skips it, matches an operator
 * or hands over to the Read method for that kind of token. They all share the offset and the
 * position, which Advance moves together. Errors do not stop the pass by themselves: the reader
 * reports them, steps on and still gives a token where it can.
 */
#include "tools/OstrelCompiler/Lexer.h"

#include <cstdlib>
#include <utility>

namespace ostrel {

namespace {

struct KeywordName {
  const char* m_name;
  Keyword m_keyword;
};

// The spellings must be lower case, because KeywordOf compares exactly and gets a lowered word.
// The word "none" maps to NoneValue, since Keyword::None means that a word is not reserved.
constexpr KeywordName kKeywords[] = {
    {"scriptname", Keyword::Scriptname}, {"extends", Keyword::Extends}, {"function", Keyword::Function},
    {"endfunction", Keyword::EndFunction}, {"event", Keyword::Event}, {"endevent", Keyword::EndEvent},
    {"state", Keyword::State}, {"endstate", Keyword::EndState}, {"auto", Keyword::Auto},
    {"autoreadonly", Keyword::AutoReadOnly}, {"property", Keyword::Property},
    {"endproperty", Keyword::EndProperty}, {"if", Keyword::If}, {"elseif", Keyword::ElseIf},
    {"else", Keyword::Else}, {"endif", Keyword::EndIf}, {"while", Keyword::While},
    {"endwhile", Keyword::EndWhile}, {"return", Keyword::Return}, {"new", Keyword::New}, {"as", Keyword::As},
    {"true", Keyword::True}, {"false", Keyword::False}, {"none", Keyword::NoneValue}, {"self", Keyword::Self},
    {"parent", Keyword::Parent}, {"global", Keyword::Global}, {"native", Keyword::Native},
    {"int", Keyword::Int}, {"float", Keyword::FloatType}, {"bool", Keyword::Bool},
    {"string", Keyword::StringType},
};

bool IsWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

const char* TokenKindText(TokenKind kind) {
  switch (kind) {
    case TokenKind::EndOfFile: return "end of file";
    case TokenKind::LineEnd: return "end of line";
    case TokenKind::Word: return "name";
    case TokenKind::Integer: return "integer";
    case TokenKind::Float: return "float";
    case TokenKind::String: return "string";
    case TokenKind::Documentation: return "documentation";
    case TokenKind::LeftParenthesis: return "(";
    case TokenKind::RightParenthesis: return ")";
    case TokenKind::LeftBracket: return "[";
    case TokenKind::RightBracket: return "]";
    case TokenKind::Comma: return ",";
    case TokenKind::Dot: return ".";
    case TokenKind::Assign: return "=";
    case TokenKind::AddAssign: return "+=";
    case TokenKind::SubtractAssign: return "-=";
    case TokenKind::MultiplyAssign: return "*=";
    case TokenKind::DivideAssign: return "/=";
    case TokenKind::ModuloAssign: return "%=";
    case TokenKind::Plus: return "+";
    case TokenKind::Minus: return "-";
    case TokenKind::Star: return "*";
    case TokenKind::Slash: return "/";
    case TokenKind::Percent: return "%";
    case TokenKind::Not: return "!";
    case TokenKind::Equal: return "==";
    case TokenKind::NotEqual: return "!=";
    case TokenKind::Less: return "<";
    case TokenKind::LessEqual: return "<=";
    case TokenKind::Greater: return ">";
    case TokenKind::GreaterEqual: return ">=";
    case TokenKind::And: return "&&";
    case TokenKind::Or: return "||";
  }
  return "?";
}

Keyword KeywordOf(std::string_view lowerWord) {
  for (const KeywordName& entry : kKeywords)
    if (lowerWord == entry.m_name) return entry.m_keyword;
  return Keyword::None;
}

// Works on the ASCII range by hand, so the locale has no influence, the bytes of UTF-8 letters
// stay intact and the length does not change.
std::string ToLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return lower;
}

Lexer::Lexer(std::string_view source, std::string path, Diagnostics& diagnostics)
    : m_source(source), m_path(std::move(path)), m_diagnostics(diagnostics) {
  // Only the offset moves past the mark; the column stays 1, so the first visible character is
  // still reported at column 1.
  if (m_source.substr(0, 3) == "\xEF\xBB\xBF") m_offset = 3;
}

// Once the constructor is done, the offset moves only here, which keeps line and column in step
// with it. It stops at the end of the source, so a count that is too large does no harm.
void Lexer::Advance(size_t count) {
  for (size_t i = 0; i < count && m_offset < m_source.size(); ++i, ++m_offset) {
    if (m_source[m_offset] == '\n') {
      ++m_position.m_line;
      m_position.m_column = 1;
    } else {
      ++m_position.m_column;
    }
  }
}

void Lexer::Error(SourcePosition position, const std::string& message) {
  m_diagnostics.Error(m_path, position, message);
}

size_t Lexer::Utf8Length(size_t offset) const {
  // Past the end this reads 0, which is no continuation byte, so a sequence cut off by the end of
  // the source gives 0 below.
  const auto byte = [&](size_t i) { return offset + i < m_source.size() ? uint8_t(m_source[offset + i]) : 0; };
  const uint8_t first = byte(0);
  size_t length = 0;
  uint32_t value = 0;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    value = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    value = first & 0x0F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    value = first & 0x07;
  } else {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, which is at least 0x800
    // and no surrogate, so the length is 3.
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
      (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  return length;
}

std::vector<Token> Lexer::Tokenize() {
  std::vector<Token> tokens;
  while (!AtEnd() && !m_diagnostics.IsFull()) Next(tokens);
  // A last line without a newline still gets its line end, and so does a pass cut short by the
  // error limit. The list therefore always ends in LineEnd, EndOfFile.
  if (tokens.empty() || tokens.back().m_kind != TokenKind::LineEnd) {
    Token end;
    end.m_kind = TokenKind::LineEnd;
    // On the line of the last token the end stands right behind that token, before trailing blanks
    // or a comment; otherwise it stands where reading stopped.
    end.m_position = m_lastEnd.m_line == m_position.m_line ? m_lastEnd : m_position;
    tokens.push_back(end);
  }
  Token end;
  end.m_kind = TokenKind::EndOfFile;
  end.m_position = m_position;
  tokens.push_back(end);
  return tokens;
}

// Every path moves on by at least one byte, which is what ends the loop in Tokenize. Blanks,
// comments, blank lines and bad characters add no token.
void Lexer::Next(std::vector<Token>& tokens) {
  const char c = Peek();
  Token token;
  token.m_position = m_position;
  if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
    Advance();
    return;
  }
  if (c == '\n') {
    Advance();
    // Blank lines give no tokens of their own.
    if (!tokens.empty() && tokens.back().m_kind != TokenKind::LineEnd) {
      token.m_kind = TokenKind::LineEnd;
      // Placed right after the line's last token, so "')' expected" points there.
      if (m_lastEnd.m_line == token.m_position.m_line) token.m_position = m_lastEnd;
      tokens.push_back(token);
    }
    return;
  }
  if (c == ';') {
    // The newline is left for the next call, so a statement followed by a comment still gets its
    // line end. Comment bytes are checked for UTF-8 too.
    while (!AtEnd() && Peek() != '\n') {
      const uint8_t byte = uint8_t(Peek());
      if (byte >= 0x80) {
        const size_t length = Utf8Length(m_offset);
        if (length == 0) {
          Error(m_position, Format("the byte 0x%02X is not UTF-8", byte));
          Advance();
        } else {
          Advance(length);
        }
      } else {
        Advance();
      }
    }
    return;
  }
  if (IsWordStart(c) || (uint8_t(c) >= 0x80 && Utf8Length(m_offset) != 0)) {
    ReadWord(token);
  } else if (IsDigit(c)) {
    ReadNumber(token);
  } else if (c == '"') {
    ReadString(token);
  } else if (c == '{') {
    ReadDocumentation(token);
  } else {
    const char next = Peek(1);
    struct Operator {
      char m_first;
      char m_second;
      TokenKind m_kind;
    };
    static constexpr Operator kOperators[] = {
        {'+', '=', TokenKind::AddAssign},      {'-', '=', TokenKind::SubtractAssign},
        {'*', '=', TokenKind::MultiplyAssign}, {'/', '=', TokenKind::DivideAssign},
        {'%', '=', TokenKind::ModuloAssign},   {'=', '=', TokenKind::Equal},
        {'!', '=', TokenKind::NotEqual},       {'<', '=', TokenKind::LessEqual},
        {'>', '=', TokenKind::GreaterEqual},   {'&', '&', TokenKind::And},
        {'|', '|', TokenKind::Or},             {'(', 0, TokenKind::LeftParenthesis},
        {')', 0, TokenKind::RightParenthesis}, {'[', 0, TokenKind::LeftBracket},
        {']', 0, TokenKind::RightBracket},     {',', 0, TokenKind::Comma},
        {'.', 0, TokenKind::Dot},              {'=', 0, TokenKind::Assign},
        {'+', 0, TokenKind::Plus},             {'-', 0, TokenKind::Minus},
        {'*', 0, TokenKind::Star},             {'/', 0, TokenKind::Slash},
        {'%', 0, TokenKind::Percent},          {'!', 0, TokenKind::Not},
        {'<', 0, TokenKind::Less},             {'>', 0, TokenKind::Greater},
    };
    // The first match wins, so the two-character operators must stand before the single ones: with
    // '<' first, "<=" would become Less and Assign. A second character of 0 matches whatever
    // follows. A lone '&' or '|' has no entry and ends up as an unexpected character.
    for (const Operator& entry : kOperators) {
      if (entry.m_first == c && (entry.m_second == 0 || entry.m_second == next)) {
        token.m_kind = entry.m_kind;
        Advance(entry.m_second == 0 ? 1 : 2);
        tokens.push_back(std::move(token));
        m_lastEnd = m_position;
        return;
      }
    }
    if (uint8_t(c) >= 0x80 || uint8_t(c) < 0x20)
      Error(m_position, Format("the byte 0x%02X is not UTF-8", uint8_t(c)));
    else
      Error(m_position, Format("unexpected character '%c'", c));
    Advance();
    return;
  }
  tokens.push_back(std::move(token));
  m_lastEnd = m_position;
}

void Lexer::ReadWord(Token& token) {
  const size_t start = m_offset;
  while (!AtEnd()) {
    const char c = Peek();
    if (IsWordStart(c) || IsDigit(c)) {
      Advance();
    } else if (uint8_t(c) >= 0x80) {
      const size_t length = Utf8Length(m_offset);
      // The word ends before the bad byte, which the next call of Next then reports.
      if (length == 0) break;
      Advance(length);
    } else {
      break;
    }
  }
  token.m_kind = TokenKind::Word;
  token.m_text = std::string(m_source.substr(start, m_offset - start));
  // A name that is too long is only reported; it still becomes a complete token.
  if (token.m_text.size() > kMaxTextBytes)
    Error(token.m_position, Format("the name is longer than %zu bytes", kMaxTextBytes));
  token.m_lowerText = ToLower(token.m_text);
  token.m_keyword = KeywordOf(token.m_lowerText);
}

void Lexer::ReadNumber(Token& token) {
  const size_t start = m_offset;
  if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
    Advance(2);
    uint64_t value = 0;
    bool tooLarge = false;
    size_t digits = 0;
    while (IsHexDigit(Peek())) {
      const char c = Peek();
      const uint64_t digit = IsDigit(c) ? uint64_t(c - '0') : uint64_t((c | 0x20) - 'a' + 10);
      value = value * 16 + digit;
      // Holding the value at the limit keeps a long row of digits from overflowing the 64 bits,
      // and the flag gives one error however many digits follow.
      if (value > 0xFFFFFFFFull) tooLarge = true, value = 0xFFFFFFFFull;
      ++digits;
      Advance();
    }
    token.m_kind = TokenKind::Integer;
    if (digits == 0) Error(token.m_position, "hexadecimal digits expected after '0x'");
    if (tooLarge) Error(token.m_position, "the integer is too large");
    // The 32 bits as a signed value: 0xFFFFFFFF is -1.
    token.m_integer = int64_t(int32_t(uint32_t(value)));
  } else {
    while (IsDigit(Peek())) Advance();
    bool isFloat = false;
    // The point belongs to the number only when a digit follows: "1.5" is a float, while "1.x"
    // gives an integer, a dot and a name.
    if (Peek() == '.' && IsDigit(Peek(1))) {
      isFloat = true;
      Advance();
      while (IsDigit(Peek())) Advance();
    }
    // An exponent makes a float even without a point, as in "2e3". In "2e" no digit follows, so
    // the 2 stays an integer and the 'e' is reported below.
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
      isFloat = true;
      Advance(2);
      while (IsDigit(Peek())) Advance();
    }
    const std::string text(m_source.substr(start, m_offset - start));
    if (isFloat) {
      token.m_kind = TokenKind::Float;
      token.m_float = std::strtof(text.c_str(), nullptr);
    } else {
      token.m_kind = TokenKind::Integer;
      uint64_t value = 0;
      bool tooLarge = false;
      for (char c : text) {
        value = value * 10 + uint64_t(c - '0');
        // The limit is one above the largest 32-bit signed value, because a minus sign is a token
        // of its own and -2147483648 arrives here without it.
        if (value > 2147483648ull) tooLarge = true, value = 2147483648ull;
      }
      if (tooLarge) Error(token.m_position, "the integer is too large");
      token.m_integer = int64_t(value);
    }
  }
  token.m_text = std::string(m_source.substr(start, m_offset - start));
  // Letters glued to a number give one error and are skipped: "12abc" is reported at the 'a' and
  // leaves the integer 12, with no name token after it.
  if (IsWordStart(Peek())) {
    Error(m_position, Format("unexpected character '%c'", Peek()));
    while (IsWordStart(Peek()) || IsDigit(Peek())) Advance();
  }
}

void Lexer::ReadString(Token& token) {
  token.m_kind = TokenKind::String;
  Advance();
  while (true) {
    // The newline is not consumed, so the line still ends with its own token and the error stays
    // within this line.
    if (AtEnd() || Peek() == '\n') {
      Error(token.m_position, "the string does not end on its line");
      return;
    }
    const char c = Peek();
    if (c == '"') {
      Advance();
      // The limit counts the finished value, in which an escape such as \n is one byte.
      if (token.m_text.size() > kMaxTextBytes)
        Error(token.m_position, Format("the string is longer than %zu bytes", kMaxTextBytes));
      return;
    }
    if (c == '\\') {
      const char escaped = Peek(1);
      const char* replacement = escaped == 'n' ? "\n" : escaped == 't' ? "\t" : escaped == '"' ? "\"" :
                                escaped == '\\' ? "\\" : nullptr;
      if (replacement == nullptr) {
        // A line break, a zero byte or part of a UTF-8 sequence would spoil the error line, so the
        // message then leaves the character out.
        Error(m_position, escaped == '\n' || escaped == '\0' || uint8_t(escaped) >= 0x80
                              ? std::string("unknown escape sequence")
                              : Format("unknown escape sequence '\\%c'", escaped));
        // Only the backslash is skipped; the character after it is read again as ordinary text, so
        // "a\qb" gives "aqb" along with the error.
        Advance();
        continue;
      }
      token.m_text += replacement;
      Advance(2);
      continue;
    }
    if (uint8_t(c) >= 0x80) {
      const size_t length = Utf8Length(m_offset);
      if (length == 0) {
        Error(m_position, Format("the byte 0x%02X is not UTF-8", uint8_t(c)));
        Advance();
        continue;
      }
      token.m_text.append(m_source.substr(m_offset, length));
      Advance(length);
      continue;
    }
    token.m_text += c;
    Advance();
  }
}

// Newlines are taken in as text, so a documentation text over several lines is one token with no
// line ends inside. There are no escapes, and the first '}' closes it.
void Lexer::ReadDocumentation(Token& token) {
  token.m_kind = TokenKind::Documentation;
  Advance();
  while (true) {
    if (AtEnd()) {
      Error(token.m_position, "the documentation text has no closing '}'");
      return;
    }
    const char c = Peek();
    if (c == '}') {
      Advance();
      return;
    }
    if (uint8_t(c) >= 0x80) {
      const size_t length = Utf8Length(m_offset);
      if (length == 0) {
        Error(m_position, Format("the byte 0x%02X is not UTF-8", uint8_t(c)));
        Advance();
        continue;
      }
      token.m_text.append(m_source.substr(m_offset, length));
      Advance(length);
      continue;
    }
    // CR LF inside the text is kept as LF.
    if (c != '\r') token.m_text += c;
    Advance();
  }
}

}  // namespace ostrel
