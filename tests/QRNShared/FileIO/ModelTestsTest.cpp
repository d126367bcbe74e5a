// The data handler's model and texture checks over model files in a
// temporary data folder.

#include "QRNShared/FileIO/ModelTests.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTexturingProperty.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXMain/QXValueNode.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenModelMap.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/VLTBodyPart.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXResource/FileFinder.h"

namespace {

// A static with its model component.
class ModelStatic : public QRNObjectSTAT {};
// An armour addon with its biped models.
class TestAddon : public QRNBoundObject, public QRNBipedModelForm {
 public:
  TestAddon() : QRNBoundObject(kFormTypeARMA) {}
};
// A form whose type is not listed among the objects.
class UnlistedForm : public QRNPlaceholderForm, public QRNModel {
 public:
  // AVIF has the category that is not listed among the objects, which the missing-model test
  // asserts before it relies on it.
  UnlistedForm() : QRNPlaceholderForm(kFormTypeAVIF) {}
};

// Status texts in order of arrival, each as "part:text", such as "2:Standin". The list is global
// because the hook is a plain function without a context argument, so it outlives each test and
// has to be emptied.
std::vector<std::string> g_status;
void RecordStatus(int part, const char* text) { g_status.push_back(std::to_string(part) + ":" + text); }

// Gives each test a file finder over the fixture's folder and a hook that records status texts.
// The helpers build the forms and model files that the handler then walks.
class ModelChecks : public WorldTest::WorldFixture {
 protected:
  // The base set-up comes first because the finder's search folder is taken from m_folder.
  void SetUp() override {
    WorldFixture::SetUp();
    m_finder = new FileFinder(false);
    m_finder->AddSearchFolder((m_folder.Path() + "/").c_str());
    g_status.clear();
    DataHandlerEditorHooks::Install(&RecordStatus, nullptr);
  }
  // Undoes SetUp in reverse: the hook goes first, then the finder, and the base fixture last.
  void TearDown() override {
    DataHandlerEditorHooks::Install(nullptr, nullptr);
    delete m_finder;
    WorldFixture::TearDown();
  }

  // Sets the editor ID before the form is handed over, since the reports and status texts name
  // forms by it. No form ID is given here; tests that need a certain one set it themselves.
  template <class Form>
  Form* Add(Form* form, const char* editorID) {
    form->SetEditorID(editorID);
    (*m_handler)->AddForm(form);
    return form;
  }
  ModelStatic* AddStatic(const char* editorID, const char* model) {
    auto* form = Add(new ModelStatic(), editorID);
    form->SetModelPath(model);
    return form;
  }
  // A model whose one triangle shape spans (-10, -20, -30) to (10, 20, 30) below a child moved by +5 on X.
  void WriteShapeModel(const std::string& relative) {
    // The tree is root, child, shape. The offsets on the root and on the child differ so much that
    // a bound shows which of them was applied.
    NiNodePtr root = new NiNode();
    root->SetTranslate({1000.0f, 0.0f, 0.0f});  // the root's own place is not applied
    NiNodePtr child = new NiNode();
    child->SetTranslate({5.0f, 0.0f, 0.0f});
    NiPointer<NiTriShapeData> data = new NiTriShapeData();
    // The first two vertices are opposite corners of the box and the third is its centre, so the
    // extents can be read off directly.
    const NiPoint3 vertices[3] = {{-10, -20, -30}, {10, 20, 30}, {0, 0, 0}};
    data->SetData(3, vertices, nullptr, nullptr, nullptr, 0);
    const uint16_t triangle[3] = {0, 1, 2};
    data->SetTriangles(1, triangle);
    NiPointer<NiTriShape> shape = new NiTriShape(data);
    child->AttachChild(shape);
    root->AttachChild(child);
    SaveModel(root, relative);
  }
  // The empty file is written first so that the path exists when the stream saves over it. The
  // assertion leaves only this helper when it fails; the calling test goes on.
  void SaveModel(NiNode* root, const std::string& relative) {
    QXStream stream;
    stream.InsertObject(root);
    m_folder.Write(relative, "");
    ASSERT_TRUE(stream.SaveToFile((m_folder.Path() + "/" + relative).c_str()));
    stream.RemoveAllObjects();
  }
  // Reads in binary mode so that the "\r\n" line ends are compared as written. The name is
  // relative to the current working folder, not to m_folder.
  std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Owned by the fixture: created in SetUp and deleted in TearDown.
  FileFinder* m_finder = nullptr;
};

}  // namespace

