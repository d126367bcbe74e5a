// The sample Data folder: its master and plugin read back whole through the
// data file reader, with the plugin's overrides, deletion and new forms.

#include "tools/SampleData/SampleDataBuilder.h"
#include "tools/SampleData/SampleTree.h"

#include <gtest/gtest.h>

#include <cstring>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTImpactData.h"
#include "QRNShared/QRNForms/Gameplay/VLTImpactDataSet.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/Sky/Sky.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiStringExtraData.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "QXHavok/CollisionElementCount.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxConvexVerticesShape.h"
#include "QXHavok/phxListShape.h"
#include "QXHavok/phxMoppBvTreeShape.h"
#include "QXHavok/phxRagdollController.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "tools/SampleData/SampleBox.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "tools/SampleData/SamplePhysics.h"
#include "tools/SampleData/SampleScripts.h"
#include "Mondrel/Script/DataFileHandleReaderWriter.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/ObjectBindPolicy.h"
#include "QXSystem/QXMemStorage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace {

// The default objects manager the sample builder makes, destroyed when a test ends.
struct DefaultObjectsScope {
  ~DefaultObjectsScope() { VLTDefaultObjectManager::DestroySingleton(); }
};

struct Walked {
  uint32_t m_records = 0;  // header record, records and groups
  std::map<uint32_t, QRNRecordHeader> m_headers;  // records by form ID
};

Walked Walk(QRNFile& file) {
  Walked walked;
  if (!file.OpenQRN(false, false)) return walked;
  for (bool more = file.HasCurrentHeader(); more; more = file.NextForm()) {
    ++walked.m_records;
    const QRNRecordHeader& header = file.GetCurrentHeader();
    if (header.IsGroup() || header.m_signature == CodeOf("QRN4")) continue;
    if (file.LoadRecordData()) walked.m_headers[header.m_formID] = header;
  }
  file.CloseQRN();
  return walked;
}

// The data of the first code sub-record of the record formID; "" without one.
std::string SubRecordOf(QRNFile& file, uint32_t formID, const char (&code)[5]) {
  std::string data;
  if (!file.OpenQRN(false, false)) return data;
  for (bool more = file.HasCurrentHeader(); more && data.empty(); more = file.NextForm()) {
    const QRNRecordHeader& header = file.GetCurrentHeader();
    if (header.IsGroup() || header.m_formID != formID || !file.LoadRecordData()) continue;
    for (file.FirstChunk(); file.GetChunkType() != 0; file.NextChunk()) {
      if (file.GetChunkType() != CodeOf(code)) continue;
      data.assign(reinterpret_cast<const char*>(file.GetChunkPointer()), file.GetChunkSize());
      break;
    }
  }
  file.CloseQRN();
  return data;
}

// The sub-records of the record formID after its EDID, as "CODE=" and data, joined.
std::string SubRecordsAfterEditorIDOf(QRNFile& file, uint32_t formID) {
  std::string out;
  if (!file.OpenQRN(false, false)) return out;
  for (bool more = file.HasCurrentHeader(); more && out.empty(); more = file.NextForm()) {
    const QRNRecordHeader& header = file.GetCurrentHeader();
    if (header.IsGroup() || header.m_formID != formID || !file.LoadRecordData()) continue;
    for (file.FirstChunk(); file.GetChunkType() != 0; file.NextChunk()) {
      if (file.GetChunkType() == CodeOf("EDID")) continue;
      const uint32_t code = file.GetChunkType();
      for (int shift = 0; shift < 32; shift += 8) out += char((code >> shift) & 0xFF);
      out += '=';
      out.append(reinterpret_cast<const char*>(file.GetChunkPointer()), file.GetChunkSize());
    }
  }
  file.CloseQRN();
  return out;
}

std::string LittleEndianWords(std::initializer_list<uint32_t> words) {
  std::string out;
  for (uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) out += char((word >> shift) & 0xFF);
  }
  return out;
}

}  // namespace

