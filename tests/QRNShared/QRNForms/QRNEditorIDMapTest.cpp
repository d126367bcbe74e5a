/*
 * Drives the editor ID map through insertion, replacement, lookup, removal and growth, and checks
 * the key reference counts along the way. The test keeps its keys in a vector, so an entered key
 * counts 2 references (the vector's and the map's) and a key outside the map counts 1. The forms
 * are made-up addresses that may be compared but never dereferenced. The last test runs the map
 * beside a std::map and compares the two after each step.
 */
#include "QRNShared/QRNForms/QRNEditorIDMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Stand-ins for forms: the map only stores and returns the pointers.
QRNForm* FakeForm(uint32_t number) { return reinterpret_cast<QRNForm*>(uintptr_t(number + 1) * 64); }

// Builds prefix0 up to prefix(count-1). The returned vector holds one reference to each string,
// and the reference counts expected below build on that one.
std::vector<QXFixedString> MakeKeys(const char* prefix, uint32_t count) {
  std::vector<QXFixedString> keys;
  for (uint32_t i = 0; i < count; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%u", prefix, i);
    keys.emplace_back(text);
  }
  return keys;
}

}  // namespace

TEST(QRNEditorIDMap, NewKeysAreFoundReplacedAndRemovedWhetherQueuedOrEntered) {
  QRNEditorIDMap map(8);
  const std::vector<QXFixedString> keys = MakeKeys("EditorIDMapQueueKey", 5);
  for (uint32_t i = 0; i < keys.size(); ++i) map.InsertNew(keys[i], FakeForm(i));
  EXPECT_EQ(map.GetCount(), 5u);
  for (uint32_t i = 0; i < keys.size(); ++i) EXPECT_EQ(map.Find(keys[i]), FakeForm(i)) << i;
  EXPECT_EQ(map.Find(QXFixedString("EditorIDMapQueueKey9")), nullptr);
  map.Insert(keys[1], FakeForm(10));  // a replacement, not a second entry
  EXPECT_EQ(map.GetCount(), 5u);
  EXPECT_EQ(map.Find(keys[1]), FakeForm(10));
  // Inserted just before the removal, so the removal has to cope with a recent insertion. It is
  // found below under a lower-case spelling, since lookups ignore case.
  map.InsertNew(QXFixedString("EditorIDMapQueueKeyLate"), FakeForm(11));
  EXPECT_TRUE(map.Remove(keys[3]));
  EXPECT_FALSE(map.Remove(keys[3]));
  EXPECT_EQ(map.Find(keys[3]), nullptr);
  EXPECT_EQ(map.Find(QXFixedString("editoridmapqueuekeylate")), FakeForm(11));
  // 5 keys, plus the late one, minus the removed one.
  EXPECT_EQ(map.GetCount(), 5u);
}

TEST(QRNEditorIDMap, TheMapHoldsOneReferenceOfEachKeyAndReleasesItWithTheEntry) {
  const std::vector<QXFixedString> keys = MakeKeys("EditorIDMapReferenceKey", 20);
  auto map = std::make_unique<QRNEditorIDMap>(16);
  for (uint32_t i = 0; i < keys.size(); ++i) {
    map->InsertNew(keys[i], FakeForm(i));
    EXPECT_EQ(keys[i].GetReferenceCount(), 2u) << i;
  }
  // Some keys are still queued, the others entered: each counts once.
  for (const QXFixedString& key : keys) EXPECT_EQ(key.GetReferenceCount(), 2u);
  map->Insert(keys[0], FakeForm(50));
  EXPECT_EQ(keys[0].GetReferenceCount(), 2u);
  EXPECT_TRUE(map->Remove(keys[19]));
  EXPECT_EQ(keys[19].GetReferenceCount(), 1u);
  map->InsertNew(keys[19], FakeForm(19));
  ASSERT_TRUE(map->Reserve(1000));
  // Growth must carry the entries over. Key 0 is left out because its form was replaced above.
  for (uint32_t i = 1; i < keys.size(); ++i) EXPECT_EQ(map->Find(keys[i]), FakeForm(i)) << i;
  map->InsertNew(QXFixedString("EditorIDMapReferenceKeyLast"), FakeForm(99));
  map.reset();
  for (const QXFixedString& key : keys) EXPECT_EQ(key.GetReferenceCount(), 1u);
}

TEST(QRNEditorIDMap, RandomOperationsAgreeWithAStandardMap) {
  const std::vector<QXFixedString> keys = MakeKeys("EditorIDMapRandomKey", 300);
  QRNEditorIDMap map(8);
  std::map<const char*, QRNForm*> model;
  // The fixed seed makes a failing step number repeatable.
  std::mt19937 random(2024);
  for (uint32_t step = 0; step < 30000; ++step) {
    const QXFixedString& key = keys[random() % keys.size()];
    // 0 inserts, 1 removes, 2 and 3 look up.
    const uint32_t action = random() % 4;
    const bool present = model.count(key.c_str()) > 0;
    if (action == 0) {
      // A key in no entry may take the queued insertion.
      if (present) {
        map.Insert(key, FakeForm(step));
      } else {
        map.InsertNew(key, FakeForm(step));
      }
      model[key.c_str()] = FakeForm(step);
    } else if (action == 1) {
      ASSERT_EQ(map.Remove(key), present) << step;
      model.erase(key.c_str());
    } else {
      const auto found = model.find(key.c_str());
      ASSERT_EQ(map.Find(key), found != model.end() ? found->second : nullptr) << step;
    }
    ASSERT_EQ(map.GetCount(), model.size()) << step;
    // One reference for the vector, plus one while the model has the key.
    ASSERT_EQ(key.GetReferenceCount(), model.count(key.c_str()) + 1) << step;
  }
}
