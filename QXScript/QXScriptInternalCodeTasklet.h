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
  // The most bits an instruction but a call can take: the opcode, three
  // arguments of at most 37 bits (kind and a long integer) and a jump target.
  static constexpr uint32_t kLongestPlainInstructionBits = 6 + 3 * 37 + 31;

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
  // The sign of a - b for Ints, without computing it: the difference may not fit.
  static int32_t CompareInts(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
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
  // One argument as the code holds it: its kind and payload word (see
  // QXScriptByteCode::ReadArgumentPayload). Strings stay table indices until
  // a value or a name is asked for.
  struct Operand {
    uint32_t m_kind = QXScriptByteCode::Argument::kNone;
    uint32_t m_word = 0;
  };
  // Where an instruction writes; the operand names it in messages.
  struct Target {
    enum Kind : uint32_t { kVariable, kSelf, kState };
    uint32_t m_kind = kVariable;
    QXScriptVariable* m_variable = nullptr;
    Operand m_operand;
  };

  // Loop and set-up.
  void SetupFromTopFrame();
  uint32_t GetPosition() const { return GetPosition(m_reader); }
  uint32_t GetPosition(const QXBitReader& reader) const {
    return m_code == nullptr ? 0 : uint32_t(reader.GetWord() - m_code) * 32 + reader.GetBitPosition();
  }
  void SetPosition(uint32_t bitPosition) {
    if (m_code != nullptr) m_reader = QXBitReader(m_code + bitPosition / 32, bitPosition % 32);
  }
  // The current frame's variable: straight from its page for those in the
  // frame's own page, else through the stack's pages.
  QXScriptVariable* LocalVariable(uint32_t index) const {
    return index < m_pageLocalCount ? m_pageLocals + index : LocalVariableInLaterPage(index);
  }
  QXScriptVariable* LocalVariableInLaterPage(uint32_t index) const;
  // A return of value from the top frame; false when the run stops.
  bool ReturnValue(const QXScriptVariable& value);
  void StoreInstructionPointer(uint32_t bitPosition);
  // Posts the message with the stack's trace.
  void PostError(const char* message, uint32_t severity = 2);

  // Decoding: false when the argument does not lie within the code. An
  // instruction read where even the longest one would end within the code
  // needs no check per argument (see Run).
  // The hot opcodes read through a copy of the reader, which then stays in
  // registers, and store it back when done.
  [[gnu::always_inline]] bool ReadArgument(QXBitReader& reader, Operand& operand) const {
    if (m_checkEachArgument && (m_code == nullptr || GetPosition(reader) >= m_bitLength)) return false;
    operand.m_kind = reader.Read(QXScriptByteCode::kKindBits);
    operand.m_word = QXScriptByteCode::ReadArgumentPayload(reader, operand.m_kind, m_localWidth, m_memberWidth);
    return !m_checkEachArgument || GetPosition(reader) <= m_bitLength;
  }
  bool ReadArgument(Operand& operand) { return ReadArgument(m_reader, operand); }
  [[gnu::always_inline]] bool ReadJumpTarget(QXBitReader& reader, uint32_t& target) const {
    if (m_code == nullptr || m_jumpWidth == 0 || m_jumpWidth > 31 || GetPosition(reader) + m_jumpWidth > m_bitLength) {
      return false;
    }
    target = reader.Read(m_jumpWidth);
    return true;
  }
  bool ReadJumpTarget(uint32_t& target) { return ReadJumpTarget(m_reader, target); }
  // The text of a string or identifier operand; the null string for the other kinds.
  static QXFixedString GetText(const Operand& operand);
  bool GetValue(const Operand& operand, QXScriptVariable& value);
  // An Int local or literal, read without a copy; false for anything else,
  // which the caller then reads with GetValue (and its messages).
  bool GetIntOperand(const Operand& operand, int32_t& value) const {
    if (operand.m_kind == QXScriptByteCode::Argument::kInteger) {
      value = int32_t(operand.m_word);
      return true;
    }
    if (operand.m_kind != QXScriptByteCode::Argument::kLocal) return false;
    const QXScriptVariable* local = LocalVariable(operand.m_word);
    if (local == nullptr || local->GetType() != QXScriptVariable::kInt) return false;
    value = local->GetInt();
    return true;
  }
  bool GetTarget(const Operand& operand, Target& target);
  // The name the messages give the target's variable.
  QXFixedString GetTargetName(const Target& target) const;
  // The write every instruction makes; elementIndex: into that element of the array the destination holds.
  void Assign(const Operand& destination, const QXScriptVariable& value, bool mismatchToNone,
              const int32_t* elementIndex = nullptr);
  // Assign of an Int or Bool result: an Int or Bool local takes it in place,
  // any other destination the general way.
  [[gnu::always_inline]] void AssignInt(const Operand& destination, int32_t value) {
    QXScriptVariable* local =
        destination.m_kind == QXScriptByteCode::Argument::kLocal ? LocalVariable(destination.m_word) : nullptr;
    if (local != nullptr && local->GetType() == QXScriptVariable::kInt) {
      local->SetInt(value);
    } else {
      AssignNumber(destination, QXScriptVariable::kInt, value);
    }
  }
  [[gnu::always_inline]] void AssignBool(const Operand& destination, bool value) {
    QXScriptVariable* local =
        destination.m_kind == QXScriptByteCode::Argument::kLocal ? LocalVariable(destination.m_word) : nullptr;
    if (local != nullptr && local->GetType() == QXScriptVariable::kBool) {
      local->SetBool(value);
    } else {
      AssignNumber(destination, QXScriptVariable::kBool, value ? 1 : 0);
    }
  }
  // Assign of an Int or Bool (type) value.
  void AssignNumber(const Operand& destination, QXScriptVariable::TypeWord type, int32_t value);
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
  bool m_checkEachArgument = true;
  QXScriptVariable* m_pageLocals = nullptr;
  uint32_t m_pageLocalCount = 0;
  uint8_t m_jumpWidth = 0;
  uint8_t m_localWidth = 0;
  uint8_t m_memberWidth = 0;
  uint32_t m_bitLength = 0;
  const uint32_t* m_code = nullptr;
  QXBitReader m_reader{nullptr};
};

}  // namespace QXScript
