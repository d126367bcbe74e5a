// The character forms' records (keywords, actions, location reference
// types, classes, head parts, eyes, idle markers, voice types, equip slots,
// relationships, association types and movement types): one plugin holding
// each, loaded through the data handler, resolved and saved back byte for
// byte in both byte orders.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNEyes.h"
#include "QRNShared/QRNForms/Character/VLTAction.h"
#include "QRNShared/QRNForms/Character/VLTAssociationType.h"
#include "QRNShared/QRNForms/Character/VLTEquipSlot.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Character/VLTIdleMarker.h"
#include "QRNShared/QRNForms/Character/VLTMovementType.h"
#include "QRNShared/QRNForms/Character/VLTRelationship.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/World/VLTLocationRefType.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/ExportTextFile.h"
#include "QXSystem/QXFile.h"

namespace {

// The constants serve both as the records' own IDs and as the references between them, so changing
// one here moves both ends together.
constexpr uint32_t kKeywordID = 0x8A0, kRefTypeID = 0x8A1, kJumpID = 0x8A2, kRunID = 0x8A3, kTextureSetID = 0x8A4,
                   kClassID = 0x8A5, kHairID = 0x8A6, kHairExtraID = 0x8A7, kEyesID = 0x8A8, kLydiaID = 0x8A9,
                   kRaceListID = 0x8AA, kJonID = 0x8AB, kIdleMarkerID = 0x8AC, kVoiceID = 0x8AD,
                   kEitherHandID = 0x8AE, kColorID = 0x8AF, kLeftHandID = 0x8B0, kRelationshipID = 0x8B1,
                   kSpouseID = 0x8B2, kMovementID = 0x8B3;

std::string CharacterWord(FixtureBuilder& b, uint32_t value) { return b.Sub().U32(value).Get(); }
// The model data a model without textures writes.
std::string CharacterModelData(FixtureBuilder& b) { return b.Sub().Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get()).Get(); }
// Copying the text into a string drops its terminating zero, so it is added back; the zero is part
// of the sub-record's bytes.
std::string CharacterText(const char* text) { return std::string(text) + std::string(1, '\0'); }

// An NPC as its class writes it, with the given actor flags.
std::string KeptNPC(FixtureBuilder& b, uint32_t id, const char* name, uint32_t flags) {
  // The NPCs are here as the two ends of the relationship, but the whole file is compared after
  // the save. They must therefore already hold the sub-records and the record flag that their
  // class writes, or the bytes would differ.
  return b.Record("NPC_", id, b.Text("EDID", name) + FreshNPCSubRecords(b, flags), kNPCNoHealthRecordFlag);
}

// The 36 bytes are a leading word, teaching skill 5, training level 50, eighteen skill weights,
// the bleedout float, 60 voice points and four closing bytes. The explicit string lengths are
// needed because the last block ends in a zero byte.
std::string ClassData36(FixtureBuilder& b) {
  std::string weights;
  // The weights run from 0 to 10 and start again, so byte 1 holds 1 and byte 11 holds 0.
  // Neighbouring bytes differ, and a shifted read would show.
  for (int i = 0; i < 18; ++i) weights.push_back(char(i % 11));
  return b.Sub().U32(0xA1B2C3D4).Get() + std::string("\x05\x32", 2) + weights +
         b.Sub().U32(world_record_test::Bits(0.25f)).U32(60).Get() + std::string("\x03\x02\x01\x00", 4);
}

// The speeds climb from 50 to 60 in steps of one, so a value tells its position; the eleventh is
// 60.
std::string MovementSpeeds(FixtureBuilder& b) {
  Layout l = b.Sub();
  for (int i = 0; i < 11; ++i) l.U32(world_record_test::Bits(50.0f + float(i)));
  return l.Get();
}

