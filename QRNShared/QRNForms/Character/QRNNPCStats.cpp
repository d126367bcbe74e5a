// QRNNPC's calculated statistics: skills, health, thaumis and stamina from
// the class weights, the race and the level; and the NPC's actor values.

#include <array>
#include <cmath>
#include <cstdint>

#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/Setting.h"

namespace {

constexpr uint32_t kFirstSkill = QRNClass::kFirstSkillValue;
constexpr uint32_t kLastSkill = QRNClass::kLastSkillValue;
// GetActorValue answers these three from the race or the class; SetActorValue has no case for them
// and hands them to the base class.
constexpr uint32_t kCarryWeightValue = 32;
constexpr uint32_t kMassValue = 36;
constexpr uint32_t kVoicePointsValue = 37;
constexpr uint32_t kNodeCount = 21;

// Looks the name up at every call, so the points per level that CalcStats asks for follow a later
// change of the setting, while SkillMaximum and SkillStart keep their first answer. The fallback
// serves when the name is not found.
int32_t IntSetting(const char* name, int32_t fallback) {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find(name);
  return setting != nullptr ? setting->GetInt() : fallback;
}

float FloatSetting(const char* name, float fallback) {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find(name);
  return setting != nullptr ? setting->GetFloat() : fallback;
}

// Read once, at the first calculation, and kept.
int32_t SkillMaximum() {
  static const int32_t s_value = IntSetting("iAVDAutoCalcSkillMax", 100);
  return s_value;
}

int32_t SkillStart() {
  static const int32_t s_value = IntSetting("iAVDSkillStart", 15);
  return s_value;
}

// The calculation's working nodes: one block per thread, freed at thread exit.
std::array<QRNNPC::CalcNode, kNodeCount>& ThreadNodes() {
  thread_local std::array<QRNNPC::CalcNode, kNodeCount> t_nodes;
  return t_nodes;
}

// A list over the thread's block, kept ordered by weight (highest first).
class CalcList {
 public:
  // Both lists in CalcStats use the same block, so building one wipes the nodes of any earlier
  // list on this thread. Two lists must never be in use at once.
  CalcList() : m_nodes(ThreadNodes()) {
    for (QRNNPC::CalcNode& node : m_nodes) node = QRNNPC::CalcNode{};
  }
  // Before the first node whose weight is lower or equal, so among equal weights the later value comes first.
  void Insert(int32_t actorValue, int32_t weight) {
    // An entry past the end of the block is dropped without a report, so kNodeCount has to cover
    // the longest list a caller builds.
    if (m_used >= kNodeCount) return;
    QRNNPC::CalcNode* node = &m_nodes[m_used++];
    node->m_actorValue = actorValue;
    node->m_weight = weight;
    QRNNPC::CalcNode* after = nullptr;
    QRNNPC::CalcNode* at = m_head;
    while (at != nullptr && at->m_weight > weight) {
      after = at;
      at = at->m_next;
    }
    node->m_previous = after;
    node->m_next = at;
    if (at != nullptr) at->m_previous = node;
    if (after != nullptr) {
      after->m_next = node;
    } else {
      m_head = node;
    }
  }
  QRNNPC::CalcNode* Head() const { return m_head; }

 private:
  std::array<QRNNPC::CalcNode, kNodeCount>& m_nodes;
  QRNNPC::CalcNode* m_head = nullptr;
  uint32_t m_used = 0;
};

// Takes 64 bits so that the sum itself cannot overflow before it is limited: 70000 becomes 65535
// and -5 becomes 0.
uint16_t ClampToWord(int64_t value) { return uint16_t(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value); }

}  // namespace

// Adds points to one value and tells the caller what did not fit. A skill at 95 with a maximum of
// 100 that is given 10 ends at 100, with an excess of 5 and the capped mark. An amount of 0
// returns early, so it does not mark a skill as capped even when that skill is full.
QRNNPC::CalcResult QRNNPC::AddCalcValue(uint32_t actorValue, int32_t amount) {
  if (amount < 0) ReportAssertionFailure(__FILE__, __LINE__, "ModAutoCalcActorValue called with a negative value");
  CalcResult result;
  if (amount <= 0) return result;
  if (actorValue >= kFirstSkill && actorValue <= kLastSkill) {
    uint8_t& skill = m_skills[actorValue - kFirstSkill];
    const int32_t maximum = SkillMaximum();
    int64_t sum = int64_t(skill) + amount;
    if (sum > maximum) {
      result.m_excess = int32_t(sum - maximum);
      sum = maximum;
    }
    skill = uint8_t(sum < 0 ? 0 : sum > 255 ? 255 : sum);
    result.m_capped = int32_t(skill) >= maximum;
    return result;
  }
  // Health, thaumis and stamina know no maximum but the 16-bit one and return an empty result;
  // points for other values are dropped.
  uint16_t* statistic = actorValue == QRNClass::kHealthValue    ? &m_calcHealth
                        : actorValue == QRNClass::kThaumisValue ? &m_calcThaumis
                        : actorValue == QRNClass::kStaminaValue ? &m_calcStamina
                                                                : nullptr;
  if (statistic != nullptr) *statistic = ClampToWord(int64_t(*statistic) + amount);
  return result;
}

