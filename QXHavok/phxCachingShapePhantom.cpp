/*
 * The wrapper creates a kit phantom from a loaded record and a shape, and moves, saves and clones
 * it; a free function casts rays against the bodies the phantom has cached. The phantom exists
 * only once CreateHavokObject has had both a record and a shape, so the methods that use it test
 * for null first. Moving it also refreshes its cache, which is what a later ray cast looks at.
 */
#include "QXHavok/phxCachingShapePhantom.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxCachingShapePhantom::ms_RTTI("phxCachingShapePhantom", &phxShapePhantom::ms_RTTI);
std::atomic<uint32_t> phxCachingShapePhantom::ms_liveCount{0};

bool CastRayThroughPhantom(hkpCachingShapePhantom& phantom, const phxPhantomRayInput& input, phxPhantomRayOutput& output) {
  // When two bodies are hit at the same fraction, the one visited first is kept, so the result
  // depends on the cache order and that order has to be repeatable.
  phantom.ensureDeterministicOrder();
  const phxCollisionFilter* filter = phxCollisionFilter::Get();
  bool hit = false;
  const std::vector<const hkpRigidBody*>& cache = phantom.getCollisionDetails();
  // Walks from the last body to the first. The test comes before the decrement, so three bodies
  // give 2, 1, 0 and an empty cache ends at once without the unsigned index wrapping.
  for (size_t i = cache.size(); i-- > 0;) {
    const hkpRigidBody* body = cache[i];
    if (body == nullptr || body->getShape() == nullptr) continue;
    // With no filter installed, no body is skipped for its layer.
    if (filter != nullptr && !filter->isCollisionEnabled(input.m_filterInfo, body->getCollisionFilterInfo())) continue;
    float fraction = 1.0f;
    hkVector4 normal;
    uint32_t key = 0xFFFFFFFFu;
    if (!hkpCachingShapePhantom::castRayAgainst(*body, input.m_from, input.m_to, fraction, normal, key)) continue;
    // The hit flag lets the first hit in whatever fraction the caller left in output. After a hit
    // at 0.4, another at 0.4 or 0.7 is dropped and one at 0.2 replaces it.
    if (hit && fraction >= output.m_hitFraction) continue;
    hit = true;
    output.m_hitFraction = fraction;
    output.m_normal = normal;
    // The starting key of all ones turns into -1 here, the same value as the output's default.
    output.m_shapeKey = int32_t(key);
    output.m_rootCollidable = body;
  }
  return hit;
}

phxCachingShapePhantom::phxCachingShapePhantom() { ++ms_liveCount; }

phxCachingShapePhantom::~phxCachingShapePhantom() {
  ReleaseHavokObject();
  --ms_liveCount;
}

void phxCachingShapePhantom::GetRotation(NiQuaternion& out) const {
  const hkpCachingShapePhantom* phantom = GetCachingPhantom();
  if (phantom == nullptr) {
    out = NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
    return;
  }
  // Matrix (columns) to quaternion, in the scene graph's order (w, x, y, z).
  const hkRotation& r = phantom->getTransform().m_rotation;
  // The trace is 1 + 2 cos(angle), so w comes out as cos(angle / 2). For a quarter turn about z
  // the trace is 1, w is 0.707 and s is 0.354; col0.y - col1.x is 2, which gives z = 0.707. The
  // max keeps rounding from putting a negative number under the root.
  const float trace = r.m_col0.x + r.m_col1.y + r.m_col2.z;
  const float w = std::sqrt(std::max(0.0f, 1.0f + trace)) / 2.0f;
  const float s = w > 1e-6f ? 1.0f / (4.0f * w) : 0.0f;
  out = NiQuaternion(w, (r.m_col1.z - r.m_col2.y) * s, (r.m_col2.x - r.m_col0.z) * s, (r.m_col0.y - r.m_col1.x) * s);
}

bool phxCachingShapePhantom::GetKitTransform(hkTransform& out) const {
  if (GetCachingPhantom() == nullptr) return false;
  out = GetCachingPhantom()->getTransform();
  return true;
}

void phxCachingShapePhantom::SetKitTransform(const hkTransform& transform) {
  if (GetCachingPhantom() == nullptr) return;
  GetCachingPhantom()->setTransform(transform);
  // The cache follows the phantom's new place.
  if (GetWorld() != nullptr && GetWorld()->GetWorld() != nullptr) GetCachingPhantom()->updateCache(*GetWorld()->GetWorld());
}

void* phxCachingShapePhantom::GetCinfo(bool& created) {
  return GetTransformCinfo<phxCachingShapePhantomCinfo>(GetCachingPhantom(), created);
}


uint32_t phxCachingShapePhantom::LoadCinfo(NiStream& stream) {
  // A zero from the base part ends the load before m_cinfo is used.
  if (LoadPhantomCinfo(stream) == 0) return 0;
  auto* record = static_cast<phxCachingShapePhantomCinfo*>(m_cinfo);
  const bool swapped = IsForeignByteOrder(stream);
  // The transform follows the base part directly in the block, as SaveCinfo writes it.
  ReadTransform(stream, record->m_transform, swapped);
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

void phxCachingShapePhantom::SaveCinfo(NiStream& stream, void* cinfo) {
  if (cinfo == nullptr) return;
  SavePhantomCinfo(stream, cinfo);
  const hkTransform& t = static_cast<const phxCachingShapePhantomCinfo*>(cinfo)->m_transform;
  const bool swapped = IsForeignByteOrder(stream);
  WriteTransform(stream, t, swapped);
}

void phxCachingShapePhantom::CreateHavokObject(void* cinfo) {
  const auto* record = static_cast<const phxCachingShapePhantomCinfo*>(cinfo);
  std::shared_ptr<hkpShape> shape = GetShapeWrapper() != nullptr ? GetShapeWrapper()->GetKitShape() : nullptr;
  // Without a record or a kit shape no phantom is made, yet PostCreate still runs.
  if (record != nullptr && shape != nullptr) {
    auto* phantom = new hkpCachingShapePhantom(shape, record->m_transform, record->m_filterInfo);
    SetReferencedObject(phantom);
    // SetReferencedObject has stored the phantom by now, so the reference from new can go.
    phantom->removeReference();
  }
  PostCreate(cinfo);
}

NiObject* phxCachingShapePhantom::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxCachingShapePhantom();
  // The world object's clone copy: group 0, the shape cloned only when scaled.
  GetCinfoForClone(clone, process);
  return clone;
}

void phxCachingShapePhantom::GetViewerStrings(NiViewerStringsArray* strings) {
  phxShapePhantom::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}