// The plugin; the keyword kinds carry their colour only in little-endian files.
std::string CharacterPlugin(FixtureBuilder& b) {
  const bool big = b.IsBig();
  // The type is taken as an array of five characters, four letters and the terminator, so a code
  // of another length does not compile.
  auto keyword = [&](const char (&type)[5], uint32_t id, const char* name, uint32_t color) {
    // CNAM is left out in big-endian because the keyword classes do not write it there. With it,
    // the saved file would come out shorter than this one.
    return b.Record(type, id, b.Text("EDID", name) + (big ? std::string() : b.Sub().Chunk("CNAM", CharacterWord(b, color)).Get()));
  };
  // The order of groups, records and sub-records is the order in which the save writes them, so
  // moving one breaks the byte comparison. Several references point forward: the hair names a race
  // list and a colour from later groups, and EitherHand names LeftHand, the record after it. They
  // can be resolved only once the whole file has been read.
  return b.File(
      b.Group(0, CodeOf("KYWD"), keyword("KYWD", kKeywordID, "KeyRed", 0x000000FF)) +
      b.Group(0, CodeOf("LCRT"), keyword("LCRT", kRefTypeID, "Boss", 0x0000FF00)) +
      b.Group(0, CodeOf("AACT"), keyword("AACT", kJumpID, "ActionJump", 0xFFFFFFFF) +
                                     keyword("AACT", kRunID, "ActionRun", 0xFFFFFFFF)) +
      b.Group(0, CodeOf("TXST"), b.Record("TXST", kTextureSetID, b.Text("EDID", "HairTextures") +
                                                         b.Sub().Chunk("OBND", std::string(12, '\0')).Get() + b.Sub().Chunk("DNAM", b.Sub().U16(0).Get()).Get())) +
      b.Group(0, CodeOf("CLAS"),
              b.Record("CLAS", kClassID,
                       b.Text("EDID", "Warrior") + b.Text("FULL", "Warrior") + b.Text("DESC", "Fights.") +
                           b.Text("ICON", "Menus\\Warrior.dds") + b.Sub().Chunk("DATA", ClassData36(b)).Get())) +
      b.Group(0, CodeOf("HDPT"),
              b.Record("HDPT", kHairID,
                       b.Text("EDID", "HairBase") + b.Text("FULL", "Braids") + b.Text("MODL", "Hair\\Base.nif") + CharacterModelData(b) +
                           b.Sub()
                               .Chunk("DATA", std::string("\x03", 1))
                               .Chunk("PNAM", CharacterWord(b, 3))
                               .Chunk("HNAM", CharacterWord(b, kHairExtraID))
                               .Chunk("NAM0", CharacterWord(b, 1))
                               .Chunk("NAM1", CharacterText("Hair\\Base.tri"))
                               .Chunk("TNAM", CharacterWord(b, kTextureSetID))
                               .Chunk("CNAM", CharacterWord(b, kColorID))
                               .Chunk("RNAM", CharacterWord(b, kRaceListID))
                               .Get()) +
                  b.Record("HDPT", kHairExtraID,
                           b.Text("EDID", "HairExtra") +
                               b.Sub().Chunk("DATA", std::string("\x0B", 1)).Chunk("PNAM", CharacterWord(b, 3)).Get())) +
      b.Group(0, CodeOf("EYES"),
              b.Record("EYES", kEyesID,
                       b.Text("EDID", "EyeBlue") + b.Text("FULL", "Blue") + b.Text("ICON", "Eyes\\Blue.dds") +
                           b.Sub().Chunk("DATA", std::string("\x06", 1)).Get())) +
      b.Group(0, CodeOf("NPC_"), KeptNPC(b, kLydiaID, "Lydia", 0x21) + KeptNPC(b, kJonID, "Jon", 0x20)) +
      b.Group(0, CodeOf("IDLM"),
              b.Record("IDLM", kIdleMarkerID,
                       b.Text("EDID", "IdleLean") +
                           b.Sub().Chunk("OBND", std::string(12, '\0')).Chunk("IDLF", std::string("\x10", 1)).Get() +
                           b.Text("MODL", "Markers\\Lean.nif") + CharacterModelData(b))) +
      b.Group(0, CodeOf("FLST"), b.Record("FLST", kRaceListID, b.Text("EDID", "HairRaces"))) +
      b.Group(0, CodeOf("VTYP"),
              b.Record("VTYP", kVoiceID, b.Text("EDID", "FemaleEven") + b.Sub().Chunk("DNAM", std::string("\x03", 1)).Get())) +
      b.Group(0, CodeOf("EQUP"),
              b.Record("EQUP", kEitherHandID,
                       b.Text("EDID", "EitherHand") +
                           b.Sub().Chunk("PNAM", CharacterWord(b, kLeftHandID)).Chunk("DATA", CharacterWord(b, 1)).Get()) +
                  b.Record("EQUP", kLeftHandID, b.Text("EDID", "LeftHand") + b.Sub().Chunk("DATA", CharacterWord(b, 0)).Get())) +
      b.Group(0, CodeOf("RELA"),
              b.Record("RELA", kRelationshipID,
                       b.Text("EDID", "LydiaJon") +
                           b.Sub().Chunk("DATA", b.Sub().U32(kLydiaID).U32(kJonID).U32(0x80000007).U32(kSpouseID).Get()).Get())) +
      b.Group(0, CodeOf("ASTP"),
              b.Record("ASTP", kSpouseID,
                       b.Text("EDID", "Spouse") + b.Text("MPRT", "Husband") + b.Text("FPRT", "Wife") +
                           b.Text("MCHT", "Husband") + b.Sub().Chunk("DATA", CharacterWord(b, 1)).Get())) +
      b.Group(0, CodeOf("MOVT"),
              b.Record("MOVT", kMovementID,
                       b.Text("EDID", "NPC_Default_MT") + b.Text("MNAM", "NPC_Default") +
                           b.Sub()
                               .Chunk("SPED", MovementSpeeds(b))
                               .Chunk("INAM", b.Sub().U32(world_record_test::Bits(0.5f)).U32(0x7F7FFFFF).U32(world_record_test::Bits(2.0f)).Get())
                               .Get())) +
      b.Group(0, CodeOf("CLFM"), b.Record("CLFM", kColorID, b.Text("EDID", "HairRed") + b.Sub().Chunk("CNAM", b.Sub().U32(0).Get()).Get() +
                                                      b.Sub().Chunk("FNAM", b.Sub().U32(0).Get()).Get())));
}

