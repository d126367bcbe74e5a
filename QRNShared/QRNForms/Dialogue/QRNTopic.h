#pragma once
// QRNTopic: a dialogue topic (form type 75) as far as the dialogue export and
// the speaker test need it: its infos in order, quest, dialogue branch,
// subtype, text and the prefix of its voice file names. The record is kept as
// read until the class reads its own sub-records, so these fields are set
// only by code. UI thread only.

#include <cstdint>
#include <vector>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXCore/QXString.h"

class QRNTopicInfo;

class QRNTopic : public QRNPlaceholderForm {
 public:
  QRNTopic() : QRNPlaceholderForm(kFormTypeDIAL) {}
  // Destroys the infos.
  ~QRNTopic() override;
  QRNTopic(const QRNTopic&) = delete;
  QRNTopic& operator=(const QRNTopic&) = delete;

  // Takes ownership of info, appends it and makes this topic its topic.
  void AddInfo(QRNTopicInfo* info);
  // Forgets info (it stays alive); called when the info is destroyed.
  void ForgetInfo(const QRNTopicInfo* info);
  uint32_t GetInfoCount() const { return static_cast<uint32_t>(m_infos.size()); }
  // The topic info at index, or null.
  QRNTopicInfo* GetInfoAt(uint32_t index) const { return index < m_infos.size() ? m_infos[index] : nullptr; }

  // The quest (form type 77), or null.
  QRNForm* GetQuest() const { return m_quest; }
  void SetQuest(QRNForm* quest) { m_quest = quest; }
  // The dialogue branch, or null.
  QRNForm* GetBranch() const { return m_branch; }
  void SetBranch(QRNForm* branch) { m_branch = branch; }
  // Index into the dialogue subtype table (0 to 96).
  uint16_t GetSubtype() const { return m_subtype; }
  void SetSubtype(uint16_t subtype) { m_subtype = subtype; }
  const char* GetText() const { return m_text.c_str(); }
  void SetText(const char* text) { m_text = text; }

  // Writes "<quest editor ID>_<topic editor ID>" into buffer (size bytes),
  // cut to 26 characters in all: a quest ID under 11 characters keeps its
  // length and the topic ID is cut to 25 minus that length, else the quest
  // ID is cut to 10 and the topic ID to 15. Without a quest the buffer is
  // left as it was.
  void GetVoiceFilePrefix(char* buffer, uint32_t size) const;

 private:
  std::vector<QRNTopicInfo*> m_infos;  // owned, as child records
  QRNForm* m_quest = nullptr;
  QRNForm* m_branch = nullptr;
  uint16_t m_subtype = 0;
  QXString m_text;
};
