#pragma once
// VLTStoryEventManager: the 30 story event types the story manager answers
// (an actor killed, a lock picked, a crime reported), in their fixed order:
// each with its 4-character ID (packed like a record signature), its name and
// its members, the named pieces of data an event of the type carries. This
// is the part the conditions on event data need: lookups by ID, the five
// event-data functions and the texts of functions and members. Constant
// data; any thread.

#include <cstddef>
#include <cstdint>

// The kinds of the members of an event type.
enum class StoryEventMemberType : uint32_t { Reference = 0, Form = 1, Location = 2, Value = 3, Keyword = 4 };

// One member of an event type: its kind, its 2-character ID (first character
// in the low byte) and its name.
struct VLTStoryEventMember {
  StoryEventMemberType m_type;
  uint32_t m_id;
  const char* m_name;

  const char* GetName() const { return m_name != nullptr ? m_name : ""; }
};

// One event type.
struct VLTStoryEventData {
  uint32_t m_id;
  const char* m_name;
  const VLTStoryEventMember* m_members;
  uint32_t m_memberCount;

  const char* GetName() const { return m_name != nullptr ? m_name : ""; }
  // The first member with that ID; null when none has it.
  const VLTStoryEventMember* FindMember(uint32_t memberID) const;
};

class VLTStoryEventManager {
 public:
  static constexpr uint32_t kEventCount = 30;
  static constexpr uint32_t kNoEvent = 0xFFFFFFFFu;

  // The index (0-29) of the event type with that ID code; -1 for none (kNoEvent included).
  static int32_t GetEventIndex(uint32_t eventID);
  // The type at index; asserted and null from kEventCount on.
  static const VLTStoryEventData* GetEventData(uint32_t index);
  // The type with that ID code; null for none.
  static const VLTStoryEventData* FindEvent(uint32_t eventID);
};

// The event-data functions of the GetEventData condition, 0-4: "GetIsID",
// "IsInList", "GetValue", "HasKeyword", "GetItemValue".
constexpr uint32_t kEventDataFunctionCount = 5;
enum EventDataFunction : uint32_t {
  kEventDataGetIsID = 0,
  kEventDataIsInList = 1,
  kEventDataGetValue = 2,
  kEventDataHasKeyword = 3,
  kEventDataGetItemValue = 4,
};
// The function's name; null past 4.
const char* GetEventDataFunctionName(uint32_t function);
// The function's name, "UNKNOWN" for event kNoEvent or a function past 4.
const char* GetEventDataFunctionText(uint32_t eventID, uint32_t function);
// The member's name, "UNKNOWN" when the event or the member is unknown.
const char* GetEventMemberText(uint32_t eventID, uint32_t memberID);
// Copies the member's name into buffer (size bytes, cut and terminated);
// false when the event or the member is unknown.
bool GetEventMemberName(uint32_t eventID, uint32_t memberID, char* buffer, size_t size);
