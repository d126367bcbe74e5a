// The version-control files on the network share: the three side files of a
// master (layouts, limits, keep-copy, rebuild and validation), the check-in
// lock with its boxes, the check-in log, the check-in data files and their
// remap, and the waiting time of the file-in-use wait.

#include "Mondrel/misc/VersionControl/QRNBitArrayFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/misc/VersionControl/CheckInLock.h"
#include "Mondrel/misc/VersionControl/CheckInRecords.h"
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"
#include "Platform/Win32/Win32Profile.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// A share "Net" with the users anna (1) and bert (2), anna logged in, and
// the master Main.qdm loaded.
class ShareFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder.Write("Net/MondrelNetwork.ini", "[已用]\n1=anna\nanna=1\n2=bert\nbert=2\n");
    EditorShellSettings::sNetworkPath.SetString("Net");
    EditorShellSettings::sNetworkMasterPath.SetString("Net");
    EditorShellSettings::sNewVersionBackupPath.SetString("Backups");
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    VersionControlUser::CreateOwnUser("anna");
    m_master.SetStateFlags(QRNFile::kStateMaster);
    m_handler->AddLoadedFile(&m_master);
  }
  void TearDown() override {
    m_handler->ClearLoadedFiles();
    VersionControlUser::DestroyOwnUser();
    EditorShellSettings::sNetworkPath.SetString(m_networkPath.c_str());
    EditorShellSettings::sNetworkMasterPath.SetString(m_masterPath.c_str());
    EditorShellSettings::sNewVersionBackupPath.SetString(m_backupPath.c_str());
    QRNLoadSettings::bUseVersionControl.SetBool(m_versionControl);
  }

  std::string m_networkPath = EditorShellSettings::sNetworkPath.GetString();
  std::string m_masterPath = EditorShellSettings::sNetworkMasterPath.GetString();
  std::string m_backupPath = EditorShellSettings::sNewVersionBackupPath.GetString();
  bool m_versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  TemporaryWorkingFolder m_folder;
  HandlerTestScope m_handler;
  QRNFile m_master{"Main.qdm"};
};

// Answers every box with a fixed button; the texts as "caption: text".
struct BoxAnswers : MessageBoxRecorder {
  explicit BoxAnswers(int answer) {
    for (int i = 0; i < 16; ++i) m_answers.push_back(answer);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const ShownBox& box : m_boxes) texts.push_back(box.caption + ": " + box.text);
    return texts;
  }
};

}  // namespace