TEST(SampleDataBuilder, WritesAMasterAndPluginThatReadBackWhole) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  // The build's forms create the default object manager; it goes with the test.
  DefaultObjectsScope defaultObjects;
  const SampleData::Result result = SampleData::BuildSampleDataFolder("Data");
  ASSERT_TRUE(result.m_ok) << result.m_error;
  for (const char* name : {SampleData::kMasterName, SampleData::kPluginName, SampleData::kArchiveName,
                           SampleData::kLooseModel, SampleData::kLooseTexture, SampleData::kSharedShaderPackage,
                           SampleData::kImageSpaceShaderPackage}) {
    EXPECT_TRUE(folder.Exists(std::string("Data/") + name)) << name;
  }
  // The shader packages: nine sections: the blood-splatter section (the first) is empty (counts
  // 0 and 0); the distant-tree section holds two vertex and two pixel programs, the grass section
  // seven of each; the particle section is empty; the sky section holds twelve of each, the
  // effect section ten of each (the sky object's and the skinned decal's among them), the lighting section sixteen vertex and twenty-eight pixel programs (the land's two and four, its blend towards the distant land's two and four, the face's two and eight, the distant land's four and four, the vertex-coloured plain two and the skinned tree's two vertex programs among them), the
  // utility section five of each (the local map's base-texture pass among them) and the water section (the last) twenty of each; and the
  // image-space shaders' records, the first FXAA's vertex program.
  const std::string shared = folder.Read(std::string("Data/") + SampleData::kSharedShaderPackage);
  ASSERT_GT(shared.size(), 72u);
  EXPECT_EQ(shared.substr(0, 8), std::string(8, '\0'));
  EXPECT_EQ(shared.substr(8, 8), std::string("\x02\0\0\0\x02\0\0\0", 8));
  EXPECT_EQ(shared.substr(16, 4), "QXVS");
  EXPECT_NE(shared.find(std::string("\x07\0\0\0\x07\0\0\0QXVS", 12)), std::string::npos);
  EXPECT_NE(shared.find(std::string(8, '\0') + std::string("\x0C\0\0\0\x0C\0\0\0QXVS", 12)), std::string::npos);
  EXPECT_NE(shared.find(std::string("\x0A\0\0\0\x0A\0\0\0QXVS", 12)), std::string::npos);
  EXPECT_NE(shared.find(std::string("\x10\0\0\0\x1C\0\0\0QXVS", 12)), std::string::npos);
  EXPECT_NE(shared.find(std::string("\x05\0\0\0\x05\0\0\0QXVS", 12)), std::string::npos);
  EXPECT_NE(shared.find(std::string("\x14\0\0\0\x14\0\0\0QXVS", 12)), std::string::npos);
  const std::string imageSpace = folder.Read(std::string("Data/") + SampleData::kImageSpaceShaderPackage);
  ASSERT_GT(imageSpace.size(), 59u * (48 + 90));
  EXPECT_EQ(imageSpace.substr(0, 4), "QXVS");
  EXPECT_NE(imageSpace.find("technique ISFXAA"), std::string::npos);

  QRNFile master("Data\\", SampleData::kMasterName, 0, false);
  EXPECT_TRUE(master.GetStateFlag0());
  const Walked masterRecords = Walk(master);
  EXPECT_EQ(masterRecords.m_records, master.GetRecordCount());
  // One record of every form type that has a factory, but references, landscape and navmeshes
  // (they stand only in a cell's children group).
  uint32_t types = 0;
  for (uint32_t type = 2; type < kFormTypeCount; ++type) {
    const bool child = (type >= kFormTypeREFR && type <= kFormTypePHZD) || type == kFormTypeLAND || type == kFormTypeNAVM;
    types += !child && IFormFactory::GetFormFactory(type) != nullptr;
  }
  // And the sample cell's four references, of the sample static, the
  // sample light, the sample door and the sample NPC; the sample worldspace's exterior cell and its land;
  // the sample recipe's workbench keyword; the physics models' movable statics and their references;
  // beside the sample package (a template) one built from it and a Sleep package;
  // the sample creature's movable static and its reference; the ragdoll's body part data, race and NPC;
  // a Use Weapon package; the action model's movable static and its reference; the sample legs' and theirs;
  // the legs' sloped ground's and the sample tween's; the sample doll's and a second ground reference under it;
  // the studio creature's movable static and its reference; the second collision layer; the road marker
  // static; the sample dialogue; the default objects.
  const uint32_t physics = 2 * std::size(SampleData::kSamplePhysicsObjects);
  const uint32_t creature = 2 + 3;
  const uint32_t actions = 2;
  const uint32_t legs = 2 + 2 + 2 + 3;
  const uint32_t studio = 2;
  const uint32_t layer = 1;
  const uint32_t roadMarker = 1;
  // The "Hello" topic, the scene's topic and the four infos of the sample dialogue beside the seed's topic and info.
  const uint32_t dialogue = 6;
  // The notification beside the seed's message box.
  const uint32_t messages = 1;
  // The sample sound note beside the seed's (text) note.
  const uint32_t notes = 1;
  // The child material type beside the seed's.
  const uint32_t materials = 1;
  // The sample shout's second and third words of power and its voice power.
  const uint32_t shout = 3;
  const uint32_t defaults = 1;
  // The sample sword beside the seed's weapon.
  const uint32_t swords = 1;
  // The default weather beside the seed's weather.
  const uint32_t weathers = 1;
  // The sample object script and the sample quest's script beside the seed's script.
  const uint32_t scripts = 2;
  // The sky static and its reference in the sample exterior.
  const uint32_t skyStatic = 2;
  // SampleNavMeshCELL, its floor and crate statics and their references.
  const uint32_t navGenCell = 5;
  // Exterior cell (1, 0) and its land, and the crate's reference in (0, 0).
  const uint32_t eastCell = 3;
  // The navmeshes of the sample interior and exterior.
  const uint32_t cellNavMeshes = 2;
  // The sample decal's texture set and its reference in SampleNavMeshCELL.
  const uint32_t decal = 2;
  // The camera shots and camera paths beyond the first of each.
  const uint32_t camera = (SampleData::kSampleCameraShotCount - 1) + (SampleData::kSampleCameraPathCount - 1);
  // The sample sphere's activator and its primitive reference in SampleNavMeshCELL.
  const uint32_t sphere = 2;
  // The material object with two properties beside the seed one.
  const uint32_t materialObject = 1;
  // The second sample perk and the perk tree skill's own record.
  const uint32_t perkTree = 2;
  // The posed ragdoll's movable static and its reference in SampleNavMeshCELL.
  const uint32_t ragdollPose = 2;
  // The placed water's activator and the floating crate's movable static,
  // their references and the water's current marker in the sample cell.
  const uint32_t placedWater = 5;
  // The sample tree and its reference in the sample exterior.
  const uint32_t sampleTree = 2;
  // The pool's mirroring water type, the canopy it reflects and the canopy's reference.
  const uint32_t reflectedCanopy = 3;
  // The tree's decal texture set and its reference over the tree.
  const uint32_t treeDecal = 2;
  // The barrel's reference in the sample exterior (its static has distant LOD).
  const uint32_t exteriorBarrel = 1;
  const uint32_t all = types + 10 + physics + creature + actions + legs + studio + layer + roadMarker + dialogue +
                       messages + notes + materials + shout + defaults + swords + weathers + scripts + skyStatic +
                       navGenCell + eastCell + cellNavMeshes + decal + camera + sphere + materialObject + perkTree +
                       ragdollPose + placedWater + sampleTree + reflectedCanopy + treeDecal +
                       exteriorBarrel;
  EXPECT_EQ(result.m_masterRecords, all);
  // The posed ragdoll's reference stores its pose: per bone a part word of 0,
  // then its translation and Euler rotation; no root rotation.
  std::string pose;
  for (const auto& bone : SampleData::kSampleRagdollPoseBones) {
    pose += LittleEndianWords({0u});
    for (float value : bone) {
      uint32_t bits = 0;
      std::memcpy(&bits, &value, sizeof bits);
      pose += LittleEndianWords({bits});
    }
  }
  ASSERT_EQ(pose.size(), 28u * SampleData::kSampleRagdollPoseBoneCount);
  EXPECT_EQ(SubRecordOf(master, SampleData::kSampleRagdollPoseReferenceFormID, "XRGD"), pose);
  EXPECT_EQ(SubRecordOf(master, SampleData::kSampleRagdollPoseReferenceFormID, "XRGB"), "");
  {
    // The perk tree skill keeps its three nodes field by field: root -> seed perk -> second perk.
    const uint32_t skill = ActorValueInfo::FormIDOfIndex(SampleData::kSamplePerkTreeSkill);
    EXPECT_EQ(skill, 0x456u);
    EXPECT_EQ(SubRecordOf(master, skill, "EDID"), std::string("AVAlchemy", 10));
    const std::string nodes = SubRecordsAfterEditorIDOf(master, skill);
    std::string expected;
    const uint32_t perks[] = {0, 0x800 + kFormTypePERK, SampleData::kSampleSecondPerkFormID};
    for (uint32_t i = 0; i < 3; ++i) {
      expected += "PNAM=" + LittleEndianWords({perks[i]}) + "FNAM=" + LittleEndianWords({0}) + "XNAM=" +
                  LittleEndianWords({i}) + "YNAM=" + LittleEndianWords({i}) + "HNAM=" + LittleEndianWords({0}) +
                  "VNAM=" + LittleEndianWords({0}) + "SNAM=" + LittleEndianWords({skill});
      if (i < 2) expected += "CNAM=" + LittleEndianWords({i + 1});
      expected += "INAM=" + LittleEndianWords({i});
    }
    const size_t start = nodes.find("PNAM=");
    ASSERT_NE(start, std::string::npos) << nodes;
    EXPECT_EQ(nodes.substr(start, expected.size()), expected);
    EXPECT_EQ(SubRecordOf(master, SampleData::kSampleSecondPerkFormID, "EDID"),
              std::string(SampleData::kSampleSecondPerkEditorID) + '\0');
  }
  EXPECT_EQ(masterRecords.m_headers.size(), all);
  // The default objects name the road marker static; the manager's own slot is put back.
  ASSERT_EQ(masterRecords.m_headers.count(VLTDefaultObjectManager::kFormID), 1u);
  EXPECT_EQ(masterRecords.m_headers.at(VLTDefaultObjectManager::kFormID).m_signature, CodeOf("DOBJ"));
  const std::string pairs = SubRecordOf(master, VLTDefaultObjectManager::kFormID, "DNAM");
  ASSERT_EQ(pairs.size(), 8u * VLTDefaultObjectManager::kDefaultObjectCount);
  EXPECT_EQ(pairs.substr(8 * VLTDefaultObjectManager::kRoadMarker, 8),
            "NMRD" + LittleEndianWords({SampleData::kSampleRoadMarkerStaticFormID}));
  EXPECT_EQ(masterRecords.m_headers.at(SampleData::kSampleRoadMarkerStaticFormID).m_signature, CodeOf("STAT"));
  ASSERT_EQ(masterRecords.m_headers.count(Sky::kDefaultWeatherFormID), 1u);
  EXPECT_EQ(masterRecords.m_headers.at(Sky::kDefaultWeatherFormID).m_signature, CodeOf("WTHR"));
  EXPECT_EQ(VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(VLTDefaultObjectManager::kRoadMarker), nullptr);
  // The action model's forms, then the legs', the ground's, the tween's, the doll's and the studio
  // creature's, then the second collision layer and the road marker static, are the last; the master's
  // next form ID follows them.
  const uint32_t actionsBase = 0x800 + kFormTypeCount + 15 + physics;
  const char lastForms[][5] = {"MSTT", "REFR", "MSTT", "REFR", "MSTT", "REFR", "MSTT", "REFR",
                               "MSTT", "REFR", "REFR", "MSTT", "REFR", "COLL", "STAT"};
  for (uint32_t offset = 0; offset < std::size(lastForms); ++offset) {
    const uint32_t formID = actionsBase + offset;
    const auto found = masterRecords.m_headers.find(formID);
    ASSERT_NE(found, masterRecords.m_headers.end()) << std::hex << formID;
    EXPECT_EQ(found->second.m_signature, CodeOf(lastForms[offset])) << std::hex << formID;
  }
  const uint32_t next = actionsBase + uint32_t(std::size(lastForms));
  // The story manager's sample nodes stand above them; the next form ID is above every form.
  for (const uint32_t node : {SampleData::kSampleStoryEventNodeFormID, SampleData::kSampleStoryBranchNodeFormID,
                              SampleData::kSampleStoryQuestNodeFormID}) {
    ASSERT_EQ(masterRecords.m_headers.count(node), 1u) << std::hex << node;
    EXPECT_LT(node, SampleData::kSampleMasterNextFormID);
  }
  for (const auto& [formID, header] : masterRecords.m_headers) {
    if (formID < SampleData::kSampleStoryEventNodeFormID) {
      EXPECT_LT(formID, next) << std::hex << formID;
    }
    EXPECT_LT(formID, SampleData::kSampleMasterNextFormID) << std::hex << formID;
  }
  EXPECT_EQ(master.PeekNextFormID() & 0xFFFFFF, SampleData::kSampleMasterNextFormID);
  for (uint32_t offset : {6u + physics, 7u + physics, 14u + physics}) {
    const auto package = masterRecords.m_headers.find(0x800 + kFormTypeCount + offset);
    ASSERT_NE(package, masterRecords.m_headers.end()) << offset;
    EXPECT_EQ(package->second.m_signature, CodeOf("PACK")) << offset;
  }
  for (uint32_t offset : {3u, 4u}) {
    const auto reference = masterRecords.m_headers.find(0x800 + kFormTypeCount + offset);
    ASSERT_NE(reference, masterRecords.m_headers.end()) << offset;
    EXPECT_EQ(reference->second.m_signature, CodeOf("REFR")) << offset;
  }
  const auto reference = masterRecords.m_headers.find(0x800 + kFormTypeCount);
  ASSERT_NE(reference, masterRecords.m_headers.end());
  EXPECT_EQ(reference->second.m_signature, CodeOf("REFR"));
  const auto exterior = masterRecords.m_headers.find(0x800 + kFormTypeCount + 1);
  ASSERT_NE(exterior, masterRecords.m_headers.end());
  EXPECT_EQ(exterior->second.m_signature, CodeOf("CELL"));
  const auto land = masterRecords.m_headers.find(0x800 + kFormTypeCount + 2);
  ASSERT_NE(land, masterRecords.m_headers.end());
  EXPECT_EQ(land->second.m_signature, CodeOf("LAND"));
  for (const auto& [formID, signature] : {std::pair<uint32_t, uint32_t>{SampleData::kSampleSkyStaticFormID, CodeOf("STAT")},
                                          {SampleData::kSampleSkyStaticReferenceFormID, CodeOf("REFR")},
                                          {SampleData::kSampleEastCellFormID, CodeOf("CELL")},
                                          {SampleData::kSampleEastLandFormID, CodeOf("LAND")},
                                          {SampleData::kSampleExteriorCrateReferenceFormID, CodeOf("REFR")},
                                          {SampleData::kSampleWaterPoolFormID, CodeOf("ACTI")},
                                          {SampleData::kSampleWaterPoolReferenceFormID, CodeOf("REFR")},
                                          {SampleData::kSampleWaterCrateFormID, CodeOf("MSTT")},
                                          {SampleData::kSampleWaterCrateReferenceFormID, CodeOf("REFR")},
                                          {SampleData::kSampleWaterCurrentMarkerReferenceFormID, CodeOf("REFR")}}) {
    const auto header = masterRecords.m_headers.find(formID);
    ASSERT_NE(header, masterRecords.m_headers.end()) << std::hex << formID;
    EXPECT_EQ(header->second.m_signature, signature);
  }

  QRNFile plugin("Data\\", SampleData::kPluginName, 0, false);
  EXPECT_FALSE(plugin.GetStateFlag0());
  ASSERT_EQ(plugin.GetMasterCount(), 1u);
  EXPECT_STREQ(plugin.GetMasterName(1), SampleData::kMasterName);
  EXPECT_FALSE(plugin.MastersChanged());
  const Walked pluginRecords = Walk(plugin);
  EXPECT_EQ(pluginRecords.m_records, plugin.GetRecordCount());
  // Three overrides, two new forms, the "Hello" topic's override and its info's, the Sleep package's
  // and the scene's, and the navmesh info map, the navmesh's cell, the navmesh and the road marker,
  // and the navmesh door's layer, base and reference.
  ASSERT_EQ(pluginRecords.m_headers.size(), 16u);
  uint32_t overrides = 0;
  uint32_t deleted = 0;
  for (const auto& [formID, header] : pluginRecords.m_headers) {
    overrides += masterRecords.m_headers.count(formID);
    deleted += (header.m_flags & 0x20) != 0 && header.m_dataSize == 0;
  }
  EXPECT_EQ(overrides, 7u);
  EXPECT_EQ(deleted, 1u);
  EXPECT_EQ(pluginRecords.m_headers.count(SampleData::kFirstPluginFormID), 1u);
  EXPECT_EQ(pluginRecords.m_headers.count(SampleData::kFirstPluginFormID + 1), 1u);
  EXPECT_EQ(pluginRecords.m_headers.at(SampleData::kSampleNavMeshInfoMapFormID).m_signature, CodeOf("NAVI"));
  EXPECT_EQ(pluginRecords.m_headers.at(SampleData::kSampleNavCellFormID).m_signature, CodeOf("CELL"));
  EXPECT_EQ(pluginRecords.m_headers.at(SampleData::kSampleNavMeshFormID).m_signature, CodeOf("NAVM"));
  EXPECT_EQ(pluginRecords.m_headers.at(SampleData::kSampleNavDoorLayerFormID).m_signature, CodeOf("COLL"));
  EXPECT_EQ(pluginRecords.m_headers.at(SampleData::kSampleNavDoorFormID).m_signature, CodeOf("DOOR"));
  EXPECT_EQ(pluginRecords.m_headers.at(SampleData::kSampleNavDoorReferenceFormID).m_signature, CodeOf("REFR"));
  EXPECT_EQ(pluginRecords.m_headers.at(SampleData::kSampleRoadMarkerFormID).m_signature, CodeOf("REFR"));
  EXPECT_EQ(SubRecordOf(plugin, SampleData::kSampleRoadMarkerFormID, "NAME"),
            LittleEndianWords({SampleData::kSampleRoadMarkerStaticFormID}));
  // The road paths: one slot holding the navmesh's own path, and its index 0.
  const uint32_t navMesh = SampleData::kSampleNavMeshFormID;
  EXPECT_EQ(SubRecordOf(plugin, SampleData::kSampleNavMeshInfoMapFormID, "NVPP"),
            LittleEndianWords({1, 1, navMesh, 1, navMesh, 0}));
  EXPECT_TRUE(reports.m_reports.empty()) << reports.m_reports[0].m_text;
}

