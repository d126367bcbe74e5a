// The Object Window's cell texts read the form's components: a weapon, an
// NPC and a leveled list built from components show their data, an NPC its
// model folder and auto-calculation, and a column that does not serve the
// form's type stays empty.

#include "Mondrel/misc/ObjectWindow/ObjectWindowColumns.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"
#include "QRNShared/QRNForms/Objects/QRNLevItem.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"

#include <string>

#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/QRNCustomPackageData.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/QRNAttackDamageForm.h"
#include "QRNShared/FormComponents/QRNEnchantableForm.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Dialogue/VLTNote.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Gameplay/QRNSound.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/VLTMovableStatic.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"

namespace {

// The components sit directly on a placeholder of the weapon form type, and the object is no
// QRNObjectWEAP. Its cells can be filled only by finding each component on the form; a plain cast
// to the weapon class would read the wrong memory.
class ColumnWeapon : public QRNPlaceholderForm,
                     public QRNFullName,
                     public QRNModel,
                     public QRNIcon,
                     public QRNValueForm,
                     public QRNWeightForm,
                     public QRNAttackDamageForm,
                     public QRNEnchantableForm,
                     public VLTEquipType,
                     public VLTPickupPutdownSounds,
                     public VLTKeywordForm {
 public:
  ColumnWeapon() : QRNPlaceholderForm(kFormTypeWEAP) {}
  using QRNFullName::GetFullName;
};

// An NPC form type with only the actor base data and the race. Cells that need a real QRNNPC
// cannot be served by it; they are checked with that class instead.
class ColumnNPC : public QRNPlaceholderForm, public QRNActorBaseData, public QRNRaceForm {
 public:
  ColumnNPC() : QRNPlaceholderForm(kFormTypeNPC_) { QRNActorBaseData::InitComponent(); }
};

class ColumnLevItem : public QRNPlaceholderForm, public QRNLeveledList {
 public:
  ColumnLevItem() : QRNPlaceholderForm(kFormTypeLVLI) {}
  // Accepts whatever form type is offered, so the weapon below can be added as an entry without
  // meeting a real list's type rule.
  bool IsValidEntryType(uint8_t) const override { return true; }
};

// The buffer starts as "unset", so a call that writes nothing differs from one that writes an
// empty cell. An expected "" therefore proves that the text was really cleared.
std::string Cell(const QRNForm* form, uint32_t column) {
  char text[512] = "unset";
  GetObjectWindowCellText(form, column, text, sizeof text);
  return text;
}

// Makes a form that has only a type, an ID and an editor ID, enough for cells that show another
// form by its editor ID. No test deletes the result; it is left with the handler.
QRNPlaceholderForm* Named(HandlerTestScope& handler, uint8_t type, uint32_t formID, const char* editorID) {
  auto* form = new QRNPlaceholderForm(type);
  form->SetFormID(formID, false);
  form->SetEditorID(editorID);
  handler->AddForm(form);
  return form;
}

}  // namespace

