#pragma once
// ActorValueOwner: what answers actor values (aggression, health, speed
// multiplier ...) by their index in the actor-value table (0 to 163). The
// defaults answer 0 and store nothing; actor bases answer from their AI data
// and actor base data. UI thread.

#include <cstdint>

class ActorValueOwner {
 public:
  ActorValueOwner() = default;
  virtual ~ActorValueOwner() = default;                                     // 0
  ActorValueOwner(const ActorValueOwner&) = delete;
  ActorValueOwner& operator=(const ActorValueOwner&) = delete;

  virtual float GetActorValue(uint32_t) { return 0.0f; }                    // 1
  virtual float GetPermanentActorValue(uint32_t) { return 0.0f; }           // 2
  virtual float GetBaseActorValue(uint32_t) { return 0.0f; }                // 3
  virtual void SetBaseActorValue(uint32_t, float) {}                        // 4
  virtual void ModBaseActorValue(uint32_t, float) {}                        // 5
  // Left to the owners; nothing here.
  virtual void ModActorValueBy(uint32_t, float, float) {}                   // 6
  virtual void SetActorValue(uint32_t index, float value) { SetBaseActorValue(index, value); }  // 7
  // Whether this is the player's (the actor base with form ID 7).
  virtual bool IsPlayerOwner() const { return false; }                      // 8

  // GetActorValue kept to the value's range (ClampActorValue: skills 0 to 100).
  float GetClampedActorValue(uint32_t index);
};
