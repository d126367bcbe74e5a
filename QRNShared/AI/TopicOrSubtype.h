#pragma once
// TopicOrSubtype: a dialogue topic or a dialogue subtype: kind 0 a topic
// form (its form ID until resolved), kind 1 a subtype (its four-character
// code). Constructed empty (kind 0, no topic).

#include <cstdint>

class QRNFile;
class QRNForm;
class QXString;

struct TopicOrSubtype {
  static constexpr uint8_t kTopic = 0;
  static constexpr uint8_t kSubtype = 1;

  uint8_t m_kind = kTopic;
  uint32_t m_value = 0;  // kind 0: the topic's form ID; kind 1: the subtype code
  QRNForm* m_topic = nullptr;

  bool IsEmpty() const { return m_kind == kTopic && m_value == 0 && m_topic == nullptr; }
  // Takes the current PDTO sub-record (kind byte, three zero bytes, the file
  // word); a short one fills the leading bytes of a zeroed record. Any kind
  // but 0 is a subtype (the editor writes 1).
  void ReadPDTO(QRNFile* file);
  // The file word: the topic's form ID (as stored until resolved), or the subtype's code.
  uint32_t GetFileValue() const;
  // Resolves a topic's form ID for owner's last file; one that names no
  // topic is reported (FORMS) and the value becomes empty.
  void InitItem(QRNForm* owner);
  // "NONE", the topic's editor ID, or the subtype's name in parentheses (a
  // code the subtype table does not know: its four letters).
  void GetText(QXString& text) const;
};
