#pragma once
// QXScript::CompiledScriptReader: reads one class's parent and member
// variables out of the bytes of a compiled script file (.oex) without
// linking anything (the editor's listing takes a script's own name from it;
// the machine's loader reads whole classes). The file is read in the byte order
// its magic number gives (0xFA57C0DE); versions 3.0 and 3.1 of game 1 only.
// Every count, size and string reference is checked against what is left
// or the string table before it is used. Any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QXScript {

struct CompiledScriptVariable {
  std::string m_name;
  std::string m_typeName;  // "INT", "FLOAT", ... or a class name, with "[]" for an array
  uint32_t m_userFlags = 0;
};

struct CompiledScriptClass {
  std::string m_name;
  std::string m_parentName;  // "" for a class without a parent
  uint32_t m_userFlags = 0;
  std::vector<CompiledScriptVariable> m_variables;
};

class CompiledScriptReader {
 public:
  static constexpr uint32_t kMagic = 0xFA57C0DEu;
  static constexpr uint32_t kMaxStringLength = 4095;

  // Reads the class called className (case ignored) out of the file's bytes
  // into out; false when the bytes are no compiled script of an accepted
  // version, a field runs past the end, a reference or a value record is bad,
  // or the file holds no such class.
  [[nodiscard]] static bool ReadClass(const uint8_t* data, size_t size, const char* className, CompiledScriptClass& out);
  // The type word of a type name (case ignored): "NONE" 0, "STRING" 2,
  // "INT" 3, "FLOAT" 4, "BOOL" 5, their arrays 12-15 ("NONE[]" stays 0); a
  // class name an object type word (16, an array 17).
  static uint32_t GetTypeWord(const std::string& typeName);
};

}  // namespace QXScript
