// The biped record: object indices of weapons, lights and ammunition, a
// stale actor, addon priorities, and attaching carried parts at their
// parent nodes, reusing what is already shown.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Gamebryo/NiIntegerExtraData.h"
#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/ExtraData/ExtraBodyPartFlags.h"
#include "QRNShared/misc/FixedStrings.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenModelMap.h"
#include "QRNShared/FaceGen/QXFaceGenStaticData.h"
#include "tools/FaceGen/FaceGenFileWriter.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFaceTint.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "QXHavok/phxAttachmentCollisionObject.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxUtilFunctions.h"
#include "QXHavok/phxWorld.h"
#include "tools/SampleData/SamplePhysics.h"
#include "QXMain/MessageHandler.h"
#include "Platform/Gamebryo/NiStringExtraData.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/WorldTestSupport.h"
#include "QRNShared/misc/BipedAnim.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXMain/IOManager.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/QXXFlags.h"
#include "QXMain/QXBehaviorGraphExtraData.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

// An NPC of a race placed as a reference, and a skeleton with a sword node.
class BipedAnimTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    race.SetBipedObjectName(0, "Head");
    npc.SetRace(&race);
    actor.SetBaseObject(&npc);
    skeleton = new NiNode();
    skeleton->SetName("Skeleton");
    auto* root = new NiNode();
    root->SetName("NPC Root [Root]");
    skeleton->AttachChild(root);
    auto* sword = new NiNode();
    sword->SetName("WeaponSword");
    root->AttachChild(sword);
  }
  void TearDown() override {
    actor.Set3D(nullptr, false);
    WorldFixture::TearDown();
  }

  QRNObjectWEAP* Weapon(int8_t type, const char* model, const char* editorID = nullptr) {
    auto* weapon = new QRNObjectWEAP();
    weapon->GetWeaponData().m_animationType = type;
    if (editorID != nullptr) weapon->SetEditorID(editorID);
    if (model != nullptr) weapon->SetModelPath(model);
    (*m_handler)->AddForm(weapon);
    return weapon;
  }
  // A sword model whose root carries extra as its "Prn" extra data (none for null).
  void WriteSword(const char* path, NiExtraData* extra) {
    NiNodePtr root = new NiNode();
    root->SetName("SwordModel");
    if (extra != nullptr) root->AddExtraData(extra);
    WriteModelRoot(path, root);
  }
  static NiStringExtraData* Parent(const char* node) {
    auto* extra = new NiStringExtraData(NiFixedString("Prn"));
    extra->SetValue(NiFixedString(node));
    return extra;
  }

  QRNRace race;
  QRNNPC npc;
  QRNObjectREFR actor;
  NiNodePtr skeleton;
};

}  // namespace

// Weapon types map to their objects (5 and 6 share 37; -1 and 9 have
// none); a light in the other hand needs the race's other-hand object.
TEST_F(BipedAnimTest, WeaponsLightsAndAmmunitionTakeTheirObjects) {
  BipedAnim biped(&actor);
  const struct {
    int8_t type;
    int32_t object;
  } cases[] = {{-1, -1}, {0, 32}, {1, 33}, {2, 34}, {3, 35}, {4, 36}, {5, 37}, {6, 37}, {7, 38}, {8, 39}, {9, -1}};
  for (const auto& c : cases) {
    QRNObjectWEAP* weapon = Weapon(c.type, nullptr);
    biped.SetWeapon(weapon, false);
    for (uint32_t i = BipedAnim::kFirstWeaponObject; i <= BipedAnim::kLastWeaponObject; ++i) {
      EXPECT_EQ(biped.GetObject(i).m_item == weapon, int32_t(i) == c.object) << "type " << int(c.type);
    }
    if (c.object != -1) {
      EXPECT_EQ(biped.GetObject(uint32_t(c.object)).m_part, static_cast<QRNModel*>(weapon));
    }
  }
  QRNObjectLIGH torch;
  race.GetRaceData().m_shieldBipedObject = -1;
  biped.SetLight(&torch, true);
  for (uint32_t i = 0; i < BipedAnim::kObjectCount; ++i) EXPECT_NE(biped.GetObject(i).m_item, &torch);
  race.GetRaceData().m_shieldBipedObject = 9;
  biped.SetLight(&torch, true);
  EXPECT_EQ(biped.GetObject(9).m_item, &torch);
  biped.SetLight(&torch, false);
  EXPECT_EQ(biped.GetObject(32).m_item, &torch);
  // An other-hand object outside the 41 is refused.
  race.GetRaceData().m_shieldBipedObject = 41;
  QRNObjectLIGH lantern;
  biped.SetLight(&lantern, true);
  EXPECT_EQ(m_capture->Count("Precondition: The BIPED_OBJECT should not be out of range."), 1);
  QRNAmmo arrows;
  biped.SetAmmo(&arrows);
  EXPECT_EQ(biped.GetObject(40).m_item, &arrows);
}

// Once the actor's handle is gone, weapons and lights are ignored; ammunition is still kept.
TEST_F(BipedAnimTest, AStaleActorTakesOnlyAmmunition) {
  auto* gone = new QRNObjectREFR();
  gone->SetBaseObject(&npc);
  BipedAnim biped(gone, skeleton);
  ASSERT_EQ(biped.GetActor(), gone);
  gone->DestroyHandle();  // the handle's count was the last: the reference is gone
  EXPECT_EQ(biped.GetActor(), nullptr);
  QRNObjectWEAP* sword = Weapon(1, nullptr);
  QRNObjectLIGH torch;
  QRNAmmo arrows;
  biped.SetWeapon(sword, false);
  biped.SetLight(&torch, false);
  biped.SetAmmo(&arrows);
  EXPECT_EQ(biped.GetObject(33).m_item, nullptr);
  EXPECT_EQ(biped.GetObject(32).m_item, nullptr);
  EXPECT_EQ(biped.GetObject(40).m_item, &arrows);
  biped.AttachAll();
  EXPECT_EQ(biped.GetObject(40).m_3D, nullptr);
}

TEST_F(BipedAnimTest, AMissingRootIsReported) {
  NiNodePtr bare = new NiNode();
  BipedAnim biped(&actor, bare);
  EXPECT_EQ(biped.GetRoot(), nullptr);
  EXPECT_EQ(m_capture->Count("BipedAnim::InitRoot - did not find a root node."), 1);
  BipedAnim found(&actor, skeleton);
  EXPECT_NE(found.GetRoot(), nullptr);
}

