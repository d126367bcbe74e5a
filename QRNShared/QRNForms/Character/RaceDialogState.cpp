/*
 * Holds the one dialog state, built on the first Get call, and empties its clipboards on request.
 */
#include "QRNShared/QRNForms/Character/RaceDialogState.h"

RaceDialogState& RaceDialogState::Get() {
  static RaceDialogState state;
  return state;
}

void ClearRaceDialogClipboards() {
  RaceDialogState& state = RaceDialogState::Get();
  state.m_tintClipboard = RaceTintClipboard();
  for (std::unique_ptr<RaceHeadData>& head : state.m_headDataClipboard) head.reset();
}
