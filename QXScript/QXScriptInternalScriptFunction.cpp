/*
 * Holds one script function's immutable-looking data taken over from a description, and uses it to
 * prepare and start calls. Variables are indexed with parameters first and locals after them,
 * which the parameter lookup, the local setup and the frame variable names share. Invoking works
 * on a stack whose top frame is already in place, and either leaves that frame to the running
 * interpreter or asks the virtual machine to start the stack. Line numbers are kept per
 * instruction, so a code offset is first converted to an instruction index.
 */
#include "QXScript/QXScriptInternalScriptFunction.h"

#include "QXCore/IAssertionHandler.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/QXScriptStack.h"

QXScriptInternalScriptFunction::QXScriptInternalScriptFunction(Description& description)
    : m_functionName(description.m_functionName),
      m_owningTypeName(description.m_owningTypeName),
      m_stateName(description.m_stateName),
      m_returnType(description.m_returnType),
      m_variables(std::move(description.m_variables)),
      m_userFlags(description.m_userFlags),
      m_hasCode(description.m_hasCode),
      m_kind(description.m_kind),
      m_static(description.m_static),
      m_documentation(description.m_documentation),
      m_sourceFileName(description.m_sourceFileName) {
  // The code is moved out, so the description's flag is cleared to match. m_hasCode was already
  // copied in the initializer list and keeps the original value.
  m_code = std::move(description.m_code);
  description.m_hasCode = false;
  m_lineCount = uint32_t(description.m_lines.size());
  if (m_lineCount != 0) {
    m_lines = new uint16_t[m_lineCount];
    for (uint32_t i = 0; i < m_lineCount; ++i)
      m_lines[i] = description.m_lines[i] >= 0xFFFFu ? uint16_t(0xFFFF) : uint16_t(description.m_lines[i]);
  }
}

// The line table is a raw array owned by this object, hence the array form of delete.
QXScriptInternalScriptFunction::~QXScriptInternalScriptFunction() { delete[] m_lines; }

void QXScriptInternalScriptFunction::GetParameter(uint32_t index, QXFixedString& name,
                                                  QXScriptVariable::TypeWord& type) const {
  // The bound is the parameter count, not the total, so the index of a local also yields an empty
  // name and type 0.
  if (index >= m_variables.GetParameterCount()) {
    name = GetEmptyFixedString();
    type = 0;
    return;
  }
  m_variables.GetEntry(index, name, type);
}

void QXScriptInternalScriptFunction::InitializeLocals(QXScriptStack* stack) {
  QXScriptStackFrame* frame = stack != nullptr ? stack->GetTopFrame() : nullptr;
  if (frame == nullptr) return;
  // The frame's page is looked up once and passed to each variable access in the loop.
  const uint32_t pageHint = stack->FindPageOfFrame(frame);
  // Starts after the parameters, so the argument values in the frame are left alone: with 2
  // parameters and a total of 5, indices 2, 3 and 4 are initialized from their declared types.
  for (uint32_t index = m_variables.GetParameterCount(); index < m_variables.GetTotalCount(); ++index) {
    QXScriptVariable* variable = stack->GetFrameVariable(frame, index, pageHint);
    if (variable == nullptr) return;
    QXFixedString name;
    QXScriptVariable::TypeWord type = 0;
    m_variables.GetEntry(index, name, type);
    variable->Initialize(type);
  }
}

uint32_t QXScriptInternalScriptFunction::Invoke(QXScriptStack* stack, QXScript::ErrorLogger*,
                                                QXScriptIVirtualMachine* machine, bool inTasklet) {
  // Inside a tasklet the running interpreter takes the new frame; otherwise
  // the stack starts on a tasklet of its own.
  if (stack == nullptr || stack->GetTopFrame() == nullptr) return QXScript::kInvokeFailed;
  // Nothing is started here, because the caller's interpreter carries on with the new top frame.
  if (inTasklet) return QXScript::kInvokeContinue;
  // A tasklet that cannot be queued yet (still finishing its last run) is retried by the update.
  auto* runner = dynamic_cast<QXScriptInternalVirtualMachine*>(machine);
  // Started is returned only when the cast and StartScriptExecution both succeed; otherwise the
  // result is retry.
  return runner != nullptr && runner->StartScriptExecution(stack) ? QXScript::kInvokeStarted
                                                                   : QXScript::kInvokeRetry;
}

bool QXScriptInternalScriptFunction::GetLineForOffset(uint32_t offset, uint32_t& line) const {
  if (m_lineCount == 0) {
    line = 0;
    return false;
  }
  const uint32_t instruction = m_code.GetInstructionIndex(offset);
  // An instruction past the end of the table reports the last line: with 3 entries, instruction 5
  // gives m_lines[2]. The early return for an empty table keeps m_lineCount - 1 from wrapping.
  line = instruction < m_lineCount ? m_lines[instruction] : m_lines[m_lineCount - 1];
  return true;
}

// Covers locals as well as parameters; the name is meaningful only when the result is true.
bool QXScriptInternalScriptFunction::GetFrameVariableName(uint32_t index, QXFixedString& name) const {
  QXScriptVariable::TypeWord type = 0;
  m_variables.GetEntry(index, name, type);
  return index < m_variables.GetTotalCount();
}

void QXScriptInternalScriptFunction::SetCallableFromTasklets(bool callable) {
  // No state is stored: true is accepted silently, and false only reports the failure.
  if (!callable) {
    ReportAssertionFailure("QXScript\\QXScriptInternalScriptFunction", __LINE__,
                           "Script functions are always callable from tasklets.");
  }
}