TEST_F(ModelChecks, TheSkipSettingLeavesEverythingAloneEvenTheTestingFlag) {
  AddStatic("Gone", "nowhere\\gone.nif");
  WorldTest::SettingScope skip("bFileSkipModelChecks:TestAllCells", 1);
  // Both values are tried because a normal pass ends with the flag off. Only a pass that is
  // skipped altogether leaves a true flag true.
  for (bool testing : {false, true}) {
    (*m_handler)->SetTestingModels(testing);
    (*m_handler)->TestModels(false, false);
    EXPECT_EQ((*m_handler)->IsTestingModels(), testing);
  }
  (*m_handler)->SetTestingModels(false);
  // The static's missing file would be reported by a pass that ran, so no report shows that the
  // walk did not happen.
  EXPECT_EQ(m_capture->CountText("not found"), 0);
  EXPECT_TRUE(g_status.empty());
}

TEST_F(ModelChecks, MissingModelsAreReportedWithTheirPassPrefixAndTheWalkGoesOn) {
  // The object names and categories are those of the form-type table.
  IFormFactory* addonFactory = IFormFactory::GetFormFactory(kFormTypeARMA);
  // These assertions pin what the test depends on: addons belong to a listed category and AVIF
  // forms do not. If the form-type table changes, the test stops here and not at a puzzling count
  // below.
  ASSERT_NE(addonFactory, nullptr);
  ASSERT_NE(addonFactory->GetObjectCategory(), kObjectCategoryNotListed);
  ASSERT_EQ(IFormFactory::GetFormFactory(kFormTypeAVIF)->GetObjectCategory(), kObjectCategoryNotListed);
  const std::string staticName = IFormFactory::GetFormFactory(kFormTypeSTAT)->GetObjectName();
  const std::string addonName = addonFactory->GetObjectName();
  // The only file written is a\xb.nif; a\b.nif itself does not exist.
  m_folder.Write("Meshes/a/xb.nif", "stand-in");
  AddStatic("Gone", "nowhere\\gone.nif");
  AddStatic("Standin", "a\\b.nif");  // a\xb.nif stands in for it
  AddStatic("Empty", "");
  auto* addon = Add(new TestAddon(), "HelmetAddon");
  // Only the male path is set, which leads to the two reports checked below.
  addon->GetMaleModel().SetModelPath("armor\\helmet.nif");
  // The qualified call names the model component as the owner of the path.
  Add(new UnlistedForm(), "Unlisted")->QRNModel::SetModelPath("nowhere\\unlisted.nif");

  (*m_handler)->TestModels(false, false);
  EXPECT_FALSE((*m_handler)->IsTestingModels());
  EXPECT_EQ(m_capture->CountText("Model \"nowhere\\gone.nif\" not found for " + staticName + " \"Gone\"."), 1);
  EXPECT_EQ(m_capture->CountText("a\\b.nif"), 0);
  // An empty path gets a message of its own, different from that for a named file that is missing.
  EXPECT_EQ(m_capture->CountText("No model selected for model " + staticName + " \"Empty\"."), 1);
  // Without a female model the male one is tested twice.
  for (const char* prefix : {"Female", "Male"}) {
    EXPECT_EQ(m_capture->CountText(std::string(prefix) + " ARMA Model \"armor\\helmet.nif\" not found for " + addonName +
                                   " \"HelmetAddon\"."),
              1)
        << prefix;
  }
  EXPECT_EQ(m_capture->CountText("unlisted"), 0);  // category 103 is never reported
  // The walk also announces each form by editor ID as part 2, even one that has nothing to report.
  EXPECT_NE(std::find(g_status.begin(), g_status.end(), "2:Standin"), g_status.end());
}