TEST_F(ShareFixture, SideFilesHaveTheirSizesNamesAndBitLayouts) {
  bool opened = false;
  // Missing files are not made by the check-out's must-exist opens.
  {
    ReportCapture capture;
    EXPECT_EQ(QRNBitArrayFile::OpenFudSideFile(&m_master, &opened), nullptr);
    EXPECT_EQ(capture.Count("QRNBitArrayFile::OpenAndMapBitArrayFile could not find file 'Main.fud'."), 1);
  }
  QRNBitArrayFile users("Main.fud", QRNBitArrayFile::kUserFileSize, &m_master);
  QRNBitArrayFile versions("Main.fvd", QRNBitArrayFile::kVersionFileSize, &m_master);
  QRNBitArrayFile ids("Main.fid", QRNBitArrayFile::kIDFileSize, &m_master);
  ASSERT_TRUE(users.OpenAndMapBitArrayFile(false));
  ASSERT_TRUE(versions.OpenAndMapBitArrayFile(false));
  ASSERT_TRUE(ids.OpenAndMapBitArrayFile(false));
  users.SetByte(0x123456, 7);
  users.SetByte(0xFFFFFF, 9);  // past the end: ignored
  EXPECT_EQ(users.GetByte(0xFFFFFF), 0);
  // The nibble table: even n high nibble, odd n low nibble of byte n/2.
  versions.SetByte(2, 0x05);
  versions.SetNibble(4, 9);
  EXPECT_EQ(versions.GetNibble(4), 9);
  EXPECT_EQ(versions.GetByte(2), 0x95);
  versions.SetNibble(5, 3);
  EXPECT_EQ(versions.GetByte(2), 0x93);
  EXPECT_EQ(versions.GetNibble(5), 3);
  versions.SetNibble(0xFFFFFE, 4);
  EXPECT_EQ(versions.GetNibble(0xFFFFFE), 0);
  // Bits from the least significant; 0xFFFFF8 and above lie outside ".fid".
  ids.SetBit(10, true);
  EXPECT_TRUE(ids.GetBit(10));
  ids.SetBit(0xFFFFF7, true);
  ids.SetBit(0xFFFFF8, true);
  EXPECT_FALSE(ids.GetBit(0xFFFFF8));
  users.Close(false);
  versions.Close(false);
  ids.Close(false);
  const std::string fud = m_folder.Read("Net/Main.fud");
  const std::string fvd = m_folder.Read("Net/Main.fvd");
  const std::string fid = m_folder.Read("Net/Main.fid");
  ASSERT_EQ(fud.size(), 16777215u);
  ASSERT_EQ(fvd.size(), 8388607u);
  ASSERT_EQ(fid.size(), 2097151u);
  EXPECT_EQ(fud[0x123456], 7);
  EXPECT_EQ(uint8_t(fvd[2]), 0x93);
  EXPECT_EQ(uint8_t(fid[1]), 0x04);
  EXPECT_EQ(uint8_t(fid[0x1FFFFE]), 0x80);
  // Opened with must-exist now, and cached in the master's slot until closed.
  QRNBitArrayFile* cached = QRNBitArrayFile::OpenFidSideFile(&m_master, &opened);
  ASSERT_NE(cached, nullptr);
  EXPECT_TRUE(opened);
  EXPECT_EQ(QRNBitArrayFile::OpenFidSideFile(&m_master, &opened), cached);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(cached->GetBit(10));
  delete cached;
  EXPECT_EQ(QRNBitArrayFile::GetCached(&m_master, QRNSideFile::kID), nullptr);
}

TEST_F(ShareFixture, ASideFileOfTheWrongSizeIsRefusedAndLeftAsItIs) {
  m_folder.Write("Net/Main.fid", std::string(10, '\x01'));
  ReportCapture capture;
  QRNBitArrayFile ids("Main.fid", QRNBitArrayFile::kIDFileSize, &m_master);
  EXPECT_FALSE(ids.OpenAndMapBitArrayFile(true));
  EXPECT_FALSE(ids.OpenAndMapBitArrayFile(false));
  EXPECT_EQ(capture.Count("File Main.fid is an invalid size for a bit array file."), 2);
  EXPECT_FALSE(ids.IsOpen());
  EXPECT_EQ(m_folder.Read("Net/Main.fid"), std::string(10, '\x01'));
}

TEST_F(ShareFixture, AfterAKeepCopyCloseValuesStayReadableAndOnlyTheCopyChanges) {
  QRNBitArrayFile users("Main.fud", QRNBitArrayFile::kUserFileSize, &m_master);
  ASSERT_TRUE(users.OpenAndMapBitArrayFile(false));
  users.SetByte(5, 2);
  users.SetBit(0, true);  // byte 0 bit 0
  users.Close(true);
  EXPECT_TRUE(users.IsHeapCopy());
  EXPECT_EQ(users.GetByte(5), 2);
  users.SetBit(1, true);  // refused on a copy
  EXPECT_FALSE(users.GetBit(1));
  users.SetByte(5, 9);
  users.SetNibble(13, 4);
  EXPECT_EQ(users.GetByte(5), 9);
  EXPECT_EQ(users.GetByte(6), 4);
  const std::string onDisk = m_folder.Read("Net/Main.fud");
  EXPECT_EQ(onDisk[5], 2);
  EXPECT_EQ(onDisk[6], 0);
  EXPECT_EQ(onDisk[0], 1);
}

