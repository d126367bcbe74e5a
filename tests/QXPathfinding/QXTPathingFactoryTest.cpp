/*
 * Checks how objects are stored by type key and made again on load: a key is computed from a class
 * name, zero stands for a null pointer, and another key is looked up among the creators registered
 * with a singleton manager. That manager outlives each test, so a key stays registered until it is
 * taken out again. Assertion texts are captured and counted, because the refusals all return false
 * and differ in what they report.
 */
#include "QXPathfinding/QXTPathingFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NavmeshTestSupport.h"
#include "QXCore/AssertionCapture.h"

namespace {

using CellFactory = QXTPathingFactory<QXPathingCell>;
using CellManager = QXTSmartPointerPathingFactoryManager<QXPathingCell>;

TEST(QXTPathingFactory, TypeKeysAreTheCrcOfTheClassName) {
  EXPECT_EQ(CalculatePathingTypeKey("PathingCell"), 0xA5E9A03Cu);
  EXPECT_EQ(CalculatePathingTypeKey("PathingDoor"), 0xE48B73F3u);
}

TEST(QXTPathingFactory, NullIsStoredAsZeroAndUnknownKeysStopTheReader) {
  AssertionCapture capture;
  MemoryStream stream;
  QXTSmartPointer<QXPathingCell> none;
  EXPECT_TRUE(CellFactory::SaveSmartPointer(stream, none));
  EXPECT_EQ(stream.m_bytes, std::string(4, '\0'));
  QXTSmartPointer<QXPathingCell> held(new TestPathingCell);
  EXPECT_TRUE(CellFactory::LoadSmartPointer(stream, held));
  EXPECT_FALSE(held);
  stream.WriteUInt32(0x12345678);
  stream.WriteUInt32(99);
  // The pointer is filled again so that the null check below shows the failed load itself dropping
  // the old object.
  held = new TestPathingCell;
  EXPECT_FALSE(CellFactory::LoadSmartPointer(stream, held));
  EXPECT_FALSE(held);
  EXPECT_EQ(capture.Count("Object type not recognized"), 1);
}

TEST(QXTPathingFactory, RegistrationRefusesNullZeroAndThe65thAndReportsRepeats) {
  AssertionCapture capture;
  CellManager& manager = CellManager::GetSingleton();
  const uint32_t before = manager.GetCount();
  static const QXTDerivedCreator<TestPathingCell, QXPathingCell> creator;
  EXPECT_FALSE(manager.Register(1, nullptr));
  EXPECT_FALSE(manager.Register(0, &creator));
  std::vector<uint32_t> keys;
  // Fills whatever room earlier registrations have left. At least two places must be free at the
  // start, as keys[0] and keys[1] are read below.
  for (uint32_t key = 0x7E570000; manager.GetCount() < CellManager::kCapacity; ++key) {
    ASSERT_TRUE(manager.Register(key, &creator));
    keys.push_back(key);
  }
  EXPECT_FALSE(manager.Register(0x7E57FFFF, &creator));
  // A repeated key is accepted with a report even while the table is full. It takes no new place,
  // since unregistering each key once restores the starting count.
  EXPECT_TRUE(manager.Register(keys[0], &creator));
  EXPECT_EQ(capture.Count("NULL pointer passed in to RegisterFactory()"), 1);
  EXPECT_EQ(capture.Count("PathingFactory - 0 is not a valid type identifier, Objects will not be created properly"), 1);
  EXPECT_EQ(capture.Count("FixedSizeScatterTableAllocator: Not enough static memory for map"), 1);
  EXPECT_EQ(capture.Count("Registering a factory multiple times is not supported; have you accidentally placed an "
                          "AutoCreateFactory in a header?"),
            1);
  // The created object reads its own data.
  MemoryStream stream;
  stream.WriteUInt32(keys[1]);
  stream.WriteFormRef(0x55);
  QXTSmartPointer<QXPathingCell> loaded;
  EXPECT_TRUE(CellFactory::LoadSmartPointer(stream, loaded));
  ASSERT_NE(dynamic_cast<TestPathingCell*>(loaded.Get()), nullptr);
  EXPECT_EQ(static_cast<TestPathingCell*>(loaded.Get())->m_id, 0x55u);
  for (uint32_t key : keys) manager.Unregister(key);
  EXPECT_EQ(manager.GetCount(), before);
}

}  // namespace
