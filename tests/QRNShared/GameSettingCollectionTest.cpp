// The game-setting collection and its map.

#include "QRNShared/misc/GameSettingCollection.h"

#include <gtest/gtest.h>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingText.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QXMain/INISettingCollection.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "QRNShared/QRNForms/IFormFactory.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

TEST(GameSettingCollection, SettingsRegisterByNameIgnoringCaseAndTheFirstWins) {
  ReportCapture capture;
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  EXPECT_EQ(collection->GetBucketCount(), 401u);
  // The collection is shared by the whole program and may hold settings from elsewhere, so counts
  // are compared with this one instead of a fixed number.
  const uint32_t before = collection->GetCount();
  {
    // Constructing a named GameSetting registers it and destroying it takes it out again, so the
    // inner braces decide how long the name can be found.
    GameSetting first("fTestGameSettingValue", 2.5f);
    // Differs from the first name in case alone, so it is the same key: the map keeps the first
    // setting, the count rises by 1 instead of 2, and the warning quotes the later spelling.
    GameSetting duplicate("FTESTGAMESETTINGVALUE", 1.0f);
    EXPECT_EQ(collection->GetCount(), before + 1);
    EXPECT_EQ(collection->Find("ftestgamesettingvalue"), static_cast<Setting*>(&first));
    EXPECT_EQ(capture.Count("Setting key 'FTESTGAMESETTINGVALUE' already used in map.", int(WarningCategory::Default)),
              1);
    EXPECT_EQ(first.GetFormType(), kFormTypeGMST);
    EXPECT_STREQ(first.GetFormEditorID(), "fTestGameSettingValue");

    ViewerStringList lines;
    collection->AddSettingsToList(lines);
    EXPECT_EQ(lines.front(), "--- GameSettings ---");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  fTestGameSettingValue = 2.500000"), lines.end());
    EXPECT_EQ(lines.back(), "Total GameSettings = " + std::to_string(before + 1));
  }
  EXPECT_EQ(collection->GetCount(), before);
  EXPECT_EQ(collection->Find("fTestGameSettingValue"), nullptr);
}

