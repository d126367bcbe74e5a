/*
 * Moves tread nodes between two poses by the phase of a blend interpolator. BindTreadBlocks
 * prepares this: it gathers a sequence's tread blocks, finds or creates the object's controller,
 * writes the pose nodes into slots and hands the blocks their blend interpolators. Update then
 * takes the phase of each blend interpolator and places the nodes whose slots carry its index.
 * That index ties the two arrays together, so both must keep the same numbering. A controller made
 * by CreateObject or CreateClone starts with both arrays empty, and its Update moves nothing.
 */
#include "Gamebryo/CoreLibs/NiAnimation/QXMultiTargetTreadTransfController.h"

#include <cstring>

#include "Gamebryo/CoreLibs/NiAnimation/QXTreadTransfInterpolator.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiDefaultAVObjectPalette.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"

const NiRTTI QXMultiTargetTreadTransfController::ms_RTTI("QXMultiTargetTreadTransfController",
                                                         &NiInterpController::ms_RTTI);

namespace {
constexpr int kMemoryContextAnimation = 60;
}  // namespace

NiObject* QXMultiTargetTreadTransfController::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
  return new QXMultiTargetTreadTransfController;
}

QXMultiTargetTreadTransfController::QXMultiTargetTreadTransfController(uint16_t blendCount, uint16_t slotCount) {
  if (blendCount == 0) return;
  m_kBlendInterps.reserve(blendCount);
  for (uint16_t i = 0; i < blendCount; ++i) m_kBlendInterps.emplace_back(new QXBlendTreadTransfInterpolator);
  m_kTargetSlots.assign(slotCount, TargetSlot());
}

QXMultiTargetTreadTransfController::~QXMultiTargetTreadTransfController() {
  // The controller's own pointer should be the last reference by now; a higher count means that
  // something else still holds a blend interpolator which this controller is about to let go.
  for (const auto& blend : m_kBlendInterps) {
    QX_ASSERT(blend->GetRefCount() == 1, "We are not the only object referencing these blend interpolators");
  }
  m_kBlendInterps.clear();
  m_kTargetSlots.clear();
}

QXBlendTreadTransfInterpolator* QXMultiTargetTreadTransfController::GetBlendInterpolator(uint16_t index) const {
  QX_ASSERT(index < m_kBlendInterps.size(), "Index out of bounds.");
  return index < m_kBlendInterps.size() ? static_cast<QXBlendTreadTransfInterpolator*>(m_kBlendInterps[index])
                                        : nullptr;
}

// A null object matches the first free slot, since a free slot's target is null too.
// BindTreadBlocks reaches this case when the palette has no node for a pose name.
uint16_t QXMultiTargetTreadTransfController::FindTarget(const NiAVObject* object) const {
  for (size_t i = 0; i < m_kTargetSlots.size(); ++i) {
    if (m_kTargetSlots[i].m_pkTarget == object) return static_cast<uint16_t>(i);
  }
  return INVALID_INDEX;
}

void QXMultiTargetTreadTransfController::SetTarget(uint16_t index, NiAVObject* object, uint16_t blendIndex,
                                                   QXTreadPose* pose) {
  QX_ASSERT(index < m_kTargetSlots.size(), "Index out of bounds");
  if (index >= m_kTargetSlots.size()) return;
  TargetSlot& slot = m_kTargetSlots[index];
  slot.m_pkTarget = object;
  slot.m_pkPose = pose;
  slot.m_usBlendIndex = blendIndex;
  if (object) object->SetFlags(object->GetFlags() | TREAD_TARGET_FLAG);
}

// The target pointer alone decides whether a slot is taken. With a null object the pose and blend
// index are written and the index is returned, but the slot stays free and the next call uses it
// again.
uint16_t QXMultiTargetTreadTransfController::AddTarget(NiAVObject* object, uint16_t blendIndex, QXTreadPose* pose) {
  for (size_t i = 0; i < m_kTargetSlots.size(); ++i) {
    TargetSlot& slot = m_kTargetSlots[i];
    if (slot.m_pkTarget) continue;
    slot.m_pkPose = pose;
    slot.m_usBlendIndex = blendIndex;
    slot.m_pkTarget = object;
    if (object) object->SetFlags(object->GetFlags() | TREAD_TARGET_FLAG);
    return static_cast<uint16_t>(i);
  }
  return INVALID_INDEX;
}

