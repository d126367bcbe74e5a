// Furniture, books and constructible objects: their records loaded and
// saved back in both byte orders (marker settings, old KNAM and FNAM forms,
// a taught spell's ID, recipes without NAM1), the warnings after loading,
// the marker settings' rules, and the forms a recipe's conditions name.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"
#include "QRNShared/QRNForms/Objects/QRNObjectBOOK.h"
#include "QRNShared/QRNForms/Objects/VLTConstructibleObject.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/QXFurnitureMarkerNode.h"

namespace {

// The expected reports spell these IDs out as eight digits, such as (00000890), so changing a
// value here means changing those texts too.
constexpr uint32_t kFurnitureFormID = 0x890;
constexpr uint32_t kFurnitureKeywordID = 0x891;
constexpr uint32_t kFurnitureSpellID = 0x892;
constexpr uint32_t kFurnitureStaticID = 0x893;

// The signature selects the record type and, in the plugin builder, the group order. Each report
// text must occur exactly as often as its count says, and a count of 0 means it must not occur.
struct FurnitureBookCase {
  const char* name;
  const char* signature;  // FURN, BOOK or COBJ
  uint16_t formVersion;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;  // null: as read
  std::function<void(QRNForm*)> check;
  std::vector<std::pair<const char*, int>> reports;  // text, count
};

std::string FurnitureWord(FixtureBuilder& b, uint32_t value) { return b.Sub().U32(value).Get(); }

// The activator part a furniture without model writes, then MNAM and WBDT.
std::string FurnitureHead(FixtureBuilder& b, uint32_t flags, uint8_t benchType = 0, uint8_t benchSkill = 0xFF) {
  // The chunks stand in the order a save writes them. WBDT is two single bytes and looks the same
  // in both byte orders, while the flag word goes through the sub-builder.
  return b.Sub()
      .Chunk("OBND", std::string(12, '\0'))
      .Chunk("PNAM", b.Sub().U32(0x00334CCC).Get())
      .Chunk("FNAM", std::string(2, '\0'))
      .Chunk("MNAM", FurnitureWord(b, flags))
      .Chunk("WBDT", std::string({char(benchType), char(benchSkill)}))
      .Get();
}

// DATA is 16 bytes: the flags, three filler bytes, then the taught ID or skill, the value and the
// weight. The filler is x, y, z instead of zeros because the class has to keep these bytes and
// write them back.
std::string BookData(FixtureBuilder& b, uint8_t flags, uint32_t teaches, uint32_t value, float weight) {
  return std::string({char(flags), 'x', 'y', 'z'}) + b.Sub().U32(teaches).U32(value).U32(b.Bits(weight)).Get();
}

// The lengths count the closing zero byte, 5 for the name and 10 for the description.
std::string BookHead(FixtureBuilder& b) {
  return b.Sub().Chunk("OBND", std::string(12, '\0')).Chunk("FULL", std::string("Tome\0", 5)).Chunk("DESC", std::string("Once upon\0", 10)).Get();
}

std::vector<FurnitureBookCase> FurnitureBookCases() {
  return {
      {"FurnitureMarkersAndSettings", "FURN", 40,
       [](FixtureBuilder& b) {
         // An ENAM opens the settings of one marker, and the NAM0 and FNMK behind it belong to
         // that marker: marker 0 gets a mask and a keyword, marker 1 a mask only. With no separate
         // saved form, this order must survive the round trip exactly.
         return FurnitureHead(b, 0x40000003, 1, 12) +
                b.Sub()
                    .Chunk("NAM1", FurnitureWord(b, kFurnitureSpellID))
                    .Chunk("ENAM", FurnitureWord(b, 0))
                    .Chunk("NAM0", FurnitureWord(b, 0x20000))
                    .Chunk("FNMK", FurnitureWord(b, kFurnitureKeywordID))
                    .Chunk("ENAM", FurnitureWord(b, 1))
                    .Chunk("NAM0", FurnitureWord(b, 0x10000))
                    .Chunk("FNPR", FurnitureWord(b, 0x30001))
                    .Chunk("FNPR", FurnitureWord(b, 0x10001))
                    .Chunk("XMRK", std::string("Markers\\Chair.nif\0", 18))
                    .Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* furniture = dynamic_cast<QRNFurniture*>(form);
         ASSERT_NE(furniture, nullptr);
         // Markers are bits of the MNAM word: 0x40000003 has bits 0 and 1 set and bit 2 clear. The
         // high bit 0x40000000 only has to be kept.
         EXPECT_TRUE(furniture->IsMarkerEnabled(1));
         EXPECT_FALSE(furniture->IsMarkerEnabled(2));
         EXPECT_EQ(furniture->GetMarkerKeyword(0), QRNForm::LookupByID(kFurnitureKeywordID));
         EXPECT_EQ(furniture->GetMarkerDisabledEntryPoints(1), 0x10000u);
         EXPECT_EQ(furniture->GetSpell(), QRNForm::LookupByID(kFurnitureSpellID));
         EXPECT_EQ(furniture->GetBenchSkill(), 12);
         EXPECT_EQ(furniture->GetMarkerProperties().GetSize(), 2u);
         EXPECT_STREQ(furniture->GetMarkerModel().GetModelPath(), "Markers\\Chair.nif");
       },
       {{"No FurnitureMarkers found", 0}}},
      {"FurnitureVersion36KNAMIsAMarkerKeyword", "FURN", 36,
       [](FixtureBuilder& b) {
         // Up to this version a KNAM behind an ENAM is the keyword of that marker, here marker 0.
         return FurnitureHead(b, 0x1) + b.Sub().Chunk("ENAM", FurnitureWord(b, 0)).Chunk("KNAM", FurnitureWord(b, kFurnitureKeywordID)).Get();
       },
       [](FixtureBuilder& b) {
         // The keyword comes back under its current name FNMK, because the record is now saved as
         // version 40.
         return FurnitureHead(b, 0x1) + b.Sub().Chunk("ENAM", FurnitureWord(b, 0)).Chunk("FNMK", FurnitureWord(b, kFurnitureKeywordID)).Get();
       },
       [](QRNForm* form) {
         auto* furniture = dynamic_cast<QRNFurniture*>(form);
         EXPECT_EQ(furniture->GetMarkerKeyword(0), QRNForm::LookupByID(kFurnitureKeywordID));
         EXPECT_EQ(furniture->GetInteractionKeyword(), nullptr);
       },
       {}},
      {"FurnitureVersion37KNAMIsTheInteractionKeyword", "FURN", 37,
       [](FixtureBuilder& b) {
         // The chunks are written out here because KNAM belongs between FNAM and MNAM, where the
         // shared head has no room for it. From version 37 on it is the furniture's own keyword
         // and is saved under the same name.
         return b.Sub()
                    .Chunk("OBND", std::string(12, '\0'))
                    .Chunk("PNAM", b.Sub().U32(0x00334CCC).Get())
                    .Chunk("FNAM", std::string(2, '\0'))
                    .Chunk("KNAM", FurnitureWord(b, kFurnitureKeywordID))
                    .Chunk("MNAM", FurnitureWord(b, 0x1))
                    .Chunk("WBDT", std::string({'\0', char(0xFF)}))
                    .Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* furniture = dynamic_cast<QRNFurniture*>(form);
         EXPECT_EQ(furniture->GetInteractionKeyword(), QRNForm::LookupByID(kFurnitureKeywordID));
         // The keyword must not have created a marker setting as well.
         EXPECT_EQ(furniture->GetMarkerSettings().GetSize(), 0u);
       },
       {}},
      {"FurnitureFNAMAfterENAMIsAMask", "FURN", 40,
       [](FixtureBuilder& b) {
         // FNAM occurs twice with different meanings: before any ENAM it is the two-byte flag
         // field, after one it is the four-byte mask of that marker.
         return b.Sub()
                    .Chunk("OBND", std::string(12, '\0'))
                    .Chunk("PNAM", b.Sub().U32(0x00334CCC).Get())
                    .Chunk("FNAM", b.Sub().U16(0x2).Get())
                    .Chunk("MNAM", FurnitureWord(b, 0x1))
                    .Chunk("WBDT", std::string({'\0', char(0xFF)}))
                    .Chunk("ENAM", FurnitureWord(b, 0))
                    .Chunk("FNAM", FurnitureWord(b, 0x40000))
                    .Get();
       },
       [](FixtureBuilder& b) {
         // The first FNAM is kept as it is, and only the one behind ENAM is renamed to NAM0.
         return b.Sub()
                    .Chunk("OBND", std::string(12, '\0'))
                    .Chunk("PNAM", b.Sub().U32(0x00334CCC).Get())
                    .Chunk("FNAM", b.Sub().U16(0x2).Get())
                    .Chunk("MNAM", FurnitureWord(b, 0x1))
                    .Chunk("WBDT", std::string({'\0', char(0xFF)}))
                    .Chunk("ENAM", FurnitureWord(b, 0))
                    .Chunk("NAM0", FurnitureWord(b, 0x40000))
                    .Get();
       },
       [](QRNForm* form) {
         auto* furniture = dynamic_cast<QRNFurniture*>(form);
         // This is the 0x2 from the first FNAM, which shows that the second one did not overwrite
         // it.
         EXPECT_TRUE(furniture->IsIgnoredBySandbox());
         EXPECT_EQ(furniture->GetMarkerDisabledEntryPoints(0), 0x40000u);
       },
       {}},
      {"FurnitureMaskBeforeAnyMarkerIsKeptForMarkerMinusOne", "FURN", 40,
       [](FixtureBuilder& b) {
         // 0xFFFFFFFF is -1 as a signed index, a marker that does not exist; its mask is kept all
         // the same.
         return FurnitureHead(b, 0x1) + b.Sub().Chunk("ENAM", FurnitureWord(b, 0xFFFFFFFF)).Chunk("NAM0", FurnitureWord(b, 0x80000)).Get();
       },
       nullptr,
       [](QRNForm* form) {
         EXPECT_EQ(dynamic_cast<QRNFurniture*>(form)->GetMarkerDisabledEntryPoints(0xFFFFFFFF), 0x80000u);
       },
       {}},
      {"FurnitureMaskWithoutAnyENAMIsWrittenBackForMarkerMinusOne", "FURN", 40,
       [](FixtureBuilder& b) {
         return FurnitureHead(b, 0x1) + b.Sub().Chunk("NAM0", FurnitureWord(b, 0x100000)).Get();
       },
       [](FixtureBuilder& b) {
         // A mask that no ENAM precedes is filed under marker -1. The save then writes that index
         // out, so this file gains an ENAM it did not have, and loading it again gives the layout
         // of the row above.
         return FurnitureHead(b, 0x1) + b.Sub().Chunk("ENAM", FurnitureWord(b, 0xFFFFFFFF)).Chunk("NAM0", FurnitureWord(b, 0x100000)).Get();
       },
       [](QRNForm* form) {
         EXPECT_EQ(dynamic_cast<QRNFurniture*>(form)->GetMarkerDisabledEntryPoints(0xFFFFFFFF), 0x100000u);
       },
       {}},
      {"FurnitureWithNothingSelectedAndNoModelIsReported", "FURN", 40,
       [](FixtureBuilder& b) { return FurnitureHead(b, 0); }, nullptr, [](QRNForm*) {},
       {{"No FurnitureMarkers found in ''.", 1}}},
      {"FurnitureMissingSpellAndKeyword", "FURN", 40,
       [](FixtureBuilder& b) {
         // The two references fail in different ways: NAM1 names an existing form that is not a
         // spell, and 0x999 names no form at all. Without its keyword the setting of marker 2
         // holds nothing, so it is dropped and its ENAM is missing from the saved file.
         return FurnitureHead(b, 0x1) + b.Sub()
                                            .Chunk("NAM1", FurnitureWord(b, kFurnitureStaticID))
                                            .Chunk("ENAM", FurnitureWord(b, 2))
                                            .Chunk("FNMK", FurnitureWord(b, 0x999))
                                            .Get();
       },
       [](FixtureBuilder& b) { return FurnitureHead(b, 0x1); },
       [](QRNForm* form) { EXPECT_EQ(dynamic_cast<QRNFurniture*>(form)->GetMarkerSettings().GetSize(), 0u); },
       {{"Could not find spell (00000893) in init for furniture 'Chair'", 1},
        {"Could not find marker keyword (00000999) in init for furniture 'Chair'", 1}}},
      {"BookTeachingASpellWritesItsID", "BOOK", 40,
       [](FixtureBuilder& b) {
         // Flag 0x4 makes the second field of DATA a spell's form ID instead of a skill number.
         return BookHead(b) + b.Sub()
                                  .Chunk("DATA", BookData(b, 0x4, kFurnitureSpellID, 25, 1.5f))
                                  .Chunk("INAM", FurnitureWord(b, kFurnitureStaticID))
                                  .Chunk("CNAM", std::string("About\0", 6))
                                  .Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* book = dynamic_cast<QRNObjectBOOK*>(form);
         ASSERT_NE(book, nullptr);
         EXPECT_EQ(book->GetTeachesSpell(), QRNForm::LookupByID(kFurnitureSpellID));
         // While a spell is taught the skill reads as -1, so the spell's ID is never returned as a
         // skill.
         EXPECT_EQ(book->GetTeachesSkill(), -1);
         EXPECT_EQ(book->GetInventoryArt(), QRNForm::LookupByID(kFurnitureStaticID));
         EXPECT_EQ(book->GetValue(), 25);
         QXString text;
         book->GetBookDescription().GetText(text);
         EXPECT_STREQ(text.c_str(), "About");
       },
       {}},
      {"BookSkillOutsideTheSkillsIsCleared", "BOOK", 40,
       [](FixtureBuilder& b) { return BookHead(b) + b.Sub().Chunk("DATA", BookData(b, 0x3, 25, 0, 0.0f)).Get(); },
       [](FixtureBuilder& b) { return BookHead(b) + b.Sub().Chunk("DATA", BookData(b, 0x2, 0xFFFFFFFF, 0, 0.0f)).Get(); },
       [](QRNForm* form) {
         auto* book = dynamic_cast<QRNObjectBOOK*>(form);
         // The flags 0x3 join "teaches a skill" (0x1) and "cannot be taken" (0x2). Skill 25 is out
         // of range, so 0x1 goes, 0x2 stays, and the field is saved as 0xFFFFFFFF, which is -1.
         EXPECT_EQ(book->GetBookFlags(), QRNObjectBOOK::kFlagCannotBeTaken);
         EXPECT_EQ(book->GetTeachesSkill(), -1);
       },
       {}},
      {"BookMissingSpellAndArt", "BOOK", 40,
       [](FixtureBuilder& b) {
         // 0x998 names no form, and the art names a spell, which is not accepted there. On saving,
         // the spell flag 0x4 stays with an ID of 0, while INAM is left out completely.
         return BookHead(b) + b.Sub().Chunk("DATA", BookData(b, 0x4, 0x998, 0, 0.0f)).Chunk("INAM", FurnitureWord(b, kFurnitureSpellID)).Get();
       },
       [](FixtureBuilder& b) { return BookHead(b) + b.Sub().Chunk("DATA", BookData(b, 0x4, 0, 0, 0.0f)).Get(); },
       [](QRNForm* form) { EXPECT_EQ(dynamic_cast<QRNObjectBOOK*>(form)->GetTeachesSpell(), nullptr); },
       {{"Could not find spell (00000998) taught by book 'Chair' (00000890).", 1},
        {"Unable to find inventory object (00000892) for book 'Chair'", 1}}},
      {"RecipeFilled", "COBJ", 40,
       [](FixtureBuilder& b) {
         // COCT is the number of CNTO entries, and each CNTO holds an item and its amount.
         return b.Sub()
             .Chunk("COCT", FurnitureWord(b, 1))
             .Chunk("CNTO", b.Sub().U32(kFurnitureStaticID).U32(3).Get())
             .Chunk("CNAM", FurnitureWord(b, kFurnitureStaticID))
             .Chunk("BNAM", FurnitureWord(b, kFurnitureKeywordID))
             .Chunk("NAM1", b.Sub().U16(4).Get())
             .Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* recipe = dynamic_cast<VLTConstructibleObject*>(form);
         ASSERT_NE(recipe, nullptr);
         EXPECT_EQ(recipe->GetCreatedObject(), QRNForm::LookupByID(kFurnitureStaticID));
         EXPECT_EQ(recipe->GetBenchKeyword(), QRNForm::LookupByID(kFurnitureKeywordID));
         EXPECT_EQ(recipe->GetCreatedCount(), 4);
         // This counts entries and not items: one entry with an amount of 3 gives 1.
         EXPECT_EQ(recipe->GetCount(), 1u);
       },
       {{"missing a bench keyword", 0}}},
      {"RecipeWithoutNAM1MakesOneAndAStrayCOEDIsIgnored", "COBJ", 40,
       [](FixtureBuilder& b) {
         // COED belongs to a preceding CNTO. With none before it there is nothing to attach it to,
         // so it is skipped and does not appear in the saved file.
         return b.Sub()
             .Chunk("COED", std::string(12, '\0'))
             .Chunk("BNAM", FurnitureWord(b, kFurnitureKeywordID))
             .Get();
       },
       [](FixtureBuilder& b) {
         // NAM1 is written even though it was not read, with the default count of 1.
         return b.Sub().Chunk("BNAM", FurnitureWord(b, kFurnitureKeywordID)).Chunk("NAM1", b.Sub().U16(1).Get()).Get();
       },
       [](QRNForm* form) { EXPECT_EQ(dynamic_cast<VLTConstructibleObject*>(form)->GetCreatedCount(), 1); }, {}},
      {"RecipeWithAMissingBenchKeywordGivesBothTexts", "COBJ", 40,
       [](FixtureBuilder& b) {
         // The missing keyword is reported first as an ID that cannot be found. That leaves the
         // recipe without one, which gives the second report, and BNAM is no longer written.
         return b.Sub().Chunk("BNAM", FurnitureWord(b, 0x997)).Chunk("NAM1", b.Sub().U16(1).Get()).Get();
       },
       [](FixtureBuilder& b) { return b.Sub().Chunk("NAM1", b.Sub().U16(1).Get()).Get(); }, [](QRNForm*) {},
       {{"Could not find bench keyword (00000997) on constructible object 'Chair' (00000890).", 1},
        {"Constructible object 'Chair' (00000890) is missing a bench keyword.", 1}}},
  };
}

// The version is passed apart from the row because the input uses the row's version and the
// expected file uses 40.
std::string FurnitureBookPlugin(FixtureBuilder& b, const FurnitureBookCase& row, uint16_t formVersion,
                                const std::string& body) {
  // Record takes an array of five characters, and the row has only a pointer. The copy writes four
  // characters without a terminator, so the zeros set here provide it.
  char signature[5] = {};
  std::string(row.signature).copy(signature, 4);
  // The groups in form-type order, as a save writes them.
  const std::string record = b.Group(
      0, CodeOf(signature),
      b.Record(reinterpret_cast<const char(&)[5]>(signature), kFurnitureFormID, b.Text("EDID", "Chair") + body, 0,
               formVersion));
  const std::string spell = b.Group(0, CodeOf("SPEL"), b.Record("SPEL", kFurnitureSpellID, b.Text("EDID", "Rest") + FreshSpellSubRecords(b)));
  const std::string statics =
      b.Group(0, CodeOf("STAT"),
              b.Record("STAT", kFurnitureStaticID,
                       b.Text("EDID", "Rock") + b.Sub()
                                                    .Chunk("OBND", std::string(12, '\0'))
                                                    .Chunk("DNAM", b.Sub().U32(b.Bits(90.0f)).U32(0).Get())
                                                    .Get()));
  const std::string keyword =
      b.Group(0, CodeOf("KYWD"), b.Record("KYWD", kFurnitureKeywordID, b.Text("EDID", "BenchKey") + FreshKeywordSubRecords(b)));
  const std::string type = row.signature;
  // The file has to match a save byte for byte, so the group order matters: books come before
  // statics, while furniture and recipes come after them.
  if (type == "BOOK") return b.File(keyword + spell + record + statics);
  return b.File(keyword + spell + statics + record);
}

class FurnitureBookRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

// Each row runs in its own data folder: write the plugin, load it, check the form and the reports,
// save, and compare the result with a file built independently.
TEST_P(FurnitureBookRoundTrip, EachLayoutLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  for (const FurnitureBookCase& row : FurnitureBookCases()) {
    SCOPED_TRACE(row.name);
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Furniture.qdp", FurnitureBookPlugin(b, row, row.formVersion, row.read(b)));
    data.Select({}, "Furniture.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    // The lookup gives the base type because the rows cover three classes; each check casts to the
    // one it expects.
    QRNForm* form = QRNForm::LookupByID(kFurnitureFormID);
    ASSERT_NE(form, nullptr);
    row.check(form);
    // The reports are counted before the save, so only texts from loading and initializing are
    // included.
    for (const auto& [text, count] : row.reports) EXPECT_EQ(capture.Count(text), count) << text;
    EXPECT_FALSE(form->IsDifferentForm(form));
    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder e(big);
    // A new builder is used so that nothing from building the input can affect the expected bytes.
    // The version is 40 for every row, whatever it was read as.
    const std::string expected = FurnitureBookPlugin(e, row, 40, row.saved ? row.saved(e) : row.read(e));
    const std::string saved = data.ReadFile("Furniture.qdp");
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, FurnitureBookRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(QRNFurniture, MarkerSettingsRecordsLiveOnlyWhileTheyHoldAMaskOrAKeyword) {
  QRNFurniture furniture;
  QRNFurniture keyword;  // any form stands in for a keyword here
  // The mask creates the record for marker 2, and the keyword below joins the same record, so the
  // size is 1 and not 2.
  furniture.SetMarkerDisabledEntryPoints(2, 0x10000);
  furniture.SetMarkerKeyword(2, &keyword);
  EXPECT_EQ(furniture.GetMarkerSettings().GetSize(), 1u);
  // Clearing the mask leaves the keyword, which is enough to keep the record.
  furniture.SetMarkerDisabledEntryPoints(2, 0);
  EXPECT_EQ(furniture.GetMarkerSettings().GetSize(), 1u);
  // Deleting the keyword clears it, and the empty record goes.
  furniture.RemoveFormReferences(&keyword);
  EXPECT_EQ(furniture.GetMarkerSettings().GetSize(), 0u);
  // A zero mask for a marker without a record must not create an empty one.
  furniture.SetMarkerDisabledEntryPoints(4, 0);
  EXPECT_EQ(furniture.GetMarkerSettings().GetSize(), 0u);
  // Marker 24 is the last one accepted and 25 is ignored. The flag word therefore ends as 1 << 24,
  // which is 0x1000000, with no bit for 25.
  furniture.SetMarkerEnabled(24, true);
  furniture.SetMarkerEnabled(25, true);
  EXPECT_TRUE(furniture.IsMarkerEnabled(24));
  EXPECT_FALSE(furniture.IsMarkerEnabled(25));
  EXPECT_EQ(furniture.GetFurnitureFlags(), 0x1000000u);
}

TEST(QRNFurniture, EnabledEntryPointsAreTheMarkersLessTheDisabledOnes) {
  QRNFurniture furniture;
  QXFurnitureMarker marker;
  // The 0x1 is not an entry point and must not show up in the result.
  marker.m_uiKind = 0x1 | QRNFurniture::kEntryFront | QRNFurniture::kEntryLeft | QRNFurniture::kEntryUp;
  furniture.SetMarkerDisabledEntryPoints(0, QRNFurniture::kEntryLeft | QRNFurniture::kEntryBehind);
  // Front, left and up less left and behind leaves front and up. Disabling "behind", which the
  // marker does not offer, changes nothing.
  EXPECT_EQ(furniture.GetEnabledEntryPoints(marker, 0), QRNFurniture::kEntryFront | QRNFurniture::kEntryUp);
  EXPECT_FALSE(furniture.IsEntryPointEnabled(marker, 0, QRNFurniture::kEntryBehind));
  // Marker 1 has no settings, so the mask of marker 0 must not affect it and left stays enabled.
  EXPECT_TRUE(furniture.IsEntryPointEnabled(marker, 1, QRNFurniture::kEntryLeft));
}

// One form stands in all three places, so a single removal has to clear the furniture's own spell
// as well as the water form and keyword of its activator part.
TEST(QRNFurniture, DeletingTheSpellOrTheActivatorsFormsClearsThem) {
  QRNFurniture furniture;
  QRNFurniture other;
  furniture.SetSpell(&other);
  furniture.SetWaterForm(&other);
  furniture.SetInteractionKeyword(&other);
  furniture.RemoveFormReferences(&other);
  EXPECT_EQ(furniture.GetSpell(), nullptr);
  EXPECT_EQ(furniture.GetWaterForm(), nullptr);
  EXPECT_EQ(furniture.GetInteractionKeyword(), nullptr);
}

TEST(QRNObjectBOOK, SkillAndSpellExcludeEachOther) {
  QRNObjectBOOK book;
  QRNObjectBOOK spell;  // any form stands in for a spell here
  book.SetTeachesSkill(12);
  EXPECT_EQ(book.GetTeachesSkill(), 12);
  book.SetTeachesSkill(30);  // outside the skills: nothing changes
  EXPECT_EQ(book.GetTeachesSkill(), 12);
  // Setting the spell replaces the skill. The flags are compared as a whole below, so a skill flag
  // left behind would fail the test.
  book.SetTeachesSpell(&spell);
  EXPECT_EQ(book.GetTeachesSkill(), -1);
  EXPECT_EQ(book.GetBookFlags(), QRNObjectBOOK::kFlagTeachesSpell);
  QRNObjectBOOK copy;
  copy.CopyForm(&book);
  EXPECT_FALSE(copy.IsDifferentForm(&book));
  // Deleting the spell clears the pointer and the flag together. This differs from a spell that is
  // missing at load, where the flag 0x4 is kept.
  book.RemoveFormReferences(&spell);
  EXPECT_EQ(book.GetTeachesSpell(), nullptr);
  EXPECT_EQ(book.GetBookFlags(), 0);
  // Only the first book was told about the deletion, so the copy still names the spell; it is let
  // go by hand before the locals are destroyed.
  copy.SetTeachesSpell(nullptr);
}

namespace {

// A GetIsID item naming a form, compared with a global, run on a reference.
QRNConditionItem RecipeConditionItem(QRNForm* form, QRNGlobal* global, QRNObjectREFR* reference) {
  // The item refers to forms in three different ways: the parameter by pointer, the global by both
  // pointer and ID, and the reference by ID only. Removing a form has to handle each of them.
  QRNConditionItem item;
  item.m_parameters.SetForm(0, form);
  item.m_flags |= QRNConditionItem::kFlagUseGlobal;
  item.m_global = global;
  item.m_globalID = global->GetFormID();
  item.m_runOn = QRNConditionItem::kRunOnReference;
  item.m_referenceID = reference->GetFormID();
  return item;
}

template <class T>
T* AddRecipeTestForm(HandlerTestScope& handler, uint32_t formID) {
  // The ID is set before the form is added, so the handler files it under the ID the test asked
  // for.
  auto* form = new T();
  form->SetFormID(formID, false);
  handler->AddForm(form);
  return form;
}

}  // namespace

TEST(VLTConstructibleObject, DeletingAFormClearsItFromTheConditionsAndCopyingMovesTheirUsers) {
  HandlerTestScope handler(0x3000);
  auto* oldItem = AddRecipeTestForm<QRNObjectBOOK>(handler, 0x3001);
  auto* newItem = AddRecipeTestForm<QRNObjectBOOK>(handler, 0x3002);
  auto* global = AddRecipeTestForm<QRNGlobal>(handler, 0x3003);
  auto* reference = AddRecipeTestForm<QRNObjectREFR>(handler, 0x3004);
  auto* recipe = AddRecipeTestForm<VLTConstructibleObject>(handler, 0x3005);
  auto* source = AddRecipeTestForm<VLTConstructibleObject>(handler, 0x3006);
  // The item is appended first and the uses are added afterwards, since AddFormUses enters the
  // recipe as a user of the forms that its items name at that moment.
  recipe->GetConditions().AppendItem(RecipeConditionItem(oldItem, global, reference));
  recipe->GetConditions().AddFormUses(recipe);
  source->GetConditions().AppendItem(RecipeConditionItem(newItem, global, reference));
  source->GetConditions().AddFormUses(source);
  // The global is named by both recipes, so it has two users; the old item is named by one. These
  // counts are the starting point for the checks after copying.
  ASSERT_EQ(global->GetUserCount(), 2u);
  ASSERT_EQ(oldItem->GetUserCount(), 1u);

  // Copying: the recipe leaves the old condition form's users and joins the new one's; the shared ones keep it.
  recipe->CopyForm(source);
  EXPECT_EQ(oldItem->GetUserCount(), 0u);
  // The list may be null for a form without users, so it is checked before it is searched.
  ASSERT_NE(newItem->GetUserList(false), nullptr);
  EXPECT_NE(newItem->GetUserList(false)->IndexOf(recipe), QRNFormList::kInvalidIndex);
  ASSERT_NE(global->GetUserList(false), nullptr);
  EXPECT_NE(global->GetUserList(false)->IndexOf(recipe), QRNFormList::kInvalidIndex);
  EXPECT_NE(reference->GetUserList(false)->IndexOf(recipe), QRNFormList::kInvalidIndex);

  // Deleting each named form clears it from the item; nothing else changes.
  QRNConditionItem* item = recipe->GetConditions().GetItem(0);
  // The item is fetched after the copy, which replaced the conditions, and the same pointer is
  // used for all removals below. That works because removing a form empties fields and never
  // deletes the item.
  ASSERT_NE(item, nullptr);
  recipe->RemoveFormReferences(oldItem);
  // The old item is no longer named after the copy, so removing it has to leave the new one in
  // place.
  EXPECT_EQ(item->m_parameters.GetForm(0), newItem);
  recipe->RemoveFormReferences(newItem);
  EXPECT_EQ(item->m_parameters.GetForm(0), nullptr);
  // The raw value is checked as well as the form, so no stale ID or pointer remains in the
  // parameter.
  EXPECT_EQ(item->m_parameters.Get(0), 0u);
  EXPECT_EQ(item->m_global, global);
  recipe->RemoveFormReferences(global);
  EXPECT_EQ(item->m_global, nullptr);
  EXPECT_EQ(item->m_globalID, 0u);
  // Removing the global clears its pointer and its ID but must leave the reference's ID alone.
  EXPECT_EQ(item->m_referenceID, reference->GetFormID());
  recipe->RemoveFormReferences(reference);
  EXPECT_EQ(item->m_referenceID, 0u);
  EXPECT_EQ(recipe->GetConditions().GetCount(), 1u);  // the item stays, without the forms
  // A reference belongs to its cell; this one has none, so the test lets it go itself.
  QRNObjectREFR::Release(reference);
  handler->ClearData();
}
