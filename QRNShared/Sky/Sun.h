#pragma once
// Sun: the sky's sun. Its node, which holds the sun's directional light,
// hangs under the sky's root node once the scene is built; the editor's scene
// makes that light the main light of its shadow scene node. UI thread.

#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"

class Sun {
 public:
  Sun();
  Sun(const Sun&) = delete;
  Sun& operator=(const Sun&) = delete;

  NiNode* GetNode() const { return m_node; }
  // The sun's light (white), a child of its node.
  NiDirectionalLight* GetLight() const { return m_light; }
  // Attaches the sun's node under root (null is ignored).
  void AttachTo(NiNode* root);

 private:
  NiPointer<NiNode> m_node;
  NiPointer<NiDirectionalLight> m_light;
};