const char* QXMultiTargetTreadTransfController::GetInterpolatorID(uint16_t index) {
  QX_ASSERT(index < m_kTargetSlots.size(), "Index is out of bounds");
  if (index >= m_kTargetSlots.size() || !m_kTargetSlots[index].m_pkTarget) return nullptr;
  return m_kTargetSlots[index].m_pkTarget->GetName();
}

// The result numbers target slots, as GetInterpolatorID does, whereas GetInterpolator and
// GetInterpolatorCount number blend interpolators. Free slots and unnamed targets are skipped; of
// several nodes with one name, the first slot wins.
uint16_t QXMultiTargetTreadTransfController::GetInterpolatorIndex(const char* id) const {
  if (!id) return INVALID_INDEX;
  for (size_t i = 0; i < m_kTargetSlots.size(); ++i) {
    const NiAVObject* target = m_kTargetSlots[i].m_pkTarget;
    if (!target) continue;
    const char* name = target->GetName();
    if (name && std::strcmp(name, id) == 0) return static_cast<uint16_t>(i);
  }
  return INVALID_INDEX;
}

uint16_t QXMultiTargetTreadTransfController::GetInterpolatorIndex(const NiFixedString& id) const {
  for (size_t i = 0; i < m_kTargetSlots.size(); ++i) {
    const NiAVObject* target = m_kTargetSlots[i].m_pkTarget;
    if (target && target->GetName() == id) return static_cast<uint16_t>(i);
  }
  return INVALID_INDEX;
}

NiInterpolator* QXMultiTargetTreadTransfController::GetInterpolator(uint16_t index) const {
  return index < m_kBlendInterps.size() ? static_cast<NiInterpolator*>(m_kBlendInterps[index]) : nullptr;
}

bool QXMultiTargetTreadTransfController::InterpolatorIsCorrectType(NiInterpolator* interpolator, uint16_t) const {
  return NiIsKindOf(&QXBlendTreadTransfInterpolator::ms_RTTI, interpolator);
}

void QXMultiTargetTreadTransfController::GuaranteeTimeRange(float start, float end) {
  for (const auto& blend : m_kBlendInterps) blend->GuaranteeTimeRange(start, end);
}

void QXMultiTargetTreadTransfController::Update(float time) {
  if (!GetActive()) return;
  for (size_t i = 0; i < m_kBlendInterps.size(); ++i) {
    QXBlendTreadTransfInterpolator* blend = m_kBlendInterps[i];
    NiQuatTransform value;
    // The transform in value is not used: the call brings the blend interpolator up to date, and
    // its phase is read afterwards. When it returns false, the nodes of this blend interpolator
    // keep their present place.
    if (!blend->Update(time, nullptr, value)) continue;
    const float f = blend->GetCurrLerp();
    for (const TargetSlot& slot : m_kTargetSlots) {
      if (slot.m_usBlendIndex != i || !slot.m_pkTarget || !slot.m_pkPose) continue;
      // A node with none of the selective update bits set is left alone, even when its slot is
      // complete.
      if (!(slot.m_pkTarget->GetFlags() & NiAVObject::SELECTIVE_UPDATE_MASK)) continue;
      const QXTreadPose& pose = *slot.m_pkPose;
      // Phase 0 gives pose A and phase 1 gives pose B. With A at x = 0, B at x = 10 and f = 0.25,
      // the node goes to 0 * 0.75 + 10 * 0.25 = 2.5.
      slot.m_pkTarget->SetTranslate(pose.m_kPoseA.GetTranslate() * (1.0f - f) + pose.m_kPoseB.GetTranslate() * f);
      // The weight and the poses are both swapped: this runs from B to A by 1 - f, which is the
      // same as from A to B by f. Swapping just one of them would turn the node against its
      // translation.
      NiQuaternion rotate = NiQuaternion::Slerp(1.0f - f, pose.m_kPoseB.GetRotate(), pose.m_kPoseA.GetRotate());
      NiMatrix3 matrix;
      rotate.ToRotation(matrix);
      slot.m_pkTarget->SetRotate(matrix);
    }
  }
}

// Slots and blend interpolators stay behind on purpose of ownership: the slots point at the nodes
// of the source scene, and the source's destructor expects to hold the one reference to its blend
// interpolators.
NiObject* QXMultiTargetTreadTransfController::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXMultiTargetTreadTransfController;
  NiInterpController::CopyMembers(clone, process);
  return clone;
}

