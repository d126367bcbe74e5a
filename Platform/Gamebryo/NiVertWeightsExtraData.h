/*
 * Carries a plain float array as extra data. Nothing here checks the number of weights against a
 * vertex count.
 */
#pragma once
// NiVertWeightsExtraData: per-vertex weights of old exporters; the loader
// removes these items from every object once a model is linked.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiExtraData.h"

class NiVertWeightsExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiVertWeightsExtraData() = default;
  explicit NiVertWeightsExtraData(const NiFixedString& name) : NiExtraData(name) {}

  const std::vector<float>& GetWeights() const { return m_kWeights; }
  // Copies the weights in place of the old ones, so pointers taken into the old list no longer
  // hold. The source must not lie inside m_kWeights, which assign does not allow.
  void SetWeights(const float* weights, uint16_t count) { m_kWeights.assign(weights, weights + count); }

  void LoadBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  std::vector<float> m_kWeights;
};
