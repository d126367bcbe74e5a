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

#include "Platform/Win32/Win32Time.h"
#include "Platform/Win32/Win32Types.h"

class QRNFile;
class QRNForm;
class QRNObjectCELL;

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

// Form ID before a check-in -> the ID it received (filled by the check-in,
// and by ReadCheckInDataRemap from an earlier check-in's data file).
using CheckInIDMap = std::unordered_map<uint32_t, uint32_t>;
// The process-wide remap table, emptied at each check-in.
CheckInIDMap& GetCheckInRemapTable();

// Appends one entry to "<network master folder>CheckInLog.txt": dashes,
// "--User: %s QDM: %s Date: ..." (UTC), dashes, the comment, two line ends.
// Nothing for an empty comment or master name; a log that cannot be opened
// is skipped.
void WriteCheckInLog(const char* comment, const char* masterName, const char* userName);
// One form line of a check-in data file: type, "-DEL-", "-NEW-" (an ID
// before the check-in of file index 1 or above), the ID now, the ID before
// (from idMap, else the ID now), editor ID, version. Answers the line.
std::string FormatFormLine(const QRNForm* form, const CheckInIDMap& idMap);
// The name of a check-in data file in sNewVersionBackupPath:General for the
// plugin (its extension cut at the last '.'), master and user at time (UTC).
std::string MakeCheckInDataFileName(const char* pluginName, const char* masterName, const char* userName,
                                    const SYSTEMTIME& time);
// The log entry and the ".cid" file of a check-in: the comment between
// "<COMMENT>" lines, a form line per form in list order, "-----", then per
// cell checked in whole its block: the cell's line, its references' (last
// to first), its landscape's (exterior cells; made when missing) and its
// navmeshes'. False when something it needs is missing; a file that cannot
// be opened is skipped.
bool WriteCheckInRecords(const char* pluginName, const char* comment, const std::vector<QRNForm*>& forms,
                         const CheckInIDMap& idMap, const char* masterName, const char* userName,
                         const std::vector<QRNObjectCELL*>& fullCells = {});
// The full-cell block of a ".cid" file for one cell. An exterior cell
// without a landscape is given one (QRNObjectCELL::GetOrCreateLand).
std::string FormatFullCellBlock(QRNObjectCELL* cell, const CheckInIDMap& idMap);
// The check-in backup of a file: a copy in the "CheckInBackups" folder of
// the network folder named by the file's stem, its first master (when
// loaded), the editor program's build time and the time now (UTC), and for
// a plugin a second copy in "Data\CheckInBackup". A master is copied at
// most once per "BackupIntervalMinutes" (section "CheckinBackups" of the
// network INI file, default 0; the last time is kept there under "LO"/"HI"
// and the name). False (MASTERFILE warning) when a copy fails.
bool MakeCheckInBackup(const QRNFile* file);
// Reads the "-NEW-" lines of a check-in data file's text into table (the
// second bracketed ID maps to the first). A text without "</COMMENT>" is
// ignored (false); the first line that does not parse empties the table.
bool ParseCheckInDataRemap(const std::string& text, CheckInIDMap* table);
// For a user who may merge: asks, lets the user pick a ".cid" file and loads
// it into the remap table. False when nothing was loaded.
bool ReadCheckInDataRemap();
