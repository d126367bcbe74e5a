// The scene information's collection: which grid places are measured for
// each grid size, and an ignored reference leaving every count until it is
// considered again; animated references, particles and decals in their
// statistics; lights counted when they light the scene; value nodes adding the figures of the addon nodes they name;
// geometry without a shader property reported; the orders of its geometry
// and texture lists.

#include "Mondrel/misc/SceneInfo/SceneInfoDialog.h"

#include <gtest/gtest.h>

#include <set>

#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/misc/VLTTextureUseMap.h"
#include "QRNShared/misc/VLTSceneInfo.h"
#include "Platform/Gamebryo/NiTexturingProperty.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiParticlesData.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXMain/QXValueNode.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/Setting.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "Mondrel/LooseModelFolderScope.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/RecordsTestSupport.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FileIO/QRN.h"

TEST(SceneInfoDialog, AtMostTheMiddleFiveByFiveCellsOfTheGridAreMeasured) {
  struct Case {
    uint32_t dimension;
    size_t places;
    uint32_t first, last;
  } cases[] = {{5, 25, 0, 4}, {3, 9, 0, 2}, {7, 25, 1, 5}, {1, 1, 0, 0}, {9, 25, 2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dimension);
    const auto places = VLTSceneInfo::MeasuredGridPlaces(c.dimension);
    ASSERT_EQ(places.size(), c.places);
    EXPECT_EQ(places.front(), std::make_pair(c.first, c.first));
    EXPECT_EQ(places.back(), std::make_pair(c.last, c.last));
  }
}

TEST(SceneInfoDialog, AnIgnoredReferenceLeavesEveryCountAndComesBackWhenConsidered) {
  QRNObjectSTAT rock;
  QRNObjectCELL cell;
  std::vector<QRNObjectREFR*> references;
  std::set<uint32_t> ignored;
  for (int i = 0; i < 3; ++i) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(&rock);
    cell.AddReference(reference);
    if (i < 2) {  // the third has no 3D
      reference->Set3D(new QXFadeNode(), false);
      cell.AddReference3D(reference);
    }
    references.push_back(reference);
  }
  EXPECT_EQ(VLTSceneInfo::MeasureCell(&cell, ignored).counts[0], 2u);
  QXPointerHandle<QRNObjectREFR> handle;
  references[0]->GetHandle(handle);
  ignored.insert(handle.GetValue());
  EXPECT_EQ(VLTSceneInfo::MeasureCell(&cell, ignored).counts[0], 1u);
  ignored.clear();
  EXPECT_EQ(VLTSceneInfo::MeasureCell(&cell, ignored).counts[0], 2u);
  // A deleted reference is not counted either.
  references[1]->SetFlags(references[1]->GetFlags() | 0x20);
  EXPECT_EQ(VLTSceneInfo::MeasureCell(&cell, ignored).counts[0], 1u);
  references[1]->SetFlags(references[1]->GetFlags() & ~0x20u);
  // Each reference costs 0.021 ms by default.
  EXPECT_NEAR(VLTSceneInfo::StatisticTime(0, 10), 0.21, 1e-6);
  EXPECT_EQ(VLTSceneInfo::StatisticTime(9, 1000), 0.0);
  for (QRNObjectREFR* reference : references) {
    reference->Set3D(nullptr, false);
    cell.RemoveReference(reference);
    QRNObjectREFR::Release(reference);
  }
}

namespace {

TEX_USER_DATA SceneInfoTestRow(const char* name, uint32_t size, uint32_t users) {
  TEX_USER_DATA row;
  if (name != nullptr) {
    row.texture = NiSourceTexture::CreateFromPixelData(new NiPixelData(2, 2, D3DFMT_A8R8G8B8), name,
                                                       NiTexture::GetDefaultFormatPrefs());
  }
  row.size = size;
  row.userCount = users;
  return row;
}

}  // namespace

TEST(SceneInfoDialog, TextureRowsSortByNameSizeOrUsersAndANegativeKeyReverses) {
  const TEX_USER_DATA a = SceneInfoTestRow("a.dds", 100, 3);
  const TEX_USER_DATA b = SceneInfoTestRow("b.dds", 50, 3);
  const TEX_USER_DATA none = SceneInfoTestRow(nullptr, 1, 1);
  const struct {
    const TEX_USER_DATA* first;
    const TEX_USER_DATA* second;
    int32_t key;
    int expected;
  } cases[] = {
      {&a, &b, 1, -1},    {&b, &a, 1, 1},     {&a, &a, 1, 0},      {&a, &b, -1, 1},
      {&a, &b, 2, 1},     {&b, &a, 2, -1},    {&a, &b, -2, -1},    {&a, &a, 2, 1},  // equal sizes give 1
      {&a, &b, 3, 1},     {&a, &b, -3, -1},   {&none, &a, 1, -1},  {&a, &none, 2, 1},
      {&none, &a, -1, 1}, {&none, &none, 3, 0}, {&a, &b, 4, 0},    {&a, &b, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SceneInfoDialog::CompareTextureRows(c.first, c.second, c.key), c.expected)
        << (c.first == &a ? "a" : c.first == &b ? "b" : "none") << " vs "
        << (c.second == &a ? "a" : c.second == &b ? "b" : "none") << " key " << c.key;
  }
}

TEST(SceneInfoDialog, GeometryRowsSortByTheBaseObjectsEditorIDAndStaleHandlesFirst) {
  PlainForm barrel;
  barrel.SetEditorID("Barrel");
  PlainForm crate;
  crate.SetEditorID("Crate");
  QXPointerHandle<QRNObjectREFR> handles[2];
  PlainForm* bases[2] = {&barrel, &crate};
  for (int i = 0; i < 2; ++i) {
    QRNObjectREFR::CreateReference(handles[i], kFormTypeREFR);
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handles[i]);
    ASSERT_NE(reference.Get(), nullptr);
    reference->SetBaseObject(bases[i]);
  }
  const QXPointerHandle<QRNObjectREFR> stale;
  const struct {
    const QXPointerHandle<QRNObjectREFR>* first;
    const QXPointerHandle<QRNObjectREFR>* second;
    int32_t key;
    int expected;
  } cases[] = {
      {&handles[0], &handles[1], 1, -1}, {&handles[1], &handles[0], 2, 1},   {&handles[0], &handles[1], -1, 1},
      {&handles[0], &handles[0], 1, 0},  {&handles[0], &handles[1], 3, 1},   {&stale, &handles[0], 1, -1},
      {&handles[0], &stale, 1, 1},       {&stale, &stale, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SceneInfoDialog::CompareGeometryRows(*c.first, *c.second, c.key), c.expected) << "key " << c.key;
  }
  for (QXPointerHandle<QRNObjectREFR>& handle : handles) {
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
    QRNObjectREFR* made = reference.Get();
    made->SetBaseObject(nullptr);
    reference = nullptr;
    QRNObjectREFR::Release(made);
  }
}

namespace {

// A model of one textured shape, and a textured shape under a value node
// that names no addon node.
NiNode* SceneInfoTexturedModel(NiTexture* texture, NiTexture* addOnTexture) {
  auto* root = new QXFadeNode();
  auto* shape = new NiTriShape();
  auto* texturing = new NiTexturingProperty();
  texturing->SetBaseTexture(texture);
  shape->AttachProperty(texturing);
  root->AttachChild(shape);
  auto* value = new QXValueNode();
  value->SetValue(-1);
  auto* addOn = new NiTriShape();
  auto* addOnTexturing = new NiTexturingProperty();
  addOnTexturing->SetBaseTexture(addOnTexture);
  addOn->AttachProperty(addOnTexturing);
  value->AttachChild(addOn);
  root->AttachChild(value);
  return root;
}

}  // namespace

