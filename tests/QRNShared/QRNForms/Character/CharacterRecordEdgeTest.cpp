// The character forms' records at their edges: new forms' saves, short and
// odd sub-records, old movement speeds, the class's invalid teaching skill,
// and what InitItem reports for forms that are missing or refused.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNEyes.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/VLTAction.h"
#include "QRNShared/QRNForms/Character/VLTAssociationType.h"
#include "QRNShared/QRNForms/Character/VLTEquipSlot.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Character/VLTIdleMarker.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QRNShared/QRNForms/Character/VLTMovementType.h"
#include "QRNShared/QRNForms/Character/VLTRelationship.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

using world_record_test::Bits;
using world_record_test::LoadOneRecord;
using world_record_test::SavedSubRecords;

namespace {

// Goes through the builder so that the four bytes follow its byte order; the same call then serves
// the little-endian and the big-endian tests.
std::string EdgeWord(FixtureBuilder& b, uint32_t value) { return b.Sub().U32(value).Get(); }

}  // namespace

// The forms here have loaded no record, so the bytes they save are the defaults they are built
// with. The expected bytes come from a builder of the same byte order as the save, which lets one
// list of expectations cover both orders.
TEST(CharacterRecords, NewFormsSaveTheirDefaults) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    VLTKeyword keyword;
    // An unset colour is still written in little-endian, as 0xFFFFFFFF. In big-endian the CNAM is
    // left out altogether, so a new keyword saves nothing there.
    EXPECT_EQ(SavedSubRecords(keyword, big), big ? std::string() : b.Sub().Chunk("CNAM", EdgeWord(b, 0xFFFFFFFF)).Get());
    VLTRelationship relationship;
    EXPECT_EQ(relationship.GetLevel(), 3u);
    EXPECT_FALSE(relationship.IsSecret());
    // The four words are parent, child, flags and association type. The level sits in the low part
    // of the flag word, so the default level 3 with the secret bit clear is simply 3.
    EXPECT_EQ(SavedSubRecords(relationship, big), b.Sub().Chunk("DATA", b.Sub().U32(0).U32(0).U32(3).U32(0).Get()).Get());
    VLTMovementType movement;
    // The speeds and thresholds expected below are checked after InitFormData has run, not
    // straight after construction.
    movement.InitFormData();
    Layout speeds = b.Sub();
    // Four pairs of 100 and 500 are followed by three turn speeds of pi: eleven floats, which
    // makes 44 bytes of SPED.
    for (float value : {100.f, 500.f, 100.f, 500.f, 100.f, 500.f, 100.f, 500.f, 3.1415927f, 3.1415927f, 3.1415927f}) {
      speeds.U32(Bits(value));
    }
    // 0x7F7FFFFF is the bit pattern of the largest finite float. It stands for a threshold that is
    // not checked, and all three start that way.
    EXPECT_EQ(SavedSubRecords(movement, big),
              b.Sub().Chunk("SPED", speeds.Get()).Chunk("INAM", b.Sub().U32(0x7F7FFFFF).U32(0x7F7FFFFF).U32(0x7F7FFFFF).Get()).Get());
    VLTAssociationType association;
    EXPECT_EQ(SavedSubRecords(association, big), b.Sub().Chunk("DATA", EdgeWord(b, 0)).Get());
    VLTVoiceType voice;
    EXPECT_EQ(SavedSubRecords(voice, big), b.Sub().Chunk("DNAM", std::string(1, '\0')).Get());
  }
}

