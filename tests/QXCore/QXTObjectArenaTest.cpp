/*
 * Checks that an arena hands out objects at stable addresses, page by page, and runs their
 * destructors when it is cleared. A counter outside the arena, reached through a pointer in each
 * object, shows how many destructors ran. Clearing can keep the pages for reuse or free them, and
 * both are tried.
 */
#include "QXCore/QXTObjectArena.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Counted {
  explicit Counted(int value, int* destroyed) : m_value(value), m_destroyed(destroyed) {}
  ~Counted() { ++*m_destroyed; }
  int m_value;
  int* m_destroyed;
};
// Fixes the arithmetic below: 32 objects of 16 bytes make 512 bytes per page, so the 33rd object
// opens a second page.
static_assert(sizeof(Counted) == 16);

struct Large {
  unsigned char m_bytes[600];
};

TEST(QXTObjectArena, ObjectsStayInPlaceAcrossPagesAndClearDestroysThemKeepingOrFreeingPages) {
  // Declared before the arena so that it outlives the objects that point to it.
  int destroyed = 0;
  QXTObjectArena<Counted> arena;
  EXPECT_EQ(arena.kObjectsPerPage, 32u);
  std::vector<Counted*> made;
  for (int i = 0; i < 33; ++i) made.push_back(arena.Allocate(i, &destroyed));
  EXPECT_EQ(arena.GetCount(), 33u);
  EXPECT_EQ(arena.GetPageCount(), 2u);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(made[size_t(i)]->m_value, i) << "no object moved";
  std::vector<int> order;
  arena.ForEach([&](Counted& object) { order.push_back(object.m_value); });
  ASSERT_EQ(order.size(), 33u);
  EXPECT_EQ(order.front(), 0);
  EXPECT_EQ(order.back(), 32);

  arena.Clear(false);
  EXPECT_EQ(destroyed, 33);
  EXPECT_EQ(arena.GetCount(), 0u);
  EXPECT_EQ(arena.GetPageCount(), 2u) << "pages are kept for reuse";
  Counted* again = arena.Allocate(7, &destroyed);
  EXPECT_EQ(again, made[0]) << "the first kept page is used again";
  EXPECT_EQ(arena.GetPageCount(), 2u);
  arena.Clear(true);
  // The 33 from the first Clear plus the one object made since.
  EXPECT_EQ(destroyed, 34);
  EXPECT_EQ(arena.GetPageCount(), 0u);

  QXTObjectArena<Large> large;
  EXPECT_EQ(large.kObjectsPerPage, 1u) << "an object larger than a page gets a page of its own";
  large.Allocate();
  large.Allocate();
  EXPECT_EQ(large.GetPageCount(), 2u);
}

}  // namespace
