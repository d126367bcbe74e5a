// Magic items in memory: costs and the costliest effect, the description
// and summary texts, the effect list's limit, InitItem's warnings, copy and
// compare, deleted forms, the enchantment's object and type tables and the
// effect filter's bound-weapon rule.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/Magic/EnchantmentItem.h"
#include "QRNShared/Magic/ScrollItem.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// A magic effect costing base per point, delivered as given.
struct TestEffect {
  // The setting is a member, so the effects made from it point into this struct. A test keeps the
  // TestEffect alive for as long as it reads those effects.
  explicit TestEffect(float base, uint32_t flags = 0, const char* description = "", uint32_t delivery = 1) {
    m_setting.SetBaseCost(base);
    m_setting.SetFlags(flags);
    m_setting.SetDescription(description);
    m_setting.SetDelivery(delivery);
    m_setting.SetCastingType(1);
  }
  EffectSetting m_setting;
};

// The order of the last two arguments changes here: this helper takes area before duration,
// EffectItem takes duration before area. Make(setting, 7.9f, 15, 30) therefore gives an area of 15
// and a duration of 30.
std::unique_ptr<EffectItem> Make(TestEffect& setting, float magnitude, int32_t area = 0, int32_t duration = 0) {
  return std::make_unique<EffectItem>(&setting.m_setting, magnitude, duration, area);
}

}  // namespace

TEST(MagicItem, TheCostSumsTheEffectsByTheirFlagsAndAHandEnteredCostStandsAlone) {
  TestEffect plain(10.0f);
  TestEffect noMagnitude(10.0f, EffectSetting::kFlagNoMagnitude);
  TestEffect leftOut(50.0f, EffectItem::kFlagNoCost);
  // Each counted effect costs base * magnitude^1.1. At magnitude 1 the power is 1, so the plain
  // effect costs its base of 10. An effect whose magnitude is switched off costs its bare base as
  // well, not 0, which gives 10 + 10 + 0 = 20.
  SpellItem spell;
  spell.AddEffect(Make(plain, 1.0f));        // 10
  spell.AddEffect(Make(noMagnitude, 9.0f));  // magnitude counts as 0: 10
  spell.AddEffect(Make(leftOut, 1.0f));      // not counted
  EXPECT_TRUE(spell.IsAutoCalc());
  EXPECT_EQ(spell.GetCost(), 20);
  // The flag masks the magnitude only when it is read through GetMagnitude. The stored 9.0 stays
  // in the effect.
  EXPECT_EQ(spell.GetEffect(1)->GetStoredMagnitude(), 9.0f);
  EXPECT_EQ(spell.GetEffect(1)->GetMagnitude(), 0.0f);
  // A fractional cost rounds down.
  SpellItem strong;
  // 2^1.1 is about 2.1435, so the cost is about 21.43 and the whole number 21 is expected.
  strong.AddEffect(Make(plain, 2.0f));
  EXPECT_EQ(strong.GetCost(), int32_t(std::floor(10.0f * std::pow(2.0f, 1.1f))));
  // Entered by hand: the stored cost; -1 reports 0.
  spell.SetAutoCalc(false);
  spell.SetDataCost(33);
  EXPECT_EQ(spell.GetCost(), 33);
  // As a signed number 0xFFFFFFFF is -1. It must not reach a caller as a negative cost.
  spell.SetDataCost(0xFFFFFFFFu);
  EXPECT_EQ(spell.GetCost(), 0);
}