TEST(CharacterRecords, ABigEndianKeywordWithoutColourReloadsUnsetAndActionsCountOnInCreationOrder) {
  FixtureBuilder b(true);
  VLTKeyword keyword;
  // The colour is set before the load so that a load which reset it, or read something over it,
  // would show.
  keyword.SetColor(0x00123456);
  ASSERT_TRUE(LoadOneRecord("KYWD", b.Text("EDID", "Sharp"), keyword, true));
  EXPECT_EQ(keyword.GetColor(), 0x00123456u);  // nothing read over it
  VLTKeyword fresh;
  // The same record goes into an untouched keyword: with no CNAM to read, the colour stays at the
  // unset value and the form still counts as initialized.
  ASSERT_TRUE(LoadOneRecord("KYWD", b.Text("EDID", "Sharp"), fresh, true));
  EXPECT_EQ(fresh.GetColor(), VLTKeyword::kUnsetColor);
  EXPECT_TRUE(fresh.IsInitialized());
  VLTAction first;
  VLTAction second;
  // The indexes are compared with one another and not with fixed numbers, because the counter is
  // shared by the whole process and actions made elsewhere raise it too.
  EXPECT_EQ(second.GetActionIndex(), first.GetActionIndex() + 1);
  EXPECT_EQ(VLTAction::GetActionCount(), second.GetActionIndex() + 1);
}

TEST(CharacterRecords, OddSubRecordsKeepWhatTheyDoNotReach) {
  FixtureBuilder b(false);
  {
    // A RELA DATA of 8 bytes sets parent and child only.
    VLTRelationship relationship;
    // The flags are set before the load because the eight bytes read below end just before the
    // flag word. A loader that cleared the missing part would lose the 0x80000005.
    relationship.SetRelationshipFlags(0x80000005);
    ASSERT_TRUE(LoadOneRecord("RELA", b.Sub().Chunk("DATA", b.Sub().U32(0x801).U32(0x802).Get()).Get(), relationship));
    EXPECT_EQ(relationship.GetRelationshipFlags(), 0x80000005u);
    // A save writes all sixteen bytes however short the loaded DATA was: the two IDs just read,
    // the flags set beforehand and an association of zero.
    EXPECT_EQ(SavedSubRecords(relationship), b.Sub().Chunk("DATA", b.Sub().U32(0x801).U32(0x802).U32(0x80000005).U32(0).Get()).Get());
  }
  {
    // A PNAM under 4 bytes is ignored; one of 12 gives three parents in file order.
    VLTEquipSlot slot;
    // Three bytes are one short of a single form ID, so no parent may be made from them.
    ASSERT_TRUE(LoadOneRecord("EQUP", b.Sub().Chunk("PNAM", std::string(3, '\x01')).Get(), slot));
    EXPECT_EQ(slot.GetParentCount(), 0u);
    // The IDs are deliberately out of numeric order, so a slot that sorted its parents would fail
    // the checks on the first and the last. The earlier load left no parents, so all three come
    // from this one.
    ASSERT_TRUE(LoadOneRecord("EQUP", b.Sub().Chunk("PNAM", b.Sub().U32(0x803).U32(0x801).U32(0x802).Get()).Get(), slot));
    ASSERT_EQ(slot.GetParentCount(), 3u);
    EXPECT_EQ(slot.GetParentID(0), 0x803u);
    EXPECT_EQ(slot.GetParentID(2), 0x802u);
  }
  {
    // IDLC as a u32 gives its low byte; an IDLA of the wrong size leaves the idles zeroed.
    VLTIdleMarker marker;
    // The low byte of 0x102 is 2, so two idles are expected and IDLA would need eight bytes. It
    // holds four, and 0x900 must not end up in the first idle.
    ASSERT_TRUE(LoadOneRecord("IDLM",
                              b.Sub().Chunk("IDLC", EdgeWord(b, 0x102)).Chunk("IDLA", b.Sub().U32(0x900).Get()).Get(),
                              marker));
    ASSERT_EQ(marker.GetIdleCount(), 2u);
    EXPECT_EQ(marker.GetIdle(0), nullptr);
    EXPECT_EQ(marker.GetIdle(1), nullptr);
    // The record has no MODL, so the marker falls back to its default model.
    EXPECT_STREQ(marker.GetMarkerModel(), "marker_idle.nif");
  }
  {
    // A NAM0 outside 0-2 leaves its NAM1 without a slot.
    VLTHeadPart part;
    // A NAM0 chooses the slot for the NAM1 that follows it. Index 3 is one past the last slot, so
    // Lost.tri has to be read and dropped. The valid pair after it shows that reading carries on.
    // The explicit lengths 9 and 12 keep the terminating zero in the string.
    ASSERT_TRUE(LoadOneRecord("HDPT",
                              b.Sub()
                                  .Chunk("NAM0", EdgeWord(b, 3))
                                  .Chunk("NAM1", std::string("Lost.tri\0", 9))
                                  .Chunk("NAM0", EdgeWord(b, 2))
                                  .Chunk("NAM1", std::string("Chargen.tri\0", 12))
                                  .Get(),
                              part));
    EXPECT_STREQ(part.GetMorph(0).GetModelPath(), "");
    EXPECT_STREQ(part.GetMorph(1).GetModelPath(), "");
    EXPECT_STREQ(part.GetMorph(2).GetModelPath(), "Chargen.tri");
  }
}

