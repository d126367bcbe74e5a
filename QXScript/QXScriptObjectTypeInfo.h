#pragma once
// QXScriptObjectTypeInfo: the script machine's packed record of one script
// object type: a reference count, the parent type and three packed words
// that give the counts of the sections of its data block (lead entries, the
// variables, two kinds of larger entries, two runs of 4-byte entries, then
// the variables' flag stream). The conditions read the variables through
// VisitVariables; the machine builds and links the records. Any thread; the
// reference count is interlocked.

#include <atomic>
#include <cstdint>
#include <memory>

#include "QXSystem/QXFixedString.h"

// One variable of a type: its name and its type word (0-15 the machine's
// basic type codes, 16 and above an object type whose lowest bit marks an array).
struct QXScriptVariableEntry {
  const char* m_name = nullptr;
  uint32_t m_typeWord = 0;
};

// Whether the type word names an array: 11-15, or an object type with the lowest bit set.
bool IsArrayTypeWord(uint32_t typeWord);
// The basic type code of a type word: the word below 16; for object types 11 for an array, else 1.
uint32_t GetBasicTypeCode(uint32_t typeWord);

class QXScriptObjectTypeInfo {
 public:
  // Sizes of the entries of the data block's sections.
  static constexpr uint32_t kLeadEntrySize = 4;
  static constexpr uint32_t kVariableEntrySize = sizeof(QXScriptVariableEntry);
  static constexpr uint32_t kTwelveByteEntrySize = 12;
  static constexpr uint32_t kFortyByteEntrySize = 40;
  static constexpr uint32_t kWordEntrySize = 4;
  static constexpr uint32_t kLinkedState = 3;

  // Answers 1 to go on; anything else stops the walk.
  class IVariableVisitor {
   public:
    virtual ~IVariableVisitor() = default;
    virtual uint32_t Visit(const QXScriptVariableEntry& variable, uint32_t typeWord, uint32_t flags) = 0;
  };

  // A record with one reference, the packed words and a data block of
  // dataWords 32-bit words (zeroed); parent (may be null) gets a reference.
  QXScriptObjectTypeInfo(QXScriptObjectTypeInfo* parent, uint32_t wordA, uint32_t wordB, uint32_t wordC,
                         uint32_t dataWords);
  ~QXScriptObjectTypeInfo();
  QXScriptObjectTypeInfo(const QXScriptObjectTypeInfo&) = delete;
  QXScriptObjectTypeInfo& operator=(const QXScriptObjectTypeInfo&) = delete;

  // Word A: state (bits 0-1), lead count (2-7), variable count (8-17), flag width (18-23; bit 23: a whole word).
  static uint32_t MakeWordA(uint32_t state, uint32_t leadCount, uint32_t variableCount, uint32_t flagWidth);
  // Word B: 12-byte count (0-9), 40-byte count (10-19), first 4-byte count (20-28).
  static uint32_t MakeWordB(uint32_t twelveCount, uint32_t fortyCount, uint32_t firstWordCount);
  // Word C: second 4-byte count (0-10), flag stream offset in 8-byte units (11-17).
  static uint32_t MakeWordC(uint32_t secondWordCount, uint32_t flagStreamOffset);
  // The data block's words a record of these packed words needs, flag stream words included.
  static uint32_t GetDataWordCount(uint32_t wordA, uint32_t wordB, uint32_t wordC, uint32_t flagStreamWords);

  uint32_t GetState() const { return m_wordA & 0x3u; }
  uint32_t GetLeadCount() const { return (m_wordA >> 2) & 0x3Fu; }
  uint32_t GetVariableCount() const { return (m_wordA >> 8) & 0x3FFu; }
  uint32_t GetFlagWidth() const { return (m_wordA >> 18) & 0x3Fu; }
  bool HasWholeWordFlags() const { return (m_wordA & (1u << 23)) != 0; }
  uint32_t GetTwelveByteCount() const { return m_wordB & 0x3FFu; }
  uint32_t GetFortyByteCount() const { return (m_wordB >> 10) & 0x3FFu; }
  uint32_t GetFirstWordCount() const { return (m_wordB >> 20) & 0x1FFu; }
  uint32_t GetSecondWordCount() const { return m_wordC & 0x7FFu; }
  uint32_t GetFlagStreamOffset() const { return (m_wordC >> 11) & 0x7Fu; }
  QXScriptObjectTypeInfo* GetParent() const { return m_parent; }
  const QXFixedString& GetName() const { return m_name; }
  void SetName(const QXFixedString& name) { m_name = name; }
  uint32_t GetReferenceCount() const { return m_referenceCount.load(); }
  void AddReference() { m_referenceCount.fetch_add(1); }

  // The variables (the section after the lead entries, on the entries' alignment).
  QXScriptVariableEntry* GetVariables();
  // The address after the first 4-byte entries, with the lead count.
  uint8_t* GetVariableSectionEnd(uint32_t* leadCount);
  // The address after the second 4-byte entries.
  uint8_t* GetFlagStreamBase();
  // Where the flag stream starts: the base moved on by the offset.
  uint32_t* GetFlagStream();

  // Mode 0 walks the parent first (mode 0), then this type; mode 2 this type
  // and then, while every answer was 1, the parent (mode 2); other modes this
  // type only. A type that is not linked (state 3) visits nothing. The last
  // answer, 1 when nothing was visited.
  uint32_t VisitVariables(IVariableVisitor& visitor, uint32_t mode);

  friend void ReleaseTypeInfo(QXScriptObjectTypeInfo* info);

 private:
  uint32_t VisitOwnVariables(IVariableVisitor& visitor);

  std::atomic<uint32_t> m_referenceCount{1};
  QXFixedString m_name;
  QXScriptObjectTypeInfo* m_parent;
  uint32_t m_wordA;
  uint32_t m_wordB;
  uint32_t m_wordC;
  std::unique_ptr<uint32_t[]> m_data;
};

// Drops one reference: "Bad refcount" asserted (nothing changes) when it is
// already 0; at 0 the record is destroyed. Null does nothing.
void ReleaseTypeInfo(QXScriptObjectTypeInfo* info);
// The same through the holder's pointer, which becomes null.
void ReleaseTypeInfo(QXScriptObjectTypeInfo** info);
