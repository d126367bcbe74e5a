// Containers, levelled characters, items and spells and outfits: their
// records loaded and saved back in both byte orders, the entry lists emptied
// with the rest of a form's data (an override replaces the master's entries),
// and a levelled item's type question over a cycle.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"
#include "QRNShared/QRNForms/Objects/QRNLevItem.h"
#include "QRNShared/QRNForms/Objects/QRNLevSpell.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"
#include "QRNShared/QRNForms/Objects/VLTOutfit.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// These IDs tie the whole fixture together. ListPlugin gives each one to a record, the case bodies
// write them as references, and the checks look the loaded forms up by them. They must stay
// distinct, because each names a different form in the same plugin.
constexpr uint32_t kListSpellID = 0x8F0;
constexpr uint32_t kListArmorID = 0x8F1;
constexpr uint32_t kListMiscID = 0x8F2;
constexpr uint32_t kListNpcID = 0x8F3;
constexpr uint32_t kListSoundID = 0x8F4;
constexpr uint32_t kListFormID = 0x8F8;

// One LVLO chunk of twelve bytes: level, a zero U16, the form ID, count and another zero U16. The
// zero fields are part of the expected bytes too, since the saved file is compared whole.
std::string ListEntry(FixtureBuilder& b, uint16_t level, uint32_t form, uint16_t count) {
  return b.Sub().Chunk("LVLO", b.Sub().U16(level).U16(0).U32(form).U16(count).U16(0).Get()).Get();
}

// The chance and flags chunks carry one byte each, so byte order does not affect them. A count of
// zero leaves LLCT out altogether, so EmptyLevelledItem expects a save without that chunk rather
// than one holding zero.
std::string ListHead(FixtureBuilder& b, uint8_t chance, uint8_t flags, uint8_t count) {
  auto head = b.Sub().Chunk("LVLD", std::string(1, char(chance))).Chunk("LVLF", std::string(1, char(flags)));
  if (count != 0) head.Chunk("LLCT", std::string(1, char(count)));
  return head.Get();
}

// A COED chunk has no index of its own and belongs to the entry written just before it, so callers
// must append it directly after that CNTO or LVLO.
std::string Extra(FixtureBuilder& b, uint32_t owner) {
  return b.Sub().Chunk("COED", b.Sub().U32(owner).U32(0).U32(FixtureBuilder::Bits(1.0f)).Get()).Get();
}

// The flags byte is followed directly by the four weight bytes, five in all with no padding. Flags
// 0x6 and weight 12.5 (bits 0x41480000) give 06 00 00 48 41 in little endian and 06 41 48 00 00 in
// big endian.
std::string ContainerData(FixtureBuilder& b, uint8_t flags, uint32_t weightBits) {
  return std::string(1, char(flags)) + b.Sub().U32(weightBits).Get();
}

std::string Bounds(FixtureBuilder& b) { return b.Sub().Chunk("OBND", std::string(12, '\0')).Get(); }

// One row of the round trip. The read and saved functions build only the body that follows the
// EDID, and take the builder as an argument so the same row serves both byte orders. A null check
// skips the inspection of the loaded form, but the byte comparison still runs.
struct ListFormCase {
  const char* name;
  const char* type;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;  // null: as read
  std::function<void(QRNForm*)> check;
};

