#pragma once
// QXMultiTargetTreadTransfController: places every node of the tread blocks
// of a controller manager's sequences. It owns one blend interpolator per
// tread block and one target slot per moving node; a slot names its node,
// the node's pose pair (owned by a tread interpolator) and the blend
// interpolator whose phase f places it: translation A·(1 - f) + B·f, rotation
// the spherical interpolation from A to B. Blend interpolators and slots are
// never stored in model files: a sequence's binding rebuilds them, so the
// block holds only the interpolator controller's fields.

#include <cstdint>
#include <vector>

#include "Gamebryo/CoreLibs/NiAnimation/QXBlendTreadTransfInterpolator.h"
#include "Platform/Gamebryo/NiInterpController.h"

class NiAVObject;
class NiControllerManager;
class NiControllerSequence;
class NiDefaultAVObjectPalette;
struct QXTreadPose;

class QXMultiTargetTreadTransfController : public NiInterpController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  // Scene-object flag set on every tread target.
  static constexpr uint32_t TREAD_TARGET_FLAG = 0x80;

  // One moving node. A slot without a target is free.
  struct TargetSlot {
    uint16_t m_usBlendIndex = 0;
    NiAVObject* m_pkTarget = nullptr;  // not counted: the scene owns it
    QXTreadPose* m_pkPose = nullptr;   // owned by a tread interpolator
  };

  // blendCount blend interpolators and, with them, slotCount free slots
  // (neither when blendCount is 0).
  QXMultiTargetTreadTransfController(uint16_t blendCount, uint16_t slotCount);
  ~QXMultiTargetTreadTransfController() override;

  uint16_t GetBlendInterpolatorCount() const { return static_cast<uint16_t>(m_kBlendInterps.size()); }
  uint16_t GetTargetSlotCount() const { return static_cast<uint16_t>(m_kTargetSlots.size()); }
  // The slot at index, or null.
  const TargetSlot* GetTargetSlot(uint16_t index) const {
    return index < m_kTargetSlots.size() ? &m_kTargetSlots[index] : nullptr;
  }
  // The blend interpolator at index (reported past the end; null then).
  QXBlendTreadTransfInterpolator* GetBlendInterpolator(uint16_t index) const;
  // The slot whose target is object, or INVALID_INDEX.
  uint16_t FindTarget(const NiAVObject* object) const;
  // The controller's own target (the object whose controller list holds it).
  using NiTimeController::SetTarget;
  // Fills slot index (reported past the end) and marks a non-null object as a tread target.
  void SetTarget(uint16_t index, NiAVObject* object, uint16_t blendIndex, QXTreadPose* pose);
  // Fills the first free slot; its index, or INVALID_INDEX when every slot is taken.
  uint16_t AddTarget(NiAVObject* object, uint16_t blendIndex, QXTreadPose* pose);

  uint16_t GetInterpolatorCount() const override { return GetBlendInterpolatorCount(); }
  // The name of slot index's target (reported past the end; null then).
  const char* GetInterpolatorID(uint16_t index = 0) override;
  uint16_t GetInterpolatorIndex(const char* id) const override;
  uint16_t GetInterpolatorIndex(const NiFixedString& id) const override;
  NiInterpolator* GetInterpolator(uint16_t index = 0) const override;
  // The blend interpolators are the controller's own: ignored.
  void SetInterpolator(NiInterpolator*, uint16_t = 0) override {}
  bool InterpolatorIsCorrectType(NiInterpolator* interpolator, uint16_t index) const override;
  NiInterpolator* CreatePoseInterpolator(uint16_t = 0) override { return nullptr; }
  void GuaranteeTimeRange(float start, float end) override;

  void Update(float time) override;
  // Binds the tread blocks of sequence (controller type "QXTreadTransfController")
  // on object: finds or creates the object's tread controller (chained right
  // after the manager when the object is the manager's target), fills its
  // slots from the poses' names in palette and gives every tread block the
  // controller and its blend interpolator. Answers the total pose count of the
  // tread blocks (the palette objects they move). The kit's target storing calls it.
  static uint16_t BindTreadBlocks(NiControllerSequence& sequence, NiDefaultAVObjectPalette& palette, NiAVObject* object,
                              NiControllerManager* manager);

  NiObject* CreateClone(NiCloningProcess& process) override;
  bool IsEqual(NiObject* other) override;

 protected:
  QXMultiTargetTreadTransfController() = default;

 private:
  std::vector<NiPointer<QXBlendTreadTransfInterpolator>> m_kBlendInterps;
  std::vector<TargetSlot> m_kTargetSlots;
};

using QXMultiTargetTreadTransfControllerPtr = NiPointer<QXMultiTargetTreadTransfController>;