TEST_F(ModelChecks, TheBoundFixRewritesBoundsFromTheModelAndTheCollisionTableListsIt) {
  // The tables are written and read by bare file name, so the test uses a working folder of its
  // own.
  TemporaryWorkingFolder working;
  // The fixture holds both "meshes" and "Meshes": the model goes into each.
  WriteShapeModel("meshes/Shape.nif");
  WriteShapeModel("Meshes/Shape.nif");
  ModelStatic* shape = AddStatic("Shape", "Shape.nif");
  // Turns on the collision table, which is written during the same pass as the bound fix.
  WorldTest::SettingScope collision("bFileCheckModelCollision:TestAllCells", 1);
  (*m_handler)->TestModels(true, false);
  // The child's +5 moves the X range from -10..10 to -5..15 and leaves Y and Z alone. Had the
  // root's 1000 been applied, this would be 995.
  EXPECT_EQ(shape->GetBound(0), -5);
  EXPECT_EQ(shape->GetBound(1), -20);
  EXPECT_EQ(shape->GetBound(2), -30);
  EXPECT_EQ(shape->GetBound(3), 15);
  EXPECT_EQ(shape->GetBound(4), 20);
  EXPECT_EQ(shape->GetBound(5), 30);
  // The radius is measured from the middle of the box: half extents of 10, 20 and 30 give the
  // square root of 100 + 400 + 900 = 1400, about 37.4166.
  EXPECT_NEAR(shape->GetBoundRadius(), 37.4166f, 0.001f);
  const std::string staticName = IFormFactory::GetFormFactory(kFormTypeSTAT)->GetObjectName();
  EXPECT_NE(std::find(g_status.begin(), g_status.end(), "3:读取 model \"Shape.nif\" for " + staticName + " \"Shape\"."),
            g_status.end());
  // The model is built without collision data, so its convex and triangle collection columns are
  // zero. The bound is the same radius as above, with two decimals.
  EXPECT_EQ(Read("TestModels - Collision Info.xls"),
            "Model\tModel Bound\tDisplay Triangle Count\tConvex Vertices Count\tConvex Vertices / Size Ratio\t"
            "Convex Vertices / Display Geometry Ratio\tTriangle Collection Count\tTriangle Collection / Size Ratio\t"
            "Triangle Collection / Display Geometry Ratio\r\n"
            "Shape.nif\t37.42\t0\t0\t0.00\t0.00\t0\t0.00\t0.00\r\n");

  (*m_handler)->ExportModelSizes();
  // This table starts the path with "Meshes\" and gives the radius three decimals, unlike the
  // collision table.
  EXPECT_EQ(Read("ModelSize.xls"), "Meshes\\Shape.nif\t37.417\r\n");
  EXPECT_EQ(g_status.back(), "2:ModelSize.xls created.");
}

// Every 22nd test load purges: the FaceGen models only the cache holds go too.
TEST_F(ModelChecks, TheTwentySecondTestLoadPurgesTheFaceGenModelsNoOneUses) {
  WriteShapeModel("meshes/Shape.nif");
  WriteShapeModel("Meshes/Shape.nif");
  WorldTest::SettingScope load("bFileTestLoad:TestAllCells", 1);
  QXFaceGenModelMap& cache = QXFaceGenManager::GetModels();
  // The cache is shared by the whole process, so it is emptied before the counts are checked and
  // again at the end.
  cache.Clear();
  // A run of 21 loads, then one of 22 (the count starts again with each run).
  for (uint32_t loads : {21u, 22u}) {
    // The pointer is not kept here, so the cache is the model's only holder and a purge may drop
    // it.
    cache.Store(QXFixedString("Meshes\\Unused.nif"), new QXFaceGenModel());
    // Each static with a model makes one test load. The first run adds 21 statics and the second
    // just one more, since the earlier forms stay in the handler.
    while ((*m_handler)->GetFormCount(kFormTypeSTAT) < loads) {
      AddStatic(("Shape" + std::to_string((*m_handler)->GetFormCount(kFormTypeSTAT))).c_str(), "Shape.nif");
    }
    (*m_handler)->TestModels(false, false);
    // After 21 loads the unused model is still cached; the 22nd load of the second run removes it.
    EXPECT_EQ(cache.GetCount(), loads == 22u ? 0u : 1u) << loads;
  }
  cache.Clear();
}

