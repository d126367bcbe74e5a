// Fragment script sources: the parser's marker handling, the written layout
// and its round trip, the user's text around the block, the per-kind
// entries, code loaded into fragments, and a failed write keeping the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Mondrel/Script/Fragments/FragmentSourceFile.h"
#include "Mondrel/Script/Fragments/PackageFragmentData.h"
#include "Mondrel/Script/Fragments/QuestFragmentData.h"
#include "QXSystem/TemporaryWorkingFolder.h"

using MRScript::FragmentScriptInfo;
using namespace MRScript::FragmentSystem;

namespace {

class FragmentSourceFileTest : public ::testing::Test {
 protected:
  void Put(const std::string& text) {
    std::ofstream(folder.GetPath() / "PF_Test.osc", std::ios::binary) << text;
  }
  std::string Read() const {
    std::ifstream in(folder.GetPath() / "PF_Test.osc", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  FragmentSourceFile::Pointer Make() {
    FragmentSourceFile::Pointer file(new FragmentSourceFile("PF_Test", 0));
    file->folder = folder.GetPath().string() + "/";
    file->scriptHeader = FragmentSourceFile::HeaderFor("PF_Test", 79);
    return file;
  }
  static std::string Code(const FragmentSourceFile& file, const char* function) {
    const std::string* code = file.functionCode.Find(function);
    return code != nullptr ? *code : "<none>";
  }

  TemporaryWorkingFolder folder;
};

const std::string kBegin = std::string(FragmentSourceFile::kBeginMarker) + "\r\n";
const std::string kEnd = std::string(FragmentSourceFile::kEndMarker) + "\r\n";

}  // namespace

TEST_F(FragmentSourceFileTest, HeadersFollowTheFormTypeAndNamesAreSanitizedAndTrimmed) {
  EXPECT_EQ(FragmentSourceFile::HeaderFor("TIF_A", 76), "Scriptname TIF_A Extends TopicInfo Hidden\r\n\r\n");
  EXPECT_EQ(FragmentSourceFile::HeaderFor("QF_A", 77), "Scriptname QF_A Extends Quest Hidden\r\n\r\n");
  EXPECT_EQ(FragmentSourceFile::HeaderFor("PRKF_A", 92), "Scriptname PRKF_A Extends Perk Hidden\r\n\r\n");
  EXPECT_EQ(FragmentSourceFile::HeaderFor("SF_A", 122), "Scriptname SF_A Extends Scene Hidden\r\n\r\n");
  EXPECT_EQ(FragmentSourceFile::HeaderFor("X", 4), "UNKNOWN TYPE");
  EXPECT_EQ(FragmentSourceFile("X", 0).scriptHeader, "INVALID");
  EXPECT_EQ(FragmentSourceFile::SanitizeName("Sample Hero-2"), "Sample_Hero_2");
  EXPECT_EQ(FragmentSourceFile::TrimWhitespace(" \t\r\nx y\r\n "), "x y");
  EXPECT_EQ(FragmentSourceFile::TrimWhitespace(" \r\n\t"), "");
}

TEST_F(FragmentSourceFileTest, TheParserReadsMarkersIgnoringCaseAndBlanks) {
  FragmentSourceFile::Pointer file = Make();
  EXPECT_FALSE(file->Parse());  // no file yet
  struct Case {
    const char* what;
    std::string text;
    std::string before;
    std::string after;
    uint32_t index;
    const char* function;
    std::string code;
  };
  const Case cases[] = {
      {"no begin marker", "Scriptname Mine\r\n;END CODE\r\n", "Scriptname Mine\r\n;END CODE\r\n", "", 0, "Fragment_0",
       "<none>"},
      {"text around the block",
       "; mine\r\n" + kBegin + ";NEXT FRAGMENT INDEX 7\r\n" + kEnd + "; after\r\nlast", "; mine\r\n",
       "; after\r\nlast", 7, "Fragment_0", "<none>"},
      {"lower-case indented markers",
       "  " + std::string(";begin fragment code - do not edit anything between this and the end comment") +
           "  \r\n;next fragment index x\r\n\t;begin fragment Fragment_0 \r\nFunction Fragment_0()\r\n  ;begin code\r\n"
           "Debug.Trace(\"a\")\r\n ;end code\r\nEndFunction\r\n;end fragment\r\n",
       "", "", 0, "Fragment_0", "Debug.Trace(\"a\")\r\n"},
      {"a fragment without a name",
       kBegin + ";BEGIN FRAGMENT   \r\n;BEGIN CODE\r\nx\r\n;END CODE\r\n" + kEnd, "", "", 0, "", "<none>"},
      {"a last line without its end",
       kBegin + ";BEGIN FRAGMENT Fragment_2\r\n;BEGIN CODE\r\nlast line", "", "", 0, "fragment_2", "last line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(c.text);
    ASSERT_TRUE(file->Parse());
    EXPECT_EQ(file->textBefore, c.before);
    EXPECT_EQ(file->textAfter, c.after);
    EXPECT_EQ(file->nextFragmentIndex, c.index);
    EXPECT_EQ(Code(*file, c.function), c.code);
    EXPECT_EQ(file->scriptHeader, FragmentSourceFile::HeaderFor("PF_Test", 79));  // never read back
  }
}

TEST_F(FragmentSourceFileTest, AWrittenFileHasTheExactLayoutAndParsesBackToIt) {
  Put("Scriptname PF_Other Extends Package\r\n; mine\r\n");
  FragmentSourceFile::Pointer file = Make();
  ASSERT_TRUE(file->Parse());
  file->textAfter = "; after";
  file->nextFragmentIndex = 3;
  file->aliasProperties.Set("SampleHero", "ReferenceAlias");
  PackageFragmentData package;
  package.scriptName = "PF_Test";
  package.begin = FragmentScriptInfo::Pointer(new FragmentScriptInfo("PF_Test", "Fragment_0", true));
  package.begin->code = "\r\n  Debug.Trace(\"begin\")  \r\n";
  package.begin->autoCastType = "MyPackage";
  package.end = FragmentScriptInfo::Pointer(new FragmentScriptInfo("PF_Test", "Fragment_1", true));
  package.end->code = " \r\n";  // blank: left out
  package.change = FragmentScriptInfo::Pointer(new FragmentScriptInfo("PF_Other", "Fragment_2", true));
  package.change->code = "other script";  // another script's fragment: skipped
  package.BuildSource(*file);
  ASSERT_TRUE(file->Write());
  const std::string expected =
      "Scriptname PF_Other Extends Package\r\n; mine\r\n" + kBegin +
      ";NEXT FRAGMENT INDEX 3\r\n"
      "Scriptname PF_Test Extends Package Hidden\r\n\r\n"
      ";BEGIN ALIAS PROPERTY SampleHero\r\n;ALIAS PROPERTY TYPE ReferenceAlias\r\n"
      "ReferenceAlias Property Alias_SampleHero Auto\r\n;END ALIAS PROPERTY\r\n\r\n"
      ";BEGIN FRAGMENT Fragment_0\r\nFunction Fragment_0(Actor akActor)\r\n"
      ";BEGIN AUTOCAST TYPE MyPackage\r\nPackage __temp = self as Package\r\nMyPackage kmyPackage = __temp as MyPackage\r\n"
      ";END AUTOCAST\r\n;BEGIN CODE\r\nDebug.Trace(\"begin\")\r\n;END CODE\r\nEndFunction\r\n;END FRAGMENT\r\n\r\n" +
      kEnd + "; after\r\n";
  EXPECT_EQ(Read(), expected);
  EXPECT_FALSE(std::filesystem::exists(folder.GetPath() / "PF_Test.osc.tmp"));

  // Read back and written again, the file stays the same.
  FragmentSourceFile::Pointer again = Make();
  ASSERT_TRUE(again->Parse());
  EXPECT_EQ(*again->aliasProperties.Find("samplehero"), "ReferenceAlias");
  EXPECT_EQ(*again->autoCastTypes.Find("Fragment_0"), "MyPackage");
  ASSERT_TRUE(again->Write());
  EXPECT_EQ(Read(), expected);

  // Fragments take their code from the file, or a warning in its place.
  struct Case {
    FragmentScriptInfo::Pointer fragment;
    std::string code;
    uint8_t loaded;
    const char* cast;
  };
  const Case cases[] = {
      {package.begin, "Debug.Trace(\"begin\")\r\n", 1, "MyPackage"},
      {package.end,
       ";WARNING: Unable to load fragment source from function Fragment_1 in script PF_Test\n;Source NOT loaded", 0, ""},
      {package.change,
       ";WARNING: Script name in fragment (PF_Other) does not match auto-generated script (PF_Test)\n;Source NOT loaded",
       0, ""},
  };
  for (const Case& c : cases) {
    FragmentScriptInfo::Pointer loaded;
    FragmentSourceFile::LoadFragment(c.fragment, *again, loaded);
    ASSERT_TRUE(loaded);
    EXPECT_NE(loaded.Get(), c.fragment.Get());
    EXPECT_EQ(loaded->code, c.code);
    EXPECT_EQ(loaded->sourceLoaded, c.loaded);
    EXPECT_EQ(loaded->autoCastType, c.cast);
  }
  FragmentScriptInfo::Pointer slot = package.begin;
  FragmentSourceFile::LoadFragment(FragmentScriptInfo::Pointer(), *again, slot);
  EXPECT_FALSE(slot);
}

TEST_F(FragmentSourceFileTest, AnEmptyFileGetsTheBlockAndAFailedWriteKeepsTheOldText) {
  FragmentSourceFile::Pointer file = Make();
  QuestFragmentData quest;
  quest.aliasTypes.Set("A_B", "None");
  quest.BuildSource(*file);
  ASSERT_TRUE(file->Write());
  EXPECT_EQ(Read(), kBegin + ";NEXT FRAGMENT INDEX 0\r\nScriptname PF_Test Extends Package Hidden\r\n\r\n"
                             ";BEGIN ALIAS PROPERTY A_B\r\n;ALIAS PROPERTY TYPE None\r\nNone Property Alias_A_B Auto\r\n"
                             ";END ALIAS PROPERTY\r\n\r\n" + kEnd);

  Put("; the user's text\r\n");
  std::filesystem::create_directory(folder.GetPath() / "PF_Test.osc.tmp");  // the temporary file cannot be made
  EXPECT_FALSE(file->Write());
  EXPECT_EQ(Read(), "; the user's text\r\n");
}
