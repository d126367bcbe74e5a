/*
 * Turns a File description into the bytes of a compiled script, entirely in memory. FileWriter
 * makes two passes over the same description: Collect puts the texts into one string table, then
 * Write emits the sections in order and refers to those texts through that table. Both passes turn
 * functions into the library's record with MakeFunction, so the texts gathered belong to the
 * record that is written. The table goes out before the first reference to it, so a text missed by
 * the first pass cannot be added later. A step that fails makes the whole result an empty string.
 */
#include "tools/Script/CompiledScriptWriter.h"

#include <cstring>

#include "QXScript/ScriptStringTableWriter.h"
#include "QXScript/UnlinkedFunction.h"
#include "QXSystem/QXStorage.h"

namespace compiled_script_writer {

namespace {

// A storage that grows as it is written.
class GrowingStorage : public QXStorage {
 public:
  uint32_t GetSize() const override { return uint32_t(m_bytes.size()); }
  uint32_t GetPosition() const override { return m_position; }
  // Returns 0 on success and 1 on refusal, leaving the position alone when refused. The sum is
  // made in 64 bits so that a negative result shows: at position 4, kCurrent with -5 gives -1 and
  // is refused. The end itself is a valid target, which is where appending starts.
  uint32_t Seek(int32_t offset, uint32_t origin) override {
    const int64_t base = origin == kBegin ? 0 : (origin == kCurrent ? int64_t(m_position) : int64_t(m_bytes.size()));
    if (base + offset < 0 || base + offset > int64_t(m_bytes.size())) return 1;
    m_position = uint32_t(base + offset);
    return 0;
  }
  // All or nothing: a request reaching past the end copies no bytes and does not move the
  // position.
  uint32_t Read(uint32_t count, void* destination) override {
    if (size_t(m_position) + count > m_bytes.size()) return 1;
    std::memcpy(destination, m_bytes.data() + m_position, count);
    m_position += count;
    return 0;
  }
  uint32_t Write(uint32_t count, const void* source) override {
    // Grows only by what sticks out past the end. With 10 bytes held and the position at 8,
    // writing 4 bytes resizes to 12 and overwrites the last two old ones. Seek never goes past the
    // end, so no gap can arise.
    if (size_t(m_position) + count > m_bytes.size()) m_bytes.resize(size_t(m_position) + count);
    std::memcpy(&m_bytes[m_position], source, count);
    m_position += count;
    return 0;
  }
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
  uint32_t m_position = 0;
};

// The text exactly as described, whatever spelling the process met first.
QXFixedString Fixed(const std::string& text) {
  QXFixedString fixed;
  // Passing c_str() means the text ends at its first null character, unlike Inline, which writes
  // the full length.
  fixed.AssignCaseSensitive(text.c_str());
  return fixed;
}

// The library's record of a described function.
void MakeFunction(const Function& description, QXScript::UnlinkedFunction& function) {
  // The function's name is not carried over; states write it as a reference ahead of the record,
  // and property accessors have none.
  function.m_returnTypeName = Fixed(description.m_returnType);
  function.m_documentation = Fixed(description.m_documentation);
  function.m_userFlags = description.m_userFlags;
  function.m_global = description.m_global ? 1 : 0;
  function.m_native = description.m_native ? 1 : 0;
  // Names and types go into two parallel lists, so entry i of one belongs to entry i of the other.
  for (const auto& [name, type] : description.m_parameters) {
    function.m_parameterNames.Add(Fixed(name));
    function.m_parameterTypeNames.Add(Fixed(type));
  }
  for (const auto& [name, type] : description.m_locals) {
    function.m_localNames.Add(Fixed(name));
    function.m_localTypeNames.Add(Fixed(type));
  }
  function.m_instructions.Reserve(uint32_t(description.m_code.size()));
  for (const Instruction& instruction : description.m_code) {
    (void)function.m_instructions.Append(instruction.m_opcode, instruction.m_arguments.data(),
                                         uint32_t(instruction.m_arguments.size()));
  }
}

class FileWriter {
 public:
  explicit FileWriter(const File& file) : m_file(file) {}

