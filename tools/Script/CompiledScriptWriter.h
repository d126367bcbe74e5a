#pragma once
// Writes small compiled script files (.oex) for tests and sample data: the
// header, the string table, no debug information, no user flags, and one
// object record per class with its parent, its variables (no initial
// values), no properties and only the empty state without functions.
// Little-endian, or big-endian with bigEndian.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace compiled_script_writer {

struct Class {
  std::string m_name;
  std::string m_parent;
  std::vector<std::pair<std::string, std::string>> m_variables;  // name, type name
};

class Writer {
 public:
  explicit Writer(bool bigEndian) : m_bigEndian(bigEndian) {}

  void U8(std::string& out, uint8_t value) const { out.push_back(char(value)); }
  void U16(std::string& out, uint16_t value) const { Unsigned(out, value, 2); }
  void U32(std::string& out, uint32_t value) const { Unsigned(out, value, 4); }
  void U64(std::string& out, uint64_t value) const { Unsigned(out, value, 8); }
  void Inline(std::string& out, const std::string& text) const {
    U16(out, uint16_t(text.size()));
    out += text;
  }
  // The string's index in the table, added when new.
  uint16_t Ref(const std::string& text) {
    for (size_t i = 0; i < m_strings.size(); ++i) {
      if (m_strings[i] == text) return uint16_t(i);
    }
    m_strings.push_back(text);
    return uint16_t(m_strings.size() - 1);
  }
  const std::vector<std::string>& Strings() const { return m_strings; }

 private:
  void Unsigned(std::string& out, uint64_t value, int width) const {
    for (int i = 0; i < width; ++i) {
      const int shift = 8 * (m_bigEndian ? width - 1 - i : i);
      out.push_back(char((value >> shift) & 0xFF));
    }
  }
  bool m_bigEndian;
  std::vector<std::string> m_strings;
};

// The whole file holding the classes in order.
inline std::string WriteCompiledScript(const std::vector<Class>& classes, bool bigEndian = false) {
  Writer writer(bigEndian);
  std::string objects;
  writer.U16(objects, uint16_t(classes.size()));
  for (const Class& c : classes) {
    std::string record;
    writer.U16(record, writer.Ref(c.m_parent));
    writer.U16(record, writer.Ref(""));  // docstring
    writer.U32(record, 0);               // user flags
    writer.U16(record, writer.Ref(""));  // auto state
    writer.U16(record, uint16_t(c.m_variables.size()));
    for (const auto& [name, type] : c.m_variables) {
      writer.U16(record, writer.Ref(name));
      writer.U16(record, writer.Ref(type));
      writer.U32(record, 0);
      writer.U8(record, 0);  // no initial value
    }
    writer.U16(record, 0);  // properties
    writer.U16(record, 1);  // states: the empty one, without functions
    writer.U16(record, writer.Ref(""));
    writer.U16(record, 0);
    writer.U16(objects, writer.Ref(c.m_name));
    writer.U32(objects, uint32_t(record.size()));
    objects += record;
  }
  std::string file;
  writer.U32(file, 0xFA57C0DEu);
  writer.U8(file, 3);
  writer.U8(file, 1);
  writer.U16(file, 1);
  writer.U64(file, 0);
  writer.Inline(file, classes.empty() ? "" : classes.front().m_name + ".osc");
  writer.Inline(file, "");
  writer.Inline(file, "");
  writer.U16(file, uint16_t(writer.Strings().size()));
  for (const std::string& text : writer.Strings()) writer.Inline(file, text);
  writer.U8(file, 0);   // no debug information
  writer.U16(file, 0);  // no user flags
  return file + objects;
}

}  // namespace compiled_script_writer
