#include "Mondrel/misc/VersionControl/EditorCheckInPass.h"

#include "QRNShared/misc/StringTableUtilities.h"

bool EditorCheckInPass::AcquireCheckInLockWithRetry() {
  return RetryCheckInLock([this] { return IsCheckInLockHeldByOther(); }, [this] { return TryTakeCheckInLock(); },
                          m_sleep);
}

void EditorCheckInPass::InstallForEditor() {
  static EditorCheckInPass* services = new EditorCheckInPass;
  CheckInPassServices::Install(services);
}
