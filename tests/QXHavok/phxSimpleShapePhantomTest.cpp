// Simple shape phantoms as model-file blocks (a 96-byte record, byte for
// byte, read back at the identity), their mesh-shape check, the bodies they
// penetrate, and the exterior world's moving broad phase.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Havok/hkpBvTreeShape.h"
#include "Platform/Havok/hkpListShape.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxSimpleShapePhantom.h"
#include "QXHavok/phxWorld.h"
#include "QXHavok/phxWorldM.h"
#include "QXCore/AssertionCapture.h"

namespace {

// Drives a simple shape phantom through saving, loading and overlap queries, then a world whose
// broad phase moves with a target. PhantomAt builds a phantom from a filled record,
// SimplePhantomBytes saves it in either byte order, and PutWord and PutFloat lay down the expected
// bytes by hand, so the writer is not checked against itself. The overlap test moves one phantom
// between two fixed bodies, and the broad-phase cases share one world, so both depend on the order
// of their steps.
std::vector<char> SimplePhantomBytes(NiObject* object, bool foreign) {
  NiStream save;
  save.SetWriteByteOrderMatches(!foreign);
  save.InsertObject(object);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(save.SaveToBuffer(buffer, size)) << save.GetLastErrorMessage();
  std::vector<char> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

// The stream's own order is low byte first, the foreign one high byte first: 0x0003000C becomes 0C
// 00 03 00, or 00 03 00 0C when foreign.
void PutWord(std::vector<char>& out, uint32_t word, bool foreign) {
  for (int i = 0; i < 4; ++i) out.push_back(char(foreign ? (word >> (24 - 8 * i)) : (word >> (8 * i))));
}
void PutFloat(std::vector<char>& out, float value, bool foreign) {
  uint32_t word;
  std::memcpy(&word, &value, 4);
  PutWord(out, word, foreign);
}

NiPointer<phxSimpleShapePhantom> PhantomAt(phxShape* shape, const hkVector4& at, uint32_t filterInfo) {
  phxSimpleShapePhantomCinfo record;
  record.m_filterInfo = filterInfo;
  record.m_transform.m_translation = at;
  return new phxSimpleShapePhantom(record, shape);
}

}  // namespace

TEST(phxSimpleShapePhantom, ItsRecordIsWrittenFieldByFieldAndAPhantomReadBackStartsAtTheIdentity) {
  phxWorld::InitPhysics();
  NiPointer<phxBoxShape> box = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  NiPointer<phxSimpleShapePhantom> phantom = PhantomAt(box, {10.0f, 0.0f, 0.0f, 0.0f}, 0x0003000Cu);
  ASSERT_NE(phantom->GetPhantom(), nullptr);
  EXPECT_EQ(phantom->GetPhantom()->getTransform().m_translation.x, 10.0f);
  EXPECT_EQ(phantom->GetCollisionFilterInfo(), 0x0003000Cu);
  EXPECT_EQ(phantom->GetCinfoSize(), 96u);
  for (bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    const std::vector<char> bytes = SimplePhantomBytes(phantom, foreign);
    // The record as laid out: filter info (in the stream's order), shape
    // slot, broad-phase type 2 and padding, the empty property array (as in
    // memory), 8 reserved bytes, the rotation columns and the translation.
    std::vector<char> record;
    PutWord(record, 0x0003000Cu, foreign);
    // Words passed with false keep their memory order even in a foreign stream; only the filter
    // info and the floats below are swapped.
    PutWord(record, 0, false);
    PutWord(record, 2, false);  // a byte and three bytes of padding
    PutWord(record, 0, false);
    PutWord(record, 0, false);
    PutWord(record, 0x80000000u, false);
    PutWord(record, 0, false);
    PutWord(record, 0, false);
    // Three rotation columns and the translation, four floats apiece: these 64 bytes after the 32
    // written above make 96.
    const float words[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 0};
    for (float word : words) PutFloat(record, word, foreign);
    ASSERT_EQ(record.size(), 96u);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), record.begin(), record.end()), bytes.end());

    NiStream load;
    load.SetReadByteOrderMatches(!foreign);
    ASSERT_TRUE(load.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << load.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<phxSimpleShapePhantom>(load.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetPhantom(), nullptr);
    // The file holds 10 here, yet the loaded phantom stands at 0: the stored transform is not
    // applied, while the filter info is. Code that needs a loaded phantom elsewhere has to place
    // it.
    EXPECT_EQ(loaded->GetPhantom()->getTransform().m_translation.x, 0.0f);
    EXPECT_EQ(loaded->GetPhantom()->getTransform().m_rotation.m_col0.x, 1.0f);
    EXPECT_EQ(loaded->GetCollisionFilterInfo(), 0x0003000Cu);
    EXPECT_EQ(loaded->GetHeldCinfo(), nullptr);
  }
}

