// The .rc script parser: a tokenizer over the UTF-8 text and one parse
// function per statement. Newlines carry no meaning; optional trailing
// arguments are those introduced by a comma, as in the familiar syntax.

#include "tools/ResourceCompiler/ResourceScript.h"

#include "Platform/Win32/Win32.h"

#include <cctype>
#include <filesystem>
#include <set>

// Gives "file:line: error: reason"; a line of 0 or less is left out.
std::string ResourceError::Message() const {
  std::string where = file;
  if (line > 0) where += ":" + std::to_string(line);
  return where + ": error: " + reason;
}

namespace {

// Begin covers both '{' and BEGIN, Finish both '}' and END. End is the end of the text, not the
// word END.
enum class TokenKind { End, Name, Number, String, Comma, Pipe, Begin, Finish };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // a name, or a string's value
  // Wide enough for any 32-bit value with either sign; text then keeps the digits as written, for
  // messages.
  int64_t number = 0;
  int line = 0;
};

// The first line holding a byte sequence that is not UTF-8, or 0.
int FirstBadUtf8Line(const std::string& text) {
  int line = 1;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = (unsigned char)text[i];
    if (c == '\n') ++line;
    // The lead byte tells the length: 0xC3 >> 5 is 6, so two bytes. 0 marks a byte that cannot
    // start a sequence, such as a lone continuation byte.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return line;
    // The remaining bytes of a sequence must have the form 10xxxxxx.
    for (size_t k = 1; k < length; ++k)
      if (((unsigned char)text[i + k] & 0xC0) != 0x80) return line;
    i += length;
  }
  return 0;
}

// Run reads the start of a statement and hands over to the function for its kind, which builds a
// local resource and appends it to the script once its end is reached; StringTable appends string
// by string instead. Functions pull tokens through Next, with one token of look-ahead in Peek. The
// first error ends the parse: Fail records it and false travels up through the callers.
class Parser {
 public:
  Parser(const std::string& text, const std::string& fileName, ResourceScript* script, ResourceError* error)
      : m_text(text), m_file(fileName), m_script(script), m_error(error) {}

  bool Run();

 private:
  // ---- tokens ----
  bool Next(Token* token);
  bool Peek(Token* token);
  bool Fail(int line, const std::string& reason);
  bool Expect(TokenKind kind, const char* what, Token* token = nullptr);
  bool IsKeyword(const Token& t, const char* word) const { return t.kind == TokenKind::Name && t.text == word; }
  bool NextIsComma();

  // ---- values ----
  bool Integer(const char* what, int64_t low, int64_t high, int64_t* value);
  bool Coordinate(const char* what, int16_t* value);
  bool StyleExpression(uint32_t* value);
  bool ControlId(uint16_t* id);
  bool Text(const char* what, std::string* text);
  bool NameOf(const Token& t, std::string* name);

  // ---- statements ----
  bool Dialog(const std::string& name, int line);
  bool Control(const Token& keyword, ResourceDialogControl* control);
  bool Menu(const std::string& name, int line);
  bool MenuItems(ResourceMenu* menu, int depth);
  bool Accelerators(const std::string& name, int line);
  bool StringTable();
  bool Bitmap(const std::string& name, int line);
  bool Cursor(const std::string& name, int line);
  bool Taken(std::set<std::string>& names, const std::string& name, int line, const char* kind);

  // A reference, so the text must outlive the parser.
  const std::string& m_text;
  std::string m_file;
  ResourceScript* m_script;
  ResourceError* m_error;
  size_t m_at = 0;
  // The line of the reading position. After a Peek it belongs to the token ahead, which is why
  // messages use the line kept in a token.
  int m_line = 1;
  bool m_peeked = false;
  Token m_peek;
  // Names in upper case, as Taken stores them, with one set per kind, so a dialog and a menu may
  // share a name.
  std::set<std::string> m_dialogNames, m_menuNames, m_acceleratorNames, m_bitmapNames, m_cursorNames;
  std::set<uint32_t> m_stringIds;
};

// Returns false so that a caller can record the error and give up in one statement.
bool Parser::Fail(int line, const std::string& reason) {
  m_error->file = m_file;
  m_error->line = line;
  m_error->reason = reason;
  return false;
}

