// A master written without form groups is loaded (the in-place editor opens
// it only when non-grouped masters are allowed) and gets its groups from the
// editor's rebuild: the top group of each record type, a cell's blocks and
// children, a worldspace's children with the exterior blocks, a topic's
// children, each with its size, in either byte order. The rebuilt file is
// the grouped layout byte for byte, passes the group length check and loads
// again; records of a type interrupted by another type get a second top
// group with the duplicate warning.

#include "Mondrel/misc/VersionControl/QRNVersionControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/MasterFilePieces.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace QRNVersionControlSettings {
extern SettingT<INISettingCollection> bAllowNonGroupedVersionControl;
}

namespace {

uint32_t Code(const char (&text)[5]) { return MakeChunkID(text); }

// The records of the fixture master and the group headers as the rebuild
// makes them: {"GRUP", size with the header, label, group type, the
// current user's stamp, two zero u16}.
struct Records {
  explicit Records(bool big) : big(big), b(big), pieces(big) {
    const std::string position = b.Sub().U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).Get();
    const auto reference = [&](uint32_t id) {
      return b.Record("REFR", id, b.Sub().Chunk("NAME", b.Sub().U32(0x840).Get()).Chunk("DATA", position).Get());
    };
    keywordOne = b.Record("KYWD", 0x801, b.Text("EDID", "One"));
    keywordTwo = b.Record("KYWD", 0x802, b.Text("EDID", "Two"));
    rock = b.Record("STAT", 0x840, b.Text("EDID", "Rock") + FreshStaticSubRecords(b));
    hall = InteriorCellRecord(b, 0x900, "Hall");
    hallReference = reference(0x901);
    world = b.Record("WRLD", 0xA00, b.Text("EDID", "Wilds"));
    field = ExteriorCellRecord(b, 0xA01, 1, 2);
    fieldReference = reference(0xA02);
    topic = b.Record("DIAL", 0xB00, b.Text("EDID", "Greeting"));
    info = b.Record("INFO", 0xB01, "");
  }
  std::string Group(uint32_t type, uint32_t label, const std::string& contents) const {
    return Layout(big).Sig("GRUP").U32(uint32_t(contents.size() + 24)).U32(label).U32(type)
               .U32(GetCurrentUserGroupStamp()).U16(0).U16(0).Get() + contents;
  }
  // The records in the order a grouped file holds them, without any group.
  std::string Plain() const {
    return keywordOne + keywordTwo + rock + hall + hallReference + world + field + fieldReference + topic + info;
  }
  static constexpr uint32_t kRecords = 10;
  // The same records in their groups: interior cell 0x900 (2304) in block 4,
  // sub-block 0; exterior cell (1, 2) in the blocks of its grid position.
  std::string Grouped() const {
    const uint32_t block = QRNGroupChain::ExteriorBlockLabel(1, 2, 5);
    const uint32_t subBlock = QRNGroupChain::ExteriorBlockLabel(1, 2, 3);
    return Group(0, Code("KYWD"), keywordOne + keywordTwo) + Group(0, Code("STAT"), rock) +
           Group(0, Code("CELL"),
                 Group(2, 4, Group(3, 0, hall + Group(6, 0x900, Group(9, 0x900, hallReference))))) +
           Group(0, Code("WRLD"),
                 world + Group(1, 0xA00,
                               Group(4, block,
                                     Group(5, subBlock, field + Group(6, 0xA01, Group(9, 0xA01, fieldReference)))))) +
           Group(0, Code("DIAL"), topic + Group(7, 0xB00, info));
  }
  static constexpr uint32_t kGroups = 2 + 5 + 6 + 2;
  std::string File(const std::string& body, uint32_t count) const { return pieces.HeaderRecord(1, count) + body; }

  bool big;
  FixtureBuilder b;
  MasterFilePieces pieces;
  std::string keywordOne, keywordTwo, rock, hall, hallReference, world, field, fieldReference, topic, info;
};

