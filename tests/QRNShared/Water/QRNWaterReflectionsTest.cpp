// The water system's shared reflections and wave normals: which water
// surfaces share a reflection, the limit of planar reflections a frame, the
// cube-map faces, the reflected references, the clip plane and the scrolling
// noise layers; and the system's switches.

#include "QRNShared/Water/QRNWaterReflections.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "Platform/D3D9/D3DX9.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXShader/QXDeferredRelease.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QRNShared/DistantTerrain/DistantTerrainRoots.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/Water/QRNWaterNormals.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/WorldTestSupport.h"

namespace {

constexpr uint32_t kWater = uint32_t(WarningCategory::Water);
const char* const kTooMany = "Too many different water heights using planar reflections visible in the loaded area";

// Keeps a float setting's value for the scope.
class FloatSettingScope {
 public:
  FloatSettingScope(const char* name, float value) : m_setting(INISettingCollection::GetSingleton()->Find(name)) {
    m_old = m_setting->GetFloat();
    m_setting->SetFloat(value);
  }
  ~FloatSettingScope() { m_setting->SetFloat(m_old); }
  FloatSettingScope(const FloatSettingScope&) = delete;
  FloatSettingScope& operator=(const FloatSettingScope&) = delete;

 private:
  Setting* m_setting;
  float m_old = 0.0f;
};

class QRNWaterReflectionsTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    m_frame = QXFadeNode::GetProcessFrameCounter();
    m_system = QRNWaterSystem::CreateSingleton();
  }
  void TearDown() override {
    QRNWaterSystem::DestroySingleton();
    FlushDeferredReleases();
    QXMultiBoundNode::SetCullingDisabled(false);
    QRNWaterReflections::SetFaceTimer(nullptr);
    QXFadeNode::SetProcessFrameCounter(m_frame);
    WorldFixture::TearDown();
  }

  // A level water shape at height z; with reflections its shader asks for one.
  static NiPointer<NiTriShape> Shape(float z, bool reflections, NiNode* parent = nullptr) {
    NiPointer<NiTriShape> shape = new NiTriShape();
    shape->SetName("SurfaceWaterShape");
    auto* shader = new QXWaterShaderProperty();
    shader->SetWaterFlag(6, reflections);
    shape->SetShaderProperty(shader);
    shape->SetTranslate(NiPoint3(0.0f, 0.0f, z));
    if (parent != nullptr) parent->AttachChild(shape);
    shape->Update(0.0f);
    return shape;
  }
  void NextFrame() { QXFadeNode::AdvanceFrameCounter(); }

  int32_t m_frame = 0;
  QRNWaterSystem* m_system = nullptr;
};

}  // namespace

