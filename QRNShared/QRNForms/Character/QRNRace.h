#pragma once
// QRNRace: a race (form type 14). This is the part the formulas read: its
// race flags and heights. Race records are kept as read until this class reads its own
// sub-records, so the flags are set only by code. UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNRace : public QRNPlaceholderForm {
 public:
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

 private:
  uint32_t m_raceFlags = 0;
  float m_heights[2] = {1.0f, 1.0f};
};
