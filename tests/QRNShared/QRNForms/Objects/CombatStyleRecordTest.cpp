// Combat styles: the six sub-records loaded and saved back in both byte
// orders (defaults, filled, short groups keeping their tails, unknown
// sub-records), a record of another type refused, new combat styles taking
// the default one's values and the default one saved first.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNCombatStyle.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Builds plugins in memory that hold one combat style, loads them through the data handler, saves
// them and compares the written file byte for byte with an expected image. Rows of a case table
// supply the body to read, the body expected back and a check on the loaded form, and the
// parameter picks the byte order. Input and expected image come from the same helpers, so record
// headers and chunk order count as much as the values. Two further tests work on forms directly,
// one of them through the shared default-object manager.
constexpr uint32_t kCombatStyleID = 0x890;

class CombatStyleRecordRoundTrip : public ::testing::TestWithParam<bool> {};

// A group of floats in the file's byte order.
std::string CombatFloats(FixtureBuilder& b, const std::vector<float>& values) {
  auto out = b.Sub();
  for (float value : values) out.U32(b.Bits(value));
  return out.Get();
}

// Values are in file order and must match what a new style starts with: the "Default" row reads no
// sub-records at all and still expects these four groups, and the 0.2 of CSLR, in the saved file.
const std::vector<float> kCombatGeneralDefaults = {0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.2f};
const std::vector<float> kCombatMeleeDefaults = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.1f};
const std::vector<float> kCombatCloseDefaults = {0.2f, 0.2f, 0.2f, 0.2f};
const std::vector<float> kCombatFlightDefaults = {0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.75f};

// The six sub-records as a combat style writes them.
std::string CombatStyleBody(FixtureBuilder& b, const std::vector<float>& general, const std::vector<float>& melee,
                            uint32_t flags) {
  // The chunk order is part of the expectation, because whole files are compared. CSCR, CSLR and
  // CSFL are fixed at their defaults here, so a row that changes one of them has to patch the
  // returned body.
  return b.Sub()
      .Chunk("CSGD", CombatFloats(b, general))
      .Chunk("CSME", CombatFloats(b, melee))
      .Chunk("CSCR", CombatFloats(b, kCombatCloseDefaults))
      .Chunk("CSLR", CombatFloats(b, {0.2f}))
      .Chunk("CSFL", CombatFloats(b, kCombatFlightDefaults))
      .Chunk("DATA", b.Sub().U32(flags).Get())
      .Get();
}

struct CombatStyleRecordCase {
  const char* name;
  std::function<std::string(FixtureBuilder&)> read;
  // May be null, which means the body that was read is expected back unchanged.
  std::function<std::string(FixtureBuilder&)> saved;
  std::function<void(QRNCombatStyle&)> check;
};

std::vector<CombatStyleRecordCase> CombatStyleRecordCases() {
  const std::vector<float> filledGeneral = {0.1f, 0.2f, 0.3f, 2.5f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 0.9f};
  const std::vector<float> filledMelee = {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 0.5f};
  return {
      {"Default", [](FixtureBuilder&) { return std::string(); },
       [](FixtureBuilder& b) { return CombatStyleBody(b, kCombatGeneralDefaults, kCombatMeleeDefaults, 0x1); },
       [](QRNCombatStyle& style) {
         EXPECT_FLOAT_EQ(style.GetValue(QRNCombatStyle::kFlight, 7), 0.75f);
         EXPECT_EQ(style.GetCombatFlags(), QRNCombatStyle::kFlagDueling);
       }},
      {"Filled",
       [filledGeneral, filledMelee](FixtureBuilder& b) { return CombatStyleBody(b, filledGeneral, filledMelee, 0x6); },
       nullptr,
       [](QRNCombatStyle& style) {
         EXPECT_FLOAT_EQ(style.GetValue(QRNCombatStyle::kGeneral, QRNCombatStyle::kGeneralMeleeScore), 2.5f);
         EXPECT_FLOAT_EQ(style.GetValue(QRNCombatStyle::kMelee, 7), 0.5f);
         // 0x6 is these two bits; the default 0x1 must be gone, so the loaded word replaces the
         // flags and is not merged into them.
         EXPECT_EQ(style.GetCombatFlags(), QRNCombatStyle::kFlagFlanking | QRNCombatStyle::kFlagAllowDualWielding);
       }},
      {"MeleeOfSixteenBytes",
       [](FixtureBuilder& b) { return b.Sub().Chunk("CSME", CombatFloats(b, {2.0f, 3.0f, 4.0f, 5.0f})).Get(); },
       [](FixtureBuilder& b) {
         // Four floats fill 16 of the group's 32 bytes. Indexes 0 to 3 come from the file, 4 to 7
         // keep 1, 1, 1 and 0.1, and the group is saved at full length.
         return CombatStyleBody(b, kCombatGeneralDefaults, {2.0f, 3.0f, 4.0f, 5.0f, 1.0f, 1.0f, 1.0f, 0.1f}, 0x1);
       },
       [](QRNCombatStyle& style) {
         EXPECT_FLOAT_EQ(style.GetValue(QRNCombatStyle::kMelee, 3), 5.0f);
         EXPECT_FLOAT_EQ(style.GetValue(QRNCombatStyle::kMelee, 4), 1.0f);
       }},
      {"LongRangeCutInsideItsWord",
       [](FixtureBuilder& b) {
         // Two bytes of the word's file image: the other two keep the default's (0.2).
         return b.Sub().Chunk("CSLR", CombatFloats(b, {3.0f}).substr(0, 2)).Get();
       },
       [](FixtureBuilder& b) {
         std::string body = CombatStyleBody(b, kCombatGeneralDefaults, kCombatMeleeDefaults, 0x1);
         const std::string word = CombatFloats(b, {0.2f});
         // The splice is made on file bytes, so the result depends on the byte order.
         // Little-endian 3.0 starts 00 00 and 0.2 ends 4C 3E, giving 0x3E4C0000, about 0.199;
         // big-endian gives 40 40 CC CD, about 3.0125.
         const std::string cut = CombatFloats(b, {3.0f}).substr(0, 2) + word.substr(2);
         // The search uses the whole chunk with its header, since the bytes of 0.2 alone also
         // occur in CSGD and CSCR. Both chunks have the same length, so nothing after them moves.
         const std::string csrl = b.Sub().Chunk("CSLR", word).Get();
         body.replace(body.find(csrl), csrl.size(), b.Sub().Chunk("CSLR", cut).Get());
         return body;
       },
       [](QRNCombatStyle&) {}},
      {"UnknownSubRecord", [](FixtureBuilder& b) { return b.Sub().Chunk("XXXX", std::string("abc", 3)).Get(); },
       [](FixtureBuilder& b) { return CombatStyleBody(b, kCombatGeneralDefaults, kCombatMeleeDefaults, 0x1); },
       [](QRNCombatStyle&) {}},
  };
}

