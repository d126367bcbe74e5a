// The header record of a master that has masters of its own, checked in
// place: its owned-ID list (ONAM) gains the references of its masters that
// the check-in wrote into it, before INTV as the writer lays it out, and
// every other byte of the file stays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {

uint32_t Code(const char (&text)[5]) { return MakeChunkID(text); }

std::string Reference(FixtureBuilder& b, uint32_t id, float x) {
  const std::string position = b.Sub().U32(b.Bits(x)).U32(0).U32(0).U32(0).U32(0).U32(0).Get();
  return b.Record("REFR", id, b.Sub().Chunk("NAME", b.Sub().U32(0x840).Get()).Chunk("DATA", position).Get());
}

// A master's file: its header (with its master and owned IDs when given) and body.
std::string MasterFile(bool big, const std::string& master, const std::vector<uint32_t>& owned,
                       const std::string& body) {
  Layout data(big);
  data.Sig("HEDR").U16(12).U32(QRNFile::kHeaderVersionBits).U32(5).U32(0x900);
  data.Chunk("CNAM", std::string("Fixture", 8));
  if (!master.empty()) data.Chunk("MAST", master + std::string(1, '\0')).Chunk("DATA", std::string(8, '\0'));
  if (!owned.empty()) {
    Layout ids(big);
    for (uint32_t id : owned) ids.U32(id);
    data.Chunk("ONAM", ids.Get());
  }
  data.Sig("INTV").U16(4).U32(1);
  const std::string header = data.Get();
  return Layout(big).Sig("QRN4").U32(uint32_t(header.size())).U32(1).U32(0).U32(0).U16(40).U16(0).Get() + header +
         body;
}

class MasterHeaderCheckIn : public ::testing::TestWithParam<bool> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(ByteOrders, MasterHeaderCheckIn, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Big" : "Little"; });

TEST_P(MasterHeaderCheckIn, TheMastersReferencesItHoldsJoinItsOwnedIDsBeforeINTV) {
  const bool big = GetParam();
  DataFolderScope data;
  FixtureBuilder b(big);
  const std::string statics =
      b.Group(0, Code("STAT"), b.Record("STAT", 0x840, b.Text("EDID", "Rock") + FreshStaticSubRecords(b)));
  const auto cells = [&b](const std::string& references) {
    return b.Group(0, Code("CELL"),
                   b.Group(2, 0, b.Group(3, 0, InteriorCellRecord(b, 0x900, "Hall") +
                                                   b.Group(6, 0x900, b.Group(9, 0x900, references)))));
  };
  data.WriteFile("Base.qdm", MasterFile(big, "", {}, statics + cells(Reference(b, 0x910, 1.0f) + Reference(b, 0x911, 2.0f))));
  // The second master moves both references and already lists the first as its own.
  const std::string body = cells(Reference(b, 0x910, 5.0f) + Reference(b, 0x911, 6.0f));
  const std::string before = MasterFile(big, "Base.qdm", {0x911}, body);
  data.WriteFile("Second.qdm", before);
  data.Select({"Base.qdm", "Second.qdm"});
  ASSERT_TRUE(data->LoadFiles(false));
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  QRNFile* base = data->LookupFileByName("Base.qdm");
  QRNFile* second = data->LookupFileByName("Second.qdm");
  ASSERT_NE(base, nullptr);
  ASSERT_NE(second, nullptr);
  QRNForm* moved = QRNForm::LookupByID(0x910);
  QRNForm* listed = QRNForm::LookupByID(0x911);
  QRNForm* cell = QRNForm::LookupByID(0x900);
  ASSERT_NE(moved, nullptr);
  ASSERT_NE(listed, nullptr);
  ASSERT_EQ(moved->GetFile(0), base);
  ASSERT_EQ(moved->GetFile(1), second);
  {
    QRNVersionControl editor(second);
    ASSERT_TRUE(editor.OpenFile(second));
    // The cell is no form the list holds; the listed reference is not listed twice.
    ASSERT_TRUE(editor.CheckInFileHeader({cell, moved, listed}));
    ASSERT_TRUE(editor.CheckInFileHeader({moved}));
    editor.CloseFile();
  }
  const std::string written = data.ReadFile("Second.qdm");
  const std::string expected = MasterFile(big, "Base.qdm", {0x911, 0x910}, body);
  // The header's counts are the editor's; the rest byte for byte.
  EXPECT_EQ(written.substr(0, 34), expected.substr(0, 34));
  EXPECT_EQ(written.substr(42), expected.substr(42));

  // A master without masters owns nothing: its header stays.
  const std::string first = data.ReadFile("Base.qdm");
  {
    QRNVersionControl editor(base);
    ASSERT_TRUE(editor.OpenFile(base));
    EXPECT_TRUE(editor.CheckInFileHeader({moved}));
    editor.CloseFile();
  }
  EXPECT_EQ(data.ReadFile("Base.qdm").substr(42), first.substr(42));
}
