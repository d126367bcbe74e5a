// The fragment script map: entries and fragment names, set and reload with
// and without a source, saves with their backup, test compiles on our own
// compiler, copy, rename and remap (a check-in's renumbering too), and the
// difference tests. Where a test counts the compiler's runs or reads its
// arguments it runs the stand-in compiler (it logs each run, echoes its
// arguments and fails on "error").

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "Mondrel/CompiledScriptDatabaseScope.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/RealScriptCompilerScope.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Fragments/PackageFragmentData.h"
#include "Mondrel/Script/Fragments/QuestFragmentData.h"
#include "Mondrel/misc/VersionControl/VersionControlCheckIn.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/QRNForms/Character/VLTPerk.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

namespace fs = std::filesystem;
using MRScript::FragmentScriptInfo;
using MRScript::FragmentScriptMap;
using Fragment = FragmentScriptInfo::Pointer;

constexpr uint32_t kPackageID = 0x7E20, kPerkID = 0x7E21, kQuestID = 0x7E22, kOtherPackageID = 0x7E23;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

Fragment Record(const std::string& script, const std::string& function, const std::string& code) {
  Fragment fragment(new FragmentScriptInfo(script, function, true));
  fragment->code = code;
  fragment->sourceLoaded = 1;
  return fragment;
}

// A source with text around its block, its next fragment index and one fragment.
std::string Source(uint32_t next, const char* function, const char* code) {
  return std::string("; notes\r\n") + MRScript::FragmentSystem::FragmentSourceFile::kBeginMarker + "\r\n" +
         ";NEXT FRAGMENT INDEX " + std::to_string(next) + "\r\n;BEGIN FRAGMENT " + function +
         "\r\nFunction " + function + "(Actor akActor)\r\n;BEGIN CODE\r\n" + code +
         "\r\n;END CODE\r\nEndFunction\r\n;END FRAGMENT\r\n" +
         MRScript::FragmentSystem::FragmentSourceFile::kEndMarker + "\r\n; after\r\n";
}

// Script folders inside a working folder with the base scripts' sources,
// our own compiler, three packages, a perk and a quest; the map is emptied
// before and after.
class FragmentScriptMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A script machine of its own: the script types a test loads go with it.
    hadMachine = MondrelVM::HasSingleton();
    if (hadMachine) MondrelVM::Destroy();
    MondrelVM::Create();
    vm = MondrelVM::GetSingleton();
    compiler = std::make_unique<RealScriptCompilerScope>();
    setenv("FAKE_COMPILER_LOG", (folder.GetPath() / "calls.log").c_str(), 1);
    map().Clear();
    for (auto [form, id, editorID] : {std::tuple<QRNForm*, uint32_t, const char*>{&package, kPackageID, "Nap"},
                                      {&perk, kPerkID, "Sneaky"},
                                      {&quest, kQuestID, "Main01"},
                                      {&other, kOtherPackageID, "Doze"}}) {
      form->SetFormID(id, false);
      form->SetEditorID(editorID);
    }
  }
  void TearDown() override {
    map().Clear();
    map().SetClock(nullptr);
    unsetenv("FAKE_COMPILER_LOG");
    compiler.reset();
    MondrelVM::Destroy();
    if (hadMachine) MondrelVM::Create();
  }
  FragmentScriptMap& map() { return vm->GetFragmentScriptMap(); }
  // The stand-in compiler from here on, for a test that counts its runs or reads its arguments.
  void UseStandInCompiler() { vm->SetFolders("Source/Scripts/", "Data/Scripts/", TARNWICK_FAKE_COMPILER_DIR); }
  std::string Calls() const { return ReadFile(folder.GetPath() / "calls.log"); }
  // The package's begin fragment, named by the map.
  Fragment NewBegin(uint32_t id, const char* code) {
    Fragment fragment;
    map().AddFragment(id, fragment);
    fragment->SetCode(code);
    map().AssignPackageFragments(id, fragment, nullptr, nullptr);
    return fragment;
  }
  Fragment Begin(uint32_t id) {
    Fragment begin, end, change;
    map().GetPackageFragments(id, begin, end, change);
    return begin;
  }

  TemporaryWorkingFolder folder;
  MondrelVM* vm = nullptr;
  std::unique_ptr<RealScriptCompilerScope> compiler;
  bool hadMachine = false;
  QRNPackage package, other;
  VLTPerk perk;
  QRNQuest quest;
};

}  // namespace

