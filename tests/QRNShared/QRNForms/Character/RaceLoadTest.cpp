// How a race reads odd, short and misplaced sub-records, and how its head
// data, copies, comparisons and deletions behave on forms made in the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceHeadData.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Character/VLTMovementType.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

using world_record_test::Bits;
using world_record_test::SavedSubRecords;

namespace {

// Only the byte order of `l` is used. The word goes into a fresh Layout, so a caller may pass a
// half-filled Layout without its contents being repeated.
std::string LoadWord(const Layout& l, uint32_t value) { return Layout(l.IsBig()).U32(value).Get(); }
// The terminator is added by hand because a std::string carries only its counted characters.
// LoadText("") is therefore one zero byte, which differs from a sub-record built from "" with no
// data at all.
std::string LoadText(const std::string& text) { return text + std::string(1, '\0'); }

// Loads one RACE record of the given form version from a file of its own; Load's answer.
bool LoadRace(const std::string& chunks, QRNForm& race, bool big = false, uint16_t formVersion = 40,
              const char (&signature)[5] = "RACE") {
  // Declared before `file`, so it is destroyed after it and the folder outlives the open file.
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "Data");
  // The header takes 24 bytes: signature, data size, a zero word, form ID, another zero word, then
  // two 16-bit values, the first being the form version. The size counts the sub-records alone.
  // The ID 0x990 is what the expected reports show as 00000990.
  const std::string record = Layout(big).Sig(signature).U32(uint32_t(chunks.size())).U32(0).U32(0x990).U32(0)
                                 .U16(formVersion).U16(0).Raw(chunks).Get();
  folder.Write("Data/Race.qdp", record);
  QRNFile file("Race.qdp");
  if (!file.OpenForRead()) return false;
  // Must come before the first read, because the record header is written in the same byte order
  // as the data behind it.
  file.SetNeedsByteSwap(big);
  if (!file.ReadNextRecord()) return false;
  // The answer is held back until the race has let go of the file. `file` is a local and the race
  // belongs to the caller, so a pointer left in the race would dangle after the return. The loop
  // below repeats until the race's last-listed file is no longer this one.
  const bool loaded = race.Load(&file);
  while (race.GetFile(-1) == &file) race.AddFile(nullptr);
  file.CloseQRN();
  return loaded;
}

}  // namespace

TEST(RaceLoad, TheFactoryMakesRacesListedUnderRaces) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeRACE);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 50u);
  EXPECT_STREQ(factory->GetObjectName(), "种族");
  // The unique_ptr takes ownership of the new form, and the cast then proves its real type rather
  // than a type number.
  std::unique_ptr<QRNForm> made(factory->Create());
  EXPECT_NE(dynamic_cast<QRNRace*>(made.get()), nullptr);
}

// The sub-record is one that a race would accept, so the empty editor ID shows that the signature
// alone stops the load before any data is taken.
TEST(RaceLoad, ARecordOfAnotherTypeReadsNothing) {
  QRNRace race;
  EXPECT_FALSE(LoadRace(Layout().Chunk("EDID", LoadText("Nord")).Get(), race, false, 40, "NPC_"));
  EXPECT_STREQ(race.GetFormEditorID(), "");
}

