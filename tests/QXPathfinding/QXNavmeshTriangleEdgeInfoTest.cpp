/*
 * Checks how cover values and side bits are packed into a triangle's flags word and read back, and
 * how a height becomes a cover value. The member setter, the static setter on a bare word and the
 * reader are run on the same cases, so the three must agree on the layout.
 */
#include "QXPathfinding/QXNavmeshTriangle.h"

#include <gtest/gtest.h>

namespace {

TEST(QXNavmeshTriangleEdgeInfo, FieldsPackClampAndDropSidesOfWalls) {
  struct Case {
    uint16_t edge, value;
    bool left, right;
    uint32_t word;
    uint16_t readValue;
    bool readLeft, readRight;
  } const cases[] = {
      {0, 5, true, false, 0x80000001u | (0x15u << 16), 5, true, false},
      {1, 20, true, true, 0x80000001u | (0x3Fu << 22), 15, true, true},
      {0, 1, true, true, 0x80000001u | (0x01u << 16), 1, false, false},
      {1, 0, true, true, 0x80000001u, 0, false, false},
      {2, 9, true, true, 0x80000001u | (0x3Fu << 16) | (0x3Fu << 22), 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge * 100 + c.value);
    // Every field starts full, so clearing shows too.
    QXNavmeshTriangle triangle;
    triangle.flags = 0x80000001u | (0x3Fu << 16) | (0x3Fu << 22);
    // The table's word leaves out the other edge's field, which must stay full. For edge 2 nothing
    // is written, so its word already holds both.
    const uint32_t otherField = c.edge < 2 ? (0x3Fu << (c.edge == 0 ? 22 : 16)) : 0;
    triangle.SetEdgeInfo(c.edge, c.value, c.left, c.right);
    EXPECT_EQ(triangle.flags, c.word | otherField);
    uint32_t word = 0x80000001u | (0x3Fu << 16) | (0x3Fu << 22);
    QXNavmeshTriangle::SetEdgeInfoFlags(&word, c.edge, c.value, c.left, c.right);
    EXPECT_EQ(word, triangle.flags);
    uint16_t value = 99;
    // The outputs start at values that differ from the expected ones, so a reader that leaves one
    // unwritten fails.
    bool left = !c.readLeft, right = !c.readRight;
    QXNavmeshTriangle::GetEdgeInfo(c.word, c.edge, value, left, right);
    EXPECT_EQ(value, c.readValue);
    EXPECT_EQ(left, c.readLeft);
    EXPECT_EQ(right, c.readRight);
  }
}

// A step is 16 units and values stop at 15. Height 20 is 1.25 steps: down gives 1, up gives 2, and
// nearest gives 2 because it already rounds up from a quarter step.
TEST(QXNavmeshTriangleEdgeInfo, CoverValuesOfHeightsInEachRounding) {
  struct Case {
    float height;
    uint32_t nearest, down, up;
  } const cases[] = {
      // 19 is less than a quarter step above 16; 20 is exactly a quarter.
      {19, 1, 1, 2},
      {20, 2, 1, 2},
      {32, 2, 2, 2},
      {400, 15, 15, 15},
      // One unit below ground rounds up to 0, down to a wrapped (so 15) value.
      {-1, 0, 15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    EXPECT_EQ(QXNavmeshTriangle::GetCoverValueForHeight(c.height, false, true), c.nearest);
    EXPECT_EQ(QXNavmeshTriangle::GetCoverValueForHeight(c.height, true, false), c.down);
    EXPECT_EQ(QXNavmeshTriangle::GetCoverValueForHeight(c.height, false, false), c.up);
  }
}

}  // namespace