TEST(MagicItem, TheCostliestEffectIsTheFirstOfEqualCostsAndCostZeroCanWin) {
  TestEffect ten(10.0f);
  TestEffect zeroCost(0.0f);
  TestEffect leftOut(99.0f, EffectItem::kFlagNoCost);
  SpellItem spell;
  // An item without effects has no costliest one, so callers must expect null.
  EXPECT_EQ(spell.GetCostliestEffect(5, false), nullptr);
  spell.AddEffect(Make(zeroCost, 1.0f));
  // The search has to start from a best cost below 0. If it started at 0 and asked for more, a
  // lone free effect would never be found.
  EXPECT_EQ(spell.GetCostliestEffect(5, false), spell.GetEffect(0));
  spell.AddEffect(Make(leftOut, 1.0f));
  spell.AddEffect(Make(ten, 1.0f));
  spell.AddEffect(Make(ten, 1.0f));
  // Effects 2 and 3 both cost 10, and only a strictly higher cost replaces the one found first.
  // The left-out effect loses in spite of its base of 99.
  EXPECT_EQ(spell.GetCostliestEffect(5, false), spell.GetEffect(2));
  // An area requirement and a delivery filter.
  EXPECT_EQ(spell.GetCostliestEffect(5, true), nullptr);
  // All effects here were made with delivery 1. A filter of 0 matches none of them, 1 matches them
  // all, and 5 in the calls above lets each delivery through.
  EXPECT_EQ(spell.GetCostliestEffect(0, false), nullptr);
  EXPECT_EQ(spell.GetCostliestEffect(1, false), spell.GetEffect(2));
}

TEST(MagicItem, EffectDescriptionsReplaceTheirTags) {
  // The flags switch off a value in the setting, which changes what its tag turns into.
  struct Case {
    const char* text;
    uint32_t flags;
    const char* expected;
  };
  // A tag's value is wrapped in the prefix and suffix given to BuildDescription. A switched-off
  // value drops the wrapping too, so only the two blanks around the tag remain. A "<" without its
  // ">" is copied as it stands.
  const Case cases[] = {
      {"Plain text.", 0, "Plain text."},
      {"Deals <mag> for <dur>s in <area> ft", 0, "Deals <b>7</b> for <b>30</b>s in <b>15</b> ft"},
      {"<MAG.Cap> points", 0, "<b>7</b> points"},  // a digit has no upper case
      {"<name.Cap> is here", 0, "<b>name</b> is here"},  // "<" stays "<" under Cap
      {"Hits <Target> now", 0, "Hits <b>Target</b> now"},
      {"Open <mag and more", 0, "Open <mag and more"},
      {"No <mag> magnitude", EffectSetting::kFlagNoMagnitude, "No  magnitude"},
      {"No <dur> time", EffectSetting::kFlagNoDuration, "No  time"},
  };
  for (const Case& c : cases) {
    TestEffect setting(1.0f, c.flags, c.text);
    // The magnitude of 7.9 is expected as 7 in the texts: it is cut, not rounded. Three different
    // values make a mixed-up tag show.
    auto effect = Make(setting, 7.9f, 15, 30);
    std::string out;
    effect->BuildDescription(out, "<b>", "</b>");
    EXPECT_EQ(out, c.expected) << c.text;
  }
  // Without a prefix the Cap modifier raises the first letter.
  TestEffect named(1.0f, 0, "<other.Cap>");
  std::string out;
  // A tag word that stands for no value is replaced by the word itself. The modifier works on the
  // first character of the wrapped text, so it reaches the "o" only when the prefix is empty.
  Make(named, 1.0f)->BuildDescription(out, "", "");
  EXPECT_EQ(out, "Other");
  // The item joins non-empty descriptions with one blank.
  TestEffect silent(1.0f, 0, "");
  TestEffect loud(1.0f, 0, "Loud");
  SpellItem spell;
  spell.AddEffect(Make(loud, 1.0f));
  // The silent effect sits between two loud ones, since a blank added for it would show as "Loud
  // Loud" with two blanks.
  spell.AddEffect(Make(silent, 1.0f));
  spell.AddEffect(Make(loud, 1.0f));
  std::string joined;
  BuildMagicItemDescription(joined, &spell, "", "");
  EXPECT_EQ(joined, "Loud Loud");
}