class FormGroupsRebuild : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { QRNVersionControlSettings::bAllowNonGroupedVersionControl.SetBool(false); }
  // Loads Data\Main.qdm (written as given) through the data handler, version control on after the load.
  QRNFile* Load(const std::string& bytes) {
    m_data.WriteFile("Main.qdm", bytes);
    m_data.Select({"Main.qdm"});
    if (!m_data->LoadFiles(false)) return nullptr;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    QRNFile* file = m_data->LookupFileByName("Main.qdm");
    if (file != nullptr) file->SetStateFlag0(true);
    return file;
  }
  // The rebuild through the editor; true when it ran to the end and the master was written.
  bool Rebuild(QRNFile* file) {
    QRNVersionControlSettings::bAllowNonGroupedVersionControl.SetBool(true);
    QRNVersionControl editor(file);
    if (!editor.OpenFile(file)) return false;
    const bool rebuilt = editor.UpdateFormGroups();
    editor.CloseFile();
    QRNVersionControlSettings::bAllowNonGroupedVersionControl.SetBool(false);
    return rebuilt && editor.WasLastCloseWritten();
  }

  DataFolderScope m_data;
};

std::string Told(const ReportCapture& reports) {
  std::string told;
  for (const auto& report : reports.m_reports) told += report.m_text + "\n";
  return told;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ByteOrders, FormGroupsRebuild, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Big" : "Little"; });

TEST_P(FormGroupsRebuild, AMasterWithoutGroupsGetsTheGroupedLayoutByteForByteAndLoadsAgain) {
  const Records r(GetParam());
  const std::string plain = r.File(r.Plain(), 1 + Records::kRecords);
  QRNFile* file = Load(plain);
  ASSERT_NE(file, nullptr);
  ASSERT_FALSE(file->HasGroups());
  {
    // Without the setting a master without groups is refused and left alone.
    ReportCapture reports;
    QRNVersionControl editor(file);
    EXPECT_FALSE(editor.OpenFile(file));
    EXPECT_EQ(reports.Count("Master file Main.qdm does not contain form groups. This master file must be upgraded "
                            "before it can be used."),
              1);
    editor.CloseFile();
    EXPECT_EQ(m_data.ReadFile("Main.qdm"), plain);
  }
  ReportCapture reports;
  ASSERT_TRUE(Rebuild(file)) << Told(reports);
  EXPECT_EQ(reports.Count("Duplicate Form Group"), 0) << Told(reports);
  EXPECT_EQ(reports.Count("beyond the end of group"), 0) << Told(reports);
  // Every group counted in the header's record count.
  const std::string expected = r.File(r.Grouped(), 1 + Records::kRecords + Records::kGroups);
  const std::string written = m_data.ReadFile("Main.qdm");
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_EQ(written, expected);
  {
    // Now grouped: it opens without the setting and every group length holds.
    QRNVersionControl editor(file);
    ASSERT_TRUE(editor.OpenFile(file));
    EXPECT_TRUE(file->HasGroups());
    ReportCapture check;
    EXPECT_TRUE(editor.CheckGroupLengths()) << Told(check);
    editor.CloseFile();
  }
  // The rebuilt master loads again with every form in its place.
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  m_data->ClearData();
  ReportCapture load;
  ASSERT_NE(Load(written), nullptr) << Told(load);
  auto* fieldReference = dynamic_cast<QRNObjectREFR*>(QRNForm::LookupByID(0xA02));
  auto* hallReference = dynamic_cast<QRNObjectREFR*>(QRNForm::LookupByID(0x901));
  auto* field = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0xA01));
  auto* info = dynamic_cast<QRNTopicInfo*>(QRNForm::LookupByID(0xB01));
  ASSERT_NE(fieldReference, nullptr);
  ASSERT_NE(hallReference, nullptr);
  ASSERT_NE(field, nullptr);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(fieldReference->GetParentCell(), field);
  EXPECT_EQ(hallReference->GetParentCell(), QRNForm::LookupByID(0x900));
  ASSERT_NE(field->GetWorldSpace(), nullptr);
  EXPECT_EQ(field->GetWorldSpace()->GetFormID(), 0xA00u);
  ASSERT_NE(info->GetOwnerTopic(), nullptr);
  EXPECT_EQ(info->GetOwnerTopic()->GetFormID(), 0xB00u);
}

