#include "tools/SampleData/SampleDataBuilder.h"

#include "tools/FxpPack/FxpBuilder.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/misc/LipSynchAnim.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/Gameplay/VLTCollisionLayer.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "tools/Qxa/QxaWriter.h"
#include "tools/Hkx/HkxBehaviorClasses.h"
#include "tools/Hkx/HkxWriter.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/RaceTintMask.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Character/VLTRagdoll.h"
#include "tools/FaceGen/FaceGenFileWriter.h"
#include "tools/SampleData/SampleHead.h"
#include "tools/SampleData/SampleBox.h"
#include "tools/SampleData/SampleFootIkCharacter.h"
#include "tools/SampleData/SampleRagdollChain.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QRNShared/misc/RagDollData.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "tools/SampleData/SampleClimate.h"
#include "tools/SampleData/SampleRegion.h"
#include "tools/SampleData/SampleScripts.h"
#include "tools/SampleData/SampleSky.h"
#include "tools/SampleData/SampleTree.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/Sky.h"
#include "tools/SampleData/SampleGizmos.h"
#include "tools/SampleData/SampleGrass.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "tools/SampleData/SampleNavMesh.h"
#include "tools/SampleData/SamplePhysics.h"
#include "tools/Audio/AudioFileWriter.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicTrack.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicType.h"
#include "QRNShared/QRNForms/Gameplay/VLTReverbParameters.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundOutput.h"
#include "QRNShared/QRNForms/Gameplay/VLTStandardSoundDef.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QXHavok/phxCollisionObject.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStringExtraData.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXMain/QXStream.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/Shaders/QXDistantTreeShader.h"
#include "QXShader/Shaders/QXEffectShader.h"
#include "QXShader/Shaders/QXGrassShader.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXUtilityShader.h"
#include "QXShader/Shaders/QXSkyShader.h"
#include "QXShader/Shaders/QXWaterShader.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <utility>

namespace SampleData {
namespace {

constexpr const char* kSeedName = "SampleSeed.seed";
// The game setting of the sample files, one the program reads, at its default.
constexpr const char* kSampleGameSetting = "sDefaultCubeMap";
constexpr const char* kSampleGameSettingValue = "Cubemaps\\CaveGreenCube_e.dds";
// The sample reference takes the first ID after the seed records', the
// exterior cell and its land the two after it.
constexpr uint32_t kSampleReferenceFormID = 0x800 + kFormTypeCount;
// The furniture script's object property holds the sample misc item.
static_assert(kSampleFurnitureObjectFormID == 0x800 + kFormTypeMISC);
static_assert(kSampleFurnitureFormID == 0x800 + kFormTypeFURN);
constexpr uint32_t kSampleExteriorCellFormID = kSampleReferenceFormID + 1;
constexpr uint32_t kSampleLandFormID = kSampleReferenceFormID + 2;
// The sample global's value.
constexpr float kSampleGlobalValue = 0.75f;
// The sample light's reference, beside the sample static's.
constexpr uint32_t kSampleLightReferenceFormID = kSampleReferenceFormID + 3;
// The sample door's reference stands beside the barrel.
constexpr uint32_t kSampleDoorReferenceFormID = kSampleReferenceFormID + 4;
// The workbench keyword the sample recipe names (the plugin's keyword stays unused).
constexpr uint32_t kSampleBenchKeywordFormID = kSampleReferenceFormID + 5;
// The physics models' movable statics, then their references.
constexpr uint32_t kSamplePhysicsBaseFormID = kSampleReferenceFormID + 6;
constexpr uint32_t kSamplePhysicsReferenceFormID = kSamplePhysicsBaseFormID + std::size(kSamplePhysicsObjects);
// The sample package is a template; one package is built from it and one is a typed Sleep package.
constexpr uint32_t kSampleBuiltPackageFormID = kSamplePhysicsReferenceFormID + std::size(kSamplePhysicsObjects);
constexpr uint32_t kSampleSleepPackageFormID = kSampleBuiltPackageFormID + 1;
// The sample NPC's reference stands right of the door.
constexpr uint32_t kSampleNPCReferenceFormID = kSampleSleepPackageFormID + 1;
// The sample creature's movable static and its reference.
constexpr uint32_t kSampleCreatureBaseFormID = kSampleNPCReferenceFormID + 1;
constexpr uint32_t kSampleCreatureReferenceFormID = kSampleCreatureBaseFormID + 1;
// The ragdoll's body part data, checked against the ragdoll's skeleton; a race
// of that skeleton and body part data, and an NPC of it, which the ragdoll
// dialog offers as its preview actor.
constexpr uint32_t kSampleRagdollBodyPartDataFormID = kSampleCreatureReferenceFormID + 1;
constexpr uint32_t kSampleRagdollRaceFormID = kSampleRagdollBodyPartDataFormID + 1;
constexpr uint32_t kSampleRagdollNPCFormID = kSampleRagdollRaceFormID + 1;
// A typed Use Weapon package (its page edits a second target).
constexpr uint32_t kSampleWeaponPackageFormID = kSampleRagdollNPCFormID + 1;
// The sample action model's movable static and its reference.
constexpr uint32_t kSampleActionsBaseFormID = kSampleWeaponPackageFormID + 1;
constexpr uint32_t kSampleActionsReferenceFormID = kSampleActionsBaseFormID + 1;
// The sample legs' movable static and its reference.
constexpr uint32_t kSampleLegsBaseFormID = kSampleActionsReferenceFormID + 1;
constexpr uint32_t kSampleLegsReferenceFormID = kSampleLegsBaseFormID + 1;
// The sloped ground under the legs, and the sample tween's legs: a movable
// static and a reference each.
constexpr uint32_t kSampleGroundBaseFormID = kSampleLegsReferenceFormID + 1;
constexpr uint32_t kSampleGroundReferenceFormID = kSampleGroundBaseFormID + 1;
constexpr uint32_t kSampleTweenBaseFormID = kSampleGroundReferenceFormID + 1;
constexpr uint32_t kSampleTweenReferenceFormID = kSampleTweenBaseFormID + 1;
// The sample doll's movable static and its reference, and the second
// reference of the sample ground, under the doll.
constexpr uint32_t kSampleDollBaseFormID = kSampleTweenReferenceFormID + 1;
constexpr uint32_t kSampleDollReferenceFormID = kSampleDollBaseFormID + 1;
constexpr uint32_t kSampleDollGroundReferenceFormID = kSampleDollReferenceFormID + 1;
// The studio creature's movable static and its reference.
constexpr uint32_t kSampleStudioCreatureBaseFormID = kSampleDollGroundReferenceFormID + 1;
constexpr uint32_t kSampleStudioCreatureReferenceFormID = kSampleStudioCreatureBaseFormID + 1;
// The sample collision layer lists a second one, which lists it back.
constexpr uint32_t kSampleSecondLayerFormID = kSampleStudioCreatureReferenceFormID + 1;
static_assert(kSampleRoadMarkerStaticFormID == kSampleSecondLayerFormID + 1);
// The sample sword the sample NPC carries (a form ID no seeded type takes).
constexpr uint32_t kSampleSwordFormID = 0x800 + kFormTypeTLOD;

void PutU16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}
void PutU32(std::string& out, uint32_t value) {
  PutU16(out, static_cast<uint16_t>(value & 0xFFFF));
  PutU16(out, static_cast<uint16_t>(value >> 16));
}
void PutChunk(std::string& out, const char* code, const std::string& data) {
  out.append(code, 4);
  PutU16(out, static_cast<uint16_t>(data.size()));
  out += data;
}
std::string Text(const std::string& text) { return text + std::string(1, '\0'); }

std::string RecordOf(uint8_t formType, uint32_t formID, const std::string& data);

// The sample skill's perk tree: its AVIF record under the skill's fixed form
// ID, with one node per PNAM ... INAM run (perk, flags, grid, offsets, skill,
// children, index).
std::string SamplePerkTreeRecord() {
  const uint32_t skill = ActorValueInfo::FormIDOfIndex(kSamplePerkTreeSkill);
  struct Node {
    uint32_t perk, x, y, child;
  };
  const Node nodes[] = {{0, 0, 0, 1}, {0x800 + kFormTypePERK, 1, 1, 2}, {kSampleSecondPerkFormID, 2, 2, 0}};
  std::string data;
  PutChunk(data, "EDID", Text("AVAlchemy"));
  for (uint32_t index = 0; index < std::size(nodes); ++index) {
    const Node& node = nodes[index];
    for (const auto& [code, value] : std::initializer_list<std::pair<const char*, uint32_t>>{
             {"PNAM", node.perk}, {"FNAM", 0}, {"XNAM", node.x}, {"YNAM", node.y}, {"HNAM", 0}, {"VNAM", 0},
             {"SNAM", skill}}) {
      std::string word;
      PutU32(word, value);
      PutChunk(data, code, word);
    }
    if (node.child != 0) {
      std::string word;
      PutU32(word, node.child);
      PutChunk(data, "CNAM", word);
    }
    std::string word;
    PutU32(word, index);
    PutChunk(data, "INAM", word);
  }
  return RecordOf(kFormTypeAVIF, skill, data);
}

// A package record: PKDT of the type, the location sub-records, an "any
// time" schedule of duration minutes, the type data and the three event actions.
// The PDTO of a begin, end or change action that names no topic.
const std::string kNoActionTopic(8, '\0');

std::string SeedPackageRecord(uint32_t formID, const char* editorID, uint8_t type, int32_t duration,
                              const std::string& location, const std::string& typeData, uint32_t ownerQuest = 0,
                              const std::string& beginTopic = kNoActionTopic, const std::string& endTopic = kNoActionTopic) {
  std::string data;
  PutChunk(data, "EDID", Text(editorID));
  std::string pkdt;
  PutU32(pkdt, 0);
  pkdt += std::string{char(type), 0, 2, 0};
  PutU16(pkdt, 0xFFFF);
  PutU16(pkdt, 0);
  PutChunk(data, "PKDT", pkdt);
  data += location;
  std::string schedule{char(-1), char(-1), 0, char(-1), char(-1), 0, 0, 0};
  PutU32(schedule, uint32_t(duration));
  PutChunk(data, "PSDT", schedule);
  if (ownerQuest != 0) {
    std::string quest;
    PutU32(quest, ownerQuest);
    PutChunk(data, "QNAM", quest);
  }
  data += typeData;
  const std::pair<const char*, const std::string*> actions[] = {
      {"POBA", &beginTopic}, {"POEA", &endTopic}, {"POCA", &kNoActionTopic}};
  for (const auto& [marker, topic] : actions) {
    PutChunk(data, marker, "");
    PutChunk(data, "INAM", std::string(4, '\0'));
    PutChunk(data, "PDTO", *topic);
  }
  return RecordOf(kFormTypePACK, formID, data);
}

// The template's data: one Bool value named "Sit", a tree of one Done procedure;
// a built package's: its template and the value only.
std::string SamplePackageData(uint32_t templateID) {
  std::string data;
  std::string pkcu;
  PutU32(pkcu, 1);
  PutU32(pkcu, templateID);
  PutU32(pkcu, 0);
  PutChunk(data, "PKCU", pkcu);
  PutChunk(data, "ANAM", Text("Bool"));
  PutChunk(data, "CNAM", std::string(1, '\1'));
  PutChunk(data, "UNAM", std::string(1, '\0'));
  PutChunk(data, "XNAM", std::string(1, '\1'));
  if (templateID != 0) return data;
  PutChunk(data, "ANAM", Text("Procedure"));
  PutChunk(data, "CITC", std::string(4, '\0'));
  PutChunk(data, "PNAM", Text("Done"));
  PutChunk(data, "FNAM", std::string(4, '\0'));
  PutChunk(data, "UNAM", std::string(1, '\0'));
  PutChunk(data, "BNAM", Text("Sit"));
  std::string isPublic;
  PutU32(isPublic, 1);
  PutChunk(data, "PNAM", isPublic);
  return data;
}

// The Sleep package's begin action says "SampleTopic", its end action any "Hello" topic.
std::string SleepBeginTopic() {
  std::string pdto(4, '\0');
  PutU32(pdto, 0x800 + kFormTypeDIAL);
  return pdto;
}

std::string SleepEndTopic() { return std::string{1, 0, 0, 0} + "HELO"; }

// Near the editor location.
std::string NearEditorLocation() {
  std::string location{3, 0, 0, 0};
  PutU32(location, 0);
  PutU32(location, 256);
  std::string near;
  PutChunk(near, "PLDT", location);
  return near;
}

// The sample quest's Sleep package (the plugin overrides it as it is).
std::string SampleSleepPackageRecord() {
  return SeedPackageRecord(kSampleSleepPackageFormID, "SampleSleepPACK", 4, 480, NearEditorLocation(), "",
                           0x800 + kFormTypeQUST, SleepBeginTopic(), SleepEndTopic());
}

// The sample template, a package built from it and a Sleep package near the editor location.
std::string SeedPackageRecords(uint32_t templateID) {
  const std::string near = NearEditorLocation();
  // The Use Weapon data at its defaults: crouch to reload, hold fire when blocked, burst 1, shots 1-6, 1-2 s.
  std::string weapon{0, 0, 1, 1, 0, 0};
  for (uint16_t count : {1, 1, 6}) PutU16(weapon, count);
  PutU32(weapon, 0x3F800000u);
  PutU32(weapon, 0x40000000u);
  PutU32(weapon, 0);
  std::string useWeapon;
  PutChunk(useWeapon, "PKW3", weapon);
  return SeedPackageRecord(templateID, "SamplePACK", 19, 0, "", SamplePackageData(0)) +
         SeedPackageRecord(kSampleBuiltPackageFormID, "SampleBuiltPACK", 18, 0, "", SamplePackageData(templateID)) +
         SampleSleepPackageRecord() +
         SeedPackageRecord(kSampleWeaponPackageFormID, "SampleWeaponPACK", 16, 0, near, useWeapon);
}

// The sample quest, scoped by the script event (so not started at game
// start), priority 50: stage 10 begins it and stage 20 completes it; its one
// objective points at the reference alias forced to the sample NPC's
// reference, whose location a location alias takes. It owns the sample
// Sleep package.
std::string SampleQuestRecord() {
  std::string data;
  auto word = [](uint32_t value) {
    std::string out;
    PutU32(out, value);
    return out;
  };
  PutChunk(data, "EDID", Text("SampleQUST"));
  PutChunk(data, "FULL", Text("Sample quest"));
  std::string questData;
  PutU16(questData, 0);  // StartsEnabled clear: the event starts it
  questData += std::string{50, 0};
  PutU32(questData, 0);
  PutU32(questData, 0);
  PutChunk(data, "DNAM", questData);
  PutChunk(data, "ENAM", "SCPT");
  PutChunk(data, "NEXT", "");
  const struct {
    uint16_t index;
    uint8_t itemFlags;
    const char* log;
  } stages[] = {{10, 0, "The sample quest begins."}, {20, 1, "The sample NPC is found."}};
  for (const auto& stage : stages) {
    std::string index;
    PutU16(index, stage.index);
    PutU16(index, 0);
    PutChunk(data, "INDX", index);
    PutChunk(data, "QSDT", std::string(1, char(stage.itemFlags)));
    PutChunk(data, "CNAM", Text(stage.log));
  }
  std::string objective;
  PutU16(objective, 10);
  PutChunk(data, "QOBJ", objective);
  PutChunk(data, "FNAM", word(0));
  PutChunk(data, "NNAM", Text("Find the sample NPC"));
  PutChunk(data, "QSTA", word(0) + std::string(4, '\0'));
  PutChunk(data, "ANAM", word(2));
  PutChunk(data, "ALST", word(0));
  PutChunk(data, "ALID", Text("SampleHero"));
  PutChunk(data, "FNAM", word(0));
  PutChunk(data, "ALFR", word(kSampleNPCReferenceFormID));
  PutChunk(data, "VTCK", word(0));
  PutChunk(data, "ALED", "");
  PutChunk(data, "ALLS", word(1));
  PutChunk(data, "ALID", Text("SampleHeroLocation"));
  PutChunk(data, "FNAM", word(0));
  PutChunk(data, "ALFA", word(0));
  PutChunk(data, "ALED", "");
  return RecordOf(kFormTypeQUST, 0x800 + kFormTypeQUST, data);
}

// ---- Sample dialogue ------------------------------------------------------------------------
// The sample quest's dialogue: the branch "SampleBranch" (the DLBR seed)
// starting with "SampleTopic" (the DIAL seed: Custom, priority 50), whose
// first info has the prompt "Ask", two responses and a GetIsID condition on
// the sample NPC, and whose second is a goodbye the NPC speaks; a "Hello"
// topic with one info. The seed's INFO record follows "SampleTopic" and joins
// it. The extra records take the form IDs of the reference types, which have
// no seed record of their own.
constexpr uint32_t kSampleTopicFormID = 0x800 + kFormTypeDIAL;
constexpr uint32_t kSampleBranchFormID = 0x800 + kFormTypeDLBR;
constexpr uint32_t kSampleHelloTopicFormID = 0x800 + kFormTypeREFR;
constexpr uint32_t kSampleAskInfoFormID = kSampleHelloTopicFormID + 1;
constexpr uint32_t kSampleGoodbyeInfoFormID = kSampleHelloTopicFormID + 2;
constexpr uint32_t kSampleHelloInfoFormID = kSampleHelloTopicFormID + 3;
// The scene's topic and its one info.
constexpr uint32_t kSampleSceneTopicFormID = kSampleHelloTopicFormID + 4;
constexpr uint32_t kSampleSceneInfoFormID = kSampleHelloTopicFormID + 5;

std::string SampleWord(uint32_t value) {
  std::string out;
  PutU32(out, value);
  return out;
}

std::string SampleTopicRecord(uint32_t formID, const char* editorID, const char* text, uint32_t branch,
                              uint16_t subtype, const char* code, uint8_t category, uint32_t infos) {
  std::string data;
  PutChunk(data, "EDID", Text(editorID));
  if (text[0] != '\0') PutChunk(data, "FULL", Text(text));
  const float priority = 50.0f;
  uint32_t priorityBits = 0;
  std::memcpy(&priorityBits, &priority, sizeof priorityBits);
  PutChunk(data, "PNAM", SampleWord(priorityBits));
  if (branch != 0) PutChunk(data, "BNAM", SampleWord(branch));
  PutChunk(data, "QNAM", SampleWord(0x800 + kFormTypeQUST));
  std::string topicData{0, char(category)};
  PutU16(topicData, subtype);
  PutChunk(data, "DATA", topicData);
  PutChunk(data, "SNAM", code);
  PutChunk(data, "TIFC", SampleWord(infos));
  return RecordOf(kFormTypeDIAL, formID, data);
}

// One response of an info: emotion, value, number and text, with empty notes.
std::string SampleResponse(uint32_t emotion, uint32_t value, uint8_t number, const char* text) {
  std::string block = SampleWord(emotion) + SampleWord(value) + SampleWord(0) + std::string{char(number), 0, 0, 0} +
                      SampleWord(0) + std::string{1, 0, 0, 0};
  std::string data;
  PutChunk(data, "TRDT", block);
  PutChunk(data, "NAM1", Text(text));
  PutChunk(data, "NAM2", Text(""));
  PutChunk(data, "NAM3", Text(""));
  return data;
}

std::string SampleInfoRecord(uint32_t formID, uint16_t flags, uint32_t previous, const std::string& responses,
                             const std::string& conditions, const char* prompt, uint32_t speaker) {
  std::string data;
  std::string flagsAndReset;
  PutU16(flagsAndReset, flags);
  PutU16(flagsAndReset, 0);
  PutChunk(data, "ENAM", flagsAndReset);
  PutChunk(data, "PNAM", SampleWord(previous));
  PutChunk(data, "CNAM", std::string(1, '\0'));
  data += responses + conditions;
  if (prompt[0] != '\0') PutChunk(data, "RNAM", Text(prompt));
  if (speaker != 0) PutChunk(data, "ANAM", SampleWord(speaker));
  return RecordOf(kFormTypeINFO, formID, data);
}

// The topics and their infos, "Hello" and the scene's topic first so that
// the seed's INFO record, which follows, joins "SampleTopic".
std::string SampleDialogueRecords() {
  const uint32_t npc = 0x800 + kFormTypeNPC_;
  // GetIsID (72) == 1 of the sample NPC, run on the subject.
  const float one = 1.0f;
  uint32_t oneBits = 0;
  std::memcpy(&oneBits, &one, sizeof oneBits);
  std::string condition = std::string(4, '\0') + SampleWord(oneBits);
  PutU16(condition, 72);
  PutU16(condition, 0);
  condition += SampleWord(npc) + SampleWord(0) + SampleWord(0) + SampleWord(0) + SampleWord(0xFFFFFFFFu);
  std::string conditions;
  PutChunk(conditions, "CTDA", condition);
  const uint8_t happy = 5;
  return SampleTopicRecord(kSampleHelloTopicFormID, "Hello", "", 0, 73, "HELO", 7, 1) +
         SampleInfoRecord(kSampleHelloInfoFormID, 0, 0, SampleResponse(0, 50, 1, "Well met."), "", "", 0) +
         SampleTopicRecord(kSampleSceneTopicFormID, "SampleSceneTopic", "", 0, 14, "SCEN", 2, 1) +
         SampleInfoRecord(kSampleSceneInfoFormID, 0, 0, SampleResponse(0, 50, 1, "Right this way."), "", "", 0) +
         SampleTopicRecord(kSampleTopicFormID, "SampleTopic", "Sample topic", kSampleBranchFormID, 0, "CUST", 0, 2) +
         SampleInfoRecord(kSampleAskInfoFormID, 0, 0,
                          SampleResponse(happy, 50, 1, "Hello there.") + SampleResponse(0, 50, 2, "Farewell."), conditions,
                          "Ask", 0) +
         SampleInfoRecord(kSampleGoodbyeInfoFormID, 0x1, kSampleAskInfoFormID, SampleResponse(0, 50, 1, "Goodbye."), "",
                          "", npc);
}

// The plugin's override of the "Hello" topic and its info, so that a plugin
// save writes a topic with its children group.
std::string SamplePluginDialogueRecords() {
  return SampleTopicRecord(kSampleHelloTopicFormID, "Hello", "Greetings", 0, 73, "HELO", 7, 1) +
         SampleInfoRecord(kSampleHelloInfoFormID, 0, 0, SampleResponse(0, 50, 1, "Well met, traveller."), "", "", 0);
}

// The sample notes, both owned by the sample quest: "SampleNote" a text note
// whose text holds a font tag and an image tag, "SampleSoundNote" a sound
// note of the sample sound descriptor.
constexpr uint32_t kSampleNoteFormID = 0x800 + kFormTypeNOTE;
constexpr uint32_t kSampleSoundNoteFormID = 0x800 + kFormTypePHZD;

std::string SampleNoteRecord(uint32_t formID, const char* editorID, const char* name, uint8_t type,
                             const char* contentCode, const std::string& content) {
  std::string data;
  PutChunk(data, "EDID", Text(editorID));
  PutChunk(data, "OBND", std::string(12, '\0'));
  PutChunk(data, "FULL", Text(name));
  PutChunk(data, "DATA", std::string(1, char(type)));
  PutChunk(data, "ONAM", SampleWord(0x800 + kFormTypeQUST));
  PutChunk(data, contentCode, content);
  return RecordOf(kFormTypeNOTE, formID, data);
}

std::string SampleNoteRecords() {
  const char* text =
      "<font face='$HandwrittenFont'>To whoever finds this</font>,\r\nthe barrel holds the map."
      "\r\n<IMG SRC='img://Textures/Interface/SampleMap.dds' WIDTH=128 HEIGHT=64>";
  return SampleNoteRecord(kSampleNoteFormID, "SampleNote", "Sample note", 1, "TNAM", Text(text)) +
         SampleNoteRecord(kSampleSoundNoteFormID, "SampleSoundNote", "Sample sound note", 0, "SNAM",
                          SampleWord(0x800 + kFormTypeSNDR));
}

std::string SampleBranchRecord() {
  std::string data;
  PutChunk(data, "EDID", Text("SampleBranch"));
  PutChunk(data, "QNAM", SampleWord(0x800 + kFormTypeQUST));
  PutChunk(data, "TNAM", SampleWord(0));
  PutChunk(data, "DNAM", SampleWord(1));  // top level
  PutChunk(data, "SNAM", SampleWord(kSampleTopicFormID));
  return RecordOf(kFormTypeDLBR, kSampleBranchFormID, data);
}

// The story manager node of type (event, branch or quest node): links, no
// conditions, flags and no maximum of concurrent quests, then its own part.
std::string SampleStoryManagerNodeRecord(uint8_t type) {
  std::string data;
  uint32_t formID = kSampleStoryEventNodeFormID;
  uint32_t parent = 0x5B;  // the root
  if (type == kFormTypeSMBN) {
    PutChunk(data, "EDID", Text("SampleBranchNode"));
    formID = kSampleStoryBranchNodeFormID;
    parent = kSampleStoryEventNodeFormID;
  } else if (type == kFormTypeSMQN) {
    PutChunk(data, "EDID", Text("SampleQuestNode"));
    formID = kSampleStoryQuestNodeFormID;
    parent = kSampleStoryBranchNodeFormID;
  }
  PutChunk(data, "PNAM", SampleWord(parent));
  PutChunk(data, "SNAM", SampleWord(0));
  PutChunk(data, "CITC", SampleWord(0));
  PutChunk(data, "DNAM", SampleWord(0));
  PutChunk(data, "XNAM", SampleWord(0));
  if (type == kFormTypeSMEN) PutChunk(data, "ENAM", "SCPT");
  if (type == kFormTypeSMQN) {
    PutChunk(data, "QNAM", SampleWord(1));
    PutChunk(data, "NNAM", SampleWord(0x800 + kFormTypeQUST));
  }
  return RecordOf(type, formID, data);
}

// "SampleDLVW", the sample quest's dialogue view (category 0) of "SampleBranch".
std::string SampleDialogueViewRecord() {
  std::string data;
  PutChunk(data, "EDID", Text("SampleDLVW"));
  PutChunk(data, "QNAM", SampleWord(0x800 + kFormTypeQUST));
  PutChunk(data, "BNAM", SampleWord(kSampleBranchFormID));
  PutChunk(data, "ENAM", SampleWord(0));
  PutChunk(data, "DNAM", std::string(1, '\0'));
  return RecordOf(kFormTypeDLVW, 0x800 + kFormTypeDLVW, data);
}

// ---- Sample scene ---------------------------------------------------------------------------
// "SampleScene" of the sample quest: the phases "Greeting" and "Parting"
// (the second completes when the subject is the sample NPC), the actor
// "SampleHero" (alias 0), a dialogue action on "SampleSceneTopic" in phase
// 1, a package action running the Sleep package in phases 1-2 and a timer
// of 2.5 s in phase 2.
std::string SampleScenePhase(const char* name, const std::string& completion) {
  std::string data;
  PutChunk(data, "HNAM", "");
  PutChunk(data, "NAM0", Text(name));
  PutChunk(data, "NEXT", "");
  data += completion;
  PutChunk(data, "NEXT", "");
  PutChunk(data, "WNAM", SampleWord(200));
  PutChunk(data, "HNAM", "");
  return data;
}

std::string SampleSceneAction(uint16_t kind, uint32_t index, uint32_t start, uint32_t end, const std::string& own) {
  std::string data;
  std::string anam;
  PutU16(anam, kind);
  PutChunk(data, "ANAM", anam);
  PutChunk(data, "NAM0", Text(""));
  PutChunk(data, "ALID", SampleWord(0));
  PutChunk(data, "INAM", SampleWord(index));
  PutChunk(data, "SNAM", SampleWord(start));
  PutChunk(data, "ENAM", SampleWord(end));
  data += own;
  PutChunk(data, "ANAM", "");
  return data;
}

std::string SampleSceneRecord() {
  auto floatWord = [](float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return SampleWord(bits);
  };
  // GetIsID (72) == 1 of the sample NPC, run on the subject.
  std::string condition = std::string(4, '\0') + floatWord(1.0f);
  PutU16(condition, 72);
  PutU16(condition, 0);
  condition += SampleWord(0x800 + kFormTypeNPC_) + SampleWord(0) + SampleWord(0) + SampleWord(0) + SampleWord(0xFFFFFFFFu);
  std::string completion;
  PutChunk(completion, "CTDA", condition);
  std::string dialogue;
  PutChunk(dialogue, "DATA", SampleWord(kSampleSceneTopicFormID));
  PutChunk(dialogue, "HTID", SampleWord(0xFFFFFFFFu));
  PutChunk(dialogue, "DMAX", floatWord(10.0f));
  PutChunk(dialogue, "DMIN", floatWord(1.0f));
  PutChunk(dialogue, "DEMO", SampleWord(0));
  PutChunk(dialogue, "DEVA", SampleWord(50));
  std::string package;
  PutChunk(package, "PNAM", SampleWord(kSampleSleepPackageFormID));
  std::string timer;
  PutChunk(timer, "SNAM", floatWord(2.5f));
  std::string data;
  PutChunk(data, "EDID", Text("SampleScene"));
  PutChunk(data, "FNAM", SampleWord(0));
  data += SampleScenePhase("Greeting", "") + SampleScenePhase("Parting", completion);
  PutChunk(data, "ALID", SampleWord(0));
  PutChunk(data, "LNAM", SampleWord(0));
  PutChunk(data, "DNAM", SampleWord(0x1A));
  data += SampleSceneAction(0, 1, 0, 0, dialogue) + SampleSceneAction(1, 2, 0, 1, package) +
          SampleSceneAction(2, 3, 1, 1, timer);
  PutChunk(data, "PNAM", SampleWord(0x800 + kFormTypeQUST));
  PutChunk(data, "INAM", SampleWord(3));
  PutChunk(data, "VNAM", SampleWord(3) + SampleWord(3) + SampleWord(3) + SampleWord(3));
  return RecordOf(kFormTypeSCEN, 0x800 + kFormTypeSCEN, data);
}

// One record with an editor ID, a full name and a DATA word.
std::string SeedRecord(uint8_t formType, uint32_t formID, const char* editorID, const char* fullName) {
  std::string data;
  if (formType == kFormTypeGMST) {
    // A game setting is named after one the program knows (any other name is
    // reported as unknown), with its default text as the value.
    PutChunk(data, "EDID", Text(kSampleGameSetting));
    PutChunk(data, "DATA", Text(kSampleGameSettingValue));
  } else {
    PutChunk(data, "EDID", Text(editorID));
    PutChunk(data, "FULL", Text(fullName));
    std::string word;
    if (formType == kFormTypeCELL) {
      PutU16(word, 1);  // the cell flags: an interior cell
    } else {
      PutU32(word, formType);
    }
    // Water types, weathers, reference effects, lights, projectiles,
    // explosions, dual-cast data and magic effects give DATA a layout of their own (a
    // reference effect's, an explosion's and dual-cast data's start with a
    // form, a projectile's with its type; a magic effect's is written below):
    // their defaults stand. Ammunition would name a projectile by its first
    // word and an addon read the older data layout: both keep their defaults.
    // A relationship's DATA names its two NPCs and an association type (none here, level "Friend");
    // eyes and head parts keep a flag byte there (playable), a ragdoll its counts. Containers, levelled lists
    // and outfits hold no DATA of this kind (their entries are written below).
    if (formType == kFormTypeRELA) {
      std::string relationship;
      for (uint32_t value : {0u, 0u, 3u, 0u}) PutU32(relationship, value);
      PutChunk(data, "DATA", relationship);
    } else if (formType == kFormTypeEYES || formType == kFormTypeHDPT) {
      PutChunk(data, "DATA", std::string(1, '\x01'));
    } else if (formType == kFormTypePERK) {
      // A perk of one rank, playable, with an ability (the sample spell) and a
      // weapon damage entry point that sets the value to 1.5.
      PutChunk(data, "DATA", std::string("\0\0\1\1\0", 5));
      PutChunk(data, "PRKE", std::string("\1\0\0", 3));
      std::string spell;
      PutU32(spell, 0x800 + kFormTypeSPEL);
      PutChunk(data, "DATA", spell);
      PutChunk(data, "PRKF", "");
      PutChunk(data, "PRKE", std::string("\2\0\0", 3));
      PutChunk(data, "DATA", std::string("\0\1\3", 3));
      PutChunk(data, "EPFT", std::string("\1", 1));
      const float value = 1.5f;
      uint32_t bits = 0;
      std::memcpy(&bits, &value, sizeof bits);
      std::string epfd;
      PutU32(epfd, bits);
      PutChunk(data, "EPFD", epfd);
      PutChunk(data, "PRKF", "");
    } else if (formType == kFormTypeRGDL) {
      // A ragdoll: its skeleton model, then DATA with its four counts and five flags: none of either.
      PutChunk(data, "MODL", std::string(kSampleRagdollModel) + '\0');
      PutChunk(data, "DATA", std::string(14, '\0'));
    } else if (formType != kFormTypeWATR && formType != kFormTypeWTHR && formType != kFormTypeRFCT &&
               formType != kFormTypeLIGH && formType != kFormTypePROJ && formType != kFormTypeEXPL &&
               formType != kFormTypeDUAL && formType != kFormTypeMGEF && formType != kFormTypeAMMO &&
               formType != kFormTypeARMA && formType != kFormTypeCONT && formType != kFormTypeLVLN &&
               formType != kFormTypeLVLI && formType != kFormTypeLVSP && formType != kFormTypeOTFT &&
               formType != kFormTypeSPEL && formType != kFormTypeENCH && formType != kFormTypeSCRL &&
               formType != kFormTypeALCH && formType != kFormTypeINGR) {
      PutChunk(data, "DATA", word);
    }
    if (formType == kFormTypeSPEL || formType == kFormTypeENCH || formType == kFormTypeSCRL ||
        formType == kFormTypeALCH || formType == kFormTypeINGR) {
      // A spell, scroll, enchantment, potion or ingredient with one effect of
      // the sample magic effect: a fire-and-forget self spell, a weapon
      // enchantment, a potion and an ingredient of calculated cost.
      if (formType == kFormTypeSCRL || formType == kFormTypeINGR) PutChunk(data, "DATA", std::string(8, '\0'));
      if (formType == kFormTypeALCH) PutChunk(data, "DATA", std::string(4, '\0'));
      std::string block;
      if (formType == kFormTypeALCH) {
        for (uint32_t value : {0xFFFFFFFFu, 0u, 0u, 0u, 0u}) PutU32(block, value);
        PutChunk(data, "ENIT", block);
      } else if (formType == kFormTypeINGR) {
        for (uint32_t value : {0xFFFFFFFFu, 0u}) PutU32(block, value);
        PutChunk(data, "ENIT", block);
      } else if (formType == kFormTypeENCH) {
        for (uint32_t value : {0xFFFFFFFFu, 0u, 1u, 0xFFFFFFFFu, 1u, 6u, 0u, 0u, 0u}) PutU32(block, value);
        PutChunk(data, "ENIT", block);
      } else {
        for (uint32_t value : {0xFFFFFFFFu, 0u, 0u, 0u, 1u, 0u, 0u, 0u, 0u}) PutU32(block, value);
        PutChunk(data, "SPIT", block);
      }
      std::string effect;
      PutU32(effect, 0x800 + kFormTypeMGEF);
      PutChunk(data, "EFID", effect);
      PutChunk(data, "EFIT", std::string(12, '\0'));
    }
    if (formType == kFormTypeCONT) {
      // A container holding two of the sample misc item, no flags, weightless.
      std::string count;
      PutU32(count, 1);
      PutChunk(data, "COCT", count);
      std::string entry;
      PutU32(entry, 0x800 + kFormTypeMISC);
      PutU32(entry, 2);
      PutChunk(data, "CNTO", entry);
      PutChunk(data, "DATA", std::string(5, '\0'));
    }
    if (formType == kFormTypeLVLN || formType == kFormTypeLVLI || formType == kFormTypeLVSP) {
      // A levelled list of one entry at level 1: the sample NPC, misc item or spell.
      PutChunk(data, "LVLD", std::string(1, '\0'));
      PutChunk(data, "LVLF", std::string(1, '\1'));
      PutChunk(data, "LLCT", std::string(1, '\1'));
      const uint32_t entryType =
          formType == kFormTypeLVLN ? kFormTypeNPC_ : formType == kFormTypeLVLI ? kFormTypeMISC : kFormTypeSPEL;
      std::string entry;
      PutU16(entry, 1);
      PutU16(entry, 0);
      PutU32(entry, 0x800 + entryType);
      PutU16(entry, 1);
      PutU16(entry, 0);
      PutChunk(data, "LVLO", entry);
    }
    if (formType == kFormTypeOTFT) {
      // An outfit of the sample armour.
      std::string items;
      PutU32(items, 0x800 + kFormTypeARMO);
      PutChunk(data, "INAM", items);
    }
    if (formType == kFormTypeMGEF) {
      // A magic effect's data: a Dispel (no actor value to check), no skill,
      // no resist value, casting and delivery none, dual-cast scale 1, sound level Normal.
      std::string effectData;
      const float one = 1.0f;
      uint32_t oneBits = 0;
      std::memcpy(&oneBits, &one, sizeof oneBits);
      for (uint32_t offset = 0; offset < 152; offset += 4) {
        uint32_t value = 0;
        if (offset == 12 || offset == 16 || offset == 68 || offset == 88) value = 0xFFFFFFFFu;
        if (offset == 64) value = 2;
        if (offset == 80) value = 3;
        if (offset == 84) value = 5;
        if (offset == 112) value = oneBits;
        if (offset == 140) value = 1;
        PutU32(effectData, value);
      }
      PutChunk(data, "DATA", effectData);
    }
    if (formType == kFormTypeARMO || formType == kFormTypeARMA) {
      // Armour and addons cover a biped slot (an empty slot mask is reported at load): the body.
      std::string biped;
      PutU32(biped, 1u << 2);
      PutU32(biped, 0);
      PutU32(biped, 2);
      PutChunk(data, "BODT", biped);
    }
    if (formType == kFormTypeCOBJ) {
      // A recipe names its bench keyword; without one it is reported at load.
      std::string keyword;
      PutU32(keyword, kSampleBenchKeywordFormID);
      PutChunk(data, "BNAM", keyword);
    }
    if (formType == kFormTypeFURN) {
      // Furniture uses its first marker; with nothing selected it is reported at load.
      std::string flags;
      PutU32(flags, 0x1);
      PutChunk(data, "MNAM", flags);
    }
    if (formType == kFormTypeWEAP) {
      // A weapon's data: speed, reach and attack multiplier 1 (a reach of 0 is reported at load).
      const float one = 1.0f;
      uint32_t oneBits = 0;
      std::memcpy(&oneBits, &one, sizeof oneBits);
      std::string weaponData(100, '\0');
      for (uint32_t offset : {4u, 8u, 44u}) {
        std::string value;
        PutU32(value, oneBits);
        weaponData.replace(offset, 4, value);
      }
      PutChunk(data, "DNAM", weaponData);
    }
  }
  return RecordOf(formType, formID, data);
}

std::string SignatureOf(uint8_t formType);

// ---- The sample sounds ----
// A speaker output model (default levels, reverb send 50), a category on the
// audio menu, a standard descriptor playing the sample tone through both, the
// "Room" reverb and a sound marker of the descriptor; each form ID 0x800 + its type.
// The sample texture set: the crate's texture as its diffuse map, decal data
// wider than the defaults (16 to 32 units, shininess 2) and no flags.
std::string SampleTextureSetData() {
  std::string data;
  PutChunk(data, "EDID", Text("SampleTXST"));
  PutChunk(data, "TX00", Text("sample\\crate.dds"));
  std::string decal;
  for (const float value : {16.0f, 32.0f, 8.0f, 32.0f, 32.0f, 2.0f, 1.0f}) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(decal, bits);
  }
  decal += std::string("\x04\x00\x00\x00", 4);  // four parallax passes, no flags
  PutU32(decal, 0xFFFFFFFFu);
  PutChunk(data, "DODT", decal);
  std::string flags;
  PutU16(flags, 0);
  PutChunk(data, "DNAM", flags);
  return data;
}

