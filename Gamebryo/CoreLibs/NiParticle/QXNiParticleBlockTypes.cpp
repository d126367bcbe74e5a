/*
 * Pairs particle class names with their create functions in one constant table and hands that
 * table to the kit's main library list in a single call.
 */
#include "Gamebryo/CoreLibs/NiParticle/QXNiParticleBlockTypes.h"

#include "Gamebryo/CoreLibs/NiParticle/QXPSysHavokUpdateModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysInheritVelocityModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysRecycleBoundModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysScaleModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysStripUpdateModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"
#include "Gamebryo/CoreLibs/NiParticle/QXStripParticleSystem.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysSubTexModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXParentVelocityModifier.h"
#include "Platform/Gamebryo/NiMainLibrary.h"

#include <iterator>

namespace {

// A new block type needs a row here and the include of its header above. In the Havok,
// recycle-bound, inherit-velocity and scale rows the string equals the name in the class's
// ms_RTTI, so change both together.
const NiMainLibrary::BlockType kBlockTypes[] = {
    {"QXParentVelocityModifier", &QXParentVelocityModifier::CreateObject},
    {"QXPSysStripUpdateModifier", &QXPSysStripUpdateModifier::CreateObject},
    {"QXStripParticleSystem", &QXStripParticleSystem::CreateObject},
    {"QXStripPSysData", &QXStripPSysData::CreateObject},
    {"QXPSysHavokUpdateModifier", &QXPSysHavokUpdateModifier::CreateObject},
    {"QXPSysRecycleBoundModifier", &QXPSysRecycleBoundModifier::CreateObject},
    {"QXPSysInheritVelocityModifier", &QXPSysInheritVelocityModifier::CreateObject},
    {"QXPSysSubTexModifier", &QXPSysSubTexModifier::CreateObject},
    {"QXPSysScaleModifier", &QXPSysScaleModifier::CreateObject},
};

}  // namespace

// The count comes from the array itself, so a new row needs no edit here. The table has static
// storage, so its rows stay valid after this call.
void QXNiParticleBlockTypes::AddToMainLibrary() { NiMainLibrary::InsertBlockTypesAfterKitNames(kBlockTypes, std::size(kBlockTypes)); }
