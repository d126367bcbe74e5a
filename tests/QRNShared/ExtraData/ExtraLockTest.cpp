// The lock difficulty classes: a lock level's class by the registered
// bounds, and each class's name and highest level.

#include "QRNShared/ExtraData/ExtraLock.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

// Each bound is inclusive and the first one that reaches the level wins: 50 is still class 2,
// while 60 passes 50 and stops at 75, so class 3. A level above 100, such as 101, falls through to
// class 5.
TEST(ExtraLockLevel, ALevelFallsIntoTheFirstClassWhoseBoundReachesIt) {
  struct Case {
    int32_t level;
    int32_t levelClass;
    const char* name;
  };
  const Case cases[] = {
      {0, 0, "Very Easy"}, {25, 1, "Easy"},      {50, 2, "Average"},       {60, 3, "Hard"},
      {75, 3, "Hard"},     {100, 4, "Very Hard"}, {101, 5, "Requires Key"}, {255, 5, "Requires Key"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetLockLevelClass(c.level), c.levelClass) << c.level;
    EXPECT_STREQ(GetLockLevelClassName(GetLockLevelClass(c.level)), c.name) << c.level;
  }
  const int32_t maxima[] = {0, 25, 50, 75, 100, 255};
  for (int32_t levelClass = 0; levelClass < 6; ++levelClass) {
    EXPECT_EQ(GetLockLevelClassMaximum(levelClass), maxima[levelClass]) << levelClass;
  }
  // A class just outside 0 to 5 on either side gives an empty name, not a null pointer.
  EXPECT_STREQ(GetLockLevelClassName(-1), "");
  EXPECT_STREQ(GetLockLevelClassName(6), "");
}

// The class follows the registered setting, not a copy of its default.
TEST(ExtraLockLevel, AChangedBoundOrNameIsWhatTheClassesUse) {
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  Setting* average = collection->Find("iLockLevelMaxAverage");
  Setting* name = collection->Find("sLockLevelNameAverage");
  ASSERT_NE(average, nullptr);
  ASSERT_NE(name, nullptr);
  // The settings are shared by the whole process, so the results are gathered first, both settings
  // are put back, and only then are the results checked.
  average->SetInt(60);
  const std::string savedName = name->GetString();
  name->SetString("Middling");
  const int32_t classOf60 = GetLockLevelClass(60);
  const int32_t maximum = GetLockLevelClassMaximum(2);
  const std::string text = GetLockLevelClassName(2);
  average->SetInt(50);
  name->SetString(savedName.c_str());
  EXPECT_EQ(classOf60, 2);
  EXPECT_EQ(maximum, 60);
  EXPECT_EQ(text, "Middling");
  // With the bound back at 50, level 60 lies above it and returns to class 3.
  EXPECT_EQ(GetLockLevelClass(60), 3);
}
