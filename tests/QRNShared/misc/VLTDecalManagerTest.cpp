// The decal manager: the limits a request meets (per frame, in total, per
// actor, forced, distance, geometry number, spacing), the clipped shape of a
// simple decal, and removing decals by group, identifier and clearing.

#include "QRNShared/misc/VLTDecalManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "QRNShared/ExtraData/ExtraDecalGroup.h"
#include "QRNShared/EffectShaderStepScope.h"
#include "QRNShared/WorldTestSupport.h"
#include "QRNShared/TempEffects/QXTempEffectSimpleDecal.h"
#include "QRNShared/misc/VLTDecalNode.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXModelDB.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

namespace {

// A setting of either INI collection, put back when the test ends.
class ScopedDecalSetting {
 public:
  // Looks in the general collection first and then in the preferences. An unknown name fails the
  // test but leaves the pointer null, and the destructor then has nothing to restore.
  ScopedDecalSetting(const char* name, uint32_t value) {
    m_setting = INISettingCollection::GetSingleton()->Find(name);
    if (m_setting == nullptr) m_setting = INIPrefSettingCollection::GetSingleton()->Find(name);
    EXPECT_NE(m_setting, nullptr) << name;
    if (m_setting == nullptr) return;
    // The old value has to be read before the new one overwrites it.
    m_stored = m_setting->GetUnsigned();
    m_setting->SetUnsigned(value);
  }
  ~ScopedDecalSetting() {
    if (m_setting != nullptr) m_setting->SetUnsigned(m_stored);
  }

 private:
  Setting* m_setting = nullptr;
  uint32_t m_stored = 0;
};

// A square of side 2 * half in the plane z = 0, facing +z, centred on (x, y);
// a skinned one is bound to one bone in its bind pose.
NiPointer<NiTriShape> Floor(float x, float y, float half, bool skinned = false) {
  // The corners run counter-clockwise seen from above, so both triangles, 0-1-2 and 0-2-3, face +z
  // in agreement with the normals.
  const NiPoint3 vertices[4] = {{x - half, y - half, 0}, {x + half, y - half, 0}, {x + half, y + half, 0},
                                {x - half, y + half, 0}};
  const NiPoint3 normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(4, vertices, normals, nullptr, nullptr, 0);
  data->SetTriangles(2, triangles);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  if (skinned) {
    NiPointer<NiSkinData> skinData = new NiSkinData;
    skinData->SetBones({NiSkinData::BoneData{}});
    NiSkinPartition::Partition part;
    part.m_pusBones = {0};
    // Partition vertex i is shape vertex i, so the triangle list below can repeat the shape's own
    // indices.
    part.m_pusVertexMap = {0, 1, 2, 3};
    // Every vertex hangs on the single bone with full weight, which takes one weight and one
    // palette entry per vertex.
    part.m_pfWeights = {1, 1, 1, 1};
    part.m_pucBonePalette = {0, 0, 0, 0};
    part.m_pusTriList = {0, 1, 2, 0, 2, 3};
    part.m_usBonesPerVertex = 1;
    NiPointer<NiSkinPartition> partition = new NiSkinPartition;
    partition->SetPartitions({part});
    NiPointer<NiSkinInstance> skin = new NiSkinInstance;
    skin->SetSkinData(skinData);
    skin->SetSkinPartition(partition);
    skin->SetBones({nullptr});  // no bone object: the bind pose
    shape->SetSkinInstance(skin);
  }
  return shape;
}

// A root holding count floors side by side along x, 200 units apart.
NiPointer<NiNode> Floors(uint32_t count, bool skinned = false) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("VLTDecalTestFloors");
  // A floor is 128 wide, so gaps of 72 remain: the first three cover -64 to 64, 136 to 264 and 336
  // to 464.
  for (uint32_t i = 0; i < count; ++i) root->AttachChild(Floor(200.0f * float(i), 0.0f, 64.0f, skinned));
  // Brings the world transforms up to date after attaching; the requests are given in world
  // positions.
  root->Update(0.0f);
  return root;
}

