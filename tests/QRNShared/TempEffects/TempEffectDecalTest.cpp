// Simple decals (the box clipping, the atlas quadrants, the limit, the facing
// threshold each keeps, the build buffers' room, the fade) and geometry
// decals on skinned meshes (vertex alphas, the triangle test, the software
// skinned build, disabled partitions, the fade), and the weapon-blood table.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiTriStrips.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/TempEffects/QXTempEffectGeometryDecal.h"
#include "QRNShared/TempEffects/QXTempEffectSimpleDecal.h"
#include "QRNShared/TempEffects/QXTempEffectWeaponBlood.h"
#include "QRNShared/misc/VLTDecalManager.h"
#include "QRNShared/WorldTestSupport.h"
#include "QRNShared/misc/VLTDecalNode.h"
#include "QXMain/INISettingCollection.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

// A setting put back when the test ends.
class ScopedSetting {
 public:
  // Stores the present value before setting the new one. An unknown name fails the test but does
  // not crash it: the pointer stays null and the destructor then has nothing to restore.
  ScopedSetting(const char* name, uint32_t value) : m_setting(INISettingCollection::GetSingleton()->Find(name)) {
    EXPECT_NE(m_setting, nullptr) << name;
    if (m_setting == nullptr) return;
    m_stored = m_setting->GetUnsigned();
    m_setting->SetUnsigned(value);
  }
  ~ScopedSetting() {
    if (m_setting != nullptr) m_setting->SetUnsigned(m_stored);
  }

 private:
  // Belongs to the settings collection and is not freed here; null when the name was not found.
  Setting* m_setting;
  uint32_t m_stored = 0;
};

// A grid of cells x cells squares over -64..64 in the plane z = 0, facing up;
// every triangle listed repeat times.
NiPointer<NiTriShape> Grid(uint32_t cells, uint32_t repeat = 1) {
  // Makes (cells + 1) squared vertices shared between neighbouring squares. One cell gives 4
  // vertices and 2 triangles with an area of 128 x 128 = 16384; 40 cells give 1,681 vertices,
  // still within 16-bit indices.
  std::vector<NiPoint3> vertices, normals;
  for (uint32_t y = 0; y <= cells; ++y) {
    for (uint32_t x = 0; x <= cells; ++x) {
      vertices.emplace_back(-64.0f + 128.0f * float(x) / float(cells), -64.0f + 128.0f * float(y) / float(cells), 0.0f);
      normals.emplace_back(0.0f, 0.0f, 1.0f);
    }
  }
  std::vector<uint16_t> list;
  for (uint32_t r = 0; r < repeat; ++r) {
    for (uint32_t y = 0; y < cells; ++y) {
      for (uint32_t x = 0; x < cells; ++x) {
        // The corners run counter-clockwise seen from above, so both triangles, split along the
        // diagonal from a to c, face up like the normals. With 2 cells a row has 3 vertices, and
        // the square at x = 1, y = 1 gets a = 4, b = 5, c = 8, d = 7.
        const uint16_t a = uint16_t(y * (cells + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + cells + 2),
                       d = uint16_t(a + cells + 1);
        list.insert(list.end(), {a, b, c, a, c, d});
      }
    }
  }
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(uint16_t(vertices.size()), vertices.data(), normals.data(), nullptr, nullptr, 0);
  // The list holds three indices for a triangle: 2 x 2 cells repeated 200 times give 4,800
  // indices, or 1,600 triangles.
  data->SetTriangles(uint16_t(list.size() / 3), list.data());
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  shape->SetName("TempEffectDecalFloor");
  return shape;
}

// Gives the target a root for the decals' node to hang from. The caller must hold the returned
// pointer for as long as it uses the tree.
NiPointer<NiNode> Holder(NiAVObject* child) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("TempEffectDecalRoot");
  root->AttachChild(child, true);
  // Brings the world transforms up to date; a test that moves a node afterwards has to call Update
  // again.
  root->Update(0.0f);
  return root;
}

// The box hangs over (x, y) with its origin 8 units above the floor and is thrown straight down. A
// depth of 32 reaches a floor 31.9 below the origin but not one 33 below it.
DecalRequest Request(NiAVObject* target, float x, float y, float size = 32.0f, float angle = 90.0f) {
  DecalRequest request;
  request.m_origin = NiPoint3(x, y, 8.0f);
  request.m_direction = NiPoint3(0, 0, -1);
  request.m_target = target;
  request.m_width = size;
  request.m_height = size;
  request.m_depth = 32.0f;
  request.m_angleThreshold = angle;
  return request;
}

// Adds up half the length of the cross product of two sides of each triangle. The length has no
// sign, so winding does not matter, and triangles that overlap count twice.
float Area(const NiTriShapeData* data) {
  const NiPoint3* v = data->GetVertices();
  float area = 0.0f;
  for (uint32_t t = 0; t < data->GetTriListLength() / 3; ++t) {
    const uint16_t* i = data->GetTriList() + 3 * t;
    area += (v[i[1]] - v[i[0]]).Cross(v[i[2]] - v[i[0]]).Length() / 2.0f;
  }
  return area;
}

// Null when the decal's geometry is not an NiTriShape, so tests check the result before they use
// it where a decal might not have been built.
const NiTriShapeData* DataOf(const QXTempEffectSimpleDecal& decal) {
  auto* shape = NiDynamicCast<NiTriShape>(decal.GetGeometry());
  return shape != nullptr ? static_cast<const NiTriShapeData*>(shape->GetModelData()) : nullptr;
}

class TempEffectDecalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The decal counts, the lists and the current facing threshold are static. Without the reset
    // the tests that expect a threshold of 0.25 or exactly 100 decals would depend on what ran
    // before them.
    QXTempEffectSimpleDecal::ResetSharedState();
    VLTDecalManager::Create();
    // The decals' materials come from the material cache.
    m_startedCache = !QXShaderMaterialCache::IsActive();
    if (m_startedCache) QXShaderMaterialCache::Startup();
  }
  void TearDown() override {
    // The manager goes first and the material cache last, since the decals take their materials
    // from it.
    VLTDecalManager::Destroy();
    QXTempEffectSimpleDecal::ResetSharedState();
    if (m_startedCache) QXShaderMaterialCache::Shutdown();
  }
  // True when this fixture started the material cache; a cache that was already running is left
  // running.
  bool m_startedCache = false;
};

}  // namespace

TEST_F(TempEffectDecalTest, TheBoxClipsTheFloorInModelSpaceAndTurnedAwaySurfacesGetNothing) {
  // The floor spans -64 to 64. A 32-unit box in the middle covers 32 x 32 = 1024, one centred on
  // the edge 16 x 32 = 512 and one on the corner 16 x 16 = 256. The two clipped halves of the
  // middle box share the corners on the diagonal, which makes 4 vertices and not 6.
  const struct {
    const char* what;
    float x, y, z, angle;
    bool flipped;  // the decal's normal points down
    float area;
    uint32_t vertices;
  } cases[] = {
      {"inside, the diagonal welded", 0, 0, 8, 90, false, 1024, 4},
      {"half over the edge", 64, 0, 8, 90, false, 512, 4},
      {"over the corner", 64, 64, 8, 90, false, 256, 4},
      {"box just reaching the floor", 0, 0, 31.9f, 90, false, 1024, 4},
      {"box above the floor", 0, 0, 33, 90, false, 0, 0},
      // The box's left side 0.005 inside the floor's edge (t near 1 and 0 there): the corners stay.
      {"edge within the snap", 1.005f, 0, 8, 90, false, 16384, 4},
      {"facing away", 0, 0, 8, 90, true, 0, 0},
  };
  ReportCapture capture;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NiPointer<NiTriShape> floor = Grid(1);
    NiPointer<NiNode> root = Holder(floor);
    root->SetTranslate(NiPoint3(1000, 0, 0));  // the box is carried into the floor's model space
    root->Update(0.0f);
    // The snap case needs a box wider than the floor: 130 units centred on 1.005 run from -63.995
    // to 66.005.
    const float size = c.x == 1.005f ? 130.0f : 32.0f;
    // The request is in world space, so it follows the root's shift of 1000; the vertices checked
    // below are in the floor's own space, without it.
    DecalRequest request = Request(floor, 1000 + c.x, c.y, size, c.angle);
    request.m_origin.z = c.z;
    if (c.flipped) {
      // Negating two axes is a half turn about x, so the matrix stays a rotation while the decal's
      // normal points down, against the floor's.
      request.m_orientation.SetEntry(2, 2, -1.0f);
      request.m_orientation.SetEntry(1, 1, -1.0f);
    }
    NiPointer<QXTempEffectSimpleDecal> decal = new QXTempEffectSimpleDecal(nullptr, 30.0f, request);
    decal->Initialize();
    // Initialize has no result to test. A decal with triangles waits in the attach state, and one
    // that found none is marked as failed.
    EXPECT_EQ(decal->IsInitialized(), c.area > 0.0f);
    EXPECT_EQ(decal->GetState(), c.area > 0.0f ? uint32_t(QXTempEffectSimpleDecal::kStateAttach)
                                               : uint32_t(QXTempEffectSimpleDecal::kStateFailed));
    if (c.area == 0.0f) continue;
    const NiTriShapeData* data = DataOf(*decal);
    ASSERT_NE(data, nullptr);
    // The tolerance of 1 covers the snap case, where the strip left out or kept is 0.005 x 128 =
    // 0.64.
    EXPECT_NEAR(Area(data), c.area, 1.0f);
    EXPECT_EQ(data->GetVertexCount(), c.vertices);
    EXPECT_EQ(capture.Count("Bad t value"), 0);
    for (uint16_t k = 0; k < data->GetVertexCount(); ++k) {
      EXPECT_LE(std::abs(data->GetVertices()[k].x - c.x), size / 2.0f + 0.001f);
      EXPECT_FLOAT_EQ(data->GetVertices()[k].z, 0.0f);
      EXPECT_NEAR(data->GetColors()[k].a, 1.0f, 1e-5f);  // facing the decal squarely
    }
  }
}

