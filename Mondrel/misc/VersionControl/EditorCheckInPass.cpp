#include "Mondrel/misc/VersionControl/EditorCheckInPass.h"

#include "Platform/Win32/Win32Thread.h"

bool EditorCheckInPass::AcquireCheckInLockWithRetry() {
  for (uint32_t attempt = 0; attempt < kLockTries; ++attempt) {
    if (!IsCheckInLockHeldByOther()) return TryTakeCheckInLock();
    if (m_sleep != nullptr) {
      m_sleep(1000);
    } else {
      Sleep(1000);
    }
  }
  return false;
}

void EditorCheckInPass::InstallForEditor() {
  static EditorCheckInPass* services = new EditorCheckInPass;
  CheckInPassServices::Install(services);
}
