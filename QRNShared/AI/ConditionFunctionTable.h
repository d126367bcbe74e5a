#pragma once
// ConditionFunctionTable: the script functions by function index (0 to
// 726), their opcode 0x1000 + the index, then a closing entry of opcode
// 0x12D7 (4823). Every entry has its name and short name; flag 1 marks the
// 15 functions the editor can test on a speaker's base object without a
// running game, and an evaluator computes a function's result for a
// subject. The 391 condition functions have an evaluator, the other 336
// entries and the closing entry none (GetIsFormType is flagged without
// one): 268 give the editor's answer (ConditionEvaluators.h), the other
// 123 return true without a result. Each condition function has its
// parameter list (name, type, optional); a function without parameters has
// none. Constant data.

#include <cstdint>

class QRNForm;
class QRNObjectREFR;
class QRNScript;
struct ScriptParamInfo;

// The handler that runs a command of compiled byte code: the command's
// parameter list (paramCount entries, null for none), the script's byte code
// (compiledSize bytes), the reference it runs on and the object holding the
// script (each may be null), the script, its event list (the editor has
// none: null), the result, and offset: in, the position of the command's
// u16 opcode; out, the position after its data. False when it fails.
using ScriptExecuteHandler = bool (*)(const ScriptParamInfo* params, uint32_t paramCount, const uint8_t* compiledData,
                                      uint32_t compiledSize, QRNObjectREFR* reference, QRNForm* containingObject,
                                      QRNScript* script, void* eventList, double* result, uint32_t* offset);

namespace ScriptCommandHandlers {
// The handler almost every entry shares: reads its arguments and succeeds (ScriptCommandHandlers.cpp).
bool Default(const ScriptParamInfo* params, uint32_t paramCount, const uint8_t* compiledData, uint32_t compiledSize,
             QRNObjectREFR* reference, QRNForm* containingObject, QRNScript* script, void* eventList,
             double* result, uint32_t* offset);
}  // namespace ScriptCommandHandlers

// Computes a condition function for subject (may be null) with the item's
// two parameter values (a form parameter's form, else its integer) into
// result; false when it gives no answer.
using ConditionEvaluator = bool (*)(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);

// One parameter of a function: its label, its type (a row of the parameter
// type table) and whether it may be left out.
struct ScriptParamInfo {
  const char* m_name;
  uint32_t m_type;
  uint32_t m_optional;
};

// One of the 84 parameter types: whether the compiler reads variables for it
// and whether its value is a form.
struct ScriptParamTypeInfo {
  uint32_t m_type;
  const char* m_name;
  uint8_t m_allowsVariable;
  uint8_t m_isForm;
};

struct ConditionFunction {
  const char* m_name = nullptr;
  const char* m_shortName = "";  // "" when none
  uint32_t m_opcode = 0;
  uint32_t m_flags = 0;
  ConditionEvaluator m_evaluator = nullptr;  // null for a function that is no condition function
  uint8_t m_referenceFunction = 0;  // 1: needs a reference to run on
  ScriptExecuteHandler m_execute = &ScriptCommandHandlers::Default;  // runs the function in compiled byte code
};

namespace ConditionFunctionTable {

constexpr uint16_t kFunctionCount = 727;
constexpr uint32_t kFirstOpcode = 0x1000;
constexpr uint32_t kClosingOpcode = 0x12D7;
constexpr uint32_t kFlagSpeakerBase = 0x1;
constexpr uint16_t kGetIsRace = 69;
constexpr uint16_t kGetIsID = 72;
constexpr uint16_t kGetIsVoiceType = 426;
constexpr uint16_t kGetIsFormType = 425;
constexpr uint16_t kGetIsAliasRef = 566;

// The entry of a function index; null above 726.
const ConditionFunction* GetFunction(uint16_t index);
// The closing entry after the last function.
const ConditionFunction* GetClosingEntry();
// The entry of an opcode 0x1000 to 0x12D6; null for any other.
const ConditionFunction* GetFunctionByOpcode(uint32_t opcode);
// The index of the function whose name or short name is name (ignoring case); -1 when none.
int32_t FindFunction(const char* name);
// True for a condition function whose evaluator gives a result in the editor.
bool HasEditorEvaluator(uint16_t index);
// True for a flagged function with an evaluator: the editor tests it on a speaker's base.
bool IsSpeakerBaseFunction(uint16_t index);
// True for the fifteen functions the editor filters dialogue by (with or without an evaluator).
bool IsEditorFilteredFunction(uint16_t index);

constexpr uint32_t kParamTypeCount = 84;
constexpr uint32_t kParamTypeString = 0;
constexpr uint32_t kParamTypeVMVariableName = 76;
// The row of a parameter type; null from 84 on.
const ScriptParamTypeInfo* GetParamType(uint32_t type);
// The parameter list of a function (count into count); null with count 0
// for a function without parameters and for an index above 726.
const ScriptParamInfo* GetParameters(uint16_t index, uint32_t* count);
// The parameter list the script compiler uses: a condition function's own,
// else the list of the few script functions the editor knows (SetStage,
// ShowMessage, ShowWarning, EssentialDeathReload, Sin to Abs). known is
// false for a function whose list the editor does not have; null with count
// 0 for none.
const ScriptParamInfo* GetScriptParameters(uint16_t index, uint32_t* count, bool* known);
// The type of parameter position (0-based) of the function; -1 when it has no such parameter.
int32_t GetParameterType(uint16_t index, uint32_t position);
// Whether the parameter is a String or a VM Variable Name (its text goes in CIS1/CIS2).
bool IsStringParameter(uint16_t index, uint32_t position);
// Whether the parameter's value is a form.
bool IsFormParameter(uint16_t index, uint32_t position);

}  // namespace ConditionFunctionTable
