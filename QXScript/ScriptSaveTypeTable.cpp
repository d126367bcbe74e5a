/*
 * Gathers the types a save needs, each with its ancestors, and writes them as the table that
 * ScriptLoadTypeTable reads back. AddTypeChain has to run for the types first, as it also adds to
 * the string table the names that Write then stores as references.
 */
#include "QXScript/ScriptSaveTypeTable.h"

#include "QXScript/QXScriptUtilities.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXSystem/QXStorage.h"

namespace QXScript {

namespace {

// Calls back for each own variable of a type.
template <class Callback>
class OwnVariables : public QXScriptObjectTypeInfo::IVariableVisitor {
 public:
  explicit OwnVariables(Callback callback) : m_callback(callback) {}
  uint32_t Visit(const QXFixedString& name, QXScriptVariable::TypeWord type, uint32_t) override {
    // A true answer becomes 1, the result Write takes for a completed walk; a failed callback
    // gives 0.
    return m_callback(name, type) ? 1 : 0;
  }

 private:
  Callback m_callback;
};

template <class Callback>
uint32_t ForEachOwnVariable(const QXScriptObjectTypeInfo& type, Callback callback) {
  OwnVariables<Callback> visitor(callback);
  return type.ForEachVariable(visitor, QXScriptObjectTypeInfo::kOwnOnly);
}

}  // namespace

ScriptSaveTypeTable::ScriptSaveTypeTable() = default;
ScriptSaveTypeTable::~ScriptSaveTypeTable() = default;

void ScriptSaveTypeTable::AddTypeChain(QXScriptObjectTypeInfo* type, ScriptStringTableWriter& strings) {
  // Made even when type is null: Write fails without a table, while an empty one is written as a
  // count of 0.
  if (!m_types) m_types = std::make_unique<QXTScatterTable<QXFixedString, QXScriptObjectTypeInfo::Pointer>>();
  for (; type != nullptr; type = type->GetParent()) {
    // A type already present had its ancestors added by the same walk, so the rest of the chain
    // can be left out.
    if (m_types->ContainsKey(type->GetName())) return;
    m_types->Insert(type->GetName(), QXScriptObjectTypeInfo::Pointer(type));
    strings.Add(type->GetName());
    ForEachOwnVariable(*type, [&strings](const QXFixedString& name, QXScriptVariable::TypeWord word) {
      QXFixedString typeName;
      // Write builds the type name with the same call, so the text it refers to is the one added
      // here.
      QXScriptUtilities::GetTypeName(word, typeName);
      strings.Add(name);
      strings.Add(typeName);
      return true;
    });
    // A root type names the empty string as its parent.
    if (type->GetParent() == nullptr) strings.Add(GetEmptyFixedString());
  }
}

bool ScriptSaveTypeTable::Write(QXStorage& storage, const ScriptStringTableWriter& strings) const {
  if (!m_types || storage.WriteU32(m_types->GetCount()) != 0) return false;
  for (auto it = m_types->Begin(); !it.IsEnd(); it.Next()) {
    const QXScriptObjectTypeInfo& type = **it.GetValue();
    const QXScriptObjectTypeInfo* parent = type.GetParent();
    // The order is fixed by the loader: name, parent name, variable count, then a name and type
    // name per variable. The count must equal the number of pairs the walk below writes, or the
    // loader would take the next type's entry from the wrong place.
    if (!strings.WriteReference(storage, type.GetName()) ||
        !strings.WriteReference(storage, parent != nullptr ? parent->GetName() : GetEmptyFixedString()) ||
        storage.WriteU32(type.GetVariableCount()) != 0) {
      return false;
    }
    const uint32_t walked = ForEachOwnVariable(type, [&](const QXFixedString& name, QXScriptVariable::TypeWord word) {
      QXFixedString typeName;
      QXScriptUtilities::GetTypeName(word, typeName);
      return strings.WriteReference(storage, name) && strings.WriteReference(storage, typeName);
    });
    // A reference that could not be written ends the whole table here; what went out before it
    // stays in the storage.
    if (walked != 1) return false;
  }
  return true;
}

}  // namespace QXScript
