#pragma once
// ScriptCommandHandlers: the execute handlers of the script tables' entries
// (QRNScriptShared, ConditionFunctionTable), the code that runs a command of
// compiled byte code. The editor compiles old scripts but runs none of them
// itself; the handlers are reached through ExecuteCommand. Almost every
// entry shares Default; the others act on what the editor has: quest
// objectives, the sky's weather, the audio thread, the collision display, the node
// visualiser, the cell test and the interface message queue. Every handler
// first reads its arguments (ReadArguments) and fails when that fails.
// UI thread.

#include <cstdint>
#include <string>

#include "QRNShared/AI/ConditionFunctionTable.h"

class NiAVObject;
class NiTexture;

namespace ScriptCommandHandlers {

// One decoded argument of a command.
struct Argument {
  char m_kind = 0;            // 'n' number, 's' text, 'r' form (m_form may be null when it did not resolve)
  double m_number = 0.0;      // numbers, variables (their stored value), axis letters, enumerations, misc stats
  std::string m_text;         // texts
  QRNForm* m_form = nullptr;  // forms (not owned)
};

// The arguments of one command, in parameter order; those left out are absent.
struct Arguments {
  static constexpr uint32_t kMaxArguments = 10;
  Argument m_values[kMaxArguments];
  uint32_t m_count = 0;
  // The argument at position, or null when it was left out.
  const Argument* Get(uint32_t position) const { return position < m_count ? &m_values[position] : nullptr; }
  double GetNumber(uint32_t position, double fallback) const;
  QRNForm* GetForm(uint32_t position) const;
  const char* GetText(uint32_t position) const;  // "" when absent
};

// The argument reader: the command at *offset (u16 opcode, u16 length, its
// data) is decoded after the parameter list in the compiler's encoding (u16
// count given, then per parameter: a text u16 length and its bytes; a
// number 'n' i32 or 'z' f64, or a variable 's'/'f' u16 index, 'G' u16
// global, each after an optional 'r' u16; a form 'r' u16 numbering the
// script's referenced objects from 1; an axis one letter; a misc stat u32;
// an enumeration u16). *offset then moves past the command's data. Without
// a parameter list nothing is decoded. False, with a SCRIPTS warning, when
// the command or an argument runs past the byte code or its own data.
bool ReadArguments(const ScriptParamInfo* params, uint32_t paramCount, const uint8_t* compiledData,
                   uint32_t compiledSize, QRNScript* script, uint32_t* offset, Arguments& out);

// One run of a handler: what the table entry's handler was given, and its arguments.
struct Call {
  QRNObjectREFR* m_reference;
  QRNForm* m_containingObject;
  QRNScript* m_script;
  double* m_result;
  Arguments m_arguments;
};

// The table entries' handler for a body: reads the arguments, then runs the
// body. The result is left alone unless the body sets it.
template <bool (*Body)(Call&)>
bool Run(const ScriptParamInfo* params, uint32_t paramCount, const uint8_t* compiledData, uint32_t compiledSize,
         QRNObjectREFR* reference, QRNForm* containingObject, QRNScript* script, void*, double* result,
         uint32_t* offset) {
  Call call{reference, containingObject, script, result, {}};
  if (!ReadArguments(params, paramCount, compiledData, compiledSize, script, offset, call.m_arguments)) return false;
  return Body(call);
}

// The bodies the tables name (the entries not listed share Default).
bool ResultZero(Call& call);               // the result 0
bool UnLock(Call& call);                   // success on a reference only
bool SetWeather(Call& call);               // the sky's weather (weather, override)
bool ForceWeather(Call& call);             // the sky's weather at once (weather, override)
bool ReleaseWeatherOverride(Call& call);   // the sky's override weather cleared
bool CompleteAllObjectives(Call& call);    // (quest)
bool FailAllObjectives(Call& call);        // (quest)
bool SetObjectiveCompleted(Call& call);    // (quest, objective, optional flag)
bool SetObjectiveDisplayed(Call& call);    // (quest, objective, optional flag)
bool SetObjectiveFailed(Call& call);       // (quest, objective, optional flag)
bool GetObjectiveCompleted(Call& call);    // (quest, objective): 1.0 or 0
bool GetObjectiveDisplayed(Call& call);    // (quest, objective): 1.0 or 0
bool GetObjectiveFailed(Call& call);       // (quest, objective): 1.0 or 0
bool GetIsFormType(Call& call);            // (form type): 1.0 when the reference is of that type, else 0
bool Sin(Call& call);
bool Cos(Call& call);
bool Tan(Call& call);
bool Sqrt(Call& call);
bool Log(Call& call);
bool Abs(Call& call);
bool SetAudioMultithreading(Call& call);   // (on): the audio thread resumed (non-zero) or suspended (0)
bool ToggleCollisionGeometry(Call& call);  // collision display mode 1, applied
bool ToggleMaterialGeometry(Call& call);   // collision display mode 0, applied
bool ToggleStairsGeometry(Call& call);     // collision display mode 2, applied
bool ToggleOcclusion(Call& call);
bool IsolateRendering(Call& call);
bool ShowNodes(Call& call);                // (text): the node visualiser on the reference's 3D
bool TestAllCells(Call& call);
// The world manager's water-current geometry hidden; fails without a world manager.
bool ToggleWaterCurrentGeometry(Call& call);
// (file name): the current cell's physics world saved as the name with
// ".hkx" appended; fails with a SCRIPTS warning without a name or a world
// manager, or when the file cannot be written.
bool SaveWorld(Call& call);
// Fails with a SCRIPTS warning: the command gives no item to drop.
bool Drop(Call& call);
// The sky's current climate (then applied to the sky again) or weather read
// once more from the data file it was last read from; fail with a SCRIPTS
// warning without a sky, a current one, a file, or when it cannot be read.
bool ReloadCurrentClimate(Call& call);
bool ReloadCurrentWeather(Call& call);

// A condition function's evaluator on the reference with the first two arguments.
bool EvaluateCondition(uint16_t functionIndex, Call& call);
template <uint16_t kIndex>
bool Evaluate(Call& call) {
  return EvaluateCondition(kIndex, call);
}

// Runs the command at *offset of script's byte code: an optional reference
// prefix (u16 0x001C, u16 referenced object), then the function or console
// command of its opcode, through its entry's handler with the entry's
// parameter list (none for the message-box commands, whose data has its
// own layout). reference runs the command when the line names none. On
// success *offset moves past the command; false, *offset unchanged, for an
// opcode of no function or console command and when the handler fails.
bool ExecuteCommand(QRNScript* script, uint32_t* offset, QRNObjectREFR* reference, double* result);

// The factor Sin, Cos and Tan multiply their argument by first (degrees to radians).
float GetAngleConversionFactor();
// The node IsolateRendering recorded to be rendered alone; null when none.
NiAVObject* GetIsolatedNode();
void ClearIsolatedNode();
// The occlusion flag ToggleOcclusion flips (initially on).
bool IsOcclusionEnabled();
void SetOcclusionEnabled(bool enabled);
// The bytes the renderer's data of texture takes with all its mipmap
// levels; 0 without texture or renderer data.
uint32_t GetTextureRendererDataSize(const NiTexture* texture);

}  // namespace ScriptCommandHandlers
