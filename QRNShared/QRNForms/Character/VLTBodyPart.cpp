/*
 * Loads and saves one body part as a fixed sequence of sub-records and manages the six form slots
 * in its numeric block. Load leaves the slots to InitItem, which turns file IDs into forms through
 * the owner's file. From then on the owner is registered as a user of those forms, so replacing
 * the block has to release the old forms and register the new ones. The slot tables below, the
 * block's forms and its IDs all share one slot order.
 */
#include "QRNShared/QRNForms/Character/VLTBodyPart.h"

#include <cstring>
#include <string>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/CharacterRecordChunks.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kPartBPTN = MakeChunkID("BPTN");
constexpr uint32_t kPartBPNN = MakeChunkID("BPNN");
constexpr uint32_t kPartBPNT = MakeChunkID("BPNT");
constexpr uint32_t kPartBPNI = MakeChunkID("BPNI");
constexpr uint32_t kPartBPND = MakeChunkID("BPND");
constexpr uint32_t kPartNAM5 = MakeChunkID("NAM5");

constexpr const char* kPartTypeNames[VLTBodyPart::kTypeCount] = {"Torso", "DismemberedLimb1 Head1", "Eye", "LookAt",
                                                             "Fly Grab"};
// Form type expected in each slot, by slot index. InitItem resolves with these, so the order must
// match the block's and that of kPartReportFormats.
constexpr uint8_t kPartSlotTypes[VLTBodyPartBlock::kSlotCount] = {kFormTypeDEBR, kFormTypeEXPL, kFormTypeDEBR,
                                                              kFormTypeEXPL, kFormTypeIPDS, kFormTypeIPDS};
constexpr const char* kPartReportFormats[VLTBodyPartBlock::kSlotCount] = {
    "Explosion Debris (%08X) '%s', ",
    "Explosion (%08X) '%s', ",
    "Dismemberment Explosion Debris (%08X) '%s', ",
    "Dismemberment Explosion (%08X) '%s', ",
    "ImpactDataSet (%08X) '%s', ",
    "ImpactDataSet (%08X) '%s', ",
};

std::string ChunkString(QRNFile* file) { return CharacterRecordChunks::ReadText(file, file->GetChunkSize() + 1); }

// Moves to the next sub-record when it is code; false (cursor kept) otherwise.
bool AdvanceTo(QRNFile* file, uint32_t code) {
  if (file->PeekNextChunkType() != code) return false;
  return file->NextChunk() && file->GetChunkType() == code;
}

}  // namespace

VLTBodyPart::VLTBodyPart() {
  m_limbModel.InitComponent();
  m_poseMatching.InitComponent();
  m_limbModel.SetControlIds(kLimbModelPathControl, kLimbModelButton);
  m_poseMatching.SetControlIds(kPoseMatchingPathControl, kPoseMatchingButton);
}

const char* VLTBodyPart::GetTypeName(uint32_t type) { return type < kTypeCount ? kPartTypeNames[type] : ""; }

