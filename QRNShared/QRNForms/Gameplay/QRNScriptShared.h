#pragma once
// QRNScriptShared: the vocabulary of the old script language. The statement
// keywords (opcodes 0x10 to 0x1F), the block types of Begin (opcode = index,
// 0 to 35) and the console commands (0x100 + index, 0x100 to 0x232, then a
// closing entry of 0x233) live here; the script functions (0x1000 + index)
// and the parameter types are ConditionFunctionTable's, shared with the
// condition system. Opcodes are fixed by an entry's position, so the tables
// are checked once at start-up (CheckScriptTables). Constant data.

#include <cstdint>

#include "QRNShared/AI/ConditionFunctionTable.h"

// One entry of the statement, block and console tables.
struct ScriptCommandInfo {
  const char* m_longName;
  const char* m_shortName;  // "" when none
  uint32_t m_opcode;
  const char* m_helpText;       // "" when none
  uint8_t m_referenceFunction;  // 1: runs on a reference (refused or needs one in quest scripts)
  uint8_t m_reserved;
  uint16_t m_paramCount;
  const ScriptParamInfo* m_params;  // m_paramCount entries; null when none
  uint32_t m_flags;
  ScriptExecuteHandler m_execute = &ScriptCommandHandlers::Default;  // runs the command in compiled byte code
};

// The tables CheckScriptTables looks at; a test hands in altered copies.
struct ScriptTableSet {
  const ScriptParamTypeInfo* m_paramTypes;
  uint32_t m_paramTypeCount;
  const ScriptCommandInfo* m_blocks;
  uint32_t m_blockCount;
  const ScriptCommandInfo* m_console;  // without the closing entry
  uint32_t m_consoleCount;
  const ConditionFunction* m_functions;  // without the closing entry
  uint32_t m_functionCount;
};

namespace QRNScriptShared {

constexpr uint32_t kStatementCount = 16;
constexpr uint32_t kFirstStatementOpcode = 0x10;
constexpr uint32_t kBlockCount = 36;
constexpr uint32_t kConsoleCount = 307;
constexpr uint32_t kFirstConsoleOpcode = 0x100;
constexpr uint32_t kConsoleClosingOpcode = 0x233;

// The statement keywords.
enum Statement : uint32_t {
  kBegin = 0x10,
  kEnd,
  kShort,
  kLong,
  kFloat,
  kSet,
  kIf,
  kElse,
  kElseIf,
  kEndIf,
  kWhileDeprecated,
  kEndWhileDeprecated,
  kReferenceDot,
  kScriptName,
  kReturn,
  kReference,
};

// Entries by index; null past the end. The console's closing entry follows its last command.
const ScriptCommandInfo* GetStatement(uint32_t index);
const ScriptCommandInfo* GetBlock(uint32_t index);
const ScriptCommandInfo* GetConsoleCommand(uint32_t index);
const ScriptCommandInfo* GetConsoleClosingEntry();

// The entry whose long or short name is name (ignoring case); null when none.
const ScriptCommandInfo* FindStatement(const char* name);
const ScriptCommandInfo* FindBlock(const char* name);
const ScriptCommandInfo* FindConsoleCommand(const char* name);

// A console command for 0x100 to 0x232; null for any other opcode
// (functions are ConditionFunctionTable::GetFunctionByOpcode's, statements
// are looked up by name only).
const ScriptCommandInfo* GetConsoleCommandByOpcode(uint32_t opcode);

// The program's own tables.
ScriptTableSet GetScriptTables();

}  // namespace QRNScriptShared

// Checks that every table entry carries the opcode of its position and that
// no two share one (SCRIPTS warnings, warning boxes suppressed while it
// runs); after any report the fatal error that stops start-up. True when the
// tables are in order.
bool CheckScriptTables(const ScriptTableSet& tables);
// The same on the program's own tables.
bool CheckScriptTables();
// The script compiler's check when it is made: the closing entries carry the
// opcodes that follow the last function (0x12D7) and console command
// (0x233); otherwise the fatal error that says which list lacks names. True
// when both do.
bool CheckScriptTableClosingEntries(const ConditionFunction& functionClosing, const ScriptCommandInfo& consoleClosing);
// The same on the program's own closing entries.
bool CheckScriptTableClosingEntries();