// Which surfaces share a reflection: level planes within 0.01 with the
// cube maps off; one dynamic cube map for the whole exterior with them on;
// the sky-only reflection off the worldspace's default height; and one
// planar reflection of its own for each interior surface without a map.
TEST_F(QRNWaterReflectionsTest, SurfacesShareReflectionsByPlaneOrCubeMap) {
  QRN* world = StartWorld();
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("WaterHallOfReflections");
  struct Case {
    const char* name;
    bool cubeMaps;
    int place;  // 0 no worldspace, 1 the worldspace, 2 the interior
    std::vector<float> heights;
    std::vector<int> shared;  // the reflection each surface uses, by first use
    uint16_t mode;
  };
  const float base = m_worldSpace->GetDefaultWaterHeight();
  const Case cases[] = {
      {"planes", false, 0, {100.0f, 100.005f, 100.02f}, {0, 0, 1}, 0x0520},
      {"default height", false, 1, {base, base + 0.005f, base}, {0, 0, 0}, 0x0520},
      {"off the default height", false, 1, {base + 40.0f, base + 90.0f}, {0, 0}, 0x0100},
      {"exterior cube map", true, 1, {10.0f, 300.0f, -50.0f}, {0, 0, 0}, 0x0004},
      {"interior", true, 2, {100.0f, 100.0f}, {0, 1}, 0x0408},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldTest::SettingScope cubeMaps("bUseCubeMapReflections:Water", c.cubeMaps ? 1 : 0);
    world->SetWorldSpace(c.place == 1 ? m_worldSpace : nullptr, true);
    world->SetInteriorCell(c.place == 2 ? hall : nullptr, nullptr);
    QRNWaterSystem::DestroySingleton();
    m_system = QRNWaterSystem::CreateSingleton();
    std::vector<NiPointer<NiTriShape>> shapes;
    std::vector<QRNWaterReflections*> seen;
    for (size_t index = 0; index < c.heights.size(); ++index) {
      shapes.push_back(Shape(c.heights[index], true));
      ASSERT_TRUE(m_system->AddWaterObject(shapes.back(), nullptr, FLT_MAX, false, false));
      QRNWaterReflections* reflection = m_system->FindWaterObject(shapes.back())->GetReflections();
      ASSERT_NE(reflection, nullptr);
      EXPECT_EQ(reflection->GetMode() & ~QRNWaterReflections::kModeUpdate, c.mode);
      auto* shader = static_cast<QXWaterShaderProperty*>(shapes.back()->GetShaderProperty());
      EXPECT_EQ(shader->GetReflectionData(), reflection->GetData());
      EXPECT_EQ(shader->GetWaterFlag(14), c.cubeMaps);
      if (size_t(c.shared[index]) == seen.size()) seen.push_back(reflection);
      EXPECT_EQ(reflection, seen[size_t(c.shared[index])]) << index;
    }
    EXPECT_EQ(m_system->GetReflectionsCount(), seen.size());
  }
  world->SetInteriorCell(nullptr, nullptr);
}

TEST_F(QRNWaterReflectionsTest, AStaticMapThatIsNoCubeMapFallsBackWithAWarning) {
  struct Case {
    uint16_t mode;
    uint16_t fallback;
  };
  for (const Case& c : {Case{0x000A, 0x0408}, Case{0x0002, 0x0004}}) {
    NiPointer<QRNWaterReflections> reflection =
        new QRNWaterReflections(NiPlane(NiPoint3(0.0f, 0.0f, 1.0f), 0.0f), c.mode, "water\\NoSuchWaterCube.dds");
    EXPECT_EQ(reflection->GetMode(), c.fallback);
  }
  EXPECT_EQ(m_capture->Count("Trying to load a texture (water\\NoSuchWaterCube.dds) as a cubemap that isn't actually "
                             "a cubemap",
                             kWater),
            2);
}

// Eight planar reflections in view: the seven processed first from the end
// render, the eighth draws with the default texture, and the warning comes
// once until the current cell changes. Creation takes no slot past the seventh.
TEST_F(QRNWaterReflectionsTest, EightPlanarHeightsInViewRenderSevenAndWarnOncePerCell) {
  QRN* world = StartWorld();
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("WaterHallOfEightPools");
  QRNObjectCELL* cellar = (*m_handler)->NewInteriorCell("WaterCellarOfEightPools");
  world->SetInteriorCell(hall, nullptr);
  QXMultiBoundNode::SetCullingDisabled(true);
  NiPointer<QXMultiBoundNode> holder = new QXMultiBoundNode();
  std::vector<NiPointer<NiTriShape>> shapes;
  for (int index = 0; index < 8; ++index) {
    shapes.push_back(Shape(10.0f * float(index), true, holder));
    m_system->AddWaterObject(shapes.back(), nullptr, FLT_MAX, false, false);
  }
  ASSERT_EQ(m_system->GetReflectionsCount(), 8u);
  EXPECT_LE(m_system->GetPlanarReflectionCount(), QRNWaterReflections::kPlanarSlotCount);
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    if (frame == 2) world->SetInteriorCell(cellar, nullptr);
    NextFrame();
    m_system->Update(nullptr);
    uint32_t rendered = 0;
    for (uint32_t index = 0; index < 8; ++index) {
      QRNWaterReflections* reflection = m_system->GetReflectionAt(index);
      rendered += reflection->WasRendered();
      EXPECT_EQ(reflection->GetData()->m_bUseDefault, index == 0) << index;
      if (index > 0) EXPECT_LT(reflection->GetRenderSlot(), QRNWaterReflections::kPlanarSlotCount);
    }
    EXPECT_EQ(rendered, 7u);
    EXPECT_EQ(m_system->GetPlanarReflectionCount(), 7u);
    EXPECT_EQ(m_capture->Count(kTooMany, kWater), frame < 2 ? 1 : 2);
  }
  EXPECT_EQ(m_capture->Count("Need an artist to lower the number of unique water heights for the cell "
                             "WaterCellarOfEightPools (0, 0) (",
                             kWater),
            1);
  world->SetInteriorCell(nullptr, nullptr);
}

