#pragma once
// QXScriptInternalScriptFunction: a compiled script function of a linked
// type: its names, return type, parameters and locals, packed code, source
// file and a line number per instruction. Made once from its description
// when its type is linked; immutable afterwards and shared by reference.

#include <cstdint>
#include <vector>

#include "QXScript/ICallable.h"
#include "QXScript/QXScriptByteCode.h"
#include "QXScript/QXScriptInternalVDescTable.h"

class QXScriptInternalScriptFunction : public QXScript::ICallable {
 public:
  // The parts of a function gathered before it is made.
  struct Description {
    QXFixedString m_functionName;
    QXFixedString m_owningTypeName;
    QXFixedString m_stateName;
    QXScriptVariable::TypeWord m_returnType = 0;
    QXScriptInternalVDescTable m_variables;
    uint32_t m_userFlags = 0;
    QXScriptByteCode m_code;
    bool m_hasCode = false;
    uint16_t m_kind = QXScript::kFunctionNormal;
    bool m_static = false;
    QXFixedString m_documentation;
    QXFixedString m_sourceFileName{"<unknown>"};
    std::vector<uint32_t> m_lines;  // one per instruction; empty without debug information
  };

  // Moves the variables and the code out of the description, copies the rest;
  // lines of 65,535 and above are kept as 65,535.
  explicit QXScriptInternalScriptFunction(Description& description);
  ~QXScriptInternalScriptFunction() override;

  const QXFixedString& GetFunctionName() const override { return m_functionName; }
  const QXFixedString& GetOwningTypeName() const override { return m_owningTypeName; }
  const QXFixedString& GetStateName() const override { return m_stateName; }
  void GetReturnType(QXScriptVariable::TypeWord& type) const override { type = m_returnType; }
  uint32_t GetParameterCount() const override { return m_variables.GetParameterCount(); }
  void GetParameter(uint32_t index, QXFixedString& name, QXScriptVariable::TypeWord& type) const override;
  uint32_t GetFrameVariableCount() const override { return m_variables.GetTotalCount(); }
  bool IsNative() const override { return false; }
  bool IsStatic() const override { return m_static; }
  bool HasNoCode() const override { return !m_hasCode; }
  uint32_t GetFunctionKind() const override { return m_kind; }
  uint32_t GetUserFlags() const override { return m_userFlags; }
  const QXFixedString& GetDocumentation() const override { return m_documentation; }
  // Gives the locals of the stack's top frame their declared types, value words zero.
  void InitializeLocals(QXScriptStack* stack) override;
  // Continue in a tasklet; outside one the machine starts the stack on its own tasklet.
  uint32_t Invoke(QXScriptStack* stack, QXScript::ErrorLogger* logger, QXScriptIVirtualMachine* machine,
                  bool inTasklet) override;
  const QXFixedString& GetSourceFileName() const override { return m_sourceFileName; }
  // The line of the instruction at the offset, the last line past the table's end.
  bool GetLineForOffset(uint32_t offset, uint32_t& line) const override;
  bool GetFrameVariableName(uint32_t index, QXFixedString& name) const override;
  bool IsCallableFromTasklets() const override { return true; }
  // "Script functions are always callable from tasklets." when asked for false.
  void SetCallableFromTasklets(bool callable) override;

  const QXScriptInternalVDescTable& GetVariables() const { return m_variables; }
  const QXScriptByteCode& GetCode() const { return m_code; }
  uint32_t GetLineCount() const { return m_lineCount; }

 private:
  QXFixedString m_functionName;
  QXFixedString m_owningTypeName;
  QXFixedString m_stateName;
  QXScriptVariable::TypeWord m_returnType;
  QXScriptInternalVDescTable m_variables;
  uint32_t m_userFlags;
  QXScriptByteCode m_code;
  bool m_hasCode;
  uint16_t m_kind;
  bool m_static;
  QXFixedString m_documentation;
  QXFixedString m_sourceFileName;
  uint32_t m_lineCount = 0;
  uint16_t* m_lines = nullptr;
};
