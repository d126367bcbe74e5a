#include "QXCore/IAssertionHandler.h"

#include "AssertionCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(IAssertionHandler, ReportWithoutHandlerReachesTheDefaultHandlerAndReturnsZero) {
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
  EXPECT_FALSE(reports[1].m_hasMessage);
}

TEST(IAssertionHandler, RemovingTheHandlerFallsBackToTheDefaultOnlyWhenStillInstalled) {
  IAssertionHandler* previous = InstallAssertionHandler(nullptr);
  {
    AssertionCapture first;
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

}  // namespace
