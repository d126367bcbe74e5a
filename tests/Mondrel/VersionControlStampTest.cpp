// The version-control stamps a form takes through its own check-out and
// undo are the editor's users' stamps: one layout, one date.

#include "Mondrel/misc/VersionControl/EditorVersionControlServices.h"

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// A share whose user list gives "dora" slot 5, dora logged in, the editor's
// services installed.
class StampFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder.Write("Net/MondrelNetwork.ini", "[已用]\n1=anna\nanna=1\n5=dora\ndora=5\n");
    EditorShellSettings::sNetworkPath.SetString("Net");
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    VersionControlUser::CreateOwnUser("dora");
    QRNVersionControlServices::Install(&m_services);
  }
  void TearDown() override {
    QRNVersionControlServices::Install(m_previousServices);
    VersionControlUser::DestroyOwnUser();
    EditorShellSettings::sNetworkPath.SetString(m_networkPath.c_str());
    QRNLoadSettings::bUseVersionControl.SetBool(m_versionControl);
  }

  std::string m_networkPath = EditorShellSettings::sNetworkPath.GetString();
  bool m_versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNVersionControlServices* m_previousServices = QRNVersionControlServices::Get();
  TemporaryWorkingFolder m_folder;
  EditorVersionControlServices m_services;
};

}  // namespace

TEST_F(StampFixture, AFormsCheckOutAndUndoStampAreTheOwnUsersStampsOfTheSetDate) {
  const VersionControlUser* dora = VersionControlUser::GetOwnUser();
  ASSERT_NE(dora, nullptr);
  ASSERT_EQ(dora->GetSlot(), 5u);
  VersionControlUser::SetStampDate("06/02/10");  // day 2, month count 6 + 7 * 12
  // A form of no file, last checked in by slot 0xAB: checking it out keeps that byte.
  VLTKeyword form;
  form.SetStamp(0x00AB0000u);
  ASSERT_TRUE(form.CheckOut(nullptr, nullptr));
  EXPECT_EQ(form.GetStamp(), MakeFormStamp(dora, 0x00AB0000u));
  EXPECT_EQ(form.GetStamp(), 2u | (6u + 84u) << 8 | 0xABu << 16 | 5u << 24);
  // Undoing it stamps the user as the last one and nobody as the current one.
  form.UndoCheckOut(nullptr);
  EXPECT_EQ(form.GetStamp(), MakeUserStamp(dora));
  EXPECT_EQ(form.GetStamp(), 2u | (6u + 84u) << 8 | 5u << 16);
  // Another date is taken from then on.
  VersionControlUser::SetStampDate("12/31/13");
  EXPECT_EQ(QRNVersionControlServices::MakeFormStamp(0x00070000u), 31u | (12u + 120u) << 8 | 7u << 16 | 5u << 24);
  EXPECT_EQ(QRNVersionControlServices::MakeUserStamp(QRNVersionControlServices::kRegionUser),
            31u | (12u + 120u) << 8 | 255u << 16);
}

TEST(VersionControlStamp, WithoutServicesTheStampsCarryTodaysLocalDateAndNoCurrentUser) {
  QRNVersionControlServices* previous = QRNVersionControlServices::Get();
  QRNVersionControlServices::Install(nullptr);
  const uint32_t today = QRNVersionControlServices::GetLocalDateStamp();
  VersionControlUser::SetStampDate("01/15/04");  // not today: the users' date is not the fallback's
  uint8_t day = 0;
  uint8_t months = 0;
  VersionControlUser::ComputeDateStamp("01/15/04", &day, &months);
  EXPECT_EQ(QRNVersionControlServices::MakeDateStamp(1, 15, 4), uint32_t(day) | uint32_t(months) << 8);
  EXPECT_EQ(QRNVersionControlServices::MakeFormStamp(0x12AB3456u), (today & 0xFFFF) | 0x00AB0000u);
  EXPECT_EQ(QRNVersionControlServices::MakeUserStamp(9), (today & 0xFFFF) | 9u << 16);
  QRNVersionControlServices::Install(previous);
}