// A manager left by a clear of all data (its form ID taken) still writes its
// record under its own form ID, and keeps the state it had.
TEST(SampleDataBuilder, AManagerWithoutItsFormIDAfterAClearWritesItsRecordUnderItsOwnID) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  DefaultObjectsScope defaultObjects;
  VLTDefaultObjectManager::GetSingleton()->SetFormID(0, true);
  const SampleData::Result result = SampleData::BuildSampleDataFolder("Data");
  ASSERT_TRUE(result.m_ok) << result.m_error;
  EXPECT_EQ(VLTDefaultObjectManager::GetSingleton()->GetFormID(), 0u);
  QRNFile master("Data\\", SampleData::kMasterName, 0, false);
  EXPECT_EQ(SubRecordOf(master, VLTDefaultObjectManager::kFormID, "DNAM").size(),
            8u * VLTDefaultObjectManager::kDefaultObjectCount);
  EXPECT_EQ(SubRecordOf(master, 0, "DNAM"), "");
}

// Each folder of the sample data has one spelling (no "shadersfx" beside a
// "SHADERSFX"), and the textures the shaders load when they start are there
// with their mip chain (the DDS header's mip count 3).
TEST(SampleDataBuilder, EveryFolderHasOneSpellingAndTheShadersStartTexturesAreThere) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  DefaultObjectsScope defaultObjects;
  const SampleData::Result result = SampleData::BuildSampleDataFolder("Data");
  ASSERT_TRUE(result.m_ok) << result.m_error;
  std::map<std::string, std::string> spellings;  // folded path -> the path as written
  size_t folders = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.GetPath() / "Data")) {
    if (!entry.is_directory()) continue;
    ++folders;
    const std::string path = std::filesystem::relative(entry.path(), folder.GetPath()).generic_string();
    std::string folded = path;
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto [known, added] = spellings.emplace(folded, path);
    EXPECT_TRUE(added) << known->second << " and " << path;
  }
  EXPECT_GE(folders, 5u);
  EXPECT_TRUE(folder.Exists("Data/shadersfx/Lighting/059"));
  for (const char* name : SampleData::kShaderStartTextures) {
    const std::string texture = folder.Read(std::string("Data/") + name);
    ASSERT_EQ(texture.size(), 128u + (16 + 4 + 1) * 4) << name;
    EXPECT_EQ(texture.substr(0, 4), "DDS ");
    EXPECT_EQ(static_cast<uint8_t>(texture[28]), 3u) << name;
  }
}

