/*
 * Runs an auto-property's get or set directly in C++, with no script code behind it. Invoke takes
 * the object from the top frame's self, finds the variable by index and copies a value between it
 * and the stack. The kind given at construction decides the direction, and also whether the
 * function shows one parameter or none.
 */
#include "QXScript/QXScriptInternalAutoPropFunction.h"

#include "QXCore/IAssertionHandler.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptObject.h"
#include "QXScript/QXScriptStack.h"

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
  // An index with no parameter behind it gives an empty name and type 0 instead of failing.
  if (IsSet() && index == 0) {
    name = GetValueName();
    type = m_propertyType;
    return;
  }
  name = GetEmptyFixedString();
  type = 0;
}

uint32_t QXScriptInternalAutoPropFunction::Invoke(QXScriptStack* stack, QXScript::ErrorLogger* logger,
                                                  QXScriptIVirtualMachine*, bool) {
  QXScriptStackFrame* frame = stack != nullptr ? stack->GetTopFrame() : nullptr;
  // Without a frame there is no self to work on, so nothing is logged and the return register is
  // left as it was.
  if (frame == nullptr) return QXScript::kInvokeDone;
  const QXScriptVariable& self = frame->GetSelf();
  // The raw type is checked before GetObject, so a self that holds no object ends in the error
  // path below.
  QXScriptObject* object = self.GetRawType() == QXScriptVariable::kObject ? self.GetObject() : nullptr;
  // The sign is tested before the cast, because -1 would turn into index 4294967295.
  QXScriptVariable* variable = object != nullptr && m_autoVariableIndex >= 0 ? object->GetVariable(uint32_t(m_autoVariableIndex)) : nullptr;
  if (variable != nullptr) {
    if (IsSet()) {
      // Frame variable 0 is the "value" parameter.
      const QXScriptVariable* value = stack->GetFrameVariable(frame, 0, stack->FindPageOfFrame(frame));
      if (value != nullptr) *variable = *value;
      // A set returns nothing, so the register is reset to type 0, matching GetReturnType.
      stack->GetReturnRegister().Initialize(0);
    } else {
      stack->GetReturnRegister() = *variable;
    }
    return QXScript::kInvokeDone;
  }
  stack->GetReturnRegister().Initialize(0);
  if (logger != nullptr) {
    char buffer[1024];
    // Formatting only fills the buffer; the separate PostError call is what counts the error and
    // sends it out.
    logger->FormatErrorWithStack(stack, IsSet() ? "Missing object for setting property" : "Missing object for getting property",
                                 QXScript::kSeverityError, buffer, sizeof(buffer));
    logger->PostError(buffer, QXScript::kSeverityError);
  }
  return QXScript::kInvokeDone;
}

bool QXScriptInternalAutoPropFunction::GetFrameVariableName(uint32_t index, QXFixedString& name) const {
  // Must agree with GetParameter, as the sole parameter is also the sole frame variable.
  if (IsSet() && index == 0) {
    name = GetValueName();
    return true;
  }
  name = GetEmptyFixedString();
  return false;
}

void QXScriptInternalAutoPropFunction::SetCallableFromTasklets(bool callable) {
  // A request for false is reported and otherwise ignored; a request for true needs no work.
  if (!callable) {
    ReportAssertionFailure("QXScript\\QXScriptInternalAutoPropFunction", __LINE__,
                           "Auto-prop functions are always callable from tasklets.");
  }
}