TEST(SceneInfoDialog, TexturesCountOnceWhenAggregatedAndIgnoredOnesKeepTheirUsersButNoMemory) {
  // 2 x 2 and 4 x 4 pixels of four bytes: 16 and 64 bytes.
  NiPointer<NiTexture> shared =
      NiSourceTexture::CreateFromPixelData(new NiPixelData(2, 2, D3DFMT_A8R8G8B8), "shared.dds", NiTexture::GetDefaultFormatPrefs());
  NiPointer<NiTexture> addOn =
      NiSourceTexture::CreateFromPixelData(new NiPixelData(4, 4, D3DFMT_A8R8G8B8), "addon.dds", NiTexture::GetDefaultFormatPrefs());
  ASSERT_EQ(VLTSceneInfo::ComputeTextureSize(shared), 16u);
  ASSERT_EQ(VLTSceneInfo::ComputeTextureSize(addOn), 64u);
  ReportCapture capture;  // the shapes have no shader property
  QRNObjectSTAT rock;
  QRNObjectREFR* references[2];
  for (QRNObjectREFR*& reference : references) {
    reference = new QRNObjectREFR();
    reference->SetBaseObject(&rock);
    reference->Set3D(SceneInfoTexturedModel(shared, addOn), false);
  }
  struct Case {
    bool aggregate, addOns, ignoreShared;
    uint64_t first, second;  // texture memory of each reference's record
    uint64_t geometry;       // geometry objects of one record
  } cases[] = {
      {true, true, false, 80, 0, 2},   // the second reference's textures were counted already
      {false, true, false, 80, 80, 2}, // each record counts its own
      {true, false, false, 80, 0, 2},  // a value node's own children count without add-on nodes too
      {false, true, true, 64, 64, 2},  // the ignored texture costs nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.aggregate << c.addOns << c.ignoreShared);
    VLTTextureUseMap use;
    VLTSceneInfo::MeasureContext context;
    context.textureUse = &use;
    context.aggregateTextureUse = c.aggregate;
    context.includeAddOnNodes = c.addOns;
    if (c.ignoreShared) context.ignoredTextures.insert(shared);
    const auto first = VLTSceneInfo::MeasureReference(references[0], context);
    const auto second = VLTSceneInfo::MeasureReference(references[1], context);
    EXPECT_EQ(first.counts[10], c.first);
    EXPECT_EQ(second.counts[10], c.second);
    EXPECT_EQ(first.counts[6], c.geometry);
    EXPECT_EQ(first.form, references[0]);
    // Both references use the shared texture, ignored or not; each reference and texture is seen once.
    const TEX_USER_DATA* entry = use.Find(shared);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->userCount, 2u);
    EXPECT_EQ(entry->size, 16u);
    EXPECT_NE(use.Find(addOn), nullptr);
    EXPECT_EQ(context.seenReferences.size(), 2u);
    EXPECT_EQ(context.seenTextures.size(), 2u);
  }
  for (QRNObjectREFR* reference : references) {
    reference->Set3D(nullptr, false);
    QRNObjectREFR::Release(reference);
  }
}

