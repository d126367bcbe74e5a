#pragma once
// CheckInLock: the lock that lets one user at a time check forms into the
// masters: the one-byte file "<last master's base name>CheckInLock.dat" in
// the network master folder (sNetworkMasterPath:General), made exclusively
// and holding the user slot of whoever took it. EditorCheckInPass gives
// the string-ID tools these operations through CheckInPassServices.

#include <cstdint>

#include "QRNShared/misc/CheckInPassServices.h"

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

// The editor's pass-level version-control services: the check-in lock. The
// pass itself (rewriting a master with its side files) is not available
// yet: BeginPass gives none, so the string-ID tools stop after the lock.
class EditorCheckInPass : public CheckInPassServices {
 public:
  using SleepFunction = void (*)(uint32_t milliseconds);
  // sleep: waits between the tries (null: the system's Sleep).
  explicit EditorCheckInPass(SleepFunction sleep = nullptr) : m_sleep(sleep) {}

  static constexpr uint32_t kLockTries = 180;
  bool IsCheckInLockHeldByOther() override { return CheckInLock::IsHeldByOther(); }
  bool TryTakeCheckInLock() override { return CheckInLock::TryTake(); }
  // While another user holds the lock, waits a second and tries again, 180 times in all.
  bool AcquireCheckInLockWithRetry() override;
  void ReleaseCheckInLock() override { CheckInLock::Release(); }
  QRNVersionControl* BeginPass(QRNFile*) override { return nullptr; }
  void EndPass(QRNVersionControl*) override {}
  bool UpdateWorldSpaceOffsets(QRNVersionControl*, QRNWorldSpace*) override { return false; }
  bool RebuildSideFiles(QRNVersionControl*, QRNFile*) override { return false; }
  void ClearCheckOutArray(QRNFile*) override {}

  // Installs the editor's services once (start-up).
  static void InstallForEditor();

 private:
  SleepFunction m_sleep;
};
