#pragma once
// QXValueNode: a studio node that carries one integer value for the game data
// (also readable from the trailing digits of its name), a flag byte whose bit 0
// ("Billboard") keeps the node's world rotation upright whatever its parents'
// rotation, and a held master particle system that the add-on node code
// attaches. The particle system is neither streamed nor compared.

#include <cstdint>

#include "QXMain/QXNiNode.h"

class QXValueNode : public QXNiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The model stream's create function: a node with the defaults below.
  static NiObject* CreateObject();

  static constexpr uint8_t BILLBOARD_MASK = 0x01;

  QXValueNode() = default;
  ~QXValueNode() override;

  int32_t GetValue() const { return m_iValue; }
  void SetValue(int32_t value) { m_iValue = value; }
  // The whole flag byte; bits other than bit 0 are kept as they are.
  uint8_t GetFlags() const { return m_ucFlags; }
  void SetFlags(uint8_t flags) { m_ucFlags = flags; }
  bool GetBillboard() const { return (m_ucFlags & BILLBOARD_MASK) != 0; }
  void SetBillboard(bool on) {
    m_ucFlags = static_cast<uint8_t>(on ? (m_ucFlags | BILLBOARD_MASK) : (m_ucFlags & ~BILLBOARD_MASK));
  }

  // The held master particle system (a QXMasterParticleSystem), or null.
  NiObject* GetMasterParticleSystem() const { return m_spMasterParticleSystem; }
  // Holds system (null allowed), releasing the previously held one.
  void SetMasterParticleSystem(NiObject* system);

  // Sets the value from the longest trailing run of digits, '#' and '@' of the
  // name (as atoi reads the run: 0 when it starts with '#' or '@'); true when
  // the run is not empty. The value is stored in both cases.
  virtual bool ParseValueFromName();

  void UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) override;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  uint8_t m_ucFlags = 0;
  int32_t m_iValue = 0;
  NiObjectPtr m_spMasterParticleSystem;
};

using QXValueNodePtr = NiPointer<QXValueNode>;