TEST(CharacterRecords, AnAssociationTitleOver259BytesIsCutWithTheReadersWarning) {
  FixtureBuilder b(false);
  ReportCapture capture;
  VLTAssociationType type;
  ASSERT_TRUE(LoadOneRecord("ASTP", b.Text("MPRT", std::string(300, 'a')), type));
  // This asks for the female parent title, which the record lacks, so the male one from MPRT
  // answers. Of its 300 characters the first 259 are kept.
  EXPECT_EQ(std::string(type.GetTitle(0, 1)), std::string(259, 'a'));
  EXPECT_EQ(capture.Count("too big"), 1);
  VLTAssociationType other;
  // A form refuses a record of another type: an association type given a KYWD fails to load.
  EXPECT_FALSE(LoadOneRecord("KYWD", b.Text("EDID", "Sharp"), other));
}

TEST(CharacterRecords, OldMovementSpeedsTakeTheRunTurnForTheMovingTurnAndSaveEleven) {
  for (bool big : {false, true}) {
    FixtureBuilder b(big);
    Layout ten = b.Sub();
    // The values are 1 to 10, so a speed tells by itself which position in the file it came from.
    for (int i = 0; i < 10; ++i) ten.U32(Bits(float(i + 1)));
    std::string record = b.Record("MOVT", 0x990, b.Sub().Chunk("SPED", ten.Get()).Get(), 0, 27);
    // The file holds the bare record, with no file header or group around it. That is why the byte
    // order is set by hand below, before the record is read.
    TemporaryWorkingFolder folder;
    std::filesystem::create_directories(folder.GetPath() / "Data");
    folder.Write("Data/Old.qdp", record);
    QRNFile file("Old.qdp");
    ASSERT_TRUE(file.OpenForRead());
    file.SetNeedsByteSwap(big);
    ASSERT_TRUE(file.ReadNextRecord());
    VLTMovementType movement;
    ASSERT_TRUE(movement.Load(&file));
    while (movement.GetFile(-1) == &file) movement.AddFile(nullptr);
    // The loop above has run until the form no longer gives this file as its own, so the form is
    // detached before the file is closed.
    file.CloseQRN();
    // Position 10 is the eleventh speed, which ten floats do not reach. It takes the value of
    // position 9, the tenth float read, which is 10.
    EXPECT_EQ(movement.GetSpeeds().m_values[10], 10.0f);
    EXPECT_EQ(movement.GetSpeeds().m_values[9], 10.0f);
    const std::string saved = SavedSubRecords(movement, big);
    // Four bytes of signature and a two-byte length make the six compared. The length is 44,
    // eleven floats of four bytes, although 40 were loaded.
    EXPECT_EQ(saved.substr(0, 6), b.Sub().Sig("SPED").U16(44).Get());
  }
}

