#pragma once
// The names of the seven crime types (0 Steal to 6 Werewolf Transformation),
// each from its string game setting ("sCrimeType...", registered at start-up
// through CrimeTypeGameSettings). UI thread (reads the game settings).

#include <cstdint>

constexpr int32_t kCrimeTypeCount = 7;

// The crime type's name (empty before start-up made the settings); null for
// an index outside 0-6.
const char* GetCrimeTypeName(int32_t index);
