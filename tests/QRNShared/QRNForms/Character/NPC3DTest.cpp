// An NPC's 3D: an NPC with a levelled template shows the list's model, or
// the creature marker when the list has none; an NPC of its own without a
// reference has no 3D.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/Objects/VLTOutfit.h"
#include "QRNShared/misc/InventoryChanges.h"

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStringExtraData.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/IOManager.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QueuedReference.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXShader/ShadowSceneNode.h"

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
  // The skeleton model with a "WeaponSword" bone below its root bone, and a
  // sword model ("Blade") that names that bone as its parent node.
  void WriteSkeletonAndSword() {
    NiNodePtr skeleton = new NiNode();
    skeleton->SetName("Skeleton");
    NiNodePtr rootBone = new NiNode();
    rootBone->SetName("NPC Root [Root]");
    NiNodePtr swordBone = new NiNode();
    swordBone->SetName("WeaponSword");
    rootBone->AttachChild(swordBone);
    skeleton->AttachChild(rootBone);
    WriteModelRoot("meshes/Actors/Skeleton.nif", skeleton);
    NiNodePtr blade = new NiNode();
    blade->SetName("Blade");
    auto* parent = new NiStringExtraData(NiFixedString("Prn"));
    parent->SetValue(NiFixedString("WeaponSword"));
    blade->AddExtraData(parent);
    WriteModelRoot("meshes/Weapons/Sword.nif", blade);
  }
  // A one-handed sword of that model, added to the data.
  QRNObjectWEAP* AddSword() {
    auto* sword = new QRNObjectWEAP();
    sword->SetEditorID("Sword");
    sword->SetModelPath("Weapons\\Sword.nif");
    sword->GetWeaponData().m_animationType = QRNObjectWEAP::kOneHandSword;
    sword->GetWeaponData().m_speed = 1.0f;
    sword->SetAttackDamage(7);
    (*m_handler)->AddForm(sword);
    return sword;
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
  ShadowSceneNode* shadow = ShadowSceneNode::CreateMain();
  NiPointer<NiAVObject> root = npc->Create3D(reference);
  // The dressed 3D waits to be lit again.
  EXPECT_TRUE(root != nullptr && shadow->IsObjectRegistered(root, false));
  ShadowSceneNode::DestroyMain();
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

namespace {

// An NPC's inventory for the equip tests: items of the given values in its
// base inventory, and a reference without 3D holding its inventory changes.
struct WornItemsFixture {
  QRNNPC npc;
  QRNObjectREFR reference;
  std::vector<std::unique_ptr<QRNForm>> items;

  WornItemsFixture() {
    reference.SetBaseObject(&npc);
    InventoryChanges::GetOrCreateInventoryChanges(&reference);
  }
  ~WornItemsFixture() { reference.GetExtraDataList().RemoveInventoryChanges(); }
  InventoryChanges& Changes() { return *InventoryChanges::GetInventoryChanges(&reference); }
  bool IsWorn(const QRNForm* item) {
    const InventoryEntryData* entry = Changes().FindEntry(item);
    return entry != nullptr && entry->HasWornStack();
  }

  QRNObjectWEAP* Weapon(int8_t type, int32_t value) {
    auto weapon = std::make_unique<QRNObjectWEAP>();
    weapon->GetWeaponData().m_animationType = type;
    weapon->GetWeaponData().m_speed = 1.0f;
    weapon->SetAttackDamage(uint16_t(value));
    return Hold(std::move(weapon));
  }
  QRNAmmo* Ammo(int32_t value) {
    auto ammo = std::make_unique<QRNAmmo>();
    static_cast<QRNValueForm&>(*ammo).SetValue(value);
    return Hold(std::move(ammo));
  }
  template <class T>
  T* Hold(std::unique_ptr<T> item) {
    T* raw = item.get();
    static_cast<QRNContainer&>(npc).AddItem(raw, 1, nullptr);
    items.push_back(std::move(item));
    return raw;
  }
};

}  // namespace

// Of the two-handed weapons of equal rating the axe is kept; with geared-up
// NPCs on, the gear count's next best weapon goes on too, the rest stay off.
// A bow brings the best arrows with it.
TEST_F(NPC3DTest, DefaultWeaponsFollowRatingGearCountAndTheBowsArrows) {
  WorldTest::SettingScope gearedUp("bDisableGearedUp:General", 0);
  {
    WornItemsFixture f;
    f.npc.SetGearCount(2);
    QRNObjectWEAP* sword = f.Weapon(QRNObjectWEAP::kTwoHandSword, 10);
    QRNObjectWEAP* axe = f.Weapon(QRNObjectWEAP::kTwoHandAxe, 10);
    QRNObjectWEAP* blade = f.Weapon(QRNObjectWEAP::kOneHandSword, 6);
    QRNObjectWEAP* dagger = f.Weapon(QRNObjectWEAP::kOneHandDagger, 4);
    f.npc.EquipDefaultItems(&f.reference, true);
    EXPECT_TRUE(f.IsWorn(axe));
    EXPECT_TRUE(f.IsWorn(blade));
    EXPECT_FALSE(f.IsWorn(sword));
    EXPECT_FALSE(f.IsWorn(dagger));
    // Without weapons asked for, nothing more goes on.
    f.Changes().UnequipAll();
    f.npc.EquipDefaultItems(&f.reference, false);
    EXPECT_FALSE(f.IsWorn(axe));
  }
  {
    WornItemsFixture f;
    f.npc.SetGearCount(1);
    // Arrows all rate alike: the first of the base list (the last added) goes on.
    QRNAmmo* poor = f.Ammo(1);
    QRNAmmo* best = f.Ammo(5);
    // A bow's rate of fire counts a fifth of a blade's.
    QRNObjectWEAP* bow = f.Weapon(QRNObjectWEAP::kBow, 100);
    f.Weapon(QRNObjectWEAP::kOneHandSword, 10);
    f.npc.EquipDefaultItems(&f.reference, true);
    EXPECT_TRUE(f.IsWorn(bow));
    EXPECT_TRUE(f.IsWorn(best));
    EXPECT_FALSE(f.IsWorn(poor));
  }
  // With geared-up NPCs off (the default) only the best weapon goes on.
  WorldTest::SettingScope single("bDisableGearedUp:General", 1);
  WornItemsFixture f;
  f.npc.SetGearCount(3);
  QRNObjectWEAP* mace = f.Weapon(QRNObjectWEAP::kOneHandMace, 8);
  QRNObjectWEAP* axe = f.Weapon(QRNObjectWEAP::kOneHandAxe, 7);
  f.npc.EquipDefaultItems(&f.reference, true);
  EXPECT_TRUE(f.IsWorn(mace));
  EXPECT_FALSE(f.IsWorn(axe));
}

// A placed NPC wears its default outfit: the armour's addon model hangs under
// "NPC Root [Root]"; a helmet on the race's head slot hides the face node,
// and hair partitions of a covered hair slot are switched off.
TEST_F(NPC3DTest, APlacedNPCWearsItsOutfitAndAHelmetHidesTheFace) {
  WriteModel("meshes/Actors/Skeleton.nif", "Skeleton", "NPC Root [Root]");
  WriteModel("meshes/Armor/Cuirass.nif", "Cuirass", "CuirassPlate");
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  auto* race = new QRNRace();
  race->SetEditorID("Nord");
  race->GetSkeletonModel(0).SetModelPath("Actors\\Skeleton.nif");
  race->GetRaceData().m_headBipedObject = 0;
  race->GetRaceData().m_hairBipedObject = 1;
  (*m_handler)->AddForm(race);
  auto* addon = new QRNObjectARMA();
  addon->SetSlotMask(1u << 2);
  addon->SetRace(race);
  addon->GetModel(QRNObjectARMA::kMaleModel).SetModelPath("Armor\\Cuirass.nif");
  (*m_handler)->AddForm(addon);
  auto* cuirass = new QRNObjectARMO();
  cuirass->SetSlotMask(1u << 2);
  cuirass->AddArmorAddon(addon);
  (*m_handler)->AddForm(cuirass);
  auto* outfit = new VLTOutfit();
  outfit->AddItem(cuirass);
  (*m_handler)->AddForm(outfit);
  auto* npc = new QRNNPC();
  npc->SetEditorID("Guard");
  npc->SetRace(race);
  npc->SetLink(QRNNPC::kDefaultOutfit, outfit);
  (*m_handler)->AddForm(npc);
  QRNObjectREFR* reference = Place(Cell(0, 0), npc);
  NiPointer<NiAVObject> root = npc->Create3D(reference);
  ASSERT_NE(root, nullptr);
  const BipedAnim* biped = reference->GetExtraDataList().GetBiped()->Get();
  ASSERT_NE(biped, nullptr);
  EXPECT_EQ(biped->GetObject(2).m_item, cuirass);
  NiAVObject* skeletonRoot = root->GetObjectByName(NiFixedString("NPC Root [Root]"));
  ASSERT_NE(skeletonRoot, nullptr);
  NiAVObject* plate = root->GetObjectByName(NiFixedString("CuirassPlate"));
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->GetParent() != nullptr ? plate->GetParent()->GetParent() : nullptr, skeletonRoot);
  // Built again, the biped keeps the model it shows rather than adding more.
  reference->Set3D(root, false);
  npc->LoadReference3D(reference, root);
  EXPECT_EQ(biped->GetObject(2).m_3D, plate->GetParent());
  EXPECT_EQ(plate->GetParent()->GetParent(), skeletonRoot);
  reference->Set3D(nullptr, false);

  // A face with a hair of two partitions on the hair slot's numbers and one elsewhere, and a hairline without partitions.
  auto* hair = new VLTHeadPart();
  hair->SetEditorID("GuardHair");
  hair->SetPartType(VLTHeadPart::kHair);
  (*m_handler)->AddForm(hair);
  npc->SetHeadPart(hair, false, false);
  NiPointer<NiNode> face = new NiNode();
  face->SetName("QXFaceGenNiNodeSkinned");
  NiPointer<NiTriShape> hairShape = CreateBoxGeometry(1.0f, 1.0f, 1.0f, NiColorA(1, 1, 1, 1), false, false);
  hairShape->SetName("GuardHair");
  NiPointer<QXDismemberSkinInstance> skin = new QXDismemberSkinInstance();
  skin->SetPartitionRecords({{1, 0, 131}, {1, 0, 231}, {1, 0, 132}});
  hairShape->SetSkinInstance(skin);
  face->AttachChild(hairShape);
  static_cast<NiNode*>(static_cast<NiAVObject*>(root))->AttachChild(face);
  InventoryChanges& changes = *InventoryChanges::GetInventoryChanges(reference);

  auto* helmet = new QRNObjectARMO();
  helmet->SetSlotMask(1u << 0);
  (*m_handler)->AddForm(helmet);
  changes.AddWornItem(helmet, 1, nullptr);
  npc->UpdateHeadVisibility(reference, root);
  EXPECT_EQ(face->GetFlags() & 1u, 1u);

  auto* hood = new QRNObjectARMO();
  hood->SetSlotMask(1u << 1);
  (*m_handler)->AddForm(hood);
  changes.UnequipAll();
  changes.AddWornItem(hood, 1, nullptr);
  npc->UpdateHeadVisibility(reference, root);
  EXPECT_EQ(face->GetFlags() & 1u, 0u);
  EXPECT_EQ(skin->GetPartitionRecord(0)->m_ucEnabled, 0);
  EXPECT_EQ(skin->GetPartitionRecord(1)->m_ucEnabled, 0);
  EXPECT_EQ(skin->GetPartitionRecord(2)->m_ucEnabled, 1);
  changes.UnequipAll();
  npc->UpdateHeadVisibility(reference, root);
  EXPECT_EQ(skin->GetPartitionRecord(0)->m_ucEnabled, 1);
  StopWorld();
}

