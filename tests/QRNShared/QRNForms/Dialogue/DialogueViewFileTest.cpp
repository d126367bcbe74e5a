// The dialogue views' chart files: their place and write, their deletion,
// their renumbering at check-in and their update in Perforce (over the local
// stand-in depot).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Perforce/PerforceLocalDepot.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/DialogueViewFolders.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/FormIDRemapTable.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The texts of the boxes shown while it lives (each answered OK).
class BoxTexts {
 public:
  // The hook is a plain function with a context pointer, so the object passes its own address for
  // Answer to reach m_shown. That address must stay valid until the destructor clears the hook.
  BoxTexts() { Win32SetMessageBoxHook(&Answer, this); }
  ~BoxTexts() { Win32SetMessageBoxHook(nullptr, nullptr); }
  std::vector<std::string> m_shown;

 private:
  static int Answer(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
    // An entry joins caption and text, as in "Error: Could not update the selected dialogue view
    // in Perforce", so one comparison covers both.
    static_cast<BoxTexts*>(context)->m_shown.push_back(std::string(caption) + ": " + text);
    return IDOK;
  }
};

// The stand-in depot, keeping the forms given to "change -i".
class RecordingDepot : public PerforceLocalDepot {
 public:
  using PerforceLocalDepot::PerforceLocalDepot;
  // The form is noted before the command is passed on, so it is kept even when the base class
  // turns the command down.
  bool Run(const std::string& command, const std::string& input, std::string& output) override {
    if (command == "change -i") m_changeForms.push_back(input);
    return PerforceLocalDepot::Run(command, input, output);
  }
  std::vector<std::string> m_changeForms;
};

// The members are built in the order declared and destroyed in reverse: the view and the chart go
// before the data handler, and the temporary folder goes last.
class DialogueViewFileTest : public ::testing::Test {
 protected:
  // The resolved folders are static state that outlives a test, so they are reset on both sides of
  // each one. The form ID 0x900 gives the chart its file name, 00000900.xml, and the tooltip
  // starts with a branch's form ID as eight hex digits, the part that renumbering rewrites.
  void SetUp() override {
    DialogueViewFolders::Reset();
    view.SetFormID(0x900, false);
    view.SetEditorID("SampleView");
    chart.CreateBox(0, 0, 10, 10)->SetToolTip("00000840 SampleBranch");
  }
  // The client is shared by the whole process. Its connection must go here, while the folder
  // holding the depot's store and work directories still exists.
  void TearDown() override {
    GetPerforceClient().SetConnection(nullptr);
    DialogueViewFolders::Reset();
  }
  bool IsReadOnly(const std::string& path) const {
    return (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY) != 0;
  }
  // The client takes ownership of the depot; the returned pointer is for looking at it and holds
  // until another connection, or null, is set.
  RecordingDepot* ConnectDepot() {
    auto depot = std::make_unique<RecordingDepot>((folder.GetPath() / "store").string(),
                                                  (folder.GetPath() / "work").string());
    // Taken before the move, which leaves the unique_ptr empty.
    RecordingDepot* held = depot.get();
    GetPerforceClient().SetConnection(std::move(depot));
    return held;
  }

  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  VLTDialogueView view;
  Flowchart chart;
};

}  // namespace