TEST_F(TempEffectDecalTest, StripsAreWalkedLikeListsAndATargetWithoutNormalsGetsNoDecal) {
  const NiPoint3 vertices[4] = {{-64, -64, 0}, {64, -64, 0}, {-64, 64, 0}, {64, 64, 0}};
  const NiPoint3 normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  const uint16_t length = 4;
  // The triangles are 0, 1, 2 and 1, 2, 3, and the winding of the second has to be turned round.
  // The box lies half on each, so losing the second would leave an area of 512 instead of 1024.
  const uint16_t strip[4] = {0, 1, 2, 3};  // the second triangle turns the other way
  for (const bool withNormals : {true, false}) {
    NiPointer<NiTriStripsData> data = new NiTriStripsData;
    data->SetData(4, vertices, withNormals ? normals : nullptr, nullptr, nullptr, 0);
    data->SetStrips(1, &length, strip);
    NiPointer<NiTriStrips> strips = new NiTriStrips(data);
    NiPointer<NiNode> root = Holder(strips);
    NiPointer<QXTempEffectSimpleDecal> decal = new QXTempEffectSimpleDecal(nullptr, 30.0f, Request(strips, 0, 0));
    decal->Initialize();
    // Without normals the decal cannot tell which way the surface faces, and Initialize fails
    // instead of placing it anyway.
    EXPECT_EQ(decal->IsInitialized(), withNormals);
    if (withNormals) EXPECT_NEAR(Area(DataOf(*decal)), 1024.0f, 0.01f);
  }
}

TEST_F(TempEffectDecalTest, TheSubTextureChoosesAnAtlasQuadrantAndAPermanentDecalIsMirrored) {
  // Bit 0 of the sub-texture picks the half in u and bit 1 the half in v: 3 gives 0.5 to 1 in
  // both. The value 7 uses the whole texture. For a permanent decal u becomes 1 - u, so quadrant 0
  // covers 1 down to 0.5.
  const struct {
    uint8_t subTexture;
    bool permanent;
    float uLow, uHigh, vLow, vHigh;
  } cases[] = {
      {0, false, 0.0f, 0.5f, 0.0f, 0.5f}, {1, false, 0.5f, 1.0f, 0.0f, 0.5f}, {2, false, 0.0f, 0.5f, 0.5f, 1.0f},
      {3, false, 0.5f, 1.0f, 0.5f, 1.0f}, {7, false, 0.0f, 1.0f, 0.0f, 1.0f}, {0, true, 0.5f, 1.0f, 0.0f, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.subTexture) * 10 + int(c.permanent));
    NiPointer<NiTriShape> floor = Grid(1);
    NiPointer<NiNode> root = Holder(floor);
    DecalRequest request = Request(floor, 0, 0);
    request.m_subTexture = c.subTexture;
    request.m_permanent = c.permanent;
    NiPointer<QXTempEffectSimpleDecal> decal = new QXTempEffectSimpleDecal(nullptr, 30.0f, request);
    decal->Initialize();
    const NiTriShapeData* data = DataOf(*decal);
    ASSERT_NE(data, nullptr);
    // The start values lie outside the range of texture coordinates, so the first vertex replaces
    // them.
    float uMin = 9, uMax = -9, vMin = 9, vMax = -9;
    for (uint16_t k = 0; k < data->GetVertexCount(); ++k) {
      const NiPoint2& uv = data->GetTextureSet(0)[k];
      uMin = std::min(uMin, uv.x), uMax = std::max(uMax, uv.x), vMin = std::min(vMin, uv.y), vMax = std::max(vMax, uv.y);
      // u runs along the box's first axis (mirrored for a permanent decal).
      const float u = (data->GetVertices()[k].x / 32.0f + 0.5f) * (c.subTexture == 7 ? 1.0f : 0.5f);
      // For sub-texture 1 a vertex at x = 16 gives (16 / 32 + 0.5) x 0.5 = 0.5, shifted to 1. For
      // the permanent decal x = -16 gives 0, mirrored to 1.
      const float shifted = u + (c.subTexture == 1 || c.subTexture == 3 ? 0.5f : 0.0f);
      EXPECT_NEAR(uv.x, c.permanent ? 1.0f - shifted : shifted, 1e-5f);
    }
    EXPECT_NEAR(uMin, c.uLow, 1e-5f);
    EXPECT_NEAR(uMax, c.uHigh, 1e-5f);
    EXPECT_NEAR(vMin, c.vLow, 1e-5f);
    EXPECT_NEAR(vMax, c.vHigh, 1e-5f);
  }
}

