// The race record: a filled race and a new one loaded through the data
// handler, resolved and saved back byte for byte in both byte orders; the
// load rules of odd and short sub-records; the head data's resolution,
// copying, comparing and the removal of deleted forms.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceHeadData.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Character/VLTMovementType.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

using world_record_test::Bits;
using world_record_test::LoadOneRecord;

namespace {

// Each form that the filled race names has an ID of its own, so a wrong link shows up as a wrong
// form and not just as a missing one. 0x1D, used further down for body part data, is absent
// because no fixture record defines it.
constexpr uint32_t kMaleVoiceID = 0x900, kFemaleVoiceID = 0x901, kSlotID = 0x902, kMoveID = 0x903, kHairID = 0x904,
                   kScarID = 0x905, kSecondScarID = 0x906, kTextureSetID = 0x907, kColorID = 0x908, kNordID = 0x910,
                   kElfID = 0x911;

std::string RaceWord(FixtureBuilder& b, uint32_t value) { return b.Sub().U32(value).Get(); }
std::string RaceShort(FixtureBuilder& b, uint16_t value) { return b.Sub().U16(value).Get(); }
std::string RaceText(const std::string& text) { return text + std::string(1, '\0'); }
// The texture data of a model without textures.
std::string RaceModelData(FixtureBuilder& b) { return b.Sub().U32(2).U32(0).U32(0).Get(); }
// Eleven speeds rise by one from the base, so each position has its own value: a base of 20 ends
// at 30, a base of 50 at 60. The race and the movement type use different bases, which tells an
// override from the type's own speeds.
std::string RaceSpeeds(FixtureBuilder& b, float base) {
  Layout l = b.Sub();
  for (int i = 0; i < 11; ++i) l.U32(Bits(base + float(i)));
  return l.Get();
}
// Eight words of 32 bits give one bit for each of the 256 morph presets of a group, all of them
// available.
std::string AllOnes(FixtureBuilder& b) {
  Layout l = b.Sub();
  for (int i = 0; i < 8; ++i) l.U32(0xFFFFFFFF);
  return l.Get();
}

// A DATA with a value of its own in every field.
std::string NordData(FixtureBuilder& b) {
  // Seven pairs of skill and boost, one byte each: skill 6 with 10, skill 7 with 0xFB, which is -5
  // as a signed byte, then five pairs of 0xFF and no boost. Two zero bytes follow, so the words
  // below start at offset 16. Single bytes are the same in both byte orders.
  std::string data = std::string("\x06\x0A\x07\xFB", 4);
  for (int i = 2; i < 7; ++i) data += std::string("\xFF\x00", 2);
  data += std::string(2, '\0');
  Layout l = b.Sub();
  // 28 words after 16 bytes make the 128 bytes of DATA. Word 4 lies at offset 16 + 16 = 32 and
  // holds the race flags, word 12 holds the size, and the others are floats from 1.5 upward. Word
  // 27 has the bits of 28.5 although the race reads it as flags, which shows that the bits pass
  // through unchanged.
  for (uint32_t i = 0; i < 28; ++i) l.U32(i == 4 ? 0x00000103u : i == 12 ? 2u : Bits(1.5f + float(i)));
  return data + l.Get();
}

// The filled race's sub-records after its editor ID, in the order the class writes them.
std::string NordSubRecords(FixtureBuilder& b) {
  // Saves are compared with these bytes, so the order of the calls is part of the expected result.
  // The builder sets the byte order of the numbers, while texts are alike in both. MNAM and FNAM
  // without data mark what follows as male or female, and so the same codes come back in several
  // places.
  Layout l = b.Sub();
  l.Chunk("FULL", RaceText("Nord")).Chunk("DESC", RaceText("Hardy folk."));
  l.Chunk("BODT", b.Sub().U32(0x4).U32(0).U32(2).Get()).Chunk("DATA", NordData(b));
  l.Chunk("MNAM", "").Chunk("ANAM", RaceText("Actors\\Character\\Skeleton.nif")).Chunk("MODT", RaceModelData(b));
  l.Chunk("FNAM", "").Chunk("ANAM", RaceText("Actors\\Character\\SkeletonF.nif")).Chunk("MODT", RaceModelData(b));
  for (const char* code : {"WALK", "RUN1", "SNEK", "BLDO", "SWIM"}) {
    const char text[5] = {code[0], code[1], code[2], code[3], '\0'};
    l.Chunk("MTNM", b.Sub().Sig(text).Get());
  }
  l.Chunk("VTCK", b.Sub().U32(kMaleVoiceID).U32(kFemaleVoiceID).Get());
  l.Chunk("HCLF", b.Sub().U32(kColorID).U32(0).Get());
  if (!b.IsBig()) l.Chunk("TINL", RaceShort(b, 3));  // never in a big-endian file
  l.Chunk("PNAM", RaceWord(b, Bits(5.5f))).Chunk("UNAM", RaceWord(b, Bits(2.5f)));
  l.Chunk("NAM1", "").Chunk("MNAM", "").Chunk("INDX", RaceWord(b, 0));
  l.Chunk("MODL", RaceText("Actors\\Character\\Body.egt")).Chunk("MODT", RaceModelData(b));
  // The female side gets its marker and index but no model. In the behaviour graphs below it has
  // the marker alone, and its path reads as empty.
  l.Chunk("FNAM", "").Chunk("INDX", RaceWord(b, 0));
  l.Chunk("GNAM", RaceWord(b, 0x1D));
  l.Chunk("NAM3", "").Chunk("MNAM", "").Chunk("MODL", RaceText("Actors\\Character\\Behaviors.hkx"));
  l.Chunk("MODT", RaceModelData(b)).Chunk("FNAM", "");
  // All 32 names are written, empty ones too, since a name belongs to the object whose position it
  // has. Names at 0 and 2 with a gap between them show that Body does not slip to 1.
  for (int i = 0; i < 32; ++i) l.Chunk("NAME", RaceText(i == 0 ? "Head" : i == 2 ? "Body" : ""));
  l.Chunk("MTYP", RaceWord(b, kMoveID)).Chunk("SPED", RaceSpeeds(b, 20.0f));
  // 0x86 has bits 1, 2 and 7 set, and the round trip asks about type 7. QNAM adds the slot to the
  // list of equip slots, while UNES names the same form as the single unarmed slot.
  l.Chunk("VNAM", RaceWord(b, 0x86)).Chunk("QNAM", RaceWord(b, kSlotID)).Chunk("UNES", RaceWord(b, kSlotID));
  l.Chunk("PHTN", RaceText("Aah")).Chunk("PHTN", RaceText("BigAah"));
  l.Chunk("PHWT", b.Sub().U32(Bits(1.0f)).U32(Bits(0.25f)).Get()).Chunk("PHWT", b.Sub().U32(0).U32(Bits(1.0f)).Get());
  l.Chunk("WKMV", RaceWord(b, kMoveID)).Chunk("RNMV", RaceWord(b, kMoveID));
  // Male head data: three parts, one morph group limited, a hair colour, a face texture set and a tint mask.
  l.Chunk("NAM0", "").Chunk("MNAM", "");
  const uint32_t parts[] = {kHairID, kScarID, kSecondScarID};
  for (uint32_t i = 0; i < 3; ++i) l.Chunk("INDX", RaceWord(b, i)).Chunk("HEAD", RaceWord(b, parts[i]));
  for (uint32_t group = 0; group < 4; ++group) {
    l.Chunk("MPAI", RaceWord(b, group));
    // Preset n is bit n % 32 of word n / 32. For group 1, 0x0000000F allows presets 0 to 3, and
    // 0x80000000 in the last word allows 7 * 32 + 31 = 255; the others are barred.
    l.Chunk("MPAV", group == 1 ? b.Sub().U32(0x0000000F).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0x80000000).Get()
                               : AllOnes(b));
  }
  l.Chunk("AHCM", RaceWord(b, kColorID)).Chunk("FTSM", RaceWord(b, kTextureSetID)).Chunk("DFTM", RaceWord(b, kTextureSetID));
  l.Chunk("TINI", RaceShort(b, 1)).Chunk("TINT", RaceText("Actors\\Character\\Tints\\Lips.dds")).Chunk("TINP", RaceShort(b, 1));
  // TINC, TINV and the TIRS after them make one preset: a colour, its value 0.5 and its index 7.
  // The index is given in the file and so is kept as it is, with no new number from the counter.
  l.Chunk("TIND", RaceWord(b, kColorID)).Chunk("TINC", RaceWord(b, kColorID)).Chunk("TINV", RaceWord(b, Bits(0.5f)));
  l.Chunk("TIRS", RaceShort(b, 7));
  // Female head data: one part, the morph masks at their defaults.
  l.Chunk("NAM0", "").Chunk("FNAM", "").Chunk("INDX", RaceWord(b, 0)).Chunk("HEAD", RaceWord(b, kHairID));
  for (uint32_t group = 0; group < 4; ++group) l.Chunk("MPAI", RaceWord(b, group)).Chunk("MPAV", AllOnes(b));
  l.Chunk("NAM8", RaceWord(b, kElfID)).Chunk("RNAM", RaceWord(b, kElfID));
  return l.Get();
}

