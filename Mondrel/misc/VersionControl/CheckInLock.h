#pragma once
// CheckInLock: the lock that lets one user at a time check forms into the
// masters: the file "<last master's name up to '.qdm'>CheckInLock.dat" in the
// network master folder (sNetworkMasterPath:General) holding the user slot
// of whoever took it (a user who takes it again adds the byte once more;
// readers use the first). It is made with an exclusive create, and an
// existing one is read and written only under an exclusive open, so two
// editors can never both take it; a file of no bytes reads as slot 0 (an
// UNKNOWN user). EditorCheckInPass gives the string-ID tools these
// operations through CheckInPassServices. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32Time.h"

namespace CheckInLock {

// The lock file's path; false (out emptied) without a network master folder,
// a loaded master or room in out.
bool GetPath(char* out, uint32_t size);
// The slot the lock file is written with: the own user's, 0 without one.
uint8_t GetOwnSlot();

// The name of the user holding the lock ("UNKNOWN" for a slot without a
// user), or null when there is no lock file or the user list is not loaded.
// Remembers the lock file's last-write time (local) for TakeCheckInLock.
const char* GetCheckInLockOwner();
// The last-write time the last GetCheckInLockOwner found.
SYSTEMTIME GetLastOwnerTime();
// Takes the lock for the own user (again, when it is theirs already); false
// after a box ("Failed") naming who holds it or what went wrong.
bool TakeCheckInLock();
// Removes the lock: at once when it is the own user's, after a Yes to the
// "Confirm" question when it is another's.
void ReleaseCheckInLock();

// Whether owner (a GetCheckInLockOwner answer) is somebody other than the
// own user: false for null (no lock) and for the own user's name (any case).
bool IsOwnedByOther(const char* owner);
// The pass services' quiet release: removes the lock only when it is the own user's.
void Release();

}  // namespace CheckInLock
