#pragma once
// The speech phonemes of lip-sync analysis (43, in row order), the 16
// default FaceGen speech targets, and the built-in weight of each phoneme
// for each default target, used by races that name no targets of their own.

#include <cstdint>

namespace RacePhonemes {

constexpr uint32_t kPhonemeCount = 43;
constexpr uint32_t kDefaultTargetCount = 16;

// "IY" .. "FLAP"; "" past the last.
const char* GetPhonemeName(uint32_t phoneme);
// "Aah" .. "W"; "" past the last.
const char* GetDefaultTargetName(uint32_t target);
// The built-in weight; 0 outside the table.
float GetDefaultPhonemeWeight(uint32_t phoneme, uint32_t target);

}  // namespace RacePhonemes
