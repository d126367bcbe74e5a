#include "QXCore/QXTCaseInsensitiveStringMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(QXTCaseInsensitiveStringMap, KeysAreFoundWhateverTheirCase) {
  QXTCaseInsensitiveStringMap<int> map(7);
  map.SetAt("Data", 1);
  int value = 0;
  for (const char* key : {"Data", "DATA", "data", "dAtA"}) {
    EXPECT_TRUE(map.GetAt(key, value)) << key;
    EXPECT_EQ(value, 1);
  }
  map.SetAt("DATA", 2);  // the same key: replaced
  EXPECT_EQ(map.GetCount(), 1u);
  EXPECT_TRUE(map.GetAt("data", value));
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(map.RemoveValueAt("data", 3));
  EXPECT_TRUE(map.RemoveAt("dATA"));
  EXPECT_FALSE(map.GetAt("Data", value));
  EXPECT_EQ(map.GetCount(), 0u);
}

// Each folded character is added as a signed byte: 0xC3 counts as -61.
TEST(QXTCaseInsensitiveStringMap, TheHashAddsFoldedCharactersAsSignedBytes) {
  EXPECT_EQ(QXTCaseInsensitiveStringMap<int>::HashKey(""), 0u);
  EXPECT_EQ(QXTCaseInsensitiveStringMap<int>::HashKey("Ab"), 33u * 'a' + 'b');
  EXPECT_EQ(QXTCaseInsensitiveStringMap<int>::HashKey("AB"), QXTCaseInsensitiveStringMap<int>::HashKey("ab"));
  EXPECT_EQ(QXTCaseInsensitiveStringMap<int>::HashKey("a\xC3"), 33u * 'a' - 61u);
  // The bucket order follows: with 5 buckets "a\xC3" (3140 mod 5 = 0) comes before "b" (98 mod 5 = 3).
  QXTCaseInsensitiveStringMap<int> map(5);
  map.SetAt("b", 2);
  map.SetAt("a\xC3", 1);
  std::vector<std::string> order;
  map.ForEach([&](const char* key, int) { order.push_back(key); });
  EXPECT_EQ(order, (std::vector<std::string>{"a\xC3", "b"}));
}

}  // namespace
