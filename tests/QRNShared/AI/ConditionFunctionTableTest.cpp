// The script function table: 727 functions in opcode order with their names
// and short names, the closing entry, lookups by opcode and by name, and
// the functions flagged for tests on a speaker's base.

#include "QRNShared/AI/ConditionFunctionTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ConditionFunctionTable, EveryFunctionHasItsNameAndOpcodeAndTheTableEndsWithTheClosingEntry) {
  struct Case {
    uint16_t index;
    const char* name;
    const char* shortName;
  };
  const Case cases[] = {{0, "GetWantBlocking", ""},    {1, "GetDistance", ""},      {14, "GetActorValue", "GetAV"},
                        {69, "GetIsRace", ""},         {72, "GetIsID", ""},         {76, "FastTravel", "ft"},
                        {426, "GetIsVoiceType", ""},   {725, "GetKnockStateEnum", ""}, {726, "DoesNotExist", ""}};
  for (const Case& c : cases) {
    const ConditionFunction* function = ConditionFunctionTable::GetFunction(c.index);
    ASSERT_NE(function, nullptr) << c.index;
    EXPECT_STREQ(function->m_name, c.name) << c.index;
    EXPECT_STREQ(function->m_shortName, c.shortName) << c.index;
  }
  for (uint16_t index = 0; index < ConditionFunctionTable::kFunctionCount; ++index) {
    const ConditionFunction* function = ConditionFunctionTable::GetFunction(index);
    ASSERT_NE(function, nullptr) << index;
    EXPECT_EQ(function->m_opcode, 0x1000u + index) << index;
    EXPECT_NE(function->m_name[0], '\0') << index;
    EXPECT_EQ(ConditionFunctionTable::GetFunctionByOpcode(0x1000u + index), function) << index;
  }
  EXPECT_EQ(ConditionFunctionTable::GetFunction(727), nullptr);
  EXPECT_STREQ(ConditionFunctionTable::GetClosingEntry()->m_name, "ADD NEW FUNCTIONS BEFORE THIS ONE!!!");
  EXPECT_EQ(ConditionFunctionTable::GetClosingEntry()->m_opcode, 4823u);
  for (uint32_t opcode : {0x12D7u, 0xFFFu, 0x233u, 0u}) EXPECT_EQ(ConditionFunctionTable::GetFunctionByOpcode(opcode), nullptr);
  EXPECT_EQ(ConditionFunctionTable::FindFunction("getav"), 14);
  EXPECT_EQ(ConditionFunctionTable::FindFunction("GETISID"), 72);
  EXPECT_EQ(ConditionFunctionTable::FindFunction("NoSuchFunction"), -1);
  EXPECT_EQ(ConditionFunctionTable::FindFunction(""), -1);
}

TEST(ConditionFunctionTable, FifteenFunctionsAreFlaggedAndThoseWithEvaluatorsAreTestedOnTheSpeakersBase) {
  std::vector<std::string> flagged;
  std::vector<std::string> tested;
  for (uint16_t index = 0; index < ConditionFunctionTable::kFunctionCount; ++index) {
    const ConditionFunction* function = ConditionFunctionTable::GetFunction(index);
    if ((function->m_flags & ConditionFunctionTable::kFlagSpeakerBase) != 0) flagged.push_back(function->m_name);
    if (ConditionFunctionTable::IsSpeakerBaseFunction(index)) tested.push_back(function->m_name);
  }
  EXPECT_EQ(flagged, (std::vector<std::string>{"GetIsCreature", "GetIsClass", "GetIsRace", "GetIsSex", "GetInFaction",
                                               "GetIsID", "GetIsReference", "GetIsPlayableRace", "IsChild",
                                               "IsInList", "GetIsFormType", "GetIsVoiceType", "GetIsCreatureType",
                                               "GetAllowWorldInteractions", "GetIsAliasRef"}));
  EXPECT_EQ(tested, (std::vector<std::string>{"GetIsRace", "GetIsID", "GetIsVoiceType"}));
}
