/*
 * Answers the foot IK's ground casts for registered graphs. RegisterGraph stores only a reference
 * handle; the first GetRaycastInterface for a key claims a free CachedRaycastData and records its
 * slot, and UnregisterGraph gives the slot back. A cast looks its reference up again, takes world
 * and collision group from the reference's rigid body, and picks in that world. The table and the
 * slots are handled under one lock, which the casts themselves don't take.
 */
#include "QRNShared/Animation/VLTFootIkRaycastInterfaceDB.h"

#include <cmath>

#include "Platform/Havok/hkDebugDisplay.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QRNShared/Animation/QXLimbIKModifierUtility.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXCore/QXMathConstants.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxUtilFunctions.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXPointerHandle.h"

namespace {


}  // namespace

// ---- CachedRaycastData ----

void CachedRaycastData::Reset(bool free) {
  m_reference = 0;
  m_castCaches[0] = m_castCaches[1] = nullptr;
  m_world = nullptr;
  m_group = 0;
  m_useWorld = true;
  m_refreshing = true;
  m_free = free;
}

// Everything is cleared first, so a failure at any step of the lookup leaves no world and group 0,
// and casts then report no hit. The handle comes by value, which matters because castRay passes
// m_reference itself and that is zeroed here.
void CachedRaycastData::Refresh(uint32_t referenceHandle) {
  m_useWorld = true;
  m_refreshing = true;
  m_reference = 0;
  m_castCaches[0] = m_castCaches[1] = nullptr;
  m_world = nullptr;
  m_group = 0;
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (referenceHandle != 0 &&
      QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(QXPointerHandle<QRNObjectREFR>(referenceHandle),
                                                                         reference) &&
      reference != nullptr) {
    auto* collision = NiDynamicCast<phxCollisionObject>(phxUtilFunctions::FindCollisionObject(reference->Get3D()));
    phxRigidBody* body = collision != nullptr ? collision->GetRigidBody() : nullptr;
    hkpRigidBody* kitBody = body != nullptr ? body->GetBody() : nullptr;
    hkpWorld* world = kitBody != nullptr ? kitBody->getWorld() : nullptr;
    // The kit world's user data is read as a pointer to its phxWorld; 0 means there is none to
    // cast into.
    if (world != nullptr && world->m_userData != 0) {
      m_world = reinterpret_cast<phxWorld*>(world->m_userData);
      // The group is the upper half of the filter info: 0x0005002B gives 5.
      m_group = kitBody->getCollisionFilterInfo() >> 16;
    }
  }
  // Stored even when the lookup found nothing, so the next cast can try the same handle again.
  m_reference = referenceHandle;
  m_refreshing = false;
}

bool CachedRaycastData::castRay(const hkVector4& from, const hkVector4& to, uint32_t /*filterInfo*/, float& hitFraction,
                                hkVector4& normal) {
  return castRay(from, to, hitFraction, normal);
}

bool CachedRaycastData::castRay(const hkVector4& from, const hkVector4& to, float& hitFraction, hkVector4& normal) {
  // Done for each cast, so the ray follows a reference whose 3D or physics world has changed since
  // the last one.
  Refresh(m_reference);
  if (phxCollisionFilter* filter = phxCollisionFilter::GetSingletonOrNull())
    filter->SetLayerCollidesWith(QXLimbIKModifierUtility::kIkCastLayer, QXLimbIKModifierUtility::kIkCastLayerMask);
  phxPickData pick;
  // A world centred away from the origin holds its bodies relative to its
  // centre: the points go through the world's own conversion.
  if (m_world != nullptr) {
    pick.m_from = m_world->ToWorldPosition(NiPoint3(from.x, from.y, from.z));
    pick.m_to = m_world->ToWorldPosition(NiPoint3(to.x, to.y, to.z));
  } else {
    // Without a world nothing is picked; these points only serve the debug line below.
    pick.m_from = {from.x * QXMath::kMetresPerGameUnit, from.y * QXMath::kMetresPerGameUnit, from.z * QXMath::kMetresPerGameUnit, 0};
    pick.m_to = {to.x * QXMath::kMetresPerGameUnit, to.y * QXMath::kMetresPerGameUnit, to.z * QXMath::kMetresPerGameUnit, 0};
  }
  // Packs the group above the layer: group 5 with layer 43 gives 0x0005002B. The group is the
  // reference's own, taken from its body by Refresh.
  pick.m_filterInfo = (m_group << 16) | QXLimbIKModifierUtility::kIkCastLayer;
  bool hit = false;
  // A fraction of 1 is the ray's far end and counts as a miss. On a miss hitFraction and normal
  // keep the caller's values.
  if (m_world != nullptr && m_world->PickObject(pick) && pick.m_hitFraction < 1.0f) {
    // Only ground that faces up counts.
    const hkVector4& n = pick.m_normal;
    // A z above 0 also makes the length non-zero, so the division below is defined: (0, 3, 4) has
    // length 5 and becomes (0, 0.6, 0.8).
    if (n.z > 0.0f) {
      const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
      hitFraction = pick.m_hitFraction;
      normal = {n.x / length, n.y / length, n.z / length, 0};
      hit = true;
    }
  }
  const AnimationSettings::INISetting* debug = AnimationSettings::DisplayFootIKDebug();
  if (debug != nullptr && debug->GetBool()) {
    hkDebugDisplay& display = hkDebugDisplay::getInstance();
    const hkVector4 a = pick.m_from, b = pick.m_to;
    // A miss draws the line to the ray's far end; a hit draws it to the hit point, then the rest
    // and the normal.
    const float f = hit ? hitFraction : 1.0f;
    const hkVector4 at{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, 0};
    display.displayLine(a, at, m_world != nullptr ? 0xFFFFFF00u : 0xFFFF0000u);
    if (hit) {
      display.displayLine(at, b, 0xFF808080u);
      display.displayLine(at, {at.x + normal.x, at.y + normal.y, at.z + normal.z, 0}, 0xFF00FFFFu);
    }
  }
  m_hadHit = m_hadHit || hit;
  return hit;
}

