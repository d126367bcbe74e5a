#pragma once
// QRNObjectTREE: a tree (form type 38, record TREE): a model with a name,
// harvestable produce and twelve animation values for the tree manager
// (0 trunk flexibility, 1 branch flexibility, 2-8 derived from them, 9 as
// loaded, 10 leaf amplitude, 11 leaf frequency).
//
// Record, after EDID, VMAD and OBND: MODL, MODT; PFIG, SNAM, PFPC (the
// produce); FULL; CNAM 48 (the twelve f32), always. A CNAM of another size is
// ignored. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNProduceForm.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class NiAVObject;
struct TreeAnimationData;

class QRNObjectTREE : public QRNBoundObject, public QRNModel, public QRNFullName, public QRNProduceForm {
 public:
  static constexpr uint32_t kValueCount = 12;
  static constexpr uint32_t kTrunkFlexibility = 0;
  static constexpr uint32_t kBranchFlexibility = 1;
  static constexpr uint32_t kLeafAmplitude = 10;
  static constexpr uint32_t kLeafFrequency = 11;

  QRNObjectTREE();

  // The animation defaults.
  void InitFormData() override;
  // Fails for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The produce's sound and item.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  // The editor's dialog code, installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectTREE, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  using QRNModel::GetModelPath;
  void GetModelPath(QXString& path) const override { QRNForm::GetModelPath(path); }
  const char* GetModelPathText() const override { return QRNModel::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModel::SetModelPath(path); }
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }

  float GetAnimationValue(uint32_t index) const { return index < kValueCount ? m_values[index] : 0.0f; }
  void SetAnimationValue(uint32_t index, float value) {
    if (index < kValueCount) m_values[index] = value;
  }
  // The tree manager derives values 2-8 from the flexibilities, then the references' 3D is built again.
  void DeriveAnimationValues();
  // A tree's reload: its values derived first, then its references' 3D
  // built again; the bounds stay.
  bool Reload3D() override {
    DeriveAnimationValues();
    return true;
  }
  // The twelve values as the tree manager reads and derives them.
  float (&GetAnimationBlock())[kValueCount] { return m_values; }
  // The bone data the tree manager shares among this tree's registered
  // nodes (not owned here: the manager frees it with the last node), or null.
  TreeAnimationData* GetTreeAnimationData() const { return m_animationData; }
  void SetTreeAnimationData(TreeAnimationData* data) { m_animationData = data; }
  // Unregisters a reference's tree 3D from the tree manager (when one exists).
  static void ReleaseTree3D(NiAVObject* node);

 private:
  static inline DialogFunctions s_dialogFunctions;
  float m_values[kValueCount] = {};
  uint32_t m_runTimeValue = 2;  // neither saved, copied nor compared
  TreeAnimationData* m_animationData = nullptr;
};
