#pragma once
// Small helpers over a reference's 3D that the link lines and the editor's
// markers share: the root node, removing the children of a name, and a
// world point in the reference's local frame.

#include <cstdint>
#include <cstring>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"

// The root node of the reference's 3D, or null.
inline NiNode* RootNodeOf(const QRNObjectREFR& reference) {
  NiAVObject* node = reference.Get3D();
  return node != nullptr ? node->IsNode() : nullptr;
}

// Detaches every child of parent named name.
inline void RemoveNamedChildren(NiNode* parent, const char* name) {
  for (uint32_t i = parent->GetArrayCount(); i > 0; --i) {
    NiAVObject* child = parent->GetAt(i - 1);
    const char* childName = child != nullptr ? child->GetName().c_str() : nullptr;
    if (childName != nullptr && std::strcmp(childName, name) == 0) parent->DetachChildAt(i - 1);
  }
}

// A point of the world in the reference's local frame: the offset from the
// reference turned back by its rotation and divided by its scale.
inline NiPoint3 WorldPointInReferenceFrame(const QRNObjectREFR& reference, const QRNPoint3& world) {
  const QRNPoint3& at = reference.GetPosition();
  const NiPoint3 offset(world.x - at.x, world.y - at.y, world.z - at.z);
  const NiMatrix3 rotation = reference.GetRotationMatrix();
  NiPoint3 local;
  // The transpose of the rotation is its inverse.
  local.x = rotation.GetEntry(0, 0) * offset.x + rotation.GetEntry(1, 0) * offset.y + rotation.GetEntry(2, 0) * offset.z;
  local.y = rotation.GetEntry(0, 1) * offset.x + rotation.GetEntry(1, 1) * offset.y + rotation.GetEntry(2, 1) * offset.z;
  local.z = rotation.GetEntry(0, 2) * offset.x + rotation.GetEntry(1, 2) * offset.y + rotation.GetEntry(2, 2) * offset.z;
  const float scale = reference.GetScale();
  if (scale != 0.0f) local = NiPoint3(local.x / scale, local.y / scale, local.z / scale);
  return local;
}
