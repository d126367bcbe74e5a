/*
 * Links physics bodies to references and game data: whether a ragdoll state holds, how strongly
 * water lifts a body, and which reference stands behind a collidable. The buoyancy path runs from
 * the body to its shape wrapper and its material types, then uses the collision filter info to
 * pick a multiplier from the game settings. The defaults of those settings stand in a table at the
 * end, and the lookups carry the same numbers as fallbacks, so the two must be changed together.
 * Nothing is kept between calls.
 */
#include "QRNShared/Havok/QRNPhysicsGlue.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <vector>

#include "Platform/Havok/hkpCompressedMeshShape.h"
#include "Platform/Havok/hkpListShape.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxShapeCollection.h"
#include "QXHavok/phxUtilFunctions.h"
#include "QXMain/QXXFlags.h"
#include "QXMain/Setting.h"

namespace {

// An unknown material gives 0 and still counts as a child in an average: children of 0.5 and
// unknown come out at 0.25.
float GlueMaterialBuoyancy(uint32_t material) {
  const VLTMaterialType* type = VLTMaterialType::Find(material);
  return type != nullptr ? type->GetBuoyancy() : 0.0f;
}

float GlueGameSetting(const char* name, float fallback) {
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  return setting != nullptr ? setting->GetFloat() : fallback;
}

// The child shape keys of a kit container, in its key order.
void GlueChildKeys(const hkpShape* shape, std::vector<uint32_t>& keys) {
  if (const auto* list = dynamic_cast<const hkpListShape*>(shape)) {
    for (uint32_t key = list->getFirstKey(); key != hkpListShape::kInvalidKey; key = list->getNextKey(key))
      keys.push_back(key);
  } else if (const auto* mesh = dynamic_cast<const hkpCompressedMeshShape*>(shape)) {
    // A mesh without a tree adds no keys, and neither does a shape of another class, so the caller
    // must expect an empty list.
    if (const hkpCompressedMeshBvh* bvh = mesh->getBvh().get())
      for (uint32_t i = 0; i < bvh->getNumTriangles(); ++i) keys.push_back(bvh->getShapeKey(int32_t(i)));
  }
}

}  // namespace

bool HasRagdollState(const QRNObjectREFR* reference, const NiAVObject* node) {
  // A reference without an NPC base falls through to the flags of the node.
  if (reference != nullptr && reference->HasNPCBase()) return reference->IsActorInState();
  const QXXFlags* flags = QXXFlags::FindIn(node);
  return flags != nullptr && flags->HasFlags(0x08u | 0x40u);
}

float GetBuoyancyFactor(const phxRigidBody* body) {
  if (body == nullptr) return 0.0f;
  // 1. The material buoyancy.
  phxShape* shape = body->GetShapeWrapper();
  float buoyancy = 0.0f;
  if (phxShapeCollection* collection = shape != nullptr ? shape->AsShapeCollection() : nullptr) {
    std::vector<uint32_t> keys;
    GlueChildKeys(collection->GetKitShape().get(), keys);
    // A collection without children lifts as an unknown material.
    if (!keys.empty()) {
      float sum = 0.0f;
      for (uint32_t key : keys) sum += GlueMaterialBuoyancy(collection->GetChildMaterial(key));
      buoyancy = sum / float(keys.size());
    }
  } else if (shape != nullptr) {
    buoyancy = GlueMaterialBuoyancy(shape->GetMaterial());
  }
  // 2. Bipeds by body part.
  const uint32_t info = body->GetBody() != nullptr ? body->GetBody()->getCollisionFilterInfo() : 0;
  // A wrapper without a kit body has info 0 here; the layer and the part are both read from this
  // one value.
  const uint32_t layer = phxCollisionFilter::LayerOf(info);
  if (layer != phxCollisionFilter::kLayerBiped && layer != phxCollisionFilter::kLayerDeadBiped &&
      layer != phxCollisionFilter::kLayerBipedNoCC) {
    return buoyancy;
  }
  const float bodyMult = GlueGameSetting("fBuoyancyMultBody", 1.0f);
  // Zero and negative buoyancy take the body multiplier whatever the part. The negative extremity
  // factor would otherwise turn sinking into lift: -0.5 * -0.3 = 0.15. NaN fails the comparison
  // too and ends here.
  if (!(buoyancy > 0.0f)) return buoyancy * bodyMult;
  switch (phxCollisionFilter::PartOf(info)) {
    case 1: case 2: case 3: case 4: case 5: case 8: case 11: case 14:
      return buoyancy * bodyMult;
    case 17: case 18: case 19: case 20: case 21:
      return 0.0f;
    case 6: case 7: case 9: case 10: case 12: case 13: case 15: case 16: case 22:
      // With the default factor a limb pulls down while the trunk lifts: 0.5 * -0.3 = -0.15.
      return buoyancy * GlueGameSetting("fBuoyancyMultExtremity", -0.3f);
    default:
      return buoyancy;
  }
}

// The smart pointer holds the scene node while its reference is looked up; a collidable without a
// node gives null.
QRNObjectREFR* FindReferenceForCollidable(const hkpEntity* collidable) {
  NiPointer<NiAVObject> node = phxUtilFunctions::GetSceneObjectFromCollidable(collidable);
  return node != nullptr ? QRNObjectREFR::FindForNode(node) : nullptr;
}

namespace {

// How water lifts bipeds' body parts; dynamic bodies thicker than the extent (physics units) or slower than the speed (units a second) are debris.
constexpr GameSettingTableEntry kPhysicsGlueGameSettings[] = {
    FloatGameSetting("fBuoyancyMultBody", 1.0f),
    FloatGameSetting("fBuoyancyMultExtremity", -0.3f),
    FloatGameSetting("fDebrisMinExtent", 2.0f),
    FloatGameSetting("fDebrisMaxVelocity", 25.0f),
};
// Checked at compile time, so an entry that breaks the table's rules stops the build.
static_assert(IsGameSettingTableSound(kPhysicsGlueGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> PhysicsGlueGameSettings() { return kPhysicsGlueGameSettings; }