// The sample decal's texture set: its texture, a square decal size, no sub-textures.
std::string SampleDecalTextureSetData() {
  std::string data;
  PutChunk(data, "EDID", Text(kSampleDecalEditorID));
  PutChunk(data, "TX00", Text("sample\\decal.dds"));
  PutChunk(data, "TX01", Text("landscape\\dirt02_n.dds"));
  std::string decal;
  for (const float value : {kSampleDecalSize, kSampleDecalSize, kSampleDecalSize, kSampleDecalSize, 32.0f, 4.0f, 1.0f}) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(decal, bits);
  }
  decal += std::string("\x04\x00\x00\x00", 4);  // four parallax passes, a quadrant of the texture
  PutU32(decal, 0xFFFFFFFFu);
  PutChunk(data, "DODT", decal);
  std::string flags;
  PutU16(flags, 0);
  PutChunk(data, "DNAM", flags);
  return data;
}

// The sample tree's decal texture set: its one-colour texture, a small
// square decal size, the whole texture on every decal.
std::string SampleTreeDecalTextureSetData() {
  std::string data;
  PutChunk(data, "EDID", Text(kSampleTreeDecalEditorID));
  PutChunk(data, "TX00", Text("sample\\treedecal.dds"));
  PutChunk(data, "TX01", Text("landscape\\dirt02_n.dds"));
  std::string decal;
  for (const float value :
       {kSampleTreeDecalSize, kSampleTreeDecalSize, kSampleTreeDecalSize, kSampleTreeDecalSize, 64.0f, 4.0f, 1.0f}) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(decal, bits);
  }
  decal += std::string("\x04\x08\x00\x00", 4);  // four parallax passes, no sub-textures
  PutU32(decal, 0xFFFFFFFFu);
  PutChunk(data, "DODT", decal);
  std::string flags;
  PutU16(flags, 0);
  PutChunk(data, "DNAM", flags);
  return data;
}

// The sample menu icon shows the crate's texture.
std::string SampleMenuIconData() {
  std::string data;
  PutChunk(data, "EDID", Text("SampleMICN"));
  PutChunk(data, "ICON", Text("sample\\crate.dds"));
  return data;
}

// The sample messages: a box with the sample icon, the sample quest as
// owner and two buttons, each shown on a condition (GetRandomPercent >= 10 and
// GetLevel >= 1, run on the subject), and a notification shown for 4 seconds.
// The notification takes the ID slot of the navmeshes' type, which no seed record uses.
constexpr uint32_t kSampleNotificationFormID = 0x800 + kFormTypeNAVM;

std::string SampleMessageCondition(uint16_t function, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::string condition = std::string(1, char(0x60)) + std::string(3, '\0') + SampleWord(bits);
  PutU16(condition, function);
  PutU16(condition, 0);
  condition += SampleWord(0) + SampleWord(0) + SampleWord(0) + SampleWord(0) + SampleWord(0xFFFFFFFFu);
  std::string chunk;
  PutChunk(chunk, "CTDA", condition);
  return chunk;
}

std::string SampleMessageRecords() {
  std::string box;
  PutChunk(box, "EDID", Text("SampleMESG"));
  PutChunk(box, "DESC", Text("Open the sample crate?"));
  PutChunk(box, "FULL", Text("Sample message"));
  PutChunk(box, "INAM", SampleWord(0x800 + kFormTypeMICN));
  PutChunk(box, "QNAM", SampleWord(0x800 + kFormTypeQUST));
  PutChunk(box, "DNAM", SampleWord(0x1));
  PutChunk(box, "ITXT", Text("Open it"));
  box += SampleMessageCondition(77, 10.0f);
  PutChunk(box, "ITXT", Text("Leave it"));
  box += SampleMessageCondition(80, 1.0f);
  std::string note;
  PutChunk(note, "EDID", Text("SampleNotificationMESG"));
  PutChunk(note, "DESC", Text("Sample crate found."));
  PutChunk(note, "INAM", SampleWord(0));
  PutChunk(note, "DNAM", SampleWord(0x0));
  PutChunk(note, "TNAM", SampleWord(4));
  return RecordOf(kFormTypeMESG, 0x800 + kFormTypeMESG, box) + RecordOf(kFormTypeMESG, kSampleNotificationFormID, note);
}

// The sample material types: stone, and gravel whose parent is stone.
// Gravel takes the ID slot of the landscape's type, which no seed record uses.
constexpr uint32_t kSampleChildMaterialFormID = 0x800 + kFormTypeLAND;

std::string SampleMaterialTypeData(const char* editorID, const char* name, uint32_t parent, float red) {
  auto bits = [](float value) {
    uint32_t out = 0;
    std::memcpy(&out, &value, sizeof out);
    return SampleWord(out);
  };
  std::string data;
  PutChunk(data, "EDID", Text(editorID));
  if (parent != 0) PutChunk(data, "PNAM", SampleWord(parent));
  PutChunk(data, "MNAM", Text(name));
  PutChunk(data, "CNAM", bits(red) + bits(0.5f) + bits(0.25f));
  PutChunk(data, "BNAM", bits(1.0f));
  PutChunk(data, "FNAM", SampleWord(0));
  return data;
}

std::string SampleMaterialTypeRecords() {
  const uint32_t stone = 0x800 + kFormTypeMATT;
  return RecordOf(kFormTypeMATT, stone, SampleMaterialTypeData("SampleMATT", "SampleStone", 0, 0.5f)) +
         RecordOf(kFormTypeMATT, kSampleChildMaterialFormID,
                  SampleMaterialTypeData("SampleGravelMATT", "SampleGravel", stone, 0.75f));
}

// The sample shout: three stages, each with a word of power of its own and
// the sample voice power, recovering in 5, 10 and 20 seconds. The second and
// third words and the voice power take the ID slots of three projectile
// reference types, which no seed record uses.
constexpr uint32_t kSampleSecondWordFormID = 0x800 + kFormTypePFLA;
constexpr uint32_t kSampleThirdWordFormID = 0x800 + kFormTypePCON;
constexpr uint32_t kSampleVoicePowerFormID = 0x800 + kFormTypePBAR;

std::string SampleFloatWord(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return SampleWord(bits);
}

std::string SampleWordOfPowerData(const char* editorID, const char* name, const char* translation) {
  std::string data;
  PutChunk(data, "EDID", Text(editorID));
  PutChunk(data, "FULL", Text(name));
  PutChunk(data, "TNAM", Text(translation));
  return data;
}

std::string SampleWordOfPowerRecords() {
  return RecordOf(kFormTypeWOOP, 0x800 + kFormTypeWOOP, SampleWordOfPowerData("SampleWOOP", "Fus", "Force")) +
         RecordOf(kFormTypeWOOP, kSampleSecondWordFormID, SampleWordOfPowerData("SampleSecondWOOP", "Ro", "Balance")) +
         RecordOf(kFormTypeWOOP, kSampleThirdWordFormID, SampleWordOfPowerData("SampleThirdWOOP", "Dah", "Push"));
}

// A voice power (spell type 11) cast on the caster with one effect of the sample magic effect.
std::string SampleVoicePowerRecord() {
  std::string data;
  PutChunk(data, "EDID", Text("SampleVoicePower"));
  PutChunk(data, "FULL", Text("Sample voice power"));
  std::string block;
  for (uint32_t value : {0xFFFFFFFFu, 0u, 11u, 0u, 1u, 0u, 0u, 0u, 0u}) PutU32(block, value);
  PutChunk(data, "SPIT", block);
  PutChunk(data, "EFID", SampleWord(0x800 + kFormTypeMGEF));
  PutChunk(data, "EFIT", std::string(12, '\0'));
  return RecordOf(kFormTypeSPEL, kSampleVoicePowerFormID, data);
}

std::string SampleShoutRecord() {
  std::string data;
  PutChunk(data, "EDID", Text("SampleSHOU"));
  PutChunk(data, "FULL", Text("Sample shout"));
  PutChunk(data, "DESC", Text("Pushes what stands before the caster."));
  const uint32_t words[] = {0x800 + kFormTypeWOOP, kSampleSecondWordFormID, kSampleThirdWordFormID};
  const float recovery[] = {5.0f, 10.0f, 20.0f};
  for (int i = 0; i < 3; ++i) {
    PutChunk(data, "SNAM", SampleWord(words[i]) + SampleWord(kSampleVoicePowerFormID) + SampleFloatWord(recovery[i]));
  }
  return RecordOf(kFormTypeSHOU, 0x800 + kFormTypeSHOU, data);
}

// The sample load screen: a hint shown from level 1 (GetLevel >= 1, run on
// the subject) with the sample static turned, moved and scaled before the camera.
std::string SampleLoadScreenRecord() {
  std::string data;
  PutChunk(data, "EDID", Text("SampleLSCR"));
  PutChunk(data, "DESC", Text("Barrels keep what the sample cell holds."));
  data += SampleMessageCondition(80, 1.0f);
  PutChunk(data, "NNAM", SampleWord(0x800 + kFormTypeSTAT));
  PutChunk(data, "SNAM", SampleFloatWord(1.5f));
  std::string rotation;
  for (int16_t angle : {int16_t(0), int16_t(45), int16_t(-30)}) PutU16(rotation, uint16_t(angle));
  PutChunk(data, "RNAM", rotation);
  std::string limits;
  PutU16(limits, uint16_t(int16_t(-90)));
  PutU16(limits, 90);
  PutChunk(data, "ONAM", limits);
  PutChunk(data, "XNAM", SampleFloatWord(0.0f) + SampleFloatWord(10.25f) + SampleFloatWord(-5.0f));
  return RecordOf(kFormTypeLSCR, 0x800 + kFormTypeLSCR, data);
}

// The sample impact data: the sample texture set's decal (its own decal data
// is the set's, flag bit 0), the sample sound descriptor as both sounds. The
// sample impact data set maps both sample material types to it.
std::string SampleImpactDataData() {
  auto bits = [](float value) {
    uint32_t out = 0;
    std::memcpy(&out, &value, sizeof out);
    return out;
  };
  std::string data;
  PutChunk(data, "EDID", Text("SampleIPCT"));
  std::string block;
  for (const uint32_t word : {bits(0.5f), 2u, bits(15.0f), bits(16.0f), 1u}) PutU32(block, word);
  block += std::string("\x01\x00\x00\x00", 4);  // flag bit 0, default result
  PutChunk(data, "DATA", block);
  PutChunk(data, "DNAM", SampleWord(0x800 + kFormTypeTXST));
  PutChunk(data, "SNAM", SampleWord(0x800 + kFormTypeSNDR));
  PutChunk(data, "NAM1", SampleWord(0x800 + kFormTypeSNDR));
  return data;
}

// The 48-byte DATA of a material object: eight values, the single-pass colour and the flags.
std::string SampleMaterialObjectDataChunk(const float (&values)[8]) {
  std::string block;
  for (float value : values) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(block, bits);
  }
  for (int i = 0; i < 4; ++i) PutU32(block, 0);  // colour (0, 0, 0), flags 0
  return block;
}

std::string SampleMaterialObjectRecords() {
  const float defaults[8] = {0.4f, 0.4f, 512.0f, 512.0f, 0.0f, 0.0f, -1.0f, 1.0f};
  std::string seed;
  PutChunk(seed, "EDID", Text("SampleMATO"));
  PutChunk(seed, "DATA", SampleMaterialObjectDataChunk(defaults));
  std::string moss;
  PutChunk(moss, "EDID", Text(kSampleMaterialObjectEditorID));
  NiPointer<QXLightingShaderProperty> shader(new QXLightingShaderProperty());
  PutChunk(moss, "DNAM", StreamModelBytes(shader));
  NiPointer<NiAlphaProperty> alpha(new NiAlphaProperty());
  alpha->SetFlags(kSampleMaterialObjectAlphaFlags);
  PutChunk(moss, "DNAM", StreamModelBytes(alpha));
  PutChunk(moss, "DATA", SampleMaterialObjectDataChunk(kSampleMaterialObjectValues));
  return RecordOf(kFormTypeMATO, 0x800 + kFormTypeMATO, seed) +
         RecordOf(kFormTypeMATO, kSampleMaterialObjectFormID, moss);
}