TEST(SceneInfoDialog, AnimatedReferencesParticlesAndDecalsFillTheirStatistics) {
  // Two rocks of one base and a crate, the rocks animated: each carries a
  // decal, an ordinary shape and a particle system of 40 particles.
  QRNObjectSTAT rock, crate;
  rock.SetFormID(0x00000901, false);
  crate.SetFormID(0x00000902, false);
  QRNObjectREFR* references[3];
  for (int i = 0; i < 3; ++i) {
    references[i] = new QRNObjectREFR();
    references[i]->SetBaseObject(i < 2 ? &rock : &crate);
    NiPointer<QXFadeNode> root = new QXFadeNode();
    if (i < 2) root->PrependController(new NiControllerManager());
    for (bool decal : {true, false}) {
      NiPointer<NiTriShape> shape = new NiTriShape(new NiTriShapeData());
      auto* property = new QXLightingShaderProperty;
      property->SetFlag(26, decal);
      shape->SetShaderProperty(property);
      root->AttachChild(shape);
    }
    auto* particles = new NiParticleSystem();
    particles->SetModelData(new NiParticlesData(40, false, false));
    root->AttachChild(particles);
    // A furniture marker's shapes are not counted.
    NiPointer<NiNode> marker = new NiNode();
    marker->SetName("FurnitureMarker01");
    marker->AttachChild(new NiTriShape(new NiTriShapeData()));
    root->AttachChild(marker);
    references[i]->Set3D(root, false);
  }
  // An editor marker counts as no reference, only by what it draws.
  QRNObjectSTAT markerBase;
  markerBase.SetFlags(markerBase.GetFlags() | QRNObject::kFlagMarker);
  QRNObjectREFR* marker = new QRNObjectREFR();
  marker->SetBaseObject(&markerBase);
  {
    NiPointer<QXFadeNode> root = new QXFadeNode();
    root->PrependController(new NiControllerManager());
    root->AttachChild(new NiTriShape(new NiTriShapeData()));
    marker->Set3D(root, false);
  }
  ReportCapture capture;  // the particle systems have no shader property
  VLTSceneInfo::MeasureContext context;
  uint64_t totals[VLTSceneInfo::kCategoryCount] = {};
  for (QRNObjectREFR* reference : {references[0], references[1], references[2], marker}) {
    const auto info = VLTSceneInfo::MeasureReference(reference, context);
    for (int s = 0; s < VLTSceneInfo::kCategoryCount; ++s) totals[s] += info.counts[s];
  }
  EXPECT_EQ(totals[0], 3u);
  EXPECT_EQ(totals[2], 2u);  // active objects: the animated rocks
  EXPECT_EQ(totals[3], 1u);  // unique animations: one base
  EXPECT_EQ(totals[4], 120u);
  EXPECT_EQ(totals[5], 3u);
  EXPECT_EQ(totals[6], 10u);  // two shapes and the particle system each, the marker's shape, none of the furniture markers
  EXPECT_EQ(totals[14], 3u);
  EXPECT_EQ(totals[15], 0u);  // no collision
  for (int s : {8, 11, 13}) EXPECT_EQ(totals[s], 0u) << s;
  // A new collection counts the base again.
  context.animatedBases.clear();
  EXPECT_EQ(VLTSceneInfo::MeasureReference(references[1], context).counts[3], 1u);
  for (QRNObjectREFR* reference : {references[0], references[1], references[2], marker}) {
    reference->Set3D(nullptr, false);
    QRNObjectREFR::Release(reference);
  }
}

TEST(SceneInfoDialog, ALightOfAModelCountsOnlyWhileItLightsTheScene) {
  // The main scene node of an earlier test stays as it is.
  const bool hadMain = ShadowSceneNode::Get(0) != nullptr;
  ShadowSceneNode* scene = hadMain ? ShadowSceneNode::Get(0) : ShadowSceneNode::CreateMain();
  ASSERT_NE(scene, nullptr);
  QRNObjectSTAT lamp;
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(&lamp);
  NiPointer<NiPointLight> lit = new NiPointLight();
  {
    NiPointer<QXFadeNode> root = new QXFadeNode();
    root->AttachChild(lit);
    root->AttachChild(new NiPointLight());  // a light of the model that lights nothing
    reference->Set3D(root, false);
  }
  scene->AddLight(lit, false);
  scene->UpdateLighting(nullptr);
  VLTSceneInfo::MeasureContext context;
  EXPECT_EQ(VLTSceneInfo::MeasureReference(reference, context).counts[12], 1u);
  scene->RemoveLight(lit);
  scene->UpdateLighting(nullptr);
  EXPECT_EQ(VLTSceneInfo::MeasureReference(reference, context).counts[12], 0u);
  if (!hadMain) ShadowSceneNode::DestroyMain();
  reference->Set3D(nullptr, false);
  QRNObjectREFR::Release(reference);
}

