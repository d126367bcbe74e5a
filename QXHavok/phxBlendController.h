#pragma once
// phxBlendController: marks its target node as blended between animation
// and simulation. It carries no data; the entries older files hold after the
// controller block are read and dropped.

#include "Platform/Gamebryo/NiTimeController.h"

class phxBlendController : public NiTimeController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static NiObject* CreateObject();
  void Update(float) override {}
  // Only scene objects can be blended.
  bool TargetIsRequiredType() const override;

  NiObject* CreateClone(NiCloningProcess& process) override;
  // The controller block, a u32 count and count 12-byte entries (dropped); saved with count 0.
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
};
