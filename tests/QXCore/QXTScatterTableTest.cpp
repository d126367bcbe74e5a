/*
 * Examines a hash table that keeps its chains inside one array of entries. A key belongs in its
 * home slot, the hash masked by the capacity; a colliding key is placed as a guest in a free entry
 * and linked from there. Helpers recompute home slots and scan the raw entries, so the tests can
 * force collisions and see where keys end up. A stamp that changes when entries move lets old
 * iterators be detected. The remaining cases compare against a standard map and cover the scrap
 * allocator, the identity hash and reservation.
 */
#include "QXCore/QXTScatterTable.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "ReportedMessages.h"
#include "QXCore/QXTHashMap.h"

namespace {

using Table = QXTScatterTable<uint32_t, uint32_t>;

// Repeats the table's own rule, so it must change together with the default hash. The mask works
// as a remainder because capacities are powers of two.
uint32_t HomeOf(uint32_t key, uint32_t capacity) {
  uint32_t crc = 0;
  CalculateCRC32ForUInt32(crc, key);
  return crc & (capacity - 1);
}

// The first keys from start on whose home slot in a table of capacity is slot.
uint32_t KeyWithHome(uint32_t slot, uint32_t capacity, uint32_t start) {
  for (uint32_t key = start;; ++key) {
    if (HomeOf(key, capacity) == slot) {
      return key;
    }
  }
}

uint32_t SlotOf(const Table& table, uint32_t key) {
  for (uint32_t i = 0; i < table.GetCapacity(); ++i) {
    // A null next marks a free entry, whose key means nothing, so it is tested first. The last
    // entry of a chain points to a sentinel and not to null.
    if (table.GetEntries()[i].next != nullptr && table.GetEntries()[i].key == key) {
      return i;
    }
  }
  return 0xFFFFFFFFu;
}

}  // namespace

TEST(QXTScatterTable, CapacityIsAPowerOfTwoFromEightAndDoubles) {
  Table empty;
  EXPECT_EQ(empty.GetCapacity(), 0u);
  EXPECT_EQ(empty.GetEntries(), nullptr);
  uint32_t value = 0;
  EXPECT_FALSE(empty.Lookup(1, value));
  EXPECT_FALSE(empty.Remove(1));
  empty.Insert(1, 10);
  EXPECT_EQ(empty.GetCapacity(), 8u);
  // Pairs of requested and resulting capacity. The minimum of eight applies to the first insertion
  // into an empty table, not to an explicit request: 1 stays 1, and 9 is rounded up to 16.
  const uint32_t requests[][2] = {{5, 8}, {8, 8}, {9, 16}, {1, 1}};
  for (const auto& r : requests) {
    Table sized(r[0]);
    EXPECT_EQ(sized.GetCapacity(), r[1]) << r[0];
    EXPECT_EQ(sized.GetFreeCount(), r[1]);
  }
}

TEST(QXTScatterTable, ReplacingAValueTakesNoEntryAndANinthKeyGrowsAFullTable) {
  Table table(8);
  // The table may fill to its last entry; growth comes when a new key finds none free.
  for (uint32_t key = 100; key < 108; ++key) {
    table.Insert(key, key * 2);
  }
  EXPECT_EQ(table.GetFreeCount(), 0u);
  // With no free entry left, this shows that an existing key is looked up before any space is
  // sought.
  table.Insert(103, 7);
  EXPECT_EQ(table.GetCapacity(), 8u);
  const uint32_t stamp = table.GetStamp();
  table.Insert(108, 216);
  EXPECT_EQ(table.GetCapacity(), 16u);
  EXPECT_GT(table.GetStamp(), stamp);
  for (uint32_t key = 100; key <= 108; ++key) {
    uint32_t value = 0;
    ASSERT_TRUE(table.Lookup(key, value)) << key;
    EXPECT_EQ(value, key == 103 ? 7u : key * 2);
  }
  EXPECT_EQ(table.GetCount(), 9u);
}

TEST(QXTScatterTable, AKeyWhoseHomeHoldsAGuestMovesTheGuestOut) {
  Table table(8);
  const uint32_t first = KeyWithHome(3, 8, 0);
  // Two different keys with home slot 3, so the second must be stored elsewhere and chained.
  const uint32_t second = KeyWithHome(3, 8, first + 1);
  table.Insert(first, 1);
  table.Insert(second, 2);  // a guest: free entries are taken from the top
  EXPECT_EQ(SlotOf(table, second), 7u);
  const uint32_t owner = KeyWithHome(7, 8, 0);
  // Slot 7 belongs to this key but holds the guest. The guest goes to the next free entry, 6, and
  // the link in slot 3 must follow it, or the lookup of the second key below would fail.
  table.Insert(owner, 3);
  EXPECT_EQ(SlotOf(table, owner), 7u);
  EXPECT_EQ(SlotOf(table, second), 6u);
  uint32_t value = 0;
  EXPECT_TRUE(table.Lookup(first, value) && value == 1);
  EXPECT_TRUE(table.Lookup(second, value) && value == 2);
  EXPECT_TRUE(table.Lookup(owner, value) && value == 3);
  // Removing the head of the two-entry chain moves the second into the home slot.
  EXPECT_TRUE(table.Remove(first));
  EXPECT_EQ(SlotOf(table, second), 3u);
  EXPECT_TRUE(table.Lookup(second, value) && value == 2);
  // The slot the second key came from is free again, not a leftover copy.
  EXPECT_EQ(table.GetEntries()[6].next, nullptr);
}