// On a slot its armour does not claim, an addon of lower priority stays off,
// one of equal priority is reported once per slot, one of higher priority
// takes the slot; an armour claiming its slot replaces the armour there.
TEST_F(BipedAnimTest, AddonsTakeSlotsByPriority) {
  BipedAnim biped(&actor);
  const auto addon = [this](const char* id, uint8_t priority, uint32_t mask) {
    auto* made = new QRNObjectARMA();
    made->SetEditorID(id);
    made->GetAddonData().m_priority[0] = priority;
    made->SetSlotMask(mask);
    (*m_handler)->AddForm(made);
    return made;
  };
  QRNObjectARMO cloak;
  QRNObjectARMA* held = addon("Held", 2, 0x3);
  biped.SetArmorAddon(&cloak, held, &held->GetModelForSex(0), nullptr);
  ASSERT_EQ(biped.GetObject(0).m_item, held);
  const struct {
    const char* id;
    uint8_t priority;
    const char* holder;
    int warnings;
  } cases[] = {{"Lower", 1, "Held", 0}, {"Equal", 2, "Held", 2}, {"Higher", 3, "Higher", 0}};
  for (const auto& c : cases) {
    QRNObjectARMA* other = addon(c.id, c.priority, 0x3);
    biped.SetArmorAddon(&cloak, other, &other->GetModelForSex(0), nullptr);
    EXPECT_STREQ(biped.GetObject(0).m_addon->GetFormEditorID(), c.holder) << c.id;
    EXPECT_STREQ(biped.GetObject(1).m_addon->GetFormEditorID(), c.holder) << c.id;
    EXPECT_EQ(m_capture->Count(std::string("Armor priorities are the same (2) for part 'Head' (30) of '") + c.id +
                               "' and 'Held'.", int(WarningCategory::Models)),
              c.warnings / 2)
        << c.id;
  }
  EXPECT_EQ(m_capture->Count("Armor priorities are the same", int(WarningCategory::Models)), 2);
  // An addon of lower priority leaves an addon-only slot alone, whatever its armour.
  QRNObjectARMO helmet;
  helmet.SetSlotMask(0x1);
  QRNObjectARMA* low = addon("Low", 0, 0x1);
  biped.SetArmorAddon(&helmet, low, &low->GetModelForSex(0), nullptr);
  EXPECT_STREQ(biped.GetObject(0).m_addon->GetFormEditorID(), "Higher");
  // An armour that claims its slot replaces the armour there.
  QRNObjectARMO plate;
  plate.SetSlotMask(0x4);
  QRNObjectARMA* strong = addon("Strong", 9, 0x4);
  biped.SetArmorAddon(&plate, strong, &strong->GetModelForSex(0), nullptr);
  QRNObjectARMO robe;
  robe.SetSlotMask(0x4);
  QRNObjectARMA* weak = addon("Weak", 0, 0x4);
  biped.SetArmorAddon(&robe, weak, &weak->GetModelForSex(0), nullptr);
  EXPECT_EQ(biped.GetObject(2).m_item, &robe);
  EXPECT_EQ(biped.GetObject(2).m_addon, weak);
}

// A sword hangs at the node its "Prn" names and is named after its label;
// attached again unchanged it keeps that 3D; a missing, wrong or unknown
// "Prn" is reported and the part goes under the actor's 3D.
TEST_F(BipedAnimTest, CarriedPartsHangAtTheirParentNodesAndStayWhenUnchanged) {
  WriteSword("meshes/Weapons/Sword.nif", Parent("WeaponSword"));
  actor.Set3D(skeleton, false);
  // Held as the reference holds it: attaching holds the record meanwhile.
  BipedAnimPtr held(new BipedAnim(&actor, skeleton));
  BipedAnim& biped = *held;
  QRNObjectWEAP* sword = Weapon(1, "Weapons\\Sword.nif", "Sword");
  biped.ResetForSkin(&race, nullptr, 0);
  biped.SetWeapon(sword, false);
  biped.AttachAll();
  NiAVObjectPtr shown = biped.GetObject(33).m_3D;
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->GetParent(), nullptr);
  EXPECT_STREQ(shown->GetParent()->GetName().c_str(), "WeaponSword");
  char name[64];
  std::snprintf(name, sizeof(name), "\xE6\xAD\xA6\xE5\x99\xA8 Sword (%08X)", sword->GetFormID());
  EXPECT_STREQ(shown->GetName().c_str(), name);

  biped.ResetForSkin(&race, nullptr, 0);
  EXPECT_EQ(biped.GetObject(33).m_3D, nullptr);
  biped.SetWeapon(sword, false);
  biped.AttachAll();
  EXPECT_EQ(biped.GetObject(33).m_3D, shown);
  EXPECT_EQ(biped.GetBufferedObject(33).m_3D, nullptr);
  EXPECT_EQ(m_capture->Count("parent node"), 0);

  const struct {
    const char* file;
    const char* model;
    const char* id;
    NiExtraData* extra;
    const char* warning;
  } cases[] = {
      {"meshes/Weapons/Bare.nif", "Weapons\\Bare.nif", "Bare", nullptr, "'. For 'Weapons\\Bare.nif' from 'Bare'."},
      {"meshes/Weapons/Number.nif", "Weapons\\Number.nif", "Number", new NiIntegerExtraData(NiFixedString("Prn")),
       "' is not an NiStringExtraData."},
      {"meshes/Weapons/Lost.nif", "Weapons\\Lost.nif", "Lost", Parent("Nowhere"), "Could not find parent node 'Nowhere' for object '"},
  };
  for (const auto& c : cases) {
    WriteSword(c.file, c.extra);
    QRNObjectWEAP* other = Weapon(2, c.model, c.id);
    biped.ResetForSkin(&race, nullptr, 0);
    biped.SetWeapon(other, false);
    biped.AttachAll();
    EXPECT_EQ(m_capture->Count(c.warning, int(WarningCategory::Models)), 1) << c.file;
    ASSERT_NE(biped.GetObject(34).m_3D, nullptr);
    EXPECT_EQ(biped.GetObject(34).m_3D->GetParent(), static_cast<NiNode*>(skeleton)) << c.file;
  }
  EXPECT_EQ(m_capture->Count("on actor 'NPC Root [Root]'."), 1);
}

