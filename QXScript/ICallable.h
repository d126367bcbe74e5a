#pragma once
// QXScript::ICallable: everything the script machine can call: compiled
// script functions, the host's native functions and the functions behind
// auto-properties. Instances are counted (interlocked, after the table of
// operations) and shared by types, stack frames and queued calls; the
// holder that drops the count to 0 deletes the instance. Functions are
// immutable once made, so any thread may use them.

#include <cstdint>

#include "QXScript/QXScriptVariable.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTSmartPointer.h"

class QXScriptIVirtualMachine;
class QXScriptStack;

namespace QXScript {

class ErrorLogger;

// Function kinds.
enum : uint32_t { kFunctionNormal = 0, kFunctionPropertyGet = 1, kFunctionPropertySet = 2 };

// Results of Invoke.
enum : uint32_t {
  kInvokeDone = 0,
  kInvokeContinue = 1,
  kInvokeStarted = 2,
  kInvokeRetry = 3,
  kInvokeFailed = 4,
};

class ICallable {
 public:
  ICallable() = default;
  ICallable(const ICallable&) = delete;
  ICallable& operator=(const ICallable&) = delete;
  // Reports "Bad refcount" when references remain.
  virtual ~ICallable();
  virtual const QXFixedString& GetFunctionName() const = 0;
  virtual const QXFixedString& GetOwningTypeName() const = 0;
  virtual const QXFixedString& GetStateName() const = 0;
  virtual void GetReturnType(QXScriptVariable::TypeWord& type) const = 0;
  virtual uint32_t GetParameterCount() const = 0;
  // An index at or beyond the parameter count gives an empty name and type 0.
  virtual void GetParameter(uint32_t index, QXFixedString& name, QXScriptVariable::TypeWord& type) const = 0;
  // Parameters and locals.
  virtual uint32_t GetFrameVariableCount() const = 0;
  virtual bool IsNative() const = 0;
  virtual bool IsStatic() const = 0;
  virtual bool HasNoCode() const = 0;
  virtual uint32_t GetFunctionKind() const = 0;
  virtual uint32_t GetUserFlags() const = 0;
  virtual const QXFixedString& GetDocumentation() const = 0;
  // Gives the locals of the stack's top frame their declared types.
  virtual void InitializeLocals(QXScriptStack* stack) = 0;
  // Runs the function on the stack (results above).
  virtual uint32_t Invoke(QXScriptStack* stack, ErrorLogger* logger, QXScriptIVirtualMachine* machine,
                          bool inTasklet) = 0;
  virtual const QXFixedString& GetSourceFileName() const = 0;
  // The source line of the instruction at a code offset; false (line 0) without one.
  virtual bool GetLineForOffset(uint32_t offset, uint32_t& line) const = 0;
  // The name of a parameter or local; false (empty name) past the end.
  virtual bool GetFrameVariableName(uint32_t index, QXFixedString& name) const = 0;
  virtual bool IsCallableFromTasklets() const = 0;
  virtual void SetCallableFromTasklets(bool callable) = 0;

  // The counted pointer's hold on the count.
  uint32_t* GetRefCountWord() { return &m_refCount; }
  uint32_t GetRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_SEQ_CST); }

  // Both functions agree on being static, on the return type, the parameter
  // count and every parameter's type word.
  static bool SignaturesMatch(const ICallable& first, const ICallable& second);

  // The shared names of script code: "self", "::State", the empty state,
  // "native" and "value".
  static const QXFixedString& GetSelfName();
  static const QXFixedString& GetStateVariableName();
  static const QXFixedString& GetEmptyStateName();
  static const QXFixedString& GetNativeSourceName();
  static const QXFixedString& GetValueName();

 private:
  uint32_t m_refCount = 0;
};

using CallablePointer = QXTSmartPointer<ICallable>;

}  // namespace QXScript
