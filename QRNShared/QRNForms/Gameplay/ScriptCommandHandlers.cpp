/*
 * Runs compiled script commands one at a time inside the editor. ExecuteCommand reads the opcode
 * at an offset, finds its handler and passes it the byte code; ReadArguments decodes the argument
 * block and moves the offset past it. Command functions then work on a Call holding the decoded
 * arguments, the reference and the result slot. Their return value tells whether the command ran,
 * which for many holds even when there was nothing to act on. The angle factor, the occlusion flag
 * and the isolated node are shared state that outlives a command.
 */
#include "QRNShared/QRNForms/Gameplay/ScriptCommandHandlers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "Platform/Gamebryo/NiTexture.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Gameplay/QRNScriptShared.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"
#include "QRNShared/QRNForms/QRNFormReload.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/misc/InterfaceStrings.h"
#include "QRNShared/misc/UIMessageQueue.h"
#include "QXAudio/QXAudioManager.h"
#include "QXHavok/phxCollisionDisplay.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXNodeVisualization.h"

namespace script_command_handlers {

// Stands where an opcode would and announces a two-byte reference index, with the real opcode
// after it.
constexpr uint16_t kReferencePrefix = 0x001C;
constexpr uint32_t kMessageTypeShow = 2;
// The three states are separate bits, so an objective that is displayed and completed holds 0x3.
constexpr uint8_t kObjectiveDisplayed = 0x1;
constexpr uint8_t kObjectiveCompleted = 0x2;
constexpr uint8_t kObjectiveFailed = 0x4;

// Degrees to radians, the unit scripts give angles in.
float g_angleConversionFactor = 3.14159265f / 180.0f;
bool g_occlusionEnabled = true;

// Built on the first call, so it does not depend on the order in which globals are constructed.
// The smart pointer holds a reference, which keeps the node alive while it is isolated.
NiAVObjectPtr& IsolatedNode() {
  static NiAVObjectPtr node;
  return node;
}

const char* ScriptName(QRNScript* script) {
  return script != nullptr && script->GetFormEditorID()[0] != '\0' ? script->GetFormEditorID() : "<unnamed>";
}

// A little-endian reader over [position, end) of the byte code.
struct ByteReader {
  const uint8_t* m_data;
  uint32_t m_position;
  uint32_t m_end;

