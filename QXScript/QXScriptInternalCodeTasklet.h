#pragma once
// QXScript::CodeTasklet: the interpreter. A tasklet that runs the top frame
// of one script stack instruction by instruction, straight from the packed
// bit stream, for at most 100 instructions per run; it does arithmetic,
// comparisons, casts, jumps, assignments and arrays itself and hands calls
// and returns to the machine. Errors in script code are posted with the
// stack's trace and execution goes on. At most one tasklet per stack; the
// stack holds it counted. One worker runs it at a time; destroying it waits
// until the manager has finished with it.
//
// Units: the loop, set-up and record (this file's .cpp), the opcodes
// (...Opcodes.cpp), casts, truth and comparisons (...Casts.cpp), and the
// call instructions (...Calls.cpp).

#include <cstdint>

#include "QXCore/QXTaskletManager.h"
#include "QXCore/Win32/QXWin32TaskletManager.h"
#include "QXMain/QXBitReader.h"
#include "QXScript/QXScriptByteCode.h"
#include "QXScript/QXScriptInternalIFuncCallQuery.h"
#include "QXScript/QXScriptVariable.h"

class QXScriptIVirtualMachine;
class QXScriptStack;
class QXScriptStackFrame;
class QXStorage;

namespace QXScript {

class ErrorLogger;
class ICodeTaskletCalls;

class CodeTasklet : public QXWin32TaskletData, public QXScriptInternalIFuncCallQuery {
 public:
  enum ResumeStatus : uint32_t {
    kRunning = 0,
    kYielded = 1,
    kNew = 2,
    kCallReturned = 3,
    kThawed = 4,
    kRestarted = 5,
  };
  static constexpr uint32_t kInstructionBudget = 100;
  static constexpr uint32_t kMessageSize = 1024;
  static constexpr float kEpsilon = 0.0001f;

  // Becomes the stack's owning tasklet ("This stack already has a tasklet
  // running on it" when the stack has another).
  CodeTasklet(QXScriptStack* stack, QXScriptIVirtualMachine* machine, ICodeTaskletCalls* calls,
              ErrorLogger* logger);
  ~CodeTasklet() override;

  void Run() override;
  void Finish() override {}
  // A stack that froze or parked is let go by its worker just after: the
  // machine waits for that before it queues the tasklet again.
  using QXTaskletData::WaitUntilRetired;
  bool GetFunctionCallInfo(uint32_t& kind, QXScriptObjectTypeInfo::Pointer& owningType, QXFixedString& functionName,
                           QXScriptVariable& self, QXTArray<QXScriptVariable>& arguments) override;

  uint32_t GetResumeStatus() const { return m_resumeStatus; }
  void SetResumeStatus(uint32_t status) { m_resumeStatus = status; }
  QXScriptStack* GetStack() const { return m_stack; }

  // The record: one u8, the resume status; Load refuses 6 and above.
  [[nodiscard]] bool Save(QXStorage& storage) const;
  [[nodiscard]] bool Load(QXStorage& storage);

  // The rules the opcodes share, open to the machine and its tests.
  static bool IsTrue(const QXScriptVariable& value);
  // Negative, 0 or positive for two values of one raw type.
  static int32_t Compare(const QXScriptVariable& left, const QXScriptVariable& right);
  // The value cast to the type into result; false with "Cannot cast from %s
  // to %s" in message (and result None) when the kinds do not cast.
  static bool Cast(const QXScriptVariable& value, QXScriptVariable::TypeWord type, QXScriptIVirtualMachine* machine,
                   QXScriptVariable& result, char* message, uint32_t messageSize);
  // Int arithmetic of the opcodes: wraps, and INT_MIN / -1 gives INT_MIN, remainder 0.
  static int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
  static int32_t WrapSubtract(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
  static int32_t WrapMultiply(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
  static int32_t WrapNegate(int32_t a) { return int32_t(0u - uint32_t(a)); }
  static int32_t Divide(int32_t a, int32_t b);
  static int32_t Modulo(int32_t a, int32_t b);
  // Float to Int: truncation; NaN gives 0, the rest saturates.
  static int32_t FloatToInt(float value);
  // The decimal number at the start of the text (0 when none), saturated to 32 bits.
  static int32_t TextToInt(const char* text);

 private:
  // Where an instruction writes.
  struct Target {
    enum Kind : uint32_t { kVariable, kSelf, kState };
    uint32_t m_kind = kVariable;
    QXScriptVariable* m_variable = nullptr;
    QXFixedString m_name;
  };

  // Loop and set-up.
  void SetupFromTopFrame();
  uint32_t GetPosition() const;
  void SetPosition(uint32_t bitPosition);
  // A return of value from the top frame; false when the run stops.
  bool ReturnValue(const QXScriptVariable& value);
  void StoreInstructionPointer(uint32_t bitPosition);
  // Posts the message with the stack's trace.
  void PostError(const char* message, uint32_t severity = 2);

  // Decoding.
  bool ReadArgument(QXScriptByteCode::Argument& argument);
  bool ReadJumpTarget(uint32_t& target);
  bool GetValue(const QXScriptByteCode::Argument& argument, QXScriptVariable& value);
  bool GetTarget(const QXScriptByteCode::Argument& argument, Target& target);
  // The write every instruction makes; elementIndex: into that element of the array the destination holds.
  void Assign(const QXScriptByteCode::Argument& destination, const QXScriptVariable& value, bool mismatchToNone,
              const int32_t* elementIndex = nullptr);
  void AssignToTarget(Target& target, const QXScriptVariable& value, bool mismatchToNone);
  QXScriptVariable* GetElement(const QXScriptVariable& array, int32_t index);

  // Opcodes; false when the run stops.
  bool Execute(uint32_t opcode);
  void IntArithmetic(uint32_t opcode);
  void FloatArithmetic(uint32_t opcode);
  void Comparison(uint32_t opcode);
  void CastInstruction();
  void ArrayInstruction(uint32_t opcode);

  // Calls.
  bool HandleCall(uint32_t opcode, uint32_t instructionStart);
  // Writes the return register into the call's destination and steps past it.
  void FinishCallInstruction();

  QXScriptStack* m_stack;
  QXScriptIVirtualMachine* m_machine;
  ICodeTaskletCalls* m_calls;
  ErrorLogger* m_logger;
  uint32_t m_resumeStatus = kNew;
  QXScriptStackFrame* m_frame = nullptr;
  uint32_t m_pageHint = 0;
  uint8_t m_jumpWidth = 0;
  uint8_t m_localWidth = 0;
  uint8_t m_memberWidth = 0;
  uint32_t m_bitLength = 0;
  const uint32_t* m_code = nullptr;
  QXBitReader m_reader{nullptr};
};

}  // namespace QXScript
