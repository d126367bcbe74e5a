#pragma once
// QRNTopicResponse: one response of a topic info: its number, text, emotion
// and script notes, and the name and path of its voice file. Plain data owned
// by its info.

#include <cstdint>

#include "QXCore/QXString.h"

class QRNTopic;
class QRNTopicInfo;

struct QRNTopicResponse {
  static constexpr uint8_t kEmotionCount = 8;

  uint8_t m_number = 0;  // 1 upwards; 0 for a response not numbered yet
  uint8_t m_emotionType = 0;  // 0 to 7, see GetEmotionName
  uint32_t m_emotionValue = 0;
  QXString m_text;
  QXString m_scriptNotes;

  // "Neutral", "Anger" ... by emotion type; "" outside 0 to 7.
  static const char* GetEmotionName(uint8_t emotionType);

  // The voice file name without extension: "%s_%08X_%u" of the topic's voice
  // file prefix, the info's form ID without its file byte and the response
  // number; "New Response" for response 0.
  void GetVoiceFileName(const QRNTopic* topic, const QRNTopicInfo* info, QXString& out) const;
  // "Data\Sound\Voice\<file>\<voice type>\<name>.<extension>": the info's
  // first file ("NONE" without one), the voice type's editor ID and the
  // extension of "sFileTypeGame:Voice".
  void GetVoiceFilePath(const QRNTopic* topic, const QRNTopicInfo* info, const char* voiceTypeEditorID,
                        QXString& out) const;
};
