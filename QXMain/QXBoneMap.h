#pragma once
// QXBoneMap: extra data named "BOM" on a model's root, an index from node
// names to the nodes of the root's tree, so bones are found by name without a
// walk. Built in memory after a load; the map holds no references (the tree
// keeps the nodes alive) and goes stale when the tree changes without a
// Rebuild. Streaming keeps only the name and warns; the stream knows the
// block type only so that a model saved with a bone map loads again (with an
// empty one).
// Used by the thread that owns the model; no locking.

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiExtraData.h"
#include "QXCore/QXTHashMap.h"

class QXBoneMap : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The name its objects are attached under ("BOM").
  static const NiFixedString& GetDefaultName();
  static NiObject* CreateObject();

  // Named "BOM" with an empty map.
  QXBoneMap();
  // Named "BOM", holding root and everything below it.
  explicit QXBoneMap(NiAVObject* root);
  ~QXBoneMap() override;

  // Enters object and its subtree, depth first in pre-order; geometry is left
  // out and a later object of the same name replaces an earlier one.
  void AddSubtree(NiAVObject* object);
  // Empties the map and enters root's tree again.
  void Rebuild(NiAVObject* root);
  // True and the object when name is in the map.
  bool FindBone(const NiFixedString& name, NiAVObject*& object) const;
  uint32_t GetBoneCount() const { return m_kMap.GetCount(); }

  // Rebuilds root's "BOM" bone map, or attaches a new one; null does nothing.
  static void UpdateBoneMap(NiAVObject* root);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  // True when every entry of this map is in other with the same object;
  // an empty map equals none.
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // A bone map with the same name and an empty map (rebuild it on the clone's tree).
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  QXTHashMap<NiFixedString, NiAVObject*> m_kMap;
};

using QXBoneMapPtr = NiPointer<QXBoneMap>;
