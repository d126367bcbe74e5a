// Attack data: the ATKR/ATKD/ATKE sub-records of the attack data map and the
// component that holds, shares and copies the map.
#include "QRNShared/AI/VLTAttackDataMap.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/FormComponents/VLTAttackDataForm.h"

#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QRNShared/FormComponents/FormComponentTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using component_test::FloatBits;
using component_test::SwappedBytes;

// A form with the attack component mixed in, as a race is for these tests. It has no QRNRaceForm
// base, unlike TestNPC, so it names no race of its own.
class TestRace : public QRNPlaceholderForm, public VLTAttackDataForm {
 public:
  TestRace() : QRNPlaceholderForm(kFormTypeRACE) {}
  // Returns the component base of this same object, so the reference is good only while the form
  // lives.
  VLTAttackDataForm& Attacks() { return *this; }
};

class TestNPC : public QRNPlaceholderForm, public QRNRaceForm, public VLTAttackDataForm {
 public:
  // The type can be changed so that a test can give the component an owner that is neither a race
  // nor an NPC.
  explicit TestNPC(uint8_t type = kFormTypeNPC_) : QRNPlaceholderForm(type) {}
  VLTAttackDataForm& Attacks() { return *this; }
};

// The fixture gives these IDs to its own forms. The chunks name the forms by number, so a loaded
// attack must end up pointing at the fixture's objects.
constexpr uint32_t kSpellID = 0x801;
constexpr uint32_t kKeywordID = 0x802;
constexpr uint32_t kRaceID = 0x803;

// The eleven words of one ATKD record.
std::vector<uint32_t> Record(uint32_t flags, float damage = 2.0f) {
  // Word 2 is the spell's ID, word 3 the flags and word 7 the keyword's ID; a test that wants bad
  // references overwrites words 2 and 7. Eleven words of 4 bytes make the 44 bytes that the loader
  // expects of an ATKD.
  return {FloatBits(damage), FloatBits(0.5f), kSpellID,        flags,           FloatBits(10.0f), FloatBits(35.0f),
          FloatBits(1.0f),   kKeywordID,      FloatBits(0.0f), FloatBits(1.5f), FloatBits(1.0f)};
}

// Writes ATKD directly before ATKE. The order matters, because the data comes first and the event
// name that follows completes it.
std::string Attack(const std::vector<uint32_t>& words, const std::string& name) {
  Bytes record;
  for (uint32_t word : words) record.U32(word);
  return Bytes().Chunk("ATKD", record.Get()).Chunk("ATKE", Bytes().Text(name).Get()).Get();
}

// The same pair in the other byte order. Only numbers are swapped: the name is appended as plain
// bytes with its terminator added by hand.
std::string SwappedAttack(const std::vector<uint32_t>& words, const std::string& name) {
  SwappedBytes record;
  for (uint32_t word : words) record.U32(word);
  return SwappedBytes().Chunk("ATKD", record.Get()).Chunk("ATKE", name + std::string(1, '\0')).Get();
}

class AttackDataFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_spell.SetFormID(kSpellID, false);
    m_keyword.SetFormID(kKeywordID, false);
    m_race.SetFormID(kRaceID, false);
    m_race.SetEditorID("Race");
  }
  // The save byte order and the record buffer are set through free and static calls, so they would
  // outlive the fixture and leak into the next test, above all after a byte-swapped case.
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  // Feeds the chunks to LoadChunk and stops there. InitItem is left to the tests, since some of
  // them depend on which form is initialised first. Owner and component are two views of the same
  // object.
  void Load(QRNForm& owner, VLTAttackDataForm& component, const std::string& chunks, bool swap = false) {
    LoadSubRecords(
        m_folder, chunks, 40, [&](QRNFile& file) { component.LoadChunk(&owner, &file); }, swap);
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  // Members are destroyed in reverse order, so the spell, keyword and race below go before the
  // handler scope does.
  DataHandlerScope m_handler{0x900};
  QRNPlaceholderForm m_spell{kFormTypeSPEL};
  QRNPlaceholderForm m_keyword{kFormTypeKYWD};
  TestRace m_race;
};

