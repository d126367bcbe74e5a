// The fillers that list magic items, actor values, quest stages, scripts,
// misc statistics, inventory items and idles: the right entries in order
// after the leading entries.

#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"

#include <gtest/gtest.h>

#include "Mondrel/QRNForms/Actors/IdleTreeManagerDialog.h"
#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/Magic/EnchantmentItem.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/misc/MiscStatManager.h"
#include "QXCore/QXCRC32.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"

namespace {

using Entries = std::vector<std::pair<std::string, intptr_t>>;
using Entry = std::pair<std::string, intptr_t>;

// Reads the combo by index from the top, so the returned vector keeps the order and the repeats
// exactly as a filler left them. Tests compare it whole, which catches an extra, missing or
// misplaced entry as well as a wrong datum.
Entries EntriesOf(HWND combo) {
  Entries entries;
  const int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXT takes no buffer size, so each entry must fit in 260 bytes with its terminator.
    // Clearing the buffer on each pass keeps text of the previous entry out if a read fails.
    char text[260] = {};
    SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
    // The raw item data: ComboBoxGetItemData reads -1 (CB_ERR) as null.
    entries.emplace_back(text, (intptr_t)SendMessageA(combo, CB_GETITEMDATA, i, 0));
  }
  return entries;
}

// Expected data are the addresses of the forms, so a comparison passes only for the very same
// form, not for another one with an equal editor ID.
intptr_t Data(const void* form) { return (intptr_t)form; }

// Members are built in declaration order and destroyed in reverse, so the handler exists before a
// test files its first form, and the combo can name the parent declared above it. The destructor
// body runs before the members go, which is why it can still use the handler.
struct Fixture {
  ReportCapture capture;
  HandlerTestScope handler;
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  // Without CBS_SORT the control does not reorder strings added to it, so the order the tests see
  // comes from the filler.
  HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200, parent, nullptr,
                               nullptr, nullptr);
  uint32_t nextID = 0x900;
  // Destroying the parent also destroys its child windows: the combo and the list view one test
  // adds. The windows go first because their items hold raw form addresses. The actor values and
  // statistics are shared by the whole process and would otherwise carry over into the next test.
  ~Fixture() {
    DestroyWindow(parent);
    ActorValueTable::GetSingleton()->Clear();
    MiscStatManager::Clear();
    handler->ClearData();
  }
  // Gives the form its ID and editor ID before handing it to the handler, and returns the same
  // pointer with its own type so that callers can go on setting fields. IDs count up from 0x900,
  // so no two forms of a fixture share one.
  template <class Form>
  Form* File(Form* form, const char* editorID, uint32_t flags = 0) {
    form->SetFormID(nextID++, false);
    form->SetEditorID(editorID);
    // Or-ing keeps the flags the form was constructed with.
    form->SetFlags(form->GetFlags() | flags);
    handler->AddForm(form);
    return form;
  }
  // The form comes from the handler's factory by type number, so it holds only what the factory
  // sets. The typed helpers below construct the class directly and fill in its data.
  QRNForm* Add(uint8_t type, const char* editorID) { return File(handler->CreateFormByType(type), editorID); }
  // The type falls back to 6; only the staff enchantment of the first test passes another one, 12.
  EnchantmentItem* Enchantment(const char* editorID, uint32_t casting, uint32_t delivery, uint32_t type = 6) {
    auto* enchantment = File(new EnchantmentItem, editorID);
    enchantment->SetCastingType(casting);
    enchantment->SetDelivery(delivery);
    enchantment->SetEnchantmentType(type);
    return enchantment;
  }
  SpellItem* Spell(const char* editorID, uint32_t spellType, uint32_t delivery) {
    auto* spell = File(new SpellItem, editorID);
    spell->SetSpellType(spellType);
    spell->SetDelivery(delivery);
    return spell;
  }
};

}  // namespace

