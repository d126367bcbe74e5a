/*
 * Moves a ragdoll pose between three places: the record in memory, a form's sub-records, and the
 * 3D of a reference. Entries carry no bone name, so an entry belongs to a bone purely by its place
 * in the walk. Capture, Update and Apply therefore share one walker, and the part number in each
 * entry is the check that the model still lines up. Capture rebuilds the entries, Update refreshes
 * them and falls back to Capture on a mismatch, and Apply writes them back to the nodes. Load
 * handles one sub-record per call.
 */
#include "QRNShared/misc/RagDollData.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include <cstring>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/phxAttachmentCollisionObject.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxUtilFunctions.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXXFlags.h"
#include "QXShader/QXFadeNode.h"

namespace {

// With 28 bytes an entry, the largest entry block is 255 * 28 = 7140 bytes.
constexpr uint32_t kMaxBones = 255;

// Entries hold floats as bit patterns (1.0f is 0x3F800000), so loading and saving pass them on
// without any float arithmetic.
uint32_t FloatWord(float value) { return QRNRecordBuffer::FloatBits(value); }
float WordFloat(uint32_t word) { return QRNRecordBuffer::BitsFloat(word); }

// The node's rigid-body collision object when it is a bone node, else null.
phxCollisionObject* BoneCollision(NiNode* node) {
  if (node == nullptr || NiIsKindOf(&QXFadeNode::ms_RTTI, node)) return nullptr;
  NiCollisionObject* collision = node->GetCollisionObject();
  // Tested before the cast, so an attachment is refused whatever the cast would say.
  if (NiIsKindOf(&phxAttachmentCollisionObject::ms_RTTI, collision)) return nullptr;
  return NiDynamicCast<phxCollisionObject>(collision);
}

// Bits 8 to 12 of the filter word: 0x2503 >> 8 is 0x25, and 0x25 & 0x1F gives part 5.
uint8_t PartOf(const phxCollisionObject* collision) {
  return uint8_t((phxUtilFunctions::GetRigidBodyFilterInfo(collision) >> 8) & 0x1F);
}

// Visits the bone nodes below node in order (a node, then its node
// children); a fade node carrying physics ends its branch.
template <class Visit>
void WalkBones(NiAVObject* object, Visit& visit) {
  // Anything that is not a node ends here; a node without a bone body is not visited, but its
  // children still are.
  auto* node = NiDynamicCast<NiNode>(object);
  if (node == nullptr) return;
  if (NiIsKindOf(&QXFadeNode::ms_RTTI, node) &&
      NiDynamicCast<phxCollisionObject>(node->GetCollisionObject()) != nullptr) {
    return;
  }
  if (phxCollisionObject* collision = BoneCollision(node)) {
    // A false result ends only this node's branch. The parent's loop goes on to the siblings, so a
    // visitor that is finished has to keep returning false.
    if (!visit(node, collision)) return;
  }
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) WalkBones(node->GetAt(i), visit);
}

// Looks at the first child slot alone; null when that slot holds something other than a node.
NiNode* RootChild(NiAVObject* root) {
  auto* node = NiDynamicCast<NiNode>(root);
  return node != nullptr && node->GetArrayCount() > 0 ? NiDynamicCast<NiNode>(node->GetAt(0)) : nullptr;
}

// Slots 0-2 take the local translation and 3-5 the XYZ Euler angles, the order Apply reads. The
// entry's first word is left alone.
void StoreTransform(RagDollData::Entry& entry, NiNode* node) {
  const NiPoint3& translate = node->GetTranslate();
  float x = 0.0f, y = 0.0f, z = 0.0f;
  node->GetRotate().ToEulerAnglesXYZ(x, y, z);
  const float values[6] = {translate.x, translate.y, translate.z, x, y, z};
  for (uint32_t i = 0; i < 6; ++i) entry.m_values[i] = FloatWord(values[i]);
}

}  // namespace

void RagDollData::Initialize() {
  m_entries.clear();
  SetVector(0.0f, 0.0f, 0.0f);
}

void RagDollData::CopyFrom(const RagDollData& other) {
  m_entries = other.m_entries;
  std::memcpy(m_vector, other.m_vector, sizeof m_vector);
}

// Compares bit patterns, not float values: 0.0f and -0.0f count as different here, although Save
// treats both as zero.
bool RagDollData::IsNotEqual(const RagDollData& other) const {
  if (m_entries.size() != other.m_entries.size()) return true;
  for (size_t index = 0; index < m_entries.size(); ++index) {
    const Entry& mine = m_entries[index];
    const Entry& theirs = other.m_entries[index];
    if (mine.m_fileWord != theirs.m_fileWord ||
        std::memcmp(mine.m_values, theirs.m_values, sizeof mine.m_values) != 0) {
      return true;
    }
  }
  return std::memcmp(m_vector, other.m_vector, sizeof m_vector) != 0;
}

