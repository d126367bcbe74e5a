#include "QRNShared/QRNForms/Character/RaceDialogState.h"

RaceDialogState& RaceDialogState::Get() {
  static RaceDialogState state;
  return state;
}

void ClearRaceDialogClipboards() { RaceDialogState::Get().m_tintClipboard = RaceTintClipboard(); }
