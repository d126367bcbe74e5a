#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"

namespace {
VLTRenderWindowNavMeshEditModule* g_activeModule = nullptr;
}  // namespace

VLTRenderWindowNavMeshEditModule* VLTRenderWindowNavMeshEditModule::GetActive() { return g_activeModule; }
void VLTRenderWindowNavMeshEditModule::SetActive(VLTRenderWindowNavMeshEditModule* module) { g_activeModule = module; }
