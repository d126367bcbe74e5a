// Caching shape phantoms: the record survives a save and reload in either
// byte order, the cache holds the bodies the phantom's box overlaps, and a
// ray through the phantom reports the nearest cached hit that the collision
// filter allows, leaving the output alone when nothing may be hit.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "Platform/Gamebryo/NiStream.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCachingShapePhantom.h"
#include "QXHavok/phxWorld.h"

namespace {

// Builds boxes along the x axis and a box phantom over some of them, then casts rays that see only
// what the phantom has cached. AddBody puts bodies into the fixture's world; Phantom makes a
// phantom from a record but does not add it to that world. A test therefore calls updateCache with
// the world after the bodies are in and before the cast, since the ray works from the cached list.
// The bodies share one shape, and the fixture owns them until TearDown has removed them from the
// world.
class CachingPhantomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phxWorld::InitPhysics();
    m_world = new phxWorld(hkpWorldCinfo());
    m_shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  }
  void TearDown() override {
    // The world is changed only under its write lock, as in AddBody. The bodies leave it here
    // because m_bodies, declared last, is destroyed before m_world.
    m_world->LockForWrite();
    for (const auto& body : m_bodies) m_world->GetWorld()->removeEntity(body->GetBody());
    m_world->UnlockWrite();
  }
  // The pointer returned is not owned by the caller: m_bodies holds the reference, so it stays
  // valid until the test ends, even when the vector grows.
  const hkpRigidBody* AddBody(float x, uint32_t filterInfo = 1) {
    hkpRigidBodyCinfo info;
    info.m_shape = m_shape->GetShape();
    info.m_position = {x, 0.0f, 0.0f, 0.0f};
    info.m_collisionFilterInfo = filterInfo;
    m_bodies.push_back(new phxRigidBody(info));
    m_world->LockForWrite();
    m_world->GetWorld()->addEntity(m_bodies.back()->GetBody());
    m_world->UnlockWrite();
    return m_bodies.back()->GetBody();
  }
  NiPointer<phxCachingShapePhantom> Phantom(float x, float half) {
    NiPointer<phxBoxShape> shape = new phxBoxShape({half, half, half, 0.0f}, 0.0f);
    NiPointer<phxCachingShapePhantom> phantom = new phxCachingShapePhantom();
    phantom->SetShapeWrapper(shape);
    bool created = false;
    auto* record = static_cast<phxCachingShapePhantomCinfo*>(phantom->GetCinfo(created));
    // The two halves of the word differ, so a wrong byte order shows: reversed, 0x00020001 would
    // read as 0x01000200.
    record->m_filterInfo = 0x00020001u;
    record->m_transform.m_translation = {x, 0.0f, 0.0f, 0.0f};
    phantom->CreateHavokObject(record);
    return phantom;
  }
  NiPointer<phxWorld> m_world;
  NiPointer<phxBoxShape> m_shape;
  std::vector<NiPointer<phxRigidBody>> m_bodies;
};

TEST_F(CachingPhantomTest, TheRecordSurvivesASaveAndReloadInEitherByteOrder) {
  NiPointer<phxCachingShapePhantom> phantom = Phantom(2.5f, 1.0f);
  for (bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    NiStream save;
    save.SetWriteByteOrderMatches(!foreign);
    save.InsertObject(phantom);
    char* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(save.SaveToBuffer(buffer, size)) << save.GetLastErrorMessage();
    const std::vector<char> bytes(buffer, buffer + size);
    NiFree(buffer);
    // The 96-byte record: filter info, shape slot, broad-phase type 2, the
    // empty property array, 8 reserved bytes, rotation columns, translation.
    std::vector<char> record;
    // Appends a word in the chosen order: 0x00020001 becomes 00 02 00 01 when big and 01 00 02 00
    // when not.
    auto put = [&record](uint32_t word, bool big) {
      for (int i = 0; i < 4; ++i) record.push_back(char(big ? word >> (24 - 8 * i) : word >> (8 * i)));
    };
    put(0x00020001u, foreign);
    // These seven words keep the same bytes in both orders; only the filter info and the floats
    // are swapped. One word, these seven and sixteen floats make 24 words, or 96 bytes.
    for (uint32_t word : {0u, 2u, 0u, 0u, 0x80000000u, 0u, 0u}) put(word, false);
    for (float value : {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 2.5f, 0.0f, 0.0f, 0.0f})
      put(std::bit_cast<uint32_t>(value), foreign);
    ASSERT_EQ(record.size(), 96u);
    EXPECT_EQ(phantom->GetCinfoSize(), 96u);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), record.begin(), record.end()), bytes.end());
    NiStream load;
    // Must match the order used for saving, or the swapped words would be read back wrongly.
    load.SetReadByteOrderMatches(!foreign);
    ASSERT_TRUE(load.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << load.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<phxCachingShapePhantom>(load.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetCachingPhantom(), nullptr);
    EXPECT_EQ(loaded->GetCachingPhantom()->getTransform().m_translation.x, 2.5f);
    EXPECT_EQ(loaded->GetCachingPhantom()->getTransform().m_rotation.m_col1.y, 1.0f);
    EXPECT_EQ(loaded->GetCachingPhantom()->getCollisionFilterInfo(), 0x00020001u);
  }
}