// A static's directional material has each shader property collected for
// the material's passes; one with shader data of its own keeps flag 41 off.
TEST_F(ModelChecks, TheTestLoadOfAStaticCollectsItsDirectionalMaterialsShaders) {
  WriteShapeModel("meshes/Shape.nif");
  WriteShapeModel("Meshes/Shape.nif");
  WorldTest::SettingScope load("bFileTestLoad:TestAllCells", 1);
  // Both kinds of material go through the same handler, so the second round has editor IDs of its
  // own while the first round's forms are still there.
  for (const bool shaderData : {false, true}) {
    SCOPED_TRACE(shaderData);
    auto* material = Add(new VLTMaterialObject(), shaderData ? "OwnSnow" : "Snow");
    material->GetMaterialObject().SetHasShaderData(shaderData);
    // The test keeps its own pointer to the property, so the flags can be read after the pass.
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty();
    material->GetMaterialObject().AddShaderProperty(property);
    ModelStatic* rock = AddStatic(shaderData ? "OwnSnowyRock" : "SnowyRock", "Shape.nif");
    // The material is reached through the static: the test load of the rock is what leads to its
    // shader properties.
    rock->SetMaterial(material);
    (*m_handler)->TestModels(false, false);
    EXPECT_TRUE(property->GetFlag(23));
    EXPECT_TRUE(property->GetFlag(37));
    // Flags 23 and 37 are set in both rounds; flag 41 is set only when the material has no shader
    // data of its own.
    EXPECT_EQ(property->GetFlag(41), !shaderData);
  }
}

TEST_F(ModelChecks, TheShaderListModeSaysItMakesNoListAndWritesNothing) {
  (*m_handler)->TestModels(false, true);
  EXPECT_EQ(m_capture->CountText("Shader list files are not made by this editor"), 1);
  // The flag is off after this mode too, as it is after a normal pass.
  EXPECT_FALSE((*m_handler)->IsTestingModels());
}

TEST_F(ModelChecks, TextureListsAreRebuiltFromTheLoadedModelAndMarkersHaveNone) {
  ModelStatic* box = AddStatic("BoxStatic", "Box.nif");
  QXTArray<QXResource::ID> stale;
  stale.Add(QXResource::ID("textures\\old.dds"));
  box->UpdateModelChildData(stale, QXTArray<uint32_t>());
  // Clears the mark left by preparing the form, so the update starts from an unaltered form.
  box->SetAltered(false);
  EXPECT_TRUE((*m_handler)->UpdateModelTextureList(box));  // the model has no textures: the stale entry goes
  EXPECT_EQ(box->GetTextureCount(), 0);
  EXPECT_EQ(g_status.back(), "2:BoxStatic's texture list was updated");
  // The first call already brought the list in line with the model, so a second one finds no
  // difference and answers false.
  EXPECT_FALSE((*m_handler)->UpdateModelTextureList(box));
  EXPECT_EQ(g_status.back(), "2:BoxStatic's texture list was not updated");

  ModelStatic* marker = AddStatic("MarkerStatic", "Box.nif");
  // The marker uses the same Box.nif as the static above, so flag 0x800000 alone decides that it
  // has no list.
  marker->SetFlags(marker->GetFlags() | 0x800000);
  EXPECT_FALSE((*m_handler)->UpdateModelTextureList(marker));
  EXPECT_EQ(g_status.back(), "2:MarkerStatic has no model texture list");

  ModelStatic* missing = AddStatic("MissingStatic", "nowhere.nif");
  // Calls the function behind the handler directly; the static serves both as the form and as its
  // model component. A model that cannot be loaded gives one report and the answer false.
  EXPECT_FALSE(UpdateTextureListFromModel(missing, missing));
  EXPECT_EQ(m_capture->CountText("Could not load 3D for model nowhere.nif"), 1);
}