// ---- VLTFootIkRaycastInterfaceDB ----

VLTFootIkRaycastInterfaceDB::VLTFootIkRaycastInterfaceDB() : m_graphs(50) { AddBlock(); }

void VLTFootIkRaycastInterfaceDB::AddBlock() {
  // The vector holds pointers to the blocks, so when it grows the pointers are moved and the
  // casters keep their addresses.
  m_casters.push_back(std::make_unique<std::array<CachedRaycastData, kBlockSize>>());
}

// The key depends on the character the graph has at the time of the call. Registering and
// unregistering must see the same character, or the entry isn't found.
const void* VLTFootIkRaycastInterfaceDB::KeyOf(const QXhkbAnimationGraph* graph) {
  if (graph == nullptr) return nullptr;
  if (const hkbCharacter* character = graph->GetCharacter()) return character;
  return graph;
}

void VLTFootIkRaycastInterfaceDB::RegisterGraph(const QXhkbAnimationGraph* graph, uint32_t referenceHandle) {
  if (graph == nullptr) return;
  QXSpinLockGuard guard(&m_lock);
  // A repeated registration changes nothing: the first handle and any slot already assigned stay.
  if (m_graphs.ContainsKey(KeyOf(graph))) return;
  Entry entry;
  entry.m_referenceHandle = referenceHandle;
  m_graphs.Insert(KeyOf(graph), entry);
}

void VLTFootIkRaycastInterfaceDB::UnregisterGraph(const QXhkbAnimationGraph* graph) {
  QXSpinLockGuard guard(&m_lock);
  Entry entry;
  if (!m_graphs.Remove(KeyOf(graph), entry)) return;
  // A graph that never asked for a caster has slot -1 and nothing to free. After the reset the
  // slot can go to another graph, so a pointer handed out earlier must no longer be used.
  if (entry.m_slot >= 0)
    if (CachedRaycastData* caster = GetCaster(uint32_t(entry.m_slot))) caster->Reset(true);
}

bool VLTFootIkRaycastInterfaceDB::IsRegistered(const QXhkbAnimationGraph* graph) {
  QXSpinLockGuard guard(&m_lock);
  return m_graphs.ContainsKey(KeyOf(graph));
}

bool VLTFootIkRaycastInterfaceDB::GetReferenceHandle(const QXhkbAnimationGraph* graph, uint32_t& handle) {
  QXSpinLockGuard guard(&m_lock);
  Entry entry;
  if (!m_graphs.Lookup(KeyOf(graph), entry)) return false;
  handle = entry.m_referenceHandle;
  return true;
}

uint32_t VLTFootIkRaycastInterfaceDB::GetGraphCount() {
  QXSpinLockGuard guard(&m_lock);
  return m_graphs.GetCount();
}

uint32_t VLTFootIkRaycastInterfaceDB::GetCasterCount() {
  QXSpinLockGuard guard(&m_lock);
  return uint32_t(m_casters.size()) * kBlockSize;
}

CachedRaycastData* VLTFootIkRaycastInterfaceDB::GetCaster(uint32_t index) {
  // GetRaycastInterface and UnregisterGraph call this with the lock already held, so the lock has
  // to be recursive.
  QXSpinLockGuard guard(&m_lock);
  // With two blocks, index 70 is place 20 of block 1, while index 120 falls in block 2 and gives
  // null.
  if (index / kBlockSize >= m_casters.size()) return nullptr;
  return &(*m_casters[index / kBlockSize])[index % kBlockSize];
}

hkaRaycastInterface* VLTFootIkRaycastInterfaceDB::GetRaycastInterface(const void* key) {
  QXSpinLockGuard guard(&m_lock);
  Entry entry;
  if (key == nullptr || !m_graphs.Lookup(key, entry)) return nullptr;
  if (entry.m_slot >= 0) return GetCaster(uint32_t(entry.m_slot));
  uint32_t slot = 0;
  const uint32_t count = uint32_t(m_casters.size()) * kBlockSize;
  while (slot < count && !GetCaster(slot)->m_free) ++slot;
  // The count was taken before the block was added, so slot is now the new block's first caster:
  // with 50 in use, slot 50.
  if (slot == count) {
    AddBlock();
    ReportWarning(WarningCategory::Animation,
                  "VLTFootIkRaycastInterfaceDB had to allocate more cast interface instances.  Please increase the "
                  "number allocated initially.");
  }
  CachedRaycastData* caster = GetCaster(slot);
  // Marks the caster as taken before Refresh fills in its world and group.
  caster->Reset(false);
  caster->Refresh(entry.m_referenceHandle);
  entry.m_slot = int32_t(slot);
  // entry is a local copy; unless it is stored back, the next request would see slot -1 and claim
  // another caster.
  m_graphs.Insert(key, entry);
  return caster;
}
