#pragma once
// ConditionFunctionTable: the condition functions by function index (0 to
// 726). An entry is defined when it has a name; its speaker-base flag marks
// the functions that can be tested on a speaker's base object without a
// running game, and its callback computes the function's result for a
// subject. Only the functions that the editor evaluates on a speaker's base
// and whose forms are built have entries: GetIsID, GetIsRace and
// GetIsVoiceType. Constant data.

#include <cstdint>

class QRNObjectREFR;
struct QRNConditionItem;

struct ConditionFunction {
  // Computes the function for subject into result; false when it gives no result.
  using Callback = bool (*)(QRNObjectREFR* subject, const QRNConditionItem& item, double* result);

  const char* m_name = nullptr;  // null for an undefined entry
  uint8_t m_speakerBase = 0;     // 1: testable on a speaker's base object
  Callback m_callback = nullptr;
};

namespace ConditionFunctionTable {

constexpr uint16_t kFunctionCount = 727;
constexpr uint16_t kGetIsRace = 69;
constexpr uint16_t kGetIsID = 72;
constexpr uint16_t kGetIsVoiceType = 426;

// The entry of a function index, or null when the index is outside the table
// or its entry is undefined.
const ConditionFunction* GetFunction(uint16_t index);
// True for a defined entry with the speaker-base flag.
bool IsSpeakerBaseFunction(uint16_t index);

}  // namespace ConditionFunctionTable
