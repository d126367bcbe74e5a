/*
 * Loads, links, compares, copies and saves a ragdoll record: feedback gains and bones, three IK
 * systems, pose matching, and links to body part data and a preview actor. Load stores the two
 * links as bare IDs; InitItem later turns them into form pointers, and after that the ID fields
 * are 0. A link is thus held either as an ID or as a pointer, and saving and comparing go through
 * getters that accept both forms. The setters also keep this ragdoll's user records on the linked
 * forms in step. The DATA sub-record must precede RAFB, since it sizes the bone list that RAFB
 * fills.
 */
#include "QRNShared/QRNForms/Character/VLTRagdoll.h"

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/CharacterRecordChunks.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kNVER = MakeChunkID("NVER");
constexpr uint32_t kRAFD = MakeChunkID("RAFD");
constexpr uint32_t kRAFB = MakeChunkID("RAFB");
constexpr uint32_t kRAPS = MakeChunkID("RAPS");

// Copies the bits unchanged so that a float can be byte-swapped as an integer: 1.0f becomes
// 0x3F800000.
uint32_t RagdollFloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return bits;
}

float RagdollBitsFloat(uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, 4);
  return value;
}

// Swapped data has the high byte first: bytes 12 34 give 0x1234 with swap and 0x3412 without.
uint16_t GetU16(const uint8_t* data, bool swap) {
  return swap ? uint16_t(data[0] << 8 | data[1]) : uint16_t(data[0] | data[1] << 8);
}

// The inverse of GetU16: 0x1234 is stored as 12 34 with swap and as 34 12 without.
void PutU16(uint8_t* out, uint16_t value, bool swap) {
  out[swap ? 1 : 0] = uint8_t(value);
  out[swap ? 0 : 1] = uint8_t(value >> 8);
}

// An actor base, or any other form of the NPC type (a record read as kept, as tests build one).
QRNForm* AsActorBase(QRNForm* form) {
  // The conditional covers the whole || test, so a form that passes neither check gives null,
  // which callers treat as no actor.
  if (form == nullptr) return nullptr;
  return dynamic_cast<QRNActorBase*>(form) != nullptr || form->GetFormType() == kFormTypeNPC_ ? form : nullptr;
}

}  // namespace

VLTRagdoll::VLTRagdoll() {
  SetFormType(kFormTypeRGDL);
  QRNModel::InitComponent();
  InitFormData();
}

// The forms named may be gone already: no user records are touched.
VLTRagdoll::~VLTRagdoll() = default;

void VLTRagdoll::InitFormData() {
  std::copy(std::begin(VLTRagdollFeedbackGains::kRagdollDefaults), std::end(VLTRagdollFeedbackGains::kRagdollDefaults),
            m_feedback.m_gains.m_values);
  m_feedback.m_dynamicBones.clear();
  m_footIK.Clear();
  m_lookIK.Clear();
  m_grabIK.Clear();
  // The on-ground gain is skipped, so it keeps whatever value it has after Clear, while the other
  // foot values become 0.
  for (uint32_t i = 0; i < VLTRagdollIKSystem<VLTRagdollLeg>::kFootValueCount; ++i) {
    if (i != VLTRagdollIKSystem<VLTRagdollLeg>::kOnGroundGain) m_footIK.m_values[i] = 0.0f;
  }
  m_feedback.m_enabled = m_footIK.m_enabled = m_lookIK.m_enabled = m_grabIK.m_enabled = 0;
  m_poseMatchingEnabled = 0;
  // The pointers are reset directly and not through the setters, so no user records are touched
  // here.
  m_bodyPartData = nullptr;
  m_previewActor = nullptr;
  m_bodyPartDataID = m_previewActorID = 0;
  std::fill(std::begin(m_poseMatching.m_bones), std::end(m_poseMatching.m_bones), uint16_t(0xFFFF));
}

void VLTRagdoll::FreeFormData() {
  m_feedback.m_dynamicBones.clear();
  m_footIK.Clear();
  m_lookIK.Clear();
  m_grabIK.Clear();
}

