#pragma once
// QXEventOnFalseToTrueModifier: three slots of an enable flag, a variable
// and an event; a slot raises its event on the update where enable and
// variable both become true, not while they stay true.

#include "Platform/Havok/hkbEventProperty.h"
#include "Platform/Havok/hkbModifier.h"

class QXEventOnFalseToTrueModifier : public hkbModifier {
 public:
  static constexpr int kSlots = 3;

  QXEventOnFalseToTrueModifier() { m_userData |= 2; }
  void Read(hkxMemberReader& reader) override;
  void Update(hkbContext& context, float timestep) override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  bool m_enableEvent[kSlots] = {false, false, false};       // bEnableEvent1..3
  bool m_variableToTest[kSlots] = {false, false, false};    // bVariableToTest1..3
  hkbEventProperty m_eventToSend[kSlots];                  // EventToSend1..3
  bool m_slotActivatedLastFrame[kSlots] = {false, false, false};  // run-time
};