// A dynamic cube map renders two faces an update, pairing cubeFaces[pass]
// with cubeFaces[5 - pass]; after three updates the faces are sorted by
// their render times.
TEST_F(QRNWaterReflectionsTest, ACubeMapRendersTwoFacesAnUpdateAndReordersThemAfterThree) {
  FloatSettingScope refresh("fCubeMapRefreshRate:Water", 0.0f);
  QRNWaterReflections::SetFaceTimer([](uint32_t face) { return float((face * 7) % 6); });
  NiPointer<QRNWaterReflections> cube =
      new QRNWaterReflections(NiPlane(NiPoint3(0.0f, 0.0f, 1.0f), 0.0f), QRNWaterReflections::kModeDynamicCubeMap, nullptr);
  for (int pass = 0; pass < 4; ++pass) EXPECT_TRUE(cube->Update()) << pass;
  const std::vector<uint32_t> expected = {0, 5, 1, 4, 2, 3,
                                          // times 0, 1, 2, 3, 4, 5 for faces 0, 1, 2, 3, 4, 5 ... by (7f) mod 6 = f
                                          0, 5};
  const QXTArray<uint32_t>& faces = cube->GetRenderedFaces();
  ASSERT_EQ(faces.GetSize(), expected.size());
  for (uint32_t index = 0; index < faces.GetSize(); ++index) EXPECT_EQ(faces[index], expected[index]) << index;
  EXPECT_EQ(cube->GetCubePass(), 1u);
  // Reordered by time, then a slower face: face 3 now costs most.
  QRNWaterReflections::SetFaceTimer([](uint32_t face) { return face == 3 ? 10.0f : 1.0f; });
  cube->Update();
  cube->Update();
  for (uint32_t index = 0; index + 1 < QRNWaterReflections::kCubeFaceCount; ++index)
    EXPECT_LE(cube->GetCubeFace(index).m_renderTime, cube->GetCubeFace(index + 1).m_renderTime);
  EXPECT_EQ(cube->GetCubeFace(5).m_face, 3u);
  // Waiting for the refresh time, it renders nothing.
  FloatSettingScope slow("fCubeMapRefreshRate:Water", 1000.0f);
  EXPECT_FALSE(cube->Update());
}

