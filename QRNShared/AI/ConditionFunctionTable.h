#pragma once
// ConditionFunctionTable: the script functions by function index (0 to
// 726), their opcode 0x1000 + the index, then a closing entry of opcode
// 0x12D7 (4823). Every entry has its name and short name; flag 1 marks the
// 15 functions the editor can test on a speaker's base object without a
// running game, and a callback computes a function's result for a subject.
// Of the flagged functions GetIsID, GetIsRace and GetIsVoiceType have their
// callbacks here. Constant data.

#include <cstdint>

class QRNObjectREFR;
struct QRNConditionItem;

struct ConditionFunction {
  // Computes the function for subject into result; false when it gives no result.
  using Callback = bool (*)(QRNObjectREFR* subject, const QRNConditionItem& item, double* result);

  const char* m_name = nullptr;
  const char* m_shortName = "";  // "" when none
  uint32_t m_opcode = 0;
  uint32_t m_flags = 0;
  Callback m_callback = nullptr;
};

namespace ConditionFunctionTable {

constexpr uint16_t kFunctionCount = 727;
constexpr uint32_t kFirstOpcode = 0x1000;
constexpr uint32_t kClosingOpcode = 0x12D7;
constexpr uint32_t kFlagSpeakerBase = 0x1;
constexpr uint16_t kGetIsRace = 69;
constexpr uint16_t kGetIsID = 72;
constexpr uint16_t kGetIsVoiceType = 426;

// The entry of a function index; null above 726.
const ConditionFunction* GetFunction(uint16_t index);
// The closing entry after the last function.
const ConditionFunction* GetClosingEntry();
// The entry of an opcode 0x1000 to 0x12D6; null for any other.
const ConditionFunction* GetFunctionByOpcode(uint32_t opcode);
// The index of the function whose name or short name is name (ignoring case); -1 when none.
int32_t FindFunction(const char* name);
// True for a flagged function whose callback is built.
bool IsSpeakerBaseFunction(uint16_t index);

}  // namespace ConditionFunctionTable
