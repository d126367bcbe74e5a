#pragma once
// MovementIdleInfo: an idle animation as the owner's idle selection
// describes it: 21 values (0-2 its displacement in the actor's frame, 6-8
// its start velocity, 9-11 its entry velocity, 18 its rate; the rest are the
// owner's), its event name and whether the actor must stop before it plays.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXSystem/QXFixedString.h"

struct MovementIdleInfo {
  NiPoint3 GetDisplacement() const { return {values[0], values[1], values[2]}; }
  NiPoint3 GetEntryVelocity() const { return {values[9], values[10], values[11]}; }
  float GetRate() const { return values[18]; }

  float values[21] = {};
  QXFixedString eventName;
  bool stopFirst = false;
};
