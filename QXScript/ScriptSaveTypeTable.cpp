#include "QXScript/ScriptSaveTypeTable.h"

#include "QXScript/QXScriptUtilities.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXSystem/QXStorage.h"

namespace QXScript {

namespace {

// Hands each own variable's name and type to a function.
template <class Function>
class SaveTypeVariableVisitor : public QXScriptObjectTypeInfo::IVariableVisitor {
 public:
  explicit SaveTypeVariableVisitor(Function function) : m_function(function) {}
  uint32_t Visit(const QXFixedString& name, QXScriptVariable::TypeWord type, uint32_t) override {
    return m_function(name, type) ? 1 : 0;
  }

 private:
  Function m_function;
};

template <class Function>
uint32_t ForEachOwnVariable(const QXScriptObjectTypeInfo& type, Function function) {
  SaveTypeVariableVisitor<Function> visitor(function);
  return type.ForEachVariable(visitor, QXScriptObjectTypeInfo::kOwnOnly);
}

}  // namespace

void ScriptSaveTypeTable::AddTypeChain(QXScriptObjectTypeInfo* type, ScriptStringTableWriter& strings) {
  if (!m_types) m_types = std::make_unique<QXTScatterTable<QXFixedString, QXScriptObjectTypeInfo::Pointer>>();
  for (QXScriptObjectTypeInfo* link = type; link != nullptr; link = link->GetParent()) {
    if (m_types->ContainsKey(link->GetName())) break;
    m_types->Insert(link->GetName(), QXScriptObjectTypeInfo::Pointer(link));
    strings.Add(link->GetName());
    if (link->GetParent() == nullptr) strings.Add(GetEmptyFixedString());
    ForEachOwnVariable(*link, [&strings](const QXFixedString& name, QXScriptVariable::TypeWord variableType) {
      QXFixedString typeName;
      QXScriptUtilities::GetTypeName(variableType, typeName);
      strings.Add(name);
      strings.Add(typeName);
      return true;
    });
  }
}

bool ScriptSaveTypeTable::Write(QXStorage& storage, const ScriptStringTableWriter& strings) const {
  if (!m_types) return false;
  if (storage.WriteU32(m_types->GetCount()) != 0) return false;
  for (auto it = m_types->Begin(); !it.IsEnd(); it.Next()) {
    const QXScriptObjectTypeInfo& type = **it.GetValue();
    const QXScriptObjectTypeInfo* parent = type.GetParent();
    if (!strings.WriteReference(storage, type.GetName()) ||
        !strings.WriteReference(storage, parent != nullptr ? parent->GetName() : GetEmptyFixedString()) ||
        storage.WriteU32(type.GetVariableCount()) != 0) {
      return false;
    }
    const uint32_t answer =
        ForEachOwnVariable(type, [&](const QXFixedString& name, QXScriptVariable::TypeWord variableType) {
          QXFixedString typeName;
          QXScriptUtilities::GetTypeName(variableType, typeName);
          return strings.WriteReference(storage, name) && strings.WriteReference(storage, typeName);
        });
    if (answer != 1) return false;
  }
  return true;
}

}  // namespace QXScript
