#include "QRNShared/FormComponents/QRNProduceForm.h"

#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/RecordsTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ProduceSeasonNameTest, SeasonNamesComeFromTheGameSettingsWithBuiltInDefaults) {
  ReportCapture capture;
  EXPECT_STREQ(QRNProduceForm::GetSeasonName(0), "Spring");
  EXPECT_STREQ(QRNProduceForm::GetSeasonName(3), "Winter");
  EXPECT_STREQ(QRNProduceForm::GetSeasonName(4), "");
  {
    GameSetting summer("sSeasonSummer", "Midsummer");
    EXPECT_STREQ(QRNProduceForm::GetSeasonName(1), "Midsummer");
    EXPECT_STREQ(QRNProduceForm::GetSeasonName(2), "Fall");
  }
  EXPECT_STREQ(QRNProduceForm::GetSeasonName(1), "Summer");
}

}  // namespace
