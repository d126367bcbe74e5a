#pragma once
// QXInvMarker: extra data (named "INV" when made in code) that says how an
// item is shown in the inventory view: three rotations in thousandths of a
// radian and a zoom scale. Items compare by name only; cloning a scene object
// shares the item.

#include <cstdint>

#include "Platform/Gamebryo/NiExtraData.h"

class QXInvMarker : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The name its objects are attached under ("INV").
  static const NiFixedString& GetDefaultName();
  // The model stream's create function: an item with the empty name.
  static NiObject* CreateObject();

  // Named "INV", rotations 0, scale 1.
  QXInvMarker();

  // Rotations about x, y and z in thousandths of a radian.
  uint16_t GetRotationX() const { return m_usRotationX; }
  uint16_t GetRotationY() const { return m_usRotationY; }
  uint16_t GetRotationZ() const { return m_usRotationZ; }
  void SetRotation(uint16_t x, uint16_t y, uint16_t z) {
    m_usRotationX = x;
    m_usRotationY = y;
    m_usRotationZ = z;
  }
  float GetScale() const { return m_fScale; }
  void SetScale(float scale) { m_fScale = scale; }

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Answers this object: clones of a scene object share it.
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  float m_fScale = 1.0f;
  uint16_t m_usRotationX = 0;
  uint16_t m_usRotationY = 0;
  uint16_t m_usRotationZ = 0;
};
