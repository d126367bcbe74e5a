#include "QXScript/QXScriptObjectTypeInfo.h"

#include "QXCore/IAssertionHandler.h"
#include "QXMain/QXBitReader.h"

bool IsArrayTypeWord(uint32_t typeWord) {
  if (typeWord < 16) return typeWord >= 11 && typeWord <= 15;
  return (typeWord & 1u) != 0;
}

uint32_t GetBasicTypeCode(uint32_t typeWord) {
  if (typeWord < 16) return typeWord;
  return (typeWord & 1u) != 0 ? 11u : 1u;
}

QXScriptObjectTypeInfo::QXScriptObjectTypeInfo(QXScriptObjectTypeInfo* parent, uint32_t wordA, uint32_t wordB,
                                               uint32_t wordC, uint32_t dataWords)
    : m_parent(parent), m_wordA(wordA), m_wordB(wordB), m_wordC(wordC), m_data(new uint32_t[dataWords + 2]()) {
  if (m_parent != nullptr) m_parent->AddReference();
}

QXScriptObjectTypeInfo::~QXScriptObjectTypeInfo() { ReleaseTypeInfo(&m_parent); }

uint32_t QXScriptObjectTypeInfo::MakeWordA(uint32_t state, uint32_t leadCount, uint32_t variableCount,
                                           uint32_t flagWidth) {
  return (state & 0x3u) | ((leadCount & 0x3Fu) << 2) | ((variableCount & 0x3FFu) << 8) | ((flagWidth & 0x3Fu) << 18);
}

uint32_t QXScriptObjectTypeInfo::MakeWordB(uint32_t twelveCount, uint32_t fortyCount, uint32_t firstWordCount) {
  return (twelveCount & 0x3FFu) | ((fortyCount & 0x3FFu) << 10) | ((firstWordCount & 0x1FFu) << 20);
}

uint32_t QXScriptObjectTypeInfo::MakeWordC(uint32_t secondWordCount, uint32_t flagStreamOffset) {
  return (secondWordCount & 0x7FFu) | ((flagStreamOffset & 0x7Fu) << 11);
}

uint32_t QXScriptObjectTypeInfo::GetDataWordCount(uint32_t wordA, uint32_t wordB, uint32_t wordC,
                                                  uint32_t flagStreamWords) {
  QXScriptObjectTypeInfo probe(nullptr, wordA, wordB, wordC, 0);
  const uintptr_t bytes = uintptr_t(probe.GetFlagStreamBase() - reinterpret_cast<uint8_t*>(probe.m_data.get())) +
                          8u * probe.GetFlagStreamOffset() + 4u * flagStreamWords;
  return uint32_t((bytes + 3) / 4);
}

QXScriptVariableEntry* QXScriptObjectTypeInfo::GetVariables() {
  // The entries hold a pointer: the section starts on its alignment.
  constexpr uint32_t alignment = alignof(QXScriptVariableEntry);
  const uint32_t leadBytes = (kLeadEntrySize * GetLeadCount() + alignment - 1) / alignment * alignment;
  return reinterpret_cast<QXScriptVariableEntry*>(reinterpret_cast<uint8_t*>(m_data.get()) + leadBytes);
}

uint8_t* QXScriptObjectTypeInfo::GetVariableSectionEnd(uint32_t* leadCount) {
  if (leadCount != nullptr) *leadCount = GetLeadCount();
  return reinterpret_cast<uint8_t*>(GetVariables()) + kVariableEntrySize * GetVariableCount() +
         kTwelveByteEntrySize * GetTwelveByteCount() + kFortyByteEntrySize * GetFortyByteCount() +
         kWordEntrySize * GetFirstWordCount();
}

uint8_t* QXScriptObjectTypeInfo::GetFlagStreamBase() {
  return GetVariableSectionEnd(nullptr) + kWordEntrySize * GetSecondWordCount();
}

uint32_t* QXScriptObjectTypeInfo::GetFlagStream() {
  return reinterpret_cast<uint32_t*>(GetFlagStreamBase() + 8u * GetFlagStreamOffset());
}

uint32_t QXScriptObjectTypeInfo::VisitOwnVariables(IVariableVisitor& visitor) {
  uint32_t answer = 1;
  QXBitReader reader(GetFlagStream());
  QXScriptVariableEntry* variables = GetVariables();
  const uint32_t width = GetFlagWidth();
  for (uint32_t i = 0; i < GetVariableCount(); ++i) {
    uint32_t flags = 0;
    if (HasWholeWordFlags()) {
      flags = reader.ReadWord();
    } else if (width != 0) {
      flags = reader.Read(width);
    }
    answer = visitor.Visit(variables[i], variables[i].m_typeWord, flags);
    if (answer != 1) break;
  }
  return answer;
}

uint32_t QXScriptObjectTypeInfo::VisitVariables(IVariableVisitor& visitor, uint32_t mode) {
  if (GetState() != kLinkedState) return 1;
  uint32_t answer = 1;
  if (mode == 0 && m_parent != nullptr) {
    answer = m_parent->VisitVariables(visitor, 0);
    if (answer != 1) return answer;
  }
  answer = VisitOwnVariables(visitor);
  if (mode == 2 && answer == 1 && m_parent != nullptr) answer = m_parent->VisitVariables(visitor, 2);
  return answer;
}

void ReleaseTypeInfo(QXScriptObjectTypeInfo* info) {
  if (info == nullptr) return;
  uint32_t count = info->m_referenceCount.load();
  do {
    if (count == 0) {
      ReportAssertionFailure("QXScript\\QXScriptObjectTypeInfo", __LINE__, "Bad refcount");
      return;
    }
  } while (!info->m_referenceCount.compare_exchange_weak(count, count - 1));
  if (count == 1) delete info;
}

void ReleaseTypeInfo(QXScriptObjectTypeInfo** info) {
  if (info == nullptr) return;
  QXScriptObjectTypeInfo* held = *info;
  *info = nullptr;
  ReleaseTypeInfo(held);
}
