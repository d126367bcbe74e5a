// Spells, scrolls and enchantments: their records loaded and saved back in
// both byte orders (effects naming magic effects of a later group, their
// conditions, the older EFIT and SPIT versions, short data blocks, the
// effects that cannot be loaded), and the refusal of another record type.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Magic/EnchantmentItem.h"
#include "QRNShared/Magic/ScrollItem.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

constexpr uint32_t kItemID = 0x8B0;
constexpr uint32_t kFireID = 0x8B1;    // a magic effect with a description
constexpr uint32_t kFrostID = 0x8B2;   // another, spell-making area 7
constexpr uint32_t kPerkID = 0x8B3;
constexpr uint32_t kBaseID = 0x8B4;    // an enchantment other enchantments build on
constexpr uint32_t kListID = 0x8B5;    // a form list
// No record in the plugin has this ID. Messages show it both as 000008BF and in decimal as 2239.
constexpr uint32_t kMissingID = 0x8BF;

uint32_t Bits(float value) { return QRNRecordBuffer::FloatBits(value); }

// A magic effect's DATA as a Dispel with the base cost and spell-making area given.
std::string EffectSettingRecord(FixtureBuilder& b, uint32_t id, const char* editorID, float baseCost, int32_t area) {
  // Offsets are in bytes, so offset 64 is word 16, the archetype. The counter pair at 20 is zero,
  // which lets the whole block be written as 32-bit words in either byte order.
  auto data = b.Sub();
  for (uint32_t offset = 0; offset < 152; offset += 4) {
    uint32_t value = 0;
    if (offset == 4) value = Bits(baseCost);
    if (offset == 12 || offset == 16 || offset == 68 || offset == 88) value = 0xFFFFFFFFu;
    if (offset == 44) value = uint32_t(area);
    if (offset == 64) value = 2;
    if (offset == 80) value = 1;
    if (offset == 84) value = 1;
    if (offset == 112) value = Bits(1.0f);
    if (offset == 140) value = 1;
    data.U32(value);
  }
  return b.Record("MGEF", id,
                  b.Text("EDID", editorID) + b.Sub().Chunk("DATA", data.Get()).Get() + b.Text("DNAM", "Burns <mag> points"));
}

// A GetIsID condition on the fire effect.
std::string Condition(FixtureBuilder& b) {
  // The parts add up to 32 bytes. The first four are single bytes and are written raw, while the
  // two 16-bit fields need their own writes so that a big-endian file keeps them in place.
  return b.Sub()
      .Chunk("CTDA", b.Sub().Raw(std::string(4, '\0')).U32(Bits(1.0f)).U16(72).U16(0).U32(kFireID).U32(0).U32(0).U32(0)
                         .U32(0xFFFFFFFFu).Get())
      .Get();
}

// EFID opens an effect, EFIT fills it, and conditions belong to the effect before them, so the
// three must stay in this order.
std::string Effect(FixtureBuilder& b, uint32_t id, float magnitude, uint32_t area, uint32_t duration,
                   const std::string& conditions = std::string()) {
  return b.Sub().Chunk("EFID", b.Sub().U32(id).Get()).Chunk("EFIT", b.Sub().U32(Bits(magnitude)).U32(area).U32(duration).Get())
             .Get() +
         conditions;
}

// SPIT of nine words (the first count of them).
std::string SpellData(FixtureBuilder& b, const std::vector<uint32_t>& words, size_t count = 9) {
  // count must not exceed the number of words, as the list is read without a range check. A count
  // of 3 gives a block of 12 bytes.
  auto out = b.Sub();
  for (size_t i = 0; i < count; ++i) out.U32(words[i]);
  return b.Sub().Chunk("SPIT", out.Get()).Get();
}

// A hand-costed fire-and-forget touch spell (hand cost keeps EFIT's areas).
std::vector<uint32_t> HandCostSpell(uint32_t perk = 0) {
  // The first word is the cost, read back as 25, the fourth the charge time of 0.5, and the last
  // the perk, 0 when none is asked for.
  return {25, 0x1 | 0x20000, 0, Bits(0.5f), 1, 1, 0, Bits(12.0f), perk};
}

std::vector<uint32_t> EnchantmentWords(uint32_t base, uint32_t list) {
  // The cost of 40 comes first and the enchantment amount of 300 fourth. The last two words are
  // the base enchantment and the form list of worn restrictions, where 0 means none.
  return {40, 0x1 | 0x4, 1, 300, 1, 6, Bits(0.0f), base, list};
}

std::string EnchantmentData(FixtureBuilder& b, const std::vector<uint32_t>& words) {
  auto out = b.Sub();
  for (uint32_t word : words) out.U32(word);
  return b.Sub().Chunk("ENIT", out.Get()).Get();
}