// Delivers the peeked token if there is one, otherwise reads a new one. At the end of the text it
// succeeds with an End token, again on each further call, so loops have to test for End
// themselves.
bool Parser::Next(Token* token) {
  if (m_peeked) {
    m_peeked = false;
    *token = m_peek;
    return true;
  }
  // Blanks and comments.
  for (;;) {
    while (m_at < m_text.size() && isspace((unsigned char)m_text[m_at])) {
      if (m_text[m_at] == '\n') ++m_line;
      ++m_at;
    }
    // m_at may equal the size here: compare then sees an empty rest and finds no match, without
    // throwing.
    if (m_text.compare(m_at, 2, "//") == 0) {
      while (m_at < m_text.size() && m_text[m_at] != '\n') ++m_at;
    } else if (m_text.compare(m_at, 2, "/*") == 0) {
      // An unclosed comment is reported where it starts, not at the end of the file.
      const int start = m_line;
      size_t end = m_text.find("*/", m_at + 2);
      if (end == std::string::npos) return Fail(start, "comment is not closed");
      // Newlines inside the comment are counted as well, or later messages would name too low a
      // line.
      for (size_t i = m_at; i < end; ++i)
        if (m_text[i] == '\n') ++m_line;
      m_at = end + 2;
    } else {
      break;
    }
  }
  *token = Token{};
  token->line = m_line;
  if (m_at >= m_text.size()) return true;
  const char c = m_text[m_at];
  if (c == ',' || c == '|' || c == '{' || c == '}') {
    token->kind = c == ','   ? TokenKind::Comma
                  : c == '|' ? TokenKind::Pipe
                  : c == '{' ? TokenKind::Begin
                             : TokenKind::Finish;
    ++m_at;
    return true;
  }
  if (c == '"') {
    token->kind = TokenKind::String;
    ++m_at;
    for (;;) {
      // A string must close on the line it starts on; a line break inside is written as \n.
      if (m_at >= m_text.size() || m_text[m_at] == '\n') return Fail(token->line, "string is not closed");
      char s = m_text[m_at++];
      if (s == '"') {
        if (m_at < m_text.size() && m_text[m_at] == '"') {  // "" is one quote
          token->text += '"';
          ++m_at;
          continue;
        }
        return true;
      }
      if (s == '\\') {
        if (m_at >= m_text.size()) return Fail(token->line, "string is not closed");
        char e = m_text[m_at++];
        switch (e) {
          case 't': token->text += '\t'; break;
          case 'n': token->text += '\n'; break;
          case 'r': token->text += '\r'; break;
          case '\\': token->text += '\\'; break;
          case '"': token->text += '"'; break;
          case '0': token->text += '\0'; break;
          default: return Fail(token->line, std::string("unknown escape \\") + e + " in a string");
        }
        continue;
      }
      token->text += s;
    }
  }
  // A minus sign belongs to a number only when a digit follows directly; otherwise it ends up as
  // an unexpected character.
  if (isdigit((unsigned char)c) || (c == '-' && m_at + 1 < m_text.size() && isdigit((unsigned char)m_text[m_at + 1]))) {
    const size_t start = m_at;
    if (c == '-') ++m_at;
    while (m_at < m_text.size() && isalnum((unsigned char)m_text[m_at])) ++m_at;
    // All letters and digits in a row were taken, so "12ab" is one bad number and not the number
    // 12 followed by a name.
    std::string digits = m_text.substr(start, m_at - start);
    const bool negative = digits[0] == '-';
    std::string body = negative ? digits.substr(1) : digits;
    int base = 10;
    // Only 0x or 0X changes the base; a leading zero does not, so "010" is ten. A bare "0x" stays
    // decimal and fails at the x.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
      base = 16;
      body = body.substr(2);
    }
    // Ten digits are enough for 4294967295 and, even in hexadecimal, stay below 2^40, so the sum
    // below cannot overflow before its range check.
    if (body.empty() || body.size() > 10) return Fail(token->line, "bad number " + digits);
    int64_t value = 0;
    for (char d : body) {
      // Gives -1 for a character that is no digit of the base. "0x1F" adds up as 1 x 16 + 15 = 31.
      int v = isdigit((unsigned char)d)                  ? d - '0'
              : base == 16 && isxdigit((unsigned char)d) ? tolower(d) - 'a' + 10
                                                         : -1;
      if (v < 0) return Fail(token->line, "bad number " + digits);
      value = value * base + v;
    }
    if (value > 0xFFFFFFFFll) return Fail(token->line, "number " + digits + " is too large");
    token->kind = TokenKind::Number;
    token->number = negative ? -value : value;
    token->text = digits;
    return true;
  }
  if (isalpha((unsigned char)c) || c == '_') {
    const size_t start = m_at;
    while (m_at < m_text.size() && (isalnum((unsigned char)m_text[m_at]) || m_text[m_at] == '_')) ++m_at;
    token->text = m_text.substr(start, m_at - start);
    // The block words are recognised in upper case only; "begin" is an ordinary name.
    token->kind = token->text == "BEGIN" ? TokenKind::Begin
                  : token->text == "END" ? TokenKind::Finish
                                         : TokenKind::Name;
    return true;
  }
  if (c == '#') return Fail(token->line, "preprocessor lines are not supported");
  return Fail(token->line, std::string("unexpected character '") + c + "'");
}