// DATA is a single byte of flags, and PNAM holds the part type as a word. Type 3 is found again as
// kHair. Callers vary the flags to make a part an extra one (0x9) or one that is refused for males
// (0x5).
std::string HeadPartRecord(FixtureBuilder& b, uint32_t id, const char* name, uint8_t flags, uint32_t type) {
  return b.Record("HDPT", id, b.Text("EDID", name) + b.Sub().Chunk("DATA", std::string(1, char(flags))).Chunk("PNAM", RaceWord(b, type)).Get());
}

// The RACE group comes before the groups of the voices, slot, movement type and colour that Nord
// names, and Nord before Elf, which it names too. These links can be found only once the later
// records are read. Save must give back the same order of groups and records, since the file is
// compared as a whole.
std::string RacePlugin(FixtureBuilder& b) {
  return b.File(
      b.Group(0, CodeOf("TXST"), b.Record("TXST", kTextureSetID, b.Text("EDID", "FaceDetails") +
                                                         b.Sub().Chunk("OBND", std::string(12, '\0')).Get() + b.Sub().Chunk("DNAM", b.Sub().U16(0).Get()).Get())) +
      b.Group(0, CodeOf("HDPT"), HeadPartRecord(b, kHairID, "HairNord", 0x1, 3) + HeadPartRecord(b, kScarID, "ScarA", 0x1, 5) +
                                     HeadPartRecord(b, kSecondScarID, "ScarB", 0x1, 5)) +
      b.Group(0, CodeOf("RACE"),
              b.Record("RACE", kNordID, b.Text("EDID", "Nord") + NordSubRecords(b)) +
                  b.Record("RACE", kElfID, b.Text("EDID", "Elf") + FreshRaceSubRecords(b))) +
      b.Group(0, CodeOf("VTYP"),
              b.Record("VTYP", kMaleVoiceID, b.Text("EDID", "MaleVoice") + b.Sub().Chunk("DNAM", std::string(1, '\0')).Get()) +
                  b.Record("VTYP", kFemaleVoiceID, b.Text("EDID", "FemaleVoice") + b.Sub().Chunk("DNAM", std::string(1, '\0')).Get())) +
      b.Group(0, CodeOf("EQUP"), b.Record("EQUP", kSlotID, b.Text("EDID", "EitherHand") + b.Sub().Chunk("DATA", RaceWord(b, 1)).Get())) +
      b.Group(0, CodeOf("MOVT"),
              b.Record("MOVT", kMoveID,
                       b.Text("EDID", "NPC_Default_MT") + b.Text("MNAM", "NPC_Default") +
                           b.Sub()
                               .Chunk("SPED", RaceSpeeds(b, 50.0f))
                               .Chunk("INAM", b.Sub().U32(Bits(0.5f)).U32(0x7F7FFFFF).U32(Bits(2.0f)).Get())
                               .Get())) +
      b.Group(0, CodeOf("CLFM"), b.Record("CLFM", kColorID, b.Text("EDID", "HairBrown") + b.Sub().Chunk("CNAM", b.Sub().U32(0).Get()).Get() +
                                                      b.Sub().Chunk("FNAM", b.Sub().U32(0).Get()).Get())));
}

