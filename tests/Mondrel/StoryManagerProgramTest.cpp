// The sample event node in the running editor: its story manager window
// opens from the Object Window and shows the tree; the sample quest is
// removed from the quest node, added back through "Add Quests", given a
// reset time of half a day, and the saved plugin holds the quest node with
// the quest and its 12 hours; the quest stage texts export, and an edited
// stage text file imported is saved with the quest.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

// A four-byte sub-record as saved (little-endian).
std::string Word(const char (&code)[5], uint32_t value) {
  // The explicit length 4 leaves out the array's terminator, so the code is followed directly by
  // its size.
  std::string out(code, 4);
  // The two size bytes hold 4, low byte first. The length is passed because the second byte is
  // zero and would otherwise end the string early.
  out += std::string("\x04\x00", 2);
  // Low byte first: 0x41400000, the bits of 12.0f, becomes 00 00 40 41.
  for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
  return out;
}

}  // namespace

// Everything the editor does is written down beforehand as one script of text lines. The editor
// runs it to the end, and the checks then compare the files it left in the temporary folder: tree
// dumps, the box log, the exported stages and the saved plugin.
TEST(StoryManagerProgram, TheSampleQuestLeavesTheQuestNodeComesBackWithHalfADayAndIsSaved) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // The preference file has to exist before the editor starts, so that the Object Window opens on
  // the event nodes' category and the later notification lands on the sample node. The stream is a
  // temporary, so the file is closed at the end of this statement.
  std::ofstream(root / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeSMEN)->GetObjectCategory() << "\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string caption = kFormFactoryDescriptions[kFormTypeSMEN].displayName;
  const std::string picker = "选择窗格";
  // Builds the script line that dumps the tree control 5306 to a file in the folder. The dump
  // happens when the editor reaches that line, so the same call placed at three points gives three
  // states of the tree.
  auto tree = [&](const char* name) { return "rows|" + caption + "|5306|" + (root / name).string() + "\n"; };
  // Rows are counted from 0 through the visible tree: event node, branch, quest node, quest. With
  // the quest removed, the quest node is still row 2, and the quest added back is row 3 again.
  // After 0.5 is typed for the quest, row 2 is selected because leaving a quest's row is what
  // stores its reset time. The stages are exported before the edited file is imported, and the
  // save command comes after both.
  const std::string script = OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n"
                             "boxlog|" + (root / "boxes.txt").string() + "\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + caption + "\n" + tree("opened.txt") +
                             // The quest (row 3) out of its node.
                             "select|" + caption + "|5306|3\n"
                             "command|" + caption + "|40790\n"
                             "sleep|300\n" + tree("removed.txt") +
                             // Back through the picker, on the quest node (row 2).
                             "select|" + caption + "|5306|2\n"
                             "command|" + caption + "|40837\n"
                             "wait|" + picker + "\n"
                             "settext|" + picker + "|2557|SampleQUST\n"
                             "firstrow|" + picker + "|1018|SampleQUST\n"
                             "select|" + picker + "|1018|0\n"
                             "click|" + picker + "|1\n"
                             "gone|" + picker + "\n"
                             "sleep|500\n"
                             "select|" + caption + "|5306|3\n"
                             "settext|" + caption + "|5450|0.5\n"
                             "select|" + caption + "|5306|2\n"
                             "sleep|300\n" + tree("added.txt") +
                             "click|" + caption + "|1\n"
                             "gone|" + caption + "\n"
                             "boxes|yes\n"
                             "filedialog|" + (root / "stages.txt").string() + "\n"
                             "command|" + main + "|40466\n"
                             "sleep|800\n"
                             "filedialog|" + (root / "edited.txt").string() + "\n"
                             "command|" + main + "|40469\n"
                             "sleep|800\n"
                             "command|" + main + "|40127\n"
                             "sleep|800\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  // Written before the run because the script imports it. Binary mode keeps "\r\n" from being
  // widened to "\r\r\n". The literal [CRLF] stands for a line break inside the stage text, which
  // must not be a real one because a line end closes the entry.
  std::ofstream(root / "edited.txt", std::ios::binary)
      << "FormID: 0000084D\tSampleQUST\t10\t0\tThe sample quest starts here.[CRLF]Now.\r\n";
  // An assertion, since the files read below are the script's output and mean nothing after a
  // failed run. The editor's own warnings are printed with the failure.
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string opened =
      "Stacked Event Node: Script Event\n"
      "  Stacked Branch Node: SampleBranchNode\n"
      "    Stacked Quest Node: SampleQuestNode\n"
      "      Quest: SampleQUST\n";
  EXPECT_EQ(ReadWholeFile(root / "opened.txt"), opened);
  // The quest row is gone, and the " *" marks the quest node as altered. The nodes above it keep
  // their plain labels, so removing a quest touches the quest node alone.
  EXPECT_EQ(ReadWholeFile(root / "removed.txt"),
            "Stacked Event Node: Script Event\n"
            "  Stacked Branch Node: SampleBranchNode\n"
            "    Stacked Quest Node: SampleQuestNode *\n");
  // Adding the quest back does not clear the mark: the node stays altered until it is saved, even
  // though its list of quests is the same as at the start.
  EXPECT_EQ(ReadWholeFile(root / "added.txt"),
            "Stacked Event Node: Script Event\n"
            "  Stacked Branch Node: SampleBranchNode\n"
            "    Stacked Quest Node: SampleQuestNode *\n"
            "      Quest: SampleQUST\n");
  // Nobody asked for a message box.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");

  // Indexes the saved records by form ID, so the node and the quest can be checked without
  // depending on their place in the file.
  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  // Checked first because at() throws when the ID is absent.
  ASSERT_EQ(saved.count(SampleData::kSampleStoryQuestNodeFormID), 1u);
  const std::string& node = saved.at(SampleData::kSampleStoryQuestNodeFormID);
  // This has to be the quest that the stage files call 0000084D, as the imported text is looked
  // for in the record with this ID.
  const uint32_t quest = 0x800 + kFormTypeQUST;
  // The window takes days and the record holds hours: 0.5 * 24 = 12. The float's bits are copied
  // with memcpy so that Word can write them as an integer.
  float hours = 12.0f;
  uint32_t bits = 0;
  std::memcpy(&bits, &hours, sizeof bits);
  const std::string stages = ReadWholeFile(root / "stages.txt");
  // The export still has the old text of stage 10, because it ran before the import. Fields are
  // separated by tabs, and an entry ends with "\r\n".
  EXPECT_NE(stages.find("FormID: 0000084D\tSampleQUST\t10\t0\tThe sample quest begins.\r\n"
                        "FormID: 0000084D\tSampleQUST\t20\t0\tThe sample NPC is found.\r\n"),
            std::string::npos)
      << stages;
  ASSERT_EQ(saved.count(quest), 1u);
  // [CRLF] has become a real line break in the record. The appended zero byte makes the match
  // cover the end of the text too, so leftover characters after "Now." would fail.
  EXPECT_NE(saved.at(quest).find(std::string("The sample quest starts here.\r\nNow.") + '\0'), std::string::npos);
  // Joining the three words demands that they stand next to each other in this order: a count of
  // one quest, the quest's ID, then its reset time.
  EXPECT_NE(node.find(Word("QNAM", 1) + Word("NNAM", quest) + Word("RNAM", bits)), std::string::npos);
}