TEST_F(TempEffectDecalTest, EachDecalKeepsTheFacingThresholdOfItsOwnAngle) {
  EXPECT_FLOAT_EQ(QXTempEffectSimpleDecal::GetCurrentFacingThreshold(), 0.25f);
  NiPointer<NiTriShape> floor = Grid(1);
  NiPointer<NiNode> root = Holder(floor);
  DecalRequest fixed = Request(floor, 0, 0);
  // Its angle is the default of 90 degrees, whose cosine is 0, so finding 0.25 proves that the
  // angle was not used.
  fixed.m_fixedFrame = true;
  NiPointer<QXTempEffectSimpleDecal> first = new QXTempEffectSimpleDecal(nullptr, 30.0f, fixed);
  NiPointer<QXTempEffectSimpleDecal> sixty = new QXTempEffectSimpleDecal(nullptr, 30.0f, Request(floor, 0, 0, 32, 60));
  NiPointer<QXTempEffectSimpleDecal> eighty = new QXTempEffectSimpleDecal(nullptr, 30.0f, Request(floor, 0, 0, 32, 80));
  NiPointer<QXTempEffectSimpleDecal> later = new QXTempEffectSimpleDecal(nullptr, 30.0f, fixed);
  EXPECT_FLOAT_EQ(first->GetFacingThreshold(), 0.25f);
  EXPECT_NEAR(sixty->GetFacingThreshold(), 0.5f, 1e-6f);
  EXPECT_NEAR(eighty->GetFacingThreshold(), std::cos(80.0f * 3.14159265f / 180.0f), 1e-6f);
  // Made after the 80-degree decal, it inherits that one's threshold of about 0.174, while the
  // first decal keeps 0.25.
  EXPECT_FLOAT_EQ(later->GetFacingThreshold(), eighty->GetFacingThreshold());
  NiPointer<QXTempEffectSimpleDecal> square = new QXTempEffectSimpleDecal(nullptr, 30.0f, Request(floor, 0, 0, 32, 0));
  NiPointer<QXTempEffectSimpleDecal> wide = new QXTempEffectSimpleDecal(nullptr, 30.0f, Request(floor, 0, 0, 32, 120));
  // An angle of 0 gives a cosine of 1. The cosine of 120 degrees is -0.5 and is raised to the
  // lower limit of 0.01.
  EXPECT_FLOAT_EQ(square->GetFacingThreshold(), 1.0f);
  EXPECT_FLOAT_EQ(wide->GetFacingThreshold(), 0.01f);

  // A floor tilted 70 degrees from the decal's normal: the 80-degree decal takes it, the 60-degree one not.
  const float tilt = 70.0f * 3.14159265f / 180.0f;
  NiMatrix3 rotation;
  rotation.SetEntry(1, 1, std::cos(tilt));
  rotation.SetEntry(1, 2, -std::sin(tilt));
  rotation.SetEntry(2, 1, std::sin(tilt));
  rotation.SetEntry(2, 2, std::cos(tilt));
  // Both decals already exist when the floor is tilted. The surface is looked at in Initialize, so
  // they see the tilted floor.
  floor->SetRotate(rotation);
  root->Update(0.0f);
  // The cosine of 70 degrees is 0.342, below 0.5 and above 0.174. Reading the current threshold
  // here instead of its own would let the 60-degree decal accept the floor.
  sixty->Initialize();
  eighty->Initialize();
  EXPECT_FALSE(sixty->IsInitialized());
  EXPECT_TRUE(eighty->IsInitialized());
  // A vertex tilted 70 degrees gets the alpha (cos 70 - cos 80) / (1 - cos 80).
  const float c80 = std::cos(80.0f * 3.14159265f / 180.0f);
  // With numbers: (0.342 - 0.174) / (1 - 0.174) is about 0.204, so the decal is faint near its
  // limit and reaches full alpha where it faces the surface squarely.
  EXPECT_NEAR(DataOf(*eighty)->GetColors()[0].a, (std::cos(tilt) - c80) / (1.0f - c80), 1e-4f);
}

TEST_F(TempEffectDecalTest, TheBuildBuffersEndTheWalkAtTheirRoom) {
  // The box of 200 units covers the whole floor, so the mesh alone decides what has to be stored.
  // The first mesh fits completely, with 5 x 5 = 25 vertices and 4 x 4 x 2 = 32 triangles.
  const struct {
    uint32_t cells, repeat;
    uint32_t maxVertices, maxTriangles;
    bool full;
  } cases[] = {
      {4, 1, 25, 32, false},
      {40, 1, 511, 1024, true},  // 1,681 vertices in the box: the vertex buffer fills first
      {2, 200, 9, 1024, true},   // 1,600 triangles over 9 vertices: the triangle buffer fills
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cells);
    NiPointer<NiTriShape> floor = Grid(c.cells, c.repeat);
    NiPointer<NiNode> root = Holder(floor);
    NiPointer<QXTempEffectSimpleDecal> decal = new QXTempEffectSimpleDecal(nullptr, 30.0f, Request(floor, 0, 0, 200));
    decal->Initialize();
    // A full buffer does not make the decal fail; it is built from what was collected up to then.
    ASSERT_TRUE(decal->IsInitialized());
    EXPECT_LE(decal->GetVertexCount(), c.maxVertices);
    EXPECT_LE(decal->GetTriangleCount(), c.maxTriangles);
    if (c.full && c.repeat == 1) {
      // The walk stops before a polygon that might not fit, so the count ends between 504 and 511
      // and not at one exact number. The other two cases end at exact counts.
      EXPECT_GT(decal->GetVertexCount(), c.maxVertices - 8);  // no room for one more polygon
    } else {
      EXPECT_EQ(decal->GetVertexCount(), c.maxVertices);
      EXPECT_EQ(decal->GetTriangleCount(), c.maxTriangles);
    }
  }
}

