// Adds the engine's particle and bone-lag block types to the kit's main
// library list, so they are registered (and removed) with the library.

#include "Platform/Gamebryo/NiMainLibrary.h"
#include "QXMain/QXLagBoneController.h"
#include "QXMain/QXMasterParticleSystem.h"
#include "QXMain/QXPSysArrayEmitter.h"
#include "QXMain/QXPSysMultiTargetEmitterCtlr.h"
#include "QXMain/QXWindModifier.h"

#include <iterator>

namespace {

const NiMainLibrary::BlockType kBlockTypes[] = {
    {"QXWindModifier", &QXWindModifier::CreateObject},
    {"QXPSysArrayEmitter", &QXPSysArrayEmitter::CreateObject},
    {"QXPSysMultiTargetEmitterCtlr", &QXPSysMultiTargetEmitterCtlr::CreateObject},
    {"QXMasterParticleSystem", &QXMasterParticleSystem::CreateObject},
    {"QXLagBoneController", &QXLagBoneController::CreateObject},
};

const bool g_added = NiMainLibrary::InsertBlockTypesAfterKitNames(kBlockTypes, std::size(kBlockTypes));

}  // namespace