// The two attacks differ in name, damage and flags. Of the two, only the one with the top flag bit
// set (0x80000001) is written back by an NPC; a race writes both.
TEST_F(AttackDataFormTest, SubRecordsRoundTripByteExactForRacesAndNPCs) {
  const std::string plain = Attack(Record(0x6), "attackStart");
  const std::string overriding = Attack(Record(0x80000001u, 3.0f), "bashStart");
  const std::string raceRef = Bytes().Chunk("ATKR", Bytes().U32(kRaceID).Get()).Get();
  struct Case {
    const char* m_name;
    bool m_npc;
    bool m_swapped;
    std::string m_file;   // as loaded (in the file's byte order)
    std::string m_saved;  // as saved (in the save's byte order)
  };
  const std::vector<Case> cases = {
      {"a race saves every attack", false, false, plain + overriding, plain + overriding},
      {"an NPC saves its race and only the overriding attacks", true, false, raceRef + plain + overriding,
       raceRef + overriding},
      {"the other byte order", false, true,
       SwappedAttack(Record(0x6), "attackStart") + SwappedAttack(Record(0x80000001u, 3.0f), "bashStart"),
       SwappedAttack(Record(0x6), "attackStart") + SwappedAttack(Record(0x80000001u, 3.0f), "bashStart")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    // The capture is shared by all cases, so reports left by one would fail the emptiness check of
    // the next.
    m_reports.m_reports.clear();
    std::unique_ptr<QRNForm> owner;
    VLTAttackDataForm* component = nullptr;
    if (c.m_npc) {
      auto npc = std::make_unique<TestNPC>();
      // The component is taken while the concrete type is still known, as QRNForm does not offer
      // it. Moving the unique_ptr hands over ownership without moving the object, so the pointer
      // stays valid.
      component = &npc->Attacks();
      owner = std::move(npc);
    } else {
      auto race = std::make_unique<TestRace>();
      component = &race->Attacks();
      owner = std::move(race);
    }
    Load(*owner, *component, c.m_file, c.m_swapped);
    ASSERT_NE(component->GetMap(), nullptr);
    // The NPC's race has no attack data: its own attacks stay.
    component->InitItem(owner.get());
    EXPECT_TRUE(m_reports.m_reports.empty());
    const VLTAttackData* bash = component->GetMap()->Find("bashStart");
    ASSERT_NE(bash, nullptr);
    EXPECT_EQ(bash->spell, &m_spell);
    EXPECT_EQ(bash->attackType, &m_keyword);
    // 3.0 is the damage given to bashStart alone; attackStart has the default 2.0, so mixed-up
    // records would show here.
    EXPECT_FLOAT_EQ(bash->damageMultiplier, 3.0f);
    EXPECT_EQ(SaveSubRecords([&] { component->SaveChunks(owner.get()); }, c.m_swapped), c.m_saved);
  }
}

TEST_F(AttackDataFormTest, BadSubRecordsAreReportedAndSkipped) {
  TestRace race;
  // 40 bytes are one word short of a full record, while the 44 of the next chunk are the right
  // size and lack only a name.
  const std::string shortRecord = Bytes().Chunk("ATKD", std::string(40, '\0')).Get();
  const std::string nameless = Bytes().Chunk("ATKD", std::string(44, '\0')).Get();
  const std::string lonelyName = Bytes().Chunk("ATKE", Bytes().Text("orphan").Get()).Get();
  // The short record is refused, so the name after it finds no data to belong to. The first
  // nameless record is cut off by the ATKD of attackStart, the last by the end of the input. One
  // complete pair is left.
  Load(race, race.Attacks(), shortRecord + lonelyName + nameless + Attack(Record(0), "attackStart") + nameless);
  race.Attacks().InitItem(&race);
  const VLTAttackDataMap* map = race.Attacks().GetMap();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->GetCount(), 1u);
  EXPECT_EQ(map->GetAt(0)->eventName, "attackStart");
  EXPECT_EQ(m_reports.Count("is 40 bytes, 44 expected"), 1);
  EXPECT_EQ(m_reports.Count("Attack event name without attack data"), 1);
  // One ATKD followed by another, one at the end of the record.
  EXPECT_EQ(m_reports.Count("Chunk following ATKD_ID should be ATKE_ID"), 2);
}