// The sample physics models load with their collision: the crate's dynamic
// hull, the cylinders' fixed list of two placed cylinders and the rock's fixed
// mesh of twelve triangles under its tree; each saves back byte for byte.
TEST(SampleDataBuilder, ThePhysicsModelsLoadWithTheirCollisionAndSaveBackByteForByte) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  DefaultObjectsScope defaultObjects;
  const SampleData::Result result = SampleData::BuildSampleDataFolder("Data");
  ASSERT_TRUE(result.m_ok) << result.m_error;
  // The stream classes, as start-up registers them.
  QXShaderManager::RegisterClasses();
  phxWorld::InitPhysics();
  struct Expected {
    const NiRTTI* m_shape;
    hkpMotionType m_motion;
    uint32_t m_hullCorners, m_triangles;
  };
  const Expected expected[] = {{&phxConvexVerticesShape::ms_RTTI, hkpMotionType::MOTION_DYNAMIC, 8, 0},
                               {&phxListShape::ms_RTTI, hkpMotionType::MOTION_FIXED, 0, 0},
                               {&phxMoppBvTreeShape::ms_RTTI, hkpMotionType::MOTION_FIXED, 0, 12}};
  static_assert(std::size(expected) == std::size(SampleData::kSamplePhysicsObjects));
  for (size_t i = 0; i < std::size(expected); ++i) {
    std::string relative = std::string("Data/Meshes/") + SampleData::kSamplePhysicsObjects[i].m_model;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    SCOPED_TRACE(relative);
    const std::string bytes = folder.Read(relative);
    ASSERT_FALSE(bytes.empty());
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
    auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    auto* collision = NiDynamicCast<phxCollisionObject>(root->GetCollisionObject());
    ASSERT_NE(collision, nullptr);
    ASSERT_NE(collision->GetRigidBody(), nullptr);
    EXPECT_EQ(collision->GetRigidBody()->GetMotionType(), expected[i].m_motion);
    ASSERT_NE(collision->GetRigidBody()->GetShapeWrapper(), nullptr);
    EXPECT_EQ(collision->GetRigidBody()->GetShapeWrapper()->GetRTTI(), expected[i].m_shape);
    CollisionElementCounts counts;
    CountCollisionElements(root, &counts);
    EXPECT_EQ(counts.m_convexVertices, expected[i].m_hullCorners);
    EXPECT_EQ(counts.m_triangles, expected[i].m_triangles);
    // Its collision reaches past the drawn box, above and below it.
    const float drawn = SampleData::kSamplePhysicsObjects[i].m_drawnHalfSize;
    const hkAabb bounds = collision->GetRigidBody()->GetWorldAabb();
    EXPECT_GT(PhysicsGlue::ToWorld(bounds.m_max.z), drawn);
    EXPECT_LT(PhysicsGlue::ToWorld(bounds.m_min.z), -drawn);
    NiStream again;
    again.InsertObject(root);
    char* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(again.SaveToBuffer(buffer, size));
    EXPECT_EQ(std::string(buffer, size), bytes);
    NiFree(buffer);
  }
}

