// Adds the engine's particle and bone-lag block types to the kit's main
// library list, so they are registered (and removed) with the library.

#include "Platform/Gamebryo/NiMainLibrary.h"
#include "QXMain/QXLagBoneController.h"
#include "QXMain/QXMasterParticleSystem.h"
#include "QXMain/QXPSysArrayEmitter.h"
#include "QXMain/QXPSysMultiTargetEmitterCtlr.h"
#include "QXMain/QXWindModifier.h"

namespace {

// After the kit's last own name, which is in the list from the start, so the
// order of static initialisers does not matter (the list's first and last
// places belong to other block types).
constexpr const char* kAfter = "NiAlphaProperty";

struct BlockType {
  const char* m_name;
  NiStream::CreateFunction m_create;
};

const BlockType kBlockTypes[] = {
    {"QXWindModifier", &QXWindModifier::CreateObject},
    {"QXPSysArrayEmitter", &QXPSysArrayEmitter::CreateObject},
    {"QXPSysMultiTargetEmitterCtlr", &QXPSysMultiTargetEmitterCtlr::CreateObject},
    {"QXMasterParticleSystem", &QXMasterParticleSystem::CreateObject},
    {"QXLagBoneController", &QXLagBoneController::CreateObject},
};

bool AddParticleBlockTypes() {
  for (const BlockType& type : kBlockTypes) {
    NiMainLibrary::InsertBlockType(type.m_name, type.m_create, NiMainLibrary::Place::AFTER, kAfter);
  }
  return true;
}

const bool g_added = AddParticleBlockTypes();

}  // namespace
