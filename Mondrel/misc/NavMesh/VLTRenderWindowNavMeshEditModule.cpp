#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"

namespace {
VLTRenderWindowNavMeshEditModule* g_activeModule = nullptr;
uint32_t g_newVertexFlags = 0;
}  // namespace

VLTRenderWindowNavMeshEditModule* VLTRenderWindowNavMeshEditModule::GetActive() { return g_activeModule; }
void VLTRenderWindowNavMeshEditModule::SetActive(VLTRenderWindowNavMeshEditModule* module) { g_activeModule = module; }

uint32_t VLTRenderWindowNavMeshEditModule::GetNewVertexFlags() { return g_newVertexFlags; }
void VLTRenderWindowNavMeshEditModule::SetNewVertexFlags(uint32_t flags) { g_newVertexFlags = flags; }

void VLTRenderWindowNavMeshEditModule::ReleasePickedNodeOfActive(NiAVObject* node) {
  if (g_activeModule != nullptr && node != nullptr) g_activeModule->ReleasePickedNode(node);
}
