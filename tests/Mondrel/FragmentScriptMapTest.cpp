// Fragment scripts: the map's names, fragments and counters, the source it
// writes, and the external compiler started as a child process with its
// arguments as given (a stand-in compiler that echoes them and fails on
// "error").

#include "Mondrel/Script/FragmentScriptMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Mondrel/Script/MondrelVM.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A working folder with the script folders inside it and the stand-in compiler configured.
struct CompilerScope {
  TemporaryWorkingFolder folder;
  MondrelVM* vm = nullptr;
  CompilerScope() {
    MondrelVM::Start();
    vm = MondrelVM::GetSingleton();
    vm->SetFolders("Source/Scripts/", "Data/Scripts/", TARNWICK_FAKE_COMPILER_DIR);
    std::filesystem::create_directories("Source/Scripts");
    setenv("FAKE_COMPILER_LOG", (folder.GetPath() / "calls.log").c_str(), 1);
  }
  ~CompilerScope() {
    unsetenv("FAKE_COMPILER_LOG");
    vm->SetFolders(MondrelVM::kDefaultSourceFolder, MondrelVM::kDefaultCompiledFolder, MondrelVM::kDefaultCompilerFolder);
  }
  std::string Calls() const { return ReadFile(folder.GetPath() / "calls.log"); }
};

}  // namespace

TEST(FragmentScriptMap, FragmentsAreNamedFromTheFormsCounterAndCompared) {
  MRScript::FragmentScriptMap map;
  EXPECT_EQ(map.GetScriptName(0x100), "");
  EXPECT_FALSE(map.SetFragmentScript(0x100, ""));
  MRScript::FragmentEntry first = map.AddFragment(0x100);
  MRScript::FragmentEntry second = map.AddFragment(0x100);
  EXPECT_EQ(first.m_name, "Fragment_0");
  EXPECT_EQ(second.m_name, "Fragment_1");
  EXPECT_EQ(map.AddFragment(0x200).m_name, "Fragment_0");
  first.SetCode("Debug.Trace(\"a\")");
  MRScript::FragmentTable table{{3, first}};
  EXPECT_TRUE(map.FragmentsDiffer(0x100, table));
  map.SetFragments(0x100, table);
  EXPECT_FALSE(map.FragmentsDiffer(0x100, table));
  MRScript::FragmentTable copy;
  map.GetFragments(0x100, copy);
  EXPECT_EQ(copy, table);
  EXPECT_TRUE(map.SetFragmentScript(0x100, "PRKF_Sneaky_00000990"));
  EXPECT_FALSE(map.SetFragmentScript(0x100, "PRKF_Sneaky_00000990"));
  // A copy keeps the name and the fragments.
  map.CopyEntry(0x100, 0x300);
  EXPECT_EQ(map.GetScriptName(0x300), "PRKF_Sneaky_00000990");
  EXPECT_FALSE(map.FragmentsDiffer(0x300, table));
  EXPECT_EQ(MRScript::FragmentScriptMap::BuildSource("S", table),
            "ScriptName S\n; Fragment 3 Fragment_0\nFunction Fragment_0()\nDebug.Trace(\"a\")\nEndFunction\n");
  // Names that could leave the script folders are refused.
  EXPECT_FALSE(MRScript::FragmentScriptMap::IsValidScriptName("../x"));
  EXPECT_FALSE(MRScript::FragmentScriptMap::IsValidScriptName("a b"));
}

