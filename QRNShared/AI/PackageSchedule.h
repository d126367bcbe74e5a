#pragma once
// PackageSchedule: when a package runs: month, day of week, date, hour and
// minute (each "any" by default: -1, -1, 0, -1, -1) and a duration in minutes.
// Stored as the 12-byte PSDT sub-record: the five signed bytes, three zero
// bytes of padding and the duration as an i32 (swapped in the other byte order).

#include <cstdint>

class QRNFile;
struct HWND__;
typedef HWND__* HWND;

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

  // The schedule page of the package dialog: day of week 1974, month 1973,
  // date 1998, hour 1035, minute 5386 (disabled while the hour is "-Any-")
  // and the duration edit 1524 in hours (four decimals). Filling drops a
  // date the month does not have. UI thread only.
  void FillPage(HWND page);
  // A list's selection change or the duration edit losing focus is stored;
  // true when the message was the page's.
  bool HandlePageMessage(HWND page, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Days of the date list for a month (-1 and the seasons: 31).
  static int DaysInMonth(int32_t month);
  // Minutes for a duration in hours: below 0.25 (but not 0) counts as 0.25; truncated.
  static int32_t DurationFromHours(double hours);
};
