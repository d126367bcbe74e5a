#pragma once
// QXScriptInternalVDescTable: a function's parameters (in call order) and
// then its locals, each a name and a type word, in one block behind a count.
// Tables are moved, never copied. A name index (open addressing over the
// CRC-32 of the upper-cased names, in the building thread's scrap heap)
// serves the resolution of a function's identifiers on that thread.

#include <cstdint>

#include "QXScript/QXScriptVariable.h"
#include "QXSystem/QXFixedString.h"

class QXScriptInternalVDescTable {
 public:
  static constexpr uint32_t kEmptySlot = 0x1FFFF;

  QXScriptInternalVDescTable() = default;
  // Entries with empty names and type 0; counts beyond 16 bits are reported
  // ("Value out of 16-bit range") and cut.
  QXScriptInternalVDescTable(uint32_t parameterCount, uint32_t localCount);
  QXScriptInternalVDescTable(QXScriptInternalVDescTable&& other) noexcept;
  QXScriptInternalVDescTable& operator=(QXScriptInternalVDescTable&& other) noexcept;
  QXScriptInternalVDescTable(const QXScriptInternalVDescTable&) = delete;
  QXScriptInternalVDescTable& operator=(const QXScriptInternalVDescTable&) = delete;
  ~QXScriptInternalVDescTable();

  uint32_t GetParameterCount() const { return m_parameterCount; }
  uint32_t GetTotalCount() const { return m_totalCount; }
  // An index past the end gives an empty name and type 0.
  void GetEntry(uint32_t index, QXFixedString& name, QXScriptVariable::TypeWord& type) const;
  void SetEntry(uint32_t index, const QXFixedString& name, QXScriptVariable::TypeWord type);

  // Builds the name index (replacing an older one); FindByName answers from it.
  void BuildNameIndex();
  bool FindByName(const QXFixedString& name, uint32_t& index) const;
  uint32_t GetNameIndexSlotCount() const { return m_slotCount; }
  // Gives the index's memory back (also on destruction and move).
  void ReleaseNameIndex();

 private:
  struct Entry {
    QXFixedString m_name;
    QXScriptVariable::TypeWord m_type = 0;
  };
  static uint32_t HashName(const QXFixedString& name);
  Entry* GetEntries() const;
  void Free();

  void* m_block = nullptr;  // u32 count, then the entries
  uint16_t m_parameterCount = 0;
  uint16_t m_totalCount = 0;
  uint32_t* m_slots = nullptr;
  uint32_t m_slotCount = 0;
};