TEST(ObjectWindowColumns, CellsShowTheDataOfTheFormsComponents) {
  HandlerTestScope handler;
  QRNForm* fire = Named(handler, kFormTypeENCH, 0x900, "FireDamage");
  QRNForm* sharp = Named(handler, kFormTypeKYWD, 0x901, "Sharp");
  QRNForm* heavy = Named(handler, kFormTypeKYWD, 0x902, "Heavy");
  QRNForm* clink = Named(handler, kFormTypeSNDR, 0x903, "ClinkUp");
  QRNForm* thud = Named(handler, kFormTypeSNDR, 0x904, "ThudDown");
  QRNForm* nord = Named(handler, kFormTypeRACE, 0x905, "Nord");
  QRNForm* guards = Named(handler, kFormTypeFACT, 0x906, "Guards");
  QRNForm* voice = Named(handler, kFormTypeVTYP, 0x907, "MaleGruff");

  // The forms under test live on the stack and are not added to the handler, which receives only
  // the forms they refer to.
  ColumnWeapon sword;
  sword.SetFormID(0x910, false);
  sword.SetEditorID("Sword");
  sword.SetFullName("Iron Sword");
  sword.SetModelPath("Weapons\\Sword.nif");
  sword.SetPath("Weapons\\Sword.dds");
  sword.SetValue(15);
  sword.SetWeight(2.5f);
  sword.SetAttackDamage(7);
  sword.SetEnchantment(fire);
  sword.SetAmount(300);
  sword.SetPickupSound(clink);
  sword.SetPutdownSound(thud);
  // The keyword cell lists them in the order they were added, so swapping these two calls would
  // change the expected "Sharp, Heavy".
  sword.AddKeyword(sharp);
  sword.AddKeyword(heavy);

  ColumnNPC guard;
  guard.SetFormID(0x911, false);
  guard.SetEditorID("Guard");
  guard.SetRace(nord);
  guard.SetLevel(12);
  guard.SetFlag(QRNActorBaseData::kFemale | QRNActorBaseData::kEssential, true);
  guard.SetFactionRank(guards, 2);
  guard.SetVoiceType(voice);
  guard.SetCalcMinLevel(3);
  guard.SetCalcMaxLevel(30);
  // Melee and unarmed damage show the NPC's actor values 34 and 35, which a
  // base NPC does not store (the game derives them): 0 in the editor.
  QRNNPC brawler;
  brawler.SetEditorID("Brawler");

  ColumnLevItem loot;
  loot.SetFormID(0x912, false);
  loot.SetEditorID("Loot");
  // The entry points at the sword, which is declared earlier and so is destroyed after the list.
  loot.AddEntry(1, 2, &sword, nullptr);

  struct Case {
    const QRNForm* form;
    uint32_t column;
    std::string text;
  };
  // One column can serve several form types. Column 19 gives the sword's weight with two decimals
  // but stays empty for the guard, while column 37 gives the guard's level and stays empty for the
  // sword. The equip type was never set, which gives "NONE" and not an empty cell.
  const Case cases[] = {
      {&sword, 4, "Weapons\\Sword.nif"}, {&sword, 6, "Iron Sword"}, {&sword, 19, "2.50"},
      {&sword, 20, "15"}, {&sword, 23, "Weapons\\Sword.dds"}, {&sword, 24, "300"},
      {&sword, 28, "7"}, {&sword, 48, "FireDamage"}, {&sword, 65, "ClinkUp"},
      {&sword, 66, "ThudDown"}, {&sword, 96, "NONE"}, {&sword, 113, "Sharp, Heavy"},
      {&sword, 21, "0"},
      // Columns that do not serve weapons stay empty, whatever the form holds.
      {&sword, 46, ""}, {&sword, 37, ""}, {&sword, 200, ""},
      {&guard, 8, "Nord"}, {&guard, 10, "Guards"}, {&guard, 35, "Yes"},
      {&guard, 37, "12"}, {&guard, 53, "Yes"}, {&guard, 54, "No"},
      {&guard, 80, "MaleGruff"}, {&guard, 101, "N"}, {&guard, 102, "3"},
      {&guard, 103, "30"}, {&guard, 110, "No"}, {&guard, 19, ""},
      {&brawler, 104, "0.000000"}, {&brawler, 105, "0.000000"}, {&guard, 104, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cell(c.form, c.column), c.text) << c.form->GetFormEditorID() << " column " << c.column;
  }
  // The expected text comes from the list itself, so this test does not fix its format. The check
  // that it is not empty keeps two empty strings from passing as a match.
  char entries[256] = "";
  loot.GetEntriesText(entries, sizeof entries);
  EXPECT_NE(std::string(entries), "");
  EXPECT_EQ(Cell(&loot, 46), entries);
  // An NPC that takes its traits from a template shows "--" for race and voice.
  guard.SetTemplate(&guard);
  // The template flags are a mask and kUseTraits is a bit position, hence the shift. The race and
  // voice set earlier are still on the guard, but with this bit and a template the cells no longer
  // show them. The guard serves as its own template because only having one matters here.
  guard.SetTemplateFlags(1u << QRNActorBaseData::kUseTraits);
  EXPECT_EQ(Cell(&guard, 8), "--");
  EXPECT_EQ(Cell(&guard, 80), "--");
  guard.SetTemplate(nullptr);
  handler->ClearData();
}

