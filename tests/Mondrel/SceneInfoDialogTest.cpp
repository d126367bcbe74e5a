// The scene information's collection: which grid places are measured for
// each grid size, and an ignored reference leaving every count until it is
// considered again; animated references, particles and decals in their
// statistics; the orders of its geometry and texture lists.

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
#include "Mondrel/misc/SceneInfo/VLTSceneInfo.h"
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

TEST(SceneInfoDialog, AtMostTheMiddleFiveByFiveCellsOfTheGridAreMeasured) {
  struct Case {
    uint32_t dimension;
    size_t places;
    uint32_t first, last;
  } cases[] = {{5, 25, 0, 4}, {3, 9, 0, 2}, {7, 25, 1, 5}, {1, 1, 0, 0}, {9, 25, 2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dimension);
    const auto places = SceneInfoDialog::MeasuredGridPlaces(c.dimension);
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
    if (i < 2) reference->Set3D(new QXFadeNode(), false);  // the third has no 3D
    references.push_back(reference);
  }
  EXPECT_EQ(SceneInfoDialog::MeasureCell(&cell, ignored).counts[0], 2u);
  QXPointerHandle<QRNObjectREFR> handle;
  references[0]->GetHandle(handle);
  ignored.insert(handle.GetValue());
  EXPECT_EQ(SceneInfoDialog::MeasureCell(&cell, ignored).counts[0], 1u);
  ignored.clear();
  EXPECT_EQ(SceneInfoDialog::MeasureCell(&cell, ignored).counts[0], 2u);
  // A deleted reference is not counted either.
  references[1]->SetFlags(references[1]->GetFlags() | 0x20);
  EXPECT_EQ(SceneInfoDialog::MeasureCell(&cell, ignored).counts[0], 1u);
  references[1]->SetFlags(references[1]->GetFlags() & ~0x20u);
  // Each reference costs 0.021 ms by default.
  EXPECT_NEAR(SceneInfoDialog::StatisticTime(0, 10), 0.21, 1e-6);
  EXPECT_EQ(SceneInfoDialog::StatisticTime(9, 1000), 0.0);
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

// A model of one textured shape, and an add-on's textured shape under a value node.
NiNode* SceneInfoTexturedModel(NiTexture* texture, NiTexture* addOnTexture) {
  auto* root = new QXFadeNode();
  auto* shape = new NiTriShape();
  auto* texturing = new NiTexturingProperty();
  texturing->SetBaseTexture(texture);
  shape->AttachProperty(texturing);
  root->AttachChild(shape);
  auto* value = new QXValueNode();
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
      {true, false, false, 16, 0, 1},  // the add-on's shape and texture are left out
      {false, true, true, 64, 64, 2},  // the ignored texture costs nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.aggregate << c.addOns << c.ignoreShared);
    VLTTextureUseMap use;
    SceneInfoDialog::MeasureContext context;
    context.textureUse = &use;
    context.aggregateTextureUse = c.aggregate;
    context.includeAddOnNodes = c.addOns;
    if (c.ignoreShared) context.ignoredTextures.insert(shared);
    const auto first = SceneInfoDialog::MeasureReference(references[0], context);
    const auto second = SceneInfoDialog::MeasureReference(references[1], context);
    EXPECT_EQ(first.counts[10], c.first);
    EXPECT_EQ(second.counts[10], c.second);
    EXPECT_EQ(first.counts[6], c.geometry);
    EXPECT_EQ(first.form, references[0]);
    // Both references use the shared texture, ignored or not; each reference and texture is seen once.
    const TEX_USER_DATA* entry = use.Find(shared);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->userCount, 2u);
    EXPECT_EQ(entry->size, 16u);
    EXPECT_EQ(use.Find(addOn) != nullptr, c.addOns);
    EXPECT_EQ(context.seenReferences.size(), 2u);
    EXPECT_EQ(context.seenTextures.size(), c.addOns ? 2u : 1u);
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
  SceneInfoDialog::MeasureContext context;
  uint64_t totals[SceneInfoDialog::kStatisticCount] = {};
  for (QRNObjectREFR* reference : {references[0], references[1], references[2], marker}) {
    const auto info = SceneInfoDialog::MeasureReference(reference, context);
    for (int s = 0; s < SceneInfoDialog::kStatisticCount; ++s) totals[s] += info.counts[s];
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
  EXPECT_EQ(SceneInfoDialog::MeasureReference(references[1], context).counts[3], 1u);
  for (QRNObjectREFR* reference : {references[0], references[1], references[2], marker}) {
    reference->Set3D(nullptr, false);
    QRNObjectREFR::Release(reference);
  }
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
