#pragma once
// NiAlphaAccumulator: the kit's accumulator for blended geometry. Geometry
// whose alpha property blends is kept in the back-to-front list; the other
// geometry is taken as it comes. Its switches choose the sort key (the
// bound's closest point instead of its centre) and whether a no-sort hint
// of the alpha property is observed.

#include "Gamebryo/CoreLibs/NiMain/NiBackToFrontAccumulator.h"

class NiAlphaAccumulator : public NiBackToFrontAccumulator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  NiAlphaAccumulator() = default;

  // Blended geometry joins the sorted list; other geometry is accepted as is.
  bool RegisterObject(NiGeometry* geometry) override;

  bool GetSortByClosestPoint() const { return m_bSortByClosestPoint; }
  void SetSortByClosestPoint(bool closest) { m_bSortByClosestPoint = closest; }
  bool GetObserveNoSortHint() const { return m_bObserveNoSortHint; }
  void SetObserveNoSortHint(bool observe) { m_bObserveNoSortHint = observe; }

 private:
  bool m_bObserveNoSortHint = true;
  bool m_bSortByClosestPoint = false;
};

using NiAlphaAccumulatorPtr = NiPointer<NiAlphaAccumulator>;
