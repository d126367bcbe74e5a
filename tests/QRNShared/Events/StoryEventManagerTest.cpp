// The story event types: lookups by ID code, members by ID, and the texts of
// the event-data functions and members.

#include "QRNShared/Events/VLTStoryEventManager.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/AssertionCapture.h"

// Codes resolve to positions in the registry, so these checks pin registration order as well as
// presence: KILL comes first at 0 and CAST last at 29. A code without a type gives -1 rather than
// an index.
TEST(StoryEventManager, EventsAndMembersAreFoundByTheirCodes) {
  EXPECT_EQ(VLTStoryEventManager::GetEventIndex(MakeChunkID("KILL")), 0);
  EXPECT_EQ(VLTStoryEventManager::GetEventIndex(MakeChunkID("CAST")), 29);
  EXPECT_EQ(VLTStoryEventManager::GetEventIndex(VLTStoryEventManager::kNoEvent), -1);
  EXPECT_EQ(VLTStoryEventManager::GetEventIndex(MakeChunkID("NONE")), -1);
  // Valid indices run from 0 to 29, so 30 is the first one past the end.
  EXPECT_EQ(VLTStoryEventManager::GetEventData(30), nullptr);
  // A member ID packs its first character into the low byte and its second into the next, so "L2"
  // is 0x4C | 0x3200 = 0x324C.
  const uint32_t newLocation = 'L' | ('2' << 8);
  const VLTStoryEventMember* member = VLTStoryEventManager::FindEvent(MakeChunkID("CLOC"))->FindMember(newLocation);
  ASSERT_NE(member, nullptr);
  EXPECT_STREQ(member->GetName(), "New Location");
  EXPECT_EQ(member->m_type, StoryEventMemberType::Location);
  // Member lookup is confined to one event type: KILL has an L1 but no L2, so the ID that CLOC
  // just resolved gives null here.
  EXPECT_EQ(VLTStoryEventManager::FindEvent(MakeChunkID("KILL"))->FindMember(newLocation), nullptr);
  // Going from index to code and back must return the same index. Two types sharing a code would
  // break this, since the lookup can give just one index per code.
  for (uint32_t i = 0; i < VLTStoryEventManager::kEventCount; ++i) {
    const VLTStoryEventData* event = VLTStoryEventManager::GetEventData(i);
    EXPECT_EQ(VLTStoryEventManager::GetEventIndex(event->m_id), int32_t(i)) << event->GetName();
  }
}

// The text functions answer "UNKNOWN" instead of null, both for an unknown event and for a
// function or member the event lacks. GetEventMemberName reports the same case through its false
// result.
TEST(StoryEventManager, FunctionAndMemberTextsSayUnknownForWhatIsNotThere) {
  const uint32_t cloc = MakeChunkID("CLOC");
  const uint32_t none = VLTStoryEventManager::kNoEvent;
  EXPECT_STREQ(GetEventDataFunctionText(cloc, 3), "HasKeyword");
  EXPECT_STREQ(GetEventDataFunctionText(cloc, 5), "UNKNOWN");
  EXPECT_STREQ(GetEventDataFunctionText(none, 0), "UNKNOWN");
  EXPECT_STREQ(GetEventMemberText(cloc, 'L' | ('1' << 8)), "Old Location");
  EXPECT_STREQ(GetEventMemberText(cloc, 'K' | ('1' << 8)), "UNKNOWN");
  EXPECT_STREQ(GetEventMemberText(none, 'L' | ('1' << 8)), "UNKNOWN");
  // Eight bytes hold seven characters and the terminator, so "New Location" is cut to "New Loc"
  // and the call still returns true. Truncation does not count as failure.
  char name[8];
  EXPECT_TRUE(GetEventMemberName(cloc, 'L' | ('2' << 8), name, sizeof(name)));
  EXPECT_STREQ(name, "New Loc");
  EXPECT_FALSE(GetEventMemberName(none, 'L' | ('2' << 8), name, sizeof(name)));
}