TEST_F(AttackDataFormTest, AnNPCWithoutAttackDataGetsItsOwnCopyOfTheRaceData) {
  Load(m_race, m_race.Attacks(), Attack(Record(0), "attackStart"));
  TestNPC npc;
  // The link to the race is all this NPC has: it loads no chunks, so its map can only come from
  // the race.
  npc.SetRace(&m_race);
  npc.Attacks().InitItem(&npc);  // before the race's own initialisation
  m_race.Attacks().InitItem(&m_race);
  ASSERT_NE(npc.Attacks().GetMap(), nullptr);
  EXPECT_NE(npc.Attacks().GetMap(), m_race.Attacks().GetMap());
  ASSERT_EQ(npc.Attacks().GetMap()->GetCount(), 1u);
  EXPECT_EQ(npc.Attacks().GetMap()->GetAt(0)->spell, &m_spell);
  // CompareComponent returns true for a difference, so false here means that the copy equals the
  // race's data.
  EXPECT_FALSE(npc.Attacks().CompareComponent(&m_race.Attacks()));
  // Changing the race's attack to 9.0 must leave the NPC's at 2.0. If the two maps shared their
  // attacks, both would change and the comparison below would still find them equal.
  m_race.Attacks().GetMap()->GetAt(0)->damageMultiplier = 9.0f;
  EXPECT_FLOAT_EQ(npc.Attacks().GetMap()->GetAt(0)->damageMultiplier, 2.0f);
  EXPECT_TRUE(npc.Attacks().CompareComponent(&m_race.Attacks()));
  // An NPC saves none of the copied attacks.
  EXPECT_EQ(SaveSubRecords([&] { npc.Attacks().SaveChunks(&npc); }), "");
}

TEST_F(AttackDataFormTest, AnAttackRaceDropsLostEventsAndAddsMissingOnes) {
  Load(m_race, m_race.Attacks(), Attack(Record(0), "attackStart") + Attack(Record(0), "bashStart"));
  // The race is ready before the NPC is matched against it.
  m_race.Attacks().InitItem(&m_race);
  TestNPC npc;
  npc.SetFormID(0x950, false);
  npc.SetEditorID("Guard");
  // The NPC overrides attackStart with damage 5.0 and also lists attackGone, which the race lacks.
  // InitItem keeps the first with its own damage, drops the second with a warning and adds
  // bashStart from the race, which leaves two attacks.
  Load(npc, npc.Attacks(),
       Bytes().Chunk("ATKR", Bytes().U32(kRaceID).Get()).Get() + Attack(Record(0x80000000u, 5.0f), "attackStart") +
           Attack(Record(0x80000000u), "attackGone"));
  npc.Attacks().InitItem(&npc);
  const VLTAttackDataMap* map = npc.Attacks().GetMap();
  ASSERT_EQ(map->GetCount(), 2u);
  EXPECT_EQ(map->GetRace(), &m_race);
  EXPECT_FLOAT_EQ(map->Find("attackStart")->damageMultiplier, 5.0f);
  ASSERT_NE(map->Find("bashStart"), nullptr);
  EXPECT_EQ(map->Find("attackGone"), nullptr);
  EXPECT_EQ(m_reports.Count("Removed attack 'attackGone' from attack data on (00000950) 'Guard' because it does no "
                            "longer exists on race (00000803) 'Race'",
                            int(WarningCategory::MasterFile)),
            1);
}

TEST_F(AttackDataFormTest, AnNPCNamingOnlyItsAttackRaceInheritsEveryAttackAndSavesOnlyTheRace) {
  Load(m_race, m_race.Attacks(), Attack(Record(0), "attackStart") + Attack(Record(0x2), "bashStart"));
  m_race.Attacks().InitItem(&m_race);
  TestNPC npc;
  const std::string raceRef = Bytes().Chunk("ATKR", Bytes().U32(kRaceID).Get()).Get();
  Load(npc, npc.Attacks(), raceRef);
  npc.Attacks().InitItem(&npc);
  const VLTAttackDataMap* map = npc.Attacks().GetMap();
  ASSERT_EQ(map->GetCount(), 2u);
  EXPECT_TRUE(map->Contains("attackStart"));
  EXPECT_FALSE(map->Contains("attackstart"));  // names match exactly
  ASSERT_NE(map->Get("bashStart"), nullptr);
  EXPECT_NE(map->Get("bashStart"), m_race.Attacks().GetMap()->Get("bashStart"));  // a copy, not the race's
  // The flags come over unchanged, so an inherited attack does not turn into an overriding one.
  EXPECT_EQ(map->Get("bashStart")->flags, 0x2u);
  EXPECT_EQ(map->Get("missing"), nullptr);
  // A held attack outlives its removal from the map.
  const std::shared_ptr<VLTAttackData> held = npc.Attacks().GetMap()->Get("attackStart");
  EXPECT_TRUE(npc.Attacks().GetMap()->Remove("attackStart"));
  EXPECT_EQ(held->eventName, "attackStart");
  // bashStart is still in the map, but its flags 0x2 lack the top bit, so the ATKR chunk is all
  // that is written.
  EXPECT_EQ(SaveSubRecords([&] { npc.Attacks().SaveChunks(&npc); }), raceRef);
}

