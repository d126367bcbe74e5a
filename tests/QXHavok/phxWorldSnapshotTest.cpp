// World snapshots: the bodies written field by field and read back, and a
// damaged file refused with what is wrong.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "QXHavok/PhysicsTestSupport.h"

namespace {

// Binary mode keeps the bytes as they are on disk, with no newline translation to upset the size
// check. A file that can't be opened gives an empty vector.
std::vector<uint8_t> ReadSnapshotBytes(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(phxWorldSnapshot, TheBodiesOfAWorldAreWrittenAndReadBack) {
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, -9.81f, 0.0f};
  phxWorldPtr world = new phxWorld(info);
  NiPointer<phxBoxShape> shape = new phxBoxShape({1.0f, 2.0f, 3.0f, 0.0f}, 0.05f);
  hkpRigidBodyCinfo body;
  body.m_shape = shape->GetShape();
  body.m_motionType = hkpMotionType::MOTION_DYNAMIC;
  body.m_mass = 4.0f;
  body.m_friction = 0.25f;
  body.m_position = {5.0f, 6.0f, 7.0f, 0.0f};
  body.m_collisionFilterInfo = 0x000B0004;
  NiPointer<phxCollisionObject> object = new phxCollisionObject(new phxRigidBody(body));
  world->AddObject(object);
  // The velocity is set on the live body after it has joined, so the snapshot has to take the
  // body's present state and not its construction info.
  object->GetRigidBody()->GetBody()->setLinearVelocity({0.5f, 0.0f, -1.0f, 0.0f});
  ASSERT_TRUE(world->SaveSnapshot("world.hkx"));
  const std::vector<uint8_t> bytes = ReadSnapshotBytes("world.hkx");
  // The header takes 24 bytes and the one box body 108; a change to either layout has to change
  // these numbers and the "108 bytes left" message in the next test.
  ASSERT_EQ(bytes.size(), 24u + 108u);
  hkVector4 gravity;
  std::vector<hkpSnapshotBody> bodies;
  std::string error;
  ASSERT_TRUE(hkpReadSnapshot(bytes, gravity, bodies, error)) << error;
  EXPECT_FLOAT_EQ(gravity.z, -9.81f);
  ASSERT_EQ(bodies.size(), 1u);
  const hkpSnapshotBody& read = bodies[0];
  EXPECT_EQ(read.m_collisionFilterInfo, 0x000B0004u);
  EXPECT_EQ(read.m_motionType, 1u);
  EXPECT_FLOAT_EQ(read.m_mass, 4.0f);
  EXPECT_FLOAT_EQ(read.m_friction, 0.25f);
  EXPECT_FLOAT_EQ(read.m_position.y, 6.0f);
  EXPECT_FLOAT_EQ(read.m_rotation[0], 1.0f);
  EXPECT_FLOAT_EQ(read.m_linearVelocity.z, -1.0f);
  // The box comes back with its radius kept apart from its half extents: 3.0 and 0.05, not 3.05.
  EXPECT_EQ(read.m_shapeKind, 1u);
  EXPECT_FLOAT_EQ(read.m_halfExtents.z, 3.0f);
  EXPECT_FLOAT_EQ(read.m_radius, 0.05f);
  // Saving doesn't create missing folders; it returns false.
  EXPECT_FALSE(world->SaveSnapshot("no/such/folder/world.hkx"));
}

TEST(phxWorldSnapshot, ADamagedSnapshotIsRefusedWithWhatIsWrong) {
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  NiPointer<phxBoxShape> shape = new phxBoxShape({1.0f, 1.0f, 1.0f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo body;
  body.m_shape = shape->GetShape();
  NiPointer<phxCollisionObject> object = new phxCollisionObject(new phxRigidBody(body));
  world->AddObject(object);
  ASSERT_TRUE(world->SaveSnapshot("damaged.hkx"));
  const std::vector<uint8_t> whole = ReadSnapshotBytes("damaged.hkx");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  // The header and its count of 1 stay good and 104 of the body's 108 bytes remain, so the reader
  // passes the count check and fails inside the body.
  std::vector<uint8_t> cut(whole.begin(), whole.end() - 4);
  std::vector<uint8_t> longer = whole;
  longer.push_back(0);
  std::vector<uint8_t> counted = whole;
  // The count is stored low byte first: 01 00 becomes FF FF, which reads as 65535 while the upper
  // bytes stay zero.
  counted[8] = 0xFF;  // a body count far beyond the bytes left
  counted[9] = 0xFF;
  std::vector<uint8_t> magic = whole;
  magic[0] = 'X';
  std::vector<uint8_t> version = whole;
  version[4] = 2;
  // Messages are compared whole, so rewording one in the reader breaks its case. An empty file
  // gets the same answer as a wrong first byte.
  for (const Case& c : {Case{"cut inside the box", cut, "the file ends inside body 0"},
                        Case{"a byte after the end", longer, "1 bytes after the last body"},
                        Case{"a huge count", counted, "body count 65535 does not fit the 108 bytes left"},
                        Case{"another file", magic, "not a world snapshot"},
                        Case{"a later version", version, "unknown snapshot version 2"},
                        Case{"empty", {}, "not a world snapshot"}}) {
    hkVector4 gravity;
    std::vector<hkpSnapshotBody> bodies;
    std::string error;
    EXPECT_FALSE(hkpReadSnapshot(c.bytes, gravity, bodies, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    // A refusal hands back no bodies, even when it comes partway through one.
    EXPECT_TRUE(bodies.empty()) << c.what;
  }
}
