// The story event types: lookups by ID code, members by ID, and the texts of
// the event-data functions and members.

#include "QRNShared/Events/VLTStoryEventManager.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/QRNForms/FormEnumString.h"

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
