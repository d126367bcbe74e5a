// The check-in lock file in the network master folder and the pass services' waiting for it.

#include "Mondrel/misc/VersionControl/EditorCheckInPass.h"

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const char kLockFile[] = "ZqLockMasters/ZqLockMasterCheckInLock.dat";

struct LockFixture : ::testing::Test {
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  QRNFile master{"ZqLockMaster.qdm"};
  std::string previousPath = EditorShellSettings::sNetworkMasterPath.GetString();
  void SetUp() override {
    folder.Write("ZqLockMasters/readme.txt", "x");
    EditorShellSettings::sNetworkMasterPath.SetString("ZqLockMasters");
    master.SetStateFlags(QRNFile::kStateMaster);
    handler->AddLoadedFile(&master);
  }
  void TearDown() override {
    handler->ClearLoadedFiles();
    EditorShellSettings::sNetworkMasterPath.SetString(previousPath.c_str());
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
  char path[260];
  ASSERT_TRUE(CheckInLock::GetPath(path, sizeof(path)));
  EXPECT_STREQ(path, "ZqLockMasters\\ZqLockMasterCheckInLock.dat");
  EXPECT_FALSE(CheckInLock::GetPath(path, 20));
  EXPECT_STREQ(path, "");
  EXPECT_FALSE(CheckInLock::IsHeldByOther());
  ASSERT_TRUE(CheckInLock::TryTake());
  EXPECT_EQ(folder.Read(kLockFile), std::string(1, char(CheckInLock::GetOwnSlot())));
  EXPECT_FALSE(CheckInLock::IsHeldByOther());
  // Taken again by the same user: the slot a second time, the first byte still names the holder.
  EXPECT_TRUE(CheckInLock::TryTake());
  EXPECT_EQ(folder.Read(kLockFile), std::string(2, char(CheckInLock::GetOwnSlot())));
  EXPECT_FALSE(CheckInLock::IsHeldByOther());
  CheckInLock::Release();
  EXPECT_FALSE(folder.Exists(kLockFile));
  // Another user's lock stays where it is.
  folder.Write(kLockFile, std::string(1, char(CheckInLock::GetOwnSlot() + 7)));
  EXPECT_TRUE(CheckInLock::IsHeldByOther());
  EXPECT_FALSE(CheckInLock::TryTake());
  CheckInLock::Release();
  EXPECT_TRUE(folder.Exists(kLockFile));
  // An empty lock file reads as slot 0: nobody this user is, so held.
  folder.Write(kLockFile, "");
  EXPECT_TRUE(CheckInLock::IsHeldByOther());
}

TEST_F(LockFixture, WithoutAFolderOrAMasterThereIsNoLockToTake) {
  EditorShellSettings::sNetworkMasterPath.SetString("");
  EXPECT_FALSE(CheckInLock::TryTake());
  EXPECT_FALSE(CheckInLock::IsHeldByOther());
  EditorShellSettings::sNetworkMasterPath.SetString("ZqLockMasters\\");
  char path[260];
  ASSERT_TRUE(CheckInLock::GetPath(path, sizeof(path)));
  EXPECT_STREQ(path, "ZqLockMasters\\ZqLockMasterCheckInLock.dat");
  handler->ClearLoadedFiles();
  EXPECT_FALSE(CheckInLock::TryTake());
  EXPECT_FALSE(folder.Exists(kLockFile));
}

TEST_F(LockFixture, TheServicesWaitASecondAtATimeUpTo180Tries) {
  g_folder = &folder;
  EditorCheckInPass counted(&CountSleep);
  CheckInPassServices& services = counted;
  // Free: taken at once.
  g_sleeps = 0;
  EXPECT_TRUE(services.AcquireCheckInLockWithRetry());
  EXPECT_EQ(g_sleeps, 0u);
  services.ReleaseCheckInLock();
  // Held by another for good: 180 waits, then false.
  folder.Write(kLockFile, std::string(1, char(CheckInLock::GetOwnSlot() + 1)));
  EXPECT_TRUE(services.IsCheckInLockHeldByOther());
  EXPECT_FALSE(services.AcquireCheckInLockWithRetry());
  EXPECT_EQ(g_sleeps, 180u);
  // Released by the other after three waits: taken on the fourth try.
  g_sleeps = 0;
  EditorCheckInPass waiting(&SleepUntilReleased);
  EXPECT_TRUE(waiting.AcquireCheckInLockWithRetry());
  EXPECT_EQ(g_sleeps, 3u);
  EXPECT_EQ(folder.Read(kLockFile), std::string(1, char(CheckInLock::GetOwnSlot())));
  waiting.ReleaseCheckInLock();
  g_folder = nullptr;
}
