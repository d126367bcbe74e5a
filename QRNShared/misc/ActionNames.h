#pragma once
// The names of the game's actions, indexed 0 to 16 ("Unarmed Attack" to
// "DisintegrateEnd"). The action combo boxes list the first twelve. Any thread.

#include <cstdint>

constexpr uint32_t kActionNameCount = 17;

// The action's name; an empty text for an index outside 0 to 16.
const char* GetActionName(uint32_t index);
