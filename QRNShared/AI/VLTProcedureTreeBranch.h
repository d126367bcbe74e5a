#pragma once
// VLTProcedureTreeBranch: a procedure tree item that orders owned children.
// Flags bit 0: repeat when complete (Sequence, Stacked, Random); bit 1: run
// until all children complete (Simultaneous); other bits are kept. Saved as
// the conditional part, PRCB {child count, flags}, then every child's group.
// UI thread.

#include "QRNShared/AI/VLTProcedureTreeConditionalItem.h"

#include <vector>

class VLTProcedureTreeBranch : public VLTProcedureTreeConditionalItem {
 public:
  static constexpr uint32_t kRepeatWhenComplete = 0x1;
  static constexpr uint32_t kRunUntilAllChildrenComplete = 0x2;

  ~VLTProcedureTreeBranch() override;

  void Copy(const IProcedureTreeItem* other, QRNForm* owner) override;
  void InitItem(QRNForm* owner) override;
  bool IsDifferent(const IProcedureTreeItem* other) const override;
  void Save() const override;
  void Load(QRNFile* file) override;
  void ItemRuntimeHook(ProcedureRunContext* /*context*/) override {}
  void SetPointerMode(const VLTPackageDataList& list, bool on) override;
  bool ItemRuntimeQuery(ProcedureRunContext* /*context*/) override { return true; }
  // True when any child offers it.
  bool OffersSuccessCompletesPackage() const override;
  void Visit(IProcedureTreeVisitor& visitor) override;
  const PackageFlagOverride* GetFlagOverride() const override { return nullptr; }
  void SetFlagOverride(PackageFlagOverride* record) override;
  bool CanHaveFlagOverride() const override { return false; }
  // Sequence, Stacked, Random: the names match and the state's current
  // child (when it has one) is the current child item's state.
  bool IsExecStateOf(const IProcedureTreeExecState* execState) const override;

  // Appends item (owned from now on; null: nothing).
  virtual void AddChild(IProcedureTreeItem* item);
  // Takes item out of the children; the caller owns it then. False when it is not a child.
  bool TakeChild(const IProcedureTreeItem* item);
  uint32_t GetChildCount() const { return uint32_t(m_children.size()); }
  IProcedureTreeItem* GetChild(uint32_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }

 protected:
  VLTProcedureTreeBranch() = default;

 private:
  std::vector<IProcedureTreeItem*> m_children;  // owned
  uint32_t m_flags = 0;
};