// The sample ragdoll's skeleton loads as a ragdoll: a controller built on it
// in a world of its own is valid, its joints are powered and its skeletons map.
// The loose crate model, which a designer may give a new static, is one a
// reference can show and pick: a fade node at its root and a normal map
// (held by the Data folder) beside its texture.
TEST(SampleDataBuilder, TheLooseCrateModelHasAFadeNodeRootAndANormalMap) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  DefaultObjectsScope defaultObjects;
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  QXShaderManager::RegisterClasses();
  const std::string bytes = folder.Read(std::string("Data/") + SampleData::kLooseModel);
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  auto* root = NiDynamicCast<QXFadeNode>(stream.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetArrayCount(), 1u);
  NiGeometry* box = root->GetAt(0)->IsGeometry();
  ASSERT_NE(box, nullptr);
  auto* property = NiDynamicCast<QXLightingShaderProperty>(box->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  ASSERT_NE(property->GetLightingMaterial(), nullptr);
  const QXShaderTextureSet* set = property->GetLightingMaterial()->GetTextureSet();
  ASSERT_NE(set, nullptr);
  std::string normal = set->GetTexturePath(1) != nullptr ? set->GetTexturePath(1) : "";
  ASSERT_FALSE(normal.empty());
  std::replace(normal.begin(), normal.end(), '\\', '/');
  bool found = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.GetPath() / "Data")) {
    std::string relative = std::filesystem::relative(entry.path(), folder.GetPath() / "Data").generic_string();
    std::transform(relative.begin(), relative.end(), relative.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string wanted = normal;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), [](unsigned char c) { return std::tolower(c); });
    found = found || relative == wanted;
  }
  EXPECT_TRUE(found) << normal;
}

// The models a designer may pick for a static are those of the sample's own
// folder (Meshes/Sample): each but the distant LOD meshes has a fade node at
// its root and a normal map for every lit shape. The models made for other
// kinds of form (an actor's head and skeleton, armour, a weapon, a tree) lie
// in folders named for them.
TEST(SampleDataBuilder, TheSampleFoldersModelsWorkAsStaticsAndTheOthersLieInFoldersOfTheirKind) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  DefaultObjectsScope defaultObjects;
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  QXShaderManager::RegisterClasses();
  phxWorld::InitPhysics();
  const std::filesystem::path sample = folder.GetPath() / "Data" / "Meshes" / "Sample";
  // The lit shapes under node without a normal map, by name.
  std::function<void(NiAVObject*, std::vector<std::string>&)> unmapped = [&](NiAVObject* object,
                                                                             std::vector<std::string>& names) {
    if (object == nullptr) return;
    if (NiGeometry* shape = object->IsGeometry()) {
      auto* property = NiDynamicCast<QXLightingShaderProperty>(shape->GetShaderProperty());
      const QXShaderTextureSet* set = property != nullptr && property->GetLightingMaterial() != nullptr
                                          ? property->GetLightingMaterial()->GetTextureSet()
                                          : nullptr;
      if (property != nullptr && (set == nullptr || set->GetTexturePath(1) == nullptr || !*set->GetTexturePath(1)))
        names.emplace_back(shape->GetName().c_str());
      return;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
      for (uint32_t i = 0; i < node->GetArrayCount(); ++i) unmapped(node->GetAt(i), names);
  };
  size_t models = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sample)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".nif" || name.ends_with("LOD.nif")) continue;
    SCOPED_TRACE(name);
    ++models;
    const std::string bytes = folder.Read(std::filesystem::relative(entry.path(), folder.GetPath()).generic_string());
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
    auto* root = NiDynamicCast<QXFadeNode>(stream.GetObjectAt(0));
    EXPECT_NE(root, nullptr);
    std::vector<std::string> names;
    unmapped(root, names);
    EXPECT_TRUE(names.empty()) << names.front();
  }
  EXPECT_GE(models, 8u);
  const std::pair<const char*, const char*> others[] = {
      {SampleData::kSampleHeadModel, "Actors"},         {SampleData::kSampleSkeletonModel, "Actors"},
      {SampleData::kSampleArmourModel, "Armor"},        {SampleData::kSampleHeavyArmourModel, "Armor"},
      {SampleData::kSampleSwordModel, "Weapons"},       {SampleData::kSampleTreeModel, "Trees"}};
  for (const auto& [model, kind] : others) {
    std::string relative = model;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    EXPECT_EQ(relative.substr(0, relative.find('/')), kind) << model;
    EXPECT_TRUE(folder.Exists("Data/Meshes/" + relative)) << model;
  }
}

TEST(SampleDataBuilder, TheSampleRagdollSkeletonLoadsAsAPoweredRagdoll) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  DefaultObjectsScope defaultObjects;
  const SampleData::Result result = SampleData::BuildSampleDataFolder("Data");
  ASSERT_TRUE(result.m_ok) << result.m_error;
  QXShaderManager::RegisterClasses();
  phxWorld::InitPhysics();
  std::string relative = std::string("Data/Meshes/") + SampleData::kSampleRagdollModel;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const std::string bytes = folder.Read(relative);
  ASSERT_FALSE(bytes.empty());
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  NiPointer<NiNode> root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  root->Update(0.0f);
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  std::vector<phxCollisionObject*> objects;
  std::function<void(NiAVObject*)> collect = [&](NiAVObject* object) {
    if (auto* collision = NiDynamicCast<phxCollisionObject>(object->GetCollisionObject())) objects.push_back(collision);
    if (auto* node = NiDynamicCast<NiNode>(object))
      for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
        if (node->GetAt(i) != nullptr) collect(node->GetAt(i));
  };
  collect(root);
  ASSERT_EQ(objects.size(), 4u);
  for (phxCollisionObject* object : objects) world->AddObject(object);
  {
    phxRagdollController controller(root, root, nullptr);
    EXPECT_TRUE(controller.IsValid());
    EXPECT_EQ(controller.GetRagdollBoneCount(), 4);
    EXPECT_EQ(controller.GetAnimationBoneCount(), 4);
    EXPECT_TRUE(controller.HasPoweredConstraints());
    EXPECT_TRUE(controller.AreMappersAligned());
    EXPECT_EQ(controller.GetPhysicsWorld(), world);
  }
  for (phxCollisionObject* object : objects) world->RemoveObject(object);
}

