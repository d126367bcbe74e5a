#pragma once
// QXScript::ScriptStringTableWriter: builds the string table that a written
// compiled script or save puts in front of its records: each string once,
// numbered in the order it was first added, written as u16 count and then
// u16 length and bytes per string. One thread at a time.

#include <cstdint>
#include <memory>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXSystem/QXFixedString.h"

class QXStorage;

namespace QXScript {

class ScriptStringTableWriter {
 public:
  static constexpr uint32_t kMaxStrings = 65535;

  ScriptStringTableWriter();
  ScriptStringTableWriter(const ScriptStringTableWriter&) = delete;
  ScriptStringTableWriter& operator=(const ScriptStringTableWriter&) = delete;
  ~ScriptStringTableWriter();

  // Gives a new string the next index; a string already added is left alone.
  // A table already holding 65,535 strings reports "String table too large"
  // and takes no more.
  void Add(const QXFixedString& text);
  // Writes the string's u16 index; false (nothing written) for a string
  // never added or a failed write.
  [[nodiscard]] bool WriteReference(QXStorage& storage, const QXFixedString& text) const;
  // The whole table; false at the first failed write. A text longer than
  // 65,535 bytes reports "String too long for short size header" and fails.
  [[nodiscard]] bool Write(QXStorage& storage) const;
  void Clear();

  uint32_t GetCount() const { return m_strings ? m_strings->GetSize() : 0; }
  // The index of an added string; false for one never added.
  bool Find(const QXFixedString& text, uint16_t& index) const;
  const QXFixedString& GetString(uint32_t index) const;

 private:
  std::unique_ptr<QXTArray<QXFixedString>> m_strings;
  std::unique_ptr<QXTScatterTable<QXFixedString, uint16_t>> m_indices;
};

}  // namespace QXScript
