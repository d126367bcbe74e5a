#include "Mondrel/misc/VersionControl/EditorCheckInPass.h"

#include "Mondrel/misc/VersionControl/QRNBitArrayFile.h"
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/StringTableUtilities.h"

bool EditorCheckInPass::AcquireCheckInLockWithRetry() {
  return RetryCheckInLock([this] { return CheckInLock::IsOwnedByOther(GetCheckInLockOwner()); },
                          [this] { return TakeCheckInLock(); }, m_sleep);
}

void EditorCheckInPass::InstallForEditor() {
  static EditorCheckInPass* services = new EditorCheckInPass;
  CheckInPassServices::Install(services);
}

QRNVersionControl* EditorCheckInPass::BeginPass(QRNFile* master) {
  if (master == nullptr) return nullptr;
  auto* pass = new QRNVersionControl(master);
  if (!pass->OpenFile(master)) {
    delete pass;
    return nullptr;
  }
  return pass;
}

void EditorCheckInPass::EndPass(QRNVersionControl* pass) {
  if (pass == nullptr) return;
  pass->CloseFile();
  delete pass;
}

bool EditorCheckInPass::UpdateWorldSpaceOffsets(QRNVersionControl* pass, QRNWorldSpace* worldSpace) {
  if (pass == nullptr || worldSpace == nullptr) return false;
  // A worldspace of another file has no record here to update.
  if (!pass->IsFormInThisFile(worldSpace)) return true;
  return pass->UpdateWorldOffsets(worldSpace);
}

bool EditorCheckInPass::RebuildSideFiles(QRNVersionControl*, QRNFile* master) { return RebuildBitArrays(master); }

void EditorCheckInPass::ClearCheckOutArray(QRNFile* master) {
  bool opened = false;
  QRNBitArrayFile* users = QRNBitArrayFile::OpenFudSideFile(master, &opened);
  if (users == nullptr) return;
  users->ClearAll();
  if (opened) delete users;
}
