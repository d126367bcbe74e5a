#pragma once
// NiSingleInterpController: an interpolator controller with exactly one
// interpolator (owned, index 0, no ID).
// Stream: the time controller's fields, then a link to the interpolator.

#include "Platform/Gamebryo/NiInterpController.h"

class NiSingleInterpController : public NiInterpController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  uint16_t GetInterpolatorCount() const override { return 1; }
  const char* GetInterpolatorID(uint16_t index = 0) override;
  uint16_t GetInterpolatorIndex(const char* id) const override;
  uint16_t GetInterpolatorIndex(const NiFixedString& id) const override;
  NiInterpolator* GetInterpolator(uint16_t index = 0) const override;
  // Ignores interpolators of the wrong kind and other indices.
  void SetInterpolator(NiInterpolator* interpolator, uint16_t index = 0) override;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  NiSingleInterpController() = default;
  void CopyMembers(NiSingleInterpController* clone, NiCloningProcess& process);

  NiInterpolatorPtr m_spInterpolator;
};