bool VLTBodyPart::Load(QRNFile* file) {
  if (file == nullptr) return false;
  const uint16_t version = file->GetFormVersion();
  uint32_t code = file->GetChunkType();
  // The name and the pose path are both optional, so the code steps on and looks again at what it
  // finds instead of asking for a fixed successor.
  if (code == kPartBPTN) {
    m_name.Load(file);
    if (!file->NextChunk()) return false;
    code = file->GetChunkType();
  }
  if (code == kPNAM) {
    m_poseMatching.SetModelPath(ChunkString(file).c_str());
    if (!file->NextChunk()) return false;
    code = file->GetChunkType();
  }
  if (code != kPartBPNN) return false;
  m_nodeName.AssignCaseSensitive(ChunkString(file).c_str());
  if (!AdvanceTo(file, kPartBPNT)) return false;
  m_targetNode.AssignCaseSensitive(ChunkString(file).c_str());
  // BPNI is optional. When it is absent the cursor stays on BPNT, and the search for BPND
  // continues from there.
  if (AdvanceTo(file, kPartBPNI)) m_ikStartNode.AssignCaseSensitive(ChunkString(file).c_str());
  if (!AdvanceTo(file, kPartBPND)) return false;
  m_block.Read(file->GetChunkPointer(), file->GetChunkSize(), file->NeedsByteSwap());
  bool zeroScale = false;
  // Walks pointers so that the replacement lands in the block itself. A scale of exactly 0 becomes
  // 0.1, and one warning covers all three.
  for (float* scale : {&m_block.m_limbScale, &m_block.m_severableDebrisScale, &m_block.m_explodableDebrisScale}) {
    if (*scale == 0.0f) {
      *scale = 0.1f;
      zeroScale = true;
    }
  }
  if (zeroScale) {
    ReportWarning(WarningCategory::Models,
                  "Debris scale value of zero loaded.  Please set to non-zero value in editor.");
  }
  if (!AdvanceTo(file, kNAM1)) return false;
  // NAM1 must be present but may be empty, which means no limb model path is set.
  if (file->GetChunkSize() != 0) m_limbModel.SetModelPath(ChunkString(file).c_str());
  // Older records carry two more sub-records after the limb model.
  if (version < 3 && !(AdvanceTo(file, kNAM2) && AdvanceTo(file, kNAM3))) return version < 2;
  // Only records below version 2 may end early: a version 1 part that stops after NAM1 loads and
  // keeps its gore bone unchanged. Version 2 needs NAM2, NAM3 and NAM4, while version 3 goes
  // straight from NAM1 to NAM4.
  if (!AdvanceTo(file, kNAM4)) return version < 2;
  m_goreTargetBone.AssignCaseSensitive(ChunkString(file).c_str());
  // The step comes before the size test, so an empty NAM5 is still taken as part of this body part
  // and the cursor ends on it.
  if (AdvanceTo(file, kPartNAM5) && file->GetChunkSize() != 0) m_limbModel.ReadTextureData(file);
  return true;
}

// The order must stay the one Load walks, because Load looks only at the next sub-record and does
// not search ahead.
void VLTBodyPart::Save() const {
  m_name.Save(kPartBPTN, true, false);
  const char* posePath = m_poseMatching.GetModelPath();
  if (posePath[0] != '\0') QRNForm::AddStringChunk(kPNAM, posePath, false, false);
  QRNForm::AddStringChunk(kPartBPNN, m_nodeName.c_str(), true, false);
  QRNForm::AddStringChunk(kPartBPNT, m_targetNode.c_str(), true, false);
  // Written even when the name is empty, although Load accepts a part without it.
  QRNForm::AddStringChunk(kPartBPNI, m_ikStartNode.c_str(), true, false);
  uint8_t block[VLTBodyPartBlock::kSize];
  m_block.Write(block, IsByteSwappedSave());
  QRNForm::AddChunk(kPartBPND, block, VLTBodyPartBlock::kSize);
  QRNForm::AddStringChunk(kNAM1, m_limbModel.GetModelPath(), true, false);
  QRNForm::AddStringChunk(kNAM4, m_goreTargetBone.c_str(), true, false);
  if (m_limbModel.GetTextureCount() != 0 || m_limbModel.GetAddonCount() != 0) {
    m_limbModel.SaveTextureData(kPartNAM5);
  } else {
    // An empty NAM5 stands for no texture data; Load steps over it without reading.
    QRNForm::AddChunk(kPartNAM5, nullptr, 0);
  }
}

void VLTBodyPart::AddUses(QRNForm* owner) const {
  if (owner == nullptr) return;
  // Runs once per slot, so a form held in two slots is registered twice. ReleaseUses goes through
  // the same slots, which keeps the calls paired as long as the block is unchanged between them.
  for (QRNForm* form : m_block.m_forms) {
    if (form != nullptr) form->AddFormUser(owner);
  }
}

