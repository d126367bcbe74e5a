#include "QRNShared/Events/VLTStoryEventManager.h"

#include <cstdio>

#include "QXCore/QXAssert.h"

namespace {

constexpr uint32_t StoryEventCode(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}
constexpr uint32_t StoryMemberCode(const char (&text)[3]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8;
}

using M = VLTStoryEventMember;
constexpr StoryEventMemberType kRef = StoryEventMemberType::Reference;
constexpr StoryEventMemberType kForm = StoryEventMemberType::Form;
constexpr StoryEventMemberType kLoc = StoryEventMemberType::Location;
constexpr StoryEventMemberType kValue = StoryEventMemberType::Value;
constexpr StoryEventMemberType kKeyword = StoryEventMemberType::Keyword;

const M kKillMembers[] = {{kRef, StoryMemberCode("R1"), "Victim"},
                          {kRef, StoryMemberCode("R2"), "Killer"},
                          {kLoc, StoryMemberCode("L1"), "Location"},
                          {kValue, StoryMemberCode("V1"), "Crime Status"},
                          {kValue, StoryMemberCode("V2"), "Relationship Rank to Killer Before Death"}};
const M kAssaultMembers[] = {{kRef, StoryMemberCode("R1"), "Victim"},
                             {kRef, StoryMemberCode("R2"), "Attacker"},
                             {kLoc, StoryMemberCode("L1"), "Location"},
                             {kValue, StoryMemberCode("V1"), "Crime"}};
const M kChangeLocationMembers[] = {{kRef, StoryMemberCode("R1"), "角色"},
                                    {kLoc, StoryMemberCode("L1"), "Old Location"},
                                    {kLoc, StoryMemberCode("L2"), "New Location"}};
const M kScriptMembers[] = {{kKeyword, StoryMemberCode("K1"), "关键字"}, {kLoc, StoryMemberCode("L1"), "Location"},
                            {kRef, StoryMemberCode("R1"), "Ref 1"},      {kRef, StoryMemberCode("R2"), "Ref 2"},
                            {kValue, StoryMemberCode("V1"), "Value 1"},  {kValue, StoryMemberCode("V2"), "Value 2"}};
const M kActorPairMembers[] = {{kLoc, StoryMemberCode("L1"), "Location"},
                               {kRef, StoryMemberCode("R1"), "Actor 1"},
                               {kRef, StoryMemberCode("R2"), "Actor 2"}};
const M kActivateActorMembers[] = {{kLoc, StoryMemberCode("L1"), "Location"}, {kRef, StoryMemberCode("R1"), "Actor "}};
const M kAddItemMembers[] = {{kRef, StoryMemberCode("R1"), "OwnerRef"},
                             {kRef, StoryMemberCode("R2"), "OriginalContainer"},
                             {kLoc, StoryMemberCode("L1"), "Location"},
                             {kForm, StoryMemberCode("F1"), "ObjectForm"},
                             {kValue, StoryMemberCode("V1"), "AquireType"}};
const M kRemoveItemMembers[] = {{kRef, StoryMemberCode("R1"), "OwnerRef"},
                                {kRef, StoryMemberCode("R2"), "ItemRef"},
                                {kLoc, StoryMemberCode("L1"), "Location"},
                                {kForm, StoryMemberCode("F1"), "ObjectForm"},
                                {kValue, StoryMemberCode("V1"), "RemoveType"}};
const M kCraftMembers[] = {{kRef, StoryMemberCode("R1"), "Workbench"},
                           {kLoc, StoryMemberCode("L1"), "BenchLocation"},
                           {kForm, StoryMemberCode("O1"), "CreatedObject"}};
const M kLockMembers[] = {{kRef, StoryMemberCode("R1"), "角色"}, {kRef, StoryMemberCode("R2"), "Lock Object"}};
const M kInfectedMembers[] = {{kRef, StoryMemberCode("R1"), "Transmitting Actor"},
                              {kForm, StoryMemberCode("F1"), "Infection"}};
const M kCuredMembers[] = {{kForm, StoryMemberCode("F1"), "Infection"}};
const M kVoicePowerMembers[] = {{kRef, StoryMemberCode("R1"), "角色"}, {kForm, StoryMemberCode("F1"), "Voice Power"}};
const M kDeadBodyMembers[] = {{kRef, StoryMemberCode("R1"), "角色"},
                              {kRef, StoryMemberCode("R2"), "Dead Actor"},
                              {kLoc, StoryMemberCode("L1"), "Location"}};
const M kSkillMembers[] = {{kValue, StoryMemberCode("V1"), "Skill"}};
const M kLevelMembers[] = {{kValue, StoryMemberCode("V1"), "New Level"}};
const M kRelationshipMembers[] = {{kRef, StoryMemberCode("R1"), "NPC 1"},
                                  {kRef, StoryMemberCode("R2"), "NPC 2"},
                                  {kValue, StoryMemberCode("V1"), "Old Relationship"},
                                  {kValue, StoryMemberCode("V2"), "New Relationship"}};
const M kActorMembers[] = {{kRef, StoryMemberCode("R1"), "角色"}};
const M kBribeMembers[] = {{kRef, StoryMemberCode("R1"), "角色"}, {kValue, StoryMemberCode("V1"), "Gold Value"}};
const M kPayFineMembers[] = {{kRef, StoryMemberCode("R1"), "hCriminal"},
                             {kRef, StoryMemberCode("R2"), "hGuard"},
                             {kForm, StoryMemberCode("F1"), "pCrimeGroup"},
                             {kValue, StoryMemberCode("V1"), "Crime Gold"}};
const M kJailMembers[] = {{kRef, StoryMemberCode("R1"), "hGuard"},
                          {kForm, StoryMemberCode("F1"), "pCrimeGroup"},
                          {kLoc, StoryMemberCode("L1"), "Location"},
                          {kValue, StoryMemberCode("V1"), "Crime Gold"}};
const M kServedTimeMembers[] = {{kLoc, StoryMemberCode("L1"), "Location"},
                                {kForm, StoryMemberCode("F1"), "pCrimeGroup"},
                                {kValue, StoryMemberCode("V1"), "Crime Gold"},
                                {kValue, StoryMemberCode("V2"), "Days Jail"}};
const M kEscapeJailMembers[] = {{kLoc, StoryMemberCode("L1"), "Location"}, {kForm, StoryMemberCode("F1"), "pCrimeGroup"}};
const M kTrespassMembers[] = {{kRef, StoryMemberCode("R1"), "Victim"},
                              {kRef, StoryMemberCode("R2"), "Trespasser"},
                              {kLoc, StoryMemberCode("L1"), "Location"},
                              {kValue, StoryMemberCode("V1"), "Crime"}};
const M kCrimeGoldMembers[] = {{kRef, StoryMemberCode("R1"), "Victim"},
                               {kRef, StoryMemberCode("R2"), "Criminal"},
                               {kForm, StoryMemberCode("F1"), "CrimeFaction"},
                               {kValue, StoryMemberCode("V1"), "GoldValue"},
                               {kValue, StoryMemberCode("V2"), "iCrimeType"}};
const M kArrestMembers[] = {{kRef, StoryMemberCode("R1"), "ArestingGuard"},
                            {kRef, StoryMemberCode("R2"), "Criminal"},
                            {kLoc, StoryMemberCode("L1"), "Location"},
                            {kValue, StoryMemberCode("V1"), "iCrimeType"}};
const M kCastMembers[] = {{kRef, StoryMemberCode("R1"), "CastingActor"},
                          {kRef, StoryMemberCode("R2"), "SpellTarget"},
                          {kLoc, StoryMemberCode("L1"), "Location"},
                          {kForm, StoryMemberCode("F1"), "SpellForm"}};

template <size_t N>
constexpr VLTStoryEventData StoryEvent(const char (&id)[5], const char* name, const M (&members)[N]) {
  return VLTStoryEventData{StoryEventCode(id), name, members, uint32_t(N)};
}

const VLTStoryEventData kStoryEvents[VLTStoryEventManager::kEventCount] = {
    StoryEvent("KILL", "Kill Actor Event", kKillMembers),
    StoryEvent("ASSU", "Assualt Actor Event", kAssaultMembers),
    StoryEvent("CLOC", "Change Location Event", kChangeLocationMembers),
    StoryEvent("SCPT", "Script Event", kScriptMembers),
    StoryEvent("ADIA", "Actor Dialogue Event", kActorPairMembers),
    StoryEvent("AHEL", "Actor Hello Event", kActorPairMembers),
    StoryEvent("AFAV", "Player Activate Actor", kActivateActorMembers),
    StoryEvent("AIPL", "Player Add Item", kAddItemMembers),
    StoryEvent("REMP", "Player Remove Item", kRemoveItemMembers),
    StoryEvent("CRFT", "Craft Item", kCraftMembers),
    StoryEvent("LOCK", "Lock Pick", kLockMembers),
    StoryEvent("INFC", "Player Infected", kInfectedMembers),
    StoryEvent("CURE", "Player Cured", kCuredMembers),
    StoryEvent("NVPE", "New Voice Power", kVoicePowerMembers),
    StoryEvent("DEAD", "Dead Body", kDeadBodyMembers),
    StoryEvent("SKIL", "Skill Increase", kSkillMembers),
    StoryEvent("LEVL", "Increase Level", kLevelMembers),
    StoryEvent("CHRR", "Change Relationship Rank", kRelationshipMembers),
    StoryEvent("INTM", "Intimidate", kActorMembers),
    StoryEvent("BRIB", "Bribe", kBribeMembers),
    StoryEvent("FLAT", "Flatter", kActorMembers),
    StoryEvent("PRFV", "Player Recieves Favor", kActorMembers),
    StoryEvent("PFIN", "Pay Fine Event", kPayFineMembers),
    StoryEvent("JAIL", "Jail Event", kJailMembers),
    StoryEvent("STIJ", "Served Time", kServedTimeMembers),
    StoryEvent("ESJA", "Escape Jail", kEscapeJailMembers),
    StoryEvent("TRES", "Trespass Actor Event", kTrespassMembers),
    StoryEvent("ADCR", "Crime Gold Event", kCrimeGoldMembers),
    StoryEvent("ARRT", "Arrest Event", kArrestMembers),
    StoryEvent("CAST", "Cast Magic Event", kCastMembers),
};

const char* const kEventDataFunctionNames[kEventDataFunctionCount] = {"GetIsID", "IsInList", "GetValue", "HasKeyword",
                                                                       "GetItemValue"};

const VLTStoryEventMember* FindStoryEventMember(uint32_t eventID, uint32_t memberID) {
  const VLTStoryEventData* event = VLTStoryEventManager::FindEvent(eventID);
  return event != nullptr ? event->FindMember(memberID) : nullptr;
}

}  // namespace

