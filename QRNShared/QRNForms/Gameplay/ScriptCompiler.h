#pragma once
// ScriptCompiler: turns the source text of an old script (QRNScript) into
// its byte code, local variables and referenced-object list. The language is
// line oriented: a "scriptname" line first, statements inside Begin/End
// blocks, If/ElseIf/Else/EndIf, Set ... to, declarations and calls of the
// commands of the script tables (QRNScriptShared, ConditionFunctionTable).
// One compiler exists (GetSingleton, made at start-up; making it checks the
// tables). UI thread, one compile at a time.
//
// The compile runs in stages, one file each:
//   ScriptCompilerLines.cpp       lines, tokens, names and references
//   ScriptCompilerStatements.cpp  the driver, block checks and statements
//   ScriptCompilerExpressions.cpp expressions of Set, If and ElseIf
//   ScriptCompilerParameters.cpp  command parameters (StandardCompile)
//   ScriptCompilerMessageBoxes.cpp the message-box commands
//
// Byte code (little-endian), per statement: [u16 0x001C, u16 reference]
// when the line names one, u16 opcode, u16 data length, data. See the
// statement functions for each opcode's data.

#include <cstdint>
#include <string>
#include <vector>

#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Gameplay/InfixToPostfixConverter.h"

struct ScriptParamInfo;
struct ScriptCommandInfo;

// The callers' compile modes; the name stands in messages of partial compiles.
enum class ScriptCompileMode : uint32_t {
  kDefault = 0,                 // "DefaultCompiler": ordinary scripts
  kSysWindowCompileAndRun = 1,  // console commands are accepted
  kDialogueCompileAndRun = 2,   // as kDefault
};
const char* GetScriptCompileModeName(ScriptCompileMode mode);

// One parsed line of a compile.
struct ScriptLine {
  static constexpr uint32_t kMaxText = 511;  // characters kept of a line
  static constexpr uint32_t kMaxData = 512;  // bytes of a statement's data
  uint32_t m_lineNumber = 0;                 // from 1, counting every line of the text
  std::string m_text;                        // after parsing: the text after the keyword
  size_t m_parseOffset = 0;                  // cursor into m_text
  uint8_t m_data[kMaxData] = {};
  uint32_t m_dataLength = 0;
  uint32_t m_opcode = 0;
  uint16_t m_refIndex = 0;  // the statement's explicit reference, 0 for none
  uint32_t m_errorCode = 0;

  // Appends count bytes; false (nothing written) past kMaxData.
  [[nodiscard]] bool Write(const void* bytes, uint32_t count);
  [[nodiscard]] bool WriteU8(uint8_t value) { return Write(&value, 1); }
  [[nodiscard]] bool WriteU16(uint16_t value);
  [[nodiscard]] bool WriteU32(uint32_t value);
  [[nodiscard]] bool WriteDouble(double value);
};

// A token read from a line.
struct ScriptToken {
  std::string m_text;       // at most 511 characters
  uint16_t m_refIndex = 0;  // referenced-object number of a "name." prefix or of a global, 0 for none
  bool m_hasPrefix = false;
  char m_kind = 0;            // 0 unknown, 's' integer local, 'f' float or reference local, 'G' global, 'X' command
  uint32_t m_opcode = 0;      // of an 'X' token
  uint32_t m_varIndex = 0;    // local variable index, or a reference variable's
  QRNForm* m_form = nullptr;  // the form the token resolved to (not owned)
  QRNForm* m_prefixForm = nullptr;  // the form of its prefix (not owned)
};

// The state of one compile, made empty and dropped at its end.
struct ScriptCompileBuffer {
  static constexpr uint32_t kMaxScriptSize = 16384;
  static constexpr uint32_t kSizeMargin = 10;
  static constexpr uint32_t kNoJump = 0xFFFFFFFF;

  const char* m_text = nullptr;  // not owned
  size_t m_textLength = 0;
  size_t m_cursor = 0;
  ScriptCompileMode m_mode = ScriptCompileMode::kDefault;
  bool m_partial = false;
  bool m_quiet = false;
  uint32_t m_errorCode = 0;  // 1 missing name, 6 missing condition, 13 unknown command, 16 line too long
  std::string m_name;
  uint32_t m_lineNumber = 0;
  std::vector<uint8_t> m_code = std::vector<uint8_t>(kMaxScriptSize, 0);
  uint32_t m_codeLength = 0;
  ScriptHeader m_header;
  std::vector<ScriptVariable> m_variables;
  std::vector<ScriptRefObject> m_refObjects;
  QRNScript* m_script = nullptr;  // not owned
  std::vector<ScriptLine> m_lines;
  // The open block's jump field: its offset in m_code and the end of its Begin statement.
  uint32_t m_jumpField = kNoJump;
  uint32_t m_jumpBase = 0;
  int m_expressionDepth = 0;  // above 0 while a command inside an expression compiles
  InfixToPostfixConverter m_converter;
};