// Shows the next token without using it up; repeated calls give the same one. If reading fails,
// nothing is kept as peeked.
bool Parser::Peek(Token* token) {
  if (!m_peeked) {
    if (!Next(&m_peek)) return false;
    m_peeked = true;
  }
  *token = m_peek;
  return true;
}

// Uses up the next token even when it is the wrong kind, which does no harm as the parse then
// ends. The token is copied out only if the caller wants it.
bool Parser::Expect(TokenKind kind, const char* what, Token* token) {
  Token t;
  if (!Next(&t)) return false;
  if (t.kind != kind)
    return Fail(t.line, std::string("expected ") + what +
                            (t.kind == TokenKind::End ? " before the end of the file" : ", found '" + t.text + "'"));
  if (token) *token = t;
  return true;
}

// Uses up a comma but leaves any other token for the next reader. Joined with && to the reading of
// a value, it makes a trailing argument optional.
bool Parser::NextIsComma() {
  Token t;
  if (!Peek(&t) || t.kind != TokenKind::Comma) return false;
  Next(&t);
  return true;
}

// Takes a number or the name of a known constant; both bounds are inclusive. On failure value is
// left unchanged.
bool Parser::Integer(const char* what, int64_t low, int64_t high, int64_t* value) {
  Token t;
  if (!Next(&t)) return false;
  if (t.kind == TokenKind::Name) {
    uint32_t constant;
    if (!FindResourceConstant(t.text, &constant)) return Fail(t.line, "unknown name " + t.text);
    t.number = constant;
  } else if (t.kind != TokenKind::Number) {
    return Fail(t.line, std::string("expected ") + what);
  }
  if (t.number < low || t.number > high)
    return Fail(t.line, std::string(what) + " " + t.text + " is out of range (" + std::to_string(low) + " to " +
                            std::to_string(high) + ")");
  *value = t.number;
  return true;
}

// The limits are those of int16_t, so the cast loses nothing.
bool Parser::Coordinate(const char* what, int16_t* value) {
  int64_t v;
  if (!Integer(what, -32768, 32767, &v)) return false;
  *value = (int16_t)v;
  return true;
}

// term ('|' term)*, a term being [NOT] name-or-number. A term ORs its bits in;
// NOT clears them (from the statement's defaults too), in written order.
bool Parser::StyleExpression(uint32_t* value) {
  // Works on the value the caller passes in. Starting from 0x3, "NOT 0x1 | 0x4" first gives 0x2,
  // then 0x6.
  for (;;) {
    Token t;
    if (!Next(&t)) return false;
    bool negate = false;
    if (IsKeyword(t, "NOT")) {
      negate = true;
      if (!Next(&t)) return false;
    }
    uint32_t bits = 0;
    if (t.kind == TokenKind::Number) {
      if (t.number < 0) return Fail(t.line, "a style cannot be negative");
      bits = (uint32_t)t.number;
    } else if (t.kind == TokenKind::Name) {
      if (!FindResourceConstant(t.text, &bits)) return Fail(t.line, "unknown style " + t.text);
    } else {
      return Fail(t.line, "expected a style");
    }
    *value = negate ? *value & ~bits : *value | bits;
    // Only a '|' continues the expression; a comma or keyword stays unread, since it belongs to
    // the statement.
    Token sep;
    if (!Peek(&sep)) return false;
    if (sep.kind != TokenKind::Pipe) return true;
    Next(&sep);
  }
}

bool Parser::ControlId(uint16_t* id) {
  int64_t v;
  if (!Integer("control id", -1, 65535, &v)) return false;
  *id = (uint16_t)(v == -1 ? 0xFFFF : v);
  return true;
}

bool Parser::Text(const char* what, std::string* text) {
  Token t;
  if (!Expect(TokenKind::String, what, &t)) return false;
  *text = t.text;
  return true;
}

// A number becomes '#' and its decimal digits, so 101 and 0x65 both name "#101". With numbers and
// names in one text form, a single set per kind finds duplicates of either.
bool Parser::NameOf(const Token& t, std::string* name) {
  if (t.kind == TokenKind::Number) {
    if (t.number < 1 || t.number > 65535)
      return Fail(t.line, "resource id " + t.text + " is out of range (1 to 65535)");
    *name = "#" + std::to_string(t.number);
    return true;
  }
  if (t.kind == TokenKind::Name || t.kind == TokenKind::String) {
    if (t.text.empty()) return Fail(t.line, "empty resource name");
    *name = t.text;
    return true;
  }
  return Fail(t.line, "expected a resource name or id");
}

// Registers the name and returns true if it was still free, false with an error otherwise. Case is
// ignored, so "MainMenu" and "MAINMENU" clash, while the resource itself keeps the spelling of the
// script.
bool Parser::Taken(std::set<std::string>& names, const std::string& name, int line, const char* kind) {
  std::string key = name;
  for (char& c : key) c = (char)toupper((unsigned char)c);
  if (!names.insert(key).second) return Fail(line, std::string(kind) + " " + name + " is defined twice");
  return true;
}