// The origin lies 8 above the floor and the box reaches 32 either way, from z = -24 to 40, so it
// cuts the plane z = 0.
DecalRequest RequestAt(NiAVObject* target, float x, float y, float size = 32.0f) {
  DecalRequest request;
  request.m_origin = NiPoint3(x, y, 8.0f);
  request.m_direction = NiPoint3(0, 0, -1);  // thrown down onto the floor
  request.m_target = target;
  request.m_width = size;
  request.m_height = size;
  request.m_depth = 32.0f;
  // No distance is below zero, so spacing plays no part unless a test sets a radius of its own.
  request.m_placementRadius = 0.0f;
  return request;
}

// The camera hook is a plain function without a context argument, so the position it reports has
// to be a static.
NiPoint3 s_camera;
bool CameraAtTestPoint(NiPoint3& position) {
  position = s_camera;
  return true;
}

// Every test gets a newly created manager, so placed decals and counts do not pass from one test
// to the next.
class VLTDecalManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VLTDecalManager::Create();
    m_manager = VLTDecalManager::GetSingleton();
  }
  void TearDown() override {
    // The hook is set on the class and not on the manager object, so it is cleared here for the
    // tests that follow.
    VLTDecalManager::SetCameraPositionFunction(nullptr);
    VLTDecalManager::Destroy();
  }
  // The decals hanging under a decal node of root (of either kind).
  uint32_t DecalsUnder(NiNode* root, bool skinned) {
    // A root without a decal node of the asked kind counts as holding no decals.
    VLTDecalNode* node = m_manager->GetDecalNode(root, skinned);
    return node != nullptr ? node->GetDecalCount() : 0;
  }
  VLTDecalManager* m_manager = nullptr;
};

}  // namespace

