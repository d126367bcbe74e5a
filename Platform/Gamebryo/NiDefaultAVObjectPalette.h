#pragma once
// NiDefaultAVObjectPalette: finds the scene objects of a scene by their
// interned names, for controller sequences binding to their targets. The
// objects are not owned (they belong to the scene).
// Stream: link to the scene (not owning), u32 count, count × (name, link to
// the object, not owning).

#include <cstdint>
#include <unordered_map>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiFixedString.h"

class NiDefaultAVObjectPalette : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  // The name map starts with room for this many names.
  static constexpr uint32_t kInitialSize = 37;

  NiDefaultAVObjectPalette();
  // A palette of every named object of scene (scene included).
  explicit NiDefaultAVObjectPalette(NiAVObject* scene);

  NiAVObject* GetScene() const { return m_pkScene; }
  void SetScene(NiAVObject* scene) { m_pkScene = scene; }
  // The object of that name, or null (also for a null name).
  NiAVObject* GetAVObject(const NiFixedString& name) const;
  // Enters object under name (null removes the name).
  void SetAVObject(const NiFixedString& name, NiAVObject* object);
  uint32_t GetObjectCount() const { return static_cast<uint32_t>(m_kHash.size()); }
  // Enters every named object of the scene (the first of a name wins).
  void Fill();

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  // The clone's scene and objects become their clones where the same process made them.
  void ProcessClone(NiCloningProcess& process) override;

 private:
  void AddSubtree(NiAVObject* object);

  NiAVObject* m_pkScene = nullptr;
  // Keyed by the interned name's address; the key string keeps the name alive.
  std::unordered_map<const char*, std::pair<NiFixedString, NiAVObject*>> m_kHash;
  std::vector<NiFixedString> m_kLoadNames;
};

using NiDefaultAVObjectPalettePtr = NiPointer<NiDefaultAVObjectPalette>;