TEST(RaceLoad, OddSubRecordsFollowTheirRules) {
  // One row of the table. `chunks` receives a Layout only to learn the byte order and returns the
  // sub-records that follow the editor ID. `check` receives the loaded race and the reports
  // gathered during that load. A failed ASSERT inside `check` leaves only that lambda, so the
  // remaining rows still run.
  struct Case {
    const char* name;
    std::function<std::string(const Layout&)> chunks;
    std::function<void(QRNRace&, ReportCapture&)> check;
  };
  const Case cases[] = {
      {"a 4-byte VTCK gives both built-in voices",
       [](const Layout& l) { return Layout(l.IsBig()).Chunk("VTCK", LoadWord(l, 0x777)).Get(); },
       [](QRNRace& race, ReportCapture&) {
         // The single word 0x777 is used for neither sex: slot 0 and slot 1 both hold their
         // built-in IDs.
         EXPECT_EQ(race.GetVoiceTypeSlot(0).GetID(), 0x2Du);
         EXPECT_EQ(race.GetVoiceTypeSlot(1).GetID(), 0x2Eu);
       }},
      {"an 8-byte VTCK with no female voice gives her the built-in one",
       [](const Layout& l) { return Layout(l.IsBig()).Chunk("VTCK", Layout(l.IsBig()).U32(0x777).U32(0).Get()).Get(); },
       [](QRNRace& race, ReportCapture&) {
         // A zero word counts as no voice, so only the female slot falls back while the male one
         // keeps 0x777.
         EXPECT_EQ(race.GetVoiceTypeSlot(0).GetID(), 0x777u);
         EXPECT_EQ(race.GetVoiceTypeSlot(1).GetID(), 0x2Eu);
       }},
      {"a VTCK of 6 bytes and a DNAM of 4 are ignored",
       [](const Layout& l) {
         // Six bytes is neither of the two lengths handled above, 4 and 8, so the voices stay
         // built-in. The DNAM carries a single word, and 0x555 must not end up in the first slot.
         return Layout(l.IsBig()).Chunk("VTCK", std::string(6, '\x01')).Chunk("DNAM", LoadWord(l, 0x555)).Get();
       },
       [](QRNRace& race, ReportCapture&) {
         EXPECT_EQ(race.GetVoiceTypeSlot(0).GetID(), 0x2Du);
         EXPECT_EQ(race.GetDecapitationArmorSlot(0).GetID(), 0u);
       }},
      {"MTYP without SPED adds nothing and skips the next sub-record",
       [](const Layout& l) {
         // The sub-record straight after MTYP is consumed as the expected SPED whatever its
         // signature is. That costs Lost.hkx, and reading is back in step at Kept.hkx.
         return Layout(l.IsBig()).Chunk("MTYP", LoadWord(l, 0x333)).Chunk("MODL", LoadText("Lost.hkx")).Chunk("MODL", LoadText("Kept.hkx")).Get();
       },
       [](QRNRace& race, ReportCapture& capture) {
         EXPECT_EQ(race.GetMovementOverrideCount(), 0u);
         EXPECT_STREQ(race.GetBehaviorGraphModel(0).GetModelPath(), "Kept.hkx");
         EXPECT_EQ(capture.Count("Missing speed override data chunk for race 'Nord' (00000990) in file 'Race.qdp'. "
                                 "This and other data for this form may load incorrectly"),
                   1);
       }},
      {"the same equip slot twice is kept once",
       [](const Layout& l) { return Layout(l.IsBig()).Chunk("QNAM", LoadWord(l, 0x444)).Chunk("QNAM", LoadWord(l, 0x444)).Get(); },
       [](QRNRace& race, ReportCapture& capture) {
         EXPECT_EQ(race.GetEquipSlots().size(), 1u);
         EXPECT_EQ(capture.Count("Race 'Nord' (00000990) contains duplicate equipslots. Check out and back in to fix."), 1);
       }},
      {"models go to the section and sex their markers name",
       [](const Layout& l) {
         // The first MODL comes before any marker and lands in the male behaviour graph. After
         // that a section marker and a sex marker together pick the target: NAM1 with MNAM gives
         // the male body textures, NAM3 with FNAM the female behaviour graph.
         return Layout(l.IsBig())
             .Chunk("MODL", LoadText("First.hkx"))
             .Chunk("NAM1", "").Chunk("MNAM", "").Chunk("MODL", LoadText("Body.egt"))
             .Chunk("NAM3", "").Chunk("FNAM", "").Chunk("MODL", LoadText("Female.hkx"))
             .Get();
       },
       [](QRNRace& race, ReportCapture&) {
         EXPECT_STREQ(race.GetBehaviorGraphModel(0).GetModelPath(), "First.hkx");
         EXPECT_STREQ(race.GetBodyTextureModel(0).GetModelPath(), "Body.egt");
         EXPECT_STREQ(race.GetBehaviorGraphModel(1).GetModelPath(), "Female.hkx");
         EXPECT_STREQ(race.GetBodyTextureModel(1).GetModelPath(), "");
       }},
      {"a skeleton's texture data stays with the skeleton",
       [](const Layout& l) {
         // MODT names no owner and belongs to the model read just before it. With only a sex
         // marker present, the check on the female behaviour graph shows the texture data did not
         // slip into the default section.
         return Layout(l.IsBig())
             .Chunk("FNAM", "")
             .Chunk("ANAM", LoadText("Skeleton.nif"))
             .Chunk("MODT", Layout(l.IsBig()).U32(2).U32(1).U32(0).U32(0x11).U32(0x22).U32(0x33).Get())
             .Get();
       },
       [](QRNRace& race, ReportCapture&) {
         EXPECT_STREQ(race.GetSkeletonModelPath(1), "Skeleton.nif");
         EXPECT_STREQ(race.GetSkeletonModelPath(0), "");
         EXPECT_EQ(race.GetSkeletonModel(1).GetTextureCount(), 1u);
         EXPECT_EQ(race.GetBehaviorGraphModel(1).GetTextureCount(), 0u);
       }},
      {"a 120-byte DATA keeps the defaults of its last eight bytes",
       [](const Layout& l) {
         // 16 zero bytes and 26 floats make 16 + 26 * 4 = 120 bytes. Every float is 9, so a 9
         // marks a field filled from the record, while the 5 and the 0 checked below are defaults
         // that survived the load.
         Layout data(l.IsBig());
         data.Raw(std::string(16, '\0'));
         for (int i = 0; i < 26; ++i) data.U32(Bits(9.0f));
         return Layout(l.IsBig()).Chunk("DATA", data.Get()).Get();
       },
       [](QRNRace& race, ReportCapture&) {
         EXPECT_EQ(race.GetRaceData().m_heights[0], 9.0f);
         EXPECT_EQ(race.GetRaceData().m_angularAccelerationRate, 9.0f);
         EXPECT_EQ(race.GetRaceData().m_angularTolerance, 5.0f);
         EXPECT_EQ(race.GetRaceData().m_flags2, 0u);
       }},
      {"a 33rd biped object name is ignored and reported",
       [](const Layout& l) {
         Layout names(l.IsBig());
         // Name 1 is empty yet still uses up its index; otherwise Slot31 would sit at 30. Of the
         // 33 names, 0 to 31 are taken, and without the empty one that leaves a count of 31.
         for (int i = 0; i < 33; ++i) names.Chunk("NAME", LoadText(i == 1 ? "" : "Slot" + std::to_string(i)));
         return names.Get();
       },
       [](QRNRace& race, ReportCapture& capture) {
         EXPECT_EQ(race.CountBipedObjectNames(), 31u);
         EXPECT_STREQ(race.GetBipedObjectName(31), "Slot31");
         EXPECT_EQ(capture.Count("has more than 32 biped object names"), 1);
       }},
      {"tint data before any TINI is skipped with a warning",
       [](const Layout& l) { return Layout(l.IsBig()).Chunk("TINC", LoadWord(l, 0x123)).Get(); },
       [](QRNRace& race, ReportCapture& capture) {
         // The stray colour must not create head data as a side effect.
         EXPECT_EQ(race.GetHeadData(0), nullptr);
         EXPECT_EQ(capture.Count("Trying to load data into a null tinting entry in race Nord (00000990)"), 1);
       }},
      {"HEAD outside a head section adds nothing, INAM adds a part to each sex anywhere",
       [](const Layout& l) {
         // Neither HEAD is inside a NAM0 section: the first has no section at all and the second
         // follows NAM1. INAM holds two words, male first and then female, and needs no marker.
         return Layout(l.IsBig())
             .Chunk("HEAD", LoadWord(l, 0x101))
             .Chunk("NAM1", "").Chunk("HEAD", LoadWord(l, 0x102))
             .Chunk("INAM", Layout(l.IsBig()).U32(0x103).U32(0x104).Get())
             .Get();
       },
       [](QRNRace& race, ReportCapture&) {
         ASSERT_NE(race.GetHeadData(0), nullptr);
         // A size of one proves that 0x101 and 0x102 were both dropped.
         ASSERT_EQ(race.GetHeadData(0)->GetHeadParts().size(), 1u);
         EXPECT_EQ(race.GetHeadData(0)->GetHeadParts()[0].GetID(), 0x103u);
         ASSERT_NE(race.GetHeadData(1), nullptr);
         EXPECT_EQ(race.GetHeadData(1)->GetHeadParts()[0].GetID(), 0x104u);
       }},
      {"256 head parts keep 255",
       [](const Layout& l) {
         Layout parts(l.IsBig());
         // NAM0 opens the head section and MNAM selects the male; without them the HEAD entries
         // below would be ignored.
         parts.Chunk("NAM0", "").Chunk("MNAM", "");
         for (uint32_t i = 0; i < 256; ++i) parts.Chunk("HEAD", LoadWord(l, 0x1000 + i));
         return parts.Get();
       },
       [](QRNRace& race, ReportCapture& capture) {
         ASSERT_NE(race.GetHeadData(0), nullptr);
         EXPECT_EQ(race.GetHeadData(0)->GetHeadParts().size(), 255u);
         EXPECT_EQ(capture.Count("has more than 255 head parts"), 1);
       }},
      {"an all-ones MPAV changes nothing, another replaces the group, a group above 3 is ignored",
       [](const Layout& l) {
         Layout ones(l.IsBig());
         for (int i = 0; i < 8; ++i) ones.U32(0xFFFFFFFF);
         Layout some(l.IsBig());
         // 0x5 sets bits 0 and 2 of the first word, so presets 0 and 2 are available and every
         // other one is not.
         for (int i = 0; i < 8; ++i) some.U32(i == 0 ? 0x5 : 0);
         // Each MPAI chooses the group for the MPAV behind it. The refused group 4 sits between
         // two valid ones to show that it does not disturb the group 3 that follows.
         return Layout(l.IsBig())
             .Chunk("NAM0", "").Chunk("FNAM", "")
             .Chunk("MPAI", LoadWord(l, 0)).Chunk("MPAV", ones.Get())
             .Chunk("MPAI", LoadWord(l, 4)).Chunk("MPAV", some.Get())
             .Chunk("MPAI", LoadWord(l, 3)).Chunk("MPAV", some.Get())
             .Get();
       },
       [](QRNRace& race, ReportCapture& capture) {
         EXPECT_EQ(race.GetHeadData(0), nullptr);
         const RaceHeadData* female = race.GetHeadData(1);
         ASSERT_NE(female, nullptr);
         EXPECT_TRUE(female->IsMorphPresetAvailable(0, 17));
         EXPECT_TRUE(female->IsMorphPresetAvailable(3, 2));
         // Bit 1 is clear in the loaded words, so they replaced the group's earlier bits instead
         // of being merged with them.
         EXPECT_FALSE(female->IsMorphPresetAvailable(3, 1));
         // Eight 32-bit words cover presets 0 to 255, so 300 is out of range and answers false.
         EXPECT_FALSE(female->IsMorphPresetAvailable(3, 300));
         EXPECT_EQ(capture.Count("names morph group 4"), 1);
       }},
      {"an HCLF without a female colour makes no female head data",
       [](const Layout& l) { return Layout(l.IsBig()).Chunk("HCLF", Layout(l.IsBig()).U32(0x222).U32(0).Get()).Get(); },
       [](QRNRace& race, ReportCapture&) {
         // The first word is the male colour and the second the female. A zero second word must
         // not bring female head data into being.
         ASSERT_NE(race.GetHeadData(0), nullptr);
         EXPECT_EQ(race.GetHeadData(0)->GetDefaultHairColor().GetID(), 0x222u);
         EXPECT_EQ(race.GetHeadData(1), nullptr);
       }},
      {"tint values: TINV below 0 becomes 0, TINP keeps its low byte",
       [](const Layout& l) {
         // TINI opens the mask that the following entries fill. The TINP value 0x0106 must give 6
         // in either byte order, so the cut is made on the value and not on whichever byte comes
         // first in the file.
         return Layout(l.IsBig())
             .Chunk("NAM0", "").Chunk("MNAM", "")
             .Chunk("TINI", Layout(l.IsBig()).U16(9).Get()).Chunk("TINT", "")
             .Chunk("TINP", Layout(l.IsBig()).U16(0x0106).Get())
             .Chunk("TINC", LoadWord(l, 0x321)).Chunk("TINV", LoadWord(l, Bits(-2.0f)))
             .Get();
       },
       [](QRNRace& race, ReportCapture&) {
         RaceTintMask* mask = race.FindTintMask(9);
         ASSERT_NE(mask, nullptr);
         EXPECT_EQ(mask->GetMaskType(), 6);
         EXPECT_EQ(mask->GetTexture(), "");
         ASSERT_EQ(mask->GetPresetDefaults().size(), 1u);
         EXPECT_EQ(mask->GetPresetDefaults()[0], 0.0f);
         // No TIRS was given, so a colour and a default value do not add an index by themselves.
         EXPECT_TRUE(mask->GetPresetIndices().empty());
       }},
  };
  for (bool big : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (big ? " (big-endian)" : ""));
      // A new capture for each row keeps the expected counts exact, and it has to exist before the
      // load that produces the reports.
      ReportCapture capture;
      QRNRace race;
      const Layout l(big);
      // The editor ID goes first so that reports raised by later sub-records can already name the
      // race 'Nord'.
      ASSERT_TRUE(LoadRace(Layout(big).Chunk("EDID", LoadText("Nord")).Get() + c.chunks(l), race, big));
      c.check(race, capture);
    }
  }
}