// Force lifts the per-frame limit, so three forced requests against a limit of 2 all arrive, but
// it does not lift the per-actor limit, where the same three leave only 2. Each row sets the
// limits it is not about high enough to stay out of the way.
TEST_F(VLTDecalManagerTest, RequestsMeetThePerFrameTotalAndPerActorLimits) {
  const struct {
    const char* what;
    bool skinned;
    bool force;
    uint32_t requests;
    uint32_t perFrame, total, perActor;
    uint32_t placedFirstFrame;
  } cases[] = {
      {"per frame, plain", false, false, 3, 2, 35, 20, 2},
      {"per frame, forced", false, true, 3, 2, 35, 20, 3},
      {"skinned per frame", true, false, 2, 1, 35, 20, 1},
      {"skinned total", true, false, 3, 3, 1, 20, 1},
      {"skinned per actor", true, false, 3, 3, 35, 2, 2},
      {"skinned per actor, forced", true, true, 3, 3, 35, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Plain and skinned decals have separate per-frame settings. The three scope objects restore
    // the old values at the end of each pass.
    ScopedDecalSetting perFrame(c.skinned ? "iMaxSkinDecalsPerFrame:Display" : "iMaxDecalsPerFrame:Display", c.perFrame);
    ScopedDecalSetting total("uMaxSkinDecals:Decals", c.total);
    ScopedDecalSetting perActor("uMaxSkinDecalPerActor:Decals", c.perActor);
    m_manager->Update();
    NiPointer<NiNode> root = Floors(1, c.skinned);
    for (uint32_t i = 0; i < c.requests; ++i) {
      // Decals 32 wide at x = -40, 0 and 40 do not touch each other, and all lie within the
      // floor's -64 to 64.
      DecalRequest request = RequestAt(root, -40.0f + 40.0f * float(i), 0.0f);
      m_manager->AddDecal(request, c.force, nullptr);
    }
    // Plain decals hang under the node only after an update, so counting has to wait for this
    // call.
    m_manager->Update();
    EXPECT_EQ(DecalsUnder(root, c.skinned), c.placedFirstFrame);
    // Takes everything away, so the decals of this row do not count towards the total limit of the
    // next.
    m_manager->ClearAll(false);
  }
}

// Three checks in turn: distance from the camera, picking one geometry by number, and spacing.
// Each builds its own floors, so decals placed by one cannot affect the next.
TEST_F(VLTDecalManagerTest, DistanceGeometryNumberAndSpacingChooseWhatIsDecorated) {
  VLTDecalManager::SetCameraPositionFunction(CameraAtTestPoint);
  // 801 units away: only forced or distance-blind requests go on.
  s_camera = NiPoint3(0.0f, 0.0f, 809.0f);
  const struct {
    bool force, ignoreDistance;
    uint32_t placed;
  } distances[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}};
  for (const auto& c : distances) {
    NiPointer<NiNode> root = Floors(1);
    DecalRequest request = RequestAt(root, 0.0f, 0.0f);
    request.m_ignoreDistance = c.ignoreDistance;
    m_manager->AddDecal(request, c.force, nullptr);
    m_manager->Update();
    EXPECT_EQ(DecalsUnder(root, false), c.placed) << c.force << c.ignoreDistance;
  }
  // Brings the camera back near the floors, so distance no longer turns requests away in the
  // checks below.
  s_camera = NiPoint3(0.0f, 0.0f, 0.0f);
  // Geometry 2 of 3: the request's box spans all three floors, only the second is decorated.
  {
    NiPointer<NiNode> root = Floors(3);
    // A width of 600 around x = 200 spans -100 to 500, which takes in all three floors.
    DecalRequest request = RequestAt(root, 200.0f, 0.0f, 600.0f);
    request.m_targetGeometryNumber = 2;
    m_manager->AddDecal(request, false, nullptr);
    m_manager->Update();
    VLTDecalNode* node = m_manager->GetDecalNode(root, false);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetDecalCount(), 1u);
    auto* decal = dynamic_cast<QXTempEffectSimpleDecal*>(node->GetDecalAt(0));
    ASSERT_NE(decal, nullptr);
    // Geometry numbers start at 1, so number 2 is the child at index 1.
    EXPECT_EQ(decal->GetTarget(), root->GetAt(1));
  }
  // Spacing: two decals of width 32 at the same point with radius 16.
  for (const bool force : {false, true}) {
    NiPointer<NiNode> root = Floors(1);
    for (int i = 0; i < 2; ++i) {
      DecalRequest request = RequestAt(root, 0.0f, 0.0f);
      request.m_placementRadius = 16.0f;
      m_manager->AddDecal(request, force, nullptr);
      // Updating after each request puts the first decal in place before the second is measured
      // against it. The second lies at distance 0, inside the radius of 16, so only force gets it
      // through.
      m_manager->Update();
    }
    EXPECT_EQ(DecalsUnder(root, false), force ? 2u : 1u);
  }
}

