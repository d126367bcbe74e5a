// The data file writer: the temporary file beside the target, groups opened
// and closed as forms are written, the record count, backups, and saves that
// fail leaving the previous file untouched.

#include "QRNShared/FileIO/QRNFile.h"

#include <gtest/gtest.h>

#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

// Each test gets a folder of its own and a capture of the reports raised while it runs. The tests
// build expected files byte by byte with the helpers below and compare them with what the writer
// left in Data.
class QRNFileWriterTest : public ::testing::Test {
 protected:
  // Writing any file below Data makes the folder exist, which the writer's temporary file and
  // target both need.
  void SetUp() override { m_folder.Write("Data/.keep", ""); }
  // The record buffer is static and would otherwise outlive the test that filled it.
  void TearDown() override { QRNRecordBuffer::Free(); }

  // A placeholder form with an editor ID (its record: header + EDID).
  static std::unique_ptr<QRNPlaceholderForm> MakeForm(uint8_t type, uint32_t formID, const char* editorID) {
    std::unique_ptr<QRNPlaceholderForm> form(new QRNPlaceholderForm(type));
    form->SetFormID(formID, true);
    form->SetEditorID(editorID);
    return form;
  }
  // The reference to a five-character array takes a four-letter literal with its terminator, so a
  // signature of another length does not compile. The EDID payload includes the closing zero:
  // "KeyA" is stored as five bytes.
  static std::string EditorIDRecord(const char (&type)[5], uint32_t formID, const std::string& editorID) {
    return RecordBytes(type, 0, formID, Layout().Chunk("EDID", editorID + std::string(1, '\0')).Get());
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
};

}  // namespace

TEST_F(QRNFileWriterTest, FormsOfOneTypeShareATopGroupAndTheHeaderCountsRecordsAndGroups) {
  auto first = MakeForm(kFormTypeKYWD, 0x800, "KeyA");
  auto second = MakeForm(kFormTypeKYWD, 0x801, "KeyB");
  auto third = MakeForm(kFormTypeKYWD, 0x802, "KeyC");
  auto weapon = MakeForm(kFormTypeWEAP, 0x803, "Sword");
  QRNFile file("Test.qdp");
  file.SetAuthor("Me");
  ASSERT_TRUE(file.CreateQRN());
  EXPECT_TRUE(m_folder.Exists("Data/Test.qrn"));  // the temporary file, beside the target
  EXPECT_TRUE(m_folder.Exists("Data/Test.qdp"));  // a new target is created first
  ASSERT_EQ(file.WriteHeaderRecord(), QRNFile::kErrorNone);
  // The order matters: the three keywords come one after another and share one group, and the
  // change of type to WEAP closes that group and opens the second.
  for (QRNForm* form : {static_cast<QRNForm*>(first.get()), static_cast<QRNForm*>(second.get()),
                        static_cast<QRNForm*>(third.get()), static_cast<QRNForm*>(weapon.get())}) {
    EXPECT_TRUE(form->SaveForm(&file));
  }
  EXPECT_EQ(file.GetRecordCount(), 7u);  // header, four records, two groups
  // The header record went out before any form, so its count has to be rewritten once the forms
  // are in. The value 7 then appears in the expected HEDR chunk below.
  ASSERT_EQ(file.RewriteHeaderData(), QRNFile::kErrorNone);
  EXPECT_EQ(m_folder.Read("Data/Test.qdp"), "");  // untouched until the close
  ASSERT_TRUE(file.CloseQRN());
  EXPECT_FALSE(m_folder.Exists("Data/Test.qrn"));

  const std::string keywords = EditorIDRecord("KYWD", 0x800, "KeyA") + EditorIDRecord("KYWD", 0x801, "KeyB") +
                               EditorIDRecord("KYWD", 0x802, "KeyC");
  const std::string header = RecordBytes("QRN4", 0, 0,
                                         Layout().Sig("HEDR").U16(12).U32(0x3F70A3D7).U32(7).U32(0x800)
                                             .Chunk("CNAM", std::string("Me\0", 3)).Sig("INTV").U16(4).U32(1).Get());
  const std::string written = m_folder.Read("Data/Test.qdp");
  // Stops the test before the substr calls below, which throw when their start lies past the end
  // of a file that came out too short.
  ASSERT_GT(written.size(), header.size() + 24);
  // Group stamps are the writer's user stamp: take them from the file.
  const std::string keywordGroup = written.substr(header.size(), 24);
  const std::string weaponGroupHeader = written.substr(header.size() + 24 + keywords.size(), 24);
  std::string expected = header + GroupBytes(CodeOf("KYWD"), 0, keywords) +
                         GroupBytes(CodeOf("WEAP"), 0, EditorIDRecord("WEAP", 0x803, "Sword"));
  // The stamp is bytes 16 to 19 of the 24-byte group header. Only these four bytes are copied from
  // the file, so the signature, size and label of both groups are still compared.
  expected.replace(header.size() + 16, 4, keywordGroup.substr(16, 4));
  expected.replace(header.size() + 24 + keywords.size() + 16, 4, weaponGroupHeader.substr(16, 4));
  EXPECT_EQ(written, expected);

  // And it reads back whole.
  QRNFile read("Data\\", "Test.qdp", 0, false);
  EXPECT_EQ(read.GetRecordCount(), 7u);
  EXPECT_STREQ(read.GetAuthor(), "Me");
  ASSERT_TRUE(read.OpenQRN(false, false));
  // The count starts at 1 for the header record the file is opened on. Six successful steps over
  // four records and two groups then give 7.
  uint32_t walked = 1;
  while (read.NextForm()) ++walked;
  EXPECT_EQ(walked, 7u);
  EXPECT_TRUE(m_reports.m_reports.empty());
}