// A weapon's own columns: its animation type, combat values and flags.
TEST(ObjectWindowColumns, AnNPCShowsItsShortNameClassModelFolderRaceAndAutoCalculation) {
  HandlerTestScope handler;
  QRNForm* nord = Named(handler, kFormTypeRACE, 0x905, "Nord");
  QRNNPC npc;
  npc.SetFormID(0x911, false);
  npc.SetEditorID("Guard");
  struct Case {
    bool withRace;
    uint32_t flags;
    uint32_t column;
    std::string text;
  };
  // Column 45 joins a root folder, the race's editor ID and a folder for the sex. The female flag
  // changes the last part and the preset face flag changes the root. Without a race its name and
  // its backslash both drop out, so the root runs straight into "Male\\".
  const Case cases[] = {
      {true, 0, 45, "角色\\Nord\\Male\\"},
      {true, QRNActorBaseData::kFemale, 45, "角色\\Nord\\女性\\"},
      {true, QRNActorBase::kFlagPresetFace, 45, "Preset\\Nord\\Male\\"},
      {false, 0, 45, "角色Male\\"},
      {true, 0, 8, "Nord"},
      {false, 0, 8, ""},
      {true, QRNActorBase::kFlagAutoCalc, 52, "Yes"},
      {true, 0, 52, "No"},
  };
  for (const Case& c : cases) {
    npc.SetRace(c.withRace ? nord : nullptr);
    // Clears all 32 bits first, so a flag from an earlier row cannot leak into this one. The
    // female flag of the second row would otherwise alter the third row's folder.
    npc.QRNActorBaseData::SetFlag(0xFFFFFFFFu, false);
    npc.QRNActorBaseData::SetFlag(c.flags, true);
    EXPECT_EQ(Cell(&npc, c.column), c.text) << "column " << c.column << " flags " << c.flags;
  }
  // Short name and class: empty without them.
  EXPECT_EQ(Cell(&npc, 7), "");
  EXPECT_EQ(Cell(&npc, 9), "");
  auto* warrior = new QRNClass();
  warrior->SetFormID(0x912, false);
  warrior->SetEditorID("Warrior");
  handler->AddForm(warrior);
  npc.SetShortName("Gus");
  npc.SetClass(warrior);
  EXPECT_EQ(Cell(&npc, 7), "Gus");
  EXPECT_EQ(Cell(&npc, 9), "Warrior");
  // The NPC is on the stack and outlives the handler's data, so its pointers to the class and the
  // race are dropped before ClearData.
  npc.SetClass(nullptr);
  npc.SetRace(nullptr);
  handler->ClearData();
}

// Column 12: the rank in the NPC's first faction, with the title for its sex
// when the faction has one.
TEST(ObjectWindowColumns, AnNPCShowsItsRankInItsFirstFactionWithTheTitleForItsSex) {
  HandlerTestScope handler;
  auto* guild = new QRNFaction();
  guild->SetFormID(0x915, false);
  guild->SetEditorID("Guild");
  handler->AddForm(guild);
  // Rank 0 has only a male title, rank 1 has both and rank 2 has neither.
  for (const auto& [male, female] : {std::pair{"Apprentice", ""}, std::pair{"Master", "Mistress"}, std::pair{"", ""}}) {
    auto* rank = new QRNFaction::FactionRank();
    rank->m_maleTitle.SetText(male);
    rank->m_femaleTitle.SetText(female);
    // Inserting at the current count appends, so the ranks are numbered 0, 1 and 2 in the order of
    // the loop.
    guild->InsertRank(int32_t(guild->GetRankCount()), rank);
  }
  QRNNPC npc;
  npc.SetFormID(0x916, false);
  // Without any faction the cell is empty; it does not show rank 0.
  EXPECT_EQ(Cell(&npc, 12), "");
  struct Case {
    int8_t rank;
    bool female;
    const char* text;
  };
  // A woman of rank 0 falls back to the male title because the female one is empty. Rank 2 has no
  // titles and rank 7 lies past the three that exist, so both show the bare number.
  for (const Case& c : {Case{0, false, "0 (Apprentice)"}, Case{0, true, "0 (Apprentice)"}, Case{1, false, "1 (Master)"},
                        Case{1, true, "1 (Mistress)"}, Case{2, false, "2"}, Case{7, false, "7"}}) {
    npc.SetFactionRank(guild, c.rank);
    npc.QRNActorBaseData::SetFlag(QRNActorBaseData::kFemale, c.female);
    EXPECT_EQ(Cell(&npc, 12), c.text) << int(c.rank) << " " << c.female;
  }
  npc.SetFactionRank(guild, -2);  // the membership goes before the faction
  handler->ClearData();
}

