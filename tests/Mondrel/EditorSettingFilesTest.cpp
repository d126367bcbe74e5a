// The editor's three INI files and the preference operations.

#include "Mondrel/misc/Startup/EditorSettingFiles.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXMain/SettingT.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Settings of this test only (names no other unit uses).
SettingT<INISettingCollection> iMainOnly(int32_t(1), "iMainOnly:EditorFilesTest");
// This key appears in all three files with different values, to show which file wins for this
// collection.
SettingT<INISettingCollection> iBoth(int32_t(1), "iBoth:EditorFilesTest");
SettingT<INISettingCollection> fCustomOnly(1.5f, "fCustomOnly:EditorFilesTest");
// No file contains this key, so its default has to survive all the reads.
SettingT<INISettingCollection> sUntouched("default", "sUntouched:EditorFilesTest");
SettingT<INISettingCollection> rTint(uint32_t(0x01020304), "rTint:EditorFilesTest");
// With no section in its name, this setting is looked up under [MAIN].
SettingT<INISettingCollection> uNoColon(uint32_t(7), "uNoColonEditorFilesTest");
SettingT<INIPrefSettingCollection> iPrefValue(int32_t(3), "iPrefValue:EditorFilesTest");
// The section LANGUAGE is a placeholder: the value is read from the section named by the current
// language, such as [GERMAN].
SettingT<INISettingCollection> sGreeting("none", "sGreetingEditorFilesTest:LANGUAGE");

}  // namespace

