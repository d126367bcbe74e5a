#pragma once
// NavMeshNodeExtraData: the extra data ("NavMeshData") by which the drawing
// of a navmesh edit object leads back to the object when it is picked. It
// does not own the object. UI thread only.

#include "Platform/Gamebryo/NiExtraData.h"

class NavMeshEditObject;

class NavMeshNodeExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  static constexpr const char* kName = "NavMeshData";

  explicit NavMeshNodeExtraData(NavMeshEditObject* object) : NiExtraData(kName), m_object(object) {}
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  bool IsCloneable() const override { return false; }

  NavMeshEditObject* GetObject() const { return m_object; }

 private:
  NavMeshEditObject* m_object;
};