  // Needs m_position <= m_end. The subtraction is unsigned, so position 12 with end 10 would give
  // 4294967294 and let every read through. The readers keep the rule by moving on only after this
  // check; whoever builds a reader has to check its start.
  bool Has(uint32_t count) const { return m_end - m_position >= count; }
  bool ReadU8(uint8_t& value) {
    // A read that does not fit leaves both the value and the position as they were; the wider
    // readers below do the same.
    if (!Has(1)) return false;
    value = m_data[m_position++];
    return true;
  }
  bool ReadU16(uint16_t& value) {
    if (!Has(2)) return false;
    // The low byte comes first: 34 12 reads as 0x1234.
    value = uint16_t(m_data[m_position] | (m_data[m_position + 1] << 8));
    m_position += 2;
    return true;
  }
  bool ReadU32(uint32_t& value) {
    if (!Has(4)) return false;
    value = 0;
    // Goes from the last byte down, so 78 56 34 12 builds 0x12, 0x1234, 0x123456 and then
    // 0x12345678, whatever the byte order of the machine.
    for (int i = 3; i >= 0; --i) value = (value << 8) | m_data[m_position + uint32_t(i)];
    m_position += 4;
    return true;
  }
  bool ReadDouble(double& value) {
    if (!Has(8)) return false;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | m_data[m_position + uint32_t(i)];
    // Copies the bits rather than casting the pointer, which the aliasing rules of C++ do not
    // allow.
    std::memcpy(&value, &bits, sizeof(value));
    m_position += 8;
    return true;
  }
};

// The referenced object numbered index (from 1) of script; null outside its list.
QRNForm* RefObjectForm(QRNScript* script, uint16_t index) {
  // Numbering starts at 1, so index 0 has to be refused before the subtraction below, and an index
  // equal to the list's size is still valid.
  if (script == nullptr || index == 0 || index > script->GetRefObjects().size()) return nullptr;
  return script->GetRefObjects()[index - 1].m_form;
}

// Looks for the variable's own m_index, not its place in the list, so gaps in the numbering do no
// harm. An unknown index or a null script gives 0.
double VariableValue(QRNScript* script, uint16_t index) {
  if (script == nullptr) return 0.0;
  for (const ScriptVariable& variable : script->GetVariables()) {
    if (variable.m_index == index) return variable.m_value;
  }
  return 0.0;
}

// A number parameter: a literal, or a variable: a local gives its stored
// value, another script's variable 0 (its value lives in the running game),
// a global its form.
bool ReadNumber(ByteReader& reader, QRNScript* script, ScriptCommandHandlers::Argument& out) {
  out.m_kind = 'n';
  uint8_t tag = 0;
  if (!reader.ReadU8(tag)) return false;
  bool foreign = false;
  // The reference index is read only to get past it; the tag after it is the one that counts. So
  // 'f' 02 00 gives the value of local variable 2, while 'r' 03 00 'f' 02 00 gives 0.
  if (tag == 'r') {
    uint16_t reference = 0;
    if (!reader.ReadU16(reference) || !reader.ReadU8(tag)) return false;
    foreign = true;
  }
  uint16_t index = 0;
  switch (tag) {
    case 'n': {
      uint32_t value = 0;
      if (!reader.ReadU32(value)) return false;
      // Goes through a signed type, so the bytes FF FF FF FF give -1 and not 4294967295.
      out.m_number = double(int32_t(value));
      return true;
    }
    case 'z':
      return reader.ReadDouble(out.m_number);
    case 's':
    case 'f':
      if (!reader.ReadU16(index)) return false;
      out.m_number = foreign ? 0.0 : VariableValue(script, index);
      return true;
    case 'G':
      if (!reader.ReadU16(index)) return false;
      // A global turns the argument into a form: GetForm returns it, while GetNumber gives its
      // caller's fallback.
      out.m_kind = 'r';
      out.m_form = RefObjectForm(script, index);
      return true;
    default:
      return false;
  }
}

// Picks the encoding from the parameter's type. Strings carry a length, numbers and forms a tag
// byte, and the remaining types are bare integers of a fixed width. A type missing from the table
// ends up as a two-byte integer. The order matters, since a type that allows a variable is read as
// a number before the form test is reached.
bool ReadArgument(ByteReader& reader, const ScriptParamInfo& param, QRNScript* script,
                  ScriptCommandHandlers::Argument& out) {
  const ScriptParamTypeInfo* type = ConditionFunctionTable::GetParamType(param.m_type);
  if (param.m_type == ConditionFunctionTable::kParamTypeString ||
      param.m_type == ConditionFunctionTable::kParamTypeVMVariableName) {
    uint16_t length = 0;
    // The length comes from the byte code, so it is checked against what is left before the text
    // is copied.
    if (!reader.ReadU16(length) || !reader.Has(length)) return false;
    out.m_kind = 's';
    out.m_text.assign(reinterpret_cast<const char*>(reader.m_data + reader.m_position), length);
    reader.m_position += length;
    return true;
  }
  if (type != nullptr && type->m_allowsVariable != 0) return ReadNumber(reader, script, out);
  if (type != nullptr && type->m_isForm != 0) {
    uint8_t tag = 0;
    uint16_t index = 0;
    if (!reader.ReadU8(tag) || tag != 'r' || !reader.ReadU16(index)) return false;
    out.m_kind = 'r';
    out.m_form = RefObjectForm(script, index);
    return true;
  }
  out.m_kind = 'n';
  // These two types differ in width from the two-byte default: one byte here, four for the type
  // below. Reading the wrong width would shift every argument after it.
  if (param.m_type == 8) {
    uint8_t axis = 0;
    if (!reader.ReadU8(axis)) return false;
    out.m_number = axis;
    return true;
  }
  if (param.m_type == 41) {
    uint32_t crc = 0;
    if (!reader.ReadU32(crc)) return false;
    out.m_number = crc;
    return true;
  }
  uint16_t value = 0;
  if (!reader.ReadU16(value)) return false;
  out.m_number = value;
  return true;
}

// The form type byte is what makes the static_cast valid; a null form or another type gives null.
// AsWeather works the same way.
QRNQuest* AsQuest(QRNForm* form) {
  return form != nullptr && form->GetFormTypeByte() == kFormTypeQUST ? static_cast<QRNQuest*>(form) : nullptr;
}

QRNWeather* AsWeather(QRNForm* form) {
  return form != nullptr && form->GetFormTypeByte() == kFormTypeWTHR ? static_cast<QRNWeather*>(form) : nullptr;
}

// Null when there is no world, so callers have to test it before use.
Sky* CurrentSky() {
  QRN* world = QRN::GetSingletonOrNull();
  return world != nullptr ? world->GetSky() : nullptr;
}

// The objective (argument 1) of the quest (argument 0), with the warnings of a missing one when warn is set.
QRNQuestObjective* FindObjective(ScriptCommandHandlers::Call& call, bool warn) {
  QRNForm* form = call.m_arguments.GetForm(0);
  QRNQuest* quest = AsQuest(form);
  if (quest == nullptr) {
    if (warn) {
      ReportWarning(WarningCategory::Scripts, "Script error: quest %s (%08X) does not exist.",
                    form != nullptr ? form->GetFormEditorID() : "", form != nullptr ? form->GetFormID() : 0u);
    }
    return nullptr;
  }
  const int32_t index = int32_t(call.m_arguments.GetNumber(1, 0.0));
  QRNQuestObjective* objective = quest->GetObjectiveByIndex(uint16_t(index));
  if (objective == nullptr && warn) {
    ReportWarning(WarningCategory::Scripts, "Script error: objective %d does not exist in quest %s (%08X)", index,
                  quest->GetFormEditorID(), quest->GetFormID());
  }
  return objective;
}

// Sets or clears state bits of the objective; completing clears failing and the other way round.
bool SetObjectiveState(ScriptCommandHandlers::Call& call, uint8_t bit, uint8_t clears) {
  // A missing objective has been reported by FindObjective, and the command still counts as run.
  QRNQuestObjective* objective = FindObjective(call, true);
  if (objective == nullptr) return true;
  // Leaving out the third argument means on.
  const bool on = call.m_arguments.GetNumber(2, 1.0) != 0.0;
  const uint8_t state = objective->GetState();
  // With state 0x5 (displayed and failed), completing gives (0x5 | 0x2) & ~0x4 = 0x3. Switching
  // completed off again gives 0x1: the failed bit that was cleared does not come back.
  objective->SetState(on ? uint8_t((state | bit) & ~clears) : uint8_t(state & ~bit));
  return true;
}

bool GetObjectiveState(ScriptCommandHandlers::Call& call, uint8_t bit) {
  // Asking is silent: a missing quest or objective gives 0 without a warning.
  const QRNQuestObjective* objective = FindObjective(call, false);
  *call.m_result = objective != nullptr && (objective->GetState() & bit) != 0 ? 1.0 : 0.0;
  return true;
}

// Sets the collision display mode and shows the collision geometry again in it.
bool SetCollisionDisplay(int32_t mode) {
  // The mode is set first because the refresh has to pick it up. Without a world it simply stays
  // set.
  SetCollisionDisplayMode(mode);
  if (QRN* world = QRN::GetSingletonOrNull()) world->RefreshCollisionGeometry();
  return true;
}

// Narrows to float, so the math commands below work in single precision. A missing argument counts
// as 0.
float Argument0(const ScriptCommandHandlers::Call& call) { return float(call.m_arguments.GetNumber(0, 0.0)); }

}  // namespace script_command_handlers

