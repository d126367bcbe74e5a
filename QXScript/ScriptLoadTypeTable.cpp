#include "QXScript/ScriptLoadTypeTable.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/QXScriptUtilities.h"
#include "QXScript/ScriptStringTableReader.h"
#include "QXSystem/QXStorage.h"

namespace QXScript {

namespace {

// The smallest saved type (two references and a count) and variable (two references).
constexpr uint32_t kSavedTypeBytes = 8;
constexpr uint32_t kSavedVariableBytes = 4;

uint32_t LoadTableBytesLeft(const QXStorage& storage) {
  const uint32_t size = storage.GetSize();
  const uint32_t position = storage.GetPosition();
  return position < size ? size - position : 0;
}

const char* LoadTableText(const QXFixedString& text) { return text.c_str() != nullptr ? text.c_str() : ""; }

void PostLoadTableWarning(QXScriptIVirtualMachine& machine, const char* text) {
  if (ErrorLogger* logger = machine.GetErrorLogger()) logger->PostError(text, kSeverityWarning);
}

}  // namespace

void ScriptLoadTypeTable::Clear() {
  for (auto it = m_records.Begin(); !it.IsEnd(); it.Next()) delete *it.GetValue();
  m_records.Clear();
}

bool ScriptLoadTypeTable::Read(QXStorage& storage, ScriptStringTableReader& strings,
                               QXScriptIVirtualMachine& machine) {
  Clear();
  uint32_t typeCount = 0;
  if (storage.ReadU32(typeCount) != 0) return false;
  if (typeCount > LoadTableBytesLeft(storage) / kSavedTypeBytes) return false;
  char text[1024];
  for (uint32_t t = 0; t < typeCount; ++t) {
    QXFixedString name;
    QXFixedString parentName;
    uint32_t variableCount = 0;
    if (!strings.ReadReference(storage, name) || !strings.ReadReference(storage, parentName) ||
        storage.ReadU32(variableCount) != 0) {
      return false;
    }
    if (variableCount > LoadTableBytesLeft(storage) / kSavedVariableBytes) return false;
    QXScriptObjectTypeInfo::Pointer type;
    const bool live = machine.GetLinkedType(name, type);
    if (!live) {
      snprintf(text, sizeof(text),
               "Unable to get type %s referenced by the save game. Objects of this type will not be loaded.",
               LoadTableText(name));
      PostLoadTableWarning(machine, text);
    }
    QXTScatterTable<QXFixedString, uint32_t> indices;
    if (live) type->BuildVariableIndexMap(indices, true);
    auto record = std::make_unique<Record>();
    record->m_parentName = parentName;
    for (uint32_t v = 0; v < variableCount; ++v) {
      QXFixedString variableName;
      QXFixedString typeName;
      if (!strings.ReadReference(storage, variableName) || !strings.ReadReference(storage, typeName)) return false;
      if (!live) continue;
      int32_t mapped = -1;
      uint32_t index = 0;
      QXScriptVariable::TypeWord savedType = 0;
      if (!indices.Lookup(variableName, index)) {
        snprintf(text, sizeof(text),
                 "Variable %s on script %s loaded from save not found within the actual object. This variable will "
                 "be skipped.",
                 LoadTableText(variableName), LoadTableText(name));
        PostLoadTableWarning(machine, text);
      } else if (!QXScriptUtilities::GetTypeFromName(typeName, &machine, savedType)) {
        snprintf(text, sizeof(text),
                 "Variable %s on script %s has an invalid type %s loaded from save. This variable will be skipped.",
                 LoadTableText(variableName), LoadTableText(name), LoadTableText(typeName));
        PostLoadTableWarning(machine, text);
      } else if (savedType != type->GetVariableType(variableName, true)) {
        snprintf(text, sizeof(text),
                 "Type of variable %s on script %s, which is %s, doesn't match the type loaded in the actual object. "
                 "This variable will be skipped.",
                 LoadTableText(variableName), LoadTableText(name), LoadTableText(typeName));
        PostLoadTableWarning(machine, text);
      } else {
        mapped = int32_t(index);
      }
      record->m_mapping.Add(mapped);
    }
    if (!live) continue;
    Record* replaced = nullptr;
    if (m_records.Lookup(name, replaced)) delete replaced;
    m_records.Insert(name, record.release());
  }
  return true;
}

bool ScriptLoadTypeTable::GetVariableMapping(const QXFixedString& typeName, QXTArray<int32_t>& mapping) const {
  mapping.Clear(true);
  std::vector<const Record*> chain;
  std::vector<QXFixedString> seen;
  QXFixedString name = typeName;
  for (;;) {
    // A name met again would walk the loop for ever: such a table maps nothing.
    for (const QXFixedString& earlier : seen) {
      if (earlier == name) return false;
    }
    seen.push_back(name);
    Record* record = nullptr;
    if (!m_records.Lookup(name, record) || record == nullptr) return false;
    chain.push_back(record);
    if (record->m_parentName.GetLength() == 0) break;
    name = record->m_parentName;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (uint32_t i = 0; i < (*it)->m_mapping.GetSize(); ++i) mapping.Add((*it)->m_mapping[i]);
  }
  return true;
}

}  // namespace QXScript
