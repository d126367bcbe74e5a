// The game-setting collection and its map.

#include "QRNShared/misc/GameSettingCollection.h"

#include <gtest/gtest.h>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"

TEST(GameSettingCollection, SettingsRegisterByNameIgnoringCaseAndTheFirstWins) {
  ReportCapture capture;
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  EXPECT_EQ(collection->GetBucketCount(), 401u);
  const uint32_t before = collection->GetCount();
  {
    GameSetting first("fTestGameSettingValue", 2.5f);
    GameSetting duplicate("FTESTGAMESETTINGVALUE", 1.0f);
    EXPECT_EQ(collection->GetCount(), before + 1);
    EXPECT_EQ(collection->Find("ftestgamesettingvalue"), static_cast<Setting*>(&first));
    EXPECT_EQ(capture.Count("Setting key 'FTESTGAMESETTINGVALUE' already used in map.", int(WarningCategory::Default)),
              1);
    EXPECT_EQ(first.GetFormType(), kFormTypeGMST);
    EXPECT_STREQ(first.GetFormEditorID(), "fTestGameSettingValue");

    ViewerStringList lines;
    collection->AddSettingsToList(lines);
    EXPECT_EQ(lines.front(), "GameSettings");
    EXPECT_EQ(lines.back(), "Total GameSettings " + std::to_string(before + 1));
  }
  EXPECT_EQ(collection->GetCount(), before);
  EXPECT_EQ(collection->Find("fTestGameSettingValue"), nullptr);
}

TEST(GameSettingCollection, ReadingWithoutADataFileFailsAndAnUnknownNameIsRefused) {
  ReportCapture capture;
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  GameSetting setting("iTestGameSettingRead", int32_t(5));
  EXPECT_FALSE(collection->ReadSetting(&setting));
  EXPECT_FALSE(collection->LoadFromFile(nullptr, "iTestGameSettingRead"));
  EXPECT_FALSE(collection->LoadFromFile(nullptr, "iNoSuchGameSetting"));
  EXPECT_FALSE(collection->IsOpen());
  EXPECT_TRUE(collection->WriteSetting(&setting));  // not altered: nothing to write
  EXPECT_EQ(setting.GetInt(), 5);
}

TEST(GameSettingCollection, AGMSTRecordReplacesTheValueByTheNamesTypeLetter) {
  ReportCapture capture;
  TemporaryWorkingFolder folder;
  GameSetting integer("iTestGMSTInteger", int32_t(1));
  GameSetting real("fTestGMSTFloat", 1.0f);
  GameSetting text("sTestGMSTText", "old");
  GameSetting flag("bTestGMSTFlag", false);
  GameSetting shortData("iTestGMSTShort", int32_t(7));
  GameSetting untouched("iTestGMSTUntouched", int32_t(9));
  uint32_t formID = 0x900;
  auto record = [&formID](const char* name, const std::string& data) {
    return RecordBytes("GMST", 0, formID++, Layout().Chunk("EDID", std::string(name) + '\0').Chunk("DATA", data).Get());
  };
  std::string file = HeaderRecordBytes(6);
  file += record("iTestGMSTInteger", Layout().U32(uint32_t(-5)).Get());
  file += record("fTestGMSTFloat", Layout().U32(0x40200000).Get());  // 2.5
  file += record("sTestGMSTText", std::string("new\0", 4));
  file += record("bTestGMSTFlag", Layout().U32(2).Get());
  file += record("iTestGMSTShort", "ab");
  folder.Write("Data/Settings.qdm", file);

  QRNFile data("Settings.qdm");
  ASSERT_TRUE(data.OpenQRN(false, false));
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  const char* names[] = {"iTestGMSTInteger", "fTestGMSTFloat", "sTestGMSTText", "bTestGMSTFlag", "ITESTGMSTSHORT"};
  for (const char* name : names) {
    ASSERT_TRUE(data.NextForm()) << name;
    ASSERT_TRUE(data.LoadRecordData()) << name;
    EXPECT_TRUE(collection->LoadFromFile(&data, name)) << name;
  }
  data.CloseQRN();
  EXPECT_EQ(integer.GetInt(), -5);
  EXPECT_FLOAT_EQ(real.GetFloat(), 2.5f);
  EXPECT_STREQ(text.GetString(), "new");
  EXPECT_TRUE(flag.GetBool());
  EXPECT_EQ(shortData.GetInt(), 7);  // DATA shorter than the value: unchanged
  EXPECT_EQ(untouched.GetInt(), 9);  // no record: the registered default stays
  EXPECT_FALSE(collection->IsOpen());
  EXPECT_EQ(capture.Count("bashing"), 0);
}
