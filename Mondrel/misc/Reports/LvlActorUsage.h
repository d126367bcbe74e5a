#pragma once
// LvlActorUsage: one row of the leveled actor report: how many placed
// references of one actor base stand in one encounter zone at each level
// modifier. UI thread.

#include <cstdint>

class QRNForm;

struct LvlActorUsage {
  // Level modifiers in counter order.
  enum Counter : uint32_t { kEasy = 0, kMedium = 1, kHard = 2, kBoss = 3, kNone = 4, kCounterCount = 5 };
  int32_t m_counts[kCounterCount] = {0, 0, 0, 0, 0};
  QRNForm* m_zone = nullptr;   // the encounter zone; null without one
  QRNForm* m_actor = nullptr;  // the actor base
};