TEST_F(TempEffectDecalTest, TheHundredAndFirstTemporaryDecalTakesTheOldestAwayButPermanentAndExemptOnesNever) {
  NiPointer<NiTriShape> floor = Grid(1);
  NiPointer<NiNode> root = Holder(floor);
  std::vector<NiPointer<QXTempEffectSimpleDecal>> decals;
  // Keeps its own reference to each decal, so one pushed out by the limit can still be looked at
  // through the vector. Attach follows Initialize, as a decal must be built before it joins a
  // node.
  const auto place = [&](bool permanent, bool exempt) {
    DecalRequest request = Request(floor, 0, 0);
    request.m_permanent = permanent;
    request.m_exemptFromLimit = exempt;
    NiPointer<QXTempEffectSimpleDecal> decal = new QXTempEffectSimpleDecal(nullptr, 30.0f, request);
    decal->Initialize();
    decal->Attach();
    decals.push_back(decal);
  };
  place(true, false);
  place(false, true);
  // The vector now holds the permanent decal at 0, the exempt one at 1 and the limited ones from 2
  // to 101, oldest first.
  for (int i = 0; i < 100; ++i) place(false, false);
  EXPECT_EQ(QXTempEffectSimpleDecal::GetDecalLimit(), 100);
  VLTDecalNode* node = VLTDecalManager::GetSingleton()->GetDecalNode(root, false);
  ASSERT_NE(node, nullptr);
  // The node holds 1 + 1 + 100 decals, while the temporary count leaves out the permanent and the
  // exempt one.
  EXPECT_EQ(node->GetDecalCount(), 102u);
  EXPECT_EQ(QXTempEffectSimpleDecal::GetTemporaryDecalCount(), 100u);
  // The 101st limited decal: one joins and the oldest leaves, so the counts and the node's 102
  // stay as they were.
  place(false, false);
  EXPECT_EQ(QXTempEffectSimpleDecal::GetTemporaryDecalCount(), 100u);
  EXPECT_EQ(QXTempEffectSimpleDecal::GetTemporaryListSize(), 100u);
  EXPECT_EQ(QXTempEffectSimpleDecal::GetPermanentListSize(), 1u);
  EXPECT_EQ(node->GetDecalCount(), 102u);
  EXPECT_EQ(decals[2]->GetGeometry()->GetParent(), nullptr);  // the oldest temporary one went
  EXPECT_NE(decals[0]->GetGeometry()->GetParent(), nullptr);
  EXPECT_NE(decals[1]->GetGeometry()->GetParent(), nullptr);
  EXPECT_NE(decals[3]->GetGeometry()->GetParent(), nullptr);
  // Taking one by its identifier leaves its count; a decal that goes leaves the list.
  NiPointer<QXTempEffectSimpleDecal> taken;
  EXPECT_TRUE(QXTempEffectSimpleDecal::TakePermanentDecal(decals[0]->GetID(), taken));
  EXPECT_EQ(taken, decals[0]);
  // Taking a decal removes it from the list, so the same identifier is not found a second time.
  EXPECT_FALSE(QXTempEffectSimpleDecal::TakePermanentDecal(decals[0]->GetID(), taken));
  EXPECT_TRUE(QXTempEffectSimpleDecal::TakeTemporaryDecal(decals[3]->GetID(), taken));
  EXPECT_EQ(QXTempEffectSimpleDecal::GetTemporaryListSize(), 99u);
  // The list went down to 99 but the count did not: taking a decal out of the list does not take
  // it out of the scene.
  EXPECT_EQ(QXTempEffectSimpleDecal::GetTemporaryDecalCount(), 100u);
  const uint32_t before = QXTempEffectSimpleDecal::GetTemporaryListSize();
  // 40 seconds is past the lifetime of 30 and the second of fading.
  decals[4]->Update(40.0f);
  node->RemoveDecal(decals[4]);
  // Once the vector lets go of it too, the list must be one shorter: 99 becomes 98.
  decals[4] = nullptr;
  EXPECT_EQ(QXTempEffectSimpleDecal::GetTemporaryListSize(), before - 1);
}

