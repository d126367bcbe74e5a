// The form components' hooks as start-up leaves them: every hook whose
// provider is built is installed by the registration the editor and the test
// programs run (RegisterWorldFormFactories), each answering as its provider
// does; and a texture swap on a reference's loaded model retextures only that
// reference's geometry.

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"

#include <memory>
#include <string>

#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/PackageOwnerQuest.h"
#include "QRNShared/FormComponents/QRNAIForm.h"
#include "QRNShared/LightRecordTestSupport.h"
#include "FormComponentTestSupport.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNEnchantableForm.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNSpellList.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTBipedObjectForm.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTIdleCollection.h"
#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/Magic/EnchantmentItem.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/Magic/MagicItem.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

namespace {

// One row per hook setter of the form components: what provides its answer
// and whether that provider is built, and whether the hook is installed now.
struct ComponentHookRow {
  const char* m_setter;
  const char* m_provider;
  bool m_providerBuilt;
  bool (*m_installed)();
};

const ComponentHookRow kComponentHooks[] = {
    {"SetTextureSwapShaderFunction", "VLTTextureSet::RetextureGeometry", true,
     [] { return GetTextureSwapShaderFunction() == &VLTTextureSet::RetextureGeometry; }},
    {"QRNLeveledList::SetGlobalValueFunction", "QRNGlobal::GetValueOf", true,
     [] { return QRNLeveledList::GetGlobalValueFunction() == &QRNGlobal::GetValueOf; }},
    {"SetIsCarriedLightFunction", "QRNObjectLIGH::CanBeCarried", true,
     [] { return GetIsCarriedLightFunction() == &QRNObjectLIGH::CanBeCarried; }},
    {"SetFullNameCarriedLightFunction", "QRNObjectLIGH::CanBeCarried", true,
     [] { return GetFullNameCarriedLightFunction() == &QRNObjectLIGH::CanBeCarried; }},
    {"SetEnchantmentValidityFunction", "EnchantmentItem::IsValidEnchantmentFor", true,
     [] { return GetEnchantmentValidityFunction() == &EnchantmentItem::IsValidEnchantmentFor; }},
    {"SetAIAttributeNamesFunction", "GetActorValueEnumerationText", true,
     [] { return GetAIAttributeNamesFunction() == &GetActorValueEnumerationText; }},
    {"SetPackageOwnerQuestFunction", "GetKeptPackageOwnerQuest (the package's QNAM)", true,
     [] { return GetPackageOwnerQuestFunction() == &GetKeptPackageOwnerQuest; }},
    {"VLTBipedObjectForm::SetSlotNameFunction", "QRNRace::GetBipedObjectName", true,
     [] {
       return VLTBipedObjectForm::GetSlotNameFunction() ==
              static_cast<const char* (*)(QRNForm*, uint32_t)>(&QRNRace::GetBipedObjectName);
     }},
    {"SetFormListEntriesFunction", "VLTListForm::GetMembers", true,
     [] { return GetFormListEntriesFunction() == &VLTListForm::GetMembers; }},
    {"SetNPCWeightFunction", "the NPC class's weight (NAM7)", true, [] { return GetNPCWeightFunction() != nullptr; }},
    {"SetMagicItemCostFunction", "MagicItem::GetCostOf", true,
     [] { return GetMagicItemCostFunction() == &MagicItem::GetCostOf; }},
    {"SetSpellCostFunction", "MagicItem::GetSpellCostOf", true,
     [] { return GetSpellCostFunction() == &MagicItem::GetSpellCostOf; }},
    {"SetDestructibleActorHealthFunction", "the NPC's health actor value", true,
     [] { return GetDestructibleActorHealthFunction() != nullptr; }},
    {"SetIdleAnimationEventFunction", "the idle form class (QRNIdleForm)", true,
     [] { return GetIdleAnimationEventFunction() != nullptr; }},
    {"SetIdleFirstFlagFunction", "the idle form class (QRNIdleForm)", true,
     [] { return GetIdleFirstFlagFunction() != nullptr; }},
};

}  // namespace