bool Parser::Run() {
  // The encoding is checked for the whole text first, so the token reader can work byte by byte.
  if (const int bad = FirstBadUtf8Line(m_text)) return Fail(bad, "the script is not UTF-8");
  // A byte order mark is skipped here, because the token reader would report it as an unexpected
  // character.
  if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0) m_at = 3;
  // Names already in the script (earlier files) are taken.
  for (const auto& d : m_script->dialogs) Taken(m_dialogNames, d.name, 0, "");
  for (const auto& m : m_script->menus) Taken(m_menuNames, m.name, 0, "");
  for (const auto& a : m_script->accelerators) Taken(m_acceleratorNames, a.name, 0, "");
  for (const auto& b : m_script->bitmaps) Taken(m_bitmapNames, b.name, 0, "");
  for (const auto& c : m_script->cursors) Taken(m_cursorNames, c.name, 0, "");
  for (const auto& s : m_script->strings) m_stringIds.insert(s.id);
  for (;;) {
    Token first;
    if (!Next(&first)) return false;
    // The end of the text is accepted between statements; inside one it leads to an error.
    if (first.kind == TokenKind::End) return true;
    // Has to be tested before NameOf, which would take the word as a resource name, since this
    // statement has none in front.
    if (IsKeyword(first, "STRINGTABLE")) {
      if (!StringTable()) return false;
      continue;
    }
    std::string name;
    if (!NameOf(first, &name)) return false;
    Token kind;
    if (!Next(&kind)) return false;
    if (IsKeyword(kind, "DIALOGEX") || IsKeyword(kind, "DIALOG")) {
      // The line of the name is passed on, so a duplicate is reported where the statement begins.
      if (!Dialog(name, first.line)) return false;
    } else if (IsKeyword(kind, "MENU")) {
      if (!Menu(name, first.line)) return false;
    } else if (IsKeyword(kind, "ACCELERATORS")) {
      if (!Accelerators(name, first.line)) return false;
    } else if (IsKeyword(kind, "BITMAP") || IsKeyword(kind, "ICON")) {
      // An icon is an image like a bitmap (LoadIconA gives it as one); they share one name space.
      if (!Bitmap(name, first.line)) return false;
    } else if (IsKeyword(kind, "CURSOR")) {
      if (!Cursor(name, first.line)) return false;
    } else {
      return Fail(kind.line, "expected DIALOGEX, MENU, ACCELERATORS, BITMAP, ICON or CURSOR after " + first.text +
                                 (kind.kind == TokenKind::End ? "" : ", found '" + kind.text + "'"));
    }
  }
}

// id DIALOGEX x, y, cx, cy [, help id] then STYLE, EXSTYLE, CAPTION, CLASS,
// MENU, FONT in any order, then BEGIN controls END.
bool Parser::Dialog(const std::string& name, int line) {
  if (!Taken(m_dialogNames, name, line, "dialog")) return false;
  ResourceDialog d;
  d.name = name;
  if (!Coordinate("x", &d.x) || !Expect(TokenKind::Comma, "','") || !Coordinate("y", &d.y) ||
      !Expect(TokenKind::Comma, "','") || !Coordinate("width", &d.cx) || !Expect(TokenKind::Comma, "','") ||
      !Coordinate("height", &d.cy))
    return false;
  int64_t ignored;
  // The help id is checked for its range and then dropped.
  if (NextIsComma() && !Integer("help id", 0, 0xFFFFFFFFll, &ignored)) return false;
  bool hasStyle = false, hasCaption = false, hasFont = false;
  uint32_t style = 0;
  for (;;) {
    Token t;
    if (!Next(&t)) return false;
    if (t.kind == TokenKind::Begin) break;
    if (IsKeyword(t, "STYLE")) {
      hasStyle = true;
      // Starts from zero, so a second STYLE line replaces the first instead of adding to it.
      // EXSTYLE below does the same.
      style = 0;
      if (!StyleExpression(&style)) return false;
    } else if (IsKeyword(t, "EXSTYLE")) {
      d.exStyle = 0;
      if (!StyleExpression(&d.exStyle)) return false;
    } else if (IsKeyword(t, "CAPTION")) {
      hasCaption = true;
      if (!Text("a caption", &d.caption)) return false;
    } else if (IsKeyword(t, "CLASS")) {
      if (!Text("a class name", &d.className)) return false;
    } else if (IsKeyword(t, "MENU")) {
      Token m;
      // The dialog's menu is stored by name and not looked up, so it may be defined later in the
      // script.
      if (!Next(&m) || !NameOf(m, &d.menu)) return false;
    } else if (IsKeyword(t, "FONT")) {
      int64_t size;
      hasFont = true;
      if (!Integer("point size", 1, 72, &size) || !Expect(TokenKind::Comma, "','") || !Text("a font name", &d.faceName))
        return false;
      d.pointSize = (uint16_t)size;
      // weight, italic and character set are accepted; the layer has one face.
      for (int extra = 0; extra < 3 && NextIsComma(); ++extra)
        if (!Integer("font option", 0, 0xFFFF, &ignored)) return false;
    } else {
      return Fail(t.line, "expected STYLE, EXSTYLE, CAPTION, CLASS, MENU, FONT or BEGIN, found '" + t.text + "'");
    }
  }
  // Defaults of the familiar compiler: a popup with border and system menu
  // unless STYLE says otherwise; CAPTION adds the caption, FONT says so.
  d.style = hasStyle ? style : (WS_POPUP | WS_BORDER | WS_SYSMENU);
  // Added after all the lines are read, so their order does not matter, and a NOT in the STYLE
  // line cannot remove these two bits.
  if (hasCaption) d.style |= WS_CAPTION;
  if (hasFont) d.style |= DS_SETFONT;
  for (;;) {
    Token t;
    if (!Next(&t)) return false;
    if (t.kind == TokenKind::Finish) break;
    if (t.kind == TokenKind::End) return Fail(t.line, "dialog " + name + " has no END");
    ResourceDialogControl c;
    if (!Control(t, &c)) return false;
    d.controls.push_back(std::move(c));
  }
  // Appended after its END, so the script does not receive half a dialog.
  m_script->dialogs.push_back(std::move(d));
  return true;
}

