/*
 * Puts a fixed, stateless set of version-control answers behind the services pointer, so editor
 * code can ask for users and stamps without a share. Entry reads give zero or false, writes are
 * dropped, and file requests fail.
 */
#pragma once
// A version-control stand-in for editor tests: users by slot (the current
// user 3 "Maren", another user 7 "Ilsa"), no side files. Installed for its
// lifetime.

#include "QRNShared/QRNForms/QRNVersionControlServices.h"

class VersionControlUsers : public QRNVersionControlServices {
 public:
  VersionControlUsers() { Install(this); }
  // Leaves no services installed, whatever was there before, so lifetimes of two instances must
  // not overlap.
  ~VersionControlUsers() override { Install(nullptr); }
  // A copy's destructor would uninstall the services while the original still lives.
  VersionControlUsers(const VersionControlUsers&) = delete;
  VersionControlUsers& operator=(const VersionControlUsers&) = delete;
  uint8_t GetCurrentUser() const override { return 3; }
  // Slots other than 3 and 7, 0 included, give null.
  const char* GetUserName(uint32_t slot) const override { return slot == 7 ? "Ilsa" : (slot == 3 ? "Maren" : nullptr); }
  // Constant, so results don't depend on the day of the run.
  uint32_t GetDateStamp() const override { return 0; }
  QRNBitArrayFile* OpenSideFile(QRNFile*, QRNSideFile, bool* opened) override {
    if (opened != nullptr) *opened = false;
    return nullptr;
  }
  void CloseSideFile(QRNBitArrayFile*) override {}
  uint8_t GetCheckOutEntry(QRNBitArrayFile*, uint32_t) override { return 0; }
  // Nothing is stored: after setting 3, GetCheckOutEntry still returns 0.
  void SetCheckOutEntry(QRNBitArrayFile*, uint32_t, uint8_t) override {}
  uint8_t GetVersionEntry(QRNBitArrayFile*, uint32_t) override { return 0; }
  void SetVersionEntry(QRNBitArrayFile*, uint32_t, uint8_t) override {}
  bool GetIDEntry(QRNBitArrayFile*, uint32_t) override { return false; }
  void SetIDEntry(QRNBitArrayFile*, uint32_t, bool) override {}
  QRNFile* GetPassFile(QRNVersionControl*, uint32_t) override { return nullptr; }
  bool OpenPassFile(QRNVersionControl*, QRNFile*) override { return false; }
  bool WriteFormToMaster(QRNVersionControl*, QRNForm*) override { return false; }
  QRNFile* GetCheckInMasterFile() const override { return nullptr; }
};
