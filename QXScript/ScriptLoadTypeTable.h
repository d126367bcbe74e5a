#pragma once
// QXScript::ScriptLoadTypeTable: the type table of a save being loaded,
// mapped onto the types loaded now: for each saved type its parent's name
// and, per saved variable, the index of the live variable it is read into
// (-1 to skip it). Lives for one load; one thread at a time.

#include <cstdint>
#include <vector>

#include "QXCore/QXTScatterTable.h"
#include "QXSystem/QXFixedString.h"

class QXScriptIVirtualMachine;
class QXStorage;

namespace QXScript {

class ErrorLogger;
class ScriptStringTableReader;

class ScriptLoadTypeTable {
 public:
  ScriptLoadTypeTable() = default;
  ScriptLoadTypeTable(const ScriptLoadTypeTable&) = delete;
  ScriptLoadTypeTable& operator=(const ScriptLoadTypeTable&) = delete;
  ~ScriptLoadTypeTable() { Clear(); }

  // Reads the table, asking machine for each saved type; types and
  // variables that no longer fit are warned about (severity 1) and skipped.
  // False at the first failed read or a count the storage cannot hold.
  [[nodiscard]] bool Read(QXStorage& storage, ScriptStringTableReader& strings, QXScriptIVirtualMachine* machine,
                          ErrorLogger* logger);
  // The mapping of an object of the type: its root's records first. False
  // when a type of the chain has no record or a name comes round again.
  [[nodiscard]] bool GetVariableMapping(const QXFixedString& typeName, std::vector<int32_t>& mapping) const;
  void Clear();
  uint32_t GetCount() const { return m_records.GetCount(); }

 private:
  struct Record {
    QXFixedString m_parentName;
    std::vector<int32_t> m_mapping;
  };
  QXTScatterTable<QXFixedString, Record*> m_records;
};

}  // namespace QXScript
