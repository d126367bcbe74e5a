#pragma once
// Sun: the sky's sun. Its node hangs under the sky's root node once the
// scene is built. UI thread.

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"

class Sun {
 public:
  Sun();
  Sun(const Sun&) = delete;
  Sun& operator=(const Sun&) = delete;

  NiNode* GetNode() const { return m_node; }
  // Attaches the sun's node under root (null is ignored).
  void AttachTo(NiNode* root);

 private:
  NiPointer<NiNode> m_node;
};