template <class Form>
Form* CharacterForm(uint32_t id) {
  // Gives null when the ID is unknown and also when it belongs to a form of another class, so a
  // null check on the result covers both.
  return dynamic_cast<Form*>(QRNForm::LookupByID(id));
}

// The parameter is true for a big-endian plugin.
class CharacterRecordRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

// Loads the plugin, checks the resolved forms, asks the relationship's list and export functions
// for their text, then saves and compares. Because the save comes last, it also shows that the
// queries in between changed nothing that is written.
TEST_P(CharacterRecordRoundTrip, EveryRecordLoadsResolvesAndSavesBackByteForByte) {
  const bool big = GetParam();
  // Set up before the load so that the counts near the end cover the reports made while reading
  // and resolving.
  ReportCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);  // the records' version-control words are written back
  FixtureBuilder b(big);
  const std::string plugin = CharacterPlugin(b);
  data.WriteFile("Characters.qdp", plugin);
  data.Select({}, "Characters.qdp");
  // The action counter belongs to the class and not to this load, so the test measures how far it
  // rises and expects no fixed total.
  const uint32_t actionsBefore = VLTAction::GetActionCount();
  ASSERT_TRUE(data->LoadFiles(false));

  ASSERT_NE(CharacterForm<VLTKeyword>(kKeywordID), nullptr);
  // The big-endian plugin has no CNAM, so the keyword keeps the unset colour, 0xFFFFFFFF.
  EXPECT_EQ(CharacterForm<VLTKeyword>(kKeywordID)->GetColor(), big ? 0xFFFFFFFFu : 0x000000FFu);
  ASSERT_NE(CharacterForm<VLTLocationRefType>(kRefTypeID), nullptr);
  EXPECT_EQ(CharacterForm<VLTLocationRefType>(kRefTypeID)->GetColor(), big ? 0xFFFFFFFFu : 0x0000FF00u);
  // The two actions of the load got the next two indexes, in load order.
  ASSERT_NE(CharacterForm<VLTAction>(kJumpID), nullptr);
  EXPECT_EQ(VLTAction::GetActionCount(), actionsBefore + 2);
  EXPECT_EQ(CharacterForm<VLTAction>(kRunID)->GetActionIndex(), CharacterForm<VLTAction>(kJumpID)->GetActionIndex() + 1);

  auto* warrior = CharacterForm<QRNClass>(kClassID);
  ASSERT_NE(warrior, nullptr);
  EXPECT_STREQ(warrior->GetFullName(), "Warrior");
  EXPECT_STREQ(warrior->GetPath(), "Menus\\Warrior.dds");
  // The record stores 5, and the getter counts skills from 6, which gives 11.
  EXPECT_EQ(warrior->GetTeachingSkill(), 11u);
  EXPECT_EQ(warrior->GetMaxTrainingLevel(), 50);
  // Value 7 is the second skill, since they start at 6, so it reads weight byte 1, which holds 1.
  EXPECT_EQ(warrior->GetValueWeight(7), 1);
  // Value 25 lies past the skills, which end at 23. Its weight is the second of the four closing
  // bytes, 2.
  EXPECT_EQ(warrior->GetValueWeight(25), 2);
  EXPECT_EQ(warrior->GetClassData().m_voicePoints, 60u);
  // The word has no known meaning but must be kept as read, or the saved record would not match.
  EXPECT_EQ(warrior->GetClassData().m_unknown, 0xA1B2C3D4u);

  auto* hair = CharacterForm<VLTHeadPart>(kHairID);
  ASSERT_NE(hair, nullptr);
  ASSERT_EQ(hair->GetExtraPartCount(), 1u);
  // The HNAM word has become a pointer to the other head part. That part is accepted because its
  // flags, 0x0B, contain the extra-part bit 0x8 and the same male bit 0x2 as the hair.
  EXPECT_EQ(hair->GetExtraPart(0), QRNForm::LookupByID(kHairExtraID));
  // NAM0 was 1, so the path in the NAM1 after it went to the slot that kPartTri names.
  EXPECT_STREQ(hair->GetMorph(VLTHeadPart::kPartTri).GetModelPath(), "Hair\\Base.tri");
  EXPECT_EQ(hair->GetTextureSet(), QRNForm::LookupByID(kTextureSetID));
  EXPECT_EQ(hair->GetColor(), QRNForm::LookupByID(kColorID));
  EXPECT_EQ(hair->GetValidRaces(), QRNForm::LookupByID(kRaceListID));
  QXString category;
  // The folder depends on the sex flag: the hair's flags are 0x03, whose bit 0x2 means male.
  hair->GetModelPath(category);
  EXPECT_STREQ(category.c_str(), "Male\\Head Part\\");

  auto* eyes = CharacterForm<QRNEyes>(kEyesID);
  ASSERT_NE(eyes, nullptr);
  // The flags are 0x06. Both exclusion bits are set, so neither sex may use the eyes, and the
  // playable bit 0x1 is clear.
  EXPECT_FALSE(eyes->CanBeMale());
  EXPECT_FALSE(eyes->CanBeFemale());
  EXPECT_FALSE(eyes->IsPlayable());

  auto* marker = CharacterForm<VLTIdleMarker>(kIdleMarkerID);
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->IsIgnoredBySandbox());
  EXPECT_STREQ(marker->GetMarkerModel(), "Markers\\Lean.nif");

  auto* voice = CharacterForm<VLTVoiceType>(kVoiceID);
  ASSERT_NE(voice, nullptr);
  // The one DNAM byte is 0x03: bit 0x1 allows default dialogue and bit 0x2 marks the voice as
  // female.
  EXPECT_TRUE(voice->AllowsDefaultDialogue());
  EXPECT_TRUE(voice->IsFemale());

  auto* eitherHand = CharacterForm<VLTEquipSlot>(kEitherHandID);
  ASSERT_NE(eitherHand, nullptr);
  ASSERT_EQ(eitherHand->GetParentCount(), 1u);
  EXPECT_EQ(eitherHand->GetParent(0), QRNForm::LookupByID(kLeftHandID));

  auto* relationship = CharacterForm<VLTRelationship>(kRelationshipID);
  ASSERT_NE(relationship, nullptr);
  EXPECT_EQ(relationship->GetParent(), QRNForm::LookupByID(kLydiaID));
  EXPECT_EQ(relationship->GetChild(), QRNForm::LookupByID(kJonID));
  // The flag word is 0x80000007: the low part gives level 7 and the top bit makes the relationship
  // secret.
  EXPECT_EQ(relationship->GetLevel(), 7u);
  EXPECT_STREQ(VLTRelationship::GetLevelName(relationship->GetLevel()), "Enemy");
  EXPECT_TRUE(relationship->IsSecret());
  // Lydia is female: her title is the female parent title; Jon's female child title is missing: the male one.
  EXPECT_STREQ(relationship->GetParentTitle(), "Wife");
  EXPECT_STREQ(relationship->GetChildTitle(), "Husband");
  // The NPCs are passed child first, the reverse of the record; the lookup has to work from either
  // side.
  EXPECT_EQ(VLTRelationship::FindRelationship(QRNForm::LookupByID(kJonID), QRNForm::LookupByID(kLydiaID)),
            relationship);

  // The NPC dialog's relationship list: Lydia's row names Jon, the level and her title.
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_POPUP | LVS_REPORT, 0, 0, 300, 100, nullptr, nullptr, nullptr,
                              nullptr);
  VLTRelationship::FillNPCRelationshipList(list, QRNForm::LookupByID(kLydiaID));
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  // The eyes are not an NPC and have no relationship. A count of 0 also shows that filling the
  // list clears the row left by the call before.
  VLTRelationship::FillNPCRelationshipList(list, QRNForm::LookupByID(kEyesID));
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
  DestroyWindow(list);
  // Plays the part of the list control asking for a cell's text: the column goes in iSubItem, the
  // relationship in lParam, and the answer comes back in the buffer. The buffer starts zeroed, so
  // a column left unanswered reads as an empty string.
  auto rowText = [&](uint32_t npcID, int column) {
    char text[64] = {};
    NMLVDISPINFOA info = {};
    info.item.mask = LVIF_TEXT;
    info.item.pszText = text;
    info.item.cchTextMax = sizeof text;
    info.item.iSubItem = column;
    info.item.lParam = reinterpret_cast<LPARAM>(relationship);
    VLTRelationship::GetNPCRelationshipListText(&info, QRNForm::LookupByID(npcID));
    return std::string(text);
  };
  EXPECT_EQ(rowText(kLydiaID, 0), "Jon");
  EXPECT_EQ(rowText(kLydiaID, 1), "Enemy");
  EXPECT_EQ(rowText(kLydiaID, 2), "Wife");
  // Seen from Jon the same relationship names Lydia, and the title column shows his title instead
  // of hers.
  EXPECT_EQ(rowText(kJonID, 0), "Lydia");
  EXPECT_EQ(rowText(kJonID, 2), "Husband");

  // The export: one line naming both NPCs and their voice types (these NPCs name none).
  {
    // The block ends the file's life before the text is read back. Without it the export could
    // still be open, with its last bytes unwritten.
    std::unique_ptr<QXFile> file = OpenExportTextFile("Relationships.txt");
    ASSERT_NE(file, nullptr);
    VLTRelationship::WriteRelationshipExport(file.get());
  }
  // Opened in binary so that the carriage return stays in the text and the line ending can be
  // checked exactly.
  std::ifstream exported("Relationships.txt", std::ios::binary);
  const std::string line((std::istreambuf_iterator<char>(exported)), std::istreambuf_iterator<char>());
  // The columns are the relationship, the parent and its voice type, the child and its voice type,
  // the level and the association type. NONE stands where an NPC has no voice type.
  EXPECT_EQ(line, "LydiaJon\tLydia\tNONE\tJon\tNONE\tEnemy\tSpouse\r\n");

  auto* movement = CharacterForm<VLTMovementType>(kMovementID);
  ASSERT_NE(movement, nullptr);
  // The name is found in lower case although the record spells it NPC_Default.
  EXPECT_EQ(VLTMovementType::FindByName("npc_default"), movement);
  EXPECT_EQ(movement->GetSpeeds().m_values[10], 60.0f);
  // The middle INAM word is 0x7F7FFFFF, the largest finite float, which marks a threshold as not
  // checked. Its neighbours, 0.5 and 2.0, are real limits.
  EXPECT_EQ(movement->GetThreshold(VLTMovementType::kSpeedChange), VLTMovementType::kUnchecked);

  // Nothing was missing or refused.
  EXPECT_EQ(capture.Count("Unable to find"), 0);
  EXPECT_EQ(capture.Count("Could not find"), 0);
  EXPECT_EQ(capture.Count("RELATIONSHIP"), 0);

  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Characters.qdp");
  // The size is compared first because a missing or an extra sub-record shows up there as a plain
  // number.
  EXPECT_EQ(saved.size(), plugin.size());
  // Compared inside EXPECT_TRUE so that a failure prints the first difference and not two whole
  // binary files.
  EXPECT_TRUE(saved == plugin) << FirstDifference(saved, plugin);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, CharacterRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // These names become part of the test names, which may hold only
                           // letters, digits and underscores and must differ from one another.
                           return info.param ? "BigEndian" : "LittleEndian";
                         });