void VLTBodyPart::ReleaseUses(QRNForm* owner) const {
  if (owner == nullptr) return;
  for (QRNForm* form : m_block.m_forms) {
    if (form != nullptr) form->RemoveFormUser(owner);
  }
}

void VLTBodyPart::CopyFrom(QRNForm* owner, const VLTBodyPart& source) {
  if (&source == this) return;
  m_name.Assign(source.m_name);
  m_nodeName = source.m_nodeName;
  m_targetNode = source.m_targetNode;
  m_ikStartNode = source.m_ikStartNode;
  m_goreTargetBone = source.m_goreTargetBone;
  m_limbModel.CopyComponent(const_cast<QRNModel*>(&source.m_limbModel));
  m_poseMatching.SetModelPath(source.m_poseMatching.GetModelPath());
  // The release must come before the block is overwritten, since it walks the current slots;
  // afterwards the old forms could no longer be reached and would keep the owner as a user. With a
  // null owner only the data is copied.
  ReleaseUses(owner);
  m_block = source.m_block;
  AddUses(owner);
}

bool VLTBodyPart::IsDifferent(const VLTBodyPart& other) const {
  if (!m_name.IsEqual(other.m_name)) return true;
  // Compares the bytes, so names that differ only in case count as different, in keeping with the
  // case-sensitive assignment in Load.
  if (std::strcmp(m_nodeName.c_str(), other.m_nodeName.c_str()) != 0 ||
      std::strcmp(m_targetNode.c_str(), other.m_targetNode.c_str()) != 0 ||
      std::strcmp(m_ikStartNode.c_str(), other.m_ikStartNode.c_str()) != 0 ||
      std::strcmp(m_goreTargetBone.c_str(), other.m_goreTargetBone.c_str()) != 0) {
    return true;
  }
  if (const_cast<QRNModel&>(m_limbModel).CompareComponent(const_cast<QRNModel*>(&other.m_limbModel))) return true;
  if (m_block.IsDifferent(other.m_block)) return true;
  return std::strcmp(m_poseMatching.GetModelPath(), other.m_poseMatching.GetModelPath()) != 0;
}

void VLTBodyPart::InitItem(QRNForm* owner) {
  for (uint32_t i = 0; i < VLTBodyPartBlock::kSlotCount; ++i) {
    // Skips slots that are already resolved or empty, so a second call changes nothing.
    if (m_block.m_forms[i] != nullptr || m_block.m_formIDs[i] == 0) continue;
    uint32_t resolved = 0;
    m_block.m_forms[i] = ObjectFormLinks::Resolve(owner, m_block.m_formIDs[i], kPartSlotTypes[i], resolved);
    // The ID is cleared even when no form was found, which leaves the slot empty and keeps later
    // calls from trying again.
    m_block.m_formIDs[i] = 0;
  }
}

void VLTBodyPart::RemoveReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  // Goes through every slot without stopping at the first match, because one form may fill
  // several.
  for (QRNForm*& form : m_block.m_forms) {
    if (form == deletedForm) form = nullptr;
  }
  m_limbModel.RemoveComponentReferences(deletedForm);
}

bool VLTBodyPart::CheckReferences(QRNForm* owner, const QRNFormList* list) {
  // Stops at the first reference that fails; ReportReferences is the one that goes through all the
  // slots and builds the message.
  if (!m_limbModel.CheckComponentReferences(list)) return false;
  for (QRNForm* form : m_block.m_forms) {
    if (form != nullptr && !QRNForm::CanCheckInReference(form, owner, list)) return false;
  }
  return true;
}

void VLTBodyPart::ReportReferences(QRNForm* owner, const QRNFormList* list, QXString& message) {
  for (uint32_t i = 0; i < VLTBodyPartBlock::kSlotCount; ++i) {
    ObjectFormLinks::AppendFailing(m_block.m_forms[i], owner, list, kPartReportFormats[i], message);
  }
}
