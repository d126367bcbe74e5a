#pragma once
// QXScriptStackFrame: one call on a script stack, laid out inside the
// stack's memory pages: this header, then its variables (parameters first,
// then locals). The stack places and removes frames; a frame never moves
// while it exists. Used by one thread at a time, as its stack is.

#include <cstdint>

#include "QXScript/ICallable.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXScript/QXScriptVariable.h"

class QXScriptStack;

class QXScriptStackFrame {
 public:
  QXScriptStackFrame(QXScriptStack* stack, QXScriptStackFrame* previous, uint32_t variableCount)
      : m_stack(stack), m_previous(previous), m_variableCount(variableCount) {}
  QXScriptStackFrame(const QXScriptStackFrame&) = delete;
  QXScriptStackFrame& operator=(const QXScriptStackFrame&) = delete;

  // Releases the function and the owning type; self becomes None. The
  // variables are the stack's to clear.
  void Clear();

  QXScriptStack* GetStack() const { return m_stack; }
  QXScriptStackFrame* GetPrevious() const { return m_previous; }
  void SetPrevious(QXScriptStackFrame* previous) { m_previous = previous; }
  const QXScript::CallablePointer& GetFunction() const { return m_function; }
  void SetFunction(QXScript::ICallable* function) { m_function = function; }
  const QXScriptObjectTypeInfo::Pointer& GetOwningType() const { return m_owningType; }
  void SetOwningType(QXScriptObjectTypeInfo* type) { m_owningType = type; }
  uint32_t GetInstructionPointer() const { return m_instructionPointer; }
  void SetInstructionPointer(uint32_t pointer) { m_instructionPointer = pointer; }
  QXScriptVariable& GetSelf() { return m_self; }
  const QXScriptVariable& GetSelf() const { return m_self; }
  uint32_t GetVariableCount() const { return m_variableCount; }
  bool IsFunctionValid() const { return m_functionValid != 0; }
  void SetFunctionValid(bool valid) { m_functionValid = valid ? 1 : 0; }

 private:
  QXScriptStack* m_stack;
  QXScriptStackFrame* m_previous;
  QXScript::CallablePointer m_function;
  QXScriptObjectTypeInfo::Pointer m_owningType;
  uint32_t m_instructionPointer = 0;
  QXScriptVariable m_self;
  uint32_t m_variableCount;
  uint8_t m_functionValid = 1;
};