TEST(ObjectWindowColumns, CellsShowTheWeaponsCombatData) {
  HandlerTestScope handler;
  QRNObjectWEAP bow;
  bow.SetFormID(0x940, false);
  bow.SetEditorID("HuntingBow");
  // A reference into the weapon itself, so later writes to the flags show in the cells without a
  // setter call.
  WeaponData& data = bow.GetWeaponData();
  data.m_animationType = QRNObjectWEAP::kBow;
  data.m_speed = 0.875f;
  data.m_reach = 1.5f;
  data.m_flags = QRNObjectWEAP::kFlagAutomatic | QRNObjectWEAP::kFlagHasScope;
  data.m_killMoveChance = 15;
  data.m_stagger = 0.25f;
  bow.SetFireRate(7.25f);
  bow.GetCriticalData().m_multiplier = 2.0f;
  bow.GetCriticalData().m_damage = 9;
  struct Case {
    uint32_t column;
    const char* text;
  };
  // 0.875 and 7.25 are exact in binary and lie halfway between two printable values. The tie goes
  // to the even digit, up to "0.88" but down to "7.2", so a different rounding in the formatting
  // would show here.
  for (const Case& c : {Case{13, "Bow"}, Case{26, "0.88"}, Case{27, "1.50"}, Case{29, "Yes"}, Case{30, "7.2"},
                        Case{31, "2.00"}, Case{32, "15"}, Case{33, "No"}, Case{98, "Y"}, Case{99, "9"},
                        Case{100, "0.25"}}) {
    EXPECT_EQ(Cell(&bow, c.column), c.text) << "column " << c.column;
  }
  // An assignment, so the automatic and scope flags are gone as well: columns 29 and 98 turn to no
  // while column 33 turns to yes. Column 98 uses single letters where the other two use whole
  // words.
  data.m_flags = QRNObjectWEAP::kFlagIgnoresNormalResistance;
  EXPECT_EQ(Cell(&bow, 29), "No");
  EXPECT_EQ(Cell(&bow, 33), "Yes");
  EXPECT_EQ(Cell(&bow, 98), "N");
  handler->ClearData();
}

// The world forms' and bound objects' own columns: a bound object's size is
// its bounds' radius, the encounter zone's level, flags and owner, the
// landscape texture's diffuse texture and material, the activator's water,
// the location's parent ("--" without one).
TEST(ObjectWindowColumns, CellsShowTheDataTheWorldFormsAndBoundsHold) {
  HandlerTestScope handler;
  QRNForm* owner = Named(handler, kFormTypeFACT, 0x920, "Bandits");
  QRNForm* stone = Named(handler, kFormTypeMATT, 0x921, "MaterialStone");
  QRNForm* water = Named(handler, kFormTypeWATR, 0x922, "LakeWater");

  QRNObjectACTI rock;
  rock.SetFormID(0x930, false);
  rock.SetEditorID("Rock");
  // The first three numbers are the low corner and the last three the high one. The sides are 60,
  // 80 and 0, the diagonal is sqrt(3600 + 6400) = 100, and the size shown is half of it, 50.
  const int16_t bounds[6] = {-30, -40, 0, 30, 40, 0};  // a diagonal of 100
  rock.SetBounds(bounds);
  // Never given bounds, so its size must read "0".
  QRNObjectACTI flat;
  flat.SetFormID(0x931, false);
  flat.SetEditorID("Flat");

  VLTEncounterZone zone;
  zone.SetFormID(0x932, false);
  zone.SetEditorID("CaveZone");
  zone.SetMinLevel(8);
  zone.SetZoneFlags(VLTEncounterZone::kFlagNeverResets);
  zone.SetOwner(owner);

  // Declared before the landscape texture that points at it, and so destroyed after it.
  VLTTextureSet set;
  set.SetTexturePath(0, "Landscape\\Dirt.dds");
  QRNLandTexture dirt;
  dirt.SetFormID(0x933, false);
  dirt.SetEditorID("Dirt");
  dirt.SetTextureSet(&set);
  dirt.SetMaterialType(stone);

  QRNObjectACTI pond;
  pond.SetFormID(0x934, false);
  pond.SetEditorID("Pond");
  pond.SetWaterForm(water);

  VLTProjectile arrow;
  arrow.SetFormID(0x937, false);
  arrow.SetEditorID("Arrow");
  arrow.SetProjectileType(VLTProjectile::kTypeLobber);

  VLTAddonNode torchFire;
  torchFire.SetEditorID("TorchFire");
  torchFire.SetNodeIndex(12);

  VLTLocation region;
  region.SetFormID(0x935, false);
  region.SetEditorID("Region");
  VLTLocation town;
  town.SetFormID(0x936, false);
  town.SetEditorID("Town");
  town.SetParentLocation(&region);

  struct Case {
    const QRNForm* form;
    uint32_t column;
    std::string text;
  };
  // A zero and an empty cell mean different things in column 5: the activator without bounds shows
  // "0", while the encounter zone has no bounds to measure and shows nothing.
  const Case cases[] = {
      {&rock, 5, "50"},       {&flat, 5, "0"},         {&zone, 15, "8"},
      {&zone, 16, "N"},       {&zone, 17, "Y"},        {&zone, 18, "Bandits"},
      {&dirt, 59, "Landscape\\Dirt.dds"}, {&dirt, 62, "MaterialStone"},
      {&pond, 69, "LakeWater"}, {&town, 112, "Region"}, {&region, 112, "--"},
      {&zone, 5, ""},         {&dirt, 112, ""},        {&arrow, 111, "Lobber"},
      {&torchFire, 68, "12"}, {&arrow, 68, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cell(c.form, c.column), c.text) << c.form->GetFormEditorID() << " column " << c.column;
  }
  // Setting the flags replaces the whole value, so the never-resets flag is gone and columns 16
  // and 17 trade their letters.
  zone.SetZoneFlags(VLTEncounterZone::kFlagMatchPlayerLevel);
  EXPECT_EQ(Cell(&zone, 16), "Y");
  EXPECT_EQ(Cell(&zone, 17), "N");
  town.SetParentLocation(nullptr);
  // The zone outlives the handler's data, so its pointer to the owner is dropped before that data
  // is cleared.
  zone.SetOwner(nullptr);
  handler->ClearData();
}

