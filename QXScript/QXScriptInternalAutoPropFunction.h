#pragma once
// QXScriptInternalAutoPropFunction: the get or set function behind an
// auto-property, which reads or writes the owning object's variable at the
// property's auto variable index. Made on demand for each request
// (QXScriptPropertyTypeInfo::GetGetFunction, GetSetFunction).

#include "QXScript/ICallable.h"

class QXScriptInternalAutoPropFunction : public QXScript::ICallable {
 public:
  // kind: QXScript::kFunctionPropertyGet or kFunctionPropertySet.
  QXScriptInternalAutoPropFunction(uint32_t kind, const QXFixedString& owningTypeName,
                                   const QXFixedString& propertyName, QXScriptVariable::TypeWord propertyType,
                                   int32_t autoVariableIndex);

  const QXFixedString& GetFunctionName() const override { return m_propertyName; }
  const QXFixedString& GetOwningTypeName() const override { return m_owningTypeName; }
  const QXFixedString& GetStateName() const override { return GetEmptyStateName(); }
  void GetReturnType(QXScriptVariable::TypeWord& type) const override { type = IsSet() ? 0 : m_propertyType; }
  uint32_t GetParameterCount() const override { return IsSet() ? 1 : 0; }
  // The set function's one parameter is "value" of the property's type.
  void GetParameter(uint32_t index, QXFixedString& name, QXScriptVariable::TypeWord& type) const override;
  uint32_t GetFrameVariableCount() const override { return IsSet() ? 1 : 0; }
  bool IsNative() const override { return true; }
  bool IsStatic() const override { return false; }
  bool HasNoCode() const override { return false; }
  uint32_t GetFunctionKind() const override { return m_kind; }
  uint32_t GetUserFlags() const override { return 0; }
  const QXFixedString& GetDocumentation() const override { return GetEmptyFixedString(); }
  void InitializeLocals(QXScriptStack*) override {}
  // Get: the object's variable into the return register; set: the "value"
  // variable into the object's. Without an object, None and "Missing object
  // for getting property" (or setting) with the trace. Always done.
  uint32_t Invoke(QXScriptStack* stack, QXScript::ErrorLogger* logger, QXScriptIVirtualMachine* machine,
                  bool inTasklet) override;
  const QXFixedString& GetSourceFileName() const override { return GetNativeSourceName(); }
  bool GetLineForOffset(uint32_t, uint32_t& line) const override {
    line = 0;
    return false;
  }
  bool GetFrameVariableName(uint32_t index, QXFixedString& name) const override;
  bool IsCallableFromTasklets() const override { return true; }
  // "Auto-prop functions are always callable from tasklets." when asked for false.
  void SetCallableFromTasklets(bool callable) override;

  int32_t GetAutoVariableIndex() const { return m_autoVariableIndex; }

 private:
  bool IsSet() const { return m_kind == QXScript::kFunctionPropertySet; }

  uint32_t m_kind;
  QXFixedString m_owningTypeName;
  QXFixedString m_propertyName;
  QXScriptVariable::TypeWord m_propertyType;
  int32_t m_autoVariableIndex;
};
