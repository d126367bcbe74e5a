#pragma once
// VLTEquipSlot: an equipment slot (form type 120, record EQUP) that items and
// spells name through their equip type: a list of parent slots and a flag
// word (bit 0: use all parent slots). UI thread only.
//
// Record: EDID, VMAD; PNAM 4 x n (the parents' form IDs) when there are
// parents; DATA 4 (flags), always.

#include <cstdint>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTEquipSlot : public QRNForm {
 public:
  static constexpr uint32_t kFlagUseAllParents = 0x1;
  // Dialog 3373.
  static constexpr int kDialogResource = 3373;
  static constexpr int kParentList = 5394;
  static constexpr int kUseAllParentsBox = 5393;

  VLTEquipSlot();
  ~VLTEquipSlot() override;

  void InitFormData() override;
  // Empties the parents.
  void FreeFormData() override;
  // False unless the current record is an EQUP; a PNAM under 4 bytes is ignored.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Each parent ID that names no equip slot is dropped with a FORMS warning.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  // The parents compare as a set (order does not count).
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // The dialog is wholly the editor's: empty slots handle nothing.
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.m_handleMessage != nullptr &&
           s_dialogFunctions.m_handleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  using DialogFunctions = QRNTFormDialogFunctions<VLTEquipSlot, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  uint32_t GetSlotFlags() const { return m_slotFlags; }
  void SetSlotFlags(uint32_t flags) { m_slotFlags = flags; }
  // The parents; before InitItem the file's IDs stand in GetParentID.
  uint32_t GetParentCount() const { return uint32_t(m_parentIDs.size()); }
  VLTEquipSlot* GetParent(uint32_t index) const { return index < m_parents.size() ? m_parents[index] : nullptr; }
  uint32_t GetParentID(uint32_t index) const;
  bool HasParent(const QRNForm* slot) const;
  // Appends slot (becoming its user) unless it is null, this slot or a parent already; true when added.
  bool AddParent(VLTEquipSlot* slot);
  void RemoveParentAt(uint32_t index);

 private:
  static inline DialogFunctions s_dialogFunctions;
  // One entry per parent: the slot (null until resolved) and its ID.
  std::vector<VLTEquipSlot*> m_parents;
  std::vector<uint32_t> m_parentIDs;
  uint32_t m_slotFlags = 0;
};