TEST_F(FragmentScriptMapTest, NewFragmentsAreNamedFromTheIndexAndAReloadedSourceSetsIt) {
  Fragment first, second, none;
  map().AddFragment(kPackageID, first);
  map().AddFragment(kPackageID, second);
  map().AddFragment(0x7FFFF0, none);  // no such form
  ASSERT_TRUE(first && second);
  EXPECT_EQ(none.Get(), nullptr);
  EXPECT_EQ(first->functionName, "Fragment_0");
  EXPECT_EQ(second->functionName, "Fragment_1");
  EXPECT_EQ(first->scriptName, "PF_Nap_00007E20");
  EXPECT_EQ(first->present, 1);
  EXPECT_EQ(first->sourceLoaded, 1);
  EXPECT_EQ(map().GetScriptName(kPackageID), "PF_Nap_00007E20");

  // With a source: loaded copies with the file's code, a function the file
  // lacks with the warning, and the file's index.
  WriteFile("Source/Scripts/PF_Nap_00007E20.osc", Source(7, "Fragment_2", "Debug.Trace(\"file\")"));
  const Fragment begin = Record("PF_Nap_00007E20", "Fragment_2", ";CODE NOT LOADED");
  begin->sourceLoaded = 0;
  const Fragment end = Record("PF_Nap_00007E20", "Fragment_5", ";CODE NOT LOADED");
  map().SetPackageFragments(kPackageID, "PF_Nap_00007E20", begin, end, nullptr);
  Fragment loadedBegin, loadedEnd, change;
  ASSERT_TRUE(map().GetPackageFragments(kPackageID, loadedBegin, loadedEnd, change));
  ASSERT_TRUE(loadedBegin && loadedEnd);
  EXPECT_NE(loadedBegin.Get(), begin.Get());
  EXPECT_EQ(loadedBegin->code, "Debug.Trace(\"file\")\r\n");
  EXPECT_EQ(loadedBegin->sourceLoaded, 1);
  EXPECT_EQ(loadedEnd->sourceLoaded, 0);
  EXPECT_EQ(loadedEnd->code.rfind(";WARNING: Unable to load fragment source from function Fragment_5", 0), 0u);
  EXPECT_EQ(change.Get(), nullptr);
  Fragment next;
  map().AddFragment(kPackageID, next);
  EXPECT_EQ(next->functionName, "Fragment_7");

  // Without a source the given records are kept as they are.
  map().SetPackageFragments(0x7E30, "PF_Nowhere_00007E30", begin, nullptr, nullptr);
  EXPECT_EQ(Begin(0x7E30).Get(), begin.Get());
  // An entry of another kind is left alone; the other kind's Get finds nothing.
  FragmentScriptMap::KeyedFragments points;
  points.Set(3, begin);
  map().SetPerkFragments(kPackageID, "PRKF_X", points);
  EXPECT_EQ(map().GetScriptName(kPackageID), "PF_Nap_00007E20");
  EXPECT_FALSE(map().GetPerkFragments(kPackageID, points));
  EXPECT_TRUE(points.IsEmpty());
  // Assigned records are shared: a later SetCode shows in the map.
  const Fragment assigned = Record("PF_Nap_00007E20", "Fragment_7", "a");
  map().AssignPackageFragments(kPackageID, assigned, nullptr, nullptr);
  assigned->SetCode("b");
  EXPECT_EQ(Begin(kPackageID)->code, "b");
  // A reload reads the file again into fresh copies.
  map().ReloadFragments(kPackageID);
  EXPECT_NE(Begin(kPackageID).Get(), assigned.Get());
  EXPECT_EQ(Begin(kPackageID)->sourceLoaded, 0);  // Fragment_7 is not in the file
  map().RemoveFormFragments(kPackageID);
  EXPECT_FALSE(map().HasEntry(kPackageID));
  EXPECT_TRUE(fs::exists("Source/Scripts/PF_Nap_00007E20.osc"));
}

