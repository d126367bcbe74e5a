#pragma once
// SampleDataBuilder: writes a small but real Data folder with the project's
// own writers, for tests and scripts/run:
//
//   Vardel.qdm          master: one record of every form type that has a
//                       factory (editor ID, full name and a DATA word; the
//                       form classes that exist read and write them their way),
//                       in the sample cell's children group one reference
//                       of the sample static (the barrel, with its model) and
//                       one of the sample door beside it, and in the sample worldspace's
//                       children group exterior cell (0, 0) with flat land of
//                       one vertex colour (kSampleLandColour), its quadrant 0
//                       painted with the seed land texture, on which the seed
//                       grass grows (SampleGrass.h), and beside it cell (1, 0)
//                       of flat land under water
//   VardelSample.qdp    plugin of Vardel.qdm: overrides three master forms
//                       (one of them deleted) and adds two new forms
//   Vardel.qxa          archive with a model and a texture
//   Meshes\Sample\Crate.nif, Textures\Sample\Crate.dds   loose files (a lit box, its texture with mips)
//   Meshes\Sample\Barrel.nif, Door.nif, Textures\Sample\Barrel.dds, Door.dds   the sample static's and door's
//   Meshes\MarkerX.nif ... (kSampleMarkerModels)          the built-in markers' models
//   Sound\FX\SampleTone.wav                             the sample sound descriptor's tone
//   Textures\Landscape\Dirt02.dds, Dirt02_N.dds        the land's default textures
//   Meshes\Landscape\Grass\SampleGrass.nif, Textures\Landscape\Grass\SampleGrass.dds   the grass blade
//   Grass\SampleWRLDx0000y0000.gid                      the exterior cell's grass cache
//   Textures\Blood\FXBloodFlare.dds, Textures\Effects\ProjectedNoise.dds,
//   Textures\Effects\HighFrequencyNormals.dds            the textures the shaders load when they start
//   shadersfx\Shaders001.fxp, shadersfx\Imagespace002.fxp  shader packages
//   shadersfx\Lighting\059\*.fxp, Shaders\Lighting.fx     lighting packages and FX source
//   Shaders\Utility.fx                                     utility FX source
//   Shaders\Effect.fx                                     effect FX source (its programs in the shared package)
//   Shaders\Sky.fx, Shaders\Water.fx                      sky and water FX sources (likewise)
//   Meshes\Water\DefaultProceduralWater.NIF, Textures\Water\SampleWaterNoise.dds   the cells' automatic
//                       water (a water-shader surface) and the sample water type's noise normal map
//   Scripts\*.oex                                        the sample scripts' compiled files (SampleScripts.h)
//
// Each folder has one spelling ("shadersfx", as the program's own cache
// folders are named); the program finds the files whatever case it asks in.
// The records go through QRNFile's writer (CreateQRN, forms' SaveForm,
// RewriteHeaderData, CloseQRN), so the files have the layout the reader
// expects. UI-thread code like the writer itself; not thread-safe.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/FxpPack/FxpBuilder.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/QRNForms/World/LandData.h"

namespace QXShaderStaging {
struct ProgramTables;
}