const VLTStoryEventMember* VLTStoryEventData::FindMember(uint32_t memberID) const {
  for (uint32_t i = 0; i < m_memberCount; ++i) {
    if (m_members[i].m_id == memberID) return &m_members[i];
  }
  return nullptr;
}

int32_t VLTStoryEventManager::GetEventIndex(uint32_t eventID) {
  if (eventID == kNoEvent) return -1;
  for (uint32_t i = 0; i < kEventCount; ++i) {
    if (kStoryEvents[i].m_id == eventID) return int32_t(i);
  }
  return -1;
}

const VLTStoryEventData* VLTStoryEventManager::GetEventData(uint32_t index) {
  QX_ASSERT(index < kEventCount, "Invalid index passed to GetEventData");
  return index < kEventCount ? &kStoryEvents[index] : nullptr;
}

const VLTStoryEventData* VLTStoryEventManager::FindEvent(uint32_t eventID) {
  const int32_t index = GetEventIndex(eventID);
  return index >= 0 ? &kStoryEvents[index] : nullptr;
}

const char* GetEventDataFunctionName(uint32_t function) {
  return function < kEventDataFunctionCount ? kEventDataFunctionNames[function] : nullptr;
}

const char* GetEventDataFunctionText(uint32_t eventID, uint32_t function) {
  if (eventID == VLTStoryEventManager::kNoEvent || function >= kEventDataFunctionCount) return "UNKNOWN";
  return kEventDataFunctionNames[function];
}

const char* GetEventMemberText(uint32_t eventID, uint32_t memberID) {
  const VLTStoryEventMember* member = FindStoryEventMember(eventID, memberID);
  return member != nullptr ? member->GetName() : "UNKNOWN";
}

bool GetEventMemberName(uint32_t eventID, uint32_t memberID, char* buffer, size_t size) {
  const VLTStoryEventMember* member = FindStoryEventMember(eventID, memberID);
  if (member == nullptr || buffer == nullptr || size == 0) return false;
  std::snprintf(buffer, size, "%s", member->GetName());
  return true;
}
