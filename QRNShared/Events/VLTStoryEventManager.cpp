/*
 * Holds the constant tables that describe the story event types and turns them into a registry
 * that is looked up by index or by packed ID. The first GetSingleton call walks kStoryEvents; each
 * row makes a VLTStoryEventAutoRegister, which builds the member array and passes it to
 * RegisterEvent. Lookups then go from ID to index through m_indexByID and from index to record
 * through m_events. The text functions at the end add a member search on top of that. The registry
 * points into the member arrays without owning them, so the registration objects have to stay
 * alive as long as members are looked up.
 */
#include "QRNShared/Events/VLTStoryEventManager.h"

#include <cstdio>
#include <cstring>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"

namespace {

constexpr const char* kSourceName = "QRN Shared\\Events\\VLTStoryEventManager";

// Packs text with its first character in the lowest byte: "KILL" gives 0x4C4C494B and "R1" gives
// 0x3152. Null text gives 0, and shorter text leaves the upper bytes zero. The length must not
// exceed 4, since a fifth character would shift a 32-bit value by 32.
uint32_t PackCode(const char* text, size_t length) {
  uint32_t code = 0;
  // The cast through uint8_t keeps a character above 0x7F from being sign-extended over the bytes
  // of its neighbours.
  for (size_t i = 0; i < length && text != nullptr && text[i] != '\0'; ++i) code |= uint32_t(uint8_t(text[i])) << (8 * i);
  return code;
}

// The size is a template argument because StoryEventCopyFunction has no size parameter; each size
// therefore needs its own instance.
template <size_t N>
void CopyEventData(void* destination, const void* source) {
  std::memcpy(destination, source, N);
}

// Event data is copied as plain bytes and owns nothing, so there is nothing to release.
void DestructEventData(void*) {}

// Picks the copy instance for a data size in kStoryEvents. A new size needs its own case: anything
// not listed falls to the 24-byte copy, which would run past the end of smaller data.
StoryEventCopyFunction CopyFunctionFor(uint32_t size) {
  switch (size) {
    case 4: return &CopyEventData<4>;
    case 8: return &CopyEventData<8>;
    case 12: return &CopyEventData<12>;
    // Used by ASSU and TRES. The size is not rounded up to 16, which would read three bytes beyond
    // the data.
    case 13: return &CopyEventData<13>;
    case 16: return &CopyEventData<16>;
    case 20: return &CopyEventData<20>;
    default: return &CopyEventData<24>;
  }
}

using StoryEventMemberSpec = VLTStoryEventAutoRegister::MemberSpec;

// One row of kStoryEvents: what the registration needs, still as literals and pointers to static
// tables.
struct StoryEventSpec {
  const char* id;
  const char* name;
  const StoryEventMemberSpec* members;
  uint32_t memberCount;
  // In bytes. The rows use four per member, as in KILL with 5 members and 20 bytes, except ASSU
  // and TRES, which have four members and 13 bytes.
  uint32_t dataSize;
  // Stored in the type record unchanged; AFAV is the one row that sets it to 1.
  uint8_t flags;
};

using M = StoryEventMemberSpec;
constexpr StoryEventMemberType kRef = StoryEventMemberType::Reference;
constexpr StoryEventMemberType kForm = StoryEventMemberType::Form;
constexpr StoryEventMemberType kLoc = StoryEventMemberType::Location;
constexpr StoryEventMemberType kValue = StoryEventMemberType::Value;
constexpr StoryEventMemberType kKeyword = StoryEventMemberType::Keyword;

// Each row gives kind, ID and name. The row order becomes the index order of GetMember, and an ID
// may appear only once within a table, though other tables reuse it.
const M kKillMembers[] = {{kRef, "R1", "Victim"},
                          {kRef, "R2", "Killer"},
                          {kLoc, "L1", "Location"},
                          {kValue, "V1", "Crime Status"},
                          {kValue, "V2", "Relationship Rank to Killer Before Death"}};
const M kAssaultMembers[] = {{kRef, "R1", "Victim"},
                             {kRef, "R2", "Attacker"},
                             {kLoc, "L1", "Location"},
                             {kValue, "V1", "Crime"}};
const M kChangeLocationMembers[] = {{kRef, "R1", "角色"},
                                    {kLoc, "L1", "Old Location"},
                                    {kLoc, "L2", "New Location"}};
const M kScriptMembers[] = {{kKeyword, "K1", "关键字"}, {kLoc, "L1", "Location"},
                            {kRef, "R1", "Ref 1"},      {kRef, "R2", "Ref 2"},
                            {kValue, "V1", "Value 1"},  {kValue, "V2", "Value 2"}};
// Shared by ADIA and AHEL. Each registration still builds its own member array from it.
const M kActorPairMembers[] = {{kLoc, "L1", "Location"},
                               {kRef, "R1", "Actor 1"},
                               {kRef, "R2", "Actor 2"}};
const M kActivateActorMembers[] = {{kLoc, "L1", "Location"}, {kRef, "R1", "Actor "}};
const M kAddItemMembers[] = {{kRef, "R1", "OwnerRef"},
                             {kRef, "R2", "OriginalContainer"},
                             {kLoc, "L1", "Location"},
                             {kForm, "F1", "ObjectForm"},
                             {kValue, "V1", "AquireType"}};
const M kRemoveItemMembers[] = {{kRef, "R1", "OwnerRef"},
                                {kRef, "R2", "ItemRef"},
                                {kLoc, "L1", "Location"},
                                {kForm, "F1", "ObjectForm"},
                                {kValue, "V1", "RemoveType"}};
// The form member here has the ID "O1", not the "F1" of the other tables, so a search for "F1" in
// a CRFT event finds nothing. The kind comes from the first column, never from the letter of the
// ID.
const M kCraftMembers[] = {{kRef, "R1", "Workbench"},
                           {kLoc, "L1", "BenchLocation"},
                           {kForm, "O1", "CreatedObject"}};
const M kLockMembers[] = {{kRef, "R1", "角色"}, {kRef, "R2", "Lock Object"}};
const M kInfectedMembers[] = {{kRef, "R1", "Transmitting Actor"},
                              {kForm, "F1", "Infection"}};
const M kCuredMembers[] = {{kForm, "F1", "Infection"}};
const M kVoicePowerMembers[] = {{kRef, "R1", "角色"}, {kForm, "F1", "Voice Power"}};
const M kDeadBodyMembers[] = {{kRef, "R1", "角色"},
                              {kRef, "R2", "Dead Actor"},
                              {kLoc, "L1", "Location"}};
const M kSkillMembers[] = {{kValue, "V1", "Skill"}};
const M kLevelMembers[] = {{kValue, "V1", "New Level"}};
const M kRelationshipMembers[] = {{kRef, "R1", "NPC 1"},
                                  {kRef, "R2", "NPC 2"},
                                  {kValue, "V1", "Old Relationship"},
                                  {kValue, "V2", "New Relationship"}};
// Shared by INTM, FLAT and PRFV, so a change here alters all three types.
const M kActorMembers[] = {{kRef, "R1", "角色"}};
const M kBribeMembers[] = {{kRef, "R1", "角色"}, {kValue, "V1", "Gold Value"}};
const M kPayFineMembers[] = {{kRef, "R1", "hCriminal"},
                             {kRef, "R2", "hGuard"},
                             {kForm, "F1", "pCrimeGroup"},
                             {kValue, "V1", "Crime Gold"}};
// The form stands before the location here, so GetMember(1) is "F1". Code that wants a particular
// member should search by ID, since positions differ between types.
const M kJailMembers[] = {{kRef, "R1", "hGuard"},
                          {kForm, "F1", "pCrimeGroup"},
                          {kLoc, "L1", "Location"},
                          {kValue, "V1", "Crime Gold"}};
const M kServedTimeMembers[] = {{kLoc, "L1", "Location"},
                                {kForm, "F1", "pCrimeGroup"},
                                {kValue, "V1", "Crime Gold"},
                                {kValue, "V2", "Days Jail"}};
const M kEscapeJailMembers[] = {{kLoc, "L1", "Location"}, {kForm, "F1", "pCrimeGroup"}};
const M kTrespassMembers[] = {{kRef, "R1", "Victim"},
                              {kRef, "R2", "Trespasser"},
                              {kLoc, "L1", "Location"},
                              {kValue, "V1", "Crime"}};
const M kCrimeGoldMembers[] = {{kRef, "R1", "Victim"},
                               {kRef, "R2", "Criminal"},
                               {kForm, "F1", "CrimeFaction"},
                               {kValue, "V1", "GoldValue"},
                               {kValue, "V2", "iCrimeType"}};
const M kArrestMembers[] = {{kRef, "R1", "ArestingGuard"},
                            {kRef, "R2", "Criminal"},
                            {kLoc, "L1", "Location"},
                            {kValue, "V1", "iCrimeType"}};
const M kCastMembers[] = {{kRef, "R1", "CastingActor"},
                          {kRef, "R2", "SpellTarget"},
                          {kLoc, "L1", "Location"},
                          {kForm, "F1", "SpellForm"}};

// N is deduced from the array, so the member count follows the table when a row is added or
// removed. The data size is not derived and has to be changed by hand along with it.
template <size_t N>
constexpr StoryEventSpec StoryEvent(const char* id, const char* name, const M (&members)[N], uint32_t dataSize,
                                    uint8_t flags) {
  return StoryEventSpec{id, name, members, uint32_t(N), dataSize, flags};
}

// The registration data of the 30 types, in registration order (their
// indices); the data size is what the type's copy function copies.
const StoryEventSpec kStoryEvents[VLTStoryEventManager::kEventCount] = {
    StoryEvent("KILL", "Kill Actor Event", kKillMembers, 20, 0),
    StoryEvent("ASSU", "Assualt Actor Event", kAssaultMembers, 13, 0),
    StoryEvent("CLOC", "Change Location Event", kChangeLocationMembers, 12, 0),
    StoryEvent("SCPT", "Script Event", kScriptMembers, 24, 0),
    StoryEvent("ADIA", "Actor Dialogue Event", kActorPairMembers, 12, 0),
    StoryEvent("AHEL", "Actor Hello Event", kActorPairMembers, 12, 0),
    StoryEvent("AFAV", "Player Activate Actor", kActivateActorMembers, 8, 1),
    StoryEvent("AIPL", "Player Add Item", kAddItemMembers, 20, 0),
    StoryEvent("REMP", "Player Remove Item", kRemoveItemMembers, 20, 0),
    StoryEvent("CRFT", "Craft Item", kCraftMembers, 12, 0),
    StoryEvent("LOCK", "Lock Pick", kLockMembers, 8, 0),
    StoryEvent("INFC", "Player Infected", kInfectedMembers, 8, 0),
    StoryEvent("CURE", "Player Cured", kCuredMembers, 4, 0),
    StoryEvent("NVPE", "New Voice Power", kVoicePowerMembers, 8, 0),
    StoryEvent("DEAD", "Dead Body", kDeadBodyMembers, 12, 0),
    StoryEvent("SKIL", "Skill Increase", kSkillMembers, 4, 0),
    StoryEvent("LEVL", "Increase Level", kLevelMembers, 4, 0),
    StoryEvent("CHRR", "Change Relationship Rank", kRelationshipMembers, 16, 0),
    StoryEvent("INTM", "Intimidate", kActorMembers, 4, 0),
    StoryEvent("BRIB", "Bribe", kBribeMembers, 8, 0),
    StoryEvent("FLAT", "Flatter", kActorMembers, 4, 0),
    StoryEvent("PRFV", "Player Recieves Favor", kActorMembers, 4, 0),
    StoryEvent("PFIN", "Pay Fine Event", kPayFineMembers, 16, 0),
    StoryEvent("JAIL", "Jail Event", kJailMembers, 16, 0),
    StoryEvent("STIJ", "Served Time", kServedTimeMembers, 16, 0),
    StoryEvent("ESJA", "Escape Jail", kEscapeJailMembers, 8, 0),
    StoryEvent("TRES", "Trespass Actor Event", kTrespassMembers, 13, 0),
    StoryEvent("ADCR", "Crime Gold Event", kCrimeGoldMembers, 20, 0),
    StoryEvent("ARRT", "Arrest Event", kArrestMembers, 16, 0),
    StoryEvent("CAST", "Cast Magic Event", kCastMembers, 16, 0),
};


// The index each type was registered under; -1 until it is.
int32_t s_eventIndices[VLTStoryEventManager::kEventCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Indexed by the EventDataFunction values, so the order here must match that enum.
const char* const kEventDataFunctionNames[kEventDataFunctionCount] = {"GetIsID", "IsInList", "GetValue", "HasKeyword",
                                                                       "GetItemValue"};

// Resolves the event first and the member within it second. Null covers both failures, so callers
// cannot tell an unknown event from an unknown member.
const VLTStoryEventMember* FindStoryEventMember(uint32_t eventID, uint32_t memberID) {
  const VLTStoryEventData* event = VLTStoryEventManager::FindEvent(eventID);
  return event != nullptr ? event->FindMember(memberID) : nullptr;
}

}  // namespace

VLTStoryEventMember::VLTStoryEventMember(StoryEventMemberType type, const char* name, const char* idText)
    : m_type(type), m_name(name != nullptr ? name : "") {
  // Execution goes on after a failed check, which is why PackCode copes with the bad cases: null
  // gives ID 0, and longer text is cut to two characters.
  QX_ASSERT(idText != nullptr && std::strlen(idText) == 2, "VLTStoryEventMember ID must be 2 characters");
  m_id = PackCode(idText, 2);
}

// Linear search, short because the largest table has six members. For KILL, memberID 0x3152 ("R1")
// matches the first entry, "Victim". A type registered without an array has no members to find.
const VLTStoryEventMember* VLTStoryEventData::FindMember(uint32_t memberID) const {
  if (m_members == nullptr) return nullptr;
  for (const VLTStoryEventMember& member : *m_members) {
    if (member.m_id == memberID) return &member;
  }
  return nullptr;
}

VLTStoryEvent::~VLTStoryEvent() {
  // An event without a type has no destruct function. Going on would turn -1 into index 0xFFFFFFFF
  // and trip the range assertion.
  if (m_eventIndex == -1) return;
  MemoryContextTracker context(kMemoryContextDefault, true, __FILE__, __LINE__);
  StoryEventDestructFunction destruct = VLTStoryEventManager::GetEventDestructFunction(uint32_t(m_eventIndex));
  // The function only ends the life of the contents; the bytes themselves are freed by m_data
  // afterwards. Empty data is skipped because there is no event in it to destroy.
  if (destruct != nullptr && !m_data.empty()) destruct(m_data.data());
}

// Both statics are initialised once, on the first call, and the manager first because the
// registrations refer to it.
VLTStoryEventManager& VLTStoryEventManager::GetSingleton() {
  static VLTStoryEventManager manager;
  // The types register once, in their order, right after the registry exists.
  static const std::vector<std::unique_ptr<VLTStoryEventAutoRegister>> registrations = [] {
    std::vector<std::unique_ptr<VLTStoryEventAutoRegister>> made;
    for (uint32_t i = 0; i < kEventCount; ++i) {
      const StoryEventSpec& spec = kStoryEvents[i];
      // The manager is passed in because a GetSingleton call from inside this initialiser would
      // re-enter it. The unique_ptr keeps each registration at a fixed address while the vector
      // grows, as the registry stores a pointer to its m_members.
      made.push_back(std::make_unique<VLTStoryEventAutoRegister>(manager, s_eventIndices[i], spec.name, spec.id,
                                                                 spec.members, spec.memberCount,
                                                                 CopyFunctionFor(spec.dataSize), &DestructEventData,
                                                                 spec.flags));
    }
    return made;
  }();
  (void)registrations;
  return manager;
}

// The events are cleared while m_events still exists, since each VLTStoryEvent destructor looks up
// its destruct function there.
VLTStoryEventManager::~VLTStoryEventManager() {
  m_pendingLargeEvents.clear();
  m_pendingEvents.clear();
}

// Appends the record and maps its ID to the new index. The members pointer is stored, not the
// array, so the caller must keep the array alive. Null members are accepted and give a type with
// no members.
uint32_t VLTStoryEventManager::RegisterEvent(const char* name, const char* idText, const StoryEventMemberArray* members,
                                             StoryEventCopyFunction copy, StoryEventDestructFunction destruct,
                                             uint8_t flags) {
  QX_ASSERT_FILE(kSourceName, idText != nullptr && std::strlen(idText) == 4, "Registered Event ID must be 4 characters");
  if (members != nullptr) {
    // Compares each pair once: five members take ten comparisons.
    for (size_t a = 0; a < members->size(); ++a) {
      for (size_t b = a + 1; b < members->size(); ++b) {
        QX_ASSERT_FILE(kSourceName, (*members)[a].m_id != (*members)[b].m_id,
                       "Member IDs for registered event are not unique");
      }
    }
  }
  VLTStoryEventData data;
  data.m_id = PackCode(idText, 4);
  data.m_members = members;
  data.m_copy = copy;
  data.m_destruct = destruct;
  data.m_name = name != nullptr ? name : "";
  data.m_flags = flags;
  const uint32_t index = uint32_t(m_events.size());
  // Growing m_events can move the records, so pointers obtained from GetEventData or FindEvent do
  // not survive another registration.
  m_events.push_back(std::move(data));
  const uint32_t code = m_events.back().m_id;
  // The test has to come before the assignment below, which would make the count 1 for every ID.
  QX_ASSERT_FILE(kSourceName, m_indexByID.count(code) == 0, "Event being registered has a non-unique ID");
  // After a duplicate ID, the earlier type can still be reached by its index but no longer by its
  // ID.
  m_indexByID[code] = index;
  return index;
}

// For example, the code of "KILL" gives 0 and that of "SCPT" gives 3, their positions in
// kStoryEvents.
int32_t VLTStoryEventManager::GetEventIndex(uint32_t eventID) {
  const VLTStoryEventManager& manager = GetSingleton();
  const auto found = manager.m_indexByID.find(eventID);
  return found != manager.m_indexByID.end() ? int32_t(found->second) : -1;
}

const VLTStoryEventData* VLTStoryEventManager::GetEventData(uint32_t index) {
  const VLTStoryEventManager& manager = GetSingleton();
  QX_ASSERT_FILE(kSourceName, index < manager.m_events.size(), "Invalid index passed to GetEventData");
  // The range is tested again because the assertion reports a bad index without stopping
  // execution.
  return index < manager.m_events.size() ? &manager.m_events[index] : nullptr;
}

// Null has two meanings here: an index out of range, or a type registered without members.
const StoryEventMemberArray* VLTStoryEventManager::GetEventMemberArray(uint32_t index) {
  const VLTStoryEventManager& manager = GetSingleton();
  QX_ASSERT_FILE(kSourceName, index < manager.m_events.size(), "Invalid index passed to GetEventMemberArray");
  return index < manager.m_events.size() ? manager.m_events[index].m_members : nullptr;
}

StoryEventDestructFunction VLTStoryEventManager::GetEventDestructFunction(uint32_t index) {
  const VLTStoryEventManager& manager = GetSingleton();
  QX_ASSERT_FILE(kSourceName, index < manager.m_events.size(), "Invalid index passed to GetEventDestructFunction");
  return index < manager.m_events.size() ? manager.m_events[index].m_destruct : nullptr;
}

// Going through GetSingleton makes the count complete even when this is the first call into the
// registry.
uint32_t VLTStoryEventManager::GetEventCount() { return uint32_t(GetSingleton().m_events.size()); }

const VLTStoryEventData* VLTStoryEventManager::FindEvent(uint32_t eventID) {
  const int32_t index = GetEventIndex(eventID);
  // No upper bound check is needed, as the map holds only indices that RegisterEvent handed out.
  return index >= 0 ? &GetSingleton().m_events[uint32_t(index)] : nullptr;
}

// The member array must be filled before RegisterEvent runs, which checks its IDs and keeps its
// address. This object must therefore outlive any use of the type's members.
VLTStoryEventAutoRegister::VLTStoryEventAutoRegister(VLTStoryEventManager& manager, int32_t& eventIndex,
                                                     const char* name, const char* idText, const MemberSpec* members,
                                                     uint32_t memberCount, StoryEventCopyFunction copy,
                                                     StoryEventDestructFunction destruct, uint8_t flags) {
  MemoryContextTracker context(kMemoryContextDefault, true, __FILE__, __LINE__);
  // eventIndex belongs to the caller and doubles as the registered mark: -1 before, the type's
  // index after.
  QX_ASSERT(eventIndex == -1, "Game event is being registered twice");
  m_members.reserve(memberCount);
  // The argument order changes here: a MemberSpec holds the ID before the name, while the
  // constructor takes the name before the ID.
  for (uint32_t i = 0; i < memberCount; ++i) m_members.emplace_back(members[i].type, members[i].name, members[i].id);
  eventIndex = int32_t(manager.RegisterEvent(name, idText, &m_members, copy, destruct, flags));
}

const char* GetEventDataFunctionName(uint32_t function) {
  return function < kEventDataFunctionCount ? kEventDataFunctionNames[function] : nullptr;
}

const char* GetEventDataFunctionText(uint32_t eventID, uint32_t function) {
  // Only kNoEvent is rejected; the ID is not looked up. An unregistered ID with function 2 still
  // gives "GetValue".
  if (eventID == VLTStoryEventManager::kNoEvent || function >= kEventDataFunctionCount) return "UNKNOWN";
  return kEventDataFunctionNames[function];
}

// The result is either a literal or the text inside the registered member, so the caller must not
// free it.
const char* GetEventMemberText(uint32_t eventID, uint32_t memberID) {
  const VLTStoryEventMember* member = FindStoryEventMember(eventID, memberID);
  return member != nullptr ? member->GetName() : "UNKNOWN";
}

// On failure the buffer is left untouched, so callers have to check the result before reading it.
bool GetEventMemberName(uint32_t eventID, uint32_t memberID, char* buffer, size_t size) {
  const VLTStoryEventMember* member = FindStoryEventMember(eventID, memberID);
  if (member == nullptr || buffer == nullptr || size == 0) return false;
  // The name goes through "%s" so that a percent sign in it is not taken as a format. With size 4,
  // "Victim" becomes "Vic" and the result is still true.
  std::snprintf(buffer, size, "%s", member->GetName());
  return true;
}
