#pragma once
// QXScriptPropertyTypeInfo: one property of a linked script type: its
// owning type and name, type, access, the get and set functions of a
// property with functions of its own, or the variable behind an
// auto-property, its user flags and documentation.

#include <cstdint>

#include "QXScript/ICallable.h"

class QXScriptPropertyTypeInfo {
 public:
  enum : uint32_t { kReadable = 1, kWritable = 2 };

  // Empty names, type 0, access 0, no functions, no auto variable (-1), no flags.
  QXScriptPropertyTypeInfo() = default;
  // A readable non-auto property must bring a get function ("Empty get
  // function for readable non-auto property"), a writable one a set function
  // ("Empty set function for settable non-auto property"); functions are kept
  // only in those cases.
  QXScriptPropertyTypeInfo(const QXFixedString& owningTypeName, const QXFixedString& name,
                           QXScriptVariable::TypeWord type, uint32_t access, QXScript::ICallable* getFunction,
                           QXScript::ICallable* setFunction, int32_t autoVariableIndex, uint32_t userFlags,
                           const QXFixedString& documentation);

  const QXFixedString& GetOwningTypeName() const { return m_owningTypeName; }
  const QXFixedString& GetName() const { return m_name; }
  QXScriptVariable::TypeWord GetType() const { return m_type; }
  uint32_t GetAccess() const { return m_access; }
  uint32_t GetUserFlags() const { return m_userFlags; }
  const QXFixedString& GetDocumentation() const { return m_documentation; }
  bool IsAutoProperty() const { return m_autoVariableIndex >= 0; }
  // Reports "Getting the variable index of a property that's not an auto-prop" for the others.
  int32_t GetAutoVariableIndex() const;
  // The stored function; for an auto-property a new one over its variable.
  void GetGetFunction(QXScript::CallablePointer& function) const;
  void GetSetFunction(QXScript::CallablePointer& function) const;

 private:
  QXFixedString m_owningTypeName;
  QXFixedString m_name;
  QXScriptVariable::TypeWord m_type = 0;
  uint32_t m_access = 0;
  QXScript::CallablePointer m_getFunction;
  QXScript::CallablePointer m_setFunction;
  int32_t m_autoVariableIndex = -1;
  uint32_t m_userFlags = 0;
  QXFixedString m_documentation;
};