bool VLTRagdoll::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeRGDL) return false;
  ReadRecordHeader(file);
  const bool swap = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // With no data the size counts as 0, so the length checks below fail and the null pointer is
    // not read.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    uint32_t word = 0;
    switch (code) {
      case kDATA: {
        // Up to 14 bytes: the four counts, then the five flags.
        uint16_t counts[4] = {uint16_t(m_feedback.m_dynamicBones.size()), uint16_t(m_footIK.GetCount()),
                              uint16_t(m_lookIK.GetCount()), uint16_t(m_grabIK.GetCount())};
        // Counts start from the present sizes, so a short DATA keeps those it lacks: 6 bytes
        // replace the first three counts, and the grab IK keeps its size.
        for (uint32_t i = 0; i < 4; ++i) {
          if (2 * i + 2 <= size) counts[i] = GetU16(data + 2 * i, swap);
        }
        // The bones are zeroed here and filled by RAFB, so a RAFB read before DATA would be
        // overwritten.
        m_feedback.m_dynamicBones.assign(counts[0], 0);
        m_footIK.Resize(counts[1]);
        m_lookIK.Resize(counts[2]);
        m_grabIK.Resize(counts[3]);
        uint8_t* flags[5] = {&m_feedback.m_enabled, &m_footIK.m_enabled, &m_lookIK.m_enabled, &m_grabIK.m_enabled,
                             &m_poseMatchingEnabled};
        for (uint32_t i = 0; i < 5; ++i) {
          // Flag i sits at byte 8 + i: a 10-byte DATA sets the feedback and foot IK flags and
          // leaves the other three as they were.
          if (8 + i < size) *flags[i] = data[8 + i];
        }
        break;
      }
      case kRAFB: {
        // As many bones as DATA counted, never past the sub-record.
        const uint32_t count = std::min<uint32_t>(uint32_t(m_feedback.m_dynamicBones.size()), size / 2);
        // Bones that DATA counted but RAFB does not hold stay 0: with a count of 5 and 6 bytes,
        // three are read and two remain 0.
        for (uint32_t i = 0; i < count; ++i) m_feedback.m_dynamicBones[i] = GetU16(data + 2 * i, swap);
        break;
      }
      case kVMAD: LoadScriptData(file); break;
      case kRAFD: {
        VLTRagdollFeedbackGains& gains = m_feedback.m_gains;
        for (uint32_t i = 0; i < VLTRagdollFeedbackGains::kFloatCount; ++i) {
          if (4 * i + 4 <= size) gains.m_values[i] = RagdollBitsFloat(QRNRecordBuffer::GetUInt32(data + 4 * i, swap));
        }
        // The two impulses are signed integers, not floats, so they are read apart from the loop,
        // each checked against its own end (52 + 4 = 56, 56 + 4 = 60).
        if (56 <= size) gains.m_projectileImpulse = int32_t(QRNRecordBuffer::GetUInt32(data + 52, swap));
        if (60 <= size) gains.m_meleeImpulse = int32_t(QRNRecordBuffer::GetUInt32(data + 56, swap));
        break;
      }
      case kEDID: LoadEditorIDChunk(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kANAM: m_poseArrayPath = CharacterRecordChunks::ReadText(file, file->GetChunkSize() + 1); break;
      case kTNAM:
        if (CharacterRecordChunks::ReadUInt32(file, word)) {
          // The setter must run first because it zeroes the stored ID. It also clears an earlier
          // pointer, without which InitItem would skip the new ID.
          SetBodyPartData(nullptr);
          m_bodyPartDataID = word;
        }
        break;
      case kXNAM:
        if (CharacterRecordChunks::ReadUInt32(file, word)) {
          SetPreviewActor(nullptr);
          m_previewActorID = word;
        }
        break;
      case kRAPS: {
        for (uint32_t i = 0; i < 3; ++i) {
          if (2 * i + 2 <= size) m_poseMatching.m_bones[i] = GetU16(data + 2 * i, swap);
        }
        if (7 <= size) m_poseMatching.m_disableWhileMoving = data[6];
        if (8 <= size) m_poseMatching.m_reserved = data[7];
        for (uint32_t i = 0; i < VLTRagdollPoseMatching::kValueCount; ++i) {
          // Values follow the 8-byte head, and value i needs 12 + 4 * i bytes: a 14-byte RAPS
          // supplies the first value and leaves the rest unchanged.
          if (8 + 4 * i + 4 <= size) {
            m_poseMatching.m_values[i] = RagdollBitsFloat(QRNRecordBuffer::GetUInt32(data + 8 + 4 * i, swap));
          }
        }
        break;
      }
      default:
        // Other codes, NVER among them, are passed over, so the stored version does not affect
        // loading.
        if (code == kMODL || code == kMODT) QRNModel::LoadChunk(file);
        break;
    }
  }
  return true;
}