// The vector keeps its value, so Save can still write XRGB afterwards.
void RagDollData::Destroy() { m_entries.clear(); }

bool RagDollData::Load(QRNFile* file) {
  if (file == nullptr) return false;
  const uint32_t code = file->GetChunkType();
  const uint32_t size = file->GetChunkSize();
  const uint8_t* data = file->GetChunkPointer();
  const bool swap = file->NeedsByteSwap();
  if (code == MakeChunkID("XRGD")) {
    // Old entries go before the size is checked, so a refused block leaves the record without
    // entries. 56 bytes give two entries; 60 are refused because 4 are left over.
    m_entries.clear();
    // The count is kept in 8 bits: a size it cannot hold loads nothing.
    if (size == 0 || size % kEntrySize != 0 || size / kEntrySize > 255 || data == nullptr) return false;
    const uint32_t count = size / kEntrySize;
    m_entries.resize(count);
    for (uint32_t index = 0; index < count && data != nullptr; ++index) {
      const uint8_t* entry = data + index * kEntrySize;
      m_entries[index].m_fileWord = QRNRecordBuffer::GetUInt32(entry, false);
      for (uint32_t value = 0; value < 6; ++value) {
        m_entries[index].m_values[value] = QRNRecordBuffer::GetUInt32(entry + 4 + value * 4, swap);
      }
    }
    return true;
  }
  if (code == MakeChunkID("XRGB")) {
    uint8_t bytes[12] = {};
    // A short block leaves the missing axes at zero (8 bytes set x and y, z becomes 0); bytes past
    // the twelfth are ignored.
    if (data != nullptr) std::memcpy(bytes, data, size < 12 ? size : 12);
    for (uint32_t axis = 0; axis < 3; ++axis) {
      m_vector[axis] = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(bytes + axis * 4, swap));
    }
    return true;
  }
  return false;
}

void RagDollData::Save() const {
  const bool swapped = IsByteSwappedSave();
  if (!m_entries.empty()) {
    std::vector<uint8_t> bytes(m_entries.size() * kEntrySize);
    for (size_t index = 0; index < m_entries.size(); ++index) {
      uint8_t* entry = bytes.data() + index * kEntrySize;
      // Written unswapped in both modes, mirroring Load; swapping it would move the part out of
      // the low byte that GetPart reads.
      QRNRecordBuffer::PutUInt32(entry, m_entries[index].m_fileWord, false);
      for (uint32_t value = 0; value < 6; ++value) {
        QRNRecordBuffer::PutUInt32(entry + 4 + value * 4, m_entries[index].m_values[value], swapped);
      }
    }
    QRNForm::AddChunk(MakeChunkID("XRGD"), bytes.data(), uint32_t(bytes.size()));
  }
  // Load changes the vector only on XRGB, so a record read after this was left out keeps the
  // vector it already had.
  if (m_vector[0] != 0.0f || m_vector[1] != 0.0f || m_vector[2] != 0.0f) {
    uint8_t bytes[12];
    for (uint32_t axis = 0; axis < 3; ++axis) {
      QRNRecordBuffer::PutUInt32(bytes + axis * 4, QRNRecordBuffer::FloatBits(m_vector[axis]), swapped);
    }
    QRNForm::AddChunk(MakeChunkID("XRGB"), bytes, sizeof bytes);
  }
}

bool RagDollData::Capture(const QRNObjectREFR* reference) {
  m_entries.clear();
  NiAVObject* root = reference != nullptr ? reference->Get3D() : nullptr;
  if (root == nullptr) return false;
  uint32_t count = 0;
  auto counter = [&count](NiNode*, phxCollisionObject*) {
    ++count;
    return true;
  };
  // The first walk only counts, so the entries can be sized once before the second walk fills them
  // in the same order.
  WalkBones(root, counter);
  // The count is kept in 8 bits: the first 255 bones are kept.
  if (count > kMaxBones) count = kMaxBones;
  if (count == 0) return false;
  m_entries.resize(count);
  uint32_t filled = 0;
  auto fill = [this, &filled](NiNode* node, phxCollisionObject* collision) {
    // Reached once the entries are full: with 300 bones, the last 45 are turned away here.
    if (filled >= m_entries.size()) return false;
    Entry& entry = m_entries[filled++];
    entry.m_fileWord = PartOf(collision);
    StoreTransform(entry, node);
    return true;
  };
  WalkBones(root, fill);
  if (filled != count) {
    ReportWarning(WarningCategory::Havok, "Failed to initialize RagDollData.");
    return false;
  }
  return true;
}

