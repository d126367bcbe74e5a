#pragma once
// NiBlendInterpolator: the base of interpolators that blend the values of
// several interpolators by weight and priority (one array entry per source,
// for example per playing sequence). Only the entries of the highest priority
// present count; their weights (times their ease spinners) are normalised to
// a sum of 1, and entries whose normalised weight falls below the weight
// threshold drop out. With exactly one filled entry the single-interpolator
// shortcut holds it. A manager-controlled blend interpolator takes each
// entry's time from the entry (set by its sequence) instead of the caller.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiInterpolator.h"

class NiBlendInterpolator : public NiInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  enum Flags : uint8_t {
    MANAGER_CONTROLLED_MASK = 0x01,
    ONLY_USE_HIGHEST_WEIGHT_MASK = 0x02,
    COMPUTE_NORMALIZED_WEIGHTS_MASK = 0x04,
  };
  static constexpr uint8_t INVALID_INDEX = 0xFF;

  struct InterpArrayItem {
    NiInterpolatorPtr m_spInterpolator;
    float m_fWeight = 0.0f;
    float m_fNormalizedWeight = 0.0f;
    int8_t m_cPriority = 0;
    float m_fEaseSpinner = 1.0f;
    float m_fUpdateTime = NiQuatTransform::INVALID;
  };

  // Puts interpolator into the first free entry (the array grows); returns
  // its index, INVALID_INDEX for null or a full array (255 entries).
  uint8_t AddInterpInfo(NiInterpolator* interpolator, float weight, int8_t priority = 0,
                        float easeSpinner = 1.0f);
  // Empties the entry (ignored past the end).
  void RemoveInterpInfo(uint8_t index);

  uint8_t GetArraySize() const { return static_cast<uint8_t>(m_kInterpArray.size()); }
  uint8_t GetInterpCount() const { return m_ucInterpCount; }
  // The entry's interpolator, weight and so on; null or 0 past the end.
  NiInterpolator* GetInterpolator(uint8_t index) const;
  float GetWeight(uint8_t index) const;
  void SetWeight(float weight, uint8_t index);
  float GetNormalizedWeight(uint8_t index) const;
  int8_t GetPriority(uint8_t index) const;
  float GetEaseSpinner(uint8_t index) const;
  void SetEaseSpinner(float easeSpinner, uint8_t index);
  float GetTime(uint8_t index) const;
  // The entry's own time (used when manager-controlled).
  void SetTime(float time, uint8_t index);
  const InterpArrayItem* GetItem(uint8_t index) const {
    return index < m_kInterpArray.size() ? &m_kInterpArray[index] : nullptr;
  }

  bool GetManagerControlled() const { return (m_uFlags & MANAGER_CONTROLLED_MASK) != 0; }
  void SetManagerControlled(bool managed);
  uint8_t GetFlags() const { return m_uFlags; }
  float GetWeightThreshold() const { return m_fWeightThreshold; }
  void SetWeightThreshold(float threshold) { m_fWeightThreshold = threshold; }

  // The single-interpolator shortcut: the one filled entry, or null.
  NiInterpolator* GetSingleInterpolator() const { return m_pkSingleInterpolator; }
  uint8_t GetSingleIndex() const { return m_ucSingleIdx; }
  float GetSingleTime() const { return m_fSingleTime; }

  // Recomputes every entry's normalised weight.
  void ComputeNormalizedWeights();

  void GuaranteeTimeRange(float start, float end) override;

  // The clone of this interpolator in process: the existing one, else a new clone.
  NiBlendInterpolator* GetClone(NiCloningProcess& process);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  NiBlendInterpolator() = default;
  NiBlendInterpolator(bool managerControlled, float weightThreshold);
  void CopyMembers(NiBlendInterpolator* clone, NiCloningProcess& process);
  // The one-entry shortcut: the single interpolator's value at the time (its
  // own time when manager-controlled); false when it gives none.
  template <class T>
  bool UpdateSingle(float time, NiObjectNET* target, T& value) {
    const float updateTime = GetManagerControlled() ? m_fSingleTime : time;
    if (updateTime == NiQuatTransform::INVALID || !m_pkSingleInterpolator) return false;
    const bool result = m_pkSingleInterpolator->Update(updateTime, target, value);
    if (result) m_fLastTime = time;
    return result;
  }
  // Calls add(value, normalised weight) for every weighted entry that gives a
  // value at the time; answers the sum of those weights.
  template <class T, class Add>
  float BlendEntries(float time, NiObjectNET* target, Add add) {
    ComputeNormalizedWeights();
    float weights = 0.0f;
    for (InterpArrayItem& item : m_kInterpArray) {
      if (!item.m_spInterpolator || !(item.m_fNormalizedWeight > 0.0f)) continue;
      const float updateTime = GetManagerControlled() ? item.m_fUpdateTime : time;
      if (updateTime == NiQuatTransform::INVALID) continue;
      T itemValue{};
      if (!item.m_spInterpolator->Update(updateTime, target, itemValue)) continue;
      add(itemValue, item.m_fNormalizedWeight);
      weights += item.m_fNormalizedWeight;
    }
    return weights;
  }
  // Refreshes the entry count and the single-interpolator shortcut.
  void UpdateInterpCount();

  std::vector<InterpArrayItem> m_kInterpArray;
  uint8_t m_uFlags = COMPUTE_NORMALIZED_WEIGHTS_MASK;
  uint8_t m_ucInterpCount = 0;
  uint8_t m_ucSingleIdx = INVALID_INDEX;
  NiInterpolator* m_pkSingleInterpolator = nullptr;
  float m_fSingleTime = NiQuatTransform::INVALID;
  float m_fWeightThreshold = 0.0f;
};

using NiBlendInterpolatorPtr = NiPointer<NiBlendInterpolator>;