TEST(FormComponentHooks, StartUpInstallsEveryHookWhoseProviderIsBuiltAndNoOther) {
  // The test program's main ran the start-up registration; running it again changes nothing.
  for (int pass = 0; pass < 2; ++pass) {
    for (const ComponentHookRow& row : kComponentHooks) {
      EXPECT_EQ(row.m_installed(), row.m_providerBuilt)
          << row.m_setter << " (" << row.m_provider << ")" << (row.m_providerBuilt ? " has no production caller" : "");
    }
    RegisterWorldFormFactories();
  }
}

TEST(FormComponentHooks, TheInstalledHooksAnswerAsTheirProviders) {
  // An NPC's destruction health is its health actor value, with its race's starting health.
  QRNRace race;
  race.GetRaceData().m_startingHealth = 40.0f;
  QRNNPC npc;
  npc.SetRace(&race);
  const float health = npc.GetActorValue(QRNClass::kHealthValue);
  EXPECT_GE(health, 40.0f);
  EXPECT_EQ(GetDestructibleActorHealth(&npc, -1), int32_t(health));
  EXPECT_EQ(GetDestructibleActorHealth(&race, -1), 0);  // not an NPC

  // A leveled list's chance none follows its global's value (low 8 bits of 300 give 44).
  QRNGlobal global;
  global.SetValue(300.9f);
  TestLevItem list;
  list.QRNLeveledList::InitComponent();
  list.SetLVLD(10);
  EXPECT_EQ(list.GetChanceNone(), 10);
  list.SetChanceNoneGlobal(&global);
  EXPECT_EQ(list.GetChanceNone(), 44);
  global.SetValue(25.0f);
  EXPECT_EQ(list.GetChanceNone(), 25);
  // A global still kept as read has no value to give.
  QRNPlaceholderForm keptGlobal(kFormTypeGLOB);
  list.SetChanceNoneGlobal(&keptGlobal);
  EXPECT_EQ(list.GetChanceNone(), 0);

  // A light is an inventory item by its carry flag.
  LightRecords lights;
  EXPECT_TRUE(IsInventoryItem(lights.Load(0x2, false)));
  EXPECT_TRUE(IsInventoryItem(lights.Load(0x402, true)));
  EXPECT_FALSE(IsInventoryItem(lights.Load(0x400, false)));

  // Enchantments: armour takes casting type 0 with delivery 0, explosions any;
  // an enchantment still kept as read is not judged.
  EnchantmentItem self;
  self.SetCastingType(0);
  self.SetDelivery(0);
  EnchantmentItem touch;
  touch.SetCastingType(1);
  touch.SetDelivery(1);
  QRNPlaceholderForm keptEnchantment(kFormTypeENCH);
  QRNPlaceholderForm armour(26);
  QRNPlaceholderForm explosion(87);
  struct EnchantmentCase {
    const QRNForm* m_enchantment;
    const QRNForm* m_object;
    bool m_valid;
  };
  const EnchantmentCase enchantments[] = {{&self, &armour, true},     {&touch, &armour, false},
                                          {&touch, &explosion, true}, {&keptEnchantment, &armour, true}};
  for (const EnchantmentCase& c : enchantments) {
    EXPECT_EQ(IsValidEnchantmentForObject(c.m_enchantment, c.m_object), c.m_valid)
        << c.m_enchantment->GetFormType() << " on " << c.m_object->GetFormType();
  }

  // The AI attribute combos take the actor value's step names.
  ActorValueTable::GetSingleton()->Fill();
  const AIAttributeNamesFunction names = GetAIAttributeNamesFunction();
  ASSERT_NE(names, nullptr);
  EXPECT_STREQ(names(0, 2), "Very Aggressive");
  EXPECT_EQ(names(0, 4), nullptr);
  EXPECT_STREQ(names(1, 4), "Foolhardy");
  EXPECT_EQ(names(2, 0), nullptr);  // energy has no steps
  EXPECT_EQ(names(164, 0), nullptr);
  ActorValueTable::GetSingleton()->Clear();
}