TEST_F(TempEffectDecalTest, ADecalShowsForItsLifetimeFadesForASecondAndGoes) {
  // The lifetime is 30 seconds, and alpha falls from 1 to 0 over the next one: 30.5 gives 0.5. At
  // exactly 31 the decal is invisible but still lives; it goes when that time is passed.
  const struct {
    float seconds;
    bool living;
    float alpha;
  } cases[] = {{29.0f, true, 1.0f}, {30.5f, true, 0.5f}, {31.0f, true, 0.0f}, {31.01f, false, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    NiPointer<NiTriShape> floor = Grid(1);
    NiPointer<NiNode> root = Holder(floor);
    // A new decal is made for each case, because Update adds the seconds to the decal's age and
    // the table gives ages from zero.
    NiPointer<QXTempEffectSimpleDecal> decal = new QXTempEffectSimpleDecal(nullptr, 30.0f, Request(floor, 0, 0));
    decal->Initialize();
    decal->Attach();
    auto* shape = NiDynamicCast<NiTriShape>(decal->GetGeometry());
    ASSERT_NE(shape, nullptr);
    auto* property = NiDynamicCast<QXEffectShaderProperty>(shape->GetShaderProperty());
    ASSERT_NE(property, nullptr);  // no normal map: the effect material
    EXPECT_TRUE(property->GetFlag(27));
    EXPECT_TRUE(property->GetFlag(37));
    auto* alpha = NiDynamicCast<NiAlphaProperty>(shape->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    // The expression comes to 236 + 1 + 4096 = 4333, because bit 0 and bit 12 are both clear in
    // 236.
    EXPECT_EQ(alpha->GetFlags(), 236 | 0x1 | (4 << 10));
    EXPECT_EQ(alpha->GetTestRef(), 128);
    // A simple decal is named with a space after the colon; a geometry decal has none.
    EXPECT_STREQ(static_cast<const char*>(shape->GetName()), "Decal: TempEffectDecalFloor");
    VLTDecalNode* node = decal->GetDecalNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(decal->Update(c.seconds), c.living);
    // An Update that returns false has already taken the decal off its node, so the caller has
    // nothing left to detach.
    EXPECT_EQ(node->GetDecalCount(), c.living ? 1u : 0u);
    if (c.living) EXPECT_NEAR(property->GetMaterialAlpha(), c.alpha, 1e-4f);
  }
}

namespace {

// A 128-unit square (vertices 0-3, facing up) skinned to one bone of its root.
struct SkinnedFloor {
  // The bone and the shape are both children of the root; the extra pointers let tests move the
  // bone and choose the target without searching the tree.
  NiPointer<NiNode> m_root;
  NiPointer<NiNode> m_bone;
  NiPointer<NiTriShape> m_shape;
};

// dismember chooses the class of the skin instance, and enabled goes into its one partition
// record. A plain instance has no such record, so enabled has no effect there, and without skinned
// neither counts.
SkinnedFloor MakeSkinnedFloor(bool dismember, bool enabled, bool skinned = true) {
  SkinnedFloor floor;
  floor.m_root = new NiNode;
  floor.m_root->SetName("TempEffectSkinRoot");
  floor.m_bone = new NiNode;
  floor.m_bone->SetName("TempEffectSkinBone");
  floor.m_root->AttachChild(floor.m_bone, true);
  const NiPoint3 vertices[4] = {{-64, -64, 0}, {64, -64, 0}, {64, 64, 0}, {-64, 64, 0}};
  const NiPoint3 normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(4, vertices, normals, nullptr, nullptr, 0);
  data->SetTriangles(2, triangles);
  floor.m_shape = new NiTriShape(data);
  floor.m_shape->SetName("TempEffectSkinFloor");
  floor.m_root->AttachChild(floor.m_shape, true);
  if (skinned) {
    NiPointer<NiSkinData> skinData = new NiSkinData;
    NiSkinData::BoneData bone;
    // Each vertex hangs on the one bone with full weight, so moving the bone carries the whole
    // square along without bending it.
    for (uint16_t v = 0; v < 4; ++v) bone.m_kVerts.push_back({v, 1.0f});
    skinData->SetBones({bone});
    NiSkinPartition::Partition part;
    // One partition covers the whole mesh. Its vertex map and bone palette lead straight back to
    // the mesh's own vertices and to bone 0.
    part.m_pusBones = {0};
    part.m_pusVertexMap = {0, 1, 2, 3};
    part.m_pfWeights = {1, 1, 1, 1};
    part.m_pucBonePalette = {0, 0, 0, 0};
    part.m_pusTriList = {0, 1, 2, 0, 2, 3};
    part.m_usBonesPerVertex = 1;
    NiPointer<NiSkinPartition> partition = new NiSkinPartition;
    partition->SetPartitions({part});
    NiPointer<NiSkinInstance> skin;
    if (dismember) {
      NiPointer<QXDismemberSkinInstance> parts = new QXDismemberSkinInstance;
      // There is one record for the one partition: the first value switches it on or off, and the
      // last, 3, is the body part that the decal's copy must carry over.
      parts->SetPartitionRecords({{uint8_t(enabled ? 1 : 0), 0, 3}});
      skin = parts;
    } else {
      skin = new NiSkinInstance;
    }
    skin->SetSkinData(skinData);
    skin->SetSkinPartition(partition);
    skin->SetRootParent(floor.m_root);
    // The bones have to stand in the same order as the entries of the skin data, which refer to
    // them by position.
    skin->SetBones({floor.m_bone});
    floor.m_shape->SetSkinInstance(skin);
  }
  floor.m_root->Update(0.0f);
  return floor;
}

}  // namespace

TEST(GeometryDecalValues, AlphaFallsWithFacingAndDepthAndZeroNormalsShowFully) {
  const NiTransform identity;
  const NiMatrix3 axes;
  const NiPoint3 down(0, 0, -1);
  // u and v are the offset along the box's axes divided by the size of 32, plus 0.5: (16, -8)
  // gives 1 and 0.25. Alpha falls evenly with distance along the depth, in both directions, and
  // reaches 0 at 256. It is also scaled by (1 - c) to the tenth power, where c is the cosine
  // between normal and throw and is not less than 0.
  const struct {
    NiPoint3 position, normal;
    float u, v, alpha;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 0.5f, 0.5f, 1.0f},            // zero normal
      {{16, -8, 0}, {0, 0, 1}, 1.0f, 0.25f, 1.0f},         // facing against the throw: c = 0
      {{0, 0, 0}, {0, 0, -1}, 0.5f, 0.5f, 0.0f},           // facing the decal direction: c = 1
      {{0, 0, -256}, {0, 0, 1}, 0.5f, 0.5f, 0.0f},         // 256 deep
      {{0, 0, 128}, {0, 0, 1}, 0.5f, 0.5f, 0.5f},          // half that
      {{0, 0, 0}, {0, 0.6f, -0.8f}, 0.5f, 0.5f, std::pow(0.2f, 10.0f)},
  };
  for (const auto& c : cases) {
    const auto values = QXTempEffectGeometryDecal::ComputeVertexValues(c.position, c.normal, identity,
                                                                       NiPoint3(0, 0, 0), axes, down, 32.0f);
    EXPECT_NEAR(values.u, c.u, 1e-5f) << c.position.x;
    EXPECT_NEAR(values.v, c.v, 1e-5f);
    // For the slanted normal c is 0.8 and the factor 0.2 to the tenth, about 0.0000001: surfaces
    // that turn along with the throw fade out very quickly.
    EXPECT_NEAR(values.alpha, c.alpha, 1e-6f) << c.normal.z << " " << c.position.z;
  }
}

TEST(GeometryDecalValues, ATriangleIsTakenWhenACornerShowsOrItSpansTheSquareWithSomeAlpha) {
  using V = QXTempEffectGeometryDecal::VertexValues;
  // The values of a corner are u, v and alpha, and the decal's square runs from 0 to 1 in u and v.
  // A corner inside it with alpha 1 is enough, one with 0.005 is not. With corners at u = -1 and u
  // = 2 the triangle reaches across the square without a corner in it, and is taken if some corner
  // has alpha.
  const struct {
    V a, b, c;
    bool taken;
  } cases[] = {
      {{0.5f, 0.5f, 1.0f}, {2, 2, 1}, {3, 3, 1}, true},
      {{0.5f, 0.5f, 0.005f}, {2, 2, 1}, {3, 3, 1}, false},  // the corner inside barely shows
      {{-1, 0.5f, 0.5f}, {2, 0.5f, 0}, {2, 3, 0}, true},    // spanning u
      {{0.5f, -1, 0}, {0.5f, 2, 0}, {3, 3, 0}, false},      // spanning v, no alpha
      {{0.2f, -1, 0}, {0.5f, 2, 0.2f}, {3, 3, 0}, true},    // spanning v
      {{2, 2, 1}, {3, 2, 1}, {2, 3, 1}, false},             // all beside it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QXTempEffectGeometryDecal::TriangleTest(c.a, c.b, c.c), c.taken) << c.a.u << " " << c.a.v;
  }
}

TEST_F(TempEffectDecalTest, AGeometryDecalCopiesTheSkinnedTrianglesUnderItWithTheirBones) {
  const struct {
    const char* what;
    bool dismember, enabled, skinned;
    float x, y;  // the decal's centre; the bone carries the floor by (400, 400)
    uint32_t vertices;
  } cases[] = {
      {"on the moved floor", true, true, true, 400, 400, 4},
      {"where the floor was", true, true, true, 0, 0, 0},
      {"a plain skin instance", false, true, true, 400, 400, 4},
      {"disabled partitions", true, false, true, 400, 400, 0},
      {"no skin", true, true, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With the setting at 0 Initialize does the whole build itself, so its result can be checked
    // on the next line without waiting.
    ScopedSetting background("bBackgroundInitializeGeometryDecals:Decals", 0);
    SkinnedFloor floor = MakeSkinnedFloor(c.dismember, c.enabled, c.skinned);
    // Moves the bone and not the shape. The build must test the skinned positions, so the decal
    // finds the floor at (400, 400) and nothing at its place in the model data.
    floor.m_bone->SetTranslate(NiPoint3(400, 400, 0));
    floor.m_root->Update(0.0f);
    DecalRequest request = Request(floor.m_shape, c.x, c.y);
    NiPointer<QXTempEffectGeometryDecal> decal = new QXTempEffectGeometryDecal(floor.m_shape, 30.0f, request);
    // The node is made before the build and hangs on the root. If no triangles are found, Attach
    // takes it away again.
    VLTDecalNode* node = VLTDecalManager::GetSingleton()->NewDecalNode(floor.m_root, true);
    decal->SetDecalNode(node);
    decal->Initialize();
    EXPECT_FALSE(decal->HasPendingTask());
    EXPECT_EQ(decal->GetVertexCount(), c.vertices);
    decal->Attach();
    EXPECT_EQ(decal->GetTarget(), nullptr);  // the target is dropped once placed
    if (c.vertices == 0) {
      EXPECT_EQ(node->GetParent(), nullptr);  // the unused decal node left
      continue;
    }
    NiTriShape* shape = decal->GetGeometry();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetParent(), node);
    EXPECT_EQ(node->GetDecalCount(), 1u);
    EXPECT_STREQ(static_cast<const char*>(shape->GetName()), "Decal:TempEffectSkinFloor");
    EXPECT_EQ(shape->GetTriangleCount(), 2u);
    // The bind-pose positions, the texture coordinates of the skinned ones.
    const NiGeometryData* data = shape->GetModelData();
    // The decal's mesh carries no normals, although the floor it was copied from has them.
    EXPECT_EQ(data->GetNormals(), nullptr);
    for (uint16_t k = 0; k < data->GetVertexCount(); ++k) {
      // The positions stay unskinned because the decal has a skin of its own on the same bones.
      // Storing moved positions would apply the bone's shift twice.
      EXPECT_LE(std::abs(data->GetVertices()[k].x), 64.0f);
      // The triangles are copied whole, not clipped to the box, so u runs outside 0 to 1: the
      // floor's corner at x = 64 gets 64 / 32 + 0.5 = 2.5.
      const float u = (data->GetVertices()[k].x + 400.0f - c.x) / 32.0f + 0.5f;
      EXPECT_NEAR(data->GetTextureSet(0)[k].x, u, 1e-4f);
    }
    // The decal gets this class of skin even when the target has a plain one; the record then
    // names body part 0 instead of the target's 3.
    auto* skin = NiDynamicCast<QXDismemberSkinInstance>(shape->GetSkinInstance());
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->GetPartitionRecordCount(), 1u);
    EXPECT_EQ(skin->GetPartitionRecord(0)->m_ucEnabled, 1);
    EXPECT_EQ(skin->GetPartitionRecord(0)->m_usBodyPart, c.dismember ? 3 : 0);
    // The decal uses the floor's bone itself and not a copy, so it follows the animation along
    // with the mesh.
    EXPECT_EQ(skin->GetBone(0), floor.m_bone);
    ASSERT_EQ(skin->GetSkinData()->GetBoneCount(), 1u);
    EXPECT_EQ(skin->GetSkinData()->GetBoneData(0)->m_kVerts.size(), 4u);
    ASSERT_EQ(skin->GetSkinPartition()->GetPartitionCount(), 1u);
    EXPECT_EQ(skin->GetSkinPartition()->GetPartition(0)->GetTriangleCount(), 2u);
    auto* property = NiDynamicCast<QXEffectShaderProperty>(shape->GetShaderProperty());
    ASSERT_NE(property, nullptr);
    EXPECT_TRUE(property->GetFlag(1));
    EXPECT_TRUE(property->GetFlag(27));
    auto* alpha = NiDynamicCast<NiAlphaProperty>(shape->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    // The mask clears the bit of value 4 in 236 and the OR sets the bit of value 1, which gives
    // 233.
    EXPECT_EQ(alpha->GetFlags(), (236 & 0xFEE9) | 0x00E9);
    // Shown for the lifetime, fading for a second, then gone with its empty node.
    EXPECT_TRUE(decal->Update(30.5f));
    EXPECT_TRUE(decal->IsFading());
    EXPECT_TRUE(decal->Update(0.25f));
    // The fade starts with the Update that passes the lifetime, not at 30 seconds: the half second
    // too much is not counted, and 0.25 of fading leaves 0.75. The next step brings it to 1.05
    // seconds, past the end.
    EXPECT_NEAR(property->GetMaterialAlpha(), 0.75f, 1e-5f);
    EXPECT_FALSE(decal->Update(0.8f));
    // The last Update takes both the shape and the node, now empty, out of the tree.
    EXPECT_EQ(shape->GetParent(), nullptr);
    EXPECT_EQ(node->GetParent(), nullptr);
  }
}

TEST(QXTempEffectWeaponBlood, ClearingTakesTheWeaponsEffectAndANullWeaponIsReported) {
  NiPointer<NiNode> weapon = new NiNode;
  NiPointer<QXTempEffect> blood = new QXTempEffect(5.0f, 0);
  QXTempEffectWeaponBlood::SetEffectForWeapon(weapon, blood);
  EXPECT_EQ(QXTempEffectWeaponBlood::GetEffectForWeapon(weapon), blood);
  // One reference is the local pointer and one the table's. Clearing must release the table's,
  // which brings the count back to 1.
  EXPECT_EQ(blood->GetRefCount(), 2u);
  QXTempEffectWeaponBlood::ClearEffectForWeapon(weapon);
  EXPECT_EQ(QXTempEffectWeaponBlood::GetEffectForWeapon(weapon), nullptr);
  EXPECT_EQ(blood->GetRefCount(), 1u);
  QXTempEffectWeaponBlood::ClearEffectForWeapon(weapon);  // nothing left: nothing happens
  ReportCapture capture;
  QXTempEffectWeaponBlood::ClearEffectForWeapon(nullptr);
  // The capture starts just before the null call, so the one report found comes from that call and
  // not from the clearing before it.
  EXPECT_EQ(capture.Count("QXTempEffectWeaponBlood::ClearEffectForWeapon() was passed a NULL weapon pointer.", -1), 1);
  EXPECT_EQ(QXTempEffectWeaponBlood::GetEffectCount(), 0u);
}

namespace {

// Gives this test the fixture of a running world, which the loader thread needs, apart from the
// plain decal fixture above.
class GeometryDecalBackgroundTest : public WorldTest::WorldFixture {};

}  // namespace

TEST_F(GeometryDecalBackgroundTest, TheBuildRunsOnTheLoaderThreadAndTheDecalIsAttachedWhenItsTaskIsDone) {
  // Has to come first: the model loader checked on the next line exists once the world has
  // started.
  StartWorld();
  ASSERT_NE(ModelLoader::GetSingletonOrNull(), nullptr);
  const bool startedCache = !QXShaderMaterialCache::IsActive();
  if (startedCache) QXShaderMaterialCache::Startup();
  VLTDecalManager::Create();
  {
    // With the setting at 1 Initialize hands the build to a task. The inner scope releases the
    // decal and the floor and restores the setting before the manager and the cache are shut down.
    ScopedSetting background("bBackgroundInitializeGeometryDecals:Decals", 1);
    SkinnedFloor floor = MakeSkinnedFloor(true, true);
    NiPointer<QXTempEffectGeometryDecal> decal =
        new QXTempEffectGeometryDecal(floor.m_shape, 30.0f, Request(floor.m_shape, 0, 0));
    VLTDecalNode* node = VLTDecalManager::GetSingleton()->NewDecalNode(floor.m_root, true);
    decal->SetDecalNode(node);
    decal->Initialize();
    // The test never calls Attach itself: handling the finished task on this thread does that. The
    // loop sleeps at least a millisecond each time, so it waits about 2 seconds or more before
    // giving up, and the check after it then fails.
    for (int i = 0; i < 2000 && node->GetDecalCount() == 0; ++i) {
      IOManager::GetSingleton()->ProcessCompletedTasks();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(node->GetDecalCount(), 1u);
    EXPECT_FALSE(decal->HasPendingTask());
    EXPECT_EQ(decal->GetVertexCount(), 4u);
    ASSERT_NE(decal->GetGeometry(), nullptr);
    EXPECT_EQ(decal->GetGeometry()->GetParent(), node);
    EXPECT_EQ(decal->GetTarget(), nullptr);
    // Lets the loader finish its remaining work while the floor and the manager still exist.
    WaitForModels();
  }
  VLTDecalManager::Destroy();
  if (startedCache) QXShaderMaterialCache::Shutdown();
}
