#pragma once
// QXScript::ScriptSaveTypeTable: the script types a save refers to, each
// with its parents, written after the save's string table: name, parent
// name, own variable count, then each own variable's name and type name.
// Held by the machine between the rebuild of a save's tables and their
// release; one thread at a time.

#include <cstdint>
#include <memory>

#include "QXCore/QXTScatterTable.h"
#include "QXScript/QXScriptObjectTypeInfo.h"

class QXStorage;

namespace QXScript {

class ScriptStringTableWriter;

class ScriptSaveTypeTable {
 public:
  ScriptSaveTypeTable();
  ScriptSaveTypeTable(const ScriptSaveTypeTable&) = delete;
  ScriptSaveTypeTable& operator=(const ScriptSaveTypeTable&) = delete;
  ~ScriptSaveTypeTable();

  // Enters the type and then each parent, up to the first already entered,
  // adding each one's name and its own variables' names and type names to
  // strings.
  void AddTypeChain(QXScriptObjectTypeInfo* type, ScriptStringTableWriter& strings);
  // u32 type count, then the types in table order; false when nothing was
  // ever entered or at the first failed write.
  [[nodiscard]] bool Write(QXStorage& storage, const ScriptStringTableWriter& strings) const;
  void Clear() { m_types.reset(); }
  uint32_t GetCount() const { return m_types ? m_types->GetCount() : 0; }

 private:
  std::unique_ptr<QXTScatterTable<QXFixedString, QXScriptObjectTypeInfo::Pointer>> m_types;
};

}  // namespace QXScript