// One control line: CONTROL or one of the short forms with its class and
// default style (WS_VISIBLE always; the layer adds WS_CHILD).
bool Parser::Control(const Token& keyword, ResourceDialogControl* c) {
  // hasText tells whether the form starts with a quoted text: LTEXT does, while EDITTEXT begins
  // with the id.
  struct Form {
    const char* keyword;
    const char* className;
    bool hasText;
    uint32_t style;
  };
  static const Form kForms[] = {
      {"LTEXT", "Static", true, WS_GROUP | SS_LEFT},
      {"RTEXT", "Static", true, WS_GROUP | SS_RIGHT},
      {"CTEXT", "Static", true, WS_GROUP | SS_CENTER},
      {"EDITTEXT", "Edit", false, WS_BORDER | WS_TABSTOP | ES_LEFT},
      {"COMBOBOX", "ComboBox", false, WS_TABSTOP | CBS_SIMPLE},
      {"LISTBOX", "ListBox", false, WS_BORDER | LBS_NOTIFY},
      {"PUSHBUTTON", "Button", true, WS_TABSTOP | BS_PUSHBUTTON},
      {"DEFPUSHBUTTON", "Button", true, WS_TABSTOP | BS_DEFPUSHBUTTON},
      {"CHECKBOX", "Button", true, WS_TABSTOP | BS_CHECKBOX},
      {"AUTOCHECKBOX", "Button", true, WS_TABSTOP | BS_AUTOCHECKBOX},
      {"RADIOBUTTON", "Button", true, WS_TABSTOP | BS_RADIOBUTTON},
      {"AUTORADIOBUTTON", "Button", true, WS_TABSTOP | BS_AUTORADIOBUTTON},
      {"GROUPBOX", "Button", true, BS_GROUPBOX},
  };
  // Set before any style expression runs, so "NOT WS_VISIBLE" in the script can hide a control.
  c->style = WS_VISIBLE;
  if (IsKeyword(keyword, "CONTROL")) {
    // CONTROL "text", id, class, style, x, y, cx, cy [, exstyle [, help id]]
    if (!Text("the control's text", &c->text) || !Expect(TokenKind::Comma, "','") || !ControlId(&c->id) ||
        !Expect(TokenKind::Comma, "','"))
      return false;
    Token cls;
    if (!Next(&cls)) return false;
    static const char* const kClassWords[][2] = {{"BUTTON", "Button"},     {"EDIT", "Edit"},
                                                 {"STATIC", "Static"},     {"LISTBOX", "ListBox"},
                                                 {"COMBOBOX", "ComboBox"}, {"SCROLLBAR", "ScrollBar"}};
    // A quoted class is taken as written, custom classes included; an unquoted one must be a word
    // of the table. The test for a match relies on className being empty on entry, which holds for
    // the new control Dialog passes.
    if (cls.kind == TokenKind::String && !cls.text.empty()) {
      c->className = cls.text;
    } else if (cls.kind == TokenKind::Name) {
      for (const auto& word : kClassWords)
        if (cls.text == word[0]) c->className = word[1];
      if (c->className.empty()) return Fail(cls.line, "unknown control class " + cls.text + " (quote a class name)");
    } else {
      return Fail(cls.line, "expected the control's class");
    }
    if (!Expect(TokenKind::Comma, "','") || !StyleExpression(&c->style) || !Expect(TokenKind::Comma, "','"))
      return false;
  } else {
    const Form* form = nullptr;
    for (const Form& f : kForms)
      if (IsKeyword(keyword, f.keyword)) form = &f;
    if (!form) {
      return Fail(keyword.line, keyword.kind == TokenKind::End ? "dialog has no END"
                                                               : "expected a control, found '" + keyword.text + "'");
    }
    c->className = form->className;
    // The form's style is in place before the optional style argument is read, so that argument
    // adds to it and "NOT WS_TABSTOP" removes a default.
    c->style |= form->style;
    if (form->hasText && (!Text("the control's text", &c->text) || !Expect(TokenKind::Comma, "','"))) return false;
    if (!ControlId(&c->id) || !Expect(TokenKind::Comma, "','")) return false;
  }
  if (!Coordinate("x", &c->x) || !Expect(TokenKind::Comma, "','") || !Coordinate("y", &c->y) ||
      !Expect(TokenKind::Comma, "','") || !Coordinate("width", &c->cx) || !Expect(TokenKind::Comma, "','") ||
      !Coordinate("height", &c->cy))
    return false;
  // CONTROL has given its style before the position, so only the extended style may follow. In the
  // short forms both come here, and an extended style can be given only after a style.
  if (IsKeyword(keyword, "CONTROL")) {
    if (NextIsComma() && !StyleExpression(&c->exStyle)) return false;
  } else {
    if (NextIsComma() && !StyleExpression(&c->style)) return false;
    if (NextIsComma() && !StyleExpression(&c->exStyle)) return false;
  }
  int64_t ignored;
  if (NextIsComma() && !Integer("help id", 0, 0xFFFFFFFFll, &ignored)) return false;
  return true;
}

