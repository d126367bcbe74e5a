/*
 * Extends the kit's main library list with further block types by handing it a table of names and
 * creation functions.
 */
#include "QXMain/QXParticleBlockTypes.h"

#include "Platform/Gamebryo/NiMainLibrary.h"
#include "QXMain/QXLagBoneController.h"
#include "QXMain/QXMasterParticleSystem.h"
#include "QXMain/QXPSysArrayEmitter.h"
#include "QXMain/QXPSysMultiTargetEmitterCtlr.h"
#include "QXMain/QXWindModifier.h"

#include <iterator>

namespace {

// Pairs each block name with the function that creates it; static storage keeps the table's
// address valid after the call below.
const NiMainLibrary::BlockType kBlockTypes[] = {
    {"QXWindModifier", &QXWindModifier::CreateObject},
    {"QXPSysArrayEmitter", &QXPSysArrayEmitter::CreateObject},
    {"QXPSysMultiTargetEmitterCtlr", &QXPSysMultiTargetEmitterCtlr::CreateObject},
    {"QXMasterParticleSystem", &QXMasterParticleSystem::CreateObject},
    {"QXLagBoneController", &QXLagBoneController::CreateObject},
};

}  // namespace

void QXParticleBlockTypes::AddToMainLibrary() { NiMainLibrary::InsertBlockTypesAfterKitNames(kBlockTypes, std::size(kBlockTypes)); }