// A dynamic cube map's reflected set: the distant land, object and tree
// roots as the three settings allow, only in a worldspace with distant
// terrain, then the sky when it is reflected; the sky alone in sky-alone mode.
TEST_F(QRNWaterReflectionsTest, ACubeMapReflectsTheDistantRootsItsSettingsAllow) {
  QRN* world = StartWorld();
  m_worldSpace->InitItem();
  ASSERT_NE(m_worldSpace->GetTerrainManager(), nullptr);
  auto* plain = new QRNWorldSpace();
  plain->SetEditorID("WorldWithoutDistantTerrain");
  (*m_handler)->AddForm(plain);
  ASSERT_EQ(plain->GetTerrainManager(), nullptr);
  NiPointer<NiNode> land = new NiNode(), objects = new NiNode(), trees = new NiNode(), sky = new NiNode();
  DistantTerrainRoots::Set(DistantTerrainRoots::kLODLand, land);
  DistantTerrainRoots::Set(DistantTerrainRoots::kLODObjects, objects);
  DistantTerrainRoots::Set(DistantTerrainRoots::kLODTrees, trees);
  NiPointer<QRNWaterReflections> cube =
      new QRNWaterReflections(NiPlane(NiPoint3(0.0f, 0.0f, 1.0f), 0.0f), QRNWaterReflections::kModeDynamicCubeMap, nullptr);
  struct Case {
    QRNWorldSpace* space;
    uint32_t land, objects, trees, sky;
    bool skyAlone;
    std::vector<NiAVObject*> expected;
  };
  const Case cases[] = {
      {m_worldSpace, 1, 0, 0, 0, false, {land}},  // the defaults
      {m_worldSpace, 1, 1, 1, 1, false, {land, objects, trees, sky}},
      {m_worldSpace, 0, 1, 0, 0, false, {objects}},
      {m_worldSpace, 0, 0, 1, 1, false, {trees, sky}},
      {plain, 1, 1, 1, 1, false, {sky}},
      {nullptr, 1, 1, 1, 1, false, {}},
      {m_worldSpace, 1, 1, 1, 0, true, {sky}},
  };
  for (const Case& c : cases) {
    WorldTest::SettingScope reflectLand("bReflectLODLand:Water", c.land);
    WorldTest::SettingScope reflectObjects("bReflectLODObjects:Water", c.objects);
    WorldTest::SettingScope reflectTrees("bReflectLODTrees:Water", c.trees);
    WorldTest::SettingScope reflectSky("bReflectSky:Water", c.sky);
    world->SetCurrentWorldSpace(c.space);
    cube->SetModeBits(QRNWaterReflections::kModeSkyAlone, c.skyAlone);
    QXTArray<NiPointer<NiAVObject>> set;
    cube->CollectCubeMapObjects(sky, set);
    std::vector<NiAVObject*> got;
    for (uint32_t i = 0; i < set.GetSize(); ++i) got.push_back(set[i]);
    EXPECT_EQ(got, c.expected) << "case " << (&c - cases);
  }
  world->SetCurrentWorldSpace(nullptr);
  DistantTerrainRoots::Clear();
  VLTTerrainManager::ReleaseSharedRoots();
}

TEST_F(QRNWaterReflectionsTest, AReferenceAddedTwiceNeedsTwoRemovals) {
  NiPointer<QRNWaterReflections> reflection =
      new QRNWaterReflections(NiPlane(NiPoint3(0.0f, 0.0f, 1.0f), 5.0f), 0x0520, nullptr);
  reflection->RemoveReflectedRef(0x7001);  // absent: nothing
  reflection->AddReflectedRef(0x7001);
  reflection->AddReflectedRef(0x7001);
  reflection->RemoveReflectedRef(0x7001);
  EXPECT_EQ(reflection->GetReflectedRefCount(0x7001), 1u);
  reflection->RemoveReflectedRef(0x7001);
  EXPECT_EQ(reflection->GetReflectedRefCount(0x7001), 0u);
}

// The clip plane of a level plane at 100: (0, 0, 1, -100) carried by the
// inverse transpose of view x projection (a move up by 10 lifts it to 110).
TEST_F(QRNWaterReflectionsTest, TheClipPlaneIsTheReflectionPlaneCarriedIntoClipSpace) {
  const NiPlane plane(NiPoint3(0.0f, 0.0f, 1.0f), 100.0f);
  struct Case {
    float matrix[16];
    float expected[4];
  };
  const Case cases[] = {
      {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, -100}},
      {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1}, {0, 0, 1, -110}},
      {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}, {0, 0, 0.25f, -100}},
  };
  for (const Case& c : cases) {
    float clip[4];
    QRNWaterReflections::ComputeClipPlane(plane, c.matrix, clip);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(clip[i], c.expected[i], 1e-4f) << i;
  }
  // A tilted plane is normalised before it is carried.
  float clip[4];
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  QRNWaterReflections::ComputeClipPlane(NiPlane(NiPoint3(0.0f, 3.0f, 4.0f), 10.0f), identity, clip);
  EXPECT_NEAR(clip[1], 0.6f, 1e-5f);
  EXPECT_NEAR(clip[2], 0.8f, 1e-5f);
  EXPECT_NEAR(clip[3], -2.0f, 1e-5f);
}