// The sample event node's event type list in the running editor: " NONE",
// then the 30 registered types in registration order under their stored
// names, misspellings kept; the node's own type is among them and chosen.
TEST(StoryManagerProgram, TheEventNodesTypeListHoldsTheThirtyEventTypesUnderTheirStoredNames) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // As in the test above, the category is preset so that the notification opens the event node.
  std::ofstream(root / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeSMEN)->GetObjectCategory() << "\r\n";
  const std::string caption = kFormFactoryDescriptions[kFormTypeSMEN].displayName;
  const std::string& main = kMainWindowCaption;
  // Row 0 is the event node itself, whose panel holds the type list. The "items" line dumps the
  // whole list, while "rows" on the same control gives just the chosen entry. The window is closed
  // with its OK button and nothing is saved.
  const std::string script = OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n"
                             "sleep|1500\n"
                             "boxes|yes\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + caption + "\n"
                             "select|" + caption + "|5306|0\n"
                             "sleep|300\n"
                             "items|" + caption + "|1227|" + (root / "events.txt").string() + "\n"
                             "rows|" + caption + "|1227|" + (root / "chosen.txt").string() + "\n"
                             "click|" + caption + "|1\n"
                             "gone|" + caption + "\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The first entry is " NONE" with no trailing space, unlike the " NONE " of the condition
  // pickers. The names are compared exactly as stored, so correcting a spelling in the data would
  // fail here.
  EXPECT_EQ(ReadWholeFile(root / "events.txt"),
            " NONE\n"
            "Kill Actor Event\nAssualt Actor Event\nChange Location Event\nScript Event\nActor Dialogue Event\n"
            "Actor Hello Event\nPlayer Activate Actor\nPlayer Add Item\nPlayer Remove Item\nCraft Item\nLock Pick\n"
            "Player Infected\nPlayer Cured\nNew Voice Power\nDead Body\nSkill Increase\nIncrease Level\n"
            "Change Relationship Rank\nIntimidate\nBribe\nFlatter\nPlayer Recieves Favor\nPay Fine Event\nJail Event\n"
            "Served Time\nEscape Jail\nTrespass Actor Event\nCrime Gold Event\nArrest Event\nCast Magic Event\n");
  EXPECT_EQ(ReadWholeFile(root / "chosen.txt"), "Script Event\n");
}