TEST(ObjectWindowColumns, ALightsCellsShowItsTimeRadiusSoundAndFlickerType) {
  HandlerTestScope handler;
  QRNForm* crackle = Named(handler, kFormTypeSNDR, 0x940, "FireCrackle");
  QRNObjectLIGH torch;
  torch.SetEditorID("Torch");
  // A negative time must keep its sign in the cell.
  torch.SetTime(-1);
  torch.SetRadius(512);
  torch.SetSound(crackle);
  torch.SetLightFlagWord(QRNObjectLIGH::kFlagPulseSlow);
  // Left as constructed to show the defaults: zero time and radius appear as "0", a missing sound
  // as an empty cell and a missing flicker flag as "None".
  QRNObjectLIGH candle;
  candle.SetEditorID("Candle");
  struct Case {
    const QRNForm* form;
    uint32_t column;
    std::string text;
  };
  const Case cases[] = {
      {&torch, 42, "-1"}, {&torch, 43, "512"}, {&torch, 58, "FireCrackle"}, {&torch, 61, "Pulse Slow"},
      {&candle, 42, "0"}, {&candle, 43, "0"},  {&candle, 58, ""},           {&candle, 61, "None"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cell(c.form, c.column), c.text) << c.form->GetFormEditorID() << " column " << c.column;
  }
  handler->ClearData();
}

// The editor ID column sorts as its cells read: ignoring case, on the first
// 259 characters that a cell shows, either direction.
TEST(ObjectWindowColumns, EditorIDOrderIsTheOrderOfTheCellTexts) {
  HandlerTestScope handler;
  // 259 characters and a terminator fill the 260-byte cell buffers below exactly, so whatever is
  // added to this prefix is cut off.
  const std::string longPrefix(259, 'L');
  const struct {
    const char* a;
    const char* b;
  } cases[] = {
      {"Apple", "banana"}, {"apple", "APPLE"}, {"Zeta", "alpha"}, {"", "Empty"}, {"Same", "Same"},
  };
  // Shared by all calls of the lambda and raised for each form, so no two forms in the handler get
  // the same ID.
  uint32_t formID = 0xA00;
  const auto check = [&](const std::string& a, const std::string& b) {
    QRNForm* first = Named(handler, kFormTypeSTAT, formID++, a.c_str());
    QRNForm* second = Named(handler, kFormTypeSTAT, formID++, b.c_str());
    char textA[260];
    char textB[260];
    GetObjectWindowCellText(first, 0, textA, sizeof textA);
    GetObjectWindowCellText(second, 0, textB, sizeof textB);
    // The expected order comes from the cell texts, not from the full editor IDs, which ties the
    // sort to what the user sees.
    const int expected = _stricmp(textA, textB);
    // Only the sign of a comparison has a meaning, so both results are reduced to -1, 0 or 1
    // before they are compared.
    const auto sign = [](int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); };
    EXPECT_EQ(sign(CompareObjectWindowItems(first, second, 1)), sign(expected)) << a << " / " << b;
    // Direction -1 must give the exact opposite. A tie stays 0 both ways, as with "apple" and
    // "APPLE".
    EXPECT_EQ(sign(CompareObjectWindowItems(first, second, -1)), -sign(expected)) << a << " / " << b;
  };
  for (const auto& row : cases) check(row.a, row.b);
  // Texts that differ only after what a cell shows sort as equal.
  check(longPrefix + "A", longPrefix + "B");
  // With 258 characters in front, the differing letter is the 259th, the last one a cell shows, so
  // here the order must still tell the two apart. Together with the check before it, this pins the
  // cut to the exact character.
  check(longPrefix.substr(1) + "A", longPrefix.substr(1) + "B");
  // The forms go with the handler's data, so no later test finds their editor IDs taken.
  handler->ClearData();
}

