/*
 * Follows a setting from its name, which gives type, key and section, through string storage and
 * INI files to registration in a collection. Most tests use plain settings on the stack with a
 * private collection, whereas SettingT objects register themselves with the shared singletons.
 * File names are relative, so a TemporaryWorkingFolder must exist before files are written or
 * read. Tests that set up message output take it down again, because a later one requires that
 * there is none.
 */
#include "QXMain/Setting.h"

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXSystem/TemporaryWorkingFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A collection of its own over one INI file, holding the given settings.
struct TestCollection {
  explicit TestCollection(const char* path) { collection.SetPath(path); }
  // Takes the settings out while they are still alive. For that to hold, a test has to declare its
  // settings before the TestCollection that lists them.
  ~TestCollection() {
    for (Setting* setting : added) collection.Remove(setting);
  }
  void Add(Setting* setting) {
    collection.Add(setting);
    added.push_back(setting);
  }
  INISettingCollection collection;
  std::vector<Setting*> added;
};

// Reads through the profile call rather than through a Setting, so the text in the file is checked
// independently of the code that wrote it. An absent key comes back as <missing>, which differs
// from a key with an empty value.
std::string ReadKey(const char* section, const char* key, const char* path) {
  char text[256];
  GetPrivateProfileStringA(section, key, "<missing>", text, sizeof(text), path);
  return text;
}

}  // namespace