std::vector<ListFormCase> ListFormCases() {
  return {
      {"EmptyContainer", "CONT",
       [](FixtureBuilder& b) { return Bounds(b) + b.Sub().Chunk("DATA", ContainerData(b, 0, 0)).Get(); },
       nullptr, [](QRNForm* form) { EXPECT_EQ(dynamic_cast<QRNObjectCONT*>(form)->GetCount(), 0u); }},
      {"FilledContainer", "CONT",
       [](FixtureBuilder& b) {
         return Bounds(b) + b.Text("FULL", "Chest") +
                b.Sub()
                    .Chunk("COCT", b.Sub().U32(2).Get())
                    .Chunk("CNTO", b.Sub().U32(kListMiscID).U32(3).Get())
                    .Get() +
                Extra(b, kListNpcID) +
                b.Sub()
                    .Chunk("CNTO", b.Sub().U32(kListArmorID).U32(1).Get())
                    .Chunk("DATA", ContainerData(b, 0x6, FixtureBuilder::Bits(12.5f)))
                    .Chunk("SNAM", b.Sub().U32(kListSoundID).Get())
                    .Chunk("QNAM", b.Sub().U32(kListSoundID).Get())
                    .Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* chest = dynamic_cast<QRNObjectCONT*>(form);
         // A fatal assertion here returns from this lambda only. It guards the GetEntry calls
         // below from a short list, while the calling test carries on to save and compare.
         ASSERT_EQ(chest->GetCount(), 2u);
         EXPECT_EQ(chest->GetEntry(0)->m_item, QRNForm::LookupByID(kListMiscID));
         EXPECT_EQ(chest->GetEntry(0)->m_count, 3);
         // The single COED sits between the two CNTO chunks, so the first entry owns it and the
         // second must have none.
         EXPECT_NE(chest->GetEntry(0)->m_extra, nullptr);
         EXPECT_EQ(chest->GetEntry(1)->m_extra, nullptr);
         EXPECT_EQ(chest->GetContainerFlags(), 0x6);
         EXPECT_FLOAT_EQ(chest->GetWeight(), 12.5f);
         EXPECT_EQ(chest->GetSound(QRNObjectCONT::kCloseSound), QRNForm::LookupByID(kListSoundID));
       }},
      {"ContainerKeepsTheFirstExtraOfAnEntry", "CONT",
       [](FixtureBuilder& b) {
         // Two COED chunks follow the one entry. The first, naming the NPC, is kept; the second,
         // naming the armor, is dropped, so the expected save has one chunk fewer than the input.
         return Bounds(b) + b.Sub().Chunk("COCT", b.Sub().U32(1).Get()).Chunk("CNTO", b.Sub().U32(kListMiscID).U32(1).Get()).Get() +
                Extra(b, kListNpcID) + Extra(b, kListArmorID) + b.Sub().Chunk("DATA", ContainerData(b, 0, 0)).Get();
       },
       [](FixtureBuilder& b) {
         return Bounds(b) + b.Sub().Chunk("COCT", b.Sub().U32(1).Get()).Chunk("CNTO", b.Sub().U32(kListMiscID).U32(1).Get()).Get() +
                Extra(b, kListNpcID) + b.Sub().Chunk("DATA", ContainerData(b, 0, 0)).Get();
       },
       nullptr},
      {"LevelledItemsFillReservedSlotsInFileOrder", "LVLI",
       [](FixtureBuilder& b) {
         // The last two entries share level 5, and the first and last share a form, so a reader
         // that merged or reordered equal entries would fail. Entry 1 must be the armor and entry
         // 2 the item with count 4.
         return Bounds(b) + ListHead(b, 25, 0x0F, 3) + ListEntry(b, 1, kListMiscID, 2) + Extra(b, kListNpcID) +
                ListEntry(b, 5, kListArmorID, 1) + ListEntry(b, 5, kListMiscID, 4);
       },
       nullptr,
       [](QRNForm* form) {
         auto* list = dynamic_cast<QRNLevItem*>(form);
         ASSERT_EQ(list->GetEntryCount(), 3u);
         EXPECT_EQ(list->GetEntry(0).m_level, 1);
         EXPECT_EQ(list->GetEntry(1).m_form, QRNForm::LookupByID(kListArmorID));
         EXPECT_EQ(list->GetEntry(2).m_count, 4);
         EXPECT_EQ(list->QRNLeveledList::GetFlags(), 0x0F);
       }},
      {"EmptyLevelledItem", "LVLI", [](FixtureBuilder& b) { return Bounds(b) + ListHead(b, 0, 0, 0); }, nullptr,
       nullptr},
      {"LevelledCharacterWithModel", "LVLN",
       [](FixtureBuilder& b) {
         return Bounds(b) + ListHead(b, 0, 0x1, 1) + ListEntry(b, 3, kListNpcID, 1) +
                b.Text("MODL", "Actors\\Bandit.nif") + b.Sub().Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get()).Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* list = dynamic_cast<QRNLevCharacter*>(form);
         ASSERT_EQ(list->GetEntryCount(), 1u);
         EXPECT_STREQ(list->GetModelPathText(), "Actors\\Bandit.nif");
       }},
      {"LevelledSpell", "LVSP",
       [](FixtureBuilder& b) { return Bounds(b) + ListHead(b, 10, 0x4, 1) + ListEntry(b, 1, kListSpellID, 1); },
       nullptr,
       [](QRNForm* form) { EXPECT_EQ(dynamic_cast<QRNLevSpell*>(form)->GetEntryCount(), 1u); }},
      {"EmptyOutfit", "OTFT", [](FixtureBuilder& b) { return b.Sub().Chunk("INAM", "").Get(); }, nullptr,
       [](QRNForm* form) { EXPECT_TRUE(dynamic_cast<VLTOutfit*>(form)->GetItems().empty()); }},
      {"OutfitReadsWholeIDsAndDropsOthers", "OTFT",
       [](FixtureBuilder& b) {
         // The payload is ten bytes: two whole IDs and two bytes left over. The remainder is
         // ignored and the misc item is not kept, although its record comes earlier in the plugin,
         // so the save holds the armor's four bytes alone.
         return b.Sub().Chunk("INAM", b.Sub().U32(kListArmorID).U32(kListMiscID).U16(7).Get()).Get();
       },
       [](FixtureBuilder& b) { return b.Sub().Chunk("INAM", b.Sub().U32(kListArmorID).Get()).Get(); },
       [](QRNForm* form) {
         auto* outfit = dynamic_cast<VLTOutfit*>(form);
         ASSERT_EQ(outfit->GetItems().size(), 1u);
         EXPECT_EQ(outfit->GetItems()[0], QRNForm::LookupByID(kListArmorID));
       }},
  };
}

