/*
 * Declares a modifier that acts only in Deactivate; the event it sends is loaded by Read, checked
 * by IsValid and carried over by Clone.
 */
#pragma once
// QXEventOnDeactivateModifier: raises its event when it is deactivated.

#include "Platform/Havok/hkbEventProperty.h"
#include "Platform/Havok/hkbModifier.h"

class QXEventOnDeactivateModifier : public hkbModifier {
 public:
  QXEventOnDeactivateModifier() { m_userData |= 3; }
  void Read(hkxMemberReader& reader) override;
  void Deactivate(hkbContext& context) override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;

  hkbEventProperty m_event;
};
