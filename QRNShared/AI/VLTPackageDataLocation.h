#pragma once
// VLTPackageDataLocation ("Location"; files may also name it
// "LocationSelector"): a package datum holding a PackageLocation, saved as
// PLDT. It names a place for an actor at run time.

#include "QRNShared/AI/IAIWorldLocationHandle.h"
#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/VLTPackageDataPointerTemplate.h"

class VLTPackageDataLocation : public VLTPackageDataPointerTemplate<PackageLocation>, public IAIWorldLocationHandle {
 public:
  static constexpr const char* kTypeName = "Location";
  static constexpr const char* kOtherTypeName = "LocationSelector";

  void CopyFrom(const IPackageData* other) override;
  void SetInterruptReference(int32_t targetIndex, int32_t locationIndex,
                             const QXPointerHandle<QRNObjectREFR>& handle) override;
  const QXFixedString& GetTypeName() const override;
  bool IsNearPackageStart() const override { return m_value->GetKind() == PackageLocation::kNearPackageStart; }

  IAIWorldLocation* CreateWorldLocation(const AIWorldLocationContext& context) override {
    return m_value->CreateWorldLocation(context);
  }
  PackageLocation* GetPackageLocation() override { return m_value.get(); }

 protected:
  void SaveValue() const override;
  void LoadValue(QRNFile* file) override;
};