TEST(MagicItem, TheSummaryListsEachEffect) {
  SpellItem spell;
  std::string summary;
  spell.GetEffectsSummary(summary);
  EXPECT_EQ(summary, "---");
  TestEffect setting(10.0f);
  setting.m_setting.SetFullName("Flame");
  setting.m_setting.SetArchetype(2);  // Dispel: no actor value
  spell.AddEffect(Make(setting, 2.5f, 5, 3));
  // The string still holds "---" from the first call. The exact comparison below thus also shows
  // that the summary replaces the text and does not append to it.
  spell.GetEffectsSummary(summary);
  // The name lookup may return null, and a std::string must not be built from null, so an empty
  // text takes its place.
  const char* range = MagicItem::GetDeliveryName(1);
  // The cost is read from the effect, so a change to the cost formula does not break this test.
  // The setting has been given no school, which prints as NULL.
  const std::string expected = "**Flame: Mag=2.50 Area=5 Dur=3 Range=" + std::string(range != nullptr ? range : "") +
                               " Cost=" + std::to_string(spell.GetEffect(0)->GetCost()) + " School=NULL";
  EXPECT_EQ(summary, expected);
  // A value modifier names its actor value.
  TestEffect health(1.0f);
  health.m_setting.SetFullName("Heal");
  health.m_setting.SetPrimaryActorValue(24);
  SpellItem healing;
  healing.AddEffect(Make(health, 1.0f));
  healing.GetEffectsSummary(summary);
  const char* value = GetActorValueName(24);
  // Searching backwards from position 0 can only match at the very start, so this compares the
  // beginning of the summary and leaves the rest open.
  EXPECT_EQ(summary.rfind("**Heal (" + std::string(value != nullptr ? value : "") + "): Mag=1.00", 0), 0u) << summary;
}

TEST(MagicItem, The256thEffectIsRefusedAndRemovingAnUnlistedEffectChangesNothing) {
  ReportCapture capture;
  // The hostile flag lets the test follow GetHostileCount, which has to move together with the
  // effect list.
  TestEffect setting(1.0f, EffectSetting::kFlagHostile);
  setting.m_setting.SetEditorID("Fire");
  SpellItem spell;
  spell.SetEditorID("Many");
  for (int i = 0; i < 255; ++i) EXPECT_TRUE(spell.AddEffect(Make(setting, 1.0f)));
  // The item already holds 255 effects. The refusal leaves both the list and the hostile count as
  // they were and reports once, naming the effect and the item by their editor IDs.
  EXPECT_FALSE(spell.AddEffect(Make(setting, 1.0f)));
  EXPECT_EQ(spell.GetEffectCount(), 255u);
  EXPECT_EQ(capture.Count("Attempt to add Fire to Many failed.  Maximum size reached.", int(WarningCategory::Magic)), 1);
  EXPECT_EQ(spell.GetHostileCount(), 255u);
  // This effect was never added. RemoveEffect looks for it by its address, finds nothing and
  // returns null.
  EffectItem stranger;
  EXPECT_EQ(spell.RemoveEffect(&stranger), nullptr);
  EXPECT_EQ(spell.GetEffectCount(), 255u);
  // Removal hands ownership back to the caller. The hostile count must fall with it, from 255 to
  // 254, or it would count an effect that is gone.
  std::unique_ptr<EffectItem> removed = spell.RemoveEffect(spell.GetEffect(3));
  EXPECT_NE(removed, nullptr);
  EXPECT_EQ(spell.GetEffectCount(), 254u);
  EXPECT_EQ(spell.GetHostileCount(), 254u);
}

TEST(MagicItem, TheSettersRefuseWhatTheSettingForbids) {
  // One setting forbids both duration and area, so each setter is refused by its own flag. The
  // magnitude stays allowed.
  TestEffect limited(1.0f, EffectSetting::kFlagNoDuration | EffectItem::kFlagNoArea);
  EffectItem effect(&limited.m_setting, 0.0f, 0, 0);
  EXPECT_FALSE(effect.SetDuration(5));
  EXPECT_FALSE(effect.SetArea(5));
  EXPECT_FALSE(effect.SetMagnitude(-1.0f));
  // NaN compares false with every number, so a test for "below zero" alone would let it through.
  EXPECT_FALSE(effect.SetMagnitude(std::nanf("")));
  EXPECT_TRUE(effect.SetMagnitude(3.0f));
  EXPECT_EQ(effect.GetMagnitude(), 3.0f);
}