namespace ScriptCommandHandlers {

using namespace script_command_handlers;

// The fallback serves both for a missing argument and for one of another kind, so a caller cannot
// tell the two apart; one that must know uses Get.
double Arguments::GetNumber(uint32_t position, double fallback) const {
  const Argument* argument = Get(position);
  return argument != nullptr && argument->m_kind == 'n' ? argument->m_number : fallback;
}

// Null may mean no argument, an argument of another kind, or a reference index that names no form.
QRNForm* Arguments::GetForm(uint32_t position) const {
  const Argument* argument = Get(position);
  return argument != nullptr && argument->m_kind == 'r' ? argument->m_form : nullptr;
}

// Gives an empty string rather than null, so callers may look at the first character at once. The
// text belongs to the argument and lasts only as long as it is unchanged.
const char* Arguments::GetText(uint32_t position) const {
  const Argument* argument = Get(position);
  return argument != nullptr && argument->m_kind == 's' ? argument->m_text.c_str() : "";
}

// A command is a two-byte opcode, a two-byte length and that many bytes of data, which begin with
// a two-byte argument count when arguments are expected. At offset 10 with length 7 the data runs
// from 14 to 21, and 21 is the new offset. On failure the offset stays where it was.
bool ReadArguments(const ScriptParamInfo* params, uint32_t paramCount, const uint8_t* compiledData,
                   uint32_t compiledSize, QRNScript* script, uint32_t* offset, Arguments& out) {
  // Set before the first check, so a command with an unreadable header leaves no arguments of an
  // earlier one in place.
  out.m_count = 0;
  ByteReader header{compiledData, *offset, compiledSize};
  uint16_t opcode = 0;
  uint16_t length = 0;
  // The offset test has to come before the reads, because Has relies on a start that is not past
  // the end.
  if (compiledData == nullptr || *offset > compiledSize || !header.ReadU16(opcode) || !header.ReadU16(length) ||
      !header.Has(length)) {
    ReportWarning(WarningCategory::Scripts, "Script '%s': the command at offset %u runs past the compiled data.",
                  ScriptName(script), *offset);
    return false;
  }
  // Ends at the command's own length, so a bad argument cannot read on into the next command.
  ByteReader reader{compiledData, header.m_position, header.m_position + length};
  uint16_t given = 0;
  // Without parameters the data is not looked at, and the offset still moves past it. This is how
  // a message-box command, which ExecuteCommand passes with null parameters, gets skipped.
  if (params != nullptr && paramCount > 0 && length > 0) {
    // Both limits are needed: the count indexes params as well as the fixed array m_values.
    if (!reader.ReadU16(given) || given > paramCount || given > Arguments::kMaxArguments) {
      ReportWarning(WarningCategory::Scripts, "Script '%s': command 0x%04X has a wrong argument count.",
                    ScriptName(script), opcode);
      return false;
    }
    for (uint16_t i = 0; i < given; ++i) {
      // The slot may still hold a value from an earlier use of the same object.
      out.m_values[i] = Argument();
      if (!ReadArgument(reader, params[i], script, out.m_values[i])) {
        ReportWarning(WarningCategory::Scripts, "Script '%s': argument %s of command 0x%04X is not readable.",
                      ScriptName(script), params[i].m_name, opcode);
        // Arguments read before the bad one are dropped too, so no command sees half a list.
        out.m_count = 0;
        return false;
      }
      out.m_count = i + 1u;
    }
  }
  *offset = reader.m_end;
  return true;
}

// Does nothing but decode the arguments, which moves the offset on and reports a broken command.
// The result is left untouched.
bool Default(const ScriptParamInfo* params, uint32_t paramCount, const uint8_t* compiledData, uint32_t compiledSize,
             QRNObjectREFR*, QRNForm*, QRNScript* script, void*, double*, uint32_t* offset) {
  Arguments arguments;
  return ReadArguments(params, paramCount, compiledData, compiledSize, script, offset, arguments);
}

bool ResultZero(Call& call) {
  *call.m_result = 0.0;
  return true;
}

bool UnLock(Call& call) { return call.m_reference != nullptr; }

// Without a sky or with a form that is no weather nothing changes, and the command still succeeds.
// The second argument counts as 0 when left out.
bool SetWeather(Call& call) {
  Sky* sky = CurrentSky();
  QRNWeather* weather = AsWeather(call.m_arguments.GetForm(0));
  if (sky != nullptr && weather != nullptr) sky->SetWeather(weather, call.m_arguments.GetNumber(1, 0.0) != 0.0);
  return true;
}

bool ForceWeather(Call& call) {
  Sky* sky = CurrentSky();
  QRNWeather* weather = AsWeather(call.m_arguments.GetForm(0));
  if (sky != nullptr && weather != nullptr) sky->ForceWeather(weather, call.m_arguments.GetNumber(1, 0.0) != 0.0);
  return true;
}

bool ReleaseWeatherOverride(Call&) {
  if (Sky* sky = CurrentSky()) sky->ClearOverrideWeather();
  return true;
}

bool CompleteAllObjectives(Call& call) {
  if (QRNQuest* quest = AsQuest(call.m_arguments.GetForm(0))) quest->CompleteAllObjectives();
  return true;
}

bool FailAllObjectives(Call& call) {
  if (QRNQuest* quest = AsQuest(call.m_arguments.GetForm(0))) quest->FailAllObjectives();
  return true;
}

bool SetObjectiveCompleted(Call& call) { return SetObjectiveState(call, kObjectiveCompleted, kObjectiveFailed); }
bool SetObjectiveDisplayed(Call& call) { return SetObjectiveState(call, kObjectiveDisplayed, 0); }
bool SetObjectiveFailed(Call& call) { return SetObjectiveState(call, kObjectiveFailed, kObjectiveCompleted); }
bool GetObjectiveCompleted(Call& call) { return GetObjectiveState(call, kObjectiveCompleted); }
bool GetObjectiveDisplayed(Call& call) { return GetObjectiveState(call, kObjectiveDisplayed); }
bool GetObjectiveFailed(Call& call) { return GetObjectiveState(call, kObjectiveFailed); }

bool GetIsFormType(Call& call) {
  // A missing or non-numeric argument compares as -1 rather than as form type 0.
  const double type = call.m_arguments.GetNumber(0, -1.0);
  *call.m_result =
      call.m_reference != nullptr && double(call.m_reference->GetFormTypeByte()) == type ? 1.0 : 0.0;
  return true;
}

// The argument is in degrees: 90 becomes about 1.5708 and gives 1. Cos and Tan convert in the same
// way.
bool Sin(Call& call) {
  *call.m_result = std::sin(Argument0(call) * g_angleConversionFactor);
  return true;
}

bool Cos(Call& call) {
  *call.m_result = std::cos(Argument0(call) * g_angleConversionFactor);
  return true;
}

bool Tan(Call& call) {
  *call.m_result = std::tan(Argument0(call) * g_angleConversionFactor);
  return true;
}

// A negative argument gives NaN, which goes into the result as it is.
bool Sqrt(Call& call) {
  *call.m_result = std::sqrt(Argument0(call));
  return true;
}

// The divisor is the logarithm of e to float precision, practically 1, so this is the natural
// logarithm. An argument of 0 gives minus infinity and a negative one NaN.
bool Log(Call& call) {
  *call.m_result = std::log(Argument0(call)) / std::log(2.7182817f);
  return true;
}

bool Abs(Call& call) {
  *call.m_result = std::fabs(Argument0(call));
  return true;
}

bool SetAudioMultithreading(Call& call) {
  const Argument* on = call.m_arguments.Get(0);
  QXAudioManager* audio = QXAudioManager::GetSingletonOrNull();
  // Uses Get instead of GetNumber, so a missing argument changes nothing; a fallback of 0 would
  // suspend the audio thread.
  if (on == nullptr || on->m_kind != 'n' || audio == nullptr) return true;
  if (on->m_number != 0.0) {
    audio->ResumeThread();
  } else {
    audio->SuspendThread();
  }
  return true;
}

// This command and the next two each pick a fixed display mode, so running one twice keeps its
// mode.
bool ToggleCollisionGeometry(Call&) { return SetCollisionDisplay(1); }
bool ToggleMaterialGeometry(Call&) { return SetCollisionDisplay(0); }
bool ToggleStairsGeometry(Call&) { return SetCollisionDisplay(2); }

bool ToggleOcclusion(Call&) {
  g_occlusionEnabled = !g_occlusionEnabled;
  return true;
}

bool IsolateRendering(Call& call) {
  // Running it without a reference, or on one without 3D, ends the isolation.
  IsolatedNode() = call.m_reference != nullptr ? call.m_reference->Get3D() : nullptr;
  return true;
}

bool ShowNodes(Call& call) {
  NiAVObject* node = call.m_reference != nullptr ? call.m_reference->Get3D() : nullptr;
  // Text left out arrives as an empty string, not as null.
  if (node != nullptr) QXNodeVisualization::ShowNodes(node, call.m_arguments.GetText(0));
  return true;
}

// The command cannot do its work in the editor: a SCRIPTS warning says why
// and the command fails rather than report a success it did not have.
bool Refuse(const char* command, const char* reason) {
  ReportWarning(WarningCategory::Scripts, "Script command %s failed: %s.", command, reason);
  return false;
}

bool SaveWorld(Call& call) {
  const char* name = call.m_arguments.GetText(0);
  // GetText gives an empty string for a missing argument too, so this one test covers both cases.
  if (name[0] == '\0') return Refuse("SaveWorld", "the command gives no file to save the world to");
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return Refuse("SaveWorld", "no world is loaded");
  if (!world->SavePhysicsFile(name)) {
    ReportWarning(WarningCategory::Scripts, "Script command SaveWorld failed: \"%s.hkx\" could not be written.", name);
    return false;
  }
  return true;
}

bool Drop(Call&) { return Refuse("Drop", "the command gives no item to drop"); }

// Reads the sky's current climate or weather (form) once more from the data
// file it was last read from.
bool ReloadSkyRecord(const char* command, const char* what, QRNForm* form) {
  // Each reason to fail gets its own warning, in the order in which the later steps need the data:
  // a form, then its file, then a successful read. The two names serve only the messages.
  if (form == nullptr) {
    ReportWarning(WarningCategory::Scripts, "Script command %s failed: the sky has no current %s.", command, what);
    return false;
  }
  QRNFile* file = form->GetLastFile();
  if (file == nullptr) {
    ReportWarning(WarningCategory::Scripts, "Script command %s failed: %s '%s' (%08X) was read from no data file.",
                  command, what, form->GetFormEditorID(), form->GetFormID());
    return false;
  }
  if (!ReloadFormRecord(form, file, false)) {
    ReportWarning(WarningCategory::Scripts, "Script command %s failed: %s '%s' (%08X) could not be read from %s.",
                  command, what, form->GetFormEditorID(), form->GetFormID(), file->GetFileName());
    return false;
  }
  return true;
}

bool ReloadCurrentClimate(Call&) {
  Sky* sky = CurrentSky();
  QRNClimate* climate = sky != nullptr ? sky->GetClimate() : nullptr;
  // Also guards the sky: without one the climate is null and the reload fails, so sky is valid
  // below.
  if (!ReloadSkyRecord("ReloadCurrentClimate", "climate", climate)) return false;
  // The sky takes the climate's settings as read now.
  sky->SetClimate(climate, true);
  return true;
}

bool ReloadCurrentWeather(Call&) {
  Sky* sky = CurrentSky();
  return ReloadSkyRecord("ReloadCurrentWeather", "weather", sky != nullptr ? sky->GetCurrentWeather() : nullptr);
}

bool ToggleWaterCurrentGeometry(Call&) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return false;
  world->SetWaterCurrentGeometryVisible(false);
  return true;
}

