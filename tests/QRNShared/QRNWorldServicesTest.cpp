// The world manager's scene services: load categories of lights, light
// counting, texture images, the reference display pass and grass around the
// centre.

#include "QRNShared/FileIO/QRN.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiSpotLight.h"
#include "QRNShared/ExtraData/ExtraLight.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/LightRecordTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/WorldTestSupport.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXGrassShader.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXSystem/TemporaryWorkingFolder.h"


using record_test::SwappedBytes;

namespace {

class QRNWorldServicesTest : public WorldTest::WorldFixture {};

// A texture without renderer data.
class PlainTexture : public NiTexture {
 public:
  PlainTexture() = default;
};

}  // namespace

TEST(QRNWorldServices, CarriedLightsLoadWithTheItemsAndOthersAsPlainReferences) {
  LightRecords records;
  struct Case {
    uint32_t flags;
    bool swap;
    uint32_t dataSize;
    uint32_t category;
  };
  const Case cases[] = {{0x0, false, 48, 1},    {0x2, false, 48, 2},    {0x402, false, 48, 2},
                        {0x400, false, 48, 1},  {0x2, true, 48, 2},     {0x4, true, 48, 1},
                        {0x2, false, 14, 1}};  // a DATA too short for the flags reads as none
  for (const Case& test : cases) {
    QRNForm* light = records.Load(test.flags, test.swap, test.dataSize);
    EXPECT_EQ(QRN::GetReferenceLoadCategory(light), test.category) << test.flags << " " << test.swap;
    EXPECT_EQ(QRNObjectLIGH::GetLightFlags(light), test.dataSize >= 16 ? test.flags : 0u);
  }
  // Other forms have no light flags.
  QRNBoundObject misc(kFormTypeMISC);
  EXPECT_EQ(QRNObjectLIGH::GetLightFlags(&misc), 0u);
}

TEST(QRNWorldServices, CountLightsFindsEveryLightOfTheSubtree) {
  NiNodePtr root = new NiNode();
  NiNodePtr branch = new NiNode();
  root->AttachChild(branch);
  root->AttachChild(new NiPointLight());
  branch->AttachChild(new NiSpotLight());
  branch->AttachChild(new NiNode());
  EXPECT_EQ(QRN::CountLights(root), 2u);
  EXPECT_EQ(QRN::CountLights(branch), 1u);
  EXPECT_EQ(QRN::CountLights(nullptr), 0u);
}

TEST_F(QRNWorldServicesTest, AMissingTextureImageIsReportedUnlessSilent) {
  NiPointer<NiTexture> texture = new PlainTexture();
  EXPECT_FALSE(QRN::SaveTextureToFile(texture, "plain.dds", 4));  // nothing the renderer holds
  EXPECT_FALSE(QRN::SaveTextureToFile(nullptr, "none.dds", 4));
  EXPECT_FALSE(QRN::CreateTextureImage("textures\\missing\\none.dds", texture, true, false));
  EXPECT_EQ(texture, nullptr);  // the texture held before is released
  EXPECT_EQ(m_capture->Count("CreateTextureImage"), 0);
  EXPECT_FALSE(QRN::CreateTextureImage("textures\\missing\\none.dds", texture, false, false));
  EXPECT_EQ(m_capture->Count("QRN::CreateTextureImage unable to create image for \"textures\\missing\\none.dds\".",
                             int(WarningCategory::Models)),
            1);
}

