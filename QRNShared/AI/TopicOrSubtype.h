#pragma once
// TopicOrSubtype: a dialogue topic or a dialogue subtype, as packages name
// what an actor says: kind 0 a topic form (its form ID until resolved),
// any other kind a subtype, held by its four-character code (a code the
// subtype table lacks is kept as read, so that it saves back). Sub-record
// PDTO: the kind byte, three zero bytes and the file word (only the word
// is byte-swapped). Constructed empty (kind 0, no topic).

#include <cstdint>

#include "QXCore/QXTArray.h"

class QRNFile;
class QRNForm;
class QXString;
using QRNFormList = QXTArray<QRNForm*>;

struct TopicOrSubtype {
  static constexpr uint8_t kTopic = 0;
  static constexpr uint8_t kSubtype = 1;

  uint8_t m_kind = kTopic;
  uint32_t m_value = 0;  // kind 0: the topic's form ID; a subtype: its code
  QRNForm* m_topic = nullptr;

  bool IsEmpty() const { return m_kind == kTopic && m_value == 0 && m_topic == nullptr; }
  // Kind 0 without a topic.
  void Clear() { *this = TopicOrSubtype(); }
  // Kind 0 with topic (or none).
  void SetTopic(QRNForm* topic);
  // The subtype of that index (0 to 96).
  void SetSubtype(uint16_t subtype);
  // The subtype's index; 97 for a code the table lacks, or for a topic.
  uint16_t GetSubtype() const;

  // Takes the current PDTO sub-record; a short one fills the leading bytes
  // of a zeroed record. Any kind but 0 is a subtype (the editor writes 1).
  void Load(QRNFile* file);
  // Writes PDTO.
  void Save() const;
  // The file word: the topic's form ID (as stored until resolved), or the subtype's code.
  uint32_t GetFileValue() const;
  // Resolves a topic's form ID for owner's last file; one that names no
  // topic is reported (FORMS) and the value becomes empty.
  void InitItem(QRNForm* owner);
  void CopyFrom(const TopicOrSubtype& other) { *this = other; }
  // Different kinds, or different file words.
  bool IsDifferent(const TopicOrSubtype& other) const;

  // ---- the topic's users and references (nothing for a subtype or no topic) ----
  void AddUserToTopic(QRNForm* user) const;
  void RemoveUserFromTopic(QRNForm* user) const;
  // The value empties when it holds the deleted form.
  void RemoveFormReference(const QRNForm* deletedForm);
  bool CheckFormReferences(QRNForm* owner, const QRNFormList* list) const;
  // "(%08X) '%s', " for a topic that fails the check-in test.
  void ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) const;

  // "NONE", the topic's editor ID, or the subtype's name in parentheses (a
  // code the subtype table does not know: its four letters).
  void GetText(QXString& text) const;
};