// The sample quest: scoped by the script event with priority 50, its two
// stages, its objective on the reference alias and its two aliases; read
// from the master and written back, its sub-records are the same bytes.
TEST(SampleDataBuilder, TheSampleQuestSavesBackByteForByte) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  DefaultObjectsScope defaultObjects;
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  const std::string master = folder.Read(std::string("Data/") + SampleData::kMasterName);
  const uint32_t questID = 0x800 + kFormTypeQUST;
  std::string data;
  for (size_t at = master.find("QUST"); at != std::string::npos && at + 24 <= master.size(); at = master.find("QUST", at + 4)) {
    auto word = [&](size_t offset) {
      return uint32_t(uint8_t(master[offset])) | uint32_t(uint8_t(master[offset + 1])) << 8 |
             uint32_t(uint8_t(master[offset + 2])) << 16 | uint32_t(uint8_t(master[offset + 3])) << 24;
    };
    if (word(at + 12) != questID) continue;
    data = master.substr(at + 24, word(at + 4));
    break;
  }
  ASSERT_FALSE(data.empty());
  QRNQuest quest;
  ASSERT_TRUE(world_record_test::LoadOneRecord("QUST", data, quest));
  EXPECT_EQ(quest.GetPriority(), 50);
  EXPECT_EQ(quest.GetScopeEvent(), CodeOf("SCPT"));
  EXPECT_EQ(quest.GetQuestFlags() & QRNQuest::kFlagStartGameEnabled, 0);
  ASSERT_EQ(quest.GetStageCount(), 2u);
  EXPECT_EQ(quest.GetStageAt(1)->GetItem(0)->GetFlags(), QRNQuestStageItem::kFlagCompleteQuest);
  ASSERT_EQ(quest.GetObjectiveCount(), 1u);
  EXPECT_STREQ(quest.GetObjectiveAt(0)->GetDisplayText().GetText(), "Find the sample NPC");
  ASSERT_EQ(quest.GetAliasCount(), 2u);
  EXPECT_STREQ(quest.GetAliasAt(0)->GetName().c_str(), "SampleHero");
  EXPECT_STREQ(quest.GetAliasAt(1)->GetName().c_str(), "SampleHeroLocation");
  // SampleHero is forced to the sample NPC's actor reference, named by the master's own ID (load index 00).
  const size_t forced = data.find("ALFR");
  ASSERT_NE(forced, std::string::npos);
  uint32_t forcedID = 0;
  std::memcpy(&forcedID, data.data() + forced + 6, 4);
  EXPECT_EQ(forcedID >> 24, 0u) << std::hex << forcedID;
  bool isActor = false;
  for (size_t at = master.find("ACHR"); at != std::string::npos && at + 24 <= master.size(); at = master.find("ACHR", at + 4)) {
    uint32_t id = 0;
    std::memcpy(&id, master.data() + at + 12, 4);
    isActor = isActor || id == forcedID;
  }
  EXPECT_TRUE(isActor) << std::hex << forcedID;
  // The quest's attached-script data (its fragments and alias script) is
  // kept by the editor's bind policy, which this program has not: the rest
  // saves back as it was.
  std::string withoutScripts;
  bool hadScripts = false;
  for (size_t at = 0; at + 6 <= data.size();) {
    const size_t size = 6 + (size_t(uint8_t(data[at + 4])) | size_t(uint8_t(data[at + 5])) << 8);
    if (data.compare(at, 4, "VMAD") == 0) {
      hadScripts = true;
    } else {
      withoutScripts += data.substr(at, size);
    }
    at += size;
  }
  EXPECT_TRUE(hadScripts);
  // Read here from a file without a load index, the alias's forced reference
  // (a form the quest keeps by ID until the references load) takes the
  // unset index FF, and is written with it.
  const size_t forcedAt = withoutScripts.find("ALFR");
  ASSERT_NE(forcedAt, std::string::npos);
  withoutScripts[forcedAt + 9] = '\xFF';
  const std::string saved = world_record_test::SavedSubRecords(quest, false);
  EXPECT_TRUE(saved == withoutScripts) << FirstDifference(saved, withoutScripts);
}

// The sample scripts hold the byte code, variables and references the
// compiler makes of their texts: compiling them again changes nothing.
TEST(SampleDataBuilder, TheSampleScriptsHoldWhatTheirTextsCompileTo) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  DefaultObjectsScope defaultObjects;
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  const std::string master = folder.Read(std::string("Data/") + SampleData::kMasterName);
  DataHandlerScope handler;
  const struct {
    uint8_t type;
    const char* editorID;
  } forms[] = {{kFormTypeQUST, "SampleQUST"}, {kFormTypeMESG, "SampleMESG"}};
  for (const auto& entry : forms) {
    QRNForm* form = handler->CreateFormByType(entry.type);
    form->SetFormID(0x800 + entry.type, false);
    form->SetEditorID(entry.editorID);
    handler->AddForm(form);
  }
  for (uint32_t formID : {SampleData::kSampleObjectScriptFormID, SampleData::kSampleQuestScriptFormID}) {
    std::string data;
    for (size_t at = master.find("SCPT"); at != std::string::npos && at + 24 <= master.size();
         at = master.find("SCPT", at + 4)) {
      auto word = [&](size_t offset) {
        return uint32_t(uint8_t(master[offset])) | uint32_t(uint8_t(master[offset + 1])) << 8 |
               uint32_t(uint8_t(master[offset + 2])) << 16 | uint32_t(uint8_t(master[offset + 3])) << 24;
      };
      if (word(at + 12) != formID) continue;
      data = master.substr(at + 24, word(at + 4));
      break;
    }
    ASSERT_FALSE(data.empty()) << formID;
    QRNScript script;
    ASSERT_TRUE(world_record_test::LoadOneRecord("SCPT", data, script, false, formID));
    const std::vector<uint8_t> stored = script.GetCompiledData();
    ASSERT_TRUE(ScriptCompiler::GetSingleton().Compile(&script, ScriptCompileMode::kDefault)) << formID;
    EXPECT_EQ(script.GetCompiledData(), stored) << formID;
    EXPECT_FALSE(script.IsAltered()) << formID;
    EXPECT_EQ(script.GetHeader().m_isCompiled, 1) << formID;
  }
  EXPECT_EQ(reports.Count("SCRIPTS", -2) + reports.Count("Script '"), 0);
}

