#pragma once
// Clocks and calendar conversions for our Win32 layer.
//
// FILETIME counts 100-nanosecond intervals since 1601-01-01 00:00 UTC.
// SYSTEMTIME is a broken-down calendar time (UTC or local, as the function
// says), wDayOfWeek 0 = Sunday.

#include "Platform/Win32/Win32Types.h"

#include <cstdint>

// Monotonic counter (CLOCK_MONOTONIC) in nanoseconds; frequency 1,000,000,000.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Milliseconds of the monotonic clock; the 32-bit forms wrap after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();

// The current time as UTC, local calendar time, or a FILETIME (UTC).
void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);

// Calendar conversions. FileTimeToSystemTime fails (ERROR_INVALID_PARAMETER)
// for values of 2^63 and above; SystemTimeToFileTime for fields out of range
// (year 1601..30827, valid month and day, hour < 24, minute and second < 60,
// milliseconds < 1000); wDayOfWeek is ignored there.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
// UTC <-> local time, with the time zone offset that applies at that moment
// (daylight saving included) rather than the offset of today.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
// -1, 0 or 1 as first is earlier than, equal to or later than second.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

// The runtime's date text "MM/DD/YY" (local date) into buffer (9 bytes); returns buffer.
char* _strdate(char* buffer);

// POSIX time (seconds and nanoseconds since 1970-01-01 UTC) as a FILETIME,
// and back. Used by the file functions for stat and utimensat times.
FILETIME Win32FileTimeFromUnix(int64_t seconds, int64_t nanoseconds);
void Win32FileTimeToUnix(const FILETIME& fileTime, int64_t* seconds, int64_t* nanoseconds);
