/*
 * Runs the top frame of a script stack as a resumable loop: Run loads the frame's code into the
 * reader, then decodes one opcode per turn and passes it to HandleCall or Execute. Both answer
 * whether the loop goes on, and may by then have changed the top frame, so the cached code
 * pointer, widths and locals must be reloaded through SetupFromTopFrame after a push or pop.
 * Between runs the frame's instruction pointer and m_resumeStatus carry the state. A returned
 * value travels through the stack's return register: ReturnValue fills it, and
 * FinishCallInstruction writes it into the caller's destination.
 */
#include "QXScript/QXScriptInternalCodeTasklet.h"

#include <cstdio>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXScript/ICodeTaskletCalls.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptInternalScriptFunction.h"
#include "QXScript/QXScriptStack.h"
#include "QXSystem/QXStorage.h"

namespace QXScript {

namespace {
constexpr const char* kTaskletFile = "QXScript\\QXScriptInternalCodeTasklet";
constexpr uint32_t kTaskletContext = 21;
}  // namespace

CodeTasklet::CodeTasklet(QXScriptStack* stack, QXScriptIVirtualMachine* machine, ICodeTaskletCalls* calls,
                         ErrorLogger* logger)
    : m_stack(stack), m_machine(machine), m_calls(calls), m_logger(logger) {
  SetAskFirst(true);
  if (stack == nullptr) return;
  if (stack->GetOwningTasklet() != nullptr && stack->GetOwningTasklet() != this) {
    ReportAssertionFailure(kTaskletFile, __LINE__, "This stack already has a tasklet running on it");
  }
  stack->SetOwningTasklet(this);
}

// A worker may still be retiring the tasklet when the stack lets it go.
CodeTasklet::~CodeTasklet() { WaitUntilRetired(); }

QXScriptVariable* CodeTasklet::LocalVariableInLaterPage(uint32_t index) const {
  return m_frame != nullptr ? m_stack->GetFrameVariable(m_frame, index, m_pageHint) : nullptr;
}

void CodeTasklet::StoreInstructionPointer(uint32_t bitPosition) {
  if (m_frame != nullptr) m_frame->SetInstructionPointer(bitPosition);
}

void CodeTasklet::SetupFromTopFrame() {
  m_frame = m_stack->GetTopFrame();
  m_checkEachArgument = true;
  m_jumpWidth = m_localWidth = m_memberWidth = 0;
  m_bitLength = 0;
  // A null code pointer tells Run that the frame has nothing to execute; a native or empty
  // function then returns None at once.
  m_code = nullptr;
  m_reader = QXBitReader(nullptr);
  if (m_frame != nullptr && m_frame->IsFunctionValid() && m_frame->GetFunction()) {
    ICallable* function = m_frame->GetFunction().Get();
    if (function->IsNative()) {
      ReportAssertionFailure(kTaskletFile, __LINE__, "Attempting to execute a native function as a script");
    } else if (const auto* script = dynamic_cast<const QXScriptInternalScriptFunction*>(function);
               script != nullptr && !script->HasNoCode() && script->GetCode().GetBuffer() != nullptr) {
      const QXScriptByteCode& code = script->GetCode();
      m_jumpWidth = uint8_t(code.GetJumpWidth());
      m_localWidth = code.GetLocalWidth();
      m_memberWidth = code.GetMemberWidth();
      m_bitLength = code.GetBitLength();
      m_code = code.GetBuffer();
      // Has to follow the assignment of m_code, because SetPosition does nothing while that is
      // null.
      SetPosition(m_frame->GetInstructionPointer());
    }
  }
  m_pageHint = m_frame != nullptr ? m_stack->FindPageOfFrame(m_frame) : 0;
  m_pageLocals = m_stack->GetFrameVariablesInPage(m_frame, m_pageHint, m_pageLocalCount);
}

void CodeTasklet::PostError(const char* message, uint32_t severity) {
  if (m_logger == nullptr) return;
  char buffer[kMessageSize];
  m_logger->FormatErrorWithStack(m_stack, message, severity, buffer, sizeof(buffer));
  m_logger->PostError(buffer, severity);
}

// Fills the register before the frame goes. The caller's stored pointer still marks its call
// instruction, which FinishCallInstruction then completes. The last frame ends the stack's
// execution instead and stops the run.
bool CodeTasklet::ReturnValue(const QXScriptVariable& value) {
  m_stack->GetReturnRegister() = value;
  if (m_stack->GetFrameCount() > 1) {
    if (m_calls == nullptr || !m_calls->ReturnFromFrame(m_stack)) return false;
    SetupFromTopFrame();
    FinishCallInstruction();
    return true;
  }
  if (m_calls != nullptr) m_calls->EndStackExecution(m_stack);
  return false;
}

void CodeTasklet::Run() {
  MemoryContextTracker context(kTaskletContext, true, __FILE__, __LINE__);
  SetDeferred(false);
  if (m_stack == nullptr) return;
  SetupFromTopFrame();
  // With another status the loop starts at the stored pointer, so a pending call would be
  // dispatched a second time.
  if (m_resumeStatus == kCallReturned) FinishCallInstruction();
  m_resumeStatus = kRunning;
  for (uint32_t executed = 0;; ) {
    // Tested between instructions, so the stored position is where the next opcode is to be read.
    if (m_stack->GetFreezeState() == QXScriptStack::kFreezing) {
      StoreInstructionPointer(GetPosition());
      if (m_calls != nullptr) m_calls->StackFroze(m_stack);
      return;
    }
    bool goOn = true;
    const uint32_t position = GetPosition();
    // Reaching the end acts as a return of None; jumps clamped to m_bitLength rely on this.
    if (m_code == nullptr || position >= m_bitLength) {
      goOn = ReturnValue(QXScriptVariable());
    } else {
      const uint32_t opcode = m_reader.Read(QXScriptByteCode::kOpcodeBits);
      if (opcode >= QXScriptByteCode::kOpcodeCount) {
        char message[64];
        std::snprintf(message, sizeof(message), "Unimplemented opcode %u - aborting function", opcode);
        PostError(message);
        goOn = ReturnValue(QXScriptVariable());
      } else if (opcode >= QXScriptByteCode::kCallMethod && opcode <= QXScriptByteCode::kCallStatic) {
        goOn = HandleCall(opcode, position);
      } else if (opcode == QXScriptByteCode::kPropGet || opcode == QXScriptByteCode::kPropSet) {
        goOn = HandleCall(opcode, position);
      } else {
        // The longest plain instruction has 148 bits. In code of 1000 bits, one that starts at 852
        // or earlier cannot run past the end and skips the checks; from 853 on each argument is
        // checked.
        m_checkEachArgument = position + kLongestPlainInstructionBits > m_bitLength;
        goOn = Execute(opcode);
        m_checkEachArgument = true;
      }
    }
    if (!goOn) return;
    // Gives the worker back after 100 instructions, so a script that loops forever cannot hold it.
    // The next Run goes on from the stored position.
    if (++executed >= kInstructionBudget) {
      StoreInstructionPointer(GetPosition());
      m_resumeStatus = kYielded;
      SetDeferred(true);
      return;
    }
  }
}

bool CodeTasklet::Save(QXStorage& storage) const {
  const uint8_t status = uint8_t(m_resumeStatus);
  return storage.Write(1, &status) == 0;
}

bool CodeTasklet::Load(QXStorage& storage) {
  uint8_t status = 0;
  if (storage.Read(1, &status) != 0 || status >= 6) return false;
  m_resumeStatus = status;
  return true;
}

}  // namespace QXScript
