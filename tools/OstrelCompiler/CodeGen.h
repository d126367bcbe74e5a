#pragma once
// Turns a checked script into a compiled script file (.oex) through the
// compiled-script writer: version 3.1, game 1, the source's modification
// time as the stamp, header texts "OstrelCompiler" and "", the source file
// name, debug information with one line per instruction and the flags
// file's user-flag table. Auto properties keep their value in "::<name>_var";
// every class has its empty state.
//
// Types are static. This round compiles the declarations and the bodies made
// of typed locals, "=" between equal types, Int and Float arithmetic, unary
// "-" and "Return"; any other statement or expression is reported as not
// compiled yet.

#include <cstdint>
#include <string>

#include "tools/OstrelCompiler/Ast.h"
#include "tools/OstrelCompiler/Declarations.h"
#include "tools/OstrelCompiler/FlagsFile.h"

namespace compiled_script_writer {
struct Function;
struct Instruction;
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

  uint32_t UserFlags(const std::vector<FlagUse>& uses) const;
  bool CompileFunction(const Function& function, compiled_script_writer::Function& out, std::vector<uint16_t>& lines);
  bool CompileBlock(const Block& block, FunctionContext& context);
  bool CompileStatement(const Statement& statement, FunctionContext& context);
  bool CompileExpression(const Expression& expression, FunctionContext& context, Value& value);
  bool Convert(Value& value, const TypeName& to, SourcePosition position, FunctionContext& context);
  bool Error(SourcePosition position, const std::string& message);

  const CodeGenInput& m_input;
  Diagnostics& m_diagnostics;
};

// The file type name of a source type: "INT", "FLOAT", "BOOL", "STRING", a
// script's name, each with "[]" for an array.
std::string FileTypeName(const TypeName& type);

}  // namespace ostrel