namespace {

// A geometry whose dismember skin has one partition per code, all shown.
NiPointer<NiTriShape> DismemberedShape(const char* name, std::initializer_list<uint16_t> codes) {
  NiPointer<NiTriShape> shape = WorldTest::MakeTriangleShape();
  shape->SetName(name);
  std::vector<QXDismemberSkinInstance::PartitionRecord> records;
  for (uint16_t code : codes) {
    QXDismemberSkinInstance::PartitionRecord record;
    record.m_ucEnabled = 1;
    record.m_usBodyPart = code;
    records.push_back(record);
  }
  auto* skin = new QXDismemberSkinInstance();
  skin->SetPartitionRecords(std::move(records));
  shape->SetSkinInstance(skin);
  return shape;
}

// The shown flag of each partition, in order.
std::vector<int> Shown(NiGeometry* shape) {
  auto* skin = NiDynamicCast<QXDismemberSkinInstance>(shape->GetSkinInstance());
  std::vector<int> shown;
  for (uint32_t i = 0; i < skin->GetPartitionRecordCount(); ++i) shown.push_back(skin->GetPartitionRecord(i)->m_ucEnabled);
  return shown;
}

}  // namespace

// A partition shows on its object's own slot (30-61, or 130-161 and 230-261
// less 100 and 200) or where that slot's object shows the same model; a code
// outside them is reported and hidden; alternates (100 and above) hide while
// the actor's body part flag bit 1 is set; the head-covering object hides
// the other slots of its addon in the head.
TEST_F(BipedAnimTest, PartitionsShowOnTheSlotsTheirModelCovers) {
  BipedAnim biped(&actor);
  QRNObjectARMO cuirass;
  cuirass.SetSlotMask(1u << 2);
  auto* addon = new QRNObjectARMA();
  addon->SetEditorID("CuirassAddon");
  addon->SetSlotMask(1u << 2);
  addon->GetModelForSex(0).SetModelPath("Armor\\Cuirass.nif");
  (*m_handler)->AddForm(addon);
  biped.SetArmorAddon(&cuirass, addon, &addon->GetModelForSex(0), nullptr);

  const struct {
    uint32_t addonMask;
    uint16_t bodyPartFlags;
    std::vector<int> shown;  // of 32, 45, 170, 132, 232, 61
  } cases[] = {
      {1u << 2, 0, {1, 0, 0, 1, 1, 0}},
      {(1u << 2) | (1u << 15), 0, {1, 1, 0, 1, 1, 0}},
      {1u << 2, 2, {1, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    addon->SetSlotMask(c.addonMask);
    biped.ResetForSkin(&race, nullptr, 0);
    biped.SetArmorAddon(&cuirass, addon, &addon->GetModelForSex(0), nullptr);
    if (c.bodyPartFlags != 0) actor.GetExtraDataList().AddExtra(new ExtraBodyPartFlags(c.bodyPartFlags));
    NiPointer<NiTriShape> shape = DismemberedShape("Plate", {32, 45, 170, 132, 232, 61});
    biped.UpdatePartitions(shape, 2, false);
    EXPECT_EQ(Shown(shape), c.shown) << c.addonMask << " " << c.bodyPartFlags;
  }
  EXPECT_EQ(m_capture->Count("Bad w-array value for 'Armor\\Cuirass.nif'. Value on shape 'Plate' was 170 but should be "
                             "in the range of 30-62.",
                             int(WarningCategory::Models)),
            3);

  // The head-covering object (index 2) hides slot 15's partitions in the head, which its addon also covers.
  race.GetRaceData().m_headBipedObject = 2;
  NiNodePtr head = new NiNode();
  head->SetName(FixedStrings::GetSingleton().Get(FixedStrings::kFaceGenNiNodeSkinned).c_str());
  NiPointer<NiTriShape> face = DismemberedShape("Face", {45, 30, 145});
  head->AttachChild(face);
  skeleton->AttachChild(head);
  actor.Set3D(skeleton, false);
  addon->SetSlotMask((1u << 2) | (1u << 15));
  biped.SetArmorAddon(&cuirass, addon, &addon->GetModelForSex(0), nullptr);
  biped.UpdatePartitions(DismemberedShape("Plate", {32}), 2, false);
  EXPECT_EQ(Shown(face), (std::vector<int>{0, 1, 0}));
}

// A weight-morphed addon blends its light ("_0") and heavy ("_1") models by
// the wearer's weight: 0 and 100 show the twins as they are, 50 halfway; a
// missing twin is reported and leaves the object without 3D.
TEST_F(BipedAnimTest, WeightMorphsBlendTheLightAndHeavyTwins) {
  const auto writeBody = [this](const char* file, float scale) {
    NiNodePtr root = new NiNode();
    root->SetName("Body");
    NiPointer<NiTriShape> shape = WorldTest::MakeTriangleShape();
    for (uint32_t v = 0; v < 3; ++v) shape->GetModelData()->GetVertices()[v].x *= scale;
    root->AttachChild(shape);
    WriteModelRoot(file, root);
  };
  writeBody("meshes/Armor/Body_0.nif", 1.0f);
  writeBody("meshes/Armor/Body_1.nif", 2.0f);
  writeBody("meshes/Armor/Lone_0.nif", 1.0f);
  actor.Set3D(skeleton, false);
  auto* cuirass = new QRNObjectARMO();
  cuirass->SetEditorID("Cuirass");
  cuirass->SetSlotMask(1u << 2);
  (*m_handler)->AddForm(cuirass);
  auto* addon = new QRNObjectARMA();
  addon->SetEditorID("CuirassAddon");
  addon->SetSlotMask(1u << 2);
  addon->GetAddonData().m_weightVariantCount[0] = 2;
  (*m_handler)->AddForm(addon);
  const struct {
    const char* model;
    float weight;
    float x;  // of the shape's second corner; 0 for no 3D
  } cases[] = {{"Armor\\Body_0.nif", 0.0f, 10.0f},   {"Armor\\Body_0.nif", 50.0f, 15.0f},
               {"Armor\\Body_1.nif", 100.0f, 20.0f}, {"Armor\\Body_1.nif", 0.0f, 10.0f},
               {"Armor\\Lone_0.nif", 50.0f, 0.0f}};
  for (const auto& c : cases) {
    addon->GetModelForSex(0).SetModelPath(c.model);
    npc.SetBodyWeight(c.weight);
    BipedAnimPtr held(new BipedAnim(&actor, skeleton));
    held->ResetForSkin(&race, nullptr, 0);
    held->SetArmorAddon(cuirass, addon, &addon->GetModelForSex(0), nullptr);
    held->AttachAll();
    NiAVObject* shown = held->GetObject(2).m_3D;
    if (c.x == 0.0f) {
      EXPECT_EQ(shown, nullptr) << c.model;
      continue;
    }
    ASSERT_NE(shown, nullptr) << c.model;
    auto* shape = NiDynamicCast<NiTriShape>(NiDynamicCast<NiNode>(shown)->GetAt(0));
    ASSERT_NE(shape, nullptr);
    EXPECT_FLOAT_EQ(shape->GetModelData()->GetVertices()[1].x, c.x) << c.model << " " << c.weight;
    char name[128];
    std::snprintf(name, sizeof(name), "CuirassAddon (%08X)[0]/Cuirass (%08X) [%2.0f%%]", addon->GetFormID(),
                  cuirass->GetFormID(), c.weight);
    EXPECT_STREQ(shown->GetName().c_str(), name);
  }
  EXPECT_EQ(m_capture->Count("Problem loading body part for weight morphing 'Armor\\Lone_1.nif'",
                             int(WarningCategory::Models)),
            1);
  // The loaded models stay as they were.
  npc.SetBodyWeight(50.0f);
}

// A carried weapon's body becomes an attachment body with the weapon's
// attach part in its filter word; a weapon without one or off the weapon
// layer is reported; the quiver carries no collision.
TEST_F(BipedAnimTest, CarriedWeaponsGetAttachmentCollisionAndTheQuiverNone) {
  phxWorld::InitPhysics();
  const auto writeCarried = [this](const char* file, NiPointer<phxCollisionObject> collision) {
    NiNodePtr root = new NiNode();
    root->SetName("Carried");
    root->AddExtraData(Parent("WeaponSword"));
    if (collision != nullptr) root->SetCollisionObject(collision);
    WriteModelRoot(file, root);
  };
  writeCarried("meshes/Weapons/Keyed.nif", SampleData::SampleSwordCollision());
  writeCarried("meshes/Weapons/Rock.nif", SampleData::SampleRockCollision());
  writeCarried("meshes/Weapons/Bare.nif", nullptr);
  writeCarried("meshes/Ammo/Quiver.nif", SampleData::SampleSwordCollision());
  actor.Set3D(skeleton, false);
  const struct {
    const char* model;
    const char* warning;  // null: none
  } cases[] = {{"Weapons\\Keyed.nif", nullptr},
               {"Weapons\\Rock.nif", "' needs to have the layer defined as a WEAPON."},
               {"Weapons\\Bare.nif", "' doesn't have any Havok data on it."}};
  for (const auto& c : cases) {
    BipedAnimPtr held(new BipedAnim(&actor, skeleton));
    QRNObjectWEAP* sword = Weapon(1, c.model, "Blade");
    held->ResetForSkin(&race, nullptr, 0);
    held->SetWeapon(sword, false);
    held->AttachAll();
    NiAVObject* shown = held->GetObject(33).m_3D;
    ASSERT_NE(shown, nullptr) << c.model;
    if (c.warning == nullptr) {
      auto* attachment = NiDynamicCast<phxAttachmentCollisionObject>(shown->GetCollisionObject());
      ASSERT_NE(attachment, nullptr);
      EXPECT_EQ(phxUtilFunctions::GetRigidBodyFilterInfo(attachment), (5u & 0xFFFFE088u) | (20u << 8) | 8u);
      EXPECT_EQ(m_capture->Count("Weapon"), 0);
    } else {
      EXPECT_EQ(m_capture->Count(c.warning), 1) << c.model;
    }
  }
  QRNAmmo arrows;
  arrows.SetModelPath("Ammo\\Quiver.nif");
  BipedAnimPtr held(new BipedAnim(&actor, skeleton));
  held->ResetForSkin(&race, nullptr, 0);
  held->SetAmmo(&arrows);
  held->AttachAll();
  ASSERT_NE(held->GetObject(40).m_3D, nullptr);
  EXPECT_EQ(held->GetObject(40).m_3D->GetCollisionObject(), nullptr);
}

// An armour claiming two slots that its one addon covers loads the addon's
// model on both and is reported as wearing it twice.
TEST_F(BipedAnimTest, ArmourClaimingTwoSlotsOfOneAddonIsReportedAsWornTwice) {
  WriteModel("meshes/Armor/Hood.nif", "Hood", "HoodShape");
  actor.Set3D(skeleton, false);
  auto* hood = new QRNObjectARMO();
  hood->SetEditorID("Hood");
  hood->SetSlotMask(0x3);
  (*m_handler)->AddForm(hood);
  auto* addon = new QRNObjectARMA();
  addon->SetSlotMask(0x3);
  addon->GetModelForSex(0).SetModelPath("Armor\\Hood.nif");
  (*m_handler)->AddForm(addon);
  BipedAnimPtr held(new BipedAnim(&actor, skeleton));
  held->ResetForSkin(&race, nullptr, 0);
  held->SetArmorAddon(hood, addon, &addon->GetModelForSex(0), nullptr);
  held->AttachAll();
  EXPECT_NE(held->GetObject(0).m_3D, nullptr);
  EXPECT_NE(held->GetObject(1).m_3D, nullptr);
  EXPECT_EQ(m_capture->Count("' is wearing the geometry 'Armor\\Hood.nif' twice from object 'Hood' in slot "
                             "30 and 31.",
                             int(WarningCategory::MasterFile)),
            1);
}

// Skin shown by armour: flag 21 geometry takes the NPC's skin colour and the
// addon's skin texture; flag 10 geometry gets a tint material of its own
// (flag 21 for 10); without a skin texture each is reported.
TEST_F(BipedAnimTest, SkinGeometryTakesTheSkinColourAndTexture) {
  QXShaderSDM::Startup();
  npc.SetEditorID("Wearer");
  race.SetEditorID("Folk");
  npc.SetTextureLighting(255, 0, 51);
  auto* skinSet = new VLTTextureSet();
  skinSet->SetTexturePath(0, "Actors\\Skin.dds");
  (*m_handler)->AddForm(skinSet);
  QRNObjectARMO body;
  body.SetSlotMask(1u << 2);
  auto* addon = new QRNObjectARMA();
  addon->SetEditorID("BodyAddon");
  addon->SetSlotMask(1u << 2);
  (*m_handler)->AddForm(addon);
  BipedAnim biped(&actor);
  const auto shape = [](uint32_t flag) {
    NiPointer<NiTriShape> made = WorldTest::MakeTriangleShape();
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
    QXLightingShaderMaterial plain;
    QXLightingShaderMaterialFaceTint tint;
    property->SetMaterial(flag == 21 ? static_cast<QXShaderMaterial*>(&tint) : &plain, true);
    property->SetFlag(flag, true);
    made->SetShaderProperty(property);
    return made;
  };
  const auto propertyOf = [](NiGeometry* geometry) {
    return NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty());
  };
  for (const bool withTexture : {true, false}) {
    // A new assignment: a null skin texture would keep the one there.
    biped.ResetForSkin(&race, nullptr, 0);
    biped.SetArmorAddon(&body, addon, &addon->GetModelForSex(0), withTexture ? skinSet : nullptr);
    for (const uint32_t flag : {21u, 10u}) {
      NiPointer<NiTriShape> geometry = shape(flag);
      biped.ApplySkinTextures(geometry, 2);
      QXLightingShaderProperty* property = propertyOf(geometry);
      EXPECT_TRUE(property->GetFlag(21)) << flag;
      EXPECT_FALSE(property->GetFlag(10)) << flag;
      auto* tint = dynamic_cast<QXLightingShaderMaterialFaceTint*>(property->GetLightingMaterial());
      ASSERT_NE(tint, nullptr) << flag;
      EXPECT_FLOAT_EQ(tint->m_afTintColor[0], 1.0f);
      EXPECT_FLOAT_EQ(tint->m_afTintColor[1], 0.0f);
      EXPECT_FLOAT_EQ(tint->m_afTintColor[2], 0.2f);
      if (withTexture) {
        ASSERT_NE(tint->GetTextureSet(), nullptr) << flag;
        EXPECT_STREQ(tint->GetTextureSet()->GetTexturePath(0), "Data\\Textures\\Actors\\Skin.dds") << flag;
      }
    }
  }
  EXPECT_EQ(m_capture->Count("Missing skin tint texture for Biped Object 32 in 'BodyAddon'. Actor 'Wearer', Race "
                             "'Folk'. Please set this in the armor add-on correctly",
                             int(WarningCategory::Textures)),
            1);
  EXPECT_EQ(m_capture->Count("Missing skin texture for Biped Object 32 in 'BodyAddon'. Actor 'Wearer', Race 'Folk'. "
                             "Please set this in the armor add-on correctly",
                             int(WarningCategory::Textures)),
            1);
}

// Skinned armour is bound to the skeleton's bones and goes under its
// "SkinAttachment" node; a bone the skeleton lacks is reported and kept.
TEST_F(BipedAnimTest, SkinnedArmourIsBoundToTheSkeletonsBones) {
  NiNodePtr model = new NiNode();
  model->SetName("Gauntlets");
  NiNodePtr hand = new NiNode();
  hand->SetName("NPC Hand");
  NiNodePtr tail = new NiNode();
  tail->SetName("NPC Tail");
  model->AttachChild(hand);
  model->AttachChild(tail);
  NiPointer<NiTriShape> shape = DismemberedShape("GauntletShape", {32});
  shape->GetSkinInstance()->SetBones({hand, tail});
  model->AttachChild(shape);
  WriteModelRoot("meshes/Armor/Gauntlets.nif", model);
  NiNode* root = NiDynamicCast<NiNode>(skeleton->GetObjectByName(NiFixedString("NPC Root [Root]")));
  NiNodePtr ownHand = new NiNode();
  ownHand->SetName("NPC Hand");
  root->AttachChild(ownHand);
  NiNodePtr attachment = new NiNode();
  attachment->SetName("SkinAttachment");
  root->AttachChild(attachment);
  actor.Set3D(skeleton, false);
  auto* gauntlets = new QRNObjectARMO();
  gauntlets->SetSlotMask(1u << 2);
  (*m_handler)->AddForm(gauntlets);
  auto* addon = new QRNObjectARMA();
  addon->SetSlotMask(1u << 2);
  addon->GetModelForSex(0).SetModelPath("Armor\\Gauntlets.nif");
  (*m_handler)->AddForm(addon);
  BipedAnimPtr held(new BipedAnim(&actor, skeleton));
  held->ResetForSkin(&race, nullptr, 0);
  held->SetArmorAddon(gauntlets, addon, &addon->GetModelForSex(0), nullptr);
  held->AttachAll();
  const BipedObject& object = held->GetObject(2);
  ASSERT_NE(object.m_3D, nullptr);
  EXPECT_TRUE(object.m_skinned);
  EXPECT_EQ(object.m_3D->GetParent(), static_cast<NiNode*>(attachment));
  auto* bound = NiDynamicCast<NiGeometry>(NiDynamicCast<NiNode>(static_cast<NiAVObject*>(object.m_3D))->GetObjectByName(NiFixedString("GauntletShape")));
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->GetSkinInstance()->GetBone(0), static_cast<NiAVObject*>(ownHand));
  // The shader manager prepared the part: its shape, loaded without a shader property, has the default one.
  EXPECT_NE(bound->GetShaderProperty(), nullptr);
  // The part is named as the model database names what it loads.
  EXPECT_EQ(m_capture->Count("Bone 'NPC Tail' not found for part '", int(WarningCategory::Models)), 1);
  EXPECT_EQ(m_capture->Count("Gauntlets.nif'.\r\nRequested by '' model 'Skeleton'.", int(WarningCategory::Models)), 1);
  EXPECT_EQ(m_capture->Count("Bone 'NPC Hand'"), 0);
}