TEST_F(QRNWaterReflectionsTest, AMirroredCameraSitsAsFarBelowThePlaneAsTheCameraIsAbove) {
  NiPointer<NiCamera> camera = new NiCamera();
  camera->SetTranslate(NiPoint3(5.0f, 6.0f, 150.0f));
  NiMatrix3 rotation;
  rotation.SetEntry(0, 0, 0.0f);
  rotation.SetEntry(2, 0, -1.0f);  // looking down
  rotation.SetEntry(0, 2, 1.0f);
  rotation.SetEntry(2, 2, 0.0f);
  camera->SetRotate(rotation);
  camera->UpdateWorldData();
  NiPointer<NiCamera> mirror = new NiCamera();
  QXShaderUtil::MirrorCameraInPlane(*mirror, *camera, NiPlane(NiPoint3(0.0f, 0.0f, 1.0f), 100.0f));
  EXPECT_EQ(mirror->GetWorldTranslate().x, 5.0f);
  EXPECT_EQ(mirror->GetWorldTranslate().z, 50.0f);
  EXPECT_EQ(mirror->GetWorldDirection().z, 1.0f);  // looking up
  EXPECT_EQ(mirror->GetWorldRightVector().x, 1.0f);
}

// The noise layers scroll along their wind directions and wrap into 0..1;
// layers without a texture get the default normal map.
TEST_F(QRNWaterReflectionsTest, NoiseLayersScrollAlongTheirWindAndWrap) {
  QRNWaterForm lake;
  WaterVisualData& visual = lake.GetVisualData();
  const float directions[3] = {90.0f, 180.0f, 0.0f}, speeds[3] = {0.3f, 0.25f, 0.0f};
  for (uint32_t layer = 0; layer < 3; ++layer) {
    visual.SetFloat(WaterVisualData::kWindDirection + 4 * layer, directions[layer]);
    visual.SetFloat(WaterVisualData::kWindSpeed + 4 * layer, speeds[layer]);
  }
  lake.UpdateMaterialData();
  NiPointer<QRNWaterNormals> normals = new QRNWaterNormals(&lake);
  struct Step {
    float u0, v1;
  };
  for (const Step& step : {Step{0.6f, 0.5f}, Step{0.2f, 0.0f}}) {
    normals->Update(2.0f);
    EXPECT_NEAR(lake.GetNoiseScrollU(0), step.u0, 1e-4f);
    EXPECT_NEAR(std::fmod(lake.GetNoiseScrollV(0) + 0.5f, 1.0f), 0.5f, 1e-4f);  // cos 90 ~ 0
    EXPECT_NEAR(std::fmod(lake.GetNoiseScrollV(1) + 1e-3f, 1.0f), step.v1 + 1e-3f, 1e-3f);
    EXPECT_EQ(lake.GetNoiseScrollU(2), 0.0f);
    EXPECT_EQ(lake.GetMaterialData()->m_normalsScroll0[0], lake.GetNoiseScrollU(0));
    EXPECT_EQ(lake.GetMaterialData()->m_normalsScroll0[3], lake.GetNoiseScrollV(1));
  }
  for (uint32_t layer = 0; layer < 3; ++layer)
    EXPECT_EQ(normals->GetData()->m_aspNormalMaps[layer], QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap"));
}

// The system's switches: water off refuses everything; forced low detail
// keeps no plane, reflection or normals; the show toggle inverts; a 3D
// unloaded without a word leaves at the next update; one water type, one normals.
TEST_F(QRNWaterReflectionsTest, TheWaterSwitchesDecideWhatIsKept) {
  {
    WorldTest::SettingScope off("bUseWater:Water", 0);
    NiPointer<NiTriShape> shape = Shape(5.0f, true);
    EXPECT_FALSE(m_system->AddWaterObject(shape, nullptr, FLT_MAX, false, false));
    EXPECT_FALSE(m_system->IsEnabled());
    EXPECT_EQ(m_system->GetWaterObjectCount(), 0u);
  }
  QRNWaterForm lake;
  {
    WorldTest::SettingScope low("bForceLowDetailWater:Water", 1);
    NiPointer<NiTriShape> shape = Shape(5.0f, true);
    EXPECT_TRUE(m_system->AddWaterObject(shape, &lake, FLT_MAX, false, true));
    const QRNWaterObject* object = m_system->FindWaterObject(shape);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetReflections(), nullptr);
    EXPECT_EQ(object->GetNormals(), nullptr);
    EXPECT_EQ(object->GetPlane().GetConstant(), 0.0f);
    EXPECT_EQ(object->GetFlags(), QRNWaterObject::kFlagAdderFlag);
    EXPECT_FALSE(m_system->IsEnabled());
    EXPECT_TRUE(m_system->RemoveWaterObject(shape) == false);  // refused while disabled
    QRNWaterSystem::DestroySingleton();
    m_system = QRNWaterSystem::CreateSingleton();
  }
  NiPointer<NiTriShape> first = Shape(5.0f, false), second = Shape(7.0f, false);
  m_system->AddWaterObject(first, &lake, FLT_MAX, false, false);
  m_system->AddWaterObject(second, &lake, 12.0f, false, false);
  EXPECT_TRUE(m_system->IsEnabled());
  EXPECT_EQ(m_system->GetNormalsCount(), 1u);
  EXPECT_EQ(m_system->FindWaterObject(first)->GetPlane().GetConstant(), 5.0f);
  EXPECT_EQ(m_system->FindWaterObject(second)->GetPlane().GetConstant(), 12.0f);
  m_system->SetWaterShown(false, false);
  EXPECT_TRUE(first->GetAppCulled());
  m_system->SetWaterShown(true, true);
  EXPECT_FALSE(first->GetAppCulled());
  EXPECT_FALSE(second->GetAppCulled());
  // The 3D goes without a word; the next update lets its object, and the normals nobody uses, go.
  second = nullptr;
  NextFrame();
  m_system->Update(nullptr);
  FlushDeferredReleases();  // as the frame's end does
  EXPECT_EQ(m_system->GetWaterObjectCount(), 1u);
  EXPECT_TRUE(m_system->RemoveWaterObject(first));
  EXPECT_EQ(m_system->GetNormalsCount(), 0u);
}

