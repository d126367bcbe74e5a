#pragma once
// VLTRagdoll: the settings that drive a character skeleton as a physical
// ragdoll (form type 106, record RGDL): the skeleton model, its body part
// data, a preview actor, the feedback gains and dynamic bones, the foot,
// look and grab IK systems and the pose matching settings. UI thread only.
//
// Record: EDID; MODL, MODT; NVER 4 (1); DATA 14 (u16 dynamic bone, leg,
// head and arm counts, u8 feedback, foot, look, grab IK and pose matching
// flags, 0); XNAM 4 (preview actor) and TNAM 4 (body part data) when set;
// RAFD 60; RAFB 2 per dynamic bone when there is one; RAPS 24; ANAM (pose
// array path) when set. Read only: VMAD, OBND.

#include <cstdint>
#include <string>

#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/QRNForms/Character/VLTRagdollArm.h"
#include "QRNShared/QRNForms/Character/VLTRagdollFeedback.h"
#include "QRNShared/QRNForms/Character/VLTRagdollHead.h"
#include "QRNShared/QRNForms/Character/VLTRagdollIKSystem.h"
#include "QRNShared/QRNForms/Character/VLTRagdollLeg.h"
#include "QRNShared/QRNForms/Character/VLTRagdollPoseMatching.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class QRNActorBase;
class VLTBodyPartData;

class VLTRagdoll : public QRNForm, public QRNModel {
 public:
  static constexpr uint32_t kRecordVersion = 1;
  static constexpr uint32_t kDataSize = 14;

  VLTRagdoll();
  ~VLTRagdoll() override;

  // Resets to the defaults; the two preview impulses, the on-ground gain,
  // the pose matching values and the pose array path stay.
  void InitFormData() override;
  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  // The body part data and the preview actor count too, so that a dialog
  // that changed only them keeps the change.
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override;
  using DialogFunctions = QRNTFormDialogFunctions<VLTRagdoll, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  VLTBodyPartData* GetBodyPartData() const { return m_bodyPartData; }
  void SetBodyPartData(VLTBodyPartData* data);
  uint32_t GetBodyPartDataID() const;
  QRNForm* GetPreviewActor() const { return m_previewActor; }
  // Takes a form that is an actor base only (others leave it unset).
  void SetPreviewActor(QRNForm* actor);
  uint32_t GetPreviewActorID() const;

  VLTRagdollFeedback m_feedback;
  VLTRagdollIKSystem<VLTRagdollLeg> m_footIK;
  VLTRagdollIKSystem<VLTRagdollHead> m_lookIK;
  VLTRagdollIKSystem<VLTRagdollArm> m_grabIK;
  uint8_t m_poseMatchingEnabled = 0;
  std::string m_poseArrayPath;
  VLTRagdollPoseMatching m_poseMatching;
  // Editor state: the body part data picked in the dialog, not yet applied.
  VLTBodyPartData* m_pendingBodyPartData = nullptr;

 private:
  static inline DialogFunctions s_dialogFunctions;
  VLTBodyPartData* m_bodyPartData = nullptr;
  QRNForm* m_previewActor = nullptr;
  uint32_t m_bodyPartDataID = 0;
  uint32_t m_previewActorID = 0;
};
