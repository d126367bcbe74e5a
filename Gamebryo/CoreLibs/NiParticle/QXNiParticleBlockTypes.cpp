// Adds the studio's particle modifiers to the kit's main library list, so
// they are registered (and removed) with the library's own names.

#include "Gamebryo/CoreLibs/NiParticle/QXPSysScaleModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysStripUpdateModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysSubTexModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXParentVelocityModifier.h"
#include "Platform/Gamebryo/NiMainLibrary.h"

#include <iterator>

namespace {

const NiMainLibrary::BlockType kBlockTypes[] = {
    {"QXParentVelocityModifier", &QXParentVelocityModifier::CreateObject},
    {"QXPSysStripUpdateModifier", &QXPSysStripUpdateModifier::CreateObject},
    {"QXStripPSysData", &QXStripPSysData::CreateObject},
    {"QXPSysSubTexModifier", &QXPSysSubTexModifier::CreateObject},
    {"QXPSysScaleModifier", &QXPSysScaleModifier::CreateObject},
};

const bool g_added = NiMainLibrary::InsertBlockTypesAfterKitNames(kBlockTypes, std::size(kBlockTypes));

}  // namespace
