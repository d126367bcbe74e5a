#pragma once
// QXNavmeshRender: the two navmesh-render objects of the editor's navmesh
// display. Each owns a node that the navmesh debug geometry hangs under; the
// first one's node joins the editor's object root. Created at start-up when
// missing, deleted at exit. UI thread.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"

class QXNavmeshRender {
 public:
  static constexpr uint32_t kRendererCount = 2;

  // Creates the renderers that do not exist yet.
  static void CreateRenderers();
  // Deletes both (a second call does nothing).
  static void DestroyRenderers();
  // The renderer at index (0 or 1), or null.
  static QXNavmeshRender* Get(uint32_t index);

  QXNavmeshRender();
  QXNavmeshRender(const QXNavmeshRender&) = delete;
  QXNavmeshRender& operator=(const QXNavmeshRender&) = delete;

  NiNode* GetNode() const { return m_node; }

 private:
  NiPointer<NiNode> m_node;
};