void VLTRagdoll::SaveData() {
  const bool swap = IsByteSwappedSave();
  BeginRecord();
  SaveModelChunks(kMODL, kMODT);
  AddUInt32Chunk(kNVER, kRecordVersion, false);
  uint8_t data[kDataSize] = {};
  const uint32_t counts[4] = {uint32_t(m_feedback.m_dynamicBones.size()), m_footIK.GetCount(), m_lookIK.GetCount(),
                              m_grabIK.GetCount()};
  // Clamped before the cast, which would otherwise wrap: 70000 bones are written as 65535 and not
  // as 4464.
  for (uint32_t i = 0; i < 4; ++i) PutU16(data + 2 * i, uint16_t(std::min<uint32_t>(counts[i], 0xFFFF)), swap);
  data[8] = m_feedback.m_enabled;
  data[9] = m_footIK.m_enabled;
  data[10] = m_lookIK.m_enabled;
  data[11] = m_grabIK.m_enabled;
  data[12] = m_poseMatchingEnabled;
  AddChunk(kDATA, data, kDataSize);
  if (GetPreviewActorID() != 0) AddUInt32Chunk(kXNAM, GetPreviewActorID(), false);
  if (GetBodyPartDataID() != 0) AddUInt32Chunk(kTNAM, GetBodyPartDataID(), false);
  uint8_t gains[VLTRagdollFeedbackGains::kSize];
  for (uint32_t i = 0; i < VLTRagdollFeedbackGains::kFloatCount; ++i) {
    QRNRecordBuffer::PutUInt32(gains + 4 * i, RagdollFloatBits(m_feedback.m_gains.m_values[i]), swap);
  }
  QRNRecordBuffer::PutUInt32(gains + 52, uint32_t(m_feedback.m_gains.m_projectileImpulse), swap);
  QRNRecordBuffer::PutUInt32(gains + 56, uint32_t(m_feedback.m_gains.m_meleeImpulse), swap);
  AddChunk(kRAFD, gains, sizeof gains);
  // The same limit as in DATA, so the count there matches the bones written here. An empty list
  // writes no RAFB.
  const uint32_t boneCount = std::min<uint32_t>(uint32_t(m_feedback.m_dynamicBones.size()), 0xFFFF);
  if (boneCount != 0) {
    std::vector<uint8_t> bones(size_t(boneCount) * 2);
    for (uint32_t i = 0; i < boneCount; ++i) PutU16(bones.data() + 2 * i, m_feedback.m_dynamicBones[i], swap);
    AddChunk(kRAFB, bones.data(), uint32_t(bones.size()));
  }
  uint8_t pose[VLTRagdollPoseMatching::kSize] = {};
  for (uint32_t i = 0; i < 3; ++i) PutU16(pose + 2 * i, m_poseMatching.m_bones[i], swap);
  pose[6] = m_poseMatching.m_disableWhileMoving;
  pose[7] = m_poseMatching.m_reserved;
  for (uint32_t i = 0; i < VLTRagdollPoseMatching::kValueCount; ++i) {
    QRNRecordBuffer::PutUInt32(pose + 8 + 4 * i, RagdollFloatBits(m_poseMatching.m_values[i]), swap);
  }
  AddChunk(kRAPS, pose, sizeof pose);
  if (!m_poseArrayPath.empty()) AddStringChunk(kANAM, m_poseArrayPath.c_str(), false, false);
  EndRecord();
}

uint32_t VLTRagdoll::GetBodyPartDataID() const {
  // Passes both the pointer and the stored ID, as a ragdoll that has not been through InitItem may
  // have just the ID.
  return ObjectFormLinks::IDOf(static_cast<const QRNForm*>(m_bodyPartData), m_bodyPartDataID);
}

uint32_t VLTRagdoll::GetPreviewActorID() const { return ObjectFormLinks::IDOf(m_previewActor, m_previewActorID); }

void VLTRagdoll::SetBodyPartData(VLTBodyPartData* data) {
  // Replace works on a QRNForm pointer, so the typed member goes through a local copy and is then
  // assigned itself.
  QRNForm* slot = m_bodyPartData;
  ObjectFormLinks::Replace(slot, data, this);
  m_bodyPartData = data;
  // A leftover file ID would let InitItem bring back a link that was set to null.
  m_bodyPartDataID = 0;
}

void VLTRagdoll::SetPreviewActor(QRNForm* actor) {
  // A form that is not an actor base is turned into null, so passing one clears the link.
  ObjectFormLinks::Replace(m_previewActor, AsActorBase(actor), this);
  m_previewActorID = 0;
}