TEST(SubsystemFillers, MagicItemCombosListEnchantmentsThenSpellsByCastingTypeAndDelivery) {
  Fixture f;
  EnchantmentItem* weapon = f.Enchantment("EnchWeapon", 1, 1);
  f.Enchantment("EnchApparel", 0, 0);
  EnchantmentItem* staff = f.Enchantment("EnchStaff", 1, 2, 12);
  SpellItem* touch = f.Spell("TouchSpell", 0, 1);
  SpellItem* self = f.Spell("SelfPower", 4, 0);
  // This spell has the type of SelfPower (4) and the delivery of TouchSpell (1), so its absence
  // from the lists below shows that deleted forms are skipped.
  f.Spell("GoneSpell", 4, 1)->SetFlags(QRNForm::kFlagDeleted | QRNForm::kFlagInitialized);
  QRNForm* unread = f.Add(kFormTypeSPEL, "UnreadSpell");  // no spell data: listed by no magic filler

  // Casting type 1 with delivery 1 lets in EnchWeapon, while EnchApparel (0, 0) and EnchStaff (1,
  // 2) stay out. Of the spells, TouchSpell has delivery 1 and SelfPower has 0.
  QRNDialog::FillMagicItemComboBox(f.combo, true, false);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0}, {"EnchWeapon", Data(weapon)}, {"TouchSpell", Data(touch)}}));
  // The entries of the previous call are gone, so this filler empties the combo itself.
  QRNDialog::FillMagicItemComboBox(f.combo, false, true);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{"TouchSpell", Data(touch)}}));

  QRNDialog::FillSpellType4ComboBox(f.combo, true, true);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0}, {"SelfPower", Data(self)}}));
  // SelfPower has both type 4 and delivery 0, so it passes both fillers. Appending does not look
  // for an entry already there, hence the repeat.
  QRNDialog::FillSpellDelivery0ComboBox(f.combo, false, false);  // appends
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0}, {"SelfPower", Data(self)}, {"SelfPower", Data(self)}}));
  // Only the last entry is compared: a spell form without spell data is still listed when the
  // filter is null.
  QRNDialog::FillSpellComboBox(f.combo, true, false, nullptr);
  EXPECT_EQ(EntriesOf(f.combo).back(), (std::pair<std::string, intptr_t>{"UnreadSpell", Data(unread)}));

  // Enchantments by the object they are for.
  QRNForm* armour = f.Add(26, "Cuirass");
  QRNForm* sword = f.Add(kFormTypeWEAP, "Sword");
  QRNForm* explosion = f.Add(87, "Blast");
  QRNForm* book = f.Add(27, "Book");
  QRNDialog::FillEnchantmentComboBoxForObject(f.combo, true, sword);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0}, {"EnchWeapon", Data(weapon)}}));
  QRNDialog::FillEnchantmentComboBoxForObject(f.combo, false, armour);
  EXPECT_EQ(EntriesOf(f.combo).size(), 1u);
  EXPECT_EQ(EntriesOf(f.combo)[0].first, "EnchApparel");
  // An explosion takes all three enchantments filed above, whatever their casting type and
  // delivery.
  QRNDialog::FillEnchantmentComboBoxForObject(f.combo, false, explosion);
  EXPECT_EQ(EntriesOf(f.combo).size(), 3u);
  // A book takes none, and without a leading entry the combo ends up empty rather than keeping the
  // three from before.
  QRNDialog::FillEnchantmentComboBoxForObject(f.combo, false, book);
  EXPECT_TRUE(EntriesOf(f.combo).empty());

  // A staff takes only staff enchantments.
  EnchantmentItem::SetWeaponAnimationTypeFunction([](const QRNForm*) -> uint32_t { return 8; });
  // The function set above answers 8 for every form, so the same sword now counts as a staff and
  // the two answers swap.
  EXPECT_TRUE(staff->IsValidForObject(sword));
  EXPECT_FALSE(weapon->IsValidForObject(sword));
  // The function is shared by the process, so it has to be put back here; otherwise later tests
  // would go on seeing every weapon as a staff.
  RegisterObjectFormFactories();  // start-up's hooks back
  EXPECT_FALSE(staff->IsValidForObject(sword));
  EXPECT_TRUE(weapon->IsCastAndDeliveryOne());
}

TEST(SubsystemFillers, MagicEffectsComeFirstByFullNameThenByEditorID) {
  Fixture f;
  auto* fire = f.File(new EffectSetting, "FireDamage");
  fire->SetFullName("Fire Damage");
  auto* unnamed = f.File(new EffectSetting, "Unnamed");
  // An effect with a full name gets two entries with the same datum, one under each name. Unnamed
  // has no full name and appears once, under its editor ID.
  QRNDialog::FillFormComboBox(f.combo, kFormTypeMGEF, true, true, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0},
                                         {"Fire Damage", Data(fire)},
                                         {"FireDamage", Data(fire)},
                                         {"Unnamed", Data(unnamed)}}));
  QRNDialog::FillFormComboBox(f.combo, kFormTypeMGEF, true, false, nullptr, nullptr, nullptr, "Un*");
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{"Unnamed", Data(unnamed)}}));
}