TEST(phxSimpleShapePhantom, OnlyMeshShapesAtAnyDepthCountAsMeshCollision) {
  auto boxShape = [] { return std::make_shared<hkpBoxShape>(hkVector4{1.0f, 1.0f, 1.0f, 0.0f}, 0.0f); };
  hkpTriangleMeshCinfo meshInfo;
  meshInfo.m_vertices = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
  meshInfo.m_indices = {0, 1, 2};
  auto mesh = std::make_shared<hkpBvTreeShape>(meshInfo);
  const hkpListShape boxes({boxShape(), boxShape()});
  // The mesh comes second, so a search that judged a list by its first child would miss it.
  const hkpListShape withMesh({boxShape(), mesh});
  EXPECT_FALSE(phxShapePhantom::ContainsMeshShape(nullptr));
  EXPECT_FALSE(phxShapePhantom::ContainsMeshShape(boxShape().get()));
  EXPECT_FALSE(phxShapePhantom::ContainsMeshShape(&boxes));
  EXPECT_TRUE(phxShapePhantom::ContainsMeshShape(mesh.get()));
  EXPECT_TRUE(phxShapePhantom::ContainsMeshShape(&withMesh));
}

TEST(phxSimpleShapePhantom, MovesInWorldUnitsAndFindsOnlyTheBodiesItsShapePenetrates) {
  phxWorld::InitPhysics();
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  NiPointer<phxWorld> world = new phxWorld(info);
  NiPointer<phxBoxShape> box = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  std::vector<NiPointer<phxRigidBody>> bodies;
  // With half extents of 0.5 the bodies span -0.5 to 0.5 and 4.5 to 5.5 in x, so a phantom of the
  // same size at 0 or 5 meets just one of them.
  for (float x : {0.0f, 5.0f}) {
    hkpRigidBodyCinfo body;
    body.m_shape = box->GetShape();
    body.m_position = {x, 0.0f, 0.0f, 0.0f};
    body.m_motionType = hkpMotionType::MOTION_FIXED;
    body.m_collisionFilterInfo = 1;
    bodies.push_back(new phxRigidBody(body));
    world->GetWorld()->addEntity(bodies.back()->GetBody());
  }
  NiPointer<phxSimpleShapePhantom> phantom = PhantomAt(box, {0.0f, 0.0f, 0.0f, 0.0f}, 1);
  world->AddPhantom(phantom);
  std::vector<const hkpEntity*> found;
  phantom->GetPhantom()->getPenetrations(found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], bodies[0]->GetBody());

  // 69.99125 world units are one physics unit.
  phantom->SetPositionWorld(NiPoint3(5.0f * PhysicsGlue::kGameUnitsPerMetre, 0.0f, 0.0f));
  EXPECT_NEAR(phantom->GetPhantom()->getTransform().m_translation.x, 5.0f, 1e-5f);
  NiTransform transform;
  phantom->GetTransform(transform);
  EXPECT_NEAR(transform.m_Translate.x, 5.0f * PhysicsGlue::kGameUnitsPerMetre, 1e-3f);
  found.clear();
  phantom->GetPhantom()->getPenetrations(found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], bodies[1]->GetBody());

  // Far from both: nothing. A wrapper without kit phantom ignores moves.
  phantom->SetPosition({20.0f, 0.0f, 0.0f, 0.0f});
  found.clear();
  phantom->GetPhantom()->getPenetrations(found);
  EXPECT_TRUE(found.empty());
  NiPointer<phxSimpleShapePhantom> empty = new phxSimpleShapePhantom();
  empty->SetPosition({1.0f, 0.0f, 0.0f, 0.0f});
  // The variable still holds the other phantom's 349.95625, so reading 0 shows that an empty
  // wrapper overwrites its output instead of leaving it alone.
  empty->GetTransform(transform);
  EXPECT_EQ(transform.m_Translate.x, 0.0f);
  world->RemovePhantom(phantom);
  for (const auto& body : bodies) world->GetWorld()->removeEntity(body->GetBody());
}

