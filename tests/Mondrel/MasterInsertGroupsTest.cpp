// Records written into a master in place where the groups they belong in do
// not exist yet: the editor makes them, with the sizes of the groups around
// them, at the place the record's type and parent give.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

uint32_t Code(const char (&text)[5]) { return MakeChunkID(text); }

// A group header as the editor makes one: its label, type and the stamp of the day.
std::string MadeGroup(bool big, uint32_t type, uint32_t label, uint32_t stamp, const std::string& contents) {
  return Layout(big).Sig("GRUP").U32(uint32_t(contents.size() + 24)).U32(label).U32(type).U32(stamp).U16(0).U16(0).Get() +
         contents;
}

std::string Saved(QRNForm* form, bool big) {
  const bool was = IsByteSwappedSave();
  SetByteSwappedSave(big);
  form->SaveData();
  SetByteSwappedSave(was);
  std::string record(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
  return record;
}

class InsertGroups : public ::testing::TestWithParam<bool> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(ByteOrders, InsertGroups, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Big" : "Little"; });

TEST_P(InsertGroups, ATopGroupAndACellsChildGroupsAreMadeWhereTheyBelong) {
  const bool big = GetParam();
  DataFolderScope data;
  FixtureBuilder m(big);
  const std::string keywords = m.Group(0, Code("KYWD"), m.Record("KYWD", 0x801, m.Text("EDID", "One")));
  const std::string statics =
      m.Group(0, Code("STAT"), m.Record("STAT", 0x840, m.Text("EDID", "Rock") + FreshStaticSubRecords(m)));
  const std::string cellRecord = InteriorCellRecord(m, 0x900, "Hall");
  const auto cells = [&m, &cellRecord](const std::string& children) {
    // Cell 0x900 (2304) is in block 4, sub-block 0.
    return m.Group(0, Code("CELL"), m.Group(2, 4, m.Group(3, 0, cellRecord + children)));
  };
  std::string master = m.File(keywords + statics + cells(""));
  master[8] = 1;
  data.WriteFile("Main.qdm", master);
  // The plugin adds a global and a reference in the master's cell.
  FixtureBuilder p(big);
  const std::string position = p.Sub().U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).Get();
  const std::string reference =
      p.Record("REFR", 0x01000801, p.Sub().Chunk("NAME", p.Sub().U32(0x840).Get()).Chunk("DATA", position).Get());
  const std::string global = p.Record("GLOB", 0x01000800, p.Text("EDID", "Count") + p.Sub().Chunk("FNAM", "s").Get() +
                                                              p.Sub().Chunk("FLTV", p.Sub().U32(0).Get()).Get());
  const std::string plugin = p.File(p.Group(0, Code("GLOB"), global) +
                                    p.Group(0, Code("CELL"), p.Group(2, 4, p.Group(3, 0, InteriorCellRecord(p, 0x900, "Hall") +
                                                                                       p.Group(6, 0x900, p.Group(9, 0x900, reference))))));
  // The plugin names its master.
  std::string withMaster = plugin;
  {
    const std::string mast = Layout(big).Chunk("MAST", std::string("Main.qdm", 9)).Chunk("DATA", std::string(8, '\0')).Get();
    const size_t intv = withMaster.find(big ? "VTNI" : "INTV");
    ASSERT_NE(intv, std::string::npos);
    withMaster.insert(intv, mast);
    const uint32_t size = uint32_t(withMaster.size() - plugin.size()) +
                          QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(plugin.data() + 4), big);
    uint8_t bytes[4];
    QRNRecordBuffer::PutUInt32(bytes, size, big);
    withMaster.replace(4, 4, reinterpret_cast<const char*>(bytes), 4);
  }
  data.WriteFile("Plugin.qdp", withMaster);
  data.Select({"Main.qdm", "Plugin.qdp"}, "Plugin.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  QRNFile* file = data->LookupFileByName("Main.qdm");
  ASSERT_NE(file, nullptr);
  QRNForm* globalForm = QRNForm::LookupByID(0x01000800);
  QRNForm* referenceForm = QRNForm::LookupByID(0x01000801);
  ASSERT_NE(globalForm, nullptr);
  ASSERT_NE(referenceForm, nullptr);
  // They go in under master IDs, as a check-in gives them.
  globalForm->SetFormID(0xA00, false);
  referenceForm->SetFormID(0xA01, false);
  std::string globalRecord, referenceRecord;
  {
    QRNVersionControl editor(file);
    ASSERT_TRUE(editor.OpenFile(file));
    globalRecord = Saved(globalForm, big);
    ASSERT_TRUE(editor.InsertForm(globalForm, editor.FindInsertPoint(globalForm)));
    QRNRecordBuffer::Free();
    referenceRecord = Saved(referenceForm, big);
    ReportCapture reports;
    const bool checkedIn = editor.CheckInForm(referenceForm);
    std::string told;
    for (const auto& report : reports.m_reports) told += report.m_text + "\n";
    ASSERT_TRUE(checkedIn) << told;
    editor.CloseFile();
  }
  // The global's top group between the keywords and the statics; the cell's
  // children and temporary groups after the cell; every enclosing group grown.
  const std::string written = data.ReadFile("Main.qdm");
  const size_t globalGroupAt = master.size() - (keywords.size() + statics.size() + cells("").size()) + keywords.size();
  ASSERT_GT(written.size(), globalGroupAt + 24);
  const uint32_t stamp = QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(written.data() + globalGroupAt + 16), big);
  const std::string expected =
      m.File(keywords + MadeGroup(big, 0, Code("GLOB"), stamp, globalRecord) + statics +
             cells(MadeGroup(big, 6, 0x900, stamp, MadeGroup(big, 9, 0x900, stamp, referenceRecord))));
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_EQ(written.substr(42), expected.substr(42));
}
