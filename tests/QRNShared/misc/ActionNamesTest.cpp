// The table of action names.

#include "QRNShared/misc/ActionNames.h"

#include <gtest/gtest.h>

#include <string>

// Probes indices 0, 11 to 13 and 16, then expects an empty string for 17 and for the largest
// uint32_t.
TEST(ActionNames, SeventeenNamesAndNothingPastThem) {
  const std::pair<uint32_t, std::string> cases[] = {
      {0, "Unarmed Attack"}, {11, "Player Death"}, {12, "None"}, {13, "GooStart"}, {16, "DisintegrateEnd"}, {17, ""},
      {0xFFFFFFFF, ""},
  };
  for (const auto& [index, name] : cases) EXPECT_EQ(GetActionName(index), name) << index;
}
