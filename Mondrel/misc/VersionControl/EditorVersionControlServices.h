#pragma once
// EditorVersionControlServices: the editor's answers to what the form model
// asks of version control: the network users (VersionControlUser), the
// three side files of each master on the share (QRNBitArrayFile) and the
// check-in's in-place master editor (QRNVersionControl). Installed at
// start-up when "bUseVersionControl:General" is on. UI thread only.

#include <string>

#include "QRNShared/QRNForms/QRNVersionControlServices.h"

class EditorVersionControlServices : public QRNVersionControlServices {
 public:
  EditorVersionControlServices() = default;

  uint8_t GetCurrentUser() const override;
  const char* GetUserName(uint32_t slot) const override;
  uint32_t GetDateStamp() const override;
  // VersionControlUser's stamps: the own user's form stamp, a slot's user stamp.
  uint32_t GetFormStamp(uint32_t previousStamp) const override;
  uint32_t GetUserStamp(uint8_t user) const override;

  QRNBitArrayFile* OpenSideFile(QRNFile* master, QRNSideFile which, bool* opened) override;
  void CloseSideFile(QRNBitArrayFile* sideFile) override;
  uint8_t GetCheckOutEntry(QRNBitArrayFile* sideFile, uint32_t index) override;
  void SetCheckOutEntry(QRNBitArrayFile* sideFile, uint32_t index, uint8_t user) override;
  uint8_t GetVersionEntry(QRNBitArrayFile* sideFile, uint32_t index) override;
  void SetVersionEntry(QRNBitArrayFile* sideFile, uint32_t index, uint8_t version) override;
  bool GetIDEntry(QRNBitArrayFile* sideFile, uint32_t index) override;
  void SetIDEntry(QRNBitArrayFile* sideFile, uint32_t index, bool present) override;

  // The pass's one file is the master it edits.
  QRNFile* GetPassFile(QRNVersionControl* pass, uint32_t index) override;
  bool OpenPassFile(QRNVersionControl* pass, QRNFile* master) override;
  // QRNVersionControl::CheckInForm of the record just saved.
  bool WriteFormToMaster(QRNVersionControl* pass, QRNForm* form) override;
  bool ReplaceFormData(QRNVersionControl* pass, QRNForm* cell, const uint8_t* data, uint32_t length,
                       uint32_t count) override;
  QRNFile* GetCheckInMasterFile() const override;
  // The network master folder (sNetworkMasterPath:General).
  const char* GetNetworkDataFolder() const override;
  // The copy under the "Copying File..." progress window.
  bool CopyDataFile(const char* source, const char* target) override;

  // Installs one object for the editor's run (again: nothing more).
  static void InstallForEditor();

 private:
  mutable std::string m_networkFolder;
};
