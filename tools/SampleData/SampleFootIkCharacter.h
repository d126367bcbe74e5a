#pragma once
// SampleFootIkCharacter: a behaviour project of a pair of legs whose
// character carries foot IK driver info, and a model of those legs, for the
// foot placement's tests and the sample cell's legs.
//
// The project (kSampleFootIkProject under Meshes\) has an animation
// skeleton "Pelvis" 30 world units above the model's origin, then for each
// side a thigh at the pelvis (5 units to the left or right), a calf 15 below
// the thigh and a foot (the ankle) 15 below the calf, the knees a little
// forward, so that both ankles stand at the model's origin height. Each leg
// bends its knee about the calf's y axis; casts reach 20 units above and
// below an ankle. A "Head" 20 above the pelvis faces y (the knees bend
// towards x).
//
// The root behaviour holds that pose from a clip. Its first state measures
// the character's distance to kSampleLegsTarget and raises "Near" within
// kSampleLegsNearDistance, which switches to the second state: there the
// head looks at that target (a look-at modifier, cone 90 degrees, full
// gain), so a turned head shows that the trigger's event reached the graph.

#include <cstdint>
#include <string>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace SampleData {

constexpr const char* kSampleFootIkProject = "Actors\\Legs\\Legs.hkx";
// The ankles' bone names, left then right.
constexpr const char* kSampleFootIkLeftFoot = "L Foot";
constexpr const char* kSampleFootIkRightFoot = "R Foot";
constexpr const char* kSampleFootIkHead = "Head";
// World units from the model's origin to a foot, sideways (y).
constexpr float kSampleFootIkFootSide = 5.0f;
// The world point the legs measure their distance to and look at (where the
// sample cylinders stand) and the distance within which they raise "Near".
constexpr float kSampleLegsTarget[3] = {kSamplePhysicsObjects[1].m_position[0], kSamplePhysicsObjects[1].m_position[1],
                                        kSamplePhysicsObjects[1].m_position[2]};
constexpr float kSampleLegsNearDistance = 256.0f;

// The sample legs in the sample cell: a movable static whose model
// (relative to "Meshes\") names this project as its behaviour graph, with a
// grey box before the head, which the head's turn swings aside. They
// stand right of the models' row, in front of it, the target 30 degrees to
// the left of the head's rest direction.
constexpr const char* kSampleLegsEditorID = "SampleLegs";
constexpr const char* kSampleLegsModel = "Actors\\Legs\\Legs.nif";
constexpr const char* kSampleLegsTexture = "textures\\sample\\legs.dds";
constexpr uint32_t kSampleLegsTexel = 0xFFD0D0D0u;
constexpr float kSampleLegsPosition[3] = {480.0f, -100.0f, 0.0f};
constexpr float kSampleLegsHeadBoxHalfSize = 10.0f;
constexpr float kSampleLegsHeadBoxDistance = 40.0f;  // before the head's origin

// The legs' feet carry small boxes sitting on the ankles, the left red, the
// right blue, so that the feet's heights show.
constexpr float kSampleLegsFootBoxHalfSize = 4.0f;
constexpr const char* kSampleLegsLeftFootTexture = "textures\\sample\\legsleftfoot.dds";
constexpr const char* kSampleLegsRightFootTexture = "textures\\sample\\legsrightfoot.dds";
constexpr uint32_t kSampleLegsLeftFootTexel = 0xFFE03020u;
constexpr uint32_t kSampleLegsRightFootTexel = 0xFF2040E0u;

// The sloped ground the legs stand on: a movable static placed at the legs'
// origin whose model is a green slab turned about x so that its top rises
// one unit per unit towards +y, with a fixed body of the slab's shape. Its
// top passes kSampleGroundHeight above the legs' origin, so the left foot's
// ground lies 5 units higher and the right foot's 5 lower, both within the
// feet's casts.
constexpr const char* kSampleGroundEditorID = "SampleGround";
constexpr const char* kSampleGroundModel = "Sample\\Ground.nif";
constexpr const char* kSampleGroundTexture = "textures\\sample\\ground.dds";
constexpr uint32_t kSampleGroundTexel = 0xFF40A040u;
constexpr float kSampleGroundHeight = 9.0f;
constexpr float kSampleGroundSlopeDegrees = 45.0f;
constexpr float kSampleGroundHalfExtents[3] = {20.0f, 24.0f, 4.0f};  // world units, along the slab

// The sample tween: a second pair of legs (their project's rig and clip,
// no foot IK) whose graph, once it starts, slides the reference from
// kSampleTweenStart onto the mark kSampleTweenMark over kSampleTweenSeconds
// with a tweener modifier. Their pelvis carries a small slate box.
constexpr const char* kSampleTweenEditorID = "SampleTween";
constexpr const char* kSampleTweenModel = "Actors\\Legs\\LegsTween.nif";
constexpr float kSampleTweenStart[3] = {560.0f, -160.0f, 0.0f};
constexpr float kSampleTweenMark[3] = {640.0f, -120.0f, 0.0f};
constexpr float kSampleTweenSeconds = 0.5f;

bool WriteSampleFootIkProject(const std::string& folder, Result& result);
// The sample tween's project (kSampleTweenModel's graph file) beside the
// legs' project, whose rig and clip it names.
bool WriteSampleTweenProject(const std::string& folder, Result& result);
// WriteBehaviorObjectsFile with the studio's own node classes as well.
bool WriteStudioBehaviorObjectsFile(const std::string& folder, const std::string& relative, const std::string& objects,
                                    Result& result);
// The legs' model, its nodes named as the skeleton's bones, under root (a
// new node named "Legs" when null).
NiPointer<NiNode> MakeSampleFootIkModel(const NiPoint3& origin, NiNode* root = nullptr);

}  // namespace SampleData