namespace {

// A static: a model with texture swaps.
using SwapStatic = QRNObjectSTAT;

class TextureSwapOnLoadedModelTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    QXShaderSDM::Startup();
    // The lighting property's block, as the editor's start-up registers it.
    QXShaderManager::RegisterClasses();
    WriteWallModel("meshes/Wall.nif");
  }

  // Root "Wall": "Brick" (0) and "Trim" (1), both lit with one shared
  // material whose diffuse map is "textures\brick.dds".
  void WriteWallModel(const std::string& relative) {
    NiNodePtr root = new NiNode;
    root->SetName("Wall");
    QXLightingShaderMaterial material;
    NiPointer<QXShaderTextureSet> textures = QXShaderTextureSet::Create();
    textures->SetTexturePath(0, "textures\\brick.dds");
    material.SetTextureSet(textures);
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
    property->SetMaterial(&material);
    NiPointer<NiTriShapeData> data = new NiTriShapeData;
    NiPoint3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    data->SetData(3, vertices, nullptr, nullptr, nullptr, 0);
    uint16_t triangle[] = {0, 1, 2};
    data->SetTriangles(1, triangle);
    for (const char* name : {"Brick", "Trim"}) {
      NiPointer<NiTriShape> shape = new NiTriShape(data);
      shape->SetName(name);
      shape->SetShaderProperty(property);
      root->AttachChild(shape);
    }
    QXStream stream;
    stream.InsertObject(root);
    m_folder.Write(relative, "");
    ASSERT_TRUE(stream.SaveToFile((m_folder.Path() + "/" + relative).c_str()));
    stream.RemoveAllObjects();
  }

  // The diffuse path of the geometry's lighting material ("" without one).
  static std::string DiffusePath(NiAVObject* root, uint32_t child) {
    NiNode* node = root != nullptr ? root->IsNode() : nullptr;
    NiGeometry* geometry = node != nullptr && child < node->GetArrayCount() ? node->GetAt(child)->IsGeometry() : nullptr;
    auto* property = geometry != nullptr ? NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty()) : nullptr;
    QXLightingShaderMaterial* material = property != nullptr ? property->GetLightingMaterial() : nullptr;
    const char* path = material != nullptr && material->GetTextureSet() != nullptr
                           ? material->GetTextureSet()->GetTexturePath(0)
                           : nullptr;
    return path != nullptr ? path : "";
  }
};

}  // namespace

TEST_F(TextureSwapOnLoadedModelTest, ASwappedGeometryOfAReferenceTakesTheTextureSetAndNothingElseChanges) {
  ASSERT_EQ(GetTextureSwapShaderFunction(), &VLTTextureSet::RetextureGeometry);
  auto* moss = new VLTTextureSet;
  moss->SetEditorID("MossSet");
  moss->SetTexturePath(0, "Architecture\\Moss_d.dds");
  (*m_handler)->AddForm(moss);
  auto* mossy = new SwapStatic;
  mossy->SetEditorID("MossyWall");
  mossy->QRNModelTextureSwap::SetModelPath("Wall.nif");
  mossy->AddSwap("Trim", 1, moss);
  (*m_handler)->AddForm(mossy);
  auto* plain = new SwapStatic;
  plain->SetEditorID("PlainWall");
  plain->QRNModelTextureSwap::SetModelPath("Wall.nif");
  (*m_handler)->AddForm(plain);

  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  QRNObjectCELL* cell = Cell(0, 0);
  QRNObjectREFR* swapped = Place(cell, mossy);
  QRNObjectREFR* other = Place(cell, plain);
  swapped->SetFlags(swapped->GetFlags() | QRNForm::kFlagTemporary);
  other->SetFlags(other->GetFlags() | QRNForm::kFlagTemporary);
  NiAVObject* swappedRoot = swapped->Load3D();
  NiAVObject* otherRoot = other->Load3D();
  ASSERT_NE(swappedRoot, nullptr);
  ASSERT_NE(otherRoot, nullptr);

  // The swapped geometry shows the set's diffuse map; its neighbour, the
  // other reference's copy and the loaded model itself keep the model's.
  EXPECT_EQ(DiffusePath(swappedRoot, 1), "Data\\Textures\\Architecture\\Moss_d.dds");
  EXPECT_EQ(DiffusePath(swappedRoot, 0), "textures\\brick.dds");
  EXPECT_EQ(DiffusePath(otherRoot, 1), "textures\\brick.dds");
  NiPointer<NiNode> model;
  ASSERT_TRUE(QRNModelDB::RequestModel(plain, "Wall.nif", model));
  EXPECT_EQ(DiffusePath(model, 1), "textures\\brick.dds");
  EXPECT_EQ(m_capture->CountText("Not all texture swaps were performed."), 0);
  swapped->Set3D(nullptr, false);
  other->Set3D(nullptr, false);
}
