#pragma once
// PackageEventAction: what happens when a package begins (index 0), ends (1)
// or changes (2), or at a patrol point (3): an idle animation and a topic
// or dialogue subtype. Saved as the event's marker, INAM (idle form ID, 0
// for none) and PDTO (kind byte, three zero bytes, topic form ID or subtype
// code). Form IDs are held until InitItem resolves them. UI thread.

#include "QRNShared/AI/TopicOrSubtype.h"

#include "QXCore/QXTArray.h"

#include <cstdint>

class QRNFile;
class QRNForm;
class QXString;
using QRNFormList = QXTArray<QRNForm*>;

class PackageEventAction {
 public:
  static constexpr uint32_t kBegin = 0;
  static constexpr uint32_t kEnd = 1;
  static constexpr uint32_t kChange = 2;
  static constexpr uint32_t kPatrolPoint = 3;

  void Clear();
  void CopyFrom(const PackageEventAction& other);
  bool IsDifferent(const PackageEventAction& other) const;

  // The marker is current; reads INAM, and TNAM or PDTO, which ends the
  // action. The file stays on the last sub-record read.
  void Load(QRNFile* file);
  void Save(uint32_t marker) const;
  // The idle and topic alone, as a patrol point holds them: reads from the
  // current sub-record on while it is INAM, PDTO or TNAM and stops after a
  // PDTO or TNAM, so that the owner's next sub-record stays unread.
  void LoadIdleAndTopic(QRNFile* file);
  // INAM (the idle's form ID, 0 for none) and PDTO.
  void SaveIdleAndTopic() const;

  // Resolves the idle and the topic; a missing one is reported and cleared.
  void InitItem(QRNForm* owner);
  void AddFormUses(QRNForm* owner) const;
  void RemoveFormUses(QRNForm* owner) const;
  void ClearForm(const QRNForm* form);
  bool CheckFormsValid(QRNForm* owner, const QRNFormList* list) const;
  void DescribeInvalidForms(QRNForm* owner, const QRNFormList* list, QXString& text) const;

  uint32_t GetIndex() const { return m_index; }
  void SetIndex(uint32_t index) { m_index = index; }
  QRNForm* GetIdle() const { return m_idle; }
  uint32_t GetIdleID() const { return m_idleID; }
  void SetIdle(QRNForm* idle);
  const TopicOrSubtype& GetTopic() const { return m_topic; }
  void SetTopic(const TopicOrSubtype& topic) { m_topic = topic; }

 private:
  // Reads the current INAM, TNAM or PDTO; true after a topic (which ends the action).
  bool ReadIdleOrTopic(QRNFile* file);

  QRNForm* m_idle = nullptr;
  uint32_t m_idleID = 0;  // the stored form ID until InitItem
  uint32_t m_index = kBegin;
  TopicOrSubtype m_topic;
};