TEST_F(ShareFixture, RebuildFillsTheSideFilesFromTheMastersFormsAndValidationAgrees) {
  auto* own = new VLTKeyword();
  own->SetFormID(0x00000812, false);
  own->AddFile(&m_master);
  own->SetStamp(uint32_t(VersionControlUser::GetOwnUser()->GetSlot()) << 24);  // checked out by anna
  own->SetRevision(0);
  ASSERT_TRUE(m_handler->AddForm(own));
  auto* free = new VLTKeyword();
  free->SetFormID(0x00000813, false);
  free->AddFile(&m_master);
  free->SetRevision(6);
  ASSERT_TRUE(m_handler->AddForm(free));
  ASSERT_TRUE(RebuildBitArrays(&m_master));
  EXPECT_EQ(QRNBitArrayFile::GetCached(&m_master, QRNSideFile::kCheckOut), nullptr);
  const std::string fud = m_folder.Read("Net/Main.fud");
  const std::string fvd = m_folder.Read("Net/Main.fvd");
  const std::string fid = m_folder.Read("Net/Main.fid");
  EXPECT_EQ(fud[0x812], 1);
  EXPECT_EQ(fud[0x813], 0);
  // Version 0 checked out by the own user: the version before, 15; 0x812 even (high), 0x813 odd (low).
  EXPECT_EQ(uint8_t(fvd[0x812 / 2]), 0xF6);
  EXPECT_EQ(uint8_t(fid[0x812 / 8]), 0x0C);
  EXPECT_TRUE(ValidateBitArrays(&m_master));
  // A user byte that differs from the loaded form fails the validation with its names.
  std::string changed = fud;
  changed[0x812] = 2;
  m_folder.Write("Net/Main.fud", changed);
  ReportCapture capture;
  EXPECT_FALSE(ValidateBitArrays(&m_master));
  EXPECT_EQ(capture.Count("User for Form KYWD '' (00000812) is 2 (bert) in file but 1 (anna) as loaded."), 2);
}

TEST_F(ShareFixture, TheLockIsTakenTwiceByItsUserAndRefusedToOthersWithTheirNames) {
  const std::string lock = "Net/MainCheckInLock.dat";
  {
    BoxAnswers boxes(IDOK);
    ASSERT_TRUE(CheckInLock::TakeCheckInLock());
    ASSERT_TRUE(CheckInLock::TakeCheckInLock());
    EXPECT_TRUE(boxes.Texts().empty());
  }
  EXPECT_EQ(m_folder.Read(lock), std::string("\x01\x01", 2));
  EXPECT_STREQ(CheckInLock::GetCheckInLockOwner(), "anna");
  CheckInLock::ReleaseCheckInLock();
  EXPECT_FALSE(m_folder.Exists(lock));
  EXPECT_EQ(CheckInLock::GetCheckInLockOwner(), nullptr);
  struct Case {
    std::string bytes;
    std::string box;
  };
  for (const Case& c : {Case{"\x02", "Failed: Check in canceled. User 'bert' is currently checking in ("},
                        Case{std::string(1, '\0'), "Failed: Check in canceled. An UNKNOWN user is currently checking in ("},
                        Case{"", "Failed: Check in canceled. An UNKNOWN user is currently checking in ("},
                        Case{"\x09", "Failed: Check in canceled. An UNKNOWN user is currently checking in ("}}) {
    m_folder.Write(lock, c.bytes);
    BoxAnswers boxes(IDOK);
    EXPECT_FALSE(CheckInLock::TakeCheckInLock());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].rfind(c.box, 0), 0u) << boxes.Texts()[0];
    EXPECT_EQ(m_folder.Read(lock), c.bytes);  // never written over
  }
  EXPECT_STREQ(CheckInLock::GetCheckInLockOwner(), "UNKNOWN");
  // Another's lock goes only after a Yes.
  m_folder.Write(lock, "\x02");
  {
    BoxAnswers no(IDNO);
    CheckInLock::ReleaseCheckInLock();
    ASSERT_EQ(no.Texts().size(), 1u);
    EXPECT_EQ(no.Texts()[0],
              "Confirm: You are not the user currently flagged as checking in. Are you sure you wish to cancel the "
              "check in?");
  }
  EXPECT_TRUE(m_folder.Exists(lock));
  BoxAnswers yes(IDYES);
  CheckInLock::ReleaseCheckInLock();
  EXPECT_FALSE(m_folder.Exists(lock));
  // Without a user nothing is taken.
  VersionControlUser::DestroyOwnUser();
  BoxAnswers boxes(IDOK);
  EXPECT_FALSE(CheckInLock::TakeCheckInLock());
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Failed: Check in canceled. No logged in user detected."}));
}

