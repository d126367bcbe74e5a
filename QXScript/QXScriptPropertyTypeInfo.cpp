/*
 * Holds what is known about one property and hands out its accessor functions. The sign of the
 * auto variable index splits properties into two forms. From 0 up, accessors are made on request
 * over that variable; below 0, they are the functions stored at construction. Callers get either
 * form through the same two methods.
 */
#include "QXScript/QXScriptPropertyTypeInfo.h"

#include "QXCore/IAssertionHandler.h"
#include "QXScript/QXScriptInternalAutoPropFunction.h"

namespace {

constexpr const char* kPropertyFile = "QXScript\\QXScriptPropertyTypeInfo";

}  // namespace

QXScriptPropertyTypeInfo::QXScriptPropertyTypeInfo(const QXFixedString& owningTypeName, const QXFixedString& name,
                                                   QXScriptVariable::TypeWord type, uint32_t access,
                                                   QXScript::ICallable* getFunction,
                                                   QXScript::ICallable* setFunction, int32_t autoVariableIndex,
                                                   uint32_t userFlags, const QXFixedString& documentation)
    : m_owningTypeName(owningTypeName),
      m_name(name),
      m_type(type),
      m_access(access),
      m_autoVariableIndex(autoVariableIndex),
      m_userFlags(userFlags),
      m_documentation(documentation) {
  // An auto-property leaves here with both function pointers empty, even if functions were passed
  // in, since the getters below do not read them for it.
  if (autoVariableIndex >= 0) return;
  if ((access & kReadable) != 0) {
    if (getFunction == nullptr) {
      ReportAssertionFailure(kPropertyFile, __LINE__, "Empty get function for readable non-auto property");
    }
    m_getFunction = getFunction;
  }
  if ((access & kWritable) != 0) {
    if (setFunction == nullptr) {
      ReportAssertionFailure(kPropertyFile, __LINE__, "Empty set function for settable non-auto property");
    }
    m_setFunction = setFunction;
  }
}

int32_t QXScriptPropertyTypeInfo::GetAutoVariableIndex() const {
  if (m_autoVariableIndex < 0) {
    ReportAssertionFailure(kPropertyFile, __LINE__, "Getting the variable index of a property that's not an auto-prop");
  }
  return m_autoVariableIndex;
}

void QXScriptPropertyTypeInfo::GetGetFunction(QXScript::CallablePointer& function) const {
  if (IsAutoProperty()) {
    // Each request makes another function object and the property keeps no pointer to it, so two
    // requests give two different addresses.
    function = new QXScriptInternalAutoPropFunction(QXScript::kFunctionPropertyGet, m_owningTypeName, m_name, m_type,
                                                    m_autoVariableIndex);
  } else {
    function = m_getFunction;
  }
}

void QXScriptPropertyTypeInfo::GetSetFunction(QXScript::CallablePointer& function) const {
  if (IsAutoProperty()) {
    function = new QXScriptInternalAutoPropFunction(QXScript::kFunctionPropertySet, m_owningTypeName, m_name, m_type,
                                                    m_autoVariableIndex);
  } else {
    // Null for a property without kWritable, because the constructor stores a set function only
    // with that bit.
    function = m_setFunction;
  }
}
