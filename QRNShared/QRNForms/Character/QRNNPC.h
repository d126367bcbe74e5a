#pragma once
// QRNNPC: a non-player character (the built-in player among them). This is
// the part the built-in forms and the dialogue tools need; the record is kept
// as read until the class reads its own sub-records, so the race is set only
// by code.

#include "QRNShared/QRNForms/Character/QRNActorBase.h"

class QRNNPC : public QRNActorBase {
 public:
  QRNNPC() : QRNActorBase(kFormTypeNPC_) {}

  // The race form (type 14), or null.
  QRNForm* GetRace() const { return m_race; }
  void SetRace(QRNForm* race) { m_race = race; }

 private:
  QRNForm* m_race = nullptr;
};
