#pragma once
// VLTProcedureTreeProcedure ("Procedure"): a leaf of the procedure tree that
// owns one procedure (pProcedure, null when it has none). Saved as the
// conditional part, then the procedure's own sub-records. UI thread.

#include "QRNShared/AI/VLTProcedureTreeConditionalItem.h"
#include "QRNShared/AI/VLTTypedItem.h"

class VLTProcedureTreeProcedure final : public VLTTypedItem<VLTProcedureTreeProcedure, VLTProcedureTreeConditionalItem> {
 public:
  static constexpr const char* kName = "Procedure";

  VLTProcedureTreeProcedure() = default;
  ~VLTProcedureTreeProcedure() override;

  void Copy(const IProcedureTreeItem* other, QRNForm* owner) override;
  void InitItem(QRNForm* owner) override;
  bool IsDifferent(const IProcedureTreeItem* other) const override;
  void Save() const override;
  void Load(QRNFile* file) override;
  void ItemRuntimeHook(ProcedureRunContext* context) override;
  void SetPointerMode(const VLTPackageDataList& list, bool on) override;
  IProcedureTreeExecState* CreateExecState() const override;
  bool GetSuccessCompletesPackage() const override;
  bool RuntimeTraitC() const override;
  bool ItemRuntimeQuery(ProcedureRunContext* context) override;
  bool OffersSuccessCompletesPackage() const override;
  void Visit(IProcedureTreeVisitor& visitor) override;
  const PackageFlagOverride* GetFlagOverride() const override;
  void SetFlagOverride(PackageFlagOverride* record) override;
  bool CanHaveFlagOverride() const override { return true; }
  bool IsExecStateOf(const IProcedureTreeExecState* execState) const override;
  void SetSuccessCompletesPackage(bool on);

  IProcedure* GetProcedure() const { return pProcedure; }
  // Deletes the current procedure and takes ownership of procedure (null allowed).
  void SetProcedure(IProcedure* procedure);

 private:
  // Reports a run-time call on an item without a procedure; false then.
  bool HasProcedureForRuntime() const;

  IProcedure* pProcedure = nullptr;
};
