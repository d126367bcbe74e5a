#pragma once
// VLTMenuIcon: a menu icon (form type 8, record MICN), one interface icon
// texture other forms (messages) refer to by form. It holds only the icon
// path. UI thread.
//
// Record: EDID, VMAD (BeginRecord), then ICON when there is a path; loading
// also accepts OBND.

#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/QRNForms/QRNForm.h"

class VLTMenuIcon : public QRNForm, public QRNIcon {
 public:
  // Its dialog (resource 3275) is handled by the form and icon defaults.
  static constexpr int kDialogResource = 3275;

  VLTMenuIcon();

  // False when the current record is not a MICN.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  bool BuildsRecordOnAnyThread() const override { return true; }
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
};

// Resolves a slot still holding its raw file ID to a menu icon (owner
// becomes its user), warning (MASTERFILE) with missingFormat (ID, owner's
// editor ID and form ID) when the ID names none; the stored ID is cleared.
// False only when the ID was set and gave no menu icon.
bool ResolveMenuIconReference(QRNForm*& slot, uint32_t& storedID, QRNForm* owner, const char* missingFormat);