// A carried part's scabbard hangs from the parent node itself and its
// backpack from the skeleton node its "UPB" string names, at the parent's
// scale; the part keeps its other children, packed to the front.
TEST_F(BipedAnimTest, ScabbardAndBackpackMoveToTheirNodes) {
  auto* spine = new NiNode();
  spine->SetName("NPC Spine2 [Spn2]");
  NiNode* root = NiDynamicCast<NiNode>(skeleton->GetAt(0));
  root->AttachChild(spine);
  NiNode* swordNode = NiDynamicCast<NiNode>(root->GetObjectByName(NiFixedString("WeaponSword")));
  swordNode->SetScale(-1.5f);
  NiNodePtr model = new NiNode();
  model->SetName("SwordModel");
  model->AddExtraData(Parent("WeaponSword"));
  for (const char* name : {"Scb", "Blade", "Backpack"}) {
    auto* child = new NiNode();
    child->SetName(name);
    model->AttachChild(child);
  }
  auto* upb = new NiStringExtraData(NiFixedString("UPB"));
  upb->SetValue(NiFixedString("NPC Spine2 [Spn2]"));
  model->GetObjectByName(NiFixedString("Backpack"))->AddExtraData(upb);
  WriteModelRoot("meshes/Weapons/Sheathed.nif", model);
  actor.Set3D(skeleton, false);
  BipedAnimPtr held(new BipedAnim(&actor, skeleton));
  held->ResetForSkin(&race, nullptr, 0);
  held->SetWeapon(Weapon(1, "Weapons\\Sheathed.nif", "Sheathed"), false);
  held->AttachAll();
  auto* shown = NiDynamicCast<NiNode>(static_cast<NiAVObject*>(held->GetObject(33).m_3D));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetParent(), swordNode);
  ASSERT_EQ(shown->GetArrayCount(), 1u);
  EXPECT_STREQ(shown->GetAt(0)->GetName().c_str(), "Blade");
  NiAVObject* scabbard = root->GetObjectByName(NiFixedString("Scb"));
  ASSERT_NE(scabbard, nullptr);
  EXPECT_EQ(scabbard->GetParent(), swordNode);
  NiAVObject* backpack = root->GetObjectByName(NiFixedString("Backpack"));
  ASSERT_NE(backpack, nullptr);
  EXPECT_EQ(backpack->GetParent(), spine);
  EXPECT_FLOAT_EQ(backpack->GetScale(), 1.5f);
}

