#pragma once
// PackageSchedule: when a package runs: month, day of week, date, hour and
// minute (each "any" by default: -1, -1, 0, -1, -1) and a duration in minutes.
// Stored as the 12-byte PSDT sub-record: the five signed bytes, three zero
// bytes of padding and the duration as an i32 (swapped in the other byte order).

#include <cstdint>

class QRNFile;

struct PackageSchedule {
  static constexpr uint32_t kRecordSize = 12;

  int8_t m_month = -1;
  int8_t m_dayOfWeek = -1;
  int8_t m_date = 0;
  int8_t m_hour = -1;
  int8_t m_minute = -1;
  int32_t m_duration = 0;

  // Reads the current sub-record; a short one keeps the values it does not reach.
  void Load(QRNFile* file);
  void Save() const;
  void WriteRecord(uint8_t (&record)[kRecordSize], bool swapped) const;
  void ReadRecord(const uint8_t (&record)[kRecordSize], bool swapped);
  bool IsDifferent(const PackageSchedule& other) const;
};
