#pragma once
// QXXFlags: integer extra data named "QXX" whose value holds a model's flag
// bits (how the model is treated: animated, physics, ragdoll, editor
// marker ...). Bits without a name are kept and saved as they are. Cloning a
// scene object shares the item instead of copying it.

#include <cstdint>

#include "Platform/Gamebryo/NiIntegerExtraData.h"
#include "Platform/Gamebryo/NiObjectNET.h"

class QXXFlags : public NiIntegerExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The name its objects are attached under ("QXX").
  static const NiFixedString& GetDefaultName();
  // The model stream's create function: an item with the empty name (the block supplies it).
  static NiObject* CreateObject();

  enum Flag : uint32_t {
    ANIMATED = 0x1,
    HAVOK = 0x2,
    RAGDOLL = 0x4,
    COMPLEX = 0x8,
    ADDON = 0x10,
    EDITOR_MARKER = 0x20,
    DYNAMIC = 0x40,
    ARTICULATED = 0x80,
    IK_TARGET = 0x100,
  };

  // Named "QXX" with no bits set.
  QXXFlags();

  uint32_t GetFlags() const { return static_cast<uint32_t>(GetValue()); }
  void SetFlags(uint32_t flags) { SetValue(static_cast<int32_t>(flags)); }
  // Whether every bit of mask is set.
  bool HasFlags(uint32_t mask) const { return (GetFlags() & mask) == mask; }
  void SetFlag(uint32_t mask, bool on) { SetFlags(on ? (GetFlags() | mask) : (GetFlags() & ~mask)); }

  // The item named "QXX" of object when its exact class is QXXFlags; null
  // for a null object, a missing item or an item of another class.
  static QXXFlags* FindIn(const NiObjectNET* object);

  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Answers this object: clones of a scene object share it.
  NiObject* CreateClone(NiCloningProcess& process) override;
};

using QXXFlagsPtr = NiPointer<QXXFlags>;