TEST_F(QRNWorldServicesTest, TheReferenceDisplayHidesIgnoredAndEditorHiddenReferencesButNotRoomMarkers) {
  QRN* world = StartWorld();
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  QRNForm* previousRoom = QRNBuiltInForms::Get(BuiltInForm::RoomMarker);
  QRNObjectSTAT* roomMarker = MakeStatic("RoomMarker", "");
  QRNBuiltInForms::Set(BuiltInForm::RoomMarker, roomMarker);
  QRNObjectSTAT* chair = MakeStatic("Chair", "");
  QRNObjectREFR* plain = Place(hall, chair);
  QRNObjectREFR* ignored = Place(hall, chair);
  QRNObjectREFR* hidden = Place(hall, chair);
  QRNObjectREFR* room = Place(hall, roomMarker);
  world->SetInteriorCell(hall, nullptr);
  for (QRNObjectREFR* reference : {plain, ignored, hidden, room}) {
    if (reference->Get3D() == nullptr) reference->Set3D(NiNodePtr(new NiNode()), false);
    reference->Get3D()->SetAppCulled(true);
  }
  ignored->SetFlags(ignored->GetFlags() | QRNObjectCELL::kFlagIgnored);
  hidden->SetEditorHidden(true);
  world->HideIgnoredReferences();
  EXPECT_FALSE(plain->Get3D()->GetAppCulled());
  EXPECT_TRUE(ignored->Get3D()->GetAppCulled());
  EXPECT_TRUE(hidden->Get3D()->GetAppCulled());
  EXPECT_TRUE(room->Get3D()->GetAppCulled());  // rooms follow their own switch
  QRNBuiltInForms::Set(BuiltInForm::RoomMarker, previousRoom);
}

TEST_F(QRNWorldServicesTest, GrassFollowsTheCellRadiusAroundTheCentre) {
  Setting* radius = INISettingCollection::GetSingleton()->Find("iGrassCellRadius:Grass");
  ASSERT_NE(radius, nullptr);
  const int32_t old = radius->GetInt();
  radius->SetInt(1);
  VLTGrassManager::Destroy();
  VLTGrassManager* grass = VLTGrassManager::Create();
  EXPECT_EQ(grass->GetCellRadius(), 1);
  QRN* world = StartWorld();
  // Cells with grass within two cells of (0, 0).
  const auto grassCells = [&] {
    uint32_t count = 0;
    for (int32_t x = -2; x <= 2; ++x)
      for (int32_t y = -2; y <= 2; ++y) count += grass->HasCellGrass(Cell(x, y)) ? 1 : 0;
    return count;
  };
  world->AddGrassAroundCentre();  // no centre yet
  EXPECT_EQ(grassCells(), 0u);
  world->SetWorldSpace(m_worldSpace, true);
  const float position[2] = {100.0f, 100.0f};
  world->SetExteriorCentre(position, false);
  world->AddGrassAroundCentre();
  EXPECT_EQ(grassCells(), 9u);
  EXPECT_TRUE(grass->HasCellGrass(Cell(1, -1)));
  EXPECT_FALSE(grass->HasCellGrass(Cell(2, 0)));
  world->RemoveGrassAroundCentre();
  EXPECT_EQ(grassCells(), 0u);
  VLTGrassManager::Destroy();
  radius->SetInt(old);
}

TEST_F(QRNWorldServicesTest, LoadingTheGridShowsEachCellAndEndsTheLoadingTextWhenDone) {
  static std::vector<std::string> lines;
  lines.clear();
  QRN::SetStatusTextFunction([](int part, const char* text) {
    if (part == 3) lines.push_back(text);
  });
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  const float position[2] = {100.0f, 100.0f};
  world->SetExteriorCentre(position, true);
  QRN::SetStatusTextFunction(nullptr);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front().rfind("读取中单元...", 0), 0u) << lines.front();
  EXPECT_EQ(lines.back(), "");
}

