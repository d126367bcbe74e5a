// The scene-graph library's INI settings: registered with their defaults,
// and read from a file by their type.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXMain/SettingDefaultsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

using SettingDefaultsTest::ValueOf;

TEST(SceneGraphLibrarySettings, EachIsAnINISettingOfItsTypeAndDefault) {
  const struct {
    const char* name;
    Setting::Type type;
    double value;
  } cases[] = {
      {"iPostProcessMilliseconds:BackgroundLoad", Setting::kInt, 5},
      {"iPostProcessMillisecondsLoadingQueuedPriority:BackgroundLoad", Setting::kInt, 20},
      {"iPostProcessMillisecondsEditor:BackgroundLoad", Setting::kInt, 50},
      {"iPostProcessTaskWarningMilliseconds:BackgroundLoad", Setting::kInt, 20},
      {"bAllowFileWrite:MESSAGES", Setting::kBool, 1},
      {"fQXTaskTime:General", Setting::kFloat, 2.0},
      {"bDisableOcclusionShapesContainingCamera:Display", Setting::kBool, 1},
  };
  for (const auto& c : cases) {
    const Setting* setting = INISettingCollection::GetSingleton()->Find(c.name);
    // Must be an assertion that leaves the test, since the next lines read through the pointer.
    ASSERT_NE(setting, nullptr) << c.name;
    EXPECT_EQ(setting->GetType(), c.type) << c.name;
    // Exact comparison is fine, because each default in the table is a small whole number that
    // float and double hold without rounding.
    EXPECT_EQ(ValueOf(*setting), c.value) << c.name;
  }
}

// The type comes from the setting and not from the text in the file, so a value written without a
// decimal point still has to arrive as a float.
TEST(SceneGraphLibrarySettings, TheTaskTimeIsAFloatThatReadsAWholeNumber) {
  INISettingCollection* collection = INISettingCollection::GetSingleton();
  Setting* taskTime = collection->Find("fQXTaskTime:General");
  ASSERT_NE(taskTime, nullptr);
  TemporaryWorkingFolder folder;
  const std::filesystem::path file = folder.GetPath() / "Engine.ini";
  std::ofstream(file) << "[General]\r\nfQXTaskTime=2\r\n";
  // The compiled default is also 2, so the setting is moved to 7.5 first; a 2 read afterwards can
  // only come from the file.
  taskTime->SetFloat(7.5f);
  const std::string oldPath = collection->GetPath();
  collection->SetPath(file.string().c_str());
  collection->ReadSetting(taskTime);
  // The collection is the shared singleton. Its path and then the setting's default are put back
  // before anything is checked, so later tests find both unchanged.
  collection->SetPath(oldPath.c_str());
  const float read = taskTime->GetFloat();
  taskTime->SetFloat(2.0f);
  EXPECT_EQ(taskTime->GetType(), Setting::kFloat);
  EXPECT_EQ(read, 2.0f);
}