TEST(EditorSettingFiles, LaterFilesOverrideOnlyTheKeysTheyContain) {
  ReportCapture capture;
  TemporaryWorkingFolder folder;
  folder.Write("VardelEditor.ini",
               "[EditorFilesTest]\niMainOnly=10\niBoth=20\nrTint=10,20,30\n[MAIN]\nuNoColonEditorFilesTest=99\n");
  folder.Write("VardelEditorCustom.ini", "[EditorFilesTest]\niBoth=21\nfCustomOnly=2.25\n");
  folder.Write("VardelEditorPrefs.ini", "[EditorFilesTest]\niPrefValue=4\niBoth=555\n");
  ReadEditorSettingFiles();

  struct Case {
    const char* name;
    int32_t expected;
    int32_t actual;
  };
  // The table copies the current values while it is being built, so it has to stay below the read.
  // Built earlier, it would hold the defaults.
  const Case cases[] = {
      {"main only", 10, iMainOnly.GetInt()},
      {"custom overrides main", 21, iBoth.GetInt()},  // the preferences file is another collection
      {"no colon is section MAIN", 99, int32_t(uNoColon.GetUnsigned())},
      {"preferences", 4, iPrefValue.GetInt()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
  EXPECT_FLOAT_EQ(fCustomOnly.GetFloat(), 2.25f);
  EXPECT_STREQ(sUntouched.GetString(), "default");
  // The three numbers fill the upper bytes, 10 = 0x0A, 20 = 0x14 and 30 = 0x1E, and the missing
  // fourth becomes 0xFF. Nothing of the default 0x01020304 remains.
  EXPECT_EQ(rTint.GetColor(), 0x0A141EFFu);
  // The path is that of the last file read into this collection, which shows that the custom file
  // comes after the main one.
  EXPECT_STREQ(INISettingCollection::GetSingleton()->GetPath(), "VardelEditorCustom.ini");
}

TEST(EditorSettingFiles, PreferencesAreWrittenAtExitExceptInTheModelViewer) {
  ReportCapture capture;
  TemporaryWorkingFolder folder;
  ReadSettingCollectionFromFile(INIPrefSettingCollection::GetSingleton(), kEditorPrefsINIFile);
  SaveEditorPreferences(true, true);
  // The folder starts without this file, so it could exist here only if the call above had written
  // it. True as the first argument suppresses the writing.
  EXPECT_FALSE(folder.Exists(kEditorPrefsINIFile));

  SaveEditorPreferences(false, true);
  const std::string written = folder.Read(kEditorPrefsINIFile);
  EXPECT_NE(written.find("bMaximize Editor=1"), std::string::npos) << written;
  EXPECT_NE(written.find("iSnap Grid=64"), std::string::npos) << written;
  // The preferences object is shared with other tests, so the flag is switched off again.
  EditorPreferences::Get().bMaximizeEditor.SetBool(false);
}

// The table covers a user name in another letter case, which still matches, values other than 1, a
// name that is not listed and an empty name. The null name follows separately.
TEST(EditorSettingFiles, OnlyAnExactOneUnderWhoCanMergeAllowsMerging) {
  TemporaryWorkingFolder folder;
  folder.Write("VardelEditorPrefs.ini", "[WhoCanMerge]\nanna=1\nbert=2\ncarl=0\n");
  struct Case {
    const char* user;
    bool expected;
  };
  const Case cases[] = {{"anna", true}, {"ANNA", true}, {"bert", false}, {"carl", false}, {"dora", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(CanUserMerge(c.user), c.expected) << c.user;
  EXPECT_FALSE(CanUserMerge(nullptr));
}

// The language key is read from section "常规"; a key in [General] is not the language.
TEST(EditorSettingFiles, LanguageStringsComeFromTheSectionOfTheCurrentLanguage) {
  ReportCapture capture;
  TemporaryWorkingFolder folder;
  struct Case {
    const char* file;
    const char* expected;
  };
  const Case cases[] = {
      {"[常规]\nsLanguage=GERMAN\n[GERMAN]\nsGreetingEditorFilesTest=Hallo\n"
       "[ENGLISH]\nsGreetingEditorFilesTest=Hello\n",
       "Hallo"},
      {"[General]\nsLanguage=GERMAN\n[GERMAN]\nsGreetingEditorFilesTest=Hallo\n"
       "[ENGLISH]\nsGreetingEditorFilesTest=Hello\n",
       "Hello"},
      {"[ENGLISH]\nsGreetingEditorFilesTest=Hello\n[GERMAN]\nsGreetingEditorFilesTest=Hallo\n", "Hello"},
  };
  Setting* language = INISettingCollection::GetSingleton()->Find("sLanguage:General");  // registered by the string tables
  ASSERT_NE(language, nullptr);
  for (const Case& c : cases) {
    // The setting outlives each round. Without this reset, GERMAN from the first case would carry
    // over, and the other two, which expect English, would read the German greeting. The first
    // case also shows that the language takes effect within the same read.
    language->SetString("ENGLISH");
    folder.Write("Language.ini", c.file);
    ReadSettingCollectionFromFile(INISettingCollection::GetSingleton(), "Language.ini");
    EXPECT_STREQ(sGreeting.GetString(), c.expected) << c.file;
  }
  language->SetString("ENGLISH");
}

// The grass's start fade distance preference starts from the INI's default
// distance; a value in the preferences file is the user's own and stays.
TEST(EditorSettingFiles, TheGrassStartFadeDistanceStartsFromTheDefaultDistanceUnlessThePreferencesHoldOne) {
  ReportCapture capture;
  Setting* start = INIPrefSettingCollection::GetSingleton()->Find("fGrassStartFadeDistance:Grass");
  Setting* fallback = INISettingCollection::GetSingleton()->Find("fGrassDefaultStartFadeDistance:Grass");
  ASSERT_NE(start, nullptr);
  ASSERT_NE(fallback, nullptr);
  // These two are the editor's real settings and not ones made for this test, so their values are
  // kept and put back at the end.
  const float savedStart = start->GetFloat();
  const float savedDefault = fallback->GetFloat();
  struct Case {
    const char* prefs;
    // With no key in the preferences the INI's 5200 is carried over; with 1200 there, the INI's
    // 5200 is ignored.
    float expected;
  } const cases[] = {{"[Grass]\n", 5200.0f}, {"[Grass]\nfGrassStartFadeDistance=1200.0\n", 1200.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefs);
    // Declared inside the loop, so each case works in a folder of its own without files from the
    // one before.
    TemporaryWorkingFolder folder;
    folder.Write("VardelEditor.ini", "[Grass]\nfGrassDefaultStartFadeDistance=5200.0\n");
    folder.Write("VardelEditorPrefs.ini", c.prefs);
    ReadEditorSettingFiles();
    EXPECT_FLOAT_EQ(start->GetFloat(), c.expected);
  }
  start->SetFloat(savedStart);
  fallback->SetFloat(savedDefault);
}