TEST_F(QRNWorldServicesTest, AnObjectGivesItsLoadedReferencesItsNewModel) {
  QRN* world = StartWorld();
  QRNObjectSTAT* statue = MakeStatic("Statue", "Box.nif");
  QRNObjectREFR* placed = Place(Cell(0, 0), statue);
  QRNObjectREFR* unloaded = Place(Cell(5, 5), statue);
  world->SetWorldSpace(m_worldSpace, true);
  const float position[2] = {100.0f, 100.0f};
  world->SetExteriorCentre(position, false);
  WaitForModels();
  ASSERT_NE(placed->Get3D(), nullptr);
  NiAVObject* before = placed->Get3D();
  ASSERT_EQ(unloaded->Get3D(), nullptr);
  WriteModel("meshes/Urn.nif", "Urn", "UrnChild");
  statue->SetModelPath("Urn.nif");
  statue->ReloadReferences3D();
  WaitForModels();
  ASSERT_NE(placed->Get3D(), nullptr);
  EXPECT_NE(placed->Get3D(), before);
  NiNode* root = placed->Get3D()->IsNode();
  ASSERT_NE(root, nullptr);
  ASSERT_GT(root->GetArrayCount(), 0u);
  EXPECT_STREQ(root->GetAt(0)->GetName().c_str(), "UrnChild");
  EXPECT_EQ(unloaded->Get3D(), nullptr);  // references without 3D stay so
}

// The reload follows the object's reference list: a reference loaded by the
// cells' model queue is listed, and so is one whose 3D the object built
// outside any cell (which no walk of the cells' references finds); both get
// the new model, and each stays listed once.
TEST_F(QRNWorldServicesTest, TheReloadGivesEveryListedReferenceTheNewModelInACellOrNot) {
  QRN* world = StartWorld();
  QRNObjectSTAT* statue = MakeStatic("Statue", "Box.nif");
  QRNObjectREFR* placed = Place(Cell(0, 0), statue);
  world->SetWorldSpace(m_worldSpace, true);
  const float position[2] = {100.0f, 100.0f};
  world->SetExteriorCentre(position, false);
  WaitForModels();
  ASSERT_NE(placed->Get3D(), nullptr);
  EXPECT_TRUE(statue->IsReferenceListed(placed));
  EXPECT_EQ(statue->GetReferenceCount(), 1u);
  std::unique_ptr<QRNObjectREFR> loose(new QRNObjectREFR());
  loose->SetBaseObject(statue);
  ASSERT_NE(loose->Load3D(), nullptr);
  ASSERT_EQ(loose->GetParentCell(), nullptr);
  EXPECT_TRUE(statue->IsReferenceListed(loose.get()));
  EXPECT_EQ(statue->GetReferenceCount(), 2u);
  WriteModel("meshes/Urn.nif", "Urn", "UrnChild");
  statue->SetModelPath("Urn.nif");
  statue->ReloadReferences3D();
  for (QRNObjectREFR* reference : {placed, loose.get()}) {
    ASSERT_NE(reference->Get3D(), nullptr);
    NiNode* root = reference->Get3D()->IsNode();
    ASSERT_NE(root, nullptr);
    ASSERT_GT(root->GetArrayCount(), 0u);
    EXPECT_STREQ(root->GetAt(0)->GetName().c_str(), "UrnChild");
    EXPECT_TRUE(statue->IsReferenceListed(reference));
  }
  EXPECT_EQ(statue->GetReferenceCount(), 2u);
  // Its 3D dropped, a reference leaves the list.
  loose->Set3D(nullptr, false);
  EXPECT_FALSE(statue->IsReferenceListed(loose.get()));
  EXPECT_EQ(statue->GetReferenceCount(), 1u);
}