TEST_F(FragmentScriptMapTest, AGeneratedNameSkipsCachedSourcesAndANameThatIsNoScriptNameNeverBecomesAPath) {
  FragmentScriptMap::DataPointer created;
  map().CreateFragmentScript(0x7FFFF0, "", created);
  EXPECT_EQ(created.Get(), nullptr);
  map().SetQuestFragments(0x7E31, "QF_Main01_00007E22", {});  // caches that name's source
  map().CreateFragmentScript(kQuestID, "", created);
  ASSERT_NE(created.Get(), nullptr);
  EXPECT_EQ(created->scriptName, "QF_Main01_00007E22_1");
  EXPECT_EQ(created->GetFormType(), 77u);

  ReportCapture capture;
  WriteFile("Source/Evil.osc", Source(3, "Fragment_0", "x"));
  const Fragment begin = Record("../Evil", "Fragment_0", ";CODE NOT LOADED");
  map().SetPackageFragments(kPackageID, "../Evil", begin, nullptr, nullptr);
  map().SetPackageFragments(kPackageID, "../Evil", begin, nullptr, nullptr);
  EXPECT_EQ(capture.Count("Fragment script name '../Evil' on Nap (00007E20) is not a valid script name; its source "
                          "is not used.",
                          int(WarningCategory::Scripts)),
            1);
  EXPECT_EQ(map().GetScriptName(kPackageID), "../Evil");  // kept for saving
  EXPECT_EQ(Begin(kPackageID).Get(), begin.Get());        // not read from the file
  EXPECT_EQ(map().GetCachedSource("../Evil").Get(), nullptr);
  EXPECT_FALSE(map().SaveFragmentScript(kPackageID, true));
  EXPECT_FALSE(map().CheckOutFragmentScript(kPackageID));
  EXPECT_FALSE(map().RenameFragmentScript(kQuestID, "a/b"));
  EXPECT_EQ(map().GetScriptName(kQuestID), "QF_Main01_00007E22_1");
  std::string text;
  EXPECT_FALSE(map().TestCompilePackageFragments(kPackageID, begin, nullptr, nullptr, text));
  EXPECT_EQ(ReadFile("Source/Evil.osc"), Source(3, "Fragment_0", "x"));
  // Nothing was compiled.
  EXPECT_TRUE(fs::is_empty("Data/Scripts"));
}

TEST_F(FragmentScriptMapTest, ASaveThatFailsValidationBacksTheSourceUpWithBothTexts) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 15;
  when.tm_min = 6;
  when.tm_sec = 7;
  when.tm_isdst = -1;
  const std::time_t stamp = std::mktime(&when);
  map().SetClock([stamp] { return stamp; });
  const char* backup = "Source/Scripts/Backup/PF_Nap_00007E20_BACKUP_03042026_030607PM.osc";
  struct Case {
    bool sourceExists;
    std::string box;
  };
  const Case cases[] = {
      {true, std::string("Fragments on Nap (00007E20) failed validation, a backup has been made at:\n") + backup},
      {false, "Fragments on Nap (00007E20) failed validation, and a backup could NOT be made. Affected file:\n"
              "Source/Scripts/PF_Nap_00007E20.osc"},
  };
  for (const Case& c : cases) {
    map().Clear();
    fs::remove_all("Source/Scripts");
    fs::create_directories("Source/Scripts");
    if (c.sourceExists) WriteFile("Source/Scripts/PF_Nap_00007E20.osc", Source(1, "Fragment_0", "old"));
    // Two fragments of one function fail validation.
    Fragment begin, end;
    map().AddFragment(kPackageID, begin);
    begin->SetCode("Debug.Trace(\"a\")");
    end = Record("PF_Nap_00007E20", begin->functionName, "Debug.Trace(\"b\")");
    map().AssignPackageFragments(kPackageID, begin, end, nullptr);
    MessageBoxRecorder boxes;
    EXPECT_TRUE(map().SaveFragmentScript(kPackageID, true));
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].text, c.box);
    EXPECT_EQ(boxes.m_boxes[0].caption, "Ostrel Fragment Error");
    EXPECT_EQ(fs::exists(backup), c.sourceExists);
    if (c.sourceExists) {
      EXPECT_EQ(ReadFile(backup), Source(1, "Fragment_0", "old"));
    }
    // The source is written anyway (one function: the later fragment's code), keeping the text around its block.
    const std::string written = ReadFile("Source/Scripts/PF_Nap_00007E20.osc");
    EXPECT_NE(written.find("Debug.Trace(\"b\")"), std::string::npos) << written;
    EXPECT_EQ(written.rfind(c.sourceExists ? "; notes\r\n" : ";BEGIN FRAGMENT CODE", 0), 0u) << written;
    // A valid save shows nothing.
    map().AssignPackageFragments(kPackageID, begin, nullptr, nullptr);
    MessageBoxRecorder quiet;
    EXPECT_TRUE(map().SaveFragmentScript(kPackageID, true));
    EXPECT_TRUE(quiet.m_boxes.empty());
  }
  EXPECT_FALSE(map().SaveFragmentScript(0x7FFFF0, true));
}