TEST(GameSettingCollection, ReadingWithoutADataFileFailsAndAnUnknownNameIsRefused) {
  ReportCapture capture;
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  GameSetting setting("iTestGameSettingRead", int32_t(5));
  EXPECT_FALSE(collection->ReadSetting(&setting));
  // This name is registered and the one in the next call is not; both calls return false, and the
  // 5 given at construction is still there at the end.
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
  // Builds one GMST record with the name in EDID and the value in DATA. The captured form ID
  // counts up, so the five records get 0x900 to 0x904.
  auto record = [&formID](const char* name, const std::string& data) {
    return RecordBytes("GMST", 0, formID++, Layout().Chunk("EDID", std::string(name) + '\0').Chunk("DATA", data).Get());
  };
  std::string file = HeaderRecordBytes(6);
  file += record("iTestGMSTInteger", Layout().U32(uint32_t(-5)).Get());
  // The exponent bits are 128, which stand for 2 to the power 1, and the fraction is 0.25, so the
  // bits read 1.25 * 2 = 2.5.
  file += record("fTestGMSTFloat", Layout().U32(0x40200000).Get());  // 2.5
  // The length 4 keeps the terminator in the data; built from the literal alone, the string would
  // end after three letters.
  file += record("sTestGMSTText", std::string("new\0", 4));
  file += record("bTestGMSTFlag", Layout().U32(2).Get());
  file += record("iTestGMSTShort", "ab");
  folder.Write("Data/Settings.qdm", file);

  QRNFile data("Settings.qdm");
  ASSERT_TRUE(data.OpenQRN(false, false));
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  // Must follow the order of the records, because each NextForm moves one record on and
  // LoadFromFile reads the current one into the setting of the given name. The last name is in
  // capitals and still finds iTestGMSTShort; its two bytes of DATA give a result of true, with the
  // old 7 left in place.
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

// The form type's factory makes a setting without a name: it takes the name
// (and so the value's type) of the record it reads, or of the first setting it
// copies, and stays out of the collection, where the program's own setting
// of that name stands.
TEST(GameSettingCollection, TheFactorysSettingTakesItsNameFromItsRecordOrItsFirstCopy) {
  ReportCapture capture;
  TemporaryWorkingFolder folder;
  // Registered under the name the record carries, so that the two settings can be told apart: the
  // 2.5 must land in the loose one while this one stays at 1.0.
  GameSetting known("fTestGMSTNamedByRecord", 1.0f);
  folder.Write("Data/Loose.qdm", HeaderRecordBytes(2) +
                                     RecordBytes("GMST", 0, 0x900,
                                                 Layout()
                                                     .Chunk("EDID", std::string("fTestGMSTNamedByRecord") + '\0')
                                                     .Chunk("DATA", Layout().U32(0x40200000).Get())  // 2.5
                                                     .Get()));
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeGMST);
  ASSERT_NE(factory, nullptr);
  std::unique_ptr<QRNForm> form(factory->Create());
  auto* loose = dynamic_cast<GameSetting*>(form.get());
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->GetName(), nullptr);

  QRNFile data("Loose.qdm");
  ASSERT_TRUE(data.OpenQRN(false, false));
  ASSERT_TRUE(data.NextForm());
  ASSERT_TRUE(data.LoadRecordData());
  // Load works on the setting it is called on, while LoadFromFile is given a name to find in the
  // collection, so a setting that the collection does not hold can be filled this way.
  EXPECT_TRUE(loose->Load(&data));
  data.CloseQRN();
  ASSERT_NE(loose->GetName(), nullptr);
  EXPECT_STREQ(loose->GetName(), "fTestGMSTNamedByRecord");
  EXPECT_FLOAT_EQ(loose->GetFloat(), 2.5f);
  EXPECT_FLOAT_EQ(known.GetFloat(), 1.0f);
  EXPECT_EQ(GameSettingCollection::GetSingleton()->Find("fTestGMSTNamedByRecord"), static_cast<Setting*>(&known));

  std::unique_ptr<QRNForm> copyForm(factory->Create());
  auto* copy = dynamic_cast<GameSetting*>(copyForm.get());
  ASSERT_NE(copy, nullptr);
  copy->CopyForm(&known);
  EXPECT_STREQ(copy->GetName(), "fTestGMSTNamedByRecord");
  EXPECT_FALSE(copy->IsDifferentForm(&known));
  // Both have the same name, but one holds 1.0 copied from known and the other 2.5 read from the
  // record, so the value makes the difference.
  EXPECT_TRUE(copy->IsDifferentForm(loose));
  // The message after << is evaluated only when the check fails, so the first report is not
  // indexed while the list is empty.
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports[0].m_text;
}

// Start-up makes the settings the program reads by name, with their defaults.
TEST(GameSettingCollection, StartUpRegistersTheProgramsOwnSettings) {
  RegisterGameSettings();
  RegisterGameSettings();  // once only: no second setting of a name
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  const Setting* largeRef = collection->Find("fLargeRefMinSize");
  ASSERT_NE(largeRef, nullptr);
  EXPECT_FLOAT_EQ(largeRef->GetFloat(), 1024.0f);
  const Setting* cubeMap = collection->Find("sDefaultCubeMap");
  ASSERT_NE(cubeMap, nullptr);
  EXPECT_STREQ(cubeMap->GetString(), "Cubemaps\\CaveGreenCube_e.dds");
  // The object and magic forms' settings.
  struct Case {
    const char* name;
    float real;
  };
  for (const Case& row : {Case{"fQXUnitsPerFoot", 22.0f}, Case{"fDefaultRelaunchInterval", 0.25f},
                          Case{"fAIMeleeHandMult", 1.3f}, Case{"fMagicEnchantmentChargeBase", 0.0f}}) {
    const Setting* setting = collection->Find(row.name);
    ASSERT_NE(setting, nullptr) << row.name;
    EXPECT_FLOAT_EQ(setting->GetFloat(), row.real) << row.name;
  }
  ASSERT_NE(collection->Find("iMaxArrowsInQuiver"), nullptr);
  // The first letter of the name goes with the getter: i with GetInt, s with GetString, and f with
  // GetFloat in the rows above.
  EXPECT_EQ(collection->Find("iMaxArrowsInQuiver")->GetInt(), 20);
  ASSERT_NE(collection->Find("sMagicTypeSpell"), nullptr);
  EXPECT_STREQ(collection->Find("sMagicTypeSpell")->GetString(), "咒术");
}