// Given a new model while references show it, an object takes its bounds
// from the new model (the old ones would outline the old model); without
// references it only takes the path.
TEST_F(QRNWorldServicesTest, ANewModelGivesAnObjectWithLoadedReferencesTheNewModelsBounds) {
  QRN* world = StartWorld();
  // One triangle spanning (-10, -20, -30) to (40, 50, 60).
  const NiPoint3 corners[3] = {{-10.0f, -20.0f, -30.0f}, {40.0f, -20.0f, 0.0f}, {0.0f, 50.0f, 60.0f}};
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(3, corners, nullptr, nullptr, nullptr, 0);
  NiNodePtr root = new NiNode();
  root->SetName("Wedge");
  root->AttachChild(new NiTriShape(data));
  WriteModelRoot("meshes/Wedge.nif", root);
  const int16_t stale[6] = {-1, -2, -3, 1, 2, 3};
  QRNObjectSTAT* statue = MakeStatic("Statue", "Box.nif");
  statue->SetBounds(stale);
  QRNObjectREFR* placed = Place(Cell(0, 0), statue);
  QRNObjectSTAT* lone = MakeStatic("Lone", "Box.nif");
  lone->SetBounds(stale);
  world->SetWorldSpace(m_worldSpace, true);
  const float position[2] = {100.0f, 100.0f};
  world->SetExteriorCentre(position, false);
  WaitForModels();
  ASSERT_NE(placed->Get3D(), nullptr);
  ASSERT_EQ(statue->GetBound(0), -1);  // the stale bounds hold while they are set

  EXPECT_TRUE(statue->SetModelAndReload("Wedge.nif"));
  WaitForModels();
  EXPECT_STREQ(statue->GetModelPathText(), "Wedge.nif");
  ASSERT_NE(placed->Get3D(), nullptr);
  const int16_t wedge[6] = {-10, -20, -30, 40, 50, 60};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(statue->GetBound(i), wedge[i]) << i;

  EXPECT_TRUE(lone->SetModelAndReload("Wedge.nif"));
  EXPECT_STREQ(lone->GetModelPathText(), "Wedge.nif");
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(lone->GetBound(i), stale[i]) << i;

  // Reloading with the current model keeps bounds that the model gives.
  EXPECT_TRUE(statue->Reload3D());
  WaitForModels();
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(statue->GetBound(i), wedge[i]) << i;
}

// Reloaded, a selected reference shows its box on the new 3D at once and a
// hidden one stays hidden; the others show theirs.
TEST_F(QRNWorldServicesTest, ReloadedReferencesKeepTheirSelectionBoxAndHiddenState) {
  QRN* world = StartWorld();
  QRNObjectSTAT* statue = MakeStatic("Statue", "Box.nif");
  QRNObjectREFR* selected = Place(Cell(0, 0), statue);
  QRNObjectREFR* hidden = Place(Cell(0, 0), statue);
  QRNObjectREFR* plain = Place(Cell(0, 0), statue);
  world->SetWorldSpace(m_worldSpace, true);
  const float position[2] = {100.0f, 100.0f};
  world->SetExteriorCentre(position, false);
  WaitForModels();
  for (QRNObjectREFR* reference : {selected, hidden, plain}) ASSERT_NE(reference->Get3D(), nullptr);
  selected->SetSelectionMarker(true);
  ASSERT_NE(selected->GetSelectionMarker(), nullptr);
  hidden->Get3D()->SetAppCulled(true);
  // Held, so that the new 3D cannot take the old one's address.
  NiPointer<NiAVObject> before(selected->Get3D());
  WriteModel("meshes/Urn.nif", "Urn", "UrnChild");
  statue->SetModelPath("Urn.nif");
  statue->ReloadReferences3D();
  // No wait: the reload finished each reference's model.
  ASSERT_NE(selected->Get3D(), nullptr);
  EXPECT_NE(selected->Get3D(), static_cast<NiAVObject*>(before));
  ASSERT_NE(selected->GetSelectionMarker(), nullptr);
  EXPECT_EQ(selected->GetSelectionMarker()->GetParent(), selected->Get3D());
  ASSERT_NE(hidden->Get3D(), nullptr);
  EXPECT_TRUE(hidden->Get3D()->GetAppCulled());
  EXPECT_EQ(hidden->GetSelectionMarker(), nullptr);
  ASSERT_NE(plain->Get3D(), nullptr);
  EXPECT_FALSE(plain->Get3D()->GetAppCulled());
  selected->SetSelectionMarker(false);
}

TEST_F(QRNWorldServicesTest, MakingTheGrassManagerSetsTheGrassShadersAlphaFade) {
  VLTGrassManager::Destroy();
  QXGrassShader::SetAlphaParam(1.0f, 2.0f, 3.0f, 4.0f);
  VLTGrassManager::Create();
  float values[4];
  QXGrassShader::GetAlphaParam(values);
  EXPECT_EQ(values[0], 0.0f);
  EXPECT_EQ(values[1], 0.0f);
  EXPECT_EQ(values[2], 1.0e8f);
  EXPECT_EQ(values[3], 1.0e8f);
  VLTGrassManager::Destroy();
}