// Builds decals directly, without the manager, so no limit or distance check comes between the
// request and the shape. The shape is then checked by its area, its bounds and its texture
// coordinates.
TEST_F(VLTDecalManagerTest, ASimpleDecalIsTheFloorClippedToItsBoxWithTheChosenQuarterOfTheTexture) {
  // A box centred at x = 64 covers 48 to 80 while the floor ends at 64, so half of it is left;
  // centred on the corner at (64, 64), a quarter is left.
  const struct {
    float x, y;  // decal centre; the floor spans -64..64
    uint8_t subTexture;
    float uLow, vLow, textureSpan;
    float areaFraction;  // of the 32 x 32 box covered
  } cases[] = {
      {0, 0, DecalRequest::kWholeTexture, 0.0f, 0.0f, 1.0f, 1.0f},
      {0, 0, 3, 0.5f, 0.5f, 0.5f, 1.0f},
      {64, 0, 1, 0.5f, 0.0f, 0.5f, 0.5f},  // half over the floor's edge
      {64, 64, 0, 0.0f, 0.0f, 0.5f, 0.25f},
  };
  for (const auto& c : cases) {
    NiPointer<NiNode> root = Floors(1);
    DecalRequest request = RequestAt(root->GetAt(0), c.x, c.y);
    request.m_subTexture = c.subTexture;
    NiPointer<QXTempEffectSimpleDecal> decal = new QXTempEffectSimpleDecal(nullptr, 30.0f, request);
    // The clipped shape is built in this call, and the geometry is read straight afterwards.
    decal->Initialize();
    auto* shape = NiDynamicCast<NiTriShape>(decal->GetGeometry());
    ASSERT_NE(shape, nullptr);
    const auto* data = static_cast<const NiTriShapeData*>(shape->GetModelData());
    const NiPoint3* v = data->GetVertices();
    const NiPoint2* uv = data->GetTextureSet(0);
    float area = 0.0f;
    for (uint32_t t = 0; t < data->GetTriangleCount(); ++t) {
      const uint16_t* i = data->GetTriList() + 3 * t;
      // Half the length of the cross product is a triangle's area, so the sum does not depend on
      // how the clipping splits the surface. The rows give 1024, 1024, 512 and 256.
      area += (v[i[1]] - v[i[0]]).Cross(v[i[2]] - v[i[0]]).Length() / 2.0f;
    }
    EXPECT_NEAR(area, 32.0f * 32.0f * c.areaFraction, 0.01f) << c.x << "," << c.y;
    for (uint16_t k = 0; k < data->GetVertexCount(); ++k) {
      // Half the width of 32, with a little room for rounding.
      EXPECT_LE(std::abs(v[k].x - c.x), 16.001f);
      EXPECT_LE(std::abs(v[k].y - c.y), 16.001f);
      EXPECT_FLOAT_EQ(v[k].z, 0.0f);  // on the surface, in the floor's own space
      // Across the box by the orientation's first and second axes.
      const float u = (v[k].x - c.x) / 32.0f + 0.5f;
      const float row = (v[k].y - c.y) / 32.0f + 0.5f;
      // The position across the box runs from 0 to 1 and is squeezed into the chosen part of the
      // texture. For sub-texture 3, the middle of the box gives 0.5 + 0.5 * 0.5 = 0.75 and the far
      // edge gives 1.
      EXPECT_NEAR(uv[k].x, c.uLow + u * c.textureSpan, 1e-4f);
      EXPECT_NEAR(uv[k].y, c.vLow + row * c.textureSpan, 1e-4f);
    }
  }
  // Surfaces turned away past the angle threshold, and boxes missing the floor, give nothing.
  NiPointer<NiNode> root = Floors(1);
  DecalRequest away = RequestAt(root->GetAt(0), 0, 0);
  // Turning the second and third axes together is a half turn about the first, so the orientation
  // stays a proper rotation while its normal now points away from the floor's.
  away.m_orientation.SetEntry(2, 2, -1.0f);
  away.m_orientation.SetEntry(1, 1, -1.0f);
  DecalRequest above = RequestAt(root->GetAt(0), 0, 0);
  // One unit too high: the box ends at z = 1 and misses the plane z = 0.
  above.m_origin.z = 33.0f;  // the box reaches depth (32) either side of its origin
  for (const DecalRequest& request : {away, above}) {
    NiPointer<QXTempEffectSimpleDecal> decal = new QXTempEffectSimpleDecal(nullptr, 30.0f, request);
    decal->Initialize();
    EXPECT_EQ(decal->GetGeometry(), nullptr);
    // Finding no surface is a failure recorded in the state, with the geometry left null.
    EXPECT_EQ(decal->GetState(), uint32_t(QXTempEffectSimpleDecal::kStateFailed));
  }
}