TEST_F(ShareFixture, TheLogAndTheDataFileAreWrittenAsLaidOutAndTheDataFileRemapsNewForms) {
  WriteCheckInLog("First\r\nline", "Main.qdm", "anna");
  const std::string log = m_folder.Read("Net/CheckInLog.txt");
  const std::string dashes = std::string(52, '-') + "\r\n";
  ASSERT_EQ(log.rfind(dashes + "--User: anna QDM: Main.qdm Date: ", 0), 0u) << log;
  EXPECT_EQ(log.substr(log.size() - dashes.size() - 15), dashes + "First\r\nline\r\n\r\n");
  WriteCheckInLog("", "Main.qdm", "anna");  // an empty comment writes nothing
  EXPECT_EQ(m_folder.Read("Net/CheckInLog.txt"), log);

  VLTKeyword created;
  created.SetFormID(0x00000820, false);
  created.SetEditorID("Fresh");
  created.SetRevision(3);
  VLTKeyword deleted;
  deleted.SetFormID(0x00000821, false);
  deleted.SetEditorID("Gone");
  deleted.SetDeleted(true);
  const CheckInIDMap ids = {{0x01000D01, 0x00000820}};
  EXPECT_EQ(FormatFormLine(&created, ids), "KYWD\t\t-NEW-\t(00000820)\t(01000D01)\tFresh\t3\r\n");
  EXPECT_EQ(FormatFormLine(&deleted, ids), "KYWD\t-DEL-\t\t(00000821)\t(00000821)\tGone\t0\r\n");
  SYSTEMTIME time = {};
  time.wYear = 2026;
  time.wMonth = 3;
  time.wDay = 4;
  time.wHour = 5;
  time.wMinute = 6;
  time.wSecond = 7;
  time.wMilliseconds = 8;
  EXPECT_EQ(MakeCheckInDataFileName("My.Plugin.qdp", "Main.qdm", "anna", time),
            "Backups\\My.Plugin_Main.qdm_anna_2026-3-4_05h06m07s008ms.cid");

  std::filesystem::create_directories("Backups");
  ASSERT_TRUE(WriteCheckInRecords("Mine.qdp", "Why", {&created, &deleted}, ids, "Main.qdm", "anna"));
  std::string cid;
  for (const auto& entry : std::filesystem::directory_iterator("Backups")) cid = m_folder.Read("Backups/" + entry.path().filename().string());
  EXPECT_EQ(cid, "<COMMENT>\r\nWhy\r\n</COMMENT>\r\n" + FormatFormLine(&created, ids) + FormatFormLine(&deleted, ids) +
                     "-----\r\n");
  // Read back: the plugin ID maps to the ID it received.
  CheckInIDMap table;
  EXPECT_TRUE(ParseCheckInDataRemap(cid, &table));
  EXPECT_EQ(table, (CheckInIDMap{{0x01000D01, 0x00000820}}));
  // Without the comment's end the file is ignored; a bad -NEW- line empties the table.
  CheckInIDMap untouched = {{1, 2}};
  EXPECT_FALSE(ParseCheckInDataRemap("KYWD\t\t-NEW-\t(00000820)\t(01000D01)\tFresh\t3\r\n", &untouched));
  EXPECT_EQ(untouched, (CheckInIDMap{{1, 2}}));
  EXPECT_FALSE(ParseCheckInDataRemap(cid + "KYWD\t\t-NEW-\t(00000822)\t(zz)\tBad\t0\r\n", &table));
  EXPECT_TRUE(table.empty());
}

