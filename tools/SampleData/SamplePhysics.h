#pragma once
// SamplePhysics: the collision of the sample data's physics models, each a
// body on a drawn box whose collision reaches past the drawn faces, so the
// collision display shows over them (sizes in kSamplePhysicsHalfSize):
//   crate      a dynamic convex hull of a cube's eight corners (mass 10)
//   cylinders  a fixed list of two convex-transformed cylinders, crossed
//   rock       a fixed compressed mesh of the box's twelve triangles under a MOPP tree
// Built through the wrappers' records, as a file's load builds them.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkpWorld.h"

class NiNode;
class phxCollisionObject;

namespace SampleData {

// Half the edge of the sample physics models' collision, in physics units
// (36 world units: the drawn crate's and rock's 32 and a margin).
constexpr float kSamplePhysicsHalfSize = 36.0f / 69.99125f;

NiPointer<phxCollisionObject> SampleCrateCollision();
NiPointer<phxCollisionObject> SampleCylindersCollision();
NiPointer<phxCollisionObject> SampleRockCollision();

// The sample sword's collision: a fixed convex hull of a thin box along z
// (physics units) on the weapon layer, 5.
NiPointer<phxCollisionObject> SampleSwordCollision();

// A fixed box of the half extents (physics units) on the static layer.
NiPointer<phxCollisionObject> SampleBoxCollision(const hkVector4& halfExtents);
// A fixed box body of the half extents (physics units) on the trees layer,
// centred on its root: the sample tree's trunk, which decals are cast onto.
NiPointer<phxCollisionObject> SampleTreeCollision(const hkVector4& halfExtents);

// A dynamic box body (mass 10, clutter layer) of the half size (world units)
// whose shape is of the material (a material type's ID, which gives its
// buoyancy).
NiPointer<phxCollisionObject> SampleFloatingBoxCollision(float halfSize, uint32_t material);

// The navmesh door's collision: a fixed convex hull of the physics models'
// cube on the given layer.
NiPointer<phxCollisionObject> SampleNavDoorCollision(uint32_t layer);

// The sample ground's collision: a fixed convex hull of the corners
// (physics units, in the model's frame) on the static layer.
NiPointer<phxCollisionObject> SampleGroundCollision(const std::vector<hkVector4>& corners);

// Gives each bone (parents[i] indexes bones, -1 for none; a parent comes
// before its children) a blend collision object holding a keyframed box body
// of halfSize (physics units) where the bone stands in its top bone's
// parent, and joins each to its parent at its own origin (where the bone
// turns) by a ragdoll joint with one position motor.
void AttachRagdollBodies(const std::vector<NiNode*>& bones, const std::vector<int>& parents, float halfSize);

// The sample ragdoll's skeleton (model path kSampleRagdollModel under
// Meshes): "Bip01" above a pelvis 70 units up, a spine and head above it and
// an upper arm beside it, each bone a blend collision object holding a
// keyframed box body where the bone stands, each joined to its parent bone
// at the parent's origin by a ragdoll joint with one position motor.
constexpr const char* kSampleRagdollModel = "Actors\\Sample\\SampleRagdoll.nif";
NiPointer<NiNode> SampleRagdollSkeleton();
// The same skeleton under a fade node named "SamplePosedRagdoll" (model path
// kSamplePosedRagdollModel under Meshes): a placed object's model, which a
// reference can hold a pose of.
constexpr const char* kSamplePosedRagdollModel = "Sample\\PosedRagdoll.nif";
NiPointer<NiNode> SamplePosedRagdollModel();

// The sample action model (kSampleActionsModel under Meshes): a lamp hanging
// from a fixed anchor on a two-link ball-socket chain, a fan spun by a motor
// action, two boxes joined by a spring and a dashpot (and an angular
// dashpot), two liquid bodies of one node, and an "HKE" physics extra data
// on the root that lists the chain and the spring. Child order: anchor,
// link, lamp, fan, spring A, spring B, liquid 1, liquid 2. The root is a
// fade node flagged as a dynamic model of many bodies, with a fixed body of
// its own that neither collides nor shows.
constexpr const char* kSampleActionsModel = "Sample\\PhysicsActions.nif";
// Half the edge of its bodies' boxes, in world units.
constexpr float kSampleActionBodyHalfSize = 36.0f / 5.0f;
NiPointer<NiNode> SampleActionsModel();

}  // namespace SampleData
