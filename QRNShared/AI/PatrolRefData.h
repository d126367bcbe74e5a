#pragma once
// PatrolRefData: the patrol data of a patrol marker reference
// (ExtraPatrolRefData): the idle time, the idle to play (a form ID until
// InitItem, then the idle form) and the topic to say, a tagged value of kind
// 0 (a topic form) or another kind (a dialogue subtype, kept as the subtype's
// four-character code). Saved as INAM (the idle) and PDTO (8 bytes: the kind
// byte, three zero bytes, the topic's form ID or the subtype code; only the
// second word is reversed in the other byte order). UI thread.

#include <cstdint>

class QRNFile;
class QRNForm;

class PatrolRefData {
 public:
  PatrolRefData() = default;
  explicit PatrolRefData(float idleTime) : m_idleTime(idleTime) {}

  // Reads from the current sub-record on: INAM gives the idle's form ID; a
  // PDTO, or an older TNAM (a topic form ID), ends the read. The read only
  // moves on to INAM, PDTO and TNAM, so that a sub-record of the owner that
  // follows stays current for the owner's loader.
  void LoadIdleAndTopic(QRNFile* file);
  // INAM (the idle's form ID, 0 for none) and PDTO.
  void SaveIdleAndTopic() const;
  // Resolves the idle (type IDLE) and the topic (type DIAL) for owner's last
  // file; a missing one is reported and cleared, a found one gains owner as a user.
  void InitItem(QRNForm* owner);
  void CopyFrom(const PatrolRefData& other);
  // True when the idle time, the idle or the topic differ.
  bool IsNotEqual(const PatrolRefData& other) const;
  // Records or removes owner as a user of the idle and the topic.
  void AddFormUsers(QRNForm* owner) const;
  void RemoveFormUsers(QRNForm* owner) const;

  float GetIdleTime() const { return m_idleTime; }
  void SetIdleTime(float time) { m_idleTime = time; }
  // The idle form after InitItem; null before and without one.
  QRNForm* GetIdle() const { return m_idle; }
  void SetIdle(QRNForm* idle);
  uint32_t GetIdleID() const;
  uint8_t GetTopicKind() const { return m_topicKind; }
  // Kind 0: the topic's form ID (resolved or as loaded); else the subtype code.
  uint32_t GetTopicValue() const;
  QRNForm* GetTopic() const { return m_topic; }
  void SetTopic(QRNForm* topic);

 private:
  float m_idleTime = 0.0f;
  uint32_t m_idleID = 0;  // as loaded, until InitItem
  QRNForm* m_idle = nullptr;
  uint8_t m_topicKind = 0;
  uint32_t m_topicValue = 0;  // kind 0: the topic ID as loaded; else the subtype code
  QRNForm* m_topic = nullptr;
};
