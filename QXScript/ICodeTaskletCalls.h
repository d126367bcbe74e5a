#pragma once
// QXScript::ICodeTaskletCalls: what an interpreter tasklet asks of the
// machine that runs it: the dispatch of a call instruction, the return from
// a frame, the end of a stack's execution and the notice that a freezing
// stack stopped. The machine implements it; called from worker threads.

#include <cstdint>

#include "QXScript/QXScriptInternalIFuncCallQuery.h"

class QXScriptStack;

namespace QXScript {

// Results of DispatchCall.
enum : uint32_t { kCallPushedFrame = 0, kCallCompleted = 1, kCallSuspended = 2 };

class ICodeTaskletCalls {
 public:
  virtual ~ICodeTaskletCalls() = default;
  // The call the query describes, made for the stack (results above).
  virtual uint32_t DispatchCall(QXScriptStack* stack, const QXScriptInternalIFuncCallQuery::Pointer& query) = 0;
  // Pops the top frame; true when a caller's frame on this stack may go on in the same tasklet.
  virtual bool ReturnFromFrame(QXScriptStack* stack) = 0;
  // The stack's last frame returned.
  virtual void EndStackExecution(QXScriptStack* stack) = 0;
  // The stack stopped at an instruction boundary while freezing.
  virtual void StackFroze(QXScriptStack* stack) = 0;
};

}  // namespace QXScript