// Only the path is computed here and no file is made. "My.Mod.qdp" is cut at its first dot to
// "My", and a name without a dot is used whole. "Odd.qrn" would give its own name back, so ".tmp"
// is appended to keep the temporary file apart from the target.
TEST_F(QRNFileWriterTest, TheTemporaryFileIsNamedAfterTheNameUpToItsFirstDot) {
  struct Case {
    const char* m_name;
    const char* m_temp;
  };
  for (const Case& c : {Case{"Test.qdp", "Data\\Test.qrn"}, Case{"My.Mod.qdp", "Data\\My.qrn"},
                        Case{"Plain", "Data\\Plain.qrn"}, Case{"Odd.qrn", "Data\\Odd.qrn.tmp"}}) {
    QRNFile file(c.m_name);
    char temp[600];
    file.GetTempPath(temp, sizeof(temp));
    EXPECT_STREQ(temp, c.m_temp);
  }
}

TEST_F(QRNFileWriterTest, DeletedFormsAreWrittenAsTheirHeaderAloneInsideTheirGroup) {
  auto gone = MakeForm(kFormTypeMISC, 0x900, "Gone");
  gone->SetFlags(QRNForm::kFlagDeleted | QRNForm::kFlagAltered | 0x1000 | 0x40000);
  QRNFile file("Deleted.qdp");
  file.SetAuthor("A");
  ASSERT_TRUE(file.CreateQRN());
  ASSERT_EQ(file.WriteHeaderRecord(), QRNFile::kErrorNone);
  // A chunk has six bytes before its data: HEDR is 6 + 12, CNAM is 6 + 2 for "A" and its zero,
  // INTV is 6 + 4. With the 24-byte record header that makes 60.
  const uint32_t headerSize = 24 + 18 + 8 + 10;  // HEDR, CNAM "A", INTV
  EXPECT_TRUE(gone->SaveForm(&file));
  ASSERT_TRUE(file.CloseQRN());
  const std::string written = m_folder.Read("Data/Deleted.qdp");
  ASSERT_EQ(written.size(), headerSize + 24u + 24u);
  // Flags are masked with 0xFE9BAFE0: deleted stays, altered, ignored and compressed go.
  EXPECT_EQ(written.substr(headerSize + 24), RecordBytes("MISC", 0x20, 0x900, ""));
  // The size field at offset 4 of the group counts the group's own header: 24 for it plus 24 for
  // the bare record header gives 48. The editor ID "Gone" adds nothing.
  EXPECT_EQ(QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(written.data()) + headerSize + 4, false), 48u);
}