// Doors show their open and close sounds, movable statics their looping
// sound, statics and doors their model and size (the radius of their bounds).
TEST(ObjectWindowColumns, ObjectCellsShowTheirSoundsModelAndSize) {
  HandlerTestScope handler;
  QRNForm* creak = Named(handler, kFormTypeSNDR, 0x903, "Creak");
  QRNForm* slam = Named(handler, kFormTypeSNDR, 0x904, "Slam");
  QRNObjectDOOR door;
  door.SetEditorID("Gate");
  door.SetModelPath("Doors\\Gate.nif");
  door.SetSound(QRNObjectDOOR::kOpenSound, creak);
  door.SetSound(QRNObjectDOOR::kCloseSound, slam);
  const int16_t bounds[6] = {-30, -40, 0, 30, 40, 0};
  door.SetBounds(bounds);
  VLTMovableStatic crate;
  crate.SetLoopingSound(creak);
  QRNObjectCONT chest;
  chest.SetSound(QRNObjectCONT::kOpenSound, creak);
  chest.SetSound(QRNObjectCONT::kCloseSound, slam);
  chest.SetContainerFlags(QRNObjectCONT::kFlagRespawns);
  chest.SetWeight(12.5f);
  // Two leveled lists of different classes, one with the flag set and one left at its default,
  // give "Yes" and "No" in column 56.
  QRNLevItem loot;
  loot.SetCalculateFromAllLevels(true);
  QRNLevCharacter bandits;
  // A sound marker shows its descriptor's first file.
  VLTSoundDescriptorForm wind;
  CreateDefaultSoundDefinition(&wind, "FX\\Wind.wav");
  QRNSound marker;
  marker.SetDescriptor(&wind);
  // A marker without a descriptor has no file to name, and its cell must be empty.
  QRNSound silent;
  struct Case {
    const QRNForm* form;
    uint32_t column;
    const char* text;
  };
  // The looping sound and the open and close sounds do not stand in for each other: the crate
  // leaves column 63 empty and the door leaves column 58 empty.
  const Case cases[] = {
      {&door, 4, "Doors\\Gate.nif"}, {&door, 5, "50"}, {&door, 63, "Creak"}, {&door, 64, "Slam"},
      {&crate, 58, "Creak"}, {&crate, 63, ""}, {&door, 58, ""},
      {&chest, 63, "Creak"}, {&chest, 64, "Slam"}, {&chest, 54, "Yes"}, {&chest, 19, "12.50"},
      {&loot, 56, "Yes"}, {&bandits, 56, "No"}, {&marker, 58, "FX\\Wind.wav"}, {&silent, 58, ""},
  };
  for (const Case& row : cases) EXPECT_EQ(Cell(row.form, row.column), row.text) << row.column;
  marker.SetDescriptor(nullptr);
}

