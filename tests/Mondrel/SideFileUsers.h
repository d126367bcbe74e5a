#pragma once
// The editor's version-control services over real side files, made beside
// the master while a test runs (the network folder is the data folder), with
// the current user in slot 3 and another in slot 7. Installed for its
// lifetime.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/VersionControl/EditorVersionControlServices.h"
#include "Mondrel/misc/VersionControl/QRNBitArrayFile.h"
#include "QRNShared/QRNForms/QRNForm.h"

class SideFileUsers : public EditorVersionControlServices {
 public:
  SideFileUsers() : m_folder(EditorShellSettings::sNetworkMasterPath.GetString()) {
    EditorShellSettings::sNetworkMasterPath.SetString("Data\\");
    Install(this);
  }
  ~SideFileUsers() override {
    Install(nullptr);
    EditorShellSettings::sNetworkMasterPath.SetString(m_folder.c_str());
  }
  SideFileUsers(const SideFileUsers&) = delete;
  SideFileUsers& operator=(const SideFileUsers&) = delete;
  uint8_t GetCurrentUser() const override { return 3; }
  const char* GetUserName(uint32_t slot) const override { return slot == 7 ? "Ilsa" : (slot == 3 ? "Maren" : nullptr); }
  uint32_t GetDateStamp() const override { return 0; }
  // The stamps of these users, not of the editor's own user.
  uint32_t GetFormStamp(uint32_t previousStamp) const override {
    return QRNVersionControlServices::GetFormStamp(previousStamp);
  }
  uint32_t GetUserStamp(uint8_t user) const override { return QRNVersionControlServices::GetUserStamp(user); }
  QRNBitArrayFile* OpenSideFile(QRNFile* file, QRNSideFile which, bool* opened) override {
    return QRNBitArrayFile::OpenSideFile(file, which, opened, false);
  }
  // The version file holds the loaded version of each form of ids (0 to 15,
  // the fixtures' stamps run higher), as after the master's last check-in.
  void RecordVersions(QRNFile* master, std::initializer_list<uint32_t> ids) {
    bool opened = false;
    QRNBitArrayFile* versions = OpenSideFile(master, QRNSideFile::kVersion, &opened);
    for (uint32_t id : ids) {
      if (QRNForm* form = QRNForm::LookupByID(id)) {
        form->SetRevision(form->GetRevision() & 0x0F);
        SetVersionEntry(versions, id, form->GetRevision());
      }
    }
    if (opened) CloseSideFile(versions);
  }

 private:
  std::string m_folder;
};
