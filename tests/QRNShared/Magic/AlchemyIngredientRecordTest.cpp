// Potions and ingredients: their records loaded and saved back in both byte
// orders (the potion's sounds before its equip slot, the ingredient's after,
// the potion's addiction and consumption sound as form IDs), the addiction
// that names no spell, short data blocks, the calculated cost, the potion's
// copy and deleted forms, and its flag rules.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Magic/AlchemyItem.h"
#include "QRNShared/Magic/IngredientItem.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

constexpr uint32_t kItemID = 0x8C0;
constexpr uint32_t kFireID = 0x8C1;       // a magic effect
constexpr uint32_t kAddictionID = 0x8C2;  // a spell of type 10
constexpr uint32_t kSlotID = 0x8C3;       // an equip slot
constexpr uint32_t kSoundID = 0x8C4;      // a sound descriptor
constexpr uint32_t kMissingID = 0x8CF;

uint32_t Bits(float value) { return QRNRecordBuffer::FloatBits(value); }

std::string Word(FixtureBuilder& b, const char (&code)[5], uint32_t value) {
  return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
}

std::string EffectSettingRecord(FixtureBuilder& b) {
  auto data = b.Sub();
  for (uint32_t offset = 0; offset < 152; offset += 4) {
    uint32_t value = 0;
    if (offset == 4) value = Bits(1.0f);
    if (offset == 12 || offset == 16 || offset == 68 || offset == 88) value = 0xFFFFFFFFu;
    if (offset == 64) value = 2;
    if (offset == 80 || offset == 84 || offset == 140) value = 1;
    if (offset == 112) value = Bits(1.0f);
    data.U32(value);
  }
  return b.Record("MGEF", kFireID, b.Text("EDID", "Fire") + b.Sub().Chunk("DATA", data.Get()).Get() + b.Text("DNAM", "Heals"));
}

std::string Effect(FixtureBuilder& b, float magnitude) {
  return b.Sub().Chunk("EFID", b.Sub().U32(kFireID).Get()).Chunk("EFIT", b.Sub().U32(Bits(magnitude)).U32(0).U32(0).Get())
      .Get();
}

std::string Bounds(FixtureBuilder& b) { return b.Sub().Chunk("OBND", std::string(12, '\0')).Get(); }

std::string Model(FixtureBuilder& b, const char* path) {
  return b.Text("MODL", path) + b.Sub().Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get()).Get();
}

std::string Sounds(FixtureBuilder& b) { return Word(b, "YNAM", kSoundID) + Word(b, "ZNAM", kSoundID); }

// ENIT of a potion: cost, flags, addiction, chance, sound (the first count words).
std::string PotionData(FixtureBuilder& b, uint32_t cost, uint32_t flags, uint32_t addiction, float chance,
                       uint32_t sound, size_t count = 5) {
  const uint32_t words[5] = {cost, flags, addiction, Bits(chance), sound};
  auto out = b.Sub();
  for (size_t i = 0; i < count; ++i) out.U32(words[i]);
  return b.Sub().Chunk("ENIT", out.Get()).Get();
}

std::string PotionBody(FixtureBuilder& b, const std::string& enit) {
  return b.Text("FULL", "Healing") + Model(b, "Clutter\\Potion.nif") + b.Text("ICON", "Clutter\\Potion.dds") +
         b.Text("MICO", "Clutter\\PotionSmall.dds") + Sounds(b) + Word(b, "ETYP", kSlotID) +
         b.Sub().Chunk("DATA", b.Sub().U32(Bits(0.5f)).Get()).Get() + enit + Effect(b, 5.0f);
}

std::string IngredientBody(FixtureBuilder& b, const std::string& enit) {
  return b.Text("FULL", "Wheat") + Model(b, "Clutter\\Wheat.nif") + b.Text("ICON", "Clutter\\Wheat.dds") +
         Word(b, "ETYP", kSlotID) + Sounds(b) + b.Sub().Chunk("DATA", b.Sub().U32(12).U32(Bits(0.25f)).Get()).Get() +
         enit + Effect(b, 2.0f) + Effect(b, 3.0f);
}

