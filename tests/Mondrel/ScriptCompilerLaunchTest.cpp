// The compiler launch on the stand-in compiler, driven by its environment:
// exit codes, standard output and error through one pipe, the command line
// the child gets, and a compiler that cannot be started.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/Script/MondrelVM.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const char* const kVariables[] = {"FAKE_COMPILER_EXIT", "FAKE_COMPILER_STDOUT", "FAKE_COMPILER_STDERR",
                                  "FAKE_COMPILER_LAST", "FAKE_COMPILER_SLEEP_MS"};

class ScriptCompilerLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MondrelVM::Create();
    vm = MondrelVM::GetSingleton();
    vm->SetFolders("Source/Scripts/", "Data/Scripts/", TARNWICK_FAKE_COMPILER_DIR);
  }
  void TearDown() override {
    for (const char* name : kVariables) unsetenv(name);
    vm->SetFolders(MondrelVM::kDefaultSourceFolder, MondrelVM::kDefaultCompiledFolder,
                   MondrelVM::kDefaultCompilerFolder);
  }
  static void Set(const char* name, const std::string& value) {
    if (value.empty()) {
      unsetenv(name);
    } else {
      setenv(name, value.c_str(), 1);
    }
  }

  TemporaryWorkingFolder folder;
  MondrelVM* vm = nullptr;
};

TEST_F(ScriptCompilerLaunchTest, TheResultIsExitCodeZeroAndTheTextAllTheCompilerWrote) {
  const std::string longLine(5000, 'x');
  const struct Case {
    const char* what;
    const char* exitCode;
    std::string out, err, last;
    bool result;
    std::string text;
  } cases[] = {
      {"silent success", "0", "", "", "", true, ""},
      {"success with output", "0", "ok|", "", "", true, "ok\n"},
      {"failure keeps both streams in order", "1", "a|b|", "c|", "", false, "a\nb\nc\n"},
      {"a last line just before the end", "2", "", "e1|", "last|", false, "e1\nlast\n"},
      {"output longer than one read", "1", longLine, "", "|end|", false, longLine + "\nend\n"},
      // A Linux exit status keeps 8 bits: 259 ends as 3, and the wait ends with the process.
      {"an exit code of 259", "259", "", "", "gone|", false, "gone\n"},
  };
  for (const Case& c : cases) {
    Set("FAKE_COMPILER_EXIT", c.exitCode);
    Set("FAKE_COMPILER_STDOUT", c.out);
    Set("FAKE_COMPILER_STDERR", c.err);
    Set("FAKE_COMPILER_LAST", c.last);
    Set("FAKE_COMPILER_SLEEP_MS", c.last.empty() ? "" : "40");
    std::string text = "left over";
    EXPECT_EQ(vm->RunScriptCompiler("S", "Source/Scripts/", "Data/Scripts/", text), c.result) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
  }
}

TEST_F(ScriptCompilerLaunchTest, TheChildGetsNormalisedFoldersAsSingleArguments) {
  const std::string longList(300, 'a');
  const struct Case {
    const char* what;
    std::string imports, output, expected;
  } cases[] = {
      {"back slashes", "Temp\\Scripts\\", "Data\\Scripts\\", "S\n-f=QRNV_Ostrel_Flags.flg\n-i=Temp/Scripts/\n-o=Data/Scripts/\n"},
      {"a list", "Temp/;Source/Scripts/", "Out/", "S\n-f=QRNV_Ostrel_Flags.flg\n-i=Temp/;Source/Scripts/\n-o=Out/\n"},
      {"a list cut at 259", longList, "Out/", "S\n-f=QRNV_Ostrel_Flags.flg\n-i=" + std::string(259, 'a') + "\n-o=Out/\n"},
      {"a folder with blanks and a quote", "My \"Scripts\"/", "Out dir/",
       "S\n-f=QRNV_Ostrel_Flags.flg\n-i=My \"Scripts\"/\n-o=Out dir/\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    // Without a source the stand-in prints its arguments and fails.
    EXPECT_FALSE(vm->RunScriptCompiler("S", c.imports, c.output, text)) << c.what;
    EXPECT_EQ(text.rfind(c.expected, 0), 0u) << c.what << ": " << text;
  }
}

TEST_F(ScriptCompilerLaunchTest, ACompilerThatIsNotThereGivesOnlyItsMessage) {
  vm->SetFolders(nullptr, nullptr, "NoSuchFolder/");
  setenv("FAKE_COMPILER_EXIT", "0", 1);
  std::string text = "left over";
  EXPECT_FALSE(vm->RunScriptCompiler("S", "x", "y", text));
  EXPECT_EQ(text, "Unable to launch compiler");
}

// Our own compiler takes the editor's command line as it stands: folders with
// blanks, a list of imports, the flags file found in them.
TEST_F(ScriptCompilerLaunchTest, OurCompilerCompilesFromTheEditorsCommandLine) {
  vm->SetFolders(nullptr, nullptr, std::filesystem::path(TARNWICK_OSTREL_COMPILER).parent_path().string().c_str());
  std::filesystem::create_directories("Temp dir");
  std::filesystem::create_directories("My Scripts");
  std::filesystem::create_directories("Out dir");
  std::ofstream("My Scripts/QRNV_Ostrel_Flags.flg") << "Hidden 0\r\nConditional 1\r\n";
  std::ofstream("My Scripts/Base.osc") << "Scriptname Base\r\n";
  std::ofstream("Temp dir/S.osc") << "Scriptname S extends Base Hidden\r\nInt Function Twice(Int a)\r\n  Return a * 2\r\nEndFunction\r\n";
  std::string text = "left over";
  EXPECT_TRUE(vm->RunScriptCompiler("S", "Temp dir/;My Scripts/", "Out dir/", text)) << text;
  EXPECT_EQ(text, "");
  ASSERT_TRUE(std::filesystem::exists("Out dir/S.oex"));
  const auto written = std::filesystem::last_write_time("Out dir/S.oex");
  // A wrong name is one error line with its line and column, and the old file stays.
  std::ofstream("Temp dir/S.osc") << "Scriptname T\r\n";
  EXPECT_FALSE(vm->RunScriptCompiler("S", "Temp dir/;My Scripts/", "Out dir/", text));
  EXPECT_EQ(text, "Temp dir/S.osc(1,12): error: script name 'T' does not match the file name 'S'\n");
  EXPECT_EQ(std::filesystem::last_write_time("Out dir/S.oex"), written);
}

}  // namespace