std::string SampleImpactDataSetData() {
  const uint32_t impact = 0x800 + kFormTypeIPCT;
  std::string data;
  PutChunk(data, "EDID", Text("SampleIPDS"));
  PutChunk(data, "PNAM", SampleWord(0x800 + kFormTypeMATT) + SampleWord(impact));
  PutChunk(data, "PNAM", SampleWord(kSampleChildMaterialFormID) + SampleWord(impact));
  return data;
}

bool IsSampleSoundType(uint8_t formType) {
  return formType == kFormTypeSOPM || formType == kFormTypeSNCT || formType == kFormTypeSNDR ||
         formType == kFormTypeREVB || formType == kFormTypeSOUN;
}

std::string SampleSoundData(uint8_t formType) {
  std::string data;
  std::string word;
  PutChunk(data, "EDID", Text("Sample" + SignatureOf(formType)));
  if (formType == kFormTypeSOPM) {
    PutU32(word, 50u << VLTSoundOutput::kReverbSendShift);
    PutChunk(data, "NAM1", word);
    word.clear();
    PutU32(word, VLTSoundOutput::kOutputSpeakers);
    PutChunk(data, "MNAM", word);
    const VLTSoundOutput::SpeakerLevels& levels = VLTSoundOutput::kDefaultSpeakerLevels;
    PutChunk(data, "ONAM", std::string(levels.begin(), levels.end()));
  } else if (formType == kFormTypeSNCT) {
    PutChunk(data, "FULL", Text("Sample sound category"));
    PutU32(word, 0x2);  // on the audio menu
    PutChunk(data, "FNAM", word);
    word.clear();
    PutU16(word, 65535);
    PutChunk(data, "VNAM", word);
    PutChunk(data, "UNAM", word);
  } else if (formType == kFormTypeSNDR) {
    PutU32(word, VLTStandardSoundDef::kTypeHash);
    PutChunk(data, "CNAM", word);
    word.clear();
    PutU32(word, 0x800 + kFormTypeSNCT);
    PutChunk(data, "GNAM", word);
    PutChunk(data, "ANAM", Text(kSampleToneSoundPath));
    word.clear();
    PutU32(word, 0x800 + kFormTypeSOPM);
    PutChunk(data, "ONAM", word);
    word.clear();
    PutU32(word, 0);
    PutChunk(data, "LNAM", word);
    PutChunk(data, "BNAM", std::string{0, 0, char(128), 0, 0, 0});
  } else if (formType == kFormTypeREVB) {
    const VLTReverbParameters::Data& room = VLTReverbParameters::kPresets[3].m_data;
    std::string bytes;
    PutU16(bytes, room.m_decayTime);
    PutU16(bytes, room.m_hfReference);
    for (int8_t value : {room.m_roomFilter, room.m_roomHFFilter, room.m_reflections, room.m_reverbAmp}) {
      bytes.push_back(char(value));
    }
    for (uint8_t value : {room.m_decayHFRatio, room.m_reflectDelay, room.m_reverbDelay, room.m_diffusion,
                          room.m_density, room.m_unused}) {
      bytes.push_back(char(value));
    }
    PutChunk(data, "DATA", bytes);
  } else if (formType == kFormTypeSOUN) {
    PutChunk(data, "OBND", std::string(12, '\0'));
    PutU32(word, 0x800 + kFormTypeSNDR);
    PutChunk(data, "SDSC", word);
  }
  return data;
}

// The music and footstep seeds: a single track of the theme with cue points
// at 1 and 2 seconds, a music type listing it, a footstep of the sample
// impact data set, a footstep set walking on it, and an acoustic space
// looping the sample sound descriptor in the sample reverb.
bool IsSampleMusicType(uint8_t formType) {
  return formType == kFormTypeMUST || formType == kFormTypeMUSC || formType == kFormTypeFSTP ||
         formType == kFormTypeFSTS || formType == kFormTypeASPC;
}

std::string SampleMusicData(uint8_t formType) {
  std::string data;
  PutChunk(data, "EDID", Text("Sample" + SignatureOf(formType)));
  if (formType == kFormTypeMUST) {
    PutChunk(data, "CNAM", SampleWord(VLTMusicTrack::kSingleTypeID));
    PutChunk(data, "ANAM", Text(kSampleThemeTrackPath));
    PutChunk(data, "FNAM", SampleFloatWord(1.0f) + SampleFloatWord(2.0f));
  } else if (formType == kFormTypeMUSC) {
    PutChunk(data, "FNAM", SampleWord(0));
    PutChunk(data, "PNAM", SampleWord(VLTMusicType::kDefaultPriority));
    PutChunk(data, "WNAM", SampleFloatWord(0.0f));
    PutChunk(data, "TNAM", SampleWord(0x800 + kFormTypeMUST));
  } else if (formType == kFormTypeFSTP) {
    PutChunk(data, "DATA", SampleWord(0x800 + kFormTypeIPDS));
    PutChunk(data, "ANAM", Text("FootLeft"));
  } else if (formType == kFormTypeFSTS) {
    PutChunk(data, "XCNT", SampleWord(1) + SampleWord(0) + SampleWord(0) + SampleWord(0) + SampleWord(0));
    PutChunk(data, "DATA", SampleWord(0x800 + kFormTypeFSTP));
  } else if (formType == kFormTypeASPC) {
    PutChunk(data, "OBND", std::string(12, '\0'));
    PutChunk(data, "SNAM", SampleWord(0x800 + kFormTypeSNDR));
    PutChunk(data, "BNAM", SampleWord(0x800 + kFormTypeREVB));
  }
  return data;
}

std::string SampleToneFile() {
  AudioFile::Tone tone;
  tone.m_sampleRate = 44100;
  tone.m_frames = 44100 * kSampleToneSeconds;
  tone.m_frequency = kSampleToneFrequency;
  const std::vector<uint8_t> bytes = AudioFile::WriteTone(tone);
  return std::string(bytes.begin(), bytes.end());
}

// The record header (form version 40) before data.
// The sample script: only its name line, compiled (the ScriptName statement,
// opcode 0x1D with no data, is its whole byte code).
std::string SampleScriptRecord() {
  std::string data;
  PutChunk(data, "EDID", Text("SampleSCPT"));
  std::string header;
  for (uint32_t word : {0u, 0u, 4u, 0u}) PutU32(header, word);  // reserved, objects, byte code size, last variable
  header += std::string("\0\0\1\0", 4);                          // object script, compiled
  PutChunk(data, "SCHR", header);
  PutChunk(data, "SCDA", std::string("\x1D\0\0\0", 4));
  PutChunk(data, "SCTX", "scn SampleSCPT");
  return RecordOf(kFormTypeSCPT, 0x800 + kFormTypeSCPT, data);
}

// A script record: header, byte code, text, parent quest, one variable and
// the referenced forms, in the record's order.
std::string ScriptRecordOf(uint32_t formID, const char* editorID, const std::string& text, const std::string& code,
                           uint32_t quest, const char* variable, bool isInteger,
                           const std::vector<uint32_t>& references) {
  std::string data;
  PutChunk(data, "EDID", Text(editorID));
  std::string header;
  for (uint32_t word : {0u, uint32_t(references.size()), uint32_t(code.size()), 1u}) PutU32(header, word);
  header += quest != 0 ? std::string("\1\0\1\0", 4) : std::string("\0\0\1\0", 4);  // quest script, compiled
  PutChunk(data, "SCHR", header);
  PutChunk(data, "SCDA", code);
  PutChunk(data, "SCTX", text);
  if (quest != 0) PutChunk(data, "QNAM", SampleWord(quest));
  std::string slot;
  PutU32(slot, 1);                                      // index
  slot += std::string(12, '\0');                        // reserved, value 0
  slot += std::string(1, isInteger ? '\1' : '\0') + std::string(7, '\0');
  PutChunk(data, "SLSD", slot);
  PutChunk(data, "SCVR", Text(variable));
  for (uint32_t reference : references) PutChunk(data, "SCRO", SampleWord(reference));
  return RecordOf(kFormTypeSCPT, formID, data);
}

// The sample object script and the sample quest's script, with the byte
// code the editor's compiler makes of their texts (statement: u16 opcode,
// u16 length, data).
std::string SampleCompiledScriptRecords() {
  auto statement = [](uint16_t opcode, const std::string& data) {
    std::string out;
    PutU16(out, opcode);
    PutU16(out, uint16_t(data.size()));
    return out + data;
  };
  auto u16 = [](uint16_t value) {
    std::string out;
    PutU16(out, value);
    return out;
  };
  auto u32 = [](uint32_t value) {
    std::string out;
    PutU32(out, value);
    return out;
  };
  // Postfix of "doOnce == n": the variable ('s', index 1), the literal, the operator.
  auto compare = [&](uint16_t jump, char literal) {
    const std::string postfix = std::string(" s\1\0 ", 5) + literal + " ==";
    return u16(jump) + u16(uint16_t(postfix.size())) + postfix;
  };
  auto setTo = [&](char literal) { return std::string("s\1\0", 3) + u16(2) + " " + literal; };
  const std::string objectText =
      "scn SampleObjectScript\r\n\r\nshort doOnce\r\n\r\nbegin GameMode\r\n\tif doOnce == 0\r\n"
      "\t\tset doOnce to 1\r\n\t\tSetStage SampleQUST 10\r\n\telseif doOnce == 1\r\n\t\tset doOnce to 2\r\n"
      "\telse\r\n\t\tEssentialDeathReload SampleMESG \"Reload\"\r\n\tendif\r\nend\r\n";
  std::string body = statement(0x16, compare(2, '0')) + statement(0x15, setTo('1')) +
                     statement(0x1039, u16(2) + "r" + u16(1) + "n" + u32(10)) + statement(0x18, compare(1, '1')) +
                     statement(0x15, setTo('2')) + statement(0x17, u16(1)) +
                     statement(0x114D, u16(1) + "r" + u16(2) + u16(0) + u16(1) + u16(1) + u16(6) + "Reload") +
                     statement(0x19, "") + statement(0x11, "");
  const std::string objectCode =
      statement(0x1D, "") + statement(0x10, u16(0) + u32(uint32_t(body.size()))) + body;
  const std::string questText =
      "scn SampleQuestScript\r\n\r\nfloat timer\r\n\r\nbegin GameMode\r\n\tset timer to timer + 1\r\nend\r\n";
  const std::string addOne = std::string(" f\1\0 1 +", 8);
  body = statement(0x15, std::string("f\1\0", 3) + u16(uint16_t(addOne.size())) + addOne) + statement(0x11, "");
  const std::string questCode =
      statement(0x1D, "") + statement(0x10, u16(0) + u32(uint32_t(body.size()))) + body;
  return ScriptRecordOf(kSampleObjectScriptFormID, "SampleObjectScript", objectText, objectCode, 0, "doOnce", true,
                        {0x800 + kFormTypeQUST, 0x800 + kFormTypeMESG}) +
         ScriptRecordOf(kSampleQuestScriptFormID, "SampleQuestScript", questText, questCode, 0x800 + kFormTypeQUST, "timer", false, {});
}

std::string RecordOf(uint8_t formType, uint32_t formID, const std::string& data) {
  std::string record;
  PutU32(record, GetFormTypeSignature(formType));
  PutU32(record, static_cast<uint32_t>(data.size()));
  PutU32(record, 0);       // flags
  PutU32(record, formID);  //
  PutU32(record, 0);       // stamp
  PutU16(record, 40);      // form version
  PutU16(record, 0);
  return record + data;
}

// The sample camera shots: action, location, target, flags, the player,
// target and global time multipliers, max and min time, target percentage.
std::string SampleCameraShotRecords() {
  struct Shot {
    uint32_t words[4];
    float floats[6];
  };
  constexpr Shot kShots[kSampleCameraShotCount] = {
      {{0, 0, 2, 0x3}, {0.0f, 0.0f, 1.0f, 4.0f, 1.0f, 0.0f}},
      {{1, 1, 2, 0x13}, {0.5f, 0.25f, 0.5f, 6.0f, 2.0f, 0.0f}},
      {{2, 2, 0, 0x23}, {0.0f, 0.0f, 0.25f, 3.0f, 0.5f, 50.0f}},
  };
  std::string records;
  for (uint32_t i = 0; i < kSampleCameraShotCount; ++i) {
    std::string data;
    PutChunk(data, "EDID", Text(kSampleCameraShotEditorIDs[i]));
    std::string words;
    for (uint32_t word : kShots[i].words) PutU32(words, word);
    for (float value : kShots[i].floats) words += SampleFloatWord(value);
    PutChunk(data, "DATA", words);
    records += RecordOf(kFormTypeCAMS, kSampleCameraShotFormID + i, data);
  }
  return records;
}

// The sample camera paths under the default path (0x16): parent, previous,
// zoom and flags, and the shots each lists.
std::string SampleCameraPathRecords() {
  struct Path {
    uint32_t parent;
    uint32_t previous;
    uint8_t flags;
    std::vector<uint32_t> shots;
  };
  const Path paths[kSampleCameraPathCount] = {
      {0x16, 0, 0, {kSampleCameraShotFormID, kSampleCameraShotFormID + 1}},
      {0x16, kSampleCameraPathFormID, 0x2, {kSampleCameraShotFormID + 1}},
      {0x16, kSampleCameraPathFormID + 1, 0x81, {}},
      {kSampleCameraPathFormID, 0, 0, {kSampleCameraShotFormID + 2}},
  };
  std::string records;
  for (uint32_t i = 0; i < kSampleCameraPathCount; ++i) {
    std::string data;
    PutChunk(data, "EDID", Text(kSampleCameraPathEditorIDs[i]));
    PutChunk(data, "ANAM", SampleWord(paths[i].parent) + SampleWord(paths[i].previous));
    PutChunk(data, "DATA", std::string(1, char(paths[i].flags)));
    for (uint32_t shot : paths[i].shots) PutChunk(data, "SNAM", SampleWord(shot));
    records += RecordOf(kFormTypeCPTH, kSampleCameraPathFormID + i, data);
  }
  return records;
}


bool IsSampleType(uint8_t formType) {
  if (formType <= kFormTypeQRN4 || !IFormFactory::GetFormFactory(formType)) return false;
  // References, landscape and navmeshes exist only in a cell's children group.
  if ((formType >= kFormTypeREFR && formType <= kFormTypePHZD) || formType == kFormTypeLAND ||
      formType == kFormTypeNAVM) {
    return false;
  }
  const uint32_t code = GetFormTypeSignature(formType);
  return code != 0 && code != MakeChunkID("GRUP") && code != MakeChunkID("TOFT");
}

std::string SignatureOf(uint8_t formType) {
  const uint32_t code = GetFormTypeSignature(formType);
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(code >> (8 * i));
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) text.push_back(c);
  }
  return text;
}

// Forms of the seed file, made by the registered factories and read by
// their own Load: every class reads what it knows of the seed record.
struct FormSet {
  std::vector<std::unique_ptr<QRNForm>> m_forms;
  ~FormSet() {
    for (auto& form : m_forms) form->ClearFileList();
  }
};

// The sample ragdoll's body part data has the ragdoll's skeleton as its model;
// its race stands on that skeleton and uses that body part data, and its NPC
// (of the sample class) is of that race: the NPC's own 3D holds the ragdoll.
void LinkSampleRagdollActor(FormSet& forms, QRNForm* npcClass) {
  VLTBodyPartData* parts = nullptr;
  QRNRace* race = nullptr;
  QRNNPC* npc = nullptr;
  VLTRagdoll* ragdoll = nullptr;
  for (auto& form : forms.m_forms) {
    if (form->GetFormID() == kSampleRagdollBodyPartDataFormID) parts = dynamic_cast<VLTBodyPartData*>(form.get());
    if (form->GetFormID() == kSampleRagdollRaceFormID) race = dynamic_cast<QRNRace*>(form.get());
    if (form->GetFormID() == kSampleRagdollNPCFormID) npc = dynamic_cast<QRNNPC*>(form.get());
    if (form->GetFormTypeByte() == kFormTypeRGDL) ragdoll = dynamic_cast<VLTRagdoll*>(form.get());
  }
  if (parts == nullptr || race == nullptr || npc == nullptr || ragdoll == nullptr) return;
  parts->QRNModel::SetModelPath(kSampleRagdollModel);
  race->GetSkeletonModel(0).SetModelPath(kSampleRagdollModel);
  race->GetSkeletonModel(1).SetModelPath(kSampleRagdollModel);
  race->SetBodyPartData(parts);
  npc->SetRace(race);
  npc->SetClass(npcClass);
  ragdoll->SetBodyPartData(parts);
}

bool ReadSeedForms(const std::string& folder, const std::string& seed, FormSet& out, std::string& error) {
  {
    std::ofstream file(std::filesystem::path(folder) / kSeedName, std::ios::binary | std::ios::trunc);
    file << seed;
    if (!file) {
      error = "cannot write " + folder + kSeedName;
      return false;
    }
  }
  // The model-stream classes, as start-up registers them: a material
  // object's properties are read as its record loads.
  QXShaderManager::RegisterClasses();
  QRNFile seedFile(kSeedName, folder.c_str());
  if (!seedFile.OpenForRead()) {
    error = "cannot read " + folder + kSeedName;
    return false;
  }
  FormThreadMarks& marks = FormThreadMarks::Get();
  const bool constructing = marks.m_constructingFromRecord;
  while (seedFile.ReadNextRecord()) {
    IFormFactory* factory = IFormFactory::GetFormFactory(seedFile.GetFormType());
    if (!factory) continue;
    marks.m_constructingFromRecord = true;  // the form takes no ID of its own
    std::unique_ptr<QRNForm> form(factory->Create());
    marks.m_constructingFromRecord = constructing;
    if (!form) continue;
    form->Load(&seedFile);
    form->ClearFileList();  // the seed file goes away
    // An info read after a topic is placed in it, and the topic owns it.
    if (auto* info = dynamic_cast<QRNTopicInfo*>(form.get()); info != nullptr && info->GetOwnerTopic() != nullptr) {
      form.release();
      continue;
    }
    out.m_forms.push_back(std::move(form));
  }
  QRNLoadContext::s_currentTopic = nullptr;
  seedFile.CloseQRN();
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(folder) / kSeedName, ignored);
  return true;
}

bool WriteDataFile(QRNFile& file, const std::vector<QRNForm*>& forms, std::string& error) {
  FormThreadMarks& marks = FormThreadMarks::Get();
  const bool busy = marks.m_busy;
  marks.m_busy = true;  // as the data handler's save
  bool ok = file.CreateQRN() && file.WriteHeaderRecord() == QRNFile::kErrorNone;
  for (QRNForm* form : forms) {
    if (ok) ok = form->SaveForm(&file);
    // A cell's land and references follow it in its children group (the
    // sample references are temporary: after the land).
    if (auto* cell = dynamic_cast<QRNObjectCELL*>(form); ok && cell != nullptr) {
      if (cell->GetLand() != nullptr) ok = cell->GetLand()->SaveForm(&file);
      for (uint32_t i = 0; ok && i < cell->GetNavMeshCount(); ++i) ok = cell->GetNavMeshAt(i)->SaveForm(&file);
      for (uint32_t i = 0; ok && i < cell->GetReferenceCount(); ++i) ok = cell->GetReferenceAt(i)->SaveForm(&file);
    }
    // A topic's infos follow it in its children group.
    if (auto* topic = dynamic_cast<QRNTopic*>(form); ok && topic != nullptr) {
      for (uint32_t i = 0; ok && i < topic->GetInfoCount(); ++i) {
        if (QRNTopicInfo* info = topic->GetInfoAt(i)) ok = info->SaveForm(&file);
      }
    }
  }
  if (ok) ok = file.RewriteHeaderData() == QRNFile::kErrorNone;
  if (ok) {
    ok = file.CloseQRN();
  } else {
    file.DiscardWrite();
  }
  marks.m_busy = busy;
  if (!ok) error = std::string("cannot write ") + file.GetPath();
  return ok;
}

// A 4 x 4 uncompressed 32-bit DDS texture with its mip chain (4, 2, 1),
// texels alternating between two ARGB colours: lighting materials refuse
// textures without mips.
std::string MippedTexture(uint32_t even = 0xFF6B4423u, uint32_t odd = 0xFF8B5A2Bu) {
  std::string dds = "DDS ";
  const uint32_t header[31] = {124,  0x2100F, 4, 4, 16, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               32,   0x41,   0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x401008,
                               0,    0,      0, 0};
  for (uint32_t word : header) PutU32(dds, word);
  for (int i = 0; i < 16 + 4 + 1; ++i) PutU32(dds, i % 2 ? odd : even);
  return dds;
}

// A 16 x 16 texture with its mipmaps, each level a 2 x 2 atlas of the four
// colours (ARGB) in sub-texture order; the last level (1 x 1) takes the first.
std::string QuadrantAtlasTexture(const uint32_t (&quadrants)[4]) {
  std::string dds = "DDS ";
  const uint32_t header[31] = {124,  0x2100F, 16, 16, 64, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               32,   0x41,    0,  32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x401008,
                               0,    0,       0,  0};
  for (uint32_t word : header) PutU32(dds, word);
  for (int side = 16; side >= 1; side /= 2) {
    for (int row = 0; row < side; ++row) {
      for (int column = 0; column < side; ++column) {
        const int quadrant = side == 1 ? 0 : (row >= side / 2 ? 2 : 0) + (column >= side / 2 ? 1 : 0);
        PutU32(dds, quadrants[quadrant]);
      }
    }
  }
  return dds;
}

}  // namespace

NiPointer<NiTriShape> TexturedShape(const char* name, NiTriShapeData* data, const char* texture, bool normalMap) {
  NiPointer<NiTriShape> box = new NiTriShape(data);
  box->SetName(name);
  QXShaderSDM::Startup();
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
  QXLightingShaderMaterial material;
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  set->SetTexturePath(0, texture);
  if (normalMap) set->SetTexturePath(1, "textures\\landscape\\dirt02_n.dds");
  material.SetTextureSet(set);
  property->SetMaterial(&material, true);
  box->SetShaderProperty(property);
  return box;
}

namespace {

// A lit box of the texture (with the land's normal map when normalMap is set).
NiPointer<NiTriShape> TexturedBox(const char* name, float halfSize, const char* texture, bool normalMap) {
  return TexturedShape(name, BuildBoxData(halfSize), texture, normalMap);
}

// A box model of half-size 32 (or halfSize) named rootName (its shape shapeName) with a
// lighting property whose texture set names texture. A placed model (one a
// reference shows) has a fade node as its root, through which the render
// window picks the reference, and flat normals, which the lighting shader draws with.
// A collision object given goes on the root.
std::string BoxModel(const char* rootName, const char* shapeName, const char* texture, bool placed = false,
                     phxCollisionObject* collision = nullptr, float halfSize = 32.0f) {
  NiPointer<NiTriShape> box = TexturedBox(shapeName, halfSize, texture, placed);
  NiPointer<NiNode> root = placed ? new QXFadeNode : new NiNode;
  root->SetName(rootName);
  root->AttachChild(box);
  if (collision != nullptr) root->SetCollisionObject(collision);
  return StreamModelBytes(root);
}

// The sample rigs' bones under root: Bip01, its spine 10 units up and the
// head 10 units above that. Answers the pelvis and the spine.
std::pair<NiNode*, NiNode*> AttachSampleSpine(NiNode* root) {
  NiNode* pelvis = new NiNode;
  pelvis->SetName("Bip01");
  NiNode* spine = new NiNode;
  spine->SetName("Bip01 Spine");
  spine->SetTranslate(NiPoint3(0, 0, 10));
  NiNode* head = new NiNode;
  head->SetName("Bip01 Head");
  head->SetTranslate(NiPoint3(0, 0, 10));
  root->AttachChild(pelvis);
  pelvis->AttachChild(spine);
  spine->AttachChild(head);
  return {pelvis, spine};
}

// The sample creature: Bip01 > Bip01 Spine (10 above it, as in the sample
// project's rig) > Bip01 Head and a yellow-green box 40 above the spine, so that the
// spine's turns swing the box. Bip01 and its spine carry the rig's two ragdoll bodies.
std::string SampleCreatureModel() {
  NiPointer<NiTriShape> box = TexturedBox("SampleCreatureBox", 16.0f, kSampleCreatureTexture, true);
  box->SetTranslate(NiPoint3(0, 0, 40));
  NiPointer<NiNode> root = new QXFadeNode;
  root->SetName(kSampleCreatureEditorID);
  auto [pelvis, spine] = AttachSampleSpine(root);
  spine->AttachChild(box);
  // The rig's ragdoll bodies and joint, which its graph takes over.
  AttachRagdollBodies({pelvis, spine}, {-1, 0}, 0.06f);
  return StreamModelBytes(root);
}

}  // namespace

NiPointer<NiNode> SampleStudioCreatureModel() {
  NiPointer<NiNode> root = new QXFadeNode;
  root->SetName(kSampleStudioCreatureEditorID);
  NiNode* spine = AttachSampleSpine(root).second;
  NiNode* arm = new NiNode;
  arm->SetName("Bip01 Arm");
  arm->SetTranslate(NiPoint3(5, 0, 0));
  spine->AttachChild(arm);
  NiPointer<NiTriShape> body = TexturedBox("SampleStudioCreatureBody", 12.0f, kSamplePhysicsTexture, true);
  body->SetTranslate(NiPoint3(0, 0, 20));
  spine->AttachChild(body);
  NiPointer<NiTriShape> hand = TexturedBox("SampleStudioCreatureHand", 6.0f, kSamplePhysicsTexture, true);
  hand->SetTranslate(NiPoint3(30, 0, 0));
  arm->AttachChild(hand);
  root->Update(0.0f);
  return root;
}