// Each form type's extra models get their texture lists too: a model file
// that is missing shows that the model was asked for.
TEST_F(ModelChecks, ExtraModelsOfRacesWeaponsProjectilesAndBodyPartsAreRebuilt) {
  auto* race = Add(new QRNRace(), "BodyRace");
  // The index selects the sex: 0 is male and 1 is female.
  race->SetBodyTextureModelPath(0, "body\\male.nif");
  race->SetBodyTextureModelPath(1, "body\\female.nif");
  auto* weapon = Add(new QRNObjectWEAP(), "ScopedWeapon");
  // The scope is switched on before its model is fetched, because the pointer is dereferenced at
  // once.
  weapon->SetHasScope(true);
  weapon->GetScopeModel()->m_model.SetModelPath("weapons\\scope.nif");
  auto* projectile = Add(new VLTProjectile(), "FlashProjectile");
  projectile->GetMuzzleFlashModel().SetModelPath("effects\\flash.nif");
  auto* bodyParts = Add(new VLTBodyPartData(), "Limbs");
  // Two parts are added so that an update which stopped after the first limb would fail the test.
  for (const char* limb : {"limbs\\arm.nif", "limbs\\leg.nif"}) {
    auto* part = new VLTBodyPart();
    part->m_limbModel.SetModelPath(limb);
    ASSERT_TRUE(bodyParts->AddPart(part));
  }
  // The list type is spelled out because the four pointers have different types. False is expected
  // for each form, since none of the files can be loaded and no list changes.
  for (QRNForm* form : std::initializer_list<QRNForm*>{race, weapon, projectile, bodyParts}) {
    EXPECT_FALSE((*m_handler)->UpdateModelTextureList(form)) << form->GetFormEditorID();
  }
  for (const char* path : {"body\\male.nif", "body\\female.nif", "weapons\\scope.nif", "effects\\flash.nif",
                           "limbs\\arm.nif", "limbs\\leg.nif"}) {
    // A count of exactly 1 shows that each path was asked for and that none was loaded twice.
    EXPECT_EQ(m_capture->CountText(std::string("Could not load 3D for model ") + path), 1) << path;
  }
}

// A model with two add-on value nodes and a lit shape whose lighting shader
// has flag 21 set: the update keeps the add-on indices the model holds (in
// any order) and derives bit 1 of a weapon's model flags from the shader.
TEST_F(ModelChecks, TheUpdateKeepsTheModelsAddonIndicesAndDerivesTheWeaponsShaderFlagBit) {
  QXShaderManager::RegisterClasses();  // the lighting shader property in model files
  NiNodePtr root = new NiNode();
  // The order of attachment matters: the walk meets 7 before 9, and a newly built index list is
  // expected in that order.
  for (int32_t value : {7, 9}) {
    NiPointer<QXValueNode> addon = new QXValueNode();
    addon->SetValue(value);
    root->AttachChild(addon);
  }
  NiPointer<NiTriShape> shape = WorldTest::MakeTriangleShape();
  NiPointer<QXLightingShaderProperty> lighting = new QXLightingShaderProperty();
  // Flag 21 of the lighting shader is what should turn into bit 1 of the weapon's model flags.
  lighting->SetFlag(21, true);
  shape->AttachProperty(lighting);
  root->AttachChild(shape);
  // The fixture holds both "meshes" and "Meshes": the model goes into each.
  SaveModel(root, "meshes/Addons.nif");
  SaveModel(root, "Meshes/Addons.nif");

  ModelStatic* kept = AddStatic("KeptAddons", "Addons.nif");
  QXTArray<uint32_t> stored;
  // The stored indices are 9, 7 while the model yields 7, 9: the same set in the other order.
  stored.Add(9);
  stored.Add(7);
  kept->UpdateModelChildData(QXTArray<QXResource::ID>(), stored);
  kept->SetAltered(false);
  EXPECT_FALSE((*m_handler)->UpdateModelTextureList(kept));  // the same indices in another order
  ASSERT_EQ(kept->GetAddonCount(), 2);
  // An unchanged list must not mark the form as altered, or it would count as edited for no
  // reason.
  EXPECT_FALSE(kept->IsAltered());

  ModelStatic* fresh = AddStatic("NewAddons", "Addons.nif");
  // This static starts without indices, so the same model now counts as a change.
  EXPECT_TRUE((*m_handler)->UpdateModelTextureList(fresh));
  ASSERT_EQ(fresh->GetAddonCount(), 2);
  EXPECT_EQ(fresh->GetAddonIndices()[0], 7u);
  EXPECT_EQ(fresh->GetAddonIndices()[1], 9u);
  EXPECT_EQ(fresh->GetModelFlags(), 0);  // a static's flags do not follow its shaders

  auto* weapon = Add(new QRNObjectWEAP(), "LitWeapon");
  weapon->SetModelPath("Addons.nif");
  // 0x11 has bits 0 and 4 set and bit 1 clear. Adding bit 1 gives 0x11 + 0x02 = 0x13, which shows
  // that the update changes one bit and does not replace the value.
  weapon->SetModelFlags(0x11);
  weapon->SetAltered(false);
  EXPECT_TRUE((*m_handler)->UpdateModelTextureList(weapon));
  EXPECT_EQ(weapon->GetModelFlags(), 0x13);  // bit 1 set, bits 0 and 4-7 kept
  EXPECT_TRUE(weapon->IsAltered());
  weapon->SetAltered(false);
  // Indices and flag bit now agree with the model, so a second update changes nothing and leaves
  // the altered mark off.
  EXPECT_FALSE((*m_handler)->UpdateModelTextureList(weapon));
  EXPECT_FALSE(weapon->IsAltered());
}