// The sample impact data names the sample texture set and sound descriptor;
// the sample set maps both sample material types to it; both save back whole.
TEST(SampleDataBuilder, TheSampleImpactDataAndItsSetSaveBackByteForByte) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  DefaultObjectsScope defaultObjects;
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  const std::string master = folder.Read(std::string("Data/") + SampleData::kMasterName);
  const auto recordData = [&master](const char* signature, uint32_t formID) {
    const auto word = [&](size_t offset) {
      return uint32_t(uint8_t(master[offset])) | uint32_t(uint8_t(master[offset + 1])) << 8 |
             uint32_t(uint8_t(master[offset + 2])) << 16 | uint32_t(uint8_t(master[offset + 3])) << 24;
    };
    for (size_t at = master.find(signature); at != std::string::npos && at + 24 <= master.size();
         at = master.find(signature, at + 4)) {
      if (word(at + 12) == formID) return master.substr(at + 24, word(at + 4));
    }
    return std::string();
  };
  const std::string impactData = recordData("IPCT", 0x800 + kFormTypeIPCT);
  VLTImpactData impact;
  ASSERT_TRUE(world_record_test::LoadOneRecord("IPCT", impactData, impact));
  EXPECT_EQ(impact.GetReferenceID(VLTImpactData::kTextureSet), 0x800u + kFormTypeTXST);
  EXPECT_EQ(impact.GetReferenceID(VLTImpactData::kSound1), 0x800u + kFormTypeSNDR);
  EXPECT_EQ(impact.GetReferenceID(VLTImpactData::kSound2), 0x800u + kFormTypeSNDR);
  EXPECT_EQ(world_record_test::SavedSubRecords(impact), impactData);
  const std::string setData = recordData("IPDS", 0x800 + kFormTypeIPDS);
  VLTImpactDataSet set;
  ASSERT_TRUE(world_record_test::LoadOneRecord("IPDS", setData, set));
  ASSERT_EQ(set.GetEntries().size(), 2u);
  EXPECT_EQ(set.GetEntries()[0].m_materialTypeID, 0x800u + kFormTypeMATT);
  EXPECT_EQ(set.GetEntries()[1].m_materialTypeID, 0x800u + kFormTypeLAND);
  EXPECT_EQ(set.GetEntries()[1].m_impactDataID, 0x800u + kFormTypeIPCT);
  EXPECT_EQ(world_record_test::SavedSubRecords(set), setData);
}

// The sample armour's light and heavy twins differ only in their block's
// width, both hang at the skeleton's root by "Prn"; the sample sword hangs at
// the skeleton's sword node and its body is on the weapon layer.
TEST(SampleDataBuilder, TheArmourTwinsAndTheSwordNameTheirParentNodes) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  DefaultObjectsScope defaultObjects;
  const SampleData::Result result = SampleData::BuildSampleDataFolder("Data");
  ASSERT_TRUE(result.m_ok) << result.m_error;
  QXShaderManager::RegisterClasses();
  phxWorld::InitPhysics();
  const auto load = [&folder](const char* model) -> NiPointer<NiNode> {
    std::string relative = std::string("Data/Meshes/") + model;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::string bytes = folder.Read(relative);
    NiStream stream;
    if (bytes.empty() || !stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) return nullptr;
    return NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  };
  const auto parentOf = [](NiNode* root) -> std::string {
    auto* extra = NiDynamicCast<NiStringExtraData>(root->FindExtraData(NiFixedString("Prn")));
    return extra != nullptr ? extra->GetValue().c_str() : "";
  };
  const char* twins[] = {SampleData::kSampleArmourModel, SampleData::kSampleHeavyArmourModel};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(twins[i]);
    NiPointer<NiNode> root = load(twins[i]);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(parentOf(root), "NPC Root [Root]");
    auto* block = NiDynamicCast<NiTriShape>(root->GetAt(0));
    ASSERT_NE(block, nullptr);
    float lowest = 1e9f, highest = -1e9f;
    ASSERT_NE(block->GetModelData(), nullptr);
    const NiPoint3* vertices = block->GetModelData()->GetVertices();
    ASSERT_NE(vertices, nullptr);
    for (uint32_t v = 0; v < block->GetVertexCount(); ++v) {
      lowest = std::min(lowest, vertices[v].x);
      highest = std::max(highest, vertices[v].x);
    }
    EXPECT_FLOAT_EQ(highest - lowest, 2.0f * SampleData::kSampleArmourHalfWidth[i]);
  }
  NiPointer<NiNode> skeleton = load(SampleData::kSampleSkeletonModel);
  ASSERT_NE(skeleton, nullptr);
  EXPECT_NE(skeleton->GetObjectByName(NiFixedString(SampleData::kSampleSwordNode)), nullptr);
  NiPointer<NiNode> sword = load(SampleData::kSampleSwordModel);
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(parentOf(sword), SampleData::kSampleSwordNode);
  auto* collision = NiDynamicCast<phxCollisionObject>(sword->GetCollisionObject());
  ASSERT_NE(collision, nullptr);
  ASSERT_NE(collision->GetRigidBody(), nullptr);
  EXPECT_NE(collision->GetRigidBody()->GetShapeWrapper(), nullptr);
  EXPECT_EQ(collision->GetRigidBody()->GetCollisionFilterInfo() & 0x7Fu, 5u);
}