// Shares levels * perLevel points out by weight. 19 levels of 10 points make 190; with weights
// that add up to 20, each unit of weight earns 9 points and 10 are left over. The sum must be that
// of the list's weights and count its number of nodes. The last step uses the weights up, so a
// list serves for one call.
void QRNNPC::DistributeLevelPoints(int32_t levels, CalcNode* list, uint32_t count, int32_t sum, int32_t perLevel) {
  // 1.
  const int64_t total = int64_t(levels) * perLevel;
  // Level 1 arrives here as 0 levels and gains nothing. The test of sum also prevents a division
  // by zero when there is no class or its weights are all 0.
  if (total <= 0 || sum <= 0) return;
  // 2.
  const int64_t share = int64_t(std::floor(double(total) / double(sum)));
  int64_t leftover = total - share * sum;
  // 3.
  int64_t overflow = 0;
  uint32_t capped = 0;
  for (CalcNode* node = list; node != nullptr; node = node->m_next) {
    const CalcResult result = AddCalcValue(uint32_t(node->m_actorValue), int32_t(node->m_weight * share));
    overflow += result.m_excess;
    if (result.m_capped) ++capped;
  }
  // 4. The excess of capped skills goes to the others.
  const int32_t maximum = SkillMaximum();
  bool gave = true;
  // Only skills return an excess, so this loop does not run for health, thaumis and stamina. The
  // divisor still counts skills without weight: with 30 points over, 18 skills and 3 of them
  // capped, each open skill gets 2 in this pass, and further passes share what remains until the
  // part rounds down to 0.
  while (overflow > 0 && capped < count && gave) {
    const int64_t part = overflow / int64_t(count - capped);
    if (part == 0) break;
    gave = false;
    for (CalcNode* node = list; node != nullptr; node = node->m_next) {
      if (node->m_weight <= 0 || GetActorValue(uint32_t(node->m_actorValue)) >= float(maximum)) continue;
      const CalcResult result = AddCalcValue(uint32_t(node->m_actorValue), int32_t(part));
      // The part is paid out and whatever did not fit comes back: 5 points to a skill at 98 with a
      // maximum of 100 return 3, so the overflow falls by 2.
      overflow += result.m_excess - part;
      if (result.m_capped) ++capped;
      gave = true;
    }
  }
  // 5.
  if (overflow > 0) leftover += overflow;
  // 6. One point at a time while weight lasts.
  while (leftover > 0) {
    bool took = false;
    for (CalcNode* node = list; node != nullptr && leftover > 0; node = node->m_next) {
      if (node->m_weight <= 0) continue;
      const CalcResult result = AddCalcValue(uint32_t(node->m_actorValue), 1);
      leftover += result.m_excess;
      // A turn costs weight even when the point comes back as excess, which is what ends the loop
      // once all skills are full. With weights 3, 2, 1 and 4 points left, the gains are 2, 1 and
      // 1.
      --node->m_weight;
      --leftover;
      took = true;
    }
    if (!took) break;
  }
}

void QRNNPC::CalcStats() {
  const auto* race = dynamic_cast<const QRNRace*>(GetRace());
  const QRNClass* npcClass = GetClass();
  // 1. Byte arithmetic, as the skills are bytes.
  m_skills.fill(uint8_t(SkillStart()));
  if (race != nullptr) {
    for (const RaceSkillBoost& boost : race->GetRaceData().m_skillBoosts) {
      if (boost.m_skill >= kFirstSkill && boost.m_skill <= kLastSkill) {
        uint8_t& skill = m_skills[boost.m_skill - kFirstSkill];
        skill = uint8_t(skill + boost.m_boost);
      }
    }
  }
  // 2.
  const int32_t levels = int32_t(GetLevel()) - 1;
  // 3, 4.
  {
    CalcList list;
    int32_t sum = 0;
    for (uint32_t value = kFirstSkill; value <= kLastSkill; ++value) {
      const int32_t weight = npcClass != nullptr ? npcClass->GetValueWeight(value) : 0;
      list.Insert(int32_t(value), weight);
      sum += weight;
    }
    DistributeLevelPoints(levels, list.Head(), kSkillCount, sum, IntSetting("iAVDSkillsLevelUp", 10));
  }
  // 5. Summed wider than 16 bits and kept to 0..65535 (a negative offset would wrap).
  const float perLevel = GetFormID() == kPlayerFormID ? FloatSetting("fPCHealthLevelBonus", 5.0f)
                                                      : FloatSetting("fNPCHealthLevelBonus", 5.0f);
  const RaceData* data = race != nullptr ? &race->GetRaceData() : nullptr;
  const int64_t raceHealth = data != nullptr ? int64_t(data->m_startingHealth) : 0;
  const int64_t raceThaumis = data != nullptr ? int64_t(data->m_startingThaumis) : 0;
  const int64_t raceStamina = data != nullptr ? int64_t(data->m_startingStamina) : 0;
  // Health alone grows by a fixed bonus per level besides its weighted share: level 11 with a
  // bonus of 5 adds 50.
  const auto levelHealth = uint16_t(int32_t(float(levels) * perLevel));
  m_calcHealth = ClampToWord(int64_t(GetHealthOffset()) + raceHealth + levelHealth);
  m_calcThaumis = ClampToWord(int64_t(GetThaumisOffset()) + raceThaumis);
  m_calcStamina = ClampToWord(int64_t(GetStaminaOffset()) + raceStamina);
  // 6.
  CalcList list;
  int32_t sum = 0;
  // With equal weights the value inserted last heads the list and is first to get a leftover
  // point: weights 1, 1, 1 and 10 points give 3 each, and the tenth goes to stamina.
  for (uint32_t value : {QRNClass::kHealthValue, QRNClass::kThaumisValue, QRNClass::kStaminaValue}) {
    const int32_t weight = npcClass != nullptr ? npcClass->GetValueWeight(value) : 0;
    list.Insert(int32_t(value), weight);
    sum += weight;
  }
  DistributeLevelPoints(levels, list.Head(), 3, sum, IntSetting("iAVDhmsLevelUp", 10));
}