TEST(MagicItem, InitItemWarnsOfNoEffectsAndOfAimedItemsWithoutProjectiles) {
  ReportCapture capture;
  SpellItem empty;
  empty.SetFormID(0x00ABC001, false);
  empty.SetEditorID("Empty");
  // The flag is cleared first, so that a set flag after InitItem can only come from that call.
  empty.SetInitialized(false);
  empty.InitItem();
  EXPECT_EQ(capture.Count("Magic Item (00ABC001) 'Empty' has no effects defined.", int(WarningCategory::Magic)), 1);
  TestEffect setting(1.0f);
  SpellItem aimed;
  aimed.SetFormID(0x00ABC002, false);
  aimed.SetEditorID("Bolt");
  // Delivery 2 is the one the warning calls AIMED. The item has an effect, so it passes the first
  // check, but the effect's setting was given no projectile.
  aimed.SetDelivery(2);
  aimed.AddEffect(Make(setting, 1.0f));
  aimed.SetInitialized(false);
  aimed.InitItem();
  EXPECT_EQ(capture.Count("Magic Item (00ABC002) 'Bolt' is AIMED but has no Magic Effects with Projectiles assigned."),
            1);
  EXPECT_TRUE(aimed.IsInitialized());
}

TEST(MagicItem, CopiesHoldTheirOwnEffectsAndCompareEqualUntilOneChanges) {
  TestEffect setting(5.0f);
  SpellItem source;
  source.SetSpellType(4);
  source.SetDelivery(0);
  source.AddEffect(Make(setting, 2.0f, 0, 10));
  SpellItem copy;
  copy.CopyForm(&source);
  ASSERT_EQ(copy.GetEffectCount(), 1u);
  // The copy must own separate EffectItem objects. With shared ones, the change of duration below
  // would alter the source too and the two would still compare equal.
  EXPECT_NE(copy.GetEffect(0), source.GetEffect(0));
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  copy.GetEffect(0)->SetDuration(11);
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  EXPECT_EQ(source.GetEffect(0)->GetDuration(), 10);
  // A scroll is never like a spell; a deleted setting takes its effects with it.
  ScrollItem scroll;
  EXPECT_TRUE(scroll.IsDifferentForm(&source));
  // The effects point to the setting, so an item must drop them when that form is deleted.
  // Otherwise they would be left with a dangling pointer.
  source.RemoveFormReferences(&setting.m_setting);
  EXPECT_EQ(source.GetEffectCount(), 0u);
}

TEST(MagicItem, ANewSpellAndEnchantmentStartWithoutCastingTypeAndDelivery) {
  SpellItem spell;
  // This is the -1 that GetCost reports as 0 once the cost is entered by hand.
  EXPECT_EQ(spell.GetDataCost(), 0xFFFFFFFFu);
  EXPECT_EQ(spell.GetCastingType(), 3u);
  EXPECT_EQ(spell.GetDelivery(), 5u);
  EnchantmentItem enchantment;
  EXPECT_EQ(enchantment.GetCastingType(), 3u);
  EXPECT_EQ(enchantment.GetDelivery(), 5u);
  EXPECT_EQ(enchantment.GetEnchantmentType(), 6u);
  // The amount starts at -1 as well, so an amount that was never entered differs from an entered
  // 0.
  EXPECT_EQ(enchantment.GetEnchantmentData().m_amount, -1);
  ScrollItem scroll;
  // Unlike the other two, a scroll starts with a casting type already set.
  EXPECT_EQ(scroll.GetSpellType(), 13u);
  EXPECT_EQ(scroll.GetCastingType(), 1u);
}

TEST(EnchantmentItem, TheTypeNameAndChargeTimeFollowCastingDeliveryAndType) {
  struct Case {
    uint32_t casting;
    uint32_t delivery;
    uint32_t type;
    const char* name;
  };
  // With type 6 the pair of casting and delivery picks the name, and a pair outside the table
  // gives INVALID. Type 12 goes before the pair: 1 and 1 would otherwise name the first entry.
  const Case cases[] = {{1, 1, 6, "武器"},   {0, 0, 6, "Apparel"}, {1, 2, 6, "卷轴"},   {2, 0, 6, "卷轴"},
                        {2, 1, 6, "INVALID"}, {0, 2, 6, "INVALID"}, {1, 1, 12, "Staff"}};
  for (const Case& c : cases) {
    EnchantmentItem enchantment;
    enchantment.SetCastingType(c.casting);
    enchantment.SetDelivery(c.delivery);
    enchantment.SetEnchantmentType(c.type);
    EXPECT_STREQ(enchantment.GetTypeName(), c.name) << c.casting << " " << c.delivery << " " << c.type;
  }
  EnchantmentItem weapon;
  weapon.SetAutoCalc(false);
  weapon.SetChargeTime(3.0f);
  // The 3.0 is stored but reported as 0 for this type. Changing the type brings it back, so the
  // getter hides the value and the setter does not drop it.
  EXPECT_EQ(weapon.GetChargeTime(), 0.0f);
  weapon.SetEnchantmentType(12);
  EXPECT_EQ(weapon.GetChargeTime(), 3.0f);
}

