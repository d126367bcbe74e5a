#pragma once
// A fresh navmesh render for one test, with the navmesh debug root and the
// material cache it needs; what the program had before (a render made by a
// render window, the debug root's children, the cache) is put back after.

#include <vector>

#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXPathfinding/QXNavmeshRender.h"
#include "QXShader/QXShaderMaterialCache.h"

class ScopedNavMeshRender {
 public:
  ScopedNavMeshRender() {
    m_hadRender = NavMeshRender::HasSingleton();
    if (m_hadRender) NavMeshRender::Destroy();
    m_ownCache = !QXShaderMaterialCache::HasSingleton();
    if (m_ownCache) QXShaderMaterialCache::Startup();
    m_ownDebugRoot = !QXNavmeshRender::HasSingleton();
    if (m_ownDebugRoot) QXNavmeshRender::Create();
    NiNode* root = DebugRoot();
    for (uint32_t i = 0; i < root->GetArrayCount(); ++i) m_children.push_back(root->GetAt(i));
    NavMeshRender::Create();
  }
  ~ScopedNavMeshRender() {
    NavMeshRender::Destroy();
    NiNode* root = DebugRoot();
    for (uint32_t i = 0; i < root->GetArrayCount(); ++i) root->DetachChildAt(i);
    root->TrimChildArray();
    for (const NiPointer<NiAVObject>& child : m_children) {
      if (child != nullptr) root->AttachChild(child);
    }
    if (m_ownDebugRoot) QXNavmeshRender::Destroy();
    if (m_ownCache) QXShaderMaterialCache::Shutdown();
    if (m_hadRender) NavMeshRender::Create();
  }
  ScopedNavMeshRender(const ScopedNavMeshRender&) = delete;
  ScopedNavMeshRender& operator=(const ScopedNavMeshRender&) = delete;

  static NiNode* DebugRoot() { return QXNavmeshRender::GetSingleton()->GetRoot(); }
  static NavMeshRender& Render() { return *NavMeshRender::GetSingleton(); }

 private:
  bool m_hadRender = false;
  bool m_ownCache = false;
  bool m_ownDebugRoot = false;
  std::vector<NiPointer<NiAVObject>> m_children;
};