// CalcStats itself accepts a missing race or class and counts it as 0; this entry point leaves the
// stored values untouched in that case.
void QRNNPC::CalcStatsIfNeeded() {
  if (GetRace() != nullptr && GetClass() != nullptr && IsCalcStats()) CalcStats();
}

float QRNNPC::GetActorValue(uint32_t index) {
  const auto* race = dynamic_cast<const QRNRace*>(GetRace());
  if (index >= kFirstSkill && index <= kLastSkill) {
    const uint32_t i = index - kFirstSkill;
    return float(m_skills[i]) + (IsCalcStats() ? 0.0f : float(m_skillOffsets[i]));
  }
  // The range test and the final branch rely on the three values being neighbours, with health
  // first and stamina last.
  if (index >= QRNClass::kHealthValue && index <= QRNClass::kStaminaValue) {
    if (IsCalcStats()) {
      return float(index == QRNClass::kHealthValue    ? m_calcHealth
                   : index == QRNClass::kThaumisValue ? m_calcThaumis
                                                      : m_calcStamina);
    }
    float start = 0.0f;
    if (race != nullptr) {
      const RaceData& data = race->GetRaceData();
      start = index == QRNClass::kHealthValue    ? data.m_startingHealth
              : index == QRNClass::kThaumisValue ? data.m_startingThaumis
                                                 : data.m_startingStamina;
    }
    return QRNActorBase::GetActorValue(index) + start;
  }
  if (index == kCarryWeightValue) return race != nullptr ? race->GetRaceData().m_baseCarryWeight : 0.0f;
  if (index == kMassValue) return race != nullptr ? race->GetRaceData().m_mass : 0.0f;
  if (index == kVoicePointsValue) {
    if (const QRNClass* npcClass = GetClass()) return float(npcClass->GetClassData().m_voicePoints);
    return float(IntSetting("iVoicePointsDefault", 50));
  }
  return QRNActorBase::GetActorValue(index);
}

// A skill set here lasts until the next CalcStats, which refills all skills. For an NPC with
// calculated statistics, GetActorValue keeps returning the calculated health, thaumis and stamina
// whatever is stored through the base class.
void QRNNPC::SetActorValue(uint32_t index, float value) {
  if (index >= kFirstSkill && index <= kLastSkill) {
    // Truncated to a byte; NaN and values past the int range store 0.
    const bool representable = std::isfinite(value) && std::fabs(value) < 2147483520.0f;
    m_skills[index - kFirstSkill] = uint8_t(representable ? int32_t(value) : 0);
    return;
  }
  QRNActorBase::SetBaseActorValue(index, value);
}

namespace {

// The NPCs' calculated statistics.
constexpr GameSettingTableEntry kNPCStatsGameSettings[] = {
    IntGameSetting("iAVDAutoCalcSkillMax", 100),
    IntGameSetting("iAVDSkillStart", 15),
    IntGameSetting("iAVDSkillsLevelUp", 10),
    IntGameSetting("iAVDhmsLevelUp", 10),
    FloatGameSetting("fPCHealthLevelBonus", 5.0f),
    FloatGameSetting("fNPCHealthLevelBonus", 5.0f),
    FloatGameSetting("fNPCGeneticVariation", 0.5f),
    FloatGameSetting("fAttributeClassPrimaryBonus", 5.0f),
    FloatGameSetting("fAttributeClassSecondaryBonus", 5.0f),
    IntGameSetting("iVoicePointsDefault", 50),
};
// The defaults in the table repeat the fallbacks passed to IntSetting and FloatSetting above;
// change both together.
static_assert(IsGameSettingTableSound(kNPCStatsGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> NPCStatsGameSettings() { return kNPCStatsGameSettings; }
