#pragma once
// QXScript::ScriptLoadTypeTable: the type table of a save being read: for
// every saved script type its parent's name and where each of its saved
// variables goes in the live type (the variable's index, or -1 to skip it).
// Built once per load on the loading thread, read while objects load.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXSystem/QXFixedString.h"

class QXScriptIVirtualMachine;
class QXStorage;

namespace QXScript {

class ScriptStringTableReader;

class ScriptLoadTypeTable {
 public:
  ScriptLoadTypeTable() = default;
  ScriptLoadTypeTable(const ScriptLoadTypeTable&) = delete;
  ScriptLoadTypeTable& operator=(const ScriptLoadTypeTable&) = delete;
  ~ScriptLoadTypeTable() { Clear(); }

  // Reads the saved types and maps their variables onto the machine's
  // linked types; problems of a type or variable are warnings and skip it.
  // False at the first short read or a count the bytes left cannot hold.
  [[nodiscard]] bool Read(QXStorage& storage, ScriptStringTableReader& strings, QXScriptIVirtualMachine& machine);
  // The mapping of an object of the type: its records' mappings, root type
  // first. False when a record is missing or a parent name comes back.
  [[nodiscard]] bool GetVariableMapping(const QXFixedString& typeName, QXTArray<int32_t>& mapping) const;
  void Clear();
  uint32_t GetCount() const { return m_records.GetCount(); }

 private:
  struct Record {
    QXFixedString m_parentName;
    QXTArray<int32_t> m_mapping;
  };

  QXTScatterTable<QXFixedString, Record*> m_records;
};

}  // namespace QXScript
