// Box phantoms in model files and worlds: the box and filter info survive a
// save and a reload in either byte order, a phantom without a kit object
// answers an empty box, and the kit phantom names the bodies it overlaps.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "Platform/Gamebryo/NiStream.h"
#include "QXHavok/phxAabbPhantom.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxWorld.h"

namespace {

// Reads bytes written in the other byte order when foreign is true. The flag has to match the one
// given to SavePhantom, since the reader is told the order here and does not work it out.
class AabbPhantomStream : public NiStream {
 public:
  explicit AabbPhantomStream(bool foreign) { SetReadByteOrderMatches(!foreign); }
};

// Builds a phantom by way of its record: GetCinfo supplies it, the values are filled in, and
// CreateHavokObject makes the kit phantom from it. The created answer is ignored because the
// phantom is new and has no record yet.
NiPointer<phxAabbPhantom> BoxPhantom(const hkVector4& min, const hkVector4& max, uint32_t filterInfo) {
  NiPointer<phxAabbPhantom> phantom = new phxAabbPhantom();
  bool created = false;
  auto* record = static_cast<phxAabbPhantomCinfo*>(phantom->GetCinfo(created));
  record->m_filterInfo = filterInfo;
  // The record keeps each corner as a plain array of four floats, so the vectors are spread out
  // first; w is copied along with the rest.
  const float low[4] = {min.x, min.y, min.z, min.w}, high[4] = {max.x, max.y, max.z, max.w};
  std::copy(low, low + 4, record->m_min);
  std::copy(high, high + 4, record->m_max);
  phantom->CreateHavokObject(record);
  return phantom;
}

std::vector<char> SavePhantom(NiObject* root, bool foreign) {
  NiStream stream;
  stream.SetWriteByteOrderMatches(!foreign);
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // one.
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size)) << stream.GetLastErrorMessage();
  std::vector<char> bytes(buffer, buffer + size);
  // SaveToBuffer hands its buffer over to the caller, so it is freed here once the bytes are
  // copied.
  NiFree(buffer);
  return bytes;
}

// Finds the word at any offset, so it proves that the word is there but not where. For 0x0003000B
// the pattern is 00 03 00 0B when big, and 0B 00 03 00 otherwise.
bool HasWord(const std::vector<char>& bytes, uint32_t word, bool big) {
  char pattern[4];
  for (int i = 0; i < 4; ++i) pattern[i] = char(word >> (big ? 24 - 8 * i : 8 * i));
  return std::search(bytes.begin(), bytes.end(), pattern, pattern + 4) != bytes.end();
}

TEST(phxAabbPhantom, TheBoxAndFilterInfoSurviveASaveAndReloadInEitherByteOrder) {
  phxWorld::InitPhysics();
  // The corner values are exact in binary, so they can be compared with EXPECT_EQ and searched for
  // bit by bit.
  NiPointer<phxAabbPhantom> phantom = BoxPhantom({-1.5f, -2.0f, 0.0f, 0.0f}, {1.5f, 2.0f, 3.25f, 0.0f}, 0x0003000Bu);
  for (bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    const std::vector<char> bytes = SavePhantom(phantom, foreign);
    // Passing foreign as the big flag takes the machine running the test to be little-endian.
    EXPECT_TRUE(HasWord(bytes, std::bit_cast<uint32_t>(3.25f), foreign));
    EXPECT_TRUE(HasWord(bytes, 0x0003000Bu, foreign));
    AabbPhantomStream stream(foreign);
    ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<phxAabbPhantom>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetAabbPhantom(), nullptr);
    EXPECT_EQ(loaded->GetAabbPhantom()->getAabb().m_max.z, 3.25f);
    EXPECT_EQ(loaded->GetAabbPhantom()->getAabb().m_min.y, -2.0f);
    EXPECT_EQ(loaded->GetAabbPhantom()->getCollisionFilterInfo(), 0x0003000Bu);
    // Saving what was loaded has to give the same bytes, which also covers the fields not checked
    // one by one above.
    EXPECT_EQ(SavePhantom(loaded, foreign), bytes);
  }
}

void AabbRecordWord(std::vector<char>& out, uint32_t word, bool big) {
  for (int i = 0; i < 4; ++i) out.push_back(char(big ? word >> (24 - 8 * i) : word >> (8 * i)));
}

