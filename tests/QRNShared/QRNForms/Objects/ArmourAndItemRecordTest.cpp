// Armour addons, armour, ammunition, misc items, keys, soul gems and
// apparatus: each record type loaded and saved back in both byte orders
// (defaults, filled, older layouts converted, bad input), templated armour,
// the slot checks of InitItem and the addons handed to a biped.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Objects/ProjectileTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/QRNForms/Objects/QRNKey.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectMISC.h"
#include "QRNShared/QRNForms/Objects/QRNSoulGem.h"
#include "QRNShared/QRNForms/Objects/VLTApparatus.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/BipedAnim.h"
#include "QXResource/FileFinder.h"

namespace {

// The record under test has the first ID in each case. The static is the form of the wrong type
// that bad references name. The template ID goes to a second record of the tested type: the
// template armour in one test, the ammunition "Bolt" in another.
constexpr uint32_t kItemID = 0x8E0;
constexpr uint32_t kItemRaceID = 0x900;
constexpr uint32_t kItemStaticID = 0x901;
constexpr uint32_t kItemProjectileID = 0x903;
constexpr uint32_t kItemSecondRaceID = 0x904;
constexpr uint32_t kItemAddonID = 0x905;
constexpr uint32_t kItemTemplateID = 0x906;

std::string ItemBytes(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }
std::string ItemU32(FixtureBuilder& b, uint32_t value) { return b.Sub().U32(value).Get(); }
// Twelve bytes: the slot mask, the flags byte with three zero bytes after it, and the type. Bit n
// of the mask is slot n, so 0x5 means slots 0 and 2. The flags are written as raw bytes and
// therefore lie alike in both byte orders. The default type 2 is what a record without any slot
// data writes.
std::string ItemBodt(FixtureBuilder& b, uint32_t mask, uint8_t flags = 0, uint32_t type = 2) {
  return b.Sub().U32(mask).Raw(ItemBytes({flags, 0, 0, 0})).U32(type).Get();
}
// DATA of value and weight.
std::string ItemData(FixtureBuilder& b, int32_t value, float weight) {
  // The cast keeps the bit pattern of a negative value, so the four bytes are the same as those of
  // the signed number.
  return b.Sub().U32(uint32_t(value)).U32(b.Bits(weight)).Get();
}
// A model path with the texture data a model writes (no textures).
std::string ItemModel(FixtureBuilder& b, const char (&pathCode)[5], const char (&textureCode)[5], const std::string& path) {
  // The codes are parameters because a form with several models gives each its own pair, such as
  // MODL with MODT or MOD2 with MO2T. The three words 2, 0, 0 are what is written back for a model
  // without textures, so a row can use this text both as input and as expectation.
  return b.Text(pathCode, path) + b.Sub().Chunk(textureCode, b.Sub().U32(2).U32(0).U32(0).Get()).Get();
}
std::string ItemBounds(FixtureBuilder& b) { return b.Sub().Chunk("OBND", std::string(12, '\0')).Get(); }
// An addon's DNAM: eight bytes, then the weapon adjustment.
std::string AddonDnam(FixtureBuilder& b, const std::string& bytes, float adjust) {
  // The eight bytes go in raw and only the float follows the byte order, twelve bytes in all. The
  // bytes must not be grouped into words, or the big-endian file would hold them in another order.
  return b.Sub().Raw(bytes).U32(b.Bits(adjust)).Get();
}
// An armour's DNAM: rating × 100, durability, the kept byte.
std::string ArmorDnam(FixtureBuilder& b, uint16_t rating, uint8_t durability = 0, uint8_t kept = 0) {
  // The rating is stored as a whole number, so 1234 stands for 12.34.
  return b.Sub().U16(rating).Raw(ItemBytes({durability, kept})).Get();
}
// Ammunition DATA: projectile, flags as they lie in memory (kept unswapped), damage, value.
std::string AmmoData(FixtureBuilder& b, uint32_t projectile, uint32_t flags, float damage, int32_t value) {
  // The flags come from Bytes and not from b.Sub(), so they do not follow the byte order of b:
  // 0x103 is written as 03 01 00 00 in the big-endian file too. The other three fields are swapped
  // there.
  return b.Sub().U32(projectile).Raw(Bytes().U32(flags).Get()).U32(b.Bits(damage)).U32(uint32_t(value)).Get();
}
// A small addon body that comes back from a save unchanged. Its mask has slot 0 set, because an
// addon without slots is reported and would disturb the warning counts. It serves as the support
// addon and as the base of the rows that append a bad reference.
std::string AddonSupportBody(FixtureBuilder& b) {
  return b.Sub().Chunk("BODT", ItemBodt(b, 1)).Chunk("DNAM", AddonDnam(b, std::string(8, '\0'), 0.0f)).Get();
}

// One layout of one record type. The text made by read follows the EDID sub-record in the loaded
// plugin, check looks at the loaded form, and saved gives the sub-records expected after the save.
// The warning and its count are compared with the reports made during the load.
struct ItemRecordCase {
  const char* name;
  const char* type;  // the record signature
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;  // null: as read
  std::function<void(QRNForm&)> check;
  const char* warning;  // the text the warnings counted contain
  int warnings;
  // Version written into the header of the tested record when it is loaded. The expected file is
  // built without it and so has version 40: an older record must come back with the current
  // version and layout.
  uint16_t version = 40;
};

std::vector<ItemRecordCase> ItemRecordCases() {
  return {
      // ---- Misc items, keys, soul gems, apparatus ----
      {"MiscDefault", "MISC", [](FixtureBuilder&) { return std::string(); },
       [](FixtureBuilder& b) { return ItemBounds(b) + b.Sub().Chunk("DATA", ItemData(b, 0, 0.0f)).Get(); },
       [](QRNForm& form) { EXPECT_NE(dynamic_cast<QRNObjectMISC*>(&form), nullptr); }, "Could not find", 0},
      {"MiscFilledAndAnUnknownSubRecordIgnored", "MISC",
       [](FixtureBuilder& b) {
         // The unknown chunk stands before DATA, so the row also shows that its three bytes are
         // skipped and that reading goes on with the next chunk.
         return ItemBounds(b) + b.Text("FULL", "Cup") + ItemModel(b, "MODL", "MODT", "Clutter\\Cup.nif") +
                b.Sub().Chunk("QQQQ", "abc").Chunk("DATA", ItemData(b, 12, 1.5f)).Get();
       },
       [](FixtureBuilder& b) {
         return ItemBounds(b) + b.Text("FULL", "Cup") + ItemModel(b, "MODL", "MODT", "Clutter\\Cup.nif") +
                b.Sub().Chunk("DATA", ItemData(b, 12, 1.5f)).Get();
       },
       [](QRNForm& form) {
         auto& misc = dynamic_cast<QRNObjectMISC&>(form);
         EXPECT_STREQ(misc.GetFullName(), "Cup");
         EXPECT_STREQ(misc.GetModelPathText(), "Clutter\\Cup.nif");
         EXPECT_EQ(misc.GetValue(), 12);
         EXPECT_FLOAT_EQ(misc.GetWeight(), 1.5f);
       },
       "", 0},
      {"KeyFilled", "KEYM",
       [](FixtureBuilder& b) {
         return ItemBounds(b) + b.Text("FULL", "Key") + b.Sub().Chunk("DATA", ItemData(b, 0, 0.1f)).Get();
       },
       nullptr, [](QRNForm& form) { EXPECT_NE(dynamic_cast<QRNKey*>(&form), nullptr); }, "Could not find", 0},
      {"SoulGemFilledLinkedToItself", "SLGM",
       [](FixtureBuilder& b) {
         // NAM0 holds the ID of the gem itself, so the link can be resolved only once the gem can
         // be looked up by that ID.
         return ItemBounds(b) + b.Sub()
                                    .Chunk("DATA", ItemData(b, 30, 0.5f))
                                    .Chunk("SOUL", ItemBytes({3}))
                                    .Chunk("SLCP", ItemBytes({4}))
                                    .Chunk("NAM0", ItemU32(b, kItemID))
                                    .Get();
       },
       nullptr,
       [](QRNForm& form) {
         auto& gem = dynamic_cast<QRNSoulGem&>(form);
         EXPECT_EQ(gem.GetSoul(), 3);
         EXPECT_EQ(gem.GetCapacity(), 4);
         EXPECT_EQ(gem.GetLinkedSoulGem(), &gem);
       },
       "Could not find", 0},
      {"SoulGemSoulOfTwoBytesIsIgnored", "SLGM",
       [](FixtureBuilder& b) {
         // SOUL is one byte long. The two-byte chunk is passed over as a whole, so its first byte,
         // 3, must not turn up as the soul.
         return ItemBounds(b) + b.Sub().Chunk("DATA", ItemData(b, 0, 0.0f)).Chunk("SOUL", ItemBytes({3, 0})).Get();
       },
       [](FixtureBuilder& b) {
         // SOUL and SLCP are written even when they are zero or were not read, while NAM0 appears
         // only when there is a linked gem.
         return ItemBounds(b) + b.Sub()
                                    .Chunk("DATA", ItemData(b, 0, 0.0f))
                                    .Chunk("SOUL", ItemBytes({0}))
                                    .Chunk("SLCP", ItemBytes({0}))
                                    .Get();
       },
       [](QRNForm& form) { EXPECT_EQ(dynamic_cast<QRNSoulGem&>(form).GetSoul(), 0); }, "Could not find", 0},
      {"SoulGemLinkNamingAStaticIsDropped", "SLGM",
       [](FixtureBuilder& b) {
         // The input matches what a gem writes except for the link, so the only change the save
         // may make is to drop NAM0.
         return ItemBounds(b) + b.Sub()
                                    .Chunk("DATA", ItemData(b, 0, 0.0f))
                                    .Chunk("SOUL", ItemBytes({0}))
                                    .Chunk("SLCP", ItemBytes({0}))
                                    .Chunk("NAM0", ItemU32(b, kItemStaticID))
                                    .Get();
       },
       [](FixtureBuilder& b) {
         return ItemBounds(b) + b.Sub()
                                    .Chunk("DATA", ItemData(b, 0, 0.0f))
                                    .Chunk("SOUL", ItemBytes({0}))
                                    .Chunk("SLCP", ItemBytes({0}))
                                    .Get();
       },
       [](QRNForm& form) { EXPECT_EQ(dynamic_cast<QRNSoulGem&>(form).GetLinkedSoulGem(), nullptr); },
       "Could not find associated form (00000901) for soul gem 'Item' (000008E0).", 1},
      {"ApparatusFilled", "APPA",
       [](FixtureBuilder& b) {
         // Written back as read, so the order counts here: QUAL stands before DESC, and DATA comes
         // last.
         return ItemBounds(b) + b.Text("FULL", "Mortar") +
                b.Sub().Chunk("QUAL", ItemU32(b, 3)).Get() + b.Text("DESC", "Grinds") +
                b.Sub().Chunk("DATA", ItemData(b, 40, 2.0f)).Get();
       },
       nullptr,
       [](QRNForm& form) { EXPECT_EQ(dynamic_cast<VLTApparatus&>(form).GetQuality(), 3u); }, "Could not find", 0},
      {"ApparatusKeywordsAreNeitherLoadedNorSaved", "APPA",
       [](FixtureBuilder& b) {
         // KWDA names a static, which is no keyword. With no warning expected, the row shows that
         // the list is skipped and not loaded and then rejected.
         return ItemBounds(b) + b.Sub()
                                    .Chunk("KSIZ", ItemU32(b, 1))
                                    .Chunk("KWDA", ItemU32(b, kItemStaticID))
                                    .Chunk("QUAL", ItemU32(b, 0))
                                    .Chunk("DATA", ItemData(b, 0, 0.0f))
                                    .Get();
       },
       [](FixtureBuilder& b) {
         return ItemBounds(b) + b.Sub().Chunk("QUAL", ItemU32(b, 0)).Chunk("DATA", ItemData(b, 0, 0.0f)).Get();
       },
       [](QRNForm& form) { EXPECT_EQ(dynamic_cast<VLTApparatus&>(form).GetKeywordCount(), 0u); }, "Could not find",
       0},
      // ---- Ammunition ----
      {"AmmoDefault", "AMMO", [](FixtureBuilder&) { return std::string(); },
       [](FixtureBuilder& b) { return ItemBounds(b) + b.Sub().Chunk("DATA", AmmoData(b, 0, 0, 0.0f, 0)).Get(); },
       [](QRNForm& form) { EXPECT_EQ(dynamic_cast<QRNAmmo&>(form).GetProjectile(), nullptr); }, "Could not find", 0},
      {"AmmoFilledKeepsItsFlagsAsTheyLie", "AMMO",
       [](FixtureBuilder& b) {
         return ItemBounds(b) + b.Text("FULL", "Arrow") + ItemModel(b, "MODL", "MODT", "Weapons\\Arrow.nif") +
                b.Sub().Chunk("DATA", AmmoData(b, kItemProjectileID, 0x103, 12.5f, 3)).Get() +
                b.Text("ONAM", "Arr");
       },
       nullptr,
       [](QRNForm& form) {
         auto& ammo = dynamic_cast<QRNAmmo&>(form);
         EXPECT_EQ(ammo.GetProjectile(), QRNForm::LookupByID(kItemProjectileID));
         // In the big-endian run a swapped read would give 0x03010000 here, so this line fails if
         // the flags are treated like the fields around them.
         EXPECT_EQ(ammo.GetAmmoFlags(), 0x103u);
         EXPECT_FLOAT_EQ(ammo.GetDamage(), 12.5f);
         EXPECT_EQ(ammo.GetValue(), 3);
         EXPECT_STREQ(ammo.GetShortName().GetText(), "Arr");
       },
       "Could not find", 0},
      {"AmmoOfVersion16HasNoDamage", "AMMO",
       [](FixtureBuilder& b) {
         // The older DATA has three words: projectile, flags, value. Read with the newer layout,
         // the 7 would land in the damage and the value would be missing.
         return ItemBounds(b) +
                b.Sub().Chunk("DATA", b.Sub().U32(0).Raw(Bytes().U32(1).Get()).U32(7).Get()).Get();
       },
       [](FixtureBuilder& b) { return ItemBounds(b) + b.Sub().Chunk("DATA", AmmoData(b, 0, 1, 0.0f, 7)).Get(); },
       [](QRNForm& form) {
         auto& ammo = dynamic_cast<QRNAmmo&>(form);
         EXPECT_FLOAT_EQ(ammo.GetDamage(), 0.0f);
         EXPECT_EQ(ammo.GetValue(), 7);
       },
       "Could not find", 0, 16},
      {"AmmoProjectileNamingAStaticIsDropped", "AMMO",
       [](FixtureBuilder& b) {
         // The damage of 1.0 has to survive, so dropping the projectile clears one word and leaves
         // the rest of DATA alone.
         return ItemBounds(b) + b.Sub().Chunk("DATA", AmmoData(b, kItemStaticID, 0, 1.0f, 0)).Get();
       },
       [](FixtureBuilder& b) { return ItemBounds(b) + b.Sub().Chunk("DATA", AmmoData(b, 0, 0, 1.0f, 0)).Get(); },
       [](QRNForm&) {}, "Could not find projectile (00000901) on weapon 'Item' (000008E0).", 1},
      // ---- Armour addons ----
      {"AddonDefault", "ARMA", [](FixtureBuilder&) { return std::string(); },
       [](FixtureBuilder& b) {
         // The mask stays 0, which is why this row expects the report about missing slots. BODT
         // and DNAM are written even though nothing was read.
         return b.Sub().Chunk("BODT", ItemBodt(b, 0)).Chunk("DNAM", AddonDnam(b, std::string(8, '\0'), 0.0f)).Get();
       },
       [](QRNForm&) {}, "ARMA 'Item' needs to have biped slots selected in the editor.", 1},
      {"AddonFilled", "ARMA",
       [](FixtureBuilder& b) {
         // Each field gets a value of its own, so two fields read in the wrong order show up in
         // the checks. MODL is a race ID in an addon and not a model path as in other items; the
         // models use MOD2 to MOD4 here.
         return b.Sub()
                    .Chunk("BODT", ItemBodt(b, 0x4, 1, 0))
                    .Chunk("RNAM", ItemU32(b, kItemRaceID))
                    .Chunk("DNAM", AddonDnam(b, ItemBytes({1, 2, 3, 4, 5, 6, 7, 8}), 1.5f))
                    .Get() +
                ItemModel(b, "MOD2", "MO2T", "Armor\\M\\Boots.nif") + ItemModel(b, "MOD3", "MO3T", "Armor\\F\\Boots.nif") +
                ItemModel(b, "MOD4", "MO4T", "Armor\\M\\Boots1st.nif") +
                b.Sub().Chunk("MODL", ItemU32(b, kItemSecondRaceID)).Get();
       },
       nullptr,
       [](QRNForm& form) {
         auto& addon = dynamic_cast<QRNObjectARMA&>(form);
         const ArmorAddonData& data = addon.GetAddonData();
         EXPECT_EQ(data.m_priority[0], 1);
         EXPECT_EQ(data.m_priority[1], 2);
         // The eight raw bytes are 1 to 8, so a value tells its place: the priorities are the
         // first two bytes and the detection sound value is the seventh.
         EXPECT_EQ(data.m_detectionSoundValue, 7);
         EXPECT_FLOAT_EQ(data.m_weaponAdjust, 1.5f);
         EXPECT_EQ(addon.GetRace(), QRNForm::LookupByID(kItemRaceID));
         EXPECT_EQ(addon.GetAdditionalRaceCount(), 1u);
         // An addon serves its own race and also the additional ones listed in MODL; the static is
         // neither.
         EXPECT_TRUE(addon.IsValidRace(QRNForm::LookupByID(kItemSecondRaceID)));
         EXPECT_FALSE(addon.IsValidRace(QRNForm::LookupByID(kItemStaticID)));
         EXPECT_STREQ(addon.GetModelPathForSex(1), "Armor\\F\\Boots.nif");
       },
       "Could not find", 0},
      {"AddonOldDataIsConverted", "ARMA",
       [](FixtureBuilder& b) {
         // The older chunk has a single priority in its first byte. It is copied to both priority
         // entries and the bytes after it move up by one: 7 1 2 3 4 5 becomes 7 7 1 2 3 4 5. The
         // float stays as it is.
         return b.Sub()
             .Chunk("BODT", ItemBodt(b, 1))
             .Chunk("DATA", AddonDnam(b, ItemBytes({7, 1, 2, 3, 4, 5, 0, 0}), 2.0f))
             .Get();
       },
       [](FixtureBuilder& b) {
         return b.Sub()
             .Chunk("BODT", ItemBodt(b, 1))
             .Chunk("DNAM", AddonDnam(b, ItemBytes({7, 7, 1, 2, 3, 4, 5, 0}), 2.0f))
             .Get();
       },
       [](QRNForm& form) {
         const ArmorAddonData& data = dynamic_cast<QRNObjectARMA&>(form).GetAddonData();
         EXPECT_EQ(data.m_priority[0], 7);
         EXPECT_EQ(data.m_priority[1], 7);
         EXPECT_EQ(data.m_weightVariantCount[0], 1);
         EXPECT_EQ(data.m_weightVariantCount[1], 2);
         EXPECT_EQ(data.m_detectionSoundValue, 5);
       },
       "Could not find", 0},
      {"AddonShortDnamKeepsItsTail", "ARMA",
       [](FixtureBuilder& b) {
         // Six bytes where twelve are written. The bytes present are taken, and those not covered
         // keep their defaults: two zero bytes and the adjustment 0.
         return b.Sub().Chunk("BODT", ItemBodt(b, 1)).Chunk("DNAM", ItemBytes({1, 2, 3, 4, 5, 6})).Get();
       },
       [](FixtureBuilder& b) {
         return b.Sub()
             .Chunk("BODT", ItemBodt(b, 1))
             .Chunk("DNAM", AddonDnam(b, ItemBytes({1, 2, 3, 4, 5, 6, 0, 0}), 0.0f))
             .Get();
       },
       [](QRNForm&) {}, "Could not find", 0},
      {"AddonRacesThatAreNoRacesAreRemovedOneAfterTheOther", "ARMA",
       [](FixtureBuilder& b) {
         // Two bad IDs stand next to each other on purpose: removing an entry moves the next one
         // into its place, and a loop that stepped on regardless would miss the second. Both must
         // be reported and the race after them kept.
         return AddonSupportBody(b) + b.Sub()
                                          .Chunk("MODL", ItemU32(b, kItemStaticID))
                                          .Chunk("MODL", ItemU32(b, kItemStaticID))
                                          .Chunk("MODL", ItemU32(b, kItemSecondRaceID))
                                          .Get();
       },
       [](FixtureBuilder& b) { return AddonSupportBody(b) + b.Sub().Chunk("MODL", ItemU32(b, kItemSecondRaceID)).Get(); },
       [](QRNForm& form) { EXPECT_EQ(dynamic_cast<QRNObjectARMA&>(form).GetAdditionalRaceCount(), 1u); },
       "Unable to find additional race (00000901) for armor addon 'Item' (000008E0).", 2},
      {"AddonSkinTextureNamingAStaticIsDropped", "ARMA",
       [](FixtureBuilder& b) { return AddonSupportBody(b) + b.Sub().Chunk("NAM0", ItemU32(b, kItemStaticID)).Get(); },
       [](FixtureBuilder& b) { return AddonSupportBody(b); }, [](QRNForm&) {},
       "Could not find texture set (00000901) for armor addon 'Item' (000008E0).", 1},
      {"AddonListFootstepsAndArtNamingAStaticAreDropped", "ARMA",
       [](FixtureBuilder& b) {
         // One row for three kinds of reference, so only the number of reports is checked here.
         // Their exact texts are compared in TheUnresolvedFormsAreReportedInTheirOwnWords.
         return AddonSupportBody(b) + b.Sub()
                                          .Chunk("NAM2", ItemU32(b, kItemStaticID))
                                          .Chunk("SNDD", ItemU32(b, kItemStaticID))
                                          .Chunk("ONAM", ItemU32(b, kItemStaticID))
                                          .Get();
       },
       [](FixtureBuilder& b) { return AddonSupportBody(b); },
       [](QRNForm& form) {
         auto& addon = dynamic_cast<QRNObjectARMA&>(form);
         EXPECT_EQ(addon.GetSkinSwapList(0), nullptr);
         EXPECT_EQ(addon.GetFootstepSet(), nullptr);
         EXPECT_EQ(addon.GetArtObject(), nullptr);
       },
       "Could not find", 3},
      // ---- Armour ----
      {"ArmorDefault", "ARMO", [](FixtureBuilder&) { return std::string(); },
       [](FixtureBuilder& b) {
         // As with the addon, mask 0 brings the report about missing slots. Bounds, BODT, DATA and
         // DNAM are written even for a record that had none of them.
         return ItemBounds(b) + b.Sub()
                                    .Chunk("BODT", ItemBodt(b, 0))
                                    .Chunk("DATA", ItemData(b, 0, 0.0f))
                                    .Chunk("DNAM", ArmorDnam(b, 0))
                                    .Get();
       },
       [](QRNForm& form) { EXPECT_EQ(dynamic_cast<QRNObjectARMO&>(form).GetAddonCount(), 0u); },
       "Armor 'Item' needs to have biped slots selected in the editor.", 1},
      {"ArmorFilledKeepsARepeatedAddon", "ARMO",
       [](FixtureBuilder& b) {
         // The addon is named twice and must be written twice, since the file is compared byte for
         // byte. The 9 in the last byte of DNAM has to come back as well, although no check reads
         // it.
         return ItemBounds(b) + b.Text("FULL", "Boots") + ItemModel(b, "MOD2", "MO2T", "Armor\\Iron\\M\\Boots.nif") +
                b.Sub()
                    .Chunk("BODT", ItemBodt(b, 0x80, 0, 1))
                    .Chunk("RNAM", ItemU32(b, kItemRaceID))
                    .Chunk("MODL", ItemU32(b, kItemAddonID))
                    .Chunk("MODL", ItemU32(b, kItemAddonID))
                    .Chunk("DATA", ItemData(b, 25, 5.0f))
                    .Chunk("DNAM", ArmorDnam(b, 1234, 0, 9))
                    .Get();
       },
       nullptr,
       [](QRNForm& form) {
         auto& armor = dynamic_cast<QRNObjectARMO&>(form);
         EXPECT_EQ(armor.GetAddonCount(), 2u);
         // Loading keeps a repeated addon, but adding one through AddArmorAddon is refused with
         // false and leaves the list as it was.
         EXPECT_FALSE(armor.AddArmorAddon(armor.GetAddon(0)));
         EXPECT_EQ(armor.GetAddonCount(), 2u);
         EXPECT_FLOAT_EQ(armor.GetArmorRating(), 12.34f);
         EXPECT_EQ(armor.GetArmorType(), 1u);
         EXPECT_EQ(armor.GetValue(), 25);
         QXString folder;
         armor.GetModelPath(folder);
         // GetModelPath yields only the folder between "Armor\" and "M\", while GetModelPathText
         // below gives the whole path.
         EXPECT_STREQ(folder.c_str(), "Iron\\");
         EXPECT_STREQ(armor.GetModelPathText(), "Armor\\Iron\\M\\Boots.nif");
       },
       "Could not find", 0},
      {"ArmorOldCodesAreReadAsTheNewOnes", "ARMO",
       [](FixtureBuilder& b) {
         // ANAM and BMDT are older codes for EAMT and BODT with the same contents. They are
         // accepted on load and the save writes the newer codes, here in the same places. Of the
         // two, the row expects one "found old data!" report in total.
         return ItemBounds(b) + b.Sub()
                                    .Chunk("ANAM", b.Sub().U16(5).Get())
                                    .Chunk("BMDT", ItemBodt(b, 1))
                                    .Chunk("DATA", ItemData(b, 0, 0.0f))
                                    .Chunk("DNAM", ArmorDnam(b, 0))
                                    .Get();
       },
       [](FixtureBuilder& b) {
         return ItemBounds(b) + b.Sub()
                                    .Chunk("EAMT", b.Sub().U16(5).Get())
                                    .Chunk("BODT", ItemBodt(b, 1))
                                    .Chunk("DATA", ItemData(b, 0, 0.0f))
                                    .Chunk("DNAM", ArmorDnam(b, 0))
                                    .Get();
       },
       [](QRNForm& form) { EXPECT_EQ(dynamic_cast<QRNObjectARMO&>(form).GetAmount(), 5); }, "found old data!", 1},
      {"ArmorAddonIDsNamingOtherFormsAreRemovedOneAfterTheOther", "ARMO",
       [](FixtureBuilder& b) {
         // As in the addon's race list, two bad IDs in a row must both be removed and reported,
         // leaving the valid addon as the only entry.
         return ItemBounds(b) + b.Sub()
                                    .Chunk("BODT", ItemBodt(b, 1))
                                    .Chunk("MODL", ItemU32(b, kItemStaticID))
                                    .Chunk("MODL", ItemU32(b, kItemStaticID))
                                    .Chunk("MODL", ItemU32(b, kItemAddonID))
                                    .Chunk("DATA", ItemData(b, 0, 0.0f))
                                    .Chunk("DNAM", ArmorDnam(b, 0))
                                    .Get();
       },
       [](FixtureBuilder& b) {
         return ItemBounds(b) + b.Sub()
                                    .Chunk("BODT", ItemBodt(b, 1))
                                    .Chunk("MODL", ItemU32(b, kItemAddonID))
                                    .Chunk("DATA", ItemData(b, 0, 0.0f))
                                    .Chunk("DNAM", ArmorDnam(b, 0))
                                    .Get();
       },
       [](QRNForm& form) {
         auto& armor = dynamic_cast<QRNObjectARMO&>(form);
         ASSERT_EQ(armor.GetAddonCount(), 1u);
         EXPECT_EQ(armor.GetAddon(0), QRNForm::LookupByID(kItemAddonID));
       },
       "Could not find ArmorAddOn (00000901) for Armor 'Item' (000008E0)", 2},
  };
}

// Form type numbers of the groups, so that they come in the order a save writes them.
uint8_t ItemTypeOf(const char* type) {
  // The numbers serve as sort keys in ItemPlugin. A record type used in a new case has to be
  // listed here, because at throws for a signature it does not find.
  static const std::map<std::string, uint8_t> types = {
      {"RACE", kFormTypeRACE}, {"ARMO", kFormTypeARMO}, {"MISC", kFormTypeMISC}, {"APPA", kFormTypeAPPA},
      {"STAT", kFormTypeSTAT}, {"AMMO", kFormTypeAMMO}, {"KEYM", kFormTypeKEYM}, {"PROJ", kFormTypePROJ},
      {"SLGM", kFormTypeSLGM}, {"ARMA", kFormTypeARMA}};
  return types.at(type);
}

// The support forms (races, a static, a projectile, an addon) and the record
// under test first in the group of its type; extra records follow it there.
std::string ItemPlugin(FixtureBuilder& b, const char* type, const std::string& body, uint16_t version = 40,
                       const std::string& extra = "") {
  // Builds the groups in a map keyed by form type number. Walking the map gives them in ascending
  // order, which is the order the saved file has, whatever the order of the add calls.
  char code[5] = {};
  std::copy_n(type, 4, code);
  std::map<uint8_t, std::pair<const char*, std::string>> groups;
  // Records of one type are joined in the order they are added. The tested record is added first,
  // so for an armour addon under test the support addon follows it in the same ARMA group.
  auto add = [&](const char* signature, const std::string& record) {
    auto& group = groups[ItemTypeOf(signature)];
    group.first = signature;
    group.second += record;
  };
  // Only the tested record gets the given version; extra is appended as finished record text and
  // must be of the same type, because it lands in the same group.
  const std::string tested = b.Record(code, kItemID, b.Text("EDID", "Item") + body, 0, version) + extra;
  add(type, tested);
  add("RACE", b.Record("RACE", kItemRaceID, b.Text("EDID", "Nord") + FreshRaceSubRecords(b, true)) +
                  b.Record("RACE", kItemSecondRaceID, b.Text("EDID", "Elf") + FreshRaceSubRecords(b, true)));
  add("STAT", b.Record("STAT", kItemStaticID, b.Text("EDID", "Rock") + FreshStaticSubRecords(b)));
  add("PROJ", b.Record("PROJ", kItemProjectileID, b.Text("EDID", "ArrowProjectile") +
                                                       ProjectileBody(b, DefaultProjectileWords())));
  add("ARMA", b.Record("ARMA", kItemAddonID, b.Text("EDID", "BootsAA") + AddonSupportBody(b)));
  std::string body2;
  for (auto& [number, group] : groups) {
    // The label needs a closing zero, so four letters are copied into a zeroed array of five.
    char label[5] = {};
    std::copy_n(group.first, 4, label);
    body2 += b.Group(0, MakeChunkID(label), group.second);
  }
  return b.File(body2);
}

// The parameter is the byte order: true for big-endian.
class ItemRecordRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

// Loads each row from a plugin of its own, checks the form and the reports, saves, and compares
// the whole file with the expected one. The support records are compared along with it, so they
// too must be written in the form in which the classes save them.
TEST_P(ItemRecordRoundTrip, EachLayoutLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  for (const ItemRecordCase& row : ItemRecordCases()) {
    SCOPED_TRACE(row.name);
    ReportCapture capture;
    DataFolderScope data;
    // With this on, the version-control words of the record headers are written back; otherwise
    // the saved headers need not match the built ones.
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Items.qdp", ItemPlugin(b, row.type, row.read(b), row.version));
    data.Select({}, "Items.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    QRNForm* form = QRNForm::LookupByID(kItemID);
    ASSERT_NE(form, nullptr);
    row.check(*form);
    // A row with an empty text names no report to count; it relies on the check for zero warnings
    // below.
    if (row.warning[0] != '\0') {
      EXPECT_EQ(capture.Count(row.warning), row.warnings);
    }
    // A row without warnings allows no other report either, whatever its wording. A search with
    // rfind from position 0 returns 0 only if the text starts with the four signs.
    if (row.warnings == 0) {
      // Nothing but the load's banner line.
      for (const CapturedReport& report : capture.m_reports) EXPECT_EQ(report.m_text.rfind("====", 0), 0u) << report.m_text;
    }
    EXPECT_FALSE(form->IsDifferentForm(form));
    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder e(big);
    // No version is passed, so the expected record has version 40 even where the row loaded
    // version 16.
    const std::string expected = ItemPlugin(e, row.type, row.saved ? row.saved(e) : row.read(e));
    const std::string saved = data.ReadFile("Items.qdp");
    EXPECT_EQ(saved.size(), expected.size());
    // The boolean compare keeps a failure from printing both binary files; FirstDifference shows
    // where they part.
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ItemRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(QRNObjectARMO, ATemplatedArmourKeepsNameEnchantmentAndValueAndTakesTheRest) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // Each field of the template differs from the same field of the armour below, so every check
  // tells which of the two the value came from.
  const std::string templateRecord = b.Record(
      "ARMO", kItemTemplateID,
      b.Text("EDID", "IronBoots") + ItemBounds(b) + b.Text("FULL", "Iron Boots") +
          b.Sub()
              .Chunk("BODT", ItemBodt(b, 0x80))
              .Chunk("MODL", ItemU32(b, kItemAddonID))
              .Chunk("DATA", ItemData(b, 50, 6.0f))
              .Chunk("DNAM", ArmorDnam(b, 1000))
              .Get());
  // Of these values the name, the amount 4 and the value 75 must remain. Mask 1, weight 1.0 and
  // rating 200 give way to 0x80, 6.0 and 1000 of the template, and its addon is taken over too.
  const std::string body = ItemBounds(b) + b.Text("FULL", "Fine Boots") +
                           b.Sub()
                               .Chunk("EAMT", b.Sub().U16(4).Get())
                               .Chunk("BODT", ItemBodt(b, 1))
                               .Chunk("DATA", ItemData(b, 75, 1.0f))
                               .Chunk("DNAM", ArmorDnam(b, 200))
                               .Chunk("TNAM", ItemU32(b, kItemTemplateID))
                               .Get();
  // The template is passed as the extra record and so stands after the armour that names it. The
  // reference therefore points to a form that is read later and has to be resolved after that.
  data.WriteFile("Items.qdp", ItemPlugin(b, "ARMO", body, 40, templateRecord));
  data.Select({}, "Items.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* armor = dynamic_cast<QRNObjectARMO*>(QRNForm::LookupByID(kItemID));
  ASSERT_NE(armor, nullptr);
  EXPECT_EQ(armor->GetTemplate(), QRNForm::LookupByID(kItemTemplateID));
  EXPECT_STREQ(armor->GetFullName(), "Fine Boots");
  EXPECT_EQ(armor->GetAmount(), 4);
  EXPECT_EQ(armor->GetValue(), 75);
  EXPECT_EQ(armor->GetAddonCount(), 1u);
  // This is the stored number, before the division by 100 that GetArmorRating makes.
  EXPECT_EQ(armor->GetArmorData().m_rating, 1000);
  EXPECT_EQ(armor->GetSlotMask(), 0x80u);
  EXPECT_FLOAT_EQ(armor->GetWeight(), 6.0f);
  EXPECT_EQ(capture.Count("Could not find"), 0);
}

TEST(QRNObjectARMA, TheUnresolvedFormsAreReportedInTheirOwnWords) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // The second swap list (NAM3) is used here, while the table row with dropped references uses
  // NAM2.
  const std::string body = AddonSupportBody(b) + b.Sub()
                                                     .Chunk("NAM3", ItemU32(b, kItemStaticID))
                                                     .Chunk("SNDD", ItemU32(b, kItemStaticID))
                                                     .Chunk("ONAM", ItemU32(b, kItemStaticID))
                                                     .Get();
  data.WriteFile("Items.qdp", ItemPlugin(b, "ARMA", body));
  data.Select({}, "Items.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  for (const char* text : {"Could not find list form (00000901) for armor addon 'Item' (000008E0).",
                           "Could not find FootstepSet (00000901) on ArmorAddon 'Item' (000008E0).",
                           "Could not find Art Object (00000901) on ArmorAddon 'Item' (000008E0)."}) {
    // Counting within the MasterFile category checks the category along with the text, and the
    // count of 1 shows that a bad reference is not reported twice.
    EXPECT_EQ(capture.Count(text, int(WarningCategory::MasterFile)), 1) << text;
  }
}

TEST(QRNObjectARMO, RemovingAFormClearsTheTemplateOnlyWhenItIsTheTemplate) {
  QRNObjectARMO armor;
  QRNObjectARMO base;
  QRNObjectARMO other;
  armor.SetTemplate(&base);
  // Being told of the removal of an unrelated form must leave the template alone; the pointer is
  // cleared only on a match.
  armor.RemoveFormReferences(&other);
  EXPECT_EQ(armor.GetTemplate(), &base);
  armor.RemoveFormReferences(&base);
  EXPECT_EQ(armor.GetTemplate(), nullptr);
}

namespace {
// Gives an empty name for slot 2 alone, which marks that slot as one the race does not use. The
// form argument is ignored.
const char* ItemSlotNames(QRNForm*, uint32_t slot) { return slot == 2 ? "" : "Body"; }
}  // namespace

TEST(QRNObjectARMO, ASlotTheRaceDoesNotNameIsReportedWithItsNumber) {
  // The slot name function is shared by all biped forms, so the one in place is kept and put back
  // at the end for later tests.
  const VLTBipedObjectForm::SlotNameFunction before = VLTBipedObjectForm::GetSlotNameFunction();
  VLTBipedObjectForm::SetSlotNameFunction(&ItemSlotNames);
  {
    // The inner block ends the data scope while the test's own slot function is still set.
    ReportCapture capture;
    DataFolderScope data;
    FixtureBuilder b(false);
    // Mask 0x5 claims slots 0 and 2. Slot 0 is named "Body" and passes; slot 2 has an empty name
    // and is reported. The message counts from 30, so bit 2 appears as slot 32.
    const std::string body = ItemBounds(b) + b.Sub()
                                                 .Chunk("BODT", ItemBodt(b, 0x5))
                                                 .Chunk("RNAM", ItemU32(b, kItemRaceID))
                                                 .Chunk("DATA", ItemData(b, 0, 0.0f))
                                                 .Chunk("DNAM", ArmorDnam(b, 0))
                                                 .Get();
    data.WriteFile("Items.qdp", ItemPlugin(b, "ARMO", body));
    data.Select({}, "Items.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    EXPECT_EQ(capture.Count("Armor 'Item' (000008E0) used invalid Biped Object slot 32 for race 'Nord'."), 1);
    // The shorter text matches a report for any slot, so a count of 1 shows that slot 0 was not
    // reported.
    EXPECT_EQ(capture.Count("invalid Biped Object slot"), 1);
  }
  VLTBipedObjectForm::SetSlotNameFunction(before);
}

TEST(QRNObjectARMA, AnArmourHandsTheAddonsOfItsRaceToTheBiped) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // The tested addon has only a male model and serves the race; the support addon names no race.
  const std::string addon = b.Sub().Chunk("BODT", ItemBodt(b, 0x6)).Chunk("RNAM", ItemU32(b, kItemRaceID)).Get() +
                            b.Sub().Chunk("DNAM", AddonDnam(b, std::string(8, '\0'), 0.0f)).Get() +
                            b.Text("MOD2", "Armor\\M\\Boots.nif");
  // Mask 0x6 gives the tested addon slots 1 and 2, while the support addon has slot 0. Any object
  // found in slot 0 would thus have come from the support addon.
  data.WriteFile("Items.qdp", ItemPlugin(b, "ARMA", addon));
  data.Select({}, "Items.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* tested = dynamic_cast<QRNObjectARMA*>(QRNForm::LookupByID(kItemID));
  ASSERT_NE(tested, nullptr);
  QRNObjectARMO boots;
  // The armour's race decides which of its addons are handed over. Both addons are added below,
  // but only the tested one names this race.
  boots.SetRace(QRNForm::LookupByID(kItemRaceID));
  ASSERT_TRUE(boots.AddArmorAddon(tested));
  ASSERT_TRUE(boots.AddArmorAddon(dynamic_cast<QRNObjectARMA*>(QRNForm::LookupByID(kItemAddonID))));
  // The biped's wearer: an NPC placed as a reference.
  QRNNPC npc;
  QRNObjectREFR wearer;
  wearer.SetBaseObject(&npc);
  // The biped is declared after the wearer and the wearer after the NPC, so they are destroyed in
  // the reverse order and none outlives the object it was given.
  BipedAnim biped(&wearer);
  // The armour claims slot 2 only, while the addon covers slots 1 and 2. This difference is what
  // the check of m_item relies on.
  boots.SetSlotMask(1u << 2);
  // The 1 is the sex, for which the addon has no model of its own, so the fallback to the male
  // model is tested as well.
  boots.AssignAddons(&biped, 1);
  for (uint32_t slot : {1u, 2u}) {
    EXPECT_EQ(biped.GetObject(slot).m_addon, tested);
    // The boots claim slot 2; slot 1 holds the addon itself.
    EXPECT_EQ(biped.GetObject(slot).m_item, slot == 2u ? static_cast<QRNForm*>(&boots) : tested);
    ASSERT_NE(biped.GetObject(slot).m_part, nullptr);
    EXPECT_STREQ(biped.GetObject(slot).m_part->GetModelPath(), "Armor\\M\\Boots.nif");  // no female model: the male one
  }
  // The support addon was added to the armour like the other one, yet its slot stays empty because
  // it lacks the race.
  EXPECT_EQ(biped.GetObject(0).m_addon, nullptr);  // the support addon serves no race
  EXPECT_EQ(biped.GetObject(3).m_addon, nullptr);
  boots.RemoveArmorAddon(tested);
}

TEST(QRNObjectARMA, TheSwapListEntryFollowsTheWeightAndStaysInTheList) {
  struct Row {
    float weight;
    uint8_t index;
  };
  // With three entries the weights 0, 50 and 100 reach indices 0, 1 and 2. Weights outside that
  // range are held at the ends: -5 gives 0 and 250 gives 2, so the index can be used on the list
  // without a further check.
  for (const Row& row : {Row{0.0f, 0}, Row{50.0f, 1}, Row{100.0f, 2}, Row{-5.0f, 0}, Row{250.0f, 2}}) {
    EXPECT_EQ(QRNObjectARMA::GetSkinSwapIndex(row.weight, 3), row.index) << row.weight;
  }
}

TEST(QRNSoulGem, SoulLevelsAreNamedByTheirGameSettings) {
  const char* names[] = {"None", "Petty", "Lesser", "Common", "Greater", "Grand"};
  for (uint32_t level = 0; level < 6; ++level) EXPECT_STREQ(QRNSoulGem::GetSoulLevelName(level), names[level]);
  // Level 6 is one past the last name. The answer is null and not an empty text, so a caller must
  // check it before use.
  EXPECT_EQ(QRNSoulGem::GetSoulLevelName(6), nullptr);
}

TEST(QRNObjectARMA, ACopyIsNoDifferentFromItsSource) {
  QRNObjectARMA addon;
  // The slot mask, a model and the addon data are set, so the copy has to carry over parts kept in
  // different places and not only one of them.
  addon.SetSlotMask(1);
  addon.GetModel(QRNObjectARMA::kMaleModel).SetModelPath("Armor\\M\\Boots.nif");
  addon.GetAddonData().m_weaponAdjust = 1.5f;
  QRNObjectARMA copy;
  copy.CopyForm(&addon);
  EXPECT_FALSE(addon.IsDifferentForm(&copy));
  QRNObjectARMO armor;
  armor.SetSlotMask(1);
  armor.GetArmorData().m_rating = 1234;
  QRNObjectARMO armorCopy;
  // The same for an armour, whose mask and rating also have to arrive in the copy.
  armorCopy.CopyForm(&armor);
  EXPECT_FALSE(armor.IsDifferentForm(&armorCopy));
}

TEST(QRNAmmo, ExportingThenImportingTheShortNamesChangesNothing) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string ammo = ItemBounds(b) + b.Sub().Chunk("DATA", AmmoData(b, 0, 0, 0.0f, 0)).Get();
  // This short name contains a tab, which is also the character that separates the fields of the
  // exported lines. The other ammunition has no ONAM at all, so its short name is empty.
  const std::string named = b.Record("AMMO", kItemTemplateID,
                                     b.Text("EDID", "Bolt") + ammo + b.Text("ONAM", "Bo\tlt"));
  data.WriteFile("Items.qdp", ItemPlugin(b, "AMMO", ammo, 40, named));
  data.Select({}, "Items.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* empty = dynamic_cast<QRNAmmo*>(QRNForm::LookupByID(kItemID));
  auto* bolt = dynamic_cast<QRNAmmo*>(QRNForm::LookupByID(kItemTemplateID));
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(bolt, nullptr);
  const std::string path = (data.GetPath() / "Data" / "ammo.txt").string();
  // Each line holds the form ID, the editor ID and the short name, separated by tabs and ended by
  // a carriage return and a line feed. A tab inside a name has to be replaced, or an import would
  // cut the name short.
  ASSERT_TRUE(QRNAmmo::ExportShortNames(path.c_str()));
  // An empty short name exports as one space; a tab as its token.
  EXPECT_EQ(data.ReadFile("ammo.txt"),
            "FormID: 000008E0\tItem\t \r\nFormID: 00000906\tBolt\tBo[TAB]lt\r\n");
  // Both marks are cleared first, so that a mark found after the import can only have come from
  // the import.
  empty->SetAltered(false);
  bolt->SetAltered(false);
  // The first line sets the single space (it differs from the empty name); the second changes nothing.
  ASSERT_TRUE(QRNAmmo::ImportShortNames(path.c_str()));
  EXPECT_STREQ(empty->GetShortName().GetText(), " ");
  // The token is turned back into a tab on import.
  EXPECT_STREQ(bolt->GetShortName().GetText(), "Bo\tlt");
  // Importing the name a form already has must not mark it as altered.
  EXPECT_FALSE(bolt->IsAltered());
  // A weapon's (here a static's) ID, a short "Fo" line, a tab line and a missing third field.
  data.WriteFile("in.txt", "FormID: 00000901\tRock\tX\r\nFo\r\n\tFormID: 00000906\tBolt\tY\r\n00000906\tBolt\r\n");
  // Lines that cannot be used do not make the import fail: it goes on to the next line and still
  // returns true.
  ASSERT_TRUE(QRNAmmo::ImportShortNames((data.GetPath() / "Data" / "in.txt").string().c_str()));
  EXPECT_EQ(capture.Count("Could not find ammo (00000901) during import", int(WarningCategory::MasterFile)), 1);
  // The shorter text would also match reports about the other lines, so a count of 1 shows that
  // only the ID of the static was reported.
  EXPECT_EQ(capture.Count("during import"), 1);
  // The name ends as one space, neither the earlier one nor the Y of the line that starts with a
  // tab. The last line shows that the ID is accepted without "FormID: " before it and that a
  // missing third field is read as a space.
  EXPECT_STREQ(bolt->GetShortName().GetText(), " ");
  // A file that cannot be opened is the case that returns false.
  EXPECT_FALSE(QRNAmmo::ImportShortNames((data.GetPath() / "Data" / "missing.txt").string().c_str()));
}

TEST(QRNObjectARMA, WeightVariantsCountFromZeroWhileTheirModelsExist) {
  struct Row {
    const char* name;
    std::vector<std::string> files;  // below Data\Meshes\Armor
    const char* path;
    uint8_t count;
  };
  // Counting starts at _0, whatever digit the path has, and stops at the first missing file. With
  // _0 and _1 present the count is 2; with _1 alone it stops at once and gives 0. A path without
  // the digit pattern gives 0 even if a _0 file lies beside it, and "_1.ni" has five characters,
  // too few for the pattern.
  const Row rows[] = {
      {"_0 and _1 present", {"Boots_0.nif", "Boots_1.nif"}, "Armor\\Boots_1.nif", 2},
      {"_1 alone", {"Boots_1.nif"}, "Armor\\Boots_1.nif", 0},
      {"no pattern", {"Boots_0.nif"}, "Armor\\Boots.nif", 0},
      {"shorter than six characters", {}, "_1.ni", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new folder for each row, so that the files of one row are not counted in the next.
    DataFolderScope data;
    FileFinder finder(false);
    // The files go below Meshes, but the paths in the rows start at Armor: CountWeightVariants
    // takes a path relative to the Meshes folder, as the forms store it.
    for (const std::string& file : row.files) data.WriteFile("Meshes/Armor/" + file, "x");
    EXPECT_EQ(QRNObjectARMA::CountWeightVariants(row.path), row.count);
  }
}

TEST(QRNObjectARMO, APlacedArmourShowsItsMaleWorldModelWhileItsModelPathNamesTheFolder) {
  QRNObjectARMO armor;
  // Both queries below start from this one path: the first cuts it down to the folder name, the
  // second returns it whole.
  armor.GetMaleModel().SetModelPath("Armor\\Iron\\M\\Boots.nif");
  QXString folder;
  armor.GetModelPath(folder);
  EXPECT_STREQ(folder.c_str(), "Iron\\");
  char path[QRNObject::kPathSize] = "";
  // No reference is needed for the answer: with null the male world model is still written into
  // the buffer. The buffer has the size kPathSize, as the call is given no length.
  armor.GetModelPathForReference(nullptr, path);
  EXPECT_STREQ(path, "Armor\\Iron\\M\\Boots.nif");
}