TEST_F(CachingPhantomTest, ARayReportsTheNearerOfTwoCachedHitsInEitherCacheOrder) {
  const hkpRigidBody* near = AddBody(2.0f);
  const hkpRigidBody* far = AddBody(4.0f);
  AddBody(20.0f);  // outside the phantom
  // The phantom reaches from 1 to 5 along x. The boxes at 2 and 4 span 1.5 to 2.5 and 3.5 to 4.5
  // and lie inside; the one at 20 starts at 19.5.
  NiPointer<phxCachingShapePhantom> phantom = Phantom(3.0f, 2.0f);
  hkpCachingShapePhantom* kit = phantom->GetCachingPhantom();
  kit->updateCache(*m_world->GetWorld());
  ASSERT_EQ(kit->getCollisionDetails().size(), 2u);
  for (const std::vector<const hkpRigidBody*>& order : {std::vector<const hkpRigidBody*>{near, far},
                                                        std::vector<const hkpRigidBody*>{far, near}}) {
    // Puts the list in a fixed order instead of the one updateCache produced. A cast that kept the
    // first or the last hit, not the nearest, would fail in one of the two orders.
    kit->setCollisionDetails(order);
    phxPhantomRayInput input;
    input.m_from = {0.0f, 0.0f, 0.0f, 0.0f};
    input.m_to = {10.0f, 0.0f, 0.0f, 0.0f};
    input.m_filterInfo = 1;
    phxPhantomRayOutput output;
    CastRayThroughPhantom(*kit, input, output);
    EXPECT_EQ(output.m_rootCollidable, near);
    // The near box's face is at 1.5 on a ray of length 10, hence 0.15; the far one would give
    // 0.35. The normal points back along the ray.
    EXPECT_NEAR(output.m_hitFraction, 0.15f, 1e-4f);
    EXPECT_NEAR(output.m_normal.x, -1.0f, 1e-4f);
  }
}

TEST_F(CachingPhantomTest, ARayTheFilterKeepsFromEveryCachedBodyLeavesTheOutputUntouched) {
  AddBody(2.0f);
  NiPointer<phxCachingShapePhantom> phantom = Phantom(2.0f, 2.0f);
  hkpCachingShapePhantom* kit = phantom->GetCachingPhantom();
  kit->updateCache(*m_world->GetWorld());
  // Makes sure that the body is cached, so that the missing hit below is due to the filter and not
  // to an empty list.
  ASSERT_EQ(kit->getCollisionDetails().size(), 1u);
  phxPhantomRayInput input;
  input.m_to = {10.0f, 0.0f, 0.0f, 0.0f};
  input.m_filterInfo = 1 | phxWorldObject::kNoCollisionBit;
  phxPhantomRayOutput output;
  // A hit on the face at 1.5 would be at 0.15, nearer than this value, and would replace it.
  // Finding 0.75 afterwards shows that nothing was written.
  output.m_hitFraction = 0.75f;
  CastRayThroughPhantom(*kit, input, output);
  EXPECT_EQ(output.m_hitFraction, 0.75f);
  EXPECT_EQ(output.m_rootCollidable, nullptr);
}

}  // namespace