// The list window's working copy (temporary) shows settings of every type
// one after the other; a setting of its own never changes type.
TEST(GameSettingCollection, AWorkingCopyTakesEachTypeAndASettingKeepsItsOwn) {
  ReportCapture capture;
  GameSetting integer("iTestCopyInteger", int32_t(-4));
  GameSetting text("sTestCopyText", "some text");
  GameSetting real("fTestCopyReal", 0.5f);
  GameSetting flag("bTestCopyFlag", true);
  std::unique_ptr<QRNForm> form(IFormFactory::GetFormFactory(kFormTypeGMST)->Create());
  // Has to come before the copies: the temporary mark is what lets one setting change type from
  // copy to copy, as the refusal at the end of the test shows for a setting without it.
  form->MakeTemporary();
  auto* copy = dynamic_cast<GameSetting*>(form.get());
  ASSERT_NE(copy, nullptr);
  struct Case {
    GameSetting* source;
    const char* name;
  };
  // A temporary copy takes a stock name for the type instead of the source's name, and
  // IsDifferentForm must still find the two equal. Text comes twice in a row and again after a
  // bool, so a string replaced by a string and a change back to string are both tried.
  for (const Case& c : {Case{&integer, "iDefault"}, Case{&text, "SDefault"}, Case{&text, "SDefault"},
                        Case{&real, "fDefault"}, Case{&flag, "bDefault"}, Case{&text, "SDefault"}}) {
    copy->CopyForm(c.source);
    EXPECT_STREQ(copy->GetName(), c.name) << c.source->GetName();
    EXPECT_FALSE(copy->IsDifferentForm(c.source)) << c.source->GetName();
  }
  EXPECT_STREQ(copy->GetString(), "some text");
  EXPECT_TRUE(capture.m_reports.empty());

  // The target is a string setting that is not temporary, so an integer source changes neither its
  // type nor its text and leaves a warning.
  text.CopyForm(&integer);
  EXPECT_STREQ(text.GetString(), "some text");
  EXPECT_EQ(capture.Count("Non-temporary GameSetting changing type during copy!!", int(WarningCategory::Forms)), 1);
}