namespace {

// The sample legs: the foot IK project's skeleton under a fade node, with a
// grey box before the head (towards y), which the head's turn to its
// target swings aside, and a box on each ankle. The pelvis carries a small
// biped-layer body, through which foot IK finds the legs' physics world and
// group (the casts pass through it).
std::string SampleLegsModel() {
  NiPointer<NiNode> root = new QXFadeNode;
  root->SetName(kSampleLegsEditorID);
  MakeSampleFootIkModel(NiPoint3(0, 0, 0), root);
  NiPointer<NiTriShape> box = TexturedBox("SampleLegsHeadBox", kSampleLegsHeadBoxHalfSize, kSampleLegsTexture, true);
  box->SetTranslate(NiPoint3(0, kSampleLegsHeadBoxDistance, 0));
  if (auto* head = NiDynamicCast<NiNode>(root->GetObjectByName(kSampleFootIkHead))) head->AttachChild(box);
  const std::pair<const char*, const char*> feet[] = {{kSampleFootIkLeftFoot, kSampleLegsLeftFootTexture},
                                                      {kSampleFootIkRightFoot, kSampleLegsRightFootTexture}};
  for (const auto& [bone, texture] : feet) {
    auto* foot = NiDynamicCast<NiNode>(root->GetObjectByName(bone));
    if (foot == nullptr) continue;
    NiPointer<NiTriShape> footBox = TexturedBox((std::string(bone) + " Box").c_str(), kSampleLegsFootBoxHalfSize, texture, true);
    footBox->SetTranslate(NiPoint3(0, 0, kSampleLegsFootBoxHalfSize));
    foot->AttachChild(footBox);
  }
  if (auto* pelvis = NiDynamicCast<NiNode>(root->GetObjectByName("Pelvis"))) AttachRagdollBodies({pelvis}, {-1}, 0.01f);
  root->Update(0.0f);
  return StreamModelBytes(root);
}

// The sloped ground under the legs: a green slab turned about x, its top
// kSampleGroundHeight above the model's origin, and on the root a fixed
// body of the slab's shape.
std::string SampleGroundModel() {
  NiPointer<NiNode> root = new QXFadeNode;
  root->SetName(kSampleGroundEditorID);
  const float* half = kSampleGroundHalfExtents;
  NiPointer<NiNode> slab = new NiNode;
  slab->SetName("SampleGroundSlab");
  const float angle = kSampleGroundSlopeDegrees * 3.14159265f / 180.0f;
  NiMatrix3 turn;
  turn.FromEulerAnglesXYZ(angle, 0.0f, 0.0f);
  slab->SetRotate(turn);
  // The top's centre above the origin: the slab's centre lies half its
  // thickness below it, along the top's normal (0, -sin, cos).
  slab->SetTranslate(NiPoint3(0.0f, half[2] * std::sin(angle), kSampleGroundHeight - half[2] * std::cos(angle)));
  slab->AttachChild(TexturedShape("SampleGround01", BuildBlockData(NiPoint3(0, 0, 0), NiPoint3(half[0], half[1], half[2])),
                                  kSampleGroundTexture, true));
  // The body lies on the root, where the reference places it: the hull of
  // the drawn slab's corners in the model's frame.
  std::vector<hkVector4> corners;
  for (int i = 0; i < 8; ++i) {
    const NiPoint3 corner = slab->GetTranslate() + turn * NiPoint3(i & 1 ? half[0] : -half[0], i & 2 ? half[1] : -half[1],
                                                                   i & 4 ? half[2] : -half[2]);
    corners.push_back({corner.x / 69.99125f, corner.y / 69.99125f, corner.z / 69.99125f, 0.0f});
  }
  root->SetCollisionObject(SampleGroundCollision(corners));
  root->AttachChild(slab);
  root->Update(0.0f);
  return StreamModelBytes(root);
}

// A slate block of the half extents (world units) centred on its placed
// root, which carries a fixed box body of the same size.
std::string SampleNavGenBlockModel(const char* name, const float half[3]) {
  NiPointer<QXFadeNode> root = new QXFadeNode;
  root->SetName(name);
  root->AttachChild(TexturedShape((std::string(name) + "01").c_str(),
                                  BuildBlockData(NiPoint3(0, 0, 0), NiPoint3(half[0], half[1], half[2])),
                                  kSamplePhysicsTexture, true));
  root->SetCollisionObject(
      SampleBoxCollision({half[0] / 69.99125f, half[1] / 69.99125f, half[2] / 69.99125f, 0.0f}));
  root->Update(0.0f);
  return StreamModelBytes(root);
}

// The form ID of the program's built-in water current marker static.
constexpr uint32_t kWaterCurrentMarkerFormID = 0x62;

// A static standing in for a built-in one, whose references are written
// with its form ID (it is not written itself); null without the factory.
std::unique_ptr<QRNForm> SampleBuiltInStatic(uint32_t formID, const char* editorID) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeSTAT);
  if (factory == nullptr) return nullptr;
  FormThreadMarks& marks = FormThreadMarks::Get();
  const bool constructing = marks.m_constructingFromRecord;
  marks.m_constructingFromRecord = true;  // the form takes the ID given here
  std::unique_ptr<QRNForm> form(factory->Create());
  marks.m_constructingFromRecord = constructing;
  if (form == nullptr) return nullptr;
  form->SetFormID(formID, false);
  form->SetEditorID(editorID);
  return form;
}

// SampleNavMeshCELL with the floor and the crate statics of forms placed
// in it (each counted in placed); null when a factory is missing.
std::unique_ptr<QRNObjectCELL> SampleNavGenCell(const std::vector<std::unique_ptr<QRNForm>>& forms, uint32_t& placed) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeCELL);
  if (factory == nullptr) return nullptr;
  FormThreadMarks& marks = FormThreadMarks::Get();
  const bool constructing = marks.m_constructingFromRecord;
  marks.m_constructingFromRecord = true;  // the forms take the IDs given here
  std::unique_ptr<QRNObjectCELL> cell(dynamic_cast<QRNObjectCELL*>(factory->Create()));
  marks.m_constructingFromRecord = constructing;
  if (cell == nullptr) return nullptr;
  cell->SetFormID(kSampleNavGenCellFormID, false);
  cell->SetEditorID(kSampleNavGenCellEditorID);
  cell->SetInterior(true);
  cell->AllocateCellData();
  const struct {
    uint32_t base;
    uint32_t reference;
    const char* model;
    float z;
  } blocks[] = {{kSampleNavGenFloorFormID, kSampleNavGenFloorReferenceFormID, kSampleNavGenFloorModel,
                 -kSampleNavGenFloorHalfExtents[2]},
                {kSampleNavGenCrateFormID, kSampleNavGenCrateReferenceFormID, kSampleNavGenCrateModel,
                 kSampleNavGenCrateHalfExtents[2]}};
  for (const auto& block : blocks) {
    for (const auto& form : forms) {
      auto* base = dynamic_cast<QRNBoundObject*>(form.get());
      if (base == nullptr || form->GetFormID() != block.base) continue;
      base->SetModelPath(block.model);
      QXPointerHandle<QRNObjectREFR> handle;
      QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
      QXHandleRefPointer<QRNObjectREFR> reference;
      if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) || !reference) continue;
      reference->SetFormID(block.reference, false);
      reference->SetBaseObject(base);
      reference->SetPosition({0.0f, 0.0f, block.z});
      cell->AddReference(reference.Get());
      ++placed;
    }
  }
  // The decal reference, looking straight down.
  for (const auto& form : forms) {
    if (form->GetFormID() != kSampleDecalTextureSetFormID) continue;
    QXPointerHandle<QRNObjectREFR> handle;
    QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
    QXHandleRefPointer<QRNObjectREFR> reference;
    if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) || !reference) break;
    reference->SetFormID(kSampleDecalReferenceFormID, false);
    reference->SetBaseObject(form.get());
    reference->SetPosition({kSampleDecalPosition[0], kSampleDecalPosition[1], kSampleDecalPosition[2]});
    reference->SetAngle({1.5707964f, 0.0f, 0.0f});
    reference->SetPersistent(true);  // texture-set references are
    cell->AddReference(reference.Get());
    ++placed;
  }
  // The sphere primitive reference on its activator.
  for (const auto& form : forms) {
    if (form->GetFormID() != kSampleSphereBaseFormID) continue;
    QXPointerHandle<QRNObjectREFR> handle;
    QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
    QXHandleRefPointer<QRNObjectREFR> reference;
    if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) || !reference) break;
    reference->SetFormID(kSampleSphereReferenceFormID, false);
    reference->SetBaseObject(form.get());
    reference->SetPosition({kSampleSpherePosition[0], kSampleSpherePosition[1], kSampleSpherePosition[2]});
    VLTPrimitive::Colour colour;
    colour.r = kSampleSphereColour[0];
    colour.g = kSampleSphereColour[1];
    colour.b = kSampleSphereColour[2];
    colour.a = kSampleSphereColour[3];
    const NiPoint3 bounds(kSampleSphereRadius, kSampleSphereRadius, kSampleSphereRadius);
    reference->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kSphere, bounds, colour));
    cell->AddReference(reference.Get());
    ++placed;
  }
  // The posed ragdoll on its movable static: the pose is stored, the 3D
  // takes it when the cell loads.
  for (const auto& form : forms) {
    if (form->GetFormID() != kSampleRagdollPoseBaseFormID) continue;
    if (auto* base = dynamic_cast<QRNBoundObject*>(form.get())) base->SetModelPath(kSamplePosedRagdollModel);
    QXPointerHandle<QRNObjectREFR> handle;
    QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
    QXHandleRefPointer<QRNObjectREFR> reference;
    if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) || !reference) break;
    reference->SetFormID(kSampleRagdollPoseReferenceFormID, false);
    reference->SetBaseObject(form.get());
    reference->SetPosition({kSampleRagdollPosePosition[0], kSampleRagdollPosePosition[1], kSampleRagdollPosePosition[2]});
    RagDollData pose;
    pose.Initialize();
    for (const auto& bone : kSampleRagdollPoseBones) {
      RagDollData::Entry entry;
      for (uint32_t value = 0; value < 6; ++value) entry.m_values[value] = QRNRecordBuffer::FloatBits(bone[value]);
      pose.GetEntries().push_back(entry);
    }
    reference->GetExtraDataList().SetRagDollData(&pose);
    cell->AddReference(reference.Get());
    ++placed;
  }
  return cell;
}

// The sample tween: the legs' skeleton under a fade node with a slate box
// on the pelvis.
std::string SampleTweenModel() {
  NiPointer<NiNode> root = new QXFadeNode;
  root->SetName(kSampleTweenEditorID);
  MakeSampleFootIkModel(NiPoint3(0, 0, 0), root);
  if (auto* pelvis = NiDynamicCast<NiNode>(root->GetObjectByName("Pelvis")))
    pelvis->AttachChild(TexturedBox("SampleTweenBox", 10.0f, kSamplePhysicsTexture, true));
  root->Update(0.0f);
  return StreamModelBytes(root);
}

// A program file of several records ("QXFX", counts, vertex records, pixel records).
std::string ProgramFile(const std::vector<FxpPack::Program>& programs) {
  std::string out = "QXFX";
  uint32_t vertices = 0;
  for (const FxpPack::Program& program : programs) vertices += program.m_vertex ? 1 : 0;
  PutU32(out, vertices);
  PutU32(out, static_cast<uint32_t>(programs.size()) - vertices);
  for (bool vertex : {true, false})
    for (const FxpPack::Program& program : programs)
      if (program.m_vertex == vertex) {
        const std::vector<uint8_t> record = FxpPack::RecordBytes(program);
        out.append(record.begin(), record.end());
      }
  return out;
}

// An uncompressed 32-bit TGA picture of side x side texels of one colour (ARGB), rows from the top.
std::string SolidTGA(uint32_t side, uint32_t argb) {
  std::string tga(18, '\0');
  tga[2] = 2;  // true colour, uncompressed
  tga[12] = char(side & 0xFF), tga[13] = char(side >> 8);
  tga[14] = char(side & 0xFF), tga[15] = char(side >> 8);
  tga[16] = 32;
  tga[17] = 0x28;  // 8 alpha bits, top-left origin
  for (uint32_t i = 0; i < side * side; ++i) {
    for (int shift : {0, 8, 16, 24}) tga.push_back(char((argb >> shift) & 0xFF));  // B, G, R, A
  }
  return tga;
}

// The barrel's LOD model: a box of the barrel's size whose lighting property
// names the LOD texture and its normal map.
std::string BarrelLODModel() {
  NiPointer<NiTriShape> box = TexturedShape("BarrelLOD01", BuildBoxData(32.0f), kSampleBarrelLODTexture, false);
  auto* property = NiDynamicCast<QXLightingShaderProperty>(box->GetShaderProperty());
  auto* material = property != nullptr ? static_cast<QXLightingShaderMaterial*>(property->GetMaterial()) : nullptr;
  if (material != nullptr && material->GetTextureSet() != nullptr) {
    material->GetTextureSet()->SetTexturePath(1, "textures\\sample\\barrellod_n.dds");
  }
  NiPointer<NiNode> root = new NiNode;
  root->SetName("BarrelLOD");
  root->AttachChild(box);
  return StreamModelBytes(root);
}

// A model path relative to "Meshes\" as a file of the Data folder ("Meshes/...").
std::string MeshFilePath(const char* relative) {
  std::string path = std::string("Meshes/") + relative;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool WriteLooseFile(const std::string& folder, const char* relative, const std::string& contents, Result& result) {
  const std::filesystem::path path = std::filesystem::path(folder) / relative;
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
  if (!file) {
    result.m_error = "cannot write " + path.string();
    return false;
  }
  result.m_files.push_back(relative);
  return true;
}

// The sample face's files: the head part's model and its pale texture, its
// morph TRI (an expression, a phoneme and "SkinnyMorph", which narrows the
// head), its race-morph TRI (the race's morph widens the head) and its
// chargen TRI ("NoseLong"), and the race's tint mask: a full mask of
// "DDS " + 124 header bytes + 256 x 256 x 3 mask bytes.
bool WriteSampleFace(const std::string& folder, const char* raceName, Result& result) {
  const std::vector<NiPoint3> vertices = HeadVertices();
  FaceGenFileWriter::TriFile mesh;
  for (const NiPoint3& v : vertices) mesh.vertices.insert(mesh.vertices.end(), {v.x, v.y, v.z});
  // Every vertex moved along x away from the head's middle by amount.
  const auto widen = [&](const char* name, float amount) {
    FaceGenFileWriter::TriDiffMorph morph;
    morph.name = name;
    morph.scale = 0.01f;
    for (const NiPoint3& v : vertices) {
      morph.deltas.push_back(static_cast<int16_t>((v.x > 0.0f ? amount : -amount) * 100.0f));
      morph.deltas.push_back(0);
      morph.deltas.push_back(0);
    }
    return morph;
  };
  FaceGenFileWriter::TriFile morphs = mesh;
  morphs.diffMorphs = {widen("MoodHappy", 1.0f), widen("Aah", 0.5f), widen("SkinnyMorph", -2.0f)};
  FaceGenFileWriter::TriFile races = mesh;
  races.diffMorphs = {widen(raceName, 4.0f)};
  FaceGenFileWriter::TriFile chargen = mesh;
  chargen.diffMorphs = {widen("NoseLong", 1.0f)};
  const auto asText = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
  std::string mask = "DDS ";
  mask.resize(128, '\0');
  mask.resize(128 + 256 * 256 * 3, '\0');
  for (size_t i = 128; i < mask.size(); i += 3) mask[i] = '\xFF';
  std::string maskPath = std::string("Textures/") + kSampleTintMask;
  std::replace(maskPath.begin(), maskPath.end(), '\\', '/');
  // The face part's material names its skin's sub-surface tint map (black: no
  // light under the skin), its detail map (the neutral 64 grey) and its tint
  // map (the neutral 128 grey, the FaceGen head's own tint goes over it), as a face
  // part's model does; without them the renderer warns when the head is drawn.
  return WriteLooseFile(folder, MeshFilePath(kSampleHeadModel).c_str(),
                        HeadModel("SampleHeadShape", "textures\\sample\\face.dds", true,
                                  "textures\\sample\\face_sk.dds", "textures\\sample\\face_detail.dds",
                                  "textures\\sample\\face_tint.dds"),
                        result) &&
         WriteLooseFile(folder, "Textures/Sample/Face.dds", MippedTexture(kSampleFaceTexel, kSampleFaceTexel), result) &&
         WriteLooseFile(folder, "Textures/Sample/Face_sk.dds", MippedTexture(0xFF000000u, 0xFF000000u), result) &&
         WriteLooseFile(folder, "Textures/Sample/Face_detail.dds", MippedTexture(0x40404040u, 0x40404040u), result) &&
         WriteLooseFile(folder, "Textures/Sample/Face_tint.dds", MippedTexture(0x80808080u, 0x80808080u), result) &&
         WriteLooseFile(folder, MeshFilePath(kSampleHeadTri).c_str(), asText(FaceGenFileWriter::WriteTri(morphs)), result) &&
         WriteLooseFile(folder, MeshFilePath(kSampleHeadRaceTri).c_str(), asText(FaceGenFileWriter::WriteTri(races)), result) &&
         WriteLooseFile(folder, MeshFilePath(kSampleHeadChargenTri).c_str(), asText(FaceGenFileWriter::WriteTri(chargen)),
                        result) &&
         WriteLooseFile(folder, maskPath.c_str(), mask, result);
}

// The sample race's skeleton, the sample armour's light and heavy blocks with
// their cyan texture, in front of the head (which stands 12 units around the
// NPC's origin along y), so the cell view, looking down, shows both; and the
// sample sword, a slate blade hanging at the skeleton's "WeaponSword".
bool WriteSampleBody(const std::string& folder, Result& result) {
  // Each model names its parent node on the skeleton.
  const auto parentNode = [](NiNode* model, const char* parent) {
    auto* extra = new NiStringExtraData(NiFixedString("Prn"));
    extra->SetValue(NiFixedString(parent));
    model->AddExtraData(extra);
  };
  NiPointer<NiNode> skeleton = new QXFadeNode;
  skeleton->SetName("SampleSkeleton");
  NiPointer<NiNode> rootBone = new NiNode;
  rootBone->SetName("NPC Root [Root]");
  NiPointer<NiNode> headBone = new NiNode;
  headBone->SetName("NPC Head [Head]");
  rootBone->AttachChild(headBone);
  NiPointer<NiNode> swordBone = new NiNode;
  swordBone->SetName(kSampleSwordNode);
  swordBone->SetTranslate(NiPoint3(kSampleSwordNodeX, 0.0f, 0.0f));
  rootBone->AttachChild(swordBone);
  skeleton->AttachChild(rootBone);

  const auto armour = [&](float halfWidth) {
    NiPointer<NiTriShape> block =
        new NiTriShape(BuildBlockData(NiPoint3(0.0f, -30.0f, 0.0f), NiPoint3(halfWidth, 14.0f, 16.0f)));
    block->SetName("SampleArmourShape");
    QXShaderSDM::Startup();
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
    QXLightingShaderMaterial material;
    NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
    set->SetTexturePath(0, "textures\\sample\\armour.dds");
    set->SetTexturePath(1, "textures\\landscape\\dirt02_n.dds");
    material.SetTextureSet(set);
    property->SetMaterial(&material, true);
    block->SetShaderProperty(property);
    NiPointer<NiNode> model = new NiNode;
    model->SetName("SampleArmour");
    model->AttachChild(block);
    parentNode(model, "NPC Root [Root]");
    return StreamModelBytes(model);
  };
  NiPointer<NiNode> sword = new NiNode;
  sword->SetName("SampleSwordModel");
  NiPointer<NiTriShape> blade = TexturedShape(
      "SampleSwordBlade", BuildBlockData(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(2.0f, 2.0f, 20.0f)), kSamplePhysicsTexture, true);
  sword->AttachChild(blade);
  sword->SetCollisionObject(SampleSwordCollision());
  parentNode(sword, kSampleSwordNode);

  const std::string skeletonBytes = StreamModelBytes(skeleton);
  const std::string lightBytes = armour(kSampleArmourHalfWidth[0]);
  const std::string heavyBytes = armour(kSampleArmourHalfWidth[1]);
  const std::string swordBytes = StreamModelBytes(sword);
  return !skeletonBytes.empty() && !lightBytes.empty() && !heavyBytes.empty() && !swordBytes.empty() &&
         WriteLooseFile(folder, MeshFilePath(kSampleSkeletonModel).c_str(), skeletonBytes, result) &&
         WriteLooseFile(folder, MeshFilePath(kSampleArmourModel).c_str(), lightBytes, result) &&
         WriteLooseFile(folder, MeshFilePath(kSampleHeavyArmourModel).c_str(), heavyBytes, result) &&
         WriteLooseFile(folder, MeshFilePath(kSampleSwordModel).c_str(), swordBytes, result) &&
         WriteLooseFile(folder, "Textures/Sample/Armour.dds", MippedTexture(kSampleArmourTexel, kSampleArmourTexel),
                        result);
}

// The sample water: the cell's north-west corner (the outer points of
// quadrant 2, away from the side shared with cell (1, 0), whose land meets
// this one's at height 0) sinks below the cell's water height, which the
// has-water flag shows there.
void AddSampleCornerWater(QRNObjectCELL& cell, LandData& data) {
  constexpr int kSide = LandData::kSide;
  for (int row = kSide - kSampleWaterCornerPoints; row < kSide; ++row) {
    for (int column = 0; column < kSampleWaterCornerPoints; ++column)
      data.vertices[2][row * kSide + column].z = kSampleWaterCornerDepth;
  }
  cell.SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  cell.SetWaterHeightValue(kSampleWaterHeight);
}

// The default procedural water model: one flat cell-sized surface drawn by
// the water shader, which the water system takes and gives the water type's
// material and wave normals.
std::string SampleWaterModel() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("DefaultProceduralWater");
  NiPointer<NiTriShape> surface = new NiTriShape(BuildBlockData(NiPoint3(0, 0, 0), NiPoint3(2048.0f, 2048.0f, 0.0f)));
  surface->SetName("WaterSurface");
  auto* shader = new QXWaterShaderProperty;
  shader->SetWaterFlag(6, true);  // reflections: the sky's
  surface->SetShaderProperty(shader);
  root->AttachChild(surface);
  return StreamModelBytes(root);
}

// The sample water type: the worldspace's water, with the default colours,
// three layers of the sample noise normal map scrolling in different
// directions, so that the surface moves.
void SetUpSampleWaterType(const std::vector<std::unique_ptr<QRNForm>>& forms, QRNWorldSpace* world) {
  QRNWaterForm* water = nullptr;
  for (const auto& form : forms) {
    if (form->GetFormTypeByte() == kFormTypeWATR && form->GetFormID() == 0x800 + kFormTypeWATR)
      water = dynamic_cast<QRNWaterForm*>(form.get());
    if (form->GetFormID() == kSampleMirrorWaterFormID) {
      if (auto* mirror = dynamic_cast<QRNWaterForm*>(form.get())) {
        mirror->GetVisualData().SetFloat(WaterVisualData::kReflectionAmount, 1.0f);
        mirror->GetVisualData().SetFloat(WaterVisualData::kFresnelAmount, 1.0f);
      }
    }
  }
  if (water == nullptr || world == nullptr) return;
  WaterVisualData& visual = water->GetVisualData();
  constexpr float kDirections[3] = {30.0f, 150.0f, 270.0f}, kSpeeds[3] = {0.08f, 0.05f, 0.03f},
                  kAmplitudes[3] = {1.0f, 0.5f, 0.25f}, kScales[3] = {0.5f, 0.35f, 0.25f};
  for (uint32_t layer = 0; layer < QRNWaterForm::kNoiseLayerCount; ++layer) {
    water->GetNoiseTexture(layer)->SetPath(kSampleWaterNoiseTexture);
    visual.SetFloat(WaterVisualData::kWindDirection + 4 * layer, kDirections[layer]);
    visual.SetFloat(WaterVisualData::kWindSpeed + 4 * layer, kSpeeds[layer]);
    visual.SetFloat(WaterVisualData::kAmplitudeScale + 4 * layer, kAmplitudes[layer]);
    visual.SetFloat(WaterVisualData::kUVScale + 4 * layer, kScales[layer]);
  }
  world->SetWater(water);
}

// The lighting technique of the sample land: the landscape feature with vertex colours.
constexpr uint32_t kLandTechnique = 0x1000001u;
// With the blend towards the distant land: the LOD-blend landscape feature (19).
constexpr uint32_t kLandLODBlendTechnique = (kLandTechnique & ~(0x3Fu << 21)) | (19u << 21);

// An exterior cell of world at (gridX, gridY) with flat land at height 0 in
// one vertex colour, quadrant 0 of it painted with grassTexture when given;
// the land is the cell's. Null when a factory is missing.
std::unique_ptr<QRNObjectCELL> SampleFlatExteriorCell(QRNWorldSpace* world, uint32_t formID, uint32_t landFormID,
                                                      const char* editorID, int32_t gridX, int32_t gridY,
                                                      QRNLandTexture* grassTexture) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeCELL);
  if (world == nullptr || factory == nullptr) return nullptr;
  FormThreadMarks& marks = FormThreadMarks::Get();
  const bool constructing = marks.m_constructingFromRecord;
  marks.m_constructingFromRecord = true;  // the forms take the IDs given here
  std::unique_ptr<QRNObjectCELL> cell(dynamic_cast<QRNObjectCELL*>(factory->Create()));
  auto* land = cell != nullptr ? new QRNObjectLAND(cell.get()) : nullptr;
  marks.m_constructingFromRecord = constructing;
  if (cell == nullptr) return nullptr;
  cell->SetFormID(formID, false);
  cell->SetEditorID(editorID);
  cell->SetWorldSpace(world);
  cell->AllocateCellData();
  cell->SetGridCoordinates(gridX, gridY);
  land->SetFormID(landFormID, false);
  cell->SetLand(land);
  land->AllocateData();
  LandData* data = land->GetLandData();
  for (int quad = 0; quad < QRNObjectLAND::kQuadrantCount; ++quad) {
    for (int vertex = 0; vertex < QRNObjectLAND::kQuadrantPoints; ++vertex) {
      data->vertices[quad][vertex].z = 0.0f;
      data->normals[quad][vertex] = QRNPoint3{0.0f, 0.0f, 1.0f};
      data->colours[quad][vertex] = kSampleLandColour;
    }
  }
  land->SetLandFlags(QRNObjectLAND::kFlagVertexData | QRNObjectLAND::kFlagColours | QRNObjectLAND::kFlagDataLoaded |
                     QRNObjectLAND::kFlagSeamsSettled);
  if (grassTexture != nullptr) land->SetBaseTexture(0, grassTexture);
  return cell;
}