// A carried weapon's collision joins the physics world of the actor's cell
// and leaves it with the weapon.
TEST_F(BipedAnimTest, CarriedWeaponCollisionFollowsTheActorsCellWorld) {
  phxWorld::InitPhysics();
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.Create3D();
  cell.SetLoadState(QRNObjectCELL::kLoadStateActive);
  cell.InitCellPhysics();
  phxWorld* world = cell.GetPhysicsWorld();
  ASSERT_NE(world, nullptr);
  NiNodePtr model = new NiNode();
  model->SetName("Keyed");
  model->AddExtraData(Parent("WeaponSword"));
  model->SetCollisionObject(SampleData::SampleSwordCollision());
  WriteModelRoot("meshes/Weapons/Keyed.nif", model);
  actor.SetParentCell(&cell);
  actor.Set3D(skeleton, false);
  BipedAnimPtr held(new BipedAnim(&actor, skeleton));
  held->ResetForSkin(&race, nullptr, 0);
  held->SetWeapon(Weapon(1, "Weapons\\Keyed.nif", "Keyed"), false);
  held->AttachAll();
  NiAVObjectPtr shown = held->GetObject(33).m_3D;
  ASSERT_NE(shown, nullptr);
  auto* collision = NiDynamicCast<phxCollisionObject>(shown->GetCollisionObject());
  ASSERT_NE(collision, nullptr);
  EXPECT_TRUE(world->ContainsObject(collision));
  held->RemoveObject(33, true, nullptr);
  EXPECT_FALSE(world->ContainsObject(collision));
  EXPECT_EQ(shown->GetParent(), nullptr);
  held->RemoveAllParts();
  actor.SetParentCell(nullptr);
}

