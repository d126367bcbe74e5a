#pragma once
// Writes compiled script files (.oex) for tests, sample data and our
// compiler: the header, the string table, the debug information, the
// user-flag table and one object record per class, in the order described,
// little-endian or big-endian. Function records go through the script
// library's own function writer and string table writer, so what is written
// is what the loader reads. WriteCompiledScript is the short form: classes
// with a parent and variables only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "QXScript/QXScriptByteCode.h"

namespace compiled_script_writer {

using Argument = QXScriptByteCode::Argument;

// One instruction as the file holds it, but for the call opcodes' count of
// variable arguments, which the writer adds: a jump's target is an integer
// offset from the jump's own index.
struct Instruction {
  uint32_t m_opcode = 0;
  std::vector<Argument> m_arguments;
};

struct Function {
  std::string m_name;  // not written for property accessors
  std::string m_returnType = "NONE";
  std::string m_documentation;
  uint32_t m_userFlags = 0;
  bool m_global = false;
  bool m_native = false;  // written without locals and code
  std::vector<std::pair<std::string, std::string>> m_parameters;  // name, type name
  std::vector<std::pair<std::string, std::string>> m_locals;      // name, type name
  std::vector<Instruction> m_code;
};

struct Variable {
  Variable() = default;
  Variable(std::string name, std::string type, uint32_t userFlags = 0, Argument initialValue = Argument())
      : m_name(std::move(name)), m_type(std::move(type)), m_userFlags(userFlags), m_initialValue(initialValue) {}
  std::string m_name;
  std::string m_type;
  uint32_t m_userFlags = 0;
  Argument m_initialValue;  // kind 0: none
};

struct Property {
  std::string m_name;
  std::string m_type;
  std::string m_documentation;
  uint32_t m_userFlags = 0;
  uint8_t m_flags = 0x7;  // bit 0 readable, bit 1 writable, bit 2 automatic
  std::string m_autoVariable;  // with bit 2
  Function m_read;             // without bit 2, when readable
  Function m_write;            // without bit 2, when writable
};

struct State {
  std::string m_name;  // "" the empty state
  std::vector<Function> m_functions;
};

struct DebugFunction {
  std::string m_object;
  std::string m_state;
  std::string m_function;
  uint8_t m_kind = 0;
  std::vector<uint16_t> m_lines;
};

struct Class {
  Class() = default;
  // The short form: a parent and variables without initial values, only the empty state.
  Class(std::string name, std::string parent = std::string(), std::vector<Variable> variables = {})
      : m_name(std::move(name)), m_parent(std::move(parent)), m_variables(std::move(variables)) {}
  std::string m_name;
  std::string m_parent;  // "" without a parent
  std::vector<Variable> m_variables;
  std::string m_documentation;
  uint32_t m_userFlags = 0;
  std::string m_autoState;
  std::vector<Property> m_properties;
  std::vector<State> m_states{State()};
};

struct File {
  std::vector<Class> m_classes;
  bool m_bigEndian = false;
  uint8_t m_majorVersion = 3;
  uint8_t m_minorVersion = 1;
  uint16_t m_gameID = 1;
  uint64_t m_stamp = 0;
  std::string m_sourceFileName;  // "" gives the first class's name + ".osc"
  std::string m_headerText2;
  std::string m_headerText3;
  bool m_hasDebugInfo = false;
  uint64_t m_modificationTime = 0;
  std::vector<DebugFunction> m_debugFunctions;
  std::vector<std::pair<std::string, uint8_t>> m_userFlags;  // flag name, bit index
};

// Where the sections of a written file start, for patching fixtures.
struct Layout {
  size_t m_stringTable = 0;
  size_t m_debugInfo = 0;
  size_t m_userFlags = 0;
  size_t m_objectTable = 0;
  std::vector<size_t> m_objectRecords;  // the first byte after each object's size field
  std::vector<std::string> m_strings;   // the string table in index order
};

// The whole file; layout (or null) receives its offsets. Empty when a
// record cannot be written (a text the table lacks, a table too large).
std::string WriteFile(const File& file, Layout* layout = nullptr);

// The whole file holding the classes in order, version 3.1, no debug
// information and no user flags.
std::string WriteCompiledScript(const std::vector<Class>& classes, bool bigEndian = false);

}  // namespace compiled_script_writer