TEST_F(QRNFileWriterTest, ASaveThatCannotBeCompletedLeavesThePreviousFileUntouched) {
  const std::string previous = HeaderRecordBytes(1) + std::string(100, 'p');
  auto form = MakeForm(kFormTypeSTAT, 0x900, "Big");
  const std::string bulk(9000, 'b');

  // The disk fills up while the forms are written.
  m_folder.Write("Data/Full.qdp", previous);
  {
    QRNFile file("Full.qdp");
    ASSERT_TRUE(file.CreateQRN());
    ASSERT_EQ(file.WriteHeaderRecord(), QRNFile::kErrorNone);
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write return an error that the writer can handle.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
    bool failed = false;
    // A write may be buffered and fail only later, so records of 9000 bytes are repeated until
    // either the record or the header rewrite reports an error. The first record alone is already
    // larger than the 4096-byte limit.
    for (int i = 0; i < 80 && !failed; ++i) {
      QRNRecordHeader header;
      header.m_signature = CodeOf("STAT");
      header.m_formID = 0x900 + i;
      QRNRecordBuffer::Begin(header);
      QRNRecordBuffer::AddChunk(CodeOf("DATA"), bulk.data(), uint32_t(bulk.size()));
      QRNRecordBuffer::End();
      failed = file.WriteFormRecord(form.get()) == QRNFile::kErrorWrite;
      failed |= file.RewriteHeaderData() != QRNFile::kErrorNone;
    }
    // The limit is still in force here, so the close meets the same full disk. It is lifted right
    // afterwards because it applies to the whole process, including the files the test writes
    // next.
    EXPECT_FALSE(file.CloseQRN());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(file.GetErrorState(), QRNFile::kErrorAccessDenied);
  }
  EXPECT_EQ(m_folder.Read("Data/Full.qdp"), previous);
  EXPECT_FALSE(m_folder.Exists("Data/Full.qrn"));
  EXPECT_GE(m_reports.Count("Write Error in QRN file"), 1);
  EXPECT_EQ(m_reports.Count("Plugin 'Data\\Full.qdp' was not saved: writing the temporary file 'Data\\Full.qrn' "
                            "failed.\r\nThe previous file is left as it was."),
            1);
  EXPECT_TRUE(QRNFile::IsSaveFailed());
  // The flag is static, so it is cleared to keep this failure from showing in later tests.
  QRNFile::SetSaveFailed(false);

  // The caller gives up halfway (a form that cannot be written), or the
  // file object goes away before its close.
  for (bool destroy : {false, true}) {
    m_folder.Write("Data/Halfway.qdp", previous);
    auto* file = new QRNFile("Halfway.qdp");
    ASSERT_TRUE(file->CreateQRN());
    ASSERT_EQ(file->WriteHeaderRecord(), QRNFile::kErrorNone);
    form->SaveForm(file);
    if (!destroy) file->DiscardWrite();
    delete file;
    EXPECT_EQ(m_folder.Read("Data/Halfway.qdp"), previous);
    EXPECT_FALSE(m_folder.Exists("Data/Halfway.qrn"));
  }

  // The temporary file cannot be made (a folder stands in its place): the
  // save does not start, and a target created for it goes again.
  std::filesystem::create_directories(m_folder.GetPath() / "Data" / "Blocked.qrn" / "x");
  // The folder in the way holds another folder, so it can neither be opened as a file nor be
  // removed as an empty directory.
  QRNFile blocked("Blocked.qdp");
  EXPECT_FALSE(blocked.CreateQRN());
  EXPECT_EQ(blocked.GetErrorState(), QRNFile::kErrorCreate);
  // CreateQRN makes a missing target before the temporary file, so a failure at the second step
  // has to take back the first.
  EXPECT_FALSE(m_folder.Exists("Data/Blocked.qdp"));
  EXPECT_EQ(m_reports.Count("CreateFile('Data\\Blocked.qrn') in CreateQRN failed with error:"), 1);

  // A read-only target cannot be saved over; it stays as it was.
  m_folder.Write("Data/ReadOnly.qdp", previous);
  // Without write permission the target itself cannot be opened for writing, and the report
  // therefore names it and not the temporary file. This relies on the tests running as a user
  // bound by file permissions.
  std::filesystem::permissions(m_folder.GetPath() / "Data" / "ReadOnly.qdp", std::filesystem::perms::owner_read);
  QRNFile readOnly("ReadOnly.qdp");
  EXPECT_FALSE(readOnly.CreateQRN());
  EXPECT_EQ(readOnly.GetErrorState(), QRNFile::kErrorCreate);
  EXPECT_EQ(m_reports.Count("CreateFile('Data\\ReadOnly.qdp') in CreateQRN failed with error:"), 1);
  EXPECT_EQ(m_folder.Read("Data/ReadOnly.qdp"), previous);
  std::filesystem::permissions(m_folder.GetPath() / "Data" / "ReadOnly.qdp", std::filesystem::perms::owner_all);
}