// A global shows its type letter, its value (with decimals only for a float
// global, else its whole part) and "Y" in the constant column when constant.
TEST(ObjectWindowColumns, GlobalsShowTheirTypeValueAndConstantFlag) {
  struct Row {
    char type;
    float value;
    bool constant;
    const char* typeText;
    const char* valueText;
    const char* constantText;
  };
  // The whole part is cut toward zero: -7.75 gives "-7", not "-8", and -0.5 gives "0" without a
  // minus sign. 2147483648 is one more than a signed 32-bit integer can hold, so the value must
  // not pass through one on its way to the text.
  const Row rows[] = {
      {'s', 12.0f, false, "s", "12", ""},
      {'l', -7.75f, true, "l", "-7", "Y"},
      {'f', 2.5f, false, "f", "2.500000", ""},
      {'f', -0.125f, true, "f", "-0.125000", "Y"},
      {'s', -0.5f, false, "s", "0", ""},
      {'l', 2147483648.0f, false, "l", "2147483648", ""},
  };
  for (const Row& row : rows) {
    QRNGlobal global;
    global.SetEditorID("DayCounter");
    global.SetValueType(row.type);
    global.SetValue(row.value);
    global.SetFlagBit6(row.constant);  // the constant flag, 0x40
    // Column 13 is the type column for several kinds of form. Here it is the global's letter,
    // while for weapons, scripts, magic effects and packages it is a name.
    EXPECT_EQ(Cell(&global, 13), row.typeText) << row.type << row.value;
    EXPECT_EQ(Cell(&global, 20), row.valueText) << row.type << row.value;
    EXPECT_EQ(Cell(&global, 114), row.constantText) << row.type << row.value;
    EXPECT_EQ(Cell(&global, 0), "DayCounter");
    EXPECT_EQ(Cell(&global, 4), "");  // no model column for a global
  }
}

TEST(ObjectWindowColumns, NotesShowTheirMediumModelAndSize) {
  // Indexed by the note type, so the order of the names must follow the type values 0 to 3.
  const char* const media[] = {"音效", "Text", "Image", "Voice"};
  for (int8_t type = 0; type < 4; ++type) {
    VLTNote note;
    note.SetNoteType(type);
    note.SetModelPath("Clutter\\Note01.nif");
    EXPECT_EQ(Cell(&note, 81), media[type]);
    EXPECT_EQ(Cell(&note, 4), "Clutter\\Note01.nif");
    // The note was given a model but no bounds. The size comes from the bounds alone and reads
    // "0".
    EXPECT_EQ(Cell(&note, 5), "0");
  }
}

TEST(ObjectWindowColumns, ScriptsShowTheirTypeAndQuest) {
  // A new script counts as an object script and has no quest, which leaves column 18 empty.
  QRNScript script;
  EXPECT_EQ(Cell(&script, 13), "Object");
  EXPECT_EQ(Cell(&script, 18), "");
  QRNQuest quest;
  quest.SetEditorID("ColumnQuest");
  script.SetKind(QRNScript::Kind::kQuest);
  script.SetParentQuest(&quest);
  EXPECT_EQ(Cell(&script, 13), "任务");
  EXPECT_EQ(Cell(&script, 18), "ColumnQuest");
  script.SetKind(QRNScript::Kind::kMagicEffect);
  EXPECT_EQ(Cell(&script, 13), "魔法效果");
  // The quest is declared after the script and is destroyed first, so the link is dropped while
  // both still exist.
  script.SetParentQuest(nullptr);
  quest.SetEditorID("");
}

TEST(ObjectWindowColumns, MagicEffectsShowTheirArchetypeCostFlagsAndForms) {
  HandlerTestScope handler;
  // The resist column shows an actor value by name, so the table of actor values is filled before
  // any cell is read.
  ActorValueTable::GetSingleton()->Fill();
  QRNPlaceholderForm* shader = Named(handler, kFormTypeEFSH, 0x8E0, "FireShader");
  QRNPlaceholderForm* light = Named(handler, kFormTypeLIGH, 0x8E1, "Torchlight");
  EffectSetting effect;
  effect.SetFullName("Flames");
  effect.SetArchetype(12);  // Light: its associated form is a light
  effect.SetBaseCost(1.5f);
  effect.SetReference(EffectSetting::kAssociatedForm, light);
  effect.SetReference(EffectSetting::kHitShader, shader);
  struct FlagRow {
    uint32_t flags;
    const char* text;
  };
  // Bit 0 adds "Hs" and bits 1 and 2 together add "DtRc", always in that order. No flag leaves the
  // cell empty, where the columns for linked forms write "None".
  for (const FlagRow& row : {FlagRow{0, ""}, FlagRow{0x7, "HsDtRc"}, FlagRow{0x6, "DtRc"}, FlagRow{0x1, "Hs"}}) {
    effect.SetFlags(row.flags);
    EXPECT_EQ(Cell(&effect, 86), row.text) << row.flags;
  }
  EXPECT_EQ(Cell(&effect, 13), "光照");
  EXPECT_EQ(Cell(&effect, 38), "Flames");
  EXPECT_EQ(Cell(&effect, 44), "1.500000");
  EXPECT_EQ(Cell(&effect, 87), "Torchlight");
  EXPECT_EQ(Cell(&effect, 88), "None");
  EXPECT_EQ(Cell(&effect, 89), "FireShader");
  // Until this call the resist column read "None". The expected name is then taken from the actor
  // value lookup, so this test does not depend on its wording.
  effect.SetResistValue(6);
  EXPECT_EQ(Cell(&effect, 88), GetActorValueName(6));
  EffectSetting plain;
  plain.SetArchetype(0);
  EXPECT_EQ(Cell(&plain, 13), "Value Modifier");
  EXPECT_EQ(Cell(&plain, 87), "None");
  EXPECT_EQ(Cell(&plain, 89), "None");
  // The links go while the light and the shader still exist, because the effect is destroyed
  // before the handler scope.
  effect.SetReference(EffectSetting::kAssociatedForm, nullptr);
  effect.SetReference(EffectSetting::kHitShader, nullptr);
}

