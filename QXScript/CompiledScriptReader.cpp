/*
 * Walks the compiled file front to back with a bounds-checked cursor: header, string table, debug
 * information, user flags, then the object records. The sections carry no offsets here, so each
 * one must be stepped over exactly for the next to be found. The header settles the byte order for
 * all later reads, and the string table must be loaded before any name can be resolved. Only the
 * matching object's record is decoded, through a cursor of its own.
 */
#include "QXScript/CompiledScriptReader.h"

#include <strings.h>

namespace QXScript {

namespace {

// Reads fields in the file's byte order; every read fails past the end.
class CompiledScriptCursor {
 public:
  CompiledScriptCursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  size_t Left() const { return m_size - m_position; }
  void SetSwapped(bool swapped) { m_swapped = swapped; }

  // Comparing with what is left, rather than adding to the position first, keeps a huge count from
  // wrapping past the check.
  bool Skip(size_t count) {
    if (count > Left()) return false;
    m_position += count;
    return true;
  }
  bool ReadBytes(size_t count, std::string& out) {
    if (count > Left()) return false;
    out.assign(reinterpret_cast<const char*>(m_data + m_position), count);
    m_position += count;
    return true;
  }
  bool ReadU8(uint8_t& out) {
    if (Left() < 1) return false;
    out = m_data[m_position++];
    return true;
  }
  bool ReadU16(uint16_t& out) {
    uint64_t value = 0;
    if (!ReadUnsigned(2, value)) return false;
    out = uint16_t(value);
    return true;
  }
  bool ReadU32(uint32_t& out) {
    uint64_t value = 0;
    if (!ReadUnsigned(4, value)) return false;
    out = uint32_t(value);
    return true;
  }
  bool ReadU64(uint64_t& out) { return ReadUnsigned(8, out); }
  // A cursor over the next count bytes, which this one steps over.
  bool Split(size_t count, CompiledScriptCursor& part) {
    if (count > Left()) return false;
    part = CompiledScriptCursor(m_data + m_position, count);
    // The part starts unswapped, so it must take over the byte order found in the header.
    part.m_swapped = m_swapped;
    m_position += count;
    return true;
  }

