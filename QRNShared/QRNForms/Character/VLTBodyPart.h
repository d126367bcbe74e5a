#pragma once
// VLTBodyPart: one body part of a body part data form: the skeleton node it
// is, its target and IK start nodes, its display name, where gore effects
// attach, the model that replaces the lost limb, the pose matching file and
// the numeric block. Owned by its VLTBodyPartData. UI thread only.
//
// Sub-records, in order: BPTN (name), PNAM (pose matching path, when set),
// BPNN, BPNT, BPNI (node names), BPND (the block), NAM1 (limb model path),
// NAM4 (gore bone), NAM5 (the limb model's texture data, empty without).

#include <cstdint>

#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNModelPSA.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartBlock.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QXSystem/QXFixedString.h"

class QRNFile;
class QXString;

class VLTBodyPart {
 public:
  static constexpr uint32_t kTypeCount = 5;
  static constexpr uint32_t kLimbModelPathControl = 2538;
  static constexpr uint32_t kLimbModelButton = 2537;
  static constexpr uint32_t kPoseMatchingPathControl = 2539;
  static constexpr uint32_t kPoseMatchingButton = 2540;

  VLTBodyPart();
  VLTBodyPart(const VLTBodyPart&) = delete;
  VLTBodyPart& operator=(const VLTBodyPart&) = delete;

  // Reads the part's sub-records from the current one on; the cursor ends on
  // the last sub-record that belongs to the part. False when a required
  // sub-record is missing (see the record rules in the form's file).
  bool Load(QRNFile* file);
  void Save() const;
  // Takes over source's data; owner (when set) moves its user records from
  // the old block's forms to the new ones.
  void CopyFrom(QRNForm* owner, const VLTBodyPart& source);
  bool IsDifferent(const VLTBodyPart& other) const;
  // Resolves the six form slots through owner's file (a slot that names no
  // form of its type becomes empty); owner becomes each form's user.
  void InitItem(QRNForm* owner);
  void RemoveReferences(QRNForm* deletedForm);
  bool CheckReferences(QRNForm* owner, const QRNFormList* list);
  void ReportReferences(QRNForm* owner, const QRNFormList* list, QXString& message);
  void AddUses(QRNForm* owner) const;
  void ReleaseUses(QRNForm* owner) const;

  // The five part types' names; "" outside them.
  static const char* GetTypeName(uint32_t type);

  VLTLocalizedString m_name;
  QXFixedString m_nodeName;
  QXFixedString m_targetNode;
  QXFixedString m_ikStartNode;
  QXFixedString m_goreTargetBone;
  QRNModel m_limbModel;
  QRNModelPSA m_poseMatching;
  VLTBodyPartBlock m_block;
};
