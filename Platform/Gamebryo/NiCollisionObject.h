#pragma once
// NiCollisionObject: the collision data a scene object carries (the kit's
// slot that physics wrappers fill). It points back at its scene object
// without holding it; the object holds the collision object.

#include <cstdint>

#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiPointer.h"

class NiAVObject;

class NiCollisionObject : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  NiAVObject* GetSceneObject() const { return m_pkSceneObject; }
  // Set by the scene object that takes this collision object (null as it lets go).
  virtual void SetSceneObject(NiAVObject* node) { m_pkSceneObject = node; }

  // The block: the scene object's link (not owning; the scene object's own
  // block links this one, which sets it).
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;

  // Called by the scene update in place of recomputing the scene object's
  // world transform (updateFlags are the update's flags); this base only
  // recomputes it from the parent and the local transform.
  virtual void UpdateFromScene(uint32_t updateFlags);

 protected:
  NiCollisionObject() = default;
  ~NiCollisionObject() override = default;

 private:
  friend class NiAVObject;
  NiAVObject* m_pkSceneObject = nullptr;
};

using NiCollisionObjectPtr = NiPointer<NiCollisionObject>;
