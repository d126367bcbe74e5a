// The interpreter's call instructions: the hand-over to the machine, the
// description of a pending call, and the write of a returned value.

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXScript/ICodeTaskletCalls.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/QXScriptInternalCodeTasklet.h"
#include "QXScript/QXScriptObject.h"
#include "QXScript/QXScriptStack.h"

namespace QXScript {

namespace {

constexpr const char* kCallsFile = "QXScript\\QXScriptInternalCodeTasklet";
constexpr uint32_t kArgumentContext = 23;

bool IsCallOpcode(uint32_t opcode) {
  return (opcode >= QXScriptByteCode::kCallMethod && opcode <= QXScriptByteCode::kCallStatic) ||
         opcode == QXScriptByteCode::kPropGet || opcode == QXScriptByteCode::kPropSet;
}

}  // namespace

// Leaves the frame's pointer on the start of the call instruction, not behind it.
// GetFunctionCallInfo decodes the call from there, and FinishCallInstruction reads it once more
// when the result is in.
bool CodeTasklet::HandleCall(uint32_t, uint32_t instructionStart) {
  StoreInstructionPointer(instructionStart);
  if (m_calls == nullptr) return false;
  QXScriptStackFrame* caller = m_frame;
  const QXScriptInternalIFuncCallQuery::Pointer query(this);
  // The machine receives the tasklet as a query, through which it can ask for the callee, self and
  // arguments.
  const uint32_t result = m_calls->DispatchCall(m_stack, query);
  switch (result) {
    case kCallPushedFrame:
      if (m_stack->GetTopFrame() == nullptr || m_stack->GetTopFrame()->GetPrevious() != caller) {
        ReportAssertionFailure(kCallsFile, __LINE__, "Expected a pushed stack frame.");
      }
      // Loads the callee's code, so the loop goes on inside it. The caller's call instruction is
      // finished later, by ReturnValue.
      SetupFromTopFrame();
      return true;
    case kCallCompleted:
      if (m_stack->GetTopFrame() != caller || caller->GetInstructionPointer() != instructionStart) {
        ReportAssertionFailure(kCallsFile, __LINE__, "Expected same stack frame.");
      }
      SetupFromTopFrame();
      // The result is already in the return register, so the instruction can be completed in this
      // same turn.
      FinishCallInstruction();
      return true;
    // Ends the run with the call still pending. The status must be kCallReturned by the next Run
    // for its result to be written.
    case kCallSuspended: return false;
    default:
      ReportAssertionFailure(kCallsFile, __LINE__,
                             "Unexpected function call status. Update case statement in CodeTasklet::HandleCall with "
                             "new enum member.");
      // An unknown status is handled like a completed call, which takes the reader past the
      // instruction.
      SetPosition(instructionStart);
      FinishCallInstruction();
      return true;
  }
}

// Decodes the instruction again from its start, this time only to find the destination and the
// end. The operands before and after the destination are skipped without being evaluated, so a
// failed lookup among them posts nothing here. With a count of 2, a method call is read as name,
// object, destination and two arguments: two skipped, one written, two skipped.
void CodeTasklet::FinishCallInstruction() {
  if (m_frame == nullptr) return;
  const uint32_t start = m_frame->GetInstructionPointer();
  if (m_code == nullptr || start >= m_bitLength) {
    PostError("Instruction pointer went beyond the end of the function after returning from a function call.");
    return;
  }
  SetPosition(start);
  const uint32_t opcode = m_reader.Read(QXScriptByteCode::kOpcodeBits);
  if (!IsCallOpcode(opcode)) {
    PostError("Instruction pointer is invalid after returning from a function call.");
    return;
  }
  uint32_t variableCount = 0;
  if (QXScriptByteCode::HasCallCount(opcode)) variableCount = m_reader.Read(QXScriptByteCode::kCallCountBits);
  // Operands ahead of the destination: the name for a parent call; name, object and value for a
  // property set; two for the others.
  const uint32_t before = opcode == QXScriptByteCode::kCallParent ? 1u : (opcode == QXScriptByteCode::kPropSet ? 3u : 2u);
  Operand skipped;
  for (uint32_t i = 0; i < before; ++i) {
    if (!ReadArgument(skipped)) return;
  }
  // A property set has no destination, and its value was the third operand skipped above.
  if (opcode == QXScriptByteCode::kPropSet) return;
  Operand destination;
  if (!ReadArgument(destination)) return;
  const QXScriptVariable value(m_stack->GetReturnRegister());
  // A result of the wrong type posts an error and leaves the destination as it was.
  Assign(destination, value, false);
  for (uint32_t i = 0; i < variableCount; ++i) {
    if (!ReadArgument(skipped)) return;
  }
}

// Describes the call at the frame's stored pointer and leaves the interpreter's position
// unchanged. True means that the instruction was decoded, not that the callee exists: owningType
// is empty when the object is None or the static call's type does not load. After a false the
// outputs may be partly filled.
bool CodeTasklet::GetFunctionCallInfo(uint32_t& kind, QXScriptObjectTypeInfo::Pointer& owningType,
                                      QXFixedString& functionName, QXScriptVariable& self,
                                      QXTArray<QXScriptVariable>& arguments) {
  if (m_frame == nullptr || m_code == nullptr || m_frame->GetInstructionPointer() >= m_bitLength) return false;
  // Decoding below moves m_reader; the copy is put back on both success and failure.
  const QXBitReader saved = m_reader;
  SetPosition(m_frame->GetInstructionPointer());
  const uint32_t opcode = m_reader.Read(QXScriptByteCode::kOpcodeBits);
  bool done = IsCallOpcode(opcode);
  uint32_t count = 0;
  Operand first, second, destination;
  if (done && QXScriptByteCode::HasCallCount(opcode)) count = m_reader.Read(QXScriptByteCode::kCallCountBits);
  owningType.Release();
  self.Initialize(0);
  const auto objectOperand = [&](const Operand& operand) {
    if (!GetValue(operand, self)) return false;
    QXScriptObject* object = self.GetRawType() == QXScriptVariable::kObject ? self.GetObject() : nullptr;
    if (object != nullptr) owningType = object->GetType();
    return true;
  };
  if (done) {
    switch (opcode) {
      case QXScriptByteCode::kCallMethod:
        kind = kMethod;
        done = ReadArgument(first) && ReadArgument(second) && ReadArgument(destination);
        functionName = GetText(first);
        done = done && objectOperand(second);
        break;
      case QXScriptByteCode::kCallParent:
        kind = kMethod;
        done = ReadArgument(first) && ReadArgument(destination);
        functionName = GetText(first);
        // A parent call names no object: self is the running frame's own, and the lookup type is
        // the parent of the type that owns the running function.
        self = m_frame->GetSelf();
        if (m_frame->GetOwningType()) owningType = m_frame->GetOwningType()->GetParent();
        break;
      case QXScriptByteCode::kCallStatic:
        kind = kStatic;
        done = ReadArgument(first) && ReadArgument(second) && ReadArgument(destination);
        if (done && (m_machine == nullptr || !m_machine->GetOrLoadType(GetText(first), owningType))) {
          owningType.Release();
        }
        functionName = GetText(second);
        break;
      case QXScriptByteCode::kPropGet:
        kind = kPropertyGet;
        done = ReadArgument(first) && ReadArgument(second) && ReadArgument(destination);
        functionName = GetText(first);
        done = done && objectOperand(second);
        break;
      default:
        kind = kPropertySet;
        // The value to set directly follows the object operand, so the loop below reads it as the
        // one argument.
        count = 1;
        done = ReadArgument(first) && ReadArgument(second);
        functionName = GetText(first);
        done = done && objectOperand(second);
        break;
    }
  }
  if (done) {
    MemoryContextTracker context(kArgumentContext, true, __FILE__, __LINE__);
    arguments.SetSize(count);
    Operand argument;
    for (uint32_t i = 0; i < count && done; ++i) {
      done = ReadArgument(argument) && GetValue(argument, arguments[i]);
    }
  }
  m_reader = saved;
  return done;
}

}  // namespace QXScript
