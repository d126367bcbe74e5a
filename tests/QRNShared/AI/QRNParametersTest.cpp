// The parameters of a condition function: the packing of three parameters
// on the two file words, the typed slots (numbers, forms, strings), the
// classifications by type and mode, and copying, comparing and clearing.

#include "QRNShared/AI/QRNParameters.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

namespace {

constexpr uint16_t kParametersGetEventData = 576;
constexpr uint16_t kParametersGetVMQuestVariable = 629;
constexpr uint16_t kParametersGetIsReference = 136;
constexpr uint16_t kParametersGetZELTValue = 407;
constexpr uint16_t kParametersIsFurnitureAnimType = 613;
constexpr uint16_t kParametersIsFurnitureEntryType = 614;

}  // namespace

TEST(QRNParametersTest, FileWordsPackThreeParametersAndKeepOthersAsRead) {
  struct Case {
    uint16_t function;
    uint32_t word1, word2;
    uint32_t values[3];
  };
  const Case cases[] = {
      // GetEventData: function and member in the halves of word 1, data in word 2.
      {kParametersGetEventData, 0x00070002, 0x44, {2, 7, 0x44}},
      {kParametersGetEventData, 0xFFFF0000, 0, {0, 0xFFFF, 0}},
      {ConditionFunctionTable::kGetIsID, 0x801, 0, {0x801, 0, 0}},
      // A function without parameter descriptions keeps both words.
      {14, 0xABCD, 0x12, {0xABCD, 0x12, 0}},
      // A VM variable name is a string: its word is 0.
      {kParametersGetVMQuestVariable, 0x805, 0x99, {0x805, 0, 0}},
  };
  for (const Case& c : cases) {
    QRNParameters parameters;
    parameters.SetFunction(c.function);
    parameters.SetFileWords(c.word1, c.word2);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(parameters.Get(i), c.values[i]) << c.function << " " << i;
    uint32_t word1 = 1, word2 = 1;
    parameters.GetFileWords(QRNParameters::kModeNone, &word1, &word2);
    EXPECT_EQ(word1, c.word1) << c.function;
    EXPECT_EQ(word2, c.function == kParametersGetVMQuestVariable ? 0u : c.word2) << c.function;
  }
  // Setting a half keeps 16 bits; the other half is untouched.
  QRNParameters event;
  event.SetFunction(kParametersGetEventData);
  EXPECT_EQ(event.GetCount(), 3u);
  event.Set(0, 0x12345);
  event.Set(1, 3);
  event.Set(2, 0xDEADBEEF);
  uint32_t word1 = 0, word2 = 0;
  event.GetFileWords(QRNParameters::kModeNone, &word1, &word2);
  EXPECT_EQ(word1, 0x00032345u);
  EXPECT_EQ(word2, 0xDEADBEEFu);
  // Nothing past the third.
  event.Set(3, 9);
  EXPECT_EQ(event.Get(3), 0u);
}

TEST(QRNParametersTest, FormsStringsAndClassifications) {
  HandlerTestScope handler;
  QRNPlaceholderForm barrel{kFormTypeSTAT};
  QRNParameters isID;
  isID.SetFunction(ConditionFunctionTable::kGetIsID);
  isID.SetForm(0, &barrel);
  EXPECT_EQ(isID.GetForm(0), &barrel);
  EXPECT_EQ(isID.Get(0), barrel.GetFormID());
  // A resolved form saves as its ID; bound parameters are no forms.
  uint32_t word1 = 0, word2 = 0;
  isID.GetFileWords(QRNParameters::kModeNone, &word1, &word2);
  EXPECT_EQ(word1, barrel.GetFormID());
  isID.ClearForm(&barrel, QRNParameters::kModeNone);
  EXPECT_EQ(isID.GetForm(0), nullptr);
  EXPECT_EQ(isID.Get(0), 0u);

  struct ClassCase {
    uint16_t function;
    uint32_t index;
    bool form, referenceLike, string, variableName;
    bool bound[3];  // by mode 0, 1, 2
  };
  const ClassCase cases[] = {
      {ConditionFunctionTable::kGetIsID, 0, true, false, false, false, {false, false, false}},
      {kParametersGetIsReference, 0, true, true, false, false, {false, true, true}},
      {kParametersGetVMQuestVariable, 1, false, false, true, true, {false, false, true}},
      {kParametersGetEventData, 0, false, false, false, false, {false, false, true}},
      {kParametersGetEventData, 2, true, false, false, false, {false, false, false}},
      // At or past the count: nothing.
      {ConditionFunctionTable::kGetIsID, 1, false, false, false, false, {false, false, false}},
  };
  for (const ClassCase& c : cases) {
    QRNParameters parameters;
    parameters.SetFunction(c.function);
    EXPECT_EQ(parameters.IsFormParam(c.index), c.form) << c.function << " " << c.index;
    EXPECT_EQ(parameters.IsReferenceLike(c.index), c.referenceLike) << c.function << " " << c.index;
    EXPECT_EQ(parameters.IsStringParam(c.index), c.string) << c.function << " " << c.index;
    EXPECT_EQ(parameters.IsVMVariableName(c.index), c.variableName) << c.function << " " << c.index;
    for (uint32_t mode = 0; mode < 3; ++mode) {
      EXPECT_EQ(parameters.IsBound(c.index, mode), c.bound[mode]) << c.function << " " << c.index << " " << mode;
    }
  }

  // Strings: a text replaces, an empty or null one clears; copies and
  // comparisons ignore case.
  QRNParameters variable;
  variable.SetFunction(kParametersGetVMQuestVariable);
  variable.SetString(1, "::Count");
  EXPECT_EQ(variable.GetString(1), "::Count");
  EXPECT_TRUE(variable.HasString(1));
  QRNParameters copy;
  copy.SetFunction(ConditionFunctionTable::kGetIsID);
  copy.SetString(0, "dropped");
  variable.CopyTo(copy);
  EXPECT_EQ(copy.GetFunction(), kParametersGetVMQuestVariable);
  EXPECT_EQ(copy.GetString(0), "");
  EXPECT_EQ(copy.GetString(1), "::Count");
  copy.SetString(1, "::COUNT");
  EXPECT_FALSE(copy.IsDifferent(variable));
  copy.SetString(1, "::other");
  EXPECT_TRUE(copy.IsDifferent(variable));
  copy.SetString(1, nullptr);
  EXPECT_FALSE(copy.HasString(1));
  EXPECT_EQ(copy.GetString(1), "");
  copy.SetString(1, "::Count");
  copy.SetFunction(kParametersGetEventData);
  EXPECT_TRUE(copy.IsDifferent(variable));
  EXPECT_EQ(copy.GetString(1), "");
}