TEST(QXTScatterTable, StaleIteratorsAreReportedButInsertionsKeepThemValid) {
  AssertionCapture reports;
  Table table;
  for (uint32_t key = 0; key < 6; ++key) {
    table.Insert(key, key);
  }
  uint32_t key = 0;
  uint32_t value = 0;
  Table::Iterator it = table.Begin();
  // Key 2 exists, so just its value changes and no entry moves; the iterator made before stays
  // usable.
  table.Insert(2, 20);
  EXPECT_TRUE(it.GetEntry(key, value));
  EXPECT_TRUE(ReportedMessages(reports).empty());
  struct Change {
    const char* name;
    void (*apply)(Table&);
  };
  const Change changes[] = {
      {"removal", [](Table& t) { t.Remove(1); }},
      {"growth", [](Table& t) { t.Grow(); }},
      {"clear", [](Table& t) { t.Clear(); }},
  };
  for (const Change& change : changes) {
    // Each round expects exactly one message, so those of the round before are dropped.
    reports.Clear();
    Table::Iterator before = table.Begin();
    change.apply(table);
    EXPECT_FALSE(before.GetEntry(key, value)) << change.name;
    EXPECT_EQ(ReportedMessages(reports), std::vector<std::string>{"Accessing using stale iterator"}) << change.name;
    // Restores an entry after the removal and the clear, so the next Begin has something to point
    // at.
    table.Insert(1, 1);
  }
}

TEST(QXTScatterTable, EraseAtVisitsEveryEntryOnceAndReturnsAValidIterator) {
  AssertionCapture reports;
  Table table(16);
  std::vector<uint32_t> keys;
  for (uint32_t key = 0; key < 13; ++key) {
    table.Insert(key * 7, key);
  }
  std::vector<uint32_t> seen;
  for (Table::Iterator it = table.Begin(); !it.IsEnd();) {
    uint32_t key = 0;
    uint32_t value = 0;
    ASSERT_TRUE(it.GetEntry(key, value));
    seen.push_back(key);
    // Erasing can move a chained entry into the freed slot and makes older iterators stale, so the
    // walk has to continue from the returned one. The comma expression steps the iterator and
    // yields it for the odd keys.
    it = (key % 2 == 0) ? table.EraseAt(it) : (it.Next(), it);
  }
  // The walk follows slots, not keys, so the order is normalised before comparing.
  std::sort(seen.begin(), seen.end());
  std::vector<uint32_t> expected;
  for (uint32_t key = 0; key < 13; ++key) {
    expected.push_back(key * 7);
  }
  EXPECT_EQ(seen, expected);
  for (uint32_t key = 0; key < 13; ++key) {
    // 7 is odd, so key * 7 is odd exactly when key is; the even multiples were erased.
    EXPECT_EQ(table.ContainsKey(key * 7), (key * 7) % 2 == 1) << key;
  }
  EXPECT_TRUE(ReportedMessages(reports).empty());
}

TEST(QXTScatterTable, RandomOperationsAgreeWithAStandardMap) {
  QXTHashMap<uint32_t, uint32_t> table;
  std::unordered_map<uint32_t, uint32_t> model;
  // A fixed seed repeats the same operations in each run, so the step printed on failure can be
  // reproduced.
  std::mt19937 random(12345);
  for (int step = 0; step < 20000; ++step) {
    // Some 20000 steps over 600 keys make replacements and removals of present keys frequent.
    const uint32_t key = random() % 600;
    const uint32_t action = random() % 3;
    if (action == 0) {
      table.Insert(key, step);
      model[key] = step;
    } else if (action == 1) {
      uint32_t removed = 0;
      const bool present = model.erase(key) > 0;
      ASSERT_EQ(table.Remove(key, removed), present) << step;
    } else {
      uint32_t value = 0;
      const auto found = model.find(key);
      ASSERT_EQ(table.Lookup(key, value), found != model.end()) << step;
      if (found != model.end()) {
        ASSERT_EQ(value, found->second);
      }
    }
  }
  EXPECT_EQ(table.GetCount(), model.size());
  // Walks the entries independently of the stored count, which would expose an entry lost from the
  // array or left behind after removal.
  size_t iterated = 0;
  for (auto it = table.Begin(); !it.IsEnd(); it.Next()) {
    ++iterated;
  }
  EXPECT_EQ(iterated, model.size());
}