// A torch whose model carries the model flags gets its light form's light,
// which goes out when the torch is put away; a weapon model naming no behaviour graph gets none, and an index past the
// objects is refused.
TEST_F(BipedAnimTest, TorchModelsGetTheirLightAndGraphlessWeaponsNoGraph) {
  NiNodePtr model = new NiNode();
  model->SetName("TorchModel");
  model->AddExtraData(Parent("WeaponSword"));
  model->AddExtraData(new QXXFlags());
  WriteModelRoot("meshes/Lights/Torch.nif", model);
  WriteSword("meshes/Weapons/Plain.nif", Parent("WeaponSword"));
  actor.Set3D(skeleton, false);
  auto* torch = new QRNObjectLIGH();
  torch->SetEditorID("HandTorch");
  torch->SetModelPath("Lights\\Torch.nif");
  (*m_handler)->AddForm(torch);
  BipedAnimPtr held(new BipedAnim(&actor, skeleton));
  held->ResetForSkin(&race, nullptr, 0);
  held->SetLight(torch, false);
  held->AttachAll();
  NiAVObject* shown = held->GetObject(32).m_3D;
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown->GetObjectByName(NiFixedString("HandTorch PtLight")), nullptr);
  EXPECT_EQ(held->GetObject(32).m_graph, nullptr);
  EXPECT_NE(actor.GetLight(), nullptr);
  // Put away, the torch's light goes out.
  held->RemoveObject(32, true, nullptr);
  EXPECT_EQ(actor.GetLight(), nullptr);

  held->ResetForSkin(&race, nullptr, 0);
  held->SetWeapon(Weapon(1, "Weapons\\Plain.nif", "Plain"), false);
  held->AttachAll();
  ASSERT_NE(held->GetObject(33).m_3D, nullptr);
  EXPECT_EQ(held->GetObject(33).m_graph, nullptr);
  QXFixedString file;
  EXPECT_FALSE(held->FindWeaponGraphFile(33, file));
  EXPECT_FALSE(held->FindWeaponGraphFile(0, file));
  EXPECT_FALSE(held->FindWeaponGraphFile(41, file));
  EXPECT_EQ(m_capture->Count("Precondition: The BIPED_OBJECT should not be out of range."), 1);
  EXPECT_EQ(m_capture->Count("Unable to map animation graph manager"), 0);
}

