#include "Mondrel/misc/VersionControl/EditorVersionControlServices.h"

#include "Mondrel/misc/DialogFramework/ProgressDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/VersionControl/QRNBitArrayFile.h"
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "Mondrel/misc/VersionControl/VersionControlCheckIn.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"

uint8_t EditorVersionControlServices::GetCurrentUser() const {
  const VersionControlUser* user = VersionControlUser::GetOwnUser();
  return user != nullptr ? user->GetSlot() : 0;
}

const char* EditorVersionControlServices::GetUserName(uint32_t slot) const {
  const VersionControlUser* user = slot >= 1 && slot <= 254 ? VersionControlUser::GetUser(slot) : nullptr;
  return user != nullptr ? user->GetName() : nullptr;
}

uint32_t EditorVersionControlServices::GetDateStamp() const { return VersionControlUser::GetStampDate(); }

uint32_t EditorVersionControlServices::GetFormStamp(uint32_t previousStamp) const {
  return ::MakeFormStamp(VersionControlUser::GetOwnUser(), previousStamp);
}

uint32_t EditorVersionControlServices::GetUserStamp(uint8_t user) const { return MakeSlotStamp(user); }

QRNBitArrayFile* EditorVersionControlServices::OpenSideFile(QRNFile* master, QRNSideFile which, bool* opened) {
  return QRNBitArrayFile::OpenSideFile(master, which, opened);
}

void EditorVersionControlServices::CloseSideFile(QRNBitArrayFile* sideFile) { delete sideFile; }

uint8_t EditorVersionControlServices::GetCheckOutEntry(QRNBitArrayFile* sideFile, uint32_t index) {
  return sideFile != nullptr ? sideFile->GetByte(index) : 0;
}
void EditorVersionControlServices::SetCheckOutEntry(QRNBitArrayFile* sideFile, uint32_t index, uint8_t user) {
  if (sideFile != nullptr) sideFile->SetByte(index, user);
}
uint8_t EditorVersionControlServices::GetVersionEntry(QRNBitArrayFile* sideFile, uint32_t index) {
  return sideFile != nullptr ? sideFile->GetNibble(index) : 0;
}
void EditorVersionControlServices::SetVersionEntry(QRNBitArrayFile* sideFile, uint32_t index, uint8_t version) {
  if (sideFile != nullptr) sideFile->SetNibble(index, version);
}
bool EditorVersionControlServices::GetIDEntry(QRNBitArrayFile* sideFile, uint32_t index) {
  return sideFile != nullptr && sideFile->GetBit(index);
}
void EditorVersionControlServices::SetIDEntry(QRNBitArrayFile* sideFile, uint32_t index, bool present) {
  if (sideFile != nullptr) sideFile->SetBit(index, present);
}

QRNFile* EditorVersionControlServices::GetPassFile(QRNVersionControl* pass, uint32_t index) {
  return pass != nullptr && index == 0 ? pass->GetFile() : nullptr;
}

bool EditorVersionControlServices::OpenPassFile(QRNVersionControl* pass, QRNFile* master) {
  return pass != nullptr && master != nullptr && (pass->IsFileOpen() ? pass->GetFile() == master : pass->OpenFile(master));
}

bool EditorVersionControlServices::WriteFormToMaster(QRNVersionControl* pass, QRNForm* form) {
  return pass != nullptr && pass->CheckInForm(form);
}

bool EditorVersionControlServices::ReplaceFormData(QRNVersionControl* pass, QRNForm* cell, const uint8_t* data,
                                                   uint32_t length, uint32_t count) {
  return pass != nullptr && pass->ReplaceFormRun(cell, data, length, int32_t(count));
}

QRNFile* EditorVersionControlServices::GetCheckInMasterFile() const { return VersionControlCheckIn::GetCheckInMasterFile(); }

const char* EditorVersionControlServices::GetNetworkDataFolder() const {
  m_networkFolder = EditorShellSettings::sNetworkMasterPath.GetString();
  if (!m_networkFolder.empty() && m_networkFolder.back() != '\\' && m_networkFolder.back() != '/') {
    m_networkFolder += '\\';
  }
  return m_networkFolder.c_str();
}

namespace {

constexpr int32_t kCopyProgressRange = 1000;

DWORD CALLBACK ShowCopyProgress(LARGE_INTEGER total, LARGE_INTEGER copied, LARGE_INTEGER, LARGE_INTEGER, DWORD,
                                DWORD, HANDLE, HANDLE, LPVOID data) {
  const int64_t whole = total.QuadPart;
  static_cast<ProgressDialog*>(data)->SetPos(
      whole > 0 ? int32_t(copied.QuadPart * kCopyProgressRange / whole) : kCopyProgressRange);
  return PROGRESS_CONTINUE;
}

}  // namespace

bool EditorVersionControlServices::CopyDataFile(const char* source, const char* target) {
  ProgressDialog progress(nullptr, QRNDialog::GetMainWindow(), 0, kCopyProgressRange, 1,
                          ProgressDialog::kTextBarTemplate);
  progress.Show();
  progress.SetTitle("Copying File...");
  progress.SetText(source);
  // The copy keeps the network file's last-write time, which tells later
  // loads that the local master is that version.
  return CopyFileExA(source, target, &ShowCopyProgress, &progress, nullptr, 0) != FALSE;
}

void EditorVersionControlServices::InstallForEditor() {
  static EditorVersionControlServices services;
  QRNVersionControlServices::Install(&services);
}
