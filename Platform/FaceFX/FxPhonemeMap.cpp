/*
 * Translates between phoneme names and numbers and stores the weights as one row per phoneme with
 * one column per target. AddTarget must come before SetMappingAmount for that target, or the
 * weight is dropped.
 */
#include "Platform/FaceFX/FxPhonemeMap.h"

#include <cctype>
#include <cstring>

namespace {

// The position is the phoneme number, shared with the enum in FxPronunciation.cpp and the vowel
// limit in FxAnalysis.cpp, so the three must keep one order.
const char* const kPhonemeNames[FxPhonemeMap::kPhonemeCount] = {
    "IY", "IH", "EH", "EY", "AE", "AA", "AW", "AY", "AH", "AO", "OY", "OW", "UH", "UW", "ER",
    "AX", "S",  "SH", "Z",  "ZH", "F",  "TH", "V",  "DH", "M",  "N",  "NG", "L",  "R",  "W",
    "Y",  "HH", "B",  "D",  "JH", "G",  "P",  "T",  "K",  "CH", "SIL", "SHORTSIL", "FLAP"};

}  // namespace

const char* FxPhonemeMap::GetPhonemeName(uint32_t phoneme) {
  return phoneme < kPhonemeCount ? kPhonemeNames[phoneme] : "";
}

uint32_t FxPhonemeMap::FindPhoneme(const char* name) {
  if (name == nullptr) return kPhonemeCount;
  char upper[16] = {};
  size_t length = 0;
  for (; name[length] != '\0' && !std::isdigit(static_cast<unsigned char>(name[length])); ++length) {
    // Leaves one byte for the terminator, which the zeroed array supplies; longer names match
    // nothing.
    if (length + 1 >= sizeof upper) return kPhonemeCount;
    upper[length] = char(std::toupper(static_cast<unsigned char>(name[length])));
  }
  // Only stress digits may follow the name.
  for (const char* rest = name + length; *rest != '\0'; ++rest) {
    // "ah1" becomes AH and gives 8, while "A1H" is refused here.
    if (!std::isdigit(static_cast<unsigned char>(*rest))) return kPhonemeCount;
  }
  for (uint32_t i = 0; i < kPhonemeCount; ++i) {
    if (std::strcmp(upper, kPhonemeNames[i]) == 0) return i;
  }
  return kPhonemeCount;
}

void FxPhonemeMap::AddTarget(const char* name) {
  m_targets.emplace_back(name != nullptr ? name : "");
  // Widens the rows together, so their length equals the target count and the bounds checks below
  // cover both.
  for (std::vector<float>& row : m_weights) row.resize(m_targets.size(), 0.0f);
}

void FxPhonemeMap::SetMappingAmount(uint32_t phoneme, uint32_t target, float weight) {
  if (phoneme >= kPhonemeCount || target >= m_targets.size()) return;
  m_weights[phoneme][target] = weight;
}

float FxPhonemeMap::GetMappingAmount(uint32_t phoneme, uint32_t target) const {
  if (phoneme >= kPhonemeCount || target >= m_targets.size()) return 0.0f;
  return m_weights[phoneme][target];
}
