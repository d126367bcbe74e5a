#include "QRNShared/FormComponents/QRNProduceForm.h"

#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The names are the calendar's registered season settings: a changed value
// is the name shown.
TEST(ProduceSeasonNameTest, SeasonNamesComeFromTheCalendarsGameSettings) {
  ReportCapture capture;
  EXPECT_STREQ(QRNProduceForm::GetSeasonName(0), "Spring");
  EXPECT_STREQ(QRNProduceForm::GetSeasonName(3), "Winter");
  EXPECT_STREQ(QRNProduceForm::GetSeasonName(4), "");
  Setting* summer = GameSettingCollection::GetSingleton()->Find("sSeasonSummer");
  ASSERT_NE(summer, nullptr);
  const std::string before = summer->GetString();
  summer->SetString("Midsummer");
  EXPECT_STREQ(QRNProduceForm::GetSeasonName(1), "Midsummer");
  EXPECT_STREQ(QRNProduceForm::GetSeasonName(2), "Fall");
  summer->SetString(before.c_str());
  EXPECT_STREQ(QRNProduceForm::GetSeasonName(1), "Summer");
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace
