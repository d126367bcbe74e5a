#include "QRNShared/QRNForms/Character/QRNRace.h"

bool QRNRace::HasAnyFlagOf0x7E(const QRNForm* race) {
  const auto* typed = dynamic_cast<const QRNRace*>(race);
  return typed != nullptr && (typed->GetRaceFlags() & 0x7E) != 0;
}
