#pragma once
// QXScript::UnboundNativeFunction: what a native function of a compiled
// script is until the host binds its implementation in its place: its
// names, return type, parameters, flags and docstring, and a call that only
// logs "error: Unbound native function \"%s\" called" and gives none.
// Immutable once made; shared by reference.

#include <cstdint>

#include "QXScript/ICallable.h"
#include "QXScript/QXScriptInternalVDescTable.h"

namespace QXScript {

class UnboundNativeFunction : public ICallable {
 public:
  struct Description {
    QXFixedString m_functionName;
    QXFixedString m_owningTypeName;
    QXFixedString m_stateName;
    QXScriptVariable::TypeWord m_returnType = 0;
    QXScriptInternalVDescTable m_variables;  // the parameters only
    bool m_static = false;
    uint32_t m_userFlags = 0;
    QXFixedString m_documentation;
  };
  // Moves the variable table out of the description.
  explicit UnboundNativeFunction(Description& description);

  const QXFixedString& GetFunctionName() const override { return m_functionName; }
  const QXFixedString& GetOwningTypeName() const override { return m_owningTypeName; }
  const QXFixedString& GetStateName() const override { return m_stateName; }
  void GetReturnType(QXScriptVariable::TypeWord& type) const override { type = m_returnType; }
  uint32_t GetParameterCount() const override { return m_variables.GetParameterCount(); }
  // An index past the table gives the empty name and type 0.
  void GetParameter(uint32_t index, QXFixedString& name, QXScriptVariable::TypeWord& type) const override;
  uint32_t GetFrameVariableCount() const override { return m_variables.GetTotalCount(); }
  bool IsNative() const override { return true; }
  bool IsStatic() const override { return m_static; }
  bool HasNoCode() const override { return false; }
  uint32_t GetFunctionKind() const override { return kFunctionNormal; }
  uint32_t GetUserFlags() const override { return m_userFlags; }
  const QXFixedString& GetDocumentation() const override { return m_documentation; }
  void InitializeLocals(QXScriptStack*) override {}
  // Logs the unbound call (severity 2, memory context 20), sets the stack's
  // return register to None and answers 0 (done).
  uint32_t Invoke(QXScriptStack* stack, ErrorLogger* logger, QXScriptIVirtualMachine* machine,
                  bool inTasklet) override;
  const QXFixedString& GetSourceFileName() const override { return GetNativeSourceName(); }
  bool GetLineForOffset(uint32_t, uint32_t& line) const override {
    line = 0;
    return false;
  }
  bool GetFrameVariableName(uint32_t index, QXFixedString& name) const override;
  bool IsCallableFromTasklets() const override { return m_callableFromTasklets; }
  void SetCallableFromTasklets(bool callable) override { m_callableFromTasklets = callable; }

  const QXScriptInternalVDescTable& GetVariables() const { return m_variables; }

 private:
  QXFixedString m_functionName;
  QXFixedString m_owningTypeName;
  QXFixedString m_stateName;
  QXScriptVariable::TypeWord m_returnType;
  QXScriptInternalVDescTable m_variables;
  bool m_static;
  bool m_callableFromTasklets = false;
  uint32_t m_userFlags;
  QXFixedString m_documentation;
};

}  // namespace QXScript