TEST(SceneInfoDialog, AGeometryWithoutAShaderPropertyIsReportedWithTheNearestNamedFadeNodeAboveIt) {
  struct Case {
    const char* outer;  // a fade node at the top, or null for a plain node
    const char* inner;  // a fade node between, or null for a plain node
    const char* shape;
    bool shader;
    const char* warning;  // null: none
  } cases[] = {
      {"Rock01", "Lid", "Body", false, "Found geometry 'Body' under fade node 'Lid' with no shader property."},
      {"Rock01", "", "Body", false, "Found geometry 'Body' under fade node 'Rock01' with no shader property."},
      {"", nullptr, "", false, "Found geometry '<UNNAMED>' under fade node '<UNNAMED>' with no shader property."},
      {nullptr, nullptr, "Body", false, "Found geometry 'Body' under fade node '<NONE>' with no shader property."},
      {"Rock01", nullptr, "Body", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning != nullptr ? c.warning : "none");
    auto node = [](const char* fadeName) -> NiNode* {
      NiNode* made = fadeName != nullptr ? new QXFadeNode() : new NiNode();
      if (fadeName != nullptr) made->SetName(fadeName);
      return made;
    };
    NiPointer<NiNode> root = node(c.outer);
    NiNode* between = node(c.inner);
    root->AttachChild(between);
    auto* shape = new NiTriShape(new NiTriShapeData());
    shape->SetName(c.shape);
    if (c.shader) shape->SetShaderProperty(new QXLightingShaderProperty);
    between->AttachChild(shape);
    ReportCapture capture;
    VLTSceneInfo::MeasureContext context;
    uint64_t counts[VLTSceneInfo::kCategoryCount] = {};
    VLTSceneInfo::MeasureNode(root, nullptr, context, counts);
    EXPECT_EQ(counts[6], 1u);  // counted either way
    ASSERT_EQ(capture.m_reports.size(), c.warning != nullptr ? 1u : 0u);
    if (c.warning == nullptr) continue;
    EXPECT_EQ(capture.m_reports[0].m_text, c.warning);
    EXPECT_EQ(capture.m_reports[0].m_category, int(WarningCategory::Models));
  }
}

namespace {

// The sparks model of the addon nodes: a particle system of 40 particles.
bool WriteSparksModel(LooseModelFolderScope& models) {
  NiPointer<NiNode> sparks = new NiNode;
  auto* particles = new NiParticleSystem();
  particles->SetModelData(new NiParticlesData(40, false, false));
  particles->SetShaderProperty(new QXLightingShaderProperty);
  sparks->AttachChild(particles);
  return models.WriteModel("Meshes/Test/Sparks.nif", sparks);
}

}  // namespace

TEST(SceneInfoDialog, AValueNodeAddsTheFiguresOfTheAddonNodeItNamesWhileAddOnNodesCount) {
  ReportCapture capture;
  QXShaderManager::RegisterClasses();  // the model's shader property is read back
  HandlerTestScope handler;
  DataFolderScope data;
  LooseModelFolderScope models(data);
  ASSERT_TRUE(WriteSparksModel(models));
  // Index 2 has the model; index 3 too, but is of the master file; index 4 has none.
  VLTAddonNode* addOns[3];
  for (int i = 0; i < 3; ++i) {
    addOns[i] = new VLTAddonNode();
    addOns[i]->SetNodeIndex(2 + i);
    if (i < 2) addOns[i]->SetModelPath("Test\\Sparks.nif");
    if (i == 1) addOns[i]->SetFlags(addOns[i]->GetFlags() | QRNForm::kFlagMasterFile);
    handler->AddForm(addOns[i]);
  }
  ASSERT_EQ(handler->GetAddonNodeTableSize(), 5u);
  // A reference whose model names each addon node, index 2 twice, and an index past the table.
  QRNObjectSTAT rock;
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(&rock);
  {
    NiPointer<QXFadeNode> root = new QXFadeNode();
    for (int32_t index : {2, 2, 3, 4, 9}) {
      auto* value = new QXValueNode();
      value->SetValue(index);
      root->AttachChild(value);
    }
    reference->Set3D(root, false);
  }
  struct Case {
    bool addOns;
    uint64_t emitters, particles;
  } cases[] = {{true, 2, 80}, {false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.addOns);
    VLTSceneInfo::MeasureContext context;
    context.includeAddOnNodes = c.addOns;
    VLTSceneInfo::BuildAddOnNodeTable();
    const auto& table = VLTSceneInfo::GetAddOnNodeTable();
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[2][5], 1u);
    EXPECT_EQ(table[2][4], 40u);
    EXPECT_EQ(table[2][6], 1u);
    for (int s = 0; s < VLTSceneInfo::kCategoryCount; ++s) {
      EXPECT_EQ(table[3][s], 0u) << s;
      EXPECT_EQ(table[4][s], 0u) << s;
    }
    const auto info = VLTSceneInfo::MeasureReference(reference, context);
    EXPECT_EQ(info.counts[5], c.emitters);
    EXPECT_EQ(info.counts[4], c.particles);
    EXPECT_EQ(info.counts[6], c.emitters);
    EXPECT_EQ(info.counts[0], 1u);  // the reference itself, not the addon nodes
    // The addon's model joins no list of what the scene holds.
    EXPECT_EQ(context.seenReferences.size(), 1u);
    EXPECT_TRUE(context.seenTextures.empty());
  }
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports.front().m_text;
  reference->Set3D(nullptr, false);
  QRNObjectREFR::Release(reference);
  handler->ClearData();
}

