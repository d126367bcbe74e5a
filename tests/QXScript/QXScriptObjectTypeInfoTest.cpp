// The packed script type record: the section addresses its words give, the
// variable walk over a type and its parent in both orders with the flag
// stream read at its width or word by word, an unlinked type visiting
// nothing, the type-word helpers and the counted release.

#include "QXScript/QXScriptObjectTypeInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CollectingVisitor : QXScriptObjectTypeInfo::IVariableVisitor {
  uint32_t Visit(const QXScriptVariableEntry& variable, uint32_t typeWord, uint32_t flags) override {
    m_seen.push_back(std::string(variable.m_name) + ":" + std::to_string(typeWord) + ":" + std::to_string(flags));
    return m_seen.size() == m_stopAfter ? 0u : 1u;
  }
  std::vector<std::string> m_seen;
  size_t m_stopAfter = 0;
};

// A type of the given variables with flag fields of width (bit 23: whole words) packed in its stream.
QXScriptObjectTypeInfo* MakeScriptType(QXScriptObjectTypeInfo* parent, uint32_t state,
                                       const std::vector<QXScriptVariableEntry>& variables,
                                       const std::vector<uint32_t>& flags, uint32_t width) {
  const uint32_t wordA = QXScriptObjectTypeInfo::MakeWordA(state, 1, uint32_t(variables.size()), width);
  const uint32_t wordB = QXScriptObjectTypeInfo::MakeWordB(1, 1, 2);
  const uint32_t wordC = QXScriptObjectTypeInfo::MakeWordC(1, 1);
  const uint32_t streamWords = uint32_t(flags.size()) + 1;
  auto* type = new QXScriptObjectTypeInfo(parent, wordA, wordB, wordC,
                                          QXScriptObjectTypeInfo::GetDataWordCount(wordA, wordB, wordC, streamWords));
  for (size_t i = 0; i < variables.size(); ++i) type->GetVariables()[i] = variables[i];
  uint32_t* stream = type->GetFlagStream();
  uint32_t bit = 0;
  for (uint32_t value : flags) {
    if ((width & 0x20) != 0) {
      stream[bit / 32] = value;
      bit += 32;
      continue;
    }
    for (uint32_t b = 0; b < width; ++b, ++bit) {
      if ((value >> b) & 1u) stream[bit / 32] |= 1u << (bit % 32);
    }
  }
  return type;
}

}  // namespace

TEST(QXScriptObjectTypeInfo, TheWordsGiveTheSectionsOfTheDataBlock) {
  const uint32_t wordA = QXScriptObjectTypeInfo::MakeWordA(3, 3, 2, 5);
  const uint32_t wordB = QXScriptObjectTypeInfo::MakeWordB(2, 1, 4);
  const uint32_t wordC = QXScriptObjectTypeInfo::MakeWordC(3, 2);
  QXScriptObjectTypeInfo type(nullptr, wordA, wordB, wordC, QXScriptObjectTypeInfo::GetDataWordCount(wordA, wordB, wordC, 1));
  EXPECT_EQ(type.GetState(), 3u);
  EXPECT_EQ(type.GetLeadCount(), 3u);
  EXPECT_EQ(type.GetVariableCount(), 2u);
  EXPECT_EQ(type.GetFlagWidth(), 5u);
  EXPECT_EQ(type.GetTwelveByteCount(), 2u);
  EXPECT_EQ(type.GetFortyByteCount(), 1u);
  EXPECT_EQ(type.GetFirstWordCount(), 4u);
  EXPECT_EQ(type.GetSecondWordCount(), 3u);
  EXPECT_EQ(type.GetFlagStreamOffset(), 2u);
  uint32_t lead = 0;
  uint8_t* variables = reinterpret_cast<uint8_t*>(type.GetVariables());
  uint8_t* end = type.GetVariableSectionEnd(&lead);
  EXPECT_EQ(lead, 3u);
  EXPECT_EQ(end - variables, ptrdiff_t(2 * sizeof(QXScriptVariableEntry) + 2 * 12 + 40 + 4 * 4));
  EXPECT_EQ(type.GetFlagStreamBase() - end, 3 * 4);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(type.GetFlagStream()) - type.GetFlagStreamBase(), 16);
}

TEST(QXScriptObjectTypeInfo, VariableWalksVisitParentAndTypeInTheirModesOrder) {
  QXScriptObjectTypeInfo* parent = MakeScriptType(nullptr, 3, {{"Base", 3}, {"Items", 17}}, {5, 2}, 3);
  QXScriptObjectTypeInfo* type = MakeScriptType(parent, 3, {{"Count", 4}, {"Done", 5}, {"Target", 16}}, {1, 7, 6}, 3);
  EXPECT_EQ(parent->GetReferenceCount(), 2u);
  struct Case {
    uint32_t mode;
    size_t stopAfter;
    std::vector<std::string> seen;
    uint32_t answer;
  };
  const Case cases[] = {
      {0, 0, {"Base:3:5", "Items:17:2", "Count:4:1", "Done:5:7", "Target:16:6"}, 1},
      {2, 0, {"Count:4:1", "Done:5:7", "Target:16:6", "Base:3:5", "Items:17:2"}, 1},
      {1, 0, {"Count:4:1", "Done:5:7", "Target:16:6"}, 1},
      {0, 1, {"Base:3:5"}, 0},
      {2, 2, {"Count:4:1", "Done:5:7"}, 0},
  };
  for (const Case& c : cases) {
    CollectingVisitor visitor;
    visitor.m_stopAfter = c.stopAfter;
    EXPECT_EQ(type->VisitVariables(visitor, c.mode), c.answer) << c.mode << " " << c.stopAfter;
    EXPECT_EQ(visitor.m_seen, c.seen) << c.mode << " " << c.stopAfter;
  }
  // Whole-word flags, and a type that is not linked yet.
  QXScriptObjectTypeInfo* words = MakeScriptType(nullptr, 3, {{"A", 3}, {"B", 4}}, {0xDEADBEEFu, 0x12345678u}, 0x20);
  CollectingVisitor wordVisitor;
  EXPECT_EQ(words->VisitVariables(wordVisitor, 1), 1u);
  EXPECT_EQ(wordVisitor.m_seen, (std::vector<std::string>{"A:3:3735928559", "B:4:305419896"}));
  QXScriptObjectTypeInfo* unlinked = MakeScriptType(nullptr, 1, {{"Hidden", 3}}, {1}, 1);
  CollectingVisitor none;
  EXPECT_EQ(unlinked->VisitVariables(none, 0), 1u);
  EXPECT_TRUE(none.m_seen.empty());
  ReleaseTypeInfo(unlinked);
  ReleaseTypeInfo(&words);
  EXPECT_EQ(words, nullptr);
  // Releasing the type drops its reference to the parent.
  ReleaseTypeInfo(type);
  EXPECT_EQ(parent->GetReferenceCount(), 1u);
  ReleaseTypeInfo(parent);
  ReleaseTypeInfo(static_cast<QXScriptObjectTypeInfo*>(nullptr));
}

TEST(QXScriptObjectTypeInfo, TypeWordsNameBasicTypesArraysAndObjects) {
  struct Case {
    uint32_t word;
    bool array;
    uint32_t basic;
  };
  const Case cases[] = {{3, false, 3}, {5, false, 5}, {11, true, 11}, {15, true, 15},
                        {16, false, 1}, {17, true, 11}, {0x1000, false, 1}, {0x1001, true, 11}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsArrayTypeWord(c.word), c.array) << c.word;
    EXPECT_EQ(GetBasicTypeCode(c.word), c.basic) << c.word;
  }
}