bool Parser::Menu(const std::string& name, int line) {
  if (!Taken(m_menuNames, name, line, "menu")) return false;
  ResourceMenu menu;
  menu.name = name;
  // MenuItems reads up to and including the END that closes this block.
  if (!Expect(TokenKind::Begin, "BEGIN") || !MenuItems(&menu, 0)) return false;
  m_script->menus.push_back(std::move(menu));
  return true;
}

// MENUITEM "text", id [, options] | MENUITEM SEPARATOR | POPUP "text" [, options] BEGIN ... END,
// up to the END of the level.
bool Parser::MenuItems(ResourceMenu* menu, int depth) {
  // Several options on one item are ORed together, in any order.
  static const std::pair<const char*, uint32_t> kOptions[] = {
      {"CHECKED", MF_CHECKED},           {"GRAYED", MF_GRAYED},       {"INACTIVE", MF_DISABLED},
      {"MENUBARBREAK", MF_MENUBARBREAK}, {"MENUBREAK", MF_MENUBREAK}, {"HELP", MF_RIGHTJUSTIFY}};
  // Reads options as long as a comma follows; flags keeps the bits it already had, such as
  // MF_POPUP.
  auto options = [&](uint32_t* flags) {
    while (NextIsComma()) {
      Token o;
      if (!Next(&o)) return false;
      bool known = false;
      for (const auto& option : kOptions)
        if (IsKeyword(o, option.first)) {
          *flags |= option.second;
          known = true;
        }
      if (!known) return Fail(o.line, "unknown menu option '" + o.text + "'");
    }
    return true;
  };
  for (;;) {
    Token t;
    if (!Next(&t)) return false;
    if (t.kind == TokenKind::Finish) return true;
    ResourceMenuItem item;
    // The tree is stored as a flat list with depths: a popup File holding Open, then a popup Help,
    // give depths 0, 1 and 0. The order of the list is therefore part of the structure.
    item.depth = depth;
    if (IsKeyword(t, "MENUITEM")) {
      Token next;
      // Only peeked, because a token other than SEPARATOR is the item's text, which Text still has
      // to read.
      if (!Peek(&next)) return false;
      if (IsKeyword(next, "SEPARATOR")) {
        Next(&next);
        item.flags = MF_SEPARATOR;
        menu->items.push_back(item);
        continue;
      }
      int64_t id;
      if (!Text("the item's text", &item.text) || !Expect(TokenKind::Comma, "','") ||
          !Integer("command id", 0, 65535, &id) || !options(&item.flags))
        return false;
      item.id = (uint32_t)id;
      menu->items.push_back(item);
    } else if (IsKeyword(t, "POPUP")) {
      item.flags = MF_POPUP;
      if (!Text("the popup's text", &item.text) || !options(&item.flags) || !Expect(TokenKind::Begin, "BEGIN"))
        return false;
      // The popup must be appended before its items, as the list shows a parent only by its place
      // in front of deeper entries.
      menu->items.push_back(item);
      // The nested call uses up the popup's own END; this level then goes on with its next item.
      if (!MenuItems(menu, depth + 1)) return false;
    } else {
      return Fail(t.line, t.kind == TokenKind::End ? "menu " + menu->name + " has no END"
                                                   : "expected MENUITEM, POPUP or END, found '" + t.text + "'");
    }
  }
}

