#pragma once
// Small helpers over a reference's 3D that the link lines and the editor's
// markers share: the root node, and removing the children of a name.

#include <cstdint>
#include <cstring>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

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
