#pragma once
// QXScript::IProfilePolicy: told of every frame a script stack pushes and
// pops, with the frame's index counted from 0 at the bottom, and of the
// calls and returns the machine queues. The machine's owner may supply one;
// the editor does not. Called from worker threads.

#include <cstdint>

#include "QXScript/QXScriptVariable.h"
#include "QXSystem/QXFixedString.h"

class QXScriptInternalIFuncCallQuery;

namespace QXScript {

class IProfilePolicy {
 public:
  virtual ~IProfilePolicy() = default;
  virtual void StackFramePushed(uint32_t stackID, uint32_t frameIndex, const QXScriptVariable& self,
                                const QXFixedString& typeName, const QXFixedString& stateName,
                                const QXFixedString& functionName) = 0;
  virtual void CallQueued(uint32_t stackID, uint32_t frameCount, QXScriptInternalIFuncCallQuery* query) = 0;
  virtual void ReturnQueued(uint32_t stackID, uint32_t frameIndex, const QXScriptVariable& self,
                            const QXFixedString& typeName, const QXFixedString& stateName,
                            const QXFixedString& functionName) = 0;
  virtual void StackFramePopped(uint32_t stackID, uint32_t frameIndex, const QXScriptVariable& self,
                                const QXFixedString& typeName, const QXFixedString& stateName,
                                const QXFixedString& functionName) = 0;
};

}  // namespace QXScript
