#pragma once
// QXScript::ScriptStringTableReader: the string table in front of a
// compiled script file's or a save's records, which the records refer to by
// 16-bit index. The texts are kept in blocks of 4,096 bytes (a text too long
// for one block gets a block of its own) and interned only when a reference
// to them is first read. One reader per file reader; one thread at a time.

#include <cstdint>

#include "QXSystem/QXFixedString.h"

class QXStorage;

namespace QXScript {

class ScriptStringTableReader {
 public:
  static constexpr uint32_t kBlockTextSize = 4096;

  ScriptStringTableReader() = default;
  ScriptStringTableReader(const ScriptStringTableReader&) = delete;
  ScriptStringTableReader& operator=(const ScriptStringTableReader&) = delete;
  ~ScriptStringTableReader() { Clear(); }

  // Clears the table and reads a whole one: u16 count, then per entry a u16
  // length and its bytes. False on the first short read (count 0 after a
  // failed count; a count or length the storage cannot hold fails at once).
  [[nodiscard]] bool Read(QXStorage& storage);
  // Reads a u16 index: an index below the count gives that entry's string;
  // a failed read or an index at or past the count gives "" and false.
  [[nodiscard]] bool ReadReference(QXStorage& storage, QXFixedString& out);
  // Reads and drops a u16 index.
  [[nodiscard]] bool SkipReference(QXStorage& storage);
  // Frees the texts, the strings and the pointers; count 0.
  void Clear();

  uint32_t GetCount() const { return m_count; }
  // The text of entry index, without interning it; null past the count or
  // for an entry that failed to read.
  const char* GetText(uint32_t index) const;
  // How many text blocks the table holds (its memory, for tests).
  uint32_t GetBlockCount() const;

 private:
  struct TextBlock;
  // Room for length bytes and a terminator: the current block, or a new one.
  char* TakeText(uint32_t length);

  const char** m_texts = nullptr;
  TextBlock* m_blocks = nullptr;
  QXFixedString* m_strings = nullptr;
  uint16_t m_count = 0;
};

}  // namespace QXScript
