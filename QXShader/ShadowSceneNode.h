#pragma once
// ShadowSceneNode: the node at the top of a lit scene. The main one is
// registered as shadow scene node 0 and holds the sky's root node; it lives
// until DestroyMain at shutdown. UI thread.

#include <cstdint>

#include <vector>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"

class ShadowSceneNode : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Registered shadow scene nodes.
  static constexpr uint32_t kMaxNodes = 4;

  // A node without lights.
  ShadowSceneNode() = default;

  // Makes a new node without lights and registers it as node 0 (replacing
  // and releasing the previous main node); the new node.
  static ShadowSceneNode* CreateMain();
  // Releases the registered node 0 (a second call does nothing).
  static void DestroyMain();
  // The registered node at index, or null.
  static ShadowSceneNode* Get(uint32_t index);

  // The sky's root node (held; attached as a child by the scene's builder).
  NiNode* GetSkyRoot() const { return m_skyRoot; }
  void SetSkyRoot(NiNode* root) { m_skyRoot = root; }

  // Whether the node holds lights (false for a node made here).
  bool HasLights() const { return false; }

  // Geometry lit by the effect lighting (its property has flag 62); each once.
  void AddEffectLitGeometry(NiGeometry* geometry);
  void RemoveEffectLitGeometry(NiGeometry* geometry);
  uint32_t GetEffectLitGeometryCount() const { return static_cast<uint32_t>(m_effectLit.size()); }

 private:
  NiPointer<NiNode> m_skyRoot;
  std::vector<NiPointer<NiGeometry>> m_effectLit;

 public:
  // The two object lists: the roots of placed models the scene's lighting
  // passes walk (list 0 the first, list 1 the second). Each root once per
  // list, counted while registered.
  static constexpr uint32_t kObjectListCount = 2;
  // Adds root to the first list (secondList false) or the second; nothing for null or a root already there.
  void RegisterObject(NiAVObject* root, bool secondList);
  // Takes root out of both lists (its model goes).
  void UnregisterObject(NiAVObject* root);
  bool IsObjectRegistered(const NiAVObject* root, bool secondList) const;
  uint32_t GetRegisteredObjectCount(bool secondList) const {
    return static_cast<uint32_t>(m_objects[secondList ? 1 : 0].size());
  }

 private:
  std::vector<NiPointer<NiAVObject>> m_objects[kObjectListCount];
};