// A head is attached only under a 3D with "NPC Head [Head]"; embedded weapons
// without their node are reported once per NPC.
TEST_F(NPC3DTest, AttachingAHeadNeedsTheHeadBoneAndEmbeddedWeaponsTheirNodes) {
  QRNNPC npc;
  npc.SetEditorID("Spriggan");
  QRNObjectREFR reference;
  reference.SetBaseObject(&npc);
  NiPointer<NiNode> root = new NiNode();
  NiPointer<NiNode> head = new NiNode();
  npc.AttachHead(&reference, head, root);
  EXPECT_EQ(head->GetParent(), nullptr);
  EXPECT_EQ(m_capture->Count("QRNNPC::AttachHead cannot create a facegen head for", int(WarningCategory::Models)), 1);
  NiPointer<NiNode> bone = new NiNode();
  bone->SetName("NPC Head [Head]");
  root->AttachChild(bone);
  head->SetTranslate(NiPoint3(5.0f, 0.0f, 0.0f));
  npc.AttachHead(&reference, head, root);
  EXPECT_EQ(head->GetParent(), root);
  EXPECT_EQ(head->GetFlags() & 0x14u, 0x14u);
  EXPECT_EQ(head->GetTranslate().x, 0.0f);
  EXPECT_EQ(QRNNPC::FindCachedHead(&npc), head);
  npc.DropCachedHead();
  root->DetachChild(head);

  // A FaceGen head's face is neutral again once it is attached.
  NiPointer<QXFaceGenNiNode> face = new QXFaceGenNiNode();
  QXFaceGenAnimationDataPtr animation = new QXFaceGenAnimationData();
  face->SetAnimationData(animation);
  animation->GetExpressionBase().SetValue(2, 0.5f);
  animation->SetExpressionValue(4, 1.0f);
  ASSERT_NE(animation->GetExpressionTarget(), nullptr);
  npc.AttachHead(&reference, face, root);
  EXPECT_EQ(face->GetParent(), root);
  EXPECT_EQ(animation->GetExpressionTarget(), nullptr);
  EXPECT_EQ(animation->GetExpressionBase().GetValue(2), 0.0f);
  npc.DropCachedHead();
  root->DetachChild(face);

  QRNObjectWEAP claws;
  claws.SetEditorID("SprigganClaws");
  claws.GetWeaponData().m_flags = QRNObjectWEAP::kFlagEmbedded;
  claws.SetEmbeddedNode(QXFixedString("ClawNode"));
  static_cast<QRNContainer&>(npc).AddItem(&claws, 1, nullptr);
  npc.CheckEmbeddedWeapons(root);
  npc.CheckEmbeddedWeapons(root);
  EXPECT_EQ(m_capture->Count("Missing embedded weapon node 'ClawNode' for weapon 'SprigganClaws' on creature 'Spriggan' ",
                             int(WarningCategory::Models)),
            1);
  static_cast<QRNContainer&>(npc).ClearEntries();
  claws.SetEditorID("");
  npc.SetEditorID("");
}