TEST_F(DialogueViewFileTest, WithoutPerforceAViewWritesItsReadOnlyFileInTheLocalFolderAndASavedDeletionRemovesIt) {
  // With no connection Resolve returns false and the paths fall back to the local folder.
  EXPECT_FALSE(DialogueViewFolders::Resolve());
  EXPECT_EQ(view.GetViewFilePath(), "Data\\DialogueViews\\00000900.xml");
  // A non-zero word shows that writing resets it to 0 in the caller's chart.
  chart.SetVersionWord(5);
  ASSERT_TRUE(view.WriteViewFile(&chart));
  EXPECT_EQ(chart.GetVersionWord(), 0u);
  EXPECT_EQ(folder.Read("Data/DialogueViews/00000900.xml"), chart.SaveToXmlText());
  EXPECT_TRUE(IsReadOnly("Data/DialogueViews/00000900.xml"));
  // The file reads back as the same chart.
  Flowchart loaded;
  ASSERT_TRUE(loaded.LoadFromXml(view.GetViewFilePath().c_str()));
  ASSERT_EQ(loaded.GetBoxCount(), 1u);
  EXPECT_STREQ(loaded.GetBox(0)->GetToolTip(), "00000840 SampleBranch");
  EXPECT_EQ(loaded.SaveToXmlText(), chart.SaveToXmlText());
  // Written again over the read-only file.
  chart.GetBox(0)->SetText("again");
  // The first write left the file read-only, so this one succeeds by getting past that attribute.
  ASSERT_TRUE(view.WriteViewFile(&chart));
  EXPECT_EQ(folder.Read("Data/DialogueViews/00000900.xml"), chart.SaveToXmlText());
  EXPECT_FALSE(view.WriteViewFile(nullptr));
  // Deleted, the layout stays until the deletion is saved.
  view.SetDeleted(true);
  EXPECT_TRUE(folder.Exists("Data/DialogueViews/00000900.xml"));
  // A deleted view refuses to write, so a late save cannot bring the layout back. PreSaveProcess
  // then removes the file although it is read-only.
  EXPECT_FALSE(view.WriteViewFile(&chart));
  EXPECT_TRUE(view.PreSaveProcess());
  EXPECT_FALSE(folder.Exists("Data/DialogueViews/00000900.xml"));
}

TEST(DialogueViewRenumbering, TooltipsTheMapChangesAreRewrittenAndTheTextEndsAfterTheDiagram) {
  FormIDRemapTable remap;
  remap.Add(0x840, 0x1840);
  // An ID mapped onto itself is in the map but counts as no change.
  remap.Add(0x777, 0x777);
  struct Case {
    const char* text;
    const char* renumbered;  // null: unchanged
  };
  // A tooltip with a bare ID takes 9 + 8 + 10 = 27 characters, so the row with 26 is one short and
  // stays as it is. In the first row the ID becomes 00001840, " a" stays, and "tail" is cut. The
  // rows that change nothing keep their "tail", since the cut goes with a rewrite. 0000084G is not
  // a hex number.
  const Case cases[] = {
      {"<Diagram><Tooltip>00000840 a</Tooltip><Tooltip>00000841</Tooltip></Diagram>tail",
       "<Diagram><Tooltip>00001840 a</Tooltip><Tooltip>00000841</Tooltip></Diagram>"},
      {"<Tooltip>00000840</Tooltip>", "<Tooltip>00001840</Tooltip>"},  // no "</Diagram>": all kept
      {"<Tooltip>00000840</Tooltip", nullptr},                         // 26 characters left
      {"<Tooltip>00000777</Tooltip></Diagram>tail", nullptr},           // mapped onto itself
      {"<Tooltip>0000084G</Tooltip></Diagram>", nullptr},
      {"<Tooltip>00000841</Tooltip></Diagram>tail", nullptr},
  };
  for (const Case& row : cases) {
    std::string text = row.text;
    // The result tells whether an ID was rewritten; on false the text must come back untouched.
    EXPECT_EQ(VLTDialogueView::RenumberViewText(text, remap), row.renumbered != nullptr) << row.text;
    EXPECT_EQ(text, row.renumbered != nullptr ? row.renumbered : row.text);
  }
}