// Walks one set of decals through three ways of removal, each step starting from what the last one
// left: first the clearing that spares permanent decals, then the release of their group, then the
// full clearing.
TEST_F(VLTDecalManagerTest, GroupsIdentifiersAndClearingRemoveDecalsButKeepPermanentOnesWhenAsked) {
  NiPointer<NiNode> root = Floors(1);
  DecalGroupRecord group;
  group.m_permanent = true;
  for (int i = 0; i < 2; ++i) {
    DecalRequest request = RequestAt(root, -30.0f + 60.0f * float(i), 0.0f);
    request.m_permanent = true;
    // Forced, so that the limits cannot drop a decal and upset the counts below.
    m_manager->AddDecal(request, true, &group);
  }
  DecalRequest passing = RequestAt(root, 0.0f, 40.0f);
  DecalGroupRecord passingGroup;
  m_manager->AddDecal(passing, true, &passingGroup);
  // The identifiers are in the group as soon as the request is made, before any update has placed
  // the decals.
  ASSERT_EQ(group.m_decalIDs.GetSize(), 2u);
  ASSERT_EQ(passingGroup.m_decalIDs.GetSize(), 1u);
  m_manager->Update();
  EXPECT_EQ(DecalsUnder(root, false), 3u);
  EXPECT_EQ(m_manager->GetPlacedDecalCount(), 3u);
  // Clearing with keep-permanent leaves the permanent two.
  m_manager->ClearAll(true);
  EXPECT_EQ(DecalsUnder(root, false), 2u);
  // The clearing already took this decal, so its identifier, still listed in the group, no longer
  // finds anything to remove.
  EXPECT_FALSE(m_manager->RemoveDecal(passingGroup.m_decalIDs[0], false));
  // Releasing the group takes its decals and their shapes away.
  VLTDecalNode* node = m_manager->GetDecalNode(root, false);
  ASSERT_NE(node, nullptr);
  group.Release();
  // The release empties the node but leaves it hanging under the root, so the pointer fetched
  // before it can still be used.
  EXPECT_EQ(node->GetDecalCount(), 0u);
  EXPECT_EQ(node->GetChildCount(), 0u);
  EXPECT_EQ(group.m_decalIDs.GetSize(), 0u);
  // A full clearing detaches the decal nodes themselves.
  m_manager->ClearAll(false);
  EXPECT_EQ(m_manager->GetDecalNode(root, false), nullptr);
  EXPECT_EQ(m_manager->GetDecalNodeCount(), 0u);
}

// Skinned decals are listed in a group apart from the plain ones, and a release has to go through
// that list as well. Two groups share one body here, so the test also shows that releasing one
// spares the other.
TEST_F(VLTDecalManagerTest, AGroupsRemovalAlsoTakesItsGeometryDecalsOffTheSkinnedBody) {
  NiPointer<NiNode> root = Floors(1, true);
  DecalGroupRecord group;
  group.m_permanent = true;  // as a placed texture set's group is
  DecalRequest request = RequestAt(root, 0.0f, 0.0f);
  request.m_permanent = true;
  m_manager->AddDecal(request, true, &group);
  DecalGroupRecord otherGroup;
  DecalRequest other = RequestAt(root, 30.0f, 0.0f);
  m_manager->AddDecal(other, true, &otherGroup);
  // Counted without an update in between: decals on a skinned body are in place as soon as the
  // request returns.
  ASSERT_EQ(DecalsUnder(root, true), 2u);
  EXPECT_EQ(group.m_decalIDs.GetSize(), 0u);
  ASSERT_EQ(group.m_skinnedDecalIDs.GetSize(), 1u);
  VLTDecalNode* node = m_manager->GetDecalNode(root, true);
  ASSERT_NE(node, nullptr);
  // Noted before the release, so the check below can ask for exactly one shape fewer whatever else
  // hangs under the node.
  const uint32_t shapes = node->GetChildCount();
  group.Release();
  EXPECT_EQ(group.m_skinnedDecalIDs.GetSize(), 0u);
  EXPECT_EQ(node->GetDecalCount(), 1u);  // the other group's stays
  EXPECT_EQ(node->GetChildCount(), shapes - 1);
  otherGroup.Release();
  EXPECT_EQ(node->GetDecalCount(), 0u);
  m_manager->ClearAll(false);
}