TEST_F(FragmentScriptMapTest, TestCompilesBuildTheKindsSourceInTheTemporaryFolderAndCheckTheKind) {
  Fragment begin;
  map().AddFragment(kPackageID, begin);
  begin->SetCode("; fine");
  Fragment point;
  map().AddFragment(kPerkID, point);
  point->SetCode("; fine too");
  FragmentScriptMap::KeyedFragments points;
  points.Set(3, point);
  Fragment log;
  map().AddFragment(kQuestID, log);
  log->SetCode("; stage");
  FragmentScriptMap::StageTable stages;
  MRScript::FragmentSystem::StageFragments::Pointer stage(new MRScript::FragmentSystem::StageFragments());
  stage->logEntries.Set(0, log);
  stages.Set(10, stage);
  VLTRefAlias hero(&quest, 0);
  hero.SetName("Sample Hero");
  const FragmentScriptMap::QuestAliases aliases{&hero};
  // The alias property takes its type from the compiled alias script.
  CompiledScriptDatabaseScope database;
  std::string output;
  ASSERT_TRUE(RealScriptCompilerScope::CompileAliasScripts(output)) << output;

  struct Case {
    const char* what;
    std::function<bool(std::string&)> compile;
    const char* name;      // the compiled script, null for a kind mismatch
    Fragment fragment;     // the fragment whose code an error then breaks
    const char* mismatch;  // the message of a mismatch
  };
  const Case cases[] = {
      {"package", [&](std::string& t) { return map().TestCompilePackageFragments(kPackageID, begin, nullptr, nullptr, t); },
       "PF_Nap_00007E20", begin, nullptr},
      {"perk", [&](std::string& t) { return map().TestCompilePerkFragments(kPerkID, points, t); },
       "PRKF_Sneaky_00007E21", point, nullptr},
      {"quest", [&](std::string& t) { return map().TestCompileQuestFragments(kQuestID, aliases, stages, t); },
       "QF_Main01_00007E22", log, nullptr},
      {"topic info", [&](std::string& t) { return map().TestCompileTopicInfoFragments(kPackageID, begin, nullptr, t); },
       nullptr, nullptr, "Internal error: Form ID is not a topic info form ID"},
      {"package", [&](std::string& t) { return map().TestCompilePackageFragments(kPerkID, begin, nullptr, nullptr, t); },
       nullptr, nullptr, "Internal error: Form ID is not a package form ID"},
      {"scene", [&](std::string& t) { return map().TestCompileSceneFragments(kPackageID, begin, nullptr, {}, {}, t); },
       nullptr, nullptr, "Internal error: Form ID is not a scene form ID"},
      {"perk", [&](std::string& t) { return map().TestCompilePerkFragments(kQuestID, points, t); }, nullptr, nullptr,
       "Internal error: Form ID is not a perk form ID"},
      {"quest", [&](std::string& t) { return map().TestCompileQuestFragments(kPerkID, aliases, stages, t); }, nullptr,
       nullptr, "Internal error: Form ID is not a quest form ID"},
  };
  for (const Case& c : cases) {
    std::string text;
    if (c.name == nullptr) {
      EXPECT_FALSE(c.compile(text)) << c.what;
      EXPECT_EQ(text, c.mismatch);
      continue;
    }
    // The saved source's block holds a fragment that does not compile: the
    // compiler reads the temporary source first, whose block holds the edits.
    const std::string saved = std::string("Source/Scripts/") + c.name + ".osc";
    WriteFile(saved, Source(1, "Fragment_9", "an error"));
    RealScriptCompilerScope::Mark();
    EXPECT_TRUE(c.compile(text)) << c.what << ": " << text;
    EXPECT_TRUE(RealScriptCompilerScope::Compiled(c.name)) << c.what;
    EXPECT_FALSE(fs::exists(std::string("Source/Scripts/temp/") + c.name + ".osc"));
    EXPECT_EQ(ReadFile(saved), Source(1, "Fragment_9", "an error"));  // nothing saved
    // The edited fragment is what was compiled: an error in it fails with the compiler's messages.
    const std::string code = c.fragment->code;
    c.fragment->SetCode("an error");
    RealScriptCompilerScope::Mark();
    EXPECT_FALSE(c.compile(text)) << c.what;
    EXPECT_NE(text.find(c.name), std::string::npos) << text;
    EXPECT_FALSE(RealScriptCompilerScope::Compiled(c.name)) << c.what;
    c.fragment->SetCode(code);
    fs::remove(saved);
  }
  // A temporary file that cannot be written.
  std::string text;
  fs::create_directories("Source/Scripts/temp/PF_Nap_00007E20.osc.tmp");
  EXPECT_FALSE(map().TestCompilePackageFragments(kPackageID, begin, nullptr, nullptr, text));
  EXPECT_EQ(text, "Unable to write source to temporary location");
}