bool TestAllCells(Call&) {
  if (QRN* world = QRN::GetSingletonOrNull()) world->RunCellTest(-1);
  const InterfaceStrings& names = InterfaceStrings::GetSingleton();
  UIMessageQueue& queue = UIMessageQueue::GetSingleton();
  queue.AddMessage(names.GetHUDMenuName(), kMessageTypeShow, nullptr);
  queue.AddMessage(names.GetLoadingMenuName(), kMessageTypeShow, nullptr);
  return true;
}

// Runs a condition function as a command. A function without an evaluator leaves the result as it
// was and still counts as run.
bool EvaluateCondition(uint16_t functionIndex, Call& call) {
  const ConditionFunction* function = ConditionFunctionTable::GetFunction(functionIndex);
  if (function == nullptr || function->m_evaluator == nullptr) return true;
  // The evaluator takes each parameter as one pointer-sized integer: a form as its address, a
  // number cut to a whole one. So 2.9 becomes 2, -1 becomes a value with all bits set, and a
  // missing argument 0.
  auto value = [&call](uint32_t position) -> uintptr_t {
    const Argument* argument = call.m_arguments.Get(position);
    if (argument == nullptr) return 0;
    return argument->m_kind == 'r' ? reinterpret_cast<uintptr_t>(argument->m_form)
                                   : uintptr_t(int64_t(argument->m_number));
  };
  function->m_evaluator(call.m_reference, value(0), value(1), call.m_result);
  return true;
}

