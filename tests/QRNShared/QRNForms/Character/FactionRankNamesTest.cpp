// The faction rank titles as a text file: the export's lines (tokens for
// tabs, line breaks and quotes; a blank for a missing editor ID) and the
// import that reads them back, skipping and reporting what it cannot apply.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/VersionControlUsers.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/FactionRankNames.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Runs the rank title export and import against factions registered with a data handler in a
// temporary data folder. The helpers build factions with ranks; the tests then write and read a
// whole file through Write and Read, or hand single lines to ApplyLine and watch the titles, the
// altered mark and the captured reports. GoogleTest makes a new fixture for each test, so factions
// and files do not carry over.
class FactionRankNamesTest : public ::testing::Test {
 protected:
  QRNFaction* AddFaction(uint32_t formID, const char* editorID) {
    auto* faction = new QRNFaction;
    faction->SetFormID(formID, false);
    // A null editor ID leaves the faction without one, the case the export has to fill with a
    // blank.
    if (editorID != nullptr) faction->SetEditorID(editorID);
    m_data->AddForm(faction);
    return faction;
  }
  static void AddRank(QRNFaction* faction, const char* male, const char* female) {
    auto* rank = new QRNFaction::FactionRank;
    rank->m_maleTitle.SetText(male);
    rank->m_femaleTitle.SetText(female);
    // Inserting at the current count appends, so ranks get the numbers 0, 1, 2 in call order.
    faction->InsertRank(int32_t(faction->GetRankCount()), rank);
  }
  std::string Path(const char* name) const { return (m_data.GetPath() / "Data" / name).string(); }

  DataFolderScope m_data;
};

}  // namespace

// The columns are form ID, editor ID, rank, sex (0 male, 1 female) and title. Two of the six
// titles are empty and get no line, which leaves four. Tabs and line breaks inside a title need
// tokens because they would otherwise end the column or the line.
TEST_F(FactionRankNamesTest, TheExportWritesEachTitleAndTheImportBringsChangedTitlesBack) {
  QRNFaction* order = AddFaction(0x8A0, "Order");
  AddRank(order, "Knight\tof the\r\nRealm", "Dame \"Blue\"");
  AddRank(order, "Lord", "");
  QRNFaction* nameless = AddFaction(0x8A1, nullptr);
  AddRank(nameless, "", "Sister");
  ASSERT_TRUE(FactionRankNames::Write(Path("ranks.txt").c_str()));
  EXPECT_EQ(m_data.ReadFile("ranks.txt"),
            "FormID: 000008A0\tOrder\t0\t0\tKnight[TAB]of the[CRLF]Realm\r\n"
            "FormID: 000008A0\tOrder\t0\t1\tDame [QUOTE]Blue[QUOTE]\r\n"
            "FormID: 000008A0\tOrder\t1\t0\tLord\r\n"
            "FormID: 000008A1\t \t0\t1\tSister\r\n");
  // The titles are overwritten in memory so that the import has something to restore; a title
  // equal to the file's would be left alone.
  order->GetRank(0)->m_maleTitle.SetText("changed");
  order->GetRank(0)->m_femaleTitle.SetText("changed");
  nameless->GetRank(0)->m_femaleTitle.SetText("changed");
  ASSERT_TRUE(FactionRankNames::Read(Path("ranks.txt").c_str()));
  EXPECT_STREQ(order->GetRankTitle(0, 0), "Knight\tof the\r\nRealm");
  EXPECT_STREQ(order->GetRankTitle(0, 1), "Dame \"Blue\"");
  EXPECT_STREQ(nameless->GetRankTitle(0, 1), "Sister");
  EXPECT_TRUE(order->IsAltered());
}

TEST_F(FactionRankNamesTest, LinesThatCannotBeAppliedAreSkippedOrReported) {
  ReportCapture capture;
  QRNFaction* order = AddFaction(0x8A0, "Order");
  AddRank(order, "Knight", "Dame");
  // A null report means the line must be dropped silently.
  struct Case {
    const char* name;
    std::string line;
    const char* report;
  } const cases[] = {
      {"not a faction", "FormID: 000009FF\tX\t0\t0\tNew", "Could not find faction 000009FF during import."},
      {"no such rank", "FormID: 000008A0\tOrder\t4\t0\tNew", "Could not find faction rank #4 during import of faction 000008A0."},
      {"short line", "FormID", nullptr},
      {"a tab first", "\tFormID: 000008A0\tOrder\t0\t0\tNew", nullptr},
      {"sex 2", "FormID: 000008A0\tOrder\t0\t2\tNew", nullptr},
      {"the same title", "FormID: 000008A0\tOrder\t0\t0\tKnight", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The capture gathers reports over the whole loop, so each case compares with the count before
    // its own line.
    const size_t before = capture.m_reports.size();
    FactionRankNames::ApplyLine(c.line);
    // Fatal on purpose: back() below needs at least one report.
    ASSERT_EQ(capture.m_reports.size(), before + (c.report != nullptr ? 1 : 0));
    if (c.report != nullptr) {
      EXPECT_EQ(capture.m_reports.back().m_text, c.report);
      EXPECT_EQ(capture.m_reports.back().m_category, int(WarningCategory::Default));
    }
    EXPECT_STREQ(order->GetRankTitle(0, 0), "Knight");
  }
  // Must come before the next line, which does change a title. The case with the same title is
  // covered here too: importing an equal title does not mark the faction.
  EXPECT_FALSE(order->IsAltered());
  // Runs of tabs are one separator; a missing title reads as empty.
  FactionRankNames::ApplyLine("FormID: 000008A0\t\tOrder\t\t0\t1");
  // Had the line been skipped, this would still be "Dame"; the male title appears only because the
  // female one was emptied.
  EXPECT_STREQ(order->GetRankTitle(0, 1), "Knight");  // the female title is empty now
}

TEST_F(FactionRankNamesTest, AFactionCheckedOutByAnotherUserKeepsItsTitle) {
  ReportCapture capture;
  VersionControlUsers users;
  QRNFaction* order = AddFaction(0x8A0, "Order");
  AddRank(order, "Knight", "Dame");
  // The setting is static and outlives the test, so its old value is kept and put back before the
  // checks.
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  QRNFile master("Held.qdm");
  master.SetStateFlag0(true);
  order->AddFile(&master);
  order->SetStamp(0x07000000);  // checked out by user 7; the current user is 3
  // "Baron" differs from the present title, so the line cannot be dropped as unchanged and has to
  // reach the checkout.
  FactionRankNames::ApplyLine("FormID: 000008A0\tOrder\t0\t0\tBaron");
  QRNLoadSettings::bUseVersionControl.SetBool(versionControl);
  order->SetStamp(0);
  // The faction lives in the fixture's data handler, which outlasts the local master file.
  // Clearing the list keeps it from holding a pointer to a destroyed file.
  order->QRNForm::ClearFileList();
  EXPECT_EQ(capture.Count("Could not checkout faction 000008A0 during import", int(WarningCategory::Default)), 1);
  EXPECT_STREQ(order->GetRankTitle(0, 0), "Knight");
}