TEST_F(FragmentScriptMapTest, CopyRenameAndRemapMoveTheScriptOnlyOnceTheNewSourceIsWritten) {
  UseStandInCompiler();
  WriteFile("Source/Scripts/PF_Nap_00007E20.osc", Source(4, "Fragment_0", "; kept"));
  map().SetPackageFragments(kPackageID, "PF_Nap_00007E20", Record("PF_Nap_00007E20", "Fragment_0", ""), nullptr,
                            nullptr);
  WriteFile("Data/Scripts/PF_Nap_00007E20.oex", "x");

  // A copied form (the form model's copy hook) gets its own script with
  // retargeted copies and the text around the block.
  ASSERT_NE(QRNFormEditorHooks::Get().m_copyFormScripts, nullptr);
  QRNFormEditorHooks::Get().m_copyFormScripts(&package, &other);
  EXPECT_EQ(map().GetScriptName(kOtherPackageID), "PF_Doze_00007E23");
  ASSERT_TRUE(Begin(kOtherPackageID));
  EXPECT_EQ(Begin(kOtherPackageID)->scriptName, "PF_Doze_00007E23");
  EXPECT_EQ(Begin(kOtherPackageID)->code, "; kept\r\n");
  const std::string copied = ReadFile("Source/Scripts/PF_Doze_00007E23.osc");
  EXPECT_EQ(copied.rfind("; notes\r\n", 0), 0u) << copied;
  EXPECT_NE(copied.find(";NEXT FRAGMENT INDEX 4\r\n"), std::string::npos) << copied;
  // The copy's script is compiled once, after its bound scripts were copied too.
  const auto compiles = [this](const std::string& name) {
    const std::string calls = Calls();
    int count = 0;
    for (size_t at = calls.find(name + " "); at != std::string::npos; at = calls.find(name + " ", at + 1)) ++count;
    return count;
  };
  EXPECT_EQ(compiles("PF_Doze_00007E23"), 1) << Calls();
  EXPECT_EQ(map().GetScriptName(kPackageID), "PF_Nap_00007E20");

  // Renaming to the same name, or to one whose source cannot be written, deletes nothing.
  fs::create_directories("Source/Scripts/Blocked.osc");
  for (const char* name : {"PF_Nap_00007E20", "pf_nap_00007e20", "Blocked", ""}) {
    const Fragment before = Begin(kPackageID);
    EXPECT_FALSE(map().RenameFragmentScript(kPackageID, name)) << name;
    EXPECT_EQ(map().GetScriptName(kPackageID), "PF_Nap_00007E20");
    EXPECT_EQ(Begin(kPackageID).Get(), before.Get());
    EXPECT_TRUE(fs::exists("Source/Scripts/PF_Nap_00007E20.osc"));
    EXPECT_TRUE(fs::exists("Data/Scripts/PF_Nap_00007E20.oex"));
  }
  EXPECT_FALSE(map().RenameFragmentScript(0x7FFFF0, "Anything"));
  // A save that cannot write leaves the old source whole.
  const std::string old = ReadFile("Source/Scripts/PF_Nap_00007E20.osc");
  fs::create_directories("Source/Scripts/PF_Nap_00007E20.osc.tmp");
  EXPECT_FALSE(map().SaveFragmentScript(kPackageID, true));
  EXPECT_EQ(ReadFile("Source/Scripts/PF_Nap_00007E20.osc"), old);
  fs::remove("Source/Scripts/PF_Nap_00007E20.osc.tmp");
  // A rename that writes moves the fragments and removes the old script.
  ASSERT_TRUE(map().RenameFragmentScript(kPackageID, "PF_Moved"));
  EXPECT_EQ(compiles("PF_Moved"), 1) << Calls();
  EXPECT_EQ(Begin(kPackageID)->scriptName, "PF_Moved");
  EXPECT_NE(ReadFile("Source/Scripts/PF_Moved.osc").find("; kept"), std::string::npos);
  EXPECT_FALSE(fs::exists("Source/Scripts/PF_Nap_00007E20.osc"));
  EXPECT_FALSE(fs::exists("Data/Scripts/PF_Nap_00007E20.oex"));
  EXPECT_EQ(map().GetCachedSource("PF_Nap_00007E20").Get(), nullptr);

  // Remapping moves the fragments to the new form under a generated name.
  map().RemoveFormFragments(kOtherPackageID);
  FragmentScriptMap::FormIDTable forms;
  forms.Set(kPackageID, kOtherPackageID);
  forms.Set(0x7FFFF0, kPackageID);  // no entry: skipped
  FragmentScriptMap::NameTable renamed;
  renamed.Set("stale", "entry");
  const size_t callsBeforeRemap = Calls().size();
  map().RemapFragmentScripts(forms, renamed);
  ASSERT_EQ(renamed.GetCount(), 1u);
  ASSERT_NE(renamed.Find("PF_Moved"), nullptr);
  const std::string target = *renamed.Find("PF_Moved");
  EXPECT_EQ(target.rfind("PF_Doze_00007E23", 0), 0u) << target;
  EXPECT_FALSE(map().HasEntry(kPackageID));
  EXPECT_EQ(map().GetScriptName(kOtherPackageID), target);
  EXPECT_EQ(Calls().substr(callsBeforeRemap).rfind(target + " ", 0), 0u) << Calls();
  EXPECT_FALSE(fs::exists("Source/Scripts/PF_Moved.osc"));
  EXPECT_NE(ReadFile("Source/Scripts/" + target + ".osc").find("; kept"), std::string::npos);
}