// A cell's figures are those of its 3D (a reference whose 3D stands
// elsewhere adds nothing), and the addon node table, filled once, serves
// every later measurement, each with a context of its own.
TEST(SceneInfoDialog, ACellCountsWhatItsSceneHoldsAndEveryMeasurementSharesTheAddonTable) {
  ReportCapture capture;
  QXShaderManager::RegisterClasses();
  HandlerTestScope handler;
  DataFolderScope data;
  LooseModelFolderScope models(data);
  ASSERT_TRUE(WriteSparksModel(models));
  auto* addOn = new VLTAddonNode();
  addOn->SetNodeIndex(2);
  addOn->SetModelPath("Test\\Sparks.nif");
  handler->AddForm(addOn);
  QRNObjectSTAT rock;
  QRNObjectCELL cell;
  std::vector<QRNObjectREFR*> references;
  for (int i = 0; i < 3; ++i) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(&rock);
    cell.AddReference(reference);
    NiPointer<QXFadeNode> root = new QXFadeNode();
    auto* value = new QXValueNode();
    value->SetValue(2);
    root->AttachChild(value);
    reference->Set3D(root, false);
    // The third's 3D is not in the cell's scene.
    if (i < 2) cell.AddReference3D(reference);
    references.push_back(reference);
  }
  VLTSceneInfo::BuildAddOnNodeTable();
  VLTSceneInfo::MeasureContext window;
  const VLTSceneInfo area = VLTSceneInfo::MeasureCell(&cell, window);
  EXPECT_EQ(area.counts[0], 2u);
  EXPECT_EQ(area.counts[5], 2u);
  EXPECT_EQ(area.counts[4], 80u);
  EXPECT_EQ(window.seenReferences.size(), 2u);
  // The render window's own measurement starts from a fresh context.
  VLTSceneInfo::MeasureContext status;
  const VLTSceneInfo one = VLTSceneInfo::MeasureReference(references[2], status);
  EXPECT_EQ(one.counts[0], 1u);
  EXPECT_EQ(one.counts[4], 40u);
  // Clearing the data empties the table.
  for (QRNObjectREFR* reference : references) {
    reference->Set3D(nullptr, false);
    cell.RemoveReference(reference);
    QRNObjectREFR::Release(reference);
  }
  handler->ClearData();
  EXPECT_TRUE(VLTSceneInfo::GetAddOnNodeTable().empty());
}

namespace {

// The distance of a control's right edge from the window's right edge (pixels).
int SceneInfoRightMargin(HWND window, int id) {
  RECT frame{}, control{};
  GetWindowRect(window, &frame);
  GetWindowRect(GetDlgItem(window, id), &control);
  return frame.right - control.right;
}

}  // namespace

