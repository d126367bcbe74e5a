#pragma once
// QXScript::QueuedCallQuery: a call the machine queued from outside script
// code (a static or member call, a property get or set): its kind, type,
// name, self and arguments, copied out whenever the call is described.
// Counted (interlocked) through its base; immutable once made.

#include "QXScript/QXScriptInternalIFuncCallQuery.h"

namespace QXScript {

class QueuedCallQuery : public QXScriptInternalIFuncCallQuery {
 public:
  QueuedCallQuery(uint32_t kind, QXScriptObjectTypeInfo* owningType, const QXFixedString& functionName,
                  const QXScriptVariable& self, const QXTArray<QXScriptVariable>& arguments);
  // Always true; the arguments array is resized to theirs.
  bool GetFunctionCallInfo(uint32_t& kind, QXScriptObjectTypeInfo::Pointer& owningType, QXFixedString& functionName,
                           QXScriptVariable& self, QXTArray<QXScriptVariable>& arguments) override;

 private:
  uint32_t m_kind;
  QXScriptObjectTypeInfo::Pointer m_owningType;
  QXFixedString m_functionName;
  QXScriptVariable m_self;
  QXTArray<QXScriptVariable> m_arguments;
};

}  // namespace QXScript