namespace {

// The materials the test's shapes use: without an active material cache a
// property's release leaves its material alone, so the test frees them after
// the shapes.
using OwnedMaterials = std::vector<std::unique_ptr<QXLightingShaderMaterial>>;

// A geometry with a lighting property whose material holds a diffuse texture.
NiPointer<NiTriShape> TexturedShape(const char* textureName, OwnedMaterials& materials) {
  NiPointer<NiPixelData> pixels = new NiPixelData(4, 4, D3DFMT_A8R8G8B8);
  auto* material = materials.emplace_back(std::make_unique<QXLightingShaderMaterial>()).get();
  material->m_spDiffuseTexture = NiSourceTexture::CreateFromPixelData(pixels, textureName, NiTexture::FormatPrefs());
  auto* property = new QXLightingShaderProperty;
  property->SetMaterialDirect(material);
  // The test owns the material: a reference of its own keeps a material cache
  // that an earlier test of the process started from freeing it with the property.
  QXShaderMaterialCache::AddReference(material);
  NiPointer<NiTriShape> shape = new NiTriShape();
  shape->SetShaderProperty(property);
  return shape;
}

const float* TintOf(NiTriShape* shape) {
  auto* property = NiDynamicCast<QXLightingShaderProperty>(shape->GetShaderProperty());
  return property != nullptr ? QXLightingShaderProperty::GetDebugColor(property->m_usDebugColorIndex) : nullptr;
}

}  // namespace

// A light marker is red unless the main shadow scene holds its light or the
// override is on; other lights and other references keep their colours.
TEST(QRNWorldServices, LightMarkersOfShadowLightsAreTintedByWhetherTheSceneHoldsTheirLight) {
  OwnedMaterials materials;
  LightRecords records;
  ShadowSceneNode::CreateMain();
  struct Case {
    uint32_t flags;
    bool withLight;
    bool held;
    bool override;
    float red, green;  // -1: untouched
  };
  const Case cases[] = {
      {0x400, true, false, false, 1.0f, 0.0f},   {0x800, true, true, false, 1.0f, 1.0f},
      {0x1000, true, false, true, 1.0f, 1.0f},   {0x2, true, false, false, -1.0f, -1.0f},
      {0x400, false, false, false, -1.0f, -1.0f},
  };
  for (const Case& c : cases) {
    QRNObjectREFR reference;
    reference.SetBaseObject(records.Load(c.flags, false));
    NiPointer<NiTriShape> shape = TexturedShape("marker.dds", materials);
    NiNodePtr root = new NiNode();
    root->AttachChild(shape);
    reference.Set3D(root, false);
    NiPointer<NiPointLight> light = new NiPointLight();
    if (c.withLight) {
      auto record = std::make_unique<ExtraLightRecord>();
      record->m_light = static_cast<NiPointLight*>(light);
      reference.GetExtraDataList().SetLight(std::move(record));
    }
    if (c.held) ShadowSceneNode::Get(0)->AddLight(light, false);
    if (c.held) ShadowSceneNode::Get(0)->UpdateLighting(nullptr);
    SetLightMarkerTintOverride(c.override);
    EXPECT_TRUE(TintLightMarker(&reference));
    SetLightMarkerTintOverride(false);
    const float* tint = TintOf(shape);
    if (c.red < 0.0f) {
      EXPECT_EQ(tint, nullptr) << c.flags;
    } else {
      ASSERT_NE(tint, nullptr) << c.flags;
      EXPECT_EQ(tint[0], c.red) << c.flags;
      EXPECT_EQ(tint[1], c.green) << c.flags;
      EXPECT_EQ(tint[2], c.green) << c.flags;
    }
    if (c.held) ShadowSceneNode::Get(0)->RemoveAllLights();
    reference.Set3D(nullptr, false);
  }
  ShadowSceneNode::DestroyMain();
}