TEST(FileInUseWait, TheWaitingTimeShowsSecondsThenMinutesThenHours) {
  struct Case {
    uint32_t ticks;
    const char* text;
  };
  for (const Case& c : {Case{0, "00 Waiting"}, Case{59, "59 Waiting"}, Case{60, "01:00 Waiting"},
                        Case{3599, "59:59 Waiting"}, Case{3600, "1:00:00 Waiting"}, Case{3661, "1:01:01 Waiting"}}) {
    EXPECT_EQ(FormatFileInUseWait(c.ticks), c.text) << c.ticks;
  }
}

// The check-in backup: a master is copied into the share's "CheckInBackups"
// folder under its stem, the build part and the time, and the time goes into
// the network INI file; within "BackupIntervalMinutes" it is not copied
// again. A plugin is copied there and into "Data\CheckInBackup". A file that
// cannot be copied fails with its warning and leaves the kept time as it was.
TEST_F(ShareFixture, TheCheckInBackupCopiesAMasterOncePerIntervalAndAPluginTwice) {
  ReportCapture reports;
  m_folder.Write("Data/Main.qdm", "master bytes");
  m_folder.Write("Data/Mine.qdp", "plugin bytes");
  const auto backups = [this](const std::string& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(m_folder.GetPath() / folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.GetPath() / folder)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  };
  ASSERT_TRUE(MakeCheckInBackup(&m_master));
  std::vector<std::string> copies = backups("Net/CheckInBackups");
  ASSERT_EQ(copies.size(), 1u);
  // Without the program file its build part is all zero; the extension is the master's.
  EXPECT_EQ(copies[0].rfind("Main_0-0_00h00m_", 0), 0u) << copies[0];
  EXPECT_EQ(copies[0].substr(copies[0].size() - 4), ".qdm");
  EXPECT_EQ(m_folder.Read("Net/CheckInBackups/" + copies[0]), "master bytes");
  const std::string ini = m_folder.Read("Net/MondrelNetwork.ini");
  EXPECT_NE(ini.find("[CheckinBackups]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("LOMain.qdm="), std::string::npos) << ini;
  EXPECT_NE(ini.find("HIMain.qdm="), std::string::npos) << ini;
  // Within the interval: no second copy (still a success).
  WritePrivateProfileStringA("CheckinBackups", "BackupIntervalMinutes", "60", "Net\\MondrelNetwork.ini");
  EXPECT_TRUE(MakeCheckInBackup(&m_master));
  EXPECT_EQ(backups("Net/CheckInBackups").size(), 1u);
  // A plugin: on the share and locally, every time.
  QRNFile plugin("Mine.qdp");
  ASSERT_TRUE(MakeCheckInBackup(&plugin));
  EXPECT_EQ(backups("Net/CheckInBackups").size(), 2u);
  const std::vector<std::string> local = backups("Data/CheckInBackup");
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local[0].rfind("Mine_0-0_00h00m_", 0), 0u) << local[0];
  EXPECT_EQ(m_folder.Read("Data/CheckInBackup/" + local[0]), "plugin bytes");
  // A master that is not there: the warning, and no time kept for it.
  QRNFile gone("Gone.qdm");
  gone.SetStateFlags(QRNFile::kStateMaster);
  EXPECT_FALSE(MakeCheckInBackup(&gone));
  EXPECT_EQ(reports.Count("Could not create check-in backup file: \n\n'Net\\CheckInBackups\\Gone_0-0_00h00m_"), 1);
  EXPECT_EQ(GetPrivateProfileIntA("CheckinBackups", "LOGone.qdm", 0, "Net\\MondrelNetwork.ini"), 0u);
}
