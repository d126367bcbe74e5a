#pragma once
// EditorCheckInPass: the editor's pass-level version-control services: the
// check-in lock (CheckInLock), a master opened in place for the pass
// (QRNVersionControl) and its side files (QRNBitArrayFile). UI thread.

#include <cstdint>

#include "Mondrel/misc/VersionControl/CheckInLock.h"
#include "QRNShared/misc/CheckInPassServices.h"

class EditorCheckInPass : public CheckInPassServices {
 public:
  using SleepFunction = void (*)(uint32_t milliseconds);
  // sleep: waits between the tries (null: the system's Sleep).
  explicit EditorCheckInPass(SleepFunction sleep = nullptr) : m_sleep(sleep) {}

  static constexpr uint32_t kLockTries = 180;
  const char* GetCheckInLockOwner() override { return CheckInLock::GetCheckInLockOwner(); }
  bool TakeCheckInLock() override { return CheckInLock::TakeCheckInLock(); }
  // While the lock's owner is not the own user, waits a second and looks
  // again, 180 times in all; then takes it.
  bool AcquireCheckInLockWithRetry() override;
  void ReleaseCheckInLock() override { CheckInLock::Release(); }
  // The master opened in place (null, reported, when it cannot be); EndPass writes and closes it.
  QRNVersionControl* BeginPass(QRNFile* master) override;
  void EndPass(QRNVersionControl* pass) override;
  bool UpdateWorldSpaceOffsets(QRNVersionControl* pass, QRNWorldSpace* worldSpace) override;
  bool RebuildSideFiles(QRNVersionControl* pass, QRNFile* master) override;
  void ClearCheckOutArray(QRNFile* master) override;

  // Installs the editor's services once (start-up).
  static void InstallForEditor();

 private:
  SleepFunction m_sleep;
};
