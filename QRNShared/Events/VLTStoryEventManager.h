#pragma once
// VLTStoryEventManager: the registry of the story event types the story
// manager answers (an actor killed, a lock picked, a crime reported): each
// with its 4-character ID (packed like a record signature), its name, its
// members (the named pieces of data an event of the type carries), the
// functions that copy and destroy one event's data, and a flag byte. The
// registry is made, and the 30 types registered in their fixed order, by the
// first call of GetSingleton, so every caller sees all of them; nothing
// registers later and the registry is only read afterwards (UI thread).
// Registration checks go to the assertion reporter and execution goes on.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The kinds of the members of an event type.
enum class StoryEventMemberType : uint32_t { Reference = 0, Form = 1, Location = 2, Value = 3, Keyword = 4 };

// One member of an event type: its kind, its 2-character ID (first character
// in the low byte) and its name.
class VLTStoryEventMember {
 public:
  // The ID is built from the first two characters of idText (asserted to be
  // exactly two: "VLTStoryEventMember ID must be 2 characters").
  VLTStoryEventMember(StoryEventMemberType type, const char* name, const char* idText);

  const char* GetName() const { return m_name.c_str(); }

  StoryEventMemberType m_type;
  uint32_t m_id = 0;
  std::string m_name;
};

using StoryEventMemberArray = std::vector<VLTStoryEventMember>;
// Copies one event's data (its type's size) from source to destination.
using StoryEventCopyFunction = void (*)(void* destination, const void* source);
// Destroys one event's data.
using StoryEventDestructFunction = void (*)(void* data);

// One registered event type.
struct VLTStoryEventData {
  uint32_t m_id = 0;
  const StoryEventMemberArray* m_members = nullptr;  // the type's static member array
  StoryEventCopyFunction m_copy = nullptr;
  StoryEventDestructFunction m_destruct = nullptr;
  std::string m_name;
  uint8_t m_flags = 0;

  const char* GetName() const { return m_name.c_str(); }
  uint32_t GetMemberCount() const { return m_members != nullptr ? uint32_t(m_members->size()) : 0; }
  const VLTStoryEventMember& GetMember(uint32_t index) const { return (*m_members)[index]; }
  // The first member with that ID; null when none has it.
  const VLTStoryEventMember* FindMember(uint32_t memberID) const;
};

// A pending event: its type's index (-1 for none) and its data, destroyed by
// the type's destruct function.
struct VLTStoryEvent {
  uint32_t m_header = 0;
  int32_t m_eventIndex = -1;
  std::vector<uint8_t> m_data;

  ~VLTStoryEvent();
};

class VLTStoryEventManager {
 public:
  static constexpr uint32_t kEventCount = 30;
  static constexpr uint32_t kNoEvent = 0xFFFFFFFFu;

  // The registry, made with its 30 types on the first call; lives until exit.
  static VLTStoryEventManager& GetSingleton();
  // Registers a type (its ID from the first four characters of idText,
  // asserted to be four; member IDs asserted unique; a second type of the
  // same ID asserted and given the map entry). Returns its index.
  uint32_t RegisterEvent(const char* name, const char* idText, const StoryEventMemberArray* members,
                         StoryEventCopyFunction copy, StoryEventDestructFunction destruct, uint8_t flags);

  // The index (0-29) of the event type with that ID code; -1 for none (kNoEvent included).
  static int32_t GetEventIndex(uint32_t eventID);
  // The type record, its member array and its destruct function at index;
  // an index past the types is asserted and answers null.
  static const VLTStoryEventData* GetEventData(uint32_t index);
  static const StoryEventMemberArray* GetEventMemberArray(uint32_t index);
  static StoryEventDestructFunction GetEventDestructFunction(uint32_t index);
  // The number of registered types.
  static uint32_t GetEventCount();
  // The type with that ID code; null for none.
  static const VLTStoryEventData* FindEvent(uint32_t eventID);

  VLTStoryEventManager(const VLTStoryEventManager&) = delete;
  VLTStoryEventManager& operator=(const VLTStoryEventManager&) = delete;
  ~VLTStoryEventManager();

 private:
  VLTStoryEventManager() = default;

  std::vector<VLTStoryEventData> m_events;
  std::unordered_map<uint32_t, uint32_t> m_indexByID;
  // Pending event instances; the editor never adds to them.
  std::vector<std::unique_ptr<VLTStoryEvent>> m_pendingEvents;
  std::vector<std::unique_ptr<VLTStoryEvent>> m_pendingLargeEvents;
};

// Registers one event type: builds its member array and keeps the index the
// registry gave it (asserted to be registered once: "Game event is being
// registered twice").
class VLTStoryEventAutoRegister {
 public:
  struct MemberSpec {
    StoryEventMemberType type;
    const char* id;
    const char* name;
  };
  VLTStoryEventAutoRegister(VLTStoryEventManager& manager, int32_t& eventIndex, const char* name, const char* idText,
                            const MemberSpec* members, uint32_t memberCount, StoryEventCopyFunction copy,
                            StoryEventDestructFunction destruct, uint8_t flags);
  VLTStoryEventAutoRegister(const VLTStoryEventAutoRegister&) = delete;
  VLTStoryEventAutoRegister& operator=(const VLTStoryEventAutoRegister&) = delete;

 private:
  StoryEventMemberArray m_members;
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
