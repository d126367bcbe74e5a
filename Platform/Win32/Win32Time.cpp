/*
 * Reads the system clocks and converts between FILETIME ticks, calendar fields, local time and
 * POSIX time. The monotonic clock serves the performance counter and the tick counts; the realtime
 * clock is turned into a FILETIME by Win32FileTimeFromUnix. Calendar output runs from that
 * FILETIME through FileTimeToSystemTime, and for local time first through FileTimeToLocalFileTime.
 * Dates pass through a day number in both directions, so the two civil-date helpers must stay
 * exact inverses. No state is kept between calls.
 */
#include "Platform/Win32/Win32Time.h"

#include "Platform/Win32/Win32.h"

#include <time.h>

#include <cstdio>

namespace {

constexpr int64_t kTicksPerSecond = 10000000;    // FILETIME units per second
constexpr int64_t kUnixEpochSeconds = 11644473600;  // 1601-01-01 to 1970-01-01
// The same span as kUnixEpochSeconds, in days (134774 * 86400 = 11644473600); the two must agree.
constexpr int64_t kUnixEpochDays = 134774;

int64_t MonotonicNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

uint64_t Ticks(const FILETIME& time) {
  // The high half is widened before the shift, because shifting a 32-bit value by 32 bits is
  // undefined.
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FromTicks(uint64_t ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12), and back.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, so the leap day falls at the end and January and February belong
  // to the year before. 1970-01-01 becomes year 1969, era 4, day of year 306 and day of era
  // 135080, and 584388 + 135080 - 719468 gives 0.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(int64_t days, int64_t* year, unsigned* month, unsigned* day) {
  days += 719468;
  // Subtracting 146096 first makes the division round down for days before the era origin, so
  // dayOfEra stays within 0..146096.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Inverts the month formula of DaysFromCivil: day of year 306 gives month index 10, which is
  // January, day 1.
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  *day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  *month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  *year = static_cast<int64_t>(yearOfEra) + era * 400 + (*month <= 2);
}

bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(unsigned year, unsigned month) {
  static const unsigned days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Seconds east of UTC at the Unix time given (daylight saving included).
int64_t LocalOffsetSeconds(int64_t unixSeconds) {
  time_t when = static_cast<time_t>(unixSeconds);
  tm local;
  if (!localtime_r(&when, &local)) return 0;
  return local.tm_gmtoff;
}

// Rounds towards minus infinity, where plain division rounds towards zero: -150 by 100 gives -2,
// not -1. The divisor must be positive.
int64_t FloorDivide(int64_t value, int64_t divisor) {
  int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = MonotonicNanoseconds();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = 1000000000;
  return TRUE;
}

ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(MonotonicNanoseconds() / 1000000); }
// Keeps the low 32 bits, so the unsigned difference of two readings is still the elapsed time when
// one wrap lies between them.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
DWORD timeGetTime() { return static_cast<DWORD>(GetTickCount64()); }

void GetSystemTimeAsFileTime(LPFILETIME time) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  *time = Win32FileTimeFromUnix(now.tv_sec, now.tv_nsec);
}

void GetSystemTime(LPSYSTEMTIME time) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  FileTimeToSystemTime(&now, time);
}

void GetLocalTime(LPSYSTEMTIME time) {
  FILETIME now;
  FILETIME local;
  GetSystemTimeAsFileTime(&now);
  FileTimeToLocalFileTime(&now, &local);
  FileTimeToSystemTime(&local, time);
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  uint64_t ticks = Ticks(*fileTime);
  if (ticks > 0x7FFFFFFFFFFFFFFFull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t milliseconds = ticks / 10000;
  uint64_t seconds = milliseconds / 1000;
  int64_t days = static_cast<int64_t>(seconds / 86400);
  uint64_t secondOfDay = seconds % 86400;
  int64_t year;
  unsigned month;
  unsigned day;
  CivilFromDays(days - kUnixEpochDays, &year, &month, &day);
  systemTime->wYear = static_cast<WORD>(year);
  systemTime->wMonth = static_cast<WORD>(month);
  systemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  systemTime->wDay = static_cast<WORD>(day);
  systemTime->wHour = static_cast<WORD>(secondOfDay / 3600);
  systemTime->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
  systemTime->wSecond = static_cast<WORD>(secondOfDay % 60);
  systemTime->wMilliseconds = static_cast<WORD>(milliseconds % 1000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
  const SYSTEMTIME& t = *systemTime;
  // The month is tested before DaysInMonth is called, since a month of 0 or 13 would index outside
  // its table; the || chain must keep that order.
  if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
      t.wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) + kUnixEpochDays;
  // The year limit keeps the tick count below 2^63, so the signed product cannot overflow and
  // FileTimeToSystemTime accepts the result.
  int64_t seconds = days * 86400 + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
  *fileTime = FromTicks(static_cast<uint64_t>(seconds * kTicksPerSecond + t.wMilliseconds * int64_t{10000}));
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
  int64_t ticks = static_cast<int64_t>(Ticks(*fileTime));
  int64_t offset = LocalOffsetSeconds(FloorDivide(ticks, kTicksPerSecond) - kUnixEpochSeconds);
  *localFileTime = FromTicks(static_cast<uint64_t>(ticks + offset * kTicksPerSecond));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
  int64_t local = static_cast<int64_t>(Ticks(*localFileTime));
  int64_t localSeconds = FloorDivide(local, kTicksPerSecond) - kUnixEpochSeconds;
  // The offset depends on the UTC moment sought: guess from the local value, then correct once.
  int64_t offset = LocalOffsetSeconds(localSeconds);
  offset = LocalOffsetSeconds(localSeconds - offset);
  *fileTime = FromTicks(static_cast<uint64_t>(local - offset * kTicksPerSecond));
  return TRUE;
}

LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
  uint64_t a = Ticks(*first);
  uint64_t b = Ticks(*second);
  return a < b ? -1 : (a > b ? 1 : 0);
}

char* _strdate(char* buffer) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Each field is reduced to two digits, so the text is exactly eight characters and fits the nine
  // bytes with its terminator.
  std::snprintf(buffer, 9, "%02u/%02u/%02u", static_cast<unsigned>(now.wMonth) % 100u,
                static_cast<unsigned>(now.wDay) % 100u, static_cast<unsigned>(now.wYear) % 100u);
  return buffer;
}

FILETIME Win32FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
  // Nanoseconds are rounded down to whole ticks, also when negative: 250 gives 2 and -1 gives -1.
  // Times before 1601 become 0.
  int64_t ticks = (seconds + kUnixEpochSeconds) * kTicksPerSecond + FloorDivide(nanoseconds, 100);
  return FromTicks(ticks < 0 ? 0 : static_cast<uint64_t>(ticks));
}

void Win32FileTimeToUnix(const FILETIME& fileTime, int64_t* seconds, int64_t* nanoseconds) {
  uint64_t ticks = Ticks(fileTime);
  *seconds = static_cast<int64_t>(ticks / kTicksPerSecond) - kUnixEpochSeconds;
  *nanoseconds = static_cast<int64_t>(ticks % kTicksPerSecond) * 100;
}
