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

bool AddParticleBlockTypes() {
  for (const BlockType& type : kBlockTypes) {
    NiMainLibrary::InsertBlockType(type.m_name, type.m_create, NiMainLibrary::Place::AFTER, kAfter);
  }
  return true;
}

const bool g_added = AddParticleBlockTypes();

}  // namespace