TEST_F(QRNFileWriterTest, BackupsAreNumberedZeroToNineAndWrap) {
  m_folder.Write("Data/Mod.qdp", "contents");
  QRNFile file("Mod.qdp");
  // The counter is static and may have been moved by earlier tests, so the slots are worked out
  // from its present value. Starting at 3, rounds 0 to 9 fill slots 3 to 9 and 0 to 2, round 10
  // overwrites slot 3, and the counter ends at 4.
  const uint32_t start = QRNFile::GetBackupCounter();
  for (int i = 0; i < 11; ++i) {
    m_folder.Write("Data/Mod.qdp", "contents " + std::to_string(i));
    ASSERT_TRUE(file.MakeBackup());
  }
  for (uint32_t i = 0; i < 10; ++i) {
    const uint32_t n = (start + i) % 10;
    // The eleventh backup overwrote the first.
    const int expected = i == 0 ? 10 : static_cast<int>(i);
    EXPECT_EQ(m_folder.Read("Backup/Mod.qdp." + std::to_string(n) + ".bak"), "contents " + std::to_string(expected));
  }
  EXPECT_EQ(QRNFile::GetBackupCounter(), (start + 1) % 10);
}

TEST_F(QRNFileWriterTest, NewFormIDsSkipIDsThatLoadedFormsHold) {
  QRNFile plugin("Ids.qdp");
  plugin.SetLoadIndex(2);
  // While this form lives, the ID map holds 0x02000800, the first ID the plugin would give out, so
  // the allocation moves on to 0x02000801.
  auto taken = MakeForm(kFormTypeMISC, 0x02000800, "Taken");
  EXPECT_EQ(plugin.AllocateFormID(), 0x02000801u);
  EXPECT_EQ(plugin.PeekNextFormID(), 0x02000802u);
  plugin.LowerNextFormID(0x02000800);
  EXPECT_EQ(plugin.PeekNextFormID(), 0x02000800u);
  plugin.LowerNextFormID(0x03000700);  // another file's ID, and below the first free ID: kept
  EXPECT_EQ(plugin.PeekNextFormID(), 0x02000800u);

  QRNFile master("Ids.qdm");
  master.SetStateFlag0(true);
  master.SetLoadIndex(0);
  // The callback stands in for the lookup of used IDs. After 0x800 is handed out, the counter
  // steps over 0x801 and 0x802 at once, so the peek already shows 0x803.
  const std::function<bool(uint32_t)> used = [](uint32_t id) { return id == 0x801 || id == 0x802; };
  EXPECT_EQ(master.AllocateFormID(&used), 0x800u);
  EXPECT_EQ(master.PeekNextFormID(), 0x803u);
  EXPECT_EQ(master.AllocateFormID(&used), 0x803u);
}

TEST_F(QRNFileWriterTest, NewIDsOfAnActiveMasterSkipLoadedFormsAndCarryItsLoadIndex) {
  QRNFile master("Loaded.qdm");
  master.SetStateFlag0(true);
  master.SetLoadIndex(1);
  master.SetNextFormID(0x01000800);
  auto first = MakeForm(kFormTypeMISC, 0x01000800, "First");
  auto second = MakeForm(kFormTypeMISC, 0x01000801, "Second");
  // IDs are compared whole, load index included: 0x00000802 does not block 0x01000802, which is
  // the first ID handed out below.
  auto otherFile = MakeForm(kFormTypeMISC, 0x00000802, "OtherFile");  // the same object ID in another file
  EXPECT_EQ(master.AllocateFormID(), 0x01000802u);
  EXPECT_EQ(master.AllocateFormID(), 0x01000803u);
  EXPECT_EQ(master.PeekNextFormID(), 0x01000804u);
}
