#include "QRNShared/FormComponents/QRNProduceForm.h"

#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

#include <gtest/gtest.h>

namespace {

// The names are the calendar's registered season settings' own texts
// (compared by address, so that no registered setting is changed).
TEST(ProduceSeasonNameTest, SeasonNamesComeFromTheCalendarsGameSettings) {
  ReportCapture capture;
  EXPECT_STREQ(QRNProduceForm::GetSeasonName(0), "Spring");
  EXPECT_STREQ(QRNProduceForm::GetSeasonName(3), "Winter");
  EXPECT_STREQ(QRNProduceForm::GetSeasonName(4), "");
  const char* const names[] = {"sSeasonSpring", "sSeasonSummer", "sSeasonFall", "sSeasonWinter"};
  for (uint32_t season = 0; season < 4; ++season) {
    const Setting* setting = GameSettingCollection::GetSingleton()->Find(names[season]);
    ASSERT_NE(setting, nullptr) << names[season];
    EXPECT_EQ(QRNProduceForm::GetSeasonName(season), setting->GetString()) << names[season];
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace
