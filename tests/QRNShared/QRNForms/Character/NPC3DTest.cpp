// An NPC's 3D: an NPC with a levelled template shows the list's model, or
// the creature marker when the list has none; an NPC of its own without a
// reference has no 3D.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXModelDB.h"

namespace {

class NPC3DTest : public WorldTest::WorldFixture {
 protected:
  // A model of one box width units wide along x.
  static NiPointer<NiNode> Register(const char* path, float width) {
    NiPointer<NiNode> model = new NiNode();
    model->AttachChild(CreateBoxGeometry(width, 10.0f, 10.0f, NiColorA(1.0f, 1.0f, 1.0f, 1.0f), false, false));
    QXEntryHandle handle;
    EXPECT_EQ(QXModelDB::AddModel(path, model, handle, 0), 0u);
    return model;
  }
};

}  // namespace

TEST_F(NPC3DTest, AnNPCWithALevelledTemplateShowsTheListsModelOrTheCreatureMarker) {
  Register("Meshes\\Creatures\\Wolf.nif", 60.0f);
  Register("Meshes\\marker_creature.nif", 10.0f);
  struct Case {
    const char* listModel;
    int16_t expectedHalfWidth;
  };
  const Case cases[] = {{"Creatures\\Wolf.nif", 30}, {"", 5}, {"Creatures\\Gone.nif", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listModel);
    QRNLevCharacter list;
    list.SetModelPath(c.listModel);
    QRNNPC npc;
    npc.SetEditorID("WolfSpawn");
    npc.SetTemplate(&list);
    ASSERT_TRUE(npc.HasLeveledTemplate());
    NiPointer<NiAVObject> node = npc.Create3D(nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->GetName().c_str(), "WolfSpawn");
    EXPECT_FLOAT_EQ(node->GetScale(), 1.0f);
    // A list model that is missing shows the model database's error marker, not the creature marker.
    if (c.expectedHalfWidth > 0) {
      EXPECT_EQ(npc.GetBound(3), c.expectedHalfWidth);
    }
    npc.SetEditorID("");
  }
  QRNNPC own;
  EXPECT_EQ(own.Create3D(nullptr), nullptr);
}

// A placed NPC shows its race's skeleton for its sex and holds a biped object;
// a skeleton without "NPC Root [Root]" is reported and still shown.
TEST_F(NPC3DTest, APlacedNPCShowsItsRacesSkeletonAndReportsAMissingRootBone) {
  WriteModel("meshes/Actors/Skeleton.nif", "Skeleton", "NPC Root [Root]");
  WriteModel("meshes/Actors/NoRoot.nif", "NoRoot", "Bip01");
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  auto* race = new QRNRace();
  race->SetEditorID("Nord");
  race->GetSkeletonModel(0).SetModelPath("Actors\\Skeleton.nif");
  race->GetSkeletonModel(1).SetModelPath("Actors\\NoRoot.nif");
  (*m_handler)->AddForm(race);
  auto* npc = new QRNNPC();
  npc->SetEditorID("Guard");
  npc->SetRace(race);
  (*m_handler)->AddForm(npc);
  QXString path;
  npc->GetRaceModelPath(path);
  EXPECT_STREQ(path.c_str(), "Actors\\Skeleton.nif");
  QRNObjectREFR* reference = Place(Cell(0, 0), npc);
  const char* warning = "Could not find root bone to init root for BipedAnim on";
  NiPointer<NiAVObject> root = npc->Create3D(reference);
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->GetObjectByName(NiFixedString("NPC Root [Root]")), nullptr);
  EXPECT_TRUE(static_cast<bool>(*reference->GetExtraDataList().GetBiped()));
  EXPECT_EQ(m_capture->Count(warning, int(WarningCategory::Models)), 0);
  npc->SetFlag(QRNActorBaseData::kFemale, true);
  npc->GetRaceModelPath(path);
  EXPECT_STREQ(path.c_str(), "Actors\\NoRoot.nif");
  ASSERT_NE(npc->Create3D(reference), nullptr);
  EXPECT_EQ(m_capture->Count(warning, int(WarningCategory::Models)), 1);
  StopWorld();
}
