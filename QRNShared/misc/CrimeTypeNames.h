#pragma once
// The names of the seven crime types (0 Steal to 6 Werewolf Transformation),
// each from its string game setting ("sCrimeType...") when that exists, else
// its built-in name. UI thread (reads the game settings).

#include <cstdint>

constexpr int32_t kCrimeTypeCount = 7;

// The crime type's name; null for an index outside 0-6.
const char* GetCrimeTypeName(int32_t index);
