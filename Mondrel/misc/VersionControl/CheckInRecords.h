#pragma once
// The pieces around a check-in that other editors on the network see: the
// wait for a file on the share that somebody else holds (dialog 244), the
// check-in log "<folder>CheckInLog.txt" and the check-in data files (".cid")
// with their form lines and the ID remap read back from them. All text is
// 8-bit with "\r\n" line ends. UI thread only.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Win32/Win32Types.h"

class QRNForm;

// The modal wait of a file another process holds: retries the exclusive
// read-write open on a timer (900 ms plus 0-199 ms) until it succeeds (the
// open handle) or the user cancels (INVALID_HANDLE_VALUE, last error
// ERROR_CANCELLED). Every other window of the thread is disabled meanwhile.
HANDLE WaitForFileInUse(const char* path);
// The waiting time shown after a number of seconds: "%d:" hours from 3,600
// seconds, "%02d:" minutes from 60, "%02d Waiting" seconds.
std::string FormatFileInUseWait(uint32_t seconds);

// Who may cancel the wait (the check-in clears it while it writes the masters).
void SetFileInUseCancelAllowed(bool allowed);
bool IsFileInUseCancelAllowed();
// Tests: a hook that stands in for the dialog (answers the handle).
using FileInUseWaitHook = HANDLE (*)(const char* path);
void SetFileInUseWaitHook(FileInUseWaitHook hook);
