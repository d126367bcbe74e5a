#pragma once
// VLTBlockBashData: the impact data set (type 101) and the alternate block
// material (type 99) of a weapon or armour. Saved as "BIDS" then "BAMT"
// (u32 form IDs), each only when set; until InitItem the fields hold the raw
// form IDs. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;

class VLTBlockBashData : public BaseFormComponent {
 public:
  static constexpr uint32_t kImpactDataSetControl = 1176;
  static constexpr uint32_t kMaterialControl = 1175;

  VLTBlockBashData() = default;

  void InitComponent() override;
  void ResetComponent() override {}
  // The owning form moves from the users of the old forms to those of the new ones.
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  bool HandleComponentDialogMessage(HWND, uint32_t, WPARAM, LPARAM, INT_PTR*) override { return false; }
  bool ValidateComponentDialog(HWND) override { return true; }
  // The combo boxes list the forms of their type and show the current ones.
  void LoadDialog(HWND window) override;
  // The selections are stored without user bookkeeping.
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTBlockBashData>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  QRNForm* GetImpactDataSet() const { return m_impactDataSet; }
  QRNForm* GetAlternateBlockMaterial() const { return m_alternateBlockMaterial; }
  void SetImpactDataSet(QRNForm* form) { m_impactDataSet = form; }
  void SetAlternateBlockMaterial(QRNForm* form) { m_alternateBlockMaterial = form; }

  // "BIDS" and "BAMT" into the raw IDs; false for another sub-record.
  bool LoadChunk(QRNFile* file);
  void SaveChunks() const;
  // Resolves both raw IDs (types 101 and 99), then makes owner their user.
  void InitItem(QRNForm* owner);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_impactDataSet = nullptr;
  QRNForm* m_alternateBlockMaterial = nullptr;
};
