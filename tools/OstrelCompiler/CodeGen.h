#pragma once
// Turns a checked script into a compiled script file (.oex) through the
// compiled-script writer: version 3.1, game 1, the source's modification
// time as the stamp, header texts "OstrelCompiler" and "", the source file
// name, debug information with one line per instruction and the flags
// file's user-flag table. Auto properties keep their value in "::<name>_var";
// every class has its empty state.
//
// Types are static: an assignment needs equal types after the allowed
// changes (Int to Float, a script to an ancestor, None to an object or
// array; anything to String in "+" and to Bool in a condition; down or across
// only with "as"). Calls are checked against the callee's declaration, its
// defaults filled in. Values go into typed temporaries "::temp%d"; a call
// whose callee returns nothing writes into the NONE local "::NoneVar".
// Jumps hold their target relative to the jump.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/OstrelCompiler/Ast.h"
#include "tools/OstrelCompiler/Declarations.h"
#include "tools/OstrelCompiler/FlagsFile.h"
#include "QXScript/QXScriptByteCode.h"

namespace compiled_script_writer {
struct Function;
}  // namespace compiled_script_writer

namespace ostrel {

struct CodeGenInput {
  const Script& m_script;
  Declarations& m_declarations;
  const FlagsFile& m_flags;
  std::string m_sourcePath;      // in error lines
  std::string m_sourceFileName;  // written into the file
  uint64_t m_stamp = 0;          // the source's modification time
};

class CodeGen {
 public:
  CodeGen(const CodeGenInput& input, Diagnostics& diagnostics) : m_input(input), m_diagnostics(diagnostics) {}

  // The file's bytes; empty with errors in the diagnostics.
  std::string Generate();

 private:
  struct Value;
  struct FunctionContext;
  struct Callee;

  uint32_t UserFlags(const std::vector<FlagUse>& uses) const;
  const Script* ScriptOf(const std::string& name);
  bool IsAncestorOrSelf(const std::string& type, const std::string& ancestor);
  const Function* FindFunction(const std::string& scriptName, const std::string& function, std::string& owner);
  const Property* FindProperty(const std::string& scriptName, const std::string& property);
  const Variable* FindVariable(const std::string& name);

  bool CompileFunction(const Function& function, compiled_script_writer::Function& out, std::vector<uint16_t>& lines);
  bool CompileBlock(const Block& block, FunctionContext& context);
  bool CompileStatement(const Statement& statement, FunctionContext& context);
  bool CompileAssign(const Statement& statement, FunctionContext& context);
  bool CompileIf(const Statement& statement, FunctionContext& context);
  bool CompileWhile(const Statement& statement, FunctionContext& context);
  bool CompileCondition(const Expression& expression, FunctionContext& context, Value& value);
  bool CompileExpression(const Expression& expression, FunctionContext& context, Value& value);
  bool CompileName(const Expression& expression, FunctionContext& context, Value& value);
  bool CompileCall(const Expression& expression, FunctionContext& context, Value& value);
  bool CompileMember(const Expression& expression, FunctionContext& context, Value& value);
  bool CompileUnary(const Expression& expression, FunctionContext& context, Value& value);
  bool CompileBinary(const Expression& expression, FunctionContext& context, Value& value);
  bool CompileLogical(const Expression& expression, FunctionContext& context, Value& value);
  bool CompileCast(const Expression& expression, FunctionContext& context, Value& value);
  bool CompileArguments(const Expression& call, const Function& callee, FunctionContext& context,
                        std::vector<QXScriptByteCode::Argument>& arguments);
  // left op right for + - * / % (Int, Float, or String "+"), into a temporary.
  bool EmitArithmetic(Expression::Operator op, Value left, Value right, SourcePosition position,
                      FunctionContext& context, Value& value);
  // Makes value the type to (allowed changes only) or reports "cannot convert".
  bool Convert(Value& value, const TypeName& to, SourcePosition position, FunctionContext& context);
  bool Error(SourcePosition position, const std::string& message);

  const CodeGenInput& m_input;
  Diagnostics& m_diagnostics;
};

// The file type name of a source type: "INT", "FLOAT", "BOOL", "STRING", a
// script's name, each with "[]" for an array.
std::string FileTypeName(const TypeName& type);

}  // namespace ostrel
