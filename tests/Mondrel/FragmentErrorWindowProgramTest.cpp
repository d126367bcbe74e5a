// A form window whose OK compiled a fragment that our own compiler refuses,
// closed while the Script Errors window is open: the package, perk, topic
// info and scene windows each go (the error window with them, or when it is
// answered), and the editor then closes cleanly. The typed fragment reached
// the source.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleScripts.h"

namespace {

// Refused by the compiler: the variable is declared nowhere.
const std::string kBrokenCode = "Debug.Trace(NoSuchVariable)";

// The quest window opened from the Object Window (on the quest list) and its tab of that kind shown.
std::string OpenQuestTab(int kind) {
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  std::string keys;
  for (int other = QRNQuestEditor::kDataTab + 1; other <= kind; ++other) {
    if (QRNQuestEditor::GetTabTable()[other].m_setup != nullptr) keys += "key|" + quest + "|1777|39\nsleep|300\n";
  }
  return OpenSampleFormScript("SampleQUST", quest) + keys;
}

}  // namespace

TEST(FragmentErrorWindowProgram, AFormWindowClosedWhileItsCompileErrorsShowGoesAndTheEditorClosesCleanly) {
  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  const std::string perk = kFormFactoryDescriptions[kFormTypePERK].displayName;
  const std::string info = kFormFactoryDescriptions[kFormTypeINFO].displayName;
  const std::string package = "组件";
  const std::string sceneData = "场景数据";
  const std::string errors = "Script Errors";
  struct Case {
    const char* what;
    uint32_t category;
    std::string steps;   // up to the OK that compiles
    std::string closed;  // the window closed while the error window is open
    bool errorsStay;     // the error window stays until it is answered
  };
  std::string packagePage = "sleep|300\n";
  for (int i = 0; i < 4; ++i) packagePage += "key|" + package + "|1777|39\n";
  const Case cases[] = {
      {"package", 47,
       OpenSamplePackageScript(SampleData::kSampleScriptPackage) + packagePage + "sleep|300\nsettext|" + package +
           "|5463#0|" + kBrokenCode + "\nclick|" + package + "|1\n",
       package, false},
      {"perk", 39,
       OpenSampleFormScript("SamplePERK", perk) + "notify|" + perk + "|2447|-3|1\nwait|Perk Entry\n"
           "choose|Perk Entry|1170|Activate\nsettext|Perk Entry|5463|" + kBrokenCode + "\n"
           "click|Perk Entry|1\ngone|Perk Entry\nclick|" + perk + "|1\n",
       perk, false},
      {"topic info", IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory(),
       OpenQuestTab(QRNQuestEditor::kFirstDialogueTab) + "select|" + quest + "|5338|0\nsleep|300\n"
           "select|" + quest + "|1448|0\nsleep|300\nselect|" + quest + "|1449|0\nsleep|300\nkey|" + quest +
           "|1449|13\nwait|" + info + "\nsleep|300\nsettext|" + info + "|5463#0|" +
           kBrokenCode + "\nclick|" + info + "|1\n",
       info, true},
      // Ticking "show all text" reads the scene page back, and so commits its fragments.
      {"scene", IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory(),
       OpenQuestTab(QRNQuestEditor::kScenesTab) + "select|" + quest + "|5388|0\nsleep|500\nclick|" + quest +
           "|5399\nwait|" + sceneData + "\nsettext|" + sceneData + "|5463|" + kBrokenCode + "\nclick|" + sceneData +
           "|1\ngone|" + sceneData + "\nclick|" + quest + "|5407\n",
       quest, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    const std::filesystem::path run = root / "run";
    const std::filesystem::path sources = root / "Source/Scripts";
    ASSERT_TRUE(PrepareScriptRunFolder(root));
    std::ofstream(run / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=" << c.category << "\r\n";
    const std::string script = "boxes|no\nboxlog|" + (run / "boxes.txt").string() + "\n" + c.steps +
                               "wait|" + errors + "\n"
                               "text|" + errors + "|5542|" + (run / "errors.txt").string() + "\n"
                               "close|" + c.closed + "\n"
                               "gone|" + c.closed + "\n" +
                               (c.errorsStay ? "click|" + errors + "|1\n" : std::string()) +
                               "gone|" + errors + "\n"
                               "sleep|500\n"
                               "close|" + main + "\n";
    EXPECT_EQ(RunEditorWithScript(run, script), 0) << ReadWholeFile(run / "EditorWarnings.txt");
    EXPECT_NE(ReadWholeFile(run / "errors.txt").find("NoSuchVariable"), std::string::npos)
        << ReadWholeFile(run / "errors.txt");
    bool written = false;
    for (const auto& entry : std::filesystem::directory_iterator(sources)) {
      written = written || ReadWholeFile(entry.path()).find(kBrokenCode) != std::string::npos;
    }
    EXPECT_TRUE(written);
  }
}
