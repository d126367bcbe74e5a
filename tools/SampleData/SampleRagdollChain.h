#pragma once
// SampleRagdollChain: a behaviour project whose rig has a ragdoll over a
// chain of bones, and a model of that chain whose bones carry the ragdoll's
// bodies and joints, for the ragdoll drive's tests and benchmark.
//
// The project (kSampleRagdollChainProject under Meshes\) has an animation
// skeleton of the bones "Root", "Spine", "Head", then "Bone3", "Bone4"...,
// each 10 world units above its parent, a ragdoll skeleton of the same
// chain named "Ragdoll_" + the bone's name, both mappers mapping bone i to
// bone i, and a root behaviour of one clip (no animation: the reference pose).
// The model's nodes bear the animation bones' names; each bone's node holds
// a box body where the bone stands, joined to its parent's body by a ragdoll
// joint the child's body holds.

#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRagdollConstraint.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace SampleData {

constexpr const char* kSampleRagdollChainProject = "Actors\\Doll\\Doll.hkx";
// World units between a bone and its parent.
constexpr float kSampleRagdollChainBoneLength = 10.0f;

// The name of bone i of the chain.
std::string SampleRagdollChainBoneName(int bone);
// Writes the project's files for a chain of bones (at least 1) under folder;
// rootBehavior, when given, is the root behaviour's objects (the studio's
// nodes allowed) instead of the one clip.
bool WriteSampleRagdollChainProject(const std::string& folder, int bones, Result& result,
                                    const std::string& rootBehavior = std::string());

// The sample doll in the sample cell: a movable static whose model
// (kSampleDollModel under Meshes\) is the chain's two bones, "Root" and
// "Spine", carrying keyframed ragdoll bodies, sunk into a second sample
// ground. Its graph (the chain's project) starts watching the root's body
// with a ragdoll contact listener; the contact with the ground raises
// "Touch", whose state slides the doll onto kSampleDollMark with a tweener.
constexpr const char* kSampleDollEditorID = "SampleDoll";
constexpr const char* kSampleDollModel = "Actors\\Doll\\Doll.nif";
constexpr float kSampleDollPosition[3] = {300.0f, -200.0f, 0.0f};
constexpr float kSampleDollMark[3] = {300.0f, -260.0f, 0.0f};
// The sample doll's project and model.
bool WriteSampleDollProject(const std::string& folder, Result& result);
NiPointer<NiNode> MakeSampleDollModel();

struct SampleRagdollChainModel {
  NiPointer<NiNode> m_model;                                   // named "Doll"
  std::vector<NiPointer<NiNode>> m_nodes;                      // the bones, then the extra nodes
  std::vector<NiPointer<phxRigidBody>> m_bodies;               // in the nodes' order
  std::vector<NiPointer<phxCollisionObject>> m_objects;        // beside the bodies
  std::vector<NiPointer<phxRagdollConstraint>> m_joints;       // of bone 1, bone 2...
};

// The model of a chain of bones placed with its root at origin (world
// units): the first bodies bones carry bodies of the motion type, and
// extra more nodes under the model ("Extra0"...) carry one each.
SampleRagdollChainModel MakeSampleRagdollChainModel(int bones, int bodies, int extra, hkpMotionType type,
                                                    const NiPoint3& origin);

}  // namespace SampleData
