#pragma once
// VLTProcedureTreeConditionalItem: the part of every procedure tree item
// that holds its condition list (owned by the package form). UI thread.

#include "QRNShared/AI/IProcedureTreeItem.h"
#include "QRNShared/AI/QRNCondition.h"

class VLTProcedureTreeConditionalItem : public IProcedureTreeItem {
 public:
  void Copy(const IProcedureTreeItem* other, QRNForm* owner) override;
  void InitItem(QRNForm* owner) override;
  bool IsDifferent(const IProcedureTreeItem* other) const override;
  // ANAM and the counted conditions.
  void Save() const override;
  // The counted conditions (CITC and its CTDA items).
  void Load(QRNFile* file) override;
  IProcedureTreeExecState* CreateExecState() const override;
  bool GetSuccessCompletesPackage() const override { return false; }
  bool RuntimeTraitC() const override { return false; }
  // The exec state's name equals the item's.
  bool IsExecStateOf(const IProcedureTreeExecState* execState) const override;

  QRNCondition& GetConditions() { return m_conditions; }
  const QRNCondition& GetConditions() const { return m_conditions; }

 protected:
  VLTProcedureTreeConditionalItem() = default;

 private:
  QRNCondition m_conditions;
};

// Source name of the tree's reports.
inline constexpr const char* kProcedureTreeSource = "QRN Shared\\AI\\VLTProcedureTree";
inline constexpr const char* kProcedureTreeCastFailed =
    "A dynamic cast failed; this would become a static cast and badness in release!";
// Longest kind or procedure name read, terminator included.
inline constexpr uint32_t kProcedureTreeNameBufferSize = 260;