// "c" | "^c" | number | VK_ name, command [, VIRTKEY | ASCII] [, NOINVERT] [, ALT] [, SHIFT] [, CONTROL]
bool Parser::Accelerators(const std::string& name, int line) {
  if (!Taken(m_acceleratorNames, name, line, "accelerator table")) return false;
  ResourceAcceleratorTable table;
  table.name = name;
  if (!Expect(TokenKind::Begin, "BEGIN")) return false;
  for (;;) {
    Token key;
    if (!Next(&key)) return false;
    if (key.kind == TokenKind::Finish) break;
    ResourceAccelerator a;
    bool control = false;
    int64_t value = 0;
    if (key.kind == TokenKind::String) {
      const std::string& s = key.text;
      // "^C" and "^c" both give 3, the ASCII control code: 'C' - 'A' + 1.
      if (s.size() == 2 && s[0] == '^' && isalpha((unsigned char)s[1])) {
        control = true;
        value = toupper((unsigned char)s[1]) - 'A' + 1;
      } else if (s.size() == 1 && (unsigned char)s[0] < 0x80) {
        value = (unsigned char)s[0];
      } else {
        return Fail(key.line, "an accelerator key is one ASCII character or ^ and a letter");
      }
    } else if (key.kind == TokenKind::Number || key.kind == TokenKind::Name) {
      uint32_t constant = 0;
      if (key.kind == TokenKind::Name && !FindResourceConstant(key.text, &constant))
        return Fail(key.line, "unknown key " + key.text);
      // Numbers and VK_ names are taken as codes as they stand; the range check ensures they fit
      // the 16-bit key.
      value = key.kind == TokenKind::Name ? constant : key.number;
      if (value < 0 || value > 0xFFFF) return Fail(key.line, "key " + key.text + " is out of range");
    } else {
      return Fail(key.line, key.kind == TokenKind::End ? "accelerator table " + name + " has no END"
                                                       : "expected an accelerator key or END");
    }
    int64_t command;
    if (!Expect(TokenKind::Comma, "','") || !Integer("command id", 0, 65535, &command)) return false;
    // Sets no flag, since ASCII is what an entry is without VIRTKEY; it is kept to detect the two
    // used together.
    bool ascii = false;
    while (NextIsComma()) {
      Token o;
      if (!Next(&o)) return false;
      if (IsKeyword(o, "VIRTKEY"))
        a.flags |= FVIRTKEY;
      else if (IsKeyword(o, "ASCII"))
        ascii = true;
      else if (IsKeyword(o, "NOINVERT"))
        a.flags |= FNOINVERT;
      else if (IsKeyword(o, "ALT"))
        a.flags |= FALT;
      else if (IsKeyword(o, "SHIFT"))
        a.flags |= FSHIFT;
      else if (IsKeyword(o, "CONTROL"))
        a.flags |= FCONTROL;
      else
        return Fail(o.line, "unknown accelerator option '" + o.text + "'");
    }
    const bool virtualKey = (a.flags & FVIRTKEY) != 0;
    if (virtualKey && ascii) return Fail(key.line, "an accelerator is VIRTKEY or ASCII, not both");
    if (virtualKey && control) return Fail(key.line, "^ keys are ASCII accelerators");
    // A character code already reflects Shift and Ctrl, so these two are refused here; ALT is
    // allowed for both kinds.
    if (!virtualKey && (a.flags & (FSHIFT | FCONTROL)))
      return Fail(key.line, "SHIFT and CONTROL need a VIRTKEY accelerator");
    // Virtual key codes of letters are the upper-case characters, so "a" with VIRTKEY is stored as
    // 0x41. This must wait until the options are read, because an ASCII entry keeps its case.
    if (virtualKey && key.kind == TokenKind::String) value = toupper((int)value);
    a.key = (uint16_t)value;
    a.command = (uint16_t)command;
    table.entries.push_back(a);
  }
  if (table.entries.empty()) return Fail(line, "accelerator table " + name + " is empty");
  m_script->accelerators.push_back(std::move(table));
  return true;
}

// STRINGTABLE BEGIN id [,] "text" ... END
bool Parser::StringTable() {
  if (!Expect(TokenKind::Begin, "BEGIN")) return false;
  for (;;) {
    Token t;
    // Only peeked, so that Integer can read the id itself. The token also keeps the line for the
    // duplicate message.
    if (!Peek(&t)) return false;
    if (t.kind == TokenKind::Finish) {
      Next(&t);
      return true;
    }
    if (t.kind == TokenKind::End) return Fail(t.line, "string table has no END");
    int64_t id;
    if (!Integer("string id", 0, 65535, &id)) return false;
    // The comma between id and text is optional here, so the result is not looked at.
    NextIsComma();
    ResourceString s;
    s.id = (uint32_t)id;
    if (!Text("the string", &s.text)) return false;
    // Ids are unique over all string tables, including those of files parsed earlier into the same
    // script.
    if (!m_stringIds.insert(s.id).second) return Fail(t.line, "string " + std::to_string(id) + " is defined twice");
    m_script->strings.push_back(std::move(s));
  }
}

