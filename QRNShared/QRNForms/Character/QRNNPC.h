#pragma once
// QRNNPC: a non-player character (the built-in player among them). This is
// the part the built-in forms and the dialogue tools need; the record is kept
// as read until the class reads its own sub-records, so the race is set only
// by code.

#include "QRNShared/QRNForms/Character/QRNActorBase.h"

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
  // Whether the NPC takes its traits from a template (set by code until the NPC reads its record).
  bool TakesTraitsFromTemplate() const { return m_traitsFromTemplate; }
  void SetTakesTraitsFromTemplate(bool fromTemplate) { m_traitsFromTemplate = fromTemplate; }

 private:
  QRNForm* m_race = nullptr;
  bool m_traitsFromTemplate = false;
};