 private:
  // Little-endian unless swapped: the whole field reversed.
  bool ReadUnsigned(size_t width, uint64_t& out) {
    if (Left() < width) return false;
    out = 0;
    for (size_t i = 0; i < width; ++i) {
      // For the bytes 12 34 (hex) the unswapped result is 0x3412; swapped, the last byte is taken
      // first and gives 0x1234.
      const uint64_t byte = m_data[m_position + (m_swapped ? width - 1 - i : i)];
      out |= byte << (8 * i);
    }
    m_position += width;
    return true;
  }

  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
  bool m_swapped = false;
};

bool ReadInlineString(CompiledScriptCursor& cursor, std::string& out) {
  uint16_t length = 0;
  return cursor.ReadU16(length) && cursor.ReadBytes(length, out);
}

// A string reference: an index below the table's count.
bool ReadStringReference(CompiledScriptCursor& cursor, const std::vector<std::string>& strings, std::string& out) {
  uint16_t index = 0;
  if (!cursor.ReadU16(index) || index >= strings.size()) return false;
  out = strings[index];
  return true;
}

// The payload size follows from the kind alone, so an unknown kind has to fail: the start of the
// next variable could not be found.
bool SkipValueRecord(CompiledScriptCursor& cursor, bool initialValue) {
  uint8_t kind = 0;
  if (!cursor.ReadU8(kind)) return false;
  switch (kind) {
    case 0: return true;
    case 1: return !initialValue && cursor.Skip(2);  // an identifier is no constant initial value
    case 2: return cursor.Skip(2);
    case 3:
    case 4: return cursor.Skip(4);
    case 5: return cursor.Skip(1);
    default: return false;
  }
}

bool ReadHeader(CompiledScriptCursor& cursor) {
  uint32_t magic = 0;
  if (!cursor.ReadU32(magic)) return false;
  if (magic != CompiledScriptReader::kMagic) {
    // The first read is little-endian. A file that starts with FA 57 C0 DE reads as 0xDEC057FA,
    // the reversed magic, and switches the cursor before any other multi-byte field is read.
    if (magic != __builtin_bswap32(CompiledScriptReader::kMagic)) return false;
    cursor.SetSwapped(true);
  }
  uint8_t major = 0, minor = 0;
  uint16_t game = 0;
  uint64_t stamp = 0;
  if (!cursor.ReadU8(major) || !cursor.ReadU8(minor) || !cursor.ReadU16(game) || !cursor.ReadU64(stamp)) return false;
  if (major != 3 || minor > 1 || game != 1) return false;
  std::string text;
  // These three strings are read only to get past them; their lengths are bounded by the remaining
  // bytes, not by kMaxStringLength.
  for (int i = 0; i < 3; ++i) {
    if (!ReadInlineString(cursor, text)) return false;
  }
  return true;
}

bool ReadStringTable(CompiledScriptCursor& cursor, std::vector<std::string>& strings) {
  uint16_t count = 0;
  // Each entry needs at least its 2-byte length, so 100 strings require 200 bytes left; checking
  // this first keeps a bad count from sizing the vector.
  if (!cursor.ReadU16(count) || size_t(count) * 2 > cursor.Left()) return false;
  strings.resize(count);
  for (std::string& text : strings) {
    uint16_t length = 0;
    if (!cursor.ReadU16(length) || length > CompiledScriptReader::kMaxStringLength || !cursor.ReadBytes(length, text)) {
      return false;
    }
  }
  return true;
}

bool SkipDebugInfo(CompiledScriptCursor& cursor) {
  uint8_t hasDebugInfo = 0;
  if (!cursor.ReadU8(hasDebugInfo)) return false;
  if (hasDebugInfo == 0) return true;
  uint64_t modified = 0;
  uint16_t functions = 0;
  if (!cursor.ReadU64(modified) || !cursor.ReadU16(functions)) return false;
  // An entry takes 9 bytes (three references, kind, line count) plus 2 per line, so one with 10
  // lines is 29 bytes long.
  for (uint32_t i = 0; i < functions; ++i) {
    uint8_t kind = 0;
    uint16_t lines = 0;
    // Object, state and function names, stepped over unresolved.
    if (!cursor.Skip(6) || !cursor.ReadU8(kind) || kind >= 3 || !cursor.ReadU16(lines) || !cursor.Skip(2u * lines)) {
      return false;
    }
  }
  return true;
}

bool SkipUserFlags(CompiledScriptCursor& cursor) {
  uint16_t count = 0;
  // Each flag entry is 3 bytes; a count of 0 skips nothing and succeeds.
  return cursor.ReadU16(count) && cursor.Skip(3u * count);
}

bool ReadObjectRecord(CompiledScriptCursor& cursor, const std::vector<std::string>& strings, CompiledScriptClass& out) {
  std::string docstring, autoState;
  uint16_t variables = 0;
  // The docstring and auto state are not kept, but a bad index in either still fails the record.
  if (!ReadStringReference(cursor, strings, out.m_parentName) || !ReadStringReference(cursor, strings, docstring) ||
      !cursor.ReadU32(out.m_userFlags) || !ReadStringReference(cursor, strings, autoState) ||
      !cursor.ReadU16(variables)) {
    return false;
  }
  // A variable takes at least 9 bytes: two references, its flags and a value kind.
  if (size_t(variables) * 9 > cursor.Left()) return false;
  out.m_variables.resize(variables);
  for (CompiledScriptVariable& variable : out.m_variables) {
    if (!ReadStringReference(cursor, strings, variable.m_name) ||
        !ReadStringReference(cursor, strings, variable.m_typeName) || !cursor.ReadU32(variable.m_userFlags) ||
        !SkipValueRecord(cursor, true)) {
      return false;
    }
  }
  // Whatever follows the variables in the record stays unread, as the caller needs nothing further
  // from it.
  return true;
}

}  // namespace

bool CompiledScriptReader::ReadClass(const uint8_t* data, size_t size, const char* className, CompiledScriptClass& out) {
  // Cleared up front, and again after a failed record, so that a false result always leaves an
  // empty class.
  out = CompiledScriptClass();
  if (data == nullptr || className == nullptr || className[0] == '\0') return false;
  CompiledScriptCursor cursor(data, size);
  std::vector<std::string> strings;
  if (!ReadHeader(cursor) || !ReadStringTable(cursor, strings) || !SkipDebugInfo(cursor) || !SkipUserFlags(cursor)) {
    return false;
  }
  uint16_t objects = 0;
  if (!cursor.ReadU16(objects)) return false;
  for (uint32_t i = 0; i < objects; ++i) {
    std::string name;
    uint32_t recordSize = 0;
    CompiledScriptCursor record(nullptr, 0);
    if (!ReadStringReference(cursor, strings, name) || !cursor.ReadU32(recordSize) || !cursor.Split(recordSize, record)) {
      return false;
    }
    // Other classes are stepped over by their size.
    if (strcasecmp(name.c_str(), className) != 0) continue;
    // The first class with a matching name decides the result: when its record is bad, no later
    // object is tried.
    out.m_name = name;
    if (ReadObjectRecord(record, strings, out)) return true;
    out = CompiledScriptClass();
    return false;
  }
  return false;
}

// Strips a trailing "[]" before comparing names: "int[]" becomes "int", finds code 3 and returns
// 13. Any name outside the table, even an empty one, counts as an object type.
uint32_t CompiledScriptReader::GetTypeWord(const std::string& typeName) {
  std::string base = typeName;
  const bool array = base.size() >= 2 && base.compare(base.size() - 2, 2, "[]") == 0;
  if (array) base.resize(base.size() - 2);
  struct Basic {
    const char* m_name;
    uint32_t m_code;
  };
  static constexpr Basic kBasicTypes[] = {{"NONE", 0}, {"STRING", 2}, {"INT", 3}, {"FLOAT", 4}, {"BOOL", 5}};
  for (const Basic& basic : kBasicTypes) {
    if (strcasecmp(base.c_str(), basic.m_name) != 0) continue;
    // Tested before the array offset is added, which would turn "NONE[]" into 10.
    if (basic.m_code == 0) return 0;
    return array ? basic.m_code + 10 : basic.m_code;
  }
  // An object type; its lowest bit marks an array.
  return array ? 17u : 16u;
}

}  // namespace QXScript
