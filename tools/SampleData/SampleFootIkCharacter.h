#pragma once
// SampleFootIkCharacter: a behaviour project of a pair of legs whose
// character carries foot IK driver info, and a model of those legs, for the
// foot placement's tests.
//
// The project (kSampleFootIkProject under Meshes\) has an animation
// skeleton "Pelvis" 30 world units above the model's origin, then for each
// side a thigh at the pelvis (5 units to the left or right), a calf 15 below
// the thigh and a foot (the ankle) 15 below the calf, the knees a little
// forward, so that both ankles stand at the model's origin height. Each leg
// bends its knee about the calf's y axis; casts reach 20 units above and
// below an ankle. The root behaviour plays one clip that holds that pose.

#include <string>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace SampleData {

constexpr const char* kSampleFootIkProject = "Actors\\Legs\\Legs.hkx";
// The ankles' bone names, left then right.
constexpr const char* kSampleFootIkLeftFoot = "L Foot";
constexpr const char* kSampleFootIkRightFoot = "R Foot";
// World units from the model's origin to a foot, sideways (y).
constexpr float kSampleFootIkFootSide = 5.0f;

bool WriteSampleFootIkProject(const std::string& folder, Result& result);
// The legs' model, its nodes named as the skeleton's bones.
NiPointer<NiNode> MakeSampleFootIkModel(const NiPoint3& origin);

}  // namespace SampleData
