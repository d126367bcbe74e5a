/*
 * Turns the type table of a save into one record per usable type, found by type name. Read
 * resolves each saved type and variable against the machine and keeps only indices;
 * GetVariableMapping later joins the records along the parent names the save gave, not along the
 * live types' parents. The table owns its records through plain pointers, so whatever drops or
 * replaces an entry has to delete the record too.
 */
#include "QXScript/ScriptLoadTypeTable.h"

#include <cstdio>

#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXScript/QXScriptUtilities.h"
#include "QXScript/ScriptStringTableReader.h"
#include "QXScript/ScriptStorageReads.h"

namespace QXScript {

namespace {


// All three texts are passed whatever the format uses; snprintf ignores the surplus ones and cuts
// the message at 1023 characters.
void Warn(ErrorLogger* logger, const char* format, const char* first, const char* second, const char* third) {
  if (logger == nullptr) return;
  char message[1024];
  std::snprintf(message, sizeof(message), format, first, second, third);
  logger->PostError(message, kSeverityWarning);
}

}  // namespace

void ScriptLoadTypeTable::Clear() {
  for (auto it = m_records.Begin(); !it.IsEnd(); it.Next()) delete *it.GetValue();
  m_records.Clear();
}

bool ScriptLoadTypeTable::Read(QXStorage& storage, ScriptStringTableReader& strings, QXScriptIVirtualMachine* machine,
                               ErrorLogger* logger) {
  Clear();
  // A type takes at least two references and its count.
  uint32_t count = 0;
  // Eight bytes per type bound the count: with 80 bytes left, more than 10 types are refused
  // before the loop starts.
  if (storage.ReadU32(count) != 0 || count > GetBytesLeft(storage) / 8) return false;
  for (uint32_t i = 0; i < count; ++i) {
    QXFixedString name, parentName;
    uint32_t variableCount = 0;
    // Each variable takes two references, so 40 bytes left allow at most 10. The test has to come
    // before the reserve below, which would otherwise ask for whatever number the data holds.
    if (!strings.ReadReference(storage, name) || !strings.ReadReference(storage, parentName) ||
        storage.ReadU32(variableCount) != 0 || variableCount > GetBytesLeft(storage) / 4) {
      return false;
    }
    QXScriptObjectTypeInfo::Pointer type;
    // A type not loaded yet is loaded now: a save may be read into a machine that has not met it.
    const bool live = machine != nullptr &&
                      (machine->GetLinkedType(name, type) || machine->GetOrLoadType(name, type)) &&
                      type.Get() != nullptr && type->GetLinkState() == QXScriptObjectTypeInfo::kLinkedValid;
    if (!live) {
      Warn(logger, "Unable to get type %s referenced by the save game. Objects of this type will not be loaded.",
           name.c_str(), "", "");
    }
    QXTScatterTable<QXFixedString, uint32_t> liveIndices;
    if (live) type->BuildVariableIndexMap(liveIndices, true);
    auto* record = new Record;
    record->m_parentName = parentName;
    record->m_mapping.reserve(variableCount);
    for (uint32_t v = 0; v < variableCount; ++v) {
      QXFixedString variableName, typeName;
      // Read even for a type that is not live, because the next type's entry begins only after
      // these references.
      if (!strings.ReadReference(storage, variableName) || !strings.ReadReference(storage, typeName)) {
        delete record;
        return false;
      }
      if (!live) continue;
      uint32_t index = 0;
      QXScriptVariable::TypeWord saved = 0;
      // Stays -1 unless the variable exists, its saved type name resolves and both types agree.
      // One entry is pushed per saved variable, skipped or not, so that positions match the saved
      // order: if the second of three is gone and the others live at 4 and 5, the mapping is 4,
      // -1, 5.
      int32_t mapped = -1;
      if (!liveIndices.Lookup(variableName, index)) {
        Warn(logger,
             "Variable %s on script %s loaded from save not found within the actual object. This variable will be "
             "skipped.",
             variableName.c_str(), name.c_str(), "");
      } else if (!QXScriptUtilities::GetTypeFromName(typeName, machine, saved)) {
        Warn(logger, "Variable %s on script %s has an invalid type %s loaded from save. This variable will be skipped.",
             variableName.c_str(), name.c_str(), typeName.c_str());
      } else if (saved != type->GetVariableType(variableName, true)) {
        Warn(logger,
             "Type of variable %s on script %s, which is %s, doesn't match the type loaded in the actual object. "
             "This variable will be skipped.",
             variableName.c_str(), name.c_str(), typeName.c_str());
      } else {
        mapped = int32_t(index);
      }
      record->m_mapping.push_back(mapped);
    }
    if (!live) {
      // Without a record, GetVariableMapping answers false for this type and for every saved type
      // that has it as an ancestor.
      delete record;
      continue;
    }
    Record* old = nullptr;
    // When a name comes twice the later record counts; freeing the earlier one relies on Insert
    // replacing the value of an existing key.
    if (m_records.Lookup(name, old)) delete old;
    m_records.Insert(name, record);
  }
  return true;
}

bool ScriptLoadTypeTable::GetVariableMapping(const QXFixedString& typeName, std::vector<int32_t>& mapping) const {
  // Filled only after the whole chain has been found, so a false answer leaves it empty.
  mapping.clear();
  // The chain from the type up; a name met twice would never end the walk.
  std::vector<const Record*> chain;
  QXTScatterTable<QXFixedString, uint32_t> seen;
  QXFixedString name = typeName;
  while (true) {
    const Record* record = nullptr;
    Record* found = nullptr;
    if (seen.ContainsKey(name) || !m_records.Lookup(name, found)) return false;
    record = found;
    seen.Insert(name, 0);
    chain.push_back(record);
    if (record->m_parentName.GetLength() == 0) break;
    name = record->m_parentName;
  }
  // The chain was collected from the type upwards and is joined backwards: a type with the mapping
  // 5 under a parent with 0, -1 gives 0, -1, 5.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    mapping.insert(mapping.end(), (*it)->m_mapping.begin(), (*it)->m_mapping.end());
  }
  return true;
}

}  // namespace QXScript
