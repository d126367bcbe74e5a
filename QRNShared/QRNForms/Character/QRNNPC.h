#pragma once
// QRNNPC: a non-player character (the built-in player among them), an actor
// base. This is the part the built-in forms, the dialogue tools and the
// formulas need; NPC records are kept as read until this class reads its
// own sub-records, so the race, combat style and body weight are set only by code.

#include <cstdint>

#include "QRNShared/QRNForms/Character/QRNActorBase.h"

class QRNCombatStyle;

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

 private:
  QRNForm* m_race = nullptr;
  QRNCombatStyle* m_combatStyle = nullptr;
  float m_bodyWeight = 0.0f;
};
