#pragma once
// QXScript::ScriptSaveTypeTable: the type table a save writes: every script
// type its objects use, with its parents, by name. Its names go into the
// save's string table as they are added. Built and written on one thread.

#include <cstdint>
#include <memory>

#include "QXCore/QXTScatterTable.h"
#include "QXScript/QXScriptObjectTypeInfo.h"

class QXStorage;

namespace QXScript {

class ScriptStringTableWriter;

class ScriptSaveTypeTable {
 public:
  // Enters the type and its parents up to the first already present, with
  // the names of each one's own variables and their types in strings.
  void AddTypeChain(QXScriptObjectTypeInfo* type, ScriptStringTableWriter& strings);
  // u32 count, then per type its name, its parent's name ("" for a root),
  // u32 own variable count and each variable's name and type name. False
  // when nothing was added or a write fails.
  [[nodiscard]] bool Write(QXStorage& storage, const ScriptStringTableWriter& strings) const;
  void Clear() { m_types.reset(); }
  uint32_t GetCount() const { return m_types ? m_types->GetCount() : 0; }

 private:
  std::unique_ptr<QXTScatterTable<QXFixedString, QXScriptObjectTypeInfo::Pointer>> m_types;
};

}  // namespace QXScript