// version applies to the item's record as it is read; the saved one is expected with version 40.
// Each warning must be reported exactly once.
struct MagicRecordCase {
  const char* name;
  // A pointer to the whole array keeps its length of five, four letters and the terminator, in the
  // type, which the plugin builder's reference parameter requires.
  const char (*type)[5];
  uint16_t version;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;  // null: as read
  std::function<void(MagicItem&)> check;
  std::vector<const char*> warnings;
};

constexpr char kSPEL[5] = "SPEL";
constexpr char kSCRL[5] = "SCRL";
constexpr char kENCH[5] = "ENCH";

std::vector<MagicRecordCase> MagicRecordCases() {
  return {
      {"SpellWithTwoEffectsAConditionAndAPerk", &kSPEL, 40,
       [](FixtureBuilder& b) {
         // Only the first effect carries a condition, so the count of 1 on it shows that
         // conditions go to the effect they follow. The area of 10 is kept because the cost is set
         // by hand.
         return b.Text("FULL", "Flames") + b.Text("DESC", "Hot.") + SpellData(b, HandCostSpell(kPerkID)) +
                Effect(b, kFireID, 5.0f, 10, 3, Condition(b)) + Effect(b, kFrostID, 2.5f, 0, 0);
       },
       nullptr,
       [](MagicItem& item) {
         auto& spell = dynamic_cast<SpellItem&>(item);
         // An ASSERT, because the lines after it use the effects by index. It leaves only this
         // check function, and the round trip then continues.
         ASSERT_EQ(spell.GetEffectCount(), 2u);
         EXPECT_EQ(spell.GetEffect(0)->GetEffectSetting(), QRNForm::LookupByID(kFireID));
         EXPECT_EQ(spell.GetEffect(0)->GetConditions().GetCount(), 1u);
         EXPECT_EQ(spell.GetEffect(0)->GetStoredArea(), 10);
         EXPECT_EQ(spell.GetPerk(), QRNForm::LookupByID(kPerkID));
         EXPECT_EQ(spell.GetCost(), 25);
         EXPECT_FALSE(spell.IsAutoCalc());
         EXPECT_FLOAT_EQ(spell.GetChargeTime(), 0.5f);
         std::string description;
         BuildMagicItemDescription(description, &spell, "<b>", "</b>");
         // Each effect's DNAM text is used with the magnitude put in place of its <mag> mark
         // between the given tags. The texts are joined by a space, and 2.5 is shown as 2.
         EXPECT_EQ(description, "Burns <b>5</b> points Burns <b>2</b> points");
       },
       {}},
      {"Version21EfitHoldsAnIntegerMagnitude", &kSPEL, 21,
       [](FixtureBuilder& b) {
         // The first word of EFIT is the integer 5, not the bits of a float. The load has to
         // convert it, and the save writes it back as 5.0.
         return SpellData(b, HandCostSpell()) +
                b.Sub().Chunk("EFID", b.Sub().U32(kFireID).Get()).Chunk("EFIT", b.Sub().U32(5).U32(0).U32(0).Get()).Get();
       },
       [](FixtureBuilder& b) { return SpellData(b, HandCostSpell()) + Effect(b, kFireID, 5.0f, 0, 0); },
       [](MagicItem& item) { EXPECT_FLOAT_EQ(item.GetEffect(0)->GetStoredMagnitude(), 5.0f); }, {}},
      {"Version33DropsThePerk", &kSPEL, 33,
       [](FixtureBuilder& b) { return SpellData(b, HandCostSpell(kPerkID)) + Effect(b, kFireID, 1.0f, 0, 0); },
       [](FixtureBuilder& b) { return SpellData(b, HandCostSpell()) + Effect(b, kFireID, 1.0f, 0, 0); },
       [](MagicItem& item) { EXPECT_EQ(dynamic_cast<SpellItem&>(item).GetPerk(), nullptr); }, {}},
      {"ShortSpitKeepsTheDefaultTail", &kSPEL, 40,
       [](FixtureBuilder& b) { return SpellData(b, HandCostSpell(), 3) + Effect(b, kFireID, 1.0f, 0, 0); },
       [](FixtureBuilder& b) {
         // Only the cost, the flags and the third word were in the file. The charge time is 0
         // instead of the 0.5 that was cut off, and casting type 3 and delivery 5 are a new
         // spell's defaults.
         return SpellData(b, {25, 0x20001, 0, 0, 3, 5, 0, 0, 0}) + Effect(b, kFireID, 1.0f, 0, 0);
       },
       [](MagicItem& item) { EXPECT_EQ(item.GetDelivery(), 5u); }, {}},
      {"AnAutoCalculatedSpellTakesTheEffectsSpellMakingArea", &kSPEL, 40,
       [](FixtureBuilder& b) {
         // The stored area of 99 is not kept: the cost is calculated, so the 7 from the frost
         // effect's own data takes its place and is saved. Magnitude and duration stay as stored.
         return SpellData(b, {0xFFFFFFFFu, 0, 0, 0, 1, 1, 0, 0, 0}) + Effect(b, kFrostID, 2.0f, 99, 4);
       },
       [](FixtureBuilder& b) {
         return SpellData(b, {0xFFFFFFFFu, 0, 0, 0, 1, 1, 0, 0, 0}) + Effect(b, kFrostID, 2.0f, 7, 4);
       },
       [](MagicItem& item) {
         EXPECT_TRUE(item.IsAutoCalc());
         EXPECT_EQ(item.GetEffect(0)->GetArea(), 7);
       },
       {}},
      {"ConditionsWithoutAnEffectAndEffectsWithoutASettingAreDropped", &kSPEL, 40,
       [](FixtureBuilder& b) {
         // The first condition comes before any effect and is reported. The second follows an
         // effect whose ID finds nothing; it disappears together with that effect and without a
         // message of its own, so "Trying to" is counted once although two conditions are lost.
         return b.Text("FULL", "Odd") + SpellData(b, HandCostSpell()) + Condition(b) +
                Effect(b, kMissingID, 3.0f, 0, 0, Condition(b)) + Effect(b, kFireID, 1.0f, 0, 0);
       },
       [](FixtureBuilder& b) {
         return b.Text("FULL", "Odd") + SpellData(b, HandCostSpell()) + Effect(b, kFireID, 1.0f, 0, 0);
       },
       [](MagicItem& item) { EXPECT_EQ(item.GetEffectCount(), 1u); },
       {"Trying to load condition data with no effect item in spell 'Odd'.",
        "Unable to find EffectSetting 2239 in spell 'Odd'."}},
      {"ScrollWithModelValueAndWeight", &kSCRL, 40,
       [](FixtureBuilder& b) {
         // The type word in SPIT is 0, yet the scroll answers 13 as its spell type. The file is
         // expected back unchanged, so the save has to keep writing 0. Delivery 2 on effects
         // without projectiles brings the warning.
         return b.Text("FULL", "Scroll of Flames") + b.Text("MODL", "Clutter\\Scroll.nif") +
                b.Sub().Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get()).Get() +
                b.Sub().Chunk("DATA", b.Sub().U32(45).U32(Bits(0.5f)).Get()).Get() +
                SpellData(b, {0xFFFFFFFFu, 0x1, 0, 0, 1, 2, 0, 0, 0}) + Effect(b, kFireID, 8.0f, 0, 0);
       },
       nullptr,
       [](MagicItem& item) {
         auto& scroll = dynamic_cast<ScrollItem&>(item);
         EXPECT_EQ(scroll.GetSpellType(), 13u);
         EXPECT_EQ(scroll.GetCastingType(), 1u);
         EXPECT_EQ(scroll.GetValue(), 45);
         EXPECT_STREQ(scroll.GetModelPathText(), "Clutter\\Scroll.nif");
       },
       {"is AIMED but has no Magic Effects with Projectiles assigned."}},
      {"EnchantmentWithBaseAndWornRestrictions", &kENCH, 40,
       [](FixtureBuilder& b) {
         // The base enchantment stands after this one in the same group and the form list in a
         // later group, so both references point forward in the file.
         return b.Text("FULL", "Fire Damage") + EnchantmentData(b, EnchantmentWords(kBaseID, kListID)) +
                Effect(b, kFireID, 10.0f, 0, 1);
       },
       nullptr,
       [](MagicItem& item) {
         auto& enchantment = dynamic_cast<EnchantmentItem&>(item);
         EXPECT_EQ(enchantment.GetBaseEnchantment(), QRNForm::LookupByID(kBaseID));
         EXPECT_EQ(enchantment.GetWornRestrictions(), QRNForm::LookupByID(kListID));
         EXPECT_EQ(enchantment.GetEnchantmentAmount(), 300);
         EXPECT_EQ(enchantment.GetCost(), 40);
         EXPECT_STREQ(enchantment.GetTypeName(), "武器");
       },
       {}},
      {"EnchantmentNamingMissingForms", &kENCH, 40,
       [](FixtureBuilder& b) {
         // The same missing ID is used for both references, which gives two warnings of different
         // wording, and both are saved as 0. The item has no full name, so the messages show its
         // editor ID.
         return EnchantmentData(b, EnchantmentWords(kMissingID, kMissingID)) + Effect(b, kFireID, 10.0f, 0, 1);
       },
       [](FixtureBuilder& b) { return EnchantmentData(b, EnchantmentWords(0, 0)) + Effect(b, kFireID, 10.0f, 0, 1); },
       [](MagicItem& item) { EXPECT_EQ(dynamic_cast<EnchantmentItem&>(item).GetBaseEnchantment(), nullptr); },
       {"Could not find base enchantment (000008BF) for Enchantment 'Item' (000008B0).",
        "Could not find form list (000008BF) for Enchantment 'Item' (000008B0)."}},
  };
}

