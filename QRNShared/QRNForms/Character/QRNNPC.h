#pragma once
// QRNNPC: a non-player character (the built-in player among them), an actor
// base with its race and its four override package lists. This is the part
// the built-in forms, the dialogue tools and the formulas need; NPC records
// are kept as read until this class reads its own sub-records, so the race,
// combat style and body weight are set only by code.

#include <array>
#include <cstdint>

#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"

class QRNCombatStyle;
// An actor base (type 43) whose actor data carry the unique flag (0x20 of
// the first ACBS word, read from the record as kept).
bool IsUniqueActorBase(const QRNForm* form);
// An actor base (type 43) flagged female (0x1 of the same word).
bool IsFemaleActorBase(const QRNForm* form);

class QRNNPC : public QRNActorBase, public QRNRaceForm, public VLTOverridePackCollection {
 public:
  // A new NPC has no race and no override lists; its AI data starts at
  // aggression 0, confidence 2 and energy 50.
  QRNNPC();

  static constexpr uint32_t kSkillCount = 18;

  // From another NPC (type 43; anything else is ignored): the components,
  // skills, offsets, statistics, far-away distance, gear count, combat
  // style, height, body weight and sound level.
  void CopyForm(QRNForm* source) override;
  // True for a form that is not an NPC, or when a component or any of the
  // fields CopyForm copies differs.
  bool IsDifferentForm(QRNForm* other) override;

  // A folder rather than a file: "Preset" for a preset face (actor base data
  // flag 0x4), else "角色"; then "\\<race editor ID>\\" with a race; then
  // "女性" or "Male" and "\\".
  void GetModelPath(QXString& path) const override;

  // The NPC's own combat style, or null.
  virtual QRNCombatStyle* GetCombatStyle() const { return m_combatStyle; }
  void SetCombatStyle(QRNCombatStyle* style) { m_combatStyle = style; }
  // Base values of actor values 6 to 23 (5 each by default) and the offsets
  // added to them when the stats are not calculated; index below kSkillCount.
  uint8_t GetSkill(uint32_t index) const { return m_skills[index]; }
  void SetSkill(uint32_t index, uint8_t value) { m_skills[index] = value; }
  uint8_t GetSkillOffset(uint32_t index) const { return m_skillOffsets[index]; }
  void SetSkillOffset(uint32_t index, uint8_t value) { m_skillOffsets[index] = value; }
  // Calculated health, Thaumis and stamina (actor values 24 to 26).
  uint16_t GetCalcHealth() const { return m_calcHealth; }
  void SetCalcHealth(uint16_t value) { m_calcHealth = value; }
  uint16_t GetCalcThaumis() const { return m_calcThaumis; }
  void SetCalcThaumis(uint16_t value) { m_calcThaumis = value; }
  uint16_t GetCalcStamina() const { return m_calcStamina; }
  void SetCalcStamina(uint16_t value) { m_calcStamina = value; }
  uint16_t GetFarAwayModelDistance() const { return m_farAwayDistance; }
  void SetFarAwayModelDistance(uint16_t distance) { m_farAwayDistance = distance; }
  // Weapons equipped at once, 1 by default.
  uint8_t GetGearCount() const { return m_gearCount; }
  void SetGearCount(uint8_t count) { m_gearCount = count; }
  // 0 to 4, 1 by default; anything above 4 becomes 1.
  uint8_t GetSoundLevel() const { return m_soundLevel; }
  void SetSoundLevel(uint8_t level) { m_soundLevel = level > 4 ? 1 : level; }

  // The NPC's scale, 1.0 by default; a height of 0 becomes 1.
  float GetHeight() const { return m_height; }
  void SetHeight(float height) { m_height = height == 0.0f ? 1.0f : height; }
  // The height times the race's height for the NPC's sex; the height alone without a race.
  float GetEffectiveHeight() const;
  // 0 to 100.
  float GetBodyWeight() const { return m_bodyWeight; }
  void SetBodyWeight(float weight) { m_bodyWeight = weight < 0.0f ? 0.0f : weight > 100.0f ? 100.0f : weight; }

  // The NPC that stands in for a missing template: made on first use as a
  // temporary form whose race is the data handler's first race. The data
  // handler deletes it when it clears all data.
  static QRNNPC* GetDefaultNPC();
  static void DeleteDefaultNPC();

  // 1 female, 0 male for an NPC (actor base data flag 0x1); -1 for any other form.
  static int32_t GetSex(const QRNForm* form);

  // Whether the NPC takes its traits from a template (set by code until the NPC reads its record).
  bool TakesTraitsFromTemplate() const { return m_traitsFromTemplate; }
  void SetTakesTraitsFromTemplate(bool fromTemplate) { m_traitsFromTemplate = fromTemplate; }

 private:
  static inline QRNNPC* s_defaultNPC = nullptr;

  std::array<uint8_t, kSkillCount> m_skills{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  std::array<uint8_t, kSkillCount> m_skillOffsets{};
  uint16_t m_calcHealth = 0;
  uint16_t m_calcThaumis = 0;
  uint16_t m_calcStamina = 0;
  uint16_t m_farAwayDistance = 0;
  uint8_t m_gearCount = 1;
  uint8_t m_soundLevel = 1;
  QRNCombatStyle* m_combatStyle = nullptr;
  float m_bodyWeight = 0.0f;
  bool m_traitsFromTemplate = false;
  float m_height = 1.0f;
};
