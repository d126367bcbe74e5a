#pragma once
// QRNResponse: one spoken line of a topic info: its emotion, number, text,
// the topic, sound and idles it names, and the writer's notes and edits; the
// names, paths and moves of its voice files. Plain data owned by its info;
// the forms it names count the info as their user. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QXCore/QXString.h"

class QRNFile;
class QRNForm;

class QRNTopic;
class QRNTopicInfo;

class QRNResponse {
 public:
  static constexpr uint8_t kEmotionCount = 8;
  static constexpr uint32_t kTRDTSize = 24;
  static constexpr uint32_t kMaxPath = 260;

  QRNResponse() = default;

  // "Neutral", "Anger" ... by emotion type; "" outside 0 to 7.
  static const char* GetEmotionName(uint32_t emotionType);

  // ---- record ----
  // Reads TRDT (exactly 24 bytes; a shorter one fills its leading bytes over
  // the defaults); false when the file's current sub-record is not TRDT.
  bool LoadData(QRNFile* file);
  // NAM1, NAM2, NAM3, SNAM or LNAM into this response; false for any other.
  bool LoadText(QRNFile* file, uint32_t code);
  // TRDT, NAM1, NAM2 and NAM3 (not in byte-swapped saves), SNAM and LNAM when set.
  void Save() const;

  // ---- editing ----
  void CopyFrom(const QRNResponse& other);
  bool IsDifferent(const QRNResponse& other) const;
  uint32_t GetEditsLength() const { return m_edits.GetLength(); }
  const char* GetText() const { return m_text.GetText(); }

  // ---- references (the info is the forms' user) ----
  // Resolves topic, sound and idles; each that fails is reported (MASTERFILE) and emptied.
  void InitItem(QRNTopicInfo* info);
  // Forgets the deleted form as speaker or listener idle.
  void RemoveFormReferences(QRNForm* deletedForm);
  bool CheckFormReferences(QRNTopicInfo* info, const QRNFormList* list);
  void ReportFormReferences(QRNTopicInfo* info, const QRNFormList* list, QXString& text);

  // ---- voice files ----
  // The name without extension: "%s_%08X_%u" of the topic's voice file
  // prefix, the info's form ID without its load-order byte and the number
  // (a shared info and its topic stand for info and topic); "New Response"
  // for number 0.
  void GetVoiceFileName(const QRNTopic* topic, const QRNTopicInfo* info, QXString& out) const;
  // Builds the path "Data\Sound\Voice\<file>\<voice type>\<name>.<ext>" in
  // path (kMaxPath bytes; with bufferHoldsExtension its text is the
  // extension, else "sFileTypeGame:Voice" and, when not found, once more
  // "sFileTypeSource:Voice"), looks it up and answers 0 not found, 1 loose,
  // 2 in an archive; with folderOnly path receives the folder. 0 without
  // voice type, topic or info.
  uint32_t GetVoiceFilePath(char* path, const QRNForm* voiceType, const QRNTopic* topic, const QRNTopicInfo* info,
                            bool folderOnly, bool bufferHoldsExtension) const;
  // The path the dialogue export writes, without a lookup: as above with the
  // voice type's editor ID and "sFileTypeGame:Voice".
  void GetVoiceFilePath(const QRNTopic* topic, const QRNTopicInfo* info, const char* voiceTypeEditorID,
                        QXString& out) const;
  // Moves this response's source, game and LIP files of every voice type
  // from the old info's names to the new one's; a move that fails (the
  // target exists, the source does not) is ignored.
  void RenameVoiceFiles(const QRNTopicInfo* oldInfo, const QRNTopic* oldTopic, const QRNTopicInfo* newInfo,
                        const QRNTopic* newTopic) const;

  // TRDT.
  uint32_t m_emotionType = 0;
  uint32_t m_emotionValue = 50;
  AliasFormSlot m_topic;
  uint8_t m_responseNumber = 0;
  uint8_t m_reserved13[3] = {};
  AliasFormSlot m_sound;
  uint8_t m_useEmotionAnimation = 1;
  uint8_t m_reserved21[3] = {};

  VLTLocalizedStringIL m_text;
  AliasFormSlot m_speakerIdle;
  AliasFormSlot m_listenerIdle;
  QXString m_notes;  // script notes (NAM2)
  QXString m_edits;  // edit notes (NAM3); a response has edits when not empty
};

// The voice file extension settings of section Voice ("wav", "wav", "lip", "ltf").
const char* GetVoiceFileTypeGame();
const char* GetVoiceFileTypeSource();
const char* GetVoiceFileTypeLip();
const char* GetVoiceFileTypeLTF();