  std::string Write(Layout* layout) {
    Collect();
    GrowingStorage out;
    // Must come before the first multi-byte value, or the header would mix byte orders.
    out.SetBigEndian(m_file.m_bigEndian);
    bool ok = out.WriteU32(0xFA57C0DEu) == 0 && out.Write(1, &m_file.m_majorVersion) == 0 &&
              out.Write(1, &m_file.m_minorVersion) == 0 && out.WriteU16(m_file.m_gameID) == 0 &&
              out.WriteU64(m_file.m_stamp) == 0;
    // A class "Door" with no source name given yields "Door.osc". Without classes the name stays
    // empty, and the test keeps front() from being called on an empty vector.
    const std::string source = m_file.m_sourceFileName.empty() && !m_file.m_classes.empty()
                                   ? m_file.m_classes.front().m_name + ".osc"
                                   : m_file.m_sourceFileName;
    ok = ok && Inline(out, source) && Inline(out, m_file.m_headerText2) && Inline(out, m_file.m_headerText3);
    // Filled locally and copied to the caller only at the end, so a failed write leaves the
    // caller's layout untouched. Each offset is the position just before its section.
    Layout offsets;
    offsets.m_stringTable = out.GetPosition();
    ok = ok && m_strings.Write(out);
    offsets.m_debugInfo = out.GetPosition();
    ok = ok && WriteDebugInfo(out);
    offsets.m_userFlags = out.GetPosition();
    ok = ok && out.WriteU16(uint16_t(m_file.m_userFlags.size())) == 0;
    for (const auto& [name, bit] : m_file.m_userFlags) {
      ok = ok && Reference(out, name) && out.Write(1, &bit) == 0;
    }
    offsets.m_objectTable = out.GetPosition();
    ok = ok && out.WriteU16(uint16_t(m_file.m_classes.size())) == 0;
    for (const Class& c : m_file.m_classes) {
      // The record's size precedes it in the file, so the record is first built in a storage of
      // its own. That storage needs the byte order set too, as its bytes are copied over
      // unchanged.
      GrowingStorage record;
      record.SetBigEndian(m_file.m_bigEndian);
      ok = ok && WriteObject(record, c) && Reference(out, c.m_name) && out.WriteU32(record.GetSize()) == 0;
      // Taken after the name reference and the size, so it points at the record's own first byte;
      // the size counts only the bytes from here on.
      offsets.m_objectRecords.push_back(out.GetPosition());
      ok = ok && out.Write(record.GetSize(), record.Bytes().data()) == 0;
    }
    if (!ok) return std::string();
    for (uint32_t i = 0; i < m_strings.GetCount(); ++i) offsets.m_strings.push_back(m_strings.GetString(i).c_str());
    if (layout != nullptr) *layout = offsets;
    return out.Bytes();
  }

 private:
  void Add(const std::string& text) { m_strings.Add(Fixed(text)); }
  // Builds the same library record that WriteFunction builds later and lets it add its own texts,
  // so this code need not know which instruction arguments hold text.
  void CollectFunction(const Function& description) {
    QXScript::UnlinkedFunction function;
    MakeFunction(description, function);
    function.CollectStrings(m_strings);
  }
  // Every text, in the order the records first use it.
  void Collect() {
    for (const DebugFunction& debug : m_file.m_debugFunctions) {
      Add(debug.m_object);
      Add(debug.m_state);
      Add(debug.m_function);
    }
    for (const auto& flag : m_file.m_userFlags) Add(flag.first);
    for (const Class& c : m_file.m_classes) {
      Add(c.m_name);
      Add(c.m_parent);
      Add(c.m_documentation);
      Add(c.m_autoState);
      for (const Variable& variable : c.m_variables) {
        Add(variable.m_name);
        Add(variable.m_type);
        // Only string and identifier values add a text here; other kinds put nothing in the table.
        if (variable.m_initialValue.GetKind() == Argument::kString) m_strings.Add(variable.m_initialValue.GetString());
        if (variable.m_initialValue.GetKind() == Argument::kIdentifier) {
          m_strings.Add(variable.m_initialValue.GetIdentifier());
        }
      }
      for (const Property& property : c.m_properties) {
        Add(property.m_name);
        Add(property.m_type);
        Add(property.m_documentation);
        // Bit 2 is tested first and hides the other two: flags 0x7 collect just the variable's
        // name, while 0x3 collect both accessors. WriteObject branches the same way, and the two
        // must stay in step, or a reference may be written for a text never collected.
        if ((property.m_flags & 0x4) != 0) {
          Add(property.m_autoVariable);
          continue;
        }
        if ((property.m_flags & 0x1) != 0) CollectFunction(property.m_read);
        if ((property.m_flags & 0x2) != 0) CollectFunction(property.m_write);
      }
      for (const State& state : c.m_states) {
        Add(state.m_name);
        for (const Function& function : state.m_functions) {
          Add(function.m_name);
          CollectFunction(function);
        }
      }
    }
  }

