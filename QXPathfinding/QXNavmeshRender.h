#pragma once
// QXNavmeshRender: the root node that navmesh debug geometry hangs under
// ("NavMesh Debug Rendering", always drawn by the culler, bound radius 1).
// The editor's object root holds it; the rubber band and the pathing debug
// renderer's roots hang under it. A static-buffer singleton made by
// start-up and destroyed at exit; UI thread.

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXTSingleton.h"

class QXNavmeshRender : public QXTSingletonSDM<QXNavmeshRender> {
 public:
  // The memory context of the root node.
  static constexpr int kMemoryContext = 7;
  static constexpr const char* kRootName = "NavMesh Debug Rendering";

  // A second one reports "QXTSingletonSDMBase is already initialized" and
  // becomes the registered one.
  QXNavmeshRender();
  // Detaches the root from its parent.
  ~QXNavmeshRender();

  NiNode* GetRoot() const { return m_root; }

 private:
  NiPointer<NiNode> m_root;
};