// Runs the one command at *offset and, when it succeeds, moves *offset to the next. On failure
// *offset stays at the command, so a caller that loops has to stop or move on by itself.
bool ExecuteCommand(QRNScript* script, uint32_t* offset, QRNObjectREFR* reference, double* result) {
  if (script == nullptr) return false;
  const std::vector<uint8_t>& code = script->GetCompiledData();
  ByteReader reader{code.data(), *offset, uint32_t(code.size())};
  uint16_t opcode = 0;
  if (*offset > code.size() || !reader.ReadU16(opcode)) return false;
  if (opcode == kReferencePrefix) {
    uint16_t index = 0;
    if (!reader.ReadU16(index)) return false;
    QRNForm* named = RefObjectForm(script, index);
    // The named reference replaces the caller's. If the index names no placed reference, the
    // command runs without one instead of falling back on the caller's.
    reference = named != nullptr && named->GetFormTypeByte() == kFormTypeREFR ? static_cast<QRNObjectREFR*>(named)
                                                                               : nullptr;
    if (!reader.ReadU16(opcode)) return false;
  }
  // ReadArguments reads the opcode again, so the handler has to start there. With a prefix at
  // offset 20, the index is at 22 and the opcode at 24; the reader stands at 26, and 26 - 2 = 24.
  uint32_t position = reader.m_position - 2;  // at the opcode
  // The message-box commands' data has a layout of its own, which they skip whole.
  script_compiler::CommandParameters command;
  if (!script_compiler::GetCommandParameters(opcode, command)) return false;
  const ScriptParamInfo* params = command.m_messageBox == 0 ? command.m_params : nullptr;
  ScriptExecuteHandler handler = nullptr;
  // The function table comes first. A function found there without a handler fails below; the
  // console commands are not tried for it.
  if (const ConditionFunction* function = ConditionFunctionTable::GetFunctionByOpcode(opcode)) {
    handler = function->m_execute;
  } else if (const ScriptCommandInfo* console = QRNScriptShared::GetConsoleCommandByOpcode(opcode)) {
    handler = console->m_execute;
  }
  if (handler == nullptr) return false;
  const uint32_t paramCount = params != nullptr ? command.m_count : 0;
  // Handlers get the local position, so a failed one cannot leave *offset halfway through a
  // command.
  if (!handler(params, paramCount, code.data(), uint32_t(code.size()), reference, script, script, nullptr, result,
               &position)) {
    return false;
  }
  *offset = position;
  return true;
}