TEST(ObjectWindowColumns, PackagesShowTheirTypeTemplateScheduleAndTarget) {
  // The template is declared before the package that points to it, so it is destroyed after it.
  QRNPackage sitTemplate;
  sitTemplate.SetEditorID("SitTemplate");
  sitTemplate.SetPackageType(19);
  QRNPackage built;  // made in the editor: type 18
  built.SetEditorID("SitHere");
  built.GetCustomData()->SetTemplateParent(&sitTemplate);
  EXPECT_EQ(Cell(&built, 13), "组件");
  EXPECT_EQ(Cell(&built, 14), "SitTemplate");
  EXPECT_EQ(Cell(&built, 18), "");
  // Nothing scheduled, no target.
  EXPECT_EQ(Cell(&built, 72), "Any");
  EXPECT_EQ(Cell(&built, 73), "Any");
  EXPECT_EQ(Cell(&built, 74), "Any");
  EXPECT_EQ(Cell(&built, 42), "Any");
  EXPECT_EQ(Cell(&built, 75), "None");
  EXPECT_EQ(Cell(&built, 76), "N/A");
  QXString path;
  // A package made from a template is filed under the template's editor ID followed by a
  // backslash.
  built.GetModelPath(path);
  EXPECT_STREQ(path.c_str(), "SitTemplate\\");

  QRNPackage sleep;
  sleep.SetEditorID("SleepAtNight");
  sleep.SetPackageType(4);
  // The month counts from zero, so 1 is February, while the date is shown as it stands. The
  // duration is in minutes and is shown in hours: 120 / 60 = 2.000000. The hour is not padded,
  // giving "8:30".
  PackageSchedule schedule;
  schedule.m_month = 1;
  schedule.m_dayOfWeek = 8;
  schedule.m_date = 14;
  schedule.m_hour = 8;
  schedule.m_minute = 30;
  schedule.m_duration = 120;
  sleep.SetSchedule(&schedule);
  EXPECT_EQ(Cell(&sleep, 13), "Sleep");
  EXPECT_EQ(Cell(&sleep, 14), "");
  EXPECT_EQ(Cell(&sleep, 72), "Weekends (SS)");
  EXPECT_EQ(Cell(&sleep, 73), "February");
  EXPECT_EQ(Cell(&sleep, 74), "14");
  EXPECT_EQ(Cell(&sleep, 42), "8:30");
  EXPECT_EQ(Cell(&sleep, 75), "2.000000");
  EXPECT_EQ(Cell(&sleep, 76), "N/A");  // Sleep has a location, no target
  // The same string is reused, so the call must replace the earlier "SitTemplate\\". Without a
  // template only the backslash remains.
  sleep.GetModelPath(path);
  EXPECT_STREQ(path.c_str(), "\\");
}

TEST(ObjectWindowColumns, AQuestsAliasColumnNamesItsAliasesOrNone) {
  QRNQuest quest;
  EXPECT_EQ(Cell(&quest, 108), "-NONE-");
  for (const char* name : {"Guard", "", "Camp"}) {
    // The alias takes its ID from the quest that will hold it. It is then handed to that quest,
    // and the test does not delete it.
    auto* alias = new VLTRefAlias(&quest, quest.TakeNextAliasID());
    alias->SetName(name);
    quest.AddAlias(alias);
  }
  // An alias without a name keeps its place in the list, so two separators stand with nothing
  // between them.
  EXPECT_EQ(Cell(&quest, 108), "Guard, , Camp");
}