// Preparing a model hands every texture of its subtree to the renderer's
// precache; a cloned model is prepared the same way.
TEST(QRNWorldServices, PreparingAModelPrecachesTheTexturesOfItsWholeSubtreeAndSoDoesACloneOfIt) {
  OwnedMaterials materials;
  NiDX9Renderer renderer(nullptr);
  NiDX9Renderer::SetRenderer(&renderer);
  NiNodePtr root = new NiNode();
  NiNodePtr branch = new NiNode();
  root->AttachChild(branch);
  branch->AttachChild(TexturedShape("deep.dds", materials));
  root->AttachChild(TexturedShape("top.dds", materials));
  root->AttachChild(new NiTriShape());  // no property: nothing to prepare
  QRN::PrepareModelTextures(root);
  EXPECT_EQ(renderer.GetPrecacheCount(), 2u);
  renderer.PerformPrecache();
  NiCloningProcess cloner;
  NiPointer<NiAVObject> clone = QRN::CloneModel(root, cloner);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(static_cast<NiAVObject*>(clone), static_cast<NiAVObject*>(root));
  // Drawn beside its source, the clone's shape has a shader property of its own.
  NiAVObject* sourceShape = root->GetAt(1);
  NiAVObject* cloneShape = clone->IsNode() != nullptr ? clone->IsNode()->GetAt(1) : nullptr;
  ASSERT_NE(cloneShape, nullptr);
  EXPECT_NE(cloneShape->IsGeometry()->GetShaderProperty(), sourceShape->IsGeometry()->GetShaderProperty());
  EXPECT_NE(cloneShape->IsGeometry()->GetShaderProperty(), nullptr);
  EXPECT_EQ(renderer.GetPrecacheCount(), 2u);
  renderer.PerformPrecache();
  QRN::PrepareModelTextures(nullptr);
  EXPECT_EQ(QRN::CloneModel(nullptr, cloner), nullptr);
  NiDX9Renderer::SetRenderer(nullptr);
}

// A clone shares its geometry data with the model; a full copy gives every
// geometry, also one under a child node, a data block of its own.
TEST(QRNWorldServices, CopyingAModelGivesEveryGeometryItsOwnDataWhereACloneSharesIt) {
  NiNodePtr root = new NiNode();
  NiNodePtr branch = new NiNode();
  root->AttachChild(branch);
  NiPointer<NiTriShape> top = new NiTriShape();
  NiPointer<NiTriShape> deep = new NiTriShape();
  top->SetModelData(new NiTriShapeData());
  deep->SetModelData(new NiTriShapeData());
  root->AttachChild(top);
  branch->AttachChild(deep);
  NiCloningProcess cloner;
  NiPointer<NiAVObject> clone = QRN::CloneModel(root, cloner);
  NiCloningProcess copier;
  NiPointer<NiAVObject> copy = QRN::CopyModel(root, copier);
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(copy, nullptr);
  auto geometryAt = [](NiAVObject* model, uint32_t child, int depth) {
    NiAVObject* object = model->IsNode()->GetAt(child);
    if (depth > 0) object = object->IsNode()->GetAt(0);
    return object->IsGeometry();
  };
  EXPECT_EQ(geometryAt(clone, 1, 0)->GetModelData(), top->GetModelData());
  EXPECT_EQ(geometryAt(clone, 0, 1)->GetModelData(), deep->GetModelData());
  ASSERT_NE(geometryAt(copy, 1, 0)->GetModelData(), nullptr);
  EXPECT_NE(geometryAt(copy, 1, 0)->GetModelData(), top->GetModelData());
  ASSERT_NE(geometryAt(copy, 0, 1)->GetModelData(), nullptr);
  EXPECT_NE(geometryAt(copy, 0, 1)->GetModelData(), deep->GetModelData());
  EXPECT_EQ(QRN::CopyModel(nullptr, copier), nullptr);
}