// Empty object bounds, as every bound object writes them.
std::string Bounds(FixtureBuilder& b) { return b.Sub().Chunk("OBND", std::string(12, '\0')).Get(); }

// The plugin: the item's group, the base enchantment, a perk, a form list
// and two magic effects. As read the magic effects come last (after the
// spells, as in real files); the save writes the groups in form-type order.
std::string MagicPlugin(FixtureBuilder& b, const char (&type)[5], const std::string& body, uint16_t version,
                        bool saved = false) {
  const std::string item = b.Record(type, kItemID, b.Text("EDID", "Item") + Bounds(b) + body, 0, version);
  // The base enchantment names no base and no list itself, so it adds no warnings in any case.
  const std::string base = b.Record("ENCH", kBaseID,
                                    b.Text("EDID", "BaseEnch") + Bounds(b) + EnchantmentData(b, EnchantmentWords(0, 0)) +
                                        Effect(b, kFireID, 1.0f, 0, 0));
  const bool enchantment = std::string(type) == "ENCH";
  const std::string enchantments = b.Group(0, CodeOf("ENCH"), enchantment ? item + base : base);
  // An enchantment shares the ENCH group with the base, so the separate group is left out;
  // otherwise the file would hold two groups of the same type.
  const std::string own = enchantment ? std::string() : b.Group(0, CodeOf(type), item);
  const std::string effects = b.Group(0, CodeOf("MGEF"), EffectSettingRecord(b, kFireID, "Fire", 1.0f, 0) +
                                                              EffectSettingRecord(b, kFrostID, "Frost", 2.0f, 7));
  const std::string lists = b.Group(0, CodeOf("FLST"), b.Record("FLST", kListID, b.Text("EDID", "Worn")));
  // The perk writes its five-byte DATA (the defaults: one rank, playable) when saved.
  const std::string perkData = saved ? b.Sub().Chunk("DATA", std::string("\0\0\1\1\0", 5)).Get() : std::string();
  const std::string perks =
      b.Group(0, CodeOf("PERK"), b.Record("PERK", kPerkID, b.Text("EDID", "HalfCost") + perkData));
  // Spells and scrolls both belong between the enchantments and the form lists in the saved order,
  // so one position serves for either type.
  if (saved) return b.File(effects + enchantments + own + lists + perks);
  // With the magic effects last, no effect of the item can find its setting while the item's own
  // record is being read.
  return b.File(own + enchantments + perks + lists + effects);
}

class MagicItemRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(MagicItemRoundTrip, EachCaseLoadsAndSavesBackAsTheClassWritesIt) {
  for (const MagicRecordCase& row : MagicRecordCases()) {
    SCOPED_TRACE(row.name);
    const bool big = GetParam();
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Magic.qdp", MagicPlugin(b, *row.type, row.read(b), row.version));
    data.Select({}, "Magic.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    auto* item = dynamic_cast<MagicItem*>(QRNForm::LookupByID(kItemID));
    ASSERT_NE(item, nullptr);
    row.check(*item);
    int expected = 0;
    for (const char* warning : row.warnings) {
      EXPECT_EQ(capture.Count(warning), 1) << warning;
      ++expected;
    }
    // The four phrases cover the kinds of message these cases expect. Each listed warning must
    // contain exactly one of them, so an additional report makes the sum too high.
    EXPECT_EQ(capture.Count("Could not find") + capture.Count("Unable to") + capture.Count("Trying to") +
                  capture.Count("Magic Item ("),
              expected);
    EXPECT_FALSE(item->IsDifferentForm(item));
    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder e(big);
    const std::string written = data.ReadFile("Magic.qdp");
    // The last argument chooses the saved group order and adds the perk's DATA, so the expected
    // file differs from the one read even where the item itself is unchanged.
    const std::string wanted = MagicPlugin(e, *row.type, row.saved ? row.saved(e) : row.read(e), 40, true);
    EXPECT_EQ(written.size(), wanted.size());
    EXPECT_TRUE(written == wanted) << FirstDifference(written, wanted);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, MagicItemRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Big" : "Little"; });

TEST(MagicItemRecord, ARecordOfAnotherTypeIsRefused) {
  TemporaryWorkingFolder folder;
  FixtureBuilder b(false);
  // A scroll keeps its spell data in the same SPIT chunk as a spell, so the refusal has to rest on
  // the record's type and not on its contents.
  folder.Write("Other.qdp", b.Record("SCRL", kItemID, b.Text("EDID", "Scroll")));
  QRNFile file("Other.qdp", "");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  SpellItem spell;
  EXPECT_FALSE(spell.Load(&file));
  spell.ClearFileList();
}