namespace SampleData {

constexpr const char* kMasterName = "Vardel.qdm";
constexpr const char* kPluginName = "VardelSample.qdp";
constexpr const char* kArchiveName = "Vardel.qxa";
constexpr const char* kLooseModel = "Meshes/Sample/Crate.nif";
// The models of the sample static (a barrel) and the sample door, loose
// files relative to "Meshes\"; the door's texels are all of one colour (ARGB).
// The models made for other form types than statics (actors' heads and
// skeletons, armour, weapons, trees) lie in folders named for them.
constexpr const char* kSampleBarrelModel = "Sample\\Barrel.nif";
constexpr const char* kSampleDoorModel = "Sample\\Door.nif";
constexpr uint32_t kSampleDoorTexel = 0xFF3060C0u;
// The sample NPC's face: its head part's model and TRI files (relative to
// "Meshes\"), the face's pale texel (ARGB), and the race's tint mask
// (relative to "Textures\"), painted magenta over the whole face.
constexpr const char* kSampleHeadModel = "Actors\\Sample\\SampleHead.nif";
constexpr const char* kSampleHeadTri = "Actors\\Sample\\SampleHead.tri";
constexpr const char* kSampleHeadRaceTri = "Actors\\Sample\\SampleHeadRaces.tri";
constexpr const char* kSampleHeadChargenTri = "Actors\\Sample\\SampleHeadChargen.tri";
constexpr const char* kSampleTintMask = "Sample\\FaceTint.dds";
constexpr uint32_t kSampleFaceTexel = 0xFFF0C0C0u;
constexpr uint32_t kSampleTintColor = 0x00FF00FFu;  // bytes R, G, B from the lowest
// The sample race's skeleton (relative to "Meshes\\"): "NPC Root [Root]" and
// "NPC Head [Head]" at the NPC's origin, and "WeaponSword" beside it. The
// sample NPC's outfit is the sample armour, whose addon's model is a cyan
// block in front of the head, weight-morphed: the light block (the addon's
// model, "_0") and the heavy one ("_1"), of these half widths along x.
constexpr const char* kSampleSkeletonModel = "Actors\\Sample\\Skeleton.nif";
constexpr const char* kSampleArmourModel = "Armor\\Sample\\Armour_0.nif";
constexpr const char* kSampleHeavyArmourModel = "Armor\\Sample\\Armour_1.nif";
constexpr float kSampleArmourHalfWidth[2] = {4.0f, 20.0f};
// The sample NPC carries the sample sword (a one-handed sword), whose model
// hangs at the skeleton's sword node by its "Prn" extra data and has a
// weapon-layer body (SamplePhysics.h).
constexpr const char* kSampleSwordModel = "Weapons\\Sample\\Sword.nif";
constexpr const char* kSampleSwordNode = "WeaponSword";
constexpr float kSampleSwordNodeX = 40.0f;
constexpr uint32_t kSampleArmourTexel = 0xFF20D0C0u;
// The physics models of the sample cell, each a movable static with one
// reference: a drawn box whose collision (SamplePhysics.h) the collision
// display draws, in the barrel's row: the rock left of the barrel, the
// cylinders (crossed, reaching out of their small box) right of the door.
// The crate is dynamic and stands above the rock: with the simulation on and
// the crate selected it falls onto the rock. Models relative to "Meshes\\".
struct SamplePhysicsObject {
  const char* m_editorID;
  const char* m_model;
  float m_position[3];
  float m_drawnHalfSize;  // of the drawn box (world units)
};
constexpr SamplePhysicsObject kSamplePhysicsObjects[] = {
    {"SamplePhysicsCrate", "Sample\\PhysicsCrate.nif", {-50.0f, 64.0f, 200.0f}, 32.0f},
    {"SamplePhysicsCylinders", "Sample\\PhysicsCylinders.nif", {384.0f, 64.0f, 0.0f}, 16.0f},
    {"SamplePhysicsRock", "Sample\\PhysicsRock.nif", {-64.0f, 64.0f, 0.0f}, 32.0f},
};
// Their texture's texels (ARGB): a slate grey, bluer than green so it is
// neither the barrel's brown nor the door's blue under the red light.
constexpr const char* kSamplePhysicsTexture = "textures\\sample\\physics.dds";
constexpr uint32_t kSamplePhysicsTexel = 0xFF607088u;
// The sample interior's ambient colour (0x00BBGGRR); its directional light is white.
constexpr uint32_t kSampleCellAmbient = 0x00606060u;
// The built-in markers' models, loose files relative to "Meshes\".
constexpr const char* kSampleMarkerModels[] = {"MarkerX.nif",       "MarkerXHeading.nif", "MarkerTeleport.nif",
                                               "Marker_Travel.nif", "Marker_North.nif",   "Marker_Map.NIF",
                                               "marker_sound.nif",  "marker_decal.nif"};
// The sample sound descriptor's tone (a PCM file of kSampleToneFrequency Hz
// at half of full scale, kSampleToneSeconds long, mono 16-bit 44100 Hz),
// relative to the Data folder, and the path its descriptor stores.
constexpr const char* kSampleToneFile = "Sound/FX/SampleTone.wav";
constexpr const char* kSampleToneSoundPath = "FX\\SampleTone.wav";
constexpr float kSampleToneFrequency = 440.0f;
constexpr uint32_t kSampleToneSeconds = 2;
// The sample single track's theme (the tone again), relative to the Data
// folder, and the path the track stores (the music folder and the name).
// A voice line of the sample voice type: its lip data as a ".lip" file and
// as a ".fuz" voice file carrying the tone as its audio (relative to the
// Data folder). The animation has kSampleVoiceLipFrames frames of 16
// targets with head channels; target 0 opens and closes once.
constexpr const char* kSampleVoiceLipFile = "Sound/Voice/Vardel.qdm/SampleVTYP/SampleVoiceLine.lip";
constexpr const char* kSampleVoiceFuzFile = "Sound/Voice/Vardel.qdm/SampleVTYP/SampleVoiceLine.fuz";
constexpr uint32_t kSampleVoiceLipFrames = 30;
// The voice WAV (44,100 Hz tone) of the sample info's first response, whose
// ".lip" the editor's facial animation run makes beside it.
constexpr const char* kSampleInfoVoiceFile = "Sound/Voice/Vardel.qdm/SampleVTYP/SampleQUST_SampleTopic_0000083E_1.wav";
// The voice analysis kit's data file, which must exist before lip files are
// made; ours is a marker whose text says so.
constexpr const char* kVoiceKitDataFile = "Sound/Voice/Processing/FonixData.cdf";
constexpr const char* kSampleThemeFile = "Music/SampleTheme.wav";
constexpr const char* kSampleThemeTrackPath = "Data\\Music\\SampleTheme.wav";
// The sample behaviour project (under Meshes\): a character whose rig has a
// ragdoll, a root behaviour referencing another, and three annotated
// animations.
constexpr const char* kSampleBehaviorProject = "Actors\\Sample\\Sample.hkx";
constexpr const char* kSampleCreatureProject = "Actors\\SampleCreature\\SampleCreature.hkx";
constexpr const char* kSampleAnimations[] = {"Idle.hkx", "Walk.hkx", "Hit.hkx"};
// The sample creature: a movable static whose model (relative to "Meshes\")
// is the sample project's skeleton, Bip01 > Bip01 Spine, with a yellow-green box on
// the spine; the model's name gives it the sample project as its behaviour
// graph, whose idle swings the spine (and the box) between 45 and 90 degrees.
// It stands left of the rock, beyond the sample light's reach.
constexpr const char* kSampleCreatureEditorID = "SampleCreature";
constexpr const char* kSampleCreatureModel = "Actors\\Sample\\Sample.nif";
constexpr const char* kSampleCreatureTexture = "textures\\sample\\creature.dds";
constexpr uint32_t kSampleCreatureTexel = 0xFFC0D030u;
constexpr float kSampleCreaturePosition[3] = {-224.0f, 64.0f, 0.0f};
// The studio creature: a movable static whose model (relative to "Meshes\")
// is the studio-node creature project's skeleton, Bip01 > Bip01 Spine >
// Bip01 Head and Bip01 Arm, with a slate box on the spine and one at the end
// of the arm. Its name gives it that project (kSampleCreatureProject) as its
// graph, which raises the arm a quarter turn through its bone switch, leans
// the spine through its offset animation and turns the head to a point. It
// stands away from the other models, left of the actions.
constexpr const char* kSampleStudioCreatureEditorID = "SampleStudioCreature";
constexpr const char* kSampleStudioCreatureModel = "Actors\\SampleCreature\\SampleCreature.nif";
constexpr float kSampleStudioCreaturePosition[3] = {-480.0f, -160.0f, 0.0f};
// The studio creature's model before it is streamed.
NiPointer<NiNode> SampleStudioCreatureModel();
// The sample action model (SamplePhysics.h, each body drawn as a small
// slate box): a movable static with one reference in front of the models'
// row, clear of the crate's fall onto the rock. Its bodies act once it is
// selected and the simulation runs.
constexpr const char* kSampleActionsEditorID = "SamplePhysicsActions";
constexpr float kSampleActionsPosition[3] = {96.0f, -160.0f, 0.0f};
constexpr const char* kLooseTexture = "Textures/Sample/Crate.dds";
// The marker a light without a model is drawn as, and its texture.
constexpr const char* kLightMarkerModel = "Meshes/marker_light.nif";
constexpr const char* kLightMarkerTexture = "Textures/Sample/LightMarker.dds";
// The sample light: red, radius 256, flickering, placed beside the sample static.
constexpr uint32_t kSampleLightRadius = 256;
constexpr const char* kSharedShaderPackage = "shadersfx/Shaders001.fxp";
constexpr const char* kImageSpaceShaderPackage = "shadersfx/Imagespace002.fxp";
// The textures the shader manager and the blood-splatter shader load when they start.
constexpr const char* kShaderStartTextures[] = {"Textures/Blood/FXBloodFlare.dds", "Textures/Effects/ProjectedNoise.dds",
                                                "Textures/Effects/HighFrequencyNormals.dds"};
// The default land diffuse and normal textures (land without texture layers draws with them).
constexpr const char* kDefaultLandTextures[] = {"Textures/Landscape/Dirt02.dds", "Textures/Landscape/Dirt02_N.dds"};
// The sun and sun glare textures the built-in default climate names (the
// Climate dialog shows them).
constexpr const char* kDefaultClimateTextures[] = {"Textures/Sky/Sun.dds", "Textures/Sky/SunGlare.dds"};
// Form IDs: master forms are 0x800 + form type, the sample reference the
// next one; the plugin's new forms
// follow from 0x01000800 (file byte 1: the plugin itself).
constexpr uint32_t kFirstPluginFormID = 0x01000800;
// The plugin's navmesh forms: the navmesh info map, the interior cell
// "SampleNavCELL" and its navmesh of four triangles (two quads on the floor).
constexpr uint32_t kSampleNavMeshInfoMapFormID = kFirstPluginFormID + 2;
constexpr uint32_t kSampleNavCellFormID = kFirstPluginFormID + 3;
constexpr uint32_t kSampleNavMeshFormID = kFirstPluginFormID + 4;
constexpr const char* kSampleNavCellEditorID = "SampleNavCELL";
// The road marker on that navmesh: a reference of the master's road marker
// static (the last form of the master), which the master's default objects
// name as the road marker; the info map's road paths hold the navmesh's
// one-info path.
constexpr uint32_t kSampleRoadMarkerFormID = kFirstPluginFormID + 5;
// The door on SampleNavCELL's navmesh: its base, and its collision layer
// (flagged as a navmesh obstacle, index kSampleNavDoorLayerIndex).
constexpr uint32_t kSampleNavDoorLayerFormID = 0x01000930;
constexpr uint32_t kSampleNavDoorFormID = 0x01000931;
constexpr uint32_t kSampleNavDoorReferenceFormID = 0x01000932;
constexpr const char* kSampleNavDoorEditorID = "SampleNavDoor";
constexpr const char* kSampleNavDoorModel = "Sample\\NavDoor.nif";
constexpr uint32_t kSampleNavDoorLayerIndex = 49;
// Over the navmesh's second quad, its collision cube standing on the floor.
constexpr float kSampleNavDoorPosition[3] = {192.0f, 64.0f, 36.0f};
constexpr uint32_t kSampleRoadMarkerStaticFormID = 0x8AA;
// The story manager's sample tree: the "SCPT" event node under the root, a
// branch node under it and a quest node in the branch listing the sample quest.
constexpr uint32_t kSampleStoryEventNodeFormID = 0x8C0;
constexpr uint32_t kSampleStoryBranchNodeFormID = 0x8C1;
constexpr uint32_t kSampleStoryQuestNodeFormID = 0x8C2;
// The sample object script and the sample quest's script.
constexpr uint32_t kSampleObjectScriptFormID = 0x8D0;
constexpr uint32_t kSampleQuestScriptFormID = 0x8D1;
// The sky static that SampleWeather lists, and its reference standing in
// the sample exterior north of the camera's start, tinted by the weather's
// Sky Statics colour.
constexpr uint32_t kSampleSkyStaticFormID = 0x920;
constexpr uint32_t kSampleSkyStaticReferenceFormID = 0x921;
constexpr const char* kSampleSkyStaticEditorID = "SampleSkyStatic";
constexpr const char* kSampleSkyStaticModel = "Sky\\SampleSkyStatic.nif";
constexpr float kSampleSkyStaticPosition[3] = {1200.0f, 3600.0f, 0.0f};
// The interior cell whose navmesh the generation dialog makes: a floor
// static (1024 x 1024, its top at 0) with a crate static (128 x 128 x 96)
// in its middle, both with box collision (world units).
constexpr uint32_t kSampleNavGenCellFormID = 0x970;
constexpr const char* kSampleNavGenCellEditorID = "SampleNavMeshCELL";
constexpr uint32_t kSampleNavGenFloorFormID = 0x971;
constexpr uint32_t kSampleNavGenCrateFormID = 0x972;
constexpr uint32_t kSampleNavGenFloorReferenceFormID = 0x973;
constexpr uint32_t kSampleNavGenCrateReferenceFormID = 0x974;
constexpr const char* kSampleNavGenFloorModel = "Sample\\NavGenFloor.nif";
constexpr const char* kSampleNavGenCrateModel = "Sample\\NavGenCrate.nif";
constexpr float kSampleNavGenFloorHalfExtents[3] = {512.0f, 512.0f, 8.0f};
constexpr float kSampleNavGenCrateHalfExtents[3] = {64.0f, 64.0f, 48.0f};
// Exterior cell (1, 0) of the sample worldspace, east of (0, 0): flat land
// at height 0 under its water at kSampleEastWaterHeight. A reference of the
// navmesh crate static (box collision, its base on the land) stands in
// (0, 0) at kSampleExteriorCratePosition.
constexpr uint32_t kSampleEastCellFormID = 0x980;
constexpr uint32_t kSampleEastLandFormID = 0x981;
constexpr uint32_t kSampleExteriorCrateReferenceFormID = 0x982;
constexpr const char* kSampleEastCellEditorID = "SampleExteriorEast";
constexpr float kSampleEastWaterHeight = 64.0f;
constexpr float kSampleExteriorCratePosition[3] = {3584.0f, 512.0f, 48.0f};
// The small navmesh (two triangles, finalized) of the sample interior, in
// front of the barrel: the square of side kSampleInteriorNavMeshSize from
// kSampleInteriorNavMeshOrigin.
constexpr uint32_t kSampleInteriorNavMeshFormID = 0x983;
constexpr float kSampleInteriorNavMeshOrigin[3] = {0.0f, -96.0f, 0.0f};
constexpr float kSampleInteriorNavMeshSize = 64.0f;
// The small navmesh (two triangles, finalized) of exterior cell (0, 0), on
// its land: the square of side kSampleExteriorNavMeshSize from
// kSampleExteriorNavMeshOrigin.
constexpr uint32_t kSampleExteriorNavMeshFormID = 0x984;
constexpr float kSampleExteriorNavMeshOrigin[3] = {2048.0f, 2048.0f, 0.0f};
constexpr float kSampleExteriorNavMeshSize = 128.0f;
// The sample decal: a texture set whose decal data makes square decals of
// side kSampleDecalSize, each showing one quadrant of its texture, a 2 x 2
// atlas of one colour per quadrant (kSampleDecalQuadrantTexels, ARGB, in
// sub-texture order: top left, top right, bottom left, bottom right), and its
// reference in SampleNavMeshCELL, kSampleDecalHeight above the floor beside
// the crate, turned to project it straight down onto the floor.
constexpr uint32_t kSampleDecalTextureSetFormID = 0x990;
constexpr uint32_t kSampleDecalReferenceFormID = 0x991;
constexpr const char* kSampleDecalEditorID = "SampleDecalTXST";
constexpr const char* kSampleDecalTexture = "Textures/Sample/Decal.dds";
constexpr uint32_t kSampleDecalTexel = 0xFFE02010u;
constexpr uint32_t kSampleDecalQuadrantTexels[4] = {kSampleDecalTexel, 0xFFE0C010u, 0xFF1030E0u, 0xFFD010C0u};
constexpr float kSampleDecalSize = 160.0f;
constexpr float kSampleDecalHeight = 16.0f;
constexpr float kSampleDecalPosition[3] = {256.0f, 0.0f, kSampleDecalHeight};
// The sample camera shots (kSampleCameraShotCount from kSampleCameraShotFormID)
// and camera paths (kSampleCameraPathCount from kSampleCameraPathFormID): the
// first three paths are children of the default path in order, the fourth a
// child of the first.
constexpr uint32_t kSampleCameraShotFormID = 0x940;
constexpr uint32_t kSampleCameraShotCount = 3;
constexpr uint32_t kSampleCameraPathFormID = 0x943;
constexpr uint32_t kSampleCameraPathCount = 4;
constexpr const char* kSampleCameraShotEditorIDs[kSampleCameraShotCount] = {
    "SampleCameraShotAttacker", "SampleCameraShotProjectile", "SampleCameraShotTarget"};
constexpr const char* kSampleCameraPathEditorIDs[kSampleCameraPathCount] = {
    "SampleCameraPathKill", "SampleCameraPathSpell", "SampleCameraPathHit", "SampleCameraPathKillClose"};
// The sample sphere primitive: an activator of its own (kSampleSphereBaseFormID,
// no model) and its reference in SampleNavMeshCELL holding a sphere of
// radius kSampleSphereRadius in kSampleSphereColour (RGBA), centred at
// kSampleSpherePosition on the far side of the crate from the decal.
constexpr uint32_t kSampleSphereBaseFormID = 0x992;
constexpr uint32_t kSampleSphereReferenceFormID = 0x993;
constexpr const char* kSampleSphereEditorID = "SampleSphereACTI";
constexpr float kSampleSphereRadius = 64.0f;
constexpr float kSampleSphereColour[4] = {0.1f, 0.9f, 0.2f, 0.6f};
constexpr float kSampleSpherePosition[3] = {-256.0f, 0.0f, 64.0f};
// The sample cell's placed water, away from its row of models: an
// activator of the sample water type whose model is a flat slab (of half
// side kSampleWaterPoolHalfSize, its top at the reference's height, the
// water line), a current marker on the water linked to it whose +Y axis and
// scale give the water a current of kSampleWaterPoolCurrent (physics units
// per second), and a dynamic crate (a box of half size
// kSampleWaterCrateHalfSize of the sample stone material, which floats)
// above the water, which falls in once the simulation moves it.
constexpr uint32_t kSampleWaterPoolFormID = 0x994;
constexpr uint32_t kSampleWaterPoolReferenceFormID = 0x995;
constexpr uint32_t kSampleWaterCrateFormID = 0x996;
constexpr uint32_t kSampleWaterCrateReferenceFormID = 0x997;
constexpr uint32_t kSampleWaterCurrentMarkerReferenceFormID = 0x998;
constexpr const char* kSampleWaterPoolEditorID = "SampleWaterPool";
constexpr const char* kSampleWaterCrateEditorID = "SampleWaterCrate";
constexpr const char* kSampleWaterPoolModel = "Sample\\WaterPool.nif";
constexpr const char* kSampleWaterCrateModel = "Sample\\WaterCrate.nif";
constexpr float kSampleWaterPoolPosition[3] = {0.0f, -1536.0f, 0.0f};
constexpr float kSampleWaterPoolHalfSize = 192.0f;
constexpr float kSampleWaterCrateHalfSize = 24.0f;
constexpr float kSampleWaterCratePosition[3] = {0.0f, -1536.0f, 96.0f};
constexpr float kSampleWaterCurrentMarkerScale = 0.02f;
constexpr float kSampleWaterPoolCurrent[3] = {0.0f, 0.2f, 0.0f};
// The placed pool's water surface (a water-shader sheet just above the
// slab, second child of its model) mirrors with its own water type, whose
// reflection amount and Fresnel amount are 1: what the water reflects is
// all it shows. Its reflected reference is a lit red canopy (an activator) linked to the
// pool, beyond its far side a little above the height of a camera framing
// the pool from the free view, which sees it edge-on, and whole only in the
// water.
constexpr uint32_t kSampleMirrorWaterFormID = 0x947;
constexpr const char* kSampleMirrorWaterEditorID = "SampleMirrorWater";
constexpr uint32_t kSampleReflectedCanopyFormID = 0x948;
constexpr uint32_t kSampleReflectedCanopyReferenceFormID = 0x949;
constexpr const char* kSampleReflectedCanopyEditorID = "SampleWaterReflectedCanopy";
constexpr const char* kSampleReflectedCanopyModel = "Sample\\ReflectedCanopy.nif";
constexpr const char* kSampleReflectedCanopyTexture = "textures\\sample\\reflectedcanopy.dds";
constexpr uint32_t kSampleReflectedCanopyTexel = 0xFFE02020u;
constexpr float kSampleReflectedCanopyPosition[3] = {0.0f, -850.0f, 360.0f};
constexpr float kSampleReflectedCanopyHalfSize[3] = {400.0f, 400.0f, 1.0f};
constexpr float kSampleWaterPoolSurfaceHeight = 0.5f;
// The sample posed ragdoll: a movable static of its own on the posed
// ragdoll model (kSamplePosedRagdollModel, the sample ragdoll's skeleton
// under a fade node), and its reference in SampleNavMeshCELL at
// kSampleRagdollPosePosition holding a stored pose: per bone of the model,
// in walk order (pelvis, spine, head, right upper arm), the local
// translation and Euler rotation of kSampleRagdollPoseBones (the part 0);
// no root rotation.
constexpr uint32_t kSampleRagdollPoseBaseFormID = 0x951;
constexpr uint32_t kSampleRagdollPoseReferenceFormID = 0x952;
constexpr const char* kSampleRagdollPoseEditorID = "SampleRagdollPoseMSTT";
constexpr float kSampleRagdollPosePosition[3] = {0.0f, 256.0f, 0.0f};
constexpr uint32_t kSampleRagdollPoseBoneCount = 4;
constexpr float kSampleRagdollPoseBones[kSampleRagdollPoseBoneCount][6] = {
    {0.0f, 0.0f, 12.0f, -1.5f, 0.0f, 0.25f},
    {0.0f, 0.0f, 20.0f, 0.4f, 0.0f, 0.0f},
    {0.0f, 0.0f, 20.0f, 0.0f, 0.6f, 0.0f},
    {15.0f, 0.0f, 10.0f, 0.0f, 0.0f, 1.2f}};
// A material object with two properties (a lighting shader and an alpha
// property, one DNAM each) and its values, besides the seed one.
constexpr uint32_t kSampleMaterialObjectFormID = 0x950;
constexpr const char* kSampleMaterialObjectEditorID = "SampleMossMATO";
constexpr float kSampleMaterialObjectValues[8] = {0.25f, 0.5f, 256.0f, 128.0f, 0.0f, 0.0f, -1.0f, 0.75f};
constexpr uint16_t kSampleMaterialObjectAlphaFlags = 0x00ED;
// The sample perk tree: the skill of actor value index kSamplePerkTreeSkill
// (Alchemy) gets a root node and two perk nodes, the seed perk's at grid
// (1, 1) and the second sample perk's (kSampleSecondPerkFormID) at (2, 2),
// linked root -> first -> second.
constexpr uint32_t kSamplePerkTreeSkill = 16;
constexpr uint32_t kSampleSecondPerkFormID = 0x964;
constexpr const char* kSampleSecondPerkEditorID = "SampleSecondPERK";
constexpr uint32_t kSamplePerkTreeNodeCount = 2;
// The sample tree: its tree form (model kSampleTreeModel, branch
// flexibility kSampleTreeBranchFlexibility) and its reference in the sample
// exterior at kSampleTreePosition.
constexpr uint32_t kSampleTreeFormID = 0x9A0;
constexpr uint32_t kSampleTreeReferenceFormID = 0x9A1;
constexpr const char* kSampleTreeEditorID = "SampleSwayingTree";
constexpr float kSampleTreeBranchFlexibility = 10.0f;
constexpr float kSampleTreePosition[3] = {2048.0f, 2048.0f, 0.0f};
// The decal on the sample tree: a texture set of one plain colour
// (kSampleTreeDecalTexel, ARGB) whose decals are squares of side
// kSampleTreeDecalSize showing the whole texture, and its reference in the
// sample exterior kSampleTreeDecalHeight above the tree's foot, over the
// middle of its trunk, turned to project the decal straight down onto the
// trunk's top between the branches.
constexpr uint32_t kSampleTreeDecalTextureSetFormID = 0x9A8;
constexpr uint32_t kSampleTreeDecalReferenceFormID = 0x9A9;
constexpr const char* kSampleTreeDecalEditorID = "SampleTreeDecalTXST";
constexpr const char* kSampleTreeDecalTexture = "Textures/Sample/TreeDecal.dds";
constexpr uint32_t kSampleTreeDecalTexel = 0xFF20E0F0u;
constexpr float kSampleTreeDecalSize = 24.0f;
constexpr float kSampleTreeDecalHeight = 200.0f;
// The sample static (the barrel) has distant LOD: its LOD model of levels 1
// and 2 is kSampleBarrelLODModel, a box of the barrel's size drawn with
// kSampleBarrelLODTexture and its normal map "_n" (level 0 is left for the
// designer to choose in the static's LOD dialog). The two textures' art
// sources, the TGA files the object atlas is packed from, stand beside the
// working folder under "Source/TGATextures/sample/". One reference of the
// barrel stands on the sample exterior's land in its north-east corner at
// kSampleExteriorBarrelPosition.
constexpr const char* kSampleBarrelLODModel = "Sample\\BarrelLOD.nif";
constexpr const char* kSampleBarrelLODTexture = "textures\\sample\\barrellod.dds";
constexpr uint32_t kSampleBarrelLODTexel = 0xFF8B5A2Bu;
constexpr uint32_t kSampleExteriorBarrelReferenceFormID = 0x9BE;
constexpr float kSampleExteriorBarrelPosition[3] = {3584.0f, 3584.0f, 32.0f};
// The master's next form ID, above the sample's form ID ranges.
constexpr uint32_t kSampleMasterNextFormID = 0x9C0;
constexpr const char* kSampleRoadMarkerEditorID = "SampleRoadMarker";
constexpr float kSampleRoadMarkerPosition[3] = {64.0f, 64.0f, 0.0f};
// The editor ID of exterior cell (0, 0) of the sample worldspace.
constexpr const char* kSampleExteriorCellEditorID = "SampleExterior";
// The vertex colour of every vertex of the exterior cell's land (a grass green).
constexpr LandColour kSampleLandColour = {0.25f, 0.5f, 0.125f, 1.0f};
// The exterior has water at kSampleWaterHeight, over the north-west corner
// of its land only: the outer kSampleWaterCornerPoints x kSampleWaterCornerPoints
// points of quadrant 2 lie at kSampleWaterCornerDepth, the rest at 0.
constexpr float kSampleWaterHeight = -100.0f;
constexpr float kSampleWaterCornerDepth = -200.0f;
constexpr int kSampleWaterCornerPoints = 4;
// The sample water type's noise normal map (under Textures): texels tilted
// along x one way and the other.
constexpr const char* kSampleWaterNoiseTexture = "Water\\SampleWaterNoise.dds";
// The placed water pool's slab texture.
constexpr const char* kSampleWaterTexture = "textures\\water\\samplewater.dds";
constexpr uint32_t kSampleWaterTexel = 0xFF2050A0u;
constexpr uint32_t kSampleWaterNoiseEven = 0xFFE080C0u, kSampleWaterNoiseOdd = 0xFF2080C0u;

struct Result {
  bool m_ok = false;
  std::string m_error;               // what failed, when m_ok is false
  std::vector<std::string> m_files;  // written, relative to the folder
  uint32_t m_masterRecords = 0;      // forms written into the master, references included
};

// A shape of data named name with a lighting property whose texture set
// names texture (and the landscape's flat normal map with normalMap).
NiPointer<NiTriShape> TexturedShape(const char* name, NiTriShapeData* data, const char* texture, bool normalMap);

// Writes the sample files into folder (created when missing; '/' or '\'
// separators). Existing files of the same names are replaced. With a
// sourceFolder the sample scripts' sources are written there too (the
// compiled scripts always go to "Scripts/" in folder).
Result BuildSampleDataFolder(const std::string& folder, const std::string& sourceFolder = std::string());
// Writes only the sample behaviour project's files (part of the above).
bool WriteSampleBehaviorProject(const std::string& folder, Result& result);
// Writes one behaviour file (objects in HkxWriter's text form over the
// kit's behaviour classes) at relative under folder, noted in result.
bool WriteBehaviorObjectsFile(const std::string& folder, const std::string& relative, const std::string& objects,
                              Result& result);
// The sample creature's behaviour project (kSampleCreatureProject) under
// folder, built with the studio's own behaviour nodes: its idle state is
// tagged with iState 2 and raises "Tick" every second from a timer; its
// pose is a bone switch (the arm from a second clip) under an offset
// animation; a "PlaySequence" event plays the model's controller sequence
// "CreatureWave", a "Pair" event the "NPC" role of a paired animation.
bool WriteSampleCreatureProject(const std::string& folder, Result& result);

// One program of the lighting shader's program key (vertex or pixel),
// compiled from the FX file at fxPath with the key's macros and the shader's
// constant and sampler tables; false with the reason in error.
bool CompileLightingProgram(const char* fxPath, bool vertex, uint32_t key, FxpPack::Program* out, std::string* error);
// One program of the utility shader's program ID, the same way.
bool CompileUtilityProgram(const char* fxPath, bool vertex, uint32_t id, FxpPack::Program* out, std::string* error);
// The same for the effect shader.
bool CompileEffectProgram(const char* fxPath, bool vertex, uint32_t key, FxpPack::Program* out, std::string* error);
// The same for the grass shader's shader index (0-8).
bool CompileGrassProgram(const char* fxPath, bool vertex, uint32_t index, FxpPack::Program* out, std::string* error);
// The same for the distant-tree shader's shader index (0 colour, 1 depth).
bool CompileDistantTreeProgram(const char* fxPath, bool vertex, uint32_t index, FxpPack::Program* out,
                               std::string* error);

// One program compiled from the FX file at fxPath with the macros of key and
// a shader's name tables; technique names the FX technique whose entry points
// are taken (null: "VS" and "PS").
bool CompileShaderProgram(const QXShaderStaging::ProgramTables& tables, const char* fxPath, bool vertex, uint32_t key,
                          const char* technique, FxpPack::Program* out, std::string* error);
// The same for the sky shader (by shader index) and the water shader (by key).
bool CompileSkyProgram(const char* fxPath, bool vertex, uint32_t index, FxpPack::Program* out, std::string* error);
bool CompileWaterProgram(const char* fxPath, bool vertex, uint32_t key, FxpPack::Program* out, std::string* error);

}  // namespace SampleData