// A 3D load reads the head cache first: a cached head that no 3D holds is
// attached again; one held by another 3D, or none, leaves it to the race
// (none here, so nothing is built).
TEST_F(NPC3DTest, TheCachedHeadIsAttachedAgainBeforeTheRaceBuildsOne) {
  QRNNPC npc;
  QRNObjectREFR reference;
  reference.SetBaseObject(&npc);
  auto skeleton = [] {
    NiPointer<NiNode> root = new NiNode();
    NiPointer<NiNode> bone = new NiNode();
    bone->SetName("NPC Head [Head]");
    root->AttachChild(bone);
    return root;
  };
  NiPointer<NiNode> first = skeleton();
  EXPECT_FALSE(npc.AttachFaceGenHead(&reference, first));  // no cached head, no race
  NiPointer<NiNode> head = new NiNode();
  npc.CacheHead(head);
  EXPECT_TRUE(npc.AttachFaceGenHead(&reference, first));
  EXPECT_EQ(head->GetParent(), first);
  NiPointer<NiNode> second = skeleton();
  EXPECT_FALSE(npc.AttachFaceGenHead(&reference, second));  // the head stays with the first 3D
  EXPECT_EQ(head->GetParent(), first);
  first->DetachChild(head);
  EXPECT_TRUE(npc.AttachFaceGenHead(&reference, second));
  EXPECT_EQ(head->GetParent(), second);
  EXPECT_EQ(QRNNPC::FindCachedHead(&npc), head);
  npc.DropCachedHead();
  second->DetachChild(head);
}

