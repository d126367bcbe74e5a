// The check-in lock file in the network master folder and the pass services' waiting for it.

#include "Mondrel/misc/VersionControl/EditorCheckInPass.h"

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const char kLockFile[] = "ZqLockMasters/ZqLockMasterCheckInLock.dat";

// The master folder ZqLockMasters with ZqLockMaster.qdm loaded; the users
// "abel" (slot 1), "ruth" (slot 4, logged in) and "sami" (slot 6).
struct LockFixture : ::testing::Test {
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  QRNFile master{"ZqLockMaster.qdm"};
  std::string previousPath = EditorShellSettings::sNetworkMasterPath.GetString();
  std::string previousNetwork = EditorShellSettings::sNetworkPath.GetString();
  bool previousVersionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  void SetUp() override {
    folder.Write("ZqLockMasters/MondrelNetwork.ini", "[已用]\n1=abel\nabel=1\n4=ruth\nruth=4\n6=sami\nsami=6\n");
    EditorShellSettings::sNetworkPath.SetString("ZqLockMasters");
    EditorShellSettings::sNetworkMasterPath.SetString("ZqLockMasters");
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    VersionControlUser::CreateOwnUser("ruth");
    master.SetStateFlags(QRNFile::kStateMaster);
    handler->AddLoadedFile(&master);
  }
  void TearDown() override {
    handler->ClearLoadedFiles();
    VersionControlUser::DestroyOwnUser();
    EditorShellSettings::sNetworkMasterPath.SetString(previousPath.c_str());
    EditorShellSettings::sNetworkPath.SetString(previousNetwork.c_str());
    QRNLoadSettings::bUseVersionControl.SetBool(previousVersionControl);
  }
};

uint32_t g_sleeps = 0;
const TemporaryWorkingFolder* g_folder = nullptr;
void CountSleep(uint32_t milliseconds) {
  EXPECT_EQ(milliseconds, 1000u);
  ++g_sleeps;
}
// The other user lets go after the third wait.
void SleepUntilReleased(uint32_t) {
  if (++g_sleeps == 3) std::remove((g_folder->GetPath() / kLockFile).c_str());
}

}  // namespace

TEST_F(LockFixture, TheLockIsOneByteOfTheOwnSlotMadeOnlyOnce) {
  ASSERT_EQ(CheckInLock::GetOwnSlot(), 4u);
  char path[260];
  ASSERT_TRUE(CheckInLock::GetPath(path, sizeof(path)));
  EXPECT_STREQ(path, "ZqLockMasters\\ZqLockMasterCheckInLock.dat");
  EXPECT_FALSE(CheckInLock::GetPath(path, 20));
  EXPECT_STREQ(path, "");
  EXPECT_EQ(CheckInLock::GetCheckInLockOwner(), nullptr);
  MessageBoxRecorder boxes;
  ASSERT_TRUE(CheckInLock::TakeCheckInLock());
  EXPECT_EQ(folder.Read(kLockFile), std::string(1, '\x04'));
  EXPECT_STREQ(CheckInLock::GetCheckInLockOwner(), "ruth");
  EXPECT_FALSE(CheckInLock::IsOwnedByOther(CheckInLock::GetCheckInLockOwner()));
  // Taken again by the same user: the slot a second time, the first byte still names the owner.
  EXPECT_TRUE(CheckInLock::TakeCheckInLock());
  EXPECT_EQ(folder.Read(kLockFile), std::string(2, '\x04'));
  EXPECT_STREQ(CheckInLock::GetCheckInLockOwner(), "ruth");
  EXPECT_TRUE(boxes.m_boxes.empty());
  CheckInLock::Release();
  EXPECT_FALSE(folder.Exists(kLockFile));
  // Another user's lock stays where it is.
  folder.Write(kLockFile, std::string(1, '\x06'));
  EXPECT_STREQ(CheckInLock::GetCheckInLockOwner(), "sami");
  EXPECT_TRUE(CheckInLock::IsOwnedByOther(CheckInLock::GetCheckInLockOwner()));
  EXPECT_FALSE(CheckInLock::TakeCheckInLock());
  CheckInLock::Release();
  EXPECT_TRUE(folder.Exists(kLockFile));
  EXPECT_EQ(folder.Read(kLockFile), std::string(1, '\x06'));
  // An empty lock file reads as slot 0: an UNKNOWN user, not this one.
  folder.Write(kLockFile, "");
  EXPECT_STREQ(CheckInLock::GetCheckInLockOwner(), "UNKNOWN");
  EXPECT_TRUE(CheckInLock::IsOwnedByOther(CheckInLock::GetCheckInLockOwner()));
  // The own name in another case is still the own user.
  EXPECT_FALSE(CheckInLock::IsOwnedByOther("RUTH"));
  EXPECT_FALSE(CheckInLock::IsOwnedByOther(nullptr));
}

TEST_F(LockFixture, WithoutAFolderOrAMasterThereIsNoLockToTake) {
  MessageBoxRecorder boxes;
  EditorShellSettings::sNetworkMasterPath.SetString("");
  EXPECT_FALSE(CheckInLock::TakeCheckInLock());  // "Failed to access check in lock file."
  EXPECT_EQ(CheckInLock::GetCheckInLockOwner(), nullptr);
  EditorShellSettings::sNetworkMasterPath.SetString("ZqLockMasters\\");
  char path[260];
  ASSERT_TRUE(CheckInLock::GetPath(path, sizeof(path)));
  EXPECT_STREQ(path, "ZqLockMasters\\ZqLockMasterCheckInLock.dat");
  handler->ClearLoadedFiles();
  EXPECT_TRUE(CheckInLock::TakeCheckInLock());  // nothing to lock
  EXPECT_EQ(CheckInLock::GetCheckInLockOwner(), nullptr);
  EXPECT_FALSE(folder.Exists(kLockFile));
}

TEST_F(LockFixture, TheServicesWaitASecondAtATimeUpTo180Tries) {
  g_folder = &folder;
  EditorCheckInPass counted(&CountSleep);
  CheckInPassServices& services = counted;
  // Free: taken at once.
  g_sleeps = 0;
  EXPECT_EQ(services.GetCheckInLockOwner(), nullptr);
  EXPECT_TRUE(services.AcquireCheckInLockWithRetry());
  EXPECT_EQ(g_sleeps, 0u);
  EXPECT_STREQ(services.GetCheckInLockOwner(), "ruth");
  // The own lock: taken again at once.
  EXPECT_TRUE(services.AcquireCheckInLockWithRetry());
  EXPECT_EQ(g_sleeps, 0u);
  services.ReleaseCheckInLock();
  EXPECT_FALSE(folder.Exists(kLockFile));
  // Owned by another for good: 180 waits, then false, and no box.
  MessageBoxRecorder boxes;
  folder.Write(kLockFile, std::string(1, '\x06'));
  EXPECT_STREQ(services.GetCheckInLockOwner(), "sami");
  EXPECT_FALSE(services.AcquireCheckInLockWithRetry());
  EXPECT_EQ(g_sleeps, 180u);
  EXPECT_TRUE(boxes.m_boxes.empty());
  // Released by the other after three waits: taken on the fourth try.
  g_sleeps = 0;
  EditorCheckInPass waiting(&SleepUntilReleased);
  EXPECT_TRUE(waiting.AcquireCheckInLockWithRetry());
  EXPECT_EQ(g_sleeps, 3u);
  EXPECT_EQ(folder.Read(kLockFile), std::string(1, '\x04'));
  waiting.ReleaseCheckInLock();
  g_folder = nullptr;
}