TEST(phxAabbPhantom, ItsSixtyFourByteRecordHasTheReservedWordsBeforeTheBox) {
  phxWorld::InitPhysics();
  NiPointer<phxAabbPhantom> phantom = BoxPhantom({-1.0f, -2.0f, -3.0f, 0.0f}, {1.0f, 2.0f, 3.0f, 0.0f}, 0x0000000Cu);
  EXPECT_EQ(phantom->GetCinfoSize(), 64u);
  for (bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    // Filter info, shape slot, broad-phase type 2 with padding, the empty
    // property array (as in memory), 8 reserved bytes, minimum, maximum.
    std::vector<char> record;
    // The filter info and the eight floats follow the file's byte order, but the seven words
    // between them are laid down little-endian in both cases. 1 + 7 + 8 words of 4 bytes make the
    // 64.
    AabbRecordWord(record, 0x0000000Cu, foreign);
    for (uint32_t word : {0u, 2u, 0u, 0u, 0x80000000u, 0u, 0u}) AabbRecordWord(record, word, false);
    for (float value : {-1.0f, -2.0f, -3.0f, 0.0f, 1.0f, 2.0f, 3.0f, 0.0f})
      AabbRecordWord(record, std::bit_cast<uint32_t>(value), foreign);
    ASSERT_EQ(record.size(), 64u);
    const std::vector<char> bytes = SavePhantom(phantom, foreign);
    // The whole record is searched for as one run, so a field out of place or a stray byte between
    // two fields fails here, which HasWord would not notice.
    const auto at = std::search(bytes.begin(), bytes.end(), record.begin(), record.end());
    ASSERT_NE(at, bytes.end());
    AabbPhantomStream stream(foreign);
    ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<phxAabbPhantom>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetAabbPhantom(), nullptr);
    EXPECT_EQ(loaded->GetAabbPhantom()->getAabb().m_min.z, -3.0f);
  }
}

TEST(phxAabbPhantom, APhantomWithoutKitObjectAnswersAnEmptyBoxOfThePhantomBroadPhaseType) {
  NiPointer<phxAabbPhantom> phantom = new phxAabbPhantom();
  bool created = false;
  auto* record = static_cast<phxAabbPhantomCinfo*>(phantom->GetCinfo(created));
  // A fresh phantom holds no record, so GetCinfo has to make one and say so.
  EXPECT_TRUE(created);
  EXPECT_EQ(record->m_broadphaseType, 2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(record->m_min[i], 0.0f);
    EXPECT_EQ(record->m_max[i], 0.0f);
  }
  // BoxPhantom hands its record to CreateHavokObject; here nothing takes it, so the test gives it
  // back itself.
  phantom->FreeCinfo(true);
}

TEST(phxAabbPhantom, TheKitPhantomNamesTheBodiesWhoseBoxesOverlapIt) {
  phxWorld::InitPhysics();
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  std::vector<NiPointer<phxRigidBody>> bodies;
  // With half extents of 0.5 the bodies span -0.5 to 0.5 and 4.5 to 5.5 along x. The phantom spans
  // 4 to 6, so it overlaps the second body only.
  for (float x : {0.0f, 5.0f}) {
    hkpRigidBodyCinfo info;
    info.m_shape = shape->GetShape();
    info.m_position = {x, 0.0f, 0.0f, 0.0f};
    bodies.push_back(new phxRigidBody(info));
    world->LockForWrite();
    world->GetWorld()->addEntity(bodies.back()->GetBody());
    world->UnlockWrite();
  }
  NiPointer<phxAabbPhantom> phantom = BoxPhantom({4.0f, -1.0f, -1.0f, 0.0f}, {6.0f, 1.0f, 1.0f, 0.0f}, 1);
  std::vector<const hkpRigidBody*> overlapping;
  // The phantom itself is not added to the world, and no step has run: the query is given the
  // world and answers from the boxes as they stand.
  phantom->GetAabbPhantom()->getOverlappingBodies(*world->GetWorld(), overlapping);
  ASSERT_EQ(overlapping.size(), 1u);
  EXPECT_EQ(overlapping[0], bodies[1]->GetBody());
  world->LockForWrite();
  for (const auto& body : bodies) world->GetWorld()->removeEntity(body->GetBody());
  world->UnlockWrite();
}

}  // namespace