// A check-in that gives a form of the plugin a master ID moves its fragment
// script to that ID under the name made from it (the new source written, the
// old one gone); one that puts the old IDs back moves it back.
TEST_F(FragmentScriptMapTest, ACheckInsRenumberingMovesTheFragmentScriptToTheNewIDAndBack) {
  constexpr uint32_t kPluginID = 0x01000820, kOtherPluginID = 0x01000821;
  constexpr uint32_t kMasterID = 0x00000900, kOtherMasterID = 0x00000901;
  package.SetFormID(kPluginID, false);
  other.SetFormID(kOtherPluginID, false);
  const std::string pluginName = "PF_Nap_01000820";
  WriteFile("Source/Scripts/" + pluginName + ".osc", Source(1, "Fragment_0", "; kept"));
  map().SetPackageFragments(kPluginID, pluginName, Record(pluginName, "Fragment_0", ""), nullptr, nullptr);
  ASSERT_EQ(map().GetScriptName(kPluginID), pluginName);

  // The check-in gives both forms master IDs, then every form of its list follows.
  package.SetFormID(kMasterID, false);
  other.SetFormID(kOtherMasterID, false);
  VersionControlCheckIn::ApplyIDRemapToForms({&package, &other},
                                             {{kPluginID, kMasterID}, {kOtherPluginID, kOtherMasterID}});
  EXPECT_FALSE(map().HasEntry(kPluginID));
  EXPECT_FALSE(map().HasEntry(kOtherMasterID));
  const std::string masterName = map().GetScriptName(kMasterID);
  EXPECT_EQ(masterName.rfind("PF_Nap_00000900", 0), 0u) << masterName;
  EXPECT_FALSE(fs::exists("Source/Scripts/" + pluginName + ".osc"));
  EXPECT_NE(ReadFile("Source/Scripts/" + masterName + ".osc").find("; kept"), std::string::npos);

  // A check-in that did not write puts the old IDs back, and the script with them.
  package.SetFormID(kPluginID, false);
  other.SetFormID(kOtherPluginID, false);
  VersionControlCheckIn::ApplyIDRemapToForms({&package, &other},
                                             {{kMasterID, kPluginID}, {kOtherMasterID, kOtherPluginID}});
  EXPECT_FALSE(map().HasEntry(kMasterID));
  const std::string backName = map().GetScriptName(kPluginID);
  EXPECT_EQ(backName.rfind(pluginName, 0), 0u) << backName;
  EXPECT_FALSE(fs::exists("Source/Scripts/" + masterName + ".osc"));
  EXPECT_NE(ReadFile("Source/Scripts/" + backName + ".osc").find("; kept"), std::string::npos);
}