std::string CombatStylePlugin(FixtureBuilder& b, const std::string& body) {
  return b.File(b.Group(0, CodeOf("CSTY"), b.Record("CSTY", kCombatStyleID, b.Text("EDID", "Brawler") + body)));
}

}  // namespace

TEST_P(CombatStyleRecordRoundTrip, EachLayoutLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  for (const CombatStyleRecordCase& row : CombatStyleRecordCases()) {
    SCOPED_TRACE(row.name);
    // Made anew for each row, because the rows all use the same file name and form ID.
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Styles.qdp", CombatStylePlugin(b, row.read(b)));
    data.Select({}, "Styles.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    // The cast gives null both for an ID that was not found and for a form of another class, so
    // one assertion covers both.
    auto* style = dynamic_cast<QRNCombatStyle*>(QRNForm::LookupByID(kCombatStyleID));
    ASSERT_NE(style, nullptr);
    row.check(*style);
    EXPECT_FALSE(style->IsDifferentForm(style));
    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder e(big);
    const std::string expected = CombatStylePlugin(e, row.saved ? row.saved(e) : row.read(e));
    const std::string saved = data.ReadFile("Styles.qdp");
    EXPECT_EQ(saved.size(), expected.size());
    // Compared inside EXPECT_TRUE so that a failure prints the first difference and not two binary
    // strings.
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, CombatStyleRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(QRNCombatStyle, ARecordOfAnotherTypeIsRefused) {
  TemporaryWorkingFolder folder;
  FixtureBuilder b(false);
  folder.Write("Other.qdp", b.Record("STAT", 0x800, b.Text("EDID", "Rock")));
  QRNFile file("Other.qdp", "");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  QRNCombatStyle style;
  EXPECT_FALSE(style.Load(&file));
  style.ClearFileList();
}

TEST(QRNCombatStyle, ANewCombatStyleTakesTheDefaultOnesValuesAndTheDefaultSortsFirst) {
  VLTDefaultObjectManager* manager = VLTDefaultObjectManager::GetSingleton();
  // The manager is a singleton shared with other tests in the process, so its state is kept here
  // and put back at the end.
  const bool wasInitialized = manager->IsInitialized();
  {
    // The manager gets a plain pointer while this block owns the style. Leaving the block destroys
    // it, which the check after the block relies on.
    auto defaults = std::make_unique<QRNCombatStyle>();
    defaults->SetValue(QRNCombatStyle::kLongRange, 0, 0.9f);
    defaults->SetCombatFlags(QRNCombatStyle::kFlagFlanking);
    manager->SetDefaultCombatStyle(defaults.get());
    manager->SetInitialized(false);
    QRNCombatStyle before;
    EXPECT_FLOAT_EQ(before.GetValue(QRNCombatStyle::kLongRange, 0), 0.2f);  // the manager is not initialised
    manager->SetInitialized(true);
    QRNCombatStyle created;
    EXPECT_FLOAT_EQ(created.GetValue(QRNCombatStyle::kLongRange, 0), 0.9f);
    EXPECT_EQ(created.GetCombatFlags(), QRNCombatStyle::kFlagFlanking);
    // Checked in both directions: the default sorts below the other style, and the reverse must be
    // false for the order to be usable in a sort.
    EXPECT_TRUE(defaults->FormTypeBelow(&created));
    EXPECT_FALSE(created.FormTypeBelow(defaults.get()));
  }
  EXPECT_EQ(manager->GetDefaultCombatStyle(), nullptr);  // forgotten when it went
  manager->SetInitialized(wasInitialized);
}