// id BITMAP "file" (or id ICON "file"), the file relative to the script's folder.
bool Parser::Bitmap(const std::string& name, int line) {
  if (!Taken(m_bitmapNames, name, line, "bitmap")) return false;
  ResourceBitmap b;
  b.name = name;
  b.scriptFile = m_file;
  b.line = line;
  std::string file;
  if (!Text("the bitmap's file name", &file)) return false;
  if (file.empty()) return Fail(line, "empty bitmap file name");
  // Only '/' separates folders on every platform, so script paths with '\' are converted before
  // they are joined.
  for (char& c : file)
    if (c == '\\') c = '/';
  // In "res/app.rc", the file "..\img\logo.png" becomes "img/logo.png". An absolute path replaces
  // the script's folder. The file is not opened here.
  b.path = (std::filesystem::path(m_file).parent_path() / file).lexically_normal().string();
  m_script->bitmaps.push_back(std::move(b));
  return true;
}

// id CURSOR hotX, hotY BEGIN "row" ... END: one string per row of pixels,
// '.' transparent, '#' black, 'o' white; every row as wide as the first.
bool Parser::Cursor(const std::string& name, int line) {
  if (!Taken(m_cursorNames, name, line, "cursor")) return false;
  ResourceCursor c;
  c.name = name;
  int64_t hotX, hotY;
  // Only the largest possible size limits the hot spot here; the real one is known after the last
  // row and checked then.
  if (!Integer("hot spot x", 0, kResourceCursorLargestSide - 1, &hotX) || !Expect(TokenKind::Comma, "','") ||
      !Integer("hot spot y", 0, kResourceCursorLargestSide - 1, &hotY) || !Expect(TokenKind::Begin, "BEGIN"))
    return false;
  for (;;) {
    Token t;
    if (!Next(&t)) return false;
    if (t.kind == TokenKind::Finish) break;
    if (t.kind != TokenKind::String) return Fail(t.line, "expected a row of cursor " + name + " or END");
    if (t.text.empty() || t.text.size() > (size_t)kResourceCursorLargestSide)
      return Fail(t.line, "a cursor row holds 1 to " + std::to_string(kResourceCursorLargestSide) + " pixels");
    // The first row sets the width, so it is exempt from this test, which is what the height of 0
    // shows.
    if (c.height > 0 && (int)t.text.size() != c.width)
      return Fail(t.line, "row " + std::to_string(c.height + 1) + " of cursor " + name + " is " +
                              std::to_string(t.text.size()) + " pixels wide, the first " + std::to_string(c.width));
    // Tested before the pixels are added, so a cursor of exactly the largest height passes and the
    // row after it fails.
    if (c.height == kResourceCursorLargestSide)
      return Fail(t.line, "cursor " + name + " is higher than " + std::to_string(kResourceCursorLargestSide) + " rows");
    // Pixels are appended row by row from the top, so the pixel at x, y is at y x width + x. The
    // top byte is alpha: zero for '.', full for the other two.
    for (char p : t.text) {
      if (p == '.')
        c.pixels.push_back(0x00000000u);
      else if (p == '#')
        c.pixels.push_back(0xFF000000u);
      else if (p == 'o')
        c.pixels.push_back(0xFFFFFFFFu);
      else
        return Fail(t.line, std::string("unknown cursor pixel '") + p + "' (use '.', '#' or 'o')");
    }
    c.width = (int)t.text.size();
    ++c.height;
  }
  if (c.height == 0) return Fail(line, "cursor " + name + " has no rows");
  // Positions count from 0, so in a cursor 16 wide the last valid hotX is 15.
  if (hotX >= c.width || hotY >= c.height)
    return Fail(line, "the hot spot of cursor " + name + " lies outside its " + std::to_string(c.width) + " x " +
                          std::to_string(c.height) + " pixels");
  c.hotX = (int)hotX;
  c.hotY = (int)hotY;
  m_script->cursors.push_back(std::move(c));
  return true;
}

}  // namespace

bool ParseResourceScript(const std::string& text, const std::string& fileName, ResourceScript* script,
                         ResourceError* error) {
  // Without an error object there is nowhere to put a reason, so a null argument gives a bare
  // false.
  if (!script || !error) return false;
  // New resources are added to what script already holds, so several files can be parsed into one
  // script. After a failure the resources completed before the error remain in it.
  Parser parser(text, fileName, script, error);
  return parser.Run();
}
