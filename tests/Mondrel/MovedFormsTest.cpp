// Forms moved from one master to another: the master they leave loses their
// records in place (group sizes and record count with them, every other byte
// kept), and a form that forms staying behind still use cannot move.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/VersionControl/VersionControlCheckIn.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {

uint32_t Code(const char (&text)[5]) { return MakeChunkID(text); }

std::string Reference(FixtureBuilder& b, uint32_t id, float x) {
  const std::string position = b.Sub().U32(b.Bits(x)).U32(0).U32(0).U32(0).U32(0).U32(0).Get();
  return b.Record("REFR", id, b.Sub().Chunk("NAME", b.Sub().U32(0x840).Get()).Chunk("DATA", position).Get());
}

std::string Static(FixtureBuilder& b, uint32_t id, const char* name) {
  return b.Record("STAT", id, b.Text("EDID", name) + FreshStaticSubRecords(b));
}

// A master (without masters unless one is named): header with its record count, then body.
std::string MasterFile(bool big, uint32_t records, const std::string& body, const std::string& master = "") {
  Layout data(big);
  data.Sig("HEDR").U16(12).U32(QRNFile::kHeaderVersionBits).U32(records).U32(0x900);
  data.Chunk("CNAM", std::string("Fixture", 8));
  if (!master.empty()) data.Chunk("MAST", master + std::string(1, '\0')).Chunk("DATA", std::string(8, '\0'));
  data.Sig("INTV").U16(4).U32(1);
  const std::string header = data.Get();
  return Layout(big).Sig("QRN4").U32(uint32_t(header.size())).U32(1).U32(0).U32(0).U16(40).U16(0).Get() + header +
         body;
}

std::string Body(FixtureBuilder& b, const std::string& statics, const std::string& references) {
  return b.Group(0, Code("STAT"), statics) +
         b.Group(0, Code("CELL"),
                 b.Group(2, 0, b.Group(3, 0, InteriorCellRecord(b, 0x900, "Hall") +
                                                 b.Group(6, 0x900, b.Group(9, 0x900, references)))));
}

