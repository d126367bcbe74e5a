// The attach techniques' key: escaping and the bounded key.

#include "QRNShared/misc/AttachTechniqueKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Checks the escaping alone, then the key that Set builds: the prefix AtT_ followed by the escaped
// name.
TEST(AttachTechniqueKey, EscapeReplacesBlanksAndBrackets) {
  const struct {
    const char* name;
    const char* escaped;
  } cases[] = {
      {"Torch [Left] 2", "Torch%SPC%%LBR%Left%RBR%%SPC%2"},
      {"", ""},
      {"Plain_Name", "Plain_Name"},
      {"[]", "%LBR%%RBR%"},
  };
  for (const auto& c : cases) {
    char out[128];
    EscapeAttachName(c.name, out, sizeof out);
    EXPECT_STREQ(out, c.escaped) << c.name;
  }
}

TEST(AttachTechniqueKey, EscapeNeverWritesPastItsBuffer) {
  // One byte more than the size passed below; the last byte keeps its 'x' unless the function
  // overruns.
  char out[9];
  std::memset(out, 'x', sizeof out);
  EscapeAttachName("ab cd", out, 8);  // "ab" then "%SPC%" fits 7 + 1; "c" would not
  EXPECT_STREQ(out, "ab%SPC%");
  EXPECT_EQ(out[8], 'x');
}

TEST(AttachTechniqueKey, SetBuildsThePrefixedKeyAndForgetsTheMatch) {
  AttachTechniqueKey key;
  key.m_match = "AtT_Old";
  key.Set("");
  EXPECT_STREQ(key.m_key, "AtT_");
  EXPECT_EQ(key.m_keyLength, 4u);
  EXPECT_EQ(key.m_match, nullptr);
  key.Set("My Node");
  EXPECT_STREQ(key.m_key, "AtT_My%SPC%Node");
  // 4 for the prefix, 2 for "My", 5 for the escaped blank and 4 for "Node".
  EXPECT_EQ(key.m_keyLength, 15u);
}

TEST(AttachTechniqueKey, LongNamesAreCutAt255Characters) {
  const std::string blanks(100, ' ');  // 500 characters once escaped
  AttachTechniqueKey key;
  key.Set(blanks.c_str());
  // Prefix and escaped blanks would need 4 + 500 = 504 characters; the terminator takes index 255,
  // after the 255 that are kept.
  EXPECT_EQ(key.m_keyLength, 255u);
  EXPECT_EQ(key.m_key[255], '\0');
  EXPECT_EQ(std::string(key.m_key, 9), "AtT_%SPC%");
}