bool RagDollData::Update(const QRNObjectREFR* reference) {
  NiAVObject* root = reference != nullptr ? reference->Get3D() : nullptr;
  if (root == nullptr) return false;
  // The vector is taken before the entries are looked at, so it is refreshed even when the bones
  // have to be captured again.
  if (reference->HasNPCBase()) {
    if (NiNode* child = RootChild(root)) {
      float x = 0.0f, y = 0.0f, z = 0.0f;
      child->GetRotate().ToEulerAnglesXYZ(x, y, z);
      SetVector(x, y, z);
    }
  }
  if (m_entries.empty() && !Capture(reference)) return false;
  uint32_t walked = 0;
  bool matched = true;
  auto refresh = [this, &walked, &matched](NiNode* node, phxCollisionObject* collision) {
    // Once a part has differed, the remaining siblings are refused too, so no later bone is
    // written to the wrong entry.
    if (!matched || walked >= m_entries.size()) return false;
    Entry& entry = m_entries[walked];
    if (GetPart(entry) != PartOf(collision)) {
      matched = false;
      return false;
    }
    // Only the six values change, so a loaded entry keeps the upper bits of its first word.
    StoreTransform(entry, node);
    ++walked;
    return true;
  };
  WalkBones(root, refresh);
  // Too few bones also forces a new capture. Extra bones do not: with 20 entries and 25 bones
  // whose first 20 parts agree, walked is 20 and the pose stands.
  if (!matched || walked != m_entries.size()) {
    // The model changed under the pose: take it again.
    return Capture(reference);
  }
  return true;
}

bool RagDollData::Apply(const QRNObjectREFR* reference) const {
  NiAVObject* root = reference != nullptr ? reference->Get3D() : nullptr;
  if (root == nullptr || m_entries.empty()) return false;
  // A zero vector means no root rotation was recorded, and the child then keeps its own.
  if (reference->HasNPCBase() && (m_vector[0] != 0.0f || m_vector[1] != 0.0f || m_vector[2] != 0.0f)) {
    if (NiNode* child = RootChild(root)) {
      NiMatrix3 rotation;
      rotation.FromEulerAnglesXYZ(m_vector[0], m_vector[1], m_vector[2]);
      child->SetRotate(rotation);
      child->Update(0.0f);
    }
  }
  uint32_t applied = 0;
  bool matched = true;
  // A node is posed and updated before its children are visited, so each child is updated under a
  // parent already in place.
  auto pose = [this, &applied, &matched](NiNode* node, phxCollisionObject* collision) {
    if (applied >= m_entries.size()) return false;
    const Entry& entry = m_entries[applied];
    if (GetPart(entry) != PartOf(collision)) {
      matched = false;
      return false;
    }
    node->SetTranslate(NiPoint3(WordFloat(entry.m_values[0]), WordFloat(entry.m_values[1]),
                                WordFloat(entry.m_values[2])));
    NiMatrix3 rotation;
    rotation.FromEulerAnglesXYZ(WordFloat(entry.m_values[3]), WordFloat(entry.m_values[4]),
                                WordFloat(entry.m_values[5]));
    node->SetRotate(rotation);
    // The flags are remembered because the sync flag is forced on just for the node update below.
    // Afterwards that one bit returns to its earlier value, while the other bits stay as the calls
    // left them.
    const uint16_t flags = collision->GetFlags();
    collision->SetFlags(uint16_t(flags | phxNiCollisionObject::kResetFlag));
    collision->SetMotionType(hkpMotionType::MOTION_DYNAMIC, nullptr, false);
    collision->SetFlags(uint16_t(collision->GetFlags() | phxNiCollisionObject::kSyncOnUpdateFlag));
    node->Update(0.0f);
    collision->SetFlags(uint16_t((collision->GetFlags() & ~phxNiCollisionObject::kSyncOnUpdateFlag) |
                                 (flags & phxNiCollisionObject::kSyncOnUpdateFlag)));
    ++applied;
    return true;
  };
  WalkBones(root, pose);
  // The 3D stands where the reference does.
  const QRNPoint3& position = reference->GetPosition();
  const NiPoint3 translate(position.x, position.y, position.z);
  const NiMatrix3 rotation = reference->GetRotationMatrix();
  // Runs even after a part mismatch. Updating the root carries the whole tree along, so it is
  // skipped when the transform is already exact.
  if (!(root->GetTranslate() == translate) || !(root->GetRotate() == rotation)) {
    root->SetTranslate(translate);
    root->SetRotate(rotation);
    root->Update(0.0f);
  }
  const bool ok = matched && applied == m_entries.size();
  if (!ok) {
    // Bones posed before the mismatch keep their pose; the result stays false even when the tree
    // is switched to dynamic.
    const QXXFlags* flags = QXXFlags::FindIn(root);
    if (flags != nullptr && flags->HasFlags(QXXFlags::HAVOK)) {
      phxNiCollisionObject::SetMotionTypeInTree(hkpMotionType::MOTION_DYNAMIC, root, true);
    }
  }
  return ok;
}
