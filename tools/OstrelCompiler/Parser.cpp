/*
 * Turns the tokens of one script into a Script tree by recursive descent. ParseScript reads one
 * declaration at a time, ParseFunction hands bodies to ParseBlock, and ParseBlock and
 * ParseStatement call each other for nested blocks; expressions descend from ParseExpression
 * through unary, cast and postfix to primary. They share the cursor m_index and the nesting
 * counter m_depth, which Enter and Leave must keep balanced. A failed parse reports through Error
 * and returns false or null, and a caller further up drops the rest of the line and goes on, so
 * one run can report several errors.
 */
#include "tools/OstrelCompiler/Parser.h"

#include <utility>

namespace ostrel {

namespace {

bool IsKeywordToken(const Token& token, Keyword keyword) {
  return token.m_kind == TokenKind::Word && token.m_keyword == keyword;
}

// Binary operators by precedence: 1 ||, 2 &&, 3 comparisons, 4 + -, 5 * / %.
int PrecedenceOf(TokenKind kind, Expression::Operator& op) {
  switch (kind) {
    case TokenKind::Or: op = Expression::Operator::Or; return 1;
    case TokenKind::And: op = Expression::Operator::And; return 2;
    case TokenKind::Equal: op = Expression::Operator::Equal; return 3;
    case TokenKind::NotEqual: op = Expression::Operator::NotEqual; return 3;
    case TokenKind::Less: op = Expression::Operator::Less; return 3;
    case TokenKind::LessEqual: op = Expression::Operator::LessEqual; return 3;
    case TokenKind::Greater: op = Expression::Operator::Greater; return 3;
    case TokenKind::GreaterEqual: op = Expression::Operator::GreaterEqual; return 3;
    case TokenKind::Plus: op = Expression::Operator::Add; return 4;
    case TokenKind::Minus: op = Expression::Operator::Subtract; return 4;
    case TokenKind::Star: op = Expression::Operator::Multiply; return 5;
    case TokenKind::Slash: op = Expression::Operator::Divide; return 5;
    case TokenKind::Percent: op = Expression::Operator::Modulo; return 5;
    // Zero means the token is no binary operator, which ends the operator loop in ParseExpression;
    // op is then left untouched.
    default: return 0;
  }
}

// Splits a compound assignment into its arithmetic part: "+=" gives Add, while plain "=" gives
// None. False means the token assigns nothing, and ParseAssignOrCall then expects a bare call.
bool AssignOperatorOf(TokenKind kind, Expression::Operator& op) {
  switch (kind) {
    case TokenKind::Assign: op = Expression::Operator::None; return true;
    case TokenKind::AddAssign: op = Expression::Operator::Add; return true;
    case TokenKind::SubtractAssign: op = Expression::Operator::Subtract; return true;
    case TokenKind::MultiplyAssign: op = Expression::Operator::Multiply; return true;
    case TokenKind::DivideAssign: op = Expression::Operator::Divide; return true;
    case TokenKind::ModuloAssign: op = Expression::Operator::Modulo; return true;
    default: return false;
  }
}

// Supplies the end word for "expected" messages. A new block kind needs its end word here too, or
// the message for an unclosed block reads '?'.
const char* KeywordText(Keyword keyword) {
  switch (keyword) {
    case Keyword::EndFunction: return "EndFunction";
    case Keyword::EndEvent: return "EndEvent";
    case Keyword::EndState: return "EndState";
    case Keyword::EndProperty: return "EndProperty";
    case Keyword::EndIf: return "EndIf";
    case Keyword::EndWhile: return "EndWhile";
    default: return "?";
  }
}

}  // namespace

Parser::Parser(std::vector<Token> tokens, std::string path, Diagnostics& diagnostics, bool declarationsOnly)
    : m_tokens(std::move(tokens)), m_path(std::move(path)), m_diagnostics(diagnostics),
      m_declarationsOnly(declarationsOnly) {
  // The list must end in EndOfFile: Ahead clamps to the last token, and the loops below stop on
  // that kind. An empty list gets one as well, otherwise size() - 1 in Ahead would wrap around.
  // The added token takes the position of the last real one, so errors at the end point into the
  // source.
  if (m_tokens.empty() || m_tokens.back().m_kind != TokenKind::EndOfFile) {
    Token end;
    end.m_kind = TokenKind::EndOfFile;
    if (!m_tokens.empty()) end.m_position = m_tokens.back().m_position;
    m_tokens.push_back(end);
  }
}

// Looking past the end yields the last token, EndOfFile, so callers may look ahead without a
// bounds check. With 5 tokens and m_index at 3, Ahead(4) returns token 4.
const Token& Parser::Ahead(size_t count) const {
  return m_tokens[std::min(m_index + count, m_tokens.size() - 1)];
}

// Reports at most one error for consecutive errors on the same line, since the later ones tend to
// follow from the first. It returns false even when the message is suppressed, so a parse method
// can end with "return Error(...)".
bool Parser::Error(SourcePosition position, const std::string& message) {
  if (position.m_line != m_errorLine || m_errorLine == 0) {
    m_errorLine = position.m_line;
    m_diagnostics.Error(m_path, position, message);
  }
  return false;
}

std::string Parser::TokenText(const Token& token) const {
  if (token.m_kind == TokenKind::Word) return token.m_text;
  return TokenKindText(token.m_kind);
}

// Counts one more level of recursion. A refused Enter takes its own increment back, so Leave is
// called only after an Enter that returned true; an extra or missing Leave would shift the limit
// for the rest of the script.
bool Parser::Enter() {
  if (++m_depth > kMaxNesting) {
    --m_depth;
    return Error(Current().m_position, Format("the nesting is deeper than %d levels", kMaxNesting));
  }
  return true;
}

bool Parser::Expect(TokenKind kind) {
  if (Is(kind)) {
    Take();
    return true;
  }
  // The unexpected token is not consumed, so recovery still sees it. That matters when it is the
  // LineEnd: taking it here would make SkipLine throw away the following line.
  return Error(Current().m_position, Format("'%s' expected", TokenKindText(kind)));
}

bool Parser::ExpectKeyword(Keyword keyword, const char* text) {
  if (IsKeyword(keyword)) {
    Take();
    return true;
  }
  return Error(Current().m_position, Format("'%s' expected", text));
}

bool Parser::ExpectLineEnd() {
  if (Is(TokenKind::LineEnd)) {
    Take();
    return true;
  }
  // The last line may lack a line break. EndOfFile is accepted but not taken, because the outer
  // loops need to see it.
  if (Is(TokenKind::EndOfFile)) return true;
  return Error(Current().m_position, Format("unexpected '%s'", TokenText(Current()).c_str()));
}

// The recovery step after an error: drops what is left of the current line together with its
// LineEnd. If the error was found at the LineEnd itself, as in "x =" with nothing after it, only
// that token goes and the next line is kept.
void Parser::SkipLine() {
  while (!Is(TokenKind::LineEnd) && !Is(TokenKind::EndOfFile)) Take();
  if (Is(TokenKind::LineEnd)) Take();
}

// A word that is no keyword counts as a type, because script names serve as type names. Whether
// such a type exists is not checked here, so callers need more look-ahead to tell "Foo x" from
// "foo(1)".
bool Parser::IsTypeStart(const Token& token) const {
  if (token.m_kind != TokenKind::Word) return false;
  return token.m_keyword == Keyword::None || token.m_keyword == Keyword::Int ||
         token.m_keyword == Keyword::FloatType || token.m_keyword == Keyword::Bool ||
         token.m_keyword == Keyword::StringType;
}

// Tells whether the cursor is at the first token of a line that can only be a declaration.
// ParseBlock uses it to notice a body that was never closed. Plain variables are left out on
// purpose of the test, since "Int x" reads the same as a local inside a body.
bool Parser::AtDeclarationStart() const {
  if (m_index != 0 && m_tokens[m_index - 1].m_kind != TokenKind::LineEnd) return false;
  if (Current().m_kind != TokenKind::Word) return false;
  const Keyword keyword = Current().m_keyword;
  if (keyword == Keyword::Function || keyword == Keyword::Event || keyword == Keyword::State ||
      keyword == Keyword::EndState || keyword == Keyword::EndProperty || keyword == Keyword::Scriptname ||
      (keyword == Keyword::Auto && IsKeywordToken(Ahead(1), Keyword::State)))
    return true;
  // "<type> Function" and "<type> Property" start declarations too.
  size_t next = 1;
  // In "Int[] Function" the tokens are Int, [, ] and Function, so the deciding word is 3 ahead
  // instead of 1.
  if (Ahead(1).m_kind == TokenKind::LeftBracket && Ahead(2).m_kind == TokenKind::RightBracket) next = 3;
  return IsTypeStart(Current()) &&
         (IsKeywordToken(Ahead(next), Keyword::Function) || IsKeywordToken(Ahead(next), Keyword::Property));
}

// Sets position even on failure, but name only on success. Keywords are refused with a message of
// their own, so a script that names a variable after one learns the reason.
bool Parser::ParseName(std::string& name, SourcePosition& position) {
  const Token& token = Current();
  position = token.m_position;
  if (token.m_kind == TokenKind::Word && token.m_keyword == Keyword::None) {
    name = token.m_text;
    Take();
    return true;
  }
  if (token.m_kind == TokenKind::Word)
    return Error(token.m_position, Format("'%s' is a reserved word", token.m_text.c_str()));
  return Error(token.m_position, Format("'%s' expected", "name"));
}

bool Parser::ParseTypeName(TypeName& type) {
  const Token& token = Current();
  type.m_position = token.m_position;
  if (!IsTypeStart(token)) {
    if (token.m_kind == TokenKind::Word)
      return Error(token.m_position, Format("'%s' is a reserved word", token.m_text.c_str()));
    return Error(token.m_position, Format("'%s' expected", "type"));
  }
  // Built-in types get one fixed spelling whatever the token's text was, so later code can compare
  // these names directly. Script types keep the spelling of the source.
  switch (token.m_keyword) {
    case Keyword::Int: type.m_name = "Int"; break;
    case Keyword::FloatType: type.m_name = "Float"; break;
    case Keyword::Bool: type.m_name = "Bool"; break;
    case Keyword::StringType: type.m_name = "String"; break;
    default: type.m_name = token.m_text; break;
  }
  Take();
  type.m_isArray = false;
  // Only an empty bracket pair belongs to the type. In "new Int[10]" the bracket is followed by a
  // number, so it is left for ParseNew.
  if (Is(TokenKind::LeftBracket) && Ahead(1).m_kind == TokenKind::RightBracket) {
    Take();
    Take();
    type.m_isArray = true;
  }
  return true;
}

bool Parser::ParseLiteral(Literal& literal) {
  const Token& token = Current();
  literal = Literal();
  literal.m_position = token.m_position;
  bool negative = false;
  // The minus is taken only when a number follows. Otherwise it stays current and falls to the
  // default case, which reports that a literal is expected. The literal's position remains that of
  // the minus sign.
  if (Is(TokenKind::Minus) && (Ahead(1).m_kind == TokenKind::Integer || Ahead(1).m_kind == TokenKind::Float)) {
    negative = true;
    Take();
  }
  const Token& value = Current();
  switch (value.m_kind) {
    case TokenKind::Integer:
      // The limit depends on the sign: 2147483648 alone is refused, but after a minus it passes
      // this test and gives -2147483648, the smallest int32_t.
      if (!negative && value.m_integer > 2147483647)
        return Error(value.m_position, "the integer is too large");
      literal.m_kind = Literal::Kind::Int;
      literal.m_int = int32_t(negative ? -value.m_integer : value.m_integer);
      break;
    case TokenKind::Float:
      literal.m_kind = Literal::Kind::Float;
      literal.m_float = negative ? -value.m_float : value.m_float;
      break;
    case TokenKind::String:
      literal.m_kind = Literal::Kind::String;
      literal.m_string = value.m_text;
      break;
    case TokenKind::Word:
      if (value.m_keyword == Keyword::True || value.m_keyword == Keyword::False) {
        literal.m_kind = Literal::Kind::Bool;
        literal.m_bool = value.m_keyword == Keyword::True;
        break;
      }
      if (value.m_keyword == Keyword::NoneValue) {
        literal.m_kind = Literal::Kind::None;
        break;
      }
      // A word other than True, False or None is no literal and shares the error below. The token
      // is not taken in that case.
      [[fallthrough]];
    default:
      return Error(value.m_position, Format("'%s' expected", "literal"));
  }
  Take();
  return true;
}

// Documentation is optional, and a fault after it is recovered here rather than returned, so it
// cannot make the declaration it belongs to fail.
void Parser::ParseDocumentation(std::string& documentation) {
  if (!Is(TokenKind::Documentation)) return;
  documentation = Current().m_text;
  Take();
  if (!ExpectLineEnd()) SkipLine();
}

// Reads words until something else comes, usually the line end. A null function means the flags
// belong to a header, variable or property, where Global and Native are refused like other
// keywords. Words that are no keywords are collected with their positions and not checked against
// a list here.
bool Parser::ParseFlags(std::vector<FlagUse>& flags, Function* function) {
  while (Is(TokenKind::Word)) {
    const Token& token = Current();
    if (function != nullptr && token.m_keyword == Keyword::Global) {
      function->m_isGlobal = true;
    } else if (function != nullptr && token.m_keyword == Keyword::Native) {
      function->m_isNative = true;
    } else if (token.m_keyword == Keyword::None) {
      flags.push_back(FlagUse{token.m_text, token.m_position});
    } else {
      return Error(token.m_position, Format("unexpected '%s'", token.m_text.c_str()));
    }
    Take();
  }
  return true;
}

Script Parser::ParseScript() {
  Script script;
  // Points to the state whose lines are being read, or is null outside State and EndState. It
  // lives here because a state spans many declaration lines, and ParseDeclarationLine opens and
  // closes it by reference.
  State* state = nullptr;
  while (!Is(TokenKind::EndOfFile) && !m_diagnostics.IsFull()) {
    if (Is(TokenKind::LineEnd)) {
      Take();
      continue;
    }
    const size_t start = m_index;
    ParseDeclarationLine(script, state);
    // Guarantees progress: a pass that moved the cursor by nothing would otherwise repeat forever.
    if (m_index == start) SkipLine();
  }
  if (state != nullptr) Error(Current().m_position, Format("'%s' expected", "EndState"));
  // Goes to m_diagnostics directly, so the one-error-per-line filter in Error cannot swallow it.
  if (!script.m_hasHeader && !m_diagnostics.IsFull())
    m_diagnostics.Error(m_path, SourcePosition(), Format("'%s' expected", "Scriptname"));
  return script;
}

void Parser::ParseDeclarationLine(Script& script, State*& state) {
  const Token& token = Current();
  bool ok = true;
  if (IsKeyword(Keyword::Scriptname)) {
    // The header must precede every other declaration. m_states[0] is the state for functions
    // written outside any State block and has to exist from the start, which is why the test is
    // for more than one state rather than for none.
    if (script.m_hasHeader || state != nullptr || !script.m_variables.empty() || !script.m_properties.empty() ||
        !script.m_states[0].m_functions.empty() || script.m_states.size() > 1) {
      ok = Error(token.m_position, "'Scriptname' must be the first line of the script, once");
    } else {
      ok = ParseHeader(script);
    }
  } else if (IsKeyword(Keyword::Function) || IsKeyword(Keyword::Event)) {
    Function function;
    const bool isEvent = IsKeyword(Keyword::Event);
    ok = ParseFunction(function, isEvent, nullptr);
    // Only a function that ParseFunction accepts is stored. It goes to the open state, or to
    // m_states[0] when no state is open.
    if (ok) (state != nullptr ? *state : script.m_states[0]).m_functions.push_back(std::move(function));
  } else if (IsKeyword(Keyword::State) || (IsKeyword(Keyword::Auto) && IsKeywordToken(Ahead(1), Keyword::State))) {
    const bool isAuto = IsKeyword(Keyword::Auto);
    if (state != nullptr)
      ok = Error(token.m_position, "a state cannot hold a state");
    else
      ok = ParseState(script, isAuto, state);
  } else if (IsKeyword(Keyword::EndState)) {
    if (state == nullptr) {
      ok = Error(token.m_position, "'EndState' without 'State'");
    } else {
      // The state is closed before the rest of the line is checked, so stray text after EndState
      // costs one error but does not leave later functions inside the state.
      state = nullptr;
      Take();
      ok = ExpectLineEnd();
    }
  } else if (IsTypeStart(token)) {
    TypeName type;
    // The type is read first because a typed function, a property and a variable all begin with
    // one; the token after it decides which of them this is.
    ok = ParseTypeName(type) && ParseMemberAfterType(script, state, type);
  } else if (Is(TokenKind::Documentation)) {
    ok = Error(token.m_position, "documentation must follow the line it describes");
  } else {
    ok = Error(token.m_position, Format("'%s' is not a declaration", TokenText(token).c_str()));
  }
  if (!ok) SkipLine();
}

bool Parser::ParseHeader(Script& script) {
  Take();  // Scriptname
  if (!ParseName(script.m_name, script.m_position)) return false;
  // Set as soon as the name is known. A later fault on this line then does not also produce the
  // "'Scriptname' expected" error at the end of ParseScript.
  script.m_hasHeader = true;
  if (IsKeyword(Keyword::Extends)) {
    Take();
    if (!ParseName(script.m_parent, script.m_parentPosition)) return false;
  }
  if (!ParseFlags(script.m_flags, nullptr) || !ExpectLineEnd()) return false;
  ParseDocumentation(script.m_documentation);
  return true;
}

bool Parser::ParseState(Script& script, bool isAuto, State*& state) {
  if (isAuto) Take();
  Take();  // State
  State newState;
  newState.m_isAuto = isAuto;
  if (!ParseName(newState.m_name, newState.m_position) || !ExpectLineEnd()) return false;
  // State names are compared without regard to case, so "Idle" and "idle" clash. Both this and the
  // auto check run before the push, so a refused state leaves the script's list unchanged.
  for (const State& existing : script.m_states) {
    if (ToLower(existing.m_name) == ToLower(newState.m_name))
      return Error(newState.m_position, Format("the state '%s' is declared twice", newState.m_name.c_str()));
  }
  if (isAuto) {
    for (const State& existing : script.m_states)
      if (existing.m_isAuto) return Error(newState.m_position, "a script has only one auto state");
  }
  script.m_states.push_back(std::move(newState));
  // The pointer leads into the vector and would dangle after another push_back. That holds
  // together because ParseDeclarationLine refuses a state while one is open and clears the pointer
  // at EndState.
  state = &script.m_states.back();
  return true;
}

// Called with the type already taken. Functions are tested before the state check, since they are
// the one typed member a state may hold; whatever is neither Function nor Property is read as a
// variable name.
bool Parser::ParseMemberAfterType(Script& script, State* state, const TypeName& type) {
  if (IsKeyword(Keyword::Function)) {
    Function function;
    if (!ParseFunction(function, false, &type)) return false;
    (state != nullptr ? *state : script.m_states[0]).m_functions.push_back(std::move(function));
    return true;
  }
  if (state != nullptr) return Error(Current().m_position, "a state holds only functions and events");
  if (IsKeyword(Keyword::Property)) return ParseProperty(script, type);
  return ParseVariable(script, type);
}

bool Parser::ParseVariable(Script& script, const TypeName& type) {
  Variable variable;
  variable.m_type = type;
  if (!ParseName(variable.m_name, variable.m_position)) return false;
  if (Is(TokenKind::Assign)) {
    Take();
    // The initial value of a script variable must be a literal. "Int x = 5" passes, while "Int x =
    // 2 + 3" fails at the plus sign. Locals differ: ParseLocal takes a full expression.
    if (!ParseLiteral(variable.m_initialValue)) return false;
    variable.m_hasInitialValue = true;
  }
  if (!ParseFlags(variable.m_flags, nullptr) || !ExpectLineEnd()) return false;
  script.m_variables.push_back(std::move(variable));
  return true;
}

bool Parser::ParseProperty(Script& script, const TypeName& type) {
  Take();  // Property
  Property property;
  property.m_type = type;
  if (!ParseName(property.m_name, property.m_position)) return false;
  if (Is(TokenKind::Assign)) {
    Take();
    if (!ParseLiteral(property.m_initialValue)) return false;
    property.m_hasInitialValue = true;
  }
  // Auto and AutoReadOnly make a property that needs no functions, so its declaration ends with
  // this line and its documentation. Without them the lines up to EndProperty are read as its Get
  // and Set. An initial value is accepted only with one of the two words.
  if (IsKeyword(Keyword::Auto) || IsKeyword(Keyword::AutoReadOnly)) {
    property.m_isAuto = true;
    // Has to be read before Take, which moves on from the word being tested.
    property.m_isReadOnly = IsKeyword(Keyword::AutoReadOnly);
    Take();
  } else if (property.m_hasInitialValue) {
    return Error(Current().m_position, Format("'%s' expected", "Auto"));
  }
  if (!ParseFlags(property.m_flags, nullptr) || !ExpectLineEnd()) return false;
  ParseDocumentation(property.m_documentation);
  if (!property.m_isAuto && !ParsePropertyFunctions(property)) {
    if (!m_diagnostics.IsFull()) script.m_properties.push_back(std::move(property));
    return false;
  }
  script.m_properties.push_back(std::move(property));
  return true;
}

// Reads lines until EndProperty. A faulty function costs its line and the loop goes on, so the
// remaining lines still belong to the property instead of being taken for script declarations.
bool Parser::ParsePropertyFunctions(Property& property) {
  const SourcePosition start = property.m_position;
  while (!m_diagnostics.IsFull()) {
    if (Is(TokenKind::LineEnd)) {
      Take();
      continue;
    }
    if (Is(TokenKind::EndOfFile)) return Error(Current().m_position, Format("'%s' expected", "EndProperty"));
    if (IsKeyword(Keyword::EndProperty)) {
      Take();
      if (!ExpectLineEnd()) return false;
      if (property.m_get == nullptr && property.m_set == nullptr)
        return Error(start, Format("the property '%s' has neither a Get nor a Set function", property.m_name.c_str()));
      return true;
    }
    const SourcePosition position = Current().m_position;
    auto function = std::make_unique<Function>();
    bool ok = false;
    if (IsKeyword(Keyword::Function)) {
      ok = ParseFunction(*function, false, nullptr);
    } else if (IsTypeStart(Current())) {
      TypeName type;
      ok = ParseTypeName(type) &&
           (IsKeyword(Keyword::Function) ? ParseFunction(*function, false, &type)
                                         : Error(Current().m_position, Format("'%s' expected", "Function")));
    } else {
      ok = Error(position, "a property holds only its Get and Set functions");
    }
    if (!ok) {
      SkipLine();
      continue;
    }
    const std::string name = ToLower(function->m_name);
    // The names are matched in lower case, and the pointer doubles as the "already seen" mark: a
    // second Get fails this test and ends in the error below, as does a function with another
    // name.
    if (name == "get" && property.m_get == nullptr) {
      property.m_get = std::move(function);
    } else if (name == "set" && property.m_set == nullptr) {
      property.m_set = std::move(function);
    } else {
      Error(position, "a property holds one Get and one Set function");
    }
  }
  return false;
}

// Reads a whole function or event, starting at its keyword. returnType is null when no type stood
// before the keyword. True means the function may be stored, which includes one whose body had
// errors of its own.
bool Parser::ParseFunction(Function& function, bool isEvent, const TypeName* returnType) {
  function.m_isEvent = isEvent;
  if (returnType != nullptr) {
    function.m_hasReturnType = true;
    function.m_returnType = *returnType;
  }
  Take();  // Function or Event
  if (!ParseName(function.m_name, function.m_position) || !ParseParameters(function) ||
      !ParseFlags(function.m_flags, &function) || !ExpectLineEnd())
    return false;
  // Only reported: parsing goes on, so the body is consumed and its lines are not mistaken for
  // declarations.
  if (isEvent && function.m_isGlobal) Error(function.m_position, "an event cannot be global");
  ParseDocumentation(function.m_documentation);
  // A native function has no body and no end word; looking for one would run into the declarations
  // that follow.
  if (function.m_isNative) return true;
  const Keyword end = isEvent ? Keyword::EndEvent : Keyword::EndFunction;
  if (m_declarationsOnly) return SkipBody(end);
  Keyword reached = Keyword::None;
  // An unclosed body has its error; the function is kept so the next
  // declaration is read as it stands.
  if (!ParseBlock(function.m_body, {end}, reached)) return !m_diagnostics.IsFull() && AtDeclarationStart();
  Take();  // the end word
  // The function is complete at its end word, so extra text on that line is reported and skipped
  // without losing the function.
  if (!ExpectLineEnd()) SkipLine();
  return true;
}

bool Parser::ParseParameters(Function& function) {
  if (!Expect(TokenKind::LeftParenthesis)) return false;
  if (Is(TokenKind::RightParenthesis)) {
    Take();
    return true;
  }
  while (true) {
    Parameter parameter;
    parameter.m_position = Current().m_position;
    if (!ParseTypeName(parameter.m_type) || !ParseName(parameter.m_name, parameter.m_position)) return false;
    if (Is(TokenKind::Assign)) {
      Take();
      if (!ParseLiteral(parameter.m_default)) return false;
      parameter.m_hasDefault = true;
    }
    function.m_parameters.push_back(std::move(parameter));
    if (Is(TokenKind::Comma)) {
      // A comma commits to another parameter: "(Int a,)" fails in ParseTypeName, which finds the
      // parenthesis where a type is expected.
      Take();
      continue;
    }
    return Expect(TokenKind::RightParenthesis);
  }
}

// Used when only declarations are wanted: passes over the body without parsing its statements, so
// errors inside them are not reported in this mode.
bool Parser::SkipBody(Keyword end) {
  while (!Is(TokenKind::EndOfFile)) {
    // The end word counts only as the first token of a line, the place where ParseBlock would look
    // for it as well.
    const bool lineStart = m_index == 0 || m_tokens[m_index - 1].m_kind == TokenKind::LineEnd;
    if (lineStart && IsKeyword(end)) {
      Take();
      SkipLine();
      return true;
    }
    Take();
  }
  return Error(Current().m_position, Format("'%s' expected", KeywordText(end)));
}

// Reads statements up to one of the end words. On true the end word is still the current token,
// reached names it, and the caller must take it. On false the block was not closed, the nesting
// was too deep or the diagnostics were full. The last entry of ends is the one named in the error,
// so an If must list EndIf last.
bool Parser::ParseBlock(Block& block, std::initializer_list<Keyword> ends, Keyword& reached) {
  if (!Enter()) return false;
  while (!m_diagnostics.IsFull()) {
    if (Is(TokenKind::LineEnd)) {
      Take();
      continue;
    }
    if (Is(TokenKind::EndOfFile)) break;
    if (Current().m_kind == TokenKind::Word) {
      for (Keyword end : ends) {
        if (Current().m_keyword == end) {
          reached = end;
          Leave();
          return true;
        }
      }
      // A declaration word ends the body that was never closed.
      if (AtDeclarationStart()) break;
    }
    StatementPointer statement = ParseStatement();
    if (statement != nullptr)
      block.push_back(std::move(statement));
    else if (!AtDeclarationStart())
      SkipLine();
  }
  Leave();
  return Error(Current().m_position, Format("'%s' expected", KeywordText(*(ends.end() - 1))));
}

StatementPointer Parser::ParseStatement() {
  const Token& token = Current();
  if (IsKeyword(Keyword::If)) return ParseIf();
  if (IsKeyword(Keyword::While)) return ParseWhile();
  if (IsKeyword(Keyword::Return)) return ParseReturn();
  if (IsTypeStart(token)) {
    const Token& next = Ahead(1);
    const bool arrayType = next.m_kind == TokenKind::LeftBracket && Ahead(2).m_kind == TokenKind::RightBracket;
    // Decides between a local and an expression by look-ahead. "Int x", "Foo x" and "Foo[] x" are
    // locals; "foo(1)", "foo.bar = 2" and "foo[0] = 1" are not, since the token after the name is
    // neither a type word nor the start of an empty bracket pair.
    if (token.m_keyword != Keyword::None || arrayType || (next.m_kind == TokenKind::Word && IsTypeStart(next)))
      return ParseLocal();
  }
  if (token.m_kind == TokenKind::Word &&
      (token.m_keyword == Keyword::ElseIf || token.m_keyword == Keyword::Else || token.m_keyword == Keyword::EndIf ||
       token.m_keyword == Keyword::EndWhile || token.m_keyword == Keyword::EndFunction ||
       token.m_keyword == Keyword::EndEvent)) {
    Error(token.m_position, Format("unexpected '%s'", token.m_text.c_str()));
    return nullptr;
  }
  return ParseAssignOrCall();
}

StatementPointer Parser::ParseLocal() {
  auto statement = std::make_unique<Statement>();
  statement->m_kind = Statement::Kind::Local;
  statement->m_position = Current().m_position;
  SourcePosition namePosition;
  if (!ParseTypeName(statement->m_type) || !ParseName(statement->m_name, namePosition)) return nullptr;
  if (Is(TokenKind::Assign)) {
    Take();
    // m_value stays null for a local without an initial value, so users of the statement must test
    // it.
    statement->m_value = ParseExpression();
    if (statement->m_value == nullptr) return nullptr;
  }
  if (!ExpectLineEnd()) return nullptr;
  return statement;
}

StatementPointer Parser::ParseAssignOrCall() {
  auto statement = std::make_unique<Statement>();
  statement->m_position = Current().m_position;
  // The left side is read as an ordinary expression first, because a target such as "a.b[2]"
  // cannot be told from a call until it has been read in full. The next token then decides.
  ExpressionPointer expression = ParseExpression();
  if (expression == nullptr) return nullptr;
  Expression::Operator op = Expression::Operator::None;
  if (AssignOperatorOf(Current().m_kind, op)) {
    const Expression::Kind kind = expression->m_kind;
    // Parentheses leave no node in the tree, so "(x) = 1" reaches this test as a plain Name and is
    // accepted.
    if (kind != Expression::Kind::Name && kind != Expression::Kind::Member && kind != Expression::Kind::Index) {
      Error(Current().m_position, "only a variable, a property or an array element can be assigned");
      return nullptr;
    }
    Take();
    statement->m_kind = Statement::Kind::Assign;
    // A compound assignment is not expanded: "x += 2" is stored with operator Add, target x and
    // value 2. None marks a plain assignment. Since assignment is a statement and no expression,
    // "a = b = c" fails at the second "=".
    statement->m_operator = op;
    statement->m_target = std::move(expression);
    statement->m_value = ParseExpression();
    if (statement->m_value == nullptr) return nullptr;
  } else {
    if (expression->m_kind != Expression::Kind::Call) {
      Error(statement->m_position, "only a call or an assignment can stand as a statement");
      return nullptr;
    }
    statement->m_kind = Statement::Kind::Expression;
    statement->m_value = std::move(expression);
  }
  if (!ExpectLineEnd()) return nullptr;
  return statement;
}

StatementPointer Parser::ParseIf() {
  auto statement = std::make_unique<Statement>();
  statement->m_kind = Statement::Kind::If;
  statement->m_position = Current().m_position;
  Take();  // If
  while (true) {
    ExpressionPointer condition = ParseExpression();
    if (condition == nullptr || !ExpectLineEnd()) {
      // The rest of the statement is still read, so its end words match.
      SkipLine();
      // An empty expression stands in for the broken condition, keeping m_conditions and m_blocks
      // the same length: the condition at index i belongs to the block at index i.
      condition = std::make_unique<Expression>();
    }
    statement->m_conditions.push_back(std::move(condition));
    statement->m_blocks.emplace_back();
    Keyword reached = Keyword::None;
    if (!ParseBlock(statement->m_blocks.back(), {Keyword::ElseIf, Keyword::Else, Keyword::EndIf}, reached))
      return nullptr;
    // Takes the word that ended the block. After ElseIf the loop starts again directly at its
    // condition; If A, ElseIf B, Else thus gives two conditions, two blocks and a separate else
    // block.
    Take();
    if (reached == Keyword::ElseIf) continue;
    if (reached == Keyword::Else) {
      if (!ExpectLineEnd()) SkipLine();
      statement->m_hasElse = true;
      // After Else only EndIf closes the block. A further ElseIf or Else reaches ParseStatement,
      // which reports it as unexpected.
      if (!ParseBlock(statement->m_elseBlock, {Keyword::EndIf}, reached)) return nullptr;
      Take();
    }
    break;
  }
  if (!ExpectLineEnd()) SkipLine();
  return statement;
}

StatementPointer Parser::ParseWhile() {
  auto statement = std::make_unique<Statement>();
  statement->m_kind = Statement::Kind::While;
  statement->m_position = Current().m_position;
  Take();  // While
  ExpressionPointer condition = ParseExpression();
  if (condition == nullptr || !ExpectLineEnd()) {
    // Recovers as ParseIf does: the body is still read, so its EndWhile finds its loop.
    SkipLine();
    condition = std::make_unique<Expression>();
  }
  statement->m_conditions.push_back(std::move(condition));
  statement->m_blocks.emplace_back();
  Keyword reached = Keyword::None;
  if (!ParseBlock(statement->m_blocks.back(), {Keyword::EndWhile}, reached)) return nullptr;
  Take();
  if (!ExpectLineEnd()) SkipLine();
  return statement;
}

StatementPointer Parser::ParseReturn() {
  auto statement = std::make_unique<Statement>();
  statement->m_kind = Statement::Kind::Return;
  statement->m_position = Current().m_position;
  Take();  // Return
  // A bare Return keeps m_value null. Whether a value fits the function's return type is not
  // checked here.
  if (!Is(TokenKind::LineEnd) && !Is(TokenKind::EndOfFile)) {
    statement->m_value = ParseExpression();
    if (statement->m_value == nullptr) return nullptr;
  }
  if (!ExpectLineEnd()) return nullptr;
  return statement;
}

// Precedence climbing: reads an operand, then takes operators that bind at least as tightly as
// minimumPrecedence. In "a - b * c - d" the first minus (4) reads its right side with minimum 5,
// which takes "b * c" and stops at the second minus. The result is ((a - (b * c)) - d).
ExpressionPointer Parser::ParseExpression(int minimumPrecedence) {
  if (!Enter()) return nullptr;
  ExpressionPointer left = ParseUnary();
  // Each operator of a chain makes the tree one level deeper.
  int chain = 0;
  while (left != nullptr) {
    Expression::Operator op = Expression::Operator::None;
    const int precedence = PrecedenceOf(Current().m_kind, op);
    if (precedence == 0 || precedence < minimumPrecedence) break;
    const SourcePosition position = Current().m_position;
    // Enter does not see a long flat chain, because each right operand has returned before the
    // next operator is read, so the operators are added to the depth here. With m_depth at 10, a
    // chain may hold kMaxNesting - 10 operators.
    if (m_depth + ++chain > kMaxNesting) {
      Error(position, Format("the nesting is deeper than %d levels", kMaxNesting));
      // Leaves by break rather than return, so that the Leave after the loop still runs.
      left = nullptr;
      break;
    }
    Take();
    // The higher minimum makes equal operators group from the left: "8 - 3 - 2" becomes (8 - 3) -
    // 2, which is 3, not 8 - (3 - 2), which is 7.
    ExpressionPointer right = ParseExpression(precedence + 1);
    if (right == nullptr) {
      left = nullptr;
      break;
    }
    auto binary = std::make_unique<Expression>();
    binary->m_kind = Expression::Kind::Binary;
    binary->m_position = position;
    binary->m_operator = op;
    binary->m_children.push_back(std::move(left));
    binary->m_children.push_back(std::move(right));
    left = std::move(binary);
  }
  Leave();
  return left;
}

ExpressionPointer Parser::ParseUnary() {
  if (Is(TokenKind::Minus) || Is(TokenKind::Not)) {
    const SourcePosition position = Current().m_position;
    // A negated number is one literal, so the smallest integer can be written.
    if (Is(TokenKind::Minus) && (Ahead(1).m_kind == TokenKind::Integer || Ahead(1).m_kind == TokenKind::Float) &&
        Ahead(2).m_kind != TokenKind::Dot && !IsKeywordToken(Ahead(2), Keyword::As))
      return ParseCast();
    // Reached for Not, for a minus before anything but a number, and for a minus before a number
    // followed by a dot or As. Casts bind tighter than the sign, so "-5 as String" is the negation
    // of (5 as String), while "-5 + 3" starts with the literal -5.
    const Expression::Operator op = Is(TokenKind::Minus) ? Expression::Operator::Minus : Expression::Operator::Not;
    Take();
    if (!Enter()) return nullptr;
    ExpressionPointer operand = ParseUnary();
    // Runs before the null test, so a failed operand leaves the depth balanced too.
    Leave();
    if (operand == nullptr) return nullptr;
    auto unary = std::make_unique<Expression>();
    unary->m_kind = Expression::Kind::Unary;
    unary->m_position = position;
    unary->m_operator = op;
    unary->m_children.push_back(std::move(operand));
    return unary;
  }
  return ParseCast();
}

ExpressionPointer Parser::ParseCast() {
  ExpressionPointer operand = ParsePostfix();
  while (operand != nullptr && IsKeyword(Keyword::As)) {
    auto cast = std::make_unique<Expression>();
    cast->m_kind = Expression::Kind::Cast;
    cast->m_position = Current().m_position;
    Take();
    if (!ParseTypeName(cast->m_type)) return nullptr;
    cast->m_children.push_back(std::move(operand));
    // The finished cast becomes the operand of the next one, so "x as Int as String" converts to
    // Int first and the result to String.
    operand = std::move(cast);
  }
  return operand;
}

// Wraps the operand once for each suffix, from left to right. For "a.b(1)[2]" it builds the member
// call b with a as its child and 1 as its argument, then an index node whose children are that
// call and 2.
ExpressionPointer Parser::ParsePostfix() {
  ExpressionPointer operand = ParsePrimary();
  while (operand != nullptr) {
    if (Is(TokenKind::Dot)) {
      Take();
      std::string name;
      SourcePosition position;
      if (!ParseName(name, position)) return nullptr;
      auto member = std::make_unique<Expression>();
      member->m_position = position;
      member->m_name = name;
      member->m_children.push_back(std::move(operand));
      if (Is(TokenKind::LeftParenthesis)) {
        member->m_kind = Expression::Kind::Call;
        if (!ParseArguments(member->m_arguments)) return nullptr;
      } else {
        member->m_kind = Expression::Kind::Member;
      }
      operand = std::move(member);
    } else if (Is(TokenKind::LeftBracket)) {
      auto index = std::make_unique<Expression>();
      index->m_kind = Expression::Kind::Index;
      index->m_position = Current().m_position;
      Take();
      // The index is a full expression with its own precedence start, so "a[i + 1]" needs no
      // parentheses.
      ExpressionPointer position = ParseExpression();
      if (position == nullptr || !Expect(TokenKind::RightBracket)) return nullptr;
      index->m_children.push_back(std::move(operand));
      index->m_children.push_back(std::move(position));
      operand = std::move(index);
    } else {
      break;
    }
  }
  if (operand != nullptr && operand->m_kind == Expression::Kind::Parent)
    return Error(operand->m_position, "'Parent' only calls a function of the parent script"), nullptr;
  return operand;
}

ExpressionPointer Parser::ParsePrimary() {
  const Token& token = Current();
  auto expression = std::make_unique<Expression>();
  expression->m_position = token.m_position;
  switch (token.m_kind) {
    case TokenKind::Integer:
    case TokenKind::Float:
    case TokenKind::String:
    // ParseUnary sends a minus this way only when a number follows it, so ParseLiteral can take
    // both tokens as one value.
    case TokenKind::Minus:
      expression->m_kind = Expression::Kind::Literal;
      if (!ParseLiteral(expression->m_literal)) return nullptr;
      return expression;
    case TokenKind::LeftParenthesis: {
      Take();
      ExpressionPointer inner = ParseExpression();
      if (inner == nullptr || !Expect(TokenKind::RightParenthesis)) return nullptr;
      // The inner expression is returned as it is; the grouping survives only in the shape of the
      // tree.
      return inner;
    }
    case TokenKind::Word:
      switch (token.m_keyword) {
        case Keyword::True:
        case Keyword::False:
        case Keyword::NoneValue:
          expression->m_kind = Expression::Kind::Literal;
          if (!ParseLiteral(expression->m_literal)) return nullptr;
          return expression;
        case Keyword::Self:
          expression->m_kind = Expression::Kind::Self;
          Take();
          return expression;
        case Keyword::Parent:
          expression->m_kind = Expression::Kind::Parent;
          Take();
          // The dot is checked but not taken, because ParsePostfix needs it to build the member
          // node around Parent.
          if (!Is(TokenKind::Dot)) {
            Error(Current().m_position, Format("'%s' expected", "."));
            return nullptr;
          }
          return expression;
        case Keyword::New:
          return ParseNew();
        case Keyword::None:
          expression->m_name = token.m_text;
          Take();
          if (Is(TokenKind::LeftParenthesis)) {
            expression->m_kind = Expression::Kind::Call;
            // A call without an object gets a null first child, so m_children[0] is the receiver
            // for both "f()" and "a.f()". Code that walks the children must allow for the null.
            expression->m_children.push_back(nullptr);
            if (!ParseArguments(expression->m_arguments)) return nullptr;
          } else {
            expression->m_kind = Expression::Kind::Name;
          }
          return expression;
        default:
          Error(token.m_position, Format("unexpected '%s'", token.m_text.c_str()));
          return nullptr;
      }
    default:
      Error(token.m_position, Format("unexpected '%s'", TokenText(token).c_str()));
      return nullptr;
  }
}

ExpressionPointer Parser::ParseNew() {
  auto expression = std::make_unique<Expression>();
  expression->m_kind = Expression::Kind::New;
  expression->m_position = Current().m_position;
  Take();  // new
  const Token& typeToken = Current();
  if (!IsTypeStart(typeToken)) {
    Error(typeToken.m_position, Format("'%s' expected", "type"));
    return nullptr;
  }
  // The element type without "[]": the brackets hold the size.
  if (Ahead(1).m_kind != TokenKind::LeftBracket) {
    Error(Ahead(1).m_position, Format("'%s' expected", "["));
    return nullptr;
  }
  // "new Int[]" has to be caught before ParseTypeName, which would take the empty brackets as part
  // of the type. With a size present it stops after the type name, leaving "[" as the current
  // token.
  const Token& size = Ahead(2);
  if (size.m_kind == TokenKind::RightBracket || !ParseTypeName(expression->m_type)) {
    Error(size.m_position, "array size must be an integer literal from 1 to 128");
    return nullptr;
  }
  Take();  // [
  // The size must be a plain integer token, so a constant expression or a negative number is
  // refused here as well as 0 and 129.
  if (!Is(TokenKind::Integer) || Current().m_integer < 1 || Current().m_integer > 128) {
    Error(Current().m_position, "array size must be an integer literal from 1 to 128");
    return nullptr;
  }
  expression->m_arraySize = int32_t(Current().m_integer);
  // ParseTypeName cleared this flag because it saw no empty brackets; the node's type is that of
  // the array, so "new Int[10]" has type Int[] and size 10.
  expression->m_type.m_isArray = true;
  Take();
  if (!Expect(TokenKind::RightBracket)) return nullptr;
  return expression;
}

bool Parser::ParseArguments(std::vector<ExpressionPointer>& arguments) {
  Take();  // (
  if (Is(TokenKind::RightParenthesis)) {
    Take();
    return true;
  }
  while (true) {
    // Tested before the next argument is read: exactly kMaxArguments are accepted, and a comma
    // after the last of them leads to the error. A trailing comma below that limit fails in
    // ParseExpression, which finds no operand.
    if (arguments.size() == kMaxArguments)
      return Error(Current().m_position, Format("a call takes at most %zu arguments", kMaxArguments));
    ExpressionPointer argument = ParseExpression();
    if (argument == nullptr) return false;
    arguments.push_back(std::move(argument));
    if (Is(TokenKind::Comma)) {
      Take();
      continue;
    }
    return Expect(TokenKind::RightParenthesis);
  }
}

// Lexer and parser write to the same diagnostics, so errors from both count towards the point
// where parsing stops. A Script is returned even after errors and may be incomplete, so callers
// have to consult diagnostics before relying on it.
Script ParseSource(std::string_view source, const std::string& path, Diagnostics& diagnostics,
                   bool declarationsOnly) {
  Lexer lexer(source, path, diagnostics);
  Parser parser(lexer.Tokenize(), path, diagnostics, declarationsOnly);
  return parser.ParseScript();
}

}  // namespace ostrel
