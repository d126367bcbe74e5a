#pragma once
// QRNNPC: a non-player character (the built-in player among them), an actor
// base. This is the part the built-in forms, the dialogue tools and the
// formulas need; NPC records are kept as read until this class reads its
// own sub-records, so the race, combat style and body weight are set only by code.

#include <cstdint>

#include "QRNShared/QRNForms/Character/QRNActorBase.h"

class QRNCombatStyle;
// An actor base (type 43) whose actor data carry the unique flag (0x20 of
// the first ACBS word, read from the record as kept).
bool IsUniqueActorBase(const QRNForm* form);
// An actor base (type 43) flagged female (0x1 of the same word).
bool IsFemaleActorBase(const QRNForm* form);

class QRNNPC : public QRNActorBase {
 public:
  QRNNPC() : QRNActorBase(kFormTypeNPC_) {}

  // The race form (type 14), or null.
  QRNForm* GetRace() const { return m_race; }
  void SetRace(QRNForm* race) { m_race = race; }
  // The NPC's own combat style, or null.
  virtual QRNCombatStyle* GetCombatStyle() const { return m_combatStyle; }
  void SetCombatStyle(QRNCombatStyle* style) { m_combatStyle = style; }
  // 0 to 100.
  float GetBodyWeight() const { return m_bodyWeight; }
  void SetBodyWeight(float weight) { m_bodyWeight = weight < 0.0f ? 0.0f : weight > 100.0f ? 100.0f : weight; }

  // 1 female, 0 male for an NPC (actor base data flag 0x1); -1 for any other form.
  static int32_t GetSex(const QRNForm* form);

  // Whether the NPC takes its traits from a template (set by code until the NPC reads its record).
  bool TakesTraitsFromTemplate() const { return m_traitsFromTemplate; }
  void SetTakesTraitsFromTemplate(bool fromTemplate) { m_traitsFromTemplate = fromTemplate; }

 private:
  QRNForm* m_race = nullptr;
  QRNCombatStyle* m_combatStyle = nullptr;
  float m_bodyWeight = 0.0f;
  bool m_traitsFromTemplate = false;
};
