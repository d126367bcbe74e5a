#pragma once
// NiBackToFrontAccumulator: an accumulator that orders the geometry it is
// given from the farthest to the nearest along the camera's view direction
// (the order in which blended geometry must be drawn). Its item list is the
// engine's QXTDoubleList.

#include <cstdint>

#include "Platform/Gamebryo/NiAccumulator.h"
#include "QXCore/QXTDoubleList.h"

class NiBackToFrontAccumulator : public NiAccumulator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  NiBackToFrontAccumulator() = default;
  ~NiBackToFrontAccumulator() override;

  // Starts a new set (the previous items are dropped).
  void StartAccumulating(const NiCamera* camera) override;
  // Takes geometry with its depth (refused without a camera).
  bool RegisterObject(NiGeometry* geometry) override;
  // Sorts the set, farthest first; the items stay until the next start.
  void FinishAccumulating() override;

  uint32_t GetItemCount() const { return m_kItems.GetCount(); }
  // Empties the item list.
  void RemoveAllItems() { m_kItems.RemoveAll(); }
  // The items in their current order (sorted after FinishAccumulating).
  NiGeometry* GetItem(uint32_t index) const;

 private:
  struct Item {
    NiGeometry* m_pkGeometry = nullptr;
    float m_fDepth = 0.0f;
    bool operator==(const Item& other) const { return m_pkGeometry == other.m_pkGeometry; }
  };
  QXTDoubleList<Item> m_kItems;
};