// Formats the message, wraps it as "Script '%s', line %d:\n%s" (name, line)
// and reports it as a SCRIPTS warning; unless recompile all runs or the
// compile is quiet it first forces the next warning box. Returns false.
bool ReportScriptError(ScriptCompileBuffer& buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

class ScriptCompiler {
 public:
  // The one compiler; the first call makes it, which runs CheckScriptTables
  // and CheckScriptTableClosingEntries.
  static ScriptCompiler& GetSingleton();

  // Compiles the script's whole text; on success its byte code, variables
  // and referenced objects are the compile's (ApplyCompiled), else it keeps
  // them and isCompiled stays 0.
  bool Compile(QRNScript* script, ScriptCompileMode mode);
  // Compiles an embedded result script: no "scriptname" line needed, no
  // block checks, the name is the script's editor ID (the mode's name in
  // mode 1 or without one); quiet keeps errors from forcing a warning box.
  bool CompilePartial(QRNScript* script, void* unused, ScriptCompileMode mode, bool quiet);

  // Compile handlers of the table entries: the parameters of line's rest
  // into line's data. False (reported) on an error.
  static bool StandardCompile(uint32_t paramCount, const ScriptParamInfo* params, ScriptLine& line,
                              ScriptCompileBuffer& buffer);
  static bool MessageBoxCompile(const ScriptParamInfo* params, ScriptLine& line, ScriptCompileBuffer& buffer,
                                bool withButtons, bool literalText);

  // Set while recompile all runs: compile errors then force no warning box.
  static void SetRecompilingAll(bool recompiling);
  static bool IsRecompilingAll();

  ScriptCompiler(const ScriptCompiler&) = delete;
  ScriptCompiler& operator=(const ScriptCompiler&) = delete;

 private:
  ScriptCompiler();
  bool CompileScript(QRNScript* script, ScriptCompileBuffer& buffer);
};

// The compile stages (ScriptCompiler*.cpp); each reports its own errors.
namespace script_compiler {

constexpr uint32_t kPlayerReferenceID = 0x14;  // the player's reference, which names need not resolve
// The end of most parameter messages.
extern const char kNotSaved[];
// A letter of a name (ASCII letters and every byte of a multi-byte character).
bool IsScriptLetter(char c);
// "Max script line length (512 characters) exceeded." for data past a statement's 512 bytes; false.
bool ReportLineTooLong(ScriptCompileBuffer& buffer);

// The next line into a new entry of buffer.m_lines; its opcode, or 0xFFFF at
// the end or on an error (buffer.m_errorCode > 0 then fails the compile).
uint32_t ParseNextLine(ScriptCompileBuffer& buffer);
// Reads a token at position of text: its length, 0 when there is none, -1
// on an error (reported).
int ReadToken(ScriptCompileBuffer& buffer, ScriptToken& token, const std::string& text, size_t& position,
              bool allowReference, bool lenient);
bool FindCommand(ScriptToken& token);
bool FindVariableToken(ScriptCompileBuffer& buffer, ScriptToken& token);
bool AddReference(ScriptCompileBuffer& buffer, ScriptToken& token, bool isVariable, bool keepUnknown);
// The referenced object numbered index (from 1); null outside the list.
ScriptRefObject* GetRefObject(ScriptCompileBuffer& buffer, uint16_t index);
// Whether name is a local variable of the compile or of the script.
bool IsLocalVariableName(ScriptCompileBuffer& buffer, const char* name, char* kind, uint32_t* index);

bool CheckBlocks(ScriptCompileBuffer& buffer);
bool CompileLine(QRNScript* script, ScriptCompileBuffer& buffer, ScriptLine& line);

// The tokenized form of text from position (which moves to the end) into
// out; false on an error.
bool TokenizeExpression(ScriptCompileBuffer& buffer, ScriptLine& line, const std::string& text, size_t position,
                        std::vector<uint8_t>& out);

// A command's parameter list: known is false for an entry whose list this
// editor does not have; count and list (null for none) otherwise.
struct CommandParameters {
  bool m_known = false;
  uint32_t m_count = 0;
  const ScriptParamInfo* m_params = nullptr;
  int m_messageBox = 0;  // 0 StandardCompile; 1 ShowWarning; 2 ShowMessage; 3 EssentialDeathReload
  bool m_referenceFunction = false;
  const char* m_name = "";
};
// The entry of a command opcode (functions and console commands); false when none.
bool GetCommandParameters(uint32_t opcode, CommandParameters& out);
// Runs the entry's compile handler on line's rest.
bool RunCompileHandler(const CommandParameters& command, ScriptLine& line, ScriptCompileBuffer& buffer);

}  // namespace script_compiler