float GetAngleConversionFactor() { return g_angleConversionFactor; }

// The pointer carries no reference of its own: it may go stale once the node is cleared or another
// one isolated.
NiAVObject* GetIsolatedNode() { return IsolatedNode(); }

// Gives up the reference held on the node, which frees it if nothing else holds one.
void ClearIsolatedNode() { IsolatedNode() = nullptr; }

bool IsOcclusionEnabled() { return g_occlusionEnabled; }

void SetOcclusionEnabled(bool enabled) { g_occlusionEnabled = enabled; }

// Adds up the bytes of all mipmap levels from the size and format kind. A null texture, or one
// without renderer data, gives 0.
uint32_t GetTextureRendererDataSize(const NiTexture* texture) {
  const NiTexture::RendererData* data = texture != nullptr ? texture->GetRendererData() : nullptr;
  if (data == nullptr) return 0;
  // 64-bit, so the products below do not overflow for large textures.
  uint64_t width = data->GetWidth();
  uint64_t height = data->GetHeight();
  const uint32_t kind = data->GetFormatKind();
  // A level count of 0 still counts the base level.
  const uint32_t levels = std::max(data->GetMipmapLevels(), 1u);
  uint64_t total = 0;
  for (uint32_t level = 0; level < levels && width > 0 && height > 0; ++level) {
    // Sizes round up to whole blocks: a 256x256 DXT1 level takes 64 * 64 * 8 = 32768 bytes, and a
    // 1x1 level still one block of 8.
    if (kind >= 4) {
      // Block compressed: 4x4 pixel blocks of 8 bytes (DXT1) or 16 (DXT3, DXT5).
      total += ((width + 3) / 4) * ((height + 3) / 4) * (kind == 4 ? 8u : 16u);
    } else {
      // Palette kinds one byte a pixel, the others four.
      total += width * height * (kind >= 2 ? 1u : 4u);
    }
    // Each side halves but stops at 1, so 8x2 goes on as 4x1, 2x1 and 1x1. The loop's test for 0
    // therefore matters only for a texture that is empty from the start.
    width = std::max<uint64_t>(width / 2, 1);
    height = std::max<uint64_t>(height / 2, 1);
  }
  // A total too large for the return type is held at its maximum; a plain cast would wrap to a
  // small number.
  return total > UINT32_MAX ? UINT32_MAX : uint32_t(total);
}

}  // namespace ScriptCommandHandlers