  // Const, so the writing pass cannot extend the table; a text Collect missed makes this return
  // false.
  bool Reference(QXStorage& out, const std::string& text) const { return m_strings.WriteReference(out, Fixed(text)); }
  // A 16-bit length followed by the bytes, with no terminator: "abc" gives 3 and then three bytes.
  // The header uses this because it stands before the string table.
  static bool Inline(QXStorage& out, const std::string& text) {
    return out.WriteU16(uint16_t(text.size())) == 0 && out.Write(uint32_t(text.size()), text.data()) == 0;
  }
  bool WriteFunction(QXStorage& out, const Function& description) const {
    QXScript::UnlinkedFunction function;
    MakeFunction(description, function);
    return function.WriteFunction(m_strings, out);
  }

  bool WriteDebugInfo(QXStorage& out) const {
    // The flag byte is written either way; without debug information it is the entire section.
    const uint8_t has = m_file.m_hasDebugInfo ? 1 : 0;
    if (out.Write(1, &has) != 0) return false;
    if (!m_file.m_hasDebugInfo) return true;
    if (out.WriteU64(m_file.m_modificationTime) != 0 || out.WriteU16(uint16_t(m_file.m_debugFunctions.size())) != 0) {
      return false;
    }
    for (const DebugFunction& debug : m_file.m_debugFunctions) {
      if (!Reference(out, debug.m_object) || !Reference(out, debug.m_state) || !Reference(out, debug.m_function) ||
          out.Write(1, &debug.m_kind) != 0 || out.WriteU16(uint16_t(debug.m_lines.size())) != 0) {
        return false;
      }
      for (uint16_t line : debug.m_lines) {
        if (out.WriteU16(line) != 0) return false;
      }
    }
    return true;
  }

  // Writes the record's body only. The class's name is left out, since Write puts it before the
  // size.
  bool WriteObject(QXStorage& out, const Class& c) const {
    if (!Reference(out, c.m_parent) || !Reference(out, c.m_documentation) || out.WriteU32(c.m_userFlags) != 0 ||
        !Reference(out, c.m_autoState) || out.WriteU16(uint16_t(c.m_variables.size())) != 0) {
      return false;
    }
    for (const Variable& variable : c.m_variables) {
      if (!Reference(out, variable.m_name) || !Reference(out, variable.m_type) ||
          out.WriteU32(variable.m_userFlags) != 0 || !variable.m_initialValue.WriteValueRecord(out, m_strings)) {
        return false;
      }
    }
    if (out.WriteU16(uint16_t(c.m_properties.size())) != 0) return false;
    for (const Property& property : c.m_properties) {
      if (!Reference(out, property.m_name) || !Reference(out, property.m_type) ||
          !Reference(out, property.m_documentation) || out.WriteU32(property.m_userFlags) != 0 ||
          out.Write(1, &property.m_flags) != 0) {
        return false;
      }
      // An automatic property ends with its variable's name; otherwise the accessors follow, read
      // before write, each only when its bit is set.
      if ((property.m_flags & 0x4) != 0) {
        if (!Reference(out, property.m_autoVariable)) return false;
        continue;
      }
      if ((property.m_flags & 0x1) != 0 && !WriteFunction(out, property.m_read)) return false;
      if ((property.m_flags & 0x2) != 0 && !WriteFunction(out, property.m_write)) return false;
    }
    if (out.WriteU16(uint16_t(c.m_states.size())) != 0) return false;
    for (const State& state : c.m_states) {
      if (!Reference(out, state.m_name) || out.WriteU16(uint16_t(state.m_functions.size())) != 0) return false;
      for (const Function& function : state.m_functions) {
        if (!Reference(out, function.m_name) || !WriteFunction(out, function)) return false;
      }
    }
    return true;
  }

  // Held by reference, so the description must outlive the writer and stay unchanged between the
  // two passes.
  const File& m_file;
  QXScript::ScriptStringTableWriter m_strings;
};

}  // namespace

std::string WriteFile(const File& file, Layout* layout) { return FileWriter(file).Write(layout); }

std::string WriteCompiledScript(const std::vector<Class>& classes, bool bigEndian) {
  // Fields not set below keep File's defaults, so the source name is derived from the first class.
  File file;
  file.m_classes = classes;
  file.m_bigEndian = bigEndian;
  return WriteFile(file);
}

}  // namespace compiled_script_writer