// Only the string type also accepts its letter as a capital, which SetString relies on when it
// changes the name. Other capitals, unknown letters and a null name all give kOther.
TEST(SettingTest, TheFirstLetterOfTheNameGivesTheType) {
  const struct {
    const char* name;
    Setting::Type type;
  } cases[] = {
      {"bFlag:General", Setting::kBool},  {"cLetter", Setting::kChar},       {"hSmall", Setting::kSmallUnsigned},
      {"iCount", Setting::kInt},          {"uMask", Setting::kUnsigned},     {"fScale", Setting::kFloat},
      {"sName", Setting::kString},        {"SName", Setting::kString},       {"rTint", Setting::kRGB},
      {"aTint", Setting::kRGBA},          {"xOther", Setting::kOther},       {"Bflag", Setting::kOther},
      {nullptr, Setting::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(Setting::GetType(c.name), c.type) << (c.name ? c.name : "null");
}

TEST(SettingTest, KeyAndSectionComeFromTheFirstColonWithMainAsTheDefaultSection) {
  char key[64];
  char section[128];
  // Only the first colon separates. The second stays in the section, giving MESSAGES:extra.
  Setting withSection(true, "bAllowYesToAll:MESSAGES:extra");
  withSection.GetKey(key, sizeof(key));
  withSection.GetSection(section, sizeof(section));
  EXPECT_STREQ(key, "bAllowYesToAll");
  EXPECT_STREQ(section, "MESSAGES:extra");

  Setting noColon(3, "iNoSection");
  noColon.GetKey(key, sizeof(key));
  noColon.GetSection(section, sizeof(section));
  EXPECT_STREQ(key, "iNoSection");
  EXPECT_STREQ(section, "MAIN");

  // The section has 80 letters and the buffer has room for 128, yet 63 come back: the limit is in
  // the setting and not in the caller's buffer.
  const std::string longName = "iKey:" + std::string(80, 'S');
  Setting longSection(1, longName.c_str());
  longSection.GetSection(section, sizeof(section));
  EXPECT_EQ(std::string(section), std::string(63, 'S'));

  // The static accessors accept a null setting: reading gives 0, and writing does nothing.
  EXPECT_EQ(Setting::GetFloat(nullptr), 0.0f);
  Setting::SetString(nullptr, "ignored");
}

TEST(SettingTest, SetStringMovesNameAndValueIntoOneOwnedBlockAndReusesItForShorterTexts) {
  Setting setting("default", "sTitle:General");
  EXPECT_STREQ(setting.GetName(), "sTitle:General");
  setting.SetString("a longer title");
  // The first letter is now a capital, as the name lives in a block owned by the setting and no
  // longer in the literal. The type is unaffected, since both letters mean a string.
  EXPECT_STREQ(setting.GetName(), "STitle:General");
  EXPECT_STREQ(setting.GetString(), "a longer title");
  // One block holds the name, its terminator and then the value. STitle:General has 14 characters,
  // so the value starts at offset 15.
  EXPECT_EQ(setting.GetString(), setting.GetName() + std::strlen("STitle:General") + 1);

  const char* block = setting.GetString();
  setting.SetString("short");
  // The new text fits into the room left by the 14 characters of the old one, so it is written in
  // place and the address stays the same.
  EXPECT_EQ(setting.GetString(), block);
  EXPECT_STREQ(setting.GetString(), "short");

  // This text does not fit, so the block has to be replaced. The name must be carried over, and a
  // pointer obtained earlier must not be used after this.
  setting.SetString("a text longer than the block holds");
  EXPECT_STREQ(setting.GetString(), "a text longer than the block holds");
  EXPECT_STREQ(setting.GetName(), "STitle:General");
  setting.SetString(nullptr);
  EXPECT_EQ(setting.GetString(), nullptr);
}

TEST(SettingTest, EveryTypeLetterRoundTripsThroughAnINIFile) {
  TemporaryWorkingFolder folder;
  Setting b(true, "bFlag:Test");
  Setting c('q', "cLetter:Test");
  Setting h(65535u, "hSmall:Test");
  Setting i(-42, "iCount:Test");
  Setting u(4000000000u, "uMask:Test");
  Setting f(1.5f, "fScale:Test");
  Setting s("hello world", "sName:Test");
  Setting r(0x0A141EFFu, "rTint:Test");
  Setting a(0x01020304u, "aTint:Test");
  Setting x(77u, "xOther");
  {
    TestCollection out("round.ini");
    for (Setting* setting : {&b, &c, &h, &i, &u, &f, &s, &r, &a, &x}) out.Add(setting);
    // The collection has to be opened before WriteAll; the argument asks for writing.
    ASSERT_TRUE(out.collection.Open(true));
    EXPECT_TRUE(out.collection.WriteAll());
    out.collection.Close();
  }
  // The character is stored as its number (q is 113) and the float with four decimals. Colours are
  // written one byte at a time from the highest: 0x0A141EFF gives 10,20,30, where the rgb type
  // leaves out the lowest byte. A name without a section lands under MAIN.
  const struct {
    const char* section;
    const char* key;
    const char* text;
  } written[] = {
      {"Test", "bFlag", "1"},         {"Test", "cLetter", "113"},     {"Test", "hSmall", "65535"},
      {"Test", "iCount", "-42"},      {"Test", "uMask", "4000000000"}, {"Test", "fScale", "1.5000"},
      {"Test", "sName", "hello world"}, {"Test", "rTint", "10,20,30"}, {"Test", "aTint", "1,2,3,4"},
      {"MAIN", "xOther", "77"},
  };
  for (const auto& w : written) EXPECT_EQ(ReadKey(w.section, w.key, "round.ini"), w.text) << w.key;

  // The second set has the same names but different values, so a match afterwards can only come
  // from the file.
  Setting b2(false, "bFlag:Test");
  Setting c2('z', "cLetter:Test");
  Setting h2(0u, "hSmall:Test");
  Setting i2(0, "iCount:Test");
  Setting u2(0u, "uMask:Test");
  Setting f2(0.0f, "fScale:Test");
  Setting s2("", "sName:Test");
  Setting r2(0u, "rTint:Test");
  Setting a2(0u, "aTint:Test");
  Setting x2(0u, "xOther");
  TestCollection in("round.ini");
  for (Setting* setting : {&b2, &c2, &h2, &i2, &u2, &f2, &s2, &r2, &a2, &x2}) in.Add(setting);
  // Opens, reads and closes in one call, which is why the collection is no longer open below.
  EXPECT_TRUE(LoadINICollection(&in.collection, "round.ini"));
  EXPECT_FALSE(in.collection.IsOpen());
  EXPECT_TRUE(b2.GetBool());
  EXPECT_EQ(c2.GetChar(), 'q');
  EXPECT_EQ(h2.GetUnsigned(), 65535u);
  EXPECT_EQ(i2.GetInt(), -42);
  EXPECT_EQ(u2.GetUnsigned(), 4000000000u);
  EXPECT_EQ(f2.GetFloat(), 1.5f);
  EXPECT_STREQ(s2.GetString(), "hello world");
  // The file holds only 10,20,30; the lowest byte is filled with 0xFF on reading.
  EXPECT_EQ(r2.GetColor(), 0x0A141EFFu);
  EXPECT_EQ(a2.GetColor(), 0x01020304u);
  EXPECT_EQ(x2.GetUnsigned(), 77u);
}

TEST(SettingTest, MissingKeysKeepTheDefaultsAndReportWhatWasNotParsed) {
  TemporaryWorkingFolder folder;
  // Only two of the seven settings have a key here, and neither value is complete: one lacks a
  // colour part and the other is not a number.
  folder.Write("partial.ini", "[Test]\nrTwo=10,20\nfBad=abc\n");
  Setting b(true, "bFlag:Test");
  Setting i(7, "iCount:Test");
  Setting s("keep", "sName:Test");
  Setting f(2.5f, "fMissing:Test");
  Setting r(0x11223344u, "rMissing:Test");
  Setting two(0u, "rTwo:Test");
  Setting bad(4.0f, "fBad:Test");
  TestCollection in("partial.ini");
  for (Setting* setting : {&b, &i, &s, &f, &r, &two, &bad}) in.Add(setting);

  // ReadSetting works on a collection that was not opened. False tells that nothing usable was
  // read, and the values checked below show that the default survives.
  EXPECT_FALSE(in.collection.ReadSetting(&b));
  EXPECT_FALSE(in.collection.ReadSetting(&i));
  EXPECT_FALSE(in.collection.ReadSetting(&s));
  EXPECT_TRUE(in.collection.ReadSetting(&f));  // the default text parses back
  EXPECT_FALSE(in.collection.ReadSetting(&r));
  EXPECT_FALSE(in.collection.ReadSetting(&two));
  EXPECT_FALSE(in.collection.ReadSetting(&bad));
  EXPECT_EQ(bad.GetFloat(), 4.0f);
  EXPECT_TRUE(b.GetBool());
  EXPECT_EQ(i.GetInt(), 7);
  EXPECT_STREQ(s.GetString(), "keep");
  EXPECT_EQ(f.GetFloat(), 2.5f);
  EXPECT_EQ(r.GetColor(), 0x11223344u);
  // The incomplete colour was reported as a failure, yet the parts found were still stored: 10 and
  // 20 give 0x0A and 0x14, the third part is 0 and the lowest byte 0xFF.
  EXPECT_EQ(two.GetColor(), 0x0A1400FFu);
  // Unlike ReadSetting, ReadAll needs an open collection.
  EXPECT_FALSE(in.collection.ReadAll());  // false while closed
  EXPECT_FALSE(in.collection.ReadSetting(nullptr));
}

TEST(SettingTest, ALaterFileOverridesOnlyTheKeysItContains) {
  TemporaryWorkingFolder folder;
  folder.Write("main.ini", "[General]\niOne=1\niTwo=2\n");
  // Section and key are in another case than the setting's name and must still match.
  folder.Write("custom.ini", "[general]\nitwo=22\n");
  Setting one(0, "iOne:General");
  Setting two(0, "iTwo:General");
  // No path is needed here, as each LoadINICollection call sets its own; the last one stays in
  // place.
  TestCollection collection(nullptr);
  collection.Add(&one);
  collection.Add(&two);
  EXPECT_TRUE(LoadINICollection(&collection.collection, "main.ini"));
  EXPECT_TRUE(LoadINICollection(&collection.collection, "custom.ini"));
  EXPECT_STREQ(collection.collection.GetPath(), "custom.ini");
  // The second file has no iOne. Its value must stay at the 1 from the first file and not fall
  // back to the compiled 0.
  EXPECT_EQ(one.GetInt(), 1);
  EXPECT_EQ(two.GetInt(), 22);
}

TEST(SettingTest, LanguageSectionTextsAreReadFromTheSectionOfTheCurrentLanguage) {
  TemporaryWorkingFolder folder;
  folder.Write("lang.ini", "[常规]\nsLanguage=ENGLISH\n[ENGLISH]\nsFailure=Something is broken\n"
                           "[LANGUAGE]\nsFailure=wrong section\n");
  Setting language("GERMAN", "sLanguage:General");
  Setting failure("", "sFailure:LANGUAGE");
  TestCollection collection("lang.ini");
  collection.Add(&language);
  collection.Add(&failure);
  collection.collection.ReadSetting(&failure);
  EXPECT_STREQ(failure.GetString(), "Something is broken");
}

TEST(SettingTest, ANullStringRemovesTheKeyWhenWritten) {
  TemporaryWorkingFolder folder;
  folder.Write("null.ini", "[Test]\nsName=present\n");
  // The cast picks the constructor that takes text; a bare nullptr has no single type to choose
  // by.
  Setting s(static_cast<const char*>(nullptr), "sName:Test");
  TestCollection collection("null.ini");
  collection.Add(&s);
  // A null string has no text to write, so the key itself is deleted. The collection was closed
  // before the call and is closed again after it.
  EXPECT_TRUE(collection.collection.WriteSetting(&s));
  EXPECT_FALSE(collection.collection.IsOpen());
  EXPECT_EQ(ReadKey("Test", "sName", "null.ini"), "<missing>");
}

TEST(SettingCollectionTest, ANameRegisteredTwiceIgnoringCaseIsRefusedWithADefaultWarning) {
  TemporaryWorkingFolder folder;
  SetWarningLogFiles("EditorWarnings.txt");
  // Message output has to exist before the second Add, since the refusal is printed at that
  // moment.
  InitMessageHandler(true, false, true, true, nullptr);
  Setting first(1, "iValue:General");
  Setting second(2, "IVALUE:general");
  TestCollection collection(nullptr);
  collection.Add(&first);
  // Goes past the helper's own Add, as the setting is refused and must not be on the list of those
  // to remove at the end.
  collection.collection.Add(&second);
  EXPECT_EQ(collection.collection.GetCount(), 1u);
  EXPECT_EQ(collection.collection.Find("ivalue:GENERAL"), &first);
  // The refused object keeps its own default.
  EXPECT_EQ(second.GetInt(), 2);
  EXPECT_EQ(folder.Read("EditorWarnings.txt"),
            "DEFAULT: Setting key 'IVALUE:general' already used in list.\nSetting keys must be unique.\n\r\n");
  // Handler and log name are global. Left behind, they would break the test that requires message
  // output not to be set up.
  delete GetMessageHandler();
  SetWarningLogFiles(nullptr);
}

TEST(SettingCollectionTest, TheListKeepsNewestFirstAndSurvivesRemovalAnywhere) {
  Setting a(1, "iA"), b(2, "iB"), c(3, "iC");
  INISettingCollection collection;
  collection.Add(&a);
  collection.Add(&b);
  collection.Add(&c);
  ViewerStringList lines;
  // The return value counts settings only: 3, although the list gets five lines with its heading
  // and total.
  EXPECT_EQ(collection.AddSettingsToList(lines), 3u);
  EXPECT_EQ(lines, (ViewerStringList{"INISettings", "  iC = 3", "  iB = 2", "  iA = 1", "Total INISettings 3"}));

  // The first node is stored inside the collection, so removing it has to bring the next one
  // forward, unlike a removal from the heap nodes.
  collection.Remove(&c);  // the inline first node
  collection.Remove(&a);  // the last heap node
  EXPECT_EQ(collection.GetCount(), 1u);
  EXPECT_EQ(collection.Find("iB"), &b);
  collection.Remove(&b);
  EXPECT_EQ(collection.GetCount(), 0u);
  // An emptied collection must accept settings again, which exercises the inline node a second
  // time.
  collection.Add(&a);
  EXPECT_EQ(collection.Find("iA"), &a);
  collection.Remove(&a);
}

TEST(SettingCollectionTest, SettingTRegistersWithItsCollectionForItsLifetime) {
  {
    SettingT<INIPrefSettingCollection> pref(3, "iTestPref:Test");
    SettingT<INISettingCollection> ini(true, "bTestIni:Test");
    EXPECT_EQ(INIPrefSettingCollection::GetSingleton()->Find("iTestPref:Test"), &pref);
    EXPECT_EQ(INISettingCollection::GetSingleton()->Find("bTestIni:Test"), &ini);
    EXPECT_EQ(INISettingCollection::GetSingleton()->Find("iTestPref:Test"), nullptr);
  }
  EXPECT_EQ(INIPrefSettingCollection::GetSingleton()->Find("iTestPref:Test"), nullptr);
  EXPECT_EQ(INISettingCollection::GetSingleton()->Find("bTestIni:Test"), nullptr);
  EXPECT_NE(static_cast<void*>(INISettingCollection::GetSingleton()),
            static_cast<void*>(INIPrefSettingCollection::GetSingleton()));
}

// Static settings register before message output exists: a key refused then
// is printed once output is set up, and only once.
TEST(SettingCollectionTest, AKeyRefusedBeforeMessageOutputIsPrintedWhenStartUpAsksForTheSilentOnes) {
  // The whole test depends on this: with output already set up, the duplicate would be printed at
  // once.
  ASSERT_FALSE(IsMessageOutputSetUp());
  // Empties the list of pending refusals, so that the counts checked below belong to this test
  // alone.
  SettingCollection::ReportSilentDuplicateKeys();  // what earlier registrations left
  TemporaryWorkingFolder folder;
  SettingT<INISettingCollection> first(4, "iTestSilentKey:Test");
  SettingT<INISettingCollection> second(5, "ITESTSILENTKEY:test");
  EXPECT_EQ(INISettingCollection::GetSingleton()->Find("iTestSilentKey:Test"), &first);
  SetWarningLogFiles("EditorWarnings.txt");
  InitMessageHandler(true, false, true, true, nullptr);
  // Setting up output prints nothing by itself; the held-back message waits for the explicit call.
  EXPECT_FALSE(folder.Exists("EditorWarnings.txt"));
  EXPECT_EQ(SettingCollection::ReportSilentDuplicateKeys(), 1u);
  // The first call also cleared the list, so the same key is not reported again.
  EXPECT_EQ(SettingCollection::ReportSilentDuplicateKeys(), 0u);
  EXPECT_EQ(folder.Read("EditorWarnings.txt"),
            "DEFAULT: Setting key 'ITESTSILENTKEY:test' already used in list.\nSetting keys must be unique.\n\r\n");
  delete GetMessageHandler();
  SetWarningLogFiles(nullptr);
  EXPECT_FALSE(IsMessageOutputSetUp());
}

TEST(SettingCollectionTest, TheSameKeyInTheINIAndThePreferencesCollectionsIsTwoSettings) {
  // Names have to be unique within one collection only, so neither registration refuses the other.
  SettingT<INISettingCollection> ini(1, "iTestBothFiles:Test");
  SettingT<INIPrefSettingCollection> preference(2, "iTestBothFiles:Test");
  EXPECT_EQ(INISettingCollection::GetSingleton()->Find("iTestBothFiles:Test"), &ini);
  EXPECT_EQ(INIPrefSettingCollection::GetSingleton()->Find("iTestBothFiles:Test"), &preference);
  TemporaryWorkingFolder folder;
  std::ofstream("prefs.ini") << "[Test]\r\niTestBothFiles=7\r\n";
  INIPrefSettingCollection* preferences = INIPrefSettingCollection::GetSingleton();
  // The path is copied into a string because the singleton is about to be given another one; it is
  // restored right after the read for the tests that follow.
  const std::string previousPath = preferences->GetPath();
  preferences->SetPath("prefs.ini");
  preferences->ReadSetting(&preference);
  preferences->SetPath(previousPath.c_str());
  // The 7 reaches only the preference. The INI setting of the same name keeps its 1.
  EXPECT_EQ(preference.GetInt(), 7);
  EXPECT_EQ(ini.GetInt(), 1);
}