TEST(SceneInfoDialog, TheWindowKeepsItsRectangleBetweenOpeningsAndNeverShrinksBelowItsFirstSize) {
  HWND window = SceneInfoDialog::Open(nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SceneInfoDialog::Open(nullptr), window);  // at most one
  RECT first{};
  GetWindowRect(window, &first);
  const int width = first.right - first.left, height = first.bottom - first.top;
  const int margin = SceneInfoRightMargin(window, 2453), cellsMargin = SceneInfoRightMargin(window, 2450);
  // Dragging the left edge past the minimum holds the left edge; the bottom edge holds the bottom.
  RECT drag{first.left + 50, first.top, first.right, first.bottom - 40};
  SendMessageA(window, WM_SIZING, WMSZ_BOTTOMLEFT, reinterpret_cast<LPARAM>(&drag));
  EXPECT_EQ(drag.left, first.right - width);
  EXPECT_EQ(drag.bottom, first.top + height);
  // A larger rectangle is stored and given back at the next opening.
  MoveWindow(window, 30, 40, width + 100, height + 60, TRUE);
  DestroyWindow(window);
  EXPECT_EQ(SceneInfoDialog::GetWindow(), nullptr);
  window = SceneInfoDialog::Open(nullptr);
  ASSERT_NE(window, nullptr);
  RECT second{};
  GetWindowRect(window, &second);
  EXPECT_EQ(second.left, 30);
  EXPECT_EQ(second.top, 40);
  EXPECT_EQ(second.right - second.left, width + 100);
  EXPECT_EQ(second.bottom - second.top, height + 60);
  // The texture list moved with the right edge, the cells' list grew with it.
  EXPECT_EQ(SceneInfoRightMargin(window, 2453), margin);
  EXPECT_EQ(SceneInfoRightMargin(window, 2450), cellsMargin);
  DestroyWindow(window);
  for (const char* name : {"iSceneInfoX:General", "iSceneInfoY:General", "iSceneInfoW:General", "iSceneInfoH:General"}) {
    if (Setting* setting = INIPrefSettingCollection::GetSingleton()->Find(name)) setting->SetInt(0);
  }
}

namespace {

void SceneInfoClickColumn(HWND window, int list, int column) {
  NMLISTVIEW click = {};
  click.hdr = {GetDlgItem(window, list), UINT_PTR(list), UINT(LVN_COLUMNCLICK)};
  click.iSubItem = column;
  SendMessageA(window, WM_NOTIFY, WPARAM(list), reinterpret_cast<LPARAM>(&click));
}

// The form IDs of the per-form table's rows, top down.
std::vector<uint32_t> SceneInfoChildFormIDs(HWND window) {
  HWND list = GetDlgItem(window, 2449);
  std::vector<uint32_t> ids;
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    const auto* info = static_cast<const VLTSceneInfo*>(ListViewGetItemData(list, row));
    ids.push_back(info != nullptr && info->form != nullptr ? info->form->GetFormID() : 0);
  }
  return ids;
}

}  // namespace

TEST(SceneInfoDialog, SortingThePerFormTableTwiceOnOneColumnReversesIt) {
  HandlerTestScope handler;
  QRNObjectCELL* hall = handler->NewInteriorCell("SceneInfoSortHall");
  QRNObjectSTAT rock;
  std::vector<QRNObjectREFR*> references;
  for (uint32_t id : {0x000009B2u, 0x000009B0u, 0x000009B1u}) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(id, false);
    reference->SetBaseObject(&rock);
    hall->AddReference(reference);
    reference->Set3D(new QXFadeNode(), false);
    references.push_back(reference);
  }
  QRN::Create();
  QRN::GetSingleton()->SetCurrentInteriorCell(hall);
  HWND window = SceneInfoDialog::Open(nullptr);
  ASSERT_NE(window, nullptr);
  SceneInfoClickColumn(window, 2450, 2);  // the hall's column shows its references
  ASSERT_EQ(SceneInfoChildFormIDs(window).size(), 3u);
  SceneInfoClickColumn(window, 2449, 1);  // "Form ID"
  EXPECT_EQ(SceneInfoChildFormIDs(window), (std::vector<uint32_t>{0x9B0, 0x9B1, 0x9B2}));
  SceneInfoClickColumn(window, 2449, 1);
  EXPECT_EQ(SceneInfoChildFormIDs(window), (std::vector<uint32_t>{0x9B2, 0x9B1, 0x9B0}));
  SceneInfoClickColumn(window, 2449, 1);
  EXPECT_EQ(SceneInfoChildFormIDs(window), (std::vector<uint32_t>{0x9B0, 0x9B1, 0x9B2}));
  DestroyWindow(window);
  QRN::GetSingleton()->SetCurrentInteriorCell(nullptr);
  QRN::Destroy();
  for (QRNObjectREFR* reference : references) reference->Set3D(nullptr, false);
  handler->ClearData();
}