TEST_P(FormGroupsRebuild, RecordsOfATypeInterruptedByAnotherTypeGetASecondTopGroupAndTheDuplicateWarning) {
  const Records r(GetParam());
  const std::string plain = r.File(r.keywordOne + r.rock + r.keywordTwo, 4);
  QRNFile* file = Load(plain);
  ASSERT_NE(file, nullptr);
  ReportCapture reports;
  ASSERT_TRUE(Rebuild(file)) << Told(reports);
  const std::string head = r.File("", 7);
  const std::string expected = r.File(r.Group(0, Code("KYWD"), r.keywordOne) + r.Group(0, Code("STAT"), r.rock) +
                                          r.Group(0, Code("KYWD"), r.keywordTwo),
                                      7);
  EXPECT_EQ(m_data.ReadFile("Main.qdm"), expected);
  // The second keyword group stands after the first two groups.
  const int second = int(head.size() + 24 + r.keywordOne.size() + 24 + r.rock.size());
  EXPECT_EQ(reports.Count("Duplicate Form Group at offset " + std::to_string(second) +
                          " in the file. The file may need to be re-sorted.",
                          int(WarningCategory::Forms)),
            1)
      << Told(reports);
}

TEST_P(FormGroupsRebuild, AGroupedMasterKeepsItsGroupsAndARecordOfBrokenLengthEndsTheWalk) {
  const Records r(GetParam());
  // Already grouped: the rebuild finds every record where it belongs and changes nothing.
  const std::string grouped = r.File(r.Grouped(), 1 + Records::kRecords + Records::kGroups);
  QRNFile* file = Load(grouped);
  ASSERT_NE(file, nullptr);
  {
    ReportCapture reports;
    ASSERT_TRUE(Rebuild(file)) << Told(reports);
    EXPECT_EQ(m_data.ReadFile("Main.qdm"), grouped);
    EXPECT_EQ(reports.Count("Duplicate Form Group"), 0) << Told(reports);
  }
  // Inside a group a keyword's size reaches into the next record: the walk
  // stops there with the invalid-length warning, the open group runs to the
  // end as it did, and the rebuild tells that it did not finish.
  const std::string keywords = r.Group(0, Code("KYWD"), r.keywordOne + r.keywordTwo);
  std::string broken = r.File(keywords, 4);
  const size_t first = broken.size() - keywords.size() + 24;
  const uint32_t size = uint32_t(r.keywordOne.size() - 24 + 3);
  broken.replace(first + 4, 4, Layout(GetParam()).U32(size).Get());
  m_data.WriteFile("Main.qdm", broken);
  ReportCapture reports;
  EXPECT_FALSE(Rebuild(file)) << Told(reports);
  EXPECT_EQ(reports.Count("Form at offset " + std::to_string(first) + " has an invalid length."), 1) << Told(reports);
  EXPECT_EQ(m_data.ReadFile("Main.qdm"), broken);
}

namespace {

struct EscapeAnswer {
  int answer;
  std::vector<std::string> boxes;  // caption|text
};

int AnswerEscapeQuestion(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  auto* escape = static_cast<EscapeAnswer*>(context);
  escape->boxes.push_back(std::string(caption) + "|" + text);
  return escape->answer;
}

}  // namespace

TEST_P(FormGroupsRebuild, EscapeHeldAsksWhetherToAbortAndYesStopsTheWalk) {
  const Records r(GetParam());
  const std::string plain = r.File(r.Plain(), 1 + Records::kRecords);
  QRNFile* file = Load(plain);
  ASSERT_NE(file, nullptr);
  const std::string question =
      "Confirm|The file's form group update has not been completed. Abort group updating process?";
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "no");
    m_data.WriteFile("Main.qdm", plain);
    EscapeAnswer escape{answer, {}};
    Win32SetMessageBoxHook(&AnswerEscapeQuestion, &escape);
    Win32SetKeyDown(VK_ESCAPE, true);
    ReportCapture reports;
    const bool rebuilt = Rebuild(file);
    Win32SetKeyDown(VK_ESCAPE, false);
    Win32SetMessageBoxHook(nullptr, nullptr);
    ASSERT_FALSE(escape.boxes.empty());
    EXPECT_EQ(escape.boxes.front(), question);
    const std::string written = m_data.ReadFile("Main.qdm");
    if (answer == IDNO) {
      // Asked at every new percentage, answered No each time: the rebuild runs to the end.
      EXPECT_TRUE(rebuilt);
      EXPECT_GT(escape.boxes.size(), 2u);
      EXPECT_EQ(written, r.File(r.Grouped(), 1 + Records::kRecords + Records::kGroups));
    } else {
      // Stopped at the first question, asked after the header record's step: nothing was grouped yet.
      EXPECT_FALSE(rebuilt);
      EXPECT_EQ(escape.boxes.size(), 1u);
      EXPECT_EQ(written, plain);
    }
  }
}
