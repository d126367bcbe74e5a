#pragma once
// NiAVObject: a scene object with a place in the scene graph: its parent
// node (not owned), local and world transforms, a world bounding sphere, a
// 32-bit flag word and its properties. Update moves the controllers to a time
// and recomputes world transforms and bounds from this object downwards.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiBound.h"
#include "Platform/Gamebryo/NiCollisionObject.h"
#include "Platform/Gamebryo/NiObjectNET.h"
#include "Platform/Gamebryo/NiProperty.h"
#include "Platform/Gamebryo/NiTransform.h"

class NiCullingProcess;
class NiNode;

class NiAVObject : public NiObjectNET {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  NiAVObject* IsAVObject() override { return this; }

  // Named bits of the flag word.
  enum Flag : uint32_t {
    APP_CULLED_MASK = 1u << 0,
    SELECTIVE_UPDATE_MASK = 1u << 1,
    SELECTIVE_UPDATE_TRANSFORMS_MASK = 1u << 2,
    SELECTIVE_UPDATE_PROPERTY_CONTROLLER_MASK = 1u << 3,
    SELECTIVE_UPDATE_RIGID_MASK = 1u << 4,
    NO_DECALS_MASK = 1u << 10,
    ALWAYS_DRAW_MASK = 1u << 11,
    FIXED_BOUND_MASK = 1u << 13,
  };

  NiNode* GetParent() const { return m_pkParent; }

  const NiPoint3& GetTranslate() const { return m_kLocal.m_Translate; }
  void SetTranslate(const NiPoint3& translate) { m_kLocal.m_Translate = translate; }
  const NiMatrix3& GetRotate() const { return m_kLocal.m_Rotate; }
  void SetRotate(const NiMatrix3& rotate) { m_kLocal.m_Rotate = rotate; }
  float GetScale() const { return m_kLocal.m_fScale; }
  void SetScale(float scale) { m_kLocal.m_fScale = scale; }
  const NiTransform& GetLocalTransform() const { return m_kLocal; }
  // Writable local transform (animation writes through it; the next update applies it).
  NiTransform& GetLocalTransform() { return m_kLocal; }
  void SetLocalTransform(const NiTransform& transform) { m_kLocal = transform; }
  const NiTransform& GetWorldTransform() const { return m_kWorld; }
  // Sets the world transform directly (camera-facing nodes; the next update recomputes it).
  void SetWorldTransform(const NiTransform& transform) { m_kWorld = transform; }
  const NiPoint3& GetWorldTranslate() const { return m_kWorld.m_Translate; }
  const NiMatrix3& GetWorldRotate() const { return m_kWorld.m_Rotate; }
  float GetWorldScale() const { return m_kWorld.m_fScale; }
  const NiBound& GetWorldBound() const { return m_kWorldBound; }
  void SetWorldBound(const NiBound& bound) { m_kWorldBound = bound; }

  // The collision data the object carries (held; null clears it). Not streamed.
  NiCollisionObject* GetCollisionObject() const { return m_spCollisionObject; }
  void SetCollisionObject(NiCollisionObject* collision);

  uint32_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint32_t flags) { m_uFlags = flags; }
  bool GetAppCulled() const { return (m_uFlags & APP_CULLED_MASK) != 0; }
  void SetAppCulled(bool culled) { SetFlagBit(APP_CULLED_MASK, culled); }
  bool GetAlwaysDraw() const { return (m_uFlags & ALWAYS_DRAW_MASK) != 0; }
  void SetAlwaysDraw(bool always) { SetFlagBit(ALWAYS_DRAW_MASK, always); }
  float GetActorAlpha() const { return m_fActorAlpha; }
  void SetActorAlpha(float alpha) { m_fActorAlpha = alpha; }

  // Properties: at most one per type; attaching replaces one of the same type.
  void AttachProperty(NiProperty* property);
  void DetachProperty(NiProperty* property);
  void DetachAllProperties();
  NiProperty* GetProperty(int type) const;
  uint32_t GetPropertyCount() const { return static_cast<uint32_t>(m_kProperties.size()); }
  NiProperty* GetPropertyAt(uint32_t index) const {
    return index < m_kProperties.size() ? static_cast<NiProperty*>(m_kProperties[index]) : nullptr;
  }

  // The first object of this subtree (depth first, this object first) whose
  // interned name is name, or null.
  virtual NiAVObject* GetObjectByName(const NiFixedString& name);

  // Copies source's scene-object members (NiAVObject and its bases, no
  // children) into destination, as cloning does: extra data and controllers
  // are cloned into destination, properties shared.
  static void CopySceneObjectMembers(NiAVObject* source, NiAVObject* destination, NiCloningProcess& process) {
    source->CopyMembers(destination, process);
  }

  // Called by a culling pass for a visible object: a node culls its children
  // with process, a geometry is appended to it (defined with NiCullingProcess).
  virtual void OnVisible(NiCullingProcess& process);

  // Runs the controllers at time, then recomputes world transforms and bounds downwards.
  // flags are the update flags handed down to every object of the subtree.
  void Update(float time, uint32_t flags = 0);
  // The downward pass of Update (parent's world data must be current).
  virtual void UpdateDownwardPass(float time, bool updateControllers, uint32_t flags);
  // World transform from the parent's world transform and the local one.
  void UpdateWorldData();
  // The update's step for this object's world transform: its collision
  // object's UpdateFromScene when it has one, else UpdateWorldData.
  void UpdateWorldDataFromScene(uint32_t flags);
  virtual void UpdateWorldBound() {}
  void UpdateControllers(float time);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  NiAVObject() = default;
  ~NiAVObject() override;
  void CopyMembers(NiAVObject* clone, NiCloningProcess& process);
  void SetFlagBit(uint32_t mask, bool on) { m_uFlags = on ? (m_uFlags | mask) : (m_uFlags & ~mask); }

 private:
  friend class NiNode;
  void SetParent(NiNode* parent) { m_pkParent = parent; }

  NiNode* m_pkParent = nullptr;
  NiTransform m_kLocal;
  NiTransform m_kWorld;
  NiBound m_kWorldBound;
  uint32_t m_uFlags = 0;
  float m_fActorAlpha = 1.0f;
  std::vector<NiPropertyPtr> m_kProperties;
  NiCollisionObjectPtr m_spCollisionObject;
};

using NiAVObjectPtr = NiPointer<NiAVObject>;