void VLTRagdoll::InitItem() {
  if (IsInitialized()) return;
  if (m_bodyPartData == nullptr && m_bodyPartDataID != 0) {
    uint32_t id = 0;
    QRNForm* found = ObjectFormLinks::Resolve(this, m_bodyPartDataID, kFormTypeBPTD, id);
    m_bodyPartData = dynamic_cast<VLTBodyPartData*>(found);
    if (m_bodyPartData == nullptr) {
      // A form of the wrong class was found: the link is not kept, so this ragdoll is taken off
      // its users again.
      if (found != nullptr) found->RemoveFormUser(this);
      ReportWarning(WarningCategory::MasterFile, "Could not find body part data (%08X) for ragdoll '%s' (%08X).", id,
                    GetFormEditorID(), GetFormID());
    }
    // Cleared after a failure too, so a link that could not be resolved is dropped once the
    // warning is given.
    m_bodyPartDataID = 0;
  }
  if (m_previewActor == nullptr && m_previewActorID != 0) {
    uint32_t id = 0;
    // Type 0 is passed here, and AsActorBase does the type check on the result.
    QRNForm* found = ObjectFormLinks::Resolve(this, m_previewActorID, 0, id);
    m_previewActor = AsActorBase(found);
    if (m_previewActor == nullptr) {
      if (found != nullptr) found->RemoveFormUser(this);
      ReportWarning(WarningCategory::MasterFile, "Could not find preview actor (%08X) for ragdoll '%s' (%08X).", id,
                    GetFormEditorID(), GetFormID());
    }
    m_previewActorID = 0;
  }
  SetInitialized(true);
}

void VLTRagdoll::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTRagdoll*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_pendingBodyPartData = other->m_pendingBodyPartData;
  SetBodyPartData(other->m_bodyPartData);
  // Set after SetBodyPartData, which zeroes it. If the source is still unresolved, its ID is
  // carried over for this ragdoll's own InitItem to resolve.
  m_bodyPartDataID = other->m_bodyPartData != nullptr ? 0 : other->m_bodyPartDataID;
  ObjectFormLinks::Replace(m_previewActor, other->m_previewActor, this);
  m_previewActorID = other->m_previewActor != nullptr ? 0 : other->m_previewActorID;
  m_feedback.CopyFrom(other->m_feedback);
  m_footIK.CopyFrom(other->m_footIK);
  m_lookIK.CopyFrom(other->m_lookIK);
  m_grabIK.CopyFrom(other->m_grabIK);
  m_poseMatchingEnabled = other->m_poseMatchingEnabled;
  m_poseArrayPath = other->m_poseArrayPath;
  m_poseMatching = other->m_poseMatching;
}

bool VLTRagdoll::IsDifferentForm(QRNForm* other) {
  auto* ragdoll = dynamic_cast<VLTRagdoll*>(other);
  // Null or a form of another class counts as different.
  if (ragdoll == nullptr || CompareComponents(ragdoll)) return true;
  if (m_feedback.IsDifferent(ragdoll->m_feedback) || m_footIK.IsDifferent(ragdoll->m_footIK) ||
      m_lookIK.IsDifferent(ragdoll->m_lookIK) || m_grabIK.IsDifferent(ragdoll->m_grabIK)) {
    return true;
  }
  // The path is compared without regard to case, so a change of case alone is no difference.
  if (strcasecmp(m_poseArrayPath.c_str(), ragdoll->m_poseArrayPath.c_str()) != 0 ||
      m_poseMatchingEnabled != ragdoll->m_poseMatchingEnabled || !(m_poseMatching == ragdoll->m_poseMatching)) {
    return true;
  }
  // Comparing IDs and not pointers also covers a side whose links are not resolved yet.
  return GetBodyPartDataID() != ragdoll->GetBodyPartDataID() || GetPreviewActorID() != ragdoll->GetPreviewActorID();
}

void VLTRagdoll::RemoveFormReferences(QRNForm* deletedForm) {
  // Deleted body part data or actors must not stay named (the pointers would dangle).
  if (deletedForm != nullptr) {
    if (static_cast<QRNForm*>(m_bodyPartData) == deletedForm) {
      m_bodyPartData = nullptr;
      m_bodyPartDataID = 0;
    }
    // The pending choice is a separate pointer, which may name the deleted form even when the
    // current link does not.
    if (static_cast<QRNForm*>(m_pendingBodyPartData) == deletedForm) m_pendingBodyPartData = nullptr;
    if (m_previewActor == deletedForm) {
      m_previewActor = nullptr;
      m_previewActorID = 0;
    }
  }
  QRNForm::RemoveFormReferences(deletedForm);
}

void VLTRagdoll::CloseFormDialog(HWND window) {
  s_dialogFunctions.CloseFormDialog(this, window);
  // Dropped after the dialog code has run, so that code can still read the pending choice while
  // closing.
  m_pendingBodyPartData = nullptr;
}