TEST(QXTScatterTable, ScrapTablesTakeTheirEntriesFromTheThreadsScrapHeap) {
  QXTScrapScatterTable<uint64_t, uint32_t> table(4);
  EXPECT_EQ(table.GetCapacity(), 4u);
  ASSERT_NE(table.GetAllocator().GetHeap(), nullptr);
  for (uint64_t key = 0; key < 100; ++key) {
    // The low 32 bits of these keys are all zero, so code that cut keys to 32 bits would take them
    // for one key.
    table.Insert(key << 33, static_cast<uint32_t>(key));
  }
  uint32_t value = 0;
  EXPECT_TRUE(table.Lookup(uint64_t(42) << 33, value));
  EXPECT_EQ(value, 42u);
  // Doubling from 4 reaches 128 as the first power of two that holds 100 entries.
  EXPECT_EQ(table.GetCapacity(), 128u);
}

TEST(QXTScatterTableIdentityHash, AKeyHomesInTheSlotOfItsOwnLowBits) {
  QXTScatterTable<uint32_t, uint32_t, QXTScatterTableIdentityHashPolicy<uint32_t>> table(8);
  // Technique IDs 0x4A80005D..0x4A800064 fill the eight slots without any chain.
  for (uint32_t id = 0x4A80005Du; id < 0x4A800065u; ++id) ASSERT_TRUE(table.Insert(id, id - 0x4A80005Du));
  EXPECT_EQ(table.GetFreeCount(), 0u);
  for (uint32_t id = 0x4A80005Du; id < 0x4A800065u; ++id) {
    // Eight consecutive IDs have eight different low three bits: 0x4A80005D lands in slot 5 and
    // 0x4A800060 in slot 0. The sentinel as next confirms that no entry has a successor.
    const auto& entry = table.GetEntries()[id & 7];
    EXPECT_EQ(entry.key, id);
    EXPECT_EQ(entry.next, table.GetEndSentinel());
  }
  uint32_t value = 0;
  EXPECT_TRUE(table.Lookup(0x4A800060u, value));
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(QXTScatterTableIdentityHashPolicy<uint32_t>::Hash(0x12345678u), 0x12345678u);
}

TEST(QXTScatterTable, AReservationTakesTheCapacityGrowingWouldReachAndKeepsTheEntries) {
  // Both tables get the same keys; one grows by itself and the other reserves midway, so their
  // capacities can be compared at the end.
  Table grown;
  Table reserved;
  for (uint32_t key = 1; key <= 100; ++key) {
    ASSERT_TRUE(grown.Insert(key, key * 3));
    ASSERT_TRUE(reserved.Insert(key, key * 3));
  }
  const uint32_t stamp = reserved.GetStamp();
  // The 100 keys have already brought the capacity to 128. An unchanged stamp shows that iterators
  // survive a reservation that does nothing.
  EXPECT_TRUE(reserved.Reserve(50));  // already large enough: nothing
  EXPECT_EQ(reserved.GetCapacity(), 128u);
  EXPECT_EQ(reserved.GetStamp(), stamp);
  ASSERT_TRUE(reserved.Reserve(1000));
  EXPECT_EQ(reserved.GetCapacity(), 1024u);
  EXPECT_NE(reserved.GetStamp(), stamp);  // entries moved: iterators made before are stale
  for (uint32_t key = 101; key <= 1000; ++key) {
    ASSERT_TRUE(grown.Insert(key, key * 3));
    ASSERT_TRUE(reserved.Insert(key, key * 3));
    // Checked at each insertion, since a growth on the way would defeat the purpose of reserving.
    ASSERT_EQ(reserved.GetCapacity(), 1024u);  // no growth on the way
  }
  // The other table got there by doubling from 128 through 256 and 512 to 1024.
  EXPECT_EQ(grown.GetCapacity(), reserved.GetCapacity());
  EXPECT_EQ(reserved.GetCount(), 1000u);
  for (uint32_t key = 1; key <= 1000; ++key) {
    uint32_t value = 0;
    ASSERT_TRUE(reserved.Lookup(key, value)) << key;
    EXPECT_EQ(value, key * 3);
  }
  // A prefetch is only a hint.
  reserved.PrefetchHomeSlot(7);
  Table empty;
  // There is no entry array here, so the hint must cope with a null one.
  empty.PrefetchHomeSlot(7);
  EXPECT_TRUE(empty.Reserve(0));
  EXPECT_EQ(empty.GetCapacity(), 0u);
}