TEST(CharacterRecords, AClassTeachingSkill18BecomesOneHandedWithAWarningAndAShortBlockKeepsTheRest) {
  FixtureBuilder b(false);
  ReportCapture capture;
  QRNClass warrior;
  // Read from the new class before the load, so the check below compares with the default whatever
  // its number is.
  const float bleedout = warrior.GetClassData().m_bleedoutDefault;
  // Twenty-four bytes cover the leading word, the teaching skill at byte 4, the training level at
  // byte 5 and the eighteen skill weights. The block stops right before the bleedout value and the
  // voice points.
  std::string data(24, '\0');
  data[4] = 18;
  ASSERT_TRUE(LoadOneRecord("CLAS", b.Text("EDID", "Brute") + b.Sub().Chunk("DATA", data).Get(), warrior));
  // The stored byte counts from 0, while the getter counts from 6. Valid bytes run from 0 to 17,
  // so 18 is the first invalid one; it is replaced by 0, which reads back as 6.
  EXPECT_EQ(warrior.GetTeachingSkill(), 6u);
  EXPECT_EQ(capture.Count("Class Brute contains invalid data. Make sure all attributes and skills are unique.",
                          int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(warrior.GetClassData().m_bleedoutDefault, bleedout);
  // The voice points also lie past the end of the short block, so the default of 50 stays.
  EXPECT_EQ(warrior.GetClassData().m_voicePoints, 50u);
}

TEST(CharacterRecords, CopiesAndComparisonsFollowTheirOwnRules) {
  // Equip slots compare their parents as a set.
  VLTEquipSlot a, b, left, right;
  a.AddParent(&left);
  a.AddParent(&right);
  b.AddParent(&right);
  b.AddParent(&left);
  // The two slots got the same parents in opposite order, which must not count as a difference.
  EXPECT_FALSE(a.IsDifferentForm(&b));
  EXPECT_FALSE(a.AddParent(&left));  // once only
  // Head parts compare their valid-races list too.
  VLTHeadPart part, copy;
  VLTListForm races;
  races.SetFormID(0x9A0, false);
  part.SetValidRaces(&races);
  copy.CopyForm(&part);
  EXPECT_FALSE(copy.IsDifferentForm(&part));
  // One side now has a list and the other has none, and that alone makes the parts differ.
  copy.SetValidRaces(nullptr);
  EXPECT_TRUE(copy.IsDifferentForm(&part));
  // The list is declared after the head part and is therefore destroyed before it. Clearing the
  // pointer keeps the part from referring to a list that is gone.
  part.SetValidRaces(nullptr);
  // Eyes copy the three flags.
  QRNEyes eyes, eyesCopy;
  // Bit 0x1 means playable, while 0x2 and 0x4 exclude male and female. A value of 0x5 is thus
  // playable, open to males and closed to females.
  eyes.SetEyeFlags(0x5);
  eyesCopy.CopyForm(&eyes);
  EXPECT_EQ(eyesCopy.GetEyeFlags(), 0x5);
  EXPECT_TRUE(eyesCopy.IsPlayable());
  EXPECT_TRUE(eyesCopy.CanBeMale());
  EXPECT_FALSE(eyesCopy.CanBeFemale());
  // Voice types: sex 1 sets 0x2, others clear it.
  VLTVoiceType voice;
  voice.SetVoiceFlags(VLTVoiceType::kAllowDefaultDialogue);
  voice.SetSex(1);
  EXPECT_EQ(voice.GetVoiceFlags(), 0x3);
  // Only the sex bit may go: the value drops from 0x3 to 0x1, and the default dialogue flag
  // survives.
  voice.SetSex(2);
  EXPECT_EQ(voice.GetVoiceFlags(), 0x1);
}

TEST(CharacterAccessors, RelationshipKeysTitlesAndHeadPartFilters) {
  QRNNPC a, b;
  a.SetFormID(0x900, false);
  b.SetFormID(0x10000800, false);
  EXPECT_EQ(GetRelationshipKey(&a, &b), GetRelationshipKey(&b, &a));
  // The key holds the smaller ID in its low half and the larger in its high half, whichever NPC is
  // passed first. This lets a pair be looked up from either side.
  EXPECT_EQ(GetRelationshipKey(&a, &b), 0x0000000900ull | (0x10000800ull << 32));

  VLTAssociationType type;
  type.SetTitle(0, 0, "Father");
  // An empty title counts as missing, so asking for the female child title below gives the male
  // one, Heir.
  type.SetTitle(1, 1, "");
  // Titles are interned ignoring case, keeping the case first interned: a
  // word that no game setting is named after (one is named "sOn").
  type.SetTitle(1, 0, "Heir");
  EXPECT_STREQ(type.GetTitle(0, 1), "Father");
  EXPECT_STREQ(type.GetTitle(1, 1), "Heir");

  // One row gives a head part's flags, the sex asked for and the expected answer. Sex 0 is male, 1
  // is female, and 2 sets no restriction.
  struct FilterCase {
    uint8_t flags;
    uint32_t sex;
    bool matches;
  };
  // A part with neither sex flag fits both sexes. A part with one flag fits that sex, and also the
  // unrestricted 2.
  const FilterCase cases[] = {{VLTHeadPart::kFlagMale, 0, true},  {VLTHeadPart::kFlagMale, 1, false},
                              {VLTHeadPart::kFlagFemale, 0, false}, {VLTHeadPart::kFlagFemale, 1, true},
                              {0, 0, true},  {0, 1, true},  {VLTHeadPart::kFlagFemale, 2, true},
                              {VLTHeadPart::kFlagMale, 2, true}};
  for (const FilterCase& row : cases) {
    VLTHeadPart part;
    part.SetPartType(VLTHeadPart::kHair);
    part.SetPartFlags(row.flags);
    VLTHeadPart::Filter filter{VLTHeadPart::kHair, row.sex, nullptr};
    EXPECT_EQ(part.MatchesHeadPartFilter(filter), row.matches) << int(row.flags) << " " << row.sex;
    // The type has to match as well: with another type the filter fails, even in the rows whose
    // sex matched.
    filter.m_type = VLTHeadPart::kFace;
    EXPECT_FALSE(part.MatchesHeadPartFilter(filter));
  }
  EXPECT_EQ(VLTHeadPart::GetSingleInstanceType(4), uint32_t(VLTHeadPart::kEyebrows));
  // The argument is a position in the list of single-instance types and not a type itself:
  // position 5 gives type 7, because types such as the scar are left out.
  EXPECT_EQ(VLTHeadPart::GetSingleInstanceType(5), 7u);
  EXPECT_FALSE(VLTHeadPart::IsSingleInstanceType(VLTHeadPart::kScar));
  // The comparison is byte by byte, so this literal must keep the same text encoding as the name
  // in the class.
  EXPECT_STREQ(VLTHeadPart::GetTypeName(0), "杂项");
}

TEST(CharacterAccessors, TheLipSyncRaceIsThatOfTheFirstUntemplatedSpeakerWithTargets) {
  DataFolderScope data;
  auto* voice = new VLTVoiceType();
  voice->SetFormID(0x950, true);
  data->AddForm(voice);
  auto* silent = new QRNRace();
  auto* standard = new QRNRace();
  // The flag is what gives this race its sixteen phoneme targets. The other race is left without
  // it and has none.
  standard->SetRaceFlags(QRNRace::kFlagStandardPhonemes);
  // The NPCs share one voice type and differ in race and template use. The order of the calls
  // matters, since the search takes the first NPC that qualifies.
  auto add = [&](QRNRace* race, bool templated, uint32_t id) {
    auto* npc = new QRNNPC();
    npc->SetFormID(id, true);
    npc->SetRace(race);
    npc->SetVoiceType(voice);
    npc->SetTakesTraitsFromTemplate(templated);
    data->AddForm(npc);
  };
  add(standard, true, 0x951);  // templated: passed over
  add(silent, false, 0x952);   // no targets: passed over
  add(standard, false, 0x953);
  EXPECT_EQ(standard->GetPhonemeTargetCount(), 16u);
  EXPECT_EQ(voice->FindLipSyncRace(), standard);
  // The two races were never added to the data handler, so the test deletes them itself. The voice
  // type and the NPCs were handed over and are not deleted here.
  delete silent;
  delete standard;
}

namespace {

// The records come from a function because a row's builder does not exist until the loop below
// runs it. The warning is compared together with its category.
struct InitCase {
  const char* name;
  std::function<std::string(FixtureBuilder&)> records;  // whole groups
  const char* warning;
  int category;
};

// ACBS is 24 bytes here, a flag word and twenty zero bytes. With flags 0 the unique bit 0x20 is
// clear, which is what the first case needs.
std::string EdgeNPC(FixtureBuilder& b, uint32_t id, const char* name, uint32_t flags) {
  return b.Record("NPC_", id, b.Text("EDID", name) + b.Sub().Chunk("ACBS", b.Sub().U32(flags).Get() + std::string(20, '\0')).Get());
}

// Base names Extra in its HNAM even when Extra is not written, which makes the missing-part case.
// In the flags 0x8 marks an extra part, 0x2 male and 0x4 female. Base comes first in the group, so
// its reference cannot be resolved until both records are read.
std::string EdgeHeadParts(FixtureBuilder& b, uint8_t baseFlags, uint8_t extraFlags, bool extraExists) {
  std::string base = b.Record("HDPT", 0x981, b.Text("EDID", "Base") +
                                                 b.Sub().Chunk("DATA", std::string(1, char(baseFlags))).Chunk("HNAM", EdgeWord(b, 0x982)).Get());
  std::string extra = extraExists ? b.Record("HDPT", 0x982, b.Text("EDID", "Extra") +
                                                               b.Sub().Chunk("DATA", std::string(1, char(extraFlags))).Get())
                                  : std::string();
  return b.Group(0, CodeOf("HDPT"), base + extra);
}

// The child stays 0 and the level 3. A caller passes 0 for the parent or the association when its
// case is not about that reference.
std::string EdgeRelationship(FixtureBuilder& b, uint32_t parent, uint32_t association) {
  return b.Group(0, CodeOf("RELA"),
                 b.Record("RELA", 0x985, b.Text("EDID", "Bond") +
                                             b.Sub().Chunk("DATA", b.Sub().U32(parent).U32(0).U32(3).U32(association).Get()).Get()));
}

}  // namespace

TEST(CharacterInitItem, MissingAndRefusedFormsAreReportedInTheirOwnWords) {
  const InitCase cases[] = {
      {"NonUniqueNPC",
       [](FixtureBuilder& b) { return b.Group(0, CodeOf("NPC_"), EdgeNPC(b, 0x980, "Guard", 0)) + EdgeRelationship(b, 0x980, 0); },
       "RELATIONSHIP: NPC 'Guard' (00000980) is not unique. Relationship 'Bond' (00000985) may inadvertently apply to "
       "multiple actors.",
       int(WarningCategory::AI)},
      {"MissingNPC", [](FixtureBuilder& b) { return EdgeRelationship(b, 0x980, 0); },
       "RELATIONSHIP: Unable to find NPC (00000980) for relationship 'Bond' (00000985)", int(WarningCategory::AI)},
      {"MissingAssociationType", [](FixtureBuilder& b) { return EdgeRelationship(b, 0, 0x986); },
       "RELATIONSHIP: Unable to find Association Type (00000986) for relationship 'Bond' (00000985)",
       int(WarningCategory::AI)},
      {"MissingParentSlot",
       [](FixtureBuilder& b) {
         // No record has the ID 0x988, so the parent slot cannot be resolved after loading.
         return b.Group(0, CodeOf("EQUP"), b.Record("EQUP", 0x987, b.Text("EDID", "Hand") + b.Sub().Chunk("PNAM", EdgeWord(b, 0x988)).Get()));
       },
       "Unable to find parent equip slot (00000988) for equip slot 'Hand' (00000987)", int(WarningCategory::Forms)},
      {"MissingExtraPart", [](FixtureBuilder& b) { return EdgeHeadParts(b, 0, 0, false); },
       "Unable to find extra part (00000982) for head part 'Base' (00000981).", int(WarningCategory::Forms)},
      {"BaseExtraPart", [](FixtureBuilder& b) { return EdgeHeadParts(b, 0, 0, true); },
       "Extra part Extra (00000982) for head part 'Base' (00000981) is a base head part and cannot be added.",
       int(WarningCategory::Forms)},
      {"MaleExtraOnFemalePart", [](FixtureBuilder& b) { return EdgeHeadParts(b, 0x4, 0x8 | 0x2, true); },
       "Extra part Extra (00000982) for head part 'Base' (00000981) has the wrong gender and cannot be added.",
       int(WarningCategory::Forms)},
      // Both sex flags: the part counts as female and refuses a male extra part.
      {"BothFlagsActAsFemale", [](FixtureBuilder& b) { return EdgeHeadParts(b, 0x6, 0x8 | 0x2, true); },
       "Extra part Extra (00000982) for head part 'Base' (00000981) has the wrong gender and cannot be added.",
       int(WarningCategory::Forms)},
      {"FemaleExtraOnMalePart", [](FixtureBuilder& b) { return EdgeHeadParts(b, 0x2, 0x8 | 0x4, true); },
       "Extra part Extra (00000982) for head part 'Base' (00000981) has the wrong gender and cannot be added.",
       int(WarningCategory::Forms)},
  };
  for (const InitCase& row : cases) {
    SCOPED_TRACE(row.name);
    // A new capture and a new data folder per row keep one case's warnings and forms out of the
    // next. The capture is made before the load so that it sees the reports.
    ReportCapture capture;
    DataFolderScope data;
    FixtureBuilder b(false);
    data.WriteFile("Edge.qdp", b.File(row.records(b)));
    data.Select({}, "Edge.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    EXPECT_EQ(capture.Count(row.warning, row.category), 1);
    // Rows without head parts have nothing at 0x981, so the cast gives null and the check is
    // passed over. For the others, a missing or refused extra part must not stay in the list.
    if (auto* part = dynamic_cast<VLTHeadPart*>(QRNForm::LookupByID(0x981))) {
      EXPECT_EQ(part->GetExtraPartCount(), 0u);
    }
  }
}

TEST(CharacterInitItem, DuplicateMovementTypeIDsWarnOnceNamingBothAndTheFirstKeepsTheName) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // The two names differ only in case and still clash, since movement type names are looked up
  // ignoring case.
  data.WriteFile("Moves.qdp",
                 b.File(b.Group(0, CodeOf("MOVT"),
                                b.Record("MOVT", 0x990, b.Text("EDID", "WalkA") + b.Text("MNAM", "Walk")) +
                                    b.Record("MOVT", 0x991, b.Text("EDID", "WalkB") + b.Text("MNAM", "walk")))));
  data.Select({}, "Moves.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_EQ(capture.Count("Movement type ID 'Walk' for movement type 'WalkB' (00000991) is already in use by movement "
                          "type 'WalkA' (00000990). One of these needs its Material Name changed.",
                          int(WarningCategory::Forms)),
            1);
  // The check is part of the validation, which the main window also runs on its own.
  data->ValidateForms();
  // The capture adds up over the whole test: one warning came from the load and the second from
  // this call.
  EXPECT_EQ(capture.Count("Movement type ID 'Walk' for movement type 'WalkB'", int(WarningCategory::Forms)), 2);
  auto* first = dynamic_cast<VLTMovementType*>(QRNForm::LookupByID(0x990));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(VLTMovementType::FindByName("WALK"), first);
  // A renamed type follows its name; the old name is free.
  first->SetName("Stroll");
  // The lookup must follow the rename at once, without another validation.
  EXPECT_EQ(VLTMovementType::FindByName("Stroll"), first);
  EXPECT_EQ(VLTMovementType::FindByName("Walk"), nullptr);
}

TEST(CharacterInitItem, ADestroyedMovementTypeLeavesTheNameMapByTheKeyItWasFiledUnder) {
  // Held by a pointer so that the form can be destroyed in mid-test and the map asked about it
  // afterwards.
  auto movement = std::make_unique<VLTMovementType>();
  movement->SetName("Glide");
  // InitItem files the type under its name, and the lookup below finds it whatever the case.
  movement->InitItem();
  EXPECT_EQ(VLTMovementType::FindByName("glide"), movement.get());
  movement->SetName("Hover");
  EXPECT_EQ(VLTMovementType::FindByName("Glide"), nullptr);
  // The type is now filed under Hover and no longer under Glide. If destruction removed the wrong
  // key, the map would keep a pointer to a destroyed form.
  movement.reset();
  EXPECT_EQ(VLTMovementType::FindByName("Hover"), nullptr);
}