// The camera stands at the origin plus 50 times the normal made unit length: (0, -3, 0) moves y
// from 20 to -30. The far plane is 50 plus the depth, and the half extents are the size divided by
// twice the scale, so 64 at scale 2 gives 16.
TEST_F(VLTDecalManagerTest, TheOcclusionCameraLooksBackAtTheDecalFromFiftyUnitsOut) {
  const struct {
    NiPoint3 normal;  // the orientation's third column, not unit length
    float width, height, depth, scale;
    NiPoint3 position;
    float far, right, top;
  } cases[] = {
      {{0, 0, 2}, 32, 16, 8, 1, {10, 20, 80}, 58, 16, 8},
      {{0, -3, 0}, 64, 32, 100, 2, {10, -30, 30}, 150, 16, 8},
      {{0, 0, 1}, 10, 10, 0, 0.5f, {10, 20, 80}, 50, 10, 10},
  };
  for (const auto& c : cases) {
    DecalRequest request;
    request.m_origin = NiPoint3(10, 20, 30);
    // Only the third column is filled from the table, since it is the normal the camera backs away
    // along.
    for (int row = 0; row < 3; ++row) request.m_orientation.SetEntry(row, 2, (&c.normal.x)[row]);
    request.m_width = c.width;
    request.m_height = c.height;
    request.m_depth = c.depth;
    const VLTDecalManager::OcclusionFrustum frustum = VLTDecalManager::GetOcclusionFrustum(request, c.scale);
    EXPECT_NEAR((frustum.m_position - c.position).Length(), 0.0f, 1e-4f) << c.width;
    EXPECT_FLOAT_EQ(frustum.m_near, 0.1f);
    EXPECT_FLOAT_EQ(frustum.m_far, c.far);
    EXPECT_FLOAT_EQ(frustum.m_right, c.right);
    // The view is symmetric, so left and bottom are the negatives of right and top.
    EXPECT_FLOAT_EQ(frustum.m_left, -c.right);
    EXPECT_FLOAT_EQ(frustum.m_top, c.top);
    EXPECT_FLOAT_EQ(frustum.m_bottom, -c.top);
  }
}

// A floor like Floor's whose two triangles are repeated to count triangles in all.
NiPointer<NiTriShape> HeavyFloor(float x, uint32_t triangles) {
  const NiPoint3 vertices[4] = {{x - 64, -64, 0}, {x + 64, -64, 0}, {x + 64, 64, 0}, {x - 64, 64, 0}};
  const NiPoint3 normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  std::vector<uint16_t> list;
  for (uint32_t i = 0; i < triangles; ++i) {
    // Even turns add triangle 0-1-2 and odd ones 0-2-3, so any count from two upwards covers the
    // same square and only the number of triangles grows.
    const uint16_t second = (i % 2 == 0) ? 1 : 2;
    list.insert(list.end(), {0, second, uint16_t(second + 1)});
  }
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(4, vertices, normals, nullptr, nullptr, 0);
  data->SetTriangles(uint16_t(triangles), list.data());
  return new NiTriShape(data);
}

// A query is wanted only above 1000 triangles, and only when both the setting and the request's
// own flag allow it; each of the last two rows switches one of these off. One request over two
// floors makes two decals, and just the first of them carries the mark for clearing the target.
TEST_F(VLTDecalManagerTest, LargeGeometryWaitsForAnOcclusionQueryAndTheFirstOfARequestClearsItsTarget) {
  const struct {
    uint32_t triangles;
    uint32_t setting;  // bDecalOcclusionQuery:Decals
    bool wanted;       // the request's own flag
    bool queried;
  } cases[] = {
      {1000, 1, true, false},
      {1001, 1, true, true},
      {1001, 0, true, false},
      {1001, 1, false, false},
  };
  for (const auto& c : cases) {
    ScopedDecalSetting setting("bDecalOcclusionQuery:Decals", c.setting);
    NiPointer<NiNode> root = new NiNode;
    root->AttachChild(HeavyFloor(0.0f, c.triangles));
    root->AttachChild(HeavyFloor(40.0f, c.triangles));
    root->Update(0.0f);
    // The box covers x from 4 to 36, which lies on both floors, as they span -64 to 64 and -24 to
    // 104.
    DecalRequest request = RequestAt(root, 20.0f, 0.0f);
    request.m_useOcclusionQuery = c.wanted;
    DecalGroupRecord group;
    m_manager->AddDecal(request, true, &group);
    // One identifier for each floor, in the order the decals were made; the loop below relies on
    // that order.
    ASSERT_EQ(group.m_decalIDs.GetSize(), 2u) << c.triangles;
    for (uint32_t i = 0; i < 2; ++i) {
      auto* decal = dynamic_cast<QXTempEffectSimpleDecal*>(QXTempEffect::Find(group.m_decalIDs[i], false));
      ASSERT_NE(decal, nullptr);
      EXPECT_EQ(decal->NeedsQuery(), c.queried) << c.triangles << " " << c.setting << " " << c.wanted;
      EXPECT_EQ(decal->HasFirstQuery(), c.queried && i == 0) << c.triangles;
    }
    // Without a renderer no query can be drawn: the decals are placed at once.
    m_manager->Update();
    // Nothing may be left waiting for a query result that cannot come.
    EXPECT_EQ(m_manager->GetPendingCount(), 0u);
    EXPECT_EQ(DecalsUnder(root, false), 2u) << c.triangles;
    m_manager->ClearAll(false);
  }
}

