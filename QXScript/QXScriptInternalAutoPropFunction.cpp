#include "QXScript/QXScriptInternalAutoPropFunction.h"

#include "QXCore/IAssertionHandler.h"

QXScriptInternalAutoPropFunction::QXScriptInternalAutoPropFunction(uint32_t kind, const QXFixedString& owningTypeName,
                                                                   const QXFixedString& propertyName,
                                                                   QXScriptVariable::TypeWord propertyType,
                                                                   int32_t autoVariableIndex)
    : m_kind(kind),
      m_owningTypeName(owningTypeName),
      m_propertyName(propertyName),
      m_propertyType(propertyType),
      m_autoVariableIndex(autoVariableIndex) {}

void QXScriptInternalAutoPropFunction::GetParameter(uint32_t index, QXFixedString& name,
                                                    QXScriptVariable::TypeWord& type) const {
  if (IsSet() && index == 0) {
    name = GetValueName();
    type = m_propertyType;
    return;
  }
  name = GetEmptyFixedString();
  type = 0;
}

uint32_t QXScriptInternalAutoPropFunction::Invoke(QXScriptStack*, QXScript::ErrorLogger*, QXScriptIVirtualMachine*,
                                                  bool) {
  return QXScript::kInvokeFailed;
}

bool QXScriptInternalAutoPropFunction::GetFrameVariableName(uint32_t index, QXFixedString& name) const {
  if (IsSet() && index == 0) {
    name = GetValueName();
    return true;
  }
  name = GetEmptyFixedString();
  return false;
}

void QXScriptInternalAutoPropFunction::SetCallableFromTasklets(bool callable) {
  if (!callable) {
    ReportAssertionFailure("QXScript\\QXScriptInternalAutoPropFunction", __LINE__,
                           "Auto-prop functions are always callable from tasklets.");
  }
}