// Exterior cell (0, 0) of world: flat land, grass on quadrant 0, its far corner under water.
std::unique_ptr<QRNObjectCELL> SampleExteriorCell(QRNWorldSpace* world, QRNLandTexture* grassTexture) {
  std::unique_ptr<QRNObjectCELL> cell = SampleFlatExteriorCell(world, kSampleExteriorCellFormID, kSampleLandFormID,
                                                               kSampleExteriorCellEditorID, 0, 0, grassTexture);
  if (cell != nullptr) AddSampleCornerWater(*cell, *cell->GetLand()->GetLandData());
  return cell;
}

// Exterior cell (1, 0) of world: flat land under the cell's water.
std::unique_ptr<QRNObjectCELL> SampleEastExteriorCell(QRNWorldSpace* world) {
  std::unique_ptr<QRNObjectCELL> cell = SampleFlatExteriorCell(world, kSampleEastCellFormID, kSampleEastLandFormID,
                                                               kSampleEastCellEditorID, 1, 0, nullptr);
  if (cell == nullptr) return nullptr;
  cell->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  cell->SetWaterHeightValue(kSampleEastWaterHeight);
  return cell;
}

}  // namespace

namespace {

// The sample behaviour project's files: {path under the data folder, objects
// in HkxWriter's text form}.
std::vector<std::pair<std::string, std::string>> SampleBehaviorFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  const std::string folder = "Meshes/Actors/Sample/";
  files.emplace_back(folder + "Sample.hkx", R"(object strings hkbProjectStringData
  behaviorFilenames ["SampleRoot.hkx"]
  characterFilenames ["SampleCharacter.hkx"]
  eventNames ["Idle" "Walk" "Hit"]
  behaviorPath "Behaviors"
  characterPath "Characters"
end
object project hkbProjectData
  worldUpWS {0 0 1 0}
  stringData @strings
end
root "hkbProjectData" @project
)");
  files.emplace_back(folder + "Characters/SampleCharacter.hkx", R"(object strings hkbCharacterStringData
  animationNames ["Animations\\Idle.hkx" "Animations\\Walk.hkx" "Animations\\Hit.hkx"]
  name "SampleCharacter"
  rigName "SampleRig.hkx"
  ragdollName "SampleRig.hkx"
  behaviorFilename "Behaviors\\SampleRoot.hkx"
end
object character hkbCharacterData
  stringData @strings
end
root "hkbCharacterData" @character
)");
  files.emplace_back(folder + "Characters/SampleRig.hkx", R"(object animation hkaSkeleton
  name "SampleSkeleton"
  bones ["Bip01" "Bip01 Spine" "Bip01 Head"]
  parentIndices [-1 0 1]
  referencePose [{0 0 0 0 0 0 0 1 1 1 1 0} {0 0 10 0 0 0 0 1 1 1 1 0} {0 0 10 0 0 0 0 1 1 1 1 0}]
  floatSlots ["hkVis:Bip01 Head"]
end
object ragdollSkeleton hkaSkeleton
  name "SampleRagdoll"
  bones ["Ragdoll_Bip01" "Ragdoll_Bip01 Spine"]
  parentIndices [-1 0]
end
object container hkaAnimationContainer
  skeletons [@animation @ragdollSkeleton]
end
object ragdoll hkaRagdollInstance
  skeleton @ragdollSkeleton
  boneToRigidBodyMap [0 1]
end
object toAnimation hkaSkeletonMapper
  skeletonA @ragdollSkeleton
  skeletonB @animation
  simpleMappingBonesA [0 1]
  simpleMappingBonesB [0 1]
end
object toRagdoll hkaSkeletonMapper
  skeletonA @animation
  skeletonB @ragdollSkeleton
  simpleMappingBonesA [0 1]
  simpleMappingBonesB [0 1]
end
root "Merged Animation Container" @container
root "hkaRagdollInstance" @ragdoll
root "hkaSkeletonMapper" @toAnimation
root "hkaSkeletonMapper" @toRagdoll
)");
  files.emplace_back(folder + "Behaviors/SampleRoot.hkx", R"(object idle hkbClipGenerator
  name "IdleClip"
  animationName "Animations\\Idle.hkx"
  playbackSpeed 1
  mode 1
end
object walk hkbClipGenerator
  name "WalkClip"
  animationName "Animations\\Walk.hkx"
  playbackSpeed 1
  mode 1
end
object blend hkbBlenderGeneratorChild
  generator @walk
  weight 1
  worldFromModelWeight 1
end
object blender hkbBlenderGenerator
  name "MoveBlender"
  children [@blend]
end
object combat hkbBehaviorReferenceGenerator
  name "CombatReference"
  behaviorName "Behaviors\\SampleCombat.hkx"
end
object toWalk hkbBlendingTransitionEffect
  name "ToWalk"
  duration 0.2
  blendCurve 1
end
object idleToWalk hkbStateMachineTransitionInfo
  transition @toWalk
  eventId 1
  toStateId 1
end
object fastEnough hkbExpressionCondition
  expression "Speed > 0.5"
end
object idleToWalkBySpeed hkbStateMachineTransitionInfo
  transition @toWalk
  condition @fastEnough
  eventId -1
  toStateId 1
end
object idleState hkbStateMachineStateInfo
  name "Idle"
  generator @idle
  transitions [@idleToWalk @idleToWalkBySpeed]
  stateId 0
  probability 1
  enable true
end
object walkState hkbStateMachineStateInfo
  name "Walk"
  generator @blender
  stateId 1
  probability 1
  enable true
end
object combatState hkbStateMachineStateInfo
  name "Combat"
  generator @combat
  stateId 2
  probability 1
  enable true
end
object machine hkbStateMachine
  name "SampleMachine"
  states [@idleState @walkState @combatState]
  startStateId 0
  returnToPreviousStateEventId -1
  randomTransitionEventId -1
end
object names hkbBehaviorGraphStringData
  eventNames ["Idle" "Walk" "Hit"]
  variableNames ["iState_SampleMachine" "Speed" "iState" "weaponSpeedMult"]
end
object data hkbBehaviorGraphData
  stringData @names
  wordVariableValues [0 0 0 0]
  variableTypes [3 4 3 4]
end
object graph hkbBehaviorGraph
  name "SampleRoot"
  rootGenerator @machine
  data @data
end
root "hkbBehaviorGraph" @graph
)");
  files.emplace_back(folder + "Behaviors/SampleCombat.hkx", R"(object hit hkbClipGenerator
  name "HitClip"
  animationName "Animations\\Hit.hkx"
  playbackSpeed 1
end
object names hkbBehaviorGraphStringData
  eventNames ["Hit" "attackStart"]
end
object data hkbBehaviorGraphData
  stringData @names
end
object graph hkbBehaviorGraph
  name "SampleCombat"
  rootGenerator @hit
  data @data
end
root "hkbBehaviorGraph" @graph
)");
  // Three animations with their annotations and sampled tracks (three
  // frames of the three bones): the idle turns the spine about the y axis
  // (45, 90, 45 degrees), the walk holds the reference pose, the hit bends
  // the spine forward 30 degrees about x. Their float track shows the head
  // (1) except in the walk, which hides it (0).
  const std::string rest = "{0 0 0 0 0 0 0 1 1 1 1 0} ";
  const std::string head = "{0 0 10 0 0 0 0 1 1 1 1 0} ";
  const std::string spine = "{0 0 10 0 0 0 0 1 1 1 1 0} ";
  const std::string spine45 = "{0 0 10 0 0 0.3826834 0 0.9238795 1 1 1 0} ";
  const std::string spine90 = "{0 0 10 0 0 0.7071068 0 0.7071068 1 1 1 0} ";
  const std::string spineHit = "{0 0 10 0 0.2588190 0 0 0.9659258 1 1 1 0} ";
  const std::string idleFrames = rest + spine45 + head + rest + spine90 + head + rest + spine45 + head;
  const std::string walkFrames = rest + spine + head + rest + spine + head + rest + spine + head;
  const std::string hitFrames = rest + spineHit + head + rest + spineHit + head + rest + spineHit + head;
  const std::string animations[][5] = {{"Idle", "2", "[1 \"SoundPlay.Breath\"]", idleFrames, "1 1 1"},
                                       {"Walk", "1", "[0.25 \"FootLeft\"] [0.75 \"FootRight\"]", walkFrames, "0 0 0"},
                                       {"Hit", "0.8", "[0.4 \"Hit.left\"]", hitFrames, "1 1 1"}};
  for (const auto& animation : animations) {
    // "[time text] ..." pairs into the two parallel lists.
    std::string times;
    std::string texts;
    std::string pairs = animation[2];
    for (size_t open = pairs.find('['); open != std::string::npos; open = pairs.find('[', open + 1)) {
      const size_t close = pairs.find(']', open);
      const std::string pair = pairs.substr(open + 1, close - open - 1);
      const size_t space = pair.find(' ');
      times += " " + pair.substr(0, space);
      texts += " " + pair.substr(space + 1);
    }
    files.emplace_back(folder + "Animations/" + animation[0] + ".hkx",
                       "object tracks hkaInterleavedUncompressedAnimation\n  duration " + animation[1] +
                           "\n  numberOfTransformTracks 3\n  numberOfFloatTracks 1\n  transforms [" + animation[3] +
                           "]\n  floats [" + animation[4] +
                           "]\nend\nobject binding hkaAnimationBinding\n  originalSkeletonName \"SampleSkeleton\"\n"
                           "  transformTrackToBoneIndices [0 1 2]\n  duration " +
                           animation[1] + "\n  annotationTimes [" + times + "]\n  annotationTexts [" + texts +
                           "]\n  animation @tracks\nend\nobject container hkaAnimationContainer\n  bindings [@binding]\nend\n"
                           "root \"Merged Animation Container\" @container\n");
  }
  return files;
}


// The sample creature's behaviour project, built with the studio's nodes.
std::vector<std::pair<std::string, std::string>> SampleCreatureFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  const std::string folder = "Meshes/Actors/SampleCreature/";
  files.emplace_back(folder + "SampleCreature.hkx", R"(object strings hkbProjectStringData
  behaviorFilenames ["CreatureRoot.hkx"]
  characterFilenames ["CreatureCharacter.hkx"]
  eventNames ["Idle" "Tick" "PlaySequence" "Pair" "Hit" "NPCHit" "PairEnd" "Near"]
  behaviorPath "Behaviors"
  characterPath "Characters"
end
object project hkbProjectData
  worldUpWS {0 0 1 0}
  stringData @strings
end
root "hkbProjectData" @project
)");
  files.emplace_back(folder + "Characters/CreatureCharacter.hkx", R"(object strings hkbCharacterStringData
  animationNames ["Animations\\CreatureIdle.hkx" "Animations\\CreatureUpper.hkx" "Animations\\CreatureLean.hkx" "Animations\\Paired_Creature.hkx"]
  name "SampleCreature"
  rigName "CreatureRig.hkx"
  behaviorFilename "Behaviors\\CreatureRoot.hkx"
end
object character hkbCharacterData
  stringData @strings
end
root "hkbCharacterData" @character
)");
  files.emplace_back(folder + "Characters/CreatureRig.hkx", R"(object animation hkaSkeleton
  name "CreatureSkeleton"
  bones ["Bip01" "Bip01 Spine" "Bip01 Head" "Bip01 Arm"]
  parentIndices [-1 0 1 1]
  referencePose [{0 0 0 0 0 0 0 1 1 1 1 0} {0 0 10 0 0 0 0 1 1 1 1 0} {0 0 10 0 0 0 0 1 1 1 1 0} {5 0 0 0 0 0 0 1 1 1 1 0}]
end
object container hkaAnimationContainer
  skeletons [@animation]
end
root "Merged Animation Container" @container
)");
  files.emplace_back(folder + "Behaviors/CreatureRoot.hkx", R"(object idleClip hkbClipGenerator
  name "CreatureIdleClip"
  animationName "Animations\\CreatureIdle.hkx"
  playbackSpeed 1
  mode 1
end
object upperClip hkbClipGenerator
  name "CreatureUpperClip"
  animationName "Animations\\CreatureUpper.hkx"
  playbackSpeed 1
  mode 1
end
object leanClip hkbClipGenerator
  name "CreatureLeanClip"
  animationName "Animations\\CreatureLean.hkx"
  playbackSpeed 1
end
object armWeights hkbBoneWeightArray
  boneWeights [0 0 0 1]
end
object armData QXBoneSwitchGeneratorBoneData
  pGenerator @upperClip
  spBoneWeight @armWeights
end
object boneSwitch QXBoneSwitchGenerator
  name "CreatureBoneSwitch"
  pDefaultGenerator @idleClip
  ChildrenA [@armData]
end
object lean QXOffsetAnimationGenerator
  name "CreatureLean"
  pDefaultGenerator @boneSwitch
  pOffsetClipGenerator @leanClip
  fOffsetVariable 1
  fOffsetRangeEnd 1
end
object timer QXTimerModifier
  name "CreatureTimer"
  enable true
  alarmTimeSeconds 1
  alarmEvent 1
  resetAlarm true
end
object timed hkbModifierGenerator
  name "CreatureTimed"
  modifier @timer
  generator @lean
end
object near QXDistTriggerModifier
  name "CreatureNear"
  enable true
  targetPosition {0 0 0 0}
  distanceTrigger 1000
  triggerEvent 7
end
object nearTimed hkbModifierGenerator
  name "CreatureNearTimed"
  modifier @near
  generator @timed
end
object look QXLookAtModifier
  name "CreatureLook"
  enable true
  lookAtTarget true
  bones [{2 {0 1 0 0} 180 1 1 true}]
  limitAngleDegrees 90
  onGain 1
  offGain 1
  useBoneGains true
  targetLocation {100 100 20 0}
  targetOutOfLimitEvent -1
end
object looking hkbModifierGenerator
  name "CreatureLooking"
  modifier @look
  generator @nearTimed
end
object tag QXiStateTaggingGenerator
  name "CreatureIdleTag"
  pDefaultGenerator @looking
  iStateToSetAs 2
  iPriority 5
end
object wave VLTGamebryoSequenceGenerator
  name "CreatureWaveSequence"
  pSequence "CreatureWave"
  fPercent 1
end
object pairedClip hkbClipGenerator
  name "CreaturePairedClip"
  animationName "Animations\\Paired_Creature.hkx"
  playbackSpeed 1
end
object paired QXSynchronizedClipGenerator
  name "CreaturePaired"
  pClipGenerator @pairedClip
  SyncAnimPrefix "NPC"
  fMarkErrorThreshold 0.1
  bReorientSupportChar true
end
object cycleClip hkbClipGenerator
  name "CreatureCycleClip"
  animationName "Animations\\CreatureIdle.hkx"
  playbackSpeed 1
  mode 1
end
object cycleChild hkbBlenderGeneratorChild
  generator @cycleClip
  weight 1
  worldFromModelWeight 1
end
object cycleBlend hkbBlenderGenerator
  name "CreatureCycleBlend"
  children [@cycleChild]
  flags 16
end
object cycle QXCyclicBlendTransitionGenerator
  name "CreatureCycle"
  pBlenderGenerator @cycleBlend
  EventToFreezeBlendValue -1
  EventToCrossBlend 4
end
object toSequence hkbStateMachineTransitionInfo
  eventId 2
  toStateId 1
end
object toPaired hkbStateMachineTransitionInfo
  eventId 3
  toStateId 2
end
object toIdle hkbStateMachineTransitionInfo
  eventId 0
  toStateId 0
end
object idleState hkbStateMachineStateInfo
  name "CreatureIdle"
  generator @tag
  stateId 0
  probability 1
  enable true
end
object sequenceState hkbStateMachineStateInfo
  name "CreatureWave"
  generator @wave
  stateId 1
  probability 1
  enable true
end
object pairedState hkbStateMachineStateInfo
  name "CreaturePaired"
  generator @paired
  stateId 2
  probability 1
  enable true
end
object cycleState hkbStateMachineStateInfo
  name "CreatureCycle"
  generator @cycle
  stateId 3
  probability 1
  enable true
end
object machine hkbStateMachine
  name "CreatureMachine"
  states [@idleState @sequenceState @pairedState @cycleState]
  wildcardTransitions [@toSequence @toPaired @toIdle]
  startStateId 0
  returnToPreviousStateEventId -1
  randomTransitionEventId -1
end
object names hkbBehaviorGraphStringData
  eventNames ["Idle" "Tick" "PlaySequence" "Pair" "Hit" "NPCHit" "PairEnd" "Near"]
  variableNames ["iState" "iState_CreatureIdle"]
end
object data hkbBehaviorGraphData
  stringData @names
  wordVariableValues [0 2]
end
object graph hkbBehaviorGraph
  name "CreatureRoot"
  rootGenerator @machine
  data @data
end
root "hkbBehaviorGraph" @graph
)");
  // Three frames each of the four bones (root, spine, head, arm). The idle
  // holds the reference pose; the upper-body clip turns the arm 90 degrees
  // about z (and the spine, which the bone switch does not take); the lean
  // is additive: the spine bends 30 degrees about x. The paired animation
  // holds two roles, "NPC" (spine turned 45 degrees about y) and "2ND"
  // (turned the other way), and the NPC role's mark track.
  const std::string root = "{0 0 0 0 0 0 0 1 1 1 1 0} ";
  const std::string spine = "{0 0 10 0 0 0 0 1 1 1 1 0} ";
  const std::string head = "{0 0 10 0 0 0 0 1 1 1 1 0} ";
  const std::string arm = "{5 0 0 0 0 0 0 1 1 1 1 0} ";
  const std::string armUp = "{5 0 0 0 0 0 0.7071068 0.7071068 1 1 1 0} ";
  const std::string spineTurned = "{0 0 10 0 0 0 0.7071068 0.7071068 1 1 1 0} ";
  const std::string identity = "{0 0 0 0 0 0 0 1 1 1 1 0} ";
  const std::string bend = "{0 0 0 0 0.2588190 0 0 0.9659258 1 1 1 0} ";
  const std::string npcSpine = "{0 0 10 0 0 0.3826834 0 0.9238795 1 1 1 0} ";
  const std::string otherSpine = "{0 0 10 0 0 -0.3826834 0 0.9238795 1 1 1 0} ";
  auto frames = [](const std::string& frame) { return frame + frame + frame; };
  struct CreatureAnimation {
    const char* m_name;
    std::string m_frames;
    int m_tracks;
    const char* m_extra;
  };
  const CreatureAnimation animations[] = {
      {"CreatureIdle", frames(root + spine + head + arm), 4, ""},
      {"CreatureUpper", frames(root + spineTurned + head + armUp), 4, ""},
      {"CreatureLean", frames(identity + bend + identity + identity), 4, "  blendHint 2\n"},
      {"Paired_Creature", frames(root + npcSpine + head + arm + root + otherSpine + head + arm + root), 9,
       "  annotationTimes [0.1 0.9]\n  annotationTexts [\"NPCHit\" \"PairEnd\"]\n"
       "  annotationTrackNames [\"NPCBip01\" \"NPCBip01 Spine\" \"NPCBip01 Head\" \"NPCBip01 Arm\" \"2NDBip01\" "
       "\"2NDBip01 Spine\" \"2NDBip01 Head\" \"2NDBip01 Arm\" \"NPC\"]\n"},
  };
  for (const CreatureAnimation& animation : animations) {
    std::string indices;
    for (int i = 0; i < animation.m_tracks; ++i) indices += (i == 0 ? "" : " ") + std::to_string(i);
    files.emplace_back(folder + "Animations/" + animation.m_name + ".hkx",
                       "object tracks hkaInterleavedUncompressedAnimation\n  duration 1\n  numberOfTransformTracks " +
                           std::to_string(animation.m_tracks) + "\n  transforms [" + animation.m_frames +
                           "]\nend\nobject binding hkaAnimationBinding\n  originalSkeletonName \"CreatureSkeleton\"\n"
                           "  transformTrackToBoneIndices [" + indices + "]\n  duration 1\n" + animation.m_extra +
                           "  animation @tracks\nend\nobject container hkaAnimationContainer\n  bindings [@binding]\nend\n"
                           "root \"Merged Animation Container\" @container\n");
  }
  return files;
}
}  // namespace

namespace {

// Writes each {path, objects} as a .hkx file of the classes' descriptions.
bool WriteBehaviorFiles(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files,
                        const std::string& classes, Result& result) {
  for (const auto& [relative, objects] : files) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!Hkx::HkxWriter::WriteDescription(classes + objects, bytes, &error)) {
      result.m_error = relative + ": " + error;
      return false;
    }
    if (!WriteLooseFile(folder, relative.c_str(), std::string(bytes.begin(), bytes.end()), result)) return false;
  }
  return true;
}

}  // namespace

bool WriteSampleBehaviorProject(const std::string& folder, Result& result) {
  return WriteBehaviorFiles(folder, SampleBehaviorFiles(), Hkx::BehaviorClassDescriptions(), result);
}

bool WriteSampleCreatureProject(const std::string& folder, Result& result) {
  // The creature's files are as an older behaviour tool wrote them: their
  // cyclic blend and synchronized clip classes lack the transition duration
  // and the binding index, which loading takes from the classes' defaults.
  std::string classes = Hkx::WithoutMember(Hkx::StudioBehaviorClassDescriptions(), "QXCyclicBlendTransitionGenerator",
                                           "fTransitionDuration");
  classes = Hkx::WithoutMember(classes, "QXSynchronizedClipGenerator", "sAnimationBindingIndex");
  return WriteBehaviorFiles(folder, SampleCreatureFiles(), Hkx::BehaviorClassDescriptions() + classes, result);
}