TEST_F(VLTDecalManagerTest, DecalsFadeAfterTheirLifetimeAndGoButPermanentOnesStay) {
  // Seconds aged in one step after placing, against a 30-second lifetime.
  const struct {
    float seconds;
    bool permanent;
    bool held;
    float alpha;
  } cases[] = {
      {29.5f, false, true, 1.0f}, {30.25f, false, true, 0.75f}, {30.75f, false, true, 0.25f},
      {31.0f, false, true, 0.0f}, {31.01f, false, false, 0.0f}, {500.0f, true, true, 1.0f},
  };
  // The scope object only writes whole numbers, so it serves here to save and restore the setting;
  // the next line writes the lifetime as a float.
  ScopedDecalSetting lifetime("fDecalLifetime:Display", 0);
  INISettingCollection::GetSingleton()->Find("fDecalLifetime:Display")->SetFloat(30.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    NiPointer<NiNode> root = Floors(1);
    DecalRequest request = RequestAt(root, 0.0f, 0.0f);
    request.m_permanent = c.permanent;
    m_manager->AddDecal(request, false, nullptr);
    // Places the decal first, so that the timed update below ages a decal that is already in the
    // scene.
    m_manager->Update();
    VLTDecalNode* node = m_manager->GetDecalNode(root, false);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetDecalCount(), 1u);
    auto* decal = static_cast<QXTempEffectSimpleDecal*>(node->GetDecalAt(0));
    // Gives the shape a property that the test also holds, so the faded alpha can be read from it
    // after the update.
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
    property->SetMaterialDirect(new QXLightingShaderMaterial);
    NiDynamicCast<NiGeometry>(decal->GetGeometry())->SetShaderProperty(property);
    // Taken now because the update may remove the decal, after which the pointer must not be used;
    // the lookup goes by identifier instead.
    const uint32_t id = decal->GetID();
    m_manager->Update(c.seconds);
    EXPECT_EQ(node->GetDecalCount(), c.held ? 1u : 0u);
    EXPECT_EQ(QXTempEffect::Find(id, c.permanent) != nullptr, c.held);
    if (c.held) {
      EXPECT_FLOAT_EQ(property->GetMaterialAlpha(), c.alpha);
    }
    m_manager->ClearAll(false);
  }
}