template <class Form>
Form* RaceForm(uint32_t id) {
  // The result is null both for an unknown ID and for a form of another class, so one ASSERT_NE
  // covers the two.
  return dynamic_cast<Form*>(QRNForm::LookupByID(id));
}

class RaceRecordRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

// Nothing between load and save changes a form, so a byte that differs comes from reading,
// resolving or writing. The checks in between are still needed, because matching bytes alone would
// not show that the values landed in the right members.
TEST_P(RaceRecordRoundTrip, AFilledAndANewRaceLoadResolveAndSaveBackByteForByte) {
  const bool big = GetParam();
  ReportCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  FixtureBuilder b(big);
  const std::string plugin = RacePlugin(b);
  data.WriteFile("Races.qdp", plugin);
  data.Select({}, "Races.qdp");
  ASSERT_TRUE(data->LoadFiles(false));

  auto* nord = RaceForm<QRNRace>(kNordID);
  ASSERT_NE(nord, nullptr);
  EXPECT_STREQ(nord->GetFullName(), "Nord");
  const RaceData& values = nord->GetRaceData();
  EXPECT_EQ(values.m_skillBoosts[0].m_skill, 6);
  EXPECT_EQ(values.m_skillBoosts[1].m_boost, -5);
  EXPECT_EQ(values.m_skillBoosts[2].m_skill, 0xFF);
  EXPECT_EQ(values.m_heights[0], 1.5f);
  EXPECT_EQ(nord->GetRaceFlags(), 0x103u);
  EXPECT_EQ(values.m_size, 2u);
  EXPECT_EQ(values.m_flags2, Bits(1.5f + 27.0f));
  EXPECT_STREQ(nord->GetSkeletonModelPath(1), "Actors\\Character\\SkeletonF.nif");
  EXPECT_STREQ(nord->GetBodyTextureModel(0).GetModelPath(), "Actors\\Character\\Body.egt");
  EXPECT_STREQ(nord->GetBehaviorGraphModel(0).GetModelPath(), "Actors\\Character\\Behaviors.hkx");
  EXPECT_STREQ(nord->GetBehaviorGraphModel(1).GetModelPath(), "");
  EXPECT_EQ(nord->GetVoiceType(0), QRNForm::LookupByID(kMaleVoiceID));
  EXPECT_EQ(nord->GetVoiceType(1), QRNForm::LookupByID(kFemaleVoiceID));
  // No fixture record has this ID. It belongs to the built-in body part data, which a test further
  // down gets from GetDefaultBodyPartData.
  EXPECT_EQ(nord->GetBodyPartData(), QRNForm::LookupByID(0x1D));
  EXPECT_EQ(nord->CountBipedObjectNames(), 2u);
  EXPECT_STREQ(nord->GetBipedObjectName(2), "Body");
  EXPECT_STREQ(VLTBipedObjectForm::GetBipedObjectName(nord, 2), "Body");
  EXPECT_STREQ(VLTBipedObjectForm::GetBipedObjectName(nord, 1), "Unnamed");
  EXPECT_TRUE(nord->IsEquipTypeAllowed(7));
  EXPECT_TRUE(nord->CanUseMeleeWeapons());
  ASSERT_EQ(nord->GetEquipSlots().size(), 1u);
  EXPECT_EQ(nord->GetEquipSlots()[0].m_form, QRNForm::LookupByID(kSlotID));
  EXPECT_EQ(nord->GetUnarmedEquipSlot(), QRNForm::LookupByID(kSlotID));
  MovementTypeSpeeds speeds;
  ASSERT_TRUE(nord->FindMovementOverride(QRNForm::LookupByID(kMoveID), &speeds));
  // Base 20 plus 10. The movement type's own last speed would be 60, so this value comes from the
  // race's SPED.
  EXPECT_EQ(speeds.m_values[10], 30.0f);
  EXPECT_EQ(nord->GetBaseMovementType(1).m_form, QRNForm::LookupByID(kMoveID));
  EXPECT_EQ(nord->GetPhonemeTargetCount(), 2u);
  EXPECT_EQ(nord->GetMorphRace().m_form, QRNForm::LookupByID(kElfID));
  EXPECT_EQ(nord->GetArmorParentRace().m_form, QRNForm::LookupByID(kElfID));
  EXPECT_TRUE(nord->IsInitialized());

  // Head data: both scars stay (an extra type), the masks, lists and tint mask resolve.
  const RaceHeadData* male = nord->GetHeadData(0);
  ASSERT_NE(male, nullptr);
  ASSERT_EQ(male->GetHeadParts().size(), 3u);
  EXPECT_EQ(nord->FindBaseHeadPart(0, VLTHeadPart::kHair), QRNForm::LookupByID(kHairID));
  EXPECT_TRUE(male->IsMorphPresetAvailable(1, 3));
  EXPECT_FALSE(male->IsMorphPresetAvailable(1, 4));
  EXPECT_TRUE(male->IsMorphPresetAvailable(1, 255));
  EXPECT_TRUE(male->IsMorphPresetAvailable(0, 100));
  EXPECT_EQ(male->GetDefaultHairColor().m_form, QRNForm::LookupByID(kColorID));
  EXPECT_EQ(male->GetDefaultFaceTextureSet().m_form, QRNForm::LookupByID(kTextureSetID));
  RaceTintMask* lips = nord->FindTintMask(1);
  ASSERT_NE(lips, nullptr);
  EXPECT_EQ(lips->GetMaskType(), 1);
  EXPECT_STREQ(RaceTintMask::GetTypeName(lips->GetMaskType()), "Lip color");
  ASSERT_EQ(lips->GetPresetCount(), 1u);
  EXPECT_EQ(lips->GetPresetIndices()[0], 7);
  ASSERT_NE(nord->GetHeadData(1), nullptr);
  // The female head data has no AHCM, and the male colour must not carry over to it.
  EXPECT_EQ(nord->GetHeadData(1)->GetDefaultHairColor().GetID(), 0u);
  // The race is a user of what it names.
  EXPECT_GE(QRNForm::LookupByID(kColorID)->GetUserCount(), 1u);

  // The new race has every default; it names no biped object.
  auto* elf = RaceForm<QRNRace>(kElfID);
  ASSERT_NE(elf, nullptr);
  EXPECT_EQ(elf->GetRaceData(), RaceData{});
  EXPECT_EQ(capture.Count("Race 'Elf' needs to have at least one Biped Object Name in the editor."), 1);
  EXPECT_EQ(capture.Count("Race 'Nord' needs"), 0);
  // The three texts are parts of the messages for links that fail, so zero means that no such
  // failure was reported for either race.
  EXPECT_EQ(capture.Count("Could not find"), 0);
  EXPECT_EQ(capture.Count("Unable to find"), 0);
  EXPECT_EQ(capture.Count("cannot be used"), 0);

  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Races.qdp");
  EXPECT_EQ(saved.size(), plugin.size());
  // Comparing inside EXPECT_TRUE keeps two binary files out of the failure output; FirstDifference
  // tells where they part.
  EXPECT_TRUE(saved == plugin) << FirstDifference(saved, plugin);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, RaceRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

namespace {

constexpr uint32_t kExtraID = 0x920, kFemaleOnlyID = 0x921, kSecondHairID = 0x922, kMissingID = 0x9FF, kPresetNPCID = 0x923,
                   kHeadRaceID = 0x930;

// A race whose head data names parts the initialisation refuses and a tint
// mask whose preset colours lack indices, one colour missing.
std::string HeadDataPlugin(FixtureBuilder& b) {
  Layout l = b.Sub();
  // The tint counter starts at 3. The presets below have no TIRS, so they get their numbers from
  // it.
  l.Chunk("TINL", RaceShort(b, 3)).Chunk("NAM0", "").Chunk("MNAM", "");
  // The order counts: HairNord comes before HairLong, so the first hair is the one that stays.
  // ScarA stands last, after the refused and missing parts, to show that one bad part does not end
  // the pass.
  for (uint32_t id : {kHairID, kSecondHairID, kExtraID, kFemaleOnlyID, kMissingID, kScarID}) l.Chunk("HEAD", RaceWord(b, id));
  l.Chunk("RPRM", RaceWord(b, kMissingID)).Chunk("AHCM", RaceWord(b, kMissingID)).Chunk("FTSM", RaceWord(b, kMissingID));
  l.Chunk("TINI", RaceShort(b, 2)).Chunk("TINT", RaceText("Cheeks.dds"));
  // The missing colour comes first, with the value 0.1. If the colour alone were dropped, 0.1
  // would slide onto the next colour and the remaining values would be shifted.
  l.Chunk("TINC", RaceWord(b, kMissingID)).Chunk("TINV", RaceWord(b, Bits(0.1f)));
  l.Chunk("TINC", RaceWord(b, kColorID)).Chunk("TINV", RaceWord(b, Bits(0.2f)));
  l.Chunk("TINC", RaceWord(b, kColorID)).Chunk("TINV", RaceWord(b, Bits(0.3f)));
  return b.File(
      b.Group(0, CodeOf("HDPT"), HeadPartRecord(b, kHairID, "HairNord", 0x1, 3) + HeadPartRecord(b, kScarID, "ScarA", 0x1, 5) +
                                     HeadPartRecord(b, kSecondHairID, "HairLong", 0x1, 3) +
                                     HeadPartRecord(b, kExtraID, "HairExtra", 0x9, 0) +
                                     HeadPartRecord(b, kFemaleOnlyID, "Braids", 0x5, 0)) +
      b.Group(0, CodeOf("RACE"), b.Record("RACE", kHeadRaceID, b.Text("EDID", "Breton") + l.Get())) +
      b.Group(0, CodeOf("CLFM"), b.Record("CLFM", kColorID, b.Text("EDID", "HairBrown") + b.Sub().Chunk("CNAM", b.Sub().U32(0).Get()).Get() +
                                                      b.Sub().Chunk("FNAM", b.Sub().U32(0).Get()).Get())));
}

}  // namespace

TEST(RaceHeadData, InitialisationDropsWhatIsMissingOrRefusedAndNumbersTheTintPresets) {
  // The capture is opened before LoadFiles, because the messages checked below come up while the
  // plugin is loaded and initialised.
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  data.WriteFile("Heads.qdp", HeadDataPlugin(b));
  data.Select({}, "Heads.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* race = RaceForm<QRNRace>(kHeadRaceID);
  ASSERT_NE(race, nullptr);
  const RaceHeadData* male = race->GetHeadData(0);
  ASSERT_NE(male, nullptr);
  // The second hair goes silently, the extra and the female-only part with their messages, the missing one too.
  ASSERT_EQ(male->GetHeadParts().size(), 2u);
  EXPECT_EQ(male->GetHeadParts()[0].m_form, QRNForm::LookupByID(kHairID));
  EXPECT_EQ(male->GetHeadParts()[1].m_form, QRNForm::LookupByID(kScarID));
  EXPECT_EQ(capture.Count("HairLong"), 0);
  EXPECT_EQ(capture.Count("Default hair part HairExtra (00000920) for Race 'Breton' (00000930) is an extra part and cannot be used."), 1);
  EXPECT_EQ(capture.Count("Default hair part Braids (00000921) for Race 'Breton' (00000930) is not valid for gender Male and cannot be used."), 1);
  EXPECT_EQ(capture.Count("Could not find head part (000009FF) for race 'Breton' (00000930)."), 1);
  EXPECT_EQ(capture.Count("Unable to find preset NPC (000009FF) on 'Breton' (00000930)"), 1);
  EXPECT_EQ(capture.Count("Unable to find hair color form (000009FF) on 'Breton' (00000930)"), 1);
  EXPECT_EQ(capture.Count("Unable to find complexion texture set (000009FF) on 'Breton' (00000930)"), 1);
  EXPECT_EQ(capture.Count("Unable to find color form (000009FF) on 'Breton' (00000930)"), 1);
  EXPECT_TRUE(male->GetPresetNPCs().empty());
  EXPECT_TRUE(male->GetHairColors().empty());
  // The missing colour took its value along; the two left are numbered from the counter.
  RaceTintMask* cheeks = race->FindTintMask(2);
  ASSERT_NE(cheeks, nullptr);
  ASSERT_EQ(cheeks->GetPresetCount(), 2u);
  EXPECT_EQ(cheeks->GetPresetDefaults(), (std::vector<float>{0.2f, 0.3f}));
  // The counter is raised before each use: 3 becomes 4 for the first preset and 5 for the second,
  // where it stays. The dropped preset used up no number.
  EXPECT_EQ(cheeks->GetPresetIndices(), (std::vector<uint16_t>{4, 5}));
  EXPECT_EQ(race->GetTintIndexCounter(), 5);
  // Saving writes the numbers, so a reload keeps them.
  const std::string saved = world_record_test::SavedSubRecords(*race);
  const std::string presets = b.Sub()
                                  .Chunk("TINC", RaceWord(b, kColorID)).Chunk("TINV", RaceWord(b, Bits(0.2f))).Chunk("TIRS", RaceShort(b, 4))
                                  .Chunk("TINC", RaceWord(b, kColorID)).Chunk("TINV", RaceWord(b, Bits(0.3f))).Chunk("TIRS", RaceShort(b, 5))
                                  .Get();
  EXPECT_NE(saved.find(presets), std::string::npos);
  EXPECT_NE(saved.find(b.Sub().Chunk("TINL", RaceShort(b, 5)).Get()), std::string::npos);

  // A copy is the same race and joins the user lists; each change makes it differ. (Editor
  // IDs are unique, so copies without one are compared with each other.)
  QRNRace copy;
  copy.CopyForm(race);
  QRNRace reference;
  reference.CopyForm(race);
  copy.SetEditorID("");
  reference.SetEditorID("");
  EXPECT_FALSE(copy.IsDifferentForm(&reference));
  EXPECT_FALSE(reference.IsDifferentForm(&copy));
  const QRNFormList* users = QRNForm::LookupByID(kHairID)->GetUsers();
  ASSERT_NE(users, nullptr);
  bool copyIsUser = false;
  for (uint32_t i = 0; i < users->GetSize(); ++i) copyIsUser = copyIsUser || (*users)[i] == &copy;
  EXPECT_TRUE(copyIsUser);
  // PNAM 0 and 5.0 count the same.
  copy.SetPNAMValue(5.0f);
  EXPECT_FALSE(copy.IsDifferentForm(&reference));
  // Each entry alters one thing, and IsDifferentForm must notice it by itself. Some work on
  // defaults: the record has no morph masks, so bit 9 of group 2 starts out set, and it has no
  // female head data, so setting the hair colour has to create it.
  const std::vector<std::pair<const char*, std::function<void(QRNRace&)>>> changes = {
      {"height", [](QRNRace& r) { r.SetHeight(1, 1.25f); }},
      {"biped name", [](QRNRace& r) { r.SetBipedObjectName(5, "Amulet"); }},
      {"equip types", [](QRNRace& r) { r.SetEquipTypeAllowed(3, false); }},
      {"morph preset", [](QRNRace& r) { r.SetMorphPresetBit(0, 2, 9, false); }},
      {"tint value", [](QRNRace& r) { r.FindTintMask(2)->GetPresetDefaults()[1] = 0.9f; }},
      {"tint index", [](QRNRace& r) { r.FindTintMask(2)->GetPresetIndices()[0] = 40; }},
      {"head part", [](QRNRace& r) { r.RemoveHeadPart(0, QRNForm::LookupByID(kScarID)); }},
      {"female head data", [](QRNRace& r) { r.SetDefaultHairColor(1, QRNForm::LookupByID(kColorID)); }},
      {"UNAM", [](QRNRace& r) { r.SetUNAMValue(4.0f); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // Each change is made to a copy of its own. With one shared copy, an earlier change would keep
    // it different and hide a later one that goes unnoticed.
    QRNRace changed;
    changed.CopyForm(race);
    changed.SetEditorID("");
    change(changed);
    EXPECT_TRUE(changed.IsDifferentForm(&reference));
  }

  // A deleted colour leaves the head data: the tint presets go with their values and indices.
  QRNForm* color = QRNForm::LookupByID(kColorID);
  // The record gives no default hair colour, so one is set first to have something for the removal
  // to clear.
  copy.SetDefaultHairColor(0, color);
  copy.RemoveFormReferences(color);
  EXPECT_EQ(copy.GetHeadData(0)->GetDefaultHairColor().m_form, nullptr);
  // Both presets used this colour, so none is left, but the mask itself stays and can still be
  // found.
  EXPECT_EQ(copy.FindTintMask(2)->GetPresetCount(), 0u);
  EXPECT_TRUE(copy.FindTintMask(2)->GetPresetIndices().empty());
  copy.RemoveFormReferences(QRNForm::LookupByID(kHairID));
  EXPECT_FALSE(copy.HasHeadPart(0, QRNForm::LookupByID(kHairID)));
  EXPECT_TRUE(copy.HasHeadPart(0, QRNForm::LookupByID(kScarID)));
}

TEST(RaceHeadData, ACheckInReportsWhatTheRaceNamesAndADeletionClearsEveryFieldNamingIt) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  data.WriteFile("Races.qdp", RacePlugin(b));
  data.Select({}, "Races.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* nord = RaceForm<QRNRace>(kNordID);
  ASSERT_NE(nord, nullptr);
  // Checked in alone, the race names forms that are not checked in: each is reported once.
  QRNFormList none;
  // The empty list stands for the forms checked in along with the race. The result is false when
  // the race names a form that is not in it.
  EXPECT_FALSE(nord->CheckFormReferences(&none));
  QXString report;
  nord->ReportFormReferences(&none, report);
  const std::string text = report.c_str();
  // The texts tie each form to the role it has in the race: Elf is listed twice, as morph race and
  // as armor parent race. The name given is the editor ID, so the movement type appears as
  // NPC_Default_MT and not by its MNAM text NPC_Default.
  for (const char* offender : {"VoiceType (00000900) 'MaleVoice', ", "VoiceType (00000901) 'FemaleVoice', ",
                               "head part (00000904) 'HairNord', ", "texture set (00000907) 'FaceDetails', ",
                               "DefHairColor (00000908) 'HairBrown', ", "equip slot (00000902) 'EitherHand', ",
                               "base movetype (00000903) 'NPC_Default_MT', ", "morph race (00000911) 'Elf', ",
                               "armor parent race (00000911) 'Elf', "}) {
    EXPECT_NE(text.find(offender), std::string::npos) << offender << " in " << text;
  }
  QRNForm* movement = QRNForm::LookupByID(kMoveID);
  // One call has to clear both base movement types and drop the whole override entry, speeds
  // included, rather than leave an entry without a type.
  nord->RemoveFormReferences(movement);
  EXPECT_EQ(nord->GetBaseMovementType(0).m_form, nullptr);
  EXPECT_EQ(nord->GetBaseMovementType(1).m_form, nullptr);
  EXPECT_EQ(nord->GetMovementOverrideCount(), 0u);
  QRNForm* slot = QRNForm::LookupByID(kSlotID);
  nord->RemoveFormReferences(slot);
  EXPECT_TRUE(nord->GetEquipSlots().empty());
  EXPECT_EQ(nord->GetUnarmedEquipSlot(), nullptr);
  nord->RemoveFormReferences(QRNForm::LookupByID(kMaleVoiceID));
  EXPECT_EQ(nord->GetVoiceType(0), nullptr);
  EXPECT_EQ(nord->GetVoiceType(1), QRNForm::LookupByID(kFemaleVoiceID));
  nord->RemoveFormReferences(QRNForm::LookupByID(kElfID));
  EXPECT_FALSE(nord->GetMorphRace().IsSet());
  EXPECT_FALSE(nord->GetArmorParentRace().IsSet());
  QRNForm* textureSet = QRNForm::LookupByID(kTextureSetID);
  // The male head data names this set twice, in the list through FTSM and as the default through
  // DFTM, and both must go.
  nord->RemoveFormReferences(textureSet);
  EXPECT_FALSE(nord->GetHeadData(0)->GetDefaultFaceTextureSet().IsSet());
  EXPECT_TRUE(nord->GetHeadData(0)->GetFaceTextureSets().empty());
}

TEST(RaceHeadData, PresetNPCsGetThePresetFaceFlagAndSettersKeepTheListsClean) {
  QRNRace race;
  QRNNPC npc;
  race.AddRacePreset(0, &npc);
  ASSERT_NE(race.GetHeadData(0), nullptr);
  EXPECT_EQ(race.GetHeadData(0)->GetPresetNPCs().size(), 1u);
  uint16_t counter = 0;
  // InitItem is called on the head data directly, with a counter of the test's own, since this
  // race is not loaded from a file. The preset flag on the NPC is checked once that has run.
  race.GetHeadData(0)->InitItem(&race, 0, counter);
  EXPECT_NE(npc.GetActorBaseFlags() & QRNActorBase::kFlagPresetFace, 0u);
  // A null default creates no head data.
  race.SetDefaultFaceTextureSet(1, nullptr);
  EXPECT_EQ(race.GetHeadData(1), nullptr);
  EXPECT_FALSE(race.AddHeadPart(0, nullptr));
  VLTHeadPart hair;
  hair.SetPartType(VLTHeadPart::kHair);
  VLTHeadPart otherHair;
  otherHair.SetPartType(VLTHeadPart::kHair);
  EXPECT_TRUE(race.AddHeadPart(0, &hair));
  // The return value tells whether the part was added: a null and a part already in the list both
  // give false.
  EXPECT_FALSE(race.AddHeadPart(0, &hair));
  // The replacement goes by part type: both parts are hair, so otherHair takes the place of hair
  // instead of joining it.
  EXPECT_TRUE(race.ReplaceHeadPart(0, &otherHair));
  EXPECT_FALSE(race.HasHeadPart(0, &hair));
  EXPECT_EQ(race.FindBaseHeadPart(0, VLTHeadPart::kHair), &otherHair);
  EXPECT_EQ(race.GetHeadPartModel(0, 0), static_cast<QRNModel*>(&otherHair));
  EXPECT_EQ(race.GetHeadPartModel(0, 1), nullptr);
  RaceHeadData empty;
  EXPECT_FALSE(empty.HasAnyData());
  EXPECT_TRUE(race.GetHeadData(0)->HasAnyData());
  // race was declared first and is destroyed last, so it has to let go of the NPC and the head
  // part while they still exist; otherwise it would be left with pointers to destroyed objects.
  race.RemoveFormReferences(&npc);
  race.RemoveFormReferences(&otherHair);
  EXPECT_TRUE(race.GetHeadData(0)->GetPresetNPCs().empty());
}

TEST(RaceHeadData, InitialisationReportsEveryFormItCannotFindAndLeavesTheFieldEmpty) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // None of the IDs 0x9F1 to 0x9FF has a record. The second word of DNAM is 0, which names no
  // female armor at all, so just the male one is reported. A separate ID for each field ties every
  // message to the field it came from. SNMV alone stands for the base movement types.
  const std::string orc = b.Sub()
                              .Chunk("VTCK", b.Sub().U32(0x9F1).U32(0x9F2).Get())
                              .Chunk("DNAM", b.Sub().U32(0x9F3).U32(0).Get())
                              .Chunk("GNAM", RaceWord(b, 0x9F4))
                              .Chunk("NAM4", RaceWord(b, 0x9F5))
                              .Chunk("NAM5", RaceWord(b, 0x9F6))
                              .Chunk("NAM7", RaceWord(b, 0x9F7))
                              .Chunk("ONAM", RaceWord(b, 0x9F8))
                              .Chunk("LNAM", RaceWord(b, 0x9F9))
                              .Chunk("MTYP", RaceWord(b, 0x9FA))
                              .Chunk("SPED", RaceSpeeds(b, 1.0f))
                              .Chunk("QNAM", RaceWord(b, 0x9FB))
                              .Chunk("UNES", RaceWord(b, 0x9FC))
                              .Chunk("SNMV", RaceWord(b, 0x9FD))
                              .Chunk("NAM8", RaceWord(b, 0x9FE))
                              .Chunk("RNAM", RaceWord(b, 0x9FF))
                              .Get();
  data.WriteFile("Orcs.qdp", b.File(b.Group(0, CodeOf("RACE"), b.Record("RACE", 0x940, b.Text("EDID", "Orc") + orc))));
  data.Select({}, "Orcs.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* race = RaceForm<QRNRace>(0x940);
  ASSERT_NE(race, nullptr);
  for (const char* message : {
           "Race 'Orc' needs to have at least one Biped Object Name in the editor.",
           "Could not find male voice type (000009F1) for race 'Orc' (00000940).",
           "Could not find female voice type (000009F2) for race 'Orc' (00000940).",
           "Could not find male decapitate armor (000009F3) for race 'Orc' (00000940).",
           "BodyPartData (000009F4) not found in InitItem for Creature (00000940) 'Orc'.",
           "Could not find blood material (000009F5) for race 'Orc' (00000940).",
           "Could not find blood impact data set (000009F6) for race 'Orc' (00000940).",
           "Could not find decapitate blood Art Object (000009F7) in init for race 'Orc' (00000940).",
           "Could not find corpse open sound (000009F8) in init for race 'Orc' (00000940).",
           "Could not find corpse close sound (000009F9) in init for race 'Orc' (00000940).",
           "Unable to find move type (000009FA) for speed overrides on 'Orc' (00000940)",
           "Unable to find equip slot (000009FB) on 'Orc' (00000940)",
           "Unable to find unarmed equip slot (000009FC) on 'Orc' (00000940)",
           "Could not find base movement type (000009FD) in init for race 'Orc' (00000940).",
           "Could not find morph race (000009FE) in init for race 'Orc' (00000940).",
           "Could not find armor parent race (000009FF) in init for race 'Orc' (00000940).",
       }) {
    EXPECT_EQ(capture.Count(message), 1) << message;
  }
  // A missing voice type leaves the field empty rather than the built-in default.
  EXPECT_EQ(race->GetVoiceType(0), nullptr);
  EXPECT_FALSE(race->GetVoiceTypeSlot(0).IsSet());
  EXPECT_EQ(race->GetMovementOverrideCount(), 0u);
  EXPECT_TRUE(race->GetEquipSlots().empty());
  EXPECT_EQ(race->GetUnarmedEquipSlot(), nullptr);
  // Without body part data of its own the race saves the built-in one's ID.
  EXPECT_EQ(race->GetBodyPartData(), QRNForm::LookupByID(0x1D));
  const std::string saved = world_record_test::SavedSubRecords(*race);
  EXPECT_NE(saved.find(b.Sub().Chunk("GNAM", RaceWord(b, 0x1D)).Get()), std::string::npos);
  // A form that cannot be found does not stop the initialisation; the race still ends up marked as
  // initialised.
  EXPECT_TRUE(race->IsInitialized());
}

TEST(RaceRecords, ARaceReadInOneByteOrderIsWrittenInTheOtherFieldByField) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "read big-endian" : "read little-endian");
    // The race is read from bytes of one order and saved in the other. The expected bytes come
    // from the same NordSubRecords with the other builder, so a field swapped at the wrong width,
    // or not at all, shows up.
    FixtureBuilder read(big);
    FixtureBuilder written(!big);
    QRNRace race;
    // The forms that the record names are not loaded here, so their IDs have to pass through
    // loading and saving as plain numbers.
    ASSERT_TRUE(LoadOneRecord("RACE", NordSubRecords(read), race, big));
    // The other order's file has no TINL: the counter is never written for it.
    const std::string expected = NordSubRecords(written);
    const std::string saved = world_record_test::SavedSubRecords(race, !big);
    if (big) {
      // Read big-endian, the counter was never stored; written little-endian it stays out too.
      const std::string tintCounter = written.Sub().Chunk("TINL", RaceShort(written, 3)).Get();
      std::string withoutCounter = expected;
      // The search has to succeed, as erase throws std::out_of_range for npos. It does, because
      // the little-endian builder wrote this very TINL into the expected bytes.
      withoutCounter.erase(withoutCounter.find(tintCounter), tintCounter.size());
      EXPECT_TRUE(saved == withoutCounter) << FirstDifference(saved, withoutCounter);
    } else {
      EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
    }
  }
}

TEST(RaceRecords, ARaceReadAgainAfterFreeingHoldsOnlyTheNewRecord) {
  // A plugin's record of a race the master defined is read into the same form once it is freed.
  FixtureBuilder b(false);
  QRNRace race;
  ASSERT_TRUE(LoadOneRecord("RACE", NordSubRecords(b), race));
  // The form is freed and set up again before the second load. Entries left over from the first
  // would double the lists: two equip slots instead of one, six head parts instead of three.
  race.FreeFormData();
  race.InitFormData();
  ASSERT_TRUE(LoadOneRecord("RACE", NordSubRecords(b), race));
  EXPECT_EQ(race.GetEquipSlots().size(), 1u);
  EXPECT_EQ(race.GetMovementOverrideCount(), 1u);
  EXPECT_EQ(race.GetPhonemeTargetCount(), 2u);
  ASSERT_NE(race.GetHeadData(0), nullptr);
  EXPECT_EQ(race.GetHeadData(0)->GetHeadParts().size(), 3u);
  EXPECT_EQ(race.GetHeadData(0)->GetTintMaskCount(), 1u);
  EXPECT_TRUE(world_record_test::SavedSubRecords(race) == NordSubRecords(b));
  race.FreeFormData();
  race.InitFormData();
  // This time a full record is followed by a nearly bare one, so a value left over from Nord
  // cannot be hidden by the same value being read again.
  ASSERT_TRUE(LoadOneRecord("RACE", FreshRaceSubRecords(b), race));
  EXPECT_EQ(race.GetHeadData(0), nullptr);
  EXPECT_EQ(race.CountBipedObjectNames(), 0u);
  EXPECT_EQ(race.GetPhonemeTargetCount(), 0u);
  EXPECT_EQ(race.GetRaceData(), RaceData{});
}

TEST(RaceRecords, TheBodyPartDataARaceNamesIsResolvedToThatFormAndOtherwiseTheBuiltInOne) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // Giant names a real BPTD record, Troll names 0x960, which exists but is the race Giant, and Imp
  // has no GNAM at all.
  const std::string races = b.Record("RACE", 0x960, b.Text("EDID", "Giant") + b.Sub().Chunk("GNAM", RaceWord(b, 0x970)).Get()) +
                            b.Record("RACE", 0x961, b.Text("EDID", "Troll") + b.Sub().Chunk("GNAM", RaceWord(b, 0x960)).Get()) +
                            b.Record("RACE", 0x962, b.Text("EDID", "Imp"));
  const std::string parts = b.Record("BPTD", 0x970, b.Text("EDID", "GiantBodyPartData"));
  data.WriteFile("Giants.qdp", b.File(b.Group(0, CodeOf("RACE"), races) + b.Group(0, CodeOf("BPTD"), parts)));
  data.Select({}, "Giants.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* giant = RaceForm<QRNRace>(0x960);
  auto* troll = RaceForm<QRNRace>(0x961);
  auto* imp = RaceForm<QRNRace>(0x962);
  ASSERT_NE(giant, nullptr);
  ASSERT_NE(troll, nullptr);
  ASSERT_NE(imp, nullptr);
  VLTBodyPartData* builtIn = VLTBodyPartData::GetDefaultBodyPartData();
  ASSERT_NE(builtIn, nullptr);
  EXPECT_EQ(builtIn->GetFormID(), 0x1Du);
  auto* own = dynamic_cast<VLTBodyPartData*>(giant->GetBodyPartData());
  ASSERT_NE(own, nullptr);
  EXPECT_STREQ(own->GetFormEditorID(), "GiantBodyPartData");
  // A race named where body part data belongs is refused: the troll falls back to the built-in data.
  EXPECT_EQ(capture.Count("BodyPartData (00000960) not found in InitItem for Creature (00000961) 'Troll'."), 1);
  EXPECT_EQ(troll->GetBodyPartData(), builtIn);
  EXPECT_EQ(imp->GetBodyPartData(), builtIn);
  EXPECT_NE(world_record_test::SavedSubRecords(*giant).find(b.Sub().Chunk("GNAM", RaceWord(b, 0x970)).Get()),
            std::string::npos);
  // Setting and clearing it.
  imp->SetBodyPartData(own);
  EXPECT_EQ(imp->GetBodyPartData(), own);
  // Null does not read back as null: with no form of its own, the race answers with the built-in
  // data.
  imp->SetBodyPartData(nullptr);
  EXPECT_EQ(imp->GetBodyPartData(), builtIn);
  // A copy of a race without body part data names the built-in data itself.
  QRNRace copy;
  copy.CopyForm(imp);
  copy.SetEditorID("");
  EXPECT_EQ(copy.GetBodyPartData(), builtIn);
  EXPECT_NE(world_record_test::SavedSubRecords(copy).find(b.Sub().Chunk("GNAM", RaceWord(b, 0x1D)).Get()),
            std::string::npos);
  // Copying onto a form that already holds data must replace its link to the built-in data with
  // the one that Giant names.
  copy.CopyForm(giant);
  copy.SetEditorID("");
  EXPECT_EQ(copy.GetBodyPartData(), own);
}
