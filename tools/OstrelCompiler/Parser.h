#pragma once
// Hand-written recursive descent over the lexer's tokens, one function per
// rule, precedence climbing for binary operators, building the plain tree of
// Ast.h. After an error it skips to the next line and goes on (one error per
// line); it stops once the diagnostics are full. Nesting (blocks and
// expressions together) deeper than kMaxNesting is an error, so hostile input
// cannot exhaust the stack. With declarationsOnly, bodies are skipped (for
// the parents and the other scripts a source names).

#include <string>
#include <vector>

#include "tools/OstrelCompiler/Ast.h"
#include "tools/OstrelCompiler/Lexer.h"

namespace ostrel {

class Parser {
 public:
  static constexpr int kMaxNesting = 256;
  // The most arguments a call instruction carries.
  static constexpr size_t kMaxArguments = 511;

  Parser(std::vector<Token> tokens, std::string path, Diagnostics& diagnostics, bool declarationsOnly = false);

  Script ParseScript();

 private:
  // Declarations.
  void ParseDeclarationLine(Script& script, State*& state);
  bool ParseHeader(Script& script);
  bool ParseState(Script& script, bool isAuto, State*& state);
  bool ParseFunction(Function& function, bool isEvent, const TypeName* returnType);
  bool ParseParameters(Function& function);
  bool ParseMemberAfterType(Script& script, State* state, const TypeName& type);
  bool ParseVariable(Script& script, const TypeName& type);
  bool ParseProperty(Script& script, const TypeName& type);
  bool ParsePropertyFunctions(Property& property);
  bool ParseFlags(std::vector<FlagUse>& flags, Function* function);
  void ParseDocumentation(std::string& documentation);
  bool ParseTypeName(TypeName& type);
  bool ParseLiteral(Literal& literal);
  bool ParseName(std::string& name, SourcePosition& position);
  bool SkipBody(Keyword end);

  // Statements.
  bool ParseBlock(Block& block, std::initializer_list<Keyword> ends, Keyword& reached);
  StatementPointer ParseStatement();
  StatementPointer ParseIf();
  StatementPointer ParseWhile();
  StatementPointer ParseReturn();
  StatementPointer ParseLocal();
  StatementPointer ParseAssignOrCall();

  // Expressions, loosest first.
  ExpressionPointer ParseExpression(int minimumPrecedence = 1);
  ExpressionPointer ParseUnary();
  ExpressionPointer ParseCast();
  ExpressionPointer ParsePostfix();
  ExpressionPointer ParsePrimary();
  ExpressionPointer ParseNew();
  bool ParseArguments(std::vector<ExpressionPointer>& arguments);

  // Tokens.
  const Token& Current() const { return m_tokens[m_index]; }
  const Token& Ahead(size_t count) const;
  bool Is(TokenKind kind) const { return Current().m_kind == kind; }
  bool IsKeyword(Keyword keyword) const {
    return Current().m_kind == TokenKind::Word && Current().m_keyword == keyword;
  }
  bool IsTypeStart(const Token& token) const;
  // At the start of a line that begins a declaration (which ends an unclosed body).
  bool AtDeclarationStart() const;
  void Take() {
    if (m_index + 1 < m_tokens.size()) ++m_index;
  }
  bool Expect(TokenKind kind);
  bool ExpectKeyword(Keyword keyword, const char* text);
  bool ExpectLineEnd();
  void SkipLine();
  bool Error(SourcePosition position, const std::string& message);
  std::string TokenText(const Token& token) const;
  // Counts one level of nesting; false (with an error) past kMaxNesting.
  bool Enter();
  void Leave() { --m_depth; }

  std::vector<Token> m_tokens;
  size_t m_index = 0;
  std::string m_path;
  Diagnostics& m_diagnostics;
  bool m_declarationsOnly = false;
  int m_depth = 0;
  uint32_t m_errorLine = 0;  // the last line that had an error
};

// Lexes and parses a whole source.
Script ParseSource(std::string_view source, const std::string& path, Diagnostics& diagnostics,
                   bool declarationsOnly = false);

}  // namespace ostrel