namespace {

// The decal manager with a data folder whose debug box model is a unit cube
// ("DebugDecalBox:0", corners at +-0.5) in white.
class VLTDecalDebugBoxTest : public WorldTest::WorldFixture {
 protected:
  // The base set-up comes first because the model file is written into the data folder it
  // prepares.
  void SetUp() override {
    WorldFixture::SetUp();
    NiNodePtr root = new NiNode();
    root->SetName("DebugDecalBox");
    NiPoint3 corners[8];
    NiColorA white[8];
    for (int i = 0; i < 8; ++i) {
      // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 0 is
      // thus the lowest on all axes and corner 7 the highest, and the test reads the box's size
      // from these two.
      corners[i] = NiPoint3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
      white[i] = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // Two triangles over corners 0 to 3 cover a single face; the test looks at the vertices and
    // needs no closed cube.
    const uint16_t triangles[6] = {0, 1, 2, 1, 3, 2};
    NiPointer<NiTriShapeData> data = new NiTriShapeData();
    data->SetData(8, corners, nullptr, white, nullptr, 0);
    data->SetTriangles(2, triangles);
    auto* shape = new NiTriShape(data);
    shape->SetName("DebugDecalBox:0");
    root->AttachChild(shape);
    // The model has to be on disk before the first debug box asks for it.
    WriteModelRoot("Meshes/Decals/DebugDecalBox.NIF", root);
    m_shaderStep = std::make_unique<EffectShaderStepScope>();
    VLTDecalManager::Create();
    m_manager = VLTDecalManager::GetSingleton();
  }
  void TearDown() override {
    // Taken down in the reverse order of the set-up, so the manager goes while the shader step and
    // the world still exist.
    VLTDecalManager::Destroy();
    m_shaderStep.reset();
    WorldFixture::TearDown();
  }
  VLTDecalManager* m_manager = nullptr;
  std::unique_ptr<EffectShaderStepScope> m_shaderStep;
};

}  // namespace

// A debug box is the model scaled to the decal's box (depth both sides), in
// the colour asked, at the decal's origin and blended; the translucent one
// carries shader flag 48; the model itself stays as loaded.
TEST_F(VLTDecalDebugBoxTest, ADebugBoxIsTheModelScaledToTheDecalsBoxInItsColour) {
  NiPointer<NiNode> floors = Floors(1);
  DecalRequest request = RequestAt(floors->GetAt(0), 10.0f, 20.0f, 32.0f);
  // The helper sets width and height alike; a different height shows that each axis is scaled by
  // its own size.
  request.m_height = 16.0f;
  // Never initialized, since the box is drawn from the request's measures and needs no clipped
  // shape.
  NiPointer<QXTempEffectSimpleDecal> decal = new QXTempEffectSimpleDecal(nullptr, 30.0f, request);
  struct Case {
    NiColorA colour;
    bool translucent;
  } const cases[] = {{NiColorA(0.0f, 1.0f, 0.0f, 1.0f), false}, {NiColorA(1.0f, 0.0f, 0.0f, 0.25f), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.translucent);
    NiPointer<NiNode> box = m_manager->DrawDebugBox(decal, c.colour, c.translucent);
    ASSERT_NE(box, nullptr);
    auto* shape = NiDynamicCast<NiGeometry>(box->GetObjectByName(NiFixedString("DebugDecalBox:0")));
    ASSERT_NE(shape, nullptr);
    const NiGeometryData* data = shape->GetModelData();
    ASSERT_EQ(data->GetVertexCount(), 8u);
    // Width 32, height 16, depth 32 on both sides: 64.
    EXPECT_FLOAT_EQ(data->GetVertices()[7].x, 16.0f);
    // The unit cube's corner at 0.5 is multiplied by the full extent: 0.5 * 16 = 8 here, and 0.5 *
    // 64 = 32 along z.
    EXPECT_FLOAT_EQ(data->GetVertices()[7].y, 8.0f);
    EXPECT_FLOAT_EQ(data->GetVertices()[7].z, 32.0f);
    EXPECT_FLOAT_EQ(data->GetVertices()[0].z, -32.0f);
    // The model's white is replaced in every vertex, alpha included, so the translucent box
    // carries its 0.25 here.
    for (uint16_t i = 0; i < 8; ++i) EXPECT_EQ(data->GetColors()[i], c.colour) << i;
    EXPECT_EQ(box->GetTranslate(), request.m_origin);
    auto* alpha = NiDynamicCast<NiAlphaProperty>(shape->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->GetAlphaBlending());
    auto* shader = NiDynamicCast<QXShaderProperty>(shape->GetShaderProperty());
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetFlag(48), c.translucent);
  }
  // The loaded model keeps its unit cube for the next box.
  NiPointer<NiNode> model;
  // A result of 0 means the model was found. The same model serves every box, so the scaling has
  // to work on a copy of its vertices.
  ASSERT_EQ(QXModelDB::Demand(VLTDecalManager::kDebugBoxModel, model, QXModelDB::Parameters()), 0u);
  auto* cube = NiDynamicCast<NiGeometry>(model->GetObjectByName(NiFixedString("DebugDecalBox:0")));
  ASSERT_NE(cube, nullptr);
  // Had the first box changed the model, x would be 16 by now and a second scaling would have made
  // it 512.
  EXPECT_FLOAT_EQ(cube->GetModelData()->GetVertices()[7].x, 0.5f);
}