TEST_F(AttackDataFormTest, MissingFormsAndOtherOwnersAreReported) {
  TestNPC npc;
  npc.SetFormID(0x951, false);
  npc.SetEditorID("AttackerNpc");
  std::vector<uint32_t> words = Record(0);
  // The two bad references fail differently: no form has the ID 0x999, while 0x801 exists but is
  // of the wrong type. Both are reported as not found.
  words[2] = 0x999;        // no such spell
  words[7] = kSpellID;     // a spell is no keyword
  Load(npc, npc.Attacks(), Bytes().Chunk("ATKR", Bytes().U32(0x998).Get()).Get() + Attack(words, "attackStart"));
  npc.Attacks().InitItem(&npc);
  EXPECT_EQ(m_reports.Count("Unable to find race (00000998) for attack data on (00000951) 'AttackerNpc'"), 1);
  EXPECT_EQ(m_reports.Count("Unable to find spell (00000999) for attack data on (00000951) 'AttackerNpc'"), 1);
  EXPECT_EQ(m_reports.Count("Unable to find keyword (00000801) for attack data on (00000951) 'AttackerNpc'"), 1);
  // The attack itself survives its bad references; just the two pointers are null.
  const VLTAttackData* attack = npc.Attacks().GetMap()->Find("attackStart");
  EXPECT_EQ(attack->spell, nullptr);
  EXPECT_EQ(attack->attackType, nullptr);

  // The owner's form type decides whether InitItem supports it. For a weapon it reports the type
  // and creates no map.
  TestNPC weapon(kFormTypeWEAP);
  weapon.Attacks().InitItem(&weapon);
  EXPECT_EQ(weapon.Attacks().GetMap(), nullptr);
  EXPECT_EQ(m_reports.Count("Unsupported form type 'WEAP' in VLTAttackDataForm::InitItem", int(WarningCategory::Forms)),
            1);
}

TEST_F(AttackDataFormTest, MapsAreSharedByCountAndCopiedIntoOwnMaps) {
  TestRace first;
  TestRace second;
  EXPECT_FALSE(first.Attacks().CompareComponent(&second.Attacks()));  // neither has a map
  first.Attacks().EnsureMap();
  EXPECT_TRUE(first.Attacks().CompareComponent(&second.Attacks()));  // an empty map against none
  VLTAttackDataMap* map = first.Attacks().GetMap();
  second.Attacks().SetMap(map);
  // Setting the map already held must not count twice: one reference from each component makes 2.
  second.Attacks().SetMap(map);
  EXPECT_EQ(map->GetRefCount(), 2u);
  second.Attacks().ResetComponent();
  EXPECT_EQ(second.Attacks().GetMap(), nullptr);
  EXPECT_EQ(map->GetRefCount(), 1u);

  auto attack = std::make_unique<VLTAttackData>();
  attack->eventName = "attackStart";
  attack->spell = &m_spell;
  // The map takes ownership, so the local pointer is null from here on.
  map->Add(std::move(attack));
  map->SetRace(&m_race);
  second.Attacks().SetMap(map);
  // Writing into the shared map would alter the first component too. The copy instead lets go of
  // it, so its count falls from 2 to 1, and duplicates the attacks; the race pointer is kept as it
  // is.
  second.Attacks().CopyComponent(&first.Attacks());  // shared before: the copy gets a map of its own
  ASSERT_NE(second.Attacks().GetMap(), map);
  EXPECT_EQ(map->GetRefCount(), 1u);
  EXPECT_FALSE(second.Attacks().CompareComponent(&first.Attacks()));
  EXPECT_NE(second.Attacks().GetMap()->GetAt(0), map->GetAt(0));
  EXPECT_EQ(second.Attacks().GetMap()->GetRace(), &m_race);

  // Removing forms clears them from the map's race and attacks.
  second.Attacks().RemoveComponentReferences(&m_spell);
  second.Attacks().RemoveComponentReferences(&m_race);
  EXPECT_EQ(second.Attacks().GetMap()->GetAt(0)->spell, nullptr);
  EXPECT_EQ(second.Attacks().GetMap()->GetRace(), nullptr);
  EXPECT_TRUE(second.Attacks().CompareComponent(&first.Attacks()));

  // A source without a map releases the copy's.
  TestRace empty;
  second.Attacks().CopyComponent(&empty.Attacks());
  EXPECT_EQ(second.Attacks().GetMap(), nullptr);
}

}  // namespace
