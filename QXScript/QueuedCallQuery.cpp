/*
 * Holds its own copies of what the constructor was given and hands out fresh copies on each
 * request, so that describing the call uses nothing up.
 */
#include "QXScript/QueuedCallQuery.h"

namespace QXScript {

QueuedCallQuery::QueuedCallQuery(uint32_t kind, QXScriptObjectTypeInfo* owningType, const QXFixedString& functionName,
                                 const QXScriptVariable& self, const QXTArray<QXScriptVariable>& arguments)
    : m_kind(kind), m_owningType(owningType), m_functionName(functionName), m_self(self), m_arguments(arguments) {}

bool QueuedCallQuery::GetFunctionCallInfo(uint32_t& kind, QXScriptObjectTypeInfo::Pointer& owningType,
                                          QXFixedString& functionName, QXScriptVariable& self,
                                          QXTArray<QXScriptVariable>& arguments) {
  kind = m_kind;
  owningType = m_owningType;
  functionName = m_functionName;
  self = m_self;
  // Sized before the loop, which assigns to elements that must already exist and appends none.
  arguments.SetSize(m_arguments.GetSize());
  for (uint32_t i = 0; i < m_arguments.GetSize(); ++i) arguments[i] = m_arguments[i];
  return true;
}

}  // namespace QXScript
