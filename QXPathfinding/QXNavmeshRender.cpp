/*
 * Builds the named scene node for debug geometry and takes it out of the scene again on
 * destruction.
 */
#include "QXPathfinding/QXNavmeshRender.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "QXCore/Memory/MemoryContextTracker.h"

QXNavmeshRender::QXNavmeshRender() {
  MemoryContextTracker scope(kMemoryContext, true, __FILE__, __LINE__);
  m_root = new NiNode();
  m_root->SetAlwaysDraw(true);
  NiBound bound = m_root->GetWorldBound();
  bound.SetRadius(1.0f);
  m_root->SetWorldBound(bound);
  m_root->SetName(kRootName);
}

QXNavmeshRender::~QXNavmeshRender() {
  MemoryContextTracker scope(kMemoryContext, true, __FILE__, __LINE__);
  if (NiPointer<NiNode> parent = m_root->GetParent()) parent->DetachChild(m_root);
  // Released by hand because members are destroyed only after the local memory scope has ended.
  m_root = nullptr;
}