// Compares the timing fields and whether both controllers have a target, not which target it is.
// Bound slots and blend interpolators have no influence.
bool QXMultiTargetTreadTransfController::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* controller = static_cast<QXMultiTargetTreadTransfController*>(other);
  return m_uFlags == controller->m_uFlags && m_fFrequency == controller->m_fFrequency &&
         m_fPhase == controller->m_fPhase && m_fLoKeyTime == controller->m_fLoKeyTime &&
         m_fHiKeyTime == controller->m_fHiKeyTime &&
         (GetTarget() == nullptr) == (controller->GetTarget() == nullptr);
}

uint16_t QXMultiTargetTreadTransfController::BindTreadBlocks(NiControllerSequence& sequence,
                                                         NiDefaultAVObjectPalette& palette, NiAVObject* object,
                                                             NiControllerManager* manager) {
  if (!object) return 0;
  // The object's tread controller, when it has one.
  QXMultiTargetTreadTransfControllerPtr tread;
  for (NiTimeController* controller = object->GetControllers(); controller; controller = controller->GetNext()) {
    // The exact type is required, so a controller of a derived class does not count as the
    // object's tread controller.
    if (NiIsExactKindOf(&ms_RTTI, controller)) {
      tread = static_cast<QXMultiTargetTreadTransfController*>(controller);
      break;
    }
  }
  // The sequence's tread blocks and their poses.
  const NiFixedString treadType("QXTreadTransfController");
  std::vector<uint32_t> blocks;
  uint16_t poseTotal = 0;
  for (uint32_t i = 0; i < sequence.GetArraySize(); ++i) {
    if (sequence.GetIDTag(i)->GetCtlrType() != treadType) continue;
    // The controller type name alone is not enough: a block whose interpolator is missing or of
    // another class is left out here, which is what allows the static cast in the binding loop
    // below.
    auto* interpolator = NiDynamicCast<QXTreadTransfInterpolator>(
        static_cast<NiInterpolator*>(sequence.GetItem(i)->m_spInterpolator));
    if (!interpolator) continue;
    blocks.push_back(i);
    poseTotal = static_cast<uint16_t>(poseTotal + interpolator->GetPoseCount());
  }
  if (blocks.empty()) return 0;
  // A new tread controller, chained after the manager on its target.
  if (!tread) {
    // Room for one slot per pose: two blocks with 3 and 5 poses give 2 blend interpolators and 8
    // slots. A controller that was found keeps the sizes it already has.
    tread = new QXMultiTargetTreadTransfController(static_cast<uint16_t>(blocks.size()), poseTotal);
    tread->SetTarget(object);
    tread->SetActive(true);
    tread->SetManagerControlled(true);
    if (manager && manager->GetTarget() == object) {
      // The new controller must take over the manager's successor before the manager points to it;
      // in the other order the rest of the chain would be lost.
      tread->SetNext(manager->GetNext());
      manager->SetNext(tread);
    }
  }
  // Slots from the pose names, and each block's controller and blend interpolator.
  for (size_t j = 0; j < blocks.size(); ++j) {
    NiControllerSequence::InterpArrayItem* item = sequence.GetItem(blocks[j]);
    auto* interpolator = static_cast<QXTreadTransfInterpolator*>(static_cast<NiInterpolator*>(item->m_spInterpolator));
    const uint16_t blendIndex = static_cast<uint16_t>(j);
    for (uint32_t p = 0; p < interpolator->GetPoseCount(); ++p) {
      // The slot keeps a pointer into the interpolator's pose array, so replacing that array calls
      // for a new binding.
      QXTreadPose* pose = interpolator->GetPose(p);
      NiAVObject* node = palette.GetAVObject(pose->m_kTargetName);
      uint16_t slot = tread->FindTarget(node);
      // A node that already has a slot is rewritten instead of added, so a node has one slot, and
      // when several blocks name it the last one places it.
      if (slot != INVALID_INDEX) {
        tread->SetTarget(slot, node, blendIndex, pose);
      } else {
        tread->AddTarget(node, blendIndex, pose);
      }
    }
    QXBlendTreadTransfInterpolator* blend = tread->GetBlendInterpolator(blendIndex);
    if (!blend) continue;
    item->m_spInterpCtlr = tread;
    item->m_pkBlendInterp = blend;
    blend->SetManagerControlled(true);
  }
  return poseTotal;
}