// A light without a model is a marker: it keeps no texture list and the
// model test passes it over; an embedded weapon (flag 0x20) needs no model.
TEST_F(ModelChecks, ModellessLightsAreMarkersAndEmbeddedWeaponsNeedNoModel) {
  auto* light = Add(new QRNObjectLIGH(), "BareLight");
  // The light has no path yet, so the answer is false and no attempt is made to load a model.
  EXPECT_FALSE((*m_handler)->UpdateModelTextureList(light));
  EXPECT_EQ(g_status.back(), "2:BareLight has no model texture list");
  light->SetModelPath("lights\\lamp.nif");
  // A path is enough to make the light an ordinary model form; the file itself does not exist.
  EXPECT_TRUE(HasModelTextureList(light));

  // The plain weapon is the counterpart of the embedded one: neither has a path, and only the flag
  // sets them apart.
  Add(new QRNObjectWEAP(), "PlainWeapon");
  auto* embedded = Add(new QRNObjectWEAP(), "EmbeddedWeapon");
  // The flag is added to the others, which keep their values.
  embedded->GetWeaponData().m_flags |= QRNObjectWEAP::kFlagEmbedded;
  (*m_handler)->TestModels(false, false);
  const std::string weaponName = IFormFactory::GetFormFactory(kFormTypeWEAP)->GetObjectName();
  EXPECT_EQ(m_capture->CountText("No model selected for model " + weaponName + " \"PlainWeapon\"."), 1);
  EXPECT_EQ(m_capture->CountText("EmbeddedWeapon"), 0);
  EXPECT_EQ(m_capture->CountText("lamp.nif"), 1);  // the light with a model is tested
}

namespace {
// A shader property of its own class that holds one texture.
class OneTextureShader : public QXShaderProperty {
 public:
  explicit OneTextureShader(NiTexture* texture) : m_texture(texture) {}
  // Without render passes the class can be walked for its textures but not drawn.
  QXRenderPass** GetRenderPasses(NiGeometry*, int32_t, QXShaderAccumulator*) override { return nullptr; }
  // Visits the one texture and passes the visitor's answer on unchanged.
  int32_t ForEachTexture(ForEachVisitor& visitor) override { return visitor.Visit(m_texture); }

 private:
  // The counted pointer keeps the texture alive as long as the property.
  NiPointer<NiTexture> m_texture;
};
}  // namespace