TEST(phxWorldM, TheBroadPhaseFollowsOnlyPastTheBorderAndStaysInsideTheWorld) {
  phxWorld::InitPhysics();
  hkpWorldCinfo info;
  info.m_broadPhaseWorldSize = 20.0f;  // half size 10
  NiPointer<phxWorldM> world = new phxWorldM(info, {100.0f, 100.0f, 100.0f, 0.0f}, {30.0f, 30.0f, 30.0f, 0.0f});
  EXPECT_EQ(world->GetBroadphaseHalfSize().x, 10.0f);
  struct Case {
    hkVector4 target;
    bool moves;
    float x;  // the centre afterwards (physics units)
  };
  // The order matters, because the centre carries over from case to case. From 0, a target at 29
  // is within the border of 30 and one at 40 is not. The reach is 100 - 10 = 90 either way, so 200
  // stops at 90; 190 is then 100 away from the centre but clamps back to 90, which counts as no
  // move.
  const std::vector<Case> cases = {
      {{29.0f, -29.0f, 0.0f, 0.0f}, false, 0.0f},   // under the border on every axis
      {{40.0f, 0.0f, 0.0f, 0.0f}, true, 40.0f},     // past it
      {{200.0f, 0.0f, 0.0f, 0.0f}, true, 90.0f},    // clamped at total - broad phase
      {{190.0f, 0.0f, 0.0f, 0.0f}, false, 90.0f},   // clamps to where it is
      {{-200.0f, 0.0f, 0.0f, 0.0f}, true, -90.0f},  // the other side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.x);
    EXPECT_EQ(world->UpdateBroadphaseCentre(c.target), c.moves);
    EXPECT_NEAR(world->GetBroadphaseCentre().x, c.x, 1e-3f);
  }
  // The limit is the same 90 on either side of the origin, although the centre is now at -90; 5 is
  // inside and stays.
  hkVector4 point = {95.0f, -95.0f, 5.0f, 0.0f};
  world->ClampToWorld(point);
  EXPECT_EQ(point.x, 90.0f);
  EXPECT_EQ(point.y, -90.0f);
  EXPECT_EQ(point.z, 5.0f);

  // A broad phase as large as the world is reported on each axis, and still clamps.
  AssertionCapture capture;
  // Built after the capture, so that reports from the constructor count too. Half size 10 in a
  // world of 10 leaves 10 - 10 = 0 of room: equal sizes are already reported, and a point at 3 is
  // pulled to 0.
  NiPointer<phxWorldM> tight = new phxWorldM(info, {10.0f, 10.0f, 10.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
  hkVector4 edge = {3.0f, 0.0f, 0.0f, 0.0f};
  tight->ClampToWorld(edge);
  EXPECT_EQ(capture.Count("Broadphase is larger than world."), 3);
  EXPECT_EQ(edge.x, 0.0f);
}
