#pragma once
// NiMultiTargetTransformController: moves many scene objects from the
// transform blocks of a controller manager's sequences: one blend transform
// interpolator (manager-controlled) per target object, applied to the
// target's local transform. Created by sequence binding with room for a given
// number of targets; the targets are not owned.
// Stream after the time controller's fields: u16 target count, that many
// links to the targets (not owning).

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiBlendTransformInterpolator.h"
#include "Platform/Gamebryo/NiInterpController.h"

class NiAVObject;

class NiMultiTargetTransformController : public NiInterpController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  // Room for size targets.
  explicit NiMultiTargetTransformController(uint16_t size);

  uint16_t GetSize() const { return static_cast<uint16_t>(m_kBlendInterps.size()); }
  NiAVObject* GetInterpolatorTarget(uint16_t index) const {
    return index < m_kTargets.size() ? m_kTargets[index] : nullptr;
  }
  // Puts object into the first free place; its index, or INVALID_INDEX when full or null.
  uint16_t AddInterpolatorTarget(NiAVObject* object);
  NiBlendTransformInterpolator* GetBlendInterpolator(uint16_t index) const;

  uint16_t GetInterpolatorCount() const override { return GetSize(); }
  const char* GetInterpolatorID(uint16_t index = 0) override;
  uint16_t GetInterpolatorIndex(const char* id) const override;
  uint16_t GetInterpolatorIndex(const NiFixedString& id) const override;
  NiInterpolator* GetInterpolator(uint16_t index = 0) const override { return GetBlendInterpolator(index); }
  void SetInterpolator(NiInterpolator*, uint16_t = 0) override {}
  bool InterpolatorIsCorrectType(NiInterpolator* interpolator, uint16_t index) const override;
  // A transform interpolator posed at the target's local transform.
  NiInterpolator* CreatePoseInterpolator(uint16_t index = 0) override;

  void Update(float time) override;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  void ProcessClone(NiCloningProcess& process) override;

 private:
  NiMultiTargetTransformController() = default;
  void Resize(uint16_t size);

  std::vector<NiBlendTransformInterpolatorPtr> m_kBlendInterps;
  std::vector<NiAVObject*> m_kTargets;
};