std::string IngredientData(FixtureBuilder& b, uint32_t cost, uint32_t flags) {
  return b.Sub().Chunk("ENIT", b.Sub().U32(cost).U32(flags).Get()).Get();
}

struct ConsumableCase {
  const char* name;
  bool potion;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;  // null: as read
  std::function<void(MagicItem&)> check;
  std::vector<const char*> warnings;
};

std::vector<ConsumableCase> ConsumableCases() {
  return {
      {"PotionWithAddictionAndConsumptionSound", true,
       [](FixtureBuilder& b) { return PotionBody(b, PotionData(b, 40, 0x1 | 0x10000, kAddictionID, 0.25f, kSoundID)); },
       nullptr,
       [](MagicItem& item) {
         auto& potion = dynamic_cast<AlchemyItem&>(item);
         EXPECT_EQ(potion.GetAddiction(), QRNForm::LookupByID(kAddictionID));
         EXPECT_EQ(potion.GetConsumptionSound(), QRNForm::LookupByID(kSoundID));
         EXPECT_EQ(potion.GetPickupSound(), QRNForm::LookupByID(kSoundID));
         EXPECT_EQ(potion.GetEquipSlot(), QRNForm::LookupByID(kSlotID));
         EXPECT_FLOAT_EQ(potion.GetAddictionChance(), 0.25f);
         EXPECT_FLOAT_EQ(potion.GetWeight(), 0.5f);
         EXPECT_STREQ(potion.GetModelPathText(), "Clutter\\Potion.nif");
         EXPECT_TRUE(potion.IsMedicine());
         EXPECT_FALSE(potion.IsAutoCalc());
         EXPECT_EQ(potion.GetCost(), 40);
         EXPECT_EQ(potion.GetSpellType(), 7u);
         EXPECT_EQ(potion.GetCastingType(), 1u);
         EXPECT_EQ(potion.GetDelivery(), 0u);
         EXPECT_EQ(potion.GetAssociatedSkill(), 16);
         EXPECT_EQ(potion.GetMaxEffectCount(), 0u);
       },
       {}},
      {"PotionWhoseAddictionAndSoundNameNoFittingFormLosesThem", true,
       [](FixtureBuilder& b) { return PotionBody(b, PotionData(b, 0xFFFFFFFFu, 0, kSoundID, 0.5f, kMissingID)); },
       [](FixtureBuilder& b) { return PotionBody(b, PotionData(b, 0xFFFFFFFFu, 0, 0, 0.5f, 0)); },
       [](MagicItem& item) {
         auto& potion = dynamic_cast<AlchemyItem&>(item);
         EXPECT_EQ(potion.GetAddiction(), nullptr);
         EXPECT_EQ(potion.GetConsumptionSound(), nullptr);
       },
       {"Failed to find addiction item (000008C4) for alchemy 'Item' (000008C0).",
        "Failed to find consumption sound (000008CF) for alchemy 'Item' (000008C0)."}},
      {"ShortPotionEnitKeepsTheDefaultTail", true,
       [](FixtureBuilder& b) { return PotionBody(b, PotionData(b, 7, 0x1, 0, 0.0f, 0, 2)); },
       [](FixtureBuilder& b) { return PotionBody(b, PotionData(b, 7, 0x1, 0, 0.0f, 0)); },
       [](MagicItem& item) { EXPECT_EQ(item.GetCost(), 7); }, {}},
      {"IngredientWithValueWeightAndTwoEffects", false,
       [](FixtureBuilder& b) { return IngredientBody(b, IngredientData(b, 3, 0x1 | 0x2)); }, nullptr,
       [](MagicItem& item) {
         auto& ingredient = dynamic_cast<IngredientItem&>(item);
         EXPECT_EQ(ingredient.GetValue(), 12);
         EXPECT_FLOAT_EQ(ingredient.GetWeight(), 0.25f);
         EXPECT_EQ(ingredient.GetEquipSlot(), QRNForm::LookupByID(kSlotID));
         EXPECT_EQ(ingredient.GetPutdownSound(), QRNForm::LookupByID(kSoundID));
         EXPECT_EQ(ingredient.GetEffectCount(), 2u);
         EXPECT_TRUE(ingredient.IsFood());
         EXPECT_FALSE(ingredient.IsPoison());
         EXPECT_EQ(ingredient.GetCost(), 3);
         EXPECT_EQ(ingredient.GetSpellType(), 8u);
         EXPECT_EQ(ingredient.GetMaxEffectCount(), 4u);
         EXPECT_EQ(ingredient.GetAssociatedSkill(), 16);
       },
       {}},
      {"ShortIngredientEnitKeepsTheDefaultFlags", false,
       [](FixtureBuilder& b) {
         return IngredientBody(b, b.Sub().Chunk("ENIT", b.Sub().U32(9).Get()).Get());
       },
       [](FixtureBuilder& b) { return IngredientBody(b, IngredientData(b, 9, 0)); },
       [](MagicItem& item) { EXPECT_TRUE(item.IsAutoCalc()); }, {}},
  };
}