// A part the model loader loaded is parented at its "Prn" node and named
// after its item; without the loader's record for it nothing happens.
TEST_F(BipedAnimTest, LoadedPartsAttachAtTheirParentNodes) {
  actor.Set3D(skeleton, false);
  BipedAnimPtr held(new BipedAnim(&actor, skeleton));
  QRNObjectWEAP* sword = Weapon(1, "Weapons\\Loaded.nif", "Loaded");
  held->ResetForSkin(&race, nullptr, 0);
  held->SetWeapon(sword, false);
  NiNodePtr part = new NiNode();
  part->AddExtraData(Parent("WeaponSword"));
  held->AttachLoadedPart(nullptr, part, 33);
  EXPECT_EQ(held->GetObject(33).m_3D, nullptr);
  EXPECT_EQ(part->GetParent(), nullptr);
  const BipedAnim::PreloadedPart preloaded;
  held->AttachLoadedPart(&preloaded, part, 33);
  EXPECT_EQ(held->GetObject(33).m_3D, static_cast<NiAVObject*>(part));
  ASSERT_NE(part->GetParent(), nullptr);
  EXPECT_STREQ(part->GetParent()->GetName().c_str(), "WeaponSword");
  char name[64];
  std::snprintf(name, sizeof(name), "Loaded (%08X)", sword->GetFormID());
  EXPECT_STREQ(part->GetName().c_str(), name);
}

// A part hung at its parent node fades with the skeleton's fade node and
// waits in the scene's relight list until it is put away.
TEST_F(BipedAnimTest, HungPartsFadeWithTheSkeletonAndAreLitByTheScene) {
  // The main scene for the test's scope, unless one is up already.
  struct SceneScope {
    SceneScope() : own(ShadowSceneNode::Get(0) == nullptr) {
      if (own) ShadowSceneNode::CreateMain();
    }
    ~SceneScope() {
      if (own) ShadowSceneNode::DestroyMain();
    }
    bool own;
  } scope;
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  ASSERT_NE(scene, nullptr);
  NiPointer<QXFadeNode> fading = new QXFadeNode();
  NiNodePtr root = new NiNode();
  root->SetName("NPC Root [Root]");
  fading->AttachChild(root);
  NiNodePtr hand = new NiNode();
  hand->SetName("WeaponSword");
  root->AttachChild(hand);
  actor.Set3D(fading, false);
  BipedAnimPtr held(new BipedAnim(&actor, fading));
  held->ResetForSkin(&race, nullptr, 0);
  held->SetWeapon(Weapon(1, "Weapons\\Faded.nif", "Faded"), false);
  NiNodePtr part = new NiNode();
  part->AddExtraData(Parent("WeaponSword"));
  NiPointer<NiTriShape> blade = WorldTest::MakeTriangleShape();
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
  blade->SetShaderProperty(property);
  part->AttachChild(blade);
  const BipedAnim::PreloadedPart preloaded;
  held->AttachLoadedPart(&preloaded, part, 33);
  ASSERT_EQ(part->GetParent(), static_cast<NiNode*>(hand));
  EXPECT_EQ(property->GetFadeNode(), static_cast<QXFadeNode*>(fading));
  EXPECT_TRUE(scene->IsObjectRegistered(part, false));
  held->RemoveObject(33, true, nullptr);
  EXPECT_EQ(part->GetParent(), nullptr);
  EXPECT_FALSE(scene->IsObjectRegistered(part, false));
}

// A head part with FaceGen morphs (the TRI beside its model) gets geometry
// of its own: a plain one its geometry data (a child that is not geometry
// is reported), a skinned one its data and skin as well.
TEST_F(BipedAnimTest, HeadPartsWithMorphsGetGeometryOfTheirOwn) {
  // FaceGen's databases and manager for the test's scope.
  struct FaceGenScope {
    FaceGenScope() {
      QXFaceGenDB::Init();
      QXFaceGenStaticData::Create();
      QXFaceGenManager::InstallManager();
    }
    ~FaceGenScope() {
      QXFaceGenManager::GetModels().Clear();
      QXFaceGenManager::Install({});
      QXFaceGenStaticData::Destroy();
      QXFaceGenDB::Shutdown();
    }
  } faceGen;
  NiNodePtr model = new NiNode();
  model->SetName("Hood");
  model->AddExtraData(Parent("WeaponSword"));
  NiPointer<NiTriShape> cloth = WorldTest::MakeTriangleShape();
  cloth->SetName("HoodShape");
  model->AttachChild(cloth);
  auto* plume = new NiNode();
  plume->SetName("Plume");
  model->AttachChild(plume);
  // Under both spellings of the meshes folder: the biped's and FaceGen's.
  WriteModelRoot("meshes/Armor/Hood.nif", model);
  WriteModelRoot("Meshes/Armor/Hood.nif", model);
  // Three base vertices (the triangle's) and one morph lifting the first.
  FaceGenFileWriter::TriFile tri;
  tri.vertices = {-10, -20, -30, 10, 20, 30, 0, 0, 0};
  FaceGenFileWriter::TriDiffMorph lift;
  lift.name = "Lift";
  lift.scale = 0.01f;
  lift.deltas = {0, 0, 100, 0, 0, 0, 0, 0, 0};
  tri.diffMorphs = {lift};
  const std::vector<uint8_t> bytes = FaceGenFileWriter::WriteTri(tri);
  for (const char* file : {"meshes/Armor/Hood.tri", "Meshes/Armor/Hood.tri"}) {
    m_folder.Write(file, std::string(bytes.begin(), bytes.end()));
  }
  auto* hood = new QRNObjectARMO();
  hood->SetSlotMask(1u << 1);
  (*m_handler)->AddForm(hood);
  auto* addon = new QRNObjectARMA();
  addon->SetSlotMask(1u << 1);
  addon->GetModelForSex(0).SetModelPath("Armor\\Hood.nif");
  addon->GetModelForSex(0).SetModelFlags(1);
  (*m_handler)->AddForm(addon);
  actor.Set3D(skeleton, false);
  BipedAnimPtr held(new BipedAnim(&actor, skeleton));
  QXFaceGenModelPtr holder;
  held->ResetForSkin(&race, nullptr, 0);
  held->SetArmorAddon(hood, addon, &addon->GetModelForSex(0), nullptr);
  ASSERT_NE(held->LoadHeadMorphs(1, holder), nullptr);
  held->AttachAll();
  NiAVObjectPtr shown = held->GetObject(1).m_3D;
  ASSERT_NE(shown, nullptr);
  auto* own = NiDynamicCast<NiGeometry>(shown->GetObjectByName(NiFixedString("HoodShape")));
  ASSERT_NE(own, nullptr);
  NiPointer<NiNode> loaded;
  ASSERT_TRUE(QRNModelDB::RequestModel(addon, "Armor\\Hood.nif", loaded));
  auto* shared = NiDynamicCast<NiGeometry>(loaded->GetObjectByName(NiFixedString("HoodShape")));
  ASSERT_NE(shared, nullptr);
  EXPECT_NE(own->GetModelData(), shared->GetModelData());
  EXPECT_EQ(m_capture->Count("NIF contains non-geometry at root: 'Armor\\Hood.nif'", int(WarningCategory::FaceGen)), 1);

  // The loader's skinned copy of the same part.
  held->RemoveObject(1, false, nullptr);
  NiNodePtr skinned = new NiNode();
  NiPointer<NiTriShape> shape = DismemberedShape("HoodSkin", {31});
  NiGeometryData* data = shape->GetModelData();
  NiSkinInstance* skin = shape->GetSkinInstance();
  skinned->AttachChild(shape);
  const BipedAnim::PreloadedPart preloaded;
  held->AttachLoadedPart(&preloaded, skinned, 1);
  EXPECT_TRUE(held->GetObject(1).m_skinned);
  EXPECT_NE(shape->GetModelData(), data);
  EXPECT_NE(shape->GetSkinInstance(), skin);
  EXPECT_NE(shape->GetSkinInstance(), nullptr);
}