TEST_F(DialogueViewFileTest, RenumberingMovesTheOldFileOntoAReadOnlyTargetOnlyWhenTheCopySucceeds) {
  // The view was 0x880 and one of its branches 0x840; the other branch keeps its ID.
  FormIDRemapTable remap;
  // The map runs from old to new. The view already has its new ID, 0x900, so its former file,
  // 00000880.xml, is found from the entry that leads to 0x900.
  remap.Add(0x880, 0x900);
  remap.Add(0x840, 0x1840);
  chart.CreateBox(20, 0, 30, 10)->SetToolTip("00000841 OtherBranch");
  const std::string old = chart.SaveToXmlText();
  folder.Write("Data/DialogueViews/00000880.xml", old);
  SetFileAttributesA("Data\\DialogueViews\\00000880.xml", FILE_ATTRIBUTE_READONLY);
  // The target already exists, with other content and read-only, so the move has to replace it
  // rather than merely create it.
  folder.Write("Data/DialogueViews/00000900.xml", "stale");
  SetFileAttributesA("Data\\DialogueViews\\00000900.xml", FILE_ATTRIBUTE_READONLY);
  // Passing a map is what makes ReleaseScripts renumber the file.
  view.ReleaseScripts(&remap);
  EXPECT_FALSE(folder.Exists("Data/DialogueViews/00000880.xml"));
  EXPECT_TRUE(IsReadOnly("Data/DialogueViews/00000900.xml"));
  Flowchart renumbered;
  ASSERT_TRUE(renumbered.LoadFromXml("Data\\DialogueViews\\00000900.xml"));
  ASSERT_EQ(renumbered.GetBoxCount(), 2u);
  EXPECT_STREQ(renumbered.GetBox(0)->GetToolTip(), "00001840 SampleBranch");
  EXPECT_STREQ(renumbered.GetBox(1)->GetToolTip(), "00000841 OtherBranch");
  // The rest of the file is as it was, up to "</Diagram>".
  std::string expected = old;
  // Eight digits replace eight, so nothing after them shifts. The 10 below is the length of
  // "</Diagram>", which puts the cut right behind it.
  expected.replace(expected.find("00000840"), 8, "00001840");
  expected.resize(expected.find("</Diagram>") + 10);
  EXPECT_EQ(folder.Read("Data/DialogueViews/00000900.xml"), expected);

  // A target that cannot take the copy keeps the old file.
  VLTDialogueView other;
  other.SetFormID(0x901, false);
  remap.Add(0x881, 0x901);
  folder.Write("Data/DialogueViews/00000881.xml", old);
  // A directory under the target's name makes the copy fail.
  std::filesystem::create_directories(folder.GetPath() / "Data/DialogueViews/00000901.xml");
  other.ReleaseScripts(&remap);
  // The old file is neither removed nor rewritten in place: it still says 00000840 although the
  // map holds 0x840.
  EXPECT_EQ(folder.Read("Data/DialogueViews/00000881.xml"), old);
  // A reload (no map) leaves the files alone.
  view.ReleaseScripts(nullptr);
  EXPECT_EQ(folder.Read("Data/DialogueViews/00000900.xml"), expected);
}

