/*
 * Keeps the signature of a native function and answers a call to it with an error message and a
 * None result. The call still reports itself as done, so a missing implementation shows up in the
 * log and in the returned value, not in the result code.
 */
#include "QXScript/UnboundNativeFunction.h"

#include <cstdio>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptStack.h"

namespace QXScript {

UnboundNativeFunction::UnboundNativeFunction(Description& description)
    : m_functionName(description.m_functionName),
      m_owningTypeName(description.m_owningTypeName),
      m_stateName(description.m_stateName),
      m_returnType(description.m_returnType),
      m_variables(std::move(description.m_variables)),
      m_static(description.m_static),
      m_userFlags(description.m_userFlags),
      m_documentation(description.m_documentation) {}

// Only parameters are reachable here, checked against the parameter count and not the total.
void UnboundNativeFunction::GetParameter(uint32_t index, QXFixedString& name, QXScriptVariable::TypeWord& type) const {
  if (index >= m_variables.GetParameterCount()) {
    name = GetEmptyFixedString();
    type = 0;
    return;
  }
  m_variables.GetEntry(index, name, type);
}

bool UnboundNativeFunction::GetFrameVariableName(uint32_t index, QXFixedString& name) const {
  QXScriptVariable::TypeWord type = 0;
  m_variables.GetEntry(index, name, type);
  // A name counts only with a true result: in a table of two entries, index 2 gives false.
  return index < m_variables.GetTotalCount();
}

uint32_t UnboundNativeFunction::Invoke(QXScriptStack* stack, ErrorLogger* logger, QXScriptIVirtualMachine*, bool) {
  MemoryContextTracker scope(20, true, __FILE__, __LINE__);
  if (logger != nullptr) {
    char message[512];
    // A long name is cut so that the message fits 511 characters and its terminator.
    std::snprintf(message, sizeof(message), "error: Unbound native function \"%s\" called", m_functionName.c_str());
    logger->PostError(message, kSeverityError);
  }
  // The caller receives None, not what an earlier call left in the register.
  if (stack != nullptr) stack->GetReturnRegister().Initialize(0);
  return kInvokeDone;
}

}  // namespace QXScript
