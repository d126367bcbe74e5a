#pragma once
// VLTProcedureTreeSimultaneous ("Simultaneous"): runs its children together;
// may override the package's flags (PFO2 after all its children). UI thread.

#include "QRNShared/AI/VLTProcedureTreeBranch.h"
#include "QRNShared/AI/VLTTypedItem.h"

class VLTProcedureTreeSimultaneous final : public VLTTypedItem<VLTProcedureTreeSimultaneous, VLTProcedureTreeBranch> {
 public:
  static constexpr const char* kName = "Simultaneous";

  ~VLTProcedureTreeSimultaneous() override;

  void Save() const override;
  void Load(QRNFile* file) override;
  const PackageFlagOverride* GetFlagOverride() const override { return m_flagOverride; }
  void SetFlagOverride(PackageFlagOverride* record) override;
  bool CanHaveFlagOverride() const override { return true; }
  // The names match and every entry's child state is its child item's.
  bool IsExecStateOf(const IProcedureTreeExecState* execState) const override;

 private:
  PackageFlagOverride* m_flagOverride = nullptr;  // owned
};
