#include "Mondrel/Pathfinding/NavMeshGeneration.h"

namespace {
NavMeshGeneration* g_generation = nullptr;
}  // namespace

NavMeshGeneration* NavMeshGeneration::Get() { return g_generation; }
void NavMeshGeneration::Set(NavMeshGeneration* generation) { g_generation = generation; }
