// The archive layout analysis on small cell lists: relations, groups by
// adjacency and by shared cells, counts, the order and its first step, and
// the reports byte for byte.

#include "Mondrel/misc/Reports/ArchiveFileAnalysis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

class ArchiveAnalysis : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(m_folder.GetPath() / "in"); }
  // Writes one cell list: its name, then its paths.
  void Cell(const std::string& name, const std::string& cell, const std::vector<std::string>& paths) {
    std::string text = cell + "\r\n";
    for (const std::string& path : paths) text += path + "\r\n";
    std::ofstream(m_folder.GetPath() / "in" / name, std::ios::binary) << text;
  }
  std::string In() const { return (m_folder.GetPath() / "in").string(); }
  std::string Read(const std::string& name) const { return m_folder.Read("Analysis/" + name); }
  // n paths of their own for one cell, so that they share nothing with other cells.
  static std::vector<std::string> Fillers(const std::string& prefix, int n) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) paths.push_back(prefix + std::to_string(i));
    return paths;
  }

  TemporaryWorkingFolder m_folder;
};

}  // namespace

TEST_F(ArchiveAnalysis, TwoFilesAlwaysTogetherFormAGroupByAdjacency) {
  for (int i = 0; i < 10; ++i) Cell("Cell.o." + std::to_string(i) + ".txt", "Cell" + std::to_string(i), {"a\\one.dds", "a\\two.dds"});
  ArchiveFileAnalysis().Run(In().c_str());
  const std::string header =
      "File 1\tFile 2\tAdjacency Percent 1\tAdjacency Percent 2\tCell Percent 1\tCell Percent 2\tAdjacent Count\t"
      "Cell Count\tFile 1 Cell Count\tFile 2 Cell Count\r\n";
  EXPECT_EQ(Read("o Groups.xls"), header + "a\\one.dds\ta\\two.dds\t1.00\t1.00\t1.00\t1.00\t10\t10\t10\t10\r\n");
  EXPECT_EQ(Read("o Groups/a-one.dds Groups.xls"), header + "a\\one.dds\ta\\two.dds\t1.00\t1.00\t1.00\t1.00\t10\t10\t10\t10\r\n");
  EXPECT_EQ(Read("o Analysis.xls"),
            "Cell Count\t10\r\nFile Count\t2\r\nGroup Count\t1\r\n\r\nFile\tCount\tCell Count\tGroup\tGroup Count\t\r\n\r\n"
            "a\\one.dds\t10\t10\t0\t2\t\r\na\\two.dds\t10\t10\t0\t2\t\r\n\r\n"
            "Group 0:a\\one.dds\t10\t10\ta\\two.dds\t10\t10\t\r\n");
  // The first step falls back to the group scores and takes the group's first file.
  EXPECT_EQ(Read("o Order/START Analysis.xls"),
            "\r\n\r\n\r\na\\one.dds\t100\t2\t2\t0\t0\t10\tBETTER\r\na\\two.dds\t100\t2\t1\t0\t0\t10\t\r\n");
  EXPECT_EQ(Read("o Order/a-one.dds Analysis.xls"), "a\\two.dds\t10\t10\t1\t10\t10\t10\tBETTER\r\n");
  EXPECT_EQ(Read("o Order.txt"), "a\\one.dds\r\na\\two.dds\r\n");
  EXPECT_EQ(Read("o Order Analysis.xls"),
            "File\tAdjacency Score\tAdjacency Count\tGroup Count\tCell Score\tCell Count\tTotal Cell Count\t\r\n"
            "a\\one.dds\t100\t2\t2\t0\t0\t10\t\r\na\\two.dds\t10\t10\t1\t10\t10\t10\t\r\n");
}

TEST_F(ArchiveAnalysis, FilesApartGroupByTheirSharedCellsFromNineOfTenOn) {
  struct Case {
    int shared;
    bool grouped;
  };
  for (const Case& c : {Case{9, true}, Case{8, false}}) {
    SCOPED_TRACE(c.shared);
    std::filesystem::remove_all(m_folder.GetPath() / "in");
    std::filesystem::remove_all(m_folder.GetPath() / "Analysis");
    std::filesystem::create_directories(m_folder.GetPath() / "in");
    // A in 10 cells, B in 10, together in c.shared of them, always 10 lines apart.
    for (int i = 0; i < 10; ++i) {
      std::vector<std::string> paths = {"A"};
      for (const std::string& filler : Fillers("f" + std::to_string(i) + "_", 9)) paths.push_back(filler);
      if (i < c.shared) paths.push_back("B");
      Cell("Cell.o." + std::to_string(i) + ".txt", "C" + std::to_string(i), paths);
    }
    for (int i = c.shared; i < 10; ++i) Cell("Cell.o.b" + std::to_string(i) + ".txt", "B" + std::to_string(i), {"B"});
    ArchiveFileAnalysis().Run(In().c_str());
    const std::string groups = Read("o Groups.xls");
    EXPECT_EQ(groups.find("\nA\tB\t0.00\t0.00\t0.90\t0.90\t0\t9\t10\t10\r\n") != std::string::npos, c.grouped)
        << groups;
    EXPECT_EQ(groups.find("\nA\tB\t") != std::string::npos, c.grouped) << groups;
  }
}