// The first tree has stone on the root, stone again on the child and moss on the shape below it.
// Shaded shapes are attached later, and the same root is collected again.
TEST(ModelTextureCollection, BaseTexturesAreCollectedOnceInWalkOrder) {
  // Preloading is a process-wide setting, so it is turned off for this test and back on at the
  // end.
  NiSourceTexture::SetUsePreloading(false);
  // Builds a texture from 4 by 4 pixels in memory, so the name serves as an identity and no file
  // is needed.
  auto texture = [](const char* name) -> NiTexture* {
    return NiSourceTexture::CreateFromPixelData(new NiPixelData(4, 4, D3DFMT_A8R8G8B8), name,
                                                NiTexture::GetDefaultFormatPrefs());
  };
  NiNodePtr root = new NiNode();
  NiPointer<NiTexturingProperty> first = new NiTexturingProperty();
  first->SetBaseTexture(texture("textures\\stone.dds"));
  root->AttachProperty(first);
  NiNodePtr child = new NiNode();
  NiPointer<NiTexturingProperty> again = new NiTexturingProperty();
  // This property is a different one but its texture has the same name, so it must not add a
  // second entry.
  again->SetBaseTexture(texture("textures\\stone.dds"));
  child->AttachProperty(again);
  NiPointer<NiTriShape> shape = new NiTriShape();
  NiPointer<NiTexturingProperty> other = new NiTexturingProperty();
  other->SetBaseTexture(texture("textures\\moss.dds"));
  shape->AttachProperty(other);
  child->AttachChild(shape);
  root->AttachChild(child);
  QXTArray<QXResource::ID> textures;
  CollectModelTextures(root, textures);
  ASSERT_EQ(textures.GetSize(), 2u);
  // The root's texture comes before that of the shape two levels down, which fixes the order from
  // parent to child.
  EXPECT_TRUE(textures[0] == QXResource::ID("textures\\stone.dds"));
  EXPECT_TRUE(textures[1] == QXResource::ID("textures\\moss.dds"));

  // A studio shader property's own textures count; a lighting shader's flag
  // 10 sets the flag bit, a property of another class does not.
  NiPointer<NiTriShape> shaded = new NiTriShape();
  NiPointer<OneTextureShader> shader = new OneTextureShader(texture("textures\\shaded.dds"));
  // Flag 10 is set here on purpose, to show below that it counts for nothing on a property of this
  // class.
  shader->SetFlag(10, true);
  shaded->AttachProperty(shader);
  root->AttachChild(shaded);
  QXTArray<QXResource::ID> withShader;
  QXTArray<uint32_t> addons;
  CollectModelChildData(root, withShader, addons);
  // Stone and moss are collected as before, and the texture visited by the shader property comes
  // third because its shape was attached last.
  ASSERT_EQ(withShader.GetSize(), 3u);
  EXPECT_TRUE(withShader[2] == QXResource::ID("textures\\shaded.dds"));
  EXPECT_EQ(ModelShaderFlagValue(root), 0);
  NiPointer<NiTriShape> lit = new NiTriShape();
  NiPointer<QXLightingShaderProperty> lighting = new QXLightingShaderProperty();
  lit->AttachProperty(lighting);
  root->AttachChild(lit);
  // The lighting shader counts by its flag and not by its mere presence.
  EXPECT_EQ(ModelShaderFlagValue(root), 0);
  lighting->SetFlag(10, true);
  // The value 2 is bit 1 alone, the same bit that flag 21 sets in the weapon test.
  EXPECT_EQ(ModelShaderFlagValue(root), 2);
  NiSourceTexture::SetUsePreloading(true);
}

TEST(DismemberableSkins, AnyReportedGeometryMakesTheAnswerTrue) {
  ReportCapture capture;
  NiNodePtr root = new NiNode();
  NiPointer<NiTriShape> plainSkin = new NiTriShape();
  plainSkin->SetName("Body");
  plainSkin->SetSkinInstance(new NiSkinInstance());
  NiPointer<NiTriShape> dismember = new NiTriShape();
  // This skin is of the accepted kind, so it must not be reported.
  dismember->SetSkinInstance(new QXDismemberSkinInstance());
  NiPointer<NiTriShape> unskinned = new NiTriShape();
  root->AttachChild(plainSkin);
  root->AttachChild(dismember);
  root->AttachChild(unskinned);  // the last child answers false
  // Only the first child is at fault, so the answer has to survive the two later children that
  // answer false.
  EXPECT_TRUE(CheckDismemberableSkins(root, "Cuirass"));
  EXPECT_EQ(capture.Count("'Cuirass' object 'Body' has a skin instance that is not dismemberable. Add 'W' array to "
                          "object in max.",
                          int(WarningCategory::Models)),
            1);
  // With the plain skin gone, what remains is a dismemberable skin and a shape without a skin, and
  // neither is reported.
  root->DetachChild(plainSkin);
  EXPECT_FALSE(CheckDismemberableSkins(root, "Cuirass"));
  // A null root is accepted and answers false.
  EXPECT_FALSE(CheckDismemberableSkins(nullptr, "Cuirass"));
}

namespace {

// A form with an icon, and one with a plain texture, as form classes will carry them.
class IconForm : public QRNBoundObject, public QRNIcon {
 public:
  IconForm() : QRNBoundObject(kFormTypeMISC) {}
};
class TextureForm : public QRNPlaceholderForm, public QRNTexture {
 public:
  // The form type is left to the test, because the check treats landscape textures, texture sets
  // and classes differently.
  explicit TextureForm(uint8_t type) : QRNPlaceholderForm(type) {}
};

}  // namespace

