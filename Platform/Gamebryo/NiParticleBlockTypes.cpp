// Adds the kit's particle block types to the main library's list, so they are
// registered and removed with the library's own names.

#include "Platform/Gamebryo/NiMainLibrary.h"
#include "Platform/Gamebryo/NiPSysAgeDeathModifier.h"
#include "Platform/Gamebryo/NiPSysBombModifier.h"
#include "Platform/Gamebryo/NiPSysColliderManager.h"
#include "Platform/Gamebryo/NiPSysEmitterCtlr.h"
#include "Platform/Gamebryo/NiPSysGravityModifier.h"
#include "Platform/Gamebryo/NiPSysPlanarCollider.h"
#include "Platform/Gamebryo/NiPSysSphericalCollider.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiParticlesData.h"

#include <iterator>

namespace {

// Pairs the block name of each concrete particle class with the function that makes an empty
// object for it. Abstract classes such as NiPSysModifier have no entry, since no object of them
// can be made. A new concrete class needs its own line here to join the list.
const NiMainLibrary::BlockType kBlockTypes[] = {
    {"NiParticleSystem", &NiParticleSystem::CreateObject},
    {"NiParticlesData", &NiParticlesData::CreateObject},
    {"NiPSysAgeDeathModifier", &NiPSysAgeDeathModifier::CreateObject},
    {"NiPSysEmitterCtlr", &NiPSysEmitterCtlr::CreateObject},
    {"NiPSysGravityModifier", &NiPSysGravityModifier::CreateObject},
    {"NiPSysBombModifier", &NiPSysBombModifier::CreateObject},
    {"NiPSysColliderManager", &NiPSysColliderManager::CreateObject},
    {"NiPSysPlanarCollider", &NiPSysPlanarCollider::CreateObject},
    {"NiPSysSphericalCollider", &NiPSysSphericalCollider::CreateObject},
};

// The constant exists for the call that initialises it, which runs during static initialisation.
// The table stands above it in the same file, so it is ready by then.
const bool g_added = NiMainLibrary::InsertBlockTypesAfterKitNames(kBlockTypes, std::size(kBlockTypes));

}  // namespace