TEST(RaceLoad, SpeedsOfAnOldFormVersionHoldTenValues) {
  for (bool big : {false, true}) {
    Layout speeds(big);
    // The values 1 to 10 are all different, so the result shows where the eleventh speed comes
    // from: it takes 10, the value of the tenth.
    for (int i = 0; i < 10; ++i) speeds.U32(Bits(float(i + 1)));
    QRNRace race;
    ASSERT_TRUE(LoadRace(Layout(big).Chunk("MTYP", LoadWord(Layout(big), 0x333)).Chunk("SPED", speeds.Get()).Get(), race,
                         big, 27));
    ASSERT_EQ(race.GetMovementOverrideCount(), 1u);
    EXPECT_EQ(race.GetMovementOverride(0).m_speeds.m_values[9], 10.0f);
    EXPECT_EQ(race.GetMovementOverride(0).m_speeds.m_values[10], 10.0f);
  }
}

TEST(RaceLoad, ATintMaskSavesItsPresetsAndADefaultsOnlyHeadSectionStillWritesItsMasks) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    QRNRace race;
    race.SetMorphPresetBit(1, 0, 2, true);  // already set: the female head data exists with defaults only
    auto mask = std::make_unique<RaceTintMask>(4);
    mask->SetTexture("Tint.dds");
    // The slot holds a bare form ID, with no form behind it in this test, and is expected to be
    // written as that same word.
    mask->GetPresetColors().push_back(RaceFormSlot::Raw(0x55));
    mask->GetPresetDefaults().push_back(0.75f);
    mask->GetPresetIndices().push_back(12);
    // Ownership passes to the race, so `mask` is null from here on. This also makes the male head
    // data that is saved first.
    race.AddTintMask(0, std::move(mask));
    const std::string saved = SavedSubRecords(race, big);
    Layout ones(big);
    for (int i = 0; i < 8; ++i) ones.U32(0xFFFFFFFF);
    Layout male(big);
    male.Chunk("NAM0", "").Chunk("MNAM", "");
    // All four groups are written for the male even though none was set, each as all ones.
    for (uint32_t group = 0; group < 4; ++group) male.Chunk("MPAI", LoadWord(male, group)).Chunk("MPAV", ones.Get());
    male.Chunk("TINI", Layout(big).U16(4).Get()).Chunk("TINT", LoadText("Tint.dds")).Chunk("TINC", LoadWord(male, 0x55));
    male.Chunk("TINV", LoadWord(male, Bits(0.75f))).Chunk("TIRS", Layout(big).U16(12).Get());
    Layout female(big);
    female.Chunk("NAM0", "").Chunk("FNAM", "");
    for (uint32_t group = 0; group < 4; ++group) female.Chunk("MPAI", LoadWord(female, group)).Chunk("MPAV", ones.Get());
    // The two blocks are searched for as one string, so the female section must follow the male
    // one directly and any extra sub-record or changed order within either fails the test.
    EXPECT_NE(saved.find(male.Get() + female.Get()), std::string::npos);
    // No TINP for type 0, no TIND without a default colour, no HCLF without hair colours.
    EXPECT_EQ(saved.find(big ? "PNIT" : "TINP"), std::string::npos);
    // Signatures are stored reversed in a big-endian file, so the search text has to be reversed
    // as well.
    EXPECT_EQ(saved.find(big ? "DNIT" : "TIND"), std::string::npos);
    EXPECT_EQ(saved.find(big ? "FLCH" : "HCLF"), std::string::npos);
  }
}

TEST(RaceLoad, AnArmourAddonServesARaceWhoseArmourRaceItNames) {
  QRNRace nord;
  QRNRace vampire;
  QRNRace elf;
  QRNObjectARMA addon;
  addon.SetRace(&nord);
  // Asked before and after the armour race is set, so the changed answer can come only from that
  // link.
  EXPECT_FALSE(addon.IsValidRace(&vampire));
  vampire.SetArmorParentRace(&nord);
  EXPECT_TRUE(addon.IsValidRace(&vampire));
  elf.SetArmorParentRace(&vampire);  // only the race's own armour race counts, not a chain
  // The addon names nord, which is two steps from elf by way of vampire; only the first step is
  // compared.
  EXPECT_FALSE(addon.IsValidRace(&elf));
}
