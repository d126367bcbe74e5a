#pragma once
// ActorAvoidanceToken: an actor's entry with the actor avoidance manager,
// two words ordered as an unsigned pair, first word first. (-1, 0) until the
// manager sets it.

#include <cstdint>

struct ActorAvoidanceToken {
  uint32_t first = 0xFFFFFFFFu;
  uint32_t second = 0;

  bool operator>(const ActorAvoidanceToken& other) const {
    return first != other.first ? first > other.first : second > other.second;
  }
  bool operator==(const ActorAvoidanceToken& other) const { return first == other.first && second == other.second; }
};
