/*
 * Keeps the process-wide table of shader declarations, guarded by one mutex, and loads, saves,
 * compares and clones the two 16-bit values a block adds to the kit's additional geometry data. A
 * block stores only a declaration index; its own methods here never look the declaration up.
 */
#include "Gamebryo/CoreLibs/NiMain/QXPackedAdditionalGeometryData.h"

#include <mutex>
#include <vector>

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXPackedAdditionalGeometryData::ms_RTTI("QXPackedAdditionalGeometryData",
                                                      &NiAdditionalGeometryData::ms_RTTI);

namespace {

struct DeclarationTable {
  std::mutex m_mutex;
  std::vector<NiPointer<NiRefObject>> m_entries;
};

// C++ guarantees that a function's static is initialised once, even when several threads make the
// first call together.
DeclarationTable& GetTable() {
  static DeclarationTable* table = new DeclarationTable;  // lives to the end: shutdown may run late
  return *table;
}

}  // namespace

NiObject* QXPackedAdditionalGeometryData::CreateObject() { return new QXPackedAdditionalGeometryData; }

void QXPackedAdditionalGeometryData::SetShaderDeclaration(uint16_t index, NiRefObject* declaration) {
  DeclarationTable& table = GetTable();
  std::lock_guard<std::mutex> lock(table.m_mutex);
  // Growing fills the gap with null entries: setting index 5 in an empty table makes its size 6,
  // with 0 to 4 null.
  if (index >= table.m_entries.size()) table.m_entries.resize(size_t(index) + 1);
  table.m_entries[index] = declaration;
}

// The lock covers the lookup only, and the raw pointer carries no reference for the caller, so it
// stays valid only while someone holds one.
NiRefObject* QXPackedAdditionalGeometryData::GetShaderDeclaration(uint16_t index) {
  DeclarationTable& table = GetTable();
  std::lock_guard<std::mutex> lock(table.m_mutex);
  return index < table.m_entries.size() ? static_cast<NiRefObject*>(table.m_entries[index]) : nullptr;
}

uint32_t QXPackedAdditionalGeometryData::GetShaderDeclarationCount() {
  DeclarationTable& table = GetTable();
  std::lock_guard<std::mutex> lock(table.m_mutex);
  // This is the table's size, null entries included, and not the number of declarations set.
  return static_cast<uint32_t>(table.m_entries.size());
}

void QXPackedAdditionalGeometryData::ReleaseShaderDeclarations() {
  // std::mutex is not recursive, so a destructor that called back into the table while the lock
  // was held would deadlock.
  std::vector<NiPointer<NiRefObject>> released;
  {
    DeclarationTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.m_mutex);
    released.swap(table.m_entries);
  }
  // The references drop here, outside the lock (a destructor may look at the table).
}

// After the kit's fields: two u32 values whose low 16 bits are kept.
void QXPackedAdditionalGeometryData::LoadBinary(NiStream& stream) {
  NiAdditionalGeometryData::LoadBinary(stream);
  uint32_t index = 0, second = 0;
  stream.Read(index);
  stream.Read(second);
  m_uiShaderDeclarationIndex = static_cast<uint16_t>(index);
  m_usSecondValue = static_cast<uint16_t>(second);
}

void QXPackedAdditionalGeometryData::SaveBinary(NiStream& stream) {
  NiAdditionalGeometryData::SaveBinary(stream);
  // Widened to 32 bits to match the two u32 reads in LoadBinary; the order must match too.
  stream.Write(static_cast<uint32_t>(m_uiShaderDeclarationIndex));
  stream.Write(static_cast<uint32_t>(m_usSecondValue));
}

bool QXPackedAdditionalGeometryData::IsEqual(NiObject* other) {
  // The unchecked cast below relies on the base comparison having turned away objects of another
  // type.
  if (!NiAdditionalGeometryData::IsEqual(other)) return false;
  auto* data = static_cast<QXPackedAdditionalGeometryData*>(other);
  return m_uiShaderDeclarationIndex == data->m_uiShaderDeclarationIndex && m_usSecondValue == data->m_usSecondValue;
}

void QXPackedAdditionalGeometryData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiAdditionalGeometryData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(ms_RTTI.GetName());
  strings->push_back(
      NiGetViewerString("m_uiShaderDeclarationIndex", static_cast<unsigned int>(m_uiShaderDeclarationIndex)));
}

NiObject* QXPackedAdditionalGeometryData::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXPackedAdditionalGeometryData;
  // This copies the base class's fields only, so a field added to this class needs its own line
  // below.
  CopyMembers(clone, process);
  clone->m_uiShaderDeclarationIndex = m_uiShaderDeclarationIndex;
  clone->m_usSecondValue = m_usSecondValue;
  return clone;
}