// The plugin in form-type order, as the save writes it: the magic effect,
// the addiction spell, the item's group, the equip slot and the sound.
std::string ConsumablePlugin(FixtureBuilder& b, bool potion, const std::string& body, uint16_t version = 40) {
  const std::string spell =
      b.Record("SPEL", kAddictionID,
               b.Text("EDID", "Addicted") + Bounds(b) +
                   b.Sub().Chunk("SPIT", b.Sub().U32(10).U32(0x1).U32(10).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).Get())
                       .Get() +
                   Effect(b, 1.0f));
  const std::string fields = b.Text("EDID", "Item") + Bounds(b) + body;
  const std::string item = potion ? b.Group(0, CodeOf("ALCH"), b.Record("ALCH", kItemID, fields, 0, version))
                                  : b.Group(0, CodeOf("INGR"), b.Record("INGR", kItemID, fields, 0, version));
  return b.File(b.Group(0, CodeOf("MGEF"), EffectSettingRecord(b)) + b.Group(0, CodeOf("SPEL"), spell) + item +
                b.Group(0, CodeOf("EQUP"),
                        b.Record("EQUP", kSlotID, b.Text("EDID", "Hand") + Word(b, "DATA", 0))) +
                b.Group(0, CodeOf("SNDR"), b.Record("SNDR", kSoundID, b.Text("EDID", "Gulp"))));
}

class ConsumableRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(ConsumableRoundTrip, EachCaseLoadsAndSavesBackAsTheClassWritesIt) {
  for (const ConsumableCase& row : ConsumableCases()) {
    SCOPED_TRACE(row.name);
    const bool big = GetParam();
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Potions.qdp", ConsumablePlugin(b, row.potion, row.read(b)));
    data.Select({}, "Potions.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    auto* item = dynamic_cast<MagicItem*>(QRNForm::LookupByID(kItemID));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetFormType(), row.potion ? kFormTypeALCH : kFormTypeINGR);
    row.check(*item);
    int expected = 0;
    for (const char* warning : row.warnings) {
      EXPECT_EQ(capture.Count(warning), 1) << warning;
      ++expected;
    }
    EXPECT_EQ(capture.Count("Failed to find") + capture.Count("Could not find") + capture.Count("Unable to"), expected);
    EXPECT_FALSE(item->IsDifferentForm(item));
    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder e(big);
    const std::string written = data.ReadFile("Potions.qdp");
    const std::string wanted = ConsumablePlugin(e, row.potion, row.saved ? row.saved(e) : row.read(e));
    EXPECT_EQ(written.size(), wanted.size());
    EXPECT_TRUE(written == wanted) << FirstDifference(written, wanted);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ConsumableRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Big" : "Little"; });

TEST(AlchemyItem, ACopyTakesTheFiveFieldsAndADeletedAddictionOrSoundIsCleared) {
  DataFolderScope data;
  FixtureBuilder b(false);
  data.WriteFile("Potions.qdp",
                 ConsumablePlugin(b, true, PotionBody(b, PotionData(b, 40, 0x1, kAddictionID, 0.25f, kSoundID))));
  data.Select({}, "Potions.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* potion = dynamic_cast<AlchemyItem*>(QRNForm::LookupByID(kItemID));
  ASSERT_NE(potion, nullptr);
  AlchemyItem copy;
  EXPECT_TRUE(copy.IsDataDifferent(potion));
  copy.CopyForm(potion);
  EXPECT_FALSE(copy.IsDataDifferent(potion));
  EXPECT_EQ(copy.GetEffectCount(), 1u);
  EXPECT_EQ(copy.GetAddiction(), potion->GetAddiction());
  EXPECT_EQ(copy.GetConsumptionSound(), potion->GetConsumptionSound());
  EXPECT_EQ(copy.GetCost(), 40);
  copy.SetAddictionChance(0.5f);
  EXPECT_TRUE(copy.IsDataDifferent(potion));
  // An ingredient is never the same data as a potion.
  IngredientItem ingredient;
  EXPECT_TRUE(ingredient.IsDataDifferent(potion));
  potion->RemoveFormReferences(QRNForm::LookupByID(kAddictionID));
  EXPECT_EQ(potion->GetAddiction(), nullptr);
  EXPECT_NE(potion->GetConsumptionSound(), nullptr);
  potion->RemoveFormReferences(QRNForm::LookupByID(kSoundID));
  EXPECT_EQ(potion->GetConsumptionSound(), nullptr);
  copy.RemoveEffectFormUses();  // the copy goes before the forms it names
}

TEST(AlchemyItem, APoisonThatIsAlsoMarkedFoodIsNoFood) {
  AlchemyItem potion;
  potion.SetDataFlags(AlchemyItem::kFlagFood | AlchemyItem::kFlagPoison);
  EXPECT_TRUE(potion.IsPoison());
  EXPECT_FALSE(potion.IsFood());
  potion.SetDataFlags(AlchemyItem::kFlagFood);
  EXPECT_TRUE(potion.IsFood());
  EXPECT_FALSE(potion.IsPoison());
  EXPECT_EQ(potion.GetAlchemyData().m_cost, 0xFFFFFFFFu);
  EXPECT_TRUE(potion.IsAutoCalc());
}

TEST(AlchemyItem, ACalculatedCostSumsTheEffectsCostsEachRoundedDown) {
  // Magnitude 1, no area or duration: each effect costs its setting's base cost.
  EffectSetting settings[3];
  AlchemyItem potion;
  const float bases[3] = {10.0f, 20.7f, 5.0f};
  for (int i = 0; i < 3; ++i) {
    settings[i].SetBaseCost(bases[i]);
    settings[i].SetCastingType(1);
    settings[i].SetDelivery(0);
    potion.AddEffect(std::make_unique<EffectItem>(&settings[i], 1.0f, 0, 0));
  }
  EXPECT_EQ(potion.GetCost(), 35);
  IngredientItem ingredient;
  ingredient.AddEffect(std::make_unique<EffectItem>(&settings[1], 1.0f, 0, 0));
  EXPECT_EQ(ingredient.GetCost(), 20);
  EXPECT_EQ(GetFormValue(&ingredient), 0);  // an ingredient's own value, not its cost
}

TEST(AlchemyItem, ARecordOfAnotherTypeIsRefused) {
  TemporaryWorkingFolder folder;
  FixtureBuilder b(false);
  folder.Write("Other.qdp", b.Record("INGR", kItemID, b.Text("EDID", "Wheat")));
  QRNFile file("Other.qdp", "");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  AlchemyItem potion;
  EXPECT_FALSE(potion.Load(&file));
  potion.ClearFileList();
}
