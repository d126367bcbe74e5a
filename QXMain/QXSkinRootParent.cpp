/*
 * Recurses through a subtree and points each skin instance it meets at one new root parent; an
 * empty child slot arrives as null and ends that branch.
 */
#include "QXMain/QXSkinRootParent.h"

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinInstance.h"

void SetSkinRootParent(NiAVObject* root, NiNode* rootParent) {
  if (rootParent == nullptr || root == nullptr) return;
  if (NiGeometry* geometry = root->IsGeometry()) {
    if (NiSkinInstance* skin = geometry->GetSkinInstance()) skin->SetRootParent(rootParent);
  }
  if (NiNode* node = root->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) SetSkinRootParent(node->GetAt(i), rootParent);
  }
}
