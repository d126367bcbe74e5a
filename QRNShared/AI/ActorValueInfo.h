#pragma once
// ActorValueInfo (form type 95, record AVIF): the information form of one
// actor value, indexed 0 to 163: a stored (internal) name, a localized full
// name, a flag word and the names of the value's steps. The flags the
// editor's lists read: 0x2 magic skill, 0x100 has step names, 0x2000 left
// out of lists. The actor value table keeps one info per index; the AI data
// module registers them. This is the part the editor shell's lists use; the
// table's contents and the AVIF record come with the AI data module; until
// then an AVIF record is kept as read. UI thread.

#include <cstdint>
#include <memory>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/QRNForms/QRNTKeptRecordForm.h"

class ActorValueInfo : public QRNListedKeptRecordForm, public QRNFullName {
 public:
  static constexpr uint32_t kValueCount = 164;
  static constexpr uint32_t kMaxEnumerationTexts = 10;
  static constexpr uint32_t kFlagMagicSkill = 0x2;
  static constexpr uint32_t kFlagHasEnumeration = 0x100;
  static constexpr uint32_t kFlagHiddenFromLists = 0x2000;

  // storedName must outlive the info (a fixed text of the table); null for
  // an info that belongs to no index (one read from a data file, or a list
  // window's working copy).
  ActorValueInfo(const char* storedName, uint32_t flags);
  ActorValueInfo() : ActorValueInfo(nullptr, 0) {}

  // The localized full name (the full-name component's).
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  const char* GetStoredName() const { return m_storedName; }
  uint32_t GetFlags() const { return m_flags; }
  bool HasFlags(uint32_t bits) const { return (m_flags & bits) != 0; }
  // Sets the step names (at most 10 are kept; the texts must outlive the info).
  void SetEnumerationTexts(const char* const* texts, uint32_t count);
  uint32_t GetEnumerationCount() const { return m_enumerationCount; }
  // The step name at index, null past the count.
  const char* GetEnumerationText(uint32_t index) const;
  // With the kept record and the components: the stored name, flags and step names.
  void CopyForm(QRNForm* source) override;

 private:
  const char* m_storedName;
  uint32_t m_flags;
  uint32_t m_enumerationCount = 0;
  const char* m_enumerationTexts[kMaxEnumerationTexts] = {};
};

// Stores info as the actor value of index (0 to 163), owning it; an index
// that already has an info keeps it and info is deleted. False for an index
// above 163 or an index that was taken.
bool RegisterActorValueInfo(uint32_t index, std::unique_ptr<ActorValueInfo> info);
// Deletes every registered info.
void ClearActorValueInfos();
// The info of index; null above 163 or when none is registered.
ActorValueInfo* GetActorValueInfo(uint32_t index);
// The localized full name when it is not empty, else the stored name; null
// above 163 or without an info.
const char* GetActorValueName(uint32_t index);
// The stored name; null above 163 or without an info.
const char* GetActorValueStoredName(uint32_t index);
// The step name at index of the actor value's info; null past its steps,
// above 163 or without an info.
const char* GetActorValueEnumerationText(uint32_t actorValue, uint32_t index);
// Registers the factory of form type 95 (made on the first call, from start-up).
void RegisterActorValueInfoFactory();