TEST_F(ArchiveAnalysis, APathListedTwiceInACellCountsOneCellAndTwoUses) {
  Cell("Cell.o.1.txt", "First", {"x.nif", "y.nif", "x.nif"});
  Cell("Cell.o.2.txt", "Second", {"x.nif"});
  ArchiveFileAnalysis().Run(In().c_str());
  const std::string report = Read("o Analysis.xls");
  EXPECT_NE(report.find("\r\nx.nif\t3\t2\t"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\ny.nif\t1\t1\t"), std::string::npos) << report;
  EXPECT_NE(report.find("Cell Count\t2\r\nFile Count\t2\r\n"), std::string::npos) << report;
}

TEST_F(ArchiveAnalysis, AnOwnerWithoutRelationsHasOnlyHeadersAndAnOrderByCellCounts) {
  Cell("Cell.o.1.txt", "First", {"one"});
  Cell("Cell.o.2.txt", "Second", {"two"});
  Cell("Cell.o.3.txt", "Third", {"two"});
  ArchiveFileAnalysis().Run(In().c_str());
  EXPECT_EQ(Read("o Groups.xls"),
            "File 1\tFile 2\tAdjacency Percent 1\tAdjacency Percent 2\tCell Percent 1\tCell Percent 2\tAdjacent Count\t"
            "Cell Count\tFile 1 Cell Count\tFile 2 Cell Count\r\n");
  EXPECT_NE(Read("o Analysis.xls").find("Group Count\t0\r\n"), std::string::npos);
  // Ungrouped: 100, 0, 0, 0, 0, cell count; the larger cell count first.
  EXPECT_EQ(Read("o Order/START Analysis.xls"), "\r\n\r\n\r\none\t100\t0\t0\t0\t0\t1\tBETTER\r\ntwo\t100\t0\t0\t0\t0\t2\tBETTER\r\n");
  EXPECT_EQ(Read("o Order.txt"), "two\r\none\r\n");
  EXPECT_EQ(Read("o Order/two Analysis.xls"), "one\t0\t0\t1\t0\t0\t1\tBETTER\r\n");
}

TEST_F(ArchiveAnalysis, OwnersAreAnalysedApartAndASingleDotNameHasTheEmptyOwner) {
  Cell("Cell.north.1.txt", "N", {"n"});
  Cell("Cell.south.1.txt", "S", {"s"});
  Cell("Cell1.txt", "Plain", {"p"});
  Cell("Cell2.txt", "Plain2", {"p"});
  ArchiveFileAnalysis().Run(In().c_str());
  EXPECT_EQ(Read("north Order.txt"), "n\r\n");
  EXPECT_EQ(Read("south Order.txt"), "s\r\n");
  EXPECT_NE(Read(" Analysis.xls").find("Cell Count\t2\r\nFile Count\t1\r\n"), std::string::npos);
}

TEST_F(ArchiveAnalysis, LongLinesAreCutAndAnUnreadableListIsReported) {
  const std::string longPath(1200, 'p');
  Cell("Cell.o.1.txt", std::string(300, 'c'), {longPath});
  std::filesystem::create_directories(m_folder.GetPath() / "in" / "Cell.o.2.txt");  // a folder: not a list
  std::ofstream(m_folder.GetPath() / "in" / "Cell.o.3.txt") << "Third\n";
  std::filesystem::permissions(m_folder.GetPath() / "in" / "Cell.o.3.txt", std::filesystem::perms::none);
  ReportCapture reports;
  ArchiveFileAnalysis().Run(In().c_str());
  std::filesystem::permissions(m_folder.GetPath() / "in" / "Cell.o.3.txt", std::filesystem::perms::owner_all);
  EXPECT_EQ(Read("o Order.txt"), std::string(999, 'p') + "\r\n");
  if (geteuid() != 0) EXPECT_EQ(reports.Count("Cell.o.3.txt"), 1);
}

TEST(ArchiveFileCounters, CountersStopBelowTheirFlagBit) {
  uint16_t counter = ArchiveFileData::kCounterLimit - 1;
  for (int cell = 0; cell < 3; ++cell) {
    ArchiveFileRelation::Raise(counter);
    ArchiveFileRelation::Raise(counter);  // once per cell
    counter &= ArchiveFileData::kCounterLimit;
  }
  EXPECT_EQ(counter, ArchiveFileData::kCounterLimit);
  ArchiveFileData file("x");
  for (int use = 0; use < 70000; ++use) {
    file.CountUse();
    file.ClearCellFlag();
  }
  EXPECT_EQ(file.GetUseCount(), 65535u);
  EXPECT_EQ(file.GetCellCount(), 32767u);
}

TEST_F(ArchiveAnalysis, TheFirstOrderedFileIsTheFirstOfTheLargestGroup) {
  // "small" pair first in the files' order, the larger trio after it.
  for (int i = 0; i < 4; ++i) Cell("Cell.o.a" + std::to_string(i) + ".txt", "A" + std::to_string(i), {"s1", "s2"});
  for (int i = 0; i < 4; ++i) Cell("Cell.o.b" + std::to_string(i) + ".txt", "B" + std::to_string(i), {"t1", "t2", "t3"});
  ArchiveFileAnalysis().Run(In().c_str());
  const std::string start = Read("o Order/START Analysis.xls");
  EXPECT_NE(start.find("\r\nt1\t100\t3\t3\t0\t0\t4\tBETTER\r\n"), std::string::npos) << start;
  EXPECT_EQ(Read("o Order.txt").substr(0, 4), "t1\r\n");
}