// Queueing loads every object's model in the background: an addon's model
// and, when it is weight-morphed, its twin; an addon-only slot and an empty
// object queue nothing.
TEST_F(BipedAnimTest, QueuedModelsLoadInTheBackground) {
  WriteModel("meshes/Armor/Queued_0.nif", "Light", "LightChild");
  WriteModel("meshes/Armor/Queued_1.nif", "Heavy", "HeavyChild");
  WriteSword("meshes/Weapons/Queued.nif", Parent("WeaponSword"));
  StartWorld();
  IOManager* manager = IOManager::GetSingleton();
  ASSERT_NE(manager, nullptr);
  manager->RegisterEntryDB(QXModelDB::GetSingleton());
  auto* cuirass = new QRNObjectARMO();
  cuirass->SetSlotMask(1u << 2);
  (*m_handler)->AddForm(cuirass);
  auto* addon = new QRNObjectARMA();
  addon->SetSlotMask(1u << 2);
  addon->GetAddonData().m_weightVariantCount[0] = 2;
  addon->GetModelForSex(0).SetModelPath("Armor\\Queued_0.nif");
  (*m_handler)->AddForm(addon);
  BipedAnimPtr held(new BipedAnim(&actor, nullptr));
  held->ResetForSkin(&race, nullptr, 0);
  held->SetArmorAddon(cuirass, addon, &addon->GetModelForSex(0), nullptr);
  held->SetWeapon(Weapon(1, "Weapons\\Queued.nif", "Queued"), false);
  ASSERT_FALSE(QRNModelDB::HasModel("Armor\\Queued_1.nif"));
  held->QueueModels(2, nullptr);
  manager->WaitForCompletion(2);
  for (const char* path : {"Armor\\Queued_0.nif", "Armor\\Queued_1.nif", "Weapons\\Queued.nif"}) {
    bool loaded = false;
    for (int i = 0; i < 2000 && !loaded; ++i) {
      loaded = QRNModelDB::HasModel(path);
      if (!loaded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(loaded) << path;
  }
  EXPECT_EQ(m_capture->Count("Context has not been set up properly."), 0);
}

// A weapon whose model names a behaviour graph gets a graph of its own,
// bound to its 3D, and loses it when the weapon is put away.
TEST_F(BipedAnimTest, AWeaponWhoseModelNamesAGraphGetsItsOwn) {
  // The animation system and the behaviour file database for the test's scope.
  struct AnimationScope {
    AnimationScope() {
      InitAnimationSystem();
      QXhkbHkxDB::Initialize();
    }
    ~AnimationScope() {
      QXhkbHkxDB::Shutdown();
      ShutdownAnimationSystem();
    }
  } animation;
  SampleData::Result written;
  ASSERT_TRUE(SampleData::WriteSampleBehaviorProject(m_folder.Path(), written)) << written.m_error;
  // Under the one spelling of the meshes folder the fixture's models use.
  std::filesystem::rename(m_folder.Path() + "/Meshes/Actors", m_folder.Path() + "/meshes/Actors");
  NiNodePtr model = new NiNode();
  model->SetName("Staff");
  model->AddExtraData(Parent("WeaponSword"));
  auto* graphFile = new QXBehaviorGraphExtraData();
  graphFile->SetName(NiFixedString("BGED"));
  graphFile->SetBehaviorGraphFile(NiFixedString("Actors\\Sample\\Sample.hkx"));
  model->AddExtraData(graphFile);
  for (const char* bone : {"Bip01", "Bip01 Spine", "Bip01 Head"}) {
    auto* node = new NiNode();
    node->SetName(bone);
    model->AttachChild(node);
  }
  WriteModelRoot("meshes/Weapons/Animated.nif", model);
  actor.Set3D(skeleton, false);
  {
    BipedAnimPtr held(new BipedAnim(&actor, skeleton));
    held->ResetForSkin(&race, nullptr, 0);
    QRNObjectWEAP* staff = Weapon(1, "Weapons\\Animated.nif", "Animated");
    staff->GetWeaponData().m_speed = 1.25f;
    held->SetWeapon(staff, false);
    held->AttachAll();
    const BipedObject& object = held->GetObject(33);
    ASSERT_NE(object.m_3D, nullptr);
    ASSERT_NE(object.m_graph, nullptr);
    EXPECT_TRUE(object.m_graph->HasAnimationGraphManager());
    // The graph swings at the weapon's speed.
    int32_t word = 0;
    ASSERT_TRUE(object.m_graph->GetGraphVariableFloat("weaponSpeedMult", word));
    float speed = 0.0f;
    std::memcpy(&speed, &word, sizeof(speed));
    EXPECT_FLOAT_EQ(speed, 1.25f);
    QXFixedString file;
    EXPECT_TRUE(held->FindWeaponGraphFile(33, file));
    EXPECT_EQ(m_capture->Count("Unable to map animation graph manager"), 0);
    held->RemoveObject(33, true, nullptr);
    EXPECT_EQ(held->GetObject(33).m_graph, nullptr);
  }
}
