#pragma once
// QXAnimInteractionMarker: extra data (named "INT" when made in code) giving
// the point where an actor stands to interact with an object and the heading
// it faces there, in thousandths of a radian within [0, 2 pi). Items compare
// by name only; cloning a scene object shares the item.

#include <cstdint>

#include "Platform/Gamebryo/NiExtraData.h"
#include "Platform/Gamebryo/NiPoint3.h"

class QXAnimInteractionMarker : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The name its objects are attached under ("INT").
  static const NiFixedString& GetDefaultName();
  // The model stream's create function: an item with the empty name.
  static NiObject* CreateObject();

  // Named "INT" at the origin, heading 0.
  QXAnimInteractionMarker();

  const NiPoint3& GetPosition() const { return m_kPosition; }
  void SetPosition(const NiPoint3& position) { m_kPosition = position; }
  // Thousandths of a radian.
  uint16_t GetHeading() const { return m_usHeading; }
  void SetHeading(uint16_t heading) { m_usHeading = heading; }

  // A negative stored heading (the u16 read as i16) brought into [0, 2 pi), in thousandths.
  static uint16_t NormaliseHeading(uint16_t stored);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Answers this object: clones of a scene object share it.
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  NiPoint3 m_kPosition;
  uint16_t m_usHeading = 0;
};
