/*
 * Drives real log files inside a temporary working folder and compares their whole contents,
 * opening and closing lines included. Logs mostly live in an inner block, because the closing line
 * is written when the log is destroyed and the file is read only after that. File number 0 is the
 * current one, and higher numbers are older. One test keeps its log alive instead, to see the
 * background thread do the writing.
 */
#include "QXMain/QXLog.h"

#include "QXMain/EngineBaseFolder.h"
#include "QXMain/QXLogWriteThread.h"
#include "QXSystem/TemporaryWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

namespace {

class CycledLogTest : public ::testing::Test {
 protected:
  // The base folder is the current one, so log paths resolve inside the temporary folder. It is
  // reset after each test because the setting outlives the fixture.
  void SetUp() override { SetEngineBaseFolder(".\\"); }
  void TearDown() override { SetEngineBaseFolder(nullptr); }

  TemporaryWorkingFolder m_folder;
};

}  // namespace

TEST(QXLogJoinFolderTest, PutsExactlyOneSeparatorBetweenTheFoldersAndOneAtTheEnd) {
  const struct {
    const char* base;
    const char* subfolder;
    const char* result;
  } cases[] = {
      {".\\", "Logs/Script", ".\\Logs/Script/"}, {".\\", "\\Logs\\", ".\\Logs\\"}, {"base", "Logs", "base/Logs/"},
      {"base/", "/Logs", "base/Logs/"},          {"base", "/Logs/", "base/Logs/"}, {"base", "", "base/"},
      {"base\\", nullptr, "base\\"},             {"", "Logs", "Logs/"},          {"", "", ""},
  };
  for (const auto& c : cases) {
    char result[260];
    QXLog::JoinFolder(c.base, c.subfolder, result, sizeof(result));
    EXPECT_STREQ(result, c.result) << c.base << " + " << (c.subfolder ? c.subfolder : "null");
  }
}

TEST_F(CycledLogTest, EachRunShiftsTheNumberedFilesAndDropsTheOldest) {
  // Four files exist and four are kept: 0, 1 and 2 move up by one, and the old 3 is dropped.
  for (int n = 0; n < 4; ++n) m_folder.Write("Logs/Test/Run." + std::to_string(n) + ".log", "run " + std::to_string(n));
  {
    QXLog log("Run", "Logs/Test", false, 4, 2048);
    EXPECT_TRUE(log.IsOpen());
    log.Write("new run", false);
  }
  EXPECT_EQ(m_folder.Read("Logs/Test/Run.0.log"), "Run log opened (PC)\nnew run\nLog closed\n");
  EXPECT_EQ(m_folder.Read("Logs/Test/Run.1.log"), "run 0");
  EXPECT_EQ(m_folder.Read("Logs/Test/Run.2.log"), "run 1");
  EXPECT_EQ(m_folder.Read("Logs/Test/Run.3.log"), "run 2");
  EXPECT_FALSE(m_folder.Exists("Logs/Test/Run.4.log"));
}

TEST_F(CycledLogTest, WithOneFileKeptTheCurrentFileIsSimplyRecreated) {
  m_folder.Write("Logs/One.0.log", "old");
  {
    // Zero files and a zero buffer size still give a working log with one file. A line that
    // already ends in a newline gets no second one, and an empty line is written as a bare
    // newline.
    QXLog log("One", "Logs", false, 0, 0);
    log.Write("line\n", false);
    log.Write("", false);
  }
  EXPECT_EQ(m_folder.Read("Logs/One.0.log"), "One log opened (PC)\nline\n\nLog closed\n");
  EXPECT_FALSE(m_folder.Exists("Logs/One.1.log"));
}

TEST_F(CycledLogTest, CyclingAnOpenLogClosesItsFileAndOpensAFreshOne) {
  {
    QXLog log("Cycle", "Logs", false, 3, 64);
    log.Write("before", false);
    // Lines still buffered have to reach the old file before it is renamed to number 1.
    log.Cycle();
    log.Write("after", false);
  }
  EXPECT_EQ(m_folder.Read("Logs/Cycle.1.log"), "Cycle log opened (PC)\nbefore\nLog cycled closed\n");
  EXPECT_EQ(m_folder.Read("Logs/Cycle.0.log"), "Cycle log cycled open (PC)\nafter\nLog closed\n");
}

TEST_F(CycledLogTest, ALineLongerThanTheRingReachesTheFileInOrder) {
  // 50 characters against a ring of 16. The two letters would show a piece that was lost or
  // written out of order, and "abc" must come out first.
  const std::string longLine = std::string(30, 'h') + std::string(20, 't');
  {
    QXLog log("Ring", "", false, 1, 16);
    log.Write("abc", false);
    log.Write(longLine.c_str(), false);
    log.Write("end", false);
  }
  EXPECT_EQ(m_folder.Read("Ring.0.log"), "Ring log opened (PC)\nabc\n" + longLine + "\nend\nLog closed\n");
}

TEST_F(CycledLogTest, TheWriterThreadWritesBufferedLinesWithoutAFlush) {
  QXLog log("Background", "Logs", false, 1, 2048);
  ASSERT_NE(QXLogWriteThread::Get(), nullptr);
  EXPECT_TRUE(QXLogWriteThread::Get()->IsRegistered(&log));
  log.Write("pending line", false);
  const std::string expected = "Background log opened (PC)\npending line\n";
  std::string contents;
  // The log is still open, so no closing write can bring the line out. The loop polls until the
  // thread has written it, for at most 5000 short sleeps.
  for (int attempt = 0; attempt < 5000 && contents != expected; ++attempt) {
    Sleep(1);
    contents = m_folder.Read("Logs/Background.0.log");
  }
  EXPECT_EQ(contents, expected);
}

TEST_F(CycledLogTest, LinesCarryTheLocalDateAndTimeWhenStamped) {
  {
    QXLog log("Stamped", "Logs", true, 1, 2048);
    log.Write("stamped line", true);
  }
  // Twelve-hour clock: the hour runs from 01 to 12, so 00 or 13 fails the match.
  const std::string stamp = R"(\[\d{2}/\d{2}/\d{4} - (0[1-9]|1[0-2]):\d{2}:\d{2}(AM|PM)\] )";
  const std::string contents = m_folder.Read("Logs/Stamped.0.log");
  EXPECT_TRUE(std::regex_match(contents, std::regex(stamp + "Stamped log opened \\(PC\\)\n" + stamp + "stamped line\n" +
                                                    stamp + "Log closed\n")))
      << contents;
}

TEST_F(CycledLogTest, ALogWhoseFolderCannotBeCreatedStaysClosedAndDropsItsLines) {
  // A plain file holds the name the folder would need, so the path can't be created.
  m_folder.Write("blocker", "a file where the folder should be");
  QXLog log("Lost", "blocker/sub", false, 2, 2048);
  EXPECT_FALSE(log.IsOpen());
  log.Write("dropped", true);
  EXPECT_EQ(m_folder.Read("blocker"), "a file where the folder should be");
}
