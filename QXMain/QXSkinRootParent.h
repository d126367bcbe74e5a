#pragma once
// SetSkinRootParent: gives every skinned geometry of a subtree a new skeleton
// root, as the fade node does when it is built from an existing object.

class NiAVObject;
class NiNode;

// Walks root depth first; each geometry with a skin instance gets rootParent
// as its skin's root parent. Nothing when rootParent is null.
void SetSkinRootParent(NiAVObject* root, NiNode* rootParent);
