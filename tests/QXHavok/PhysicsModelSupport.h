#pragma once
// Physics model helpers for the stream tests: dynamic box bodies built from
// their records, a model of one node per body, whole-model saves through
// the model stream, a block stream the test writes and reads directly, and
// a sink that keeps the kit's warnings.

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Havok/hkError.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"

namespace PhysicsModel {

// A box body (half extent 0.25) at a place in physics units; mass 0 makes it fixed.
inline NiPointer<phxRigidBody> Box(const hkVector4& at, float mass = 10.0f, uint32_t filterInfo = 1) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.25f, 0.25f, 0.25f, 0.0f}, 0.0f);
  NiPointer<phxRigidBody> body = new phxRigidBody();
  body->SetShapeWrapper(shape);
  bool created = false;
  auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
  record->m_position[0] = at.x, record->m_position[1] = at.y, record->m_position[2] = at.z;
  record->m_mass = mass;
  record->m_motionType = mass > 0.0f ? 1 : 5;
  record->m_qualityType = mass > 0.0f ? 4 : 0;
  record->m_filterInfo = filterInfo;
  record->m_allowedPenetrationDepth = 0.05f;
  body->CreateHavokObject(record);
  return body;
}

// A root node with one child node per body, each child's collision object holding its body.
inline NiPointer<NiNode> Model(const std::vector<phxRigidBody*>& bodies) {
  NiPointer<NiNode> root = new NiNode();
  for (phxRigidBody* body : bodies) {
    NiPointer<NiNode> child = new NiNode();
    NiPointer<phxCollisionObject> collision = new phxCollisionObject();
    collision->SetFlags(0x81);
    collision->SetPhysicsObject(body);
    child->SetCollisionObject(collision);
    root->AttachChild(child);
  }
  return root;
}

inline std::vector<char> Save(NiObject* root) {
  NiStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  if (!stream.SaveToBuffer(buffer, size)) return {};
  std::vector<char> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

inline phxCollisionObject* CollisionOf(NiObject* root, uint32_t index) {
  auto* node = NiDynamicCast<NiNode>(root);
  if (node == nullptr || node->GetArrayCount() <= index) return nullptr;
  return NiDynamicCast<phxCollisionObject>(node->GetAt(index)->GetCollisionObject());
}

inline phxRigidBody* BodyOf(NiObject* root, uint32_t index) {
  phxCollisionObject* collision = CollisionOf(root, index);
  return collision != nullptr ? collision->GetRigidBody() : nullptr;
}

// A stream whose block data the test writes and reads directly, in a byte
// order and at a studio version of its choice.
class BlockStream : public NiStream {
 public:
  explicit BlockStream(bool foreign = false, uint32_t version = kEngineVersion) {
    m_uiEngineVersion = version;
    SetReadByteOrderMatches(!foreign);
    SetWriteByteOrderMatches(!foreign);
    m_objectTypes.assign(4, 0);  // link ids 0..3 are in range
  }
  void StartWriting() {
    m_written.clear();
    m_pWriteTarget = &m_written;
  }
  std::vector<uint8_t> StopWriting() {
    m_pWriteTarget = nullptr;
    return m_written;
  }
  void StartReading(const std::vector<uint8_t>& bytes) {
    m_inputStorage = bytes;
    m_pInput = m_inputStorage.data();
    m_uiInputSize = uint32_t(bytes.size());
    m_position = 0;
    m_limit = bytes.size();
    m_bReadFailed = false;
  }
  size_t ReadPosition() const { return m_position; }

 private:
  std::vector<uint8_t> m_written;
};

// Words of an expected block: float words in the chosen order, the rest little-endian.
struct Bytes {
  bool big = false;
  std::vector<uint8_t> out;
  Bytes& Word(uint32_t v, bool swap) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (swap ? 24 - 8 * i : 8 * i)));
    return *this;
  }
  Bytes& U32(uint32_t v) { return Word(v, false); }
  Bytes& F(float v) { return Word(std::bit_cast<uint32_t>(v), big); }
  Bytes& V(float x, float y, float z, float w = 0.0f) { return F(x).F(y).F(z).F(w); }
  Bytes& B(uint8_t v) {
    out.push_back(v);
    return *this;
  }
  Bytes& Zeros(uint32_t count) {
    out.insert(out.end(), count, 0);
    return *this;
  }
};

// Keeps the kit's warnings while installed.
class KitWarnings : public hkError {
 public:
  int message(int kind, int32_t id, const char* text, const char*, int) override {
    if (kind == kWarning) {
      m_ids.push_back(id);
      m_warnings.push_back(text != nullptr ? text : "");
    }
    return 1;
  }
  void setEnabled(int32_t, bool) override {}
  bool isEnabled(int32_t) override { return true; }
  void enableAll() override {}
  std::vector<int32_t> m_ids;
  std::vector<std::string> m_warnings;
};

}  // namespace PhysicsModel