TEST_F(DialogueViewFileTest, UpdatingInPerforceAddsThenEditsLocksAndSubmitsOnlyWhatChanged) {
  EXPECT_FALSE(view.UpdateInPerforce(&chart));  // no connection
  RecordingDepot* depot = ConnectDepot();
  const std::string depotFile = "//QRNVData/current/Source/DialogueViews/00000900.xml";
  // Connected, but with Perforce off for the charts: the local folder.
  DialogueViewFolders::bPerforceEnabled.SetBool(false);
  EXPECT_FALSE(DialogueViewFolders::Resolve());
  EXPECT_FALSE(view.UpdateInPerforce(&chart));
  DialogueViewFolders::bPerforceEnabled.SetBool(true);
  EXPECT_EQ(DialogueViewFolders::GetLocalFolder(), "Data\\DialogueViews\\");
  // The refused updates so far returned before running a single depot command.
  EXPECT_TRUE(depot->GetHistory().empty());
  ASSERT_TRUE(DialogueViewFolders::Resolve());
  EXPECT_EQ(DialogueViewFolders::GetDepotFolder(), "//QRNVData/current/Source/DialogueViews/");
  EXPECT_EQ(view.GetViewFilePath(),
            (folder.GetPath() / "work/QRNVData/current/Source/DialogueViews/00000900.xml").string());

  // Never submitted: the edit is refused and the file added.
  ASSERT_TRUE(view.UpdateInPerforce(&chart));
  EXPECT_EQ(depot->GetRevisionCount(depotFile), 1);
  const std::string local = view.GetViewFilePath();
  EXPECT_TRUE(IsReadOnly(local));
  // No temp_view.xml may stay behind in the working folder.
  EXPECT_FALSE(folder.Exists("work/QRNVData/current/Source/DialogueViews/temp_view.xml"));

  // The same chart, or a file that differs in its last byte only: nothing to send.
  const size_t commands = depot->GetHistory().size();
  ASSERT_TRUE(view.UpdateInPerforce(&chart));
  std::string text = chart.SaveToXmlText();
  // The last byte is left out of the comparison, so a changed one does not count as a new chart.
  text.back() = ' ';
  // The submitted file is read-only; the test clears that to write its own version.
  SetFileAttributesA(local.c_str(), FILE_ATTRIBUTE_NORMAL);
  folder.Write("work/QRNVData/current/Source/DialogueViews/00000900.xml", text);
  ASSERT_TRUE(view.UpdateInPerforce(&chart));
  // Two updates at two commands make 4, and neither opens the file or creates a changelist.
  EXPECT_EQ(depot->GetHistory().size(), commands + 4);  // each the folder's look-up and a sync
  EXPECT_EQ(depot->GetRevisionCount(depotFile), 1);

  chart.GetBox(0)->SetText("changed");
  ASSERT_TRUE(view.UpdateInPerforce(&chart));
  EXPECT_EQ(depot->GetRevisionCount(depotFile), 2);
  // Seven commands make up one edit, after the folder's look-up. The file is synced again once it
  // is locked, before the changelist is made. The earlier add used changelist 1, hence "submit -c
  // 2".
  const std::vector<std::string> tail(depot->GetHistory().end() - 7, depot->GetHistory().end());
  EXPECT_EQ(tail, (std::vector<std::string>{"sync " + depotFile, "edit " + depotFile, "lock " + depotFile,
                                            "sync " + depotFile, "change -o", "change -i", "submit -c 2"}));
  EXPECT_EQ(folder.Read("work/QRNVData/current/Source/DialogueViews/00000900.xml"), chart.SaveToXmlText());
  // One form for the add and one for the edit; the two updates with nothing to send made none.
  ASSERT_EQ(depot->m_changeForms.size(), 2u);
  for (const std::string& form : depot->m_changeForms) {
    EXPECT_NE(form.find("Updated dialogue view SampleView (00000900)"), std::string::npos) << form;
  }
}

TEST_F(DialogueViewFileTest, AFileThatCannotBeAddedOrSubmittedIsReportedAndKeepsWhatWasWritten) {
  // With "add" refused the chart never reaches the depot, so the second pass starts with no
  // revision too and gets as far as "submit".
  const char* const lastCommand[] = {"add", "submit"};
  for (const char* refused : lastCommand) {
    // Each pass connects a new depot over the same store and work directories, so the file written
    // in the first pass is still there in the second.
    RecordingDepot* depot = ConnectDepot();
    depot->Refuse(refused);
    // Without a new text the second pass would find its chart already in the file and have nothing
    // to send.
    chart.GetBox(0)->SetText(refused);  // a chart the local file does not hold yet
    // Made anew in each pass, so the list must hold exactly one box.
    BoxTexts boxes;
    EXPECT_FALSE(view.UpdateInPerforce(&chart)) << refused;
    EXPECT_EQ(boxes.m_shown, (std::vector<std::string>{"Error: Could not update the selected dialogue view in Perforce"}))
        << refused;
    // The refused command is the last in the history: the update stops there.
    EXPECT_EQ(depot->GetHistory().back().substr(0, std::strlen(refused)), refused);
    EXPECT_EQ(folder.Read("work/QRNVData/current/Source/DialogueViews/00000900.xml"), chart.SaveToXmlText()) << refused;
    EXPECT_EQ(depot->GetRevisionCount("//QRNVData/current/Source/DialogueViews/00000900.xml"), 0) << refused;
  }
}