TEST(SubsystemFillers, ActorValueCombosListTheRegisteredValuesByTheirRules) {
  Fixture f;
  ActorValueTable::GetSingleton()->Fill();
  GetActorValueInfo(6)->SetFullName("单手");
  // The last index is 163, so 164 is the first one out of range and gives null rather than a
  // neighbouring value.
  EXPECT_EQ(GetActorValueInfo(164), nullptr);
  EXPECT_STREQ(GetActorValueName(6), "单手");
  EXPECT_STREQ(GetActorValueName(18), "Alteration");
  EXPECT_STREQ(GetActorValueStoredName(6), "OneHanded");
  EXPECT_EQ(GetActorValueName(200), nullptr);

  // Every value but those with flag 0x2000 (46-52, 59, 158-162), by index.
  QRNDialog::FillActorValueComboBox(f.combo, true, true);
  const Entries all = EntriesOf(f.combo);
  // Indices 0 to 163 make 164 values; leaving out 7 (46-52), 1 (59) and 5 (158-162) gives 151, and
  // the leading entry makes 152.
  ASSERT_EQ(all.size(), 152u);
  EXPECT_EQ(all[0], (Entry{" NONE ", 0}));
  // The leading entry and Aggression both carry 0, so the datum alone does not tell them apart
  // here.
  EXPECT_EQ(all[1], (Entry{"Aggression", 0}));
  // This combo shows the stored name even though value 6 was given a full name above; the skill
  // combo further down shows the full name.
  EXPECT_EQ(all[7], (Entry{"OneHanded", 6}));
  EXPECT_EQ(all[46], (Entry{"DiseaseResist", 45}));
  // Up to index 45 the position is the index plus one. The gap of 46-52 then puts index 53 at
  // position 47.
  EXPECT_EQ(all[47], (Entry{"Paralysis", 53}));
  EXPECT_EQ(all[151], (Entry{"ReflectDamage", 163}));
  // The result counts the named settings only: 4, although the combo holds 5 entries with the
  // leading one.
  EXPECT_EQ(QRNDialog::FillActorValueEnumComboBox(f.combo, 0, true, true), 4);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0},
                                         {"Unaggressive", 0},
                                         {"Aggressive", 1},
                                         {"Very Aggressive", 2},
                                         {"Frenzied", 3}}));
  // Value 6 has no named settings, so the result is 0 and the entries of the previous call are
  // cleared.
  EXPECT_EQ(QRNDialog::FillActorValueEnumComboBox(f.combo, 6, true, false), 0);
  EXPECT_TRUE(EntriesOf(f.combo).empty());

  QRNDialog::FillSkillComboBox(f.combo, true);
  const Entries skills = EntriesOf(f.combo);
  // Skills are the 18 values from 6 to 23, plus the leading entry.
  ASSERT_EQ(skills.size(), 19u);
  EXPECT_EQ(skills[1], (Entry{"单手", 6}));
  EXPECT_EQ(skills[18], (Entry{"Enchanting", 23}));
  QRNDialog::FillMagicSkillComboBox(f.combo, true);
  // The leading entry carries -1 here, which is no value's index, unlike the 0 in the combo of all
  // values.
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", -1},
                                         {"Alteration", 18},
                                         {"Conjuration", 19},
                                         {"Destruction", 20},
                                         {"Illusion", 21},
                                         {"Restoration", 22}}));
  QRNDialog::FillActorValueRangeComboBox(f.combo, true, true, QRNDialog::ActorValueRange::kResistances);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", -1},
                                         {"DamageResist", 39},
                                         {"PoisonResist", 40},
                                         {"FireResist", 41},
                                         {"ElectricResist", 42},
                                         {"FrostResist", 43},
                                         {"MagicResist", 44}}));
  QRNDialog::FillActorValueRangeComboBox(f.combo, true, false, QRNDialog::ActorValueRange::kConditions);
  // These seven start at 46, among the values the full combo leaves out, so the range filler does
  // not apply that rule.
  EXPECT_EQ(EntriesOf(f.combo).size(), 7u);
  EXPECT_EQ(EntriesOf(f.combo)[0], (Entry{"PerceptionCondition", 46}));

  ActorValueInfo* alteration = GetActorValueInfo(18);
  alteration->SetEditorID("AVAlteration");
  // The pattern is matched against the editor ID just set: "AVAlt*" fits AVAlteration but would
  // not fit the name Alteration.
  EXPECT_TRUE(QRNDialog::IsActorValueVisible(alteration, nullptr, nullptr, "AVAlt*"));
  EXPECT_FALSE(QRNDialog::IsActorValueVisible(alteration, nullptr, nullptr, "Other*"));
  EXPECT_FALSE(QRNDialog::IsActorValueVisible(alteration, [](QRNForm*, void*) { return false; }, nullptr, nullptr));
  EXPECT_FALSE(QRNDialog::IsActorValueVisible(nullptr, nullptr, nullptr, nullptr));
}