TEST_F(FragmentScriptMapTest, TheDifferenceTestsCompareSlotsTablesPhasesStagesAndAliases) {
  using namespace MRScript::FragmentSystem;
  const Fragment a = Record("S", "Fragment_0", "a");
  const Fragment sameAsA = Record("s", "FRAGMENT_0", "A");
  const Fragment b = Record("S", "Fragment_1", "b");
  // Without an entry, anything given differs.
  EXPECT_FALSE(map().TopicInfoFragmentsDiffer(0x7E40, nullptr, nullptr));
  EXPECT_TRUE(map().TopicInfoFragmentsDiffer(0x7E40, nullptr, a));
  EXPECT_FALSE(map().PerkFragmentsDiffer(0x7E40, {}));
  EXPECT_FALSE(map().QuestAliasesDiffer(0x7E40, {}));

  map().SetTopicInfoFragments(0x7E40, "S", a, nullptr);
  map().SetPackageFragments(0x7E41, "S", nullptr, a, b);
  FragmentScriptMap::KeyedFragments points;
  points.Set(1, a);
  points.Set(2, b);
  map().SetPerkFragments(0x7E42, "S", points);
  PhaseFragments::Pointer phase(new PhaseFragments());
  phase->begin = a;
  FragmentScriptMap::PhaseTable phases;
  phases.Set(0, phase);
  map().SetSceneFragments(0x7E43, "S", nullptr, nullptr, points, phases);
  StageFragments::Pointer stage(new StageFragments());
  stage->logEntries.Set(0, a);
  FragmentScriptMap::StageTable stages;
  stages.Set(10, stage);
  map().SetQuestFragments(0x7E44, "S", stages);

  FragmentScriptMap::KeyedFragments reordered;
  reordered.Set(2, b);
  reordered.Set(1, sameAsA);
  FragmentScriptMap::KeyedFragments fewer;
  fewer.Set(1, a);
  FragmentScriptMap::KeyedFragments otherKey;
  otherKey.Set(1, a);
  otherKey.Set(3, b);
  PhaseFragments::Pointer endedPhase(new PhaseFragments());
  endedPhase->begin = a;
  endedPhase->end = b;
  FragmentScriptMap::PhaseTable changedPhases;
  changedPhases.Set(0, endedPhase);
  StageFragments::Pointer twoLogs(new StageFragments());
  twoLogs->logEntries.Set(0, a);
  twoLogs->logEntries.Set(1, b);
  FragmentScriptMap::StageTable changedStages;
  changedStages.Set(10, twoLogs);
  FragmentScriptMap::StageTable movedStages;
  movedStages.Set(20, stage);

  struct Case {
    const char* what;
    bool differs;
    bool expected;
  };
  const Case cases[] = {
      {"topic info: equal ignoring case", map().TopicInfoFragmentsDiffer(0x7E40, sameAsA, nullptr), false},
      {"topic info: a stored null wants null", map().TopicInfoFragmentsDiffer(0x7E40, a, b), true},
      {"topic info: a stored fragment wants one", map().TopicInfoFragmentsDiffer(0x7E40, nullptr, nullptr), true},
      {"topic info: other code", map().TopicInfoFragmentsDiffer(0x7E40, Record("S", "Fragment_0", "c"), nullptr), true},
      {"package: equal", map().PackageFragmentsDiffer(0x7E41, nullptr, a, b), false},
      {"package: change differs", map().PackageFragmentsDiffer(0x7E41, nullptr, a, a), true},
      {"package: kind mismatch counts as no entry", map().PackageFragmentsDiffer(0x7E40, nullptr, nullptr, nullptr),
       false},
      {"perk: same entries in another order", map().PerkFragmentsDiffer(0x7E42, reordered), false},
      {"perk: fewer entries", map().PerkFragmentsDiffer(0x7E42, fewer), true},
      {"perk: another key", map().PerkFragmentsDiffer(0x7E42, otherKey), true},
      {"scene: equal", map().SceneFragmentsDiffer(0x7E43, nullptr, nullptr, points, phases), false},
      {"scene: a phase's end", map().SceneFragmentsDiffer(0x7E43, nullptr, nullptr, points, changedPhases), true},
      {"scene: actions", map().SceneFragmentsDiffer(0x7E43, nullptr, nullptr, fewer, phases), true},
      {"scene: begin", map().SceneFragmentsDiffer(0x7E43, a, nullptr, points, phases), true},
      {"quest: equal", map().QuestFragmentsDiffer(0x7E44, stages), false},
      {"quest: another log entry", map().QuestFragmentsDiffer(0x7E44, changedStages), true},
      {"quest: another stage", map().QuestFragmentsDiffer(0x7E44, movedStages), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.differs, c.expected) << c.what;

  // Aliases: the sanitized name with the type the editor's script machine
  // names for the alias kind ("None" while it has no such type; the program
  // tests see the sample's types).
  const auto typeName = [this](uint32_t typeID) {
    const QXScriptObjectTypeInfo::Pointer type = vm->GetScriptObjectTypeByID(typeID);
    return type ? std::string(type->GetName().c_str()) : std::string("None");
  };
  VLTRefAlias hero(&quest, 0);
  hero.SetName("Sample Hero");
  VLTLocAlias town(&quest, 1);
  town.SetName("Town");
  map().AssignQuestAliases(kQuestID, {&hero, &town});
  const auto data = map().GetFragmentData(kQuestID);
  ASSERT_TRUE(data);
  const auto* questData = MRScript::FragmentSystem::NarrowTo<QuestFragmentData>(*data);
  ASSERT_NE(questData, nullptr);
  ASSERT_NE(questData->aliasTypes.Find("Sample_Hero"), nullptr);
  EXPECT_EQ(*questData->aliasTypes.Find("Sample_Hero"), typeName(137));
  ASSERT_NE(questData->aliasTypes.Find("Town"), nullptr);
  EXPECT_EQ(*questData->aliasTypes.Find("Town"), typeName(138));
  EXPECT_FALSE(map().QuestAliasesDiffer(kQuestID, {&town, &hero}));
  EXPECT_TRUE(map().QuestAliasesDiffer(kQuestID, {&hero}));
  town.SetName("Village");
  EXPECT_TRUE(map().QuestAliasesDiffer(kQuestID, {&hero, &town}));
}

TEST_F(FragmentScriptMapTest, TheCompilerRunsAsAChildProcessWithItsArgumentsAsGiven) {
  UseStandInCompiler();
  std::string message;
  WriteFile("Source/Scripts/PRKF_Test_00007E01.osc", "an error");
  EXPECT_FALSE(vm->RunScriptCompiler("PRKF_Test_00007E01", vm->GetSourceFolder(), vm->GetCompiledFolder(), message));
  EXPECT_NE(message.find("PRKF_Test_00007E01\n-f=QRNV_Ostrel_Flags.flg\n-i=Source/Scripts/\n-o=Data/Scripts/\n"),
            std::string::npos)
      << message;
  // A name with blanks and quotes stays one argument.
  EXPECT_FALSE(vm->RunScriptCompiler("a \" -o=elsewhere", "x", "y", message));
  EXPECT_NE(message.find("a \" -o=elsewhere\n-f="), std::string::npos) << message;
  EXPECT_FALSE(Calls().empty());
  // A compiler that is not there.
  vm->SetFolders(nullptr, nullptr, "NoSuchFolder/");
  EXPECT_FALSE(vm->RunScriptCompiler("S", "x", "y", message));
  EXPECT_EQ(message, "Unable to launch compiler");
}

TEST(FragmentScriptNames, OnlyLettersDigitsAndUnderscoresUpTo259CharactersAreScriptNames) {
  const struct {
    std::string name;
    bool valid;
  } cases[] = {{"PF_Nap_00000900", true}, {std::string(259, 'a'), true}, {std::string(260, 'a'), false},
               {"", false},               {"../x", false},                {"a b", false},
               {"a.osc", false},          {"C:\\x", false}};
  for (const auto& c : cases) EXPECT_EQ(FragmentScriptMap::IsValidScriptName(c.name), c.valid) << c.name;
}
