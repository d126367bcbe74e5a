#pragma once
// QRNRace: a race (form type 14), as far as lip-sync, the head-part
// filters and the formulas need it: its flags, heights and the names of its
// phoneme (lip-sync) targets. The record is kept as read until the race reads
// its own sub-records, so these are set only by code. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNRace : public QRNPlaceholderForm {
 public:
  // Race flag: the race speaks with the 16 standard phoneme targets when it names none.
  static constexpr uint32_t kFlagStandardPhonemes = 0x2;
  static constexpr uint32_t kStandardPhonemeTargetCount = 16;

  QRNRace() : QRNPlaceholderForm(kFormTypeRACE) {}

  uint32_t GetRaceFlags() const { return m_raceFlags; }
  void SetRaceFlags(uint32_t flags) { m_raceFlags = flags; }
  // The height of sex 0 (male) or 1 (female); 0 for any other sex.
  float GetHeight(uint32_t sex) const { return sex < 2 ? m_heights[sex] : 0.0f; }
  void SetHeight(uint32_t sex, float height) {
    if (sex < 2) m_heights[sex] = height;
  }
  // True when race is a race with any of race flags 0x02 to 0x40 set.
  static bool HasAnyFlagOf0x7E(const QRNForm* race);

  const std::vector<std::string>& GetPhonemeTargetNames() const { return m_phonemeTargets; }
  void SetPhonemeTargetNames(std::vector<std::string> names) { m_phonemeTargets = std::move(names); }
  // Its own count of phoneme targets, else 16 with flag 0x2, else 0.
  uint32_t GetPhonemeTargetCount() const {
    if (!m_phonemeTargets.empty()) return uint32_t(m_phonemeTargets.size());
    return (m_raceFlags & kFlagStandardPhonemes) != 0 ? kStandardPhonemeTargetCount : 0;
  }

 private:
  uint32_t m_raceFlags = 0;
  std::vector<std::string> m_phonemeTargets;
  float m_heights[2] = {1.0f, 1.0f};
};
