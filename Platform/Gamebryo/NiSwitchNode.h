#pragma once
// NiSwitchNode: a node of which one child (the switch index) is active; -1
// selects none. Its world bound is that of the active child.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"

class NiSwitchNode : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiSwitchNode() = default;

  int32_t GetIndex() const { return m_iIndex; }
  // Selects child index (-1: none; an index past the children selects none).
  void SetIndex(int32_t index) { m_iIndex = index; }
  // Switch flags (not streamed): bit 0 asks that only the active child be
  // updated, set by default. This layer updates every child either way.
  static constexpr uint16_t kUpdateOnlyActiveChild = 1;
  uint16_t GetSwitchFlags() const { return m_usSwitchFlags; }
  void SetSwitchFlags(uint16_t flags) { m_usSwitchFlags = flags; }
  // The active child, or null.
  NiAVObject* GetActiveChild() const { return m_iIndex >= 0 ? GetAt(static_cast<uint32_t>(m_iIndex)) : nullptr; }

  void UpdateWorldBound() override;
  // Only the active child is culled and drawn.
  void OnVisible(NiCullingProcess& process) override;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  int32_t m_iIndex = -1;
  uint16_t m_usSwitchFlags = kUpdateOnlyActiveChild;
};