TEST(SubsystemFillers, QuestStagesScriptsStatisticsItemsAndIdles) {
  Fixture f;
  // Quest stages in list order; a quest without stages gives only " NONE ".
  auto* quest = f.File(new QRNQuest, "MQ01");
  quest->AddStage(10);
  quest->AddStage(200);
  quest->AddStage(5);
  QRNDialog::FillQuestStageComboBox(f.combo, quest);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{"10", 10}, {"200", 200}, {"5", 5}}));
  auto* empty = f.File(new QRNQuest, "Empty");
  QRNDialog::FillQuestStageComboBox(f.combo, empty);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0}}));

  // Scripts by kind.
  auto* objectScript = f.File(new QRNScript, "ObjectScript");
  auto* questScript = f.File(new QRNScript, "QuestScript");
  questScript->SetKind(QRNScript::Kind::kQuest);
  auto* effectScript = f.File(new QRNScript, "EffectScript");
  effectScript->SetKind(QRNScript::Kind::kMagicEffect);
  // The factory's scripts are object scripts.
  auto* plainScript = f.Add(kFormTypeSCPT, "PlainScript");
  // The last flag is set here too, yet only the quest script is listed: when both kinds are asked
  // for, quest scripts win over effect scripts.
  QRNDialog::FillScriptComboBox(f.combo, true, true, true);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0}, {"QuestScript", Data(questScript)}}));
  QRNDialog::FillScriptComboBox(f.combo, false, false, true);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{"EffectScript", Data(effectScript)}}));
  QRNDialog::FillScriptComboBox(f.combo, false, false, false);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{"ObjectScript", Data(objectScript)}, {"PlainScript", Data(plainScript)}}));

  // Misc statistics: hidden ones go first; the datum is the CRC-32 of the name.
  EXPECT_TRUE(MiscStatManager::RegisterStat(0, "Locations Discovered", "Locations Discovered", 0, true));
  // Registered second and with false as its last argument, Mauls still comes first in the combo
  // below, so the order there is not that of registration.
  EXPECT_TRUE(MiscStatManager::RegisterStat(0, "Mauls", "Mauls", 0, false));
  // The name is already registered, so the call returns false, but the value still goes from 0 to
  // 7, as the lookup below reads.
  EXPECT_FALSE(MiscStatManager::AddStat(0, "Mauls", "Mauls", 7, false, true));
  uint32_t value = 0;
  EXPECT_TRUE(MiscStatManager::FindValueByName("Mauls", value));
  EXPECT_EQ(value, 7u);
  uint32_t maulsCRC = 0, locationsCRC = 0;
  CalculateCRC32ForString(maulsCRC, "Mauls", CRC32StringMode::AsIs);
  CalculateCRC32ForString(locationsCRC, "Locations Discovered", CRC32StringMode::AsIs);
  EXPECT_STREQ(MiscStatManager::FindStatByCRC(locationsCRC), "Locations Discovered");
  EXPECT_EQ(MiscStatManager::FindStatByCRC(1), nullptr);
  QRNDialog::FillMiscStatComboBox(f.combo, true, true);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0},
                                         {"Mauls", (intptr_t)maulsCRC},
                                         {"Locations Discovered", (intptr_t)locationsCRC}}));

  // Inventory items by ascending type, other types left out.
  QRNForm* misc = f.Add(32, "Goblet");
  f.Add(kFormTypeNPC_, "Guard");
  // Filed after the goblet but listed before it, because type 26 is lower than 32.
  QRNForm* armour = f.Add(26, "Helmet");
  QRNDialog::FillInventoryItemComboBox(f.combo, true);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0}, {"Helmet", Data(armour)}, {"Goblet", Data(misc)}}));

  // Idles are offered as their trees hold them: a loose idle of a graph is,
  // one outside every tree is not.
  auto* idle = dynamic_cast<QRNIdleForm*>(f.Add(kFormTypeIDLE, "IdleWave"));
  // The cast gives null if the factory makes another class for this type; stopping here keeps the
  // lines below from using a null pointer.
  ASSERT_NE(idle, nullptr);
  f.Add(kFormTypeIDLE, "IdleOutside");
  idle->SetBehaviorGraph("Actors\\Character\\Behaviors\\0_Master.hkx");
  idle->SetAnimationEvent("IdleWave");
  idle->SetIdleFlags(QRNIdleForm::kFlagLoose);
  ASSERT_TRUE(idle->InsertIntoTree());
  QRNDialog::FillFormComboBox(f.combo, kFormTypeIDLE, true, true, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0}, {"IdleWave", Data(idle)}}));
  IdleTreeManagerDialog::FillIdleComboBox(f.combo, true);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0}, {"IdleWave", Data(idle)}}));
  // The tree manager is a singleton that outlives the fixture, so the idle must leave it before
  // the handler's data are cleared, or the tree would keep a pointer to a form that is no longer
  // filed.
  IdleTreeManager::GetSingleton()->RemoveLooseIdle(idle);
}

