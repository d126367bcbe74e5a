// The snapshot writer and reader of hkpWorld; the format is in hkpSnapshot.md.

#include <cstdio>
#include <cstring>

#include "Platform/Havok/hkFileSystem.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "Platform/Havok/hkpWorld.h"

namespace {

constexpr char kSnapshotMagic[4] = {'T', 'W', 'H', 'K'};
constexpr uint32_t kSnapshotVersion = 1;
// Four bytes each of magic, version and body count, then twelve of gravity: 24.
constexpr size_t kSnapshotHeaderSize = 24;
// Filter info 4, motion type with padding 4, mass and friction 8, position and three rotation
// columns 48, two velocities 24, shape kind 4: 92. The reader's length checks rely on this sum, so
// it must follow any change in the fields.
constexpr size_t kSnapshotBodySize = 92;  // without the box's fields
constexpr size_t kSnapshotBoxSize = 16;

struct SnapshotWriter {
  std::vector<uint8_t> m_bytes;
  void U8(uint8_t value) { m_bytes.push_back(value); }
  void U32(uint32_t value) {
    // Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) U8(uint8_t(value >> (8 * i)));
  }
  void F32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    U32(bits);
  }
  void Vector3(const hkVector4& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
};

// The reads do no bounds check of their own: the caller compares Left() with the size of a whole
// record first. The bytes are held by reference and must outlive the reader.
struct SnapshotReader {
  const std::vector<uint8_t>& m_bytes;
  size_t m_at = 0;
  size_t Left() const { return m_bytes.size() - m_at; }
  uint8_t U8() { return m_bytes[m_at++]; }
  uint32_t U32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t(U8()) << (8 * i);
    return value;
  }
  float F32() {
    const uint32_t bits = U32();
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
  }
  hkVector4 Vector3() {
    hkVector4 v;
    v.x = F32();
    v.y = F32();
    v.z = F32();
    return v;
  }
};

}  // namespace

bool hkpWorld::writeSnapshot(const char* path) const {
  std::lock_guard<std::recursive_mutex> guard(const_cast<std::recursive_mutex&>(m_lock));
  // Collected first because the count stands in front of the bodies; entities that are not rigid
  // bodies are left out and not counted.
  std::vector<const hkpRigidBody*> bodies;
  for (const hkpEntity* entity : m_entities) {
    if (const auto* body = dynamic_cast<const hkpRigidBody*>(entity)) bodies.push_back(body);
  }
  SnapshotWriter out;
  for (char c : kSnapshotMagic) out.U8(uint8_t(c));
  out.U32(kSnapshotVersion);
  out.U32(uint32_t(bodies.size()));
  out.Vector3(getGravity());
  for (const hkpRigidBody* body : bodies) {
    out.U32(body->getCollisionFilterInfo());
    out.U8(uint8_t(body->getMotionType()));
    // Pads the motion type to four bytes; the reader steps over these three.
    for (int i = 0; i < 3; ++i) out.U8(0);
    out.F32(body->getMass());
    out.F32(body->getFriction());
    const hkTransform transform = body->getTransform();
    out.Vector3(transform.m_translation);
    out.Vector3(transform.m_rotation.m_col0);
    out.Vector3(transform.m_rotation.m_col1);
    out.Vector3(transform.m_rotation.m_col2);
    out.Vector3(body->getLinearVelocity());
    out.Vector3(body->getAngularVelocity());
    const auto* box = dynamic_cast<const hkpBoxShape*>(body->getShape());
    // Kind 1 is a box, followed by its 16 bytes of size and radius. Any other shape is kind 0 and
    // nothing of it is stored.
    out.U32(box != nullptr ? 1 : 0);
    if (box != nullptr) {
      out.Vector3(box->getHalfExtents());
      out.F32(box->getRadius());
    }
  }
  // Through the kit's file system, which the editor gives its own files.
  hkStreamWriter* writer = hkFileSystem::getInstance().openWriter(path);
  const int32_t size = int32_t(out.m_bytes.size());
  // A short write counts as failure, and the state is asked again after the flush, since buffered
  // data may fail only then.
  bool whole = writer->isOk() && writer->write(out.m_bytes.data(), size) == size;
  writer->flush();
  whole = whole && writer->isOk();
  writer->removeReference();
  return whole;
}

bool hkpReadSnapshot(const std::vector<uint8_t>& bytes, hkVector4& gravity, std::vector<hkpSnapshotBody>& bodies,
                     std::string& error) {
  // The list is emptied at once and filled only when the whole input was accepted, so a failure
  // leaves no partial bodies. Gravity is already set once the header has passed.
  bodies.clear();
  SnapshotReader in{bytes};
  if (in.Left() < kSnapshotHeaderSize || std::memcmp(bytes.data(), kSnapshotMagic, 4) != 0) {
    error = "not a world snapshot";
    return false;
  }
  in.m_at = 4;
  const uint32_t version = in.U32();
  if (version != kSnapshotVersion) {
    error = "unknown snapshot version " + std::to_string(version);
    return false;
  }
  const uint32_t count = in.U32();
  gravity = in.Vector3();
  // Multiplied in 64 bits so that a huge count cannot wrap round. Three bodies need at least 276
  // bytes, and a count that passes also bounds the reserve below.
  if (uint64_t(count) * kSnapshotBodySize > in.Left()) {
    error = "body count " + std::to_string(count) + " does not fit the " + std::to_string(in.Left()) + " bytes left";
    return false;
  }
  std::vector<hkpSnapshotBody> read;
  read.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    // The check on the count covers the fixed part only; boxes use 16 bytes more each, so the rest
    // may run out before the last body.
    if (in.Left() < kSnapshotBodySize) {
      error = "the file ends inside body " + std::to_string(i);
      return false;
    }
    hkpSnapshotBody body;
    body.m_collisionFilterInfo = in.U32();
    body.m_motionType = in.U8();
    in.m_at += 3;
    body.m_mass = in.F32();
    body.m_friction = in.F32();
    body.m_position = in.Vector3();
    for (float& value : body.m_rotation) value = in.F32();
    body.m_linearVelocity = in.Vector3();
    body.m_angularVelocity = in.Vector3();
    body.m_shapeKind = in.U32();
    if (body.m_shapeKind > 1 || body.m_motionType > 5) {
      error = "body " + std::to_string(i) + " has an unknown shape kind or motion type";
      return false;
    }
    if (body.m_shapeKind == 1) {
      if (in.Left() < kSnapshotBoxSize) {
        error = "the file ends inside body " + std::to_string(i);
        return false;
      }
      body.m_halfExtents = in.Vector3();
      body.m_radius = in.F32();
    }
    read.push_back(body);
  }
  // Leftover bytes mean the count and the contents disagree, so the input is refused.
  if (in.Left() != 0) {
    error = std::to_string(in.Left()) + " bytes after the last body";
    return false;
  }
  bodies = std::move(read);
  return true;
}
