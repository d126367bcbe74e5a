#pragma once
// CheckInLock: the lock that lets one user at a time check forms into the
// masters: the one-byte file "<last master's base name>CheckInLock.dat" in
// the network master folder (sNetworkMasterPath:General), made exclusively
// and holding the user slot of whoever took it. EditorCheckInPass gives
// the string-ID tools these operations through CheckInPassServices. UI thread.

#include <cstdint>

namespace CheckInLock {

// The lock file's path; false (out emptied) without a network master folder,
// a loaded master or room in out.
bool GetPath(char* out, uint32_t size);
// The slot the lock file is written with: the own user's, 0 without one.
uint8_t GetOwnSlot();
// Whether the lock file exists and names another slot (or cannot be read).
bool IsHeldByOther();
// Creates the lock file with the own slot; false when it exists already or cannot be made.
bool TryTake();
// Deletes the lock file when it names the own slot.
void Release();

}  // namespace CheckInLock