// The text export of the string settings and its import back, line by line.
TEST(GameSettingCollection, StringSettingsTravelAsTextLinesAndTheImportSetsOnlyWhatDiffers) {
  ReportCapture capture;
  HandlerTestScope handler;
  GameSetting text("sTestTransferText", "Line\r\nTwo\t\"quoted\"");
  GameSetting same("sTestTransferSame", "Unchanged");
  GameSetting number("iTestTransferNumber", int32_t(4));
  TemporaryWorkingFolder folder;
  const std::string path = (folder.GetPath() / "settings.txt").string();
  ASSERT_TRUE(GameSettingText::Write(path.c_str()));
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A line is name, tab, value, CR LF. Characters in the value that would break this layout are
  // spelled out: line end, tab and quote become [CRLF], [TAB] and [QUOTE].
  EXPECT_NE(written.find("sTestTransferText\tLine[CRLF]Two[TAB][QUOTE]quoted[QUOTE]\r\n"), std::string::npos);
  EXPECT_NE(written.find("sTestTransferSame\tUnchanged\r\n"), std::string::npos);
  EXPECT_EQ(written.find("iTestTransferNumber"), std::string::npos);  // strings only

  // One case per line: a changed value with a third column that is dropped, an equal value, an
  // empty name, an empty line, a setting that is not a string, and an unregistered name. The last
  // two are reported, once each. The stream is a temporary, closed at the end of the statement, so
  // the text is written out before Read opens the file.
  std::ofstream(path, std::ios::binary) << "sTestTransferText\tNew[TAB]text\tignored\r\n"
                                           "sTestTransferSame\tUnchanged\r\n"
                                           "\tsTestTransferSame\tskipped\r\n"
                                           "\r\n"
                                           "iTestTransferNumber\t5\r\n"
                                           "sTestTransferMissing\tx\r\n";
  ASSERT_TRUE(GameSettingText::Read(path.c_str()));
  EXPECT_STREQ(text.GetString(), "New\ttext");
  EXPECT_TRUE(text.IsAltered());
  EXPECT_NE(text.GetFormID(), 0u);  // the program's own setting takes an ID so that it can be saved
  EXPECT_STREQ(same.GetString(), "Unchanged");
  EXPECT_FALSE(same.IsAltered());
  EXPECT_EQ(number.GetInt(), 4);
  EXPECT_EQ(capture.Count("Game setting 'iTestTransferNumber' is no longer a string.", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(capture.Count("Could not find game setting 'sTestTransferMissing' during import.",
                          int(WarningCategory::MasterFile)),
            1);
  EXPECT_FALSE(GameSettingText::Read((folder.GetPath() / "none.txt").string().c_str()));
}

// A GMST's loading: another record type is refused; with
// "bWarnOnGameSettingLoad:General" on, each value read writes one MASTERFILE line.
TEST(GameSettingCollection, LoadingRefusesOtherRecordsAndCanReportEachValueRead) {
  ReportCapture capture;
  TemporaryWorkingFolder folder;
  GameSetting real("fTestGMSTWarned", 1.0f);
  GameSetting text("sTestGMSTWarned", "old");
  Setting* warn = INISettingCollection::GetSingleton()->Find("bWarnOnGameSettingLoad:General");
  ASSERT_NE(warn, nullptr);
  EXPECT_FALSE(warn->GetBool());  // off by default
  auto record = [](const char (&type)[5], uint32_t id, const char* name, const std::string& data) {
    return RecordBytes(type, 0, id, Layout().Chunk("EDID", std::string(name) + '\0').Chunk("DATA", data).Get());
  };
  // The KYWD record carries a registered name and four bytes of DATA, as the float record does, so
  // its type is what gets it refused.
  folder.Write("Data/Warned.qdm", HeaderRecordBytes(3) + record("KYWD", 0x900, "fTestGMSTWarned", Layout().U32(0).Get()) +
                                      record("GMST", 0x901, "fTestGMSTWarned", Layout().U32(0x40200000).Get()) +
                                      record("GMST", 0x902, "sTestGMSTWarned", std::string("new\0", 4)));
  QRNFile data("Warned.qdm");
  ASSERT_TRUE(data.OpenQRN(false, false));
  ASSERT_TRUE(data.NextForm());
  ASSERT_TRUE(data.LoadRecordData());
  EXPECT_FALSE(real.Load(&data));
  // Switched on after the refused record and off again below the loop, since the INI setting is
  // shared with whatever runs later.
  warn->SetBool(true);
  for (const char* name : {"fTestGMSTWarned", "sTestGMSTWarned"}) {
    ASSERT_TRUE(data.NextForm()) << name;
    ASSERT_TRUE(data.LoadRecordData()) << name;
    EXPECT_TRUE(GameSettingCollection::GetSingleton()->LoadFromFile(&data, name)) << name;
  }
  warn->SetBool(false);
  data.CloseQRN();
  EXPECT_FLOAT_EQ(real.GetFloat(), 2.5f);
  EXPECT_EQ(capture.Count("GameSetting loaded\tfTestGMSTWarned\t2.5000", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(capture.Count("GameSetting loaded\tsTestGMSTWarned\tnew", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(capture.Count("GameSetting loaded"), 2);
}

// The import reads lines of any length whole, ended by LF alone as by CR LF.
TEST(GameSettingCollection, TheImportReadsLongLinesWholeAndLinesEndedByLineFeedsAlone) {
  ReportCapture capture;
  HandlerTestScope handler;
  GameSetting longText("sTestTransferLong", "short");
  GameSetting plain("sTestTransferPlain", "before");
  TemporaryWorkingFolder folder;
  const std::string path = (folder.GetPath() / "settings.txt").string();
  // If the reader cut the line, the value would come out shorter than 2000 characters, and the
  // rest could be taken for a line with an unknown name, which the count of 0 at the end would
  // show.
  const std::string text(2000, 'x');
  // Neither line has a CR, so the value has to end right before the LF without losing its last
  // letter.
  std::ofstream(path, std::ios::binary) << "sTestTransferLong\t" << text << "\n"
                                        << "sTestTransferPlain\tafter\n";
  ASSERT_TRUE(GameSettingText::Read(path.c_str()));
  EXPECT_EQ(std::string(longText.GetString()), text);
  EXPECT_STREQ(plain.GetString(), "after");
  EXPECT_EQ(capture.Count("Could not find game setting"), 0);
}
