#pragma once
// VLTPackageDataTargetSelector ("TargetSelector"): a package datum holding a
// PackageTarget, saved as PTDA (the older 16-byte PTDT is read).

#include "QRNShared/AI/PackageTarget.h"
#include "QRNShared/AI/VLTPackageDataPointerTemplate.h"

class VLTPackageDataTargetSelector : public VLTPackageDataPointerTemplate<PackageTarget> {
 public:
  static constexpr const char* kTypeName = "TargetSelector";

  void CopyFrom(const IPackageData* other) override;
  const QXFixedString& GetTypeName() const override;

 protected:
  void SaveValue() const override;
  void LoadValue(QRNFile* file) override;
};

// Reads a PTDA or PTDT following the current sub-record into target; false
// (nothing moved) when the next sub-record is neither.
bool LoadPackageDataTarget(QRNFile* file, PackageTarget& target);