// GetZELTValue's datum is a form only for the kinds whose data are forms;
// a new kind that changes that drops the datum. Kinds, numeric data,
// furniture types and event-data functions and members show their names.
TEST(QRNParametersTest, ZeltFurnitureAndEventParametersShowTheirNames) {
  HandlerTestScope handler;
  struct FilledValues {
    FilledValues() { ActorValueTable::GetSingleton()->Fill(); }
    ~FilledValues() { ActorValueTable::GetSingleton()->Clear(); }
  } values;
  QRNPlaceholderForm sword{kFormTypeWEAP};
  sword.SetFormID(0x8F0, true);
  ASSERT_TRUE(sword.SetEditorID("IronSword"));
  QRNParameters zelt;
  zelt.SetFunction(kParametersGetZELTValue);
  zelt.Set(0, 5);
  zelt.Set(1, 46);
  EXPECT_FALSE(zelt.IsFormParam(1));
  EXPECT_EQ(zelt.GetText(QRNParameters::kModeNone, true), "Targeted Part, PerceptionCondition");
  zelt.Set(0, 0);
  EXPECT_TRUE(zelt.IsFormParam(1));
  EXPECT_EQ(zelt.Get(1), 0u);
  zelt.SetForm(1, &sword);
  zelt.Set(0, 1);  // still a form kind: the datum stays
  EXPECT_EQ(zelt.GetText(QRNParameters::kModeNone, true), "Weapon In List, IronSword");
  uint32_t word1 = 0, word2 = 0;
  zelt.GetFileWords(QRNParameters::kModeNone, &word1, &word2);
  EXPECT_EQ(word2, 0x8F0u);
  zelt.ClearForm(&sword, QRNParameters::kModeNone);
  EXPECT_EQ(zelt.GetForm(1), nullptr);
  zelt.SetForm(1, &sword);
  zelt.Set(0, 4);
  EXPECT_EQ(zelt.GetForm(1), nullptr);
  EXPECT_EQ(zelt.GetText(QRNParameters::kModeNone, true), "Target Distance, N/A");
  zelt.Set(0, 30);
  EXPECT_EQ(zelt.GetParamText(0, QRNParameters::kModeNone, true), "UNKNOWN");

  struct Case {
    uint16_t function;
    uint32_t value;
    const char* text;
  };
  for (const Case& c : {Case{kParametersIsFurnitureAnimType, 4, "Lean"}, Case{kParametersIsFurnitureAnimType, 3, "UNKNOWN"},
                        Case{kParametersIsFurnitureEntryType, 0x40000, "Right"},
                        Case{kParametersIsFurnitureEntryType, 1, "UNKNOWN"}}) {
    QRNParameters furniture;
    furniture.SetFunction(c.function);
    furniture.Set(0, c.value);
    EXPECT_EQ(furniture.GetParamText(0, QRNParameters::kModeNone, false), c.text) << c.value;
  }

  // The event of the owner's quest names the functions and members.
  QRNQuest quest;
  quest.SetScopeEvent(MakeChunkID("CLOC"));
  QRNParameters event;
  event.SetFunction(kParametersGetEventData);
  event.Set(0, 3);
  event.Set(1, 'L' | ('2' << 8));
  EXPECT_EQ(event.GetText(QRNParameters::kModeNone, true, &quest), "HasKeyword, New Location, INVALID");
  EXPECT_EQ(event.GetText(QRNParameters::kModeNone, true), "UNKNOWN, UNKNOWN, INVALID");
  quest.SetScopeEvent(QRNQuest::kNoEvent);
  EXPECT_EQ(event.GetText(QRNParameters::kModeNone, true, &quest), "UNKNOWN, UNKNOWN, INVALID");
}