class MovedForms : public ::testing::TestWithParam<bool> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(ByteOrders, MovedForms, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Big" : "Little"; });

TEST_P(MovedForms, TheMasterTheyLeaveLosesTheirRecordsAndNothingElse) {
  const bool big = GetParam();
  DataFolderScope data;
  FixtureBuilder b(big);
  const std::string rock = Static(b, 0x840, "Rock"), tree = Static(b, 0x841, "Tree"), bush = Static(b, 0x842, "Bush");
  const std::string first = Reference(b, 0x910, 1.0f), second = Reference(b, 0x911, 2.0f);
  data.WriteFile("Base.qdm", MasterFile(big, 6, Body(b, rock + tree + bush, first + second)));
  data.Select({"Base.qdm"});
  ASSERT_TRUE(data->LoadFiles(false));
  QRNFile* base = data->LookupFileByName("Base.qdm");
  ASSERT_NE(base, nullptr);
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  // The middle static and the first reference move; a record the master
  // does not hold (already gone) is passed over.
  ASSERT_TRUE(VersionControlCheckIn::RemoveMovedRecords(
      base, {{0x841, kFormTypeSTAT}, {0x910, kFormTypeREFR}, {0x855, kFormTypeSTAT}}));
  // Byte for byte but the next-object ID, which the editor writes as the file holds it.
  const std::string written = data.ReadFile("Base.qdm");
  const std::string expected = MasterFile(big, 4, Body(b, rock + bush, second));
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_EQ(written.substr(0, 38), expected.substr(0, 38));
  EXPECT_EQ(written.substr(42), expected.substr(42));
}

// The master a form leaves frees its ID in the side files beside it: no
// user, not used, version 0; the entries of the forms that stay are kept.
TEST(MovedForms, TheMasterTheyLeaveFreesTheirIDsInItsSideFiles) {
  DataFolderScope data;
  FixtureBuilder b(false);
  data.WriteFile("Base.qdm", MasterFile(false, 5,
                                        Body(b, Static(b, 0x840, "Rock") + Static(b, 0x842, "Bush"),
                                             Reference(b, 0x910, 1.0f))));
  // The side files, the moving bush (index 0x842, even) and the staying rock
  // (0x840) both checked out to user 3, used, at version 5.
  const std::pair<const char*, uint32_t> sides[] = {{"Base.fud", 16777215u}, {"Base.fvd", 8388607u},
                                                    {"Base.fid", 2097151u}};
  std::map<std::string, std::string> bytes;
  for (const auto& [name, size] : sides) bytes[name] = std::string(size, '\0');
  for (uint32_t index : {0x840u, 0x842u}) {
    bytes["Base.fud"][index] = 3;
    bytes["Base.fid"][index / 8] = char(uint8_t(bytes["Base.fid"][index / 8]) | (1u << (index % 8)));
    bytes["Base.fvd"][index / 2] = char(0x50);
  }
  for (const auto& [name, contents] : bytes) data.WriteFile(name, contents);
  data.Select({"Base.qdm"});
  ASSERT_TRUE(data->LoadFiles(false));
  QRNFile* base = data->LookupFileByName("Base.qdm");
  ASSERT_NE(base, nullptr);
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  const std::string folder = EditorShellSettings::sNetworkMasterPath.GetString();
  EditorShellSettings::sNetworkMasterPath.SetString("Data\\");
  const bool removed = VersionControlCheckIn::RemoveMovedRecords(base, {{0x842, kFormTypeSTAT}});
  EditorShellSettings::sNetworkMasterPath.SetString(folder.c_str());
  ASSERT_TRUE(removed);
  const std::string users = data.ReadFile("Base.fud");
  const std::string used = data.ReadFile("Base.fid");
  const std::string versions = data.ReadFile("Base.fvd");
  EXPECT_EQ(users[0x842], '\0');
  EXPECT_EQ(uint8_t(used[0x842 / 8]) & (1u << (0x842 % 8)), 0u);
  EXPECT_EQ(uint8_t(versions[0x842 / 2]), 0u);
  EXPECT_EQ(users[0x840], '\3');
  EXPECT_NE(uint8_t(used[0x840 / 8]) & (1u << (0x840 % 8)), 0u);
  EXPECT_EQ(uint8_t(versions[0x840 / 2]), 0x50u);
}

TEST(MovedFormUsers, AFormThatStayingFormsStillUseCannotMove) {
  DataFolderScope data;
  FixtureBuilder b(false);
  data.WriteFile("Base.qdm", MasterFile(false, 6,
                                        Body(b, Static(b, 0x840, "Rock") + Static(b, 0x841, "Tree"),
                                             Reference(b, 0x910, 1.0f) + Reference(b, 0x911, 2.0f))));
  data.Select({"Base.qdm"});
  ASSERT_TRUE(data->LoadFiles(false));
  QRNForm* rock = QRNForm::LookupByID(0x840);
  QRNForm* tree = QRNForm::LookupByID(0x841);
  QRNForm* cell = QRNForm::LookupByID(0x900);
  QRNForm* first = QRNForm::LookupByID(0x910);
  QRNForm* second = QRNForm::LookupByID(0x911);
  ASSERT_TRUE(rock != nullptr && tree != nullptr && cell != nullptr && first != nullptr && second != nullptr);
  // The users the editor records as forms are set up: both references use
  // the rock (their base), the cell is used by its references.
  rock->AddFormUser(first);
  rock->AddFormUser(second);
  cell->AddFormUser(first);
  struct Case {
    const char* name;
    std::vector<QRNForm*> moving;
    std::vector<QRNForm*> users;
  };
  const Case cases[] = {
      {"an unused form moves", {tree}, {}},
      {"its users stay behind", {rock}, {first, second}},
      {"a user moving with it is no obstacle", {rock, first}, {second}},
      {"all of them move", {rock, first, second}, {}},
      {"a cell's users are its children", {cell}, {}},
  };
  for (const Case& test : cases) {
    std::vector<QRNForm*> users;
    EXPECT_EQ(VersionControlCheckIn::CheckFormDependencies(test.moving, users), test.users.empty()) << test.name;
    EXPECT_EQ(users, test.users) << test.name;
  }
  rock->RemoveFormUser(first);
  rock->RemoveFormUser(second);
  cell->RemoveFormUser(first);
}

