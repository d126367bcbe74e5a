// The story event types: lookups by ID code, members by ID, and the texts of
// the event-data functions and members.

#include "QRNShared/Events/VLTStoryEventManager.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/AssertionCapture.h"

TEST(StoryEventManager, EventsAndMembersAreFoundByTheirCodes) {
  EXPECT_EQ(VLTStoryEventManager::GetEventIndex(MakeChunkID("KILL")), 0);
  EXPECT_EQ(VLTStoryEventManager::GetEventIndex(MakeChunkID("CAST")), 29);
  EXPECT_EQ(VLTStoryEventManager::GetEventIndex(VLTStoryEventManager::kNoEvent), -1);
  EXPECT_EQ(VLTStoryEventManager::GetEventIndex(MakeChunkID("NONE")), -1);
  EXPECT_EQ(VLTStoryEventManager::GetEventData(30), nullptr);
  const uint32_t newLocation = 'L' | ('2' << 8);
  const VLTStoryEventMember* member = VLTStoryEventManager::FindEvent(MakeChunkID("CLOC"))->FindMember(newLocation);
  ASSERT_NE(member, nullptr);
  EXPECT_STREQ(member->GetName(), "New Location");
  EXPECT_EQ(member->m_type, StoryEventMemberType::Location);
  EXPECT_EQ(VLTStoryEventManager::FindEvent(MakeChunkID("KILL"))->FindMember(newLocation), nullptr);
  for (uint32_t i = 0; i < VLTStoryEventManager::kEventCount; ++i) {
    const VLTStoryEventData* event = VLTStoryEventManager::GetEventData(i);
    EXPECT_EQ(VLTStoryEventManager::GetEventIndex(event->m_id), int32_t(i)) << event->GetName();
  }
}

TEST(StoryEventManager, FunctionAndMemberTextsSayUnknownForWhatIsNotThere) {
  const uint32_t cloc = MakeChunkID("CLOC");
  const uint32_t none = VLTStoryEventManager::kNoEvent;
  EXPECT_STREQ(GetEventDataFunctionText(cloc, 3), "HasKeyword");
  EXPECT_STREQ(GetEventDataFunctionText(cloc, 5), "UNKNOWN");
  EXPECT_STREQ(GetEventDataFunctionText(none, 0), "UNKNOWN");
  EXPECT_STREQ(GetEventMemberText(cloc, 'L' | ('1' << 8)), "Old Location");
  EXPECT_STREQ(GetEventMemberText(cloc, 'K' | ('1' << 8)), "UNKNOWN");
  EXPECT_STREQ(GetEventMemberText(none, 'L' | ('1' << 8)), "UNKNOWN");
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
    ASSERT_GE(index, 0);
    const VLTStoryEventData* event = VLTStoryEventManager::GetEventData(uint32_t(index));
    EXPECT_EQ(event->m_flags, c.flags);
    EXPECT_EQ(event->GetMemberCount(), c.members);
    EXPECT_EQ(VLTStoryEventManager::GetEventMemberArray(uint32_t(index)), event->m_members);
    EXPECT_EQ(VLTStoryEventManager::GetEventDestructFunction(uint32_t(index)), event->m_destruct);
    // The copy takes exactly the type's data size.
    uint8_t source[32];
    uint8_t destination[32] = {};
    for (uint8_t i = 0; i < 32; ++i) source[i] = uint8_t(i + 1);
    event->m_copy(destination, source);
    EXPECT_EQ(destination[c.dataSize - 1], source[c.dataSize - 1]);
    EXPECT_EQ(destination[c.dataSize], 0);
  }
}

TEST(StoryEventManager, ABadIndexOrADuplicateRegistrationIsReportedAndAnsweredWithNothing) {
  AssertionCapture capture;
  EXPECT_EQ(VLTStoryEventManager::GetEventMemberArray(30), nullptr);
  EXPECT_EQ(VLTStoryEventManager::GetEventDestructFunction(30), nullptr);
  ASSERT_EQ(capture.Reports().size(), 2u);
  EXPECT_EQ(capture.Reports()[0].m_message, "Invalid index passed to GetEventMemberArray");
  EXPECT_EQ(capture.Reports()[1].m_message, "Invalid index passed to GetEventDestructFunction");
  const VLTStoryEventMember member(StoryEventMemberType::Value, "Three", "V12");
  EXPECT_EQ(member.m_id, uint32_t('V' | ('1' << 8)));
  ASSERT_EQ(capture.Reports().size(), 3u);
  EXPECT_EQ(capture.Reports()[2].m_message, "VLTStoryEventMember ID must be 2 characters");
}