TEST_F(ModelChecks, MissingIconsAndTexturesAreReportedByKind) {
  TemporaryWorkingFolder working;
  // Only these two files exist; every other path used below is missing.
  m_folder.Write("Data/Textures/icons/found.dds", "dds");
  m_folder.Write("Data/Textures/Landscape/dirt.dds", "dds");
  m_finder->AddSearchFolder((m_folder.Path() + "/").c_str());
  auto* found = Add(new IconForm(), "FoundIcon");
  found->SetFormID(0x990, false);
  found->QRNIcon::SetPath("icons\\found.dds");
  auto* lost = Add(new IconForm(), "LostIcon");
  lost->SetFormID(0x991, false);
  lost->QRNIcon::SetPath("icons\\lost.dds");
  auto* empty = Add(new IconForm(), "NoIcon");
  empty->SetFormID(0x992, false);
  auto* dirt = Add(new TextureForm(kFormTypeLTEX), "Dirt");
  dirt->SetFormID(0x993, false);
  dirt->SetPath("dirt.dds");  // under Landscape
  auto* stone = Add(new TextureForm(kFormTypeTXST), "Stone");
  // A TXST path is not looked for under Landscape, unlike the LTEX path above.
  stone->SetFormID(0x994, false);
  stone->SetPath("stone.dds");
  auto* unnamed = Add(new TextureForm(kFormTypeCLAS), "Warrior");  // classes need no texture
  unnamed->SetFormID(0x995, false);

  (*m_handler)->CheckIconsAndTextures();
  EXPECT_EQ(m_capture->CountText("FoundIcon"), 0);
  EXPECT_EQ(m_capture->CountText("Icon 'icons\\lost.dds' missing for"), 1);
  // This text does not match the report for the lost icon, which has the path between the words,
  // so the single hit belongs to the form without a path.
  EXPECT_EQ(m_capture->CountText("Icon missing for"), 1);
  EXPECT_EQ(m_capture->CountText("'Dirt'"), 0);
  EXPECT_EQ(m_capture->CountText("Texture 'stone.dds' missing for"), 1);
  EXPECT_EQ(m_capture->CountText("Warrior"), 0);
}

// Only a light that can be carried (flag 0x2) shows an icon: any other light
// is passed over, with or without an icon path, and never checked as a texture.
TEST_F(ModelChecks, OnlyCarriedLightsHaveTheirIconsChecked) {
  // One light and what is expected of it: its flags, its icon path (empty for none) and the start
  // of its report.
  struct Row {
    const char* editorID;
    uint32_t flags;
    const char* icon;
    const char* expected;  // the report naming the light, or null for none
  };
  // "FixedLamp" and "CarriedLamp" name the same missing file, so the flag alone decides which of
  // them is reported.
  const Row rows[] = {
      {"FixedTorch", 0, "", nullptr},
      {"FixedLamp", QRNObjectLIGH::kFlagFlicker, "icons\\lamp.dds", nullptr},
      {"CarriedTorch", QRNObjectLIGH::kFlagCanBeCarried, "", "Icon missing for"},
      {"CarriedLamp", QRNObjectLIGH::kFlagCanBeCarried, "icons\\lamp.dds", "Icon 'icons\\lamp.dds' missing for"},
      {"CarriedFound", QRNObjectLIGH::kFlagCanBeCarried, "icons\\found.dds", nullptr},
  };
  TemporaryWorkingFolder working;
  m_folder.Write("Data/Textures/icons/found.dds", "dds");
  m_finder->AddSearchFolder((m_folder.Path() + "/").c_str());
  uint32_t formID = 0x9A0;
  for (const Row& row : rows) {
    auto* light = Add(new QRNObjectLIGH(), row.editorID);
    light->SetFormID(formID++, false);
    // Replaces the whole flag word, so a row's light has exactly the flags written in the table.
    light->SetLightFlagWord(row.flags);
    // An empty entry leaves the path unset and does not store an empty one.
    if (row.icon[0] != '\0') light->QRNIcon::SetPath(row.icon);
  }
  (*m_handler)->CheckIconsAndTextures();
  for (const Row& row : rows) {
    // The quotes keep the search to whole editor IDs as the reports print them.
    const std::string quoted = std::string("'") + row.editorID + "'";
    if (row.expected == nullptr) {
      EXPECT_EQ(m_capture->CountText(quoted), 0) << row.editorID;
    } else {
      // The text must occur once over all lights, so a second report for the other lamp with the
      // same path would fail here as well.
      EXPECT_EQ(m_capture->CountText(std::string(row.expected) + " "), 1) << row.editorID;
      // One report per light also rules out a second one from the texture check.
      EXPECT_EQ(m_capture->CountText(quoted), 1) << row.editorID;
    }
  }
}