// The sample's source folder: a source for every script object type the
// editor registers (each over "Form", the alias kinds over "Alias"), the
// script classes over them, the furniture's script with one property of each
// kind, and the compiler's flag file.
TEST(SampleDataBuilder, TheSourceFolderHoldsTheBaseScriptsTheFurnitureScriptAndTheFlagFile) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  DefaultObjectsScope defaultObjects;
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data", "Source/Scripts").m_ok);
  std::vector<std::pair<std::string, std::string>> firstLines = {
      {"Form", "Scriptname Form"},
      {"Alias", "Scriptname Alias"},
      {"ReferenceAlias", "Scriptname ReferenceAlias extends Alias"},
      {"LocationAlias", "Scriptname LocationAlias extends Alias"},
      {"角色", "Scriptname 角色 extends ObjectReference"},
      {"Actor", "Scriptname Actor extends 角色"},
      {"Quest", "Scriptname Quest extends 任务"},
      {"Package", "Scriptname Package extends 组件"},
      {"Perk", "Scriptname Perk extends 天赋"},
      {"ActiveMagicEffect", "Scriptname ActiveMagicEffect extends Form"},
      {"Debug", "Scriptname Debug"},
      {"SampleFurnitureScript", "Scriptname SampleFurnitureScript extends 家具"},
  };
  for (const char* name :
       {"药水", "Action", "Apparatus", "AssociationType", "ConstructibleObject", "EncounterZone", "爆炸", "危害",
        "碰撞数据集", "关键字", "Location", "LocationRefType", "讯息", "MusicType", "装备", "弹道", "VisualEffect",
        "Scene", "ShaderParticleGeometry", "SoundCategory", "交谈触发", "声音类型", "MagicEffect", "附魔", "配方",
        "咒术", "弹药", "职业", "效果渲染", "阵营", "植物", "家具", "GlobalVariable", "Idle", "ImageSpaceModifier",
        "钥", "LeveledActor", "可升级物品", "级别对应的咒", "ActorBase", "物件触发", "护甲", "书籍", "Cell", "容器",
        "门", "光照", "MiscObject", "ObjectReference", "静止", "武器", "组件", "任务", "种族", "Shout", "音效",
        "SoulGem", "Topic", "TopicInfo", "WordOfPower", "WorldSpace", "窗口列表", "天气", "天赋", "卷轴"}) {
    firstLines.emplace_back(name, std::string("Scriptname ") + name + " extends Form");
  }
  ASSERT_EQ(firstLines.size(), 69u + 8u);
  for (const auto& [name, line] : firstLines) {
    const std::string text = folder.Read("Source/Scripts/" + name + ".osc");
    EXPECT_EQ(text.substr(0, text.find("\r\n")), line) << name;
  }
  // Beside them only the fragment scripts and the alias script.
  size_t sources = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.GetPath() / "Source/Scripts")) {
    sources += entry.path().extension() == ".osc";
  }
  EXPECT_EQ(sources, firstLines.size() + 5);
  EXPECT_NE(folder.Read("Source/Scripts/Debug.osc").find("\r\nFunction Trace(String asText) Global Native\r\n"),
            std::string::npos);
  const std::string furniture = folder.Read("Source/Scripts/SampleFurnitureScript.osc");
  for (const char* declaration :
       {"Int Property SampleCount = 3 Auto", "Float Property SampleWeight Auto", "Bool Property SampleEnabled Auto",
        "String Property SampleGreeting Auto", "MiscObject Property SampleObject Auto",
        "ReferenceAlias Property SampleHero Auto", "Int[] Property SampleLevels Auto"}) {
    EXPECT_NE(furniture.find(std::string("\r\n") + declaration + "\r\n"), std::string::npos) << declaration;
  }
  // The flag file: the two flags, one a line, after its comment.
  const std::string flags = folder.Read("Source/Scripts/QRNV_Ostrel_Flags.flg");
  ASSERT_EQ(flags.rfind(";", 0), 0u) << flags;
  EXPECT_EQ(flags.substr(flags.find("\r\n") + 2), "Hidden 0\r\nConditional 1\r\n");
  EXPECT_TRUE(reports.m_reports.empty()) << reports.m_reports[0].m_text;
}

// The sample furniture's attached-script data: its script with a value for
// every property but the int, byte for byte as the layout gives it, read into
// the editor's bind policy and written again the same.
TEST(SampleDataBuilder, TheSampleFurnituresScriptValuesSaveBackByteForByte) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  DefaultObjectsScope defaultObjects;
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  QRNFile master("Data\\", SampleData::kMasterName, 0, false);
  const std::string data = SubRecordOf(master, SampleData::kSampleFurnitureFormID, "VMAD");
  auto counted = [](const std::string& text) { return Bytes().U16(uint16_t(text.size())).Text(text, false).Get(); };
  const std::string expected =
      Bytes()
          .U16(5).U16(2).U16(1)
          .Raw(counted(SampleData::kSampleFurnitureScriptName)).U8(0).U16(6)
          .Raw(counted("SampleWeight")).U8(4).U8(1).U32(0x40200000)  // 2.5
          .Raw(counted("SampleEnabled")).U8(5).U8(1).U8(1)
          .Raw(counted("SampleGreeting")).U8(2).U8(1).Raw(counted(SampleData::kSampleFurnitureGreeting))
          .Raw(counted("SampleObject")).U8(1).U8(1).U16(0).U16(0xFFFF).U32(SampleData::kSampleFurnitureObjectFormID)
          .Raw(counted("SampleHero")).U8(1).U8(1).U16(0).U16(0).U32(SampleData::kSampleScriptQuestFormID)
          .Raw(counted("SampleLevels")).U8(13).U8(1).U32(3).U32(1).U32(5).U32(10)
          .Get();
  EXPECT_EQ(data, expected);

  MRScript::FragmentScriptMap fragments;
  MRScript::HandlePolicy handles;
  MRScript::ObjectBindPolicy policy(fragments, handles);
  const QXScript::ObjectHandle handle = MRScript::HandlePolicy::MakeFormHandle(SampleData::kSampleFurnitureFormID);
  std::string loaded = data;
  QXMemStorage in(loaded.data(), uint32_t(loaded.size()));
  MRScript::DataFileHandleReaderWriter reader(nullptr);
  policy.LoadScriptData(handle, reader, in);
  const uint32_t size = policy.GetScriptDataSize(handle);
  ASSERT_EQ(size, data.size());
  std::string saved(size, '\0');
  QXMemStorage out(saved.data(), size);
  policy.SaveScriptData(handle, reader, out);
  EXPECT_EQ(saved, data);
  policy.ReleaseAllObjects();
  EXPECT_TRUE(reports.m_reports.empty()) << reports.m_reports[0].m_text;
}

// Loading a lighting property without a texture set gives that property its
// own set and leaves the shared default material alone, so the material
// objects built afterwards stream as in a fresh process.
TEST(SampleDataBuilderModelState, LoadingAPlainLightingPropertyLeavesLaterStreamsAlone) {
  QXShaderManager::RegisterClasses();
  QXShaderSDM::Startup();
  NiPointer<QXLightingShaderProperty> first(new QXLightingShaderProperty());
  const std::string before = SampleData::StreamModelBytes(first);
  ASSERT_FALSE(before.empty());
  {
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(before.data(), static_cast<uint32_t>(before.size())));
    auto* loaded = NiDynamicCast<QXLightingShaderProperty>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetLightingMaterial(), nullptr);
    EXPECT_NE(loaded->GetLightingMaterial()->GetTextureSet(), nullptr);
  }
  const auto* defaults = static_cast<const QXLightingShaderMaterial*>(QXLightingShaderMaterial::GetDefault());
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(defaults->GetTextureSet(), nullptr);
  NiPointer<QXLightingShaderProperty> second(new QXLightingShaderProperty());
  EXPECT_EQ(SampleData::StreamModelBytes(second), before);
}
