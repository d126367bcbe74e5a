/*
 * Checks the FILETIME and SYSTEMTIME conversions, the clocks and the date text of the Win32 layer
 * against fixed values and against one another. Expected times are plain 64-bit tick counts, in
 * 100 ns steps from 1601, which two small helpers move in and out of a FILETIME. Tests that depend
 * on the local zone hold a scope object that sets TZ and restores it, since TZ belongs to the
 * whole process. Clock readings are bracketed by a reading before and one after, so no exact time
 * has to be known.
 */
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <time.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A FILETIME lists its low half first: 0x100000000 becomes low 0, high 1.
FILETIME Make(uint64_t ticks) { return FILETIME{DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)}; }
// The high half is widened before the shift, because shifting a 32-bit DWORD by 32 is undefined.
uint64_t TicksOf(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

struct KnownDate {
  uint64_t ticks;
  WORD year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

// Weekdays count from Sunday as 0. The rows include tick 0, a leap day with a full time of day, a
// year before 1970 and the last millisecond of 9999.
const KnownDate kKnownDates[] = {
    {0x0ull, 1601, 1, 1, 1, 0, 0, 0, 0},
    {0x019DB1DED53E8000ull, 1970, 1, 4, 1, 0, 0, 0, 0},
    {0x01BF53EB256D4000ull, 2000, 1, 6, 1, 0, 0, 0, 0},
    {0x01BF82B162C9FC50ull, 2000, 2, 2, 29, 12, 34, 56, 789},
    {0x014F6598C43F8000ull, 1900, 3, 4, 1, 0, 0, 0, 0},
    {0x01E9FD1ED53E8000ull, 2038, 1, 2, 19, 3, 14, 8, 0},
    {0x24C85A5ED1C018F0ull, 9999, 12, 5, 31, 23, 59, 59, 999},
};

TEST(Win32Time, KnownDatesConvertBothWays) {
  for (const KnownDate& date : kKnownDates) {
    SCOPED_TRACE(date.year);
    FILETIME fileTime = Make(date.ticks);
    SYSTEMTIME system;
    // Filled with 0xFF so that a field the conversion leaves unwritten reads 65535 and fails its
    // check.
    std::memset(&system, 0xFF, sizeof system);
    ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &system));
    EXPECT_EQ(system.wYear, date.year);
    EXPECT_EQ(system.wMonth, date.month);
    EXPECT_EQ(system.wDayOfWeek, date.dayOfWeek);
    EXPECT_EQ(system.wDay, date.day);
    EXPECT_EQ(system.wHour, date.hour);
    EXPECT_EQ(system.wMinute, date.minute);
    EXPECT_EQ(system.wSecond, date.second);
    EXPECT_EQ(system.wMilliseconds, date.milliseconds);

    system.wDayOfWeek = 3;  // ignored on the way back
    FILETIME back{};
    ASSERT_TRUE(SystemTimeToFileTime(&system, &back));
    EXPECT_EQ(TicksOf(back), date.ticks);
  }
}

TEST(Win32Time, OutOfRangeTimesAreRefused) {
  FILETIME tooLate = Make(0x8000000000000000ull);
  SYSTEMTIME system;
  // Cleared first, so the code checked below must come from the refused call.
  SetLastError(0);
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &system));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

  // The third member is the weekday, so {2001, 2, 0, 29} means 29 February 2001. 1900 is no leap
  // year either, and the times go one past the last valid value, such as hour 24.
  const SYSTEMTIME bad[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {2001, 2, 0, 29, 0, 0, 0, 0}, {1900, 2, 0, 29, 0, 0, 0, 0},
      {2000, 13, 0, 1, 0, 0, 0, 0},  {2000, 0, 0, 1, 0, 0, 0, 0},  {2000, 4, 0, 31, 0, 0, 0, 0},
      {2000, 1, 0, 0, 0, 0, 0, 0},   {2000, 1, 0, 1, 24, 0, 0, 0}, {2000, 1, 0, 1, 0, 60, 0, 0},
      {2000, 1, 0, 1, 0, 0, 60, 0},  {2000, 1, 0, 1, 0, 0, 0, 1000},
  };
  for (const SYSTEMTIME& time : bad) {
    FILETIME fileTime{};
    SCOPED_TRACE(testing::Message() << time.wYear << "-" << time.wMonth << "-" << time.wDay);
    EXPECT_FALSE(SystemTimeToFileTime(&time, &fileTime));
  }
  const SYSTEMTIME leap{2000, 2, 0, 29, 23, 59, 59, 999};
  FILETIME fileTime{};
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &fileTime));
}