// A second object for one geometry is asserted about and not added.
TEST_F(QRNWaterReflectionsTest, AGeometryAddedTwiceKeepsOneWaterObject) {
  NiPointer<NiTriShape> shape = Shape(5.0f, true);
  EXPECT_TRUE(m_system->AddWaterObject(shape, nullptr, FLT_MAX, false, false));
  AssertionCapture capture;
  EXPECT_TRUE(m_system->AddWaterObject(shape, nullptr, FLT_MAX, false, false));
  EXPECT_EQ(capture.Count("Water object already in the array! This will eventually cause a crash. Fix this asap!"), 1);
  EXPECT_EQ(m_system->GetWaterObjectCount(), 1u);
  EXPECT_EQ(m_system->GetReflectionsCount(), 1u);
}

// The scene walk adds only triangle shapes with a water shader property;
// a reflected reference counts on the shape's object and on its reflection;
// a preview draws the water shapes flat blue.
TEST_F(QRNWaterReflectionsTest, TheSceneWalkFindsTheWaterShapesAndTheirReflectionsCountReferences) {
  WorldTest::SettingScope cubeMaps("bUseCubeMapReflections:Water", 0);
  NiPointer<NiNode> root = new NiNode();
  NiPointer<NiNode> group = new NiNode();
  root->AttachChild(group);
  NiPointer<NiTriShape> surface = Shape(20.0f, true, group);
  NiPointer<NiTriShape> rock = new NiTriShape();
  rock->SetShaderProperty(new QXEffectShaderProperty());
  root->AttachChild(rock);
  m_system->AddWaterFromScene(root, nullptr, FLT_MAX, false, false);
  EXPECT_EQ(m_system->GetWaterObjectCount(), 1u);
  QRNWaterObject* object = m_system->FindWaterObject(surface);
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->GetReflections(), nullptr);

  QRNObjectREFR water, stone;
  water.SetFormID(0xC20, false);
  stone.SetFormID(0xC21, false);
  QXPointerHandle<QRNObjectREFR> handle;
  stone.GetHandle(handle);
  water.Set3D(root, false);
  m_system->UpdateReflectedRefs(&water, handle, true);
  m_system->UpdateReflectedRefs(&water, handle, true);
  m_system->UpdateReflectedRefs(&water, handle, false);
  EXPECT_EQ(object->GetReflectionCount(handle.GetValue()), 1u);
  EXPECT_EQ(object->GetReflections()->GetReflectedRefCount(handle.GetValue()), 1u);

  m_system->RemoveWaterFromScene(root);
  EXPECT_EQ(m_system->GetWaterObjectCount(), 0u);
  QXShaderSDM::Startup();  // the material cache, as the editor's start-up makes it
  QRNWaterSystem::UsePreviewWaterShaders(root);
  auto* flat = dynamic_cast<QXEffectShaderProperty*>(surface->GetShaderProperty());
  ASSERT_NE(flat, nullptr);
  ASSERT_NE(flat->GetEffectMaterial(), nullptr);
  EXPECT_EQ(flat->GetEffectMaterial()->m_afBaseColor[2], 1.0f);
  EXPECT_EQ(flat->GetEffectMaterial()->m_afBaseColor[0], 0.0f);
  water.Set3D(nullptr, false);
}

