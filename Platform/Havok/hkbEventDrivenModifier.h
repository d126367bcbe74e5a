#pragma once
// hkbEventDrivenModifier: wraps a modifier that runs only while it is
// switched on: activateEventId switches it on, deactivateEventId off, and
// activeByDefault says how it starts. Whether it is on is run-time state
// that saved games restore.

#include "Platform/Havok/hkbModifier.h"

class hkbEventDrivenModifier : public hkbModifier {
 public:
  int GetMaxNumChildren(uint32_t flags) const override;
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Deactivate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void HandleEvent(hkbContext& context, const hkbEvent& event) override;
  void Modify(hkbContext& context, hkbGeneratorOutput& output) override;
  void HandleChildSyncInfo(hkbContext& context, const hkbGeneratorSyncInfo& info) override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;

  // Switches the wrapped modifier on or off (activating or deactivating it
  // while this one runs).
  void SetActive(hkbContext& context, bool active);

  hkbModifier* m_modifier = nullptr;  // the file's (or the clone's) node, not counted
  int32_t m_activateEventId = -1;
  int32_t m_deactivateEventId = -1;
  bool m_activeByDefault = false;
  // Run-time.
  bool m_isActive = false;
  bool m_isRunning = false;  // between Activate and Deactivate
};
