#pragma once
// DistantTerrainRoots: the three process-wide scene roots of the distant
// terrain (the LOD land, LOD object and LOD tree roots). Each is null until
// the distant terrain gives it; the water reflections add the ones their
// settings allow to a dynamic cube map's reflected set. The distant terrain
// hides and shows the three together through their app-cull flag. UI thread.

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"

class DistantTerrainRoots {
 public:
  enum Root : int { kLODLand = 0, kLODObjects = 1, kLODTrees = 2, kRootCount = 3 };

  // The root, or null while the distant terrain has not given one.
  static NiNode* Get(Root root);
  // Held (counted) until replaced or Clear.
  static void Set(Root root, NiNode* node);
  static void Clear();
  // Hides (app-culled) or shows all present roots together.
  static void SetHidden(bool hidden);
  // True when a present root is app-culled; false without roots.
  static bool IsHidden();
};