// The render window's frame counter decides when an update runs: a second
// update in the same frame does nothing, the next frame's does.
TEST_F(QRNWaterReflectionsTest, AnUpdateRunsOncePerGivenFrame) {
  const uint32_t frame = m_system->GetLastUpdateFrame() + 40;
  for (const auto& [updateFrame, objectsLeft] : {std::pair<uint32_t, uint32_t>{frame, 0}, {frame, 1}, {frame + 2, 0}}) {
    SCOPED_TRACE(updateFrame);
    // Water whose 3D went without a word: only an update that runs lets it go.
    NiPointer<NiTriShape> shape = Shape(5.0f, false);
    m_system->AddWaterObject(shape, nullptr, FLT_MAX, false, false);
    shape = nullptr;
    m_system->Update(nullptr, updateFrame);
    FlushDeferredReleases();
    EXPECT_EQ(m_system->GetWaterObjectCount(), objectsLeft);
    if (objectsLeft != 0) m_system->Update(nullptr, updateFrame + 1);
    FlushDeferredReleases();
  }
}

// What a reflection of linked references culls: the 3D of each linked
// reference that has one, never the loaded land (0x0520 has the
// distant-detail bit) and, with nothing left, an empty set and one warning
// in an interior until the cell changes.
TEST_F(QRNWaterReflectionsTest, AReflectionCullsItsLinkedReferencesAndWarnsOnceWhenNothingIsLeft) {
  QRN* world = StartWorld();
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("WaterHallOfLinkedStones");
  world->SetInteriorCell(hall, nullptr);
  QRNObjectREFR stone, pebble;
  stone.SetFormID(0xC31, false);
  pebble.SetFormID(0xC32, false);
  NiPointer<NiNode> stone3D = new NiNode();
  stone.Set3D(stone3D, false);
  QXPointerHandle<QRNObjectREFR> stoneHandle, pebbleHandle;
  stone.GetHandle(stoneHandle);
  pebble.GetHandle(pebbleHandle);  // no 3D: not culled
  const char* const nothing = "Nothing to render for water reflections at water height 40.00 in cell WaterHallOfLinkedStones.";
  for (const uint16_t mode : {uint16_t(0x0408), uint16_t(0x0520)}) {
    SCOPED_TRACE(mode);
    m_capture->m_reports.clear();
    NiPointer<QRNWaterReflections> reflection =
        new QRNWaterReflections(NiPlane(NiPoint3(0.0f, 0.0f, 1.0f), 40.0f), mode, nullptr);
    reflection->AddReflectedRef(stoneHandle.GetValue());
    reflection->AddReflectedRef(pebbleHandle.GetValue());
    reflection->CullScene();
    ASSERT_EQ(reflection->GetCullRoots().GetSize(), 1u);
    EXPECT_EQ(reflection->GetCullRoots()[0], static_cast<NiAVObject*>(stone3D));
    EXPECT_NE(reflection->GetAccumulator(), nullptr);
    reflection->RemoveReflectedRef(stoneHandle.GetValue());
    reflection->CullScene();
    reflection->CullScene();
    EXPECT_TRUE(reflection->GetCullRoots().IsEmpty());
    EXPECT_EQ(m_capture->Count(nothing, kWater), 1);
  }
  stone.Set3D(nullptr, false);
  world->SetInteriorCell(nullptr, nullptr);
}
