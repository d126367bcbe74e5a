#pragma once
// QXRangeNode: a node shown only while its current value lies in [min, max]
// (unsigned bytes); hidden is the app-culled flag. Destruction stages
// (QXDebrisNode, QXBlastNode, QXDamageStage) switch pieces by a stage value.
// The range is stored in the model or read from a number suffix of the name.

#include <cstdint>

#include "QXMain/QXNiNode.h"

class QXRangeNode : public QXNiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXRangeNode() = default;

  // Stores value; shows the node (updated at time 0) when it enters the
  // range, hides it when it leaves; nothing else when visibility already matches.
  bool SetCurrent(uint8_t value);
  uint8_t GetCurrent() const { return m_ucCurrent; }
  uint8_t GetMin() const { return m_ucMin; }
  uint8_t GetMax() const { return m_ucMax; }
  void SetRange(uint8_t min, uint8_t max) {
    m_ucMin = min;
    m_ucMax = max;
  }
  bool GetEnabled() const { return m_ucEnabled != 0; }
  // Takes the range from the digits and '-' at the end of the name
  // ("12" 12..12, "3-7", "-7" 0..7, "3-" 3..255, none 0..255).
  virtual void SetRangeFromName();

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 protected:
  // The range node's clone data copied into clone (of any range class).
  void CopyRangeMembers(QXRangeNode* clone, NiCloningProcess& process);

 private:
  uint8_t m_ucEnabled = 1;
  uint8_t m_ucCurrent = 0;
  uint8_t m_ucMin = 0;
  uint8_t m_ucMax = 255;
};

class QXDebrisNode : public QXRangeNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
};

class QXBlastNode : public QXRangeNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
};

// A damage stage: its subtree is not updated while it is hidden.
class QXDamageStage : public QXRangeNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  void UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) override;
};
