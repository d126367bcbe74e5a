// The small shared array and the pointer with a flag bit: one element
// inline, more in a buffer that copies share until one of them changes;
// a pointer whose bit 0 is taken is reported.

#include "QXCore/QXTSmallSharedArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QXCore/AssertionCapture.h"
#include "QXCore/QXTPointerAndFlags.h"

namespace {

// An element that counts how many of it are alive.
struct Counted {
  explicit Counted(int value, int* live) : m_value(value), m_live(live) { ++*m_live; }
  Counted(const Counted& other) : m_value(other.m_value), m_live(other.m_live) { ++*m_live; }
  ~Counted() { --*m_live; }
  Counted& operator=(const Counted&) = delete;
  int m_value;
  int* m_live;
};

std::vector<int> Values(const QXTSmallSharedArray<Counted>& array) {
  std::vector<int> values;
  for (uint32_t i = 0; i < array.GetSize(); ++i) values.push_back(array[i].m_value);
  return values;
}

TEST(QXTSmallSharedArray, GrowsPastTheInlineElementAndShrinksBackInOrder) {
  int live = 0;
  {
    QXTSmallSharedArray<Counted> array;
    EXPECT_TRUE(array.IsEmpty());
    for (int i = 1; i <= 6; ++i) array.Add(Counted(i, &live));
    EXPECT_EQ(live, 6);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Removing in the middle, at the end and at the front keeps the order.
    const std::vector<std::pair<uint32_t, std::vector<int>>> removals = {
        {2, {1, 2, 4, 5, 6}}, {4, {1, 2, 4, 5}}, {0, {2, 4, 5}}, {1, {2, 5}}, {0, {5}}, {0, {}}};
    for (const auto& [index, expected] : removals) {
      array.RemoveAt(index);
      EXPECT_EQ(Values(array), expected) << "after removing " << index;
      EXPECT_EQ(live, int(expected.size()));
    }
    array.Add(Counted(7, &live));
    array.Add(array[0]);  // an element of the array itself
    EXPECT_EQ(Values(array), (std::vector<int>{7, 7}));
  }
  EXPECT_EQ(live, 0);
}

TEST(QXTSmallSharedArray, CopiesShareTheBufferUntilOneChanges) {
  int live = 0;
  {
    QXTSmallSharedArray<Counted> first;
    for (int i = 1; i <= 3; ++i) first.Add(Counted(i, &live));
    QXTSmallSharedArray<Counted> second(first);
    EXPECT_TRUE(first.IsShared());
    EXPECT_EQ(live, 3);
    second.Add(Counted(4, &live));
    EXPECT_FALSE(first.IsShared());
    EXPECT_EQ(Values(first), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Values(second), (std::vector<int>{1, 2, 3, 4}));
    QXTSmallSharedArray<Counted> third;
    third = second;
    third.RemoveAt(0);
    EXPECT_EQ(Values(second), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Values(third), (std::vector<int>{2, 3, 4}));
    third = third;
    EXPECT_EQ(Values(third), (std::vector<int>{2, 3, 4}));
    // A byte copy (as the engine's tables move values) keeps the array whole.
    alignas(QXTSmallSharedArray<Counted>) unsigned char moved[sizeof(QXTSmallSharedArray<Counted>)];
    std::memcpy(moved, static_cast<void*>(&first), sizeof(first));
    new (&first) QXTSmallSharedArray<Counted>();
    auto* relocated = reinterpret_cast<QXTSmallSharedArray<Counted>*>(moved);
    EXPECT_EQ(Values(*relocated), (std::vector<int>{1, 2, 3}));
    relocated->~QXTSmallSharedArray<Counted>();
  }
  EXPECT_EQ(live, 0);
}

TEST(QXTSmallSharedArray, AnIndexPastTheEndIsReported) {
  AssertionCapture capture;
  int live = 0;
  QXTSmallSharedArray<Counted> array;
  array.Add(Counted(1, &live));
  EXPECT_EQ(array[3].m_value, 1);
  array.RemoveAt(1);
  EXPECT_EQ(array.GetSize(), 1u);
  EXPECT_EQ(capture.Count("Invalid index passed to operator[]"), 2);
}

TEST(QXTPointerAndFlags, KeepsThePointerAndTheFlagApartAndReportsAnOddAddress) {
  AssertionCapture capture;
  alignas(4) unsigned char bytes[8] = {};
  QXTPointerAndFlags<unsigned char> entry(&bytes[0], true);
  EXPECT_EQ(entry.GetPointer(), &bytes[0]);
  EXPECT_TRUE(entry.GetFlag());
  EXPECT_EQ(entry.GetWord(), reinterpret_cast<uintptr_t>(&bytes[0]) | 1u);
  entry.SetFlag(false);
  EXPECT_EQ(entry.GetWord(), reinterpret_cast<uintptr_t>(&bytes[0]));
  EXPECT_EQ(capture.Count("Pointer has alignment that overlaps with flags"), 0);
  entry.Set(&bytes[1], false);
  EXPECT_EQ(capture.Count("Pointer has alignment that overlaps with flags"), 1);
  EXPECT_EQ(entry.GetPointer(), &bytes[0]);
}

}  // namespace