TEST(StoryEventManager, TheRegistryHoldsTheThirtyTypesWithTheirDataFunctionsAndFlags) {
  EXPECT_EQ(VLTStoryEventManager::GetEventCount(), VLTStoryEventManager::kEventCount);
  const struct {
    char id[5];
    size_t dataSize;
    uint8_t flags;
    uint32_t members;
  } cases[] = {{"KILL", 20, 0, 5}, {"ASSU", 13, 0, 4}, {"SCPT", 24, 0, 6}, {"AFAV", 8, 1, 2}, {"CURE", 4, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const int32_t index = VLTStoryEventManager::GetEventIndex(MakeChunkID(c.id));
    // This must come before the casts below: a -1 turned into uint32_t would become index
    // 4294967295.
    ASSERT_GE(index, 0);
    const VLTStoryEventData* event = VLTStoryEventManager::GetEventData(uint32_t(index));
    EXPECT_EQ(event->m_flags, c.flags);
    EXPECT_EQ(event->GetMemberCount(), c.members);
    EXPECT_EQ(VLTStoryEventManager::GetEventMemberArray(uint32_t(index)), event->m_members);
    EXPECT_EQ(VLTStoryEventManager::GetEventDestructFunction(uint32_t(index)), event->m_destruct);
    // The copy takes exactly the type's data size.
    uint8_t source[32];
    // The zeroed destination and the nonzero source bytes 1 to 32 make an untouched byte
    // recognisable. For ASSU, with size 13, destination[12] must be 13 and destination[13] must
    // still be 0. A size of 32 or more would need larger buffers, because the byte after the data
    // is read too.
    uint8_t destination[32] = {};
    for (uint8_t i = 0; i < 32; ++i) source[i] = uint8_t(i + 1);
    event->m_copy(destination, source);
    EXPECT_EQ(destination[c.dataSize - 1], source[c.dataSize - 1]);
    EXPECT_EQ(destination[c.dataSize], 0);
  }
}

// The reports gather in one capture across the whole test, so their positions follow the order of
// the calls. Each size is asserted before indexing, which keeps a missing report from reading past
// the end.
TEST(StoryEventManager, ABadIndexOrADuplicateRegistrationIsReportedAndAnsweredWithNothing) {
  AssertionCapture capture;
  EXPECT_EQ(VLTStoryEventManager::GetEventMemberArray(30), nullptr);
  EXPECT_EQ(VLTStoryEventManager::GetEventDestructFunction(30), nullptr);
  ASSERT_EQ(capture.Reports().size(), 2u);
  EXPECT_EQ(capture.Reports()[0].m_message, "Invalid index passed to GetEventMemberArray");
  EXPECT_EQ(capture.Reports()[1].m_message, "Invalid index passed to GetEventDestructFunction");
  // The ID comes from the first two characters, 'V' and '1'. The surplus '2' is dropped and
  // reported, yet the member is still constructed.
  const VLTStoryEventMember member(StoryEventMemberType::Value, "Three", "V12");
  EXPECT_EQ(member.m_id, uint32_t('V' | ('1' << 8)));
  ASSERT_EQ(capture.Reports().size(), 3u);
  EXPECT_EQ(capture.Reports()[2].m_message, "VLTStoryEventMember ID must be 2 characters");
}

// All thirty types in registration order: code, stored name (misspellings
// kept), flag, and the members as ID and kind in the order they were added.
TEST(StoryEventManager, TheThirtyTypesAreRegisteredInOrderWithTheirNamesFlagsAndMembers) {
  const struct {
    char code[5];
    const char* name;
    uint8_t flag;
    // Each entry is three characters: "L12" is ID "L1" with kind 2, a location.
    const char* members;  // "<ID><kind> ..." with kinds 0 reference, 1 form, 2 location, 3 value, 4 keyword
  } cases[] = {
      {"KILL", "Kill Actor Event", 0, "R10 R20 L12 V13 V23"},
      {"ASSU", "Assualt Actor Event", 0, "R10 R20 L12 V13"},
      {"CLOC", "Change Location Event", 0, "R10 L12 L22"},
      {"SCPT", "Script Event", 0, "K14 L12 R10 R20 V13 V23"},
      {"ADIA", "Actor Dialogue Event", 0, "L12 R10 R20"},
      {"AHEL", "Actor Hello Event", 0, "L12 R10 R20"},
      {"AFAV", "Player Activate Actor", 1, "L12 R10"},
      {"AIPL", "Player Add Item", 0, "R10 R20 L12 F11 V13"},
      {"REMP", "Player Remove Item", 0, "R10 R20 L12 F11 V13"},
      {"CRFT", "Craft Item", 0, "R10 L12 O11"},
      {"LOCK", "Lock Pick", 0, "R10 R20"},
      {"INFC", "Player Infected", 0, "R10 F11"},
      {"CURE", "Player Cured", 0, "F11"},
      {"NVPE", "New Voice Power", 0, "R10 F11"},
      {"DEAD", "Dead Body", 0, "R10 R20 L12"},
      {"SKIL", "Skill Increase", 0, "V13"},
      {"LEVL", "Increase Level", 0, "V13"},
      {"CHRR", "Change Relationship Rank", 0, "R10 R20 V13 V23"},
      {"INTM", "Intimidate", 0, "R10"},
      {"BRIB", "Bribe", 0, "R10 V13"},
      {"FLAT", "Flatter", 0, "R10"},
      {"PRFV", "Player Recieves Favor", 0, "R10"},
      {"PFIN", "Pay Fine Event", 0, "R10 R20 F11 V13"},
      {"JAIL", "Jail Event", 0, "R10 F11 L12 V13"},
      {"STIJ", "Served Time", 0, "L12 F11 V13 V23"},
      {"ESJA", "Escape Jail", 0, "L12 F11"},
      {"TRES", "Trespass Actor Event", 0, "R10 R20 L12 V13"},
      {"ADCR", "Crime Gold Event", 0, "R10 R20 F11 V13 V23"},
      {"ARRT", "Arrest Event", 0, "R10 R20 L12 V13"},
      {"CAST", "Cast Magic Event", 0, "R10 R20 L12 F11"},
  };
  // Equal counts make the loop cover the whole registry, so an added type fails here until it gets
  // a row.
  ASSERT_EQ(std::size(cases), size_t(VLTStoryEventManager::GetEventCount()));
  for (uint32_t index = 0; index < std::size(cases); ++index) {
    const auto& c = cases[index];
    SCOPED_TRACE(c.code);
    const VLTStoryEventData* event = VLTStoryEventManager::GetEventData(index);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->m_id, MakeChunkID(c.code));
    EXPECT_STREQ(event->GetName(), c.name);
    EXPECT_EQ(event->m_flags, c.flag);
    std::string members;
    for (uint32_t m = 0; m < event->GetMemberCount(); ++m) {
      const VLTStoryEventMember& member = event->GetMember(m);
      if (!members.empty()) members += ' ';
      // Low byte first restores the ID's reading order. The kind is then added as a single digit,
      // which works for values up to 9.
      members += char(member.m_id & 0xFF);
      members += char((member.m_id >> 8) & 0xFF);
      members += char('0' + uint32_t(member.m_type));
    }
    EXPECT_EQ(members, c.members);
  }
  // Member names as stored, the trailing blank and misspellings included.
  const struct {
    char code[5];
    // A zero-based position in the order of the member strings above: KILL's 4 is its fifth
    // member, V2.
    uint32_t member;
    const char* name;
  } names[] = {{"KILL", 4, "Relationship Rank to Killer Before Death"},
               {"AFAV", 1, "Actor "},
               {"AIPL", 4, "AquireType"},
               {"ARRT", 0, "ArestingGuard"},
               {"PFIN", 0, "hCriminal"},
               {"CAST", 3, "SpellForm"}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.code);
    const VLTStoryEventData* event = VLTStoryEventManager::FindEvent(MakeChunkID(n.code));
    ASSERT_NE(event, nullptr);
    ASSERT_LT(n.member, event->GetMemberCount());
    EXPECT_STREQ(event->GetMember(n.member).GetName(), n.name);
  }
}
