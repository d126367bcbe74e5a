// Adds the studio's particle modifiers to the kit's main library list, so
// they are registered (and removed) with the library's own names.

#include "Gamebryo/CoreLibs/NiParticle/QXPSysScaleModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysStripUpdateModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysSubTexModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXParentVelocityModifier.h"
#include "Platform/Gamebryo/NiMainLibrary.h"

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
    {"QXParentVelocityModifier", &QXParentVelocityModifier::CreateObject},
    {"QXPSysStripUpdateModifier", &QXPSysStripUpdateModifier::CreateObject},
    {"QXStripPSysData", &QXStripPSysData::CreateObject},
    {"QXPSysSubTexModifier", &QXPSysSubTexModifier::CreateObject},
    {"QXPSysScaleModifier", &QXPSysScaleModifier::CreateObject},
};

bool AddStudioParticleBlockTypes() {
  for (const BlockType& type : kBlockTypes) {
    NiMainLibrary::InsertBlockType(type.m_name, type.m_create, NiMainLibrary::Place::AFTER, kAfter);
  }
  return true;
}

const bool g_added = AddStudioParticleBlockTypes();

}  // namespace
