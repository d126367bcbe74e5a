#pragma once
// NiBoolTimelineInterpolator: a bool interpolator for on/off timelines
// (switches that controllers read as edges). Same value and block as
// NiBoolInterpolator; controllers tell it apart by its exact class.

#include "Platform/Gamebryo/NiBoolInterpolator.h"

class NiBoolTimelineInterpolator : public NiBoolInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiBoolTimelineInterpolator() = default;
  explicit NiBoolTimelineInterpolator(bool poseValue) : NiBoolInterpolator(poseValue) {}
  explicit NiBoolTimelineInterpolator(NiBoolData* data) : NiBoolInterpolator(data) {}

  NiObject* CreateClone(NiCloningProcess& process) override;
};

using NiBoolTimelineInterpolatorPtr = NiPointer<NiBoolTimelineInterpolator>;