// The plugin: the forms the lists name (as their classes write them, or kept
// as read) and the list form.
std::string ListPlugin(FixtureBuilder& b, const char* type, const std::string& body) {
  const auto one = [&](const char (&signature)[5], uint32_t id, const char* name) {
    return b.Group(0, CodeOf(signature), b.Record(signature, id, b.Text("EDID", name) + Bounds(b)));
  };
  // The type arrives as a pointer, so its letters are copied into a five-character array whose
  // last byte stays zero. The copy takes exactly four characters, whatever the length of the
  // string.
  char signature[5] = {};
  std::copy(type, type + 4, signature);
  const std::string list = b.Group(0, CodeOf(signature), b.Record(signature, kListFormID, b.Text("EDID", "List") + body));
  const std::string armor =
      b.Group(0, CodeOf("ARMO"), b.Record("ARMO", kListArmorID, b.Text("EDID", "Helmet") + FreshArmorSubRecords(b)));
  const std::string spell =
      b.Group(0, CodeOf("SPEL"), b.Record("SPEL", kListSpellID, b.Text("EDID", "Spark") + FreshSpellSubRecords(b)));
  const std::string before28 = spell + armor;
  const std::string misc =
      b.Group(0, CodeOf("MISC"), b.Record("MISC", kListMiscID, b.Text("EDID", "Cup") + FreshMiscItemSubRecords(b)));
  const std::string npc =
      b.Group(0, CodeOf("NPC_"), b.Record("NPC_", kListNpcID, b.Text("EDID", "Bandit") + FreshNPCSubRecords(b), kNPCNoHealthRecordFlag));
  const std::string sound = b.Group(0, CodeOf("SNDR"), b.Record("SNDR", kListSoundID, b.Text("EDID", "Creak")));
  const std::string code = type;
  // Group order matters because the saved file must match byte for byte. A container goes ahead of
  // the misc, NPC and sound groups, so its references point to forms later in the file and can
  // only be resolved once those are loaded. The other types follow the NPCs.
  if (code == "CONT") return b.File(before28 + list + misc + npc + sound);
  return b.File(before28 + misc + npc + list + sound);
}

// The parameter is the byte order handed to FixtureBuilder: true for big endian.
class ListFormRecordRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(ListFormRecordRoundTrip, EachCaseLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  // Each row gets its own report capture, data folder and builder, so nothing loaded for one case
  // reaches the next. A failed ASSERT in this body ends the test, leaving later rows unrun for
  // that byte order.
  for (const ListFormCase& row : ListFormCases()) {
    SCOPED_TRACE(row.name);
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Lists.qdp", ListPlugin(b, row.type, row.read(b)));
    data.Select({}, "Lists.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    QRNForm* form = QRNForm::LookupByID(kListFormID);
    ASSERT_NE(form, nullptr);
    if (row.check) row.check(form);
    // Comparing a form with itself must report no difference, even when it holds entries and
    // extras.
    EXPECT_FALSE(form->IsDifferentForm(form));
    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder e(big);
    const std::string expected = ListPlugin(e, row.type, row.saved ? row.saved(e) : row.read(e));
    const std::string saved = data.ReadFile("Lists.qdp");
    EXPECT_EQ(saved.size(), expected.size());
    // Comparing inside EXPECT_TRUE keeps two binary strings out of the failure message, which
    // shows the result of FirstDifference instead.
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ListFormRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(ListForms, EmptyingTheDataOfALoadedFormDropsItsEntries) {
  // The data handler empties a found form before it reads an override into it.
  QRNLevItem list;
  QRNLevItem other;
  // The entry has to be there first, or the count of zero below would prove nothing.
  ASSERT_NE(list.AddEntry(1, 1, &other, nullptr), nullptr);
  list.FreeFormData();
  list.InitFormData();
  EXPECT_EQ(list.GetEntryCount(), 0u);
  QRNObjectCONT chest;
  ASSERT_NE(chest.AddItem(&other, 2, nullptr), nullptr);
  chest.FreeFormData();
  chest.InitFormData();
  EXPECT_EQ(chest.GetCount(), 0u);
}

TEST(ListForms, ALevelledItemOfOneTypeAnswersOverACycle) {
  QRNLevItem outer;
  QRNLevItem inner;
  VLTOutfit notAnItem;  // any form of another type
  ASSERT_NE(outer.AddEntry(1, 1, &inner, nullptr), nullptr);
  ASSERT_NE(inner.AddEntry(1, 1, &outer, nullptr), nullptr);
  // The two lists hold only each other, so no armor is found, yet the answer is true: nothing
  // contradicts the type. The call must also stop on coming back to outer instead of recursing
  // without end.
  EXPECT_TRUE(outer.ContainsOnlyType(kFormTypeARMO));
  ASSERT_NE(inner.AddEntry(2, 1, &notAnItem, nullptr), nullptr);
  // The outfit was added to inner, not outer, so the answer changes only if the question descends
  // into nested lists.
  EXPECT_FALSE(outer.ContainsOnlyType(kFormTypeARMO));
  // Asking for the outfit's own type still gives false, because a form that is not a levelled item
  // never qualifies.
  EXPECT_FALSE(QRNLevItem::IsLevItemOfType(&notAnItem, kFormTypeOTFT));
}