TEST(Win32Time, UnixTimesBecomeFileTimes) {
  EXPECT_EQ(TicksOf(Win32FileTimeFromUnix(0, 0)), 0x019DB1DED53E8000ull);
  // 1234 ns hold 12 whole ticks; the other 34 ns are dropped, so the way back gives 1200.
  EXPECT_EQ(TicksOf(Win32FileTimeFromUnix(946684800, 1234)), 0x01BF53EB256D4000ull + 12);
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
  Win32FileTimeToUnix(Make(0x01BF53EB256D4000ull + 12), &seconds, &nanoseconds);
  EXPECT_EQ(seconds, 946684800);
  EXPECT_EQ(nanoseconds, 1200);

  FILETIME a = Make(5);
  // Its low half is 0 while a's is 5, so the high halves must decide the order.
  FILETIME b = Make(0x100000000ull);
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
  EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

// Sets TZ for the scope of a test and puts the old value back.
class TimeZoneScope {
 public:
  explicit TimeZoneScope(const char* zone) {
    const char* old = std::getenv("TZ");
    m_hadOld = old != nullptr;
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    if (old) m_old = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Runs also when an ASSERT_ leaves the test early, so the zone does not leak into later tests.
  ~TimeZoneScope() {
    if (m_hadOld)
      setenv("TZ", m_old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Tells an unset TZ from one set to an empty string; the former has to be removed again.
  bool m_hadOld = false;
  std::string m_old;
};

TEST(Win32Time, LocalTimeUsesTheOffsetOfThatMoment) {
  // A POSIX zone rule has its sign reversed: -1 means UTC+1 in winter, and summer time adds an
  // hour between the last Sundays of March and October.
  TimeZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const uint64_t hour = 36000000000ull;
  const SYSTEMTIME winterUtc{2000, 1, 0, 15, 12, 0, 0, 0};
  const SYSTEMTIME summerUtc{2000, 7, 0, 15, 12, 0, 0, 0};
  struct Case {
    SYSTEMTIME utc;
    uint64_t offset;
  } cases[] = {{winterUtc, 1 * hour}, {summerUtc, 2 * hour}};
  for (const Case& c : cases) {
    FILETIME utc{};
    FILETIME local{};
    FILETIME back{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utc));
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    EXPECT_EQ(TicksOf(local) - TicksOf(utc), c.offset);
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(TicksOf(back), TicksOf(utc));
  }
}

TEST(Win32Time, ClocksAgree) {
  LARGE_INTEGER frequency;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 1000000000);
  LARGE_INTEGER first;
  LARGE_INTEGER second;
  QueryPerformanceCounter(&first);
  ULONGLONG ticks = GetTickCount64();
  QueryPerformanceCounter(&second);
  EXPECT_LE(first.QuadPart, second.QuadPart);
  // The counter runs in nanoseconds, so dividing by 1000000 gives milliseconds.
  EXPECT_LE(ULONGLONG(first.QuadPart / 1000000), ticks);
  EXPECT_LE(ticks, ULONGLONG(second.QuadPart / 1000000));
  // Unsigned subtraction survives a wrap of the 32-bit count: 5 - 0xFFFFFFFE is 7.
  EXPECT_LE(DWORD(GetTickCount() - DWORD(ticks)), 1000u);
  EXPECT_LE(DWORD(timeGetTime() - DWORD(ticks)), 1000u);

  FILETIME before;
  FILETIME after;
  SYSTEMTIME now;
  GetSystemTimeAsFileTime(&before);
  GetSystemTime(&now);
  GetSystemTimeAsFileTime(&after);
  FILETIME nowFileTime;
  ASSERT_TRUE(SystemTimeToFileTime(&now, &nowFileTime));
  // GetSystemTime keeps whole milliseconds, so its ticks may lie below the earlier reading; both
  // are compared in milliseconds.
  EXPECT_LE(TicksOf(before) / 10000, TicksOf(nowFileTime) / 10000);
  EXPECT_LE(TicksOf(nowFileTime), TicksOf(after));
  EXPECT_GE(now.wYear, 2024);
}

TEST(Win32Time, DateTextIsMonthDayYear) {
  TimeZoneScope zone("UTC0");
  SYSTEMTIME before;
  SYSTEMTIME after;
  char text[9];
  // Read on both sides of the call, so a midnight in between still leaves one matching date.
  GetLocalTime(&before);
  EXPECT_EQ(_strdate(text), text);
  GetLocalTime(&after);
  char expected[2][9];
  std::snprintf(expected[0], 9, "%02u/%02u/%02u", unsigned(before.wMonth % 100), unsigned(before.wDay % 100),
                unsigned(before.wYear % 100));
  std::snprintf(expected[1], 9, "%02u/%02u/%02u", unsigned(after.wMonth % 100), unsigned(after.wDay % 100),
                unsigned(after.wYear % 100));
  EXPECT_TRUE(std::strcmp(text, expected[0]) == 0 || std::strcmp(text, expected[1]) == 0) << text;
  EXPECT_EQ(text[2], '/');
  EXPECT_EQ(text[5], '/');
}

}  // namespace