Result BuildSampleDataFolder(const std::string& folderArgument, const std::string& sourceFolder) {
  Result result;
  std::string folder = folderArgument.empty() ? std::string("Data") : folderArgument;
  std::replace(folder.begin(), folder.end(), '\\', '/');
  if (folder.back() != '/') folder.push_back('/');
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    result.m_error = "cannot create " + folder;
    return result;
  }

  // One seed record of every form type with a factory, read into forms.
  std::string seed;
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    if (!IsSampleType(static_cast<uint8_t>(type))) continue;
    const std::string signature = SignatureOf(static_cast<uint8_t>(type));
    if (type == kFormTypePACK) {
      seed += SeedPackageRecords(0x800 + type);
      continue;
    }
    if (type == kFormTypeQUST) {
      seed += SampleQuestRecord();
      continue;
    }
    if (IsSampleSoundType(static_cast<uint8_t>(type))) {
      seed += RecordOf(static_cast<uint8_t>(type), 0x800 + type, SampleSoundData(static_cast<uint8_t>(type)));
      continue;
    }
    if (IsSampleMusicType(static_cast<uint8_t>(type))) {
      seed += RecordOf(static_cast<uint8_t>(type), 0x800 + type, SampleMusicData(static_cast<uint8_t>(type)));
      continue;
    }
    if (type == kFormTypeDIAL) {
      seed += SampleDialogueRecords();
      continue;
    }
    if (type == kFormTypeTXST) {
      seed += RecordOf(static_cast<uint8_t>(type), 0x800 + type, SampleTextureSetData());
      seed += RecordOf(static_cast<uint8_t>(type), kSampleDecalTextureSetFormID, SampleDecalTextureSetData());
      seed += RecordOf(static_cast<uint8_t>(type), kSampleTreeDecalTextureSetFormID, SampleTreeDecalTextureSetData());
      continue;
    }
    if (type == kFormTypeCAMS) {
      seed += SampleCameraShotRecords();
      continue;
    }
    if (type == kFormTypeCPTH) {
      seed += SampleCameraPathRecords();
      continue;
    }
    if (type == kFormTypeMICN) {
      seed += RecordOf(static_cast<uint8_t>(type), 0x800 + type, SampleMenuIconData());
      continue;
    }
    if (type == kFormTypeMESG) {
      seed += SampleMessageRecords();
      continue;
    }
    if (type == kFormTypeMATT) {
      seed += SampleMaterialTypeRecords();
      continue;
    }
    if (type == kFormTypeWOOP) {
      seed += SampleWordOfPowerRecords();
      continue;
    }
    if (type == kFormTypeSHOU) {
      seed += SampleShoutRecord();
      continue;
    }
    if (type == kFormTypeLSCR) {
      seed += SampleLoadScreenRecord();
      continue;
    }
    if (type == kFormTypeSCPT) {
      seed += SampleScriptRecord();
      seed += SampleCompiledScriptRecords();
      continue;
    }
    if (type == kFormTypeIPCT) {
      seed += RecordOf(kFormTypeIPCT, 0x800 + type, SampleImpactDataData());
      continue;
    }
    if (type == kFormTypeMATO) {
      seed += SampleMaterialObjectRecords();
      continue;
    }
    if (type == kFormTypeIPDS) {
      seed += RecordOf(kFormTypeIPDS, 0x800 + type, SampleImpactDataSetData());
      continue;
    }
    if (type == kFormTypeDLBR) {
      seed += SampleBranchRecord();
      continue;
    }
    if (type == kFormTypeNOTE) {
      seed += SampleNoteRecords();
      continue;
    }
    if (type == kFormTypeDLVW) {
      seed += SampleDialogueViewRecord();
      continue;
    }
    if (type == kFormTypeSCEN) {
      seed += SampleSceneRecord();
      continue;
    }
    if (type == kFormTypeSMBN || type == kFormTypeSMQN || type == kFormTypeSMEN) {
      seed += SampleStoryManagerNodeRecord(static_cast<uint8_t>(type));
      continue;
    }
    seed += SeedRecord(static_cast<uint8_t>(type), 0x800 + type, ("Sample" + signature).c_str(),
                       ("Sample " + std::string(QRNForm::GetFormName(type))).c_str());
    if (type == kFormTypeKYWD) {
      seed += SeedRecord(kFormTypeKYWD, kSampleBenchKeywordFormID, "SampleWorkbenchKYWD", "Sample workbench keyword");
    }
    if (type == kFormTypeSPEL) seed += SampleVoicePowerRecord();
    if (type == kFormTypePERK) {
      seed += SeedRecord(kFormTypePERK, kSampleSecondPerkFormID, kSampleSecondPerkEditorID, "Sample second perk");
    }
    if (type == kFormTypeAVIF) seed += SamplePerkTreeRecord();
    if (type == kFormTypeACTI) seed += SeedRecord(kFormTypeACTI, kSampleSphereBaseFormID, kSampleSphereEditorID, "Sample sphere");
    if (type == kFormTypeACTI) {
      seed += SeedRecord(kFormTypeACTI, kSampleWaterPoolFormID, kSampleWaterPoolEditorID, "Sample water pool");
      // An activator, not a static: the camera starts at the cell's last static.
      seed += SeedRecord(kFormTypeACTI, kSampleReflectedCanopyFormID, kSampleReflectedCanopyEditorID,
                         "Sample reflected canopy");
    }
    if (type == kFormTypeMSTT) {
      seed += SeedRecord(kFormTypeMSTT, kSampleRagdollPoseBaseFormID, kSampleRagdollPoseEditorID, "Sample posed ragdoll");
      seed += SeedRecord(kFormTypeMSTT, kSampleWaterCrateFormID, kSampleWaterCrateEditorID, "Sample water crate");
    }
    // The movable statics of the physics models follow the sample one.
    for (uint32_t i = 0; type == kFormTypeMSTT && i < std::size(kSamplePhysicsObjects); ++i) {
      seed += SeedRecord(kFormTypeMSTT, kSamplePhysicsBaseFormID + i, kSamplePhysicsObjects[i].m_editorID,
                         kSamplePhysicsObjects[i].m_editorID);
    }
    if (type == kFormTypeMSTT) {
      seed += SeedRecord(kFormTypeMSTT, kSampleCreatureBaseFormID, kSampleCreatureEditorID, "Sample creature");
      seed += SeedRecord(kFormTypeMSTT, kSampleActionsBaseFormID, kSampleActionsEditorID, "Sample physics actions");
      seed += SeedRecord(kFormTypeMSTT, kSampleLegsBaseFormID, kSampleLegsEditorID, "Sample legs");
      seed += SeedRecord(kFormTypeMSTT, kSampleGroundBaseFormID, kSampleGroundEditorID, "Sample ground");
      seed += SeedRecord(kFormTypeMSTT, kSampleTweenBaseFormID, kSampleTweenEditorID, "Sample tween");
      seed += SeedRecord(kFormTypeMSTT, kSampleDollBaseFormID, kSampleDollEditorID, "Sample doll");
      seed += SeedRecord(kFormTypeMSTT, kSampleStudioCreatureBaseFormID, kSampleStudioCreatureEditorID,
                         "Sample studio creature");
    }
    if (type == kFormTypeCOLL) {
      seed += SeedRecord(kFormTypeCOLL, kSampleSecondLayerFormID, "SampleSecondCOLL", "Sample second layer");
    }
    if (type == kFormTypeSTAT) {
      seed += SeedRecord(kFormTypeSTAT, kSampleRoadMarkerStaticFormID, kSampleRoadMarkerEditorID, "Sample road marker");
      seed += SeedRecord(kFormTypeSTAT, kSampleSkyStaticFormID, kSampleSkyStaticEditorID, "Sample sky static");
      seed += SeedRecord(kFormTypeSTAT, kSampleNavGenFloorFormID, "SampleNavGenFloor", "Sample navmesh floor");
      seed += SeedRecord(kFormTypeSTAT, kSampleNavGenCrateFormID, "SampleNavGenCrate", "Sample navmesh crate");
    }
    if (type == kFormTypeWATR) {
      seed += SeedRecord(kFormTypeWATR, kSampleMirrorWaterFormID, kSampleMirrorWaterEditorID, "Sample mirror water");
    }
    if (type == kFormTypeTREE) {
      seed += SeedRecord(kFormTypeTREE, kSampleTreeFormID, kSampleTreeEditorID, "Sample swaying tree");
    }
    if (type == kFormTypeBPTD) {
      seed += SeedRecord(kFormTypeBPTD, kSampleRagdollBodyPartDataFormID, "SampleRagdollBPTD", "Sample ragdoll parts");
    }
    if (type == kFormTypeRACE) {
      seed += SeedRecord(kFormTypeRACE, kSampleRagdollRaceFormID, "SampleRagdollRACE", "Sample ragdoll race");
    }
    if (type == kFormTypeNPC_) {
      seed += SeedRecord(kFormTypeNPC_, kSampleRagdollNPCFormID, "SampleRagdollNPC", "Sample ragdoll NPC");
    }
    if (type == kFormTypeWEAP) seed += SeedRecord(kFormTypeWEAP, kSampleSwordFormID, "SampleSword", "Sample sword");
  }
  // The program's built-in water current marker, which the sample water's
  // marker reference names as its base; only its form ID is written. It
  // outlives the forms whose references point at it.
  std::unique_ptr<QRNForm> currentMarkerBase = SampleBuiltInStatic(kWaterCurrentMarkerFormID, "WaterCurrentMarker");
  FormSet masterForms;
  if (!ReadSeedForms(folder, seed, masterForms, result.m_error)) return result;
  // The forms' fragments and the quest alias's script, written as the forms' attached-script data.
  SampleScripts scripts;
  if (!scripts.Prepare(result.m_error)) return result;
  scripts.Install();
  // The sample cell holds one reference of the sample static (the barrel), so
  // the static has a use to count and the cell a children group, and one of
  // the sample door beside it; both show their models.
  QRNObjectCELL* cell = nullptr;
  QRNForm* placed = nullptr;
  QRNForm* roadMarker = nullptr;
  QRNForm* door = nullptr;
  uint32_t placedReferences = 0;
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormTypeByte() == kFormTypeCELL) cell = dynamic_cast<QRNObjectCELL*>(form.get());
    if (form->GetFormID() == 0x800 + kFormTypeSTAT) placed = form.get();
    if (form->GetFormID() == kSampleRoadMarkerStaticFormID) roadMarker = form.get();
    if (form->GetFormTypeByte() == kFormTypeDOOR) door = form.get();
  }
  // Beside it a red flickering light without a model (drawn as its marker).
  QRNObjectLIGH* light = nullptr;
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormTypeByte() == kFormTypeLIGH) light = dynamic_cast<QRNObjectLIGH*>(form.get());
  }
  // The sample idle is a loose idle of the sample behaviour project, playing its "Idle" event.
  for (auto& form : masterForms.m_forms) {
    if (auto* idle = dynamic_cast<QRNIdleForm*>(form.get())) {
      idle->SetIdleFlags(QRNIdleForm::kFlagLoose);
      idle->SetBehaviorGraph(kSampleBehaviorProject);
      idle->SetAnimationEvent("Idle");
    }
  }
  if (light != nullptr) {
    light->SetRadius(kSampleLightRadius);
    light->SetColor(255, 64, 32);
    light->SetLightFlagWord(QRNObjectLIGH::kFlagFlicker);
    light->SetFOV(90.0f);
    light->SetFalloffExponent(1.0f);
    light->SetFlickerFrequency(0.5f);
    light->SetFlickerIntensityAmplitude(0.4f);
    light->SetFlickerMovementAmplitude(4.0f);
  }
  // The sample armour, addon and NPC are of the sample race (a dialog's race list always selects one).
  QRNForm* race = nullptr;
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormID() == 0x800 + kFormTypeRACE) race = form.get();
  }
  // The sample races name the biped slots that armour uses, so its armour's slots are valid.
  for (auto& form : masterForms.m_forms) {
    auto* sampleRace = dynamic_cast<QRNRace*>(form.get());
    if (sampleRace == nullptr) continue;
    const char* const slotNames[] = {"Head", "Hair", "Body", "Hands", "Forearms", "Amulet", "Ring", "Feet",
                                     "Calves", "Shield", "Tail", "LongHair", "Circlet", "Ears"};
    for (uint32_t slot = 0; slot < std::size(slotNames); ++slot) sampleRace->SetBipedObjectName(slot, slotNames[slot]);
  }
  for (auto& form : masterForms.m_forms) {
    const uint8_t type = form->GetFormTypeByte();
    auto* raceForm = dynamic_cast<QRNRaceForm*>(form.get());
    if (raceForm != nullptr && form->GetFormID() != kSampleRagdollNPCFormID &&
        (type == kFormTypeARMO || type == kFormTypeARMA || type == kFormTypeNPC_)) {
      raceForm->SetRace(race);
    }
  }
  // The sample NPC speaks with the sample voice type when it has none (its goodbye is voiced).
  QRNForm* sampleVoiceType = nullptr;
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormID() == 0x800 + kFormTypeVTYP) sampleVoiceType = form.get();
  }
  for (auto& form : masterForms.m_forms) {
    auto* npc = dynamic_cast<QRNNPC*>(form.get());
    if (npc != nullptr && form->GetFormID() == 0x800 + kFormTypeNPC_ && npc->QRNActorBaseData::GetVoiceType() == nullptr) {
      npc->QRNActorBaseData::SetVoiceType(sampleVoiceType);
    }
  }
  // The sample NPC is of the sample class and has a short name (its Object Window row shows both).
  QRNForm* npcClass = nullptr;
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormTypeByte() == kFormTypeCLAS) npcClass = form.get();
  }
  // The sample face: the race builds FaceGen heads and paints its one tint
  // mask; the sample head part is a skinned face with its three TRI files,
  // worn by the sample NPC, whose tint layer paints the mask magenta.
  VLTHeadPart* headPart = nullptr;
  for (auto& form : masterForms.m_forms) {
    if (auto* part = dynamic_cast<VLTHeadPart*>(form.get())) headPart = part;
  }
  // The race morph in the face's TRI is named after the race (its form goes before the files are written).
  const std::string raceEditorID = race != nullptr ? race->GetFormEditorID() : "";
  if (auto* sampleRace = dynamic_cast<QRNRace*>(race)) {
    sampleRace->SetRaceFlags(sampleRace->GetRaceFlags() | QRNRace::kFlagFaceGenHead);
    RaceTintMask* mask = sampleRace->AddTintMask(0, std::make_unique<RaceTintMask>(1));
    if (mask != nullptr) {
      mask->SetTexture(kSampleTintMask);
      mask->SetMaskType(1);
    }
    // Its skin tone (type 6, no default colour: it paints nothing) gives the body tint.
    if (RaceTintMask* skin = sampleRace->AddTintMask(0, std::make_unique<RaceTintMask>(2))) {
      skin->SetTexture(kSampleTintMask);
      skin->SetMaskType(6);
    }
  }
  if (headPart != nullptr) {
    headPart->SetPartType(VLTHeadPart::kFace);
    headPart->SetModelPath(kSampleHeadModel);
    headPart->GetMorph(VLTHeadPart::kPartTri).SetModelPath(kSampleHeadTri);
    headPart->GetMorph(VLTHeadPart::kRaceMorph).SetModelPath(kSampleHeadRaceTri);
    headPart->GetMorph(VLTHeadPart::kChargenMorph).SetModelPath(kSampleHeadChargenTri);
  }
  // The race's skeleton and, for the male face, the sample face part as its
  // base head part; the sample NPC wears the sample outfit, whose armour's addon shows a block.
  if (auto* sampleRace = dynamic_cast<QRNRace*>(race)) {
    if (headPart != nullptr) sampleRace->AddHeadPart(0, headPart);
    sampleRace->GetSkeletonModel(0).SetModelPath(kSampleSkeletonModel);
    sampleRace->GetSkeletonModel(1).SetModelPath(kSampleSkeletonModel);
  }
  QRNObjectARMA* addon = nullptr;
  QRNForm* outfit = nullptr;
  for (auto& form : masterForms.m_forms) {
    if (auto* armourAddon = dynamic_cast<QRNObjectARMA*>(form.get())) addon = armourAddon;
    if (form->GetFormTypeByte() == kFormTypeOTFT) outfit = form.get();
  }
  if (addon != nullptr) {
    // The light model; its heavy twin is blended in by the wearer's weight.
    addon->GetModel(QRNObjectARMA::kMaleModel).SetModelPath(kSampleArmourModel);
    // Two weight variants of the male model, as the addon's dialog counts them (no female model).
    addon->GetAddonData().m_weightVariantCount[0] = 2;
  }
  // The sample sword: a one-handed sword of some damage, so the NPC draws it.
  QRNObjectWEAP* sword = nullptr;
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormID() == kSampleSwordFormID) sword = dynamic_cast<QRNObjectWEAP*>(form.get());
  }
  if (sword != nullptr) {
    sword->SetModelPath(kSampleSwordModel);
    sword->GetWeaponData().m_animationType = QRNObjectWEAP::kOneHandSword;
    sword->SetAttackDamage(7);
  }
  for (auto& form : masterForms.m_forms) {
    if (auto* armour = dynamic_cast<QRNObjectARMO*>(form.get()); armour != nullptr && addon != nullptr) {
      armour->AddArmorAddon(addon);
    }
  }
  for (auto& form : masterForms.m_forms) {
    auto* npc = dynamic_cast<QRNNPC*>(form.get());
    if (npc != nullptr && form->GetFormID() != kSampleRagdollNPCFormID) {
      npc->SetLink(QRNNPC::kDefaultOutfit, outfit);
      npc->SetClass(npcClass);
      npc->SetShortName("Sam");
      if (sword != nullptr) npc->AddItem(sword, 1, nullptr);
      if (headPart != nullptr) npc->SetHeadPart(headPart, false, false);
      if (NPCTintLayer* layer = npc->AddTintLayer(1)) {
        layer->m_color = kSampleTintColor;
        layer->m_value = 60;
      }
    }
  }
  LinkSampleRagdollActor(masterForms, npcClass);
  // The sample global is a constant float, so its Object Window row shows all three of its columns.
  for (auto& form : masterForms.m_forms) {
    if (auto* global = dynamic_cast<QRNGlobal*>(form.get())) {
      global->SetValueType(QRNGlobal::kTypeFloat);
      global->SetValue(kSampleGlobalValue);
      global->SetFlagBit6(true);  // constant
    }
  }
  // The two sample collision layers: user layers (past the program's own) that collide with each other.
  std::vector<VLTCollisionLayer*> layers;
  for (auto& form : masterForms.m_forms) {
    if (auto* layer = dynamic_cast<VLTCollisionLayer*>(form.get())) layers.push_back(layer);
  }
  for (size_t i = 0; i < layers.size(); ++i) {
    layers[i]->SetIndex(VLTCollisionLayer::kFirstUserIndex + uint32_t(i));
    layers[i]->SetLayerName(i == 0 ? "L_SAMPLE" : "L_SAMPLE_SECOND");
    if (layers.size() == 2) layers[i]->SetCollidesWith({layers[1 - i]});
  }
  // The sample list form holds the sample keyword and the sample static, in that order.
  for (auto& form : masterForms.m_forms) {
    auto* list = dynamic_cast<VLTListForm*>(form.get());
    if (list == nullptr) continue;
    for (auto& member : masterForms.m_forms) {
      if (member->GetFormID() == 0x800 + kFormTypeKYWD) list->AddForm(member.get());
    }
    list->AddForm(placed);
  }
  // The interior is lit by a white directional light from above and a grey ambient.
  if (InteriorLightingData* lighting = cell != nullptr ? cell->GetLightingData() : nullptr) {
    lighting->m_ambientColor = kSampleCellAmbient;
    lighting->m_directionalColor = 0x00FFFFFF;
    lighting->m_directionalRotationXY = 45;
    lighting->m_directionalRotationZ = 45;
  }
  if (auto* barrel = dynamic_cast<QRNBoundObject*>(placed)) barrel->SetModelPath(kSampleBarrelModel);
  if (auto* barrel = dynamic_cast<QRNObjectSTAT*>(placed)) {
    barrel->SetFlags(barrel->GetFlags() | QRNObjectSTAT::kFlagHasDistantLOD);
    barrel->SetLODModelPath(1, kSampleBarrelLODModel);
    barrel->SetLODModelPath(2, kSampleBarrelLODModel);
  }
  if (auto* marker = dynamic_cast<QRNBoundObject*>(roadMarker)) marker->SetModelPath(kSampleBarrelModel);
  if (auto* sampleDoor = dynamic_cast<QRNBoundObject*>(door)) sampleDoor->SetModelPath(kSampleDoorModel);
  const auto place = [&](QRNForm* base, uint32_t formID, const QRNPoint3& position) {
    if (cell == nullptr || base == nullptr) return;
    QXPointerHandle<QRNObjectREFR> handle;
    QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
    QXHandleRefPointer<QRNObjectREFR> reference;
    if (QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) && reference) {
      QRNObjectREFR* placedReference = reference.Get();
      placedReference->SetFormID(formID, false);
      placedReference->SetBaseObject(base);
      placedReference->SetPosition(position);
      cell->AddReference(placedReference);
      ++placedReferences;
    }
  };
  // The placed water, its current marker and the crate above it come first:
  // the barrel stays the cell's last static, where its camera starts.
  {
    QRNForm* water = nullptr;
    QRNForm* waterType = nullptr;
    QRNForm* crate = nullptr;
    for (auto& form : masterForms.m_forms) {
      if (form->GetFormID() == kSampleWaterPoolFormID) water = form.get();
      if (form->GetFormID() == kSampleMirrorWaterFormID) waterType = form.get();
      if (form->GetFormID() == kSampleWaterCrateFormID) crate = form.get();
    }
    if (auto* pool = dynamic_cast<QRNObjectACTI*>(water)) {
      pool->SetModelPath(kSampleWaterPoolModel);
      pool->SetWaterForm(waterType);
    }
    if (auto* box = dynamic_cast<QRNBoundObject*>(crate)) box->SetModelPath(kSampleWaterCrateModel);
    const QRNPoint3 at{kSampleWaterPoolPosition[0], kSampleWaterPoolPosition[1], kSampleWaterPoolPosition[2]};
    place(water, kSampleWaterPoolReferenceFormID, at);
    place(currentMarkerBase.get(), kSampleWaterCurrentMarkerReferenceFormID, at);
    place(crate, kSampleWaterCrateReferenceFormID,
          {kSampleWaterCratePosition[0], kSampleWaterCratePosition[1], kSampleWaterCratePosition[2]});
    QRNObjectREFR* pool = nullptr;
    QRNObjectREFR* marker = nullptr;
    for (uint32_t i = 0; cell != nullptr && i < cell->GetReferenceCount(); ++i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i);
      if (reference->GetFormID() == kSampleWaterPoolReferenceFormID) pool = reference;
      if (reference->GetFormID() == kSampleWaterCurrentMarkerReferenceFormID) marker = reference;
    }
    if (pool != nullptr) pool->SetPersistent(true);  // water references are
    // An interior with a placed water is flagged as having water (as the
    // editor flags it when the water is placed).
    if (pool != nullptr) cell->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
    // The canopy the pool reflects, linked to it.
    QRNForm* canopyBase = nullptr;
    for (auto& form : masterForms.m_forms) {
      if (form->GetFormID() == kSampleReflectedCanopyFormID) canopyBase = form.get();
    }
    if (auto* canopyModel = dynamic_cast<QRNBoundObject*>(canopyBase)) canopyModel->SetModelPath(kSampleReflectedCanopyModel);
    place(canopyBase, kSampleReflectedCanopyReferenceFormID,
          {kSampleReflectedCanopyPosition[0], kSampleReflectedCanopyPosition[1], kSampleReflectedCanopyPosition[2]});
    for (uint32_t i = 0; pool != nullptr && cell != nullptr && i < cell->GetReferenceCount(); ++i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i);
      if (reference->GetFormID() == kSampleReflectedCanopyReferenceFormID)
        reference->GetExtraDataList().SetReflectorRef(pool, true);
    }
    if (pool != nullptr && marker != nullptr) {
      // The marker's +Y axis at its scale is the water's current, as moving the marker makes it.
      marker->SetScale(kSampleWaterCurrentMarkerScale);
      marker->GetExtraDataList().SetLinkedRef(pool, nullptr);
      pool->GetExtraDataList().SetCurrentLinearVelocity(
          {kSampleWaterPoolCurrent[0], kSampleWaterPoolCurrent[1], kSampleWaterPoolCurrent[2]});
    }
  }
  place(placed, kSampleReferenceFormID, {128.0f, 64.0f, 0.0f});
  place(light, kSampleLightReferenceFormID, {208.0f, 64.0f, 48.0f});
  place(door, kSampleDoorReferenceFormID, {256.0f, 64.0f, 0.0f});
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormID() == 0x800 + kFormTypeNPC_) place(form.get(), kSampleNPCReferenceFormID, {320.0f, 64.0f, 0.0f});
  }
  // The sample quest forces the NPC's reference into an alias: it is persistent.
  if (cell != nullptr) {
    for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i);
      if (reference->GetFormID() == kSampleNPCReferenceFormID) reference->SetFlags(reference->GetFlags() | QRNForm::kFlagPersistent);
    }
  }
  // The alias holds the placed reference itself (its seed read the ID before any file had a load index).
  for (auto& form : masterForms.m_forms) {
    auto* quest = dynamic_cast<QRNQuest*>(form.get());
    auto* hero = quest != nullptr && quest->GetFormID() == 0x800 + kFormTypeQUST
                     ? dynamic_cast<VLTRefAlias*>(quest->GetAliasByName("SampleHero"))
                     : nullptr;
    for (uint32_t i = 0; hero != nullptr && cell != nullptr && i < cell->GetReferenceCount(); ++i) {
      if (cell->GetReferenceAt(i)->GetFormID() == kSampleNPCReferenceFormID) hero->SetForcedReference(cell->GetReferenceAt(i));
    }
  }
  // The physics models: the crate above the rock, the cylinders beside them.
  for (uint32_t i = 0; i < std::size(kSamplePhysicsObjects); ++i) {
    const SamplePhysicsObject& object = kSamplePhysicsObjects[i];
    for (auto& form : masterForms.m_forms) {
      if (form->GetFormID() != kSamplePhysicsBaseFormID + i) continue;
      if (auto* base = dynamic_cast<QRNBoundObject*>(form.get())) base->SetModelPath(object.m_model);
      place(form.get(), kSamplePhysicsReferenceFormID + i, {object.m_position[0], object.m_position[1], object.m_position[2]});
    }
  }
  // The sample creature, animated by the sample project.
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormID() != kSampleCreatureBaseFormID) continue;
    if (auto* base = dynamic_cast<QRNBoundObject*>(form.get())) base->SetModelPath(kSampleCreatureModel);
    place(form.get(), kSampleCreatureReferenceFormID,
          {kSampleCreaturePosition[0], kSampleCreaturePosition[1], kSampleCreaturePosition[2]});
  }
  // The sample action model, away from the models' row.
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormID() != kSampleActionsBaseFormID) continue;
    if (auto* base = dynamic_cast<QRNBoundObject*>(form.get())) base->SetModelPath(kSampleActionsModel);
    place(form.get(), kSampleActionsReferenceFormID,
          {kSampleActionsPosition[0], kSampleActionsPosition[1], kSampleActionsPosition[2]});
  }
  // The sample legs, whose graph makes them look at their target.
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormID() != kSampleLegsBaseFormID) continue;
    if (auto* base = dynamic_cast<QRNBoundObject*>(form.get())) base->SetModelPath(kSampleLegsModel);
    place(form.get(), kSampleLegsReferenceFormID, {kSampleLegsPosition[0], kSampleLegsPosition[1], kSampleLegsPosition[2]});
  }
  // The sloped ground under the legs, and the tween's legs.
  for (auto& form : masterForms.m_forms) {
    auto* base = dynamic_cast<QRNBoundObject*>(form.get());
    if (base == nullptr) continue;
    if (form->GetFormID() == kSampleGroundBaseFormID) {
      base->SetModelPath(kSampleGroundModel);
      place(base, kSampleGroundReferenceFormID, {kSampleLegsPosition[0], kSampleLegsPosition[1], kSampleLegsPosition[2]});
      place(base, kSampleDollGroundReferenceFormID,
            {kSampleDollPosition[0], kSampleDollPosition[1], kSampleDollPosition[2]});
    } else if (form->GetFormID() == kSampleDollBaseFormID) {
      base->SetModelPath(kSampleDollModel);
      place(base, kSampleDollReferenceFormID, {kSampleDollPosition[0], kSampleDollPosition[1], kSampleDollPosition[2]});
    } else if (form->GetFormID() == kSampleTweenBaseFormID) {
      base->SetModelPath(kSampleTweenModel);
      place(base, kSampleTweenReferenceFormID, {kSampleTweenStart[0], kSampleTweenStart[1], kSampleTweenStart[2]});
    }
  }
  // The studio creature, posed by the studio-node project.
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormID() != kSampleStudioCreatureBaseFormID) continue;
    if (auto* base = dynamic_cast<QRNBoundObject*>(form.get())) base->SetModelPath(kSampleStudioCreatureModel);
    place(form.get(), kSampleStudioCreatureReferenceFormID,
          {kSampleStudioCreaturePosition[0], kSampleStudioCreaturePosition[1], kSampleStudioCreaturePosition[2]});
  }

  // The sample grass grows on the sample land texture.
  QRNGrass* grass = nullptr;
  QRNLandTexture* grassTexture = nullptr;
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormTypeByte() == kFormTypeGRAS) grass = dynamic_cast<QRNGrass*>(form.get());
    if (form->GetFormTypeByte() == kFormTypeLTEX) grassTexture = dynamic_cast<QRNLandTexture*>(form.get());
  }
  if (grass != nullptr && grassTexture != nullptr) {
    SetUpSampleGrass(*grass, *grassTexture);
  } else {
    grassTexture = nullptr;
  }

  // The sample region over the sample exterior.
  SetUpSampleRegion(masterForms.m_forms);
  // The sample worldspace's climate and weather.
  SetUpSampleClimate(masterForms.m_forms);
  // The default weather as the master holds it: as many cloud layers as the
  // sample clouds model, so that its dialog's OK keeps it too.
  {
    FormThreadMarks& marks = FormThreadMarks::Get();
    const bool constructing = marks.m_constructingFromRecord;
    marks.m_constructingFromRecord = true;
    auto weather = std::make_unique<QRNWeather>();
    marks.m_constructingFromRecord = constructing;
    weather->SetFormID(Sky::kDefaultWeatherFormID, false);
    weather->SetEditorID("DefaultWeather");
    weather->SetDefaults();
    weather->SetCloudLayerCount(kSampleCloudLayerCount);
    auto at = std::find_if(masterForms.m_forms.begin(), masterForms.m_forms.end(),
                           [](const std::unique_ptr<QRNForm>& form) { return form->GetFormTypeByte() == kFormTypeWTHR; });
    if (at != masterForms.m_forms.end()) masterForms.m_forms.insert(at, std::move(weather));
  }

  // Exterior cells (0, 0) and (1, 0) of the sample worldspace, with their land.
  QRNWorldSpace* world = nullptr;
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormTypeByte() == kFormTypeWRLD) world = dynamic_cast<QRNWorldSpace*>(form.get());
  }
  SetUpSampleWaterType(masterForms.m_forms, world);
  std::unique_ptr<QRNObjectCELL> exterior = SampleExteriorCell(world, grassTexture);
  std::unique_ptr<QRNObjectCELL> eastExterior = SampleEastExteriorCell(world);
  if (world != nullptr && (exterior == nullptr || eastExterior == nullptr)) {
    result.m_error = "cannot make the sample exterior cell";
    return result;
  }
  // The sky static stands in the exterior.
  for (auto& form : masterForms.m_forms) {
    auto* skyStatic = dynamic_cast<QRNBoundObject*>(form.get());
    if (skyStatic == nullptr || form->GetFormID() != kSampleSkyStaticFormID || exterior == nullptr) continue;
    skyStatic->SetModelPath(kSampleSkyStaticModel);
    QXPointerHandle<QRNObjectREFR> handle;
    QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
    QXHandleRefPointer<QRNObjectREFR> reference;
    if (QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) && reference) {
      reference->SetFormID(kSampleSkyStaticReferenceFormID, false);
      reference->SetBaseObject(skyStatic);
      reference->SetPosition({kSampleSkyStaticPosition[0], kSampleSkyStaticPosition[1], kSampleSkyStaticPosition[2]});
      exterior->AddReference(reference.Get());
      ++placedReferences;
    }
  }

  // The sample tree stands in the exterior, its branches flexible enough to sway visibly in the wind.
  for (auto& form : masterForms.m_forms) {
    auto* tree = dynamic_cast<QRNObjectTREE*>(form.get());
    if (tree == nullptr || form->GetFormID() != kSampleTreeFormID || exterior == nullptr) continue;
    tree->SetModelPath(kSampleTreeModel);
    tree->SetAnimationValue(QRNObjectTREE::kBranchFlexibility, kSampleTreeBranchFlexibility);
    QXPointerHandle<QRNObjectREFR> handle;
    QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
    QXHandleRefPointer<QRNObjectREFR> reference;
    if (QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) && reference) {
      reference->SetFormID(kSampleTreeReferenceFormID, false);
      reference->SetBaseObject(tree);
      reference->SetPosition({kSampleTreePosition[0], kSampleTreePosition[1], kSampleTreePosition[2]});
      exterior->AddReference(reference.Get());
      ++placedReferences;
    }
  }

  // The tree's decal reference, over the trunk, looking straight down.
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormID() != kSampleTreeDecalTextureSetFormID || exterior == nullptr) continue;
    QXPointerHandle<QRNObjectREFR> handle;
    QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
    QXHandleRefPointer<QRNObjectREFR> reference;
    if (QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) && reference) {
      reference->SetFormID(kSampleTreeDecalReferenceFormID, false);
      reference->SetBaseObject(form.get());
      reference->SetPosition({kSampleTreePosition[0], kSampleTreePosition[1], kSampleTreePosition[2] + kSampleTreeDecalHeight});
      reference->SetAngle({1.5707964f, 0.0f, 0.0f});
      reference->SetPersistent(true);  // texture-set references are
      exterior->AddReference(reference.Get());
      ++placedReferences;
    }
  }

  // The navmesh crate also stands in the exterior, on its land.
  for (auto& form : masterForms.m_forms) {
    auto* crate = dynamic_cast<QRNBoundObject*>(form.get());
    if (crate == nullptr || form->GetFormID() != kSampleNavGenCrateFormID || exterior == nullptr) continue;
    crate->SetModelPath(kSampleNavGenCrateModel);
    QXPointerHandle<QRNObjectREFR> handle;
    QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
    QXHandleRefPointer<QRNObjectREFR> reference;
    if (QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) && reference) {
      reference->SetFormID(kSampleExteriorCrateReferenceFormID, false);
      reference->SetBaseObject(crate);
      reference->SetPosition(
          {kSampleExteriorCratePosition[0], kSampleExteriorCratePosition[1], kSampleExteriorCratePosition[2]});
      exterior->AddReference(reference.Get());
      ++placedReferences;
    }
  }

  // The barrel with distant LOD also stands in the exterior.
  if (exterior != nullptr && placed != nullptr) {
    QXPointerHandle<QRNObjectREFR> handle;
    QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
    QXHandleRefPointer<QRNObjectREFR> reference;
    if (QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) && reference) {
      reference->SetFormID(kSampleExteriorBarrelReferenceFormID, false);
      reference->SetBaseObject(placed);
      reference->SetPosition(
          {kSampleExteriorBarrelPosition[0], kSampleExteriorBarrelPosition[1], kSampleExteriorBarrelPosition[2]});
      reference->SetHasDistantLOD(true);
      exterior->AddReference(reference.Get());
      ++placedReferences;
    }
  }

  // A small navmesh in the sample interior and one in the exterior, held until the plugin's navmesh
  // info map, which lists its info as a save writes it, is written.
  std::vector<QXTSmartPointer<NavMesh>> cellNavMeshes;
  if (cell != nullptr) {
    cellNavMeshes.push_back(AddSampleCellNavMesh(*cell, kSampleInteriorNavMeshFormID, kSampleInteriorNavMeshOrigin[0],
                                                 kSampleInteriorNavMeshOrigin[1], kSampleInteriorNavMeshOrigin[2],
                                                 kSampleInteriorNavMeshSize));
  }
  // An exterior navmesh finds its cell through the worldspace's cell map,
  // which holds the exterior only while its navmesh is made and while its
  // info is filled (else the navmesh would be an orphan); the master is
  // written without it, the exterior following its worldspace, and the
  // worldspace's bounds stay as they were.
  const auto withExteriorMapped = [&world, &exterior](const auto& work) {
    if (world == nullptr || exterior == nullptr) return;
    const float bounds[4] = {world->GetMinimumX(), world->GetMinimumY(), world->GetMaximumX(), world->GetMaximumY()};
    const bool mapped = world->AddCell(exterior.get());
    work();
    if (mapped) world->RemoveCell(exterior.get());
    world->SetBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
  };
  withExteriorMapped([&] {
    cellNavMeshes.push_back(AddSampleCellNavMesh(*exterior, kSampleExteriorNavMeshFormID,
                                                 kSampleExteriorNavMeshOrigin[0], kSampleExteriorNavMeshOrigin[1],
                                                 kSampleExteriorNavMeshOrigin[2], kSampleExteriorNavMeshSize));
  });

  // SampleNavMeshCELL: the floor with the crate in its middle.
  std::unique_ptr<QRNObjectCELL> navGenCell = SampleNavGenCell(masterForms.m_forms, placedReferences);
  if (navGenCell == nullptr) {
    result.m_error = "cannot make the sample navmesh generation cell";
    return result;
  }

  // The master, forms in form-type order; the exterior cell right after its
  // worldspace, in the worldspace's children group.
  QRNFile master(kMasterName, folder.c_str());
  master.SetStateFlag0(true);
  master.SetAuthor("Tarnwick");
  master.SetDescription("Sample master file of the Tarnwick sample data.");
  // New forms take IDs above every form of the master.
  master.SetNextFormID(kSampleMasterNextFormID);
  // The default objects name the road marker static and nothing else: the
  // manager's record stands among the forms of its type. The program's one
  // manager writes it and is put back as it was (destroyed when made here).
  const bool hadDefaults = VLTDefaultObjectManager::HasSingleton();
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  // A clear of all data takes the manager's form ID until the next load; its
  // record is written under its own ID all the same.
  const uint32_t formIDBefore = defaults->GetFormID();
  defaults->SetFormID(VLTDefaultObjectManager::kFormID, true);
  std::vector<QRNForm*> slotsBefore(VLTDefaultObjectManager::kDefaultObjectCount);
  for (uint32_t index = 0; index < VLTDefaultObjectManager::kDefaultObjectCount; ++index) {
    slotsBefore[index] = defaults->GetDefaultObject(index);
    defaults->SetDefaultObject(index, nullptr);
  }
  defaults->SetDefaultObject(VLTDefaultObjectManager::kRoadMarker, roadMarker);
  std::vector<QRNForm*> forms;
  for (auto& form : masterForms.m_forms) {
    if (form->GetFormTypeByte() > kFormTypeDOBJ &&
        std::find(forms.begin(), forms.end(), defaults) == forms.end()) {
      forms.push_back(defaults);
    }
    forms.push_back(form.get());
    if (form.get() == world && exterior != nullptr) forms.push_back(exterior.get());
    if (form.get() == world && eastExterior != nullptr) forms.push_back(eastExterior.get());
    if (form.get() == cell) forms.push_back(navGenCell.get());
  }
  if (std::find(forms.begin(), forms.end(), defaults) == forms.end()) forms.push_back(defaults);
  const bool masterWritten = WriteDataFile(master, forms, result.m_error);
  forms.erase(std::find(forms.begin(), forms.end(), defaults));
  if (hadDefaults) {
    for (uint32_t index = 0; index < VLTDefaultObjectManager::kDefaultObjectCount; ++index) {
      defaults->SetDefaultObject(index, slotsBefore[index]);
    }
    defaults->SetFormID(formIDBefore, true);
  } else {
    VLTDefaultObjectManager::DestroySingleton();
  }
  if (!masterWritten) return result;
  result.m_files.push_back(kMasterName);
  // Every record written: the forms, the default objects, the exterior cells' lands, the references and the
  // topics' infos.
  uint32_t infos = 0;
  for (const QRNForm* form : forms) {
    if (const auto* topic = dynamic_cast<const QRNTopic*>(form)) infos += topic->GetInfoCount();
  }
  result.m_masterRecords =
      static_cast<uint32_t>(forms.size()) + 1 + (exterior != nullptr ? 1 : 0) + (eastExterior != nullptr ? 1 : 0) +
      placedReferences + infos + static_cast<uint32_t>(cellNavMeshes.size());
  // The exterior's grass cache file, as the editor would write it.
  if (exterior != nullptr && grassTexture != nullptr) {
    const std::vector<uint8_t> cache = SampleGrassCache(*exterior, *grass);
    char name[260];
    if (cache.empty() || !VLTGrassManager::FormatCacheFileName(name, sizeof(name), "Grass/", world->GetFormEditorID(),
                                                               exterior->GetGridX(), exterior->GetGridY())) {
      result.m_error = "cannot make the sample grass cache";
      return result;
    }
    if (!WriteLooseFile(folder, name, std::string(cache.begin(), cache.end()), result)) return result;
  }

  // The infos of the master's navmeshes, filled while their cells exist.
  const auto fillInfos = [&cellNavMeshes] {
    for (const QXTSmartPointer<NavMesh>& navMesh : cellNavMeshes) {
      navMesh->EnsureNavMeshInfo();
      if (QXNavmeshInfo* info = QRN::GetNavMeshInfoMap()->GetNavmeshInfo(navMesh->GetFormID())) {
        QRN::GetNavMeshInfoMap()->SetNavMeshInfoModified(*info, true);
      }
    }
  };
  if (world != nullptr && exterior != nullptr) {
    withExteriorMapped(fillInfos);
  } else {
    fillInfos();
  }
  if (exterior != nullptr) exterior->ClearFileList();
  exterior.reset();
  if (eastExterior != nullptr) eastExterior->ClearFileList();
  eastExterior.reset();

  // The plugin: three overrides (the third deleted), two new forms, the overridden "Hello" topic with its info,
  // the Sleep package and the scene.
  std::string pluginSeed;
  std::vector<uint8_t> types;
  for (auto& form : masterForms.m_forms) {
    // One override per type: the second keyword (the recipe's bench) has none.
    if (form->GetFormID() != kSampleBenchKeywordFormID) types.push_back(form->GetFormTypeByte());
  }
  masterForms.m_forms.clear();  // the overrides take the same form IDs
  const size_t overrides = std::min<size_t>(3, types.size());
  for (size_t i = 0; i < overrides; ++i) {
    const std::string signature = SignatureOf(types[i]);
    pluginSeed += SeedRecord(types[i], 0x800 + types[i], ("Sample" + signature + "Changed").c_str(),
                             ("Changed sample " + std::string(QRNForm::GetFormName(types[i]))).c_str());
  }
  // The new forms are of the first type not overridden: a plugin adds no game
  // settings (the program knows its settings by name).
  const uint8_t addedType = types.empty() ? uint8_t(0) : types[std::min(overrides, types.size() - 1)];
  for (uint32_t i = 0; i < 2 && !types.empty(); ++i) {
    pluginSeed += SeedRecord(addedType, kFirstPluginFormID + i, ("SampleAdded" + std::to_string(i)).c_str(),
                             ("Added sample " + std::to_string(i)).c_str());
  }
  pluginSeed += SamplePluginDialogueRecords();
  // The scene and the Sleep package as the master has them.
  pluginSeed += SampleSleepPackageRecord() + SampleSceneRecord();
  FormSet pluginForms;
  if (!ReadSeedForms(folder, pluginSeed, pluginForms, result.m_error)) return result;
  if (pluginForms.m_forms.size() >= 3) {
    QRNForm* deleted = pluginForms.m_forms[2].get();
    deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
  }
  forms.clear();
  for (auto& form : pluginForms.m_forms) forms.push_back(form.get());
  // SampleNavCELL with its navmesh and a road marker on it.
  const SampleNavMesh navMesh;
  if (!navMesh.IsMade()) {
    result.m_error = "cannot make the sample navmesh";
    return result;
  }
  navMesh.AddForms(forms);
  std::stable_sort(forms.begin(), forms.end(),
                   [](const QRNForm* a, const QRNForm* b) { return a->GetFormTypeByte() < b->GetFormTypeByte(); });
  QRNFile plugin(kPluginName, folder.c_str());
  plugin.SetAuthor("Tarnwick");
  plugin.SetDescription("Sample plugin: overrides and adds forms.");
  plugin.AddMaster(kMasterName);
  // New forms take IDs above every form of the plugin's own, its cells' references included.
  uint32_t pluginNextFormID = kSampleRoadMarkerFormID + 1;
  const auto takeID = [&](const QRNForm* form) {
    if ((form->GetFormID() >> 24) == (kFirstPluginFormID >> 24)) pluginNextFormID = std::max(pluginNextFormID, form->GetFormID() + 1);
  };
  for (const QRNForm* form : forms) {
    takeID(form);
    if (const auto* cell = dynamic_cast<const QRNObjectCELL*>(form)) {
      for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) takeID(cell->GetReferenceAt(i));
    }
  }
  plugin.SetNextFormID(pluginNextFormID);
  if (!WriteDataFile(plugin, forms, result.m_error)) return result;
  result.m_files.push_back(kPluginName);

  // The scripts' compiled files, and their sources when asked for.
  std::vector<std::pair<std::string, std::string>> compiledScripts;
  std::vector<std::string> rejectedScripts;
  if (!scripts.CompileScripts(compiledScripts, rejectedScripts, result.m_error)) return result;
  for (const std::string& rejected : rejectedScripts) std::fprintf(stderr, "sample script kept as written: %s", rejected.c_str());
  for (const auto& [relative, bytes] : compiledScripts) {
    if (!WriteLooseFile(folder, relative.c_str(), bytes, result)) return result;
  }
  if (!sourceFolder.empty()) {
    std::vector<std::string> sources;
    if (!scripts.WriteSources(sourceFolder, sources, result.m_error)) return result;
  }

  // The archive and the loose files.
  Qxa::QxaWriter archive;
  archive.AddFile("meshes\\sample\\barrel.nif", BoxModel("Barrel", "Barrel01", "textures\\sample\\barrel.dds"),
                  Qxa::QxaWriter::Compression::Compressed);
  archive.AddFile("textures\\sample\\barrel.dds", MippedTexture(), Qxa::QxaWriter::Compression::Plain);
  if (!archive.WriteToFile(folder + kArchiveName)) {
    result.m_error = "cannot write " + folder + kArchiveName;
    return result;
  }
  result.m_files.push_back(kArchiveName);
  // A model a designer may give a static: a fade-node root and a normal map, as every placed model has.
  if (!WriteLooseFile(folder, kLooseModel, BoxModel("Crate", "Crate01", "textures\\sample\\crate.dds", true), result)) {
    return result;
  }
  if (!WriteLooseFile(folder, kLooseTexture, MippedTexture(), result)) return result;
  // The sample grass's blade and its texture.
  if (!WriteLooseFile(folder, "Meshes/Landscape/Grass/SampleGrass.nif", SampleGrassModel(), result)) return result;
  if (!WriteLooseFile(folder, "Textures/Landscape/Grass/SampleGrass.dds",
                      MippedTexture(kSampleGrassTexel, kSampleGrassTexel), result)) {
    return result;
  }
  // The canopy shadow texture the sample region's landscape block names (the block's default), a soft grey.
  if (!WriteLooseFile(folder, "Textures/Trees/CanopyShadow.dds", MippedTexture(0xFF808080u, 0xFF707070u), result)) {
    return result;
  }
  // The sky's models and textures.
  const auto skyFiles = SampleSkyFiles([](uint32_t even, uint32_t odd) { return MippedTexture(even, odd); });
  if (skyFiles.empty()) {
    result.m_error = "cannot build the sky models";
    return result;
  }
  for (const auto& [relative, contents] : skyFiles) {
    if (!WriteLooseFile(folder, relative.c_str(), contents, result)) return result;
  }
  // The barrel's and the door's models and textures, and the models the
  // built-in markers show (in the door's colour).
  const char* const kSampleModelFiles[][3] = {
      {"Meshes/Sample/Barrel.nif", "Barrel", "textures\\sample\\barrel.dds"},
      {"Meshes/Sample/Door.nif", "Door", "textures\\sample\\door.dds"},
  };
  for (const auto& model : kSampleModelFiles) {
    if (!WriteLooseFile(folder, model[0], BoxModel(model[1], (std::string(model[1]) + "01").c_str(), model[2], true),
                        result)) {
      return result;
    }
  }
  // The barrel's LOD model and textures, and the textures' art sources beside the working folder.
  if (!WriteLooseFile(folder, "Meshes/Sample/BarrelLOD.nif", BarrelLODModel(), result) ||
      !WriteLooseFile(folder, "Textures/Sample/BarrelLOD.dds", MippedTexture(kSampleBarrelLODTexel, kSampleBarrelLODTexel),
                      result) ||
      !WriteLooseFile(folder, "Textures/Sample/BarrelLOD_n.dds", MippedTexture(0xFF8080FFu, 0xFF8080FFu), result)) {
    return result;
  }
  for (const auto& [name, texel] : {std::pair<const char*, uint32_t>{"barrellod.tga", kSampleBarrelLODTexel},
                                    std::pair<const char*, uint32_t>{"barrellod_n.tga", 0xFF8080FFu}}) {
    const std::filesystem::path source =
        std::filesystem::path(folder) / ".." / ".." / "Source" / "TGATextures" / "sample" / name;
    std::error_code ignored;
    std::filesystem::create_directories(source.parent_path(), ignored);
    std::ofstream file(source, std::ios::binary | std::ios::trunc);
    file << SolidTGA(16, texel);
    if (!file) {
      result.m_error = "cannot write " + source.string();
      return result;
    }
  }
  if (!WriteLooseFile(folder, MeshFilePath(kSampleTreeModel).c_str(), SampleTreeModel(), result) ||
      !WriteLooseFile(folder, "Textures/Sample/TreeSkinned.dds",
                      MippedTexture(kSampleTreeSkinnedTexel, kSampleTreeSkinnedTexel), result) ||
      !WriteLooseFile(folder, "Textures/Sample/TreePlain.dds", MippedTexture(kSampleTreePlainTexel, kSampleTreePlainTexel),
                      result) ||
      !WriteLooseFile(folder, kSampleTreeDecalTexture, MippedTexture(kSampleTreeDecalTexel, kSampleTreeDecalTexel), result)) {
    return result;
  }
  if (!WriteLooseFile(folder, kSampleToneFile, SampleToneFile(), result)) return result;
  if (!WriteLooseFile(folder, kSampleThemeFile, SampleToneFile(), result)) return result;
  {
    // The voice line's lip data: a mouth that opens and closes over one second.
    LipSynchAnim lip(kSampleVoiceLipFrames, 0, LipSynchAnim::kDefaultTargetCount, true);
    for (uint32_t frame = 0; frame < kSampleVoiceLipFrames; ++frame) {
      lip.GetTargets(int32_t(frame))[0] = std::sin(3.14159265f * float(frame) / float(kSampleVoiceLipFrames - 1));
    }
    std::vector<uint8_t> record;
    lip.Encode(true, LipSynchAnim::kDefaultTargetCount, true, record);
    std::vector<uint8_t> fuz;
    const std::string audio = SampleToneFile();
    LipSynchAnim::EncodeFuz(record, reinterpret_cast<const uint8_t*>(audio.data()), uint32_t(audio.size()), fuz);
    if (!WriteLooseFile(folder, kSampleVoiceLipFile, std::string(record.begin(), record.end()), result)) return result;
    if (!WriteLooseFile(folder, kSampleVoiceFuzFile, std::string(fuz.begin(), fuz.end()), result)) return result;
  }
  if (!WriteLooseFile(folder, kSampleInfoVoiceFile, SampleToneFile(), result) ||
      !WriteLooseFile(folder, kVoiceKitDataFile, "Tarnwick voice analysis kit marker\n", result)) {
    return result;
  }
  for (const char* marker : kSampleMarkerModels) {
    const std::string relative = std::string("Meshes/") + marker;
    if (!WriteLooseFile(folder, relative.c_str(), BoxModel(marker, "Marker", "textures\\sample\\door.dds", true), result)) {
      return result;
    }
  }
  // The render window's gizmos.
  const std::pair<const char*, std::string> gizmoModels[] = {{"Meshes/TranslateGizmo.NIF", TranslateGizmoModel()},
                                                             {"Meshes/RotateGizmo.NIF", RotateGizmoModel()},
                                                             {"Meshes/ScaleGizmo.NIF", ScaleGizmoModel()},
                                                             {"Meshes/PrimitiveGizmo.NIF", PrimitiveGizmoModel()}};
  for (const auto& [relative, bytes] : gizmoModels) {
    if (!WriteLooseFile(folder, relative, bytes, result)) return result;
  }
  // The navmesh door: the door's box carrying a collision cube on its obstacle layer.
  if (!WriteLooseFile(folder, "Meshes/Sample/NavDoor.nif",
                      BoxModel("NavDoor", "NavDoor01", "textures\\sample\\door.dds", true,
                               SampleNavDoorCollision(kSampleNavDoorLayerIndex)),
                      result)) {
    return result;
  }
  // The physics models, each a slate-grey box carrying its collision.
  const NiPointer<phxCollisionObject> collisions[] = {SampleCrateCollision(), SampleCylindersCollision(),
                                                      SampleRockCollision()};
  static_assert(std::size(collisions) == std::size(kSamplePhysicsObjects));
  for (uint32_t i = 0; i < std::size(kSamplePhysicsObjects); ++i) {
    const SamplePhysicsObject& object = kSamplePhysicsObjects[i];
    const std::string relative = std::string("Meshes/") + object.m_model;
    const std::string bytes = BoxModel(object.m_editorID, (std::string(object.m_editorID) + "01").c_str(),
                                       kSamplePhysicsTexture, true, collisions[i], object.m_drawnHalfSize);
    std::string path = relative;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!WriteLooseFile(folder, path.c_str(), bytes, result)) return result;
  }
  // The placed water's slab (its top at the water line) and the floating crate.
  {
    NiPointer<QXFadeNode> pool = new QXFadeNode;
    pool->SetName(kSampleWaterPoolEditorID);
    const float half = kSampleWaterPoolHalfSize;
    pool->AttachChild(TexturedShape("SampleWaterPool01",
                                    BuildBlockData(NiPoint3(0, 0, -4.0f), NiPoint3(half, half, 4.0f)),
                                    kSampleWaterTexture, true));
    // The water sheet, after the slab (whose bound gives the water's box).
    NiPointer<NiTriShape> sheet = new NiTriShape(BuildBlockData(NiPoint3(0, 0, 0), NiPoint3(half, half, 0.0f)));
    sheet->SetName("SampleWaterPoolSurface");
    auto* sheetShader = new QXWaterShaderProperty;
    sheetShader->SetWaterFlag(6, true);  // reflections: the linked references'
    sheet->SetShaderProperty(sheetShader);
    sheet->SetTranslate(NiPoint3(0.0f, 0.0f, kSampleWaterPoolSurfaceHeight));
    // Water is drawn and reflects while the multibound it stands in is seen.
    NiPointer<QXMultiBoundNode> sheetBound = new QXMultiBoundNode;
    sheetBound->SetName("SampleWaterPoolBound");
    NiPointer<QXMultiBound> sheetMultiBound = new QXMultiBound;
    sheetMultiBound->SetShape(new QXMultiBoundAABB(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(half, half, 8.0f)));
    sheetBound->SetMultiBound(sheetMultiBound);
    sheetBound->AttachChild(sheet);
    pool->AttachChild(sheetBound);
    NiPointer<QXFadeNode> canopy = new QXFadeNode;
    canopy->SetName(kSampleReflectedCanopyEditorID);
    canopy->AttachChild(TexturedShape("SampleReflectedCanopy01",
                                      BuildBlockData(NiPoint3(0, 0, 0),
                                                     NiPoint3(kSampleReflectedCanopyHalfSize[0],
                                                              kSampleReflectedCanopyHalfSize[1],
                                                              kSampleReflectedCanopyHalfSize[2])),
                                      kSampleReflectedCanopyTexture, true));
    canopy->Update(0.0f);
    pool->Update(0.0f);
    const uint32_t stone = VLTMaterialType::CalculateMaterialID("SampleStone");
    if (!WriteLooseFile(folder, "Meshes/Sample/WaterPool.nif", StreamModelBytes(pool), result) ||
        !WriteLooseFile(folder, "Meshes/Sample/ReflectedCanopy.nif", StreamModelBytes(canopy), result) ||
        !WriteLooseFile(folder, "Textures/Sample/ReflectedCanopy.dds",
                        MippedTexture(kSampleReflectedCanopyTexel, kSampleReflectedCanopyTexel), result) ||
        !WriteLooseFile(folder, "Meshes/Sample/WaterCrate.nif",
                        BoxModel(kSampleWaterCrateEditorID, "SampleWaterCrate01", kSamplePhysicsTexture, true,
                                 SampleFloatingBoxCollision(kSampleWaterCrateHalfSize, stone),
                                 kSampleWaterCrateHalfSize),
                        result)) {
      return result;
    }
  }
  // The sample creature's model: its skeleton with the green box on the spine.
  if (!WriteLooseFile(folder, "Meshes/Actors/Sample/Sample.nif", SampleCreatureModel(), result) ||
      !WriteLooseFile(folder, "Textures/Sample/Creature.dds", MippedTexture(kSampleCreatureTexel, kSampleCreatureTexel),
                      result)) {
    return result;
  }
  // The sample action model, each body drawn as a slate box of its size, so
  // the placed reference shows and is picked without the collision display.
  {
    NiPointer<NiNode> actions = SampleActionsModel();
    for (uint32_t i = 0; i < actions->GetArrayCount(); ++i) {
      NiNode* body = actions->GetAt(i) != nullptr ? actions->GetAt(i)->IsNode() : nullptr;
      if (body == nullptr) continue;
      body->AttachChild(TexturedBox((std::string(body->GetName().c_str()) + "Box").c_str(), kSampleActionBodyHalfSize,
                                    kSamplePhysicsTexture, true));
    }
    actions->Update(0.0f);
    const std::string bytes = StreamModelBytes(actions);
    std::string path = std::string("Meshes/") + kSampleActionsModel;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (bytes.empty() || !WriteLooseFile(folder, path.c_str(), bytes, result)) return result;
  }
  // The sample ragdoll's skeleton.
  {
    const std::string bytes = StreamModelBytes(SampleRagdollSkeleton());
    std::string path = std::string("Meshes/") + kSampleRagdollModel;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (bytes.empty() || !WriteLooseFile(folder, path.c_str(), bytes, result)) return result;
  }
  // The posed ragdoll's model.
  {
    const std::string bytes = StreamModelBytes(SamplePosedRagdollModel());
    if (bytes.empty() || !WriteLooseFile(folder, MeshFilePath(kSamplePosedRagdollModel).c_str(), bytes, result))
      return result;
  }
  if (!WriteLooseFile(folder, kSampleDecalTexture, QuadrantAtlasTexture(kSampleDecalQuadrantTexels), result)) {
    return result;
  }
  if (!WriteLooseFile(folder, "Textures/Sample/Physics.dds", MippedTexture(kSamplePhysicsTexel, kSamplePhysicsTexel),
                      result)) {
    return result;
  }
  if (!WriteLooseFile(folder, "Textures/Sample/Barrel.dds", MippedTexture(), result)) return result;
  if (!WriteLooseFile(folder, "Meshes/Sample/NavGenFloor.nif", SampleNavGenBlockModel("SampleNavGenFloor", kSampleNavGenFloorHalfExtents), result) ||
      !WriteLooseFile(folder, "Meshes/Sample/NavGenCrate.nif", SampleNavGenBlockModel("SampleNavGenCrate", kSampleNavGenCrateHalfExtents), result)) {
    return result;
  }
  if (!WriteSampleBehaviorProject(folder, result)) return result;
  if (!WriteSampleCreatureProject(folder, result) ||
      !WriteLooseFile(folder, "Meshes/Actors/SampleCreature/SampleCreature.nif",
                      StreamModelBytes(SampleStudioCreatureModel()), result)) {
    return result;
  }
  // The sample legs: their foot IK project, model and texture.
  if (!WriteSampleFootIkProject(folder, result) ||
      !WriteLooseFile(folder, "Meshes/Actors/Legs/Legs.nif", SampleLegsModel(), result) ||
      !WriteLooseFile(folder, "Textures/Sample/Legs.dds", MippedTexture(kSampleLegsTexel, kSampleLegsTexel), result) ||
      !WriteLooseFile(folder, "Textures/Sample/LegsLeftFoot.dds",
                      MippedTexture(kSampleLegsLeftFootTexel, kSampleLegsLeftFootTexel), result) ||
      !WriteLooseFile(folder, "Textures/Sample/LegsRightFoot.dds",
                      MippedTexture(kSampleLegsRightFootTexel, kSampleLegsRightFootTexel), result) ||
      !WriteLooseFile(folder, "Meshes/Sample/Ground.nif", SampleGroundModel(), result) ||
      !WriteLooseFile(folder, "Textures/Sample/Ground.dds", MippedTexture(kSampleGroundTexel, kSampleGroundTexel), result) ||
      !WriteSampleTweenProject(folder, result) ||
      !WriteLooseFile(folder, "Meshes/Actors/Legs/LegsTween.nif", SampleTweenModel(), result) ||
      !WriteSampleDollProject(folder, result) ||
      !WriteLooseFile(folder, "Meshes/Actors/Doll/Doll.nif", StreamModelBytes(MakeSampleDollModel()), result)) {
    return result;
  }
  if (!WriteSampleFace(folder, raceEditorID.c_str(), result)) return result;
  if (!WriteSampleBody(folder, result)) return result;
  if (!WriteLooseFile(folder, "Textures/Sample/Door.dds", MippedTexture(kSampleDoorTexel, kSampleDoorTexel), result)) {
    return result;
  }
  if (!WriteLooseFile(folder, "Meshes/Water/DefaultProceduralWater.NIF", SampleWaterModel(), result) ||
      !WriteLooseFile(folder, "Textures/Water/SampleWaterNoise.dds", MippedTexture(kSampleWaterNoiseEven, kSampleWaterNoiseOdd),
                      result) ||
      !WriteLooseFile(folder, "Textures/Water/SampleWater.dds", MippedTexture(kSampleWaterTexel, kSampleWaterTexel),
                      result)) {
    return result;
  }
  if (!WriteLooseFile(folder, kLightMarkerModel, BoxModel("LightMarker", "LightMarker01", "textures\\sample\\lightmarker.dds"),
                      result) ||
      !WriteLooseFile(folder, kLightMarkerTexture, MippedTexture(0xFFFFE080u, 0xFFFFC040u), result)) {
    return result;
  }
  // The shaders' own textures: a white flare, grey noise and flat normals.
  const uint32_t shaderStartColours[] = {0xFFFFFFFFu, 0xFF808080u, 0xFF8080FFu};
  for (size_t i = 0; i < std::size(kShaderStartTextures); ++i) {
    const uint32_t colour = shaderStartColours[i];
    if (!WriteLooseFile(folder, kShaderStartTextures[i], MippedTexture(colour, colour), result)) return result;
  }
  // The land's default textures: a white diffuse, so the land shows its
  // vertex colours, and flat normals.
  const uint32_t landColours[] = {0xFFFFFFFFu, 0xFF8080FFu};
  for (size_t i = 0; i < std::size(kDefaultLandTextures); ++i) {
    const uint32_t colour = landColours[i];
    if (!WriteLooseFile(folder, kDefaultLandTextures[i], MippedTexture(colour, colour), result)) return result;
  }

  // The shader packages. The shared package's lighting section holds the
  // programs of the plain lit technique with 0 to 7 point lights, its effect
  // section those of the plain effect techniques, its utility section the
  // plain model's depth, shadow-map and shadow-mask programs, its grass and
  // distant-tree sections all their programs, its sky and water sections those
  // named below; the other shaders have no FX source yet, so their sections
  // are empty (counts 0 and 0). The lighting folder gets the base packages the editor loads at
  // start-up and the package of the plain lit technique; the image-space
  // package is compiled from the engine's image-space FX sources.
  std::vector<FxpPack::Program> sections[FxpPack::kSectionCount];
  std::string buildError;
  std::vector<FxpPack::Program> plainPixels;
  for (uint32_t lights = 0; lights < 8; ++lights) {
    const uint32_t technique = lights << 4;
    FxpPack::Program pixel;
    const uint32_t pixelKey = QXLightingShader::GetPixelKey(technique);
    if (!CompileLightingProgram(TARNWICK_LIGHTING_FX, false, pixelKey, &pixel, &buildError)) {
      result.m_error = "cannot build the lighting programs: " + buildError;
      return result;
    }
    plainPixels.push_back(pixel);
    sections[FxpPack::FindSection("Lighting")].push_back(pixel);
    if (lights > 1) continue;
    FxpPack::Program vertex;
    const uint32_t vertexKey = QXLightingShader::GetVertexKey(technique);
    if (!CompileLightingProgram(TARNWICK_LIGHTING_FX, true, vertexKey, &vertex, &buildError)) {
      result.m_error = "cannot build the lighting programs: " + buildError;
      return result;
    }
    sections[FxpPack::FindSection("Lighting")].push_back(vertex);
    // Its vertex-coloured form (the lit decals' fading alphas); the pixel
    // programs read the colours whatever the technique.
    FxpPack::Program coloured;
    if (!CompileLightingProgram(TARNWICK_LIGHTING_FX, true, QXLightingShader::GetVertexKey(technique | 0x1u), &coloured,
                                &buildError)) {
      result.m_error = "cannot build the lighting programs: " + buildError;
      return result;
    }
    sections[FxpPack::FindSection("Lighting")].push_back(coloured);
  }
  // The land's techniques: the landscape material with vertex colours,
  // unlit by lights or lit by the sun, with and without the deferred
  // shadow mask; and the same with the landscape's blend towards the
  // distant land.
  {
    std::set<uint32_t> landVertexKeys;
    for (uint32_t land : {kLandTechnique, kLandLODBlendTechnique}) {
      for (uint32_t shadowMask : {0x0u, 0xC000u}) {
        for (uint32_t lights = 0; lights < 2; ++lights) {
          const uint32_t technique = land | shadowMask | (lights << 4);
          FxpPack::Program pixel, vertex;
          if (!CompileLightingProgram(TARNWICK_LIGHTING_FX, false, QXLightingShader::GetPixelKey(technique), &pixel,
                                      &buildError)) {
            result.m_error = "cannot build the lighting programs: " + buildError;
            return result;
          }
          sections[FxpPack::FindSection("Lighting")].push_back(pixel);
          const uint32_t vertexKey = QXLightingShader::GetVertexKey(technique);
          if (!landVertexKeys.insert(vertexKey).second) continue;
          if (!CompileLightingProgram(TARNWICK_LIGHTING_FX, true, vertexKey, &vertex, &buildError)) {
            result.m_error = "cannot build the lighting programs: " + buildError;
            return result;
          }
          sections[FxpPack::FindSection("Lighting")].push_back(vertex);
        }
      }
    }
  }
  // The sample face's techniques: the FaceGen feature (4) on a skinned
  // shape (0x2), with 0 to 7 point lights.
  {
    std::set<uint32_t> faceVertexKeys;
    for (uint32_t lights = 0; lights < 8; ++lights) {
      const uint32_t technique = (4u << 21) | 0x2u | (lights << 4);
      FxpPack::Program pixel, vertex;
      if (!CompileLightingProgram(TARNWICK_LIGHTING_FX, false, QXLightingShader::GetPixelKey(technique), &pixel,
                                  &buildError)) {
        result.m_error = "cannot build the lighting programs: " + buildError;
        return result;
      }
      sections[FxpPack::FindSection("Lighting")].push_back(pixel);
      const uint32_t vertexKey = QXLightingShader::GetVertexKey(technique);
      if (!faceVertexKeys.insert(vertexKey).second) continue;
      if (!CompileLightingProgram(TARNWICK_LIGHTING_FX, true, vertexKey, &vertex, &buildError)) {
        result.m_error = "cannot build the lighting programs: " + buildError;
        return result;
      }
      sections[FxpPack::FindSection("Lighting")].push_back(vertex);
    }
  }
  // The distant land's chunks: model-space normals (0x4) with the LOD
  // landscape feature, with its noise (18) and without (9), unlit by lights
  // or lit by the sun, as the land.
  for (uint32_t feature : {18u, 9u}) {
    for (uint32_t lights = 0; lights < 2; ++lights) {
      const uint32_t technique = (feature << 21) | 0x4u | (lights << 4);
      FxpPack::Program pixel, vertex;
      if (!CompileLightingProgram(TARNWICK_LIGHTING_FX, false, QXLightingShader::GetPixelKey(technique), &pixel,
                                  &buildError) ||
          !CompileLightingProgram(TARNWICK_LIGHTING_FX, true, QXLightingShader::GetVertexKey(technique), &vertex,
                                  &buildError)) {
        result.m_error = "cannot build the lighting programs: " + buildError;
        return result;
      }
      sections[FxpPack::FindSection("Lighting")].push_back(pixel);
      sections[FxpPack::FindSection("Lighting")].push_back(vertex);
    }
  }
  // The sample tree's skinned trunk and branches: the plain lit technique
  // on a skinned shape (0x2). Its pixel programs are the plain technique's;
  // its vertex programs are two, without and with point lights.
  for (uint32_t lights = 0; lights < 2; ++lights) {
    FxpPack::Program vertex;
    if (!CompileLightingProgram(TARNWICK_LIGHTING_FX, true, QXLightingShader::GetVertexKey(0x2u | (lights << 4)), &vertex,
                                &buildError)) {
      result.m_error = "cannot build the lighting programs: " + buildError;
      return result;
    }
    sections[FxpPack::FindSection("Lighting")].push_back(vertex);
  }
  const std::string lightingFolder = "shadersfx/Lighting/059/";
  char fileName[32];
  std::snprintf(fileName, sizeof(fileName), "P%X.fxp", QXLightingShader::GetPackageKey(QXLightingShader::GetPixelKey(0)));
  if (!WriteLooseFile(folder, (lightingFolder + fileName).c_str(), ProgramFile(plainPixels), result)) return result;
  for (uint32_t key : {0x800405u, 0xC00401u, 0x800400u}) {
    FxpPack::Program vertex;
    std::snprintf(fileName, sizeof(fileName), "V%X.fxp", key);
    if (!CompileLightingProgram(TARNWICK_LIGHTING_FX, true, key, &vertex, &buildError) ||
        !WriteLooseFile(folder, (lightingFolder + fileName).c_str(), ProgramFile({vertex}), result)) {
      result.m_error = "cannot build the lighting programs: " + buildError;
      return result;
    }
  }
  {
    std::vector<FxpPack::Program> pixels;
    for (uint32_t lights = 0; lights < 8; ++lights) {
      FxpPack::Program pixel;
      if (!CompileLightingProgram(TARNWICK_LIGHTING_FX, false, 0x800C05u | (lights << 4), &pixel, &buildError)) {
        result.m_error = "cannot build the lighting programs: " + buildError;
        return result;
      }
      pixels.push_back(pixel);
    }
    if (!WriteLooseFile(folder, (lightingFolder + "P800C05.fxp").c_str(), ProgramFile(pixels), result)) return result;
  }
  // The utility section: the programs of the plain model's shadow-map,
  // shadow-mask, depth pre-pass, depth and local-map (base texture) passes.
  for (uint32_t descriptor : {0x401Au, 0x801Au, 0x40001Au, 0x201Au, 0x400001Au}) {
    for (bool vertex : {true, false}) {
      FxpPack::Program program;
      const uint32_t id = vertex ? QXUtilityShader::GetVertexProgramID(descriptor)
                                 : QXUtilityShader::GetPixelProgramID(descriptor);
      if (!CompileUtilityProgram(TARNWICK_UTILITY_FX, vertex, id, &program, &buildError)) {
        result.m_error = "cannot build the utility programs: " + buildError;
        return result;
      }
      sections[FxpPack::FindSection("Utility")].push_back(program);
    }
  }
  {
    std::ifstream source(TARNWICK_UTILITY_FX, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    if (!WriteLooseFile(folder, "Shaders/Utility.fx", text, result)) return result;
  }
  // The effect section: the programs of the plain, vertex-coloured and
  // textured effect techniques, each also additive, the sky object's
  // plain technique that the sample aurora draws with, and the textured
  // skinned decal technique of decals on skinned bodies.
  for (uint32_t bits : {0x0u, 0x1u, 0x82u, 0x83u, 0x800u, 0x801u, 0x882u, 0x883u, 0x2000000u, 0x80008Au}) {
    FxpPack::Program vertex, pixel;
    if (!CompileEffectProgram(TARNWICK_EFFECT_FX, true, QXEffectShader::GetVertexKey(bits), &vertex, &buildError) ||
        !CompileEffectProgram(TARNWICK_EFFECT_FX, false, QXEffectShader::GetPixelKey(bits), &pixel, &buildError)) {
      result.m_error = "cannot build the effect programs: " + buildError;
      return result;
    }
    sections[FxpPack::FindSection("Effect")].push_back(vertex);
    sections[FxpPack::FindSection("Effect")].push_back(pixel);
  }
  {
    std::ifstream source(TARNWICK_EFFECT_FX, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    if (!WriteLooseFile(folder, "Shaders/Effect.fx", text, result)) return result;
  }
  // The grass section: the programs of the grass techniques' seven shader
  // indices; the distant-tree section: colour and depth.
  for (uint32_t index : {0u, 1u, 2u, 3u, 5u, 6u, 8u}) {
    for (bool vertex : {true, false}) {
      FxpPack::Program program;
      if (!CompileGrassProgram(TARNWICK_GRASS_FX, vertex, index, &program, &buildError)) {
        result.m_error = "cannot build the grass programs: " + buildError;
        return result;
      }
      sections[FxpPack::FindSection("Grass")].push_back(program);
    }
  }
  for (uint32_t index : {0u, 1u}) {
    for (bool vertex : {true, false}) {
      FxpPack::Program program;
      if (!CompileDistantTreeProgram(TARNWICK_DISTANTTREE_FX, vertex, index, &program, &buildError)) {
        result.m_error = "cannot build the distant-tree programs: " + buildError;
        return result;
      }
      sections[FxpPack::FindSection("DistantTree")].push_back(program);
    }
  }
  for (const auto& [fx, name] : {std::pair<const char*, const char*>{TARNWICK_GRASS_FX, "Shaders/Grass.fx"},
                                 {TARNWICK_DISTANTTREE_FX, "Shaders/DistantTree.fx"}}) {
    std::ifstream source(fx, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    if (!WriteLooseFile(folder, name, text, result)) return result;
  }
  // The FX source for run-time compiles.
  {
    std::ifstream source(TARNWICK_LIGHTING_FX, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    if (!WriteLooseFile(folder, "Shaders/Lighting.fx", text, result)) return result;
  }
  // The sky section: the programs of all twelve sky shader indices; the
  // water section: plain, vertex-coloured, reflecting and vertex-alpha-depth
  // surfaces, their stencil, underwater, LOD and specular programs.
  for (uint32_t index = 0; index < QXSkyShader::kShaderCount; ++index) {
    for (bool vertex : {true, false}) {
      FxpPack::Program program;
      if (!CompileSkyProgram(TARNWICK_SKY_FX, vertex, index, &program, &buildError)) {
        result.m_error = "cannot build the sky programs: " + buildError;
        return result;
      }
      sections[FxpPack::FindSection("Sky")].push_back(program);
    }
  }
  std::vector<uint32_t> waterKeys = {0x2u, 0x3u, 0x6u, 0x7u, 0x83u, 0x1400u, 0x1401u, 0x1008u, 0x1202u, 0x1203u,
                                     0x106u, 0x107u, 0x26u, 0x27u};  // cube-map and interior reflections
  for (uint32_t lights = 1; lights <= 6; ++lights) waterKeys.push_back((lights << 9) | 0x2u);
  for (uint32_t key : waterKeys) {
    for (bool vertex : {true, false}) {
      FxpPack::Program program;
      if (!CompileWaterProgram(TARNWICK_WATER_FX, vertex, key, &program, &buildError)) {
        result.m_error = "cannot build the water programs: " + buildError;
        return result;
      }
      sections[FxpPack::FindSection("Water")].push_back(program);
    }
  }
  for (const auto& [path, target] : {std::pair<const char*, const char*>{TARNWICK_SKY_FX, "Shaders/Sky.fx"},
                                     {TARNWICK_WATER_FX, "Shaders/Water.fx"}}) {
    std::ifstream source(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    if (!WriteLooseFile(folder, target, text, result)) return result;
  }
  const std::vector<uint8_t> shared = FxpPack::SharedPackageBytes(sections);
  std::vector<uint8_t> imageSpace;
  if (!FxpPack::BuildImageSpaceShaders(TARNWICK_IMAGESPACE_FX_DIR, &imageSpace, &buildError)) {
    result.m_error = "cannot build " + std::string(kImageSpaceShaderPackage) + ": " + buildError;
    return result;
  }
  if (!WriteLooseFile(folder, kSharedShaderPackage, std::string(shared.begin(), shared.end()), result)) return result;
  if (!WriteLooseFile(folder, kImageSpaceShaderPackage, std::string(imageSpace.begin(), imageSpace.end()), result))
    return result;
  result.m_ok = true;
  return result;
}

namespace {

// One program compiled from the FX file at fxPath with the macros of key and a shader's name tables.
bool CompileShaderProgram(const QXShaderStaging::ProgramTables& tables, const char* fxPath, bool vertex, uint32_t key,
                          FxpPack::Program* out, std::string* error) {
  return SampleData::CompileShaderProgram(tables, fxPath, vertex, key, nullptr, out, error);
}

}  // namespace

bool CompileShaderProgram(const QXShaderStaging::ProgramTables& tables, const char* fxPath, bool vertex, uint32_t key,
                          const char* technique, FxpPack::Program* out, std::string* error) {
  std::vector<D3DXMACRO> macros(tables.m_uiMaxMacros);
  const uint32_t count = tables.m_pfnMacros(key, macros.data());
  FxpPack::ProgramSource source;
  source.m_vertex = vertex;
  source.m_techniqueID = key;
  source.m_fxPath = fxPath;
  for (uint32_t i = 0; i < count; ++i) source.m_macros.push_back({macros[i].Name, macros[i].Definition});
  const uint32_t constants = vertex ? tables.m_uiVertexCount : tables.m_uiPixelCount;
  for (uint32_t i = 0; i < constants; ++i)
    source.m_constants.push_back(vertex ? tables.m_pfnVertexName(i) : tables.m_pfnPixelName(i));
  if (!vertex)
    for (uint32_t i = 0; i < tables.m_uiSamplerCount; ++i) source.m_samplers.push_back(tables.m_pfnSamplerName(i));
  if (technique != nullptr) source.m_technique = technique;
  return FxpPack::CompileProgram(source, out, error);
}

bool CompileLightingProgram(const char* fxPath, bool vertex, uint32_t key, FxpPack::Program* out,
                            std::string* error) {
  return CompileShaderProgram(QXLightingShader::GetProgramTables(), fxPath, vertex, key, out, error);
}

bool CompileUtilityProgram(const char* fxPath, bool vertex, uint32_t id, FxpPack::Program* out, std::string* error) {
  return CompileShaderProgram(QXUtilityShader::GetProgramTables(), fxPath, vertex, id, out, error);
}

bool CompileEffectProgram(const char* fxPath, bool vertex, uint32_t key, FxpPack::Program* out, std::string* error) {
  return CompileShaderProgram(QXEffectShader::GetProgramTables(), fxPath, vertex, key, out, error);
}

bool CompileGrassProgram(const char* fxPath, bool vertex, uint32_t index, FxpPack::Program* out, std::string* error) {
  return CompileShaderProgram(QXGrassShader::GetProgramTables(), fxPath, vertex, index, out, error);
}

bool CompileDistantTreeProgram(const char* fxPath, bool vertex, uint32_t index, FxpPack::Program* out,
                               std::string* error) {
  return CompileShaderProgram(QXDistantTreeShader::GetProgramTables(), fxPath, vertex, index, out, error);
}

bool CompileSkyProgram(const char* fxPath, bool vertex, uint32_t index, FxpPack::Program* out, std::string* error) {
  return CompileShaderProgram(QXSkyShader::GetProgramTables(), fxPath, vertex, index, out, error);
}

bool CompileWaterProgram(const char* fxPath, bool vertex, uint32_t key, FxpPack::Program* out, std::string* error) {
  return CompileShaderProgram(QXWaterShader::GetProgramTables(), fxPath, vertex, key, out, error);
}

}  // namespace SampleData