TEST(SubsystemFillers, AFormListViewWithoutAnArrayTakesTheFilteredFormsOfTheFormIDMap) {
  Fixture f;
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_CHILD | LVS_REPORT, 0, 0, 200, 200, f.parent, nullptr,
                              nullptr, nullptr);
  QRNForm* alpha = f.Add(kFormTypeNPC_, "AlphaGuard");
  f.Add(kFormTypeNPC_, "BetaGuard");
  QRNForm* other = f.Add(32, "AlphaCup");
  const auto alphas = [](QRNForm* form, void*) { return form->GetFormEditorID()[0] == 'A'; };
  // With no array, no filter and no pattern the list stays empty instead of taking every form of
  // the map.
  QRNDialog::FillFormListView(list, nullptr, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
  // A form must pass both tests: BetaGuard fails the filter and AlphaCup fails the pattern, which
  // leaves AlphaGuard.
  QRNDialog::FillFormListView(list, nullptr, 0, alphas, nullptr, "*Guard");
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(ListViewGetItemData(list, 0), alpha);
  // Emptied by hand, so the count of 2 below comes from the next call alone.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // With the pattern gone, the filter alone lets in AlphaGuard and AlphaCup, although their types
  // differ.
  QRNDialog::FillFormListView(list, nullptr, 0, alphas, nullptr, nullptr);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_NE(ListViewFindItemByData(list, other), -1);
}

TEST(SubsystemFillers, CombosOfCodesOrHandlesNeverOpenTheirDataAsForms) {
  Fixture f;
  f.Add(kFormTypeNPC_, "Guard");
  // The unary plus turns each lambda into a plain function pointer. Lambdas each have a type of
  // their own, so without it the braces would have no common element type to deduce.
  const auto fillers = {
      +[](HWND combo) { QRNDialog::FillAxisComboBox(combo); },
      +[](HWND combo) { QRNDialog::FillSexComboBox(combo); },
      +[](HWND combo) { QRNDialog::FillUsageComboBox(combo); },
      +[](HWND combo) { QRNDialog::FillCrimeTypeComboBox(combo); },
      +[](HWND combo) { QRNDialog::FillActionComboBox(combo, true); },
      +[](HWND combo) { QRNDialog::FillObjectTypeComboBox(combo, true); },
      +[](HWND combo) { QRNDialog::FillActorValueComboBox(combo, true, true); },
      +[](HWND combo) { QRNDialog::FillMiscStatComboBox(combo, true, true); },
      +[](HWND combo) { QRNDialog::FillReferenceComboBox(combo, nullptr, nullptr, nullptr, true, true); },
  };
  // Each filler gets a new combo, so a user data value left by one filler cannot show up in the
  // check of the next.
  for (auto fill : fillers) {
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200, f.parent, nullptr,
                                 nullptr, nullptr);
    fill(combo);
    EXPECT_EQ(GetWindowLongPtrA(combo, GWLP_USERDATA), 0);  // not subclassed
    // Selects the last entry, so the double click meets a real code where there is one. An empty
    // combo gives index -1, which selects nothing.
    SendMessageA(combo, CB_SETCURSEL, SendMessageA(combo, CB_GETCOUNT, 0, 0) - 1, 0);
    // If the combo treated its datum as a form, this click would follow a small code or a CRC as
    // though it were a pointer.
    SendMessageA(combo, WM_RBUTTONDBLCLK, 0, 0);  // goes to the combo itself
    DestroyWindow(combo);
  }
  // A combo of forms does open the selected form.
  QRNDialog::FillNPCComboBox(f.combo, true);
  EXPECT_NE(GetWindowLongPtrA(f.combo, GWLP_USERDATA), 0);
}
