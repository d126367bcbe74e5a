#pragma once
// EditorCheckInPass: the editor's pass-level version-control services: the
// check-in lock (CheckInLock). The pass itself (rewriting a master with its
// side files) is not available yet: BeginPass gives none, so the string-ID
// tools stop after the lock. UI thread.

#include <cstdint>

#include "Mondrel/misc/VersionControl/CheckInLock.h"
#include "QRNShared/misc/CheckInPassServices.h"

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