TEST(EnchantmentItem, ObjectsTakeTheEnchantmentsTheirKindAllows) {
  EnchantmentItem weapon;
  weapon.SetCastingType(1);
  weapon.SetDelivery(1);
  EnchantmentItem staff;
  // Casting type and delivery keep their starting values here, so the type alone must make this a
  // staff enchantment.
  staff.SetEnchantmentType(12);
  EnchantmentItem apparel;
  apparel.SetCastingType(0);
  apparel.SetDelivery(0);
  // Placeholders carry nothing but a form type, so the answers below rest on that number.
  QRNPlaceholderForm armour(26), arrow(42), npc(kFormTypeNPC_), explosion(87), book(27);
  struct Case {
    const EnchantmentItem* enchantment;
    const QRNForm* object;
    bool valid;
  };
  // Each enchantment is tried with a kind it allows and one it refuses. A null object is refused
  // and not followed.
  const Case cases[] = {{&weapon, &arrow, true},      {&weapon, &npc, true},       {&weapon, &armour, false},
                        {&apparel, &armour, true},    {&apparel, &arrow, false},   {&staff, &explosion, true},
                        {&staff, &book, false},       {&weapon, nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(c.enchantment->IsValidForObject(c.object), c.valid);
}

TEST(EnchantmentItem, ASecondBoundWeaponEffectIsNotOffered) {
  TestEffect bound(1.0f, EffectSetting::kFlagBoundWeapon);
  bound.m_setting.SetArchetype(EffectSetting::kArchetypeBoundWeapon);
  TestEffect plain(1.0f);
  EnchantmentItem enchantment;
  EXPECT_TRUE(EnchantmentItem::AcceptsEffectSetting(&bound.m_setting, &enchantment));
  enchantment.AddEffect(Make(plain, 1.0f));
  // Only a bound-weapon effect already in the list blocks another. A plain one does not.
  EXPECT_TRUE(EnchantmentItem::AcceptsEffectSetting(&bound.m_setting, &enchantment));
  enchantment.AddEffect(Make(bound, 1.0f));
  EXPECT_FALSE(EnchantmentItem::AcceptsEffectSetting(&bound.m_setting, &enchantment));
  // The block holds for bound-weapon settings only, so other effects can still be added.
  EXPECT_TRUE(EnchantmentItem::AcceptsEffectSetting(&plain.m_setting, &enchantment));
  // The amount follows the cost while calculated, the stored one by hand.
  EXPECT_EQ(enchantment.GetEnchantmentAmount(), enchantment.GetCost());
  enchantment.SetAutoCalc(false);
  enchantment.SetStoredAmount(77);
  EXPECT_EQ(enchantment.GetEnchantmentAmount(), 77);
}

TEST(MagicItem, EmptyingTheDataOfALoadedItemDropsItsEffects) {
  // The data handler empties a found form before it reads an override into it.
  TestEffect setting(1.0f);
  SpellItem spell;
  EnchantmentItem enchantment;
  ScrollItem scroll;
  // Going through the base pointer runs each class's own version of the two data calls.
  for (MagicItem* item : std::initializer_list<MagicItem*>{&spell, &enchantment, &scroll}) {
    for (int i = 0; i < 3; ++i) item->AddEffect(Make(setting, 1.0f));
    // Changed from its default, so that the check below shows a reset.
    item->SetAutoCalc(false);
    item->FreeFormData();
    item->InitFormData();
    // If the old three effects stayed, those read from the override would be added behind them.
    EXPECT_EQ(item->GetEffectCount(), 0u);
    EXPECT_TRUE(item->IsAutoCalc());
    EXPECT_EQ(item->GetDataCost(), 0xFFFFFFFFu);
  }
}
