/*
 * Checks how assertion reports travel from the raising call to whichever handler is installed, and
 * how warning categories are silenced. The installed handler and the silenced categories outlive a
 * single test, so the tests put back or clear what they change. Most tests install an
 * AssertionCapture, raise reports and then read them back in order.
 */
#include "QXCore/IAssertionHandler.h"

#include "AssertionCapture.h"
#include "QXCore/QXAssert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(IAssertionHandler, ReportWithoutHandlerReachesTheDefaultHandlerAndReturnsZero) {
  // The returned handler must be kept, since the last line reinstalls it for later tests.
  IAssertionHandler* previous = InstallAssertionHandler(nullptr);
  EXPECT_EQ(GetInstalledAssertionHandler(), nullptr);
  EXPECT_NE(GetAssertionHandler(), nullptr);
  EXPECT_EQ(ReportAssertionFailure("file.cpp", 10, "message"), 0);
  EXPECT_EQ(ReportAssertionFailure("file.cpp", 11, nullptr), 0);
  InstallAssertionHandler(previous);
}

TEST(IAssertionHandler, InstalledHandlerReceivesFileLineAndAlsoANullMessage) {
  AssertionCapture capture;
  EXPECT_EQ(GetAssertionHandler(), &capture);
  ReportAssertionFailure("QXCore\\Some", 42, "text");
  ReportAssertionFailure("QXCore\\Other", 7, nullptr);
  auto reports = capture.Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].m_file, "QXCore\\Some");
  EXPECT_EQ(reports[0].m_line, 42);
  EXPECT_EQ(reports[0].m_message, "text");
  // The capture stores a null message as empty text, so only this flag tells the two apart.
  EXPECT_FALSE(reports[1].m_hasMessage);
}

TEST(IAssertionHandler, RemovingTheHandlerFallsBackToTheDefaultOnlyWhenStillInstalled) {
  IAssertionHandler* previous = InstallAssertionHandler(nullptr);
  {
    AssertionCapture first;
    // Destruction runs in reverse: second reinstalls first, then first removes itself and, having
    // saved null, leaves no handler installed.
    AssertionCapture second;  // installed over first
    RemoveAssertionHandler(&first);  // not installed: no change
    EXPECT_EQ(GetInstalledAssertionHandler(), &second);
  }
  InstallAssertionHandler(previous);
}

TEST(IAssertionHandler, SilencingOneCategoryLeavesTheOthersAndClearResetsAll) {
  ClearSilencedWarningCategories();
  SilenceWarningCategory(9);
  for (int category = 0; category < 28; ++category) EXPECT_EQ(IsWarningCategorySilenced(category), category == 9);
  SetWarningCategorySilenced(27, true);
  ClearSilencedWarningCategories();
  for (int category = 0; category < 28; ++category) EXPECT_FALSE(IsWarningCategorySilenced(category));
}

TEST(IAssertionHandler, AReportNamesItsSourceUnitWithinTheRepositoryNotTheBuildPath) {
  AssertionCapture capture;
  QX_REPORT("reported");
  QX_ASSERT(false, "checked");
  ReportAssertionFailure("/elsewhere/Other.cpp", 3, "outside");
  // The absolute path a unity batch or an included header gives.
  const char* data = std::getenv("TARNWICK_TEST_DATA");
  // Stops here on null, because building a path from a null pointer is undefined.
  ASSERT_NE(data, nullptr);
  // Normalising folds the parent steps textually: /repo/tests/data becomes
  // /repo/QXCore/QXString.cpp, without needing the file to exist.
  const std::string absolute =
      (std::filesystem::path(data) / ".." / ".." / "QXCore" / "QXString.cpp").lexically_normal().string();
  ReportAssertionFailure(absolute.c_str(), 4, "absolute");
  auto reports = capture.Reports();
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].m_file, "tests/QXCore/IAssertionHandlerTest.cpp");
  EXPECT_EQ(reports[1].m_file, "tests/QXCore/IAssertionHandlerTest.cpp");
  EXPECT_EQ(reports[2].m_file, "/elsewhere/Other.cpp");
  EXPECT_EQ(reports[3].m_file, "QXCore/QXString.cpp") << absolute;
}

}  // namespace