TEST(FragmentScriptMap, TheCompilerRunsAsAChildProcessWithItsArgumentsAsGiven) {
  CompilerScope scope;
  MRScript::FragmentScriptMap& map = scope.vm->GetFragmentScriptMap();
  const uint32_t form = 0x7E01;
  map.RemoveEntry(form);
  map.SetFragmentScript(form, "PRKF_Test_00007E01");
  MRScript::FragmentEntry fragment = map.AddFragment(form);
  fragment.SetCode("; fine");
  std::string message;
  EXPECT_TRUE(map.TestCompileFragments(form, {{0, fragment}}, message)) << message;
  EXPECT_NE(message.find("PRKF_Test_00007E01\n-f=QRNV_Ostrel_Flags.flg\n-i=Source/Scripts/temp/;Source/Scripts/\n"
                         "-o=Data/Scripts/\n"),
            std::string::npos)
      << message;
  // The temporary source is gone again.
  EXPECT_FALSE(std::filesystem::exists("Source/Scripts/temp/PRKF_Test_00007E01.osc"));
  fragment.SetCode("an error here");
  EXPECT_FALSE(map.TestCompileFragments(form, {{0, fragment}}, message));
  EXPECT_NE(message.find("error: the fragment does not compile"), std::string::npos) << message;
  // Saved sources are compiled from the source folder.
  map.SetFragments(form, {{0, fragment}});
  ASSERT_TRUE(map.CheckOutFragmentScript(form));
  ASSERT_TRUE(map.SaveFragmentScript(form, false));
  EXPECT_EQ(ReadFile("Source/Scripts/PRKF_Test_00007E01.osc"),
            MRScript::FragmentScriptMap::BuildSource("PRKF_Test_00007E01", {{0, fragment}}));
  EXPECT_FALSE(scope.vm->RunScriptCompiler("PRKF_Test_00007E01", scope.vm->GetSourceFolder(),
                                           scope.vm->GetCompiledFolder(), message));
  // A name with blanks and quotes stays one argument.
  EXPECT_FALSE(scope.vm->RunScriptCompiler("a \" -o=elsewhere", "x", "y", message));
  EXPECT_NE(message.find("a \" -o=elsewhere\n-f="), std::string::npos) << message;
  EXPECT_EQ(scope.Calls().size() > 0, true);
  // A compiler that is not there.
  scope.vm->SetFolders(nullptr, nullptr, "NoSuchFolder/");
  EXPECT_FALSE(scope.vm->RunScriptCompiler("S", "x", "y", message));
  EXPECT_EQ(message, "Unable to launch compiler");
  map.RemoveEntry(form);
}

TEST(FragmentScriptMap, RenamingTheFragmentScriptDeletesTheOldFiles) {
  CompilerScope scope;
  MRScript::FragmentScriptMap& map = scope.vm->GetFragmentScriptMap();
  const uint32_t form = 0x7E02;
  map.SetFragmentScript(form, "OldName");
  std::filesystem::create_directories("Data/Scripts");
  std::ofstream("Source/Scripts/OldName.osc") << "x";
  std::ofstream("Data/Scripts/OldName.oex") << "x";
  EXPECT_TRUE(map.SetFragmentScript(form, "NewName"));
  EXPECT_FALSE(std::filesystem::exists("Source/Scripts/OldName.osc"));
  EXPECT_FALSE(std::filesystem::exists("Data/Scripts/OldName.oex"));
  map.RemoveEntry(form);
}

TEST(FragmentScriptMap, ARenameWhoseNewSourceCannotBeWrittenKeepsTheOldScript) {
  CompilerScope scope;
  MRScript::FragmentScriptMap& map = scope.vm->GetFragmentScriptMap();
  const uint32_t form = 0x7E03;
  map.SetFragmentScript(form, "KeptName");
  MRScript::FragmentEntry fragment = map.AddFragment(form);
  fragment.SetCode("; kept");
  map.SetFragments(form, {{0, fragment}});
  std::filesystem::create_directories("Data/Scripts");
  std::ofstream("Source/Scripts/KeptName.osc") << "x";
  std::ofstream("Data/Scripts/KeptName.oex") << "x";
  std::filesystem::create_directories("Source/Scripts/Blocked.osc");  // no file can be written there
  EXPECT_FALSE(map.SetFragmentScript(form, "Blocked"));
  EXPECT_EQ(map.GetScriptName(form), "KeptName");
  EXPECT_TRUE(std::filesystem::exists("Source/Scripts/KeptName.osc"));
  EXPECT_TRUE(std::filesystem::exists("Data/Scripts/KeptName.oex"));
  EXPECT_FALSE(std::filesystem::exists("Source/Scripts/Blocked.osc.tmp"));
  // A save that cannot write leaves the old source whole.
  std::filesystem::create_directories("Source/Scripts/KeptName.osc.tmp");
  EXPECT_FALSE(map.SaveFragmentScript(form, false));
  EXPECT_EQ(ReadFile("Source/Scripts/KeptName.osc"), "x");
  std::filesystem::remove("Source/Scripts/KeptName.osc.tmp");
  // A rename that can write moves the fragments into the new source first.
  ASSERT_TRUE(map.SetFragmentScript(form, "Moved"));
  EXPECT_NE(ReadFile("Source/Scripts/Moved.osc").find("; kept"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("Source/Scripts/KeptName.osc"));
  map.RemoveEntry(form);
}
