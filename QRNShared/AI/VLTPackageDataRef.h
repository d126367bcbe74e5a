#pragma once
// VLTPackageDataRef ("SingleRef"): a package datum naming one target
// reference through a PackageTarget, saved as PTDA (PTDT is read).

#include "QRNShared/AI/IAITarget.h"
#include "QRNShared/AI/PackageTarget.h"
#include "QRNShared/AI/VLTPackageDataPointerTemplate.h"

class VLTPackageDataRef : public VLTPackageDataPointerTemplate<PackageTarget>, public IAITarget {
 public:
  static constexpr const char* kTypeName = "SingleRef";

  void CopyFrom(const IPackageData* other) override;
  void SetInterruptReference(int32_t targetIndex, int32_t locationIndex,
                             const QXPointerHandle<QRNObjectREFR>& handle) override;
  const QXFixedString& GetTypeName() const override;
  // The package target's choice for the actor.
  void GetTargetReference(QXPointerHandle<QRNObjectREFR>& out, QRNObjectREFR* actor) const override;

 protected:
  void SaveValue() const override;
  void LoadValue(QRNFile* file) override;
};