// The head a FaceGen race builds for the player (form ID 7) is marked as the player's; others are not.
TEST_F(NPC3DTest, ThePlayersFaceGenHeadIsMarkedAsThePlayers) {
  auto* race = new QRNRace();
  race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  (*m_handler)->AddForm(race);
  for (const uint32_t formID : {0x7u, 0x800u}) {
    SCOPED_TRACE(formID);
    auto* npc = new QRNNPC();
    npc->SetFormID(formID, false);
    npc->SetRace(race);
    (*m_handler)->AddForm(npc);
    NiPointer<NiNode> head;
    ASSERT_TRUE(race->BuildFaceGenHead(head, npc, false, false));
    auto* face = NiDynamicCast<QXFaceGenNiNode>(static_cast<NiNode*>(head));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetFaceGenFlag(QXFaceGenNiNode::kPlayerCharacter), formID == 7);
  }
}

// A placed NPC carrying a one-handed sword draws it: the sword is its best
// weapon, goes on biped object 33 and hangs at the skeleton node its model's
// "Prn" names, under the weapon label; queued as a character, its sword's
// model has loaded in the background before its 3D is built.
TEST_F(NPC3DTest, APlacedNPCCarriesItsSwordAtTheNodeItsModelNames) {
  WriteSkeletonAndSword();
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  auto* race = new QRNRace();
  race->GetSkeletonModel(0).SetModelPath("Actors\\Skeleton.nif");
  (*m_handler)->AddForm(race);
  QRNObjectWEAP* sword = AddSword();
  auto* npc = new QRNNPC();
  npc->SetEditorID("Carrier");
  npc->SetRace(race);
  npc->AddItem(sword, 1, nullptr);
  (*m_handler)->AddForm(npc);
  QRNObjectREFR* reference = Place(Cell(0, 0), npc);
  // Queued as a character, the NPC's sword model loads in the background.
  IOManager::GetSingleton()->RegisterEntryDB(QXModelDB::GetSingleton());
  ASSERT_FALSE(QRNModelDB::HasModel("Weapons\\Sword.nif"));
  NiPointer<QueuedCharacter> task = new QueuedCharacter(reference, 2);
  ASSERT_TRUE(task->RequestFiles(reference));
  task->QueueParts(reference);
  IOManager::GetSingleton()->WaitForCompletion(2);
  bool loaded = false;
  for (int i = 0; i < 2000 && !loaded; ++i) {
    loaded = QRNModelDB::HasModel("Weapons\\Sword.nif");
    if (!loaded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(loaded);
  NiPointer<NiAVObject> root = npc->Create3D(reference);
  ASSERT_NE(root, nullptr);
  const BipedAnim* biped = reference->GetExtraDataList().GetBiped()->Get();
  ASSERT_NE(biped, nullptr);
  EXPECT_EQ(biped->GetObject(33).m_item, sword);
  NiAVObject* shown = biped->GetObject(33).m_3D;
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->GetParent(), nullptr);
  EXPECT_STREQ(shown->GetParent()->GetName().c_str(), "WeaponSword");
  EXPECT_EQ(std::string(shown->GetName().c_str()).rfind("\xE6\xAD\xA6\xE5\x99\xA8 Sword (", 0), 0u) << shown->GetName().c_str();
}

// Showing the NPC's room again, as reopening its cell does, loads no model
// again: the skeleton and the sword it carries are already in the database.
TEST_F(NPC3DTest, ReopeningTheNPCsCellLoadsNothingAlreadyShown) {
  WriteSkeletonAndSword();
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  IOManager::GetSingleton()->RegisterEntryDB(QXModelDB::GetSingleton());
  auto* race = new QRNRace();
  race->GetSkeletonModel(0).SetModelPath("Actors\\Skeleton.nif");
  (*m_handler)->AddForm(race);
  QRNObjectWEAP* sword = AddSword();
  auto* npc = new QRNNPC();
  npc->SetEditorID("Carrier");
  npc->SetRace(race);
  npc->AddItem(sword, 1, nullptr);
  (*m_handler)->AddForm(npc);
  QRNObjectCELL* room = (*m_handler)->NewInteriorCell("Room");
  QRNObjectREFR* reference = Place(room, npc);
  const auto swordShown = [&] {
    for (int i = 0; i < 2000; ++i) {
      WaitForModels();
      const BipedAnimPtr* biped = reference->GetExtraDataList().GetBiped();
      if (reference->Get3D() != nullptr && biped != nullptr && *biped && (*biped)->GetObject(33).m_3D != nullptr) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  world->SetInteriorCell(room, nullptr);
  WaitForModels();
  ASSERT_TRUE(swordShown());
  const uint32_t loads = QRNModelDB::GetProcessor()->GetProcessedCount();
  EXPECT_GE(loads, 2u);
  world->SetInteriorCell(room, nullptr);
  WaitForModels();
  ASSERT_TRUE(swordShown());
  EXPECT_EQ(QRNModelDB::GetProcessor()->GetProcessedCount(), loads);
  StopWorld();
}

namespace {

// An NPC wearing a cuirass (no parent node: it hangs from the skeleton's root) in a room.
struct DressedGuard {
  QRNObjectCELL* room = nullptr;
  QRNObjectARMO* cuirass = nullptr;
  QRNObjectREFR* reference = nullptr;
};

class NPC3DHandOverTest : public NPC3DTest {
 protected:
  DressedGuard PlaceDressedGuard() {
  HandlerTestScope& handler = *m_handler;
  DressedGuard guard;
  auto* race = new QRNRace();
  race->GetSkeletonModel(0).SetModelPath("Actors\\Skeleton.nif");
  handler->AddForm(race);
  auto* addon = new QRNObjectARMA();
  addon->SetSlotMask(1u << 2);
  addon->SetRace(race);
  addon->GetModel(QRNObjectARMA::kMaleModel).SetModelPath("Armor\\Cuirass.nif");
  handler->AddForm(addon);
  guard.cuirass = new QRNObjectARMO();
  guard.cuirass->SetEditorID("Cuirass");
  guard.cuirass->SetSlotMask(1u << 2);
  guard.cuirass->AddArmorAddon(addon);
  handler->AddForm(guard.cuirass);
  auto* outfit = new VLTOutfit();
  outfit->AddItem(guard.cuirass);
  handler->AddForm(outfit);
  auto* npc = new QRNNPC();
  npc->SetEditorID("Guard");
  npc->SetRace(race);
  npc->SetLink(QRNNPC::kDefaultOutfit, outfit);
  handler->AddForm(npc);
  guard.room = handler->NewInteriorCell("Guardroom");
  guard.reference = Place(guard.room, npc);
  return guard;
  }
};

// How often a node of the name stands below root.
int CountNamed(NiAVObject* root, const char* name) {
  if (root == nullptr) return 0;
  int count = root->GetName().c_str() != nullptr && std::strcmp(root->GetName().c_str(), name) == 0 ? 1 : 0;
  if (NiNode* node = root->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) count += CountNamed(node->GetAt(i), name);
  }
  return count;
}

// Waits until the task's worker has finished with it (the post-processing is still to come).
bool RunOnWorker(IOTask* task) {
  for (int i = 0; i < 5000; ++i) {
    if (task->GetState() == QXTask::kStateFinished) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The reference's 3D dropped and queued again: its character task, once the
// I/O worker has run it (null when it was not queued or did not finish).
NiPointer<QueuedCharacter> RequeueAndRunOnWorker(QRNObjectREFR* reference) {
  reference->Set3D(nullptr, false);
  reference->QueueLoad3D(2);
  NiPointer<QueuedReference> task = ModelLoader::GetSingleton()->FindQueuedTask(reference);
  NiPointer<QueuedCharacter> character = dynamic_cast<QueuedCharacter*>(static_cast<QueuedReference*>(task));
  if (character == nullptr || !RunOnWorker(character)) return nullptr;
  return character;
}

}  // namespace

// The armour of an NPC queued with its cell is copied on the I/O worker and
// handed to the NPC when the task is finished on this (the UI) thread: the
// worker's copy is what the NPC wears, once, with its shaders prepared. A
// reference built again, or deleted, before the finish gets no second copy
// and loses nothing; a copy whose NPC was deleted is never attached.
TEST_F(NPC3DHandOverTest, ArmourLoadedInTheBackgroundIsHandedOverOnceWhenTheTaskFinishes) {
  WriteModel("meshes/Actors/Skeleton.nif", "Skeleton", "NPC Root [Root]");
  WriteModel("meshes/Armor/Cuirass.nif", "Cuirass", "CuirassPlate");
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  IOManager::GetSingleton()->RegisterEntryDB(QXModelDB::GetSingleton());
  const DressedGuard guard = PlaceDressedGuard();
  QRNObjectREFR* reference = guard.reference;
  char handedOverName[64];
  std::snprintf(handedOverName, sizeof(handedOverName), "Cuirass (%08X)", guard.cuirass->GetFormID());
  // Opening the room dresses the guard with the copy its task made.
  world->SetInteriorCell(guard.room, nullptr);
  WaitForModels();
  const BipedAnim* biped = reference->GetExtraDataList().GetBiped()->Get();
  ASSERT_NE(biped, nullptr);
  ASSERT_NE(biped->GetObject(2).m_3D, nullptr);
  EXPECT_STREQ(biped->GetObject(2).m_3D->GetName().c_str(), handedOverName);
  EXPECT_EQ(CountNamed(reference->Get3D(), "CuirassPlate"), 1);

  enum class Before { kNothing, kBuiltAgain, kDeleted };
  for (const Before before : {Before::kNothing, Before::kBuiltAgain, Before::kDeleted}) {
    SCOPED_TRACE(int(before));
    NiPointer<QueuedCharacter> character = RequeueAndRunOnWorker(reference);
    ASSERT_NE(character, nullptr);
    NiPointer<NiAVObject> copy = character->GetLoadedPart(2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CountNamed(copy, "CuirassPlate"), 1);
    if (before == Before::kBuiltAgain) {
      // As an edit of the NPC builds its 3D again while the task waits.
      world->AttachReference(reference, guard.room, nullptr, 0, nullptr);
      ASSERT_NE(reference->Get3D(), nullptr);
      EXPECT_EQ(CountNamed(reference->Get3D(), "CuirassPlate"), 1);
    } else if (before == Before::kDeleted) {
      reference->SetDeleted(true);
    }
    WaitForModels();
    ASSERT_EQ(reference->GetExtraDataList().GetBiped()->Get(), biped);
    if (before == Before::kDeleted) {
      EXPECT_EQ(copy->GetParent(), nullptr);
      EXPECT_NE(biped->GetObject(2).m_3D, copy);
      EXPECT_EQ(biped->GetPendingParts(), 0u);
      // Restored, it is dressed again in full.
      reference->SetDeleted(false);
      world->AttachReference(reference, guard.room, nullptr, 0, nullptr);
      ASSERT_NE(reference->Get3D(), nullptr);
      EXPECT_EQ(CountNamed(reference->Get3D(), "CuirassPlate"), 1);
      EXPECT_NE(biped->GetObject(2).m_3D, nullptr);
      continue;
    }
    NiAVObject* root = reference->Get3D();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(biped->GetObject(2).m_item, guard.cuirass);
    EXPECT_EQ(biped->GetObject(2).m_3D, copy);
    EXPECT_EQ(CountNamed(root, "CuirassPlate"), 1);
    EXPECT_EQ(copy->GetParent(), root->GetObjectByName(NiFixedString("NPC Root [Root]")));
    EXPECT_STREQ(copy->GetName().c_str(), handedOverName);
    EXPECT_EQ(biped->GetPendingParts(), 0u);
    EXPECT_EQ(character->GetLoadedPart(2), nullptr);
  }
  StopWorld();
}

// A sword the guard carries is copied on the I/O worker with its armour and
// handed over when the task finishes: hung at the bone its model names and
// named after the sword, while no second sword is loaded for it.
TEST_F(NPC3DHandOverTest, ACarriedSwordLoadedInTheBackgroundIsHandedOverAtItsBone) {
  WriteSkeletonAndSword();
  WriteModel("meshes/Armor/Cuirass.nif", "Cuirass", "CuirassPlate");
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  IOManager::GetSingleton()->RegisterEntryDB(QXModelDB::GetSingleton());
  const DressedGuard guard = PlaceDressedGuard();
  QRNObjectWEAP* sword = AddSword();
  static_cast<QRNNPC*>(guard.reference->GetBaseObject())->AddItem(sword, 1, nullptr);
  QRNObjectREFR* reference = guard.reference;
  world->SetInteriorCell(guard.room, nullptr);
  WaitForModels();
  const BipedAnim* biped = reference->GetExtraDataList().GetBiped()->Get();
  ASSERT_NE(biped, nullptr);
  ASSERT_NE(biped->GetObject(33).m_3D, nullptr);

  NiPointer<QueuedCharacter> character = RequeueAndRunOnWorker(reference);
  ASSERT_NE(character, nullptr);
  NiPointer<NiAVObject> copy = character->GetLoadedPart(33);
  ASSERT_NE(copy, nullptr);
  NiPointer<NiAVObject> armour = character->GetLoadedPart(2);
  ASSERT_NE(armour, nullptr);
  WaitForModels();
  NiAVObject* root = reference->Get3D();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(biped->GetObject(33).m_item, sword);
  EXPECT_EQ(biped->GetObject(33).m_3D, copy);
  ASSERT_NE(copy->GetParent(), nullptr);
  EXPECT_EQ(copy->GetParent(), root->GetObjectByName(NiFixedString("WeaponSword")));
  char handedOverName[64];
  std::snprintf(handedOverName, sizeof(handedOverName), "Sword (%08X)", sword->GetFormID());
  EXPECT_STREQ(copy->GetName().c_str(), handedOverName);
  EXPECT_EQ(CountNamed(root, "Blade"), 0) << "the copy is renamed, and no second sword was loaded";
  EXPECT_EQ(biped->GetObject(2).m_3D, armour);
  EXPECT_EQ(biped->GetPendingParts(), 0u);
  StopWorld();
}
